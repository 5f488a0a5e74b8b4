// The application object on the framework and the real device (off-screen).
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <cmath>
#include <cstring>
#include <memory>

#include "render/framework/framework_hooks.h"
#include "platform/clock.h"
#include "platform/registry.h"
#include "saver/app/app_state.h"
#include "saver/app/editor_settings.h"
#include "saver/app/frame_texts.h"
#include "app/scene_connection.h"
#include "platform/file_dialog.h"
#include "platform/messages.h"
#include "assets/x_models.h"
#include <filesystem>
#include <fstream>
#include "engine/objects/engine_context.h"
#include "engine/scene/scene.h"
#include "saver/app/scene_app.h"
#include "tests/support/offscreen_device.h"
#include "tests/support/qt_test_application.h"
#include "tests/platform/temp_env.h"

namespace {

// Drives a CSceneApp through device creation, frames, device loss, commands, timer ticks and exit,
// and checks pixels, counters and stored profile values. The fixture owns a small widget and two
// hand-moved clocks, and hooks on the application count project steps and scene changes. A test
// builds the object with Make(), adjusts hooks or state, and then calls CreateWindowAndDevice() if
// it needs a device. Application state and editor settings are global, so they are reset around
// the tests.
const auto* const kApp = AddQtTestApplication<QApplication>();

// The application gets raw pointers and hooks into this fixture, so it must be gone before the
// fixture's members are.
class SceneAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRegistryKey("Quenmark");
    TheAppState() = AppState();
    TheEditorSettings() = EditorSettings();
    // A pointer to a member is handed over here, which is why TearDown() has to take it back.
    SetMillisecondClock(&clock);
    window = std::make_unique<QWidget>();
    window->resize(320, 240);
    window->show();
  }
  void TearDown() override {
    // The application goes first, while the clock, window and global state it may use still exist.
    app.reset();
    SetMillisecondClock(nullptr);
    TheAppState() = AppState();
  }

  // Builds the application without a device, so a test can still change hooks or state before
  // CreateWindowAndDevice(). The hooks replace the project and scene work with counters; a test
  // that needs real scene work installs its own afterwards.
  CSceneApp& Make() {
    app = std::make_unique<CSceneApp>();
    app->Clock().SetSource(time);
    app->m_renderWindow = window.get();
    app->Hooks().step_project = [this] { ++project_steps; };
    app->Hooks().set_project_time = [this](float t) { project_time = t; };
    app->Hooks().create_scene = [this] { ++scenes_created; };
    app->Hooks().clear_scene = [this] { ++scenes_cleared; };
    return *app;
  }
  // Moves both clocks by the same milliseconds.
  void Advance(std::uint32_t ms) {
    clock.Advance(ms);
    // The two clocks differ in unit: 400 ms moves the first by 400 and the time source by 0.4
    // seconds.
    time->Advance(ms / 1000.0);
  }
  // Reads the current render target back into an image. It needs a created device, and it shows
  // whatever was drawn last.
  QImage Frame() {
    ComPtr<IDirect3DSurface8> target;
    EXPECT_EQ(app->m_device->GetRenderTarget(target.out()), D3D_OK);
    UINT width = 0, height = 0;
    const std::vector<BYTE> pixels = ReadSurface(target, &width, &height);
    QImage image(int(width), int(height), QImage::Format_ARGB32);
    // Copies only when the buffer holds exactly four bytes per pixel, so the row copies cannot run
    // past its end.
    if (pixels.size() == std::size_t{width} * height * 4)
      for (UINT y = 0; y < height; ++y)
        std::memcpy(image.scanLine(int(y)), pixels.data() + std::size_t{y} * width * 4, width * 4);
    return image;
  }

  TempEnv env;
  ManualClock clock{1000};
  std::shared_ptr<framework::ManualTimeSource> time =
      std::make_shared<framework::ManualTimeSource>();
  std::unique_ptr<QWidget> window;
  std::unique_ptr<CSceneApp> app;
  int project_steps = 0, scenes_created = 0, scenes_cleared = 0;
  // A negative start value shows that the hook has not been called yet.
  float project_time = -1.0f;
};

TEST_F(SceneAppTest, DeviceCreationStartsTheTimerFontSceneAndProjection) {
  // These values must be stored before the device exists, since the checks after creation expect
  // them in the editor settings.
  WriteProfileInt("Ed", "GridSize", 250);
  WriteProfileString("Dirs", "5", "Sea\\");
  CSceneApp& a = Make();
  EXPECT_EQ(a.m_windowTitle, "VSTL");
  ASSERT_EQ(a.CreateWindowAndDevice(), S_OK);
  EXPECT_EQ(a.Timers().PeriodOf(0), 7);
  EXPECT_EQ(TheDevice(), a.m_device);
  ASSERT_NE(a.StatusFont()->Texture(), nullptr);
  EXPECT_EQ(a.StatusFont()->TextureWidth(), 256);
  EXPECT_EQ(scenes_created, 1);
  EXPECT_FLOAT_EQ(TheEditorSettings().grid_size, 250.0f);
  EXPECT_EQ(TheEditorSettings().search_folders[5], "Sea\\");
  // Folder 0 was not written to the profile, so it keeps its default while folder 5 is replaced.
  EXPECT_EQ(TheEditorSettings().search_folders[0], "Textures\\");

  DWORD ambient = 0;
  a.m_device->GetRenderState(D3DRS_AMBIENT, &ambient);
  EXPECT_EQ(ambient, 0x00444444u);
  D3DMATRIX projection{};
  a.m_device->GetTransform(D3DTS_PROJECTION, &projection);
  const float aspect = float(a.m_backBufferDesc.Width) / float(a.m_backBufferDesc.Height);
  // A vertical field of view of 45 degrees: 1 / tan(22.5 degrees) is about 2.414. The horizontal
  // scale is that divided by the aspect, about 1.811 for a 4:3 target.
  EXPECT_NEAR(projection._22, 1.0f / std::tan(float(M_PI) / 8.0f), 1e-4);
  EXPECT_NEAR(projection._11, projection._22 / aspect, 1e-4);
  // The two calls differ only in bit 0x10, and that bit alone turns acceptance into E_FAIL.
  EXPECT_EQ(a.AcceptDevice(nullptr, 0x50, D3DFMT_X8R8G8B8), E_FAIL);
  EXPECT_EQ(a.AcceptDevice(nullptr, 0x40, D3DFMT_X8R8G8B8), 0);

  // A device change clears the scene and starts a new one.
  a.LoseDeviceResources();
  a.FreeDeviceResources();
  EXPECT_EQ(scenes_cleared, 1);
  EXPECT_EQ(a.StatusFont()->Texture(), nullptr);
  a.CreateDeviceResources();
  a.ResetDeviceResources();
  // One scene came from CreateWindowAndDevice() and one from this rebuild.
  EXPECT_EQ(scenes_created, 2);
  EXPECT_NE(a.StatusFont()->Texture(), nullptr);
}

TEST_F(SceneAppTest, TheEditorFrameShowsTheStatusLine) {
  CSceneApp& a = Make();
  a.Hooks().background_color = [](float* r, float* g, float* b) {
    *r = 0.0f, *g = 0.0f, *b = 0.5f;
  };
  ASSERT_EQ(a.CreateWindowAndDevice(), S_OK);
  a.m_frameRate = 100.0f;
  a.DrawFrame();
  const QImage frame = Frame();
  const char* dir = std::getenv("TEST_BINARY_DIR");
  frame.save(QString::fromUtf8(dir ? dir : ".") + "/editor_frame.png");
  // Half blue is 127.5 of 255 and arrives as 128.
  EXPECT_EQ(frame.pixel(300, 200), qRgba(0, 0, 128, 255));  // the background, packed as ARGB
  int yellow = 0;
  // Looks for the text's yellow only in the band where the status line is expected, rows 28 to 49.
  // A count above 30 is enough, so the check does not depend on exact glyph shapes.
  for (int y = 28; y < 50; ++y)
    for (int x = 10; x < 300; ++x) {
      const QRgb p = frame.pixel(x, y);
      if (qRed(p) > 250 && qGreen(p) > 215 && qGreen(p) < 227 && qBlue(p) < 3) ++yellow;
    }
  EXPECT_GT(yellow, 30);
  EXPECT_EQ(project_steps, 1);  // the editor steps the project on every frame
}

TEST_F(SceneAppTest, TheStatusTextCountsDownOncePerFrameHoweverOftenTheSceneRenders) {
  CSceneApp& a = Make();
  ASSERT_EQ(a.CreateWindowAndDevice(), S_OK);
  CScene scene;
  scene.NewScene();
  // The scene renders through the engine context, so the context needs this device for the length
  // of the test.
  TheEngineContext().device = a.m_device;
  // A frame that draws the scene three times: as itself, as a reflection and embedded.
  int renders = 0;
  a.Hooks().has_scene = [] { return true; };
  a.Hooks().render_scene = [&] {
    for (int mirror : {0, 1, 0}) renders += scene.Render(-1, mirror, renders == 2 ? 1 : 0);
  };
  SetStatusText("Camera 1", 1.0f);
  // With a fixed 0.1 s per frame the message goes 0.9, 0.8, 0.7. Counting down per render would
  // already give 0.7 after the first frame.
  a.m_elapsedTime = 0.1f;
  for (int frame = 1; frame <= 3; ++frame) {
    a.DrawFrame();
    EXPECT_NEAR(TheStatusMessage().seconds_left, 1.0f - 0.1f * float(frame), 1e-5f);
  }
  // Three frames of three passes, each adding the 1 that Render returns.
  EXPECT_EQ(renders, 9);
  // The scene is emptied and the context cleared while the device still exists; TearDown()
  // destroys the application later.
  scene.Clear();
  TheEngineContext().device = nullptr;
}

TEST_F(SceneAppTest, LoadObjectDrawsTheChosenModelInTheDefaultScene) {
  CSceneApp& a = Make();
  ConnectSceneEngine(a);
  ASSERT_EQ(a.CreateWindowAndDevice(), S_OK);
  std::vector<std::string> texts;
  // Both hooks capture locals by reference, so they must be removed before the test returns.
  SetMessageBoxHook([&texts](std::string_view, std::string_view text) {
    texts.emplace_back(text);
    return kMessageOk;
  });
  const auto folder = std::filesystem::path(env.root()) / "models";
  std::filesystem::create_directories(folder);
  const std::string file = (folder / "cube.x").string();
  const auto bytes = pelagor::xfile::writeXModel(pelagor::assets::cubeModel(""), {});
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  std::vector<FileDialogRequest> asked;
  // The dialog hook returns whatever this holds at the time: first a missing file, then nothing
  // for a cancelled dialog, then the real model.
  std::optional<std::string> answer = (folder / "none.x").string();
  SetFileDialogHook([&](const FileDialogRequest& request) {
    asked.push_back(request);
    return answer;
  });
  // Goes through the command route rather than calling OnLoadObject() directly, so the command id
  // is tested too.
  auto load = [&a] {
    return a.OnCmdMsg(CSceneApp::kLoadObjectCommand, [&a](UINT) { return a.OnLoadObject(); });
  };
  a.DrawFrame();
  EXPECT_EQ(Frame().pixel(160, 120), qRgba(0, 0, 0, 255));  // the empty default scene
  EXPECT_EQ(load(), -1);  // a file that does not exist loads nothing
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].title, "Load X-Files");
  EXPECT_EQ(asked[0].mode, kFileDialogOpen);
  answer.reset();  // cancelled
  EXPECT_EQ(load(), -1);
  answer = file;
  EXPECT_EQ(load(), 0);
  // Neither the missing file nor the cancelled dialog may raise a message box.
  EXPECT_TRUE(texts.empty());

  a.DrawFrame();
  const QImage frame = Frame();
  const char* dir = std::getenv("TEST_BINARY_DIR");
  frame.save(QString::fromUtf8(dir ? dir : ".") + "/editor_loaded_model.png");
  // Ten units wide, ten units in front of the default camera, lit by the ambient light
  // alone: the cube's near face fills the view in its material's colour.
  for (const QPoint at : {QPoint(frame.width() / 2, frame.height() / 2), QPoint(2, 230)}) {
    const QRgb p = frame.pixel(at);
    EXPECT_NEAR(qRed(p), 27, 2);
    EXPECT_NEAR(qGreen(p), 40, 2);
    EXPECT_NEAR(qBlue(p), 136, 2);
  }
  SetFileDialogHook({});
  SetMessageBoxHook({});
}

TEST_F(SceneAppTest, TheFrameClearKeepsTheBackgroundAlpha) {
  CSceneApp& a = Make();
  a.Hooks().background_color = [](float* r, float* g, float* b) {
    *r = 1.0f, *g = 0.5f, *b = 0.0f;
  };
  // Chosen so that the stored byte is exactly 34, which lets the pixel check use a tolerance of 0.
  a.Hooks().background_alpha = [] { return 34.0f / 255.0f; };
  ASSERT_EQ(a.CreateWindowAndDevice(), S_OK);
  // A target that keeps alpha (the back buffer of a window has none).
  ComPtr<IDirect3DSurface8> level, back, depth;
  a.m_device->GetRenderTarget(back.out());
  a.m_device->GetDepthStencilSurface(depth.out());
  D3DSURFACE_DESC desc{};
  back->GetDesc(&desc);
  ComPtr<IDirect3DTexture8> target;
  // Has the back buffer's size, so the existing depth surface can be used with it.
  ASSERT_EQ(a.m_device->CreateTexture(desc.Width, desc.Height, 1, D3DUSAGE_RENDERTARGET,
                                      D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, target.out()),
            D3D_OK);
  target->GetSurfaceLevel(0, level.out());
  ASSERT_EQ(a.m_device->SetRenderTarget(level, depth), D3D_OK);
  a.DrawFrame();
  EXPECT_TRUE(Near(PixelOf(level, 300, 200), {255, 128, 0, 34}, 0));
  // Puts the back buffer in place again before the local texture is released.
  a.m_device->SetRenderTarget(back, depth);
}

TEST_F(SceneAppTest, ThePlayerStartsItsProject500MsAfterTheFirstFrame) {
  // Player state is set before the application is built, so creation and the first frame already
  // run as the player.
  TheAppState().player_mode = 1;
  TheAppState().player_road = 1;
  CSceneApp& a = Make();
  ASSERT_EQ(a.CreateWindowAndDevice(), S_OK);
  a.DrawFrame();
  // The first frame sets the project time to 0.001 but does not step the project.
  EXPECT_FLOAT_EQ(project_time, 0.001f);
  EXPECT_EQ(project_steps, 0);
  Advance(400);
  a.DrawFrame();
  EXPECT_EQ(project_steps, 0);
  // 400 + 101 = 501 ms since the first frame, just past the 500 ms wait.
  Advance(101);
  a.DrawFrame();
  EXPECT_EQ(project_steps, 1);

  // Exit in player mode leaves the editor's profile alone.
  TheEditorSettings().grid_size = 999;
  a.ExitInstance();
  EXPECT_EQ(GetProfileInt("Ed", "GridSize", -1), -1);
}

TEST_F(SceneAppTest, ALostFullscreenDeviceFallsBackToAWindowAndANewScene) {
  CSceneApp& a = Make();
  ASSERT_EQ(a.CreateWindowAndDevice(), S_OK);
  a.CheckDevice();  // windowed: never asks
  EXPECT_EQ(scenes_cleared, 0);
  // Only the flag changes; the device was created windowed. Without it CheckDevice() would not ask
  // the device about the loss.
  a.m_windowed = 0;
  a.m_device->SignalDeviceLost(100);
  a.CheckDevice();
  EXPECT_EQ(a.m_windowed, 1);
  EXPECT_EQ(scenes_cleared, 1);
  EXPECT_EQ(scenes_created, 2);
  EXPECT_EQ(a.m_device->TestCooperativeLevel(), D3D_OK);
  EXPECT_EQ(a.m_ready, 1);
}

TEST_F(SceneAppTest, WindowStyleSwitchesBetweenTheTwoRenderWindows) {
  CSceneApp& a = Make();
  QWidget windowed, fullscreen;
  // Starts minimized so that the switch has to restore the window as well as show it.
  fullscreen.showMinimized();
  a.m_windowedRenderWindow = &windowed;
  a.m_fullscreenRenderWindow = &fullscreen;
  a.m_windowed = 0;
  EXPECT_EQ(a.ApplyWindowStyle(), 0);
  EXPECT_EQ(a.m_renderWindow, &fullscreen);
  EXPECT_TRUE(fullscreen.isVisible());
  EXPECT_FALSE(fullscreen.isMinimized());
  a.m_windowed = 1;
  EXPECT_EQ(a.ApplyWindowStyle(), 0);
  EXPECT_EQ(a.m_renderWindow, &windowed);
  EXPECT_FALSE(fullscreen.isVisible());
  // The two widgets are locals and die before TearDown() destroys the application, so the pointer
  // must not outlive them.
  a.m_renderWindow = nullptr;
}

TEST_F(SceneAppTest, CommandsEndThePlayer) {
  int exits = 0;
  CSceneApp& a = Make();
  framework::SetRequestSaverExitFn([&exits] { ++exits; });
  // Answers 1 for this one id, so the editor case shows that the route's result is passed back.
  auto route = [](UINT id) { return id == 32863 ? 1 : 0; };
  EXPECT_EQ(a.OnCmdMsg(32863, route), 1);
  EXPECT_EQ(exits, 0);
  TheAppState().player_mode = 1;
  // In player mode the same command returns 0 and asks for the exit once.
  EXPECT_EQ(a.OnCmdMsg(32863, route), 0);
  EXPECT_EQ(exits, 1);
}

TEST_F(SceneAppTest, TimerZeroDrawsThroughTheGate) {
  CSceneApp& a = Make();
  ASSERT_EQ(a.CreateWindowAndDevice(), S_OK);
  // Plays timer ticks of 7 ms, the period set for timer 0, and returns how many frames were drawn.
  // Project steps can stand for frames because the editor steps the project on each frame it
  // draws.
  auto frames_over = [&](int ms) {
    const int before = project_steps;
    for (int t = 0; t < ms; t += 7) {
      Advance(7);
      a.EditorFrameTimer();
    }
    return project_steps - before;
  };
  // While something moves the editor draws at the screen's rate, no faster.
  a.Hooks().animating = [] { return true; };
  const float screen = a.FrameTimerState().Gate().Interval();
  ASSERT_GT(screen, 1.0f);
  frames_over(7);
  // Whole milliseconds are counted per frame: an interval of 16.7 would give 2040 / 17 = 120
  // frames, one more or less allowed.
  EXPECT_NEAR(frames_over(2040), 2040.0 / std::ceil(screen), 1);
  a.FrameTimerState().Gate().SetInterval(40.0f);
  frames_over(7);  // spend the bank gathered so far
  // 2000 ms at 40 ms a frame is 50 frames.
  EXPECT_NEAR(frames_over(2000), 50, 1);
  // At rest it draws nothing, once what the last changes asked for is drawn.
  a.Hooks().animating = [] { return false; };
  // The count is ignored here: this run lets frames still owed from the moving phase be drawn
  // before the silent second is measured.
  frames_over(600);
  EXPECT_EQ(frames_over(1000), 0);

  // Exit in editor mode writes the profile back.
  TheEditorSettings().grid_size = 123.9f;
  TheEditorSettings().grid_color[1] = 1.5f;
  a.ExitInstance();
  EXPECT_EQ(GetProfileInt("Ed", "GridSize", -1), 123);
  EXPECT_EQ(GetProfileInt("Ed", "GridColorG", -1), 255);
  // Folder 1 was never changed, so its default is written out too.
  EXPECT_EQ(GetProfileString("Dirs", "1", ""), "Objects\\");
}

}  // namespace
