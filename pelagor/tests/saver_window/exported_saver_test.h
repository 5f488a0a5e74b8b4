// What the tests of exported savers start from: the built program, a display of the test's
// own, and savers made by the real build from a scene of one cube, in the generic edition or
// in the aquarium edition (a player and its data file); the scene's sources are moved away
// afterwards, so that what a saver draws comes from its pack.
#pragma once

#include <sys/stat.h>

#include <QColor>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/x_models.h"
#include "engine/datapack/screen_saver_export.h"
#include "engine/project/project.h"
#include "engine/scenefile/scene_file.h"
#include "platform/file_io.h"
#include "platform/registry.h"
#include "saver/app/player_mark.h"
#include "tests/platform/temp_env.h"
#include "tests/saver_app/private_display.h"
#include "tests/saver_app/program_under_test.h"
#include "tests/scenefile/scene_file_test_support.h"

// Xlib last: its macros would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// A part of the display's root window.
inline QImage Grab(Display* display, int x, int y, int width, int height) {
  QImage shot;
  if (XImage* image =
          XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                    static_cast<unsigned>(height), AllPlanes, ZPixmap)) {
    shot = QImage(width, height, QImage::Format_RGB32);
    for (int row = 0; row < height; ++row)
      for (int column = 0; column < width; ++column)
        shot.setPixel(column, row, static_cast<QRgb>(XGetPixel(image, column, row) | 0xff000000u));
    XDestroyImage(image);
  }
  return shot;
}

// The background of the generic saver's scene, within 2 of each channel.
inline bool SceneBlue(QRgb p) {
  return std::abs(qRed(p) - 0) <= 2 && std::abs(qGreen(p) - 51) <= 2 &&
         std::abs(qBlue(p) - 153) <= 2;
}

// The lit faces of its cube.
inline bool Orange(QRgb p) {
  return qRed(p) >= 20 && qGreen(p) * 2 < qRed(p) && qGreen(p) > qBlue(p) && qBlue(p) <= 3;
}

class ExportedSaverTest : public SceneFileTest {
 protected:
  // What the build makes of the scene.
  struct Saver {
    std::string name;          // the project's name (the Setup window's title)
    std::string file;          // the player, in the test's folder
    bool aquarium = false;     // the aquarium edition: the data file is <name>.VQ beside it
    int saver_id = 0;          // the project's scene kind code
    QColor cube{255, 64, 0};   // the cube's texture
    QColor background{0, 51, 153};
  };

  explicit ExportedSaverTest(bool window_manager = false) : display_(window_manager) {}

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

  // The player's path; the installation folder (with its data folder) is the test's.
  std::string ExportSaver(const Saver& saver) {
    namespace fs = std::filesystem;
    const std::string src = Path(saver.name + "-src");
    fs::create_directories(src);
    QImage texture(8, 8, QImage::Format_RGB32);
    texture.fill(saver.cube);
    EXPECT_TRUE(texture.save(QString::fromStdString(src + "/coral.png")));
    const auto model =
        pelagor::xfile::writeXModel(pelagor::assets::cubeModel(src + "/coral.png"), {});
    const std::string x = src + "/reef.x";
    EXPECT_EQ(WriteNewFile(x, model.data(), model.size()), int(model.size()));
    // Each build starts from the test's own scene: a scene of an earlier build is no part of it.
    CProject& project = TheProject();
    project.DestroyScenes();
    TheCurrentScene() = &scene;
    project.NewProject();
    scene.NewScene();
    scene.SetBackgroundColor(saver.background.redF(), saver.background.greenF(),
                             saver.background.blueF(), 1.0f);
    const int slot = scene.LoadXObject(x.c_str(), -1);
    EXPECT_GE(slot, 0);
    CAnimTransform& place = scene.m_objects[static_cast<std::size_t>(slot)]->m_transform;
    const D3DXVECTOR3 size = place.m_scale;
    place.SetScale(size.x * 0.3f, size.y * 0.3f, size.z * 0.3f);
    place.SetAngles(0.6f, 0.5f, 0.0f);
    EXPECT_TRUE(scene_file::SaveToFile(scene, (src + "/reef.X2").c_str()));
    EXPECT_GE(project.LoadScene((src + "/reef.X2").c_str(), -1), 0);
    CProject::SetText(project.m_name, saver.name);
    project.m_saverId = saver.saver_id;
    const std::string player = env_.Path(saver.file);
    ScreenSaverBuildSettings& build = TheBuildSettings();
    build = ScreenSaverBuildSettings();
    build.aquarium = saver.aquarium;
    build.player_path = player;
    CProject::SetText(project.m_outputFile,
                      saver.aquarium ? env_.Path(saver.name + ".VQ") : player);
    EXPECT_TRUE(project.SaveProject((src + "/reef.P3").c_str()));
    build.program_path = program_;
    build.write_player_mark = WritePlayerMark;
    EXPECT_EQ(BuildReportText(BuildScreenSaver(project)), "Done!");
    fs::rename(src, Path(saver.name + "-moved"));
    fs::create_directories(env_.Path("install/data"));
    fs::create_directories(env_.Path("runtime"));
    ::chmod(env_.Path("runtime").c_str(), 0700);
    EXPECT_TRUE(WriteRegString("Path", env_.Path("install")));
    return player;
  }

  std::vector<std::string> Env() const {
    return ProgramEnv(display_, {"SDL_AUDIODRIVER=dummy", "XDG_RUNTIME_DIR=" + env_.Path("runtime")});
  }

  TempEnv env_;
  PrivateDisplay display_;
  std::string program_;
  bool set_up_ = false;
};
