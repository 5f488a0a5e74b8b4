/*
 * Qt events of a watched window arrive in an event filter, are translated into window messages and
 * go synchronously through the static window procedure. The framework's passed-to-default flag
 * comes back as the answer and decides whether Qt still sees a close or context menu event. Other
 * events go on to the widget whatever the answer. A helper at the end builds a full-screen window.
 */
#include "render/framework/render_window_events.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QWidget>

#include "render/framework/render_framework.h"

namespace framework {

RenderWindowEvents::RenderWindowEvents(CRenderFramework& framework) : framework_(framework) {}

void RenderWindowEvents::Watch(QWidget* window) {
  if (window == nullptr) return;
  // Removing the filter first keeps a window that is watched already from having it installed
  // twice.
  window->removeEventFilter(this);
  window->installEventFilter(this);
  // Without tracking, Qt delivers mouse moves only while a button is held down.
  window->setMouseTracking(true);
  MinMaxInfo info;
  // Asked once here, so later changes to the framework's minimum size reach the widget only
  // through another Watch.
  CRenderFramework::StaticWndProc(window, wm::GetMinMaxInfo, 0, reinterpret_cast<LPARAM>(&info));
  if (info.minTrackWidth > 0 || info.minTrackHeight > 0)
    window->setMinimumSize(info.minTrackWidth, info.minTrackHeight);
}

bool RenderWindowEvents::eventFilter(QObject* watched, QEvent* event) {
  auto* window = qobject_cast<QWidget*>(watched);
  if (window == nullptr) return false;
  // Returns true when the framework handled the message itself. The flag keeps its value between
  // messages, so it is cleared before each one.
  auto send = [&](UINT message, WPARAM w, LPARAM l) {
    framework_.ClearPassedToDefault();
    CRenderFramework::StaticWndProc(window, message, w, l);
    return !framework_.PassedToDefault();
  };
  switch (event->type()) {
    case QEvent::Resize: {
      const QSize size = static_cast<QResizeEvent*>(event)->size();
      // A hidden or minimised window reports nothing here; the Show and WindowStateChange cases
      // send the size instead.
      if (window->isMinimized() || !window->isVisible()) return false;
      // Only top-level windows are moved and sized by the user; a child render
      // window just learns its new size.
      if (quiet_ || !window->isWindow()) {
        send(wm::Size, kSizeRestored, MakeLParam(size.width(), size.height()));
        return false;
      }
      // The size goes between the enter and exit messages, as in a finished drag by the user.
      send(wm::EnterSizeMove, 0, 0);
      send(wm::Size, kSizeRestored, MakeLParam(size.width(), size.height()));
      send(wm::ExitSizeMove, 0, 0);
      return false;
    }
    case QEvent::WindowStateChange:
    case QEvent::Show:
    case QEvent::Hide: {
      // Hiding counts as minimising, though the window's current size is still sent along.
      const bool gone = window->isMinimized() || event->type() == QEvent::Hide;
      send(wm::Size, gone ? kSizeMinimized : kSizeRestored,
           MakeLParam(window->width(), window->height()));
      return false;
    }
    case QEvent::ActivationChange:
      send(wm::ActivateApp, window->isActiveWindow() ? 1 : 0, 0);
      return false;
    case QEvent::Paint:
      send(wm::Paint, 0, 0);
      return false;
    case QEvent::Close:
      // A handled close is ignored and swallowed, so the window stays open unless the framework
      // closes it.
      if (send(wm::Close, 0, 0)) {
        event->ignore();
        return true;
      }
      return false;
    case QEvent::ContextMenu: {
      // Screen coordinates, unlike the mouse move below, which sends positions within the widget.
      const QPoint p = static_cast<QContextMenuEvent*>(event)->globalPos();
      return send(wm::ContextMenu, 0, MakeLParam(p.x(), p.y()));
    }
    case QEvent::Enter:
      send(wm::SetCursor, 0, 0);
      return false;
    case QEvent::MouseMove: {
      const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
      send(wm::SetCursor, 0, 0);
      send(wm::MouseMove, 0, MakeLParam(p.x(), p.y()));
      return false;
    }
    default:
      return false;
  }
}

// The window has no parent, so the caller must delete it.
QWidget* CreateD3DWindow(const std::string& title) {
  auto* window = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint);
  window->setObjectName(QStringLiteral("D3D Window"));
  window->setWindowTitle(QString::fromStdString(title));
  window->setAutoFillBackground(true);
  QPalette palette = window->palette();
  palette.setColor(QPalette::Window, Qt::black);
  window->setPalette(palette);
  window->setCursor(Qt::ArrowCursor);
  if (QScreen* screen = QGuiApplication::primaryScreen()) window->setGeometry(screen->geometry());
  window->show();
  return window;
}

}  // namespace framework
