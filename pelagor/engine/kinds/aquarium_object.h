// Kind 110, the aquarium: a scene object that hands its per-frame update and drawing to the
// fish tank. The tank is made through a hook (the tank installs it), once at the first
// build, and kept across rebuilds; without the hook the object holds no tank and draws
// nothing. The object stores nothing of its own.
#pragma once

#include <functional>
#include <memory>

#include "engine/scene/scene_object.h"

class CFrame;

// What the object asks of its tank (the saver's CAquariumTank).
class AquariumTankInterface {
 public:
  virtual ~AquariumTankInterface() = default;
  virtual void BindToFrame(CFrame* frame) = 0;
  // One frame's update and drawing.
  virtual void Update() = 0;
  // The fish meshes' device objects: destroy, restore, release.
  virtual void DestroyFishMeshes() = 0;
  virtual void RestoreFishMeshes() = 0;
  virtual void InvalidateFishMeshes() = 0;
};

// AquariumHooks are filled in by saver/tank/tank_install.cpp, called from
// pelagor/app/scene_connection.cpp.
struct AquariumHooks {
  std::function<std::unique_ptr<AquariumTankInterface>()> make_tank = [] {
    return std::unique_ptr<AquariumTankInterface>{};
  };
};
AquariumHooks& TheAquariumHooks();

class CAquariumObject : public CSceneObject {
 public:
  static constexpr int kType = 110;
  static constexpr float kPickBoxEdge = 80.0f;

  int GetParams(std::vector<std::string>& names, std::vector<CKeyTrack*>& tracks) override;
  void* GetObject() override { return this; }
  int GetType() override { return kType; }
  void SetNode(CFrame* frame) override;
  int Render(float time, int row, int setMaterials, int setTextures) override;
  void Load(const void*, std::size_t) override { m_created = 0; }
  void Destroy() override;
  void ResetDeviceResources() override;
  void LoseDeviceResources() override;

  void Build();

  int m_created = 0;
  CFrame* m_node = nullptr;
  std::unique_ptr<AquariumTankInterface> m_tank;
};
