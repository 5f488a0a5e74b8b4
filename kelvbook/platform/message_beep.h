#pragma once
// The default message beep. Every beep of the program goes through one hook, which tests
// replace to count the beeps.
#include <functional>

namespace kelvbook::platform {

void message_beep();

// The hook message_beep() calls; by default the desktop's beep.
std::function<void()>& message_beep_hook();

}  // namespace kelvbook::platform
