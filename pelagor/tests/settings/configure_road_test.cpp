// "/c" on a built screen saver, as the screen-saver daemon starts it: a saver
// without a settings movie opens the setup dialog, one with a movie opens the
// settings window; each ends the program when the user closes it. The first
// saver start installs the copy and opens its configuration window too.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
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

namespace {

using Bytes = std::vector<std::uint8_t>;

class ConfigureRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramUnderTest found;
    ASSERT_TRUE(FindProgramUnderTest(found, &display_));
    program_ = found.program;
  }

  std::vector<std::string> Env() const { return ProgramEnv(display_); }

  // A marked copy of the program whose pack holds the given entries.
  std::string Saver(const std::vector<const char*>& entries) {
    CPackage package;
    for (const char* entry : entries) package.Add("MOVIE", 5, entry);
    const std::string path = env_.Path("reef_player");
    EXPECT_TRUE(WriteMarkedCopy(program_, package, path));
    return path;
  }

  bool Activate(const std::string& title) const {
    return display_.XDoTool(
        {"search", "--sync", "--onlyvisible", "--name", title, "windowactivate", "--sync"},
        env_.Path("xdotool.txt"));
  }
  bool Key(const std::string& key) const {
    return display_.XDoTool({"key", key}, env_.Path("xdotool.txt"));
  }
  // The whole screen, to look at.
  void Shot(const std::string& name) const {
    const char* dir = std::getenv("TEST_BINARY_DIR");
    const std::string command = "DISPLAY=" + display_.Name() + " import -window root '" +
                                std::string(dir ? dir : ".") + "/" + name + "' 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }

  TempEnv env_;
  PrivateDisplay display_{true};
  std::string program_;
};

TEST_F(ConfigureRoad, ASaverWithoutAMovieOpensTheSetupDialog) {
  ChildProgram run(Saver({"scrdata"}), {"/c"}, env_.Path("run.txt"), Env());
  ASSERT_TRUE(Activate("Setup$")) << ReadTextFile(env_.Path("xdotool.txt")) << run.Errors();
  Shot("configure_setup_180.png");
  // The display button runs the device dialog of the render framework.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Key("Tab"));
  ASSERT_TRUE(Key("space"));
  ASSERT_TRUE(Activate("^Sélection des paramètres de rendu$"))
      << ReadTextFile(env_.Path("xdotool.txt")) << run.Errors();
  Shot("configure_device_144.png");
  ASSERT_TRUE(Key("Escape"));
  ASSERT_TRUE(Activate("Setup$")) << ReadTextFile(env_.Path("xdotool.txt")) << run.Errors();
  ASSERT_TRUE(Key("Escape"));  // Escape leaves the dialog open
  EXPECT_FALSE(run.WaitExit(500));
  ASSERT_TRUE(Key("Return"));  // OK
  ASSERT_TRUE(run.WaitExit(60000)) << run.Errors();
  EXPECT_EQ(run.ExitCode(), 0) << run.Errors();
}

TEST_F(ConfigureRoad, ASaverWithAMovieOpensTheSettingsWindow) {
  ChildProgram run(Saver({"scrdata", "sflash"}), {"/c"}, env_.Path("run.txt"), Env());
  ASSERT_TRUE(Activate("^Pelagor 2$")) << ReadTextFile(env_.Path("xdotool.txt")) << run.Errors();
  Shot("configure_settings_196.png");
  // The movie was written where the window loads it from.
  auto movie = ReadWholeFile(env_.Path("data/pelagor/drive_c/data/fish3d.dat"));
  ASSERT_TRUE(movie.has_value());
  EXPECT_EQ(std::string(movie->begin(), movie->end()), "MOVIE");
  ASSERT_TRUE(Key("Return"));  // Enter goes to the movie
  EXPECT_FALSE(run.WaitExit(500));
  ASSERT_TRUE(Key("Escape"));
  ASSERT_TRUE(run.WaitExit(60000)) << run.Errors();
  EXPECT_EQ(run.ExitCode(), 0) << run.Errors();
}

TEST_F(ConfigureRoad, TheFirstSaverStartInstallsTheCopyAndOpensItsConfiguration) {
  const std::string saver = Saver({"scrdata"});
  ChildProgram first(saver, {"/s"}, env_.Path("first.txt"), Env());
  ASSERT_TRUE(Activate("Setup$")) << ReadTextFile(env_.Path("xdotool.txt")) << first.Errors();
  EXPECT_EQ(FileSizeOf(WindowsFolder() + "/reef_player.scr"), FileSizeOf(saver));
  ASSERT_TRUE(Key("Return"));
  ASSERT_TRUE(first.WaitExit(60000)) << first.Errors();
  EXPECT_EQ(first.ExitCode(), 1) << "the saver is not shown on this start: " << first.Errors();
  // Once installed, "/s" shows the saver.
  ChildProgram saver_run(saver, {"/s"}, env_.Path("saver.txt"), Env());
  EXPECT_TRUE(saver_run.WaitReady(60000)) << saver_run.Errors();
}

}  // namespace
