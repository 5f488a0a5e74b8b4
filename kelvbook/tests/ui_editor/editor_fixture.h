#pragma once
// The program's forms with an open list, for the list view and the series editor.
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "kelvbook/tests/ui_main_form/form_fixture.h"
#include "kelvbook/ui/editor/single_display.h"
#include "kelvbook/ui/list_view/display_frame.h"
#include "kelvbook/ui/list_view/series_grid_model.h"

namespace kelvbook::testing {

class editor_test : public form_test {
 protected:
  // Starts the window and opens a list file holding `list`.
  TForm1& open(const series_list& list) {
    list_path = make_list("list.ostrig", list);
    TForm1& f = start();
    EXPECT_TRUE(f.read_list_file(list_path));
    return f;
  }

  Tdisplay_list& view() { return *controls_of(form()).display_list1; }
  Tdisplay_single& editor() { return *controls_of(form()).display_single1; }

  // The text of a cell as the grid shows it.
  static std::string cell(QTableView* grid, int row, int column) {
    return grid->model()->index(row, column).data().toString().toStdString();
  }
  static std::string heading(QTableView* grid, int column) {
    return grid->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().toStdString();
  }
  // The titles down the list grid.
  std::string titles() {
    std::string out;
    for (int r = 0; r < view().JvDrawGrid1->model()->rowCount(); ++r) out += cell(view().JvDrawGrid1, r, 2) + ";";
    return out;
  }
  // A click on a column heading, as the user does it.
  static void click_heading(QTableView* grid, int column) {
    QHeaderView* h = grid->horizontalHeader();
    QPoint p(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, p);
  }
  void type_search(const QString& text) {
    view().search->clear();
    QTest::keyClicks(view().search, text);
  }

  std::string list_path;
};

}  // namespace kelvbook::testing
