// Ray tests used by picking. Rays start at pos and run along dir; distances are in units
// of dir's length.
#pragma once

#include "render/d3dx/d3dx_math_types.h"

// Ray against a triangle, either face. On a hit: TRUE, the hit point is
// p0 + u (p1 - p0) + v (p2 - p0), at distance *dist (>= 0) along the ray.
// Each out pointer may be null.
BOOL D3DXIntersectTri(const D3DXVECTOR3* p0, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                      const D3DXVECTOR3* pos, const D3DXVECTOR3* dir, float* u, float* v,
                      float* dist);
// Whether the ray meets the box spanned by min and max (a start inside counts).
BOOL D3DXBoxBoundProbe(const D3DXVECTOR3* min, const D3DXVECTOR3* max, const D3DXVECTOR3* pos,
                       const D3DXVECTOR3* dir);
// Whether the ray meets the sphere (a start inside counts).
BOOL D3DXSphereBoundProbe(const D3DXVECTOR3* center, float radius, const D3DXVECTOR3* pos,
                          const D3DXVECTOR3* dir);
