/*
 * Implements the vector helpers as plain float arithmetic with no shared state. Vectors are
 * treated as rows multiplied from the left, so the fourth matrix row holds the translation.
 * Results are computed in full before they are stored through the output pointer, which is what
 * lets the output be one of the inputs. The length functions build on the squared lengths, the
 * normalising ones on reciprocalLength, and the coordinate transforms on the full four-component
 * transforms.
 */
#include "render/d3dx/d3dx_vector.h"

#include <algorithm>
#include <cmath>

namespace {

// 1/length, or 0 when the length is zero or so small that its reciprocal is not finite.
float reciprocalLength(float lengthSq) {
  // Written as a negated comparison so that NaN also takes this branch. Components near 1e-23 land
  // here too, because their squares underflow to zero.
  if (!(lengthSq > 0.0f)) return 0.0f;
  const float inv = 1.0f / std::sqrt(lengthSq);
  return std::isfinite(inv) ? inv : 0.0f;
}

}  // namespace

float D3DXVec2Length(const D3DXVECTOR2* v) { return std::sqrt(D3DXVec2LengthSq(v)); }
float D3DXVec2LengthSq(const D3DXVECTOR2* v) { return v->x * v->x + v->y * v->y; }
float D3DXVec2Dot(const D3DXVECTOR2* a, const D3DXVECTOR2* b) { return a->x * b->x + a->y * b->y; }
// The z component of the 3D cross product: (1, 0) and (0, 1) give 1, and swapping them gives -1.
float D3DXVec2CCW(const D3DXVECTOR2* a, const D3DXVECTOR2* b) { return a->x * b->y - a->y * b->x; }

D3DXVECTOR2* D3DXVec2Add(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b) {
  *out = *a + *b;
  return out;
}
D3DXVECTOR2* D3DXVec2Subtract(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b) {
  *out = *a - *b;
  return out;
}
D3DXVECTOR2* D3DXVec2Scale(D3DXVECTOR2* out, const D3DXVECTOR2* v, float s) {
  *out = *v * s;
  return out;
}
// The factor is not clamped, so values outside 0 to 1 extrapolate: from 2 to 10, s = 0.25 gives 4
// and s = 1.5 gives 14.
D3DXVECTOR2* D3DXVec2Lerp(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b, float s) {
  *out = *a + (*b - *a) * s;
  return out;
}
// If the squared length overflows to infinity, its reciprocal is 0, so a finite vector such as
// (1e20, 0) also becomes zero.
D3DXVECTOR2* D3DXVec2Normalize(D3DXVECTOR2* out, const D3DXVECTOR2* v) {
  *out = *v * reciprocalLength(D3DXVec2LengthSq(v));
  return out;
}
// Treats the input as (x, y, 0, 1), so the third matrix row plays no part.
D3DXVECTOR4* D3DXVec2Transform(D3DXVECTOR4* out, const D3DXVECTOR2* v, const D3DXMATRIX* m) {
  const float x = v->x, y = v->y;
  *out = {x * m->_11 + y * m->_21 + m->_41, x * m->_12 + y * m->_22 + m->_42,
          x * m->_13 + y * m->_23 + m->_43, x * m->_14 + y * m->_24 + m->_44};
  return out;
}
D3DXVECTOR2* D3DXVec2TransformCoord(D3DXVECTOR2* out, const D3DXVECTOR2* v, const D3DXMATRIX* m) {
  // The full transform goes to a local because w is needed for the division but has no place in
  // the output. The transformed w must not be zero.
  D3DXVECTOR4 r;
  D3DXVec2Transform(&r, v, m);
  *out = {r.x / r.w, r.y / r.w};
  return out;
}
// Leaves out the fourth row, so translation has no effect. The result keeps any scale in the
// matrix and is not normalised.
D3DXVECTOR2* D3DXVec2TransformNormal(D3DXVECTOR2* out, const D3DXVECTOR2* v, const D3DXMATRIX* m) {
  const float x = v->x, y = v->y;
  *out = {x * m->_11 + y * m->_21, x * m->_12 + y * m->_22};
  return out;
}

float D3DXVec3Length(const D3DXVECTOR3* v) { return std::sqrt(D3DXVec3LengthSq(v)); }
float D3DXVec3LengthSq(const D3DXVECTOR3* v) { return v->x * v->x + v->y * v->y + v->z * v->z; }
float D3DXVec3Dot(const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
  return a->x * b->x + a->y * b->y + a->z * b->z;
}
// All three components are computed before the assignment, so the output may be either operand.
// (1, 0, 0) with (0, 1, 0) gives (0, 0, 1); swapping the operands flips the sign.
D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
  *out = {a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
  return out;
}
D3DXVECTOR3* D3DXVec3Add(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
  *out = *a + *b;
  return out;
}
D3DXVECTOR3* D3DXVec3Subtract(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
  *out = *a - *b;
  return out;
}
// Works per component, so the result may equal neither input: (1, 5, 3) and (2, 4, 3) give (1, 4,
// 3). Where either component is NaN, the comparison fails and the one from a is kept.
D3DXVECTOR3* D3DXVec3Minimize(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
  *out = {std::min(a->x, b->x), std::min(a->y, b->y), std::min(a->z, b->z)};
  return out;
}
D3DXVECTOR3* D3DXVec3Maximize(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
  *out = {std::max(a->x, b->x), std::max(a->y, b->y), std::max(a->z, b->z)};
  return out;
}
D3DXVECTOR3* D3DXVec3Scale(D3DXVECTOR3* out, const D3DXVECTOR3* v, float s) {
  *out = *v * s;
  return out;
}
D3DXVECTOR3* D3DXVec3Lerp(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b, float s) {
  *out = *a + (*b - *a) * s;
  return out;
}
D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v) {
  *out = *v * reciprocalLength(D3DXVec3LengthSq(v));
  return out;
}
D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
  const float x = v->x, y = v->y, z = v->z;
  *out = {
      x * m->_11 + y * m->_21 + z * m->_31 + m->_41, x * m->_12 + y * m->_22 + z * m->_32 + m->_42,
      x * m->_13 + y * m->_23 + z * m->_33 + m->_43, x * m->_14 + y * m->_24 + z * m->_34 + m->_44};
  return out;
}
D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
  // With a matrix whose last column is (0, 0, 0, 1), w is 1 and the division changes nothing; a
  // projection matrix is where it matters.
  D3DXVECTOR4 r;
  D3DXVec3Transform(&r, v, m);
  *out = {r.x / r.w, r.y / r.w, r.z / r.w};
  return out;
}
D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
  const float x = v->x, y = v->y, z = v->z;
  *out = {x * m->_11 + y * m->_21 + z * m->_31, x * m->_12 + y * m->_22 + z * m->_32,
          x * m->_13 + y * m->_23 + z * m->_33};
  return out;
}

float D3DXVec4Length(const D3DXVECTOR4* v) { return std::sqrt(D3DXVec4LengthSq(v)); }
float D3DXVec4LengthSq(const D3DXVECTOR4* v) { return D3DXVec4Dot(v, v); }
float D3DXVec4Dot(const D3DXVECTOR4* a, const D3DXVECTOR4* b) {
  return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
}
D3DXVECTOR4* D3DXVec4Add(D3DXVECTOR4* out, const D3DXVECTOR4* a, const D3DXVECTOR4* b) {
  *out = *a + *b;
  return out;
}
D3DXVECTOR4* D3DXVec4Subtract(D3DXVECTOR4* out, const D3DXVECTOR4* a, const D3DXVECTOR4* b) {
  *out = *a - *b;
  return out;
}
D3DXVECTOR4* D3DXVec4Scale(D3DXVECTOR4* out, const D3DXVECTOR4* v, float s) {
  *out = *v * s;
  return out;
}
D3DXVECTOR4* D3DXVec4Lerp(D3DXVECTOR4* out, const D3DXVECTOR4* a, const D3DXVECTOR4* b, float s) {
  *out = *a + (*b - *a) * s;
  return out;
}
// The length includes w and w is scaled too, so this is not a way to normalise only x, y and z.
D3DXVECTOR4* D3DXVec4Normalize(D3DXVECTOR4* out, const D3DXVECTOR4* v) {
  *out = *v * reciprocalLength(D3DXVec4LengthSq(v));
  return out;
}
// The given w weights the translation row: 1 applies it in full, 0 removes it. No division by the
// resulting w takes place.
D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* out, const D3DXVECTOR4* v, const D3DXMATRIX* m) {
  const float x = v->x, y = v->y, z = v->z, w = v->w;
  *out = {x * m->_11 + y * m->_21 + z * m->_31 + w * m->_41,
          x * m->_12 + y * m->_22 + z * m->_32 + w * m->_42,
          x * m->_13 + y * m->_23 + z * m->_33 + w * m->_43,
          x * m->_14 + y * m->_24 + z * m->_34 + w * m->_44};
  return out;
}
