// Kind 106, another scene of the project placed as an object: draws the linked scene as an
// embedded pass on a clock of its own, while its "Key" track says it is online.
//
// The scene is found by name among the project's scene slots (through SceneRefHooks, which
// the project installs) at the first Render that finds it, never the current scene itself.
// Scenes that embed one another (A in B in A) are drawn once each: an object draws nothing
// while its own embedded pass is running, and no pass goes deeper than kMaxNesting.
//
// Stored image (a chunk container): chunk 0 = 56 bytes {scene name char[52]; continuous
// int32}; chunk 1 = the clock (clock_image.h, 40 bytes); chunk 10 = "Key" track; chunk 11
// = "Data" track; chunk 12 = "Anima" track. A chunk 0 of another size refuses the whole
// image; a clock chunk of another size is left out. A name that fills its field is cut to
// 51 characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/scene/scene_object.h"
#include "engine/scene/timeline_clock.h"
#include "engine/storage/value_tracks.h"

class CScene;

// SceneRefHooks are filled in by pelagor/app/scene_connection.cpp.
struct SceneRefHooks {
  static constexpr int kSceneSlots = 50;
  // The project's scene in a slot (0 ... 49), or null.
  std::function<CScene*(int slot)> project_scene = [](int) -> CScene* { return nullptr; };
  // Draws a linked scene as an embedded pass.
  std::function<void(CScene&)> render_embedded;
};
SceneRefHooks& TheSceneRefHooks();

class CSceneRefObject : public CSceneObject {
 public:
  static constexpr int kType = 106;
  static constexpr int kNameSize = 52;
  static constexpr int kRecordSize = 56;
  static constexpr int kKeySize = 12;
  static constexpr int kMaxNesting = 4;
  static constexpr float kPickBoxEdge = 10.0f;

  CSceneRefObject();
  ~CSceneRefObject() override;

  int GetParams(std::vector<std::string>& names, std::vector<CKeyTrack*>& tracks) override;
  void* GetObject() override { return this; }
  int GetType() override { return kType; }
  void SetNode(CFrame* frame) override;
  int Render(float time, int row, int setMaterials, int setTextures) override;
  std::uint8_t* Save(int* size, void* collector) override;
  void Load(const void* blob, std::size_t size) override;
  void Destroy() override { Unlink(); }
  void ResetDeviceResources() override;

  void Build();
  void SetSceneName(const char* name);
  const char* SceneName() const { return m_sceneName; }
  // Forgets the linked scene (the settings page's "None").
  void Unlink();
  // The settings page's setters.
  void KeyPosition(float seconds);
  void SetSpeed(float speed);
  void KeyScene();
  int Online() const;
  void SetOnline(int online);

  int m_created = 0;
  CFrame* m_node = nullptr;
  char m_sceneName[kNameSize] = {};
  CScene* m_linked = nullptr;
  CRawTrack m_keyTrack{kKeySize};
  std::uint8_t m_currentKey[kKeySize] = {};  // the key in force: header, online flag
  CFloatTrack m_dataTrack;
  CFloatTrack m_animaTrack;
  CTimelineClock m_clock;
  float m_lastKeyTime = 0.0f;
  int m_continuous = 0;
  int m_busy = 0;

 private:
  void TakeKeyInForce(float k);
  void FindScene();
};
