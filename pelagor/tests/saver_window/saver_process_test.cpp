// The built saver as a process on a display of the test's own: the system's stop request
// (SIGTERM) and, without a tank, a mouse move end it through its exit road; the preview shows a
// 160 x 120 child inside the window it is given and ends when that window goes, or by itself
// after 15 seconds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/saver_app/child_program.h"
#include "tests/saver_app/program_under_test.h"
#include "engine/storage/package.h"
#include "platform/file_io.h"
#include "platform/native_path.h"
#include "tests/saver_app/private_display.h"
#include "saver/app/data_pack.h"
#include "saver/app/player_mark.h"
#include "tests/platform/temp_env.h"

// Xlib last: its macros (None, Status, ...) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

// The note the program writes (with "pelagor.saver.info" on) when its preview ends.
constexpr const char* kPreviewRules = "QT_LOGGING_RULES=pelagor.saver.info=true";

class SaverProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramUnderTest found;
    ASSERT_TRUE(FindProgramUnderTest(found, &display_));
    program_ = found.program;
    x_ = XOpenDisplay(display_.Name().c_str());
    ASSERT_NE(x_, nullptr);
  }
  void TearDown() override {
    if (x_) XCloseDisplay(x_);
  }

  std::vector<std::string> Env() const { return ProgramEnv(display_, {"SDL_AUDIODRIVER=dummy"}); }

  // A marked copy of the program with a data pack.
  std::string MarkedSaver() {
    CPackage package;
    package.Add("SCENES", 6, "scrdata");
    const std::string path = env_.Path("reef_player");
    EXPECT_TRUE(WriteMarkedCopy(program_, package, path));
    return path;
  }

  // The same, installed as the ".scr" of the Windows folder (the first saver start would copy
  // it there and open its settings).
  std::string InstalledSaver() {
    const std::string path = MarkedSaver();
    std::filesystem::create_directories(WindowsFolder());
    EXPECT_TRUE(CopyFileReplacing(path, WindowsFolder() + "/reef_player.scr"));
    return path;
  }

  // A plain window of the test, white, at (100, 100).
  Window MakeHostWindow() {
    const int screen = DefaultScreen(x_);
    const Window w = XCreateSimpleWindow(x_, RootWindow(x_, screen), 100, 100, 400, 300, 0,
                                         BlackPixel(x_, screen), WhitePixel(x_, screen));
    XMapWindow(x_, w);
    XSync(x_, False);
    return w;
  }

  // The first viewable child of the window, or 0.
  Window ViewableChild(Window parent, XWindowAttributes* attributes) {
    Window root = 0, up = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(x_, parent, &root, &up, &children, &count)) {
      for (unsigned int i = 0; i < count && !found; ++i)
        if (XGetWindowAttributes(x_, children[i], attributes) &&
            attributes->map_state == IsViewable)
          found = children[i];
      if (children) XFree(children);
    }
    return found;
  }

  long ScreenPixel(int x, int y) {
    long pixel = -1;
    if (XImage* image = XGetImage(x_, DefaultRootWindow(x_), x, y, 1, 1, AllPlanes, ZPixmap)) {
      pixel = static_cast<long>(XGetPixel(image, 0, 0) & 0xffffffu);
      XDestroyImage(image);
    }
    return pixel;
  }

  // The whole screen as a PNG (ImageMagick's import), for a look.
  bool ScreenShot(const std::string& path) const {
    std::vector<std::string> argv = {"import",  "-display", display_.Name(),
                                     "-window", "root",     path};
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, "import", nullptr, nullptr, args.data(), environ) != 0) return false;
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  bool Input(std::vector<std::string> input) const {
    return display_.XDoTool(input, env_.Path("xdotool.txt"));
  }

  TempEnv env_;
  PrivateDisplay display_{false};
  std::string program_;
  Display* x_ = nullptr;
};

TEST_F(SaverProcess, TheSystemsStopRequestEndsTheSaverCleanly) {
  const std::string saver = InstalledSaver();
  for (const int signal : {SIGTERM, SIGINT}) {
    ChildProgram run(saver, {"/s"}, env_.Path("saver.txt"), Env());
    ASSERT_TRUE(run.WaitReady(60000)) << run.Errors();
    ::kill(run.Pid(), signal);
    ASSERT_TRUE(run.WaitExit(60000)) << "the saver still runs: " << run.Errors();
    EXPECT_EQ(run.TermSignal(), 0) << run.Errors();
    EXPECT_EQ(run.ExitCode(), 0) << run.Errors();
  }
}

// Whether the process catches the signal (its handler is installed), from /proc.
bool CatchesSignal(pid_t pid, int signal) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("SigCgt:", 0) == 0)
      return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1u) != 0;
  return false;
}

// Whether the program has begun its main(): its first step marks the ready descriptor (3)
// close-on-exec.
bool MainHasBegun(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/fdinfo/3");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("flags:", 0) == 0) return (std::stoul(line.substr(6), nullptr, 8) & O_CLOEXEC) != 0;
  return false;
}

// The stop request may come in the saver's first moments, while it reads its program file,
// its pack and its data: it ends then and there, with status 0, never by the signal.
TEST_F(SaverProcess, AStopRequestInTheFirstMomentsEndsTheSaverCleanly) {
  CPackage package;
  package.Add("SCENES", 6, "scrdata");
  // a pack of some size, as a real saver's, so that reading it takes a while
  const std::vector<char> filler(48u << 20, 'f');
  package.Add(filler.data(), static_cast<int>(filler.size()), "filler");
  const std::string saver = env_.Path("reef_player");
  ASSERT_TRUE(WriteMarkedCopy(program_, package, saver));
  std::filesystem::create_directories(WindowsFolder());
  ASSERT_TRUE(CopyFileReplacing(saver, WindowsFolder() + "/reef_player.scr"));
  int killed = 0;
  constexpr int kRounds = 25;
  for (int round = 0; round < kRounds; ++round) {
    const int delay_ms = (round % 5) * 20;
    SCOPED_TRACE(std::to_string(delay_ms) + " ms after main() began, round " + std::to_string(round));
    ChildProgram run(saver, {"/s"}, env_.Path("saver.txt"), Env());
    ASSERT_TRUE(run.Started());
    bool begun = false;
    for (int i = 0; i < 60000 && !begun && !run.WaitExit(0); ++i) {
      begun = MainHasBegun(run.Pid());
      if (!begun) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(begun) << run.Errors();
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
    ::kill(run.Pid(), SIGTERM);
    ASSERT_TRUE(run.WaitExit(60000)) << "the saver still runs: " << run.Errors();
    if (run.TermSignal() != 0) ++killed;
    EXPECT_EQ(run.ExitCode(), 0) << run.Errors();
  }
  EXPECT_EQ(killed, 0) << killed << " of " << kRounds << " ended by the signal";
}

// The stop request may come while the saver still starts: its window shows before its scenes
// are loaded and its event loop runs. It is heard from the moment the window shows, and ends
// the saver through its exit road whenever it comes.
TEST_F(SaverProcess, AStopRequestWhileTheSaverStartsEndsItCleanly) {
  const std::string saver = InstalledSaver();
  for (const int delay_ms : {0, 300, 1000, 2000}) {
    for (int round = 0; round < 10; ++round) {
      SCOPED_TRACE(std::to_string(delay_ms) + " ms after its window showed, round " +
                   std::to_string(round));
      const Window host = MakeHostWindow();
      ChildProgram run(saver, {"/s", std::to_string(host)}, env_.Path("saver.txt"), Env());
      XWindowAttributes child{};
      bool shown = false;
      for (int i = 0; i < 6000 && !shown && !run.WaitExit(0); ++i) {
        shown = ViewableChild(host, &child) != 0;
        if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      ASSERT_TRUE(shown) << run.Errors();
      EXPECT_TRUE(CatchesSignal(run.Pid(), SIGTERM)) << "its window shows, the stop goes unheard";
      std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
      // As an X screen-saver daemon's drawing process ends the saver: it signals it and goes,
      // and its window goes with it.
      ::kill(run.Pid(), SIGTERM);
      XDestroyWindow(x_, host);
      XSync(x_, False);
      ASSERT_TRUE(run.WaitExit(60000)) << "the saver still runs: " << run.Errors();
      EXPECT_EQ(run.TermSignal(), 0) << run.Errors();
      EXPECT_EQ(run.ExitCode(), 0) << run.Errors();
    }
  }
}

TEST_F(SaverProcess, WithoutATankAMouseMoveEndsTheSaver) {
  const std::string saver = InstalledSaver();
  ChildProgram run(saver, {"/s"}, env_.Path("saver.txt"), Env());
  ASSERT_TRUE(run.WaitReady(60000)) << run.Errors();
  // The window may show on the screen a little after it said it was up: move until it ends.
  bool ended = false;
  for (int i = 0; i < 100 && !ended; ++i) {
    ASSERT_TRUE(Input({"mousemove", std::to_string(200 + 200 * (i % 2)), "300"}))
        << ReadTextFile(env_.Path("xdotool.txt"));
    ended = run.WaitExit(200);
  }
  ASSERT_TRUE(ended) << "the saver still runs: " << run.Errors();
  EXPECT_EQ(run.TermSignal(), 0) << run.Errors();
  EXPECT_EQ(run.ExitCode(), 0) << run.Errors();
}

// The window id as the system's switches give it (decimal) and as X screen-saver daemons
// give it ("0x" and hex digits, in $XSCREENSAVER_WINDOW).
TEST_F(SaverProcess, SaverGivenAWindowDrawsInsideIt) {
  const std::string saver = InstalledSaver();
  for (const bool hex : {false, true}) {
    SCOPED_TRACE(hex ? "hex" : "decimal");
    const Window host = MakeHostWindow();
    char id[32];
    std::snprintf(id, sizeof id, hex ? "0x%lx" : "%lu", static_cast<unsigned long>(host));
    ChildProgram run(saver, {"/s", id}, env_.Path("saver.txt"), Env());
    ASSERT_TRUE(run.WaitReady(60000)) << run.Errors();
    XWindowAttributes child{};
    Window inside = 0;
    for (int i = 0; i < 200 && !inside; ++i) {
      inside = ViewableChild(host, &child);
      if (!inside) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_NE(inside, 0u) << run.Errors();
    EXPECT_EQ(child.width, 400);
    EXPECT_EQ(child.height, 300);
    ::kill(run.Pid(), SIGTERM);
    ASSERT_TRUE(run.WaitExit(60000)) << run.Errors();
    EXPECT_EQ(run.TermSignal(), 0) << run.Errors();
    EXPECT_EQ(run.ExitCode(), 0) << run.Errors();
    XDestroyWindow(x_, host);
    XSync(x_, False);
  }
}

TEST_F(SaverProcess, PreviewEndsWhenItsWindowGoes) {
  const std::string saver = MarkedSaver();
  const Window host = MakeHostWindow();
  auto env = Env();
  env.push_back(kPreviewRules);
  ChildProgram run(saver, {"/p", std::to_string(host)}, env_.Path("preview.txt"), env);
  // Once its first frame is drawn the preview runs its loop: the window goes at once, well
  // inside the preview's own fifteen seconds however slow the machine.
  long inside = -1;
  for (int i = 0; i < 3000 && inside != 0 && !run.WaitExit(0); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    XWindowAttributes child{};
    if (ViewableChild(host, &child)) inside = ScreenPixel(100 + 80, 100 + 60);
  }
  ASSERT_EQ(inside, 0x000000) << run.Errors();
  XDestroyWindow(x_, host);
  XSync(x_, False);
  ASSERT_TRUE(run.WaitExit(60000)) << "the preview still runs: " << run.Errors();
  EXPECT_NE(run.Errors().find("the preview ended: its window went"), std::string::npos)
      << run.Errors();
  EXPECT_EQ(run.TermSignal(), 0) << run.Errors();
  EXPECT_EQ(run.ExitCode(), 0) << run.Errors();
}

TEST_F(SaverProcess, PreviewShowsInsideItsWindowAndEndsByItselfAfterFifteenSeconds) {
  const std::string saver = MarkedSaver();
  const Window host = MakeHostWindow();
  const auto started = Clock::now();
  auto env = Env();
  env.push_back(kPreviewRules);
  ChildProgram run(saver, {"/p", std::to_string(host)}, env_.Path("preview.txt"), env);
  XWindowAttributes child{};
  Window preview = 0;
  for (int i = 0; i < 600 && !preview && !run.WaitExit(0); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    preview = ViewableChild(host, &child);
  }
  ASSERT_NE(preview, 0u) << run.Errors();
  EXPECT_EQ(child.x, 0);
  EXPECT_EQ(child.y, 0);
  EXPECT_EQ(child.width, 160);
  EXPECT_EQ(child.height, 120);
  // Its frames are the empty scene's black; the host window stays white around it.
  long inside = -1;
  for (int i = 0; i < 500 && inside != 0 && !run.WaitExit(0); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    inside = ScreenPixel(100 + 80, 100 + 60);
  }
  EXPECT_EQ(inside, 0x000000);
  EXPECT_EQ(ScreenPixel(100 + 161, 100 + 60), 0xffffff);
  EXPECT_EQ(ScreenPixel(100 + 80, 100 + 121), 0xffffff);
  const char* dir = std::getenv("TEST_BINARY_DIR");
  EXPECT_TRUE(ScreenShot(std::string(dir ? dir : ".") + "/preview_screen.png"));

  ASSERT_TRUE(run.WaitExit(60000)) << "the preview still runs: " << run.Errors();
  EXPECT_GE(Clock::now() - started, std::chrono::seconds(15));
  EXPECT_NE(run.Errors().find("the preview ended: its time was up"), std::string::npos)
      << run.Errors();
  EXPECT_EQ(run.TermSignal(), 0) << run.Errors();
  EXPECT_EQ(run.ExitCode(), 0) << run.Errors();
  EXPECT_EQ(ViewableChild(host, &child), 0u);
}

TEST_F(SaverProcess, PreviewEndsOnTheSystemsStopRequest) {
  const std::string saver = MarkedSaver();
  const Window host = MakeHostWindow();
  auto env = Env();
  env.push_back(kPreviewRules);
  ChildProgram run(saver, {"/p", std::to_string(host)}, env_.Path("preview.txt"), env);
  XWindowAttributes child{};
  bool shown = false;
  for (int i = 0; i < 600 && !shown && !run.WaitExit(0); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    shown = ViewableChild(host, &child) != 0;
  }
  ASSERT_TRUE(shown) << run.Errors();
  ::kill(run.Pid(), SIGTERM);
  ASSERT_TRUE(run.WaitExit(60000)) << "the preview still runs: " << run.Errors();
  EXPECT_NE(run.Errors().find("the preview ended: the program was asked to end"),
            std::string::npos)
      << run.Errors();
  EXPECT_EQ(run.TermSignal(), 0) << run.Errors();
  EXPECT_EQ(run.ExitCode(), 0) << run.Errors();
}

TEST_F(SaverProcess, PreviewOfAWindowThatIsNotThereEndsAtOnce) {
  const std::string saver = MarkedSaver();
  const Window host = MakeHostWindow();
  XDestroyWindow(x_, host);
  XSync(x_, False);
  // Every window mapped on the display is seen: the preview shows none of its own.
  XSelectInput(x_, DefaultRootWindow(x_), SubstructureNotifyMask);
  XSync(x_, False);
  ChildProgram run(saver, {"/p", std::to_string(host)}, env_.Path("preview.txt"), Env());
  ASSERT_TRUE(run.WaitExit(60000)) << "the preview still runs: " << run.Errors();
  XSync(x_, False);
  int mapped = 0;
  while (XPending(x_) > 0) {
    XEvent event;
    XNextEvent(x_, &event);
    if (event.type == MapNotify) ++mapped;
  }
  XSelectInput(x_, DefaultRootWindow(x_), NoEventMask);
  EXPECT_EQ(mapped, 0) << run.Errors();
  EXPECT_EQ(run.TermSignal(), 0) << run.Errors();
  EXPECT_EQ(run.ExitCode(), 0) << run.Errors();
}

}  // namespace
