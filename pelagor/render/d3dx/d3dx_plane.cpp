/*
 * Evaluates, builds and transforms planes held as four coefficients. The coordinate dot product is
 * a signed distance only when the normal has unit length; D3DXPlaneFromPoints normalises its
 * normal, while D3DXPlaneFromPointNormal keeps the length it is given.
 */
#include "render/d3dx/d3dx_plane.h"

#include <cmath>

#include "render/d3dx/d3dx_vector.h"

float D3DXPlaneDot(const D3DXPLANE* p, const D3DXVECTOR4* v) {
  return p->a * v->x + p->b * v->y + p->c * v->z + p->d * v->w;
}

float D3DXPlaneDotCoord(const D3DXPLANE* p, const D3DXVECTOR3* v) {
  return p->a * v->x + p->b * v->y + p->c * v->z + p->d;
}

float D3DXPlaneDotNormal(const D3DXPLANE* p, const D3DXVECTOR3* v) {
  return p->a * v->x + p->b * v->y + p->c * v->z;
}

// d is scaled with the normal so that the plane holds the same points: (0, 2, 0, -4) becomes (0,
// 1, 0, -2).
D3DXPLANE* D3DXPlaneNormalize(D3DXPLANE* out, const D3DXPLANE* p) {
  const float lsq = p->a * p->a + p->b * p->b + p->c * p->c;
  float inv = lsq > 0.0f ? 1.0f / std::sqrt(lsq) : 0.0f;
  if (!std::isfinite(inv)) inv = 0.0f;
  *out = {p->a * inv, p->b * inv, p->c * inv, p->d * inv};
  return out;
}

D3DXPLANE* D3DXPlaneFromPointNormal(D3DXPLANE* out, const D3DXVECTOR3* point,
                                    const D3DXVECTOR3* normal) {
  *out = {normal->x, normal->y, normal->z, -D3DXVec3Dot(point, normal)};
  return out;
}

D3DXPLANE* D3DXPlaneFromPoints(D3DXPLANE* out, const D3DXVECTOR3* v1, const D3DXVECTOR3* v2,
                               const D3DXVECTOR3* v3) {
  // The order of the points sets which way the normal faces; swapping v2 and v3 flips it.
  const D3DXVECTOR3 e1 = *v2 - *v1, e2 = *v3 - *v1;
  D3DXVECTOR3 n;
  D3DXVec3Cross(&n, &e1, &e2);
  D3DXVec3Normalize(&n, &n);
  return D3DXPlaneFromPointNormal(out, v1, &n);
}

D3DXVECTOR3* D3DXPlaneIntersectLine(D3DXVECTOR3* out, const D3DXPLANE* p, const D3DXVECTOR3* v1,
                                    const D3DXVECTOR3* v2) {
  const D3DXVECTOR3 dir = *v2 - *v1;
  const float denom = D3DXPlaneDotNormal(p, &dir);
  if (denom == 0.0f) return nullptr;
  // t is not limited to [0, 1], so the point may lie beyond v1 or v2. On a null return out is left
  // unchanged.
  const float t = -D3DXPlaneDotCoord(p, v1) / denom;
  if (!std::isfinite(t)) return nullptr;
  *out = *v1 + dir * t;
  return out;
}

D3DXPLANE* D3DXPlaneTransform(D3DXPLANE* out, const D3DXPLANE* p, const D3DXMATRIX* m) {
  const D3DXVECTOR4 v(p->a, p->b, p->c, p->d);
  D3DXVECTOR4 r;
  D3DXVec4Transform(&r, &v, m);
  *out = {r.x, r.y, r.z, r.w};
  return out;
}
