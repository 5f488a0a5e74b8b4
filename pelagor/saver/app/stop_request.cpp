/*
 * Turns SIGTERM and SIGINT into a flag that the program polls and, while a listener is set, into a
 * byte on its descriptor. The handler and the ordinary functions share the flag and the
 * descriptor.
 */
#include "saver/app/stop_request.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

volatile std::sig_atomic_t g_requested = 0;
volatile std::sig_atomic_t g_write_fd = -1;
bool g_caught_from_start = false;

extern "C" void OnStopRequest(int) {
  g_requested = 1;
  const int saved = errno;
  const char byte = 1;
  // One read into a local keeps the test and the write on the same descriptor. Since write may
  // change errno, the interrupted code gets its old value back.
  const int fd = g_write_fd;
  if (fd >= 0) (void)!::write(fd, &byte, 1);
  errno = saved;
}

constexpr int kSignals[] = {SIGTERM, SIGINT};

void SetAction(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // SA_RESTART lets many interrupted system calls resume instead of failing with EINTR.
  action.sa_flags = handler == SIG_DFL ? 0 : SA_RESTART;
  for (int s : kSignals) sigaction(s, &action, nullptr);
}

}  // namespace

void CatchStopRequests() {
  g_caught_from_start = true;
  SetAction(OnStopRequest);
}

bool ReleaseStopRequests() {
  g_caught_from_start = false;
  if (g_write_fd < 0) SetAction(SIG_DFL);
  return g_requested == 0;
}

bool StopRequested() { return g_requested != 0; }

void ListenForStopRequests(int write_fd) {
  g_write_fd = write_fd;
  SetAction(OnStopRequest);
  // A request noted earlier wrote no byte here, so it is written now; one arriving after the
  // descriptor was set may leave two bytes.
  if (g_requested) {
    const char byte = 1;
    (void)!::write(write_fd, &byte, 1);
  }
}

void StopListening() {
  SetAction(g_caught_from_start ? OnStopRequest : SIG_DFL);
  g_write_fd = -1;
}

void ForgetStopRequest() {
  if (!g_caught_from_start) g_requested = 0;
}
