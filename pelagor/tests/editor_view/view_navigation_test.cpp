// The 3D view's navigation on a scene without a device: the key table, the steps, the
// sway, key releases and recording, the scale keys, the transport letters and mouse drags.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/storage/animation_recording.h"
#include "editor/view_3d_navigation.h"
#include "engine/objects/engine_context.h"
#include "tests/editor_view/fake_view_platform.h"
#include "engine/project/project.h"
#include "engine/project/project_hooks.h"
#include "saver/app/camera_sway.h"
#include "engine/scene/scene.h"

namespace {

using Calls = std::vector<std::string>;

class Navigation : public ::testing::Test {
 protected:
  void SetUp() override {
    scene.NewScene();
    TheCurrentScene() = &scene;
    SetAnimationRecording(false);
    HorizontalSway() = 0.0f;
  }
  void TearDown() override {
    TheCurrentScene() = nullptr;
    SetAnimationRecording(false);
    HorizontalSway() = 0.0f;
  }

  ViewTransport RecordingTransport() {
    ViewTransport t;
    t.rewind = [this] { transport.push_back("rewind"); };
    t.step_back = [this] { transport.push_back("step back"); };
    t.step_forward = [this] { transport.push_back("step forward"); };
    t.go_to_end = [this] { transport.push_back("end"); };
    t.pause = [this] { transport.push_back("pause"); };
    t.play = [this](int mode) { transport.push_back("play " + std::to_string(mode)); };
    return t;
  }

  CCamera& Camera() { return *scene.CurrentCamera(); }

  // A model object selected in slot 0, with a child frame that holds its mesh.
  CObj& SelectedObject() {
    auto root = std::make_unique<CObj>();
    auto child = std::make_unique<CFrame>("part");
    part = child.get();
    root->AddChild(std::move(child));
    scene.m_objects[0] = std::move(root);
    scene.m_selectedTransform = &scene.m_objects[0]->m_transform;
    scene.m_selectedSlot = 0;
    return *scene.m_objects[0];
  }

  CScene scene;
  CFrame* part = nullptr;
  FakeViewPlatform platform;
  Calls transport;
  ViewNavigation nav{platform, RecordingTransport()};
};

int KeyCount(CKeyTrack& track) { return track.Keys() ? track.Keys()->Count() : 0; }

void ExpectVector(const D3DXVECTOR3& got, D3DVECTOR want) {
  EXPECT_FLOAT_EQ(got.x, want.x);
  EXPECT_FLOAT_EQ(got.y, want.y);
  EXPECT_FLOAT_EQ(got.z, want.z);
}

TEST_F(Navigation, KeyTableSetsCameraMotion) {
  nav.m_moveStep = 2.0f;
  nav.m_turnStep = 0.5f;
  enum Kind { kMove, kTurn, kTurnWorld };
  struct Case {
    int key;
    Kind kind;
    D3DVECTOR v;
  };
  const Case cases[] = {
      {vk::kLeft, kMove, {-2, 0, 0}},
      {vk::kRight, kMove, {2, 0, 0}},
      {vk::kUp, kMove, {0, 2, 0}},
      {vk::kDown, kMove, {0, -2, 0}},
      {vk::kNumpad0, kMove, {0, 0, -2}},
      {vk::kNumpad0 + 5, kMove, {0, 0, 2}},
      {vk::kNumpad0 + 8, kTurn, {-0.5f, 0, 0}},
      {vk::kNumpad0 + 2, kTurn, {0.5f, 0, 0}},
      {vk::kNumpad0 + 1, kTurn, {0, -0.5f, 0}},
      {vk::kNumpad0 + 3, kTurn, {0, 0.5f, 0}},
      {vk::kNumpad0 + 4, kTurnWorld, {0, -0.5f, 0}},
      {vk::kNumpad0 + 6, kTurnWorld, {0, 0.5f, 0}},
      {vk::kNumpad0 + 7, kTurn, {0, 0, 0.5f}},
      {vk::kNumpad0 + 9, kTurn, {0, 0, -0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    CCamera& camera = Camera();
    camera.SetVelocityRef(nullptr, {0, 0, 0});
    camera.SetWorldRotationRef(nullptr, {0, 0, 0});
    nav.KeyDown(c.key);
    if (c.kind == kMove) {
      ExpectVector(camera.m_velocity, c.v);
      EXPECT_EQ(camera.m_velocityRef, &camera.m_world);
      EXPECT_EQ(camera.m_worldRotationOn, 0);
    } else {
      ExpectVector(camera.m_worldRotation, c.v);
      EXPECT_EQ(camera.m_worldRotationRef, c.kind == kTurn ? &camera.m_world : &scene.m_viewMatrix);
      EXPECT_EQ(camera.m_velocityOn, 0);
    }
  }
}

TEST_F(Navigation, StepKeysAndSway) {
  const float steps[] = {1.5f, 5, 10, 20, 40, 80};
  for (int i = 0; i < 6; ++i) {
    nav.KeyDown('1' + i);
    EXPECT_FLOAT_EQ(nav.m_moveStep, steps[i]);
  }
  nav.KeyDown('7');  // no step of its own
  EXPECT_FLOAT_EQ(nav.m_moveStep, 80.0f);

  for (int i = 0; i < 400; ++i) nav.KeyDown('8');
  EXPECT_NEAR(nav.m_turnStep, 3.0f, 1e-3f);
  for (int i = 0; i < 800; ++i) nav.KeyDown('9');
  EXPECT_NEAR(nav.m_turnStep, -1.0f, 1e-3f);  // no bounds

  struct Case {
    float before;
    int key;
    float after;
  };
  // Past +-0.2 the sway falls back to +-0.19.
  const Case sway[] = {{0.0f, 'A', 0.02f},  {0.0f, 'S', -0.02f},   {0.18f, 'A', 0.2f},
                       {0.19f, 'A', 0.19f}, {-0.19f, 'S', -0.19f}, {-0.1f, 'A', -0.08f}};
  for (const Case& c : sway) {
    HorizontalSway() = c.before;
    nav.KeyDown(c.key);
    EXPECT_NEAR(HorizontalSway(), c.after, 1e-6f) << c.before << " " << char(c.key);
  }
}

TEST_F(Navigation, ReleasingAMoveKeyStopsAndKeysOnlyWhileRecording) {
  CCamera& camera = Camera();
  const int keys_before = KeyCount(camera.m_positionTrack);
  for (int i = 0; i < 5; ++i) nav.KeyDown(vk::kLeft);  // held: repeated presses
  EXPECT_EQ(camera.m_velocityOn, 1);
  nav.KeyUp(vk::kLeft);
  EXPECT_EQ(camera.m_velocityOn, 0);
  EXPECT_EQ(camera.m_velocityRef, &camera.m_world);  // the reference stays
  EXPECT_EQ(KeyCount(camera.m_positionTrack), keys_before);

  SetAnimationRecording(true);
  nav.KeyDown(vk::kLeft);
  nav.KeyUp(vk::kLeft);
  EXPECT_EQ(KeyCount(camera.m_positionTrack), keys_before + 1);

  // Turn keys stop the rotation and drop its reference; keys other than these do nothing.
  nav.KeyDown(vk::kNumpad0 + 4);
  nav.KeyUp(vk::kNumpad0 + 4);
  EXPECT_EQ(camera.m_worldRotationOn, 0);
  EXPECT_EQ(camera.m_worldRotationRef, nullptr);
  EXPECT_GT(KeyCount(camera.m_directionTrack), 0);
  nav.KeyDown(vk::kLeft);
  nav.KeyUp('Q');
  EXPECT_EQ(camera.m_velocityOn, 1);
}

TEST_F(Navigation, HoldingLeftMovesTheCameraToItsOwnLeftUntilReleased) {
  CCamera& camera = Camera();
  camera.SetPosition(0, 0, 0);
  camera.SetOrientation(1, 0, 0, 0, 1, 0);  // looking along +x: its left is +z
  TheEngineContext().frame.last_delta = 0.5f;
  camera.Evaluate(1.0f);
  nav.KeyDown(vk::kLeft);
  float z = camera.m_world._43;
  for (float t : {2.0f, 3.0f, 4.0f}) {
    nav.KeyDown(vk::kLeft);  // the key's repeats
    camera.Evaluate(t);
    EXPECT_NEAR(camera.m_world._43 - z, 7.5f, 1e-3f) << t;
    EXPECT_NEAR(camera.m_world._41, 0.0f, 1e-3f);
    z = camera.m_world._43;
  }
  nav.KeyUp(vk::kLeft);
  camera.Evaluate(5.0f);
  EXPECT_NEAR(camera.m_world._43, z, 1e-4f);
  TheEngineContext().frame = SceneFrameState{};
}

TEST_F(Navigation, ScaleKeysActOnTheTarget) {
  // Nothing selected: nothing changes.
  nav.KeyDown(vk::kAdd);
  ExpectVector(Camera().m_scale, {1, 1, 1});

  CObj& object = SelectedObject();
  nav.KeyDown(vk::kAdd);
  ExpectVector(object.m_transform.m_scale, {1.03f, 1.03f, 1.03f});
  nav.KeyDown(vk::kSubtract);
  ExpectVector(object.m_transform.m_scale, {1.03f * 0.97f, 1.03f * 0.97f, 1.03f * 0.97f});

  // Caps Lock with a picked mesh frame: that frame; without one, the selection again.
  scene.m_pickedMeshFrame = part;
  platform.caps_lock = true;
  nav.KeyDown(vk::kAdd);
  ExpectVector(part->m_transform.m_scale, {1.03f, 1.03f, 1.03f});
  scene.m_pickedMeshFrame = nullptr;
  nav.KeyDown(vk::kAdd);
  EXPECT_FLOAT_EQ(object.m_transform.m_scale.x, 1.03f * 0.97f * 1.03f);
}

TEST_F(Navigation, DecimalLevelsTheCamera) {
  CCamera& camera = Camera();
  camera.SetOrientation(0, 0, 1, 1, 1, 0);  // rolled
  camera.Evaluate(0.0f);
  nav.KeyDown(vk::kDecimal);
  camera.Evaluate(0.0f);
  EXPECT_NEAR(camera.m_world._21, 0.0f, 1e-5f);  // up is the world up again
  EXPECT_NEAR(camera.m_world._22, 1.0f, 1e-5f);
  EXPECT_NEAR(camera.m_world._33, 1.0f, 1e-5f);  // the direction stays
}

TEST_F(Navigation, TransportLetters) {
  for (int key : {'W', 'E', 'R', 'T', 'U', 'I', 'M', 'O', 'Y'}) nav.KeyDown(key);
  EXPECT_EQ(transport, Calls({"rewind", "step back", "step forward", "end", "play 1", "play 2",
                              "play 2", "play 3", "pause"}));
}

TEST_F(Navigation, EditorTransportDrivesTheScene) {
  ViewNavigation editor(platform, EditorTransport());
  struct Case {
    int key;
    int mode;
    int direction;
  };
  // I and M loop, O plays ping-pong, whatever the menu says; Y pauses.
  const Case cases[] = {{'I', CTimelineClock::kPlayLoop, 1},
                        {'M', CTimelineClock::kPlayLoop, 1},
                        {'O', CTimelineClock::kPlayPingPong, 1},
                        {'U', CTimelineClock::kPlayOnce, 1}};
  for (const Case& c : cases) {
    scene.m_playMode = 0;
    scene.m_direction = 0;
    editor.KeyDown(c.key);
    EXPECT_EQ(scene.m_playMode, c.mode) << char(c.key);
    EXPECT_EQ(scene.m_direction, c.direction) << char(c.key);
  }
  editor.KeyDown('Y');
  EXPECT_EQ(scene.m_direction, 0);
  EXPECT_EQ(scene.m_resumeDirection, 1);
  scene.m_time = 2.0f;
  editor.KeyDown('W');
  EXPECT_FLOAT_EQ(scene.m_time, 0.0f);

  // While the track view shows the project timeline, the project's clock pauses.
  auto saved = TheProjectHooks().track_view_shows_project;
  TheProjectHooks().track_view_shows_project = [] { return true; };
  CProject& project = TheProject();
  project.m_direction = 0;
  editor.KeyDown('U');
  EXPECT_EQ(project.m_direction, 1);
  editor.KeyDown('Y');
  TheProjectHooks().track_view_shows_project = saved;
  EXPECT_EQ(project.m_direction, 0);
  EXPECT_EQ(project.m_resumeDirection, 1);
  EXPECT_EQ(scene.m_resumeDirection, 1);  // the scene was left alone
}

TEST_F(Navigation, WithoutASceneNothingHappens) {
  TheCurrentScene() = nullptr;
  nav.KeyDown('W');
  nav.KeyDown('1');
  nav.MouseMove({});
  nav.ButtonDown(false, {});
  EXPECT_TRUE(transport.empty());
  EXPECT_FLOAT_EQ(nav.m_moveStep, 15.0f);
  EXPECT_TRUE(platform.calls.empty());
  EXPECT_EQ(platform.focused, 0);
}

TEST_F(Navigation, DragsMoveAndTurnTheSelection) {
  CObj& object = SelectedObject();
  CAnimTransform& t = object.m_transform;
  CCamera& camera = Camera();
  struct Case {
    const char* what;
    bool right, shift;
    D3DVECTOR velocity, rotation;
  };
  // The cursor 30 right of and 60 below the centre after the press: smoothed (10, 20).
  const Case cases[] = {
      {"left: turn", false, false, {0, 0, 0}, {-20, -10, 0}},
      {"right: move in the view plane", true, false, {10, -20, 0}, {0, 0, 0}},
      {"right with Shift: move in depth", true, true, {10, 0, -20}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform.calls.clear();
    platform.cursor_x = 100;
    platform.cursor_y = 200;
    nav.ButtonDown(c.right, {});
    EXPECT_EQ(platform.cursor_x, 640);  // the cursor waits at the screen centre
    EXPECT_EQ(platform.cursor_y, 512);
    platform.cursor_x = 670;
    platform.cursor_y = 572;
    MouseState mouse;
    mouse.left = !c.right;
    mouse.right = c.right;
    mouse.shift = c.shift;
    nav.MouseMove(mouse);
    EXPECT_FLOAT_EQ(nav.m_smoothedX, 10.0f);
    EXPECT_FLOAT_EQ(nav.m_smoothedY, 20.0f);
    ExpectVector(t.m_velocity, c.velocity);
    ExpectVector(t.m_worldRotation, c.rotation);
    EXPECT_EQ(c.right ? t.m_velocityRef : t.m_worldRotationRef, &camera.m_world);
    nav.ButtonUp(c.right);
    // The cursor is back where the button went down; the motion of the drag stops.
    EXPECT_EQ(platform.cursor_x, 100);
    EXPECT_EQ(platform.cursor_y, 200);
    EXPECT_EQ(c.right ? t.m_velocityOn : t.m_worldRotationOn, 0);
    EXPECT_FALSE(nav.m_leftDrag || nav.m_rightDrag);
    EXPECT_EQ(platform.calls.front(), "capture");
    for (const char* call : {"hide shape", "release", "restore shape"})
      EXPECT_NE(std::find(platform.calls.begin(), platform.calls.end(), call), platform.calls.end())
          << call;
  }
  // A move without a drag stops the camera.
  nav.KeyDown(vk::kLeft);
  nav.KeyDown(vk::kNumpad0 + 8);
  nav.MouseMove({});
  EXPECT_EQ(camera.m_velocityOn, 0);
  EXPECT_EQ(camera.m_worldRotationOn, 0);
  EXPECT_GT(platform.focused, 0);
}

TEST_F(Navigation, CursorCaptureAndTheRecentreTimer) {
  nav.CaptureCursor(true);
  nav.CaptureCursor(false);
  nav.CaptureCursor(true);
  nav.CaptureCursor(false);
  // The timer runs only while the cursor is captured; the display count rises only after the
  // first release and is owed back at the next capture.
  EXPECT_EQ(platform.calls,
            Calls({"timer on", "hide shape", "timer off", "restore shape", "show", "timer on",
                   "hide shape", "unshow", "timer off", "restore shape", "show"}));
  EXPECT_TRUE(nav.m_cursorShown);

  platform.cursor_x = 3;
  nav.RecentreCursorTimer();  // no drag: the cursor stays
  EXPECT_EQ(platform.cursor_x, 3);
  nav.m_rightDrag = true;
  nav.RecentreCursorTimer();
  EXPECT_EQ(platform.cursor_x, 640);
  EXPECT_EQ(platform.cursor_y, 512);
  nav.m_rightDrag = false;

  // Two buttons down together: the timer stops when the last of them comes up.
  platform.calls.clear();
  nav.ButtonDown(false, {});
  nav.ButtonDown(true, {});
  nav.ButtonUp(false);
  EXPECT_TRUE(nav.m_timerRunning);
  nav.ButtonUp(true);
  EXPECT_FALSE(nav.m_timerRunning);
  EXPECT_EQ(std::count(platform.calls.begin(), platform.calls.end(), "timer on"), 1);
  EXPECT_EQ(std::count(platform.calls.begin(), platform.calls.end(), "timer off"), 1);
}

TEST_F(Navigation, ADragOutlivesItsTarget) {
  SelectedObject();
  nav.ButtonDown(true, {});
  MouseState mouse;
  mouse.right = true;
  nav.MouseMove(mouse);
  ASSERT_EQ(nav.m_dragTarget.Get(), &scene.m_objects[0]->m_transform);
  // The object goes (Ctrl+Delete) while the button is down; the release touches nothing freed.
  scene.m_selectedTransform = nullptr;
  scene.m_objects[0].reset();
  EXPECT_EQ(nav.m_dragTarget.Get(), nullptr);
  nav.ButtonUp(true);
  EXPECT_FALSE(nav.m_rightDrag);

  // A scene that goes away in a drag still lets go of the mouse.
  nav.ButtonDown(false, {});
  TheCurrentScene() = nullptr;
  platform.calls.clear();
  nav.ButtonUp(false);
  EXPECT_EQ(platform.calls.front(), "release");
}

}  // namespace
