/*
 * Shows a lens flare's fades and burnout on sliders and a check box, and writes them back. Fill
 * scales the stored floats to slider positions and Apply reverses the scaling, so the factors in
 * the two must stay reciprocal. Both look the object up anew and do nothing when it is not a lens
 * flare.
 */
#include "editor/lens_flare_page.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <QTimer>

#include "engine/kinds/lens_flare_object.h"

namespace {

QSlider* MakeTrackbar(QWidget* parent, int id) {
  auto* slider = new QSlider(Qt::Horizontal, parent);
  slider->setObjectName(QString::number(id));
  slider->setRange(0, 100);
  slider->setPageStep(10);
  return slider;
}

// A trackbar position from a stored value (any float, also one out of range or not a number).
int Position(float value, float scale) {
  const float v = value * scale;
  // The negated test also catches a value that is not a number, which would otherwise reach the
  // cast. With scale 500, a stored 0.1 gives position 50, and 0.2 or more gives 100.
  if (!(v > 0.0f)) return 0;
  return v >= 100.0f ? 100 : static_cast<int>(v);
}

CLensFlareObject* FlareOf(CSceneObject* object) {
  // The type is compared before the cast because static_cast does no check of its own.
  return object && object->GetType() == CLensFlareObject::kType
             ? static_cast<CLensFlareObject*>(object)
             : nullptr;
}

}  // namespace

CLensFlarePage::CLensFlarePage(QWidget* parent)
    : CObjectPage(kTemplate, CLensFlareObject::kType, parent) {
  auto* grid = new QGridLayout(this);
  fade_in_ = MakeTrackbar(this, 1147);
  fade_out_ = MakeTrackbar(this, 1149);
  burnout_ = new QCheckBox("Screen Burnout", this);
  burnout_->setObjectName("1146");
  strength_ = MakeTrackbar(this, 1145);

  int row = 0;
  grid->addWidget(new QLabel("Lens Flare Settings", this), row++, 0, 1, 2);
  grid->addWidget(new QLabel("Fade In", this), row, 0);
  grid->addWidget(fade_in_, row++, 1);
  grid->addWidget(new QLabel("Fade Out", this), row, 0);
  grid->addWidget(fade_out_, row++, 1);
  grid->addWidget(burnout_, row++, 0, 1, 2);
  grid->addWidget(strength_, row++, 0, 1, 2);
  grid->setRowStretch(row, 1);
  grid->setColumnStretch(1, 1);
  // Tight margins: the properties window is narrow.
  grid->setContentsMargins(4, 4, 4, 4);
  grid->setHorizontalSpacing(3);
  FinishLayout();

  // A trackbar applies when the mouse lets go of it (after a drag or a click on its
  // channel), once the trackbar has taken the release.
  for (QSlider* slider : {fade_in_, fade_out_, strength_}) slider->installEventFilter(this);
  // Uses clicked, not toggled, so that setChecked in Fill does not start an Apply.
  connect(burnout_, &QCheckBox::clicked, this, [this] { Apply(); });
}

bool CLensFlarePage::eventFilter(QObject* watched, QEvent* event) {
  // The filter runs before the slider sees the release, so Apply is queued for the next pass of
  // the event loop and reads the final position. The event itself is passed on.
  if (event->type() == QEvent::MouseButtonRelease &&
      (watched == fade_in_ || watched == fade_out_ || watched == strength_))
    QTimer::singleShot(0, this, [this] { Apply(); });
  return CObjectPage::eventFilter(watched, event);
}

void CLensFlarePage::Fill() {
  CLensFlareObject* flare = FlareOf(Object());
  if (!flare) return;
  burnout_->setChecked(flare->m_burnout != 0);
  strength_->setValue(Position(flare->m_burnoutStrength, 100.0f));
  fade_in_->setValue(Position(flare->m_fadeIn, 500.0f));
  fade_out_->setValue(Position(flare->m_fadeOut, 500.0f));
}

void CLensFlarePage::Apply() {
  CLensFlareObject* flare = FlareOf(Object());
  if (!flare) return;
  flare->m_burnout = burnout_->isChecked() ? 1 : 0;
  flare->m_burnoutStrength = static_cast<float>(strength_->value()) * 0.01f;
  // 0.002 undoes the 500 used in Fill: position 50 is stored as 0.1 and position 100 as 0.2.
  flare->m_fadeIn = static_cast<float>(fade_in_->value()) * 0.002f;
  flare->m_fadeOut = static_cast<float>(fade_out_->value()) * 0.002f;
}
