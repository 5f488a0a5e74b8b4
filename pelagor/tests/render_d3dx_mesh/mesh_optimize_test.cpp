// Reordering faces by attribute and vertices by first use, adjacency between faces, and
// vertex normals of shared and split vertices.
#include <cmath>
#include <cstring>

#include "tests/render_d3dx_mesh/mesh_fixture.h"

namespace {

// Three separate triangles (vertices 0-2, 3-5, 6-8) with attributes [2, 0, 2] and an unused
// vertex 9.
class OptimizeTest : public MeshTest {
 protected:
  ID3DXMesh* MakeThree() {
    std::vector<float> v;
    for (int i = 0; i < 10; ++i) v.insert(v.end(), {static_cast<float>(i), 1, 0});
    return MakeMesh(D3DFVF_XYZ, v, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {2, 0, 2});
  }
};

TEST_F(OptimizeTest, AttributeSortKeepsFaceOrderWithinASubset) {
  ID3DXMesh* mesh = MakeThree();
  ASSERT_NE(mesh, nullptr);
  const DWORD adjacencyIn[9] = {1, D3DX_UNUSED_ADJACENCY, 2,
                                0, D3DX_UNUSED_ADJACENCY, D3DX_UNUSED_ADJACENCY,
                                0, D3DX_UNUSED_ADJACENCY, D3DX_UNUSED_ADJACENCY};
  DWORD adjacencyOut[9];
  DWORD faceRemap[3];
  ID3DXBuffer* vertexRemap = nullptr;
  ASSERT_EQ(mesh->OptimizeInplace(D3DXMESHOPT_ATTRSORT, adjacencyIn, adjacencyOut, faceRemap,
                                  &vertexRemap),
            D3D_OK);
  EXPECT_EQ(std::vector<DWORD>(faceRemap, faceRemap + 3), (std::vector<DWORD>{1, 0, 2}));
  EXPECT_EQ(Attributes(mesh), (std::vector<DWORD>{0, 2, 2}));
  // Vertices follow their first use; the unused one goes last.
  ASSERT_NE(vertexRemap, nullptr);
  ASSERT_EQ(vertexRemap->GetBufferSize(), 40u);
  const DWORD* remap = static_cast<const DWORD*>(vertexRemap->GetBufferPointer());
  EXPECT_EQ(std::vector<DWORD>(remap, remap + 10),
            (std::vector<DWORD>{3, 4, 5, 0, 1, 2, 6, 7, 8, 9}));
  vertexRemap->Release();
  EXPECT_EQ(Indices(mesh), (std::vector<DWORD>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(Position(mesh, 0).x, 3.0f);
  EXPECT_EQ(Position(mesh, 3).x, 0.0f);
  // Old face 0 (now 1) was next to old faces 1 and 2 (now 0 and 2).
  EXPECT_EQ(adjacencyOut[3], 0u);
  EXPECT_EQ(adjacencyOut[5], 2u);
  EXPECT_EQ(adjacencyOut[0], 1u);

  D3DXATTRIBUTERANGE table[2];
  DWORD n = 0;
  ASSERT_EQ(mesh->GetAttributeTable(nullptr, &n), D3D_OK);
  ASSERT_EQ(n, 2u);
  ASSERT_EQ(mesh->GetAttributeTable(table, &n), D3D_OK);
  EXPECT_EQ(table[0].AttribId, 0u);
  EXPECT_EQ(table[0].FaceCount, 1u);
  EXPECT_EQ(table[1].AttribId, 2u);
  EXPECT_EQ(table[1].FaceStart, 1u);
  EXPECT_EQ(table[1].FaceCount, 2u);
  EXPECT_EQ(table[1].VertexStart, 3u);
  EXPECT_EQ(table[1].VertexCount, 6u);
  mesh->Release();
}

TEST_F(OptimizeTest, CompactDropsUnusedVerticesAndIgnoreVertsKeepsThem) {
  ID3DXMesh* mesh = MakeThree();
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->OptimizeInplace(D3DXMESHOPT_COMPACT | D3DXMESHOPT_ATTRSORT, nullptr, nullptr,
                                  nullptr, nullptr),
            D3D_OK);
  EXPECT_EQ(mesh->GetNumVertices(), 9u);
  mesh->Release();

  mesh = MakeThree();
  ASSERT_EQ(mesh->OptimizeInplace(D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_IGNOREVERTS, nullptr, nullptr,
                                  nullptr, nullptr),
            D3D_OK);
  EXPECT_EQ(Indices(mesh), (std::vector<DWORD>{3, 4, 5, 0, 1, 2, 6, 7, 8}));
  EXPECT_EQ(Position(mesh, 0).x, 0.0f);
  mesh->Release();
}

TEST_F(OptimizeTest, OptimizeMakesASortedCopyAndLeavesTheSource) {
  ID3DXMesh* mesh = MakeThree();
  ASSERT_NE(mesh, nullptr);
  ID3DXMesh* sorted = nullptr;
  ASSERT_EQ(mesh->Optimize(D3DXMESHOPT_ATTRSORT, nullptr, nullptr, nullptr, nullptr, &sorted),
            D3D_OK);
  EXPECT_EQ(sorted->GetOptions(), mesh->GetOptions());  // no mesh options given: the source's
  EXPECT_EQ(Attributes(sorted), (std::vector<DWORD>{0, 2, 2}));
  EXPECT_EQ(Attributes(mesh), (std::vector<DWORD>{2, 0, 2}));
  sorted->Release();
  ASSERT_EQ(mesh->Optimize(D3DXMESHOPT_ATTRSORT | D3DXMESH_MANAGED, nullptr, nullptr, nullptr,
                           nullptr, &sorted),
            D3D_OK);
  EXPECT_EQ(sorted->GetOptions(), D3DXMESH_MANAGED);
  sorted->Release();
  mesh->Release();
}

TEST_F(MeshTest, AdjacencyPairsFacesAcrossSharedEdges) {
  // A quad of two faces over four vertices, and a third face that shares an edge with the
  // second through vertices of its own at the same positions (a split seam).
  const std::vector<float> v = {0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0,  // quad
                                1, 1, 0, 1, 0, 0, 2, 0, 0};          // seam copies + one more
  ID3DXMesh* mesh = MakeMesh(D3DFVF_XYZ, v, {0, 1, 2, 0, 2, 3, 4, 6, 5});
  ASSERT_NE(mesh, nullptr);
  DWORD adj[9];
  ASSERT_EQ(mesh->GenerateAdjacency(0.0f, adj), D3D_OK);
  const DWORD none = D3DX_UNUSED_ADJACENCY;
  EXPECT_EQ(std::vector<DWORD>(adj, adj + 9),
            (std::vector<DWORD>{none, none, 1, 0, 2, none, none, none, 1}));
  // Positions within epsilon count as one point.
  BYTE* p = nullptr;
  ASSERT_EQ(mesh->LockVertexBuffer(0, &p), D3D_OK);
  const float nudged = 1.0005f;
  std::memcpy(p + 4 * 12, &nudged, 4);  // vertex 4's x
  mesh->UnlockVertexBuffer();
  ASSERT_EQ(mesh->GenerateAdjacency(0.0f, adj), D3D_OK);
  EXPECT_EQ(adj[4], none);
  ASSERT_EQ(mesh->GenerateAdjacency(0.001f, adj), D3D_OK);
  EXPECT_EQ(adj[4], 2u);
  EXPECT_EQ(mesh->GenerateAdjacency(0.0f, nullptr), D3DERR_INVALIDCALL);
  mesh->Release();
}

TEST_F(MeshTest, AdjacencyAndNormalsSurviveBrokenPositions) {
  // NaN and infinite coordinates (as a damaged model may carry) pair no edges through them
  // and leave the other faces as they are.
  const float nan = std::nanf(""), inf = INFINITY;
  std::vector<float> v;
  for (int i = 0; i < 40; ++i)
    v.insert(v.end(), {i % 3 == 0 ? nan : static_cast<float>(i % 5), i % 7 == 0 ? inf : 1.0f,
                       static_cast<float>(i % 2), 0, 0, 0});
  std::vector<DWORD> idx;
  for (DWORD f = 0; f < 38; ++f) idx.insert(idx.end(), {f, f + 1, f + 2});
  ID3DXMesh* mesh = MakeMesh(D3DFVF_XYZ | D3DFVF_NORMAL, v, idx);
  ASSERT_NE(mesh, nullptr);
  std::vector<DWORD> adj(idx.size());
  ASSERT_EQ(mesh->GenerateAdjacency(0.0f, adj.data()), D3D_OK);
  for (DWORD a : adj) EXPECT_TRUE(a == D3DX_UNUSED_ADJACENCY || a < 38);
  EXPECT_EQ(D3DXComputeNormals(mesh, adj.data()), D3D_OK);
  mesh->Release();
}

TEST_F(MeshTest, NormalsAverageFacesAndJoinSplitVerticesOnlyWithAdjacency) {
  // A roof: two faces meeting at the ridge x = 0, each with its own ridge vertices.
  //   left face: (-1,0,0) (0,1,-1) (0,1,1) rising to the ridge; right face mirrors it.
  const DWORD fvf = D3DFVF_XYZ | D3DFVF_NORMAL;
  const std::vector<float> v = {-1, 0, 0, 0, 0, 0, 0, 1, 1,  0, 0, 0, 0, 1, -1, 0, 0, 0,
                                1,  0, 0, 0, 0, 0, 0, 1, -1, 0, 0, 0, 0, 1, 1,  0, 0, 0};
  ID3DXMesh* mesh = MakeMesh(fvf, v, {0, 1, 2, 3, 4, 5});
  ASSERT_NE(mesh, nullptr);
  const float s = 1.0f / std::sqrt(2.0f);
  ASSERT_EQ(D3DXComputeNormals(mesh), D3D_OK);
  // Each face's own normal (outward is up and away from the ridge).
  for (DWORD i = 0; i < 3; ++i) {
    const D3DXVECTOR3 n = Normal(mesh, i);
    EXPECT_NEAR(n.x, -s, 1e-6f);
    EXPECT_NEAR(n.y, s, 1e-6f);
    EXPECT_NEAR(n.z, 0.0f, 1e-6f);
  }
  DWORD adj[6];
  ASSERT_EQ(mesh->GenerateAdjacency(0.0f, adj), D3D_OK);
  ASSERT_EQ(D3DXComputeNormals(mesh, adj), D3D_OK);
  // The ridge vertices are joined: straight up. The eaves keep their face's normal.
  for (DWORD i : {1u, 2u, 4u, 5u}) {
    const D3DXVECTOR3 n = Normal(mesh, i);
    EXPECT_NEAR(n.x, 0.0f, 1e-6f) << i;
    EXPECT_NEAR(n.y, 1.0f, 1e-6f) << i;
  }
  EXPECT_NEAR(Normal(mesh, 0).x, -s, 1e-6f);
  EXPECT_NEAR(Normal(mesh, 3).x, s, 1e-6f);
  mesh->Release();

  ID3DXMesh* noNormals = MakeMesh(D3DFVF_XYZ, {0, 0, 0, 0, 1, 0, 1, 0, 0}, {0, 1, 2});
  EXPECT_EQ(D3DXComputeNormals(noNormals), D3DERR_INVALIDCALL);
  noNormals->Release();
  EXPECT_EQ(D3DXComputeNormals(nullptr), D3DERR_INVALIDCALL);
}

}  // namespace

namespace {

// A unit quad in the xy plane facing -z (clockwise from the front), u growing along +x and v
// down the picture (-y), in the format a bump layer builds: position, normal, a 2-float set
// and a 3-float set for the tangent.
constexpr DWORD kBumpFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX2 | D3DFVF_TEXCOORDSIZE3(1);

std::vector<float> BumpQuad(float u0, float u1) {
  return {0, 0, 0, 0, 0, 0, u0, 1, 0, 0, 0,  //
          0, 1, 0, 0, 0, 0, u0, 0, 0, 0, 0,  //
          1, 1, 0, 0, 0, 0, u1, 0, 0, 0, 0,  //
          1, 0, 0, 0, 0, 0, u1, 1, 0, 0, 0};
}

D3DXVECTOR3 Set1(ID3DXBaseMesh* mesh, DWORD vertex) {
  const std::vector<float> v = VertexFloats(mesh);
  return {v[vertex * 11 + 8], v[vertex * 11 + 9], v[vertex * 11 + 10]};
}

TEST_F(MeshTest, TangentsFollowTheTextureAndWrapTheShortWay) {
  ID3DXMesh* quad = MakeMesh(kBumpFvf, BumpQuad(0.25f, 0.75f), {0, 1, 2, 0, 2, 3});
  ASSERT_NE(quad, nullptr);
  ASSERT_EQ(D3DXComputeNormals(quad), D3D_OK);
  EXPECT_EQ(Normal(quad, 0), D3DXVECTOR3(0, 0, -1));
  ASSERT_EQ(D3DXComputeTangent(quad, 0, quad, 1, D3DX_DEFAULT, 1), D3D_OK);
  for (DWORD i = 0; i < 4; ++i) EXPECT_EQ(Set1(quad, i), D3DXVECTOR3(1, 0, 0)) << i;

  // Into a clone with a second 3-float set: tangents in set 1, binormals (v grows down the
  // picture, so along -y) in set 2.
  const DWORD withBinormal =
      D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX3 | D3DFVF_TEXCOORDSIZE3(1) | D3DFVF_TEXCOORDSIZE3(2);
  ID3DXMesh* other = nullptr;
  ASSERT_EQ(quad->CloneMeshFVF(D3DXMESH_MANAGED, withBinormal, dev_, &other), D3D_OK);
  ASSERT_EQ(D3DXComputeTangent(quad, 0, other, 1, 2, 0), D3D_OK);
  const std::vector<float> ov = VertexFloats(other);
  EXPECT_EQ(D3DXVECTOR3(ov[8], ov[9], ov[10]), D3DXVECTOR3(1, 0, 0));
  EXPECT_EQ(D3DXVECTOR3(ov[11], ov[12], ov[13]), D3DXVECTOR3(0, -1, 0));
  quad->Release();

  // u from 0.9 to 0.1 across the quad: wrapped it still grows along +x (0.9 -> 1.1),
  // unwrapped it falls.
  ID3DXMesh* seam = MakeMesh(kBumpFvf, BumpQuad(0.9f, 0.1f), {0, 1, 2, 0, 2, 3});
  ASSERT_NE(seam, nullptr);
  ASSERT_EQ(D3DXComputeNormals(seam), D3D_OK);
  ASSERT_EQ(D3DXComputeTangent(seam, 0, seam, 1, D3DX_DEFAULT, 1), D3D_OK);
  EXPECT_NEAR(Set1(seam, 0).x, 1.0f, 1e-6f);
  ASSERT_EQ(D3DXComputeTangent(seam, 0, seam, 1, D3DX_DEFAULT, 0), D3D_OK);
  EXPECT_NEAR(Set1(seam, 0).x, -1.0f, 1e-6f);

  // Sets too small or missing, meshes that do not match.
  EXPECT_EQ(D3DXComputeTangent(seam, 2, seam, 1, D3DX_DEFAULT, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(D3DXComputeTangent(seam, 0, seam, 0, D3DX_DEFAULT, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(D3DXComputeTangent(seam, 0, seam, 2, D3DX_DEFAULT, 0), D3DERR_INVALIDCALL);
  ID3DXMesh* small = nullptr;
  ASSERT_EQ(D3DXCreateMeshFVF(1, 3, D3DXMESH_SYSTEMMEM, kBumpFvf, dev_, &small), D3D_OK);
  EXPECT_EQ(D3DXComputeTangent(seam, 0, small, 1, D3DX_DEFAULT, 0), D3DERR_INVALIDCALL);
  small->Release();
  seam->Release();
  other->Release();
}

}  // namespace
