/*
 * Checks the editor's main frame on a real display: where its bars dock, how the layout survives a
 * restart, what a failed creation leaves behind, and how menu, keys and toolbar reach the command
 * table. Most frame tests make a TempEnv, then get a frame from ShownFrame, which creates, shows
 * and waits for it. The frame, the command table and the hooks are global state, so tests destroy
 * frames, remove handlers and restore hooks before the locals these refer to go away. Separate
 * tests cover the panel bar's sizing and the fullscreen window's events.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QKeyEvent>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>
#include <memory>
#include <string>

#include "editor/command_table.h"
#include "editor/editor_commands.h"
#include "editor/main_frame.h"
#include "editor/main_frame_fullscreen.h"
#include "editor/main_frame_hooks.h"
#include "render/framework/framework_hooks.h"
#include "editor/panel_bar.h"
#include "platform/messages.h"
#include "platform/registry.h"
#include "saver/app/scene_app_hooks.h"
#include "tests/support/qt_test_application.h"
#include "tests/platform/temp_env.h"

namespace {

// The pointer itself is not used below; what counts is the call in its initialiser, which runs
// before the tests.
const auto* const kApp = AddQtTestApplication<QApplication>();

// A frame made and shown with an empty (or the test's) profile.
std::unique_ptr<CMainFrame> ShownFrame(FrameWindowMakers makers = {}) {
  auto frame = std::make_unique<CMainFrame>(std::move(makers));
  // Null stands for a frame that was not created or never appeared, so callers assert on the
  // result before they use it.
  if (!frame->OnCreate()) return nullptr;
  frame->resize(1000, 760);
  frame->show();
  if (!QTest::qWaitForWindowExposed(frame.get())) return nullptr;
  return frame;
}

TEST(MainFrame, WithoutASavedLayoutEachBarDocksInItsPlace) {
  // Declared before the frame, so it is destroyed after it and the frame never outlives its test
  // environment.
  TempEnv env;
  auto frame = ShownFrame();
  ASSERT_TRUE(frame);
  EXPECT_EQ(MainFrame(), frame.get());
  EXPECT_EQ(frame->dockWidgetArea(frame->m_sceneBar), Qt::LeftDockWidgetArea);
  EXPECT_EQ(frame->dockWidgetArea(frame->m_propertiesBar), Qt::RightDockWidgetArea);
  EXPECT_EQ(frame->dockWidgetArea(frame->m_transformBar), Qt::TopDockWidgetArea);
  EXPECT_EQ(frame->dockWidgetArea(frame->m_timelineBar), Qt::BottomDockWidgetArea);
  EXPECT_EQ(frame->m_sceneBar->windowTitle(), "Scene Objects Window");
  EXPECT_EQ(frame->m_transformBar->windowTitle(), "T R A N S F O R M A T I O N S     [ x,y,z ]");
  EXPECT_EQ(frame->centralWidget(), frame->m_viewHost);
  EXPECT_EQ(frame->m_3DView->parentWidget(), frame->m_viewHost);

  // The animation toolbar: hidden, its buttons in their order.
  ASSERT_TRUE(frame->m_animToolBar);
  EXPECT_FALSE(frame->m_animToolBar->isVisible());
  QStringList order;
  for (QAction* action : frame->m_animToolBar->actions()) order << action->objectName();
  // Each button carries its command id as object name, so comparing the names checks both the set
  // of buttons and their order.
  EXPECT_EQ(order, QStringList({"32782", "32783", "32786", "32789", "32784", "32785", "32774"}));

  // The timeline docks only at the top or the bottom; the other bars anywhere.
  for (Qt::DockWidgetArea area : {Qt::LeftDockWidgetArea, Qt::RightDockWidgetArea})
    EXPECT_FALSE(frame->m_timelineBar->isAreaAllowed(area));
  for (Qt::DockWidgetArea area : {Qt::TopDockWidgetArea, Qt::BottomDockWidgetArea})
    EXPECT_TRUE(frame->m_timelineBar->isAreaAllowed(area));
  for (CPanelBar* bar : {frame->m_sceneBar, frame->m_propertiesBar, frame->m_transformBar})
    EXPECT_EQ(bar->allowedAreas(), Qt::AllDockWidgetAreas) << bar->windowTitle().toStdString();

  // The modeless windows exist hidden under their numbers.
  for (const char* name : {"151", "14403", "141"}) {
    QWidget* window = frame->findChild<QWidget*>(name);
    ASSERT_TRUE(window) << name;
    EXPECT_FALSE(window->isVisible()) << name;
  }
  // Destroying the frame must also clear the global, or MainFrame() would hand out a dangling
  // pointer.
  frame.reset();
  EXPECT_EQ(MainFrame(), nullptr);
}

TEST(MainFrame, TheLayoutComesBackAfterARestart) {
  TempEnv env;
  {
    // The inner block destroys the first frame before the second is made; env lives on outside it,
    // so the second frame finds the profile the first one wrote.
    auto frame = ShownFrame();
    ASSERT_TRUE(frame);
    // Adding a bar that is already docked moves it. Each change here differs from the default
    // place, so a restart that ignored the profile would fail the checks below.
    frame->addDockWidget(Qt::RightDockWidgetArea, frame->m_sceneBar);
    frame->addDockWidget(Qt::TopDockWidgetArea, frame->m_timelineBar);
    frame->m_animToolBar->show();
    frame->m_propertiesBar->setFloating(true);
    frame->m_colorPicker->move(40, 60);
    frame->m_colorPicker->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame->m_colorPicker));
    frame->close();
  }
  // Both names hold the layout; "default" also holds the picker's place.
  EXPECT_GT(GetProfileInt("BarState", "Bars", 0), 0);
  EXPECT_GT(GetProfileInt("default", "Bars", 0), 0);
  // The fallback of -1 keeps a missing entry apart from a stored 0; only a stored 1 passes.
  EXPECT_EQ(GetProfileInt("default", "Palette   V", -1), 1);
  EXPECT_NE(GetProfileString("BarState", "BarState-SCBar-0", ""), "");

  auto frame = ShownFrame();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->dockWidgetArea(frame->m_sceneBar), Qt::RightDockWidgetArea);
  EXPECT_EQ(frame->dockWidgetArea(frame->m_timelineBar), Qt::TopDockWidgetArea);
  EXPECT_TRUE(frame->m_propertiesBar->isFloating());
  EXPECT_TRUE(frame->m_animToolBar->isVisible());
  // The transform bar was not moved, so it must still be at the top, now sharing that area with
  // the timeline.
  EXPECT_EQ(frame->dockWidgetArea(frame->m_transformBar), Qt::TopDockWidgetArea);
}

TEST(MainFrame, AStoredTimelineAtTheSideComesBackAtTheBottom) {
  TempEnv env;
  {
    auto frame = ShownFrame();
    ASSERT_TRUE(frame);
    // Code can put the bar at a side that its allowed areas exclude. The stored layout then holds
    // a place that the next frame must not take over.
    frame->addDockWidget(Qt::LeftDockWidgetArea, frame->m_timelineBar);
    frame->close();
  }
  auto frame = ShownFrame();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->dockWidgetArea(frame->m_timelineBar), Qt::BottomDockWidgetArea);
}

TEST(MainFrame, AWindowThatCannotBeMadeEndsTheCreationWithAMessage) {
  TempEnv env;
  std::vector<std::string> texts;
  // The hook refers to the local texts, so the old hook has to be back before this test returns.
  const MessageBoxHook old = SetMessageBoxHook([&](std::string_view, std::string_view text) {
    texts.emplace_back(text);
    return kMessageOk;
  });
  const auto none = [](QWidget*) -> QWidget* { return nullptr; };
  struct Case {
    // A pointer to member lets each row replace a single maker while the others stay as
    // default-constructed.
    FrameWindowMakers::Maker FrameWindowMakers::*maker;
    const char* named;
  };
  const Case cases[] = {
      {&FrameWindowMakers::view_host, "view window"},
      {&FrameWindowMakers::view_3d, "3D view"},
      {&FrameWindowMakers::scene_tree, "scene tree"},
      {&FrameWindowMakers::properties, "properties window"},
      {&FrameWindowMakers::transform_panel, "transform panel"},
      {&FrameWindowMakers::color_picker, "colour picker"},
      {&FrameWindowMakers::material_editor, "material editor"},
      {&FrameWindowMakers::texture_viewer, "texture viewer"},
      {&FrameWindowMakers::timeline, "timeline"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    // Cleared for each row, so the size check below counts the messages of this row's frame alone.
    texts.clear();
    FrameWindowMakers makers;
    makers.*(c.maker) = none;
    CMainFrame frame(makers);
    EXPECT_FALSE(frame.OnCreate());
    // Exactly one message is expected: the failed window is named, and nothing after it adds a
    // second complaint.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find(c.named), std::string::npos) << texts[0];
  }
  SetMessageBoxHook(old);
  EXPECT_EQ(MainFrame(), nullptr);
  // A frame that never finished its creation saves no layout.
  EXPECT_EQ(GetProfileInt("default", "Bars", 0), 0);
}

TEST(PanelBar, TheHostedDialogKeepsTwoPixelsFromEverySide) {
  QMainWindow window;
  auto* bar = new CPanelBar("Bar", 12399, QSize(80, 80), &window);
  window.addDockWidget(Qt::LeftDockWidgetArea, bar);
  auto* dialog = new QLabel("dialog");
  dialog->resize(100, 50);
  bar->SetPanel(dialog, 0);
  // The bar is 7 pixels larger than its dialog each way: 100 by 50 gives 107 by 57. The 0 means
  // that no height is given.
  EXPECT_EQ(bar->BarSize(), QSize(107, 57));
  auto* other = new QLabel("other");
  other->resize(100, 50);
  bar->SetPanel(other, 150);
  // A given height is taken as it stands, without the 7 added, while the width still comes from
  // the dialog: 100 + 7 by 150.
  EXPECT_EQ(bar->BarSize(), QSize(107, 150));
  EXPECT_EQ(bar->Panel(), other);
  delete other;
  // The first label is used again here, so replacing a panel must leave the old one alive.
  bar->SetPanel(dialog, 150);
  window.resize(600, 400);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QRect client = bar->widget()->rect();
  EXPECT_EQ(dialog->geometry(), client.adjusted(2, 2, -2, -2));
  // A dialog that cannot shrink to the bar stays at the margin and is cut by the bar.
  dialog->setMinimumSize(800, 900);
  // Growing the host by one pixel gives the bar a fresh resize to answer while the dialog's
  // minimum of 800 by 900 is in force.
  bar->widget()->resize(bar->widget()->size() + QSize(1, 1));
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->width() >= 800; }, 2000));
  EXPECT_EQ(dialog->pos(), QPoint(2, 2));
}

}  // namespace

namespace {

// The entries of menu 128 as the frame shows them: popups by title, items by label and id.
void Flatten(const QMenu* menu, QStringList& out) {
  // Writes the tree depth first as one flat list. A popup becomes "[title", its entries and "]";
  // the comma operators keep these three steps in that order. A separator becomes "-" and an item
  // "text=id".
  for (QAction* action : menu->actions()) {
    if (action->isSeparator())
      out << "-";
    else if (action->menu())
      out << "[" + action->text(), Flatten(action->menu(), out), out << "]";
    else
      out << action->text() + "=" + action->objectName();
  }
}

TEST(MainFrame, TheMenuShowsEveryItemOfTheTableAndRunsItThroughTheTable) {
  TempEnv env;
  auto frame = ShownFrame();
  ASSERT_TRUE(frame);
  QStringList shown;
  for (QAction* top : frame->menuBar()->actions()) {
    shown << "[" + top->text();
    Flatten(top->menu(), shown);
    shown << "]";
  }
  QStringList stored;
  // The table marks nesting with start and end entries, so one pass yields the same strings as
  // Flatten. Equal lists therefore prove the order, nesting, labels and ids together.
  for (const MenuEntry& entry : MainMenu()) {
    switch (entry.kind) {
      case MenuEntryKind::kPopup:
        stored << QString("[") + entry.text;
        break;
      case MenuEntryKind::kEndPopup:
        stored << "]";
        break;
      case MenuEntryKind::kSeparator:
        stored << "-";
        break;
      case MenuEntryKind::kItem:
        stored << QString(entry.text) + "=" + QString::number(entry.id);
        break;
    }
  }
  EXPECT_EQ(shown, stored);

  // A command with a handler runs from its item, its key and its button; one without is
  // disabled, and an item stored grayed stays disabled even with a handler.
  int runs = 0;
  // The table is global and these handlers capture locals by reference, so the loop at the end
  // must remove them before the test returns.
  CommandTable& table = TheCommandTable();
  for (unsigned id : {editor_cmd::kSaveScene, editor_cmd::kFirstKey, editor_cmd::kPlaneMirror})
    table.Set(id, [&runs] { ++runs; });
  QAction* save = frame->menuBar()->findChild<QAction*>("32821");
  QAction* mirror = frame->menuBar()->findChild<QAction*>("32802");
  QAction* worm = frame->menuBar()->findChild<QAction*>("32869");
  ASSERT_TRUE(save && mirror && worm);
  // The enabled state of an item follows the table when the states are updated, so this must come
  // after the handlers are set.
  frame->UpdateCommandStates();
  EXPECT_TRUE(save->isEnabled());
  EXPECT_FALSE(mirror->isEnabled());
  EXPECT_FALSE(worm->isEnabled());
  save->trigger();
  EXPECT_EQ(runs, 1);
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  QTest::keyClick(frame.get(), Qt::Key_F3);
  EXPECT_EQ(runs, 2);
  frame->m_animToolBar->show();
  // The first button is 32782, the head of the toolbar order checked earlier. It runs the
  // kFirstKey handler and brings the count to 3.
  frame->m_animToolBar->actions().at(0)->trigger();
  EXPECT_EQ(runs, 3);
  bool checked = false;
  // The first function runs the command and the second reports its state. One trigger turns
  // checked from false to true, and the next update carries that to the item.
  table.Set(
      editor_cmd::kLightBoxes, [&checked] { checked = !checked; },
      [&checked] {
        return CommandState{true, checked};
      });
  frame->UpdateCommandStates();  // as when the menu opens
  frame->menuBar()->findChild<QAction*>("32796")->trigger();
  frame->UpdateCommandStates();
  EXPECT_TRUE(frame->menuBar()->findChild<QAction*>("32796")->isChecked());
  for (unsigned id : {editor_cmd::kSaveScene, editor_cmd::kFirstKey, editor_cmd::kPlaneMirror,
                      editor_cmd::kLightBoxes})
    table.Remove(id);
}

}  // namespace

namespace {

TEST(FullscreenWindow, InputGoesToTheViewEscapeKeepsItOpenAndClosingEndsTheProgram) {
  int exits = 0;
  // The function captures exits by reference, so it is replaced by an empty one before the test
  // ends.
  framework::SetRequestSaverExitFn([&exits] { ++exits; });
  std::vector<int> forwarded;
  QWidget owner;
  // The window passes its input events to this callback, which notes key events only and drops the
  // rest.
  CFullscreenWnd popup(&owner, [&forwarded](QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
      forwarded.push_back(static_cast<QKeyEvent*>(event)->key());
  });
  EXPECT_EQ(popup.objectName(), "fullsc");
  EXPECT_EQ(popup.geometry(), QRect(0, 0, 1600, 1200));
  EXPECT_TRUE(popup.isWindow());
  QKeyEvent press(QEvent::KeyPress, Qt::Key_W, Qt::NoModifier);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(&popup, &press);
  QCoreApplication::sendEvent(&popup, &release);
  EXPECT_EQ(forwarded, std::vector<int>({Qt::Key_W, Qt::Key_Escape}));
  // Escape has reached the view by now, yet no exit was requested; only the close event below
  // raises the count.
  EXPECT_EQ(exits, 0);
  QCloseEvent close;  // what the window system sends on a close request
  QCoreApplication::sendEvent(&popup, &close);
  EXPECT_EQ(exits, 1);
  framework::SetRequestSaverExitFn({});
}

}  // namespace

namespace {

TEST(MainFrame, TheWindowCommandsShowAndHideTheFramesBars) {
  TempEnv env;
  auto frame = ShownFrame();
  ASSERT_TRUE(frame);
  ConnectEditorCommands(*frame);
  struct Case {
    unsigned id;
    QWidget* window;
    bool shown_after;
  };
  // shown_after is the state after the first run. The animation toolbar starts hidden and the
  // others visible, so it alone is true.
  const Case cases[] = {
      {editor_cmd::kAnimToolbar, frame->m_animToolBar, true},
      {editor_cmd::kPropertiesWindow, frame->m_propertiesBar, false},
      {editor_cmd::kSceneTree, frame->m_sceneBar, false},
      {editor_cmd::kTimelineWindow, frame->m_timeline, false},  // the dialog in the bar
      {editor_cmd::kTimelineBar, frame->m_timelineBar, false},
      {editor_cmd::kTransformToolbar, frame->m_transformBar, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_TRUE(frame->OnCmdMsg(static_cast<int>(c.id)));
    EXPECT_EQ(c.window->isVisible(), c.shown_after);
    EXPECT_EQ(TheCommandTable().State(c.id).checked, c.shown_after);
    // The second run undoes the first, so each row starts from the initial layout. The timeline
    // dialog has to be back before its bar is tested, and a hidden parent would make isVisible
    // false for it.
    frame->OnCmdMsg(static_cast<int>(c.id));
    EXPECT_EQ(c.window->isVisible(), !c.shown_after);
  }
  frame.reset();
  // The command objects outlive the frame, so its destruction must clear the window pointers they
  // hold.
  EXPECT_EQ(TheEditorCommands().Window(EditorWindow::kPropertiesBar), nullptr);
  EXPECT_EQ(TheEditorCommands().m_mainFrame, nullptr);
}

}  // namespace

namespace {

TEST(MainFrame, F12OrTheMiddleButtonHeldAnywhereTogglesTheMaterialEditorThroughTheFrameRoad) {
  TempEnv env;
  SceneAppHooks hooks;
  // The hooks are connected before a frame exists, so they have to find the frame at each call and
  // cope with having none.
  ConnectFrameHooks(hooks);
  EXPECT_FALSE(hooks.material_key_down());  // no frame: nothing held, nothing to toggle
  hooks.toggle_material_editor();
  auto frame = ShownFrame();
  ASSERT_TRUE(frame);
  // The input goes to a child widget rather than the frame, which shows that focus or pointer
  // position inside the frame does not matter.
  QWidget* inside = frame->m_sceneTree;
  QTest::keyPress(inside, Qt::Key_F12);
  EXPECT_TRUE(hooks.material_key_down());
  QTest::keyRelease(inside, Qt::Key_F12);
  EXPECT_FALSE(hooks.material_key_down());
  QTest::mousePress(inside, Qt::MiddleButton);
  EXPECT_TRUE(hooks.material_key_down());
  QTest::mouseRelease(inside, Qt::MiddleButton);
  EXPECT_FALSE(hooks.material_key_down());
  // A tap between two looks counts once.
  QTest::keyClick(inside, Qt::Key_F12);
  // The key is already up, but the tap is remembered until someone asks. This look returns true
  // and uses it up, so the next returns false.
  EXPECT_TRUE(hooks.material_key_down());
  EXPECT_FALSE(hooks.material_key_down());
  hooks.toggle_material_editor();
  EXPECT_TRUE(frame->m_materialEditor->isVisible());
  hooks.toggle_material_editor();
  EXPECT_FALSE(frame->m_materialEditor->isVisible());
  EXPECT_FALSE(hooks.main_window_minimised());
  frame->showMinimized();
  EXPECT_TRUE(hooks.main_window_minimised());
}

}  // namespace

namespace {

TEST(PanelBar, ADialogWithoutAGivenSizeTakesItsLayoutsSizeOrTheBarsDefault) {
  QMainWindow window;
  auto* bar = new CPanelBar("Bar", 12398, QSize(192, 200), &window);
  auto* bare = new QWidget;  // no size, no layout
  bar->SetPanel(bare, 150);
  // Nothing in the dialog gives a width, so the bar's own 192 is used, while the height is the 150
  // passed in.
  EXPECT_EQ(bar->BarSize(), QSize(192, 150));
  auto* laid_out = new QWidget;
  auto* layout = new QVBoxLayout(laid_out);
  auto* label = new QLabel("a label");
  // The fixed label forces the layout's hint to at least 300 wide, well above the bar's default of
  // 192, so the two sources cannot be confused.
  label->setFixedSize(300, 40);
  layout->addWidget(label);
  bar->SetPanel(laid_out, 0);
  const QSize hint = laid_out->sizeHint();
  // The dialog was never resized, so its layout's hint stands in for its size and gets the same 7
  // pixels added each way.
  EXPECT_EQ(bar->BarSize(), hint + QSize(7, 7));
  EXPECT_GE(hint.width(), 300);
}

}  // namespace
