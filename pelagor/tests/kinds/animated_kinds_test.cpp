// The animated kinds: the clock's stored layout, the stored records of the skinned-mesh and
// scene objects (and what they refuse), the skinned-mesh object's clock in seconds, scenes
// embedding one another, and the aquarium shell handing its frames to the tank.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/kinds/aquarium_object.h"
#include "engine/storage/chunk_container.h"
#include "engine/kinds/clock_image.h"
#include "engine/kinds/kind_factory.h"
#include "tests/kinds/kinds_test_support.h"
#include "engine/storage/le_bytes.h"
#include "engine/objects/record_bytes.h"
#include "engine/kinds/scene_ref_object.h"
#include "engine/kinds/skinned_mesh_object.h"
#include "assets/x_models.h"

namespace {

using pelagor::storage::ReadFloat;
using pelagor::storage::ReadInt32;
using pelagor::storage::WriteFloat;
using pelagor::storage::WriteInt32;

// Checks the animated kinds at two levels: as stored bytes, and as live objects rendered inside
// scenes. The record tests save an object or assemble chunks by hand, load them into a fresh
// object and look at what was taken or refused. The live tests create objects through a scene,
// install global hooks that stand for the project or the tank, move the shared world time and
// render. Those hooks and the time are global state, so the fixture resets them around each test.
std::vector<std::uint8_t> SavedAnimated(CSceneObject& kind) {
  int size = -1;
  // Save hands over a new[] array that the caller must free; a null result becomes an empty
  // vector.
  std::unique_ptr<std::uint8_t[]> p(kind.Save(&size, nullptr));
  if (!p) return {};
  return {p.get(), p.get() + size};
}

// A stored image from chunks.
std::vector<std::uint8_t> Image(
    const std::vector<std::pair<int, std::vector<std::uint8_t>>>& chunks) {
  CChunkContainer c;
  for (const auto& [id, bytes] : chunks)
    c.SetChunk(id, bytes.data(), static_cast<int>(bytes.size()));
  int size = 0;
  const std::uint8_t* p = c.Serialize(&size);
  // The bytes are copied out before the container, a local, goes away.
  return {p, p + size};
}

// Builds a clock image by hand at fixed offsets, so the tests can store clocks that
// WriteClockImage would not produce. The first eight bytes stay zero, and the speed at offset 36
// ends the image at byte 40.
std::vector<std::uint8_t> ClockBytes(float time, float length, int mode, float speed) {
  std::vector<std::uint8_t> b(kClockImageSize, 0);
  WriteFloat(b.data() + 8, time);
  WriteFloat(b.data() + 12, -1.0f);
  WriteFloat(b.data() + 16, length);
  WriteInt32(b.data() + 20, mode);
  WriteInt32(b.data() + 24, 1);
  WriteFloat(b.data() + 28, CTimelineClock::kSpeedMarker);
  WriteInt32(b.data() + 32, 0);
  WriteFloat(b.data() + 36, speed);
  return b;
}

TEST(ClockImage, FortyBytesOfValuesAndNoPointer) {
  CTimelineClock clock;
  clock.m_time = 1.5f;
  clock.m_lastRealTime = 7.0f;
  clock.m_length = 2.0f;
  clock.m_playMode = 2;
  clock.m_direction = -1;
  clock.m_stopAt = -123.0f;
  clock.m_resumeDirection = 1;
  clock.m_speed = 0.5f;
  std::uint8_t b[kClockImageSize];
  // The filler proves that the first eight bytes are really written as zeros and not just left
  // alone.
  std::memset(b, 0xAB, sizeof b);
  WriteClockImage(clock, b);
  EXPECT_EQ(ReadInt32(b), 0);
  EXPECT_EQ(ReadInt32(b + 4), 0);
  EXPECT_EQ(ReadFloat(b + 8), 1.5f);
  EXPECT_EQ(ReadFloat(b + 12), 7.0f);
  EXPECT_EQ(ReadFloat(b + 16), 2.0f);
  EXPECT_EQ(ReadInt32(b + 20), 2);
  EXPECT_EQ(ReadInt32(b + 24), -1);
  EXPECT_EQ(ReadFloat(b + 28), -123.0f);
  EXPECT_EQ(ReadInt32(b + 32), 1);
  EXPECT_EQ(ReadFloat(b + 36), 0.5f);

  // An old image held pointers in its first eight bytes: they are never read back.
  float source = 0.0f;
  CTimelineClock other;
  other.m_realTime = &source;
  // Rubbish in the old pointer bytes must neither fail the read nor reach m_realTime.
  std::memset(b, 0x7F, 8);
  ASSERT_TRUE(ReadClockImage(b, sizeof b, other));
  EXPECT_EQ(other.m_realTime, &source);
  EXPECT_EQ(other.m_time, 1.5f);
  EXPECT_EQ(other.m_speed, 0.5f);
  // Only the exact size is accepted, one byte either way is refused, and a refusal leaves the
  // clock's earlier values in place.
  for (std::size_t size : {0u, 39u, 41u, 80u}) {
    std::vector<std::uint8_t> wrong(size, 0);
    EXPECT_FALSE(ReadClockImage(wrong.data(), size, other)) << size;
    EXPECT_EQ(other.m_time, 1.5f) << size;
  }
}

TEST(SkinnedMeshObjectRecord, RoundTripAndRefusals) {
  CSkinnedMeshObject a;
  a.m_continuous = 0;
  a.SetPath("models/fish.x");
  a.m_clock.m_time = 0.25f;
  a.m_clock.m_length = 3.0f;
  a.m_animaTrack.InsertValue(6, 1.5f);
  a.m_keyTrack.InsertValue(12, 2.0f);
  const auto saved = SavedAnimated(a);
  ASSERT_FALSE(saved.empty());

  CSkinnedMeshObject b;
  // Set so that Load can be seen clearing it; with the flag at 0 the next render creates the mesh
  // for the newly loaded path.
  b.m_created = 1;
  b.Load(saved.data(), saved.size());
  EXPECT_EQ(b.m_continuous, 0);
  EXPECT_STREQ(b.Path(), "models/fish.x");
  EXPECT_EQ(b.m_clock.m_time, 0.25f);
  EXPECT_EQ(b.m_clock.m_length, 3.0f);
  EXPECT_EQ(b.m_created, 0);
  // Value gives the result of the last Evaluate, so the track is evaluated at the key's own time
  // first.
  b.m_animaTrack.Evaluate(6.0f);
  EXPECT_EQ(b.m_animaTrack.Value().value, 1.5f);
  b.m_keyTrack.Evaluate(12.0f);
  EXPECT_EQ(b.m_keyTrack.Value().value, 2.0f);

  // A record of the wrong size refuses the image; a clock of the wrong size is left out;
  // a path that fills its field is cut.
  std::vector<std::uint8_t> record(CSkinnedMeshObject::kRecordSize, 'p');
  // The record opens with the continuous flag. The rest stays 'p', a path with no terminator
  // anywhere.
  WriteInt32(record.data(), 0);
  CSkinnedMeshObject c;
  // One byte short is enough to refuse the record, so the flag and the path keep their defaults.
  const auto shortRecord =
      Image({{0, std::vector<std::uint8_t>(record.begin(), record.end() - 1)}});
  c.Load(shortRecord.data(), shortRecord.size());
  EXPECT_EQ(c.m_continuous, 1);
  EXPECT_STREQ(c.Path(), "");
  // Here the record is good and only the clock chunk is a byte short: the record is applied and
  // the clock keeps its defaults, time 0 and speed 1.
  const auto badClock = Image({{0, record}, {1, std::vector<std::uint8_t>(39, 0x55)}});
  c.Load(badClock.data(), badClock.size());
  EXPECT_EQ(c.m_continuous, 0);
  EXPECT_EQ(std::strlen(c.Path()), 255u);
  EXPECT_EQ(c.m_clock.m_time, 0.0f);
  EXPECT_EQ(c.m_clock.m_speed, 1.0f);
  // Bytes that are no chunk container change nothing.
  const std::uint8_t junk[7] = {1, 2, 3, 4, 5, 6, 7};
  CSkinnedMeshObject d;
  d.Load(junk, sizeof junk);
  EXPECT_EQ(d.m_continuous, 1);
}

TEST(SceneRefObjectRecord, RoundTripNameCutAndRefusals) {
  CSceneRefObject a;
  // A name is cut to 51 characters when set, and the unterminated stored name below is cut to the
  // same length on load.
  a.SetSceneName(std::string(60, 'n').c_str());
  EXPECT_EQ(std::strlen(a.SceneName()), 51u);
  a.SetSceneName("Reef");
  a.m_continuous = 1;
  a.m_clock.m_length = 9.0f;
  a.m_dataTrack.InsertValue(3, 0.5f);
  a.m_animaTrack.InsertValue(4, 2.5f);
  const auto saved = SavedAnimated(a);
  CSceneRefObject b;
  b.Load(saved.data(), saved.size());
  EXPECT_STREQ(b.SceneName(), "Reef");
  EXPECT_EQ(b.m_continuous, 1);
  EXPECT_EQ(b.m_clock.m_length, 9.0f);
  b.m_dataTrack.Evaluate(3.0f);
  EXPECT_EQ(b.m_dataTrack.Value().value, 0.5f);
  b.m_animaTrack.Evaluate(4.0f);
  EXPECT_EQ(b.m_animaTrack.Value().value, 2.5f);

  std::vector<std::uint8_t> record(CSceneRefObject::kRecordSize, 'x');  // no terminator
  WriteInt32(record.data() + CSceneRefObject::kNameSize, 0);
  const auto unterminated = Image({{0, record}, {1, std::vector<std::uint8_t>(44, 1)}});
  CSceneRefObject c;
  c.Load(unterminated.data(), unterminated.size());
  EXPECT_EQ(std::strlen(c.SceneName()), 51u);
  EXPECT_EQ(c.m_clock.m_length, 5.0f);  // the clock chunk was refused
  // A record of the wrong size is dropped whole, so the name set beforehand survives.
  const auto longRecord = Image({{0, std::vector<std::uint8_t>(57, 0)}});
  CSceneRefObject d;
  d.SetSceneName("Kept");
  d.Load(longRecord.data(), longRecord.size());
  EXPECT_STREQ(d.SceneName(), "Kept");
}

class AnimatedKindsTest : public KindsSceneTest {
 protected:
  void SetUp() override {
    KindsSceneTest::SetUp();
    savedCwd_ = std::filesystem::current_path();
    // The process id and the test name keep tests running in parallel out of each other's
    // directories.
    dir_ = std::filesystem::temp_directory_path() /
           ("animated_kinds_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    SceneWorldTime() = 0.0f;
  }
  void TearDown() override {
    // The working directory is restored first, so the directory about to be removed is not the
    // current one.
    std::filesystem::current_path(savedCwd_);
    std::filesystem::remove_all(dir_);
    // The hooks may hold references to locals of the finished test body, so they are dropped
    // before the base class tears the scene down.
    TheSceneRefHooks() = SceneRefHooks{};
    TheAquariumHooks() = AquariumHooks{};
    SceneWorldTime() = 0.0f;
    KindsSceneTest::TearDown();
  }

  std::string WriteModel(const std::string& name) {
    const auto bytes = pelagor::xfile::writeXModel(pelagor::assets::skinnedCylinderModel(),
                                                   {pelagor::xfile::XEncoding::Binary, false, 32});
    const auto path = dir_ / name;
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // when the path is returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }

  template <class Kind>
  Kind* MakeKind(CScene& in) {
    const int slot = in.CreateObject(Kind::kType, 0);
    EXPECT_GE(slot, 0);
    if (slot < 0) return nullptr;
    // The cast is unchecked and relies on kType naming the class Kind. The scene keeps the object;
    // the caller only borrows the pointer.
    return static_cast<Kind*>(in.m_objects[static_cast<std::size_t>(slot)]->m_sceneObject);
  }

  void RenderKind(CSceneObject& kind) {
    dev_->BeginScene();
    kind.Render(0.0f, 0, 1, 1);
    dev_->EndScene();
  }

  std::filesystem::path dir_, savedCwd_;
};

TEST_F(AnimatedKindsTest, SkinnedMeshClockRunsInSeconds) {
  CSkinnedMeshObject* kind = MakeKind<CSkinnedMeshObject>(scene);
  ASSERT_NE(kind, nullptr);
  kind->SetPath(WriteModel("cylinder.x").c_str());
  // Load clears m_created, which makes the next render create the mesh from the path.
  kind->Load(SavedAnimated(*kind).data(), SavedAnimated(*kind).size());  // as read from a scene file
  scene.m_objects[0]->m_mesh.reset();
  RenderKind(*kind);
  ASSERT_NE(kind->m_mesh.m_current, nullptr);
  // The last key is at 9,600 ticks: 2 seconds, not 9,600.
  EXPECT_FLOAT_EQ(kind->m_clock.m_length, 2.0f);

  // Continuous play loops within the two seconds at the keyed speed.
  kind->m_keyTrack.InsertValue(0, 2.0f);
  // Each step adds 0.25 s of world time, which at speed 2 is 0.5 s of animation. The fourth step
  // reaches exactly 2.0 and must already show 0, hence the strict upper limit.
  for (int i = 1; i <= 12; ++i) {
    SceneWorldTime() = 0.25f * static_cast<float>(i);
    RenderKind(*kind);
    EXPECT_GE(kind->m_clock.m_time, 0.0f);
    EXPECT_LT(kind->m_clock.m_time, 2.0f);
  }
  EXPECT_FLOAT_EQ(kind->m_clock.m_speed, 2.0f);
  // 3 s of real time at speed 2 from the start: 6 s, looped to 0.
  EXPECT_NEAR(kind->m_clock.m_time, 0.0f, 1e-3f);
  // The model's own time is in ticks, 4,800 to the second, so the clock has to be scaled on the
  // way; the last key at 9,600 ticks is 2 seconds.
  EXPECT_NEAR(kind->m_mesh.Models()->time, kind->m_clock.m_time * 4800.0f, 1.0f);

  // Sequential play shows the keyed position and does not advance.
  kind->m_continuous = 0;
  // World time keeps moving below, yet the clock must stay at the keyed 0.75 s, which is 3,600
  // ticks in the model.
  kind->m_animaTrack.InsertValue(0, 0.75f);
  for (int i = 0; i < 3; ++i) {
    SceneWorldTime() += 0.25f;
    RenderKind(*kind);
    EXPECT_FLOAT_EQ(kind->m_clock.m_time, 0.75f);
  }
  EXPECT_FLOAT_EQ(kind->m_mesh.Models()->time, 0.75f * 4800.0f);
}

TEST_F(AnimatedKindsTest, SkinnedMeshOldClockReadsIntoTheAnimation) {
  // A clock saved with the length in ticks (9,600) and a time far past two seconds.
  CSkinnedMeshObject* kind = MakeKind<CSkinnedMeshObject>(scene);
  ASSERT_NE(kind, nullptr);
  std::vector<std::uint8_t> record(CSkinnedMeshObject::kRecordSize, 0);
  WriteInt32(record.data(), 1);
  const std::string path = WriteModel("old.x");
  // The record was filled with zeros, so the copied path is already terminated.
  std::memcpy(record.data() + 4, path.c_str(), path.size());
  const auto image = Image({{0, record}, {1, ClockBytes(5000.5f, 9600.0f, 2, 1.0f)}});
  kind->Load(image.data(), image.size());
  // Load takes the stored length as it is. It is replaced only when a render has created the model
  // and knows its real length.
  EXPECT_EQ(kind->m_clock.m_length, 9600.0f);
  scene.m_objects[0]->m_mesh.reset();
  RenderKind(*kind);
  EXPECT_FLOAT_EQ(kind->m_clock.m_length, 2.0f);
  // World time stays at 0 across both renders, so only the looping changes the time: 5000.5 less
  // 2,500 rounds of 2 seconds is 0.5.
  RenderKind(*kind);
  EXPECT_NEAR(kind->m_clock.m_time, 0.5f, 1e-2f);  // 5000.5 looped into two seconds
}

TEST_F(AnimatedKindsTest, MissingModelDrawsNothingAndKeepsItsClock) {
  CSkinnedMeshObject* kind = MakeKind<CSkinnedMeshObject>(scene);
  ASSERT_NE(kind, nullptr);
  kind->SetPath((dir_ / "absent.x").string().c_str());
  kind->m_created = 0;
  scene.m_objects[0]->m_mesh.reset();
  kind->m_clock.m_length = 4.0f;
  RenderKind(*kind);
  // The flag is set even though no model was loaded, so it means that creation was tried and not
  // that a mesh exists.
  EXPECT_EQ(kind->m_created, 1);
  EXPECT_EQ(kind->m_mesh.Models(), nullptr);
  EXPECT_EQ(kind->m_clock.m_length, 4.0f);
}

// Counts embedded passes and their depth, drawing each linked scene for real.
struct PassCounter {
  int passes = 0, depth = 0, deepest = 0;
  void Install() {
    // The hook captures this counter by pointer, so the counter must outlive every render made
    // while the hook is installed.
    TheSceneRefHooks().render_embedded = [this](CScene& s) {
      ++passes;
      ++depth;
      deepest = std::max(deepest, depth);
      // Rendering the scene reaches its own scene objects, which call this hook again before depth
      // is lowered. That recursion is what deepest measures.
      s.Render(0, 0, 1);
      --depth;
    };
  }
};

TEST_F(AnimatedKindsTest, ScenesEmbeddingEachOtherStop) {
  CScene other;
  other.NewScene();
  scene.SetName("Lagoon");
  other.SetName("Reef");
  std::vector<CScene*> slots = {&scene, &other};
  TheSceneRefHooks().project_scene = [&](int slot) -> CScene* {
    // A null scene past the last slot marks the end of the project's scenes.
    return slot < static_cast<int>(slots.size()) ? slots[static_cast<std::size_t>(slot)] : nullptr;
  };
  CSceneRefObject* inLagoon = MakeKind<CSceneRefObject>(scene);
  ASSERT_NE(inLagoon, nullptr);
  // The current scene is switched while an object is created in the other scene, and put back
  // before rendering starts.
  TheCurrentScene() = &other;
  CSceneRefObject* inReef = MakeKind<CSceneRefObject>(other);
  ASSERT_NE(inReef, nullptr);
  TheCurrentScene() = &scene;
  // Both names differ from the scenes' own in case only, so the links below prove that the lookup
  // ignores case; the caption shows the scene's own spelling.
  inLagoon->SetSceneName("REEF");
  inReef->SetSceneName("lagoon");

  PassCounter counter;
  counter.Install();
  // Only Lagoon's object is rendered directly. Reef's object gets its link while Reef is being
  // drawn inside Lagoon.
  for (int frame = 0; frame < 4; ++frame) RenderKind(*inLagoon);
  EXPECT_EQ(inLagoon->m_linked, &other);
  EXPECT_EQ(inReef->m_linked, &scene);
  EXPECT_STREQ(scene.m_objects[0]->Caption(), "Scene: Reef");
  // The shown scene points at the clock of the object embedding it, so that object must unlink
  // before either of them goes away.
  EXPECT_EQ(other.m_embeddingClock, &inLagoon->m_clock);
  EXPECT_EQ(counter.deepest, 2);  // Reef inside Lagoon, Lagoon inside that Reef: no deeper
  // The nested passes must leave the current scene as they found it.
  EXPECT_EQ(TheCurrentScene(), &scene);

  // Offline: nothing is drawn, the tracks are still read.
  const int before = counter.passes;
  inLagoon->SetOnline(0);
  inLagoon->m_animaTrack.InsertValue(0, 1.25f);
  RenderKind(*inLagoon);
  EXPECT_EQ(counter.passes, before);
  EXPECT_FLOAT_EQ(inLagoon->m_clock.m_time, 1.25f);
  // The fixture's scene outlives the local one, so both links are cut while both scenes still
  // exist.
  inReef->Unlink();
  inLagoon->Unlink();
  EXPECT_EQ(other.m_embeddingClock, nullptr);
}

TEST_F(AnimatedKindsTest, ChainOfScenesStopsAtTheNestingLimit) {
  // Scene i holds an object showing scene i + 1 ... seven scenes deep.
  constexpr int kCount = 7;
  std::vector<std::unique_ptr<CScene>> chain;
  std::vector<CSceneRefObject*> objects;
  for (int i = 0; i < kCount; ++i) {
    chain.push_back(std::make_unique<CScene>());
    chain.back()->NewScene();
    chain.back()->SetName(("S" + std::to_string(i)).c_str());
  }
  TheSceneRefHooks().project_scene = [&](int slot) -> CScene* {
    return slot < kCount ? chain[static_cast<std::size_t>(slot)].get() : nullptr;
  };
  // The last scene gets no object, so seven scenes hold six links, and a render of objects[0]
  // could go six passes deep, S1 to S6, if nothing stopped it.
  for (int i = 0; i + 1 < kCount; ++i) {
    TheCurrentScene() = chain[static_cast<std::size_t>(i)].get();
    objects.push_back(MakeKind<CSceneRefObject>(*chain[static_cast<std::size_t>(i)]));
    ASSERT_NE(objects.back(), nullptr);
    objects.back()->SetSceneName(("s" + std::to_string(i + 1)).c_str());
  }
  TheCurrentScene() = chain[0].get();
  PassCounter counter;
  counter.Install();
  // Eight frames are more than the six links, which leaves time even if only one new link forms
  // per frame.
  for (int frame = 0; frame < kCount + 1; ++frame) RenderKind(*objects[0]);
  EXPECT_EQ(counter.deepest, CSceneRefObject::kMaxNesting);
  // The current scene is moved off the chain first, since chain[0] dies with this test. All
  // objects are then unlinked before any scene is cleared, so no link points into a cleared scene.
  TheCurrentScene() = &scene;
  for (auto* o : objects) o->Unlink();
  for (auto& s : chain) s->Clear();
}

TEST_F(AnimatedKindsTest, SceneOfTheCurrentNameIsNeverLinked) {
  CScene twin;
  twin.NewScene();
  scene.SetName("Same");
  twin.SetName("SAME");
  TheSceneRefHooks().project_scene = [&](int slot) -> CScene* {
    return slot == 0 ? &twin : nullptr;
  };
  CSceneRefObject* kind = MakeKind<CSceneRefObject>(scene);
  ASSERT_NE(kind, nullptr);
  // The name fits the twin, but it also equals the current scene's name when case is ignored, and
  // that alone rules the link out, in every one of the three renders.
  kind->SetSceneName("same");
  for (int i = 0; i < 3; ++i) RenderKind(*kind);
  EXPECT_EQ(kind->m_linked, nullptr);
  EXPECT_STREQ(scene.m_objects[0]->Caption(), "Scene: not specified");
}

TEST_F(AnimatedKindsTest, AquariumHandsItsFramesToTheTank) {
  struct Tank : AquariumTankInterface {
    int* log;
    explicit Tank(int* l) : log(l) {}
    // Only a real frame is counted; a null one adds nothing.
    void BindToFrame(CFrame* f) override { log[0] += f ? 1 : 0; }
    void Update() override { ++log[1]; }
    void DestroyFishMeshes() override { ++log[2]; }
    void RestoreFishMeshes() override { ++log[3]; }
    void InvalidateFishMeshes() override { ++log[4]; }
  };
  int log[5] = {};
  int made = 0;
  // The hook is installed before the object is made, because creating an aquarium object is what
  // asks for the tank.
  TheAquariumHooks().make_tank = [&] {
    ++made;
    return std::make_unique<Tank>(log);
  };
  CAquariumObject* kind = MakeKind<CAquariumObject>(scene);
  ASSERT_NE(kind, nullptr);
  EXPECT_STREQ(scene.m_objects[0]->Caption(), "Aquarium ");
  AquariumTankInterface* tank = kind->m_tank.get();
  ASSERT_NE(tank, nullptr);
  // The second argument differs in the three renders, and each still updates the tank once.
  kind->Render(0, 1, 1, 1);
  kind->Render(0, 2, 1, 1);
  kind->Load(nullptr, 0);  // a rebuild keeps the tank
  kind->Render(0, 0, 1, 1);
  EXPECT_EQ(kind->m_tank.get(), tank);
  EXPECT_EQ(made, 1);
  // By the end of these three calls the tank has seen exactly one destroy, one restore and one
  // invalidate of its meshes, in log[2] to log[4].
  kind->LoseDeviceResources();
  kind->ResetDeviceResources();
  kind->Destroy();
  EXPECT_EQ(log[0], 1);
  // Five also shows that the rebuild by Load updates nothing by itself, just as log[0] shows that
  // it binds no second frame.
  EXPECT_EQ(log[1], 5);  // the creation's two renders and the three above
  EXPECT_EQ(log[2], 1);
  EXPECT_EQ(log[3], 1);
  EXPECT_EQ(log[4], 1);
  std::vector<std::string> names;
  std::vector<CKeyTrack*> tracks;
  EXPECT_EQ(kind->GetParams(names, tracks), 0);
  kind->m_tank.reset();  // the log lives on this stack
}

TEST(AnimatedKindParams, TrackNamesInOrder) {
  CSkinnedMeshObject skinned;
  std::vector<std::string> names;
  std::vector<CKeyTrack*> tracks;
  EXPECT_EQ(skinned.GetParams(names, tracks), 2);
  EXPECT_EQ(names, (std::vector<std::string>{"Anima", "Key"}));
  CSceneRefObject ref;
  // The vectors still hold the first object's entries. The exact comparison below shows that
  // GetParams replaces them and does not append.
  EXPECT_EQ(ref.GetParams(names, tracks), 3);
  EXPECT_EQ(names, (std::vector<std::string>{"Anima", "Key", "Data"}));
  EXPECT_EQ(ref.Online(), 1);
}

}  // namespace
