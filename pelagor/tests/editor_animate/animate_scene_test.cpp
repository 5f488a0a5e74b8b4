// A scene animated through the editor's windows: keys set with recording on through the 3D
// view and the pages, played back through the timeline and the transport, then saved and
// loaded again with the same keys.
#include <QLabel>
#include <QTest>
#include <cstring>
#include <filesystem>
#include <utility>

#include "tests/editor_particles/slider_drag.h"
#include "editor/color_picker_swatch.h"
#include "engine/objects/camera.h"
#include "editor/command_table.h"
#include "engine/objects/light.h"
#include "tests/editor_animate/editor_fixture.h"
#include "tests/support/qt_test_application.h"

namespace {

const auto* const kApp = AddQtTestApplication<QApplication>();

using Keys = std::vector<std::pair<int, std::vector<std::uint8_t>>>;

// Every key of a track: its frame and its stored bytes.
Keys KeysOf(const CKeyTrack& track) {
  Keys keys;
  const CKeyList* list = track.Keys();
  if (!list) return keys;
  for (int f = 0; f <= list->HighestKey(); ++f)
    if (const std::uint8_t* e = list->GetKey(f))
      keys.emplace_back(f, std::vector<std::uint8_t>(e, e + list->ElementSize()));
  return keys;
}

std::vector<int> FramesOf(const CKeyTrack& track) {
  std::vector<int> frames;
  for (const auto& k : KeysOf(track)) frames.push_back(k.first);
  return frames;
}

CFrame* FirstObjectOfKind(CScene& scene, int kind) {
  for (auto& o : scene.m_objects)
    if (o && o->m_sceneObject && o->m_sceneObject->GetType() == kind) return o.get();
  return nullptr;
}

constexpr int kText3DKind = 101;

class AnimateScene : public EditorTest {
 protected:
  template <class W>
  W* Child(QWidget* parent, int id) {
    return parent->findChild<W*>(QString::number(id));
  }

  // The time typed into the timeline, then a frame drawn there.
  void GoTo(const char* time) {
    TypeTime(time);
    ASSERT_TRUE(WaitForFrames()) << time;
  }

  // The scene item, its panel, the background swatch and the picker set to a colour.
  void PickBackground(int r, int g, int b) {
    ClickItem(tree->m_scene);
    QWidget* panel = properties->ScenePanel();
    ASSERT_EQ(properties->ShownPage(), panel);
    PickColour(Child<CColorSwatch>(panel, 1066), r, g, b);
  }
  // The light's item, its page, the colour swatch and the picker set to a colour.
  void PickLightColour(int r, int g, int b) {
    ClickItem(LastChild(tree->m_lights));
    QWidget* page = properties->ShownPage();
    ASSERT_TRUE(page && page->objectName() == "145");
    PickColour(Child<CColorSwatch>(page, 1059), r, g, b);
  }
  // The camera's item, its page, and its x position typed into the transform panel.
  void MoveCamera(const char* x) {
    ClickItem(LastChild(tree->m_cameras));
    QWidget* page = properties->ShownPage();
    ASSERT_TRUE(page && page->objectName() == "14400");
    TypeIntoTransformPanel(1003, x);
  }
  // The 3D text's item, its page, and its y position typed into the transform panel.
  void MoveText(const CFrame* text, const char* y) {
    ClickKindItem(text);
    QWidget* page = properties->ShownPage();
    ASSERT_TRUE(page && page->objectName() == "161");
    TypeIntoTransformPanel(1004, y);
  }
  void TypeIntoTransformPanel(int id, const char* text) {
    auto* edit = Child<QLineEdit>(frame->m_transformPanel, id);
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  void PickColour(CColorSwatch* swatch, int r, int g, int b) {
    ASSERT_NE(swatch, nullptr);
    QTest::mouseClick(swatch, Qt::LeftButton);
    auto* picker = TheColorPicker();
    ASSERT_TRUE(picker && QTest::qWaitFor([&] { return picker->isVisible(); }, 2000));
    const std::pair<int, int> channels[] = {{1060, r}, {1061, g}, {1062, b}, {1025, 255}};
    for (const auto& [id, value] : channels) {
      auto* edit = Child<QLineEdit>(picker, id);
      edit->selectAll();
      QTest::keyClicks(edit, QString::number(value));
    }
  }

  // Numpad "+" in the 3D view: the selected object grows by 3 %.
  void Grow(int times) {
    for (int i = 0; i < times; ++i)
      QTest::keyClick(frame->m_3DView, Qt::Key_Plus, Qt::KeypadModifier);
  }
};

TEST_F(AnimateScene, KeysSetThroughTheWindowsPlayBackAndComeBackFromTheFile) {
  CScene& scene = Scene();
  const int slot = NewObject(editor_cmd::kParticleSystem);
  ASSERT_GE(slot, 0);
  CFrame* object = scene.m_objects[static_cast<std::size_t>(slot)].get();
  CParticleSystem& system = static_cast<CParticleObject*>(object->m_sceneObject)->System();
  // A 3D text, a point light and a second camera, with pages of their own.
  const int text_slot = NewObject(editor_cmd::kText3D);
  ASSERT_GE(text_slot, 0);
  CFrame* text = scene.m_objects[static_cast<std::size_t>(text_slot)].get();
  Command(editor_cmd::kPointLight);
  Command(editor_cmd::kNewCamera);
  int light_slot = -1;
  int camera_slot = -1;
  for (int i = 0; i < CScene::kLightSlots; ++i)
    if (scene.m_lights[static_cast<std::size_t>(i)]) light_slot = i;
  for (int i = 0; i < CScene::kMaxCameras; ++i)
    if (scene.m_cameras[static_cast<std::size_t>(i)]) camera_slot = i;
  ASSERT_GE(light_slot, 0);
  ASSERT_GT(camera_slot, scene.m_currentCamera);
  CLight& light = *scene.m_lights[static_cast<std::size_t>(light_slot)];
  CCamera& camera = *scene.m_cameras[static_cast<std::size_t>(camera_slot)];

  // Selected in the tree: the particle page shows, bound to the running emitter.
  ClickKindItem(object);
  auto* page = dynamic_cast<CParticlePage*>(properties->ShownPage());
  ASSERT_TRUE(page && page->System() == &system);
  auto* live = Child<QLabel>(page, 1153);
  ASSERT_TRUE(QTest::qWaitFor([&] { return live->text().toInt() > 0; }, 5000));
  // Larger particles, to be seen in the view.
  for (int id : {1145, 1150, 1149}) DragSlider(Child<QSlider>(page, id), 20);
  ASSERT_TRUE(WaitForFrames());
  SaveScreenShot(frame.get(), "editor_particle_page_running");

  // The clock stands while the keys are set.
  if (scene.m_direction != 0) Command(editor_cmd::kStopContinue);
  ASSERT_EQ(scene.m_direction, 0);
  Command(editor_cmd::kRecordAnimation);
  ASSERT_TRUE(IsAnimationRecording());
  const float key_rate = object->m_transform.m_rate;
  const float scale = object->m_transform.m_scale.x;

  // At 0 s: speed 50 on the page, 3 % larger through the view, a black background, a blue
  // light, the camera at x = 4.
  GoTo("0");
  ClickKindItem(object);
  DragSlider(Child<QSlider>(page, 1126), 20);
  Grow(1);
  PickBackground(0, 0, 0);
  PickLightColour(0, 0, 255);
  MoveCamera("4");
  MoveText(text, "1");
  // At 2 s: speed 200, 3 % larger three times again, an orange background, a red light, the
  // camera at x = 8.
  GoTo("2");
  ClickKindItem(object);
  DragSlider(Child<QSlider>(page, 1126), 80);
  Grow(3);
  PickBackground(200, 100, 50);
  PickLightColour(255, 0, 0);
  MoveCamera("8");
  MoveText(text, "5");
  Command(editor_cmd::kRecordAnimation);
  ASSERT_FALSE(IsAnimationRecording());
  TheColorPicker()->close();

  const int second = static_cast<int>(2.0f * key_rate);
  const std::vector<int> both{0, second};
  EXPECT_EQ(FramesOf(system.m_speedTrack), both);
  EXPECT_EQ(FramesOf(object->m_transform.m_scaleTrack), both);
  const std::vector<int> both_scene{0, static_cast<int>(2.0f * scene.m_keyRate)};
  EXPECT_EQ(FramesOf(scene.m_backgroundTrack), both_scene);
  EXPECT_EQ(FramesOf(light.m_colorTrack), both_scene);
  EXPECT_EQ(FramesOf(camera.m_positionTrack), both_scene);
  EXPECT_EQ(FramesOf(text->m_transform.m_positionTrack), both);
  const Keys text_keys = KeysOf(text->m_transform.m_positionTrack);
  const Keys light_keys = KeysOf(light.m_colorTrack);
  const Keys camera_keys = KeysOf(camera.m_positionTrack);
  const Keys speed_keys = KeysOf(system.m_speedTrack);
  const Keys scale_keys = KeysOf(object->m_transform.m_scaleTrack);
  const Keys background_keys = KeysOf(scene.m_backgroundTrack);

  // Played back: half way in time, every value half way between its keys (linear keys;
  // the scale by its own spline, between the two).
  GoTo("1");
  EXPECT_NEAR(system.m_speed, 125.0f, 1.0f);
  EXPECT_NEAR(scene.m_background.r, 100.0f / 255.0f, 0.01f);
  EXPECT_NEAR(scene.m_background.g, 50.0f / 255.0f, 0.01f);
  EXPECT_NEAR(light.m_color.r, 0.5f, 0.01f);
  EXPECT_NEAR(light.m_color.b, 0.5f, 0.01f);
  EXPECT_GT(camera.m_position.x, 4.0f);
  EXPECT_LT(camera.m_position.x, 8.0f);
  EXPECT_GT(text->m_transform.m_position.y, 1.0f);
  EXPECT_LT(text->m_transform.m_position.y, 5.0f);
  EXPECT_GT(object->m_transform.m_scale.x, scale * 1.03f);
  EXPECT_LT(object->m_transform.m_scale.x, scale * 1.03f * 1.03f * 1.03f * 1.03f);
  SaveShot(timeline, "editor_animated_timeline");

  // The transport plays from the start past the last key: the last key's values hold.
  GoTo("0");
  EXPECT_NEAR(system.m_speed, 50.0f, 0.01f);
  ClickKindItem(object);
  Command(editor_cmd::kPlayOnce);
  ASSERT_TRUE(QTest::qWaitFor([&] { return scene.m_time > 2.2f; }, 10000));
  EXPECT_NEAR(system.m_speed, 200.0f, 0.01f);
  EXPECT_NEAR(scene.m_background.r, 200.0f / 255.0f, 0.01f);
  EXPECT_NEAR(light.m_color.r, 1.0f, 0.01f);
  EXPECT_NEAR(camera.m_position.x, 8.0f, 1e-3f);
  EXPECT_NEAR(text->m_transform.m_position.y, 5.0f, 1e-3f);
  EXPECT_NEAR(object->m_transform.m_scale.x, scale * 1.03f * 1.03f * 1.03f * 1.03f, 1e-3f);
  SaveScreenShot(frame.get(), "editor_animated_playing");
  Command(editor_cmd::kStopContinue);

  // Saved, then opened as a new scene of the project: the same keys.
  answer = env.Path("animated.x2");
  Command(editor_cmd::kSaveScene);
  ASSERT_TRUE(std::filesystem::exists(*answer));
  Command(editor_cmd::kOpenScene);
  CScene& loaded = Scene();
  ASSERT_NE(&loaded, &scene);
  CFrame* reloaded = FirstObjectOfKind(loaded, CParticleObject::kTypeCode);
  ASSERT_NE(reloaded, nullptr);
  CParticleSystem& reloaded_system =
      static_cast<CParticleObject*>(reloaded->m_sceneObject)->System();
  EXPECT_EQ(KeysOf(reloaded_system.m_speedTrack), speed_keys);
  EXPECT_EQ(KeysOf(reloaded->m_transform.m_scaleTrack), scale_keys);
  EXPECT_EQ(KeysOf(loaded.m_backgroundTrack), background_keys);
  CFrame* reloaded_text = FirstObjectOfKind(loaded, kText3DKind);
  ASSERT_NE(reloaded_text, nullptr);
  EXPECT_EQ(KeysOf(reloaded_text->m_transform.m_positionTrack), text_keys);
  ASSERT_TRUE(loaded.m_lights[static_cast<std::size_t>(light_slot)]);
  EXPECT_EQ(KeysOf(loaded.m_lights[static_cast<std::size_t>(light_slot)]->m_colorTrack),
            light_keys);
  ASSERT_TRUE(loaded.m_cameras[static_cast<std::size_t>(camera_slot)]);
  EXPECT_EQ(KeysOf(loaded.m_cameras[static_cast<std::size_t>(camera_slot)]->m_positionTrack),
            camera_keys);
  EXPECT_TRUE(messages.empty()) << messages.front();
}

}  // namespace
