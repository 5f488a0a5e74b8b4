// The player road of a built screen saver, as a screen-saver daemon starts it: a project of
// two scenes with a textured model and music is exported from the real program, the source
// folders are moved away, and the copy started with "/s" on a display of its own draws its
// scene from the pack, keeps its extracted files in a private folder, ends on a key and
// leaves that folder gone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QColor>
#include <QImage>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/saver_app/child_program.h"
#include "tests/saver_app/program_under_test.h"
#include "platform/file_io.h"
#include "platform/native_path.h"
#include "platform/registry.h"
#include "tests/saver_app/private_display.h"
#include "tests/datapack/screen_shot.h"
#include "engine/project/project.h"
#include "saver/app/player_mark.h"
#include "engine/scenefile/scene_file.h"
#include "tests/scenefile/scene_file_test_support.h"
#include "engine/datapack/screen_saver_export.h"
#include "tests/platform/temp_env.h"
#include "assets/x_models.h"

namespace {

namespace fs = std::filesystem;

bool Background(QRgb pixel) {
  return std::abs(qRed(pixel) - 0) <= 2 && std::abs(qGreen(pixel) - 51) <= 2 &&
         std::abs(qBlue(pixel) - 153) <= 2;
}

bool Orange(QRgb pixel) {
  return qRed(pixel) >= 20 && qGreen(pixel) * 2 < qRed(pixel) && qGreen(pixel) > qBlue(pixel) &&
         qBlue(pixel) <= 3;
}

class SaverRoad : public SceneFileTest {
 protected:
  void SetUp() override {
    ProgramUnderTest found;
    ASSERT_TRUE(FindProgramUnderTest(found, &display_));
    program_ = found.program;
    SceneFileTest::SetUp();
    set_up_ = true;
  }
  void TearDown() override {
    if (!set_up_) return;
    TheProject().DestroyScenes();
    TheBuildSettings() = ScreenSaverBuildSettings();
    SceneFileTest::TearDown();
  }

  // Two scenes of a textured cube on a blue background, the music and the project, all in
  // the folder "src".
  void BuildProject() {
    fs::create_directories(Path("src"));
    QImage texture(8, 8, QImage::Format_RGB32);
    texture.fill(QColor(255, 64, 0));
    ASSERT_TRUE(texture.save(QString::fromStdString(Path("src/coral.png"))));
    const auto model =
        pelagor::xfile::writeXModel(pelagor::assets::cubeModel(Path("src/coral.png")), {});
    CProject& project = TheProject();
    project.NewProject();
    for (const char* name : {"reef", "lagoon"}) {
      const std::string x = Path(std::string("src/") + name + ".x");
      ASSERT_EQ(WriteNewFile(x, model.data(), model.size()), int(model.size()));
      scene.NewScene();
      scene.SetBackgroundColor(0.0f, 0.2f, 0.6f, 1.0f);
      const int slot = scene.LoadXObject(x.c_str(), -1);
      ASSERT_GE(slot, 0);
      // Small enough to stand on the scene's background, turned to show three faces.
      CAnimTransform& place = scene.m_objects[static_cast<std::size_t>(slot)]->m_transform;
      const D3DXVECTOR3 size = place.m_scale;
      place.SetScale(size.x * 0.3f, size.y * 0.3f, size.z * 0.3f);
      place.SetAngles(0.6f, 0.5f, 0.0f);
      const std::string file = Path(std::string("src/") + name + ".X2");
      ASSERT_TRUE(scene_file::SaveToFile(scene, file.c_str()));
      ASSERT_GE(project.LoadScene(file.c_str(), -1), 0);
    }
    WriteBytes(Path("src/waves.wav"), {'R', 'I', 'F', 'F'});
    CProject::SetText(project.m_musicFile, Path("src/waves.wav"));
    CProject::SetText(project.m_outputFile, env_.Path("Reef.scr"));
    ASSERT_TRUE(project.SaveProject(Path("src/reef.P3").c_str()));
    TheBuildSettings().program_path = program_;
    TheBuildSettings().write_player_mark = WritePlayerMark;
  }

  std::vector<std::string> Env() const {
    // No sound server: its client would make a folder of its own in the runtime folder.
    return ProgramEnv(display_,
                      {"XDG_RUNTIME_DIR=" + env_.Path("runtime"), "SDL_AUDIODRIVER=dummy"});
  }

  std::vector<std::string> PrivateFolders() const {
    std::vector<std::string> folders;
    for (const auto& e : fs::directory_iterator(env_.Path("runtime")))
      folders.push_back(e.path().filename().string());
    return folders;
  }

  TempEnv env_;
  PrivateDisplay display_{true};
  std::string program_;
  bool set_up_ = false;
};

TEST_F(SaverRoad, TheExportedCopyPlaysFromItsPackAndCleansUpAfterAKey) {
  BuildProject();
  const ScreenSaverBuildReport report = BuildScreenSaver(TheProject());
  ASSERT_EQ(BuildReportText(report), "Done!");
  // The sources go away: the copy has to play from its pack.
  fs::rename(Path("src"), Path("moved"));
  fs::create_directories(env_.Path("install/data"));
  fs::create_directories(env_.Path("runtime"));
  ::chmod(env_.Path("runtime").c_str(), 0700);
  ASSERT_TRUE(WriteRegString("Path", env_.Path("install")));

  // Installed as a first start would install it: a copy of the same size in the Windows
  // folder.
  const std::string saver = env_.Path("Reef.scr");
  fs::create_directories(WindowsFolder());
  fs::copy_file(saver, WindowsFolder() + "/Reef.scr");
  ChildProgram run(saver, {"/s"}, env_.Path("saver.txt"), Env());
  ASSERT_TRUE(run.WaitReady(60000)) << run.Errors();

  // The cube stands lit in its texture's orange on the scene's blue (the model's own colour
  // without its texture is blue): the model and its texture came from the pack.
  QImage shot;
  bool drawn = false;
  for (int i = 0; i < 200 && !drawn; ++i) {
    shot = Screenshot(display_.Name());
    drawn = !shot.isNull() && Orange(shot.pixel(shot.width() / 2, shot.height() / 2)) &&
            Background(shot.pixel(20, 20));
    if (!drawn) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  const std::string png =
      std::string(std::getenv("TEST_BINARY_DIR") ? std::getenv("TEST_BINARY_DIR") : ".") +
      "/saver_road.png";
  shot.save(QString::fromStdString(png));
  EXPECT_TRUE(drawn) << png << " " << std::hex << shot.pixel(shot.width() / 2, shot.height() / 2)
                     << "\n"
                     << run.Errors();

  // What it extracted sits in one private folder of its own.
  const std::vector<std::string> folders = PrivateFolders();
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(folders[0].rfind("pelagor-", 0), 0u);
  EXPECT_TRUE(fs::exists(env_.Path("runtime/" + folders[0] + "/reef.X2")));
  EXPECT_FALSE(fs::exists(env_.Path("runtime/" + folders[0] + "/reef.x")));  // media stay packed

  ASSERT_TRUE(display_.XDoTool(
      {"search", "--sync", "--onlyvisible", "--name", "^Screen Saver$", "windowactivate", "--sync"},
      env_.Path("xdotool.txt")))
      << ReadTextFile(env_.Path("xdotool.txt"));
  ASSERT_TRUE(display_.XDoTool({"key", "space"}, env_.Path("xdotool.txt")));
  ASSERT_TRUE(run.WaitExit(60000)) << run.Errors();
  EXPECT_EQ(run.ExitCode(), 0) << run.Errors();
  EXPECT_TRUE(PrivateFolders().empty());
}

}  // namespace
