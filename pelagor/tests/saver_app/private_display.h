// A display of the test's own: an Xvfb server on a free display number, optionally with a
// window manager (openbox), so that windows are closed and keys typed as a user does without
// disturbing other tests that share the session's display. Tools are driven with xdotool.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class PrivateDisplay {
 public:
  explicit PrivateDisplay(bool window_manager);
  ~PrivateDisplay();  // ends the window manager and the server it started
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  // Empty when the server (or the window manager) could not be started; else ":N".
  const std::string& Name() const { return name_; }
  std::string Problem() const { return problem_; }

  // Runs xdotool with the arguments on this display, its output going to the file named;
  // true when it exited with 0.
  bool XDoTool(std::vector<std::string> args, const std::string& output,
               int timeout_ms = 20000) const;

 private:
  bool WaitForWindowManager(const std::string& name, int timeout_ms) const;

  pid_t server_ = -1;
  pid_t manager_ = -1;
  std::string name_;
  std::string problem_;
};

// The whole text of a file (the output a program or a tool wrote), or "" when it cannot be read.
std::string ReadTextFile(const std::string& path);
