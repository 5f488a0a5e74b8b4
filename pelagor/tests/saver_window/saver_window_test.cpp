// The saver window on an X display, driven by real key and mouse events: it takes the whole
// screen without a frame and above other windows with the cursor hidden, each key reaches its
// rule (the keypad apart from the digit row), the buttons and a close request count as
// the end keys, and without a tank a real mouse move ends the saver.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <csignal>
#include <cstdlib>
#include <vector>

#include "tests/support/qt_test_application.h"
#include "tests/saver_window/recording_tank.h"
#include "platform/messages.h"
#include "saver/app/exit_signals.h"
#include "saver/app/saver_window.h"

namespace {

const auto* const kApp = AddQtTestApplication<QApplication>();

using Calls = std::vector<std::string>;

class SaverWindowTest : public SaverInputTest {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run on a display of their own";
    SaverInputTest::SetUp();
    window_ = std::make_unique<SaverWindow>();
    window_->ShowSaver();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    Take();
  }
  void TearDown() override {
    window_.reset();
    SaverInputTest::TearDown();
  }
  std::unique_ptr<SaverWindow> window_;
};

TEST_F(SaverWindowTest, TakesTheWholeScreenAboveOtherWindowsWithoutACursor) {
  EXPECT_EQ(window_->windowTitle(), "Screen Saver");
  EXPECT_TRUE(window_->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(window_->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(window_->cursor().shape(), Qt::BlankCursor);
  EXPECT_EQ(window_->geometry(), QGuiApplication::primaryScreen()->geometry());
}

// A message shown while the saver runs opens above it, belongs to it and has the keyboard:
// Space answers it, and the saver sees no key.
TEST_F(SaverWindowTest, AMessageShowsAboveTheSaverAndSpaceAnswersIt) {
  const MessageBoxHook old = SetMessageBoxHook({});
  QWidget* box = nullptr;
  bool on_top = false, answered_by_key = false;
  QWindow* owner = nullptr;
  QTimer::singleShot(0, [&] {
    (void)QTest::qWaitFor([&] {
      box = QApplication::activeModalWidget();
      return box && box->isVisible() && QApplication::focusWidget() &&
             QApplication::focusWidget()->window() == box;
    }, 5000);
    if (!box) return;
    on_top = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    owner = box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
    if (QWidget* focus = QApplication::focusWidget(); focus && focus->window() == box) {
      answered_by_key = true;
      QTest::keyClick(focus, Qt::Key_Space);
    } else {
      box->close();
    }
  });
  EXPECT_EQ(MessageF("%s", "File not found:reef.VQ"), kMessageOk);
  SetMessageBoxHook(old);
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(on_top);
  EXPECT_EQ(owner, window_->windowHandle());
  EXPECT_TRUE(answered_by_key);
  EXPECT_TRUE(Take().empty());
}

TEST_F(SaverWindowTest, KeysReachTheirRules) {
  tank_mode = 3;
  g_tankOptions.CurrentPreset().causticsIntensity = 0.5f;
  g_tankOptions.CurrentPreset().lightIntensity = 0.5f;
  g_tankOptions.CurrentPreset().saturation = 1.0f;
  const Calls before = {"end light event", "reapply"};
  auto with = [&](Calls rest) {
    Calls all = before;
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
  };
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    Calls calls;
    const char* text;
  } cases[] = {
      {Qt::Key_7, Qt::NoModifier, with({"preset 7", "flow source 1.36"}), "Settings Preset #7"},
      {Qt::Key_7, Qt::KeypadModifier, with({"colour +0.03 +0.00 +0.00"}), ""},
      {Qt::Key_1, Qt::KeypadModifier, with({}), "Saturation of Light Color:  100%"},
      {Qt::Key_Plus, Qt::KeypadModifier, with({}), "Light Intensity:  41%"},
      {Qt::Key_Asterisk, Qt::KeypadModifier, with({}), "Edit Fog Color"},
      {Qt::Key_W, Qt::NoModifier, with({}), "Caustics Light Intensity:  45%"},
      {Qt::Key_E, Qt::NoModifier, with({"water flow +0.09"}), ""},
      {Qt::Key_V, Qt::NoModifier, with({"next image mode"}), ""},
      {Qt::Key_F1, Qt::NoModifier, with({"help"}), ""},
      {Qt::Key_Left, Qt::NoModifier, with({"turn -1"}), ""},
      {Qt::Key_Right, Qt::NoModifier, with({"turn +1"}), ""},
      {Qt::Key_Space, Qt::NoModifier, with({"exit unless blending"}), ""},
      {Qt::Key_Escape, Qt::NoModifier, with({"exit unless blending"}), ""},
      {Qt::Key_Shift, Qt::NoModifier, with({"exit unless blending"}), ""},
  };
  for (const auto& c : cases) {
    TheStatusMessage() = {};
    QTest::keyClick(window_.get(), c.key, c.modifiers);
    EXPECT_EQ(Take(), c.calls) << c.key << " " << c.modifiers;
    EXPECT_EQ(TheStatusMessage().text, c.text) << c.key << " " << c.modifiers;
  }
  EXPECT_EQ(quits, 0);
}

TEST_F(SaverWindowTest, ButtonsAndCloseRequestsAskForTheEnd) {
  const Calls end = {"end light event", "reapply", "exit unless blending"};
  QTest::mouseClick(window_.get(), Qt::LeftButton);
  EXPECT_EQ(Take(), end);
  QTest::mouseClick(window_.get(), Qt::RightButton);
  EXPECT_EQ(Take(), end);
  QTest::mouseClick(window_.get(), Qt::MiddleButton);
  EXPECT_TRUE(Take().empty());
  window_->close();
  EXPECT_EQ(Take(), (Calls{"exit unless blending"}));
  EXPECT_TRUE(window_->isVisible());
}

TEST_F(SaverWindowTest, WithoutATankAMouseMoveEndsTheSaver) {
  has_tank = false;
  // The display delivers the moves when it can: move until the saver ends.
  int i = 0;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        QTest::mouseMove(window_.get(), QPoint(200 + 60 * (++i % 2), 200));
        return quits == 1;
      },
      5000));
  EXPECT_TRUE(Take().empty());
}

TEST_F(SaverWindowTest, TheTimerLetsTheMouseScoreDecay) {
  g_tankOptions.exitOnMouseMove = 1;
  // The display delivers the moves when it can: move until the score shows them.
  int i = 0;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        QTest::mouseMove(window_.get(), QPoint(100 + 10 * (++i % 2), 100));
        return window_->Keys().MouseScore() > 1.0f;
      },
      5000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return window_->Keys().MouseScore() < 0.1f; }, 5000));
}

// A stop request is known the moment it arrives, before the event loop reads it (the frame
// road draws nothing from then on); the loop then runs the exit action, once.
TEST(ExitSignals, AStopRequestIsKnownAtOnceAndEndsThroughTheLoop) {
  int exits = 0;
  ExitSignals stop_requests([&exits] { ++exits; });
  ASSERT_TRUE(stop_requests.Installed());
  EXPECT_FALSE(ExitSignals::Requested());
  ASSERT_EQ(std::raise(SIGTERM), 0);
  EXPECT_TRUE(ExitSignals::Requested());
  EXPECT_EQ(exits, 0);
  EXPECT_TRUE(QTest::qWaitFor([&exits] { return exits == 1; }, 5000));
  ASSERT_EQ(std::raise(SIGINT), 0);
  EXPECT_TRUE(QTest::qWaitFor([&exits] { return exits == 2; }, 5000));
}

}  // namespace
