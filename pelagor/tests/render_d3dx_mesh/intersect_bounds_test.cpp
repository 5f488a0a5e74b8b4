// Rays against meshes (nearest hit, face, barycentrics, distance, every hit) and the
// bounds of vertex arrays.
#include <cmath>
#include <cstring>

#include "render/d3dx/d3dx_vector.h"
#include "tests/render_d3dx_mesh/mesh_fixture.h"

namespace {

// The point a hit describes on its face.
D3DXVECTOR3 HitPoint(ID3DXMesh* mesh, DWORD face, float u, float v) {
  const std::vector<DWORD> idx = Indices(mesh);
  const D3DXVECTOR3 p0 = Position(mesh, idx[face * 3]);
  const D3DXVECTOR3 p1 = Position(mesh, idx[face * 3 + 1]);
  const D3DXVECTOR3 p2 = Position(mesh, idx[face * 3 + 2]);
  return p0 + (p1 - p0) * u + (p2 - p0) * v;
}

TEST_F(MeshTest, RaysAgainstAKnownCube) {
  ID3DXMesh* cube = nullptr;
  ASSERT_EQ(D3DXCreateBox(dev_, 2, 2, 2, &cube, nullptr), D3D_OK);  // -1..1 on every axis
  struct Case {
    const char* what;
    D3DXVECTOR3 pos, dir;
    bool hit;
    float dist;          // to the nearest hit, in units of dir's length
    D3DXVECTOR3 normal;  // of the side hit first
    DWORD hits;          // all hits
  };
  const Case cases[] = {
      {"from -z along +z", {0.25f, 0.5f, -5}, {0, 0, 1}, true, 4, {0, 0, -1}, 2},
      {"from +x along -x, long dir", {6, 0.1f, 0.2f}, {-2, 0, 0}, true, 2.5f, {1, 0, 0}, 2},
      {"from inside", {0, 0, 0}, {0, 1, 0}, true, 1, {0, 1, 0}, 1},
      {"pointing away", {0, 0, -5}, {0, 0, -1}, false, 0, {}, 0},
      {"passing beside", {1.5f, 0, -5}, {0, 0, 1}, false, 0, {}, 0},
      {"diagonal", {-3, -3, 0.1f}, {1, 1, 0}, true, 2, {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BOOL hit = -1;
    DWORD face = 999, count = 99;
    float u = -1, v = -1, dist = -1;
    ID3DXBuffer* all = nullptr;
    ASSERT_EQ(D3DXIntersect(cube, &c.pos, &c.dir, &hit, &face, &u, &v, &dist, &all, &count),
              D3D_OK);
    EXPECT_EQ(hit, c.hit ? TRUE : FALSE);
    // Edge and corner rays meet two triangles of one side at once; count sides, not faces.
    EXPECT_GE(count, c.hits);
    EXPECT_EQ(all != nullptr, count > 0);
    if (!c.hit) continue;
    EXPECT_NEAR(dist, c.dist, 1e-5f);
    ASSERT_LT(face, 12u);
    const D3DXVECTOR3 at = HitPoint(cube, face, u, v);
    const D3DXVECTOR3 expected = c.pos + c.dir * dist;
    EXPECT_NEAR(at.x, expected.x, 1e-5f);
    EXPECT_NEAR(at.y, expected.y, 1e-5f);
    EXPECT_NEAR(at.z, expected.z, 1e-5f);
    EXPECT_GE(u, 0.0f);
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(u + v, 1.0f + 1e-6f);
    if (c.normal.x != 0 || c.normal.y != 0 || c.normal.z != 0) {
      const D3DXVECTOR3 n = Normal(cube, Indices(cube)[face * 3]);
      EXPECT_EQ(n.x, c.normal.x);
      EXPECT_EQ(n.y, c.normal.y);
      EXPECT_EQ(n.z, c.normal.z);
    }
    // The list holds every hit in face order; the nearest is among them.
    ASSERT_EQ(all->GetBufferSize(), count * sizeof(D3DXINTERSECTINFO));
    const auto* info = static_cast<const D3DXINTERSECTINFO*>(all->GetBufferPointer());
    bool nearestListed = false;
    for (DWORD i = 0; i < count; ++i) {
      if (i > 0) {
        EXPECT_LT(info[i - 1].FaceIndex, info[i].FaceIndex);
      }
      EXPECT_GE(info[i].Dist, dist);
      nearestListed = nearestListed || (info[i].FaceIndex == face && info[i].Dist == dist);
    }
    EXPECT_TRUE(nearestListed);
    all->Release();
  }
  // Without the optional outputs.
  const D3DXVECTOR3 pos(0, 0, -5), dir(0, 0, 1);
  BOOL hit = FALSE;
  EXPECT_EQ(D3DXIntersect(cube, &pos, &dir, &hit, nullptr, nullptr, nullptr, nullptr), D3D_OK);
  EXPECT_TRUE(hit);
  EXPECT_EQ(D3DXIntersect(cube, &pos, &dir, nullptr, nullptr, nullptr, nullptr, nullptr),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(D3DXIntersect(nullptr, &pos, &dir, &hit, nullptr, nullptr, nullptr, nullptr),
            D3DERR_INVALIDCALL);
  cube->Release();
}

TEST_F(MeshTest, RaysAgainstTheRoundShapes) {
  ID3DXMesh* sphere = nullptr;
  ID3DXMesh* torus = nullptr;
  ASSERT_EQ(D3DXCreateSphere(dev_, 1.0f, 32, 16, &sphere, nullptr), D3D_OK);
  ASSERT_EQ(D3DXCreateTorus(dev_, 0.5f, 2.0f, 16, 32, &torus, nullptr), D3D_OK);
  const D3DXVECTOR3 down(0, 0, -1);
  BOOL hit = FALSE;
  float dist = 0;
  // Near the pole the faceted sphere is within a hair of the true one.
  const D3DXVECTOR3 above(0.01f, 0.02f, 5);
  ASSERT_EQ(D3DXIntersect(sphere, &above, &down, &hit, nullptr, nullptr, nullptr, &dist), D3D_OK);
  EXPECT_TRUE(hit);
  EXPECT_NEAR(dist, 4.0f, 0.01f);
  // Down the torus's hole: no hit; down its tube: the tube's top.
  const D3DXVECTOR3 hole(0, 0, 5), tube(2, 0, 5);
  ASSERT_EQ(D3DXIntersect(torus, &hole, &down, &hit, nullptr, nullptr, nullptr, &dist), D3D_OK);
  EXPECT_FALSE(hit);
  ASSERT_EQ(D3DXIntersect(torus, &tube, &down, &hit, nullptr, nullptr, nullptr, &dist), D3D_OK);
  EXPECT_TRUE(hit);
  EXPECT_NEAR(dist, 4.5f, 0.01f);
  sphere->Release();
  torus->Release();
}

TEST_F(MeshTest, RaysSkipFacesWithIndicesPastTheVertices) {
  // One good face and one that names vertex 7 of 4.
  ID3DXMesh* mesh =
      MakeMesh(D3DFVF_XYZ, {-1, -1, 0, -1, 1, 0, 1, 1, 0, 1, -1, 0}, {0, 1, 7, 0, 1, 2});
  ASSERT_NE(mesh, nullptr);
  const D3DXVECTOR3 pos(-0.5f, 0.5f, -1), dir(0, 0, 1);
  BOOL hit = FALSE;
  DWORD face = 0;
  ASSERT_EQ(D3DXIntersect(mesh, &pos, &dir, &hit, &face, nullptr, nullptr, nullptr), D3D_OK);
  EXPECT_TRUE(hit);
  EXPECT_EQ(face, 1u);
  mesh->Release();
}

TEST(Bounds, BoxAndSphereOfStridedVertices) {
  // Position, normal: the normals must not count.
  const float v[] = {1, 2, 3, 100, 100, 100, -1, 0, 5, -100, -100, -100, 3, -2, 4, 0, 0, 0};
  const DWORD fvf = D3DFVF_XYZ | D3DFVF_NORMAL;
  D3DXVECTOR3 lo, hi;
  ASSERT_EQ(D3DXComputeBoundingBox(v, 3, fvf, &lo, &hi), D3D_OK);
  EXPECT_EQ(lo, D3DXVECTOR3(-1, -2, 3));
  EXPECT_EQ(hi, D3DXVECTOR3(3, 2, 5));
  D3DXVECTOR3 centre;
  float radius = 0;
  ASSERT_EQ(D3DXComputeBoundingSphere(v, 3, fvf, &centre, &radius), D3D_OK);
  EXPECT_FLOAT_EQ(centre.x, 1.0f);
  EXPECT_FLOAT_EQ(centre.y, 0.0f);
  EXPECT_FLOAT_EQ(centre.z, 4.0f);
  EXPECT_FLOAT_EQ(radius, std::sqrt(8.0f));  // (3, -2, 4) is the farthest
  EXPECT_EQ(D3DXComputeBoundingBox(v, 0, fvf, &lo, &hi), D3DERR_INVALIDCALL);
  EXPECT_EQ(D3DXComputeBoundingBox(nullptr, 3, fvf, &lo, &hi), D3DERR_INVALIDCALL);
  EXPECT_EQ(D3DXComputeBoundingSphere(v, 3, D3DFVF_NORMAL, &centre, &radius), D3DERR_INVALIDCALL);
}

}  // namespace
