// The scene sequence: seeking gives each scene the time of the key frames that showed it and
// selects the scene of the frame; selecting and removing scenes.
#include <cmath>
#include <utility>

#include "platform/path_builders.h"
#include "tests/project/project_test_support.h"

namespace {

// Checks how seeking, selecting, removing and the scene tree act on scenes and keys that each test
// sets up by hand. The sequence holds a one-byte slot number per keyed frame, ten frames to the
// second in these cases, and a frame without a key counts for the first filled slot. Each seek
// case fills the slots, writes the keys, seeks once and reads back the scene clocks and
// TheCurrentScene. AddScene makes a scene current only when none is, so the order of adding
// decides where the selection starts.
struct SeekCase {
  const char* name;
  std::vector<int> slots;
  // Both ends are inclusive, so {20, 29} writes ten keys, worth one second of scene time.
  std::vector<std::pair<int, int>> keys;  // {first frame, last frame} ... named below
  // Runs parallel to keys and needs an entry for each range, since both are read with the same
  // index.
  std::vector<int> key_slots;             // the slot each range names
  float t;
  std::vector<std::pair<int, float>> times;  // {slot, scene time}
  int current;
};

// GoogleTest finds this overload by argument lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const SeekCase& c, std::ostream* os) { *os << c.name; }

class ProjectSeek : public ProjectTest, public ::testing::WithParamInterface<SeekCase> {};

TEST_P(ProjectSeek, GivesEachSceneItsShownFramesAndSelectsTheSceneOfTheFrame) {
  const SeekCase& c = GetParam();
  for (int slot : c.slots) {
    CScene* scene = AddScene(slot);
    scene->m_playMode = CTimelineClock::kPlayLoop;
    // Starts the scene running so that the later check for direction 0 proves that Seek stopped
    // it.
    scene->m_direction = 1;
  }
  for (std::size_t r = 0; r < c.keys.size(); ++r) {
    const auto element = static_cast<std::uint8_t>(c.key_slots[r]);
    for (int f = c.keys[r].first; f <= c.keys[r].second; ++f)
      project->m_sequence->SetKey(f, &element);
  }
  project->Seek(c.t);
  for (const auto& [slot, time] : c.times) {
    EXPECT_NEAR(project->Scene(slot)->m_time, time, 1e-5f) << "slot " << slot;
    EXPECT_EQ(project->Scene(slot)->m_direction, 0) << "slot " << slot;
  }
  EXPECT_EQ(TheCurrentScene(), project->Scene(c.current));
  EXPECT_EQ(project->m_time, c.t);
}

// InsideTheKeys seeks to 2.5 s, which is frame 25: frames 20 to 24 give scene 1 its 0.5 s, the
// other twenty give scene 0 its 2.0 s, and the key at frame 25 makes scene 1 current. In
// FirstSceneInALaterSlot frames 5 to 9 have no key and so go to slot 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectSeek,
    ::testing::Values(
        // Scene 1 shown at frames 20 to 29: at frame 50 it has run 1 s, scene 0 the other 4 s.
        SeekCase{
            "TenFramesOfTheSecondScene", {0, 1}, {{20, 29}}, {1}, 5.0f, {{0, 4.0f}, {1, 1.0f}}, 0},
        SeekCase{"InsideTheKeys", {0, 1}, {{20, 29}}, {1}, 2.5f, {{0, 2.0f}, {1, 0.5f}}, 1},
        // The key at the frame itself selects its scene but has not shown it yet.
        SeekCase{"KeyAtTheFrame", {0, 1}, {{10, 19}}, {1}, 1.0f, {{0, 1.0f}, {1, 0.0f}}, 1},
        // The first existing scene need not be slot 0.
        SeekCase{"FirstSceneInALaterSlot", {3, 7}, {{0, 4}}, {7}, 1.0f, {{3, 0.5f}, {7, 0.5f}}, 3},
        // Keys naming a free slot, or a slot outside the table, belong to the first scene.
        SeekCase{"KeysOfAFreeSlot", {0, 1}, {{0, 9}}, {5}, 1.0f, {{0, 1.0f}, {1, 0.0f}}, 0},
        SeekCase{"KeysOutsideTheTable",
                 {0, 1},
                 {{0, 9}, {10, 10}},
                 {200, 200},
                 1.0f,
                 {{0, 1.0f}, {1, 0.0f}},
                 0},
        SeekCase{"ThreeScenes",
                 {0, 1, 2},
                 {{0, 4}, {5, 14}},
                 {2, 1},
                 2.0f,
                 {{0, 0.5f}, {1, 1.0f}, {2, 0.5f}},
                 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProjectTest, SeekWrapsEachSceneByItsOwnPlayMode) {
  struct Case {
    int mode;
    float length;
    float t;
    float time;
  };
  // With a length of 2 s, looping turns 5 s into 1 s, ping-pong at 3 s has come back from the end
  // to 1 s, and playing once stops at 2 s.
  const Case cases[] = {{CTimelineClock::kPlayLoop, 2.0f, 5.0f, 1.0f},
                        {CTimelineClock::kPlayPingPong, 2.0f, 3.0f, 1.0f},
                        {CTimelineClock::kPlayOnce, 2.0f, 5.0f, 2.0f}};
  // One scene without keys receives the whole project time, and it is reused, so each seek must
  // set its time afresh rather than add to the last one.
  CScene* scene = AddScene(0);
  for (const Case& c : cases) {
    scene->m_playMode = c.mode;
    scene->m_length = c.length;
    project->Seek(c.t);
    EXPECT_NEAR(scene->m_time, c.time, 1e-5f) << "mode " << c.mode;
    EXPECT_EQ(scene->m_direction, 0);
  }
}

TEST_F(ProjectTest, SeekWithoutScenesOrWithAnUnusableTimeOnlySetsTheTime) {
  project->Seek(3.0f);
  EXPECT_EQ(project->m_time, 3.0f);
  EXPECT_EQ(TheCurrentScene(), nullptr);
  CScene* scene = AddScene(0);
  // None of these values can be turned into an int frame number, yet the scene must stay current
  // after each seek.
  for (float t : {NAN, INFINITY, -1e30f, 1e30f}) {
    project->Seek(t);
    EXPECT_EQ(TheCurrentScene(), scene);
  }
}

TEST_F(ProjectTest, SelectSceneTakesOnlyAnotherFilledSlot) {
  CScene* first = AddScene(0);
  CScene* second = AddScene(2);
  second->m_filePath = "/reef/scenes/second.X2";
  // The three values differ from -1 so that the reset done by a successful selection shows.
  second->m_lastRenderedTime = 4.0f;
  second->m_lastRealTime = 9.0f;
  second->m_stopAt = 3.0f;
  // Slot -1 does not exist, 1 and 50 hold no scene, and 0 is current already, so the selection
  // must not move.
  for (int slot : {-1, 1, 50, 0}) {
    project->SelectScene(slot);
    EXPECT_EQ(TheCurrentScene(), first) << "slot " << slot;
  }
  project->SelectScene(2);
  EXPECT_EQ(TheCurrentScene(), second);
  EXPECT_EQ(second->m_lastRenderedTime, -1.0f);
  EXPECT_EQ(second->m_lastRealTime, -1.0f);
  EXPECT_EQ(second->m_stopAt, -1.0f);
  EXPECT_EQ(SceneFolder(), "/reef/scenes/");
}

TEST_F(ProjectTest, RemoveSceneKeepsACurrentSceneInTheTableAndDropsItsKeys) {
  struct Case {
    const char* name;
    std::vector<int> slots;
    int current;
    int removed;
    std::vector<int> left;
    int now_current;
  };
  const Case cases[] = {
      {"AnotherScene", {0, 1}, 0, 1, {0}, 0},
      {"TheCurrentScene", {0, 1, 4}, 1, 1, {0, 4}, 0},
      {"TheCurrentFirstScene", {0, 4}, 0, 0, {4}, 4},
      {"AFreeSlot", {0, 1}, 0, 3, {0, 1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    project = std::make_unique<CProject>();
    // AddScene fills this pointer only when it is null, and the old value belonged to the project
    // just replaced.
    TheCurrentScene() = nullptr;
    for (int slot : c.slots) AddScene(slot);
    TheCurrentScene() = project->Scene(c.current);
    for (int f = 0; f < 6; ++f) {
      // Odd frames name the removed slot and even frames the first one, three keys each; when the
      // two are the same slot, all six name it.
      const auto element = static_cast<std::uint8_t>(f % 2 ? c.removed : c.slots[0]);
      project->m_sequence->SetKey(f, &element);
    }
    const int kept_keys = c.removed == c.slots[0] ? 0 : 6;
    // Has to be read before the removal empties the slot.
    const bool filled = project->Scene(c.removed) != nullptr;
    project->RemoveScene(c.removed);
    for (int slot = 0; slot < CProject::kMaxScenes; ++slot) {
      const bool expected = std::find(c.left.begin(), c.left.end(), slot) != c.left.end();
      EXPECT_EQ(project->Scene(slot) != nullptr, expected) << "slot " << slot;
    }
    EXPECT_EQ(TheCurrentScene(), project->Scene(c.now_current));
    // Removing a filled slot leaves the three keys of the first scene, or none if that scene was
    // the one removed. Removing a free slot leaves all six, even those that name it.
    EXPECT_EQ(project->m_sequence->Count(), filled ? (kept_keys ? 3 : 0) : 6);
  }
}

TEST_F(ProjectTest, RemovingTheOnlySceneKeepsItEmptied) {
  CScene* scene = AddScene(0, "Reef");
  const std::uint8_t zero = 0;
  project->m_sequence->SetKey(3, &zero);
  project->RemoveScene(0);
  // The same object must survive, as the checks below still use the old pointer.
  ASSERT_EQ(project->Scene(0), scene);
  EXPECT_EQ(TheCurrentScene(), scene);
  EXPECT_STREQ(scene->Name(), "Untitled Scene");
  EXPECT_EQ(project->m_sequence->Count(), 0);
}

TEST_F(ProjectTest, SceneTreeItemsAreMadeOnceAndTheMenuActsOnItsScene) {
  std::vector<std::pair<std::string, int>> inserted;
  std::vector<std::pair<std::uintptr_t, int>> updated;
  TheProjectHooks().insert_scene_item = [&](const std::string& text, int data, int image) {
    EXPECT_EQ(image, 7);
    inserted.emplace_back(text, data);
    // The size is read after the insertion, so the handles are 101 and 102, which the second fill
    // must pass back as updates.
    return std::uintptr_t(100 + inserted.size());
  };
  TheProjectHooks().update_scene_item = [&](std::uintptr_t item, const std::string&, int data) {
    updated.emplace_back(item, data);
  };
  AddScene(0, "Reef");
  AddScene(3, "Cave");
  project->FillSceneTree();
  project->FillSceneTree();
  EXPECT_EQ(inserted, (std::vector<std::pair<std::string, int>>{{"Reef", 10000}, {"Cave", 10003}}));
  EXPECT_EQ(updated, (std::vector<std::pair<std::uintptr_t, int>>{{101, 10000}, {102, 10003}}));

  std::vector<int> asked;
  // The hook captures this by reference, so changing it later changes the menu's next reply.
  SceneMenuCommand answer = kSceneMenuSetActive;
  TheProjectHooks().scene_menu = [&](int id) {
    asked.push_back(id);
    return answer;
  };
  project->OnSceneTreeMenu(10001);  // a free slot: no menu
  // Ids are 10000 plus the slot, so 9999 falls just below slot 0 and 10050 means slot 50, which is
  // not filled here.
  project->OnSceneTreeMenu(9999);
  project->OnSceneTreeMenu(10050);
  EXPECT_TRUE(asked.empty());
  project->OnSceneTreeMenu(10003);
  EXPECT_EQ(TheCurrentScene(), project->Scene(3));
  answer = kSceneMenuDelete;
  // Slot 3 is current by now, so deleting it also has to move the selection back to slot 0.
  project->OnSceneTreeMenu(10003);
  EXPECT_EQ(project->Scene(3), nullptr);
  EXPECT_EQ(TheCurrentScene(), project->Scene(0));
  EXPECT_EQ(asked, (std::vector<int>{10003, 10003}));
}

}  // namespace
