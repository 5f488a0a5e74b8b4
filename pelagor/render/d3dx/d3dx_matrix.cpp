/*
 * Builds and combines 4x4 matrices for row vectors, from plain arithmetic to rotation, view,
 * projection and reflection. The matrix product operator goes through D3DXMatrixMultiply, and the
 * determinant and the inverse share one adjugate step. Functions that take a matrix finish reading
 * it before they write out, which is what lets calls work in place. Only the inverse reports
 * failure; the projection builders divide by their extents and depth range, so callers must pass
 * non-zero sizes and zn different from zf.
 */
#include "render/d3dx/d3dx_matrix.h"

#include <cmath>

#include "render/d3dx/d3dx_plane.h"
#include "render/matrix4_adjugate.h"
#include "render/d3dx/d3dx_vector.h"
#include "render/d3dx/float4_rows.h"

D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& b) const {
  D3DXMATRIX r;
  D3DXMatrixMultiply(&r, this, &b);
  return r;
}

D3DXMATRIX D3DXMATRIX::operator+(const D3DXMATRIX& b) const {
  D3DXMATRIX r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = m[i][j] + b.m[i][j];
  return r;
}

D3DXMATRIX D3DXMATRIX::operator-(const D3DXMATRIX& b) const {
  D3DXMATRIX r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = m[i][j] - b.m[i][j];
  return r;
}

D3DXMATRIX D3DXMATRIX::operator*(float f) const {
  D3DXMATRIX r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = m[i][j] * f;
  return r;
}

bool D3DXMATRIX::operator==(const D3DXMATRIX& b) const {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (m[i][j] != b.m[i][j]) return false;
  return true;
}

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out) {
  *out = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  return out;
}

// The comparison is exact, so a matrix multiplied by its own inverse may fail this test through
// rounding alone.
BOOL D3DXMatrixIsIdentity(const D3DXMATRIX* m) {
  D3DXMATRIX id;
  D3DXMatrixIdentity(&id);
  return *m == id ? TRUE : FALSE;
}

namespace {

// The 16 cofactors (already transposed into the adjugate) and the determinant.
float adjugate(const D3DXMATRIX& a, float adj[4][4]) {
  float inv[16];
  const float det = Matrix4Adjugate(&a.m[0][0], inv);
  // Unpacks the flat array row by row: element 6 goes to adj[1][2].
  for (int i = 0; i < 16; ++i) adj[i / 4][i % 4] = inv[i];
  return det;
}

}  // namespace

// Runs the full adjugate step for its return value alone; the cofactors are dropped.
float D3DXMatrixDeterminant(const D3DXMATRIX* m) {
  float adj[4][4];
  return adjugate(*m, adj);
}

D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m) {
  // Built in a temporary because out may be m, and swapping rows and columns directly would
  // overwrite elements still to be read.
  D3DXMATRIX r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = m->m[j][i];
  *out = r;
  return out;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b) {
  // r[i][j] = a[i][0] b[0][j] + a[i][1] b[1][j] + a[i][2] b[2][j] + a[i][3] b[3][j], summed
  // left to right, a row of r at a time.
  const Float4 b0 = MatrixRow(*b, 0), b1 = MatrixRow(*b, 1), b2 = MatrixRow(*b, 2),
               b3 = MatrixRow(*b, 3);
  // The rows are collected here and stored in a second loop, so out may be a or b.
  Float4 rows[4];
  for (int i = 0; i < 4; ++i) {
    const float* ai = a->m[i];
    rows[i] = ai[0] * b0 + ai[1] * b1 + ai[2] * b2 + ai[3] * b3;
  }
  for (int i = 0; i < 4; ++i) StoreMatrixRow(*out, i, rows[i]);
  return out;
}

D3DXMATRIX* D3DXMatrixMultiplyTranspose(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b) {
  D3DXMatrixMultiply(out, a, b);
  // Transposing out onto itself works because D3DXMatrixTranspose fills its own temporary first.
  return D3DXMatrixTranspose(out, out);
}

D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m) {
  float adj[4][4];
  const float det = adjugate(*m, adj);
  // Stored before the singularity test, so the caller gets the value even when the function
  // returns null.
  if (determinant) *determinant = det;
  D3DXMATRIX r;
  // A zero, infinite or NaN determinant skips the division altogether.
  bool finite = det != 0.0f && std::isfinite(det);
  if (finite) {
    const float inv = 1.0f / det;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        r.m[i][j] = adj[i][j] * inv;
        // A non-zero determinant can still be too small: for 1e-40 the reciprocal exceeds the
        // float range, so each element is checked.
        finite = finite && std::isfinite(r.m[i][j]);
      }
  }
  if (!finite) {
    // out is overwritten on failure too; when it is also the input, the original matrix is lost.
    D3DXMatrixIdentity(out);
    return nullptr;
  }
  *out = r;
  return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz) {
  *out = D3DXMATRIX(sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1);
  return out;
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z) {
  *out = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
  return out;
}

// A positive angle turns +y towards +z: at 90 degrees (0, 1, 0) picks out the second row, (0, 0,
// 1).
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  *out = D3DXMATRIX(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
  return out;
}

// A positive angle turns +z towards +x, which is why the minus sign sits in the first row here.
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  *out = D3DXMATRIX(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
  return out;
}

D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  *out = D3DXMATRIX(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  return out;
}

D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, float angle) {
  D3DXVECTOR3 n;
  D3DXVec3Normalize(&n, axis);
  // With n = 0 the formula below would leave cos(angle) on the diagonal, a scale rather than a
  // rotation.
  if (n == D3DXVECTOR3()) return D3DXMatrixIdentity(out);
  const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
  const float x = n.x, y = n.y, z = n.z;
  *out = D3DXMATRIX(t * x * x + c, t * x * y + s * z, t * x * z - s * y, 0, t * x * y - s * z,
                    t * y * y + c, t * y * z + s * x, 0, t * x * z + s * y, t * y * z - s * x,
                    t * z * z + c, 0, 0, 0, 0, 1);
  return out;
}

// Expects a unit quaternion and does not normalise it. For (0, 0, 0.7071, 0.7071) the first row
// comes out as about (0, 1, 0), a quarter turn from +x to +y.
D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* out, const D3DXQUATERNION* q) {
  const float x = q->x, y = q->y, z = q->z, w = q->w;
  *out =
      D3DXMATRIX(1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0,
                 2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0,
                 2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0, 0, 0, 0, 1);
  return out;
}

D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll) {
  D3DXMATRIX rz, rx, ry;
  D3DXMatrixRotationZ(&rz, roll);
  D3DXMatrixRotationX(&rx, pitch);
  D3DXMatrixRotationY(&ry, yaw);
  *out = rz * rx * ry;
  return out;
}

// The camera axes go into the columns, and the fourth row moves eye to the origin. With eye (0, 0,
// -5), at (0, 0, 0) and up (0, 1, 0) the axes are the world's own and _43 is 5, so the world
// origin lies 5 in front. eye must differ from at, and up must not be parallel to the view
// direction.
D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up) {
  D3DXVECTOR3 zaxis = *at - *eye, xaxis, yaxis;
  D3DXVec3Normalize(&zaxis, &zaxis);
  D3DXVec3Cross(&xaxis, up, &zaxis);
  D3DXVec3Normalize(&xaxis, &xaxis);
  // No normalising is needed: the cross product of two perpendicular unit vectors already has unit
  // length.
  D3DXVec3Cross(&yaxis, &zaxis, &xaxis);
  *out = D3DXMATRIX(xaxis.x, yaxis.x, zaxis.x, 0, xaxis.y, yaxis.y, zaxis.y, 0, xaxis.z, yaxis.z,
                    zaxis.z, 0, -D3DXVec3Dot(&xaxis, eye), -D3DXVec3Dot(&yaxis, eye),
                    -D3DXVec3Dot(&zaxis, eye), 1);
  return out;
}

D3DXMATRIX* D3DXMatrixPerspectiveLH(D3DXMATRIX* out, float w, float h, float zn, float zf) {
  // Maps depth zn to 0 and zf to 1 after the divide by w, which the 1 in the third row sets to the
  // view z. With zn = 1 and zf = 101, q is 1.01, and z = 101 gives 1.01 x 100 / 101 = 1.
  const float q = zf / (zf - zn);
  *out = D3DXMATRIX(2 * zn / w, 0, 0, 0, 0, 2 * zn / h, 0, 0, 0, 0, q, 1, 0, 0, -zn * q, 0);
  return out;
}

D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovy, float aspect, float zn,
                                       float zf) {
  // fovy is the full vertical angle in radians: 90 degrees gives yscale 1, and an aspect of 2 then
  // gives an x scale of 0.5.
  const float yscale = 1.0f / std::tan(fovy / 2.0f);
  const float q = zf / (zf - zn);
  *out = D3DXMATRIX(yscale / aspect, 0, 0, 0, 0, yscale, 0, 0, 0, 0, q, 1, 0, 0, -zn * q, 0);
  return out;
}

// The extents are measured at the near plane. The offsets sit in the third row so that they grow
// with z and survive the divide by w; with l = -r and b = -t they vanish, leaving
// D3DXMatrixPerspectiveLH.
D3DXMATRIX* D3DXMatrixPerspectiveOffCenterLH(D3DXMATRIX* out, float l, float r, float b, float t,
                                             float zn, float zf) {
  const float q = zf / (zf - zn);
  *out = D3DXMATRIX(2 * zn / (r - l), 0, 0, 0, 0, 2 * zn / (t - b), 0, 0, (l + r) / (l - r),
                    (t + b) / (b - t), q, 1, 0, 0, -zn * q, 0);
  return out;
}

// w stays 1, so depth is linear: zn maps to 0, zf to 1 and the midpoint to 0.5.
D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* out, float w, float h, float zn, float zf) {
  *out =
      D3DXMATRIX(2 / w, 0, 0, 0, 0, 2 / h, 0, 0, 0, 0, 1 / (zf - zn), 0, 0, 0, zn / (zn - zf), 1);
  return out;
}

D3DXMATRIX* D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* out, float l, float r, float b, float t,
                                       float zn, float zf) {
  *out = D3DXMATRIX(2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, 1 / (zf - zn), 0,
                    (l + r) / (l - r), (t + b) / (b - t), zn / (zn - zf), 1);
  return out;
}

D3DXMATRIX* D3DXMatrixReflect(D3DXMATRIX* out, const D3DXPLANE* plane) {
  D3DXPLANE p;
  // The factors of 2 below are right only for a unit normal. For the plane (0, 1, 0, -5) a point
  // at y = 2 goes to -2 + 10 = 8.
  D3DXPlaneNormalize(&p, plane);
  const float a = p.a, b = p.b, c = p.c, d = p.d;
  *out =
      D3DXMATRIX(1 - 2 * a * a, -2 * a * b, -2 * a * c, 0, -2 * b * a, 1 - 2 * b * b, -2 * b * c, 0,
                 -2 * c * a, -2 * c * b, 1 - 2 * c * c, 0, -2 * d * a, -2 * d * b, -2 * d * c, 1);
  return out;
}
