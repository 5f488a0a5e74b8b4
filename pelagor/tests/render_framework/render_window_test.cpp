/*
 * Exercises the window and device changes through Qt window calls, HandleMessage and SendCommand.
 * The log separates two outcomes: a resize or an ordinary fullscreen switch resets the existing
 * device, while choosing another device or forcing the desktop window creates a new one. A change
 * that succeeds must leave the pause count at zero and the framework ready. Tests that open the
 * device dialog first install a runner that presses its buttons, so no modal loop waits for a
 * user.
 */
#include <QCloseEvent>
#include <QMenu>
#include <QTimer>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include "render/framework/device_select_dialog.h"
#include "tests/render_framework/framework_fixture.h"

using namespace framework;

TEST_F(FrameworkTest, ClosingTheWindowDoesNothingAndTheExitCommandEnds) {
  Started();
  // QWidget::close returns false when the close event is ignored, so the window stays and only the
  // exit command requests the end.
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(exits, 0);
  fw->SendCommand(kCmdExit);
  EXPECT_EQ(exits, 1);
}

TEST_F(FrameworkTest, MinimisingAndRestoringTrackActivity) {
  Started();
  EXPECT_TRUE(fw->m_active);
  window->showMinimized();
  EXPECT_FALSE(fw->m_active);
  window->showNormal();
  EXPECT_TRUE(fw->m_active);
  // Hiding counts as inactive in the same way as minimising.
  window->hide();
  EXPECT_FALSE(fw->m_active);
}

TEST_F(FrameworkTest, ResizingAWindowedDeviceResetsItAtTheNewSize) {
  Started();
  // No event loop runs here, so the reset must be done by the time resize returns.
  window->resize(800, 600);
  ASSERT_EQ(log.resets, 1);
  EXPECT_EQ(log.resetParams[0].BackBufferWidth, 800u);
  EXPECT_EQ(log.resetParams[0].BackBufferHeight, 600u);
  EXPECT_EQ(fw->m_backBufferDesc.Width, 800u);
  EXPECT_TRUE(fw->m_ready);
  // Any pause taken for the resize must have been given back.
  EXPECT_EQ(fw->PauseCount(), 0);

  Device()->resetResult = E_FAIL;
  window->resize(700, 500);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Could not reset the Direct3D device.\n\nThis program will now exit.");
  // After a failed reset the framework stays not ready, in addition to reporting the fatal error.
  EXPECT_FALSE(fw->m_ready);
}

TEST_F(FrameworkTest, ResizeBackBufferOnlyWhenActiveAndWindowed) {
  Started();
  fw->ResizeBackBuffer(320, 200);
  ASSERT_EQ(log.resets, 1);
  EXPECT_EQ(log.resetParams[0].BackBufferWidth, 320u);
  // An inactive framework ignores the request, so the reset count below stays at 1.
  fw->m_active = 0;
  fw->ResizeBackBuffer(300, 200);
  EXPECT_EQ(log.resets, 1);
}

TEST_F(FrameworkTest, MessageTableAnswers) {
  Started();
  struct Case {
    bool windowed;
    UINT message;
    WPARAM wParam;
    LRESULT want;
    bool toDefault;
  };
  // Full screen swallows moving, the key menu and monitor power with the answer 1, while a window
  // passes moving on. The system uses the low four bits of a system command itself, so kScKeyMenu
  // + 3 must still count as the key menu. Power messages the framework does not handle, such as 4,
  // go to the default.
  const Case cases[] = {
      {false, wm::NcHitTest, 0, kHitClient, false},
      {true, wm::NcHitTest, 0, 0, true},
      {false, wm::SysCommand, kScMove, 1, false},
      {false, wm::SysCommand, kScKeyMenu + 3, 1, false},
      {false, wm::SysCommand, kScMonitorPower, 1, false},
      {true, wm::SysCommand, kScMove, 0, true},
      {false, wm::SysCommand, 0xF060, 0, true},
      {true, wm::PowerBroadcast, kPowerQuerySuspend, TRUE, false},
      {true, wm::PowerBroadcast, kPowerResumeSuspend, TRUE, false},
      {true, wm::PowerBroadcast, 4, 0, true},
      {true, wm::Close, 0, 0, false},
      {true, 0x0100, 0, 0, true},
  };
  for (const Case& c : cases) {
    fw->m_windowed = c.windowed;
    // Cleared for each row, so the flag tells about this message and not an earlier one.
    fw->ClearPassedToDefault();
    EXPECT_EQ(fw->HandleMessage(window.get(), c.message, c.wParam, 0), c.want)
        << std::hex << c.message;
    EXPECT_EQ(fw->PassedToDefault(), c.toDefault) << std::hex << c.message << " " << c.wParam;
  }
  EXPECT_EQ(window->minimumSize(), QSize(100, 100));

  fw->m_windowed = 1;
  fw->HandleMessage(window.get(), wm::ActivateApp, 1, 0);
  EXPECT_TRUE(fw->m_hasFocus);
  // The packed position has to reach the device as the pair 12, 34.
  fw->HandleMessage(window.get(), wm::MouseMove, 0, MakeLParam(12, 34));
  ASSERT_FALSE(log.cursorPositions.empty());
  EXPECT_EQ(log.cursorPositions.back(), std::make_pair(12, 34));
  // An open menu holds the framework not ready until the menu loop ends.
  fw->HandleMessage(window.get(), wm::EnterMenuLoop, 0, 0);
  EXPECT_FALSE(fw->m_ready);
  fw->HandleMessage(window.get(), wm::ExitMenuLoop, 0, 0);
  EXPECT_TRUE(fw->m_ready);
}

TEST_F(FrameworkTest, PaintWhileNotReadyDrawsAndPresents) {
  Started();
  fw->calls.clear();
  // Written directly and not through SetPaused, so the pause count stays untouched. Painting then
  // draws the scene without animating it.
  fw->m_ready = 0;
  fw->HandleMessage(window.get(), wm::Paint, 0, 0);
  EXPECT_EQ(fw->calls, (std::vector<std::string>{"Draw"}));
  EXPECT_EQ(log.presents, 1);
  fw->m_ready = 1;
  fw->HandleMessage(window.get(), wm::Paint, 0, 0);
  // Once ready, painting leaves the picture to RenderFrame, so no second present is logged.
  EXPECT_EQ(log.presents, 1);
}

TEST_F(FrameworkTest, FullscreenSwitchResetsInTheModeAndBack) {
  Started();
  EXPECT_EQ(fw->SendCommand(kCmdToggleFullscreen), 0);
  ASSERT_EQ(log.resets, 1);
  // This refers into the log, so its checks all come before the second toggle adds another entry.
  const D3DPRESENT_PARAMETERS& full = log.resetParams[0];
  EXPECT_FALSE(full.Windowed);
  EXPECT_EQ(full.BackBufferWidth, 1280u);  // the default mode
  EXPECT_EQ(full.BackBufferHeight, 960u);
  EXPECT_EQ(full.BackBufferFormat, D3DFMT_X8R8G8B8);
  EXPECT_FALSE(fw->m_windowed);
  EXPECT_TRUE(window->isFullScreen());
  EXPECT_TRUE(fw->CursorClipped());
  EXPECT_TRUE(fw->m_ready);
  EXPECT_EQ(fw->PauseCount(), 0);
  EXPECT_EQ(fw->HandleMessage(window.get(), wm::SetCursor, 0, 0), TRUE);
  EXPECT_EQ(window->cursor().shape(), Qt::BlankCursor);

  fw->SendCommand(kCmdToggleFullscreen);
  ASSERT_EQ(log.resets, 2);
  EXPECT_TRUE(log.resetParams[1].Windowed);
  // Leaving full screen goes back to the window's earlier client size, not to the size of the
  // mode.
  EXPECT_EQ(log.resetParams[1].BackBufferWidth, 640u);
  EXPECT_EQ(log.resetParams[1].BackBufferHeight, 480u);
  EXPECT_TRUE(fw->m_windowed);
  EXPECT_FALSE(window->isFullScreen());
  EXPECT_FALSE(fw->CursorClipped());
  fw->HandleMessage(window.get(), wm::SetCursor, 0, 0);
  EXPECT_NE(window->cursor().shape(), Qt::BlankCursor);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(FrameworkTest, AChildRenderWindowIsResizedWithoutAReset) {
  QWidget child(window.get());
  child.resize(200, 100);
  child.show();
  Make();
  fw->m_renderWindow = &child;
  ASSERT_EQ(fw->CreateWindowAndDevice(), S_OK);
  // A child window's size belongs to the view that holds it, so the framework waits for
  // ResizeBackBuffer and does not reset by itself.
  child.resize(300, 150);
  EXPECT_EQ(log.resets, 0);
  EXPECT_EQ(fw->PauseCount(), 0);
  fw->ResizeBackBuffer(300, 150);  // the view asks for its own size
  ASSERT_EQ(log.resets, 1);
  EXPECT_EQ(log.resetParams[0].BackBufferWidth, 300u);
  // The child is local to this test and would be gone before TearDown, so the framework holding a
  // pointer to it is destroyed here.
  fw.reset();
}

TEST_F(FrameworkTest, FailedSwitchToFullscreenIsFatalAndStaysPaused) {
  Started();
  Device()->resetResult = E_FAIL;
  fw->SendCommand(kCmdToggleFullscreen);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Could not reset the Direct3D device.\n\nThis program will now exit.");
  EXPECT_EQ(exits, 1);
  // The pause taken for the switch is not given back on failure.
  EXPECT_EQ(fw->PauseCount(), 1);
}

TEST_F(FrameworkTest, ChangeDeviceRecreatesTheChosenDevice) {
  Started();
  // The runner receives the finished dialog and finds its controls by object name: "1000" is the
  // device list and "1" the button that accepts. It returns the dialog's result in place of
  // running it modally.
  fw->SetDialogRunner([](DeviceSelectDialog& dialog) {
    dialog.findChild<QComboBox*>("1000")->setCurrentIndex(1);  // REF
    QTest::mouseClick(dialog.findChild<QPushButton*>("1"), Qt::LeftButton);
    return dialog.result();
  });
  fw->calls.clear();
  fw->SendCommand(kCmdChangeDevice);
  ASSERT_EQ(log.created, 2);
  EXPECT_EQ(log.released, 1);
  EXPECT_EQ(log.types[1], D3DDEVTYPE_REF);
  EXPECT_FALSE(log.createParams[1].Windowed);  // the dialog always leaves fullscreen chosen
  // A new device means everything is freed and made again, but InitScene is not repeated.
  EXPECT_EQ(fw->calls, (std::vector<std::string>{"Lose", "Free", "Create", "Reset"}));
  EXPECT_TRUE(fw->m_ready);
  EXPECT_EQ(fw->PauseCount(), 0);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(FrameworkTest, ChangeDeviceCancelledKeepsTheDevice) {
  Started();
  fw->SetDialogRunner([](DeviceSelectDialog& dialog) {
    dialog.findChild<QComboBox*>("1000")->setCurrentIndex(1);
    QTest::mouseClick(dialog.findChild<QPushButton*>("2"), Qt::LeftButton);  // Annuler
    return dialog.result();
  });
  fw->SendCommand(kCmdChangeDevice);
  EXPECT_EQ(log.created, 1);
  EXPECT_EQ(log.released, 0);
  // The list was moved to entry 1 before cancelling, so the choice must not reach the adapter
  // until the dialog is accepted.
  EXPECT_EQ(fw->m_adapters[0].currentDevice, 0u);
  EXPECT_TRUE(fw->m_ready);
}

TEST_F(FrameworkTest, ADeviceStillReferencedAtChangeIsReported) {
  Started();
  // One reference too many keeps the count above zero when the framework lets go of the device.
  Device()->extraRefs = 1;
  fw->SetDialogRunner([](DeviceSelectDialog& dialog) {
    dialog.findChild<QComboBox*>("1000")->setCurrentIndex(1);
    QTest::mouseClick(dialog.findChild<QPushButton*>("1"), Qt::LeftButton);
    return dialog.result();
  });
  EXPECT_EQ(fw->ChangeDevice(), ErrNonZeroRefCount);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(
      boxes[0].text,
      "A D3D object has a non-zero reference\ncount (meaning things were not properly\ncleaned up)."
      "\n\nThis program will now exit.");
  EXPECT_EQ(exits, 1);
}

TEST_F(FrameworkTest, ShowDeviceDialogEnumeratesWithoutADevice) {
  // Make and not Started: the dialog has to fill its list by enumerating before any device exists.
  Make();
  fw->m_explicitDevice = 1;
  fw->m_explicitDeviceIndex = 1;
  // No list index is -1 once an entry is selected, so this value would show that the runner never
  // ran.
  int shownDevice = -1;
  fw->SetDialogRunner([&](DeviceSelectDialog& dialog) {
    shownDevice = dialog.findChild<QComboBox*>("1000")->currentIndex();
    return static_cast<int>(QDialog::Rejected);
  });
  EXPECT_EQ(fw->ShowDeviceDialog(), S_OK);
  EXPECT_EQ(shownDevice, 1);
  EXPECT_EQ(log.created, 0);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(fw->CreateWindowAndDevice(), S_OK);  // the object is made again, the first one released
  ASSERT_EQ(log.created, 1);
  EXPECT_EQ(log.types[0], D3DDEVTYPE_REF);  // the stored choice
}

TEST_F(FrameworkTest, ForceDesktopWindowRecreatesWindowed) {
  Started();
  // This switch only resets the device, so the second creation counted below comes from
  // ForceDesktopWindow.
  fw->SendCommand(kCmdToggleFullscreen);
  fw->calls.clear();
  EXPECT_EQ(fw->ForceDesktopWindow(), S_OK);
  ASSERT_EQ(log.created, 2);
  EXPECT_TRUE(log.createParams[1].Windowed);
  EXPECT_TRUE(fw->m_windowed);
  EXPECT_EQ(fw->calls, (std::vector<std::string>{"Lose", "Free", "Create", "Reset"}));
}

TEST_F(FrameworkTest, ContextMenuShowsOnlyWhenWindowedAndPausesMeanwhile) {
  Started();
  QMenu menu;
  menu.addAction("Material");
  int shown = 0;
  int pausesSeen = -1;
  QObject::connect(&menu, &QMenu::aboutToShow, [&] {
    ++shown;
    pausesSeen = fw->PauseCount();
    // The menu waits in its own event loop. A timer of 0 closes it as soon as that loop runs;
    // without it the test would hang.
    QTimer::singleShot(0, &menu, &QMenu::close);
  });
  fw->SetContextMenu(&menu);
  fw->HandleMessage(window.get(), wm::ContextMenu, 0, MakeLParam(10, 10));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(pausesSeen, 1);
  EXPECT_EQ(fw->PauseCount(), 0);
  fw->m_windowed = 0;
  fw->HandleMessage(window.get(), wm::ContextMenu, 0, MakeLParam(10, 10));
  EXPECT_EQ(shown, 1);
}

TEST_F(FrameworkTest, LeavingFullscreenOnADeviceThatCannotRenderWindowedMovesToOneThatCan) {
  config.adapters[0].halCanRenderWindowed = false;
  Make();
  ASSERT_EQ(fw->CreateWindowAndDevice(), S_OK);
  ASSERT_EQ(boxes.size(), 1u);  // the reference device renders windowed: the user is told why
  // The messages of ErrNoWindowedHal and ErrNoDesktopHal both begin with these 41 characters, so
  // this does not tell them apart.
  EXPECT_EQ(boxes[0].text.substr(0, 41), "Your Direct3D hardware accelerator cannot");
  ASSERT_EQ(log.types.back(), D3DDEVTYPE_REF);

  fw->SetDialogRunner([](DeviceSelectDialog& dialog) {
    dialog.findChild<QComboBox*>("1000")->setCurrentIndex(0);  // HAL, fullscreen only
    QTest::mouseClick(dialog.findChild<QPushButton*>("1"), Qt::LeftButton);
    return dialog.result();
  });
  fw->SendCommand(kCmdChangeDevice);
  ASSERT_EQ(log.created, 2);
  EXPECT_EQ(log.types[1], D3DDEVTYPE_HAL);
  EXPECT_FALSE(log.createParams[1].Windowed);

  // Normally this command resets the device. The HAL device cannot render into a window, so a
  // third device is created, of the reference type.
  fw->SendCommand(kCmdToggleFullscreen);
  ASSERT_EQ(log.created, 3);
  EXPECT_EQ(log.types[2], D3DDEVTYPE_REF);
  EXPECT_TRUE(log.createParams[2].Windowed);
  EXPECT_TRUE(fw->m_windowed);
  EXPECT_TRUE(fw->m_ready);
  EXPECT_EQ(fw->PauseCount(), 0);
  // Still the one box from the start: this second move to the reference device shows no message.
  EXPECT_EQ(boxes.size(), 1u);
}
