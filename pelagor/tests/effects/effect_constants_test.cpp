// The constant tables of the shader layers and the shared values that wrap.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "render/d3dx/d3dx_math.h"
#include "engine/materials/effect_constants.h"

namespace {

// The value each register holds once the table is written in order.
std::map<DWORD, std::array<float, 4>> Final(const ShaderConstants& table) {
  std::map<DWORD, std::array<float, 4>> out;
  for (const ShaderConstant& c : table) out[c.reg] = c.value;
  return out;
}

void ExpectRow(const std::array<float, 4>& got, std::array<float, 4> want) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << "component " << i;
}

TEST(EffectConstants, BumpTable) {
  D3DXMATRIX world, view, projection;
  D3DXMatrixTranslation(&world, 1, 2, 3);
  D3DXMatrixScaling(&view, 2, 2, 2);
  D3DXMatrixIdentity(&projection);
  auto c = Final(BumpConstants(world, view, projection, {0, 0, 1, 0}, 4.0f));
  ExpectRow(c[0], {1, 0, 0, 1});  // world transposed: the translation in the w column
  ExpectRow(c[2], {0, 0, 1, 3});
  ExpectRow(c[8], {2, 0, 0, 2});  // (world x view x projection) transposed
  ExpectRow(c[11], {0, 0, 0, 1});
  ExpectRow(c[12], {0, 0, 1, 0});
  ExpectRow(c[17], {0, 1, 0, 0});  // world as it is
  ExpectRow(c[19], {1, 2, 3, 1});
  // Rows of (translation (4, 0.5, 0) x scaling (0.1, 0.1, 0.5)) transposed; c16 replaced.
  ExpectRow(c[15], {0.1f, 0, 0, 0.4f});
  ExpectRow(c[16], {0, 0.1f, 0, 0.05f});
  ExpectRow(c[32], {1, 1, 1, 1});
  ExpectRow(c[33], {0.5f, 0.5f, 0.5f, 0.5f});
  ExpectRow(c[34], {10.1f, 10.1f, 10.1f, 10.1f});
}

TEST(EffectConstants, ToonAndFurTable) {
  D3DXMATRIX world, view, projection;
  D3DXMatrixScaling(&world, 2, 4, 8);
  D3DXMatrixIdentity(&view);
  D3DXMatrixIdentity(&projection);
  auto c = Final(ShellConstants(world, view, projection, {1, 0, 0, 0}, {5, 6, 7, 0}));
  ExpectRow(c[4], {1, 0, 0, 0});
  ExpectRow(c[9], {0, 0.5f, 1, -1});
  ExpectRow(c[10], {5, 6, 7, 0});
  ExpectRow(c[1], {0, 4, 0, 0});
  ExpectRow(c[5], {0.5f, 0, 0, 0});  // the inverse world
  ExpectRow(c[7], {0, 0, 0.125f, 0});
  ExpectRow(c[8], {0, 0, 0, 1});
  ExpectRow(c[13], {0, 0, 8, 0});
  EXPECT_EQ(c.count(15), 0u);  // c15 belongs to the draws
}

// Over hours the shared values stay inside one period and keep their step.
TEST(EffectConstants, SharedValuesWrapAtAWholePeriod) {
  float shift = 0.0f, angle = 0.0f;
  const int steps = 3'000'000;  // about 14 hours of bump applies at 60 frames a second
  for (int i = 0; i < steps; ++i) {
    shift = NextBumpShift(shift);
    angle = NextWindAngle(angle);
  }
  EXPECT_GE(shift, 0.0f);
  EXPECT_LT(shift, kBumpShiftPeriod);
  EXPECT_GE(angle, 0.0f);
  EXPECT_LT(angle, kWindAnglePeriod);
  // The step still shows: one more step moves the value by the step (a float near 6000
  // would move by a multiple of 0.0005, near 300000 by 0.03).
  EXPECT_NEAR(NextBumpShift(shift) - shift, kBumpShiftStep, 1e-5f);
  EXPECT_NEAR(NextWindAngle(angle) - angle, kWindAngleStep, 1e-5f);
  // The look does not change where the values wrap: the map moves by 0.1 x shift, a
  // whole texture per period, and the wind turns by a quarter of the angle.
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  auto before = Final(BumpConstants(identity, identity, identity, {}, 3.0f));
  auto after = Final(BumpConstants(identity, identity, identity, {}, 3.0f + kBumpShiftPeriod));
  EXPECT_NEAR(after[15][3] - before[15][3], 1.0f, 1e-5f);
  const auto a = WindVector(1.0f), b = WindVector(1.0f + kWindAnglePeriod);
  EXPECT_NEAR(a[0], b[0], 1e-6f);
  EXPECT_NEAR(a[1], b[1], 1e-6f);
  EXPECT_NEAR(WindVector(0.0f)[0], 0.02f, 1e-7f);
}

}  // namespace
