// The Qt application of a test program: made before the first test and ended after
// the last, so every test can open windows. Declare it once per test program:
//   const auto* const kApp = AddQtTestApplication<QApplication>();
// While it lives, a Qt warning (of Qt itself or of the program's categories) fails the test
// that runs, unless the test named it beforehand with ExpectQtWarning.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QWindow>
#include <QtGlobal>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qt_test_warnings {

struct State {
  std::mutex mutex;
  std::vector<std::string> expected;  // parts of warnings the running test expects
};

inline State& TheState() {
  static State state;
  return state;
}

inline void Handler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  const std::string message = text.toStdString();
  const std::string category = context.category ? context.category : "";
  if (type == QtDebugMsg || type == QtInfoMsg) return;
  // The offscreen platform says so when a window asks for what it cannot do (raise, grab the
  // mouse, size hints); that is the test display's limit, not the program's fault.
  if (message.rfind("This plugin does not support", 0) == 0) return;
  {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    for (const std::string& part : state.expected)
      if (message.find(part) != std::string::npos) return;
  }
  ADD_FAILURE() << "Qt warning (" << category << "): " << message;
}

// Clears a test's expected warnings when it ends.
class ExpectedReset : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.expected.clear();
  }
};

}  // namespace qt_test_warnings

// The running test expects warnings that contain the text (until it ends).
inline void ExpectQtWarning(std::string part) {
  qt_test_warnings::State& state = qt_test_warnings::TheState();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.expected.push_back(std::move(part));
}

template <class App>
class QtTestApplication : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "pelagor_test";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<App>(argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new qt_test_warnings::ExpectedReset);
    previous_ = qInstallMessageHandler(qt_test_warnings::Handler);
  }
  void TearDown() override {
    qInstallMessageHandler(previous_);
    app_.reset();
  }

 private:
  std::unique_ptr<App> app_;
  QtMessageHandler previous_ = nullptr;
};

template <class App>
::testing::Environment* AddQtTestApplication() {
  return ::testing::AddGlobalTestEnvironment(new QtTestApplication<App>);
}

// Runs the event loop until the window shows on the screen (at most five seconds).
inline bool WaitUntilExposed(QWindow* window) {
  QElapsedTimer waited;
  waited.start();
  while (!window->isExposed() && waited.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  return window->isExposed();
}
