// The ray tests against the current scene's objects: the editor's pick (which cycles through
// objects behind one another on repeated clicks) and the lens flare's occlusion test. Both
// test every mesh of an object's frame tree by its bounding box, then exactly.
//
// The tables are process-wide scratch space, refilled by every test (UI thread only). They
// have fixed sizes: a tree's meshes beyond kMaxMeshFrames and hits beyond kMaxHits are not
// collected.
#pragma once

#include <array>

#include "render/d3dx/d3dx_math_types.h"

class CFrame;
class CMeshObject;

struct MeshFramePair {
  CMeshObject* mesh = nullptr;
  CFrame* frame = nullptr;
};

struct PickHit {
  CFrame* root = nullptr;  // the object's root frame
  int kind = 0;            // its kind code, 1 for a model
  int slot = -1;
  float distance = 0.0f;
  CFrame* mesh_frame = nullptr;  // the frame of the nearest mesh hit
};

struct PickTables {
  static constexpr int kMaxMeshFrames = 1000;
  static constexpr int kMaxHits = 200;
  static constexpr float kPickRange = 1000.0f;

  std::array<MeshFramePair, kMaxMeshFrames> mesh_frames;
  int mesh_frame_count = 0;
  std::array<PickHit, kMaxHits> hits;
  int hit_count = 0;
  std::array<int, kMaxHits> order{};  // hit indices, nearest first
  CFrame* previous_pick = nullptr;
};

PickTables& ThePickTables();

// Fills the mesh-frame table with every frame of the tree that carries a mesh.
void CollectMeshFrames(CFrame* root);
// Empties the hit list and forgets the previous pick.
void ResetFlareHits();

// The world ray through a back-buffer pixel of the current view and projection: origin and
// a direction of unit length (so ray distances are world distances).
void PickRay(float px, float py, float width, float height, const D3DXMATRIX& view,
             const D3DXMATRIX& projection, D3DXVECTOR3* origin, D3DXVECTOR3* direction);
// The ray against one mesh of a tree (its box, then its device copy, in the mesh's space);
// true with the distance (and the face, when asked) of the nearest hit.
bool RayHitsMesh(const MeshFramePair& pair, const D3DXVECTOR3& origin, const D3DXVECTOR3& direction,
                 float* distance, DWORD* face = nullptr);
