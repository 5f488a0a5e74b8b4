// BoundsRecord: the box and sphere of a mesh or of a frame's subtree.
#pragma once

#include "render/d3dx/d3dx_math_types.h"

struct BoundsRecord {
  static constexpr float kEmptyRadius = 123.0f;  // holds no mesh yet

  D3DXVECTOR3 centre{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 minimum{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 maximum{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 size{0.0f, 0.0f, 0.0f};
  float radius = 0.0f;
};
static_assert(sizeof(BoundsRecord) == 52);
