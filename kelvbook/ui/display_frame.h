#pragma once
// The list view page: header band, search box, the list grid and the search result grid,
// the action links and the summary of the open list.
#include <QStringList>
#include <array>

#include "kelvbook/document/list_file.h"
#include "kelvbook/ui/pages.h"

class QLabel;
class QLineEdit;
class QGroupBox;
class QTableView;

namespace kelvbook {

class TCGauge;
class link_label;
class list_grid_model;
class ui_text_table;

// The header band: caption lines over comment lines.
class wizard_header : public QFrame {
  Q_OBJECT
 public:
  explicit wizard_header(const QString& name, QWidget* parent);
  QStringList caption_lines;
  QStringList comment_lines;
  // Shows the current lines.
  void repaint_lines();

 private:
  QLabel* caption_;
  QLabel* comment_;
};

class Tdisplay_list : public page_frame {
  Q_OBJECT
 public:
  Tdisplay_list(const series_list& list, const ui_text_table& texts, QWidget* parent);

  static constexpr int column_count = 15;

  // The list was replaced or emptied: the grids show it anew.
  void refill_grid();
  // Gauges and labels of the summary.
  void show_summary(const list_summary& s);
  // Close: gauges to maximum 0, size label "0".
  void clear_summary();
  // Width of list column k (0 to 14) on both grids; -1 hides the column.
  void set_column_width(int column, int width);
  int column_width(int column) const;
  void headers_changed();

  wizard_header* JvgWizardHeader1;
  QLineEdit* search;
  QLabel* search_results_label;
  QTableView* JvDrawGrid1;
  QTableView* JvDrawGrid2;
  QLabel* JvGradientHeaderPanel1;
  link_label* JvLabel1;   // add series
  link_label* JvLabel2;   // edit series
  link_label* JvLabel3;   // delete series
  link_label* JvLabel4;   // list display options
  link_label* JvLabel10;  // create web page
  QGroupBox* JvGroupBox1;
  QLabel* JvLabel5;
  QLabel* JvLabel6;
  QLabel* JvLabel7;
  QLabel* JvLabel8;
  TCGauge* CGauge1;
  TCGauge* CGauge2;
  TCGauge* CGauge3;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* JvLabel9;

 private:
  list_grid_model* model_;
};

}  // namespace kelvbook
