// Plane helpers. A plane (a, b, c, d) holds the points p with a·p.x + b·p.y + c·p.z + d = 0.
#pragma once

#include "render/d3dx/d3dx_math_types.h"

float D3DXPlaneDot(const D3DXPLANE* p, const D3DXVECTOR4* v);
float D3DXPlaneDotCoord(const D3DXPLANE* p, const D3DXVECTOR3* v);   // w = 1
float D3DXPlaneDotNormal(const D3DXPLANE* p, const D3DXVECTOR3* v);  // w = 0
// Scales the plane to a unit normal; a plane with a zero normal becomes all zero.
D3DXPLANE* D3DXPlaneNormalize(D3DXPLANE* out, const D3DXPLANE* p);
D3DXPLANE* D3DXPlaneFromPointNormal(D3DXPLANE* out, const D3DXVECTOR3* point,
                                    const D3DXVECTOR3* normal);
// The plane through three points, its normal (v2 - v1) x (v3 - v1) normalised.
D3DXPLANE* D3DXPlaneFromPoints(D3DXPLANE* out, const D3DXVECTOR3* v1, const D3DXVECTOR3* v2,
                               const D3DXVECTOR3* v3);
// The point where the line through v1 and v2 meets the plane; null when it runs parallel.
D3DXVECTOR3* D3DXPlaneIntersectLine(D3DXVECTOR3* out, const D3DXPLANE* p, const D3DXVECTOR3* v1,
                                    const D3DXVECTOR3* v2);
// (a, b, c, d) x M. To move a plane by a matrix, pass the inverse transpose of that matrix.
D3DXPLANE* D3DXPlaneTransform(D3DXPLANE* out, const D3DXPLANE* p, const D3DXMATRIX* m);
