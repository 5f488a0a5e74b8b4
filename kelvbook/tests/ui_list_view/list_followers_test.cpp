// The windows that show the open list follow each change of it by themselves: the list
// grid, the lending utility's two tabs and the summary, with the user working through the
// real widgets and no refresh asked for.
#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "kelvbook/tests/ui_editor/editor_fixture.h"
#include "kelvbook/ui/lending/frame1.h"
#include "kelvbook/ui/widgets/gauge.h"

namespace kelvbook::testing {
namespace {

object with_file(const std::string& title, int listed, int total, const char* size, const char* lent_to = nullptr) {
  object o = series(title, listed, total);
  o.set_group("G");
  item f;
  f.title = "Episode 1";
  f.name = title + ".mkv";
  f.size = size;
  o.set_files({f});
  if (lent_to) {
    lendings l;
    l.lent = true;
    l.to = lent_to;
    o.set_lending(l);
  }
  return o;
}

QStringList entries(QListWidget* l) {
  QStringList out;
  for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
  return out;
}

class ListFollowers : public editor_test {
 protected:
  TForm1& open_window(const series_list& list) {
    TForm1& f = open(list);
    f.resize(870, 546);
    settle(&f);
    return f;
  }
  void click_grid_row(int row) {
    QTableView* g = view().JvDrawGrid1;
    settle(g);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row, 2)).center());
  }
  Tlending& lending() { return *controls_of(form()).lending1; }
};

TEST_F(ListFollowers, ADeletedSeriesLeavesTheGridBothLendingTabsAndTheSummary) {
  TForm1& f = open_window({with_file("Alpha", 1, 2, "1024"), with_file("Beta", 2, 2, "4096", "Ann"),
                           with_file("Gamma", 1, 1, "2048", "Cy")});
  click_grid_row(1);
  ASSERT_EQ(view().selected_series(), std::optional<std::size_t>(1));
  action("Lendingutility1")->trigger();
  ASSERT_TRUE(shown("lending1"));
  EXPECT_EQ(entries(lending().list_lent), (QStringList{"Beta - [g]", "Gamma - [g]"}));

  // Delete series from the speed bar while the utility covers the list
  platform::box_queue::push(platform::box_answer::ok);
  QTest::mouseClick(button(6), Qt::LeftButton);
  ASSERT_EQ(f.series_list().size(), 2u);
  EXPECT_EQ(titles(), "Alpha;Gamma;");
  EXPECT_EQ(entries(lending().list_all), (QStringList{"Alpha - [g]", "Gamma - [g]"}));
  EXPECT_EQ(entries(lending().list_lent), (QStringList{"Gamma - [g]"}));

  // the entries name the series where they are now
  click_tab(lending().pages, 0);
  click_row(lending().list_lent, 0);
  EXPECT_EQ(lending().JvEdit1->text(), QStringLiteral("Cy"));
  click_tab(lending().pages, 1);
  click_row(lending().list_all, 0);
  EXPECT_TRUE(lending().JvEdit1->text().isEmpty());

  // the summary counts what is left: 1 of 2 complete, 2 of 3 episodes, 2 files, 3 Kb
  EXPECT_EQ(view().CGauge1->maximum(), 2);
  EXPECT_EQ(view().CGauge1->progress(), 1);
  EXPECT_EQ(view().CGauge2->maximum(), 3);
  EXPECT_EQ(view().Label1->text(), QStringLiteral("2"));
  EXPECT_EQ(view().Label2->text(), QStringLiteral("2"));
  EXPECT_EQ(view().JvLabel9->text(), QStringLiteral("3 Kb"));
  EXPECT_EQ(f.status_text(1), QStringLiteral("3 Kb"));
}

TEST_F(ListFollowers, AnUpdatedTitleReachesTheOpenLendingUtility) {
  TForm1& f = open_window({with_file("Alpha", 1, 2, "1024"), with_file("Beta", 2, 2, "4096", "Ann")});
  click_grid_row(1);
  action("Lendingutility1")->trigger();
  // Edit series from the menu opens the editor over the utility; Update goes back to it
  action("Editelement1")->trigger();
  ASSERT_TRUE(shown("display_single1"));
  editor().title->selectAll();
  QTest::keyClicks(editor().title, "Aardvark");
  QTest::mouseClick(editor().update, Qt::LeftButton);
  ASSERT_FALSE(shown("display_single1"));
  ASSERT_TRUE(shown("lending1"));
  EXPECT_EQ(f.series_list()[1].get_title(), "Aardvark");
  EXPECT_EQ(entries(lending().list_all), (QStringList{"Alpha - [g]", "Aardvark - [g]"}));
  EXPECT_EQ(entries(lending().list_lent), (QStringList{"Aardvark - [g]"}));
  click_tab(lending().pages, 0);
  click_row(lending().list_lent, 0);
  EXPECT_EQ(lending().JvEdit1->text(), QStringLiteral("Ann"));
  EXPECT_EQ(cell(view().JvDrawGrid1, 1, 2), "Aardvark");
}

}  // namespace
}  // namespace kelvbook::testing
