/*
 * Paints two kinds of progress bar, one with a percentage text and one with a gradient. The
 * setters store their values and ask Qt for a repaint through update(); the paint handlers work
 * out the filled width anew each time. The maximum and the value are stored as given and limited
 * to the valid range when used, so they can be set in either order.
 */
#include "kelvbook/ui/widgets/gauge.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>

namespace kelvbook {

TCGauge::TCGauge(const QString& name, QWidget* parent) : QWidget(parent) {
  setObjectName(name);
  setMinimumHeight(16);
}

void TCGauge::set_maximum(long long maximum) {
  if (maximum == maximum_) return;
  maximum_ = maximum;
  update();
}

void TCGauge::set_progress(long long progress) {
  if (progress == progress_) return;
  progress_ = progress;
  update();
}

// Rounds down, multiplying before the division: 1 of 3 gives 100 / 3 = 33. Progress outside 0 to
// maximum counts as the nearer end.
int TCGauge::percent() const {
  if (maximum_ <= 0) return 0;
  long long p = std::clamp(progress_, 0LL, maximum_);
  return static_cast<int>(p * 100 / maximum_);
}

void TCGauge::set_fore_color(const QColor& c) {
  fore_ = c;
  update();
}

void TCGauge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // One pixel smaller each way, because drawRect's outline reaches one pixel beyond the
  // rectangle's width and height.
  QRect r = rect().adjusted(0, 0, -1, -1);
  p.fillRect(r, Qt::white);
  QRect filled = r;
  filled.setWidth(r.width() * percent() / 100);
  p.fillRect(filled, fore_);
  p.setPen(Qt::black);
  p.drawRect(r);
  // the percentage in black over the empty part and in white over the filled part
  const QString text = QString::number(percent()) + QLatin1Char('%');
  // The text is drawn twice at the same place, and each clip replaces the one before, so a digit
  // crossing the edge of the fill changes colour there.
  p.setClipRect(r.adjusted(filled.width(), 0, 0, 0));
  p.drawText(r, Qt::AlignCenter, text);
  p.setClipRect(filled);
  p.setPen(Qt::white);
  p.drawText(r, Qt::AlignCenter, text);
}

gradient_bar::gradient_bar(const QString& name, QWidget* parent) : QWidget(parent) {
  setObjectName(name);
  setMinimumHeight(12);
}

void gradient_bar::set_colors(const QColor& start, const QColor& end) {
  start_ = start;
  end_ = end;
  update();
}

void gradient_bar::set_position(int percent) {
  maximum_ = 100;
  set_value(std::clamp(percent, 0, 100));
}

void gradient_bar::set_maximum(long long maximum) {
  if (maximum == maximum_) return;
  maximum_ = maximum;
  update();
}

void gradient_bar::set_value(long long value) {
  if (value == value_) return;
  value_ = value;
  update();
}

void gradient_bar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QRect r = rect().adjusted(0, 0, -1, -1);
  p.fillRect(r, palette().base());
  QRect filled = r;
  // Limits the value before scaling: with r 149 wide, 1 of 4 fills 149 / 4 = 37 pixels.
  const long long v = maximum_ > 0 ? std::clamp(value_, 0LL, maximum_) : 0;
  filled.setWidth(maximum_ > 0 ? static_cast<int>(r.width() * v / maximum_) : 0);
  // Spans the full bar, not the filled part, so the end colour is reached only as the bar fills
  // up.
  QLinearGradient g(r.topLeft(), r.topRight());
  g.setColorAt(0, start_);
  g.setColorAt(1, end_);
  p.fillRect(filled, g);
  p.setPen(palette().mid().color());
  p.drawRect(r);
}

}  // namespace kelvbook
