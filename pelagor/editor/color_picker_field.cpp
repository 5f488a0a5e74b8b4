/*
 * Draws and tracks a hue, saturation and lightness picker: saturation runs across the field and
 * hue down it, the bar on the right gives lightness, and a strip below shows the current colour.
 * SetColor and the mouse handlers update hsl_, color_ and the marker, and paintEvent draws from
 * them with two cached images. A press settles in drag_mode_ which part later moves adjust.
 * Presses and SetColor report through the click callback, moves through the drag callback.
 */
#include "editor/color_picker_field.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <qdrawutil.h>

namespace {

QColor ToQColor(WinColor c) { return QColor(WinRed(c), WinGreen(c), WinBlue(c)); }

// A raised-bump rectangle centred on (x, y).
void DrawBump(QPainter& painter, int x, int y, int w, int h, const QPalette& palette) {
  const QRect r(x - w / 2, y - h / 2, w, h);
  qDrawShadeRect(&painter, r, palette, false, 1, 0);
  // The sunken inner edge needs room, so a shape 4 pixels or less in either direction gets only
  // the raised one.
  if (w > 4 && h > 4) qDrawShadeRect(&painter, r.adjusted(1, 1, -1, -1), palette, true, 1, 0);
}

}  // namespace

CColorFieldWnd::CColorFieldWnd(QWidget* parent) : QWidget(parent) {
  setObjectName("color");
  setCursor(Qt::CrossCursor);
  // Qt then skips clearing the background, so paintEvent has to cover the widget itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CColorFieldWnd::SetColor(WinColor color) {
  color_ = color;
  hsl_ = RgbToHsl(color);
  // In a field 200 pixels wide, saturation 0.5 puts the marker at x 100.
  marker_ = QPoint(static_cast<int>(field_width_ * hsl_.saturation),
                   static_cast<int>(field_height_ * hsl_.hue));
  // Runs for colours set by code too, so a caller that wants no report must hold it off itself, as
  // the picker does with WriteBackOn.
  if (click_) click_(color_, click_user_);
  bar_stale_ = true;
  update();
}

void CColorFieldWnd::RunDragCallback() {
  if (drag_) drag_(color_, drag_user_);
}

void CColorFieldWnd::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  field_width_ = std::max(0, width() - bar_width_);
  field_height_ = std::max(0, height() - kStripHeight);
  field_stale_ = bar_stale_ = true;
}

void CColorFieldWnd::BuildImages() {
  if (field_width_ <= 0 || field_height_ <= 0) return;
  // The field is drawn at lightness 0.5 whatever the colour, so it depends on the size alone. The
  // bar also depends on hue and saturation and has its own stale flag.
  if (field_stale_ || field_image_.size() != QSize(field_width_, field_height_)) {
    field_image_ = QImage(field_width_, field_height_, QImage::Format_RGB32);
    for (int y = 0; y < field_height_; ++y) {
      auto* row = reinterpret_cast<QRgb*>(field_image_.scanLine(y));
      for (int x = 0; x < field_width_; ++x) {
        const WinColor c = HslToRgb(static_cast<double>(y) / field_height_,
                                    static_cast<double>(x) / field_width_, 0.5);
        row[x] = qRgb(WinRed(c), WinGreen(c), WinBlue(c));
      }
    }
    field_stale_ = false;
  }
  if (bar_stale_ || bar_image_.size() != QSize(bar_width_, field_height_)) {
    bar_image_ = QImage(std::max(1, bar_width_), field_height_, QImage::Format_RGB32);
    for (int y = 0; y < field_height_; ++y) {
      const WinColor c =
          HslToRgb(hsl_.hue, hsl_.saturation, static_cast<double>(y) / field_height_);
      auto* row = reinterpret_cast<QRgb*>(bar_image_.scanLine(y));
      std::fill(row, row + bar_image_.width(), qRgb(WinRed(c), WinGreen(c), WinBlue(c)));
    }
    bar_stale_ = false;
  }
}

void CColorFieldWnd::paintEvent(QPaintEvent*) {
  BuildImages();
  QPainter painter(this);
  if (!field_image_.isNull()) painter.drawImage(0, 0, field_image_);
  if (!bar_image_.isNull()) painter.drawImage(field_width_, 0, bar_image_);
  painter.fillRect(0, field_height_, width(), height() - field_height_, ToQColor(color_));
  DrawBump(painter, marker_.x(), marker_.y(), 6, 6, palette());
  DrawBump(painter, field_width_ + bar_width_ / 2, static_cast<int>(field_height_ * hsl_.lightness),
           bar_width_, 6, palette());
}

void CColorFieldWnd::PickField(int x, int y) {
  hsl_.saturation = static_cast<double>(x) / field_width_;
  hsl_.hue = static_cast<double>(y) / field_height_;
  color_ = HslToRgb(hsl_.hue, hsl_.saturation, hsl_.lightness);
  // Takes the pixel itself, not a position worked back from the colour, so rounding cannot shift
  // the marker.
  marker_ = QPoint(x, y);
  bar_stale_ = true;
}

void CColorFieldWnd::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || field_image_.isNull()) return;
  int x = event->position().toPoint().x();
  int y = event->position().toPoint().y();
  // A press in the strip below picks nothing and sets no drag mode, though the click callback
  // still gets the current colour.
  if (y < field_height_) {
    // An x equal to field_width_ still belongs to the field and gives saturation 1.
    if (x > field_width_) {
      drag_mode_ = kDragBar;
      hsl_.lightness = static_cast<double>(y) / field_height_;
      color_ = HslToRgb(hsl_.hue, hsl_.saturation, hsl_.lightness);
    } else {
      drag_mode_ = kDragField;
      // Ctrl keeps the saturation and Shift the hue, by reusing the marker's coordinate.
      if (event->modifiers() & Qt::ControlModifier) x = marker_.x();
      if (event->modifiers() & Qt::ShiftModifier) y = marker_.y();
      PickField(x, y);
    }
  }
  if (click_) click_(color_, click_user_);
  update();
}

void CColorFieldWnd::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton) || field_image_.isNull()) return;
  // Moves reach the window only while the cursor is over it.
  const QPoint p = event->position().toPoint();
  // Inside the widget x and y cannot be negative, so the code below caps only the upper end.
  if (!rect().contains(p)) return;
  int x = p.x();
  int y = p.y();
  if (drag_mode_ == kDragBar) {
    // With a field 140 high, y 150 is capped to 140 and gives lightness 1. Hue and saturation
    // stay, so the bar image need not be rebuilt.
    hsl_.lightness = static_cast<double>(std::min(y, field_height_)) / field_height_;
    color_ = HslToRgb(hsl_.hue, hsl_.saturation, hsl_.lightness);
  } else if (drag_mode_ == kDragField) {
    x = (event->modifiers() & Qt::ControlModifier) ? marker_.x() : std::min(x, field_width_);
    y = (event->modifiers() & Qt::ShiftModifier) ? marker_.y() : std::min(y, field_height_);
    PickField(x, y);
  } else {
    return;
  }
  if (drag_) drag_(color_, drag_user_);
  update();
}

void CColorFieldWnd::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) drag_mode_ = kDragNone;
}
