/*
 * Shows one scene's settings and writes edits straight into it. SetScene binds the scene, Refresh
 * copies its values into the controls, on a timer while the panel is visible, and the control
 * handlers carry changes the other way. ready_ is false while code fills the controls, so the
 * signals this raises are not mistaken for edits. Render size and interval are stored as soon as
 * they change, but the render target is made when Apply is pressed.
 */
#include "editor/scene_panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "editor/panels_connect_controls.h"
#include "editor/color_picker.h"
#include "editor/color_picker_swatch.h"
#include "editor/number_edit.h"
#include "engine/scene/scene.h"

namespace {

constexpr int kSizes[] = {32, 64, 128, 256, 512, 1024};

}  // namespace

// scene_ is handed Refresh as its callback. Without a scene, Refresh empties the name and puts
// dashes in the fog range.
CScenePanel::CScenePanel(QWidget* parent) : QWidget(parent), scene_([this] { Refresh(); }) {
  setObjectName("152");
  auto* grid = new QGridLayout(this);
  name_ = new QLabel("Scene #1", this);
  name_->setObjectName("1065");
  // Builds a getter for a swatch from a pointer to one of the scene's colour members. The getter
  // looks the scene up at each call, so it follows a change of scene and gives 0 without one. The
  // mask drops the top byte of the packed colour and keeps the lower 24 bits.
  const auto colour = [this](D3DCOLORVALUE CScene::*member) {
    return [this, member]() -> std::uint32_t {
      CScene* s = scene_.Get();
      return s ? PackSceneColor(s->*member) & 0xffffffu : 0u;
    };
  };
  background_ = new CColorSwatch(1066, colour(&CScene::m_background), this);
  ambient_ = new CColorSwatch(1060, colour(&CScene::m_ambient), this);
  fog_color_ = new CColorSwatch(1061, colour(&CScene::m_fogColor), this);
  speed_ = MakePageEdit(this, 1070);
  fog_begin_ = MakePageEdit(this, 1068);
  fog_end_ = MakePageEdit(this, 1069);
  interval_ = MakePageEdit(this, 1074);
  motion_blur_ = MakePageCheck(this, 1136, "Scene Motion Blur");
  fog_ = MakePageCheck(this, 1067, "Apply Fog");
  render_to_texture_ = MakePageCheck(this, 1071, "Render To Texture");
  size_ = new QComboBox(this);
  size_->setObjectName("1195");
  // The size is both the text and the item data; SetScene and the change handler go by the data.
  for (int s : kSizes) size_->addItem(QString::asprintf("%d", s), s);
  auto* apply = new QPushButton("Apply", this);
  apply->setObjectName("1106");
  CSpinButton* speed_spin = MakePageSpin(this, 1154);
  CSpinButton* begin_spin = MakePageSpin(this, 1161);
  CSpinButton* end_spin = MakePageSpin(this, 1153);
  CSpinButton* interval_spin = MakePageSpin(this, 1163);

  int row = 0;
  grid->addWidget(name_, row++, 0, 1, 3);
  grid->addWidget(new QLabel("Scene Color", this), row, 0);
  grid->addWidget(background_, row++, 1);
  grid->addWidget(new QLabel("Ambient Light", this), row, 0);
  grid->addWidget(ambient_, row++, 1);
  grid->addWidget(new QLabel("Fog Color", this), row, 0);
  grid->addWidget(fog_color_, row++, 1);
  grid->addWidget(new QLabel("Speed ", this), row, 0);
  grid->addWidget(speed_, row, 1);
  grid->addWidget(speed_spin, row++, 2);
  grid->addWidget(motion_blur_, row++, 0, 1, 3);
  grid->addWidget(fog_, row++, 0, 1, 3);
  grid->addWidget(new QLabel("Fog Begin", this), row, 0);
  grid->addWidget(fog_begin_, row, 1);
  grid->addWidget(begin_spin, row++, 2);
  grid->addWidget(new QLabel("Fog End", this), row, 0);
  grid->addWidget(fog_end_, row, 1);
  grid->addWidget(end_spin, row++, 2);
  grid->addWidget(render_to_texture_, row++, 0, 1, 3);
  grid->addWidget(new QLabel("Interval", this), row, 0);
  grid->addWidget(interval_, row, 1);
  grid->addWidget(interval_spin, row++, 2);
  grid->addWidget(new QLabel("Size", this), row, 0);
  grid->addWidget(size_, row++, 1, 1, 2);
  grid->addWidget(apply, row++, 1, 1, 2);
  grid->setRowStretch(row, 1);
  // Laid out for the narrow properties window: captions whole, the edits give way.
  grid->setContentsMargins(4, 4, 4, 4);
  grid->setHorizontalSpacing(3);
  for (QLabel* label : findChildren<QLabel*>()) label->setMinimumWidth(label->sizeHint().width());
  for (QLineEdit* edit : {speed_, fog_begin_, fog_end_, interval_}) edit->setMinimumWidth(40);
  resize(sizeHint());

  connect(background_, &CColorSwatch::clicked, this,
          [this] { OpenPicker(CScene::kBackgroundColor, background_); });
  connect(ambient_, &CColorSwatch::clicked, this,
          [this] { OpenPicker(CScene::kAmbientColor, ambient_); });
  connect(fog_color_, &CColorSwatch::clicked, this,
          [this] { OpenPicker(CScene::kFogColor, fog_color_); });
  for (QLineEdit* e : {speed_, fog_begin_, fog_end_, interval_}) {
    // The object name holds the control's number, which OnEdit uses both to find the edit again
    // and to choose the scene value.
    const int id = e->objectName().toInt();
    connect(e, &QLineEdit::textChanged, this, [this, id] { OnEdit(id); });
  }
  BindSpinToEdit(speed_spin, speed_, 0.5);
  BindSpinToEdit(begin_spin, fog_begin_, 1.0);
  BindSpinToEdit(end_spin, fog_end_, 1.0);
  connect(interval_spin, &CSpinButton::deltaPos, this, [this](int delta) {
    // The step is tested as value minus delta and dropped unless the result is above zero: from 1,
    // a delta of 1 would give 0 and is refused, while -1 gives 2 and passes. Typing is not held to
    // this, as OnEdit accepts 0.
    if (GetEditNumber(interval_) - delta > 0) StepEditValue(interval_, delta);
  });
  // toggled is raised by setChecked as well as by the user, hence the ready_ test in these
  // handlers.
  connect(motion_blur_, &QCheckBox::toggled, this, [this](bool on) {
    if (ready_ && scene_) scene_->SetMotionBlur(on ? 1 : 0);
  });
  connect(fog_, &QCheckBox::toggled, this, [this](bool on) {
    if (ready_ && scene_) scene_->m_fogOn = on ? 1 : 0;
  });
  connect(render_to_texture_, &QCheckBox::toggled, this, [this](bool on) {
    if (ready_ && scene_) scene_->m_renderToTexture = on ? 1 : 0;
  });
  connect(size_, &QComboBox::currentIndexChanged, this, [this](int index) {
    // Stores the size without touching the existing target. The index is -1 when the box has no
    // selection.
    if (ready_ && scene_ && index >= 0) scene_->m_renderSize = size_->itemData(index).toInt();
  });
  connect(apply, &QPushButton::clicked, this, [this] { OnApply(); });
  refresh_.setInterval(kRefreshMs);
  connect(&refresh_, &QTimer::timeout, this, [this] { Refresh(); });
}

void CScenePanel::SetScene(CScene* scene) {
  scene_.Bind(scene);
  // The new scene is already bound, so choosing its size below would otherwise reach the change
  // handler as an edit. Refresh sets the flag again at its end.
  ready_ = false;
  if (scene) {
    const int index = size_->findData(scene->m_renderSize);
    // A size that is not in kSizes leaves the box on its former entry; the scene keeps its own
    // value.
    if (index >= 0) size_->setCurrentIndex(index);
  }
  Refresh();
}

void CScenePanel::Refresh() {
  ready_ = false;
  CScene* s = scene_.Get();
  const QWidget* focused = QApplication::focusWidget();
  // The name follows saves and loads, which give the scene its file's name.
  name_->setText(s ? QString::fromLatin1(s->Name()) : QString());
  if (s) {
    SetEditNumber(focused, fog_end_, s->m_fogEnd);
    SetEditNumber(focused, fog_begin_, s->m_fogStart);
    SetEditNumber(focused, speed_, s->m_timeScale);
    SetEditNumber(focused, interval_, s->m_renderInterval);
    fog_->setChecked(s->m_fogOn != 0);
    render_to_texture_->setChecked(s->m_renderToTexture != 0);
  } else {
    // An edit that has the focus is left alone, since the user may be typing in it.
    if (fog_end_ != focused) fog_end_->setText("-");
    if (fog_begin_ != focused) fog_begin_->setText("-");
  }
  // The swatches fetch their colours through their getters, so a repaint is enough to bring them
  // up to date.
  for (QWidget* w : {static_cast<QWidget*>(background_), static_cast<QWidget*>(ambient_),
                     static_cast<QWidget*>(fog_color_)})
    w->update();
  // Has to stay last: any control set after this line would write back to the scene.
  ready_ = true;
}

void CScenePanel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Fills the panel at once, as the timer's first tick comes a full interval later and nothing was
  // refreshed by it while hidden.
  Refresh();
  refresh_.start();
}

void CScenePanel::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  refresh_.stop();
}

void CScenePanel::OpenPicker(int kind, CColorSwatch* swatch) {
  CScene* s = scene_.Get();
  CColorPickerDlg* picker = TheColorPicker();
  if (!s || !picker) return;
  // A kind other than background or ambient is taken as fog. The picker gets the packed value
  // whole, without the mask used for the swatches.
  const D3DCOLORVALUE& c = kind == CScene::kBackgroundColor ? s->m_background
                           : kind == CScene::kAmbientColor  ? s->m_ambient
                                                            : s->m_fogColor;
  picker->SetSwatch(swatch);
  picker->OpenForTarget(kind, s, PackSceneColor(c));
}

// Runs at each change of the text, so half-typed numbers reach the scene too. The fog limits go
// through setters, the other two values are stored directly.
void CScenePanel::OnEdit(int id) {
  CScene* s = scene_.Get();
  if (!ready_ || !s) return;
  QLineEdit* edit = findChild<QLineEdit*>(QString::number(id));
  const double v = GetEditNumber(edit);
  switch (id) {
    case 1070:
      s->m_timeScale = static_cast<float>(v);
      break;
    case 1068:
      s->SetFogStart(static_cast<float>(v));
      break;
    case 1069:
      s->SetFogEnd(static_cast<float>(v));
      break;
    case 1074:
      // Cuts off the fraction and keeps the result within 0 to 50: 12.7 gives 12, -3 gives 0, 80
      // gives 50. NaN is caught first because clamp would let it through and its conversion to int
      // is undefined.
      s->m_renderInterval =
          std::isnan(v) ? 0 : static_cast<int>(std::clamp(std::trunc(v), 0.0, 50.0));
      break;
    default:
      break;
  }
}

void CScenePanel::OnApply() {
  // The size and interval are in the scene by now, put there by their own handlers, so nothing is
  // read from the controls.
  if (CScene* s = scene_.Get()) s->CreateRenderTarget();
}
