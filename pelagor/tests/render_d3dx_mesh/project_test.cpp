// Points to the screen and back through world, view, projection and viewport.
#include <gtest/gtest.h>

#include <cmath>

#include "render/d3dx/d3dx_matrix.h"
#include "render/d3dx/mesh/d3dx_project.h"

namespace {

D3DXMATRIX Perspective(float fovY, float aspect, float zn, float zf) {
  D3DXMATRIX p;
  const float yScale = 1.0f / std::tan(fovY / 2);
  p._11 = yScale / aspect;
  p._22 = yScale;
  p._33 = zf / (zf - zn);
  p._34 = 1;
  p._43 = -zn * zf / (zf - zn);
  return p;
}

TEST(Project, KnownPointsLandWhereTheViewportSays) {
  const D3DVIEWPORT8 viewport{10, 20, 200, 100, 0.0f, 1.0f};
  const D3DXMATRIX proj = Perspective(1.5707963f, 2.0f, 1.0f, 100.0f);
  D3DXVECTOR3 out;
  // On the axis: the viewport's centre; at the near plane depth 0, at the far plane 1.
  const D3DXVECTOR3 nearCentre(0, 0, 1), farCentre(0, 0, 100);
  ASSERT_NE(D3DXVec3Project(&out, &nearCentre, &viewport, &proj, nullptr, nullptr), nullptr);
  EXPECT_NEAR(out.x, 110.0f, 1e-4f);
  EXPECT_NEAR(out.y, 70.0f, 1e-4f);
  EXPECT_NEAR(out.z, 0.0f, 1e-6f);
  D3DXVec3Project(&out, &farCentre, &viewport, &proj, nullptr, nullptr);
  EXPECT_NEAR(out.z, 1.0f, 1e-6f);
  // Up and right at 45 degrees (fov 90, aspect 2): the top edge and a quarter in from the
  // right; y runs down the screen.
  const D3DXVECTOR3 upRight(1, 1, 1);
  D3DXVec3Project(&out, &upRight, &viewport, &proj, nullptr, nullptr);
  EXPECT_NEAR(out.x, 160.0f, 1e-4f);
  EXPECT_NEAR(out.y, 20.0f, 1e-4f);
  // Depth maps into MinZ..MaxZ.
  const D3DVIEWPORT8 narrow{0, 0, 100, 100, 0.25f, 0.75f};
  D3DXVec3Project(&out, &farCentre, &narrow, &proj, nullptr, nullptr);
  EXPECT_NEAR(out.z, 0.75f, 1e-6f);
}

TEST(Project, UnprojectUndoesProject) {
  const D3DVIEWPORT8 viewport{0, 0, 640, 480, 0.0f, 1.0f};
  const D3DXMATRIX proj = Perspective(0.785398f, 640.0f / 480.0f, 1.0f, 100.0f);
  D3DXMATRIX view, world, rot;
  D3DXMatrixRotationYawPitchRoll(&rot, 0.3f, -0.2f, 0.1f);
  D3DXMatrixTranslation(&view, 1, -2, 10);
  D3DXMatrixMultiply(&view, &rot, &view);
  D3DXMatrixScaling(&world, 2, 2, 2);
  const D3DXVECTOR3 points[] = {{0, 0, 0}, {1, 2, 3}, {-2, 0.5f, -1}, {3, -3, 8}};
  for (const D3DXVECTOR3& p : points) {
    D3DXVECTOR3 screen, back;
    ASSERT_NE(D3DXVec3Project(&screen, &p, &viewport, &proj, &view, &world), nullptr);
    ASSERT_NE(D3DXVec3Unproject(&back, &screen, &viewport, &proj, &view, &world), nullptr);
    EXPECT_NEAR(back.x, p.x, 1e-3f);
    EXPECT_NEAR(back.y, p.y, 1e-3f);
    EXPECT_NEAR(back.z, p.z, 1e-3f);
  }
}

TEST(Project, UnprojectThroughASingularMatrixGivesNothing) {
  const D3DVIEWPORT8 viewport{0, 0, 64, 64, 0.0f, 1.0f};
  D3DXMATRIX flat;
  D3DXMatrixScaling(&flat, 1, 0, 1);
  const D3DXVECTOR3 p(1, 2, 0.5f);
  D3DXVECTOR3 out(7, 7, 7);
  EXPECT_EQ(D3DXVec3Unproject(&out, &p, &viewport, nullptr, nullptr, &flat), nullptr);
  EXPECT_EQ(out.x, 7.0f);
}

}  // namespace
