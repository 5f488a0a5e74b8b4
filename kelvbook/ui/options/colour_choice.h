#pragma once
// A colour chooser holding a colour in the settings' encoding (0x00BBGGRR).
#include <QToolButton>

namespace kelvbook {

class colour_choice : public QToolButton {
  Q_OBJECT
 public:
  colour_choice(const QString& name, int value, QWidget* parent);
  int value() const { return value_; }
  void set_value(int value);

 signals:
  // The user chose another colour.
  void value_changed();

 private:
  int value_;
};

}  // namespace kelvbook
