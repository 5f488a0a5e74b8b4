// Points between object space and the screen, through world, view and projection
// matrices (row vectors) and a viewport. A null matrix counts as the identity.
#pragma once

#include "render/device/d3d8.h"
#include "render/d3dx/d3dx_math_types.h"

// Screen x, y in pixels (y down from the viewport's top) and depth between MinZ and MaxZ.
D3DXVECTOR3* D3DXVec3Project(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DVIEWPORT8* viewport,
                             const D3DXMATRIX* projection, const D3DXMATRIX* view,
                             const D3DXMATRIX* world);
// The inverse: a screen point and depth back to object space. Returns null (out
// untouched) when the combined matrix cannot be inverted.
D3DXVECTOR3* D3DXVec3Unproject(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DVIEWPORT8* viewport,
                               const D3DXMATRIX* projection, const D3DXMATRIX* view,
                               const D3DXMATRIX* world);
