// A built saver plays its project's music with the saver's first choice, "Music On": the music
// is a WMA file in ASF, packed by the real build, its source folder moved away, and the copy
// started with "/s" on a display of its own with SDL's disk sound driver, whose output must
// carry the file's tone. Both roads: a plain saver of one scene, and the aquarium edition
// (the generated aquarium scene, the project read from its data set's file).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QColor>
#include <QImage>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "assets/x_models.h"
#include "engine/datapack/screen_saver_export.h"
#include "engine/project/project.h"
#include "engine/scenefile/scene_file.h"
#include "platform/file_io.h"
#include "platform/native_path.h"
#include "platform/registry.h"
#include "saver/app/player_mark.h"
#include "saver/creatures/creature_kinds.h"
#include "tests/datapack/screen_shot.h"
#include "tests/music/music_files.h"
#include "tests/music/played_sound.h"
#include "tests/platform/temp_env.h"
#include "tests/saver_app/child_program.h"
#include "tests/saver_app/private_display.h"
#include "tests/saver_app/program_under_test.h"
#include "tests/scenefile/scene_file_test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace played_sound;

class SaverMusicRoad : public SceneFileTest {
 protected:
  void SetUp() override {
    ProgramUnderTest found;
    ASSERT_TRUE(FindProgramUnderTest(found, &display_, AquariumTools::kUsed));
    program_ = found.program;
    generator_ = found.generator;
    assets_ = found.assets;
    SceneFileTest::SetUp();
    RegisterCreatureKinds();
    set_up_ = true;
  }
  void TearDown() override {
    if (!set_up_) return;
    TheProject().DestroyScenes();
    TheBuildSettings() = ScreenSaverBuildSettings();
    SceneFileTest::TearDown();
  }

  // The project's music, a tone of its own frequency for each road, beside the scenes.
  void AddMusic(double hz) {
    ASSERT_TRUE(WriteAsfTone(Path("src/tone.asf"), "wmav2", hz, 3.0));
    CProject::SetText(TheProject().m_musicFile, Path("src/tone.asf"));
  }

  // The built copy installed where a first start leaves it, run with "/s" for a few seconds
  // with no settings file (so with "Music On"), then ended on a key; what it played is kept.
  Stereo RunInstalled(const std::string& saver) {
    fs::rename(Path("src"), Path("moved"));  // the music has to come from the pack
    fs::create_directories(env_.Path("install/data"));
    fs::create_directories(env_.Path("runtime"));
    ::chmod(env_.Path("runtime").c_str(), 0700);
    EXPECT_TRUE(WriteRegString("Path", env_.Path("install")));
    fs::create_directories(WindowsFolder());
    fs::copy_file(saver, WindowsFolder() + "/" + fs::path(saver).filename().string(),
                  fs::copy_options::overwrite_existing);
    const std::string sound = env_.Path("played.raw");
    ChildProgram run(saver, {"/s"}, env_.Path("saver.txt"),
                     ProgramEnv(display_, {"XDG_RUNTIME_DIR=" + env_.Path("runtime"),
                                           "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + sound}));
    EXPECT_TRUE(run.WaitReady(60000)) << run.Errors();
    // Until two seconds of sound have been written after the first frames, at most 15 s.
    std::uintmax_t start = 0;
    Stereo played;
    for (int i = 0; i < 150 && !run.WaitExit(0); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      std::error_code ec;
      const std::uintmax_t size = fs::file_size(sound, ec);
      if (ec || size == 0) continue;
      if (start == 0) start = size + kRate * kFrameBytes;  // past the saver's first frames
      if (size > start + 2 * kRate * kFrameBytes) {
        played = Read(sound, start / kFrameBytes * kFrameBytes, size / kFrameBytes * kFrameBytes);
        if (Rms(played.left) > kHeard) break;
        start = size;
      }
    }
    Screenshot(display_.Name())
        .save(QString::fromStdString(ShotDir() + "/" + fs::path(saver).stem().string() + "_music.png"));
    EXPECT_TRUE(display_.XDoTool({"search", "--sync", "--onlyvisible", "--name",
                                  "^(VSTL|Screen Saver)$", "windowactivate", "--sync"},
                                 env_.Path("xdotool.txt")))
        << ReadTextFile(env_.Path("xdotool.txt"));
    EXPECT_TRUE(display_.XDoTool({"key", "space"}, env_.Path("xdotool.txt")));
    EXPECT_TRUE(run.WaitExit(60000)) << run.Errors();
    EXPECT_EQ(run.ExitCode(), 0) << run.Errors();
    return played;
  }

  static std::string ShotDir() {
    const char* dir = std::getenv("TEST_BINARY_DIR");
    return dir ? dir : ".";
  }

  TempEnv env_;
  PrivateDisplay display_{true};
  std::string program_, generator_, assets_;
  bool set_up_ = false;
};

TEST_F(SaverMusicRoad, APlainSaverPlaysItsWmaMusic) {
  fs::create_directories(Path("src"));
  const auto model = pelagor::xfile::writeXModel(pelagor::assets::cubeModel(""), {});
  ASSERT_EQ(WriteNewFile(Path("src/cube.x"), model.data(), model.size()), int(model.size()));
  CProject& project = TheProject();
  project.NewProject();
  scene.NewScene();
  ASSERT_GE(scene.LoadXObject(Path("src/cube.x").c_str(), -1), 0);
  ASSERT_TRUE(scene_file::SaveToFile(scene, Path("src/cube.X2").c_str()));
  ASSERT_GE(project.LoadScene(Path("src/cube.X2").c_str(), -1), 0);
  AddMusic(440);
  CProject::SetText(project.m_outputFile, env_.Path("Cube.scr"));
  ASSERT_TRUE(project.SaveProject(Path("src/cube.P3").c_str()));
  TheBuildSettings().program_path = program_;
  TheBuildSettings().write_player_mark = WritePlayerMark;
  ASSERT_EQ(BuildReportText(BuildScreenSaver(project)), "Done!");

  const Stereo played = RunInstalled(env_.Path("Cube.scr"));
  EXPECT_GT(Rms(played.left), kHeard);
  EXPECT_NEAR(CrossingHz(played.left), 440.0, 440.0 * 0.03);
}

TEST_F(SaverMusicRoad, TheAquariumSaverPlaysItsProjectsWmaMusic) {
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
  AddMusic(660);
  CProject::SetText(project.m_outputFile, env_.Path("aquarium.VQ"));
  ASSERT_TRUE(project.SaveProject(Path("src/aquarium.P3").c_str()));
  TheBuildSettings().aquarium = true;
  TheBuildSettings().player_path = env_.Path("Aquarium.scr");
  TheBuildSettings().program_path = program_;
  TheBuildSettings().write_player_mark = WritePlayerMark;
  ASSERT_EQ(BuildReportText(BuildScreenSaver(project)), "Done!");
  fs::create_directories(env_.Path("install/data"));
  fs::copy_file(env_.Path("aquarium.VQ"), env_.Path("install/data/aquarium.VQ"));
  for (const auto& e : fs::directory_iterator(assets_ + "/fish"))
    fs::copy_file(e.path(), env_.Path("install/data/" + e.path().filename().string()));

  const Stereo played = RunInstalled(env_.Path("Aquarium.scr"));
  EXPECT_GT(Rms(played.left), kHeard);
  EXPECT_NEAR(CrossingHz(played.left), 660.0, 660.0 * 0.03);
}

}  // namespace
