#pragma once
// A label that acts as a link: hand cursor, red while the mouse is over it, a click signal.
#include <QLabel>

namespace kelvbook {

class link_label : public QLabel {
  Q_OBJECT
 public:
  link_label(const QString& name, const QString& caption, QWidget* parent);

 signals:
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
};

}  // namespace kelvbook
