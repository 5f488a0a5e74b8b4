/*
 * Finds a creature's bones by name and points each one at a matrix of the caller's array. Bones
 * keep the address, not a copy, so the array must outlive their use, and later changes to a matrix
 * reach the bone without binding again. Each binder first clears its result, so a null root leaves
 * no bones from an earlier model.
 */
#include "saver/creatures/creature_bones.h"

#include <string>

#include "engine/skinning/skinned_mesh.h"

// Tests the root itself, then searches from its sibling, then from its first child; the first
// match wins when a name occurs twice.
SkinFrame* FindCreatureBone(SkinFrame* root, const char* name) {
  if (!root) return nullptr;
  if (root->name == name) return root;
  if (SkinFrame* found = CSkinnedMesh::FindFrame(root->sibling, name)) return found;
  return CSkinnedMesh::FindFrame(root->firstChild, name);
}

namespace {

// Looks a bone up and, when it is there and a matrix is given, binds it to that matrix.
SkinFrame* Bind(SkinFrame* root, const std::string& name, const D3DXMATRIX* matrix) {
  SkinFrame* bone = FindCreatureBone(root, name.c_str());
  if (bone && matrix) bone->control = matrix;
  return bone;
}

std::string Numbered(const char* prefix, int n) { return prefix + std::to_string(n); }

}  // namespace

void BindKupusBones(SkinFrame* root, D3DXMATRIX (&m)[KupusBones::kMatrices], KupusBones& bones) {
  bones = KupusBones{};
  if (!root) return;
  for (int i = 0; i < 5; ++i) bones.main[i] = FindCreatureBone(root, Numbered("b", i + 1).c_str());

  // The marker bones are tested in turn and a later one overrides the variant. Matrices 5 and 6
  // serve b6 and b7, as 0 to 4 belong to the main bones.
  if (FindCreatureBone(root, "purple-tree")) {
    bones.extra[0] = Bind(root, "b6", &m[5]);
    bones.extra[1] = Bind(root, "b7", &m[6]);
    bones.variant = kKupusPurpleTree;
  }
  if (FindCreatureBone(root, "algae")) {
    bones.extra[0] = Bind(root, "b6", &m[5]);
    bones.extra[1] = Bind(root, "b7", &m[6]);
    bones.variant = kKupusAlgae;
  }
  if (FindCreatureBone(root, "grass") || FindCreatureBone(root, "mushroom"))
    bones.variant = kKupusGrass;

  // Without b1 the main bones are looked up again under another prefix: w1 to w5 when w1 exists,
  // else s1 to s4 with the fifth left null. This also replaces any variant chosen above.
  if (!bones.main[0]) {
    const bool worm = FindCreatureBone(root, "w1") != nullptr;
    const char* mainPrefix = worm ? "w" : "s";
    const int mainCount = worm ? 5 : 4;
    for (int i = 0; i < 5; ++i)
      bones.main[i] =
          i < mainCount ? FindCreatureBone(root, Numbered(mainPrefix, i + 1).c_str()) : nullptr;
    const char* finPrefix = worm ? "p" : "d";
    // The first five fins follow matrices 0 to 4, the sixth matrix 0.
    for (int i = 0; i < 6; ++i)
      bones.secondary[i] = Bind(root, Numbered(finPrefix, i + 1), &m[i < 5 ? i : 0]);
    if (worm) {
      // Bones q1 to q4 follow matrices 0 to 3; q5 and q6 are recorded but keep the control they
      // had.
      for (int i = 0; i < 6; ++i)
        bones.secondary[6 + i] = Bind(root, Numbered("q", i + 1), i < 4 ? &m[i] : nullptr);
    }
    bones.variant = worm ? kKupusWorm : kKupusDefault;
  }

  // Done last, when the lookup above has settled which main bones are used.
  for (int i = 0; i < 5; ++i)
    if (bones.main[i]) bones.main[i]->control = &m[i];
}

void BindPlantBones(SkinFrame* root, D3DXMATRIX (&m)[PlantBones::kMatrices], PlantBones& bones) {
  bones = PlantBones{};
  if (!root) return;
  // Three stems: the first and third of four bones, the second of two.
  const int stemBones[3] = {4, 2, 4};
  for (int stem = 0; stem < 3; ++stem) {
    for (int i = 0; i < stemBones[stem]; ++i) {
      // Bones at the same height share a matrix across the stems: m1b2, m2b2 and m3b2 all follow
      // matrix 1.
      const std::string name = "m" + std::to_string(stem + 1) + "b" + std::to_string(i + 1);
      SkinFrame* bone = Bind(root, name, &m[i]);
      if (stem == 0 && i == 0) bones.first = bone;
    }
  }
}

// A missing bone leaves its pointer null, and the other one is still bound.
void BindClamBones(SkinFrame* root, D3DXMATRIX (&m)[ClamBones::kMatrices], ClamBones& bones) {
  bones = ClamBones{};
  if (!root) return;
  bones.front = Bind(root, "front", &m[0]);
  bones.back = Bind(root, "back", &m[1]);
}
