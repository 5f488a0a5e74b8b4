// Kind 105, the skinned mesh object: plays the animation of a bone-animated .X model on a
// clock of its own. In sequential play the "Anima" track gives the clock time (seconds) for
// the scene's key time; in continuous play the clock runs, looping within the animation's
// length in seconds, at the speed the "Key" track gives.
//
// Stored image (a chunk container): chunk 0 = 260 bytes {continuous int32; .X path
// char[256]}; chunk 1 = the clock (clock_image.h, 40 bytes); chunk 10 = "Key" track;
// chunk 11 = "Anima" track. A chunk 0 of another size refuses the whole image; a clock
// chunk of another size is left out (the clock keeps its values).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/scene/scene_object.h"
#include "engine/skinning/skinned_mesh.h"
#include "engine/scene/timeline_clock.h"
#include "engine/storage/value_tracks.h"

class CSkinnedMeshObject : public CSceneObject {
 public:
  static constexpr int kType = 105;
  static constexpr int kPathSize = 256;
  static constexpr int kRecordSize = 260;
  static constexpr float kPickBoxEdge = 80.0f;

  CSkinnedMeshObject();

  int GetParams(std::vector<std::string>& names, std::vector<CKeyTrack*>& tracks) override;
  void* GetObject() override { return this; }
  int GetType() override { return kType; }
  void SetNode(CFrame* frame) override;
  int Render(float time, int row, int setMaterials, int setTextures) override;
  std::uint8_t* Save(int* size, void* collector) override;
  void Load(const void* blob, std::size_t size) override;
  void ResetDeviceResources() override;
  void LoseDeviceResources() override { m_mesh.ReleaseDevice(); }

  void Build();
  // The settings page's setters: keyed while recording, always applied to the clock.
  void SetAnimPosition(float seconds);
  void SetAnimSpeed(float speed);
  // The stored path of the .X file (cut to 255 characters).
  void SetPath(const char* path);
  const char* Path() const { return m_mesh.m_sourcePath; }

  int m_created = 0;
  CFrame* m_node = nullptr;
  CSkinnedMesh m_mesh;
  CFloatTrack m_animaTrack;
  CFloatTrack m_keyTrack;
  CTimelineClock m_clock;
  float m_lastKeyTime = 0.0f;
  int m_continuous = 1;

 private:
  void LoadMesh();
};
