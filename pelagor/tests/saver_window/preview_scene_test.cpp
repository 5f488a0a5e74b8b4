// An exported saver drawing in a window handed to it: started with "/p" and the number of a
// window of the test, it draws the saver's first scene from its pack inside a 160 x 120 child
// of that window; installed and named in a user's ~/.xscreensaver, a real xscreensaver runs it
// inside its own window (given in hex in $XSCREENSAVER_WINDOW) and ends it with SIGTERM.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QColor>
#include <QImage>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <fstream>
#include <thread>

#include "platform/native_path.h"
#include "platform/process_list.h"
#include "tests/saver_app/child_program.h"
#include "tests/saver_window/exported_saver_test.h"

// Xlib last: its macros would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

class PreviewScene : public ExportedSaverTest {
 protected:
  // An orange cube on a blue background.
  std::string ExportSaver() { return ExportedSaverTest::ExportSaver({"Reef", "Reef.scr"}); }
};

TEST_F(PreviewScene, ThePreviewDrawsTheSaversFirstSceneInsideItsWindow) {
  const std::string saver = ExportSaver();
  Display* x = XOpenDisplay(display_.Name().c_str());
  ASSERT_NE(x, nullptr);
  const int screen = DefaultScreen(x);
  const Window host = XCreateSimpleWindow(x, RootWindow(x, screen), 100, 100, 400, 300, 0,
                                          BlackPixel(x, screen), WhitePixel(x, screen));
  XMapWindow(x, host);
  XSync(x, False);
  ChildProgram run(saver, {"/p", std::to_string(host)}, env_.Path("preview.txt"), Env());

  // The cube's orange on the scene's blue, inside the child at the host's top left; the host
  // stays white beside it.
  QImage shot;
  bool drawn = false;
  // Looked at until it shows or the preview ends by itself (after its 15 seconds).
  for (int i = 0; i < 1200 && !drawn && !run.WaitExit(0); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    shot = Grab(x, 100, 100, 400, 300);
    drawn = !shot.isNull() && Orange(shot.pixel(80, 60)) && SceneBlue(shot.pixel(4, 4)) &&
            SceneBlue(shot.pixel(155, 115)) && shot.pixel(165, 60) == 0xffffffffu &&
            shot.pixel(80, 125) == 0xffffffffu;
  }
  const char* dir = std::getenv("TEST_BINARY_DIR");
  const std::string png = std::string(dir ? dir : ".") + "/preview_scene.png";
  shot.save(QString::fromStdString(png));
  EXPECT_TRUE(drawn) << png << " " << run.Errors();

  XDestroyWindow(x, host);
  XSync(x, False);
  XCloseDisplay(x);
  ASSERT_TRUE(run.WaitExit(60000)) << "the preview still runs: " << run.Errors();
  EXPECT_EQ(run.ExitCode(), 0) << run.Errors();
}

// xscreensaver launches no hacks as root: the daemon, and so the saver, run as this user.
constexpr uid_t kHackUser = 65534;

// The command run as kHackUser with the environment given (added to the test's own); its exit
// status, or -1.
int RunAsHackUser(std::vector<std::string> command, const std::vector<std::string>& env) {
  std::vector<std::string> argv = {"/usr/bin/setpriv", "--reuid=" + std::to_string(kHackUser),
                                   "--regid=" + std::to_string(kHackUser), "--clear-groups"};
  argv.insert(argv.end(), command.begin(), command.end());
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  std::vector<std::string> environment = env;
  for (char** e = environ; *e; ++e) environment.emplace_back(*e);  // the first of a name counts
  std::vector<char*> envp;
  for (auto& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), envp.data()) != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The running process of that program file, or 0.
int ProcessOf(const std::string& program) {
  for (const ProcessEntry& p : ListProcesses())
    if (p.module_path == program) return p.pid;
  return 0;
}

// The value of one variable in a process's environment, or "".
std::string EnvironmentOf(int pid, const std::string& name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
  std::string entry;
  while (std::getline(in, entry, '\0'))
    if (entry.rfind(name + "=", 0) == 0) return entry.substr(name.size() + 1);
  return {};
}

TEST_F(PreviewScene, XScreenSaverRunsTheInstalledSaverInItsWindowAndEndsItCleanly) {
  // The saver outlives xscreensaver's drawing process, which only signals it: the test takes
  // it over as that process ends, and so sees how it ended.
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  ASSERT_EQ(::geteuid(), 0u) << "the daemon's user is set by root";
  const std::string built = ExportSaver();
  fs::create_directories(WindowsFolder());
  const std::string installed = WindowsFolder() + "/Reef.scr";
  ASSERT_TRUE(CopyFileReplacing(built, installed));
  // The user's home, with the line the README gives naming the installed copy.
  const std::string home = env_.Path("home");
  fs::create_directories(home);
  {
    std::ofstream rc(home + "/.xscreensaver");
    rc << "mode: one\nselected: 0\ntimeout: 0:30:00\ncycle: 0:30:00\nlock: False\n"
          "splash: False\nfade: False\nunfade: False\n"
          "programs: \"Reef\" " << installed << " /s $XSCREENSAVER_WINDOW \\n\n";
  }
  std::error_code error;
  ASSERT_EQ(::chown(env_.root().c_str(), kHackUser, kHackUser), 0);
  for (const auto& entry : fs::recursive_directory_iterator(env_.root(), error))
    ASSERT_EQ(::lchown(entry.path().c_str(), kHackUser, kHackUser), 0) << entry.path();
  ASSERT_FALSE(error) << error.message();

  std::vector<std::string> env = Env();
  env.push_back("HOME=" + home);
  // It answers commands once it is up. Under a heavy load the daemon has been seen to end
  // during its own start, before it answered and before any saver ran: such a start is
  // printed and the daemon started again, at most three times.
  const std::vector<std::string> daemon_args{"--reuid=" + std::to_string(kHackUser),
                                             "--regid=" + std::to_string(kHackUser),
                                             "--clear-groups", "xscreensaver", "-no-splash",
                                             "-verbose"};
  std::unique_ptr<ChildProgram> started;
  bool active = false;
  for (int attempt = 1; attempt <= 3 && !active; ++attempt) {
    started = std::make_unique<ChildProgram>("/usr/bin/setpriv", daemon_args,
                                             env_.Path("xscreensaver.txt"), env);
    ASSERT_TRUE(started->Started());
    for (int i = 0; i < 300 && !active && !started->WaitExit(0); ++i) {
      active = RunAsHackUser({"xscreensaver-command", "-activate"}, env) == 0;
      if (!active) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!active && started->Exited())
      std::printf("xscreensaver ended during its start (status %d, signal %d), started again:\n%s\n",
                  started->ExitCode(), started->TermSignal(), started->Errors().c_str());
  }
  ChildProgram& daemon = *started;
  ASSERT_TRUE(active) << "xscreensaver "
                      << (daemon.Exited() ? "ended, status " + std::to_string(daemon.ExitCode()) +
                                                ", signal " + std::to_string(daemon.TermSignal())
                                          : std::string("runs"))
                      << ":\n"
                      << daemon.Errors();

  int hack = 0;
  for (int i = 0; i < 600 && !hack; ++i) {
    hack = ProcessOf(installed);
    if (!hack) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_NE(hack, 0) << daemon.Errors();
  // The program file is the saver's as soon as its exec begins, but its environment can be
  // read only once the exec has laid it out: until then it reads as empty.
  std::string given;
  for (int i = 0; i < 100 && given.empty(); ++i) {
    given = EnvironmentOf(hack, "XSCREENSAVER_WINDOW");
    if (given.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_EQ(given.rfind("0x", 0), 0u) << given;
  const Window window = std::strtoul(given.c_str() + 2, nullptr, 16);

  // The saver's window is a child of xscreensaver's, as large, and shows the scene: the cube's
  // orange in the middle of the screen on the scene's blue.
  Display* x = XOpenDisplay(display_.Name().c_str());
  ASSERT_NE(x, nullptr);
  XWindowAttributes outer{};
  ASSERT_TRUE(XGetWindowAttributes(x, window, &outer));
  const auto pixel = [x](int px, int py) {
    const QImage one = Grab(x, px, py, 1, 1);
    return one.isNull() ? QRgb(0) : one.pixel(0, 0);
  };
  bool inside = false, drawn = false;
  // A saver built with the sanitizers on a loaded machine has been seen to take over a minute
  // before its first frame.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(180);
  while (!(inside && drawn) && std::chrono::steady_clock::now() < deadline &&
         ProcessOf(installed) == hack) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Window root = 0, up = 0, *children = nullptr;
    unsigned int count = 0;
    inside = false;
    if (XQueryTree(x, window, &root, &up, &children, &count)) {
      for (unsigned int c = 0; c < count && !inside; ++c) {
        XWindowAttributes a{};
        inside = XGetWindowAttributes(x, children[c], &a) && a.map_state == IsViewable &&
                 a.width == outer.width && a.height == outer.height;
      }
      if (children) XFree(children);
    }
    drawn = Orange(pixel(outer.width / 2, outer.height / 2)) && SceneBlue(pixel(8, 8)) &&
            SceneBlue(pixel(outer.width - 9, outer.height - 9));
  }
  const QImage shot = Grab(x, 0, 0, outer.width, outer.height);
  XCloseDisplay(x);
  const char* dir = std::getenv("TEST_BINARY_DIR");
  const std::string png = std::string(dir ? dir : ".") + "/xscreensaver_road.png";
  shot.save(QString::fromStdString(png));
  EXPECT_TRUE(inside) << daemon.Errors();
  EXPECT_TRUE(drawn) << png << (ProcessOf(installed) == hack ? " (the saver runs) " : " (the saver is gone) ")
                     << daemon.Errors();

  // Deactivating stops the hack with SIGTERM; the saver ends through its exit road.
  EXPECT_EQ(RunAsHackUser({"xscreensaver-command", "-deactivate"}, env), 0);
  int status = -1;
  bool reaped = false;
  for (int i = 0; i < 2400 && !reaped; ++i) {
    reaped = ::waitpid(hack, &status, WNOHANG) == hack;
    if (!reaped) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!reaped) {
    // Say what became of it before the failure: still there (and in which state, with which
    // signals pending or caught), or gone to another parent.
    std::ifstream in("/proc/" + std::to_string(hack) + "/status");
    std::string line, state;
    while (std::getline(in, line))
      if (line.rfind("State:", 0) == 0 || line.rfind("PPid:", 0) == 0 || line.rfind("Sig", 0) == 0 ||
          line.rfind("ShdPnd:", 0) == 0)
        state += line + "\n";
    ::kill(hack, SIGKILL);
    ::waitpid(hack, &status, 0);
    FAIL() << "the saver did not end within 120 s of the deactivation: "
           << (state.empty() ? std::string("it is gone, ended unseen") : state) << "\n"
           << daemon.Errors();
  }
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << ": "
                                 << daemon.Errors();
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << daemon.Errors();
  EXPECT_NE(daemon.Errors().find("killing pid " + std::to_string(hack)), std::string::npos)
      << daemon.Errors();

  EXPECT_EQ(RunAsHackUser({"xscreensaver-command", "-exit"}, env), 0);
  EXPECT_TRUE(daemon.WaitExit(30000)) << daemon.Errors();
}


}  // namespace
