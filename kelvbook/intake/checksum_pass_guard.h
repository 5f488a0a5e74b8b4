#pragma once

namespace kelvbook {
// Keeps checksum passes from nesting.
//
// A pass hands control to the application between its blocks (pending messages, repaints).
// Whatever runs then must not start a second pass or close the list under the running one:
// the passes refuse to start while one runs, and other commands ask checksum_pass_running().

// True while a checksum pass runs on this thread.
bool checksum_pass_running();

// Claims the pass for its lifetime; engaged() is false when another pass already runs, and
// then the new pass gives no checksum.
class checksum_pass_guard {
 public:
  checksum_pass_guard();
  ~checksum_pass_guard();
  checksum_pass_guard(const checksum_pass_guard&) = delete;
  checksum_pass_guard& operator=(const checksum_pass_guard&) = delete;

  bool engaged() const { return engaged_; }

 private:
  bool engaged_;
};

}  // namespace kelvbook
