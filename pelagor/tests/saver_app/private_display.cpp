/*
 * Starts an X server and, if asked, a window manager as child processes, and runs xdotool against
 * them. The constructor learns the display number through a pipe, waits for the manager to
 * announce itself and only then publishes the name; an empty name therefore marks a failed start,
 * and XDoTool refuses to run on it. All children go through Spawn, and the destructor ends the two
 * long-lived ones.
 */
#include "tests/saver_app/private_display.h"

#include <fstream>
#include <sstream>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace {

// Returns the child's id, or -1 when it cannot be started. An empty display leaves the child
// without any DISPLAY variable, since the inherited one is dropped in either case.
pid_t Spawn(std::vector<std::string> argv, const std::string& display, int keep_fd = -1,
            const std::string& errors = "/dev/null") {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Both streams share one file. The open for stdout has already emptied it, so this one appends
  // instead of truncating again.
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                   0600);
  // The pipe's own descriptors are close-on-exec; the duplicate at 3 is not, so it alone stays
  // open in the started program.
  if (keep_fd >= 0) posix_spawn_file_actions_adddup2(&actions, keep_fd, 3);
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("DISPLAY=", 0) != 0) environment.push_back(entry);
  }
  if (!display.empty()) environment.push_back("DISPLAY=" + display);
  std::vector<char*> envp;
  for (auto& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Polls every 10 ms and reaps the child once it has ended. A timeout of 0 still checks once.
bool WaitFor(pid_t pid, int timeout_ms, int* status) {
  for (int waited = 0;; waited += 10) {
    if (::waitpid(pid, status, WNOHANG) == pid) return true;
    if (waited >= timeout_ms) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void Stop(pid_t pid) {
  // To kill, 0 or -1 would mean a whole process group or every process it may signal, so a child
  // that never started must stop here.
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  int status = 0;
  if (!WaitFor(pid, 5000, &status)) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
}

}  // namespace

PrivateDisplay::PrivateDisplay(bool window_manager) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    problem_ = "no pipe";
    return;
  }
  // Xvfb picks a free display number and writes it to descriptor 3.
  server_ = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
                  "", fds[1]);
  ::close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  // The number may arrive in pieces, so reading goes on up to the newline. Our copy of the write
  // end is closed by now, so a server that dies early gives end of file rather than a wait for the
  // full 20 seconds.
  while (server_ > 0 && number.find('\n') == std::string::npos && ::poll(&p, 1, 20000) > 0) {
    char bytes[16];
    const ssize_t n = ::read(fds[0], bytes, sizeof bytes);
    if (n <= 0) break;
    number.append(bytes, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  if (number.find('\n') == std::string::npos) {
    problem_ = "Xvfb did not start (is the xvfb package installed?)";
    return;
  }
  number.resize(number.find('\n'));
  const std::string name = ":" + number;
  if (window_manager) {
    manager_ = Spawn({"openbox", "--sm-disable"}, name);
    if (manager_ <= 0 || !WaitForWindowManager(name, 20000)) {
      problem_ = "openbox did not start (is the openbox package installed?)";
      return;
    }
  }
  // Set last, so that every early return above leaves the name empty. The process ids are kept
  // even then, and the destructor still ends what was started.
  name_ = name;
}

PrivateDisplay::~PrivateDisplay() {
  // The manager is a client of the server, so it goes first, while its display still exists.
  Stop(manager_);
  Stop(server_);
}

// A window manager announces itself with _NET_SUPPORTING_WM_CHECK on the root window.
bool PrivateDisplay::WaitForWindowManager(const std::string& name, int timeout_ms) const {
  Display* display = XOpenDisplay(name.c_str());
  if (display == nullptr) return false;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  bool found = false;
  for (int waited = 0; !found && waited <= timeout_ms; waited += 20) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                           &type, &format, &count, &after, &data) == Success) {
      // The call also succeeds when the property does not exist, giving type None, so success
      // alone does not prove that a manager runs.
      found = type == XA_WINDOW && count == 1;
      if (data) XFree(data);
    }
    if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  XCloseDisplay(display);
  return found;
}

bool PrivateDisplay::XDoTool(std::vector<std::string> args, const std::string& output,
                             int timeout_ms) const {
  if (name_.empty()) return false;
  args.insert(args.begin(), "xdotool");
  const pid_t pid = Spawn(args, name_, -1, output);
  if (pid <= 0) return false;
  int status = 0;
  // A tool that overruns its time, such as a search for a window that never appears, is ended and
  // reaped here and counts as failed.
  if (!WaitFor(pid, timeout_ms, &status)) {
    Stop(pid);
    return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string ReadTextFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}
