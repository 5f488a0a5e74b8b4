#pragma once
// The import page for List Maker Pro databases: a source database, a new list file to
// write, the Convert and Close buttons, the status line and the gauges over the series and
// over the episode files of the series being written.
#include <functional>

#include "kelvbook/document/series_record.h"
#include "kelvbook/settings/ui_texts.h"
#include "kelvbook/ui/widgets/pages.h"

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

  // The numbered controls: JvNavPanelHeader1 is the title band; GroupBox1 holds the database
  // to import (Edit1, its path; JvXPButton1, its "Browse ..."), GroupBox2 the list file to write
  // (Edit2; JvXPButton2); JvXPButton4 imports, JvXPButton3 closes; Label2 is the status line.
  // The progress while it writes: Label3 "Series:" over CGauge2, the series written, and Label4
  // "Episodes:" over CGauge1, the episode files of the series being written.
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
  QLabel* Label3;
  TCGauge* CGauge2;
  QLabel* Label4;
  TCGauge* CGauge1;

 private:
  QString slot_text(int slot) const;
  void show_status(const QString& text, bool refusal);
  void paths_changed(QLineEdit* changed);
};

}  // namespace kelvbook
