#pragma once
// The pages of the main form: inline frames filling the area between the speed bar and
// the status bar. A page opens by being shown and raised and closes by being hidden,
// which uncovers the visible page below it; the keyboard goes to the page uncovered.
#include <QFrame>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kelvbook {

class page_frame : public QFrame {
  Q_OBJECT
 public:
  page_frame(const QString& name, QWidget* parent);
  // Shows the page, brings it to the front and gives it the keyboard.
  void open_page();
  // Gives the keyboard to the page's main control: by default the first control that takes
  // the keyboard.
  virtual void take_focus();

 protected:
  void hideEvent(QHideEvent* e) override;
};

// Gives the keyboard to the front visible page among the children of `page_area`.
void focus_front_page(QWidget* page_area);

// A push button with a bold caption in the given colour (grey while disabled).
QPushButton* bold_button(const QString& caption, const char* name, const char* colour, QWidget* parent);
// A captioned box holding a read-only path field and its "Browse ..." button.
QGroupBox* path_box(const QString& caption, const char* name, QLineEdit*& edit, const char* edit_name,
                    QPushButton*& browse, const char* browse_name, QWidget* parent);
// Shows a page's status line in bold: red for a refusal, black otherwise.
void show_status_line(QLabel* label, const QString& text, bool refusal);

}  // namespace kelvbook
