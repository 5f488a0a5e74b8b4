#include <QApplication>

#include "qt_test_application.h"

namespace {
const auto* const kApp = AddQtTestApplication<QApplication>();
}
