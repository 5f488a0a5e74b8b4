/*
 * Keeps a combo box of the scene's lights in step with the shader layer a page is bound to.
 * Binding, showing and the loss of the layer all end in FillLights, which rebuilds the list and
 * then lets the derived page fill its own controls through FillOwnControls. While that runs ready_
 * is false, so handlers that test it ignore the page's own writes; afterwards a user's choice goes
 * straight into the layer.
 */
#include "editor/bump_settings_page.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "editor/material_editor_ops.h"
#include "engine/materials/material_effect.h"
#include "engine/scene/scene.h"

// The list stays empty here. It is first filled when a layer is bound or the page is shown, so the
// base constructor does not reach FillOwnControls before the derived page has made its controls.
CLightListPage::CLightListPage(int templateId, const char* title, QWidget* parent)
    : QWidget(parent), effect_([this] {
        shader_effect_ = nullptr;
        FillLights();
      }) {
  setObjectName(QString::number(templateId));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* box = new QGroupBox(title, this);
  outer->addWidget(box);
  body_ = new QVBoxLayout(box);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel("Light", box));
  light_ = new QComboBox(box);
  light_->setObjectName(QString::number(kLightList));
  light_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  light_->setMinimumContentsLength(6);
  row->addWidget(light_, 1);
  body_->addLayout(row);
  connect(light_, &QComboBox::activated, this, [this](int index) { OnLightChosen(index); });
}

CShaderEffect* CLightListPage::Effect() const { return effect_ ? shader_effect_ : nullptr; }

void CLightListPage::LoadFromEffect(CShaderEffect* effect) {
  effect_.Bind(effect);
  shader_effect_ = effect;
  FillLights();
}

void CLightListPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FillLights();  // lights may have come or gone while the page was hidden
}

void CLightListPage::FillLights() {
  ready_ = false;
  light_->clear();
  CShaderEffect* effect = Effect();
  for (const LightChoice& choice : LightChoices(TheCurrentScene())) {
    light_->addItem(QString::fromStdString(choice.name), choice.value);
    if (effect && choice.value == effect->m_lightIndex)
      light_->setCurrentIndex(light_->count() - 1);
  }
  // An unbound page and a layer with a negative index both show the first entry.
  if (!effect || effect->m_lightIndex < 0) light_->setCurrentIndex(0);
  FillOwnControls();
  ready_ = true;
}

void CLightListPage::OnLightChosen(int index) {
  CShaderEffect* effect = Effect();
  if (!ready_ || !effect || index < 0) return;
  effect->m_lightIndex = LightIndexOfChoice(light_->itemData(index).toInt());
}

CBumpSettingsDlg::CBumpSettingsDlg(QWidget* parent)
    : CLightListPage(kTemplate, "Bump Mapping Settings", parent) {
  Body()->addStretch(1);
}
