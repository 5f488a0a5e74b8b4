/*
 * Builds the grid of sliders, number edits and colour swatches for one particle emitter and moves
 * values between them and its CParticleSystem. Select checks a tree record against the current
 * scene, binds the frame and its particle object and shows the page; from then on the handlers
 * reach the emitter through System, which is null when nothing is bound. Refresh copies the
 * emitter into the controls, while slider releases and text changes write back. The flag filled_
 * keeps the edits' handlers quiet while Refresh itself changes their text. A timer that runs while
 * the page is shown repeats Refresh when the scene time has changed.
 */
#include "editor/particle_page.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <cmath>

#include "editor/color_picker.h"
#include "editor/color_picker_hsl.h"
#include "editor/color_picker_swatch.h"
#include "editor/number_edit.h"
#include "editor/properties_wnd.h"
#include "editor/transform_panel.h"
#include "engine/scene/frame.h"
#include "engine/particles/particle_object.h"
#include "engine/scene/scene.h"

namespace {

// Slider ids.
constexpr int kSpeed = 1126;
constexpr int kLifetime = 1136;
constexpr int kEmission = 1141;
constexpr int kSpread = 1143;
constexpr int kStartSize = 1145;
constexpr int kMiddleSize = 1150;
constexpr int kEndSize = 1149;
constexpr int kStartGravity = 1144;
constexpr int kEndGravity = 1146;
constexpr int kWobbleFrequency = 1147;
constexpr int kWobbleAmplitude = 1154;
constexpr int kSpeedVariability = 1166;
constexpr int kLifetimeVariability = 1169;
constexpr int kSizeVariability = 1163;
constexpr int kColorVariability = 1167;
constexpr int kAlphaVariability = 1165;
constexpr int kGravityVariability = 1170;

// The two wobble sliders have no row here, so RangeOf gives null for them and Refresh leaves them
// where they stand.
constexpr CParticlePage::SliderRange kRanges[] = {
    {kSpeed, 0.0f, 250.0f},
    {kLifetime, 0.01f, 10.0f},
    {kEmission, 1.0f, 1700.0f},
    {kSpread, 0.01f, 180.0f},
    {kStartSize, 0.0f, 4.0f},
    {kMiddleSize, 0.0f, 4.0f},
    {kEndSize, 0.0f, 4.0f},
    {kStartGravity, -5.0f, 5.0f},
    {kEndGravity, -5.0f, 5.0f},
    {kSpeedVariability, 0.0f, 250.0f},
    {kLifetimeVariability, 0.01f, 10.0f},
    {kSizeVariability, 0.0f, 4.0f},
    {kColorVariability, 0.0f, 1.0f},
    {kAlphaVariability, 0.0f, 1.0f},
    {kGravityVariability, -5.0f, 5.0f},
};

// OnSliderReleased dereferences both lookups for these ids without a test, so an id added here
// needs a row in kRanges and a slider made in the constructor.
constexpr int kVariabilitySliders[] = {kSpeedVariability, kLifetimeVariability,
                                       kSizeVariability,  kColorVariability,
                                       kAlphaVariability, kGravityVariability};

bool IsVariability(int id) {
  for (int v : kVariabilitySliders)
    if (v == id) return true;
  return false;
}

// Passes a value to the accessor of a ranged slider (kReadOnly only reads) and returns the
// accessor's current value.
float Access(CParticleSystem& s, int id, float v) {
  // A slider with a new row in kRanges needs its case here too; otherwise it reads as 0 and its
  // releases change nothing.
  switch (id) {
    case kSpeed:
      return s.Speed(v);
    case kLifetime:
      return s.Lifetime(v);
    case kEmission:
      return static_cast<float>(s.EmissionRate(v));
    case kSpread:
      return s.Spread(v);
    case kStartSize:
      return s.StartSize(v);
    case kMiddleSize:
      return s.MiddleSize(v);
    case kEndSize:
      return s.EndSize(v);
    case kStartGravity:
      return s.StartGravity(v);
    case kEndGravity:
      return s.EndGravity(v);
    case kSpeedVariability:
      return s.SpeedVariability(v);
    case kLifetimeVariability:
      return s.LifetimeVariability(v);
    case kSizeVariability:
      return s.SizeVariability(v);
    case kColorVariability:
      return s.ColorVariability(v);
    case kAlphaVariability:
      return s.AlphaVariability(v);
    case kGravityVariability:
      return s.GravityVariability(v);
    default:
      return 0.0f;
  }
}

// A trackbar that reports the release of the mouse capture (a drag or a click on it ends).
class CPageSlider : public QSlider {
 public:
  CPageSlider(int id, std::function<void(int)> released, QWidget* parent)
      : QSlider(Qt::Horizontal, parent), id_(id), released_(std::move(released)) {
    // The id as object name is what links the slider to its emitter value: Refresh turns the name
    // back into the id, and OnSliderReleased finds the slider by it.
    setObjectName(QString::number(id));
    // A step is one hundredth of the range, so 2.5 for a range of 0 to 250 and 0.1 for -5 to 5.
    setRange(0, CParticlePage::kSliderSteps);
    setPageStep(10);
    setMinimumWidth(60);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    // The base class goes first so that the slider has ended its drag before the callback reads
    // its value.
    QSlider::mouseReleaseEvent(event);
    if (released_) released_(id_);
  }

 private:
  int id_;
  std::function<void(int)> released_;
};

QLineEdit* MakeParticleEdit(QWidget* parent, int id) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::number(id));
  // Small enough for three edits with their axis letters to stand side by side in the narrow
  // window.
  e->setMinimumWidth(34);
  return e;
}

QPushButton* MakeParticleButton(QWidget* parent, int id, const char* caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QString::number(id));
  return b;
}

// The scene time of the last refresh, shared by every particle page.
float g_lastRefreshTime = 0.0f;

// Without a scene the time reads as 0, which OnTimer compares like any other time.
float SceneTime() {
  const CScene* scene = TheCurrentScene();
  return scene ? scene->m_time : 0.0f;
}

// True when the frame sits in one of the scene's object trees.
bool SceneHolds(CScene& scene, const CFrame* frame, int* rootSlot) {
  *rootSlot = -1;
  // Empty slots are skipped; the search ends at the first tree that holds the frame.
  for (int i = 0; i < CScene::kMaxObjects; ++i) {
    CFrame* root = scene.m_objects[static_cast<std::size_t>(i)].get();
    if (!root) continue;
    struct Look {
      const CFrame* wanted;
      bool found;
    } look{frame, false};
    // The callback captures nothing, so the wanted frame and the answer travel through the user
    // pointer.
    root->ForEachFrame(
        [](CFrame* f, void* user) {
          auto* l = static_cast<Look*>(user);
          // The walk goes on after a hit, so the earlier result is or-ed in to keep it. The wanted
          // frame is compared by address and not dereferenced, which lets Select pass a pointer
          // that may be stale.
          l->found = l->found || f == l->wanted;
        },
        &look);
    if (look.found) {
      // Only a root frame has a slot of its own; for a frame deeper in the tree the slot stays -1
      // though the result is true.
      if (root == frame) *rootSlot = i;
      return true;
    }
  }
  return false;
}

}  // namespace

int CParticlePage::PositionOf(const SliderRange& range, float value) {
  // The fraction is cut off, not rounded: in a range of 0 to 250 the value 101 gives 40.4 and so
  // position 40, which ValueAt turns back into 100.
  const float p = (value - range.min) / (range.max - range.min) * 100.0f;
  // Written as a negated test so that NaN also ends at position 0 and does not reach the cast to
  // int.
  if (!(p > 0.0f)) return 0;
  if (p >= 100.0f) return kSliderSteps;
  return static_cast<int>(p);
}

float CParticlePage::ValueAt(const SliderRange& range, int position) {
  // Position 50 in the range -5 to 5 gives -5 + 0.5 * 10, the middle value 0.
  return range.min + static_cast<float>(position) * 0.01f * (range.max - range.min);
}

const CParticlePage::SliderRange* CParticlePage::RangeOf(int id) {
  for (const SliderRange& r : kRanges)
    if (r.id == id) return &r;
  return nullptr;
}

// Both bindings report to Drop, so losing either the frame or the particle object releases the two
// together and System turns null.
CParticlePage::CParticlePage(QWidget* parent)
    : QWidget(parent), frame_([this] { Drop(); }), object_([this] { Drop(); }) {
  setObjectName(QString::number(kTemplate));
  setAutoFillBackground(true);
  auto* grid = new QGridLayout(this);
  const auto released = [this](int id) { OnSliderReleased(id); };
  // Every ranged or wobble slider is made here, which puts it in sliders_ for Refresh to walk.
  const auto slider = [&](int id) {
    auto* s = new CPageSlider(id, released, this);
    sliders_.push_back(s);
    return s;
  };
  const auto label = [this](const char* text) { return new QLabel(text, this); };
  // Makes the function a swatch reads its colour with. It looks the emitter up at each call, so
  // the swatches follow a new selection without being set again, and it gives 0 while nothing is
  // bound.
  const auto colour = [this](const D3DCOLORVALUE& (CParticleSystem::*accessor)(const float*)) {
    return [this, accessor]() -> std::uint32_t {
      CParticleSystem* s = System();
      if (!s) return 0u;
      const D3DCOLORVALUE& c = (s->*accessor)(nullptr);
      // The mask drops the top byte, the alpha: 0x80ff4020 becomes 0xff4020.
      return PackColorArgb(c.r, c.g, c.b, c.a) & 0xffffffu;
    };
  };

  // Two columns narrow enough for the properties window: short captions beside their
  // sliders, the longer ones on a line of their own above what they label.
  int row = 0;
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(2);
  grid->setColumnStretch(1, 1);
  const auto line = [&](QWidget* w) { grid->addWidget(w, row++, 0, 1, 2); };
  // Both widgets go in the same row, so the counter moves on only with the second.
  const auto beside = [&](const char* text, QWidget* w) {
    grid->addWidget(label(text), row, 0);
    grid->addWidget(w, row++, 1);
  };
  auto* title = label("Particle System Params");
  title->setObjectName("PageTitle");
  line(title);
  beside("Speed", slider(kSpeed));
  beside("Lifetime", slider(kLifetime));
  beside("Emmision", slider(kEmission));
  beside("Spread", slider(kSpread));
  line(label("Size"));
  beside("Begin", slider(kStartSize));
  beside("", slider(kMiddleSize));
  beside("End", slider(kEndSize));

  // Fills the given member array in X, Y, Z order. Refresh and the edit handlers rely on index 0,
  // 1 and 2 being those axes.
  const auto xyz_row = [&](QLineEdit** edits, const int(&ids)[3]) {
    const char* axes[] = {"X", "Y", "Z"};
    auto* edits_line = new QHBoxLayout;
    edits_line->setSpacing(2);
    for (int i = 0; i < 3; ++i) {
      edits[i] = MakeParticleEdit(this, ids[i]);
      edits_line->addWidget(label(axes[i]));
      edits_line->addWidget(edits[i], 1);
    }
    grid->addLayout(edits_line, row++, 0, 1, 2);
  };
  line(label("Gravity Start"));
  beside("", slider(kStartGravity));
  xyz_row(start_direction_, {1137, 1138, 1139});
  line(label("Gravity End"));
  beside("", slider(kEndGravity));
  xyz_row(end_direction_, {1148, 1151, 1152});
  beside("f", slider(kWobbleFrequency));
  beside("i", slider(kWobbleAmplitude));

  line(label("Variability"));
  beside("Speed", slider(kSpeedVariability));
  beside("Lifetime", slider(kLifetimeVariability));
  beside("Size", slider(kSizeVariability));
  beside("Color", slider(kColorVariability));
  beside("Alpha ", slider(kAlphaVariability));
  beside("Gravity", slider(kGravityVariability));

  line(label("Emmiter Box Size"));
  xyz_row(box_, {1129, 1130, 1131});

  start_color_ = new CColorSwatch(1128, colour(&CParticleSystem::StartColor), this);
  middle_color_ = new CColorSwatch(1132, colour(&CParticleSystem::MiddleColor), this);
  end_color_ = new CColorSwatch(1065, colour(&CParticleSystem::EndColor), this);
  auto* captions = new QHBoxLayout;
  captions->addWidget(label("Start Color"));
  captions->addStretch(1);
  captions->addWidget(label("End Color"));
  grid->addLayout(captions, row++, 0, 1, 2);
  auto* swatches = new QHBoxLayout;
  swatches->setSpacing(4);
  for (CColorSwatch* swatch : {start_color_, middle_color_, end_color_}) {
    swatch->setMinimumSize(30, 20);
    swatches->addWidget(swatch, 1);
  }
  grid->addLayout(swatches, row++, 0, 1, 2);

  live_ = new QLabel("0", this);
  live_->setObjectName("1153");
  live_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  auto* count = new QHBoxLayout;
  count->addWidget(label("Live Particles"));
  count->addWidget(live_, 1);
  grid->addLayout(count, row++, 0, 1, 2);
  auto* reset = MakeParticleButton(this, 1134, "Reset");
  auto* defaults = MakeParticleButton(this, 1133, "Default");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(reset);
  buttons->addWidget(defaults);
  grid->addLayout(buttons, row++, 0, 1, 2);
  // The empty row after the last one takes the spare height, which keeps the controls together at
  // the top.
  grid->setRowStretch(row, 1);
  // The properties window changes a page's width but keeps its height, so the page has to take its
  // full height here.
  resize(sizeHint());

  // The signal textChanged also fires when the program sets the text, hence the test of filled_ in
  // both handlers.
  for (QLineEdit* e : {start_direction_[0], start_direction_[1], start_direction_[2],
                       end_direction_[0], end_direction_[1], end_direction_[2]})
    connect(e, &QLineEdit::textChanged, this, [this] { OnGravityEdit(); });
  for (QLineEdit* e : box_) connect(e, &QLineEdit::textChanged, this, [this] { OnBoxEdit(); });
  connect(start_color_, &CColorSwatch::clicked, this,
          [this] { OpenPicker(CParticleSystem::kStartColor, start_color_); });
  connect(middle_color_, &CColorSwatch::clicked, this,
          [this] { OpenPicker(CParticleSystem::kMiddleColor, middle_color_); });
  connect(end_color_, &CColorSwatch::clicked, this,
          [this] { OpenPicker(CParticleSystem::kEndColor, end_color_); });
  // Reset acts on the particles through KillAll; the page writes no parameter for it.
  connect(reset, &QPushButton::clicked, this, [this] {
    if (CParticleSystem* s = System()) s->KillAll();
  });
  connect(defaults, &QPushButton::clicked, this, [this] { OnDefault(); });
  // The timer is only set up here; showEvent starts it and hideEvent stops it.
  refresh_.setInterval(kRefreshMs);
  connect(&refresh_, &QTimer::timeout, this, [this] { OnTimer(); });
}

// Asked anew by each handler in place of a stored pointer, so that a dropped binding is seen at
// once.
CParticleSystem* CParticlePage::System() const {
  CParticleObject* object = object_.Get();
  return object ? &object->System() : nullptr;
}

void CParticlePage::Drop() {
  frame_.Unbind();
  object_.Unbind();
}

void CParticlePage::Select(const TreeItemRecord* record) {
  // Comes before all the checks, so a null or stale record leaves the page bound to nothing and
  // not to the former emitter.
  Drop();
  CScene* scene = TheCurrentScene();
  if (!record || !record->object || !scene) return;
  auto* frame = static_cast<CFrame*>(record->object);
  int slot = -1;
  // Only a frame the scene still holds (a stale record ends quietly).
  if (!SceneHolds(*scene, frame, &slot)) return;
  // The type code has to be tested before the static_cast below, which checks nothing itself.
  if (!frame->m_sceneObject || frame->m_sceneObject->GetType() != CParticleObject::kTypeCode)
    return;
  auto* object = static_cast<CParticleObject*>(frame->m_sceneObject);
  frame_.Bind(frame);
  object_.Bind(object);
  // The scene's selection fields are set together, so that transform, frame, slot and kind
  // describe the same item.
  scene->m_selectedTransform = &frame->m_transform;
  scene->m_pickedFrame = frame;
  scene->m_selectedSlot = slot;
  // A particle frame at the root of slot 3 gives slot 3 and the particle type code; one nested in
  // another object's tree gives -1 and kSelectNone, with the frame still set as the picked one.
  scene->m_selectionKind = slot < 0 ? CScene::kSelectNone : CParticleObject::kTypeCode;
  Refresh();
  // The transform panel and the properties window may each be absent; the selection holds without
  // them.
  if (CTransformPanel* panel = TheTransformPanel()) panel->SetObject(&frame->m_transform);
  if (CPropertiesWnd* properties = ThePropertiesWnd()) properties->ShowPage(this);
}

void CParticlePage::Refresh() {
  // Setting an edit's text calls its handler at once. Without this flag the first new X would be
  // written to the emitter together with the Y and Z still showing the former values.
  filled_ = false;
  if (CParticleSystem* s = System()) {
    const QWidget* focused = QApplication::focusWidget();
    for (QSlider* slider : sliders_) {
      const SliderRange* range = RangeOf(slider->objectName().toInt());
      // A slider with the keyboard focus is left alone, so a refresh does not move it while the
      // user works with it.
      if (!range || slider == focused) continue;
      slider->setValue(PositionOf(*range, Access(*s, range->id, CParticleSystem::kReadOnly)));
    }
    // Null asks these accessors for the current direction without setting one, as kReadOnly does
    // for the single values.
    const D3DVECTOR& start = s->StartGravityDirection(nullptr);
    const D3DVECTOR& end = s->EndGravityDirection(nullptr);
    const float starts[] = {start.x, start.y, start.z};
    const float ends[] = {end.x, end.y, end.z};
    const float box[] = {s->m_boxSize.x, s->m_boxSize.y, s->m_boxSize.z};
    for (int i = 0; i < 3; ++i) {
      SetEditNumber(focused, start_direction_[i], starts[i]);
      SetEditNumber(focused, end_direction_[i], ends[i]);
      SetEditNumber(focused, box_[i], box[i]);
    }
    // Narrow edits show the start of their numbers.
    for (QLineEdit* e :
         {start_direction_[0], start_direction_[1], start_direction_[2], end_direction_[0],
          end_direction_[1], end_direction_[2], box_[0], box_[1], box_[2]})
      if (e != focused) e->setCursorPosition(0);
  }
  // Outside the test for an emitter, so the swatches are also repainted when nothing is bound.
  start_color_->update();
  middle_color_->update();
  end_color_->update();
  filled_ = true;
}

void CParticlePage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  refresh_.start();
}

void CParticlePage::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  refresh_.stop();
}

void CParticlePage::OnTimer() {
  CParticleSystem* s = System();
  if (!s || !isVisible()) return;
  // The count is renewed at every tick, even while the scene time stands still.
  live_->setText(QString::asprintf("%d", s->m_liveCount));
  const float now = SceneTime();
  // Any difference counts, so a time set back refreshes the page as well. While the time stands
  // still the timer leaves the controls as they are.
  if (now != g_lastRefreshTime) {
    Refresh();
    g_lastRefreshTime = now;
  }
}

void CParticlePage::OnSliderReleased(int id) {
  CParticleSystem* s = System();
  if (!s) return;
  auto* slider = findChild<QSlider*>(QString::number(id));
  if (!slider) return;
  // The wobble sliders store their plain position, 37 as 37.0, straight into the emitter's fields.
  if (id == kWobbleFrequency) {
    s->m_wobbleFrequencySpread = static_cast<float>(slider->value());
  } else if (id == kWobbleAmplitude) {
    s->m_wobbleAmplitudeSpread = static_cast<float>(slider->value());
  } else if (IsVariability(id)) {
    // Releasing one variability slider writes all six from their positions. The others are thereby
    // written in whole steps: a size variability of 0.05 in 0 to 4 stands at position 1 and is
    // written as 0.04.
    for (int v : kVariabilitySliders) {
      auto* each = findChild<QSlider*>(QString::number(v));
      Access(*s, v, ValueAt(*RangeOf(v), each->value()));
    }
  } else if (const SliderRange* range = RangeOf(id)) {
    Access(*s, id, ValueAt(*range, slider->value()));
  }
}

// Serves all six direction edits. The accessors take whole vectors, so a change in one edit sends
// both directions, each read afresh from its three edits.
void CParticlePage::OnGravityEdit() {
  CParticleSystem* s = System();
  if (!filled_ || !s) return;
  float start[3];
  float end[3];
  for (int i = 0; i < 3; ++i) {
    start[i] = static_cast<float>(GetEditNumber(start_direction_[i]));
    end[i] = static_cast<float>(GetEditNumber(end_direction_[i]));
  }
  s->StartGravityDirection(start);
  s->EndGravityDirection(end);
}

void CParticlePage::OnBoxEdit() {
  CParticleSystem* s = System();
  if (!filled_ || !s) return;
  // The box size is assigned straight to its field, all three sides at once, and not through an
  // accessor.
  s->m_boxSize = {static_cast<float>(GetEditNumber(box_[0])),
                  static_cast<float>(GetEditNumber(box_[1])),
                  static_cast<float>(GetEditNumber(box_[2]))};
}

void CParticlePage::OpenPicker(int kind, CColorSwatch* swatch) {
  CParticleSystem* s = System();
  CColorPickerDlg* picker = TheColorPicker();
  if (!s || !picker) return;
  // Any kind other than start or middle is taken as the end colour.
  const D3DCOLORVALUE& c = kind == CParticleSystem::kStartColor    ? s->StartColor(nullptr)
                           : kind == CParticleSystem::kMiddleColor ? s->MiddleColor(nullptr)
                                                                   : s->EndColor(nullptr);
  picker->SetSwatch(swatch);
  // The alpha is kept here, unlike in the swatches' readers, so the picker starts from the full
  // colour.
  picker->OpenForTarget(kind, s, PackColorArgb(c.r, c.g, c.b, c.a));
}

// Clears the start and end gravity and leaves the other parameters as they are. The directions and
// the vectors must be zeroed together, since setting the fields directly bypasses the accessors.
void CParticlePage::OnDefault() {
  CParticleSystem* s = System();
  if (!s) return;
  // Straight into the fields, so no key is recorded; the vectors follow their directions.
  s->m_startGravityDirection = {0.0f, 0.0f, 0.0f};
  s->m_endGravityDirection = {0.0f, 0.0f, 0.0f};
  s->m_startGravityVector = {0.0f, 0.0f, 0.0f};
  s->m_endGravityVector = {0.0f, 0.0f, 0.0f};
  Refresh();
}
