/*
 * Asks the getter for the colour on every repaint, so a new colour shows once the widget is next
 * painted, and reports left clicks by signal.
 */
#include "editor/color_picker_swatch.h"

#include <QMouseEvent>
#include <QPainter>

CColorSwatch::CColorSwatch(int id, std::function<std::uint32_t()> rgb, QWidget* parent)
    : QFrame(parent), rgb_(std::move(rgb)) {
  setObjectName(QString::number(id));
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setMinimumSize(40, 20);
}

void CColorSwatch::paintEvent(QPaintEvent* event) {
  {
    // The block ends this painter before QFrame paints on the same widget.
    QPainter painter(this);
    const std::uint32_t c = rgb_ ? rgb_() : 0;
    painter.fillRect(rect(), QColor((c >> 16) & 0xff, (c >> 8) & 0xff, c & 0xff));
  }
  QFrame::paintEvent(event);
}

void CColorSwatch::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit clicked();
}
