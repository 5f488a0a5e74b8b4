// The preview of an exported saver: started with "/p" and the number of a window of the test,
// it draws the saver's first scene from its pack inside a 160 x 120 child of that window.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QColor>
#include <QImage>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "tests/saver_app/child_program.h"
#include "tests/saver_app/program_under_test.h"
#include "platform/file_io.h"
#include "platform/native_path.h"
#include "platform/registry.h"
#include "tests/saver_app/private_display.h"
#include "engine/project/project.h"
#include "saver/app/player_mark.h"
#include "engine/scenefile/scene_file.h"
#include "tests/scenefile/scene_file_test_support.h"
#include "engine/datapack/screen_saver_export.h"
#include "tests/platform/temp_env.h"
#include "assets/x_models.h"

// Xlib last: its macros would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

namespace fs = std::filesystem;

// A part of the display's root window.
QImage Grab(Display* display, int x, int y, int width, int height) {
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

bool SceneBlue(QRgb p) {
  return std::abs(qRed(p) - 0) <= 2 && std::abs(qGreen(p) - 51) <= 2 &&
         std::abs(qBlue(p) - 153) <= 2;
}

bool Orange(QRgb p) {
  return qRed(p) >= 20 && qGreen(p) * 2 < qRed(p) && qGreen(p) > qBlue(p) && qBlue(p) <= 3;
}

class PreviewScene : public SceneFileTest {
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

  // An exported saver of one scene: an orange cube on a blue background.
  std::string ExportSaver() {
    fs::create_directories(Path("src"));
    QImage texture(8, 8, QImage::Format_RGB32);
    texture.fill(QColor(255, 64, 0));
    EXPECT_TRUE(texture.save(QString::fromStdString(Path("src/coral.png"))));
    const auto model =
        pelagor::xfile::writeXModel(pelagor::assets::cubeModel(Path("src/coral.png")), {});
    const std::string x = Path("src/reef.x");
    EXPECT_EQ(WriteNewFile(x, model.data(), model.size()), int(model.size()));
    CProject& project = TheProject();
    project.NewProject();
    scene.NewScene();
    scene.SetBackgroundColor(0.0f, 0.2f, 0.6f, 1.0f);
    const int slot = scene.LoadXObject(x.c_str(), -1);
    EXPECT_GE(slot, 0);
    CAnimTransform& place = scene.m_objects[static_cast<std::size_t>(slot)]->m_transform;
    const D3DXVECTOR3 size = place.m_scale;
    place.SetScale(size.x * 0.3f, size.y * 0.3f, size.z * 0.3f);
    place.SetAngles(0.6f, 0.5f, 0.0f);
    EXPECT_TRUE(scene_file::SaveScene(scene, Path("src/reef.X2").c_str()));
    EXPECT_GE(project.LoadScene(Path("src/reef.X2").c_str(), -1), 0);
    CProject::SetText(project.m_outputFile, env_.Path("Reef.scr"));
    EXPECT_TRUE(project.SaveProject(Path("src/reef.P3").c_str()));
    TheBuildSettings().program_path = program_;
    TheBuildSettings().write_player_mark = WritePlayerMark;
    EXPECT_EQ(BuildReportText(BuildScreenSaver(project)), "Done!");
    fs::rename(Path("src"), Path("moved"));  // the preview draws from the pack
    fs::create_directories(env_.Path("install/data"));
    fs::create_directories(env_.Path("runtime"));
    ::chmod(env_.Path("runtime").c_str(), 0700);
    EXPECT_TRUE(WriteRegString("Path", env_.Path("install")));
    return env_.Path("Reef.scr");
  }

  std::vector<std::string> Env() const {
    return ProgramEnv(display_, {"SDL_AUDIODRIVER=dummy", "XDG_RUNTIME_DIR=" + env_.Path("runtime")});
  }

  TempEnv env_;
  PrivateDisplay display_{false};
  std::string program_;
  bool set_up_ = false;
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

}  // namespace
