/*
 * Tests a ray against a triangle, a box or a sphere. The triangle test solves for two edge weights
 * and a distance, the box test narrows one interval of ray parameters axis by axis, and the sphere
 * test looks at the sign of a discriminant. Hits behind pos are rejected, and dir need not be unit
 * length.
 */
#include "render/d3dx/d3dx_intersect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "render/d3dx/d3dx_vector.h"

BOOL D3DXIntersectTri(const D3DXVECTOR3* p0, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                      const D3DXVECTOR3* pos, const D3DXVECTOR3* dir, float* u, float* v,
                      float* dist) {
  const D3DXVECTOR3 e1 = *p1 - *p0, e2 = *p2 - *p0;
  D3DXVECTOR3 pvec, qvec;
  D3DXVec3Cross(&pvec, dir, &e2);
  const float det = D3DXVec3Dot(&e1, &pvec);
  // The determinant vanishes when the ray is parallel to the triangle or the triangle has no area;
  // fabs lets both faces through.
  if (std::fabs(det) < 1e-12f) return FALSE;
  const float inv = 1.0f / det;
  const D3DXVECTOR3 tvec = *pos - *p0;
  const float uu = D3DXVec3Dot(&tvec, &pvec) * inv;
  // The negated form also rejects a NaN.
  if (!(uu >= 0.0f && uu <= 1.0f)) return FALSE;
  D3DXVec3Cross(&qvec, &tvec, &e1);
  const float vv = D3DXVec3Dot(dir, &qvec) * inv;
  if (!(vv >= 0.0f && uu + vv <= 1.0f)) return FALSE;
  const float t = D3DXVec3Dot(&e2, &qvec) * inv;
  if (!(t >= 0.0f)) return FALSE;
  if (u) *u = uu;
  if (v) *v = vv;
  if (dist) *dist = t;
  return TRUE;
}

BOOL D3DXBoxBoundProbe(const D3DXVECTOR3* min, const D3DXVECTOR3* max, const D3DXVECTOR3* pos,
                       const D3DXVECTOR3* dir) {
  float tnear = 0.0f, tfar = std::numeric_limits<float>::infinity();
  const float lo[3] = {min->x, min->y, min->z}, hi[3] = {max->x, max->y, max->z};
  const float o[3] = {pos->x, pos->y, pos->z}, d[3] = {dir->x, dir->y, dir->z};
  for (int i = 0; i < 3; ++i) {
    // Dividing by zero is avoided here: a ray parallel to these two faces must already start
    // between them.
    if (d[i] == 0.0f) {
      if (o[i] < lo[i] || o[i] > hi[i]) return FALSE;
      continue;
    }
    float t1 = (lo[i] - o[i]) / d[i], t2 = (hi[i] - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    tnear = std::max(tnear, t1);
    tfar = std::min(tfar, t2);
    if (!(tnear <= tfar)) return FALSE;
  }
  return TRUE;
}

BOOL D3DXSphereBoundProbe(const D3DXVECTOR3* center, float radius, const D3DXVECTOR3* pos,
                          const D3DXVECTOR3* dir) {
  const D3DXVECTOR3 oc = *pos - *center;
  const float c = D3DXVec3Dot(&oc, &oc) - radius * radius;
  if (c <= 0.0f) return TRUE;  // starts inside
  const float a = D3DXVec3Dot(dir, dir);
  const float b = D3DXVec3Dot(&oc, dir);
  if (a == 0.0f || b >= 0.0f) return FALSE;  // no direction, or pointing away
  // Discriminant of a t² + 2b t + c without its factor 4; zero means the ray touches the sphere
  // and counts as a hit.
  return b * b - a * c >= 0.0f ? TRUE : FALSE;
}
