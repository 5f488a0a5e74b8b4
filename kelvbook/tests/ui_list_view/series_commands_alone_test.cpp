// The list view's series commands on their own: the list page, the series editor, the list
// owner and the settings in a plain window, no main form. What they change goes into the open
// list and the editor; their holder hears once of each thing it must do.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QTest>
#include <gtest/gtest.h>

#include "kelvbook/platform/message_box.h"
#include "kelvbook/settings/settings_owner.h"
#include "kelvbook/tests/test_support.h"
#include "kelvbook/ui/editor/series_editor.h"
#include "kelvbook/ui/editor/single_display.h"
#include "kelvbook/ui/list_view/display_frame.h"
#include "kelvbook/ui/list_view/series_commands.h"
#include "kelvbook/ui/list_view/series_list_owner.h"
#include "kelvbook/ui/widgets/link_label.h"

namespace kelvbook {
namespace {

using platform::box_answer;

QApplication& app() {
  static int argc = 1;
  static char arg0[] = "kelvbook_series_commands_tests";
  static char* argv[] = {arg0, nullptr};
  static QApplication* a = new QApplication(argc, argv);
  return *a;
}

object series(const std::string& title) {
  object o;
  o.set_title(title);
  return o;
}

class SeriesCommandsAlone : public ::testing::Test {
 protected:
  SeriesCommandsAlone() {
    platform::box_queue::enable(true);
    settings.set_program_folder(dir.path().string());
    owner.replace({series("Alpha"), series("Beta"), series("Gamma")});
    QObject::connect(&commands, &series_commands::editing, [this](const std::string& t) { heard.push_back("edit " + t); });
    QObject::connect(&commands, &series_commands::adding, [this] { heard.push_back("add"); });
    QObject::connect(&commands, &series_commands::deleted, [this] { heard.push_back("deleted"); });
    QObject::connect(&commands, &series_commands::options_requested, [this] { heard.push_back("options"); });
    window.resize(800, 600);
    list_page.open_page();
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  ~SeriesCommandsAlone() override {
    EXPECT_EQ(platform::box_queue::pending(), 0u);
    platform::box_queue::enable(false);
  }
  Tdisplay_single& editor_page() { return *editor.page(); }
  std::vector<std::string> take_heard() { return std::exchange(heard, {}); }

  QApplication& application = app();  // before any widget
  testing::temp_folder dir;
  settings_owner settings;
  series_list_owner owner;
  std::vector<unsigned> search_rows;
  bool list_open = true;
  QWidget window;
  Tdisplay_list list_page{owner, search_rows, settings.texts(), settings.series_colours(), &window};
  series_editor editor{owner, settings, &window};
  series_commands commands{owner, settings, list_page, editor, window, [this] { return list_open; }};
  std::vector<std::string> heard;
};

TEST_F(SeriesCommandsAlone, EditAndAddOpenTheEditorOnceAndNothingElseRunsWhileItIsOpen) {
  // Edit, from its link: the selected row's series
  list_page.select_row(1);
  QTest::mouseClick(list_page.JvLabel2, Qt::LeftButton);
  EXPECT_EQ(take_heard(), (std::vector<std::string>{"edit Beta"}));
  EXPECT_EQ(editor_page().title->text(), QStringLiteral("Beta"));

  // with the editor's page open, every command leaves the list and the editor alone
  editor_page().open_page();
  commands.JvLabel2Click();
  commands.JvLabel1Click();
  commands.JvLabel3Click();  // no question either
  EXPECT_TRUE(take_heard().empty());
  EXPECT_EQ(editor_page().title->text(), QStringLiteral("Beta"));
  EXPECT_EQ(owner.list().size(), 3u);
  editor.leave();

  // Add needs an open list
  list_open = false;
  commands.JvLabel1Click();
  EXPECT_TRUE(take_heard().empty());
  EXPECT_TRUE(editor_page().isHidden());
  list_open = true;

  // Add, with search results shown: they are hidden, the list page is disabled and the
  // editor's page opens empty, ready for a new series
  list_page.search->setText(QStringLiteral("gam"));
  ASSERT_TRUE(list_page.results_shown());
  QTest::mouseClick(list_page.JvLabel1, Qt::LeftButton);
  EXPECT_EQ(take_heard(), (std::vector<std::string>{"add"}));
  EXPECT_FALSE(list_page.results_shown());
  EXPECT_FALSE(list_page.isEnabled());
  EXPECT_FALSE(editor_page().isHidden());
  EXPECT_EQ(editor_page().title->text(), QString());
  EXPECT_FALSE(editor_page().add_series->isHidden());
}

TEST_F(SeriesCommandsAlone, EditFollowsTheRowTheUserSeesAndADoubleClick) {
  // a search result names its series in the whole list
  list_page.search->setText(QStringLiteral("gam"));
  ASSERT_TRUE(list_page.results_shown());
  list_page.select_row(0);
  commands.JvLabel2Click();
  EXPECT_EQ(take_heard(), (std::vector<std::string>{"edit Gamma"}));
  editor.leave();

  // results with no match name no series: Edit and Delete do nothing
  list_page.search->setText(QStringLiteral("zzz"));
  ASSERT_TRUE(list_page.results_shown());
  commands.JvLabel2Click();
  commands.JvLabel3Click();
  EXPECT_TRUE(take_heard().empty());
  EXPECT_TRUE(editor_page().isHidden());

  // a double click on a list row edits its series
  QTest::mouseClick(list_page.JvXPToolButton1, Qt::LeftButton);
  ASSERT_FALSE(list_page.results_shown());
  QTableView* grid = list_page.JvDrawGrid1;
  const QRect first = grid->visualRect(grid->model()->index(0, 2));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, first.center());  // as a user's first press
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, first.center());
  EXPECT_EQ(take_heard(), (std::vector<std::string>{"edit Alpha"}));
}

TEST_F(SeriesCommandsAlone, DeleteAsksFirstAndTakesOnlyTheSelectedSeries) {
  list_page.select_row(1);
  platform::box_queue::push(box_answer::no);
  QTest::mouseClick(list_page.JvLabel3, Qt::LeftButton);
  std::vector<platform::shown_box> shown = platform::box_queue::take_shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, settings.texts()[27]);
  EXPECT_EQ(owner.list().size(), 3u);
  EXPECT_TRUE(take_heard().empty());

  platform::box_queue::push(box_answer::closed);  // the box closed without a button keeps it too
  commands.JvLabel3Click();
  EXPECT_EQ(owner.list().size(), 3u);

  platform::box_queue::push(box_answer::ok);
  commands.JvLabel3Click();
  ASSERT_EQ(owner.list().size(), 2u);
  EXPECT_EQ(owner.list()[0].get_title(), "Alpha");
  EXPECT_EQ(owner.list()[1].get_title(), "Gamma");
  EXPECT_EQ(take_heard(), (std::vector<std::string>{"deleted"}));

  // an empty list asks nothing
  owner.replace({});
  commands.JvLabel3Click();
  EXPECT_EQ(platform::box_queue::take_shown().size(), 2u);  // the two answered above, no more
  EXPECT_TRUE(take_heard().empty());

  // the options link is the holder's to follow
  QTest::mouseClick(list_page.JvLabel4, Qt::LeftButton);
  EXPECT_EQ(take_heard(), (std::vector<std::string>{"options"}));
}

}  // namespace
}  // namespace kelvbook
