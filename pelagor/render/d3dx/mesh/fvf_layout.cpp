/*
 * Turns a vertex format code into byte offsets by laying the components out in Direct3D's fixed
 * order. Position, normal and one set of two floats give a normal at 12, texture at 24 and a size
 * of 32.
 */
#include "render/d3dx/mesh/fvf_layout.h"

#include <algorithm>

#include "render/d3dx/mesh/d3dx_mesh.h"

FvfLayout FvfLayoutOf(DWORD fvf) {
  FvfLayout l;
  switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ:
      l.positionSize = 12;
      break;
    case D3DFVF_XYZRHW:
    case D3DFVF_XYZB1:
      l.positionSize = 16;
      break;
    case D3DFVF_XYZB2:
      l.positionSize = 20;
      break;
    case D3DFVF_XYZB3:
      l.positionSize = 24;
      break;
    case D3DFVF_XYZB4:
      l.positionSize = 28;
      break;
    case D3DFVF_XYZB5:
      l.positionSize = 32;
      break;
    // positionSize stays 0, which MeshObject::Create refuses.
    default:
      break;
  }
  UINT at = l.positionSize;
  auto take = [&at](UINT bytes) {
    const int offset = static_cast<int>(at);
    at += bytes;
    return offset;
  };
  if (fvf & D3DFVF_NORMAL) l.normal = take(12);
  if (fvf & D3DFVF_PSIZE) l.pointSize = take(4);
  if (fvf & D3DFVF_DIFFUSE) l.diffuse = take(4);
  if (fvf & D3DFVF_SPECULAR) l.specular = take(4);
  // The field can hold more than 8, but the layout's arrays have eight entries.
  l.texCount = std::min<UINT>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT, 8);
  for (UINT i = 0; i < l.texCount; ++i) {
    static constexpr UINT kFloats[4] = {2, 3, 4, 1};  // D3DFVF_TEXTUREFORMAT2, 3, 4, 1
    // Two bits per set from bit 16 up; code 0 means two floats.
    l.texFloats[i] = kFloats[(fvf >> (16 + 2 * i)) & 3];
    l.texOffset[i] = static_cast<UINT>(take(4 * l.texFloats[i]));
  }
  l.size = at;
  return l;
}

UINT D3DXGetFVFVertexSize(DWORD fvf) { return FvfLayoutOf(fvf).size; }
