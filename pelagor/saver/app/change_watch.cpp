/*
 * An event filter on the application object sees the events sent to the program's objects. Each
 * event is judged by its type alone, and a listed type calls the stored callback before the event
 * goes on to its receiver.
 */
#include "saver/app/change_watch.h"

#include <QCoreApplication>
#include <QEvent>
#include <utility>

ChangeWatch::ChangeWatch(std::function<void()> changed) : changed_(std::move(changed)) {
  // Without an application object no filter is installed, so the callback never runs.
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

ChangeWatch::~ChangeWatch() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool ChangeWatch::IsChange(const QEvent& event) {
  switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Expose:
    case QEvent::WindowStateChange:
    case QEvent::ActivationChange:
      return true;
    default:
      return false;
  }
}

bool ChangeWatch::eventFilter(QObject* watched, QEvent* event) {
  // The callback runs before the watched object handles the event, so that object still has its
  // old state.
  if (event && IsChange(*event) && changed_) changed_();
  return QObject::eventFilter(watched, event);
}
