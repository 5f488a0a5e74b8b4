// The Qt application of a test program: made before the first test and ended after
// the last, so every test can open windows. Declare it once per test program:
//   const auto* const kApp = AddQtTestApplication<QApplication>();
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QWindow>
#include <memory>

template <class App>
class QtTestApplication : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "pelagor_test";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<App>(argc, argv);
  }
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<App> app_;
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
