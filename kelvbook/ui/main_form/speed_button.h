#pragma once
// A flat speed-bar button with two looks: available (the picture of its menu entry) and
// greyed (the disabled picture). A greyed button stays enabled but does nothing when
// pressed; the command behind it also tests its own state.
#include <QIcon>
#include <QToolButton>

namespace kelvbook {

class TJvSpeedButton : public QToolButton {
  Q_OBJECT
 public:
  TJvSpeedButton(const QString& name, const QString& hint, const QIcon& available, const QIcon& greyed,
                 QWidget* parent);

  void set_greyed(bool greyed);
  bool greyed() const { return greyed_; }

 signals:
  // Pressed while in the available look.
  void activated();

 private:
  QIcon available_;
  QIcon greyed_icon_;
  bool greyed_ = false;
};

}  // namespace kelvbook
