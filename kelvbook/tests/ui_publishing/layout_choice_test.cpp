// The layout choice on its own: its page, the list owner and the settings, no main form.
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "kelvbook/platform/message_box.h"
#include "kelvbook/settings/settings_owner.h"
#include "kelvbook/ui/list_view/series_list_owner.h"
#include "kelvbook/ui/publishing/layout_choice.h"
#include "kelvbook/ui/publishing/layout_select_frame.h"

namespace kelvbook {
namespace {

// Checks the layout choice without a main form: the fixture joins a list owner, a settings owner
// and the page directly and hands in callbacks that do nothing. Two layouts are put into the
// settings and the list is filled from them before a test starts. Clicks on the page then show up
// as label texts, queued message boxes or rows recorded in `requested`.
QApplication& app() {
  // QApplication keeps references to argc and argv, so they are static and outlive the call. The
  // application is made once and shared by the tests.
  static int argc = 1;
  static char arg0[] = "kelvbook_layout_choice_tests";
  static char* argv[] = {arg0, nullptr};
  static QApplication* a = new QApplication(argc, argv);
  return *a;
}

layout named(const std::string& title, bool selected) {
  layout l;
  l.name = title;
  l.title = title;
  l.designer = "Kel";
  l.characteristic = {"two columns", "dark"};
  l.selected = selected;
  return l;
}

class LayoutChoice : public ::testing::Test {
 protected:
  LayoutChoice() {
    // The queue is switched on for the whole process, hence the destructor switches it off again.
    platform::box_queue::enable(true);
    settings.set_layouts({named("Plain", false), named("Night", true)});
    choice.fill_layout_list();
    QObject::connect(&choice, &layout_choice::options_requested, [this](int row) { requested.push_back(row); });
  }
  ~LayoutChoice() override { platform::box_queue::enable(false); }

  QApplication& application = app();  // before any widget
  series_list_owner owner;
  settings_owner settings;
  Tlayout_select page{nullptr};
  // choice is built from the three members above, so they must stay declared before it.
  layout_choice choice{owner, settings, page, {[](int) {}, [](int) {}, [] {}}};
  std::vector<int> requested;
};

TEST_F(LayoutChoice, OpensOnTheLayoutLastUsedAndShowsTheChosenOnesDetails) {
  ASSERT_EQ(page.ListBox1->count(), 2);
  choice.open();
  EXPECT_FALSE(page.isHidden());
  // Row 1 is Night, the layout marked as selected in the settings.
  EXPECT_EQ(page.ListBox1->currentRow(), 1);
  EXPECT_EQ(page.name->text(), QStringLiteral("Night"));
  EXPECT_EQ(page.Memo1->toPlainText(), QStringLiteral("two columns\ndark"));
  EXPECT_EQ(page.author->text(), QStringLiteral("Kel"));
  page.ListBox1->setCurrentRow(0);
  EXPECT_EQ(page.name->text(), QStringLiteral("Plain"));

  // the layout options are asked of the holder for the chosen row
  QTest::mouseClick(page.JvXPButton1, Qt::LeftButton);
  EXPECT_EQ(requested, std::vector<int>{0});
  QTest::mouseClick(page.JvXPToolButton1, Qt::LeftButton);
  EXPECT_TRUE(page.isHidden());
}

TEST_F(LayoutChoice, WithNoLayoutChosenEachCommandSaysSoAndDoesNothing) {
  // Row -1 means that nothing is chosen.
  page.ListBox1->setCurrentRow(-1);
  for (QPushButton* b : {page.create, page.preview, page.JvXPButton1}) QTest::mouseClick(b, Qt::LeftButton);
  const std::vector<platform::shown_box> boxes = platform::box_queue::take_shown();
  ASSERT_EQ(boxes.size(), 3u);
  for (const platform::shown_box& b : boxes) EXPECT_EQ(b.kind, platform::box_kind::error);
  EXPECT_TRUE(requested.empty());
  EXPECT_EQ(settings.layouts()[1].selected, true);
  std::string error;
  // The folder does not exist, so writing must fail and leave a reason in error.
  EXPECT_FALSE(choice.write_list_js("/nonexistent/list.js", error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace kelvbook
