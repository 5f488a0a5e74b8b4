// The ready-made shapes: counts, faces turned outward (clockwise seen from outside), unit
// normals that point the known way, bounds, adjacency and the refusals.
#include <cmath>
#include <functional>
#include <string>

#include "render/d3dx/d3dx_vector.h"
#include "tests/render_d3dx_mesh/mesh_fixture.h"

namespace {

// Checks generated shapes against geometry that can be worked out independently of the code that
// builds them. Shapes() returns one row per shape with its creation call, expected counts, bounds
// and two direction functions. The main test builds each row's mesh, passes face centres to the
// outward function and vertices to the normal function, then checks bounds and adjacency, and last
// recomputes the normals of the smooth shapes, which overwrites the built ones. Separate tests
// cover the bounding sphere and the arguments that must be refused. A new shape needs only a new
// row, as long as its directions can be given as functions of position or vertex index.
struct ShapeCase {
  std::string name;
  std::function<HRESULT(IDirect3DDevice8*, ID3DXMesh**, ID3DXBuffer**)> create;
  DWORD vertices, faces;
  // A direction away from the inside at a point on the surface (for faces).
  std::function<D3DXVECTOR3(const D3DXVECTOR3&)> outward;
  // The normal vertex i at p must have (null: along one axis, for the box).
  std::function<D3DXVECTOR3(DWORD, const D3DXVECTOR3&)> normal;
  D3DXVECTOR3 min, max;
};

// Takes its argument by value, so normalizing in place leaves the caller's vector alone.
D3DXVECTOR3 Unit(D3DXVECTOR3 v) {
  D3DXVec3Normalize(&v, &v);
  return v;
}

std::vector<ShapeCase> Shapes() {
  std::vector<ShapeCase> s;
  // Six sides with four vertices each make 24, since corners cannot be shared when every side
  // needs its own normal. The box is centred on the origin, so the bounds are half of each size
  // and the position itself serves as the outward direction.
  s.push_back({"box 2x4x6",
               [](IDirect3DDevice8* d, ID3DXMesh** m, ID3DXBuffer** a) {
                 return D3DXCreateBox(d, 2, 4, 6, m, a);
               },
               24,
               12,
               [](const D3DXVECTOR3& p) { return p; },
               nullptr,
               {-1, -2, -3},
               {1, 2, 3}});
  // Two poles and three inner rings of 8 make 26 vertices. The faces are 8 at each pole and 16 in
  // each of the two bands between the rings: 48.
  s.push_back({"sphere r2 8x4",
               [](IDirect3DDevice8* d, ID3DXMesh** m, ID3DXBuffer** a) {
                 return D3DXCreateSphere(d, 2, 8, 4, m, a);
               },
               2 + 8 * 3,
               2 * 8 * 3,
               [](const D3DXVECTOR3& p) { return p; },
               [](DWORD, const D3DXVECTOR3& p) { return Unit(p); },
               {-2, -2, -2},
               {2, 2, 2}});
  // Vertices are 2 cap centres, 2 cap rings of 8 and 4 side rings of 8, since 3 stacks have 4
  // edges: 50. Faces are 16 on the caps and 48 on the side: 64. The rims are doubled because cap
  // and side need different normals.
  s.push_back({"cylinder r1 1 l4 8x3",
               [](IDirect3DDevice8* d, ID3DXMesh** m, ID3DXBuffer** a) {
                 return D3DXCreateCylinder(d, 1, 1, 4, 8, 3, m, a);
               },
               2 + 2 * 8 + 8 * 4,
               2 * 8 * 4,
               [](const D3DXVECTOR3& p) { return p; },
               [](DWORD i, const D3DXVECTOR3& p) {
                 // Top centre and ring first, bottom ring and centre last, the side between.
                 if (i < 9) return D3DXVECTOR3(0, 0, 1);
                 // Indices 0-8 are the top cap, 9-40 the side and 41-49 the bottom cap, so this
                 // test depends on the order in which the vertices are built.
                 if (i >= 9 + 32) return D3DXVECTOR3(0, 0, -1);
                 // The side normal has no z part only because both radii are equal; a cone would
                 // need a different formula.
                 return Unit({p.x, p.y, 0});
               },
               {-1, -1, -2},
               {1, 1, 2}});
  s.push_back({"torus 0.5 in 2 out 8x8",
               [](IDirect3DDevice8* d, ID3DXMesh** m, ID3DXBuffer** a) {
                 return D3DXCreateTorus(d, 0.5f, 2, 8, 8, m, a);
               },
               8 * 8,
               2 * 8 * 8,
               [](const D3DXVECTOR3& p) {
                 // Subtracts the nearest point on the circle of radius 2 that runs through the
                 // middle of the tube. The position alone would be wrong on the inner side: at
                 // (1.5, 0, 0) the result is (-0.5, 0, 0), which points towards the hole.
                 return p - Unit({p.x, p.y, 0}) * 2.0f;
               },
               [](DWORD, const D3DXVECTOR3& p) {
                 return Unit(p - Unit({p.x, p.y, 0}) * 2.0f);
               },
               {-2.5f, -2.5f, -0.5f},
               {2.5f, 2.5f, 0.5f}});
  return s;
}

TEST_F(MeshTest, ShapesHaveTheirCountsOutwardFacesAndNormals) {
  for (const ShapeCase& c : Shapes()) {
    SCOPED_TRACE(c.name);
    ID3DXMesh* mesh = nullptr;
    ID3DXBuffer* adjacency = nullptr;
    ASSERT_EQ(c.create(dev_, &mesh, &adjacency), D3D_OK);
    EXPECT_EQ(mesh->GetFVF(), D3DFVF_XYZ | D3DFVF_NORMAL);
    EXPECT_EQ(mesh->GetOptions(), D3DXMESH_MANAGED);
    EXPECT_EQ(mesh->GetNumVertices(), c.vertices);
    EXPECT_EQ(mesh->GetNumFaces(), c.faces);
    EXPECT_EQ(Attributes(mesh), std::vector<DWORD>(c.faces, 0));

    // Every face runs clockwise seen from outside: its cross product agrees with the
    // outward direction of the surface and with its vertices' normals.
    const std::vector<DWORD> idx = Indices(mesh);
    for (DWORD f = 0; f < c.faces; ++f) {
      const D3DXVECTOR3 p0 = Position(mesh, idx[f * 3]);
      const D3DXVECTOR3 e1 = Position(mesh, idx[f * 3 + 1]) - p0;
      const D3DXVECTOR3 e2 = Position(mesh, idx[f * 3 + 2]) - p0;
      D3DXVECTOR3 n;
      // The order of the edges matters: e1 cross e2 points at a viewer who sees the face run
      // clockwise in these left-handed coordinates, and swapping them would flip every sign below.
      // A face without area gives a zero vector and fails the strict comparisons too.
      D3DXVec3Cross(&n, &e1, &e2);
      D3DXVECTOR3 normals;
      for (int k = 0; k < 3; ++k) normals += Normal(mesh, idx[f * 3 + k]);
      EXPECT_GT(D3DXVec3Dot(&n, &normals), 0.0f) << "face " << f;
      // This is the average of the three corners, written with the edges already at hand.
      const D3DXVECTOR3 out = c.outward((p0 * 3.0f + e1 + e2) / 3.0f);
      EXPECT_GT(D3DXVec3Dot(&n, &out), 0.0f) << "face " << f;
    }
    // Unit normals along the known outward direction (box: along one axis).
    for (DWORD i = 0; i < c.vertices; ++i) {
      const D3DXVECTOR3 n = Normal(mesh, i);
      EXPECT_NEAR(D3DXVec3Length(&n), 1.0f, 1e-5f) << i;
      if (!c.normal) {
        // For a vector of length 1 this sum is 1 only along an axis; (0.6, 0.8, 0) would give 1.4.
        EXPECT_FLOAT_EQ(std::fabs(n.x) + std::fabs(n.y) + std::fabs(n.z), 1.0f) << i;
      } else {
        const D3DXVECTOR3 want = c.normal(i, Position(mesh, i));
        EXPECT_NEAR(D3DXVec3Dot(&n, &want), 1.0f, 1e-5f) << i;
      }
    }
    // Bounds (the counts put vertices on the extremes).
    D3DXVECTOR3 lo, hi;
    const std::vector<float> v = VertexFloats(mesh);
    ASSERT_EQ(D3DXComputeBoundingBox(v.data(), c.vertices, mesh->GetFVF(), &lo, &hi), D3D_OK);
    EXPECT_NEAR(lo.x, c.min.x, 1e-5f);
    EXPECT_NEAR(lo.y, c.min.y, 1e-5f);
    EXPECT_NEAR(lo.z, c.min.z, 1e-5f);
    EXPECT_NEAR(hi.x, c.max.x, 1e-5f);
    EXPECT_NEAR(hi.y, c.max.y, 1e-5f);
    EXPECT_NEAR(hi.z, c.max.z, 1e-5f);

    // A closed surface: every edge has a neighbour.
    ASSERT_NE(adjacency, nullptr);
    // Three edges a face, one DWORD each.
    ASSERT_EQ(adjacency->GetBufferSize(), c.faces * 12);
    const DWORD* adj = static_cast<const DWORD*>(adjacency->GetBufferPointer());
    // The mark for a missing neighbour is the largest DWORD, so it fails this comparison. Faces
    // that meet at a box edge share no vertex index, so their adjacency has to come from equal
    // positions.
    for (DWORD e = 0; e < c.faces * 3; ++e) EXPECT_LT(adj[e], c.faces) << "edge " << e;
    adjacency->Release();

    // Computed normals of the smooth shapes (no split vertices) match the built ones.
    if (c.name.rfind("sphere", 0) == 0 || c.name.rfind("torus", 0) == 0) {
      // The built normals are saved first because D3DXComputeNormals writes over them in the mesh.
      std::vector<D3DXVECTOR3> built;
      for (DWORD i = 0; i < c.vertices; ++i) built.push_back(Normal(mesh, i));
      ASSERT_EQ(D3DXComputeNormals(mesh), D3D_OK);
      for (DWORD i = 0; i < c.vertices; ++i) {
        const D3DXVECTOR3 n = Normal(mesh, i);
        // The match is loose, about 18 degrees, because averaging the flat faces of so coarse a
        // mesh only approximates the true surface normal.
        EXPECT_GT(D3DXVec3Dot(&n, &built[i]), 0.95f) << i;
      }
    }
    EXPECT_EQ(mesh->Release(), 0u);
  }
}

// Nine stacks leave no ring on the equator, yet every vertex still lies 3 from the centre, so the
// sphere must come out exact within rounding.
TEST_F(MeshTest, SphereBoundsAreItsCentreAndRadius) {
  ID3DXMesh* sphere = nullptr;
  ASSERT_EQ(D3DXCreateSphere(dev_, 3.0f, 16, 9, &sphere, nullptr), D3D_OK);
  const std::vector<float> v = VertexFloats(sphere);
  D3DXVECTOR3 centre;
  float radius = 0;
  ASSERT_EQ(D3DXComputeBoundingSphere(v.data(), sphere->GetNumVertices(), sphere->GetFVF(), &centre,
                                      &radius),
            D3D_OK);
  EXPECT_NEAR(centre.x, 0.0f, 1e-5f);
  EXPECT_NEAR(centre.y, 0.0f, 1e-5f);
  EXPECT_NEAR(centre.z, 0.0f, 1e-5f);
  EXPECT_NEAR(radius, 3.0f, 1e-5f);
  sphere->Release();
}

TEST_F(MeshTest, ShapesRefuseBadSizesAndCounts) {
  struct Case {
    const char* what;
    std::function<HRESULT(ID3DXMesh**)> create;
  };
  // A local copy lets the lambdas capture the device pointer by value; a member cannot be captured
  // by name.
  IDirect3DDevice8* d = dev_;
  // The overflow row needs 2 + 0x10000 * 0x10000 vertices, which wraps to 2 in 32 bits and would
  // slip under the 16-bit limit that stops the row before it. The NaN row catches checks written
  // as "less than zero", since comparisons of that kind are false for NaN.
  const Case cases[] = {
      {"box without device", [](ID3DXMesh** m) { return D3DXCreateBox(nullptr, 1, 1, 1, m); }},
      {"negative box", [d](ID3DXMesh** m) { return D3DXCreateBox(d, 1, -1, 1, m); }},
      {"NaN box", [d](ID3DXMesh** m) { return D3DXCreateBox(d, std::nanf(""), 1, 1, m); }},
      {"sphere of one slice", [d](ID3DXMesh** m) { return D3DXCreateSphere(d, 1, 1, 4, m); }},
      {"sphere of one stack", [d](ID3DXMesh** m) { return D3DXCreateSphere(d, 1, 4, 1, m); }},
      {"negative sphere", [d](ID3DXMesh** m) { return D3DXCreateSphere(d, -1, 4, 4, m); }},
      {"sphere past 16-bit indices",
       [d](ID3DXMesh** m) { return D3DXCreateSphere(d, 1, 1000, 1000, m); }},
      {"sphere counts overflowing",
       [d](ID3DXMesh** m) { return D3DXCreateSphere(d, 1, 0x10000, 0x10001, m); }},
      {"cylinder of no stack",
       [d](ID3DXMesh** m) { return D3DXCreateCylinder(d, 1, 1, 1, 4, 0, m); }},
      {"cylinder of negative length",
       [d](ID3DXMesh** m) { return D3DXCreateCylinder(d, 1, 1, -1, 4, 1, m); }},
      {"torus of two sides", [d](ID3DXMesh** m) { return D3DXCreateTorus(d, 1, 2, 2, 4, m); }},
      {"torus of two rings", [d](ID3DXMesh** m) { return D3DXCreateTorus(d, 1, 2, 4, 2, m); }},
  };
  for (const Case& c : cases) {
    ID3DXMesh* mesh = reinterpret_cast<ID3DXMesh*>(1);
    EXPECT_EQ(c.create(&mesh), D3DERR_INVALIDCALL) << c.what;
    EXPECT_EQ(mesh, nullptr) << c.what;
  }
  // Stands apart from the table because the loop always passes a valid output pointer.
  EXPECT_EQ(D3DXCreateBox(dev_, 1, 1, 1, nullptr), D3DERR_INVALIDCALL);
}

}  // namespace
