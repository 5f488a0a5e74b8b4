/*
 * Turns a plain text label into a link through its mouse events. The hover colour is the widget's
 * own style sheet, so leaving clears that whole sheet, not just the colour.
 */
#include "kelvbook/ui/widgets/link_label.h"

#include <QMouseEvent>

namespace kelvbook {

link_label::link_label(const QString& name, const QString& caption, QWidget* parent) : QLabel(caption, parent) {
  setObjectName(name);
  setCursor(Qt::PointingHandCursor);
}

void link_label::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) emit clicked();
  QLabel::mousePressEvent(e);
}

void link_label::enterEvent(QEnterEvent* e) {
  setStyleSheet(QStringLiteral("color: red"));
  QLabel::enterEvent(e);
}

void link_label::leaveEvent(QEvent* e) {
  setStyleSheet(QString());
  QLabel::leaveEvent(e);
}

}  // namespace kelvbook
