// The bone binding of the tank creatures: which named frames of a creature's model follow
// which of the creature's bone matrices. A bound frame points its control matrix at the
// matrix (the frame combines it with its own transform); a bone the model lacks is skipped.
#pragma once

#include "render/d3dx/d3dx_math_types.h"
#include "engine/skinning/skin_frame.h"

// A frame of a model by name: the root itself, then the subtrees of its siblings, then the
// subtrees of its children (depth first, names compared byte for byte). Null when absent.
SkinFrame* FindCreatureBone(SkinFrame* root, const char* name);

// The Kupus shapes, told apart by the bones and parts its model has.
enum KupusVariant {
  kKupusWorm = 0,        // "w1" ... "w5" with fins "p1" ... "p6", "q1" ... "q6"
  kKupusDefault = 1,     // "b1" ... "b5", or the spined body "s1" ... "s4", "d1" ... "d6"
  kKupusPurpleTree = 2,  // a "purple-tree" part: "b6" and "b7" bound as well
  kKupusAlgae = 3,       // an "algae" part: "b6" and "b7" bound as well
  kKupusGrass = 4,       // a "grass" or "mushroom" part
};

struct KupusBones {
  static constexpr int kMatrices = 7;
  SkinFrame* main[5] = {};
  SkinFrame* extra[2] = {};
  SkinFrame* secondary[12] = {};  // "p1".."p6" then "q1".."q6", or "d1".."d6"
  int variant = kKupusDefault;
};
struct PlantBones {
  static constexpr int kMatrices = 4;
  SkinFrame* first = nullptr;  // "m1b1"
};
struct ClamBones {
  static constexpr int kMatrices = 2;
  SkinFrame* front = nullptr;
  SkinFrame* back = nullptr;
};

// Each binds the model under root to the matrices and fills the bone record anew (a null
// root leaves every bone null, the Kupus in its default variant).
void BindKupusBones(SkinFrame* root, D3DXMATRIX (&matrices)[KupusBones::kMatrices],
                    KupusBones& bones);
void BindPlantBones(SkinFrame* root, D3DXMATRIX (&matrices)[PlantBones::kMatrices],
                    PlantBones& bones);
void BindClamBones(SkinFrame* root, D3DXMATRIX (&matrices)[ClamBones::kMatrices], ClamBones& bones);
