// CCreatureObject: what the three tank creatures (Kupus, Plant, Clam) share. Each holds a
// skinned model read from a .X file, binds named bones of it to matrices of its own and
// moves those matrices every frame.
//
// The model is loaded on the first Render after the creature was made or read from a scene
// file, and again on a device reset: in the player the stored path is loaded as it stands
// (the data pack first); in the editor it is looked up on disk, the path found replaces the
// stored one and the current folder becomes the model's folder. A model that cannot be
// found or read is reported once and left undrawn; it is not looked for again until a new
// path is stored or read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "saver/creatures/creature_record.h"
#include "engine/scene/scene_object.h"
#include "engine/skinning/skinned_mesh.h"

class CFrame;

class CCreatureObject : public CSceneObject {
 public:
  static constexpr float kPickBoxEdge = 80.0f;

  CCreatureObject(int type, const char* caption) : m_type(type), m_caption(caption) {}
  CCreatureObject(const CCreatureObject&) = delete;
  CCreatureObject& operator=(const CCreatureObject&) = delete;

  int GetParams(std::vector<std::string>& names, std::vector<CKeyTrack*>& tracks) override;
  void* GetObject() override { return this; }
  int GetType() override { return m_type; }
  void SetNode(CFrame* frame) override;
  // Loads the model when it is not loaded, moves the bones and draws the model under the
  // device's world transform (kept). 1, or the failed draw's result; 0 without a model.
  int Render(float time, int row, int setMaterials, int setTextures) override;
  std::uint8_t* Save(int* size, void* collector) override;
  void Load(const void* blob, std::size_t size) override;
  void ResetDeviceResources() override;
  void LoseDeviceResources() override { m_mesh.ReleaseDevice(); }

  // The pick box, the model and the bones.
  void Build();
  // The stored path of the .X file (cut to 255 characters); the model loads at the next
  // Render.
  void SetPath(const char* path);
  const char* Path() const { return m_path; }
  // True once the model could not be found or read for the stored path.
  bool ModelMissing() const { return m_missing; }

  int m_created = 0;
  CFrame* m_node = nullptr;
  CSkinnedMesh m_mesh;

 protected:
  // Binds the bones of the loaded model (root null: no model) to the kind's matrices.
  virtual void BindBones(SkinFrame* root) = 0;
  // Moves the bone matrices for this frame.
  virtual void Animate() = 0;

 private:
  bool LoadModel();

  int m_type;
  const char* m_caption;
  char m_path[kCreaturePathSize] = {};
  bool m_missing = false;
};
