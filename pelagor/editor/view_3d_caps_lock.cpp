// Kept apart from the windows' code: the X headers define names that clash with Qt's.
#include "editor/view_3d_caps_lock.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

int SystemCapsLockState() {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app) return -1;
  auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
  Display* display = x11 ? x11->display() : nullptr;
  if (!display) return -1;
  XkbStateRec state{};
  if (XkbGetState(display, XkbUseCoreKbd, &state) != Success) return -1;
  return (state.locked_mods & LockMask) ? 1 : 0;
}
