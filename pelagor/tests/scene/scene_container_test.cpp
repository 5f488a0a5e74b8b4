/*
 * Drives CScene through its public members and checks its tables of objects, cameras and lights,
 * its defaults, key tracks, model loading and calls to the editor. New objects come from the
 * create_kind hook, which the tests fill with kinds they can watch; loaded ones come from model
 * files, and refusals are read from a message log. Each scene goes through NewScene first, which
 * gives it the default camera that placing and slot numbers count on. The hooks are shared state,
 * so a test sets them up for itself before it uses the scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "engine/storage/animation_recording.h"
#include "engine/scene/scene.h"
#include "tests/scene/scene_test_support.h"
#include "render/xfile/xfile_model.h"
#include "render/xfile/xfile_reader.h"

namespace {

class SceneContainer : public ::testing::Test {
 protected:
  void SetUp() override {
    // Knows codes 101 and 103 alone; a null result makes CreateObject fail. last_kind is a plain
    // pointer to the newest kind, which the scene's object owns, and a refused code leaves it as
    // it was.
    TheSceneHooks().create_kind = [this](int code) -> std::unique_ptr<CSceneObject> {
      if (code != 101 && code != 103) return nullptr;
      auto kind = std::make_unique<CountingKind>(code);
      last_kind = kind.get();
      return kind;
    };
    scene.NewScene();
  }
  // Members are destroyed from the last to the first, so the scene goes while the log and this
  // fixture, which the hook captures, are still in place.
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
  // A key frame is the time multiplied by this rate. The key tests below rely on it: time 2.0 is
  // key frame 12.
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
  // The full table is noticed before the file is looked for: the message logged is the one about
  // the limit and says nothing of any.x.
  EXPECT_EQ(scene.LoadXObject("any.x", -1), -1);

  // Slot 0 already holds the default camera, so the first one added gets slot 1.
  for (int i = 1; i < CScene::kMaxCameras; ++i) ASSERT_EQ(scene.AddCamera(-1), i);
  EXPECT_EQ(scene.AddCamera(-1), -1);
  for (int i = 0; i < CScene::kMaxLights; ++i) ASSERT_EQ(scene.AddLight(D3DLIGHT_POINT, -1), i);
  EXPECT_EQ(scene.AddLight(D3DLIGHT_POINT, -1), -1);
  // With a limit of 8 the usable slots are 0 to 7; the refused call must not have put its light
  // into the next one.
  EXPECT_FALSE(scene.m_lights[8]);

  const std::vector<std::string> expected = {
      "Maximum number of Objects is 500!", "Maximum number of Objects is 500!",
      "Maximum number of Cameras is 20!", "Maximum number of lights is 8!"};
  EXPECT_EQ(log.texts, expected);
}

TEST_F(SceneContainer, FactoryMakesOnlyKnownKindsAndLetsThemFinishSetUp) {
  // The hook returns null for these two codes, so no slot is taken and, unlike with a full table,
  // no message appears.
  EXPECT_EQ(scene.CreateObject(107, -1), -1);
  EXPECT_EQ(scene.CreateObject(111, -1), -1);
  EXPECT_TRUE(log.texts.empty());
  const int slot = scene.CreateObject(101, -1);
  ASSERT_EQ(slot, 0);
  CObj& root = *scene.m_objects[0];
  // The object and its kind point at each other: the root draws through m_sceneObject, and the
  // kind finds its frame through node.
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
  // A camera is named by its slot less one, so slot 3 gives "Camera 2", while a light is named by
  // the slot itself. With -1 the lowest free slot is taken, which is 1 for the next camera because
  // 0 holds the default one.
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
  // Camera 0 is the current one and stays; camera 4, light 2 and object 0 go. Object slot 7 was
  // never filled, so deleting there has to be harmless.
  const Case cases[] = {{CScene::kSelectCamera, 0, false},
                        {CScene::kSelectCamera, 4, true},
                        {CScene::kSelectLight, 2, true},
                        {101, 0, true},
                        {CScene::kSelectObject, 7, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " slot " << c.slot);
    scene.m_selectionKind = c.kind;
    scene.m_selectedSlot = c.slot;
    // Set to something before each call, so that the null afterwards shows it was cleared, even
    // where nothing was deleted.
    scene.m_selectedTransform = scene.m_cameras[0].get();
    scene.DeleteSelected();
    EXPECT_EQ(scene.m_selectedTransform, nullptr);
    if (c.kind == CScene::kSelectCamera) {
      EXPECT_EQ(scene.m_cameras[static_cast<std::size_t>(c.slot)] == nullptr, c.gone);
    } else if (c.kind == CScene::kSelectLight) {
      EXPECT_EQ(scene.m_lights[static_cast<std::size_t>(c.slot)] == nullptr, c.gone);
    } else {
      // Empty in both object cases: slot 0 because its object was deleted, slot 7 because it never
      // had one.
      EXPECT_EQ(scene.m_objects[static_cast<std::size_t>(c.slot)] == nullptr, true);
    }
  }
  EXPECT_TRUE(scene.m_cameras[0]);
}

TEST_F(SceneContainer, ColourPickerAndRecordedKeys) {
  // The colour is packed as alpha, red, green, blue: 0x80 is 128, which becomes about 0.502, and
  // 0xff becomes 1.
  EXPECT_EQ(scene.SetColor(CScene::kAmbientColor, 0x80ff0000u), 1);
  EXPECT_FLOAT_EQ(scene.m_ambient.r, 1.0f);
  EXPECT_FLOAT_EQ(scene.m_ambient.g, 0.0f);
  EXPECT_FLOAT_EQ(scene.m_ambient.a, 128.0f * 0.003921569f);
  // Outside recording a change sets the value and leaves no key; the track may not even have a key
  // list yet.
  EXPECT_TRUE(!scene.m_ambientTrack.Keys() || scene.m_ambientTrack.Keys()->Count() == 0);
  EXPECT_EQ(scene.SetColor(9, 0xffffffffu), 1);  // other kinds change nothing
  EXPECT_FLOAT_EQ(scene.m_background.r, 0.0f);

  // Recording is a switch outside the scene, so it is turned off again before the checks. While it
  // is on, a changed value also gets a key in its own track at the scene's current time.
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
  // The result counts the five tracks, while the names begin with the heading "Scene". Both lists
  // keep a place for it, so one index fits both: 2 is the ambient light's name and its track.
  EXPECT_EQ(scene.GetParams(names, tracks), 5);
  EXPECT_EQ(names, (std::vector<std::string>{"Scene", "Scene Color", "Ambient Light", "Fog Color",
                                             "Fog Begin", "Fog End"}));
  EXPECT_EQ(tracks[2], &scene.m_ambientTrack);
}

// A refused model takes no slot, and its message names the file and says what the reader
// found wrong with it.
TEST_F(SceneContainer, AMissingOrBrokenModelTakesNoSlot) {
  const auto dir = std::filesystem::temp_directory_path() / "pelagor_scene_load";
  std::filesystem::create_directories(dir);
  std::string nested = "xof 0302txt 0032\n";
  // Opens kMaxDepth + 2 frames and closes none. The depth limit is passed before the data runs
  // out, so the message is about nesting and not about a missing end.
  for (int i = 0; i <= pelagor::xfile::kMaxDepth + 1; ++i) nested += "Frame { ";
  const struct {
    const char* name;
    std::optional<std::string> contents;  // none: no such file
    const char* reason;
  } cases[] = {
      {"missing.x", std::nullopt, "there is no such file"},
      {"truncated.x", "xof 0302txt 0032\nMesh { 3; 1.0; 2.0\n", "the data ends inside Mesh"},
      {"picture.x", "GIF89a not a model at all", "does not start with 'xof '"},
      {"nested.x", nested, "nest deeper than 64"},
  };
  // The current folder belongs to the whole process and relative paths depend on it, so a refused
  // load must leave it unchanged too.
  const auto before = std::filesystem::current_path();
  for (const auto& c : cases) {
    const std::string path = (dir / c.name).string();
    SCOPED_TRACE(path);
    if (c.contents) std::ofstream(path) << *c.contents;
    // Cleared for each case, so that the single message checked below is this file's own.
    log.texts.clear();
    EXPECT_EQ(scene.LoadXObject(path.c_str(), -1), -1);
    EXPECT_FALSE(scene.m_objects[0]);
    ASSERT_EQ(log.texts.size(), 1u);
    const std::string& text = log.texts[0];
    EXPECT_EQ(text.rfind("Could not load the object " + path + ": ", 0), 0u) << text;
    EXPECT_NE(text.find(c.reason, path.size()), std::string::npos) << text;
    EXPECT_EQ(std::filesystem::current_path(), before);
  }
  // The slot is still the first free one.
  EXPECT_EQ(scene.CreateObject(101, -1), 0);
  std::filesystem::remove_all(dir);
}

// What keeps the editor drawing: a playing clock over something it changes, a camera or an
// object in continuous motion, an object that animates by itself.
TEST_F(SceneContainer, TheSceneMovesOnlyWhenSomethingInItChangesByItself) {
  struct Animated : CountingKind {
    Animated() : CountingKind(101) {}
    bool IsAnimating() override { return true; }
  };
  // The clock moves a scene only if it has something to change, here a light or a recorded key.
  // Camera motion, a spinning object and a kind that animates itself count even while the clock is
  // stopped.
  const struct {
    const char* what;
    std::function<void(CScene&)> make;
    bool moving;
  } cases[] = {
      {"a new scene", [](CScene&) {}, false},
      {"its clock plays over nothing", [](CScene& s) { s.Play(CTimelineClock::kPlayLoop); }, false},
      {"a light, the clock stopped", [](CScene& s) { s.AddLight(1, -1); }, false},
      {"a light, the clock playing",
       [](CScene& s) {
         s.AddLight(1, -1);
         s.Play(CTimelineClock::kPlayLoop);
       },
       true},
      {"a background key, the clock playing",
       [](CScene& s) {
         // The key gives the playing clock something to change. Recording is on for this one call,
         // so no later case leaves keys behind.
         SetAnimationRecording(true);
         s.SetColor(CScene::kBackgroundColor, 0x80ff0000u);
         SetAnimationRecording(false);
         s.Play(CTimelineClock::kPlayOnce);
       },
       true},
      {"the camera flies",
       [](CScene& s) {
         // The switch alone is not enough: the next case turns it on without a velocity, and the
         // scene counts as still.
         s.m_cameras[0]->m_velocityOn = 1;
         s.m_cameras[0]->m_velocity = {0.0f, 0.0f, 2.0f};
       },
       true},
      {"the camera's motion is on but still", [](CScene& s) { s.m_cameras[0]->m_velocityOn = 1; },
       false},
      {"an object spins",
       [](CScene& s) {
         const int slot = s.CreateObject(101, 0);
         CAnimTransform& t = s.m_objects[static_cast<std::size_t>(slot)]->m_transform;
         t.m_localRotationOn = 1;
         t.m_localRotation = {0.0f, 1.0f, 0.0f};
       },
       true},
      {"an object animates by itself",
       [](CScene& s) {
         // Replaces the fixture's hook for the rest of the test; a case placed after this one
         // would get Animated objects too.
         TheSceneHooks().create_kind = [](int) { return std::make_unique<Animated>(); };
         s.CreateObject(101, 0);
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    scene.NewScene();
    // Stops the clock after NewScene has dropped what the previous case added, so that a case
    // plays only if it says so itself.
    scene.Pause();
    c.make(scene);
    EXPECT_EQ(scene.IsMoving(), c.moving);
  }
}

TEST_F(SceneContainer, CameraSwitchKeysPickTheCameraOfTheKeyFrame) {
  scene.AddCamera(1);
  scene.AddCamera(2);
  // Slot 5 lies within the camera table but holds no camera, so it tests a key that names nothing
  // usable.
  const std::int8_t two = 2, empty = 5, negative = -1;
  scene.m_cameraKeys.SetKey(6, &two);
  scene.m_cameraKeys.SetKey(12, &empty);
  scene.m_cameraKeys.SetKey(18, &negative);
  const struct {
    float time;  // key frame = time x 6
    int current;
  } steps[] = {
      {1.0f, 2},   // frame 6
      {2.0f, 2},   // frame 12 names an empty slot: the camera stays
      {1.5f, 0},   // frame 9 has no key: camera 0
      {3.0f, 0},   // frame 18 names no slot
      {1.0f, 2},   //
      {1.05f, 2},  // frame 6 still
      {1.2f, 0},   // frame 7
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.time);
    // The key frame is the time times 6, rounded down: 1.05 gives 6.3, still frame 6, and 1.2
    // gives 7.2, frame 7.
    scene.m_time = s.time;
    scene.RenderEnvironment();
    // Set by hand, because RenderEnvironment compares it with m_time to see whether the time has
    // changed. The last step leaves both equal, which the check after the loop builds on.
    scene.m_lastRenderedTime = scene.m_time;
    EXPECT_EQ(scene.m_currentCamera, s.current);
  }
  // The same time again looks nothing up.
  scene.m_currentCamera = 1;
  scene.RenderEnvironment();
  EXPECT_EQ(scene.m_currentCamera, 1);
}

// Loaded models: slots, numbering, the scale to the model width and the placing.
class SceneLoad : public SceneDeviceTest {
 protected:
  void SetUp() override {
    SceneDeviceTest::SetUp();
    // One folder per test: the cases run side by side in processes of their own.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "pelagor_scene_models-XXXXXX").string();
    // mkdtemp writes the real name over the XXXXXX in place, so it needs the string's own writable
    // buffer, and the name can be taken from it only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    scene_.NewScene();
  }
  void TearDown() override {
    // The scene's models were made with the fixture's device, so they go before the base class
    // tears it down.
    scene_.Clear();
    std::filesystem::remove_all(dir_);
    SceneDeviceTest::TearDown();
  }
  static pelagor::xfile::XMeshDesc Box(const std::string& name, pelagor::xfile::Float3 lo,
                                       pelagor::xfile::Float3 hi) {
    pelagor::xfile::XMeshDesc m;
    m.name = name;
    // The three bits of i choose the low or high end along x, y and z: corner 5, binary 101, has
    // high x, low y and high z. The faces below use this numbering. Equal ends give a flat box
    // that still has eight vertices.
    for (int i = 0; i < 8; ++i)
      m.positions.push_back({i & 1 ? hi[0] : lo[0], i & 2 ? hi[1] : lo[1], i & 4 ? hi[2] : lo[2]});
    m.faces = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    return m;
  }
  std::string Write(const std::string& name, const pelagor::xfile::XModelDesc& model) {
    // Binary, so that every float is stored exactly.
    const auto bytes =
        pelagor::xfile::writeXModel(model, {pelagor::xfile::XEncoding::Binary, false, 32});
    const std::string path = (dir_ / name).string();
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // when its path is returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }

  std::filesystem::path dir_;
  MessageLog log_;
  CScene scene_;
};

TEST_F(SceneLoad, ALoadedModelIsNumberedScaledAndPlacedBeforeTheCamera) {
  using pelagor::xfile::XFrameDesc;
  pelagor::xfile::XModelDesc model;
  XFrameDesc body{
      "Body", false, pelagor::xfile::kIdentity16, {Box("BodyMesh", {-1, 0, 0}, {3, 1, 2})}, {}};
  body.children.push_back(
      {"Arm", false, pelagor::xfile::kIdentity16, {Box("ArmMesh", {0, 0, 0}, {1, 1, 1})}, {}});
  // A frame without a mesh still gets a number of its own, but adds nothing to the mesh numbers.
  body.children.push_back({"Empty", false, pelagor::xfile::kIdentity16, {}, {}});
  model.frames.push_back(body);
  const std::string path = Write("body.x", model);
  const auto before = std::filesystem::current_path();

  ASSERT_EQ(scene_.LoadXObject(path.c_str(), -1), 0);
  EXPECT_TRUE(log_.texts.empty());
  EXPECT_EQ(std::filesystem::current_path(), before);
  CObj& root = *scene_.m_objects[0];
  EXPECT_STREQ(root.m_transform.Name(), path.c_str());
  // Frames are numbered from 0 and meshes from 1, each number once.
  std::vector<int> frames, meshes;
  std::pair<std::vector<int>*, std::vector<int>*> lists{&frames, &meshes};
  root.ForEachFrame(
      [](CFrame* f, void* user) {
        auto* lists = static_cast<std::pair<std::vector<int>*, std::vector<int>*>*>(user);
        lists->first->push_back(f->m_treeIndex);
        if (f->m_mesh) lists->second->push_back(f->m_mesh->m_ordinal);
      },
      &lists);
  // The walk need not follow the order of numbering, so just the sets of numbers are compared.
  std::sort(frames.begin(), frames.end());
  std::sort(meshes.begin(), meshes.end());
  // The root counts as well: with Body, Arm and Empty that makes four.
  EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(meshes, (std::vector<int>{1, 2}));
  // 4 units along x become 10; 10 units in front of the default camera at (-10, 3, 0),
  // which looks along +x; facing +z.
  EXPECT_FLOAT_EQ(root.m_transform.m_scale.x, 2.5f);
  EXPECT_FLOAT_EQ(root.m_transform.m_scale.z, 2.5f);
  EXPECT_NEAR(root.m_transform.m_position.x, 0.0f, 1e-4f);
  EXPECT_NEAR(root.m_transform.m_position.y, 3.0f, 1e-4f);
  EXPECT_NEAR(root.m_transform.m_position.z, 0.0f, 1e-4f);
  EXPECT_NEAR(root.m_transform.m_direction.z, 1.0f, 1e-4f);

  // A second load takes the next slot; a given slot replaces what it holds (told apart by
  // the model each slot holds, the replaced object being gone).
  EXPECT_EQ(scene_.LoadXObject(path.c_str(), -1), 1);
  pelagor::xfile::XModelDesc other;
  other.frames.push_back(
      {"Other", false, pelagor::xfile::kIdentity16, {Box("OtherMesh", {0, 0, 0}, {1, 1, 1})}, {}});
  const std::string other_path = Write("other.x", other);
  EXPECT_EQ(scene_.LoadXObject(other_path.c_str(), 0), 0);
  ASSERT_TRUE(scene_.m_objects[0] && scene_.m_objects[1]);
  EXPECT_STREQ(scene_.m_objects[0]->m_transform.Name(), other_path.c_str());
  EXPECT_STREQ(scene_.m_objects[1]->m_transform.Name(), path.c_str());
  // Valid slots end at kMaxObjects - 1, so a slot given beyond the table is refused even though
  // the file is good.
  EXPECT_EQ(scene_.LoadXObject(path.c_str(), CScene::kMaxObjects), -1);
}

TEST_F(SceneLoad, AModelWithoutWidthKeepsAFiniteScale) {
  using pelagor::xfile::XFrameDesc;
  // The usual scale is 10 divided by the width along x. "flat.x" has width 0, so its largest
  // extent gives 10 / 5 = 2. In "thin.x" 10 / 1e-39 would be 1e40, above the float limit of about
  // 3.4e38, so the extent 4 gives 2.5. Where no extent can be used, the scale stays 1.
  const struct {
    const char* name;
    std::vector<pelagor::xfile::XMeshDesc> meshes;
    float scale;
  } cases[] = {
      {"flat.x", {Box("Flat", {0, 0, 0}, {0, 5, 2})}, 2.0f},  // the largest extent, 5
      {"point.x", {Box("Point", {1, 1, 1}, {1, 1, 1})}, 1.0f},
      {"frames.x", {}, 1.0f},  // no mesh at all: loaded, and said
      // So thin that 10 / width overflows: the largest extent gives the scale.
      {"thin.x", {Box("Thin", {0, 0, 0}, {1e-39f, 4, 1})}, 2.5f},
      {"speck.x", {Box("Speck", {0, 0, 0}, {1e-39f, 1e-39f, 1e-39f})}, 1.0f},
  };
  MessageLog log;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pelagor::xfile::XModelDesc model;
    model.frames.push_back(XFrameDesc{"Only", false, pelagor::xfile::kIdentity16, c.meshes, {}});
    const std::string path = Write(c.name, model);
    log.texts.clear();
    const int slot = scene_.LoadXObject(path.c_str(), -1);
    ASSERT_GE(slot, 0);
    // A model without a mesh is not refused: it keeps its slot, and the one message only tells the
    // user.
    if (c.meshes.empty()) {
      ASSERT_EQ(log.texts.size(), 1u);
      EXPECT_EQ(log.texts[0].rfind("No mesh in " + path, 0), 0u) << log.texts[0];
    } else {
      EXPECT_TRUE(log.texts.empty()) << log.texts[0];
    }
    const D3DXVECTOR3& scale =
        scene_.m_objects[static_cast<std::size_t>(slot)]->m_transform.m_scale;
    EXPECT_FLOAT_EQ(scale.x, c.scale);
    EXPECT_FLOAT_EQ(scale.y, c.scale);
    CObj& root = *scene_.m_objects[static_cast<std::size_t>(slot)];
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // An infinite scale would spread into the matrix, and infinity times zero would put NaN there,
    // so the elements are checked as well as the scale.
    root.UpdateMatrices(0.0f, identity, 1);
    for (const auto& row : root.m_combined.m)
      for (float v : row) EXPECT_TRUE(std::isfinite(v));
  }
}

// Counts every editor call.
struct EditorCalls {
  int count = 0;
  // The hooks capture this object by address, so it must stay where it is and outlive any scene
  // that may call them.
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
    // The inner scope destroys the scene before the count is read, so a call made by its
    // destructor would show as well.
    CScene scene;
    float now = 0.0f;
    // The scene reads the real time through this pointer. Moving now from 0 to 1 before StepFrame
    // gives the playing clock a full second to advance.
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
    // Selects the object made above, so that DeleteSelected really removes something and reaches
    // the place where an editor would be told.
    scene.m_selectionKind = CScene::kSelectObject;
    scene.m_selectedSlot = 0;
    scene.DeleteSelected();
    // Gives Clear a scene with a tree item set; even then the editor must not be called.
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
  // Shows that the hooks are called when player mode is not set, without which the zero at the end
  // would prove nothing.
  EXPECT_GT(calls.count, 0);
  scene->AddCamera(-1);
  calls.count = 0;
  scene.reset();
  EXPECT_EQ(calls.count, 0);
}

}  // namespace

// The fish and marker models the build generates load as objects of their own, as "Load
// Object" loads them. (The creature models keep several meshes in one frame for their bones:
// they are read by the creatures' own loader, and a plain load refuses them with a message.)
TEST_F(SceneLoad, EveryGeneratedModelLoadsAsAnObject) {
  const char* assets = std::getenv("PELAGOR_ASSETS_DIR");
  ASSERT_NE(assets, nullptr) << "PELAGOR_ASSETS_DIR names the generated models";
  int loaded = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(assets)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".x" && ext != ".X") continue;
    if (entry.path().parent_path().filename() == "creatures") continue;
    SCOPED_TRACE(entry.path().string());
    log_.texts.clear();
    // Slot 0 is given each time, so a model replaces the one before it and the number of files
    // cannot fill the table.
    EXPECT_GE(scene_.LoadXObject(entry.path().c_str(), 0), 0);
    EXPECT_TRUE(log_.texts.empty()) << (log_.texts.empty() ? "" : log_.texts.front());
    ++loaded;
  }
  // Guards against a wrong or nearly empty folder, where the loop would pass with little or
  // nothing checked.
  EXPECT_GE(loaded, 20);
}

// A kind drawn once when it is made holds device buffers before the scene's first frame: a
// device reset at that moment (a resized view) must find them released.
class BufferKind : public CSceneObject {
 public:
  int GetType() override { return 101; }
  // Makes the buffer at the first draw that finds a device and keeps it for later draws. It lies
  // in the default pool, whose resources Direct3D 8 wants released before a device reset.
  int Render(float, int, int, int) override {
    IDirect3DDevice8* device = TheEngineContext().device;
    if (!buffer_ && device)
      device->CreateVertexBuffer(256, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT,
                                 &buffer_);
    return 0;
  }
  // Clearing the pointer lets this run repeatedly, as it does when Destroy is followed by the
  // destructor, and lets a later Render make a new buffer.
  void LoseDeviceResources() override {
    if (buffer_) buffer_->Release();
    buffer_ = nullptr;
  }
  void Destroy() override { LoseDeviceResources(); }
  ~BufferKind() override { LoseDeviceResources(); }
  IDirect3DVertexBuffer8* buffer_ = nullptr;
};

TEST_F(SceneLoad, AResetBeforeTheFirstFrameReleasesTheBuffersOfNewKinds) {
  BufferKind* made = nullptr;
  TheSceneHooks().create_kind = [&made](int) -> std::unique_ptr<CSceneObject> {
    auto kind = std::make_unique<BufferKind>();
    made = kind.get();
    return kind;
  };
  ASSERT_GE(scene_.CreateObject(101, 0), 0);
  ASSERT_NE(made, nullptr);
  // CreateObject draws a new kind once, so the buffer exists although the scene has not rendered a
  // frame.
  ASSERT_NE(made->buffer_, nullptr);
  // Has to come before Reset, which fails while a default-pool buffer is still held. The scene
  // must therefore reach kinds that it has not yet drawn in a frame.
  scene_.LoseDeviceResources();
  EXPECT_EQ(made->buffer_, nullptr);
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = kWidth;
  pp.BackBufferHeight = kHeight;
  pp.BackBufferFormat = D3DFMT_A8R8G8B8;
  pp.BackBufferCount = 1;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp.Windowed = TRUE;
  pp.EnableAutoDepthStencil = TRUE;
  pp.AutoDepthStencilFormat = D3DFMT_D24S8;
  EXPECT_EQ(dev_->Reset(&pp), D3D_OK);
}
