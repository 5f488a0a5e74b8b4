// The built program driven as a user drives it, on a display of the test's own with a window
// manager: the editor closed from its title bar's keyboard shortcut ends cleanly, its window
// carries the program's icon, a model chosen with "Load Object" shows in its view, a built
// screen saver ends on a key, a click or a close request, and the editor starts beside another
// user's running copy but refuses, with a message, beside one of its own user.
#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/saver_app/child_program.h"
#include "tests/saver_app/program_under_test.h"
#include "engine/storage/package.h"
#include "platform/file_io.h"
#include "platform/native_path.h"
#include "platform/process_list.h"
#include "tests/saver_app/private_display.h"
#include "saver/app/data_pack.h"
#include "saver/app/player_mark.h"
#include "saver/app/start_up.h"
#include "tests/platform/temp_env.h"
#include "assets/x_models.h"

// Xlib last: its macros (None, Status, ...) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

class ProgramWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramUnderTest found;
    ASSERT_TRUE(FindProgramUnderTest(found, &display_));
    program_ = found.program;
  }

  std::vector<std::string> Env() const { return ProgramEnv(display_); }

  // A marked copy with a pack, installed as the ".scr" of the Windows folder.
  std::string InstalledSaver() {
    CPackage package;
    package.Add("SCENES", 6, "scrdata");
    const std::string path = env_.Path("reef_player");
    EXPECT_TRUE(WriteMarkedCopy(program_, package, path));
    // The first saver start would copy it there and open its configuration window.
    std::filesystem::create_directories(WindowsFolder());
    EXPECT_TRUE(CopyFileReplacing(path, WindowsFolder() + "/reef_player.scr"));
    return path;
  }

  // Waits for a shown window of that title and gives it the focus through the window manager.
  bool Activate(const std::string& title) const {
    return display_.XDoTool(
        {"search", "--sync", "--onlyvisible", "--name", title, "windowactivate", "--sync"},
        env_.Path("xdotool.txt"));
  }
  // Real input, as from the keyboard and mouse (the window manager sees it too), to the
  // focused window.
  bool Input(std::vector<std::string> input) const {
    if (input[0] == "click") input.insert(input.begin(), {"mousemove", "640", "512"});
    return display_.XDoTool(input, env_.Path("xdotool.txt"));
  }

  // Whether a shown window of that title exists now.
  bool Shown(const std::string& title) const {
    return display_.XDoTool({"search", "--onlyvisible", "--name", title},
                            env_.Path("xdotool-search.txt"));
  }
  // Types a file name into the file dialog of that title and confirms it, as a user would:
  // on a loaded machine the dialog can take the keys before its name field has the focus,
  // so a dialog still open after a while gets the name again.
  bool ChooseFile(const std::string& title, const std::string& path) const {
    for (int attempt = 0; attempt < 5; ++attempt) {
      if (attempt > 0 && !Shown(title)) return true;
      if (!Activate(title)) return false;
      if (!Input({"key", "ctrl+a"}) || !Input({"type", "--delay", "5", path}) ||
          !Input({"key", "Return"}))
        return false;
      for (int i = 0; i < 50 && Shown(title); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (!Shown(title)) return true;
    }
    return false;
  }

  TempEnv env_;
  PrivateDisplay display_{true};
  std::string program_;
};

// A stand-in for a running copy of the program: the sleep program under the program's name,
// run by the given user (root starts it for another user) until the test ends.
class StandInCopy {
 public:
  StandInCopy(const std::string& path, uid_t user) : path_(path), user_(user) {
    const char* const argv[] = {path_.c_str(), "600", nullptr};
    pid_ = ::fork();
    if (pid_ == 0) {
      if (::setgroups(0, nullptr) != 0 || ::setresgid(user, user, user) != 0 ||
          ::setresuid(user, user, user) != 0)
        ::_exit(126);
      ::execv(argv[0], const_cast<char* const*>(argv));
      ::_exit(127);
    }
  }
  ~StandInCopy() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  StandInCopy(const StandInCopy&) = delete;
  StandInCopy& operator=(const StandInCopy&) = delete;

  // Waits until the process list shows it as that user's copy of the program.
  bool Listed() const {
    for (int i = 0; i < 500; ++i) {
      for (const ProcessEntry& p : ListProcesses())
        if (p.pid == pid_ && p.module_path == path_ && p.uid == static_cast<int>(user_))
          return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

 private:
  std::string path_;
  uid_t user_;
  pid_t pid_ = -1;
};

TEST_F(ProgramWindow, OnlyACopyOfTheSameUserStopsTheEditorWhichSaysWhy) {
  ASSERT_EQ(::geteuid(), 0u) << "the copy of another user is started by root";
  // The stand-in's file, where the other user can run it.
  ASSERT_EQ(::chmod(env_.root().c_str(), 0711), 0);
  std::filesystem::create_directories(env_.Path("copy"));
  ASSERT_EQ(::chmod(env_.Path("copy").c_str(), 0755), 0);
  const std::string copy = env_.Path("copy/pelagor");
  std::filesystem::copy_file("/bin/sleep", copy);
  ASSERT_EQ(::chmod(copy.c_str(), 0755), 0);
  const uid_t nobody = 65534;
  {
    StandInCopy other(copy, nobody);
    ASSERT_TRUE(other.Listed());
    ChildProgram editor(program_, {}, env_.Path("editor.txt"), Env());
    ASSERT_TRUE(editor.WaitReady(60000)) << "another user's copy stopped it: " << editor.Errors();
  }
  StandInCopy mine(copy, ::getuid());
  ASSERT_TRUE(mine.Listed());
  ChildProgram editor(program_, {}, env_.Path("refused.txt"), Env());
  bool box = false;
  for (int i = 0; i < 600 && !box && !editor.WaitExit(0); ++i) {
    box = Shown("^Message");
    if (!box) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(box) << editor.Errors();
  const char* dir = std::getenv("TEST_BINARY_DIR");
  const std::string shot = std::string(dir ? dir : ".") + "/single_copy_refused.png";
  EXPECT_EQ(std::system(("DISPLAY=" + display_.Name() + " import -window root " + shot).c_str()), 0);
  ASSERT_TRUE(Activate("^Message")) << ReadTextFile(env_.Path("xdotool.txt"));
  ASSERT_TRUE(Input({"key", "Return"})) << ReadTextFile(env_.Path("xdotool.txt"));
  ASSERT_TRUE(editor.WaitExit(60000)) << "the refused editor still runs: " << editor.Errors();
  EXPECT_EQ(editor.ExitCode(), 1) << editor.Errors();
  EXPECT_NE(editor.Errors().find(kMessageAnotherCopyRuns), std::string::npos) << editor.Errors();
  EXPECT_FALSE(Shown("^Pelagor 3D$"));
}

TEST_F(ProgramWindow, ClosingTheEditorWindowEndsTheProgramCleanly) {
  ChildProgram editor(program_, {}, env_.Path("editor.txt"), Env());
  ASSERT_TRUE(editor.WaitReady(60000)) << editor.Errors();
  ASSERT_TRUE(Activate("^Pelagor 3D$")) << ReadTextFile(env_.Path("xdotool.txt"));
  ASSERT_TRUE(Input({"key", "alt+F4"})) << ReadTextFile(env_.Path("xdotool.txt"));
  ASSERT_TRUE(editor.WaitExit(60000)) << "the editor still runs: " << editor.Errors();
  EXPECT_EQ(editor.TermSignal(), 0) << editor.Errors();
  EXPECT_EQ(editor.ExitCode(), 0) << editor.Errors();
}

// The colour of one pixel of the display's screen as 0xRRGGBB, or -1.
long ScreenPixel(const std::string& display_name, int x, int y) {
  Display* display = XOpenDisplay(display_name.c_str());
  if (!display) return -1;
  long pixel = -1;
  if (XImage* image =
          XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap)) {
    pixel = static_cast<long>(XGetPixel(image, 0, 0) & 0xffffffu);
    XDestroyImage(image);
  }
  XCloseDisplay(display);
  return pixel;
}

TEST_F(ProgramWindow, TheEditorWindowCarriesTheProgramsIcon) {
  ChildProgram editor(program_, {}, env_.Path("editor.txt"), Env());
  ASSERT_TRUE(editor.WaitReady(60000)) << editor.Errors();
  ASSERT_TRUE(display_.XDoTool({"search", "--sync", "--onlyvisible", "--name", "^Pelagor 3D$"},
                               env_.Path("window.txt")))
      << ReadTextFile(env_.Path("window.txt"));
  const std::string window = ReadTextFile(env_.Path("window.txt"));
  // The window manager, the task bar and the window switcher read it from the window, whose
  // icon property starts with the picture's width and height: the program's picture of 256 by
  // 256 pixels (the manager puts a 48 by 48 one of its own on a window that has none).
  const std::string command =
      "DISPLAY=" + display_.Name() + " xprop -id " + window.substr(0, window.find('\n')) +
      " -notype -len 16 -f _NET_WM_ICON 32c ' $0 x $1' _NET_WM_ICON > " + env_.Path("icon.txt");
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string icon = ReadTextFile(env_.Path("icon.txt"));
  EXPECT_NE(icon.find("_NET_WM_ICON 256 x 256"), std::string::npos) << icon;
  // the manager's title bar shows it, for a look by eye
  const char* dir = std::getenv("TEST_BINARY_DIR");
  const std::string shot = std::string(dir ? dir : ".") + "/editor_window_icon.png";
  const std::string import =
      "DISPLAY=" + display_.Name() + " import -window root -crop 400x60+0+0 ";
  EXPECT_EQ(std::system((import + shot).c_str()), 0);
  ASSERT_TRUE(Activate("^Pelagor 3D$")) << ReadTextFile(env_.Path("xdotool.txt"));
  ASSERT_TRUE(Input({"key", "alt+F4"})) << ReadTextFile(env_.Path("xdotool.txt"));
  ASSERT_TRUE(editor.WaitExit(60000)) << editor.Errors();
}

// The scene bar floated with a double click on its title, then Exit: at the next start the
// bar is a shown window of its own again.
TEST_F(ProgramWindow, AFloatedSceneBarIsShownAtTheNextStart) {
  const std::string bar = "^Scene Objects Window$";
  const auto bar_shown = [&](int timeout_ms) {
    return display_.XDoTool({"search", "--sync", "--onlyvisible", "--name", bar},
                            env_.Path("bar.txt"), timeout_ms);
  };
  {
    ChildProgram editor(program_, {}, env_.Path("editor.txt"), Env());
    ASSERT_TRUE(editor.WaitReady(60000)) << editor.Errors();
    ASSERT_TRUE(Activate("^Pelagor 3D$")) << ReadTextFile(env_.Path("xdotool.txt"));
    ASSERT_FALSE(Shown(bar)) << "docked, the bar is no window of its own";
    // The bar's title, below the transformations bar at the frame's left.
    ASSERT_TRUE(Input({"mousemove", "60", "128", "click", "--repeat", "2", "1"}))
        << ReadTextFile(env_.Path("xdotool.txt"));
    ASSERT_TRUE(bar_shown(10000)) << "the double click floats the bar";
    ASSERT_TRUE(Activate("^Pelagor 3D$")) << ReadTextFile(env_.Path("xdotool.txt"));
    ASSERT_TRUE(Input({"key", "alt+F4"})) << ReadTextFile(env_.Path("xdotool.txt"));
    ASSERT_TRUE(editor.WaitExit(60000)) << editor.Errors();
  }
  ChildProgram editor(program_, {}, env_.Path("editor2.txt"), Env());
  ASSERT_TRUE(editor.WaitReady(60000)) << editor.Errors();
  EXPECT_TRUE(bar_shown(10000)) << "the floated bar is back";
  const char* dir = std::getenv("TEST_BINARY_DIR");
  const std::string shot = std::string(dir ? dir : ".") + "/editor_floated_bar.png";
  EXPECT_EQ(std::system(("DISPLAY=" + display_.Name() + " import -window root " + shot).c_str()), 0);
  ASSERT_TRUE(Activate("^Pelagor 3D$")) << ReadTextFile(env_.Path("xdotool.txt"));
  ASSERT_TRUE(Input({"key", "alt+F4"})) << ReadTextFile(env_.Path("xdotool.txt"));
  ASSERT_TRUE(editor.WaitExit(60000)) << editor.Errors();
}

TEST_F(ProgramWindow, LoadObjectShowsTheChosenModelInTheEditorView) {
  const std::string model = env_.Path("cube.x");
  const auto bytes = pelagor::xfile::writeXModel(pelagor::assets::cubeModel(""), {});
  ASSERT_EQ(WriteNewFile(model, bytes.data(), bytes.size()), int(bytes.size()));
  ChildProgram editor(program_, {}, env_.Path("editor.txt"), Env());
  ASSERT_TRUE(editor.WaitReady(60000)) << editor.Errors();
  ASSERT_TRUE(Activate("^Pelagor 3D$")) << ReadTextFile(env_.Path("xdotool.txt"));
  EXPECT_EQ(ScreenPixel(display_.Name(), 640, 600), 0x000000);  // the empty default scene
  ASSERT_TRUE(Input({"key", "F4"})) << ReadTextFile(env_.Path("xdotool.txt"));
  ASSERT_TRUE(ChooseFile("^Load X-Files$", model)) << ReadTextFile(env_.Path("xdotool.txt"));
  // The cube's near face fills the view in its blue (0.2, 0.3, 1) lit by the scene's ambient
  // light (136 of 255).
  auto blue = [](long p) {
    return p >= 0 && std::abs((p >> 16) - 27) <= 2 && std::abs((p >> 8 & 0xff) - 41) <= 2 &&
           std::abs((p & 0xff) - 136) <= 2;
  };
  long pixel = -1;
  for (int i = 0; i < 100 && !blue(pixel); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pixel = ScreenPixel(display_.Name(), 640, 600);
  }
  EXPECT_TRUE(blue(pixel)) << std::hex << pixel << " " << editor.Errors();
  ASSERT_TRUE(Activate("^Pelagor 3D$")) << ReadTextFile(env_.Path("xdotool.txt"));
  ASSERT_TRUE(Input({"key", "alt+F4"})) << ReadTextFile(env_.Path("xdotool.txt"));
  ASSERT_TRUE(editor.WaitExit(60000)) << editor.Errors();
  EXPECT_EQ(editor.ExitCode(), 0) << editor.Errors();
}

TEST_F(ProgramWindow, ASaverEndsOnAKeyAClickOrACloseRequest) {
  const std::string saver = InstalledSaver();
  const struct {
    const char* what;
    std::vector<std::string> input;
  } cases[] = {
      {"Escape", {"key", "Escape"}},     {"Space", {"key", "space"}},   {"a click", {"click", "1"}},
      {"a right click", {"click", "3"}}, {"Alt+F4", {"key", "alt+F4"}},
  };
  for (const auto& k : cases) {
    ChildProgram run(saver, {"/s"}, env_.Path("saver.txt"), Env());
    ASSERT_TRUE(run.WaitReady(60000)) << k.what << ": " << run.Errors();
    ASSERT_TRUE(Activate("^Screen Saver$"))
        << k.what << ": " << ReadTextFile(env_.Path("xdotool.txt"));
    ASSERT_TRUE(Input(k.input)) << k.what << ": " << ReadTextFile(env_.Path("xdotool.txt"));
    ASSERT_TRUE(run.WaitExit(60000)) << k.what << " did not end the saver: " << run.Errors();
    EXPECT_EQ(run.TermSignal(), 0) << k.what << ": " << run.Errors();
    EXPECT_EQ(run.ExitCode(), 0) << k.what << ": " << run.Errors();
  }
}

}  // namespace
