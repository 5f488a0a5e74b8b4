#include "saver/app/preview_window.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include "saver/app/exit_signals.h"
#include "saver/app/saver_exit.h"
#include "saver/app/x11_windows.h"

namespace {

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

bool PreviewWindow::ParentExists() const { return ForeignWindowExists(parent_id_); }

PreviewWindow::End PreviewWindow::Run(const std::function<void()>& draw_frame) {
  if (!parent_) return End::kParentGone;
  show();
  QEventLoop loop;
  End end = End::kExit;
  QTimer time_up;
  time_up.setSingleShot(true);
  time_up.setTimerType(Qt::PreciseTimer);  // a coarse timer may end it up to 5 % early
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
    // Once asked to stop, no frame is drawn: the window may go with the one that asked.
    if (draw_frame && !SaverExiting() && !ExitSignals::Requested()) draw_frame();
  });
  time_up.start(kLoopMs);
  parent_check.start(kParentCheckMs);
  frames.start(kFrameMs);
  if (!SaverExiting()) loop.exec();
  return end;
}
