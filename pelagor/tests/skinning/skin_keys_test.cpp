// Posing from timed keys: brackets, wrapping, the order scale x rotation x translation, the
// matrix keys' nearer-key rule and the rotation keys' negated axis.
#include <gtest/gtest.h>

#include <cmath>

#include "render/d3dx/d3dx_matrix.h"
#include "engine/skinning/skin_frame.h"

namespace {

D3DXMATRIX Translation(float x, float y, float z) {
  D3DXMATRIX m;
  D3DXMatrixTranslation(&m, x, y, z);
  return m;
}

void ExpectMatrixNear(const D3DXMATRIX& a, const D3DXMATRIX& b, float eps = 1e-4f) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], eps) << "at " << r << "," << c;
}

struct BracketCase {
  std::vector<std::uint32_t> times;
  float t;
  std::size_t first, second;
  float blend;
};

TEST(SkinKeys, BracketsWrapOnTheLastKeyTime) {
  const BracketCase cases[] = {
      {{0, 4800}, 2400, 0, 1, 0.5f},
      {{0, 4800}, 7200, 0, 1, 0.5f},  // wraps on 4800
      {{0, 1000, 3000}, 2000, 1, 2, 0.5f},
      {{0, 1000, 3000}, 3000, 0, 1, 0.0f},  // fmod gives 0: the first key
      {{500, 1000}, 100, 0, 0, 0.0f},       // before the first key
      {{0, 0}, 123, 0, 0, 0.0f},            // last time 0
      {{0}, 50, 0, 0, 0.0f},
  };
  for (const auto& c : cases) {
    std::vector<SkinVectorKey> keys;
    for (auto t : c.times) keys.push_back({t, {}});
    const SkinKeyBracket b = FindKeyBracket(keys, c.t);
    EXPECT_EQ(b.first, c.first) << "t " << c.t;
    EXPECT_EQ(b.second, c.second) << "t " << c.t;
    EXPECT_NEAR(b.blend, c.blend, 1e-6f) << "t " << c.t;
  }
}

TEST(SkinKeys, MatrixKeysTakeTheNearerKey) {
  SkinFrame target, node;
  node.target = &target;
  const D3DXMATRIX a = Translation(1, 0, 0), b = Translation(0, 5, 0);
  node.matrixKeys = {{0, a}, {4800, b}};
  node.SetTime(2500);
  ExpectMatrixNear(target.R, b);
  node.SetTime(2400);
  ExpectMatrixNear(target.R, a);
  node.SetTime(4800 + 2500);  // wrapped
  ExpectMatrixNear(target.R, b);
}

TEST(SkinKeys, RotationKeyPosesTheInverseRotation) {
  // (w, x, y, z) = (0.7071, 0.7071, 0, 0) is a quarter turn about x; the negated axis turns
  // the other way: y goes to -z, z to y. The frame keeps its own translation.
  SkinFrame target, node;
  target.O = Translation(3, 4, 5);
  node.target = &target;
  const D3DXQUATERNION q{0.7071068f, 0, 0, 0.7071068f};
  node.rotationKeys = {{0, q}, {4800, q}};
  node.SetTime(1000);
  D3DXMATRIX expected;
  D3DXMatrixIdentity(&expected);
  expected._22 = 0, expected._23 = -1;
  expected._32 = 1, expected._33 = 0;
  expected._41 = 3, expected._42 = 4, expected._43 = 5;
  ExpectMatrixNear(target.R, expected);
}

TEST(SkinKeys, ScaleThenRotationThenPositionEachWrappingOnItsOwnKeys) {
  SkinFrame target, node;
  node.target = &target;
  node.scaleKeys = {{0, {1, 1, 1}}, {1000, {3, 3, 3}}};
  // A half turn about z between the two keys: at the middle a quarter turn.
  node.rotationKeys = {{0, {0, 0, 0, 1}}, {4800, {0, 0, 1, 0}}};
  node.positionKeys = {{0, {0, 0, 0}}, {8000, {8, 0, 0}}};
  node.SetTime(2500);  // scale at 500 of 1000: 2; rotation 2500/4800; position 2.5
  D3DXMATRIX s, r, t, expected;
  D3DXMatrixScaling(&s, 2, 2, 2);
  D3DXMatrixRotationZ(&r, -static_cast<float>(M_PI) * 2500.0f / 4800.0f);
  D3DXMatrixTranslation(&t, 2.5f, 0, 0);
  D3DXMatrixMultiply(&expected, &s, &r);
  D3DXMatrixMultiply(&expected, &expected, &t);
  ExpectMatrixNear(target.R, expected);
}

TEST(SkinKeys, NodeWithoutTargetOrKeysChangesNothing) {
  SkinFrame target, node;
  const D3DXMATRIX kept = Translation(7, 7, 7);
  target.R = kept;
  node.positionKeys = {{0, {1, 1, 1}}, {10, {2, 2, 2}}};
  node.SetTime(5);  // no target
  ExpectMatrixNear(target.R, kept);
  SkinFrame empty;
  empty.target = &target;
  empty.SetTime(5);  // no keys
  ExpectMatrixNear(target.R, kept);
}

}  // namespace
