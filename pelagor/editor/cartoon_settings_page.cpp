/*
 * Adds two toon options and a reset button to the light list page, working on the bound layer when
 * it is a CToonEffect. The base page calls FillOwnControls to show the layer's options; a user's
 * toggle runs OnOptions, which stores both flags and switches two stages, and OnDefault loads the
 * textures and sets the stages up again. Both then call stages_changed.
 */
#include "editor/cartoon_settings_page.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "render/device/d3d8.h"
#include "engine/materials/shader_effects.h"
#include "engine/textures/texture_library.h"

CCartoonSettingsDlg::CCartoonSettingsDlg(QWidget* parent)
    : CLightListPage(kTemplate, "Cartoon Rendering Settings", parent) {
  shading_ = new QCheckBox("Shading", this);
  shading_->setObjectName(QString::number(kShading));
  silhouettes_ = new QCheckBox("Silhouettes", this);
  silhouettes_->setObjectName(QString::number(kSilhouettes));
  default_ = new QPushButton("Default", this);
  default_->setObjectName(QString::number(kDefault));
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
  // this one.
  default_->setAutoDefault(false);
  Body()->addWidget(shading_);
  Body()->addWidget(silhouettes_);
  Body()->addWidget(default_);
  connect(shading_, &QCheckBox::toggled, this, [this] { OnOptions(); });
  connect(silhouettes_, &QCheckBox::toggled, this, [this] { OnOptions(); });
  connect(default_, &QPushButton::clicked, this, [this] { OnDefault(); });
}

CToonEffect* CCartoonSettingsDlg::Toon() const { return dynamic_cast<CToonEffect*>(Effect()); }

void CCartoonSettingsDlg::FillOwnControls() {
  const CToonEffect* toon = Toon();
  shading_->setChecked(toon && toon->m_shading);
  silhouettes_->setChecked(toon && toon->m_silhouettes);
}

void CCartoonSettingsDlg::OnOptions() {
  CToonEffect* toon = Toon();
  // FillOwnControls runs while Ready() is false, so its setChecked calls end here. Otherwise the
  // first of them would store the second box's old state in the layer.
  if (!Ready() || !toon) return;
  toon->m_shading = shading_->isChecked() ? 1 : 0;
  toon->m_silhouettes = silhouettes_->isChecked() ? 1 : 0;
  // Each option sets only its own stage's operation.
  toon->m_shader.m_stages[0].color_op = toon->m_shading ? D3DTOP_MODULATE : D3DTOP_SELECTARG2;
  // When on, a stage multiplies its two arguments; when off, it passes one through, the second in
  // stage 0 and the first here.
  toon->m_shader.m_stages[1].color_op = toon->m_silhouettes ? D3DTOP_MODULATE : D3DTOP_SELECTARG1;
  stages_changed();
}

void CCartoonSettingsDlg::OnDefault() {
  CToonEffect* toon = Toon();
  if (!toon) return;
  const int shade = TheTextureLibrary().Load(CToonEffect::kShadeTexture, -1);
  const int edge = TheTextureLibrary().Load(CToonEffect::kEdgeTexture, -1);
  // Only a positive result is kept: 7 stays 7, while -1 becomes 0.
  toon->m_shader.m_stages[0].texture = shade > 0 ? shade : 0;
  toon->m_shader.m_stages[1].texture = edge > 0 ? edge : 0;
  toon->SetupStages();
  stages_changed();
}
