// The series editor on its own: its page, the list owner and the settings, no main form.
// What it stores goes into the open list, and its holder hears once of each thing it must do.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "kelvbook/platform/message_box.h"
#include "kelvbook/settings/settings_owner.h"
#include "kelvbook/tests/test_support.h"
#include "kelvbook/ui/editor/series_editor.h"
#include "kelvbook/ui/editor/single_display.h"
#include "kelvbook/ui/list_view/series_list_owner.h"

namespace kelvbook {
namespace {

using platform::box_answer;

// Runs the series editor against a real list owner and real settings, and watches it from three
// sides: the page's widgets, the owner's list, and the signals series_added, left and
// list_changed. Each test opens the page, loads a series or starts a new one, types into the title
// and then stores or leaves. The fixture counts the signals, so a signal sent twice fails a test
// as much as a missing one. Questions are answered from a queue that has to be filled before the
// step that asks.
QApplication& app() {
  // QApplication keeps references to argc and argv, so both have to outlive it; hence the statics.
  // The application itself is created on the first call and is not deleted.
  static int argc = 1;
  static char arg0[] = "kelvbook_series_editor_tests";
  static char* argv[] = {arg0, nullptr};
  static QApplication* a = new QApplication(argc, argv);
  return *a;
}

object series(const std::string& title) {
  object o;
  o.set_title(title);
  return o;
}

item file_named(const std::string& name) {
  item it;
  it.name = name;
  return it;
}

class SeriesEditorAlone : public ::testing::Test {
 protected:
  SeriesEditorAlone() {
    platform::box_queue::enable(true);
    settings.set_program_folder(dir.path().string());
    owner.replace({series("Alpha"), series("Gamma")});
    QObject::connect(&editor, &series_editor::series_added, [this](std::size_t p) { added.push_back(p); });
    QObject::connect(&editor, &series_editor::left, [this] { ++left; });
    QObject::connect(&editor, &series_editor::list_changed, [this] { ++changed; });
  }
  ~SeriesEditorAlone() override {
    // An answer still queued here means that a question the test expected was never asked.
    EXPECT_EQ(platform::box_queue::pending(), 0u);
    platform::box_queue::enable(false);
  }
  Tdisplay_single& page() { return *editor.page(); }

  // Members are built in the order of declaration and destroyed in reverse, so the application
  // exists before the editor makes its widgets, and the editor goes before the owner and the
  // settings it was given.
  QApplication& application = app();  // before any widget
  testing::temp_folder dir;
  settings_owner settings;
  series_list_owner owner;
  series_editor editor{owner, settings, nullptr};
  std::vector<std::size_t> added;
  int left = 0, changed = 0;
};

TEST_F(SeriesEditorAlone, UpdateWritesTheOpenedSeriesBackAndLeaves) {
  page().open_page();
  editor.edit(1);
  EXPECT_EQ(page().title->text(), QStringLiteral("Gamma"));
  // Filling the fields from the series must not count as a change by the user.
  EXPECT_FALSE(editor.modified());
  EXPECT_FALSE(page().update->isEnabled());

  QTest::keyClicks(page().title, " II");
  EXPECT_TRUE(editor.modified());
  ASSERT_TRUE(page().update->isEnabled());
  QTest::mouseClick(page().update, Qt::LeftButton);
  EXPECT_EQ(owner.list()[1].get_title(), "Gamma II");
  EXPECT_EQ(owner.list()[0].get_title(), "Alpha");
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(left, 1);
  EXPECT_TRUE(added.empty());
  EXPECT_TRUE(page().isHidden());
  EXPECT_FALSE(editor.modified());
}

TEST_F(SeriesEditorAlone, AddAppendsANewSeriesAndTellsWhere) {
  page().open_page();
  editor.start_new();
  // The names go in as b, a to make the sorting visible. Taking files counts as a change even
  // before a title is typed.
  editor.take_files({file_named("b.mkv"), file_named("a.mkv")});
  EXPECT_TRUE(editor.modified());
  ASSERT_EQ(editor.files().size(), 2u);
  EXPECT_EQ(editor.files()[0].name, "a.mkv");  // taken files are sorted by name
  QTest::keyClicks(page().title, "Beta");
  ASSERT_TRUE(page().add_series->isEnabled());
  QTest::mouseClick(page().add_series, Qt::LeftButton);
  ASSERT_EQ(owner.size(), 3u);
  EXPECT_EQ(owner.list()[2].get_title(), "Beta");
  EXPECT_EQ(owner.list()[2].get_files().size(), 2u);
  // Two series were there, so the new one is at position 2; comparing the whole vector also proves
  // that the signal came once.
  EXPECT_EQ(added, std::vector<std::size_t>{2});
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(left, 1);
  EXPECT_TRUE(editor.files().empty());
}

TEST_F(SeriesEditorAlone, ReturningWithChangesAsksAndStoresNothing) {
  page().open_page();
  editor.edit(0);
  // Without this change the editor would have nothing to ask about.
  QTest::keyClicks(page().title, "x");
  // No: the editor stays open with the change
  platform::box_queue::push(box_answer::no);
  editor.JvXPToolButton1Click();
  EXPECT_FALSE(page().isHidden());
  EXPECT_EQ(left, 0);
  // OK: left, the list as it was
  platform::box_queue::push(box_answer::ok);
  editor.JvXPToolButton1Click();
  EXPECT_TRUE(page().isHidden());
  EXPECT_EQ(left, 1);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(owner.list()[0].get_title(), "Alpha");
}

}  // namespace
}  // namespace kelvbook
