#pragma once
// The conversion tool page for lists of the older versions; a file that is no current
// list is handed to it with its path in the input field.
#include <functional>

#include "kelvbook/document/series_record.h"
#include "kelvbook/ui/pages.h"
#include "kelvbook/settings/ui_texts.h"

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

  QLabel* JvNavPanelHeader1;
  QGroupBox* GroupBox1;
  QLineEdit* Edit1;  // input file
  QPushButton* JvXPButton1;
  QGroupBox* GroupBox2;
  QLineEdit* Edit2;  // output file
  QPushButton* JvXPButton2;
  QPushButton* JvXPButton4;  // convert
  QPushButton* JvXPButton3;  // close
  QLabel* Label2;            // status text

 private:
  QString slot_text(int slot) const;
  void show_status(const QString& text, bool refusal);
};

}  // namespace kelvbook
