// Runs the tests with one Qt application alive for the whole run.
#include <gtest/gtest.h>

#include <QApplication>

#include "tests/support/qt_test_application.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new qt_test_warnings::ExpectedReset);
  qInstallMessageHandler(qt_test_warnings::Handler);
  return RUN_ALL_TESTS();
}
