/*
 * Gives each mesh test its own off-screen device and moves data in and out of meshes through their
 * locked buffers. MakeMesh fills a new mesh, and the readers copy its contents into vectors that
 * stay valid after the mesh changes or goes. Each helper ends its own locks before it returns.
 */
#include "tests/render_d3dx_mesh/mesh_fixture.h"

#include "tests/support/offscreen_device.h"

#include <cstring>

void MeshTest::SetUp() {
  OffscreenDevice d = CreateOffscreenDevice(kWidth, kHeight);
  // A failure leaves SetUp here with both pointers still null, which is why TearDown tests them.
  ASSERT_EQ(d.result, D3D_OK);
  // The fixture keeps plain pointers with a reference each.
  d3d_ = d.d3d.get();
  // The holders in d end with this function, so the fixture needs references of its own.
  d3d_->AddRef();
  dev_ = d.device.get();
  dev_->AddRef();
}

void MeshTest::TearDown() {
  // Every mesh a test made must be gone by now: the device's last reference ends here.
  if (dev_) {
    // The device goes first because it holds a reference to its Direct3D object, whose count could
    // not reach 0 before.
    EXPECT_EQ(dev_->Release(), 0u);
  }
  if (d3d_) {
    EXPECT_EQ(d3d_->Release(), 0u);
  }
}

ID3DXMesh* MeshTest::MakeMesh(DWORD fvf, const std::vector<float>& vertices,
                              const std::vector<DWORD>& indices,
                              const std::vector<DWORD>& attributes, DWORD options) {
  const UINT stride = D3DXGetFVFVertexSize(fvf);
  // Four bytes per float: 12 floats of plain XYZ, stride 12, make 4 vertices. Pass whole vertices
  // and whole triangles, since the copies below take every element given.
  const DWORD numVertices = static_cast<DWORD>(vertices.size() * 4 / stride);
  const DWORD numFaces = static_cast<DWORD>(indices.size() / 3);
  ID3DXMesh* mesh = nullptr;
  EXPECT_EQ(D3DXCreateMeshFVF(numFaces, numVertices, options, fvf, dev_, &mesh), D3D_OK);
  if (mesh == nullptr) return nullptr;
  BYTE* p = nullptr;
  EXPECT_EQ(mesh->LockVertexBuffer(0, &p), D3D_OK);
  std::memcpy(p, vertices.data(), vertices.size() * 4);
  mesh->UnlockVertexBuffer();
  EXPECT_EQ(mesh->LockIndexBuffer(0, &p), D3D_OK);
  for (size_t i = 0; i < indices.size(); ++i) {
    if (options & D3DXMESH_32BIT) {
      std::memcpy(p + 4 * i, &indices[i], 4);
    } else {
      // Only the low 16 bits survive, so larger indices need D3DXMESH_32BIT.
      const WORD w = static_cast<WORD>(indices[i]);
      std::memcpy(p + 2 * i, &w, 2);
    }
  }
  mesh->UnlockIndexBuffer();
  if (!attributes.empty()) {
    DWORD* a = nullptr;
    EXPECT_EQ(mesh->LockAttributeBuffer(0, &a), D3D_OK);
    std::memcpy(a, attributes.data(), attributes.size() * 4);
    mesh->UnlockAttributeBuffer();
  }
  return mesh;
}

std::vector<float> VertexFloats(ID3DXBaseMesh* mesh) {
  const size_t n = size_t{mesh->GetNumVertices()} * D3DXGetFVFVertexSize(mesh->GetFVF()) / 4;
  std::vector<float> out(n);
  BYTE* p = nullptr;
  EXPECT_EQ(mesh->LockVertexBuffer(D3DLOCK_READONLY, &p), D3D_OK);
  if (p) std::memcpy(out.data(), p, n * 4);
  mesh->UnlockVertexBuffer();
  return out;
}

std::vector<DWORD> Indices(ID3DXBaseMesh* mesh) {
  const size_t n = size_t{mesh->GetNumFaces()} * 3;
  std::vector<DWORD> out(n);
  BYTE* p = nullptr;
  EXPECT_EQ(mesh->LockIndexBuffer(D3DLOCK_READONLY, &p), D3D_OK);
  // If the lock gave no pointer, the result stays all zeros.
  for (size_t i = 0; p && i < n; ++i) {
    if (mesh->GetOptions() & D3DXMESH_32BIT) {
      std::memcpy(&out[i], p + 4 * i, 4);
    } else {
      WORD w;
      std::memcpy(&w, p + 2 * i, 2);
      out[i] = w;
    }
  }
  mesh->UnlockIndexBuffer();
  return out;
}

std::vector<DWORD> Attributes(ID3DXMesh* mesh) {
  DWORD* a = nullptr;
  EXPECT_EQ(mesh->LockAttributeBuffer(D3DLOCK_READONLY, &a), D3D_OK);
  // Copied before the unlock, while the pointer is still valid.
  std::vector<DWORD> out(a, a + mesh->GetNumFaces());
  mesh->UnlockAttributeBuffer();
  return out;
}

namespace {
// Offset is in bytes from the vertex's start; the vertex number is not checked against the mesh.
D3DXVECTOR3 VectorAt(ID3DXBaseMesh* mesh, DWORD vertex, UINT offset) {
  BYTE* p = nullptr;
  D3DXVECTOR3 v;
  EXPECT_EQ(mesh->LockVertexBuffer(D3DLOCK_READONLY, &p), D3D_OK);
  if (p) std::memcpy(&v, p + size_t{vertex} * D3DXGetFVFVertexSize(mesh->GetFVF()) + offset, 12);
  mesh->UnlockVertexBuffer();
  return v;
}
}  // namespace

D3DXVECTOR3 Position(ID3DXBaseMesh* mesh, DWORD vertex) { return VectorAt(mesh, vertex, 0); }
// The normal follows the 12 bytes of position.
D3DXVECTOR3 Normal(ID3DXBaseMesh* mesh, DWORD vertex) { return VectorAt(mesh, vertex, 12); }
