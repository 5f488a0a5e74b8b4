#pragma once
// The tip-of-the-day window: one tip at a time, "Next Tip", and the box that says whether the
// window opens at start-up.
#include <QDialog>

#include "kelvbook/ui/main_form/main.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace kelvbook {

class tip_window : public QDialog {
  Q_OBJECT
 public:
  tip_window(const tip_texts& texts, bool show_on_startup, QWidget* parent = nullptr);

  bool show_on_startup() const;
  void next_tip();

  QLabel* header;
  QLabel* tip;
  QCheckBox* startup_box;
  QPushButton* next_button;
  QPushButton* close_button;

 private:
  QStringList tips_;
  int current_ = 0;
};

}  // namespace kelvbook
