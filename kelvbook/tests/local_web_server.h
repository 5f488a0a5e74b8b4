// A web server on 127.0.0.1 for the tests of the published pages: Debian's python3 with its
// http.server on a port the system picks, serving one folder, stopped by its process id when
// the object goes.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

extern char** environ;

namespace kelvbook::testing {

class local_web_server {
 public:
  // Serves `root`; the server's log of requests goes to `log`.
  local_web_server(const std::filesystem::path& root, const std::filesystem::path& log) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for the web server");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::string dir = root.string();
    const char* argv[] = {"/usr/bin/python3", "-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory",
                          dir.c_str(), nullptr};
    const int spawned =
        ::posix_spawn(&pid_, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
      ::close(out[0]);
      pid_ = -1;
      throw std::runtime_error("/usr/bin/python3 could not be started (scripts/install-deps installs it)");
    }
    // "Serving HTTP on 127.0.0.1 port N (http://127.0.0.1:N/) ..."
    std::string said;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (said.find('\n') == std::string::npos && std::chrono::steady_clock::now() < give_up) {
      pollfd p{out[0], POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buf[256];
      const ssize_t n = ::read(out[0], buf, sizeof buf);
      if (n <= 0) break;
      said.append(buf, static_cast<std::size_t>(n));
    }
    // kept open: the server must be able to write what it writes to its output
    output_ = out[0];
    const std::size_t at = said.find(" port ");
    if (at != std::string::npos) port_ = std::atoi(said.c_str() + at + 6);
    if (port_ <= 0) {
      stop();
      throw std::runtime_error("the web server did not start: " + said);
    }
  }
  ~local_web_server() { stop(); }
  local_web_server(const local_web_server&) = delete;
  local_web_server& operator=(const local_web_server&) = delete;

  // The address of a path below the folder served.
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + "/" + path; }

 private:
  void stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
      pid_ = -1;
    }
    if (output_ >= 0) ::close(output_);
    output_ = -1;
  }

  pid_t pid_ = -1;
  int output_ = -1;
  int port_ = 0;
};

}  // namespace kelvbook::testing
