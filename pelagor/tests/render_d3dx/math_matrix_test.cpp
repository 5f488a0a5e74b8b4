#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "render/d3dx/d3dx_math.h"
#include "tests/render_d3dx/math_near.h"

namespace {
using math_near::kEps;
using math_near::expectMatrixNear;
using math_near::expectVecNear;

D3DXVECTOR3 transform(const D3DXVECTOR3& v, const D3DXMATRIX& m) {
  D3DXVECTOR3 r;
  D3DXVec3TransformCoord(&r, &v, &m);
  return r;
}

TEST(MatrixTest, MultiplyMatchesHandProductAndAllowsAliasing) {
  const D3DXMATRIX a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  const D3DXMATRIX b(2, 0, 0, 1, 0, 3, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1);
  // Row 1 of a times b: (1*2 + 3*1, 2*3, 3*1, 1*1 + 4) = (5, 6, 3, 5).
  const D3DXMATRIX expected(5, 6, 3, 5, 17, 18, 7, 13, 29, 30, 11, 21, 41, 42, 15, 29);
  D3DXMATRIX out;
  D3DXMatrixMultiply(&out, &a, &b);
  expectMatrixNear(out, expected);
  D3DXMATRIX alias = a;
  D3DXMatrixMultiply(&alias, &alias, &b);
  expectMatrixNear(alias, expected);
  alias = b;
  D3DXMatrixMultiply(&alias, &a, &alias);
  expectMatrixNear(alias, expected);
  // The left matrix applies first: scale, then move.
  D3DXMATRIX s, t;
  D3DXMatrixScaling(&s, 2, 3, 4);
  D3DXMatrixTranslation(&t, 10, 20, 30);
  expectVecNear(transform({1, 1, 1}, s * t), {12, 23, 34});
  expectVecNear(transform({1, 1, 1}, t * s), {22, 63, 124});
}

// Each entry is summed left to right, a[i][0] b[0][j] first: files of poses and the pictures
// drawn from them depend on the exact floats. With 1e8 + 1 rounding back to 1e8, the order
// ((1e8 + 1) - 1e8) + 1 gives 1 where summing in pairs gives 0.
TEST(MatrixTest, MultiplySumsEachEntryLeftToRight) {
  D3DXMATRIX a(1e8f, 1, -1e8f, 1, 1, 1e8f, 1, -1e8f, -1e8f, 1, 1e8f, 1, 1, -1e8f, 1, 1e8f);
  D3DXMATRIX b;
  D3DXMatrixIdentity(&b);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) b.m[i][j] = 1.0f;
  D3DXMATRIX out;
  D3DXMatrixMultiply(&out, &a, &b);
  const float expected[4] = {1.0f, 0.0f, 1.0f, 0.0f};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(out.m[i][j], expected[i]) << i << "," << j;
}

TEST(MatrixTest, InverseOfGeneralMatrixAndItsDeterminant) {
  D3DXMATRIX s, r, t;
  D3DXMatrixScaling(&s, 2, 0.5f, 4);
  D3DXMatrixRotationYawPitchRoll(&r, 0.3f, -1.1f, 2.0f);
  D3DXMatrixTranslation(&t, 5, -6, 7);
  const D3DXMATRIX m = s * r * t;
  D3DXMATRIX inv, id;
  float det = 0;
  ASSERT_EQ(D3DXMatrixInverse(&inv, &det, &m), &inv);
  EXPECT_NEAR(det, 4.0f, 1e-4f);
  D3DXMatrixIdentity(&id);
  expectMatrixNear(m * inv, id, 1e-5f);
  // A hand-inverted matrix: diag(2, 4, 8) moved by (1, 2, 3).
  const D3DXMATRIX h(2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 1, 2, 3, 1);
  D3DXMatrixInverse(&inv, nullptr, &h);
  expectMatrixNear(
      inv, D3DXMATRIX(0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0, -0.5f, -0.5f, -0.375f, 1));
  // The output may alias the input.
  D3DXMATRIX alias = h;
  D3DXMatrixInverse(&alias, nullptr, &alias);
  expectMatrixNear(alias, inv);
}

TEST(MatrixTest, SingularInverseGivesNullAndIdentityNeverNaN) {
  const float huge = std::numeric_limits<float>::max();
  const D3DXMATRIX cases[] = {
      D3DXMATRIX(),                                                               // all zero
      D3DXMATRIX(1, 2, 3, 0, 2, 4, 6, 0, 0, 0, 1, 0, 0, 0, 0, 1),                 // two rows alike
      D3DXMATRIX(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 5, 5, 5, 1),                 // zero scale on y
      D3DXMATRIX(1e-30f, 0, 0, 0, 0, 1e-30f, 0, 0, 0, 0, 1e-30f, 0, 0, 0, 0, 1),  // det underflows
      D3DXMATRIX(huge, 0, 0, 0, 0, huge, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1),           // det overflows
      D3DXMATRIX(std::nanf(""), 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1),
  };
  D3DXMATRIX id;
  D3DXMatrixIdentity(&id);
  for (const D3DXMATRIX& m : cases) {
    D3DXMATRIX out(9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9);
    EXPECT_EQ(D3DXMatrixInverse(&out, nullptr, &m), nullptr);
    EXPECT_TRUE(out == id);
  }
  float det = 1;
  D3DXMATRIX out;
  D3DXMatrixInverse(&out, &det, &cases[1]);
  EXPECT_EQ(det, 0.0f);
}

TEST(MatrixTest, RotationsFollowRowVectorLeftHandedRules) {
  const float h = D3DX_PI / 2;
  D3DXMATRIX m;
  // Positive angles turn y to z about x, z to x about y, x to y about z.
  expectVecNear(transform({0, 1, 0}, *D3DXMatrixRotationX(&m, h)), {0, 0, 1});
  expectVecNear(transform({0, 0, 1}, *D3DXMatrixRotationY(&m, h)), {1, 0, 0});
  expectVecNear(transform({1, 0, 0}, *D3DXMatrixRotationZ(&m, h)), {0, 1, 0});
  // Roll first, then pitch, then yaw.
  D3DXMatrixRotationYawPitchRoll(&m, h, h, 0);
  expectVecNear(transform({0, 1, 0}, m), {1, 0, 0});
  D3DXMatrixRotationYawPitchRoll(&m, 0, h, h);
  expectVecNear(transform({1, 0, 0}, m), {0, 0, 1});
  D3DXMATRIX ry, rx, rz;
  D3DXMatrixRotationYawPitchRoll(&m, 0.4f, 0.5f, 0.6f);
  expectMatrixNear(m, *D3DXMatrixRotationZ(&rz, 0.6f) * *D3DXMatrixRotationX(&rx, 0.5f) *
                          *D3DXMatrixRotationY(&ry, 0.4f));
  // An unnormalised axis turns like the unit one; a zero axis gives the identity.
  const D3DXVECTOR3 axis(0, 0, 5), zero;
  expectMatrixNear(*D3DXMatrixRotationAxis(&m, &axis, 0.7f), *D3DXMatrixRotationZ(&rz, 0.7f));
  D3DXMatrixRotationAxis(&m, &zero, 1.0f);
  EXPECT_TRUE(D3DXMatrixIsIdentity(&m));
  D3DXVECTOR3 diag(1, 1, 1);
  D3DXMatrixRotationAxis(&m, &diag, 2 * D3DX_PI / 3);  // cycles the axes
  expectVecNear(transform({1, 0, 0}, m), {0, 1, 0});
}

TEST(MatrixTest, ProjectionsAndViewHaveTheirHandComputedElements) {
  D3DXMATRIX m;
  D3DXMatrixPerspectiveFovLH(&m, D3DX_PI / 2, 2.0f, 1.0f, 101.0f);
  expectMatrixNear(m, D3DXMATRIX(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.01f, 1, 0, 0, -1.01f, 0));
  D3DXMatrixPerspectiveLH(&m, 4, 2, 1, 3);
  expectMatrixNear(m, D3DXMATRIX(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.5f, 1, 0, 0, -1.5f, 0));
  // Near and far planes land on depth 0 and 1.
  D3DXVECTOR4 clip;
  const D3DXVECTOR3 nearPoint(0, 0, 1), farPoint(0, 0, 3);
  D3DXVec3Transform(&clip, &nearPoint, &m);
  EXPECT_NEAR(clip.z / clip.w, 0.0f, kEps);
  D3DXVec3Transform(&clip, &farPoint, &m);
  EXPECT_NEAR(clip.z / clip.w, 1.0f, kEps);
  D3DXMatrixOrthoLH(&m, 4, 2, 1, 5);
  expectMatrixNear(m, D3DXMATRIX(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.25f, 0, 0, 0, -0.25f, 1));
  D3DXMatrixOrthoOffCenterLH(&m, 0, 4, 0, 2, 0, 1);
  expectVecNear(transform({0, 0, 0}, m), {-1, -1, 0});
  expectVecNear(transform({4, 2, 1}, m), {1, 1, 1});

  const D3DXVECTOR3 eye(5, 0, 0), at(0, 0, 0), up(0, 1, 0);
  D3DXMatrixLookAtLH(&m, &eye, &at, &up);
  expectVecNear(transform(at, m), {0, 0, 5});         // straight ahead
  expectVecNear(transform({5, 1, 0}, m), {0, 1, 0});  // up stays up
  expectVecNear(transform({4, 0, 1}, m), {1, 0, 1});  // +z world is to the right
}

TEST(MatrixTest, ReflectionThroughAPlane) {
  const D3DXPLANE zIsFive(0, 0, 2, -10);  // not unit length on purpose
  D3DXMATRIX m;
  D3DXMatrixReflect(&m, &zIsFive);
  expectVecNear(transform({1, 2, 7}, m), {1, 2, 3});
  expectVecNear(transform({1, 2, 5}, m), {1, 2, 5});
  const D3DXPLANE slanted(1, 1, 0, 0);
  D3DXMatrixReflect(&m, &slanted);
  expectVecNear(transform({1, 0, 0}, m), {0, -1, 0});
}

TEST(MatrixTest, TransposeAndDeterminant) {
  const D3DXMATRIX a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  D3DXMATRIX t;
  D3DXMatrixTranspose(&t, &a);
  EXPECT_EQ(t._12, 5.0f);
  EXPECT_EQ(t._41, 4.0f);
  EXPECT_EQ(D3DXMatrixDeterminant(&a), 0.0f);
  const D3DXMATRIX b(2, 0, 0, 0, 1, 3, 0, 0, 0, 0, 4, 0, 7, 8, 9, 1);
  EXPECT_FLOAT_EQ(D3DXMatrixDeterminant(&b), 24.0f);
  // Element-wise blends leave the product operator alone.
  const D3DXMATRIX blend = 0.25f * a + b * 0.75f - b;
  EXPECT_FLOAT_EQ(blend._11, 0.25f - 0.5f);
  EXPECT_FLOAT_EQ(blend._43, 15 * 0.25f - 9 * 0.25f);
}

}  // namespace
