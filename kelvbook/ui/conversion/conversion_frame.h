#pragma once
// The conversion tool page for lists of the older versions; a file that is no current
// list is handed to it with its path in the input field.
#include <functional>

#include "kelvbook/document/series_record.h"
#include "kelvbook/settings/ui_texts.h"
#include "kelvbook/ui/widgets/pages.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kelvbook {

class Tframe_conversion : public page_frame {
  Q_OBJECT
 public:
  explicit Tframe_conversion(QWidget* parent);

  void JvXPButton1Click();  // input "Browse ..."
  void JvXPButton2Click();  // output "Browse ..."
  void JvXPButton4Click();  // "Convert"
  void JvXPButton3Click();  // " Close"

  // The translated texts the status line shows (owned by the main window).
  const ui_text_table* texts = nullptr;
  // Called after a conversion that wrote its output (the main window's status text).
  std::function<void()> converted;
  // The date added and modified of the converted series.
  std::function<list_date()> today = system_today;

  // The numbered controls: JvNavPanelHeader1 is the title band ("Conversion Tool"); GroupBox1
  // holds the old list to read (Edit1, its path; JvXPButton1, its "Browse ..."), GroupBox2 the
  // new list to write (Edit2; JvXPButton2); JvXPButton4 converts, JvXPButton3 closes; Label2 is
  // the status line under the boxes (what was converted, or why not).
  QLabel* JvNavPanelHeader1;
  QGroupBox* GroupBox1;
  QLineEdit* Edit1;
  QPushButton* JvXPButton1;
  QGroupBox* GroupBox2;
  QLineEdit* Edit2;
  QPushButton* JvXPButton2;
  QPushButton* JvXPButton4;
  QPushButton* JvXPButton3;
  QLabel* Label2;

 private:
  QString slot_text(int slot) const;
  void show_status(const QString& text, bool refusal);
};

}  // namespace kelvbook
