/*
 * Builds, combines and interpolates quaternions stored as (x, y, z, w). Rotations come from an
 * axis and angle, from a matrix, or from yaw, pitch and roll, which chains three axis rotations
 * through D3DXQuaternionMultiply. Products and interpolation do not renormalise, so long chains
 * can drift from unit length until D3DXQuaternionNormalize is applied.
 */
#include "render/d3dx/d3dx_quaternion.h"

#include <cmath>

#include "render/d3dx/d3dx_vector.h"

D3DXQUATERNION* D3DXQuaternionIdentity(D3DXQUATERNION* out) {
  *out = {0, 0, 0, 1};
  return out;
}

float D3DXQuaternionDot(const D3DXQUATERNION* a, const D3DXQUATERNION* b) {
  return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
}

float D3DXQuaternionLength(const D3DXQUATERNION* q) { return std::sqrt(D3DXQuaternionDot(q, q)); }

// For a unit quaternion this is already the inverse, the same turn backwards.
D3DXQUATERNION* D3DXQuaternionConjugate(D3DXQUATERNION* out, const D3DXQUATERNION* q) {
  *out = {-q->x, -q->y, -q->z, q->w};
  return out;
}

D3DXQUATERNION* D3DXQuaternionNormalize(D3DXQUATERNION* out, const D3DXQUATERNION* q) {
  const D3DXVECTOR4 v(q->x, q->y, q->z, q->w);
  D3DXVECTOR4 n;
  D3DXVec4Normalize(&n, &v);
  *out = {n.x, n.y, n.z, n.w};
  return out;
}

D3DXQUATERNION* D3DXQuaternionInverse(D3DXQUATERNION* out, const D3DXQUATERNION* q) {
  const float lsq = D3DXQuaternionDot(q, q);
  // The reciprocal is tested as well because a tiny lsq such as 1e-40 is above zero while 1 / lsq
  // overflows.
  const float inv = lsq > 0.0f && std::isfinite(1.0f / lsq) ? 1.0f / lsq : 0.0f;
  *out = {-q->x * inv, -q->y * inv, -q->z * inv, q->w * inv};
  return out;
}

D3DXQUATERNION* D3DXQuaternionMultiply(D3DXQUATERNION* out, const D3DXQUATERNION* q1,
                                       const D3DXQUATERNION* q2) {
  // The Hamilton product q2 * q1, so that q1 applies first.
  const D3DXQUATERNION a = *q2, b = *q1;
  *out = {
      a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
      a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  return out;
}

D3DXQUATERNION* D3DXQuaternionRotationAxis(D3DXQUATERNION* out, const D3DXVECTOR3* axis,
                                           float angle) {
  D3DXVECTOR3 n;
  D3DXVec3Normalize(&n, axis);
  if (n == D3DXVECTOR3()) return D3DXQuaternionIdentity(out);
  // Half the angle is used, so a half turn about z gives (0, 0, 1, 0).
  const float s = std::sin(angle / 2.0f);
  *out = {n.x * s, n.y * s, n.z * s, std::cos(angle / 2.0f)};
  return out;
}

D3DXQUATERNION* D3DXQuaternionRotationMatrix(D3DXQUATERNION* out, const D3DXMATRIX* m) {
  // For a rotation the trace is 4w² - 1. The branches pick a component that is not small, since
  // the others are divided by it: the identity has trace 3 and s = 4, so w = 1, while a half turn
  // about x has trace -1 and takes the second branch with x = 1.
  const float trace = m->_11 + m->_22 + m->_33;
  D3DXQUATERNION q;
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;  // 4w
    q = {(m->_23 - m->_32) / s, (m->_31 - m->_13) / s, (m->_12 - m->_21) / s, 0.25f * s};
  } else if (m->_11 >= m->_22 && m->_11 >= m->_33) {
    const float s = std::sqrt(1.0f + m->_11 - m->_22 - m->_33) * 2.0f;  // 4x
    q = {0.25f * s, (m->_12 + m->_21) / s, (m->_13 + m->_31) / s, (m->_23 - m->_32) / s};
  } else if (m->_22 >= m->_33) {
    const float s = std::sqrt(1.0f + m->_22 - m->_11 - m->_33) * 2.0f;  // 4y
    q = {(m->_12 + m->_21) / s, 0.25f * s, (m->_23 + m->_32) / s, (m->_31 - m->_13) / s};
  } else {
    const float s = std::sqrt(1.0f + m->_33 - m->_11 - m->_22) * 2.0f;  // 4z
    q = {(m->_13 + m->_31) / s, (m->_23 + m->_32) / s, 0.25f * s, (m->_12 - m->_21) / s};
  }
  // A matrix that is not a rotation can put a negative number under the root or make s zero; the
  // identity replaces such results.
  if (!(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w)))
    return D3DXQuaternionIdentity(out);
  *out = q;
  return out;
}

D3DXQUATERNION* D3DXQuaternionRotationYawPitchRoll(D3DXQUATERNION* out, float yaw, float pitch,
                                                   float roll) {
  // Roll about z first, then pitch about x, then yaw about y, as the matrix form.
  D3DXQUATERNION qz, qx, qy;
  const D3DXVECTOR3 ax(1, 0, 0), ay(0, 1, 0), az(0, 0, 1);
  D3DXQuaternionRotationAxis(&qz, &az, roll);
  D3DXQuaternionRotationAxis(&qx, &ax, pitch);
  D3DXQuaternionRotationAxis(&qy, &ay, yaw);
  D3DXQUATERNION t;
  D3DXQuaternionMultiply(&t, &qz, &qx);
  return D3DXQuaternionMultiply(out, &t, &qy);
}

void D3DXQuaternionToAxisAngle(const D3DXQUATERNION* q, D3DXVECTOR3* axis, float* angle) {
  // The axis is copied without normalising: for a unit quaternion its length is sin(angle / 2),
  // and it is zero when there is no turn.
  if (axis) *axis = D3DXVECTOR3(q->x, q->y, q->z);
  if (angle) {
    float w = q->w;
    // Rounding can push w slightly past 1, where acos would return NaN.
    w = w > 1.0f ? 1.0f : (w < -1.0f ? -1.0f : w);
    *angle = 2.0f * std::acos(w);
  }
}

D3DXQUATERNION* D3DXQuaternionSlerp(D3DXQUATERNION* out, const D3DXQUATERNION* a,
                                    const D3DXQUATERNION* b, float t) {
  float cosom = D3DXQuaternionDot(a, b);
  float sign = 1.0f;
  // b and -b are the same rotation, so a negative dot product is flipped to take the shorter way
  // round.
  if (cosom < 0.0f) {
    cosom = -cosom;
    sign = -1.0f;
  }
  float s0 = 1.0f - t, s1 = t;
  // Close to 1 the sine of omega nears zero and the division loses its meaning, so the linear
  // weights set above are kept.
  if (cosom < 0.9999f) {
    const float omega = std::acos(cosom);
    const float sinom = std::sin(omega);
    s0 = std::sin((1.0f - t) * omega) / sinom;
    s1 = std::sin(t * omega) / sinom;
  }
  s1 *= sign;
  *out = {s0 * a->x + s1 * b->x, s0 * a->y + s1 * b->y, s0 * a->z + s1 * b->z,
          s0 * a->w + s1 * b->w};
  return out;
}
