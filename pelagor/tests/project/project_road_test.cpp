// The project on the application's frame road (off-screen device): the device's first scene
// is the project's slot 0, every frame steps the project, the player's project starts 500 ms
// after its first frame, and the scenes go with the device.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <memory>

#include "render/framework/framework_hooks.h"
#include "tests/support/offscreen_device.h"
#include "platform/clock.h"
#include "platform/registry.h"
#include "engine/project/project.h"
#include "tests/support/qt_test_application.h"
#include "saver/app/app_state.h"
#include "saver/app/editor_settings.h"
#include "saver/app/scene_app.h"
#include "saver/app/scene_connection.h"
#include "engine/scene/scene.h"
#include "tests/platform/temp_env.h"

namespace {

const auto* const kApp = AddQtTestApplication<QApplication>();

class ProjectRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRegistryKey("Quenmark");
    TheAppState() = AppState();
    TheEditorSettings() = EditorSettings();
    SetMillisecondClock(&clock);
    window = std::make_unique<QWidget>();
    window->resize(320, 240);
    window->show();
    app = std::make_unique<CSceneApp>();
    app->Clock().SetSource(time);
    app->m_renderWindow = window.get();
    ConnectSceneEngine(*app);
  }
  void TearDown() override {
    app.reset();
    SetMillisecondClock(nullptr);
    TheAppState() = AppState();
  }
  void Advance(std::uint32_t ms) {
    clock.Advance(ms);
    time->Advance(ms / 1000.0);
    app->m_time += float(ms) / 1000.0f;  // the framework's frame time, as RenderFrame moves it
  }

  TempEnv env;
  ManualClock clock{1000};
  std::shared_ptr<framework::ManualTimeSource> time =
      std::make_shared<framework::ManualTimeSource>();
  std::unique_ptr<QWidget> window;
  std::unique_ptr<CSceneApp> app;
};

TEST_F(ProjectRoad, TheDeviceSceneIsTheProjectsFirstAndEveryFrameStepsTheProject) {
  CProject& project = TheProject();
  ASSERT_EQ(app->CreateWindowAndDevice(), S_OK);
  ASSERT_NE(project.Scene(0), nullptr);
  EXPECT_EQ(TheCurrentScene(), project.Scene(0));
  EXPECT_EQ(CProject::PlayerMode(), false);

  // The editor: the project steps from the first frame and its clock runs the scene.
  project.m_direction = 1;
  project.Scene(0)->m_direction = 0;
  project.m_time = 0.0f;
  app->DrawFrame();
  EXPECT_EQ(project.Scene(0)->m_direction, 1);
  EXPECT_EQ(project.m_timelineClock, project.Scene(0));

  // A second scene that is selected is what the road draws and what the device loss reaches.
  project.m_scenes[1] = std::make_unique<CScene>();
  project.m_scenes[1]->NewScene();
  project.SelectScene(1);
  app->DrawFrame();
  EXPECT_EQ(project.Scene(1)->m_deviceObjectsMade, 1);
  app->LoseDeviceResources();
  EXPECT_EQ(project.Scene(1)->m_deviceObjectsMade, 0);
  app->FreeDeviceResources();
  EXPECT_EQ(project.Scene(0), nullptr);
  EXPECT_EQ(project.Scene(1), nullptr);
  EXPECT_EQ(TheCurrentScene(), nullptr);
}

TEST_F(ProjectRoad, ThePlayersProjectStartsHalfASecondAfterTheFirstFrame) {
  CProject& project = TheProject();
  TheAppState().player_mode = 1;
  TheAppState().player_road = 1;
  EXPECT_TRUE(CProject::PlayerMode());
  ASSERT_EQ(app->CreateWindowAndDevice(), S_OK);
  project.m_direction = 1;
  project.m_time = 3.0f;
  app->DrawFrame();
  EXPECT_FLOAT_EQ(project.m_time, 0.001f);  // the first frame sets the project's start
  EXPECT_EQ(project.m_timelineClock, &project);
  for (int i = 0; i < 4; ++i) {
    Advance(100);
    app->DrawFrame();
  }
  EXPECT_FLOAT_EQ(project.m_time, 0.001f);  // not stepped in the first 500 ms
  Advance(200);
  app->DrawFrame();
  Advance(100);
  app->DrawFrame();
  EXPECT_GT(project.m_time, 0.001f);
}

}  // namespace
