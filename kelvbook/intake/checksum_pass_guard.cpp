/*
 * A per-thread flag marks the running pass.
 */
#include "kelvbook/intake/checksum_pass_guard.h"

namespace kelvbook {

namespace {
thread_local bool pass_running = false;
}

bool checksum_pass_running() { return pass_running; }

checksum_pass_guard::checksum_pass_guard() : engaged_(!pass_running) { pass_running = true; }

checksum_pass_guard::~checksum_pass_guard() {
  // A refused nested guard must not clear the outer pass's flag.
  if (engaged_) pass_running = false;
}

}  // namespace kelvbook
