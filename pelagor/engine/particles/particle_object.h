// CParticleObject: the particle object kind (type code 103), a scene object that owns one
// particle emitter.
//
// Its frame carries an invisible 2 x 1 x 2 pick box, built in the first render, after which
// the emitter runs 151 steps of 0.02 s so that it is in full flow when first seen. Each
// render of row 0 steps the emitter by a tenth of the scene clock's last frame step; every
// row draws it.
//
// Saved image: a chunk container with the emitter's settings block (chunk 0) and its twelve
// tracks (chunks 10 ... 21), see particle_system.h.
#pragma once

#include "engine/particles/particle_system.h"
#include "engine/scene/scene_object.h"

class CParticleObject : public CSceneObject {
 public:
  static constexpr int kTypeCode = 103;
  static constexpr float kPreRunStep = 0.02f;
  static constexpr float kPreRunLength = 3.0f;

  CParticleObject() = default;

  // CSceneObject.
  int GetParams(std::vector<std::string>& names, std::vector<CKeyTrack*>& tracks) override;
  void* GetObject() override { return this; }
  int GetType() override { return kTypeCode; }
  void SetNode(CFrame* frame) override;
  int Render(float time, int row, int setMaterials, int setTextures) override;
  std::uint8_t* Save(int* size, void* collector) override;
  void Load(const void* blob, std::size_t size) override;
  void LoseDeviceResources() override;
  // Particles fly, or new ones are born.
  bool IsAnimating() override { return system_.m_liveCount > 0 || system_.m_rate > 0; }

  CParticleSystem& System() { return system_; }
  CFrame* Node() const { return node_; }
  bool Created() const { return created_ != 0; }

 private:
  void Build();
  void DrawPickBox(IDirect3DDevice8* device);

  int created_ = 0;
  CFrame* node_ = nullptr;
  CParticleSystem system_;
};
