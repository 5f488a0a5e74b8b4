// CProject: the one screen-saver project of the process. Up to 50 scenes, the scene
// sequence that says which scene plays at which key frame of the project's own timeline, the
// project clock, the texts that describe the built screen saver, and the project file
// ("*.P3", project_file.h).
//
// Sequence: the project timeline is cut into key frames at the key rate (10 a second); a key
// at frame f naming slot s means that scene s plays during frame f; frames without a key
// (or naming an empty slot) belong to the first existing scene. Each scene runs on its own
// time: the number of project key frames that showed it so far.
//
// The current scene (TheCurrentScene) is always one of the table's scenes once the project
// has one: loading, removing and reading a project image never leave it outside the table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/key_list.h"
#include "engine/scene/timeline_clock.h"

class CScene;

class CProject : public CTimelineClock {
 public:
  static constexpr int kMaxScenes = 50;
  static constexpr int kTextSize = 255;         // every text holds at most 254 characters
  static constexpr int kSceneItemBase = 10000;  // scene tree item data: 10000 + slot
  static constexpr int kSceneItemImage = 7;
  static constexpr float kDefaultKeyRate = 10.0f;
  static constexpr float kDefaultLength = 60.0f;
  static constexpr float kMusicRestartTime = 0.2f;
  static constexpr const char* kDefaultName = "Untitled Screen Saver";

  CProject();
  ~CProject() override;
  CProject(const CProject&) = delete;
  CProject& operator=(const CProject&) = delete;

  // Every scene but the current one is destroyed, the current one is reset and kept in slot
  // 0 without a file; the texture library, the sequence and the texts of a new project, and
  // no project file; the music stops.
  void NewProject();
  // Loads a scene file (null path: asks with "Load Scene") into a new slot (slot < 0) or into
  // the current scene (slot >= 0). The slot, or -1 for no path, a missing file, a file the
  // scene loader refuses (it says why; the table and the current scene stay as they were) or
  // a full table (which shows a "Message" box and changes nothing).
  int LoadScene(const char* path, int slot);
  // Saves every scene (asking for scenes without a file) and the project.
  void SaveAll();
  // Asks when path is null; a missing file does nothing. A new project read from the file.
  void LoadProject(const char* path);
  // Asks when path is null (cancel: nothing). True when the file was written (through the
  // safe replace); a failed write says so and keeps the old file.
  bool SaveProject(const char* path);

  // Reads a P3 image; add = 0 replaces the scenes, add = 1 adds them from slot 1 on. The slot
  // of the last scene stored, or -1 when none was (or the image is not a container).
  int ReadImage(const void* image, std::size_t length, int add);
  // The P3 image: chunks 100 + i (each scene whose file exists), 1, 2, 3, 10, 11.
  std::vector<std::uint8_t> WriteImage();

  void RemoveScene(int slot);
  void SelectScene(int slot);
  void FillSceneTree();
  void OnSceneTreeMenu(int item_id);
  void Seek(float t);
  // The first step of every frame: the music road (player mode), the project clock, the
  // clock the timeline shows, and the current scene set running when the project runs.
  void StepFrame();

  // The device road: a new empty scene made current in slot 0 (replacing what was there);
  // every scene whose device objects exist releases them; every scene destroyed.
  CScene* CreateInitialScene();
  void LoseSceneDevices();
  void DestroyScenes();

  // The scene of a slot (null when free or outside the table), the slot of a scene (-1 when
  // not in the table) and the first filled slot (-1 when none).
  CScene* Scene(int slot) const;
  int SlotOf(const CScene* scene) const;
  int FirstSceneSlot() const;

  // Copies text into one of the texts below, cut to 254 characters.
  static void SetText(char (&field)[kTextSize], std::string_view text);

  // Whether the process runs as the player (the flag ThePlayerModeFlag points to).
  static bool PlayerMode();

  // Fields after the clock.
  CTimelineClock* m_timelineClock = this;  // the clock the editor's timeline shows
  std::unique_ptr<CKeyList> m_sequence;    // 1-byte elements: the scene slot of a key frame
  float m_keyRate = kDefaultKeyRate;
  float m_step = 1.0f;  // seconds moved by "Prev. Key" and "Next Key"
  int m_playerMode = 0;
  char m_name[kTextSize] = {};          // "Screensaver Name"
  char m_musicFile[kTextSize] = {};     // "Music "
  char m_outputFile[kTextSize] = {};    // "Output File"
  char m_author[kTextSize] = {};        // "Author"
  char m_authorUrl[kTextSize] = {};     // "Author URL"
  char m_setupMovie[kTextSize] = {};    // "Screensaver Setup Flash"
  char m_previewMovie[kTextSize] = {};  // "Preview Box  Flash"
  char m_extraText[kTextSize] = {};     // kept and stored, not used
  int m_saverId = 0;                    // "Scr ID": the aquarium's scene kind code
  int m_variant = 0;                    // the content variant; stored as 16 bits
  std::string m_projectPath;            // last loaded or saved P3 file

  // The scene table (null = free) and the count of slots in use (at least 1).
  std::array<std::unique_ptr<CScene>, kMaxScenes> m_scenes;
  int m_sceneCount = 1;

 private:
  void DestroySlot(int slot, bool tell_editor);
  void MakeCurrent(CScene* scene);
  void KeepCurrentInTable();
  int FirstFreeSlot(int from) const;
  bool Editor() const;

  bool m_musicStoppedHere = false;  // the music road stopped the music at this start
};

// The process's player-mode flag: the project's own field unless the application points it
// at the flag start-up keeps. Null before any project exists.
int*& ThePlayerModeFlag();

// The one project of the process, made on first use (start-up makes it before any package is
// opened).
CProject& TheProject();
