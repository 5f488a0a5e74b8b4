/*
 * Checks lengths, products and transforms of vectors against hand-worked figures, then the packing
 * of float colours into 32-bit ones. Vectors are rows multiplied on the left of the matrix, so a
 * translation sits in the fourth row and w comes from the fourth column. Degenerate inputs are
 * included because dividing by a zero length would give NaN.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "render/d3dx/d3dx_math.h"
#include "tests/render_d3dx/math_near.h"

namespace {
using math_near::kEps;
using math_near::expectVecNear;

TEST(VectorTest, NormaliseGivesUnitLengthAndZeroForZeroNeverNaN) {
  D3DXVECTOR3 out;
  const D3DXVECTOR3 v(3, 4, 0);
  expectVecNear(*D3DXVec3Normalize(&out, &v), {0.6f, 0.8f, 0});
  // The smallest positive float squares to 0 in float arithmetic, so a nonzero vector can seem to
  // have no length. Only a finite result no longer than 1 is asked of it.
  const float denorm = std::numeric_limits<float>::denorm_min();
  const D3DXVECTOR3 degenerate[] = {{0, 0, 0}, {-0.0f, 0, 0}, {denorm, 0, 0}};
  for (const D3DXVECTOR3& d : degenerate) {
    // The filler has a length of about 12.1, so a call that wrote nothing would fail the length
    // check.
    out = D3DXVECTOR3(7, 7, 7);
    D3DXVec3Normalize(&out, &d);
    EXPECT_TRUE(std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.z));
    EXPECT_LE(D3DXVec3Length(&out), 1.0f + kEps);
  }
  D3DXVec3Normalize(&out, &degenerate[0]);
  EXPECT_TRUE(out == D3DXVECTOR3(0, 0, 0));
  D3DXVECTOR2 v2(0, 0), o2;
  D3DXVec2Normalize(&o2, &v2);
  EXPECT_TRUE(o2 == D3DXVECTOR2(0, 0));
  D3DXVECTOR4 v4(0, 0, 0, 0), o4;
  D3DXVec4Normalize(&o4, &v4);
  EXPECT_TRUE(o4 == D3DXVECTOR4(0, 0, 0, 0));
  v4 = {1, 1, 1, 1};
  D3DXVec4Normalize(&o4, &v4);
  EXPECT_NEAR(o4.w, 0.5f, kEps);
}

TEST(VectorTest, CrossDotAndLengths) {
  const D3DXVECTOR3 x(1, 0, 0), y(0, 1, 0), a(1, 2, 3), b(4, 5, 6);
  D3DXVECTOR3 out;
  expectVecNear(*D3DXVec3Cross(&out, &x, &y), {0, 0, 1});
  expectVecNear(*D3DXVec3Cross(&out, &a, &b), {-3, 6, -3});
  out = a;
  // Storing x = -3 before y is worked out would spoil y: 3 * 4 - (-3) * 6 = 30 instead of 6.
  D3DXVec3Cross(&out, &out, &b);  // aliasing
  expectVecNear(out, {-3, 6, -3});
  EXPECT_FLOAT_EQ(D3DXVec3Dot(&a, &b), 32.0f);
  EXPECT_FLOAT_EQ(D3DXVec3LengthSq(&a), 14.0f);
  D3DXVec3Subtract(&out, &b, &a);
  EXPECT_FLOAT_EQ(D3DXVec3Length(&out), std::sqrt(27.0f));
  D3DXVec3Lerp(&out, &a, &b, 0.5f);
  expectVecNear(out, {2.5f, 3.5f, 4.5f});
  const D3DXVECTOR3 c(2, 0, 9);
  D3DXVec3Minimize(&out, &a, &c);
  // The smaller value is taken per component, so the result mixes both inputs.
  expectVecNear(out, {1, 0, 3});
}

TEST(VectorTest, TransformsOfCoordinatesAndNormals) {
  D3DXMATRIX m;
  D3DXMatrixTranslation(&m, 10, 20, 30);
  const D3DXVECTOR3 p(1, 2, 3);
  D3DXVECTOR3 out;
  expectVecNear(*D3DXVec3TransformCoord(&out, &p, &m), {11, 22, 33});
  expectVecNear(*D3DXVec3TransformNormal(&out, &p, &m), {1, 2, 3});  // no translation
  // The coordinate form divides by w.
  m = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0);  // w = 2z
  // w = 2 * 3 = 6 divides all three components.
  expectVecNear(*D3DXVec3TransformCoord(&out, &p, &m), {1.0f / 6, 2.0f / 6, 0.5f});
  D3DXVECTOR4 w4;
  D3DXVec3Transform(&w4, &p, &m);
  EXPECT_FLOAT_EQ(w4.w, 6.0f);
  const D3DXVECTOR2 q(1, 1);
  D3DXVECTOR2 o2;
  D3DXMatrixRotationZ(&m, D3DX_PI / 2);
  D3DXVec2TransformNormal(&o2, &q, &m);
  // A quarter turn about z takes (x, y) to (-y, x).
  EXPECT_NEAR(o2.x, -1.0f, kEps);
  EXPECT_NEAR(o2.y, 1.0f, kEps);
}

TEST(ColorTest, PacksWithTheProgramsChannelRule) {
  // 255 at 1 or more, 0 at 0 or less, else value x 255 + 0.5 truncated.
  EXPECT_EQ(static_cast<D3DCOLOR>(D3DXCOLOR(1.0f, 0.5f, 0.0f, 2.0f)), 0xFFFF8000u);
  // Arguments run r, g, b, a but pack as ARGB. 0.99 gives 252.95, cut to 0xFC; 0.001 gives 0.755,
  // cut to 0; 0.003 gives 1.265, cut to 1.
  EXPECT_EQ(static_cast<D3DCOLOR>(D3DXCOLOR(-1.0f, 0.001f, 0.003f, 0.99f)), 0xFC000001u);
  // NaN must become 0 before the cast, since converting it to an integer is undefined in C++.
  EXPECT_EQ(static_cast<D3DCOLOR>(D3DXCOLOR(std::nanf(""), 0, 0, 1)), 0xFF000000u);
  const D3DXCOLOR c(0x80FF4000u);
  EXPECT_FLOAT_EQ(c.a, 128.0f / 255);
  EXPECT_FLOAT_EQ(c.r, 1.0f);
  EXPECT_FLOAT_EQ(c.g, 64.0f / 255);
  EXPECT_EQ(static_cast<D3DCOLOR>(c), 0x80FF4000u);
  D3DXCOLOR out;
  const D3DXCOLOR a(0.2f, 0.4f, 0.6f, 1.0f), b(0.5f, 0.5f, 0.5f, 0.5f);
  D3DXColorModulate(&out, &a, &b);
  EXPECT_FLOAT_EQ(out.g, 0.2f);
  D3DXColorNegative(&out, &a);
  EXPECT_FLOAT_EQ(out.r, 0.8f);
  // Only the colour is inverted; an inverted alpha would be 0 here.
  EXPECT_FLOAT_EQ(out.a, 1.0f);
}

}  // namespace
