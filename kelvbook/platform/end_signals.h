#pragma once
// The requests to end that reach the program from outside its windows: SIGTERM and SIGHUP
// (the system shutting down, the terminal closed). The signal only wakes the event loop; the
// program's answer runs there, on the window thread.
#include <functional>

namespace kelvbook::platform {

// From now on SIGTERM and SIGHUP call `on_end` from the event loop of the running
// application (once per signal that arrives). Called once, after the application exists.
void watch_end_signals(std::function<void()> on_end);

}  // namespace kelvbook::platform
