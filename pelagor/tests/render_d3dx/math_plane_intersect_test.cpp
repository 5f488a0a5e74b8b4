/*
 * Checks planes built from points and normals, their scaling, line hits and transforms, then rays
 * against a triangle, a box and a sphere. A plane is four numbers with ax + by + cz + d = 0 for
 * the points on it. The inputs are small enough to work out by hand, and the tests share no state.
 */
#include <gtest/gtest.h>

#include "render/d3dx/d3dx_math.h"
#include "tests/render_d3dx/math_near.h"

namespace {
using math_near::kEps;
using math_near::expectVecNear;

TEST(PlaneTest, FromPointsFollowsTheWindingAndPassesThroughThem) {
  const D3DXVECTOR3 a(0, 0, 5), b(0, 1, 5), c(1, 0, 5);
  D3DXPLANE p;
  D3DXPlaneFromPoints(&p, &a, &b, &c);
  // (b - a) x (c - a) = (0, 1, 0) x (1, 0, 0) = (0, 0, -1).
  EXPECT_NEAR(p.a, 0, kEps);
  EXPECT_NEAR(p.b, 0, kEps);
  EXPECT_NEAR(p.c, -1, kEps);
  // d is minus the normal dotted with a point on the plane: -(-1 * 5) = 5.
  EXPECT_NEAR(p.d, 5, kEps);
  for (const D3DXVECTOR3& v : {a, b, c}) EXPECT_NEAR(D3DXPlaneDotCoord(&p, &v), 0, kEps);
  const D3DXVECTOR3 n(0, 2, 0), at(0, 3, 0);
  D3DXPlaneFromPointNormal(&p, &at, &n);
  // The normal keeps its length of 2, so d = -(2 * 3) = -6.
  EXPECT_TRUE(p == D3DXPLANE(0, 2, 0, -6));
  // Three points on a line give a zero normal, not NaN.
  const D3DXVECTOR3 l0(0, 0, 0), l1(1, 1, 1), l2(2, 2, 2);
  D3DXPlaneFromPoints(&p, &l0, &l1, &l2);
  EXPECT_TRUE(p == D3DXPLANE(0, 0, 0, 0));
}

TEST(PlaneTest, NormaliseIntersectAndTransform) {
  D3DXPLANE p(0, 0, 2, -10), n;
  EXPECT_TRUE(*D3DXPlaneNormalize(&n, &p) == D3DXPLANE(0, 0, 1, -5));
  const D3DXPLANE flat(0, 0, 0, 3);
  // With no normal there is no length to divide by, and d drops from 3 to 0 too.
  EXPECT_TRUE(*D3DXPlaneNormalize(&n, &flat) == D3DXPLANE(0, 0, 0, 0));
  D3DXVECTOR3 hit;
  const D3DXVECTOR3 v1(1, 1, 0), v2(1, 1, 2), v3(3, 1, 0);
  // p is still 2z - 10 = 0, as normalising wrote to n. The line climbs from z = 0 to 2 and meets z
  // = 5 at 2.5 times that step.
  ASSERT_NE(D3DXPlaneIntersectLine(&hit, &p, &v1, &v2), nullptr);
  expectVecNear(hit, {1, 1, 5});  // beyond the segment: the whole line counts
  // This line stays at z = 0, parallel to the plane, so there is no hit.
  EXPECT_EQ(D3DXPlaneIntersectLine(&hit, &p, &v1, &v3), nullptr);
  // Moving the plane z = 5 by +2 along z: transform by the inverse transpose.
  D3DXMATRIX t, inv, it;
  D3DXMatrixTranslation(&t, 0, 0, 2);
  D3DXMatrixInverse(&inv, nullptr, &t);
  D3DXMatrixTranspose(&it, &inv);
  const D3DXPLANE zFive(0, 0, 1, -5);
  D3DXPlaneTransform(&n, &zFive, &it);
  EXPECT_NEAR(n.c, 1, kEps);
  // The inverse holds -2, which the transpose puts in _34: d = 1 * -2 - 5 = -7, the plane z = 7.
  EXPECT_NEAR(n.d, -7, kEps);
}

TEST(IntersectTest, RayAgainstTriangle) {
  const D3DXVECTOR3 p0(0, 0, 10), p1(4, 0, 10), p2(0, 4, 10);
  const D3DXVECTOR3 origin(1, 1, 0), ahead(0, 0, 2), back(0, 0, -1), sideways(1, 0, 0);
  float u = 0, v = 0, d = 0;
  // The hit is (1, 1, 10) = p0 + u(p1 - p0) + v(p2 - p0), so 4u = 1 and 4v = 1.
  ASSERT_TRUE(D3DXIntersectTri(&p0, &p1, &p2, &origin, &ahead, &u, &v, &d));
  EXPECT_NEAR(u, 0.25f, kEps);
  EXPECT_NEAR(v, 0.25f, kEps);
  EXPECT_NEAR(d, 5.0f, kEps);  // in units of the direction's length
  // Either face is hit.
  ASSERT_TRUE(D3DXIntersectTri(&p0, &p2, &p1, &origin, &ahead, &u, &v, &d));
  EXPECT_NEAR(d, 5.0f, kEps);
  EXPECT_FALSE(D3DXIntersectTri(&p0, &p1, &p2, &origin, &back, &u, &v, &d));
  EXPECT_FALSE(D3DXIntersectTri(&p0, &p1, &p2, &origin, &sideways, &u, &v, &d));
  const D3DXVECTOR3 outside(3, 3, 0);
  // Here u = v = 0.75, each in range alone, but their sum of 1.5 puts the point past the slanted
  // edge.
  EXPECT_FALSE(D3DXIntersectTri(&p0, &p1, &p2, &outside, &ahead, nullptr, nullptr, nullptr));
}

TEST(IntersectTest, BoxAndSphereProbes) {
  const D3DXVECTOR3 lo(-1, -1, -1), hi(1, 1, 1), centre(0, 0, 0);
  // The corner ray passes about 1.27 from the centre, outside radius 1 but within the box. The
  // last direction is not unit length; it reaches x = 1 at y = 0.4.
  const struct {
    D3DXVECTOR3 pos, dir;
    bool box, sphere;
  } cases[] = {
      {{0, 0, -5}, {0, 0, 1}, true, true},         // straight on
      {{0, 0, -5}, {0, 0, -1}, false, false},      // pointing away
      {{0, 0, 0}, {1, 0, 0}, true, true},          // starts inside
      {{0, 3, -5}, {0, 0, 1}, false, false},       // passes above
      {{0.9f, 0.9f, -5}, {0, 0, 1}, true, false},  // box corner, outside the sphere
      {{5, 0, 0}, {-1, 0.1f, 0}, true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(D3DXBoxBoundProbe(&lo, &hi, &c.pos, &c.dir) != FALSE, c.box);
    EXPECT_EQ(D3DXSphereBoundProbe(&centre, 1.0f, &c.pos, &c.dir) != FALSE, c.sphere);
  }
}

}  // namespace
