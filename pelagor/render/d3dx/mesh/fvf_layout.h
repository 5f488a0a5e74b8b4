// Where each component of a flexible vertex format lies within one vertex.
#pragma once

#include "render/device/d3d8.h"

struct FvfLayout {
  UINT size = 0;          // bytes per vertex
  UINT positionSize = 0;  // bytes of the position block (xyz, rhw or blend weights included)
  int normal = -1;        // byte offsets, -1 when the format has no such component
  int pointSize = -1;
  int diffuse = -1;
  int specular = -1;
  UINT texCount = 0;       // texture coordinate sets
  UINT texOffset[8] = {};  // byte offset of each set
  UINT texFloats[8] = {};  // floats per set (1 to 4)
};

// The layout of fvf. Formats without a position have positionSize 0.
FvfLayout FvfLayoutOf(DWORD fvf);
