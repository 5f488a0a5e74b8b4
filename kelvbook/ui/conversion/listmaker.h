#pragma once
// The import page for List Maker Pro databases: a source database, a new list file to
// write, the Convert and Close buttons, the status line and the gauges over the series and
// over the episode files of the series being written.
#include <functional>

#include "kelvbook/ui/conversion/conversion_page.h"

class QLabel;

namespace kelvbook {

class TCGauge;

// JvNavPanelHeader1 reads "Import Tool", GroupBox1 takes the database to import, GroupBox2 the
// list file to write. The progress while it writes: Label3 "Series:" over CGauge2, the series
// written, and Label4 "Episodes:" over CGauge1, the episode files of the series being written.
class Tlistmaker_convert : public conversion_page {
  Q_OBJECT
 public:
  explicit Tlistmaker_convert(QWidget* parent);

  void JvXPButton1Click() override;  // source "Browse ..."
  void JvXPButton2Click() override;  // target "Browse ..."
  void JvXPButton4Click() override;  // "Convert"

  // The title of the target's save dialog (the main window's, set by the language).
  const QString* save_dialog_title = nullptr;
  // Called after an import that wrote its list (the main window's status text).
  std::function<void()> imported;

  QLabel* Label3;
  TCGauge* CGauge2;
  QLabel* Label4;
  TCGauge* CGauge1;
};

}  // namespace kelvbook
