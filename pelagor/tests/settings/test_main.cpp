/*
 * Calls AddQtTestApplication for QApplication during static initialization, before main runs.
 */
#include <QApplication>

#include "tests/support/qt_test_application.h"

namespace {
const auto* const kApp = AddQtTestApplication<QApplication>();
}
