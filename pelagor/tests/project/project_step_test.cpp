// The project's frame step: the music road, the clock the timeline shows and the current
// scene set running.
#include "tests/project/project_test_support.h"

namespace {

// A music player that records what the project asks of it.
struct RecordingMusic {
  explicit RecordingMusic(bool playing_at_start) : playing(playing_at_start) {
    ProjectHooks& hooks = TheProjectHooks();
    hooks.play_music = [this](const std::string& path) {
      calls.push_back("play " + path);
      playing = true;
      return 1;
    };
    hooks.restart_music = [this](const std::string& path) {
      calls.push_back("restart " + path);
      playing = true;
      return 1;
    };
    hooks.stop_music = [this] {
      calls.push_back("stop");
      playing = false;
    };
    hooks.music_playing = [this] { return playing; };
  }
  bool playing;
  std::vector<std::string> calls;
};

struct MusicCase {
  const char* name;
  bool player;
  bool project_music;
  const char* music_file;
  bool playing_at_start;
  std::vector<float> times;  // the project time of each frame (the clock stands)
  std::vector<std::string> calls;
};

void PrintTo(const MusicCase& c, std::ostream* os) { *os << c.name; }

class ProjectMusicRoad : public ProjectTest, public ::testing::WithParamInterface<MusicCase> {};

TEST_P(ProjectMusicRoad, PlaysStopsAndRestartsTheProjectMusic) {
  const MusicCase& c = GetParam();
  RecordingMusic music(c.playing_at_start);
  TheProjectHooks().project_music_chosen = [&] { return c.project_music; };
  project->m_playerMode = c.player ? 1 : 0;
  CProject::SetText(project->m_musicFile, c.music_file);
  AddScene(0);
  for (float t : c.times) {
    project->m_time = t;
    project->StepFrame();
  }
  EXPECT_EQ(music.calls, c.calls);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectMusicRoad,
    ::testing::Values(
        // The frame road starts the project at 0.001 s: the music starts past 0.2 s.
        MusicCase{"FirstStart",
                  true,
                  true,
                  "sea.mp3",
                  false,
                  {0.001f, 0.1f, 0.25f, 0.5f, 1.0f},
                  {"play sea.mp3"}},
        // At exactly 0 the music is asked for at once, then stopped and started again from
        // its beginning (a plain play of the current music would do nothing).
        MusicCase{"StartAtZero",
                  true,
                  true,
                  "sea.mp3",
                  false,
                  {0.0f, 0.1f, 0.3f, 0.4f},
                  {"play sea.mp3", "stop", "restart sea.mp3"}},
        // Music still playing from before is stopped once at the new start.
        MusicCase{"RunningMusicRestarts",
                  true,
                  true,
                  "sea.mp3",
                  true,
                  {0.05f, 0.1f, 0.15f, 0.3f},
                  {"stop", "restart sea.mp3"}},
        // Each new start of the timeline restarts it.
        MusicCase{"EveryNewStart",
                  true,
                  true,
                  "sea.mp3",
                  false,
                  {0.001f, 0.3f, 5.0f, 0.001f, 0.1f, 0.3f, 0.6f},
                  {"play sea.mp3", "stop", "restart sea.mp3"}},
        // Exactly 0.2 s belongs to neither side.
        MusicCase{"AtTheBoundary", true, true, "sea.mp3", false, {0.2f, 0.2f}, {}},
        MusicCase{"NoMusicFile", true, true, "", true, {0.1f, 0.3f, 0.5f}, {"stop"}},
        MusicCase{"EditorPlaysNothing", false, true, "sea.mp3", true, {0.0f, 0.1f, 0.3f}, {}},
        MusicCase{"OwnMusicChosen", true, false, "sea.mp3", true, {0.0f, 0.1f, 0.3f}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProjectTest, StepChoosesTheTimelineClockAndSetsTheSceneRunning) {
  struct Case {
    const char* name;
    bool player;
    bool track_view_project;
    int project_direction;
    int scene_direction;
    bool timeline_is_project;
    int scene_direction_after;
  };
  const Case cases[] = {
      {"EditorShowsTheScene", false, false, 0, 0, false, 0},
      {"TrackViewOnTheProject", false, true, 0, 0, true, 0},
      {"PlayerShowsTheProject", true, false, 0, 0, true, 0},
      {"RunningProjectStartsTheScene", false, false, 1, 0, false, 1},
      {"BackwardProjectStartsTheSceneForward", true, false, -1, 0, true, 1},
      {"ARunningSceneKeepsItsDirection", false, false, 1, -1, false, -1},
  };
  float now = 3.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    project = std::make_unique<CProject>();
    TheCurrentScene() = nullptr;
    CScene* scene = AddScene(0);
    project->m_realTime = &now;
    project->m_playerMode = c.player ? 1 : 0;
    TheProjectHooks().track_view_shows_project = [&] { return c.track_view_project; };
    project->m_direction = c.project_direction;
    project->m_time = 1.0f;
    scene->m_direction = c.scene_direction;
    project->StepFrame();
    EXPECT_EQ(project->m_timelineClock == project.get(), c.timeline_is_project);
    if (!c.timeline_is_project) {
      EXPECT_EQ(project->m_timelineClock, scene);
    }
    EXPECT_EQ(scene->m_direction, c.scene_direction_after);
  }
}

TEST_F(ProjectTest, StepTicksTheProjectClock) {
  float now = 10.0f;
  project->m_realTime = &now;
  project->m_direction = 1;
  project->m_time = 0.0f;
  project->StepFrame();
  now = 10.25f;
  project->StepFrame();
  EXPECT_NEAR(project->m_time, 0.25f, 1e-6f);
  EXPECT_EQ(project->m_timelineClock, project.get());  // no scene yet
}

}  // namespace
