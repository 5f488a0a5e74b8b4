/*
 * Sends each beep through a replaceable function; an empty hook makes it silent.
 */
#include "kelvbook/platform/message_beep.h"

#include <QApplication>

namespace kelvbook::platform {

std::function<void()>& message_beep_hook() {
  static std::function<void()> hook = [] { QApplication::beep(); };
  return hook;
}

void message_beep() {
  if (auto& hook = message_beep_hook()) hook();
}

}  // namespace kelvbook::platform
