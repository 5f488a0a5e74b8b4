#pragma once
// The list view page: header band, search box, the list grid and the search result grid
// laid over it, the Actions panel with its links and the summary of the open list.
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kelvbook/document/list_file.h"
#include "kelvbook/ui/list_view/series_grid_model.h"
#include "kelvbook/ui/list_view/series_list_owner.h"
#include "kelvbook/ui/widgets/pages.h"

class QLabel;
class QLineEdit;
class QGroupBox;
class QTableView;
class QToolButton;

namespace kelvbook {

class TCGauge;
class link_label;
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
  // The page follows every change of `owner`'s list, sorts it on header clicks and fills
  // `search_rows`.
  Tdisplay_list(series_list_owner& owner, std::vector<unsigned>& search_rows, const ui_text_table& texts,
                const std::array<int, 3>& series_colours, QWidget* parent);

  static constexpr int column_count = 15;
  static constexpr int actions_height = 157;

  // Both grids show the list anew, and the result rows are found again (results shown) or
  // dropped (results hidden); run at every change of the list.
  void refill_grid();
  // Repaints the cells of both grids (colours, genre names or headings changed).
  void repaint_grids();
  // Gauges and labels of the summary.
  void show_summary(const list_summary& s);
  // Close: gauges to maximum 0, size label "0".
  void clear_summary();
  // Width of list column k (0 to 14) on both grids; -1 hides the column.
  void set_column_width(int column, int width);
  int column_width(int column) const;
  void headers_changed();

  // Where the genre names of column 3 come from (the editor's genre check list).
  void set_genre_source(std::function<std::vector<std::string>()> source);
  // Where the names of the spoken languages come from (the flag cells' tooltips).
  void set_language_source(std::function<std::vector<std::string>()> source);

  // ---- handlers ----
  void JvDrawGrid1FixedCellClick(int column);
  void JvDrawGrid2FixedCellClick(int column);
  void searchChange();
  void JvXPToolButton1Click();   // hides the results
  void JvNavIconButton1Click();  // folds the Actions panel
  void JvLabel4Click();

  // The series the user has selected: the current result row while the results are
  // shown, else the current list row; nothing when the row names no series.
  std::optional<std::size_t> selected_series() const;
  bool results_shown() const;
  // The keyboard goes to the grid the user sees.
  void take_focus() override;
  // Makes row `row` (from 0) of the visible grid the current one.
  void select_row(int row);

  series_grid_model::sort_state sort;  // sort_column and sort_direction

  // The numbered controls. Right of the panel: JvgWizardHeader1 is the header band over the
  // grids (the language file's head lines), JvImage1 the magnifier shown with the results,
  // JvXPToolButton1 the red "x" that hides them; JvDrawGrid1 is the list grid, JvDrawGrid2 the
  // result grid laid over it. The panel at the left: JvPanel1 is the "Actions" title row
  // (JvGradientHeaderPanel1, its caption; JvNavIconButton1, its fold arrow) over JvPanel2, the
  // links: JvLabel1 add, JvLabel2 edit, JvLabel3 delete series, JvLabel4 list display options,
  // JvLabel10 create the web page. JvGroupBox1 is the summary under them: JvLabel5 over CGauge1
  // (completed of all series), JvLabel6 over CGauge2 (listed of all episodes, with Label1 the
  // number listed), JvLabel7 over CGauge3 (files of all episodes, with Label2 their number),
  // JvLabel8 "Size:" and JvLabel9 the size of the listed files.
  wizard_header* JvgWizardHeader1;
  QLineEdit* search;
  QToolButton* JvXPToolButton1;
  QLabel* JvImage1;
  QLabel* search_results_label;
  QTableView* JvDrawGrid1;
  QTableView* JvDrawGrid2;
  QFrame* JvPanel1;
  QLabel* JvGradientHeaderPanel1;
  QToolButton* JvNavIconButton1;
  QFrame* JvPanel2;
  link_label* JvLabel1;
  link_label* JvLabel2;
  link_label* JvLabel3;
  link_label* JvLabel4;
  link_label* JvLabel10;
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

  series_grid_model* list_model() const { return list_model_; }
  series_grid_model* result_model() const { return result_model_; }

 signals:
  // A double click on a data row of either grid (bound to Edit series).
  void grid_double_clicked();
  // The options link: the main form shows the options dialog on its list display page.
  void options_requested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void show_results();
  // The genre and language names of the language file in use onto both models.
  void refresh_list_names();
  // Resets a grid's rows, keeping its highlighted row number where the rows allow.
  void reset_rows(QTableView* grid, series_grid_model* model);
  static int highlighted_row(const QTableView* grid);
  static void select_grid_row(QTableView* grid, int row);

  series_list_owner& owner_;
  const series_list& list_;
  std::vector<unsigned>& search_rows_;
  series_grid_model* list_model_;
  series_grid_model* result_model_;
  std::function<std::vector<std::string>()> genre_source_;
  std::function<std::vector<std::string>()> language_source_;
};

}  // namespace kelvbook
