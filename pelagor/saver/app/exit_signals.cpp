/*
 * Turns a stop request into an ordinary call on the event loop, by way of a pipe that a socket
 * notifier watches.
 */
#include "saver/app/exit_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>

#include "saver/app/stop_request.h"

namespace {

int g_pipe[2] = {-1, -1};

}  // namespace

ExitSignals::ExitSignals(std::function<void()> on_exit) : on_exit_(std::move(on_exit)) {
  // An open pipe means another instance is active. This one then stays without a notifier, and its
  // destructor leaves the pipe alone.
  if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  ForgetStopRequest();
  notifier_ = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { Drain(); });
  // a request that came while the program started is read by the loop first thing
  ListenForStopRequests(g_pipe[1]);
}

ExitSignals::~ExitSignals() {
  if (!notifier_) return;
  // Listening ends before the pipe is closed, as a closed descriptor's number can be reused.
  StopListening();
  notifier_.reset();
  ::close(g_pipe[0]);
  ::close(g_pipe[1]);
  g_pipe[0] = g_pipe[1] = -1;
}

bool ExitSignals::Requested() { return StopRequested(); }

// The pipe does not block, so reading ends once it is empty; several waiting bytes give one exit
// call.
void ExitSignals::Drain() {
  char bytes[16];
  bool asked = false;
  while (::read(g_pipe[0], bytes, sizeof bytes) > 0) asked = true;
  if (asked && on_exit_) on_exit_();
}
