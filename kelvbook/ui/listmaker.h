#pragma once
// The import page for List Maker Pro databases: a source database, a new list file to
// write, the Convert and Close buttons, the status line and the gauges over the series and
// over the episode files of the series being written.
#include <functional>

#include "kelvbook/document/series_record.h"
#include "kelvbook/ui/pages.h"
#include "kelvbook/settings/ui_texts.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kelvbook {

class TCGauge;

class Tlistmaker_convert : public page_frame {
  Q_OBJECT
 public:
  explicit Tlistmaker_convert(QWidget* parent);

  void JvXPButton1Click();  // source "Browse ..."
  void JvXPButton2Click();  // target "Browse ..."
  void JvXPButton4Click();  // "Convert"
  void JvXPButton3Click();  // " Close"

  // The translated texts the status line shows (owned by the main window).
  const ui_text_table* texts = nullptr;
  // The title of the target's save dialog (the main window's, set by the language).
  const QString* save_dialog_title = nullptr;
  // Called after an import that wrote its list (the main window's status text).
  std::function<void()> imported;
  // The date added and modified of the imported series.
  std::function<list_date()> today = system_today;

  QLabel* JvNavPanelHeader1;
  QGroupBox* GroupBox1;
  QLineEdit* Edit1;  // source database
  QPushButton* JvXPButton1;
  QGroupBox* GroupBox2;
  QLineEdit* Edit2;  // target list file
  QPushButton* JvXPButton2;
  QPushButton* JvXPButton4;  // convert
  QPushButton* JvXPButton3;  // close
  QLabel* Label2;            // status text
  QLabel* Label3;            // "Series:"
  TCGauge* CGauge2;          // series
  QLabel* Label4;            // "Episodes:"
  TCGauge* CGauge1;          // episode files of the series being written

 private:
  QString slot_text(int slot) const;
  void show_status(const QString& text, bool refusal);
  void paths_changed(QLineEdit* changed);
};

}  // namespace kelvbook
