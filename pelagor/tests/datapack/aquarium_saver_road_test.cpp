// The aquarium saver as a screen-saver daemon starts it: a project holding the generated
// aquarium scene (with its aquarium object, so the player has a tank) is exported by the real
// build, the source folders are moved away, and the copy started with "/s" on a display of its
// own draws the tank with its fish, ends on a key with the tank settings saved, and leaves its
// private temporary folder gone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/storage/chunk_container.h"
#include "saver/creatures/creature_kinds.h"
#include "tests/saver_app/child_program.h"
#include "tests/saver_app/program_under_test.h"
#include "platform/file_io.h"
#include "platform/native_path.h"
#include "platform/registry.h"
#include "tests/saver_app/private_display.h"
#include "tests/datapack/screen_shot.h"
#include "engine/project/project.h"
#include "saver/app/player_mark.h"
#include "tests/scenefile/scene_file_test_support.h"
#include "engine/datapack/screen_saver_export.h"
#include "tests/platform/temp_env.h"

namespace {

namespace fs = std::filesystem;

class AquariumSaverRoad : public SceneFileTest {
 protected:
  void SetUp() override {
    ProgramUnderTest found;
    ASSERT_TRUE(FindProgramUnderTest(found, &display_, AquariumTools::kUsed));
    program_ = found.program;
    generator_ = found.generator;
    assets_ = found.assets;
    SceneFileTest::SetUp();
    // The scene's plants and creatures are kept when the build saves the scene again.
    RegisterCreatureKinds();
    set_up_ = true;
  }
  void TearDown() override {
    if (!set_up_) return;
    TheProject().DestroyScenes();
    TheBuildSettings() = ScreenSaverBuildSettings();
    SceneFileTest::TearDown();
  }

  std::vector<std::string> Env() const {
    return ProgramEnv(display_, {"XDG_RUNTIME_DIR=" + env_.Path("runtime")});
  }

  // The aquarium scene written afresh into "src/aquarium" (its plants and creatures read
  // from "src/creatures"), and a project of it, all in the folder "src".
  void BuildProject() {
    fs::create_directories(Path("src"));
    fs::copy(assets_ + "/creatures", Path("src/creatures"), fs::copy_options::recursive);
    {
      ChildProgram generate(generator_, {Path("src")}, env_.Path("generate.txt"),
                            {"EGL_PLATFORM=surfaceless"});
      ASSERT_TRUE(generate.WaitExit(120000));
      ASSERT_EQ(generate.ExitCode(), 0) << generate.Errors();
    }
    CProject& project = TheProject();
    project.NewProject();
    ASSERT_GE(project.LoadScene(Path("src/aquarium/aquarium.X2").c_str(), -1), 0);
    // The aquarium of the first tank mode, built as the aquarium edition: the player (its
    // name makes it one) and the data set's file.
    project.m_saverId = 3763;
    CProject::SetText(project.m_outputFile, env_.Path("aquarium.VQ"));
    ASSERT_TRUE(project.SaveProject(Path("src/aquarium.P3").c_str()));
    TheBuildSettings().aquarium = true;
    TheBuildSettings().player_path = env_.Path("Aquarium.scr");
    TheBuildSettings().program_path = program_;
    TheBuildSettings().write_player_mark = WritePlayerMark;
  }

  std::vector<std::string> PrivateFolders() const {
    std::vector<std::string> folders;
    for (const auto& e : fs::directory_iterator(env_.Path("runtime")))
      folders.push_back(e.path().filename().string());
    return folders;
  }

  TempEnv env_;
  PrivateDisplay display_{true};
  std::string program_, generator_, assets_;
  bool set_up_ = false;
};

TEST_F(AquariumSaverRoad, TheExportedTankSwimsEndsOnAKeyAndSavesItsSettings) {
  BuildProject();
  const ScreenSaverBuildReport report = BuildScreenSaver(TheProject());
  ASSERT_EQ(BuildReportText(report), "Done!");
  fs::rename(Path("src"), Path("moved"));

  // Installed as a first start leaves it: the copy in the Windows folder, the data set's
  // file and its fish in the data folder.
  fs::create_directories(env_.Path("install/data"));
  fs::copy_file(env_.Path("aquarium.VQ"), env_.Path("install/data/aquarium.VQ"));
  for (const auto& e : fs::directory_iterator(assets_ + "/fish"))
    fs::copy_file(e.path(), env_.Path("install/data/" + e.path().filename().string()));
  fs::create_directories(env_.Path("runtime"));
  ::chmod(env_.Path("runtime").c_str(), 0700);
  ASSERT_TRUE(WriteRegString("Path", env_.Path("install")));
  const std::string saver = env_.Path("Aquarium.scr");
  fs::create_directories(WindowsFolder());
  fs::copy_file(saver, WindowsFolder() + "/Aquarium.scr");
  const std::string settings_file = env_.Path("install/Pelagor.conf");
  fs::remove(settings_file);

  ChildProgram run(saver, {"/s"}, env_.Path("saver.txt"), Env());
  ASSERT_TRUE(run.WaitReady(60000)) << run.Errors();

  // The tank is drawn (its sand, water, plants and fish give many colours) and moves.
  QImage shot, later;
  bool drawn = false;
  for (int i = 0; i < 300 && !drawn; ++i) {
    shot = Screenshot(display_.Name());
    drawn = !shot.isNull() && Colours(shot) >= 12;
    if (!drawn) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  bool moves = false;
  for (int i = 0; i < 50 && drawn && !moves; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    later = Screenshot(display_.Name());
    moves = !later.isNull() && later != shot;
  }
  const std::string dir = std::getenv("TEST_BINARY_DIR") ? std::getenv("TEST_BINARY_DIR") : ".";
  shot.save(QString::fromStdString(dir + "/aquarium_saver_road.png"));
  EXPECT_TRUE(drawn) << dir << "/aquarium_saver_road.png " << Colours(shot) << "\n" << run.Errors();
  EXPECT_TRUE(moves) << run.Errors();
  const std::vector<std::string> folders = PrivateFolders();
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(folders[0].rfind("pelagor-", 0), 0u);

  ASSERT_TRUE(display_.XDoTool({"search", "--sync", "--onlyvisible", "--name",
                                "^(VSTL|Screen Saver)$", "windowactivate", "--sync"},
                               env_.Path("xdotool.txt")))
      << ReadTextFile(env_.Path("xdotool.txt"));
  ASSERT_TRUE(display_.XDoTool({"key", "space"}, env_.Path("xdotool.txt")));
  ASSERT_TRUE(run.WaitExit(60000)) << run.Errors();
  EXPECT_EQ(run.ExitCode(), 0) << run.Errors();
  EXPECT_TRUE(PrivateFolders().empty());

  // The settings file holds the record of the tank the saver id chose.
  const auto bytes = ReadWholeFile(settings_file);
  ASSERT_TRUE(bytes.has_value()) << settings_file;
  CChunkContainer outer;
  ASSERT_TRUE(outer.Deserialize(bytes->data(), bytes->size()));
  int size = 0;
  EXPECT_NE(outer.GetChunk(3763 + 2000, &size), nullptr);
  EXPECT_GT(size, 0);
}

}  // namespace
