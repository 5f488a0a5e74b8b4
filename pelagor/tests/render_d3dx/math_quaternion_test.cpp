/*
 * Checks quaternions mainly against the matrix functions for the same turn, so that both forms
 * agree on direction and order. Turns are built from an axis and angle, converted to matrices and
 * compared there, which also avoids the sign question: q and -q are the same rotation.
 * Interpolation and zero inputs are checked on the components themselves.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "render/d3dx/d3dx_math.h"
#include "tests/render_d3dx/math_near.h"

namespace {
using math_near::kEps;
using math_near::expectMatrixNear;

// Compares component by component, so q and -q count as different here; it fits only results whose
// sign is settled.
void expectQuatNear(const D3DXQUATERNION& a, const D3DXQUATERNION& b, float eps = kEps) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
  EXPECT_NEAR(a.w, b.w, eps);
}

TEST(QuaternionTest, AxisRotationMatchesTheMatrixForm) {
  // The last two axes are not unit length, so both functions must scale them before use.
  const D3DXVECTOR3 axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 3}, {1, -2, 0.5f}};
  for (const D3DXVECTOR3& axis : axes) {
    D3DXQUATERNION q;
    D3DXMATRIX fromQ, direct;
    D3DXQuaternionRotationAxis(&q, &axis, 0.9f);
    EXPECT_NEAR(D3DXQuaternionLength(&q), 1.0f, kEps);
    D3DXMatrixRotationQuaternion(&fromQ, &q);
    D3DXMatrixRotationAxis(&direct, &axis, 0.9f);
    expectMatrixNear(fromQ, direct);
  }
  // A quaternion stores half the angle: a 90 degree turn has sin 45 on its axis and cos 45 in w,
  // both about 0.7071.
  const float s = std::sin(D3DX_PI / 4), c = std::cos(D3DX_PI / 4);
  D3DXQUATERNION q;
  const D3DXVECTOR3 y(0, 1, 0);
  expectQuatNear(*D3DXQuaternionRotationAxis(&q, &y, D3DX_PI / 2), {0, s, 0, c});
}

TEST(QuaternionTest, ProductTurnsByTheFirstThenTheSecond) {
  D3DXQUATERNION a, b, ab;
  const D3DXVECTOR3 x(1, 0, 0), z(0, 0, 1);
  D3DXQuaternionRotationAxis(&a, &x, 0.7f);
  D3DXQuaternionRotationAxis(&b, &z, -1.3f);
  D3DXQuaternionMultiply(&ab, &a, &b);
  D3DXMATRIX ma, mb, mab;
  D3DXMatrixRotationQuaternion(&ma, &a);
  D3DXMatrixRotationQuaternion(&mb, &b);
  D3DXMatrixRotationQuaternion(&mab, &ab);
  // Row vectors meet the left matrix first, so ma * mb also turns about x, then z.
  expectMatrixNear(mab, ma * mb);
  D3DXQUATERNION ypr;
  D3DXMATRIX m, mq;
  D3DXQuaternionRotationYawPitchRoll(&ypr, 0.4f, -0.5f, 2.6f);
  D3DXMatrixRotationYawPitchRoll(&m, 0.4f, -0.5f, 2.6f);
  expectMatrixNear(*D3DXMatrixRotationQuaternion(&mq, &ypr), m);
}

TEST(QuaternionTest, FromMatrixRoundTripsOnEveryBranch) {
  // Small turns take the trace branch; half turns about each axis take the others.
  const struct {
    D3DXVECTOR3 axis;
    float angle;
  } cases[] = {{{1, 2, 3}, 0.5f},    {{1, 0, 0}, D3DX_PI}, {{0, 1, 0}, D3DX_PI},
               {{0, 0, 1}, D3DX_PI}, {{1, 1, 0}, 3.0f},    {{0.2f, -1, 0.3f}, -2.5f}};
  // The trace is 1 + 2 cos(angle): about 2.76 for 0.5, but -1 for a half turn, where w is 0 and
  // cannot serve as a divisor. The matrices are compared because either sign of q is a right
  // answer.
  for (const auto& c : cases) {
    D3DXMATRIX m, back;
    D3DXQUATERNION q;
    D3DXMatrixRotationAxis(&m, &c.axis, c.angle);
    D3DXQuaternionRotationMatrix(&q, &m);
    EXPECT_NEAR(D3DXQuaternionLength(&q), 1.0f, 1e-4f);
    expectMatrixNear(*D3DXMatrixRotationQuaternion(&back, &q), m, 1e-4f);
  }
}

TEST(QuaternionTest, SlerpTakesTheShorterArcAtConstantSpeed) {
  D3DXQUATERNION id, q90, out;
  const D3DXVECTOR3 z(0, 0, 1);
  D3DXQuaternionIdentity(&id);
  D3DXQuaternionRotationAxis(&q90, &z, D3DX_PI / 2);
  D3DXQUATERNION expected;
  D3DXQuaternionRotationAxis(&expected, &z, D3DX_PI / 8);
  // A quarter of the way through 90 degrees is 22.5 degrees, or pi / 8.
  expectQuatNear(*D3DXQuaternionSlerp(&out, &id, &q90, 0.25f), expected);
  expectQuatNear(*D3DXQuaternionSlerp(&out, &id, &q90, 0.0f), id);
  expectQuatNear(*D3DXQuaternionSlerp(&out, &id, &q90, 1.0f), q90);
  // The same rotation written with the opposite sign still goes the short way.
  const D3DXQUATERNION negated(-q90.x, -q90.y, -q90.z, -q90.w);
  // Left as it is, the negated end stands for -270 degrees, and a quarter of the way would be
  // -67.5 instead of 22.5.
  D3DXQuaternionSlerp(&out, &id, &negated, 0.25f);
  expectQuatNear(out, expected);
  // Nearly equal inputs stay finite.
  D3DXQuaternionSlerp(&out, &q90, &q90, 0.5f);
  expectQuatNear(out, q90);
}

TEST(QuaternionTest, ZeroInputsGiveDefinedResults) {
  const D3DXQUATERNION zero(0, 0, 0, 0);
  D3DXQUATERNION out(5, 5, 5, 5);
  EXPECT_TRUE(*D3DXQuaternionNormalize(&out, &zero) == zero);
  EXPECT_TRUE(*D3DXQuaternionInverse(&out, &zero) == zero);
  const D3DXVECTOR3 noAxis;
  D3DXQuaternionRotationAxis(&out, &noAxis, 1.0f);
  EXPECT_TRUE(out == D3DXQUATERNION(0, 0, 0, 1));
  const D3DXQUATERNION q(0, 0, 2, 0);
  D3DXQuaternionInverse(&out, &q);
  // The inverse is the conjugate over the squared length: -2 / 4 = -0.5.
  expectQuatNear(out, {0, 0, -0.5f, 0});
  D3DXVECTOR3 axis;
  float angle = 0;
  const D3DXVECTOR3 y(0, 1, 0);
  D3DXQuaternionRotationAxis(&out, &y, 1.2f);
  D3DXQuaternionToAxisAngle(&out, &axis, &angle);
  EXPECT_NEAR(angle, 1.2f, kEps);
  // The sign matters because an axis pointing down y would need the angle -1.2 for the same turn.
  EXPECT_GT(axis.y, 0.0f);
}

}  // namespace
