// SkinFrame: one node of a skinned model's hierarchy, and the animation nodes that drive the
// frames from timed keys.
//
// Key times are ticks (4,800 a second). For one key list of n keys the bracket at time t:
// u = fmod(t, time of the last key); i = the first key later than u; the pair (i - 1, i),
// or (0, 0) when i is 0, no key is later, or the last time is 0; the blend factor is
// (u - first time) / (second time - first time), 0 for equal times.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/d3dx/d3dx_math_types.h"

struct SkinMeshContainer;

struct SkinVectorKey {
  std::uint32_t time;
  D3DXVECTOR3 value;
};
struct SkinRotationKey {
  std::uint32_t time;
  D3DXQUATERNION value;  // x, y, z, w (the file writes w first)
};
struct SkinMatrixKey {
  std::uint32_t time;
  D3DXMATRIX value;
};

struct SkinKeyBracket {
  std::size_t first = 0, second = 0;
  float blend = 0.0f;
};

template <class Key>
SkinKeyBracket FindKeyBracket(const std::vector<Key>& keys, float t);

struct SkinFrame {
  SkinFrame();
  ~SkinFrame();

  SkinMeshContainer* containers = nullptr;  // owned list
  D3DXMATRIX R;                             // local matrix, replaced by the animation
  D3DXMATRIX T;                             // right-hand matrix
  D3DXMATRIX O;                             // local matrix as read
  D3DXMATRIX C;                             // combined (world) matrix
  const D3DXMATRIX* control = nullptr;      // an owner's matrix to bend this part, or null

  std::vector<SkinVectorKey> positionKeys;
  std::vector<SkinRotationKey> rotationKeys;
  std::vector<SkinVectorKey> scaleKeys;
  std::vector<SkinMatrixKey> matrixKeys;

  SkinFrame* nextAnimated = nullptr;
  SkinFrame* target = nullptr;
  SkinFrame* sibling = nullptr;     // owned
  SkinFrame* firstChild = nullptr;  // owned
  std::uint8_t animationNode = 0;
  std::string name;

  // Adds a child: the first child when there is none, else right after the first child.
  void AddChild(SkinFrame* child);
  // Poses the target from the keys at t ticks (an animation node without a target does
  // nothing).
  void SetTime(float t);
};
