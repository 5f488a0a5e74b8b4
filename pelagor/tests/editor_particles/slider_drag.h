// Drives a trackbar with the mouse as a user does: press on its handle, move, let go.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

// Drags the slider's handle from where it stands to the given position and lets go: moves
// the mouse by the pixels between the two positions, then a pixel at a time until the
// slider shows the position, as a user's hand would.
inline void DragSlider(QSlider* slider, int position) {
  QStyleOptionSlider option;
  option.initFrom(slider);
  option.orientation = slider->orientation();
  option.minimum = slider->minimum();
  option.maximum = slider->maximum();
  option.sliderPosition = slider->sliderPosition();
  option.sliderValue = slider->value();
  const QRect handle =
      slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
  const QRect groove =
      slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, slider);
  const int span = groove.width() - handle.width();
  const int from = QStyle::sliderPositionFromValue(option.minimum, option.maximum,
                                                   slider->sliderPosition(), span);
  const int to = QStyle::sliderPositionFromValue(option.minimum, option.maximum, position, span);
  const QPoint start = handle.center();
  QPoint at = start + QPoint(to - from, 0);
  const auto move_to = [slider](QPoint p) {
    QMouseEvent move(QEvent::MouseMove, QPointF(p), slider->mapToGlobal(QPointF(p)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(slider, &move);
  };
  QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, start);
  move_to(at);
  for (int step = 0; step < 20 && slider->sliderPosition() != position; ++step) {
    at.rx() += slider->sliderPosition() < position ? 1 : -1;
    move_to(at);
  }
  QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, at);
}
