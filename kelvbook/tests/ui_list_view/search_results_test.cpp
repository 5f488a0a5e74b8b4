// The search result grid over the list grid: where it lies, which series the commands act
// on while it is shown, and result rows that follow every change of the list.
#include <QAction>
#include <QApplication>
#include <QPushButton>

#include "kelvbook/tests/ui_editor/editor_fixture.h"
#include "kelvbook/platform/codepage.h"
#include "kelvbook/ui/list_view/title_search.h"

using namespace kelvbook;
using namespace kelvbook::testing;
using platform::box_answer;

namespace {

class SearchResults : public editor_test {
 protected:
  // Sorted by title: Alpha, Café Noir Révisé, Delta, Straße 12, Zeta.
  TForm1& open_five() {
    TForm1& f = open({series("Zeta"),
                      series("Stra\xDF"
                             "e 12"),
                      series("Alpha"), series("Caf\xE9 Noir R\xE9vis\xE9"), series("Delta")});
    f.resize(870, 546);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
    return f;
  }

  // Clicks the page where the list grid shows data row `row`, on whatever widget lies
  // there, as a user does; returns the title drawn in the clicked row.
  std::string click_list_row(int row, bool twice = false) {
    QTableView* list = view().JvDrawGrid1;
    QRect cell = list->visualRect(list->model()->index(row, 2));
    QPoint on_page = list->viewport()->mapTo(&view(), cell.center());
    QWidget* hit = view().childAt(on_page);
    EXPECT_NE(hit, nullptr);
    if (!hit) return {};
    QPoint local = hit->mapFrom(&view(), on_page);
    QTest::mouseClick(hit, Qt::LeftButton, {}, local);
    if (twice) QTest::mouseDClick(hit, Qt::LeftButton, {}, local);
    auto* grid = qobject_cast<QTableView*>(hit->parentWidget());
    EXPECT_NE(grid, nullptr);
    if (!grid) return {};
    return grid->indexAt(local).siblingAtColumn(2).data().toString().toStdString();
  }

  std::string titles_of(const series_list& list) {
    std::string out;
    for (const object& o : list) out += platform::from_cp1252(o.get_title()).toStdString() + ";";
    return out;
  }

  // Shown results name exactly the matches of the search text in the current list; hidden
  // results name nothing.
  void expect_results_match_the_list() {
    TForm1& f = form();
    for (unsigned r : f.search_rows()) EXPECT_LT(r, f.series_list().size());
    if (!view().results_shown()) {
      EXPECT_TRUE(f.search_rows().empty());
      return;
    }
    EXPECT_EQ(f.search_rows(), find_title_matches(f.series_list(), platform::to_cp1252(view().search->text())));
    QTableView* grid = view().JvDrawGrid2;
    for (std::size_t k = 0; k < f.search_rows().size(); ++k)
      EXPECT_EQ(cell(grid, static_cast<int>(k), 2),
                platform::from_cp1252(f.series_list()[f.search_rows()[k]].get_title()).toStdString());
  }
};

TEST_F(SearchResults, TheResultGridCoversTheListGridAndCommandsTakeTheClickedRow) {
  TForm1& f = open_five();
  type_search(QStringLiteral("ta"));  // Delta and Zeta
  ASSERT_TRUE(view().results_shown());
  EXPECT_EQ(view().JvDrawGrid2->geometry(), view().JvDrawGrid1->geometry());

  // where the list showed "Café Noir Révisé", the user now sees and clicks Zeta
  std::string clicked = click_list_row(1);
  EXPECT_EQ(clicked, "Zeta");
  std::string opened = click_list_row(1, true);
  ASSERT_FALSE(editor().isHidden());
  EXPECT_EQ(editor().title->text().toStdString(), opened);
  QTest::mouseClick(editor().cancel_all, Qt::LeftButton);

  platform::box_queue::push(box_answer::ok);
  controls_of(f).Deleteelement1->trigger();
  EXPECT_EQ(titles_of(f.series_list()),
            "Alpha;Caf\xC3\xA9 Noir R\xC3\xA9vis\xC3\xA9;Delta;Stra\xC3\x9F"
            "e 12;");
  expect_results_match_the_list();

  // with the results hidden the list grid takes clicks again
  QTest::mouseClick(view().JvXPToolButton1, Qt::LeftButton);
  EXPECT_EQ(click_list_row(1), "Caf\xC3\xA9 Noir R\xC3\xA9vis\xC3\xA9");
  platform::box_queue::push(box_answer::ok);
  QTest::mouseClick(button(6), Qt::LeftButton);
  EXPECT_EQ(titles_of(f.series_list()),
            "Alpha;Delta;Stra\xC3\x9F"
            "e 12;");
}

TEST_F(SearchResults, NoHighlightedRowNamesNoSeries) {
  TForm1& f = open_five();
  type_search(QStringLiteral("a"));
  ASSERT_TRUE(view().results_shown());
  click_list_row(2);
  // a control-click takes the highlight away: the commands then have nothing to act on
  QTableView* grid = view().JvDrawGrid2;
  QRect r = grid->visualRect(grid->model()->index(2, 2));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, r.center());
  ASSERT_TRUE(grid->selectionModel()->selectedRows().isEmpty());
  f.display_list1JvLabel3Click();
  f.display_list1JvLabel2Click();
  EXPECT_TRUE(boxes().empty());
  EXPECT_TRUE(editor().isHidden());
  EXPECT_EQ(f.series_list().size(), 5u);
}

TEST_F(SearchResults, ResultRowsFollowEveryChangeOfTheList) {
  TForm1& f = open_five();
  const std::string other_list = make_list("other.ostrig", {series("Beta"), series("Theta")});
  struct change {
    const char* what;
    std::function<void()> run;
  };
  const std::vector<change> changes = {
      {"sort by the list grid's header", [&] { view().JvDrawGrid1FixedCellClick(2); }},
      {"sort by the result grid's header", [&] { click_heading(view().JvDrawGrid2, 2); }},
      {"update a title so it no longer matches",
       [&] {
         click_list_row(0, true);
         ASSERT_FALSE(editor().isHidden());
         editor().title->setText(QStringLiteral("Omega"));
         QTest::mouseClick(editor().update, Qt::LeftButton);
       }},
      {"delete a match",
       [&] {
         click_list_row(0);
         platform::box_queue::push(box_answer::ok);
         controls_of(f).Deleteelement1->trigger();
       }},
      {"add a series",
       [&] {
         controls_of(f).Addelement1->trigger();
         editor().title->setText(QStringLiteral("A new one"));
         QTest::mouseClick(editor().add_series, Qt::LeftButton);
       }},
      {"close the list",
       [&] {
         platform::box_queue::push(box_answer::ok);
         controls_of(f).Close1->trigger();
       }},
      {"read another list", [&] { ASSERT_TRUE(f.read_list_file(other_list)); }},
  };
  for (const change& c : changes) {
    SCOPED_TRACE(c.what);
    if (!f.series_list().empty()) {
      type_search(QStringLiteral("e"));
      ASSERT_TRUE(view().results_shown());
    }
    c.run();
    expect_results_match_the_list();
    // a double click edits the series the row shows, never another
    if (view().results_shown() && !f.search_rows().empty()) {
      std::string opened = click_list_row(0, true);
      EXPECT_EQ(editor().title->text().toStdString(), opened);
      QTest::mouseClick(editor().cancel_all, Qt::LeftButton);
    }
  }
  EXPECT_EQ(platform::box_queue::pending(), 0u);
}

}  // namespace
