// The three tank creatures: Kupus (kind 112, a plant cluster, a sea worm or swaying grass,
// chosen by the bones of its model), Plant (kind 113, a branching plant with three stems)
// and Clam (kind 114, a shell that opens and closes on a random rhythm).
#pragma once

#include <memory>

#include "saver/creatures/creature_bones.h"
#include "saver/creatures/creature_object.h"
#include "render/d3dx/d3dx_math_types.h"
#include "saver/tankcore/key_value_animator.h"

class CKupusObject : public CCreatureObject {
 public:
  static constexpr int kType = 112;
  CKupusObject();

  KupusBones m_bones;
  D3DXMATRIX m_matrices[KupusBones::kMatrices];

 protected:
  void BindBones(SkinFrame* root) override;
  void Animate() override;
};

class CPlantObject : public CCreatureObject {
 public:
  static constexpr int kType = 113;
  CPlantObject();

  PlantBones m_bones;
  D3DXMATRIX m_matrices[PlantBones::kMatrices];

 protected:
  void BindBones(SkinFrame* root) override;
  void Animate() override;
};

class CClamObject : public CCreatureObject {
 public:
  static constexpr int kType = 114;
  static constexpr int kKeys = 5;
  // Draws a new opening pattern from the tank's random source; starts it at a random key.
  CClamObject();

  ClamBones m_bones;
  D3DXMATRIX m_matrices[ClamBones::kMatrices];
  CKeyValueAnimator m_animator{3.0f};

 protected:
  void BindBones(SkinFrame* root) override;
  void Animate() override;

 private:
  // The keys-ran-out callback: reseeds the tank's random source from the calendar time and
  // draws five new keys (open, hold, close, hold, open).
  void Refill();
};

// A creature of kind 112, 113 or 114; null for any other code.
std::unique_ptr<CSceneObject> CreateCreatureKind(int code);
// Adds the creatures to the scene's factory of kinds (the kinds it makes already stay).
void RegisterCreatureKinds();
