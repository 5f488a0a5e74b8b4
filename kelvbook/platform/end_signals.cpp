/*
 * Carries a signal into the event loop through a socket pair. The handler writes one byte to the
 * first end; a notifier on the second end drains it and runs the callback. The pair is made before
 * the handlers are installed, and its first descriptor also marks that the watch is set up.
 */
#include "kelvbook/platform/end_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>

namespace kelvbook::platform {
namespace {

int wake_fds[2] = {-1, -1};

extern "C" void on_end_signal(int) {
  // write() may change errno, which the interrupted code could be about to read.
  const int saved = errno;
  const char byte = 1;
  // a full pipe already holds a wake-up
  [[maybe_unused]] ssize_t n = ::write(wake_fds[0], &byte, 1);
  errno = saved;
}

}  // namespace

void watch_end_signals(std::function<void()> on_end) {
  if (wake_fds[0] >= 0) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, wake_fds) != 0) return;
  auto* notifier = new QSocketNotifier(wake_fds[1], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [on_end = std::move(on_end)] {
    char buffer[16];
    while (::read(wake_fds[1], buffer, sizeof buffer) > 0) {
    }
    on_end();
  });
  struct sigaction action {};
  action.sa_handler = on_end_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGHUP, &action, nullptr);
}

}  // namespace kelvbook::platform
