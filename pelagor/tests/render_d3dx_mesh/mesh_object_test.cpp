// Meshes on the device: creation checks, pools and index sizes, references, the attribute
// table, clones to other vertex formats and the vertex size of formats.
#include <cstring>

#include "tests/render_d3dx_mesh/mesh_fixture.h"

// Drives the mesh interface through its public calls and checks the results against values worked
// out by hand. Format sizes and plain buffers need no device; the mesh tests take dev_ and their
// read-back helpers from the MeshTest fixture. Similar cases sit in local tables walked by one
// loop, and tests often check the count that the last Release returns to show that nothing else
// holds the object. This comparison stays in the global namespace because vector equality finds it
// through the global struct type. Comparing bytes works since the struct is five DWORDs without
// padding.
bool operator==(const D3DXATTRIBUTERANGE& a, const D3DXATTRIBUTERANGE& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

namespace {

// 12 bytes of position, 12 of normal and 8 of texture coordinates: 32 bytes, or 8 floats, a
// vertex. The buffer size check and the i * 8 steps in the clone test depend on this.
constexpr DWORD kPosNormalTex = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

// The size is the sum of the components present: two blend weights add 8 bytes to the position,
// point size and each colour add 4, and a texture set without a declared size counts as 2 floats.
// So a position with three plain sets is 12 + 3 * 8 = 36.
TEST(FvfVertexSize, SumsTheComponentsOfAFormat) {
  struct Case {
    DWORD fvf;
    UINT size;
  };
  const Case cases[] = {
      {D3DFVF_XYZ, 12},
      {D3DFVF_XYZ | D3DFVF_NORMAL, 24},
      {D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1, 36},
      {0x112, 32},
      {0x144, 28},
      {D3DFVF_XYZB2 | D3DFVF_NORMAL, 32},
      {D3DFVF_XYZ | D3DFVF_PSIZE | D3DFVF_SPECULAR, 20},
      // Texture sets at their declared sizes: 2 + 3 floats, then 1 + 1.
      {D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX2 | D3DFVF_TEXCOORDSIZE3(1), 44},
      {D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX2 | D3DFVF_TEXCOORDSIZE1(0) | D3DFVF_TEXCOORDSIZE1(1),
       32},
      {D3DFVF_XYZ | D3DFVF_TEX3, 36},
  };
  for (const Case& c : cases) EXPECT_EQ(D3DXGetFVFVertexSize(c.fvf), c.size) << std::hex << c.fvf;
}

TEST(D3DXBuffer, HoldsZeroedBytesUntilTheLastRelease) {
  ID3DXBuffer* b = nullptr;
  ASSERT_EQ(D3DXCreateBuffer(16, &b), D3D_OK);
  EXPECT_EQ(b->GetBufferSize(), 16u);
  const BYTE* p = static_cast<const BYTE*>(b->GetBufferPointer());
  for (int i = 0; i < 16; ++i) EXPECT_EQ(p[i], 0);
  EXPECT_EQ(b->AddRef(), 2u);
  EXPECT_EQ(b->Release(), 1u);
  EXPECT_EQ(b->Release(), 0u);
  // An empty buffer is still a real object with a non-null data pointer, so callers need no
  // special case for size 0.
  ASSERT_EQ(D3DXCreateBuffer(0, &b), D3D_OK);
  EXPECT_NE(b->GetBufferPointer(), nullptr);
  b->Release();
  EXPECT_EQ(D3DXCreateBuffer(4, nullptr), D3DERR_INVALIDCALL);
}

TEST_F(MeshTest, CreationRefusesImpossibleMeshes) {
  struct Case {
    const char* what;
    DWORD faces, vertices, options, fvf;
    bool withDevice;
  };
  // Each row breaks one rule and keeps the rest valid, so a failure points at that rule. In the
  // last row the indices need 0x60000000 * 3 * 4 bytes, which is 18 GiB; in 32-bit arithmetic that
  // wraps to 2 GiB and would look possible.
  const Case cases[] = {
      {"no faces", 0, 3, 0, D3DFVF_XYZ, true},
      {"no vertices", 1, 0, 0, D3DFVF_XYZ, true},
      {"no position", 1, 3, 0, D3DFVF_NORMAL, true},
      {"shader handle", 1, 3, 0, D3DFVF_XYZ | D3DFVF_RESERVED0, true},
      {"16-bit indices past 65535 vertices", 1, 65536, 0, D3DFVF_XYZ, true},
      {"no device", 1, 3, 0, D3DFVF_XYZ, false},
      {"byte size past 4 GiB", 0x60000000, 3, D3DXMESH_32BIT, D3DFVF_XYZ, true},
  };
  for (const Case& c : cases) {
    // Starts as a non-null dummy so that the null check below proves the failed call cleared the
    // output. The dummy must never be dereferenced or released.
    ID3DXMesh* mesh = reinterpret_cast<ID3DXMesh*>(1);
    EXPECT_TRUE(FAILED(D3DXCreateMeshFVF(c.faces, c.vertices, c.options, c.fvf,
                                         c.withDevice ? dev_ : nullptr, &mesh)))
        << c.what;
    EXPECT_EQ(mesh, nullptr) << c.what;
  }
  // The vertex count refused above is accepted once 32-bit indices are asked for, so the limit
  // belongs to the index size and not to the mesh.
  ID3DXMesh* mesh = nullptr;
  ASSERT_EQ(D3DXCreateMeshFVF(1, 65536, D3DXMESH_32BIT, D3DFVF_XYZ, dev_, &mesh), D3D_OK);
  mesh->Release();
}

TEST_F(MeshTest, OptionsChooseThePoolsAndTheIndexSize) {
  struct Case {
    DWORD options;
    D3DPOOL vbPool, ibPool;
    D3DFORMAT indexFormat;
    DWORD vbUsage;
  };
  // The pool flags act on each buffer separately: the VB-only flag moves the vertices to system
  // memory and leaves the indices in the default pool. Without a pool flag both land in the
  // default pool.
  const Case cases[] = {
      {0, D3DPOOL_DEFAULT, D3DPOOL_DEFAULT, D3DFMT_INDEX16, 0},
      {D3DXMESH_SYSTEMMEM, D3DPOOL_SYSTEMMEM, D3DPOOL_SYSTEMMEM, D3DFMT_INDEX16, 0},
      {D3DXMESH_VB_SYSTEMMEM, D3DPOOL_SYSTEMMEM, D3DPOOL_DEFAULT, D3DFMT_INDEX16, 0},
      {D3DXMESH_MANAGED | D3DXMESH_32BIT, D3DPOOL_MANAGED, D3DPOOL_MANAGED, D3DFMT_INDEX32, 0},
      {D3DXMESH_WRITEONLY, D3DPOOL_DEFAULT, D3DPOOL_DEFAULT, D3DFMT_INDEX16, D3DUSAGE_WRITEONLY},
      {D3DXMESH_DYNAMIC, D3DPOOL_DEFAULT, D3DPOOL_DEFAULT, D3DFMT_INDEX16, D3DUSAGE_DYNAMIC},
  };
  for (const Case& c : cases) {
    ID3DXMesh* mesh = nullptr;
    ASSERT_EQ(D3DXCreateMeshFVF(2, 4, c.options, kPosNormalTex, dev_, &mesh), D3D_OK);
    EXPECT_EQ(mesh->GetOptions(), c.options);
    EXPECT_EQ(mesh->GetFVF(), kPosNormalTex);
    EXPECT_EQ(mesh->GetNumFaces(), 2u);
    EXPECT_EQ(mesh->GetNumVertices(), 4u);
    IDirect3DVertexBuffer8* vb = nullptr;
    IDirect3DIndexBuffer8* ib = nullptr;
    ASSERT_EQ(mesh->GetVertexBuffer(&vb), D3D_OK);
    ASSERT_EQ(mesh->GetIndexBuffer(&ib), D3D_OK);
    D3DVERTEXBUFFER_DESC vd{};
    D3DINDEXBUFFER_DESC id{};
    vb->GetDesc(&vd);
    ib->GetDesc(&id);
    EXPECT_EQ(vd.Pool, c.vbPool) << c.options;
    EXPECT_EQ(vd.Size, 4u * 32);
    EXPECT_EQ(vd.FVF, kPosNormalTex);
    EXPECT_EQ(vd.Usage, c.vbUsage) << c.options;
    EXPECT_EQ(id.Pool, c.ibPool) << c.options;
    EXPECT_EQ(id.Format, c.indexFormat) << c.options;
    // Two faces make 6 indices, so 12 bytes at 16 bits and 24 bytes at 32 bits.
    EXPECT_EQ(id.Size, 6u * (c.indexFormat == D3DFMT_INDEX32 ? 4 : 2));
    // The buffers hold references of their own; the mesh outlives neither.
    EXPECT_EQ(vb->Release(), 1u);
    EXPECT_EQ(ib->Release(), 1u);
    // Every pool reads back what was written.
    BYTE* p = nullptr;
    ASSERT_EQ(mesh->LockVertexBuffer(0, &p), D3D_OK);
    p[5] = 0x5A;
    mesh->UnlockVertexBuffer();
    ASSERT_EQ(mesh->LockVertexBuffer(D3DLOCK_READONLY, &p), D3D_OK);
    EXPECT_EQ(p[5], 0x5A);
    mesh->UnlockVertexBuffer();
    IDirect3DDevice8* device = nullptr;
    // GetDevice hands out a reference of its own, which has to be released here or the device
    // would outlive the test.
    ASSERT_EQ(mesh->GetDevice(&device), D3D_OK);
    EXPECT_EQ(device, dev_);
    device->Release();
    EXPECT_EQ(mesh->Release(), 0u);
  }
}

// Four triangles in a row along x; attributes [0, 0, 1, 0].
class AttributeTableTest : public MeshTest {
 protected:
  // Face f owns vertices 3f to 3f + 2 and shares none, so the vertex range of a run can be read
  // straight from its face numbers.
  ID3DXMesh* MakeRow(const std::vector<DWORD>& attributes) {
    std::vector<float> v;
    for (int i = 0; i < 12; ++i) v.insert(v.end(), {static_cast<float>(i), 0, 0});
    std::vector<DWORD> idx;
    for (DWORD f = 0; f < 4; ++f) idx.insert(idx.end(), {3 * f, 3 * f + 1, 3 * f + 2});
    return MakeMesh(D3DFVF_XYZ, v, idx, attributes);
  }
  // Asks twice: a null table yields only the count, then the sized vector is filled. It uses
  // EXPECT because the fatal ASSERT macros cannot be used in a function that returns a value.
  static std::vector<D3DXATTRIBUTERANGE> Table(ID3DXMesh* mesh) {
    DWORD n = 0;
    EXPECT_EQ(mesh->GetAttributeTable(nullptr, &n), D3D_OK);
    std::vector<D3DXATTRIBUTERANGE> t(n);
    EXPECT_EQ(mesh->GetAttributeTable(t.data(), &n), D3D_OK);
    return t;
  }
};

TEST_F(AttributeTableTest, RunsOfFacesWithTheirVertexRanges) {
  ID3DXMesh* mesh = MakeRow({0, 0, 1, 0});
  ASSERT_NE(mesh, nullptr);
  // Fields are attribute, first face, face count, first vertex, vertex count. Attribute 0 appears
  // twice because face 2 splits it; runs are not merged across a gap.
  const std::vector<D3DXATTRIBUTERANGE> expected = {
      {0, 0, 2, 0, 6}, {1, 2, 1, 6, 3}, {0, 3, 1, 9, 3}};
  EXPECT_EQ(Table(mesh), expected);

  // The table follows changed attributes and indices.
  DWORD* a = nullptr;
  ASSERT_EQ(mesh->LockAttributeBuffer(0, &a), D3D_OK);
  EXPECT_EQ(mesh->LockAttributeBuffer(0, &a), D3DERR_INVALIDCALL);  // one lock at a time
  // Writes through the pointer from the first lock, so the refused second lock must have left it
  // untouched.
  a[3] = 1;
  ASSERT_EQ(mesh->UnlockAttributeBuffer(), D3D_OK);
  EXPECT_EQ(mesh->UnlockAttributeBuffer(), D3DERR_INVALIDCALL);
  BYTE* p = nullptr;
  ASSERT_EQ(mesh->LockIndexBuffer(0, &p), D3D_OK);
  const WORD first = 11;  // face 0 now reaches the last vertex
  std::memcpy(p, &first, 2);
  mesh->UnlockIndexBuffer();
  // Attributes are now [0, 0, 1, 1]. Faces 0 and 1 use vertices 11, 1, 2 and 3, 4, 5, so the range
  // runs from the lowest, 1, to the highest, 11: a count of 11, including vertices between them
  // that the run never uses.
  const std::vector<D3DXATTRIBUTERANGE> changed = {{0, 0, 2, 1, 11}, {1, 2, 2, 6, 6}};
  EXPECT_EQ(Table(mesh), changed);
  mesh->Release();
}

TEST_F(MeshTest, ReferencesKeepTheDeviceAndBuffersAlive) {
  ID3DXMesh* mesh = nullptr;
  ASSERT_EQ(D3DXCreateMeshFVF(1, 3, 0, D3DFVF_XYZ, dev_, &mesh), D3D_OK);
  IDirect3DVertexBuffer8* vb = nullptr;
  ASSERT_EQ(mesh->GetVertexBuffer(&vb), D3D_OK);
  EXPECT_EQ(mesh->AddRef(), 2u);
  EXPECT_EQ(mesh->Release(), 1u);
  EXPECT_EQ(mesh->Release(), 0u);
  // The buffer handed out survives its mesh.
  BYTE* p = nullptr;
  EXPECT_EQ(vb->Lock(0, 0, &p, D3DLOCK_READONLY), D3D_OK);
  vb->Unlock();
  // A count of 0 shows that the mesh gave up its own reference when it was destroyed.
  EXPECT_EQ(vb->Release(), 0u);
}

TEST_F(MeshTest, CloneAddsAndDropsComponentsAndKeepsFacesExactly) {
  // Two faces over four vertices: position, normal, texture coordinates.
  const std::vector<float> v = {0, 0, 0, 0, 0, -1, 0.25f, 0.5f,  //
                                1, 0, 0, 0, 0, -1, 0.75f, 0.5f,  //
                                1, 1, 0, 0, 1, 0,  0.75f, 0.0f,  //
                                0, 1, 0, 1, 0, 0,  0.25f, 0.0f};
  const std::vector<DWORD> idx = {0, 3, 2, 0, 2, 1};
  ID3DXMesh* source = MakeMesh(kPosNormalTex, v, idx, {4, 2});
  ASSERT_NE(source, nullptr);

  // Colour and a second 3-float set in, normal out; 32-bit indices, default pool.
  const DWORD wide = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX2 | D3DFVF_TEXCOORDSIZE3(1);
  ID3DXMesh* clone = nullptr;
  ASSERT_EQ(source->CloneMeshFVF(D3DXMESH_32BIT, wide, dev_, &clone), D3D_OK);
  EXPECT_EQ(clone->GetFVF(), wide);
  EXPECT_EQ(clone->GetOptions(), D3DXMESH_32BIT);
  EXPECT_EQ(clone->GetNumVertices(), 4u);
  EXPECT_EQ(Indices(clone), idx);
  EXPECT_EQ(Attributes(clone), (std::vector<DWORD>{4, 2}));
  const std::vector<float> cv = VertexFloats(clone);
  ASSERT_EQ(cv.size(), 4u * 9);
  for (int i = 0; i < 4; ++i) {
    const float* o = &v[i * 8];
    const float* c = &cv[i * 9];
    EXPECT_EQ(c[0], o[0]);
    EXPECT_EQ(c[1], o[1]);
    EXPECT_EQ(c[2], o[2]);
    DWORD colour;
    // The colour is compared as an integer because the bits 0xFFFFFFFF read as a float are a NaN,
    // which never equals itself.
    std::memcpy(&colour, &c[3], 4);
    EXPECT_EQ(colour, 0xFFFFFFFFu);  // an added colour is opaque white
    EXPECT_EQ(c[4], o[6]);
    EXPECT_EQ(c[5], o[7]);
    EXPECT_EQ(c[6], 0.0f);  // an added set is zero
    EXPECT_EQ(c[7], 0.0f);
    EXPECT_EQ(c[8], 0.0f);
  }

  // Back to the first format in system memory: the normal comes back zero, the rest exact.
  ID3DXMesh* back = nullptr;
  // The source here is the clone, which no longer has normals, so they cannot be recovered.
  // Leaving out the 32-bit flag also brings the indices back to 16 bits, and their values must
  // survive that.
  ASSERT_EQ(clone->CloneMeshFVF(D3DXMESH_SYSTEMMEM, kPosNormalTex, dev_, &back), D3D_OK);
  std::vector<float> expected = v;
  for (int i = 0; i < 4; ++i) expected[i * 8 + 3] = expected[i * 8 + 4] = expected[i * 8 + 5] = 0;
  EXPECT_EQ(VertexFloats(back), expected);
  EXPECT_EQ(Indices(back), idx);
  EXPECT_EQ(Attributes(back), (std::vector<DWORD>{4, 2}));

  // Same format: an exact copy, independent of its source.
  ID3DXMesh* same = nullptr;
  ASSERT_EQ(source->CloneMeshFVF(0, kPosNormalTex, dev_, &same), D3D_OK);
  EXPECT_EQ(VertexFloats(same), v);
  BYTE* p = nullptr;
  ASSERT_EQ(same->LockVertexBuffer(0, &p), D3D_OK);
  std::memset(p, 0, 4);
  same->UnlockVertexBuffer();
  EXPECT_EQ(VertexFloats(source), v);
  EXPECT_EQ(same->Release(), 0u);

  // The pointer still holds the address of the mesh just released, so finding null afterwards
  // proves that a refused clone clears its output.
  EXPECT_EQ(source->CloneMeshFVF(0, kPosNormalTex, nullptr, &same), D3DERR_INVALIDCALL);
  EXPECT_EQ(same, nullptr);
  EXPECT_EQ(source->CloneMeshFVF(0, D3DFVF_NORMAL, dev_, &same), D3DERR_INVALIDCALL);
  for (ID3DXMesh* m : {source, clone, back}) EXPECT_EQ(m->Release(), 0u);
}

// The index size comes from the options of the clone call and is not inherited from the source.
// Without the 32-bit flag, 70000 vertices are beyond what 16-bit indices can reach, and the call
// must fail instead of cutting indices short.
TEST_F(MeshTest, CloneToSixteenBitIndicesNeedsFewVertices) {
  ID3DXMesh* big = nullptr;
  ASSERT_EQ(
      D3DXCreateMeshFVF(1, 70000, D3DXMESH_32BIT | D3DXMESH_SYSTEMMEM, D3DFVF_XYZ, dev_, &big),
      D3D_OK);
  ID3DXMesh* clone = nullptr;
  EXPECT_EQ(big->CloneMeshFVF(D3DXMESH_SYSTEMMEM, D3DFVF_XYZ, dev_, &clone), D3DERR_INVALIDCALL);
  EXPECT_EQ(clone, nullptr);
  big->Release();
}

}  // namespace
