// Where the keyboard goes when a page or a dialog of the main window closes: to the list, never
// to a speed button, so that keys typed next cannot run a list command.
#include <QApplication>
#include <QPushButton>
#include <QToolButton>
#include <functional>

#include "kelvbook/tests/ui_editor/editor_fixture.h"
#include "kelvbook/ui/lending/frame1.h"
#include "kelvbook/ui/publishing/layout_select_frame.h"

using namespace kelvbook;
using namespace kelvbook::testing;

namespace {

class KeyboardFocus : public editor_test {
 protected:
  // A user's click, then what the window system does nex
  void click(QAbstractButton* b) {
    settle(b);
    QTest::mouseClick(b, Qt::LeftButton);
    settle(&form());
  }
  // The window manager hands the keyboard back to the main window, as after a dialog closed.
  void activate_main_window() {
    form().activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form()));
    settle(&form());
  }
  QWidget* key_target() {
    QWidget* w = QApplication::focusWidget();
    return w ? w : &form();
  }
};

TEST_F(KeyboardFocus, AfterAPageOrDialogClosesTwoSpacesLeaveTheUnsavedListOpen) {
  struct closing_case {
    const char* what;
    std::function<void()> open_and_close;
  };
  const closing_case cases[] = {
      {"editor Update",
       [this] {
         view().select_row(0);
         form().display_list1JvLabel2Click();
         editor().title->setText(QStringLiteral("Renamed"));
         click(editor().update);
       }},
      {"editor Cancel",
       [this] {
         view().select_row(0);
         form().display_list1JvLabel2Click();
         click(editor().cancel_all);
       }},
      {"lending Close",
       [this] {
         form().Lendingutility1Click();
         click(controls_of(form()).lending1->JvXPToolButton1);
       }},
      {"layout page close",
       [this] {
         form().Savejs1Click();
         click(controls_of(form()).layout_select1->JvXPToolButton1);
       }},
      {"options Ok",
       [this] {
         form().Options1Click();
         auto* ok = forms->display_options->findChild<QPushButton*>(QStringLiteral("JvXPButton10"));
         ASSERT_NE(ok, nullptr);
         click(ok);
         activate_main_window();
       }},
  };
  for (const closing_case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!forms) open({series("One", 1, 2), series("Two", 3, 4)});
    activate_main_window();
    form().set_list_modified(true);
    form().commands_list_changed();

    c.open_and_close();
    if (HasFatalFailure()) return;
    settle(&form());
    EXPECT_EQ(form().focusWidget(), view().JvDrawGrid1);

    QTest::keyClick(key_target(), Qt::Key_Space);
    settle(&form());
    QTest::keyClick(key_target(), Qt::Key_Space);
    settle(&form());
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(form().list_open());
    EXPECT_TRUE(form().list_modified());
    EXPECT_FALSE(view().isHidden());
  }
}

TEST_F(KeyboardFocus, TheResultGridTakesTheKeyboardWhileResultsAreShown) {
  open({series("Alpha"), series("Beta")});
  activate_main_window();
  type_search(QStringLiteral("Al"));
  ASSERT_TRUE(view().results_shown());
  view().select_row(0);
  form().display_list1JvLabel2Click();
  click(editor().cancel_all);
  EXPECT_EQ(form().focusWidget(), view().JvDrawGrid2);
}

}  // namespace
