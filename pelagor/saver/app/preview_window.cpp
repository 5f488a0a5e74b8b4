#include "saver/app/preview_window.h"

#include <xcb/xcb.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include "saver/app/saver_exit.h"

namespace {

xcb_connection_t* DisplayConnection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

// How often the loop looks for its parent.
constexpr int kParentCheckMs = 100;

}  // namespace

PreviewWindow::PreviewWindow(unsigned long parent) : parent_id_(parent) {
  setWindowTitle(kTitle);
  if (parent_id_ != 0 && ParentExists()) parent_ = QWindow::fromWinId(parent_id_);
  winId();
  if (parent_) windowHandle()->setParent(parent_);
  setGeometry(0, 0, kWidth, kHeight);
}

PreviewWindow::~PreviewWindow() {
  // The window goes: the preview has ended, and so does the program.
  RequestSaverExit();
  // A parent that was destroyed took the native child with it: let Qt forget both quietly.
  if (windowHandle()) windowHandle()->setParent(nullptr);
  delete parent_;
}

bool PreviewWindow::ParentExists() const {
  if (parent_id_ == 0) return false;
  xcb_connection_t* connection = DisplayConnection();
  if (!connection) return true;  // no way to look: only the time ends the preview
  const auto cookie = xcb_get_window_attributes(connection, static_cast<xcb_window_t>(parent_id_));
  xcb_generic_error_t* error = nullptr;
  xcb_get_window_attributes_reply_t* reply =
      xcb_get_window_attributes_reply(connection, cookie, &error);
  const bool exists = reply != nullptr;
  free(reply);
  free(error);
  return exists;
}

PreviewWindow::End PreviewWindow::Run(const std::function<void()>& draw_frame) {
  if (!parent_) return End::kParentGone;
  show();
  QEventLoop loop;
  End end = End::kExit;
  QTimer time_up;
  time_up.setSingleShot(true);
  QObject::connect(&time_up, &QTimer::timeout, &loop, [&] {
    end = End::kTimeUp;
    loop.quit();
  });
  QTimer parent_check;
  QObject::connect(&parent_check, &QTimer::timeout, &loop, [&] {
    if (ParentExists()) return;
    end = End::kParentGone;
    loop.quit();
  });
  QTimer frames;
  frames.setTimerType(Qt::PreciseTimer);
  QObject::connect(&frames, &QTimer::timeout, &loop, [&] {
    if (draw_frame && !SaverExiting()) draw_frame();
  });
  time_up.start(kLoopMs);
  parent_check.start(kParentCheckMs);
  frames.start(kFrameMs);
  if (!SaverExiting()) loop.exec();
  return end;
}
