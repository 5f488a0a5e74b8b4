/*
 * Takes a descriptor number from the environment and later writes one line to it. g_ready_fd holds
 * the descriptor from TakeReadyDescriptor until Notify closes it; at -1 the other functions return
 * at once.
 */
#include "saver/app/ready_notice.h"

#include <fcntl.h>
#include <unistd.h>

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <string>

namespace {

int g_ready_fd = -1;

void Notify() {
  if (g_ready_fd < 0) return;
  static const char kLine[] = "ready\n";
  (void)!::write(g_ready_fd, kLine, sizeof kLine - 1);
  ::close(g_ready_fd);
  g_ready_fd = -1;
}

void PollShown(QPointer<QWidget> window) {
  if (g_ready_fd < 0) return;
  QWindow* handle = window ? window->windowHandle() : nullptr;
  if (handle && handle->isExposed()) {
    Notify();
    return;
  }
  // The QPointer becomes null when the window is destroyed, which ends the polling without a
  // notice.
  if (window) QTimer::singleShot(10, [window] { PollShown(window); });
}

}  // namespace

void TakeReadyDescriptor() {
  const char* text = std::getenv("PELAGOR_READY_FD");
  if (text == nullptr) return;
  // Copied first, because unsetenv may invalidate the text getenv returned.
  const std::string value = text;
  ::unsetenv("PELAGOR_READY_FD");
  char* end = nullptr;
  const long fd = std::strtol(value.c_str(), &end, 10);
  // Only a descriptor above the standard three that is open for writing.
  if (end == value.c_str() || *end != '\0' || fd <= 2 || fd > 65535) return;
  const int flags = ::fcntl(static_cast<int>(fd), F_GETFL);
  if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) return;
  ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
  g_ready_fd = static_cast<int>(fd);
}

void NotifyReadyWhenShown(QWidget* window) {
  if (g_ready_fd < 0) return;
  QPointer<QWidget> guarded(window);
  QTimer::singleShot(0, [guarded] { PollShown(guarded); });
}
