// The camera and light markers of the editor's 3D view: a scene with a second camera and a
// point, a spot and a directional light drawn with the generated marker models, checked at
// the pixels where each marker must be and with each box flag switched off. The pictures
// are saved as PNGs in the build tree.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "editor/editor_overlays.h"
#include "editor/editor_overlays_connect.h"
#include "engine/objects/engine_context.h"
#include "engine/materials/material_scene.h"
#include "tests/support/offscreen_device.h"
#include "saver/app/scene_app.h"
#include "saver/app/scene_app_hooks.h"
#include "tests/scene/scene_test_support.h"

namespace {

struct Marker {
  const char* name;
  float x, y;              // where it stands in the plane z = 0
  std::array<int, 3> rgb;  // the colour it shows
  int flag;                // the box flag that shows it
};

// The scene camera at (0, 0, -10) looks along +z; the markers stand around the centre.
constexpr int kCameraBoxes = 2;
constexpr int kLightBoxes = 4;
const Marker kMarkers[] = {
    // A new camera's white marker, lit by the scene's ambient 136 / 255.
    {"camera", -4.0f, 2.0f, {136, 136, 136}, kCameraBoxes},
    {"point light", 4.0f, 2.0f, {0, 255, 0}, kLightBoxes},
    {"spot light", -4.0f, -2.0f, {0, 0, 255}, kLightBoxes},
    // A directional light's record holds ten times its colour: (0.1, 0.1, 0) shows yellow.
    {"directional light", 4.0f, -2.0f, {255, 255, 0}, kLightBoxes},
};

class EditorMarkers : public SceneDeviceTest {
 protected:
  void SetUp() override {
    SceneDeviceTest::SetUp();
    ConnectSceneMaterials();
    ConnectEditorOverlays();
    TheSceneHooks().editor.box_flags = [this] { return flags_; };
    TheEditorOverlays().CreateDeviceResources(PELAGOR_ASSETS_DIR);
    scene_.NewScene();
    scene_.m_realTime = &clock_;
    scene_.m_motionBlur = 0;
    scene_.SetBackgroundColor(0.0f, 0.0f, 0.0f, 1.0f);
    CCamera& eye = *scene_.m_cameras[0];
    eye.SetPosition(0.0f, 0.0f, -10.0f);
    eye.SetOrientation(0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
  }
  void TearDown() override {
    // The models hold the device: they go before it.
    TheEditorOverlays().LoseDeviceResources();
    for (auto& g : TheEditorOverlays().m_gizmos) g.reset();
    scene_.Clear();
    for (auto& c : scene_.m_cameras) c.reset();
    SceneDeviceTest::TearDown();
  }

  void AddMarkedThings() {
    const int camera = scene_.AddCamera(-1);
    ASSERT_EQ(camera, 1);
    scene_.m_cameras[1]->SetPosition(kMarkers[0].x, kMarkers[0].y, 0.0f);
    AddLight(D3DLIGHT_POINT, kMarkers[1], 0.0f, 1.0f, 0.0f);
    AddLight(D3DLIGHT_SPOT, kMarkers[2], 0.0f, 0.0f, 1.0f);
    AddLight(D3DLIGHT_DIRECTIONAL, kMarkers[3], 0.1f, 0.1f, 0.0f);
  }

  void AddLight(D3DLIGHTTYPE type, const Marker& at, float r, float g, float b) {
    const int slot = scene_.AddLight(type, -1);
    ASSERT_GE(slot, 0);
    CLight& light = *scene_.m_lights[static_cast<std::size_t>(slot)];
    light.SetColor(r, g, b, 1.0f);
    light.SetPosition(at.x, at.y, 0.0f);
    light.SetOrientation(0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
  }

  // The pixel of a point of the plane z = 0 seen by the scene camera (field of view pi/4,
  // aspect 1.33, 10 units away).
  static std::pair<int, int> PixelOf(float x, float y) {
    const float cot = 1.0f / std::tan(0.7853982f / 2.0f);
    const float nx = x * cot / 1.33f / 10.0f, ny = y * cot / 10.0f;
    return {static_cast<int>(std::lround((nx + 1.0f) * kWidth / 2.0f)),
            static_cast<int>(std::lround((1.0f - ny) * kHeight / 2.0f))};
  }

  int flags_ = 7;
  CScene scene_;
};

bool Close(const std::array<int, 3>& a, const std::array<int, 3>& b) {
  for (int i = 0; i < 3; ++i)
    if (std::abs(a[i] - b[i]) > 3) return false;
  return true;
}

TEST_F(EditorMarkers, EachMarkerShowsInItsColourWhileItsBoxFlagIsSet) {
  for (const auto& g : TheEditorOverlays().m_gizmos) ASSERT_NE(g, nullptr);
  AddMarkedThings();
  for (int flags : {7, 6, 5, 3, 1}) {
    SCOPED_TRACE(flags);
    flags_ = flags;
    DrawFrame(scene_);
    SavePng("markers_flags_" + std::to_string(flags) + ".png");
    const auto pixels = ReadTarget();
    for (const Marker& m : kMarkers) {
      SCOPED_TRACE(m.name);
      const auto [x, y] = PixelOf(m.x, m.y);
      const auto seen = Pixel(pixels, x, y);
      const std::array<int, 3> expected = (flags & m.flag) ? m.rgb : std::array<int, 3>{0, 0, 0};
      EXPECT_TRUE(Close(seen, expected))
          << "at " << x << ", " << y << ": " << seen[0] << " " << seen[1] << " " << seen[2];
    }
    EXPECT_EQ(Pixel(pixels, kWidth / 2, 5), (std::array<int, 3>{0, 0, 0}));  // the clear
  }
}

TEST_F(EditorMarkers, ACameraKeepsItsStoredMarkerColour) {
  // New cameras are white; a stored black stays black.
  EXPECT_EQ(CCamera(3).m_gizmoColor, 0x00ffffff);
  CCamera stored(1);
  stored.m_gizmoColor = 0;
  int size = 0;
  const std::uint8_t* image = stored.Save(&size);
  CCamera loaded(1);
  ASSERT_TRUE(loaded.Load(image, static_cast<std::size_t>(size)));
  EXPECT_EQ(loaded.m_gizmoColor, 0);
}

TEST(EditorMarkerModels, TheApplicationsFirstDeviceLoadsThem) {
  // The application makes the overlays before the scene takes the device; the models are
  // looked for in the working folder.
  SceneHooksGuard guard;
  OffscreenDevice dev = CreateOffscreenDevice(64, 64);
  ASSERT_TRUE(SUCCEEDED(dev.result));
  std::error_code error;
  const auto saved = std::filesystem::current_path();
  std::filesystem::current_path(PELAGOR_ASSETS_DIR, error);
  ASSERT_FALSE(error);

  CEditorOverlays early;
  TheEngineContext().device = nullptr;
  early.CreateDeviceResources();  // no device yet: the models wait for one
  TheEngineContext().device = dev.device.get();
  early.CreateDeviceResources();
  for (const auto& g : early.m_gizmos) EXPECT_NE(g, nullptr);
  early.LoseDeviceResources();

  SceneAppHooks hooks;
  ConnectEditorOverlays(hooks);
  TheEngineContext().device = nullptr;
  TheDevice() = dev.device.get();
  hooks.create_overlays();
  TheDevice() = nullptr;
  std::filesystem::current_path(saved, error);
  EXPECT_TRUE(TheEngineContext().hooks.has_light_markers());
  EXPECT_TRUE(TheEngineContext().hooks.draw_camera_marker(dev.device.get()));
  TheEditorOverlays().LoseDeviceResources();
  for (auto& g : TheEditorOverlays().m_gizmos) g.reset();
}

}  // namespace
