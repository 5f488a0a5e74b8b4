#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "animation_recording.h"
#include "scene.h"
#include "scene_test_support.h"

namespace {

class SceneContainer : public ::testing::Test {
 protected:
  void SetUp() override {
    TheSceneHooks().create_kind = [this](int code) -> std::unique_ptr<CSceneObject> {
      if (code != 101 && code != 103) return nullptr;
      auto kind = std::make_unique<CountingKind>(code);
      last_kind = kind.get();
      return kind;
    };
    scene.NewScene();
  }
  SceneHooksGuard guard;
  MessageLog log;
  CountingKind* last_kind = nullptr;
  CScene scene;
};

TEST_F(SceneContainer, NewSceneHoldsTheDefaultCameraAndValues) {
  int cameras = 0;
  for (auto& c : scene.m_cameras) cameras += c ? 1 : 0;
  ASSERT_EQ(cameras, 1);
  CCamera& camera = *scene.m_cameras[0];
  EXPECT_STREQ(camera.Name(), "Default Cam");
  EXPECT_EQ(scene.CurrentCamera(), &camera);
  EXPECT_FLOAT_EQ(camera.m_position.x, -10.0f);
  EXPECT_FLOAT_EQ(camera.m_position.y, 3.0f);
  EXPECT_FLOAT_EQ(camera.m_position.z, 0.0f);
  EXPECT_FLOAT_EQ(camera.m_direction.x, 1.0f);
  EXPECT_FLOAT_EQ(camera.m_up.y, 1.0f);
  EXPECT_STREQ(scene.Name(), "Untitled Scene");
  EXPECT_FLOAT_EQ(scene.m_background.a, 34.0f / 255.0f);
  EXPECT_FLOAT_EQ(scene.m_ambient.r, 136.0f / 255.0f);
  EXPECT_EQ(scene.m_ambient.a, 0.0f);
  EXPECT_EQ(scene.m_fogColor.a, 1.0f);
  EXPECT_EQ(scene.m_fogOn, 0);
  EXPECT_EQ(scene.m_fogEnd, 150.0f);
  EXPECT_EQ(scene.m_speed, 3.0f);
  EXPECT_EQ(scene.m_keyRate, 6.0f);
  EXPECT_EQ(scene.m_time, 0.0f);
  EXPECT_EQ(scene.m_length, 30.0f);
  EXPECT_EQ(scene.m_selectedSlot, -1);
  EXPECT_EQ(scene.m_renderSize, 512);
  EXPECT_TRUE(log.texts.empty());
}

TEST_F(SceneContainer, TablesRefuseWhenFullWithTheirMessages) {
  for (int i = 0; i < CScene::kMaxObjects; ++i) ASSERT_EQ(scene.CreateObject(103, -1), i);
  CountingKind* last = last_kind;
  EXPECT_EQ(scene.CreateObject(103, -1), -1);
  EXPECT_EQ(last_kind, last);  // nothing was created
  for (auto& o : scene.m_objects) ASSERT_TRUE(o);
  EXPECT_EQ(scene.LoadXObject("any.x", -1), -1);

  for (int i = 1; i < CScene::kMaxCameras; ++i) ASSERT_EQ(scene.AddCamera(-1), i);
  EXPECT_EQ(scene.AddCamera(-1), -1);
  for (int i = 0; i < CScene::kMaxLights; ++i) ASSERT_EQ(scene.AddLight(D3DLIGHT_POINT, -1), i);
  EXPECT_EQ(scene.AddLight(D3DLIGHT_POINT, -1), -1);
  EXPECT_FALSE(scene.m_lights[8]);

  const std::vector<std::string> expected = {
      "Maximum number of Objects is 500!", "Maximum number of Objects is 500!",
      "Maximum number of Cameras is 20!", "Maximum number of lights is 8!"};
  EXPECT_EQ(log.texts, expected);
}

TEST_F(SceneContainer, FactoryMakesOnlyKnownKindsAndLetsThemFinishSetUp) {
  EXPECT_EQ(scene.CreateObject(107, -1), -1);
  EXPECT_EQ(scene.CreateObject(111, -1), -1);
  EXPECT_TRUE(log.texts.empty());
  const int slot = scene.CreateObject(101, -1);
  ASSERT_EQ(slot, 0);
  CObj& root = *scene.m_objects[0];
  EXPECT_EQ(root.m_sceneObject, last_kind);
  EXPECT_EQ(last_kind->node, &root);
  EXPECT_STREQ(root.Caption(), "Counting Kind");
  EXPECT_EQ(last_kind->renders, 2);  // drawn once with the tree, then called directly
  // 12 units in front of the default camera, which looks along +x from (-10, 3, 0).
  EXPECT_NEAR(root.m_transform.m_position.x, 2.0f, 1e-4f);
  EXPECT_NEAR(root.m_transform.m_position.y, 3.0f, 1e-4f);
}

TEST_F(SceneContainer, NamesOfNewCamerasAndLights) {
  EXPECT_EQ(scene.AddCamera(3), 3);
  EXPECT_STREQ(scene.m_cameras[3]->Name(), "Camera 2");
  EXPECT_EQ(scene.AddCamera(-1), 1);
  EXPECT_STREQ(scene.m_cameras[1]->Name(), "Camera 0");
  EXPECT_EQ(scene.AddLight(D3DLIGHT_SPOT, -1), 0);
  EXPECT_EQ(scene.AddLight(D3DLIGHT_DIRECTIONAL, 5), 5);
  EXPECT_STREQ(scene.m_lights[5]->Name(), "Light 5");
  EXPECT_EQ(scene.m_lights[5]->m_light.Type, D3DLIGHT_DIRECTIONAL);
  EXPECT_EQ(scene.m_lights[0]->m_on, 1);
}

TEST_F(SceneContainer, DeleteSelectedKeepsTheCurrentCamera) {
  scene.AddCamera(4);
  scene.AddLight(D3DLIGHT_POINT, 2);
  scene.CreateObject(101, -1);
  struct Case {
    int kind;
    int slot;
    bool gone;
  };
  const Case cases[] = {{CScene::kSelectCamera, 0, false},
                        {CScene::kSelectCamera, 4, true},
                        {CScene::kSelectLight, 2, true},
                        {101, 0, true},
                        {CScene::kSelectObject, 7, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " slot " << c.slot);
    scene.m_selectionKind = c.kind;
    scene.m_selectedSlot = c.slot;
    scene.m_selectedTransform = scene.m_cameras[0].get();
    scene.DeleteSelected();
    EXPECT_EQ(scene.m_selectedTransform, nullptr);
    if (c.kind == CScene::kSelectCamera) {
      EXPECT_EQ(scene.m_cameras[static_cast<std::size_t>(c.slot)] == nullptr, c.gone);
    } else if (c.kind == CScene::kSelectLight) {
      EXPECT_EQ(scene.m_lights[static_cast<std::size_t>(c.slot)] == nullptr, c.gone);
    } else {
      EXPECT_EQ(scene.m_objects[static_cast<std::size_t>(c.slot)] == nullptr, true);
    }
  }
  EXPECT_TRUE(scene.m_cameras[0]);
}

TEST_F(SceneContainer, ColourPickerAndRecordedKeys) {
  EXPECT_EQ(scene.SetColor(CScene::kAmbientColor, 0x80ff0000u), 1);
  EXPECT_FLOAT_EQ(scene.m_ambient.r, 1.0f);
  EXPECT_FLOAT_EQ(scene.m_ambient.g, 0.0f);
  EXPECT_FLOAT_EQ(scene.m_ambient.a, 128.0f * 0.003921569f);
  EXPECT_TRUE(!scene.m_ambientTrack.Keys() || scene.m_ambientTrack.Keys()->Count() == 0);
  EXPECT_EQ(scene.SetColor(9, 0xffffffffu), 1);  // other kinds change nothing
  EXPECT_FLOAT_EQ(scene.m_background.r, 0.0f);

  SetAnimationRecording(true);
  scene.m_time = 2.0f;  // key frame 12
  scene.SetColor(CScene::kAmbientColor, 0x80ff0000u);
  scene.SetFogEnd(90.0f);
  SetAnimationRecording(false);
  EXPECT_EQ(scene.m_ambientTrack.Keys()->Count(), 1);
  EXPECT_NE(scene.m_ambientTrack.Keys()->GetKey(12), nullptr);
  EXPECT_EQ(scene.m_fogEndTrack.Keys()->Count(), 1);
  EXPECT_TRUE(!scene.m_backgroundTrack.Keys() || scene.m_backgroundTrack.Keys()->Count() == 0);

  std::vector<std::string> names;
  std::vector<CKeyTrack*> tracks;
  EXPECT_EQ(scene.GetParams(names, tracks), 5);
  EXPECT_EQ(names, (std::vector<std::string>{"Scene", "Scene Color", "Ambient Light", "Fog Color",
                                             "Fog Begin", "Fog End"}));
  EXPECT_EQ(tracks[2], &scene.m_ambientTrack);
}

TEST_F(SceneContainer, AMissingOrBrokenModelTakesNoSlot) {
  const auto dir = std::filesystem::temp_directory_path() / "pelagor_scene_load";
  std::filesystem::create_directories(dir);
  const auto broken = dir / "broken.x";
  std::ofstream(broken) << "xof 0302txt 0032\nMesh { 3; 1.0; 2.0\n";
  const auto before = std::filesystem::current_path();
  for (const std::string& path : {(dir / "missing.x").string(), broken.string()}) {
    SCOPED_TRACE(path);
    log.texts.clear();
    EXPECT_EQ(scene.LoadXObject(path.c_str(), -1), -1);
    EXPECT_FALSE(scene.m_objects[0]);
    ASSERT_EQ(log.texts.size(), 1u);
    EXPECT_NE(log.texts[0].find(path), std::string::npos);
    EXPECT_EQ(std::filesystem::current_path(), before);
  }
  // The slot is still the first free one.
  EXPECT_EQ(scene.CreateObject(101, -1), 0);
  std::filesystem::remove_all(dir);
}

// Counts every editor call.
struct EditorCalls {
  int count = 0;
  void Install(SceneEditorHooks& e) {
    e.refill_tree = [this] { ++count; };
    e.show_no_page = [this] { ++count; };
    e.show_scene_panel = [this](CScene&) { ++count; };
    e.reset_track_view = [this] { ++count; };
    e.drop_track_rows = [this] { ++count; };
    e.material_editor_list = [this](CScene&) { ++count; };
    e.update_timeline_time = [this](float) { ++count; };
    e.delete_scene_item = [this](CScene&) { ++count; };
    e.delete_tree_item = [this](std::uintptr_t) { ++count; };
  }
};

TEST(SceneEditorCalls, PlayerModeTouchesNoEditorWindow) {
  SceneHooksGuard guard;
  MessageLog log;
  EditorCalls calls;
  calls.Install(TheSceneHooks().editor);
  TheSceneHooks().player_mode = [] { return true; };
  TheSceneHooks().create_kind = [](int) { return std::make_unique<CountingKind>(101); };
  {
    CScene scene;
    float now = 0.0f;
    scene.m_realTime = &now;
    scene.NewScene();
    scene.AddCamera(-1);
    scene.AddLight(1, -1);
    scene.CreateObject(101, -1);
    scene.LoadXObject("missing.x", -1);
    scene.Play(2);
    now = 1.0f;
    scene.StepFrame();
    scene.Render(-1, 0, 0);
    scene.m_selectionKind = CScene::kSelectObject;
    scene.m_selectedSlot = 0;
    scene.DeleteSelected();
    scene.m_treeItem = 7;
    scene.Clear();
  }
  EXPECT_EQ(calls.count, 0);
}

TEST(SceneEditorCalls, TheEditorHearsOfChangesButNotOfTheSceneGoingAway) {
  SceneHooksGuard guard;
  EditorCalls calls;
  calls.Install(TheSceneHooks().editor);
  auto scene = std::make_unique<CScene>();
  scene->NewScene();
  EXPECT_GT(calls.count, 0);
  scene->AddCamera(-1);
  calls.count = 0;
  scene.reset();
  EXPECT_EQ(calls.count, 0);
}

}  // namespace
