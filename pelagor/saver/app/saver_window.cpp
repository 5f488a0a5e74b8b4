#include "saver/app/saver_window.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "framework_hooks.h"

SaverWindow::SaverWindow() {
  setWindowTitle("VSTL");
  setCursor(Qt::BlankCursor);
  setFocusPolicy(Qt::StrongFocus);
  // Application filters see an event before the filters of the window itself.
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

SaverWindow::~SaverWindow() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool SaverWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == this && event->type() == QEvent::Close) {
    event->ignore();
    framework::RequestSaverExit();
    return true;
  }
  return false;
}

void SaverWindow::keyPressEvent(QKeyEvent* event) {
  event->accept();
  framework::RequestSaverExit();
}

void SaverWindow::mousePressEvent(QMouseEvent* event) {
  event->accept();
  framework::RequestSaverExit();
}
