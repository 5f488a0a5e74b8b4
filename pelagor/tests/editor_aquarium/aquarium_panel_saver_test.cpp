// The aquarium saver built with the build panel's "Build" from the generated aquarium scene,
// with the fish folder of the build and no fish installed beside the data set: started with
// "/s" on a display of its own it draws the tank, its fish coming from its own pack, and
// ends on a key.
#include <gtest/gtest.h>

#include "saver/creatures/creature_kinds.h"
#include <sys/stat.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "tests/saver_app/child_program.h"
#include "tests/saver_app/program_under_test.h"
#include "editor/build_panel.h"
#include "saver/tankcore/fish_table.h"
#include "platform/file_io.h"
#include "platform/messages.h"
#include "platform/native_path.h"
#include "platform/registry.h"
#include "tests/saver_app/private_display.h"
#include "engine/project/project.h"
#include "tests/support/qt_test_application.h"
#include "saver/app/app_state.h"
#include "saver/app/player_mark.h"
#include "tests/scenefile/scene_file_test_support.h"
#include "engine/datapack/screen_saver_export.h"
#include "tests/datapack/screen_shot.h"
#include "saver/tankcore/tank_state.h"
#include "tests/platform/temp_env.h"

namespace {

const auto* const kApp = AddQtTestApplication<QApplication>();
namespace fs = std::filesystem;

class AquariumPanelSaver : public SceneFileTest {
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
    old_box_ = SetMessageBoxHook([this](std::string_view, std::string_view text) {
      boxes_.emplace_back(text);
      return kMessageOk;
    });
    set_up_ = true;
  }
  void TearDown() override {
    if (!set_up_) return;
    SetMessageBoxHook(old_box_);
    TheProject().DestroyScenes();
    TheBuildSettings() = ScreenSaverBuildSettings();
    TheAppState().aquarium = 0;
    SceneFileTest::TearDown();
  }

  std::vector<std::string> Env() const {
    return ProgramEnv(display_, {"XDG_RUNTIME_DIR=" + env_.Path("runtime")});
  }

  TempEnv env_;
  PrivateDisplay display_{true};
  std::string program_, generator_, assets_;
  std::vector<std::string> boxes_;
  MessageBoxHook old_box_;
  bool set_up_ = false;
};

TEST_F(AquariumPanelSaver, TheBuiltTankSwimsWithTheFishOfItsPack) {
  // The generated aquarium scene and a project of it, loaded as the editor loads one.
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
  project.m_saverId = 3763;
  ASSERT_TRUE(project.SaveProject(Path("src/aquarium.P3").c_str()));
  TheAppState().aquarium = 1;  // what loading an aquarium project sets
  ScreenSaverBuildSettings& settings = TheBuildSettings();
  settings.program_path = program_;
  settings.write_player_mark = WritePlayerMark;
  settings.species = [] {
    BuildSpeciesTable();
    std::vector<BuildSpecies> fish_table;
    for (int slot = 0; slot < 50; ++slot)
      if (const FishSpecies* s = SpeciesSlot(slot))
        fish_table.push_back({s->level, s->meshFile, s->skinFile});
    return fish_table;
  };
  settings.tank_set_level = [] { return g_tankState.setLevel; };
  ASSERT_TRUE(WriteRegString("AquaFishDir", assets_ + "/fish"));
  ASSERT_TRUE(WriteRegString("AquaPlayer", env_.Path("Aquarium.scr")));

  // The output file typed into the panel, then "Build" (the load's own messages aside).
  boxes_.clear();
  CSaverBuildPanel panel;
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  panel.Select(nullptr);
  panel.Edit(1180)->setFocus();
  QTest::keyClicks(panel.Edit(1180), QString::fromStdString(env_.Path("aquarium.VQ")));
  QTest::mouseClick(panel.findChild<QPushButton*>("1179"), Qt::LeftButton);
  ASSERT_EQ(boxes_, std::vector<std::string>{"Done!\r\n"});
  fs::rename(Path("src"), Path("moved"));

  // Installed with the data set alone: no fish files anywhere but in the saver.
  fs::create_directories(env_.Path("install/data"));
  fs::copy_file(env_.Path("aquarium.VQ"), env_.Path("install/data/aquarium.VQ"));
  fs::create_directories(env_.Path("runtime"));
  ::chmod(env_.Path("runtime").c_str(), 0700);
  ASSERT_TRUE(WriteRegString("Path", env_.Path("install")));
  fs::create_directories(WindowsFolder());
  fs::copy_file(env_.Path("Aquarium.scr"), WindowsFolder() + "/Aquarium.scr");

  ChildProgram run(env_.Path("Aquarium.scr"), {"/s"}, env_.Path("saver.txt"), Env());
  ASSERT_TRUE(run.WaitReady(60000)) << run.Errors();
  QImage shot, later;
  bool drawn = false;
  for (int i = 0; i < 300 && !drawn; ++i) {
    shot = Screenshot(display_.Name());
    drawn = !shot.isNull() && Colours(shot) >= 12;
    if (!drawn) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // Let the fish swim in a little before the picture that is kept.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  later = Screenshot(display_.Name());
  const std::string dir = std::getenv("TEST_BINARY_DIR") ? std::getenv("TEST_BINARY_DIR") : ".";
  later.save(QString::fromStdString(dir + "/aquarium_panel_saver.png"));
  EXPECT_TRUE(drawn) << run.Errors();
  EXPECT_NE(later, shot) << "the tank moves";

  ASSERT_TRUE(display_.XDoTool({"search", "--sync", "--onlyvisible", "--name",
                                "^(VSTL|Screen Saver)$", "windowactivate", "--sync"},
                               env_.Path("xdotool.txt")))
      << ReadTextFile(env_.Path("xdotool.txt"));
  ASSERT_TRUE(display_.XDoTool({"key", "space"}, env_.Path("xdotool.txt")));
  ASSERT_TRUE(run.WaitExit(60000)) << run.Errors();
  EXPECT_EQ(run.ExitCode(), 0) << run.Errors();
}

}  // namespace
