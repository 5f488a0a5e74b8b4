// The mesh behind ID3DXMesh: the device buffers, the attribute buffer and the attribute
// table that follows them.
#pragma once

#include <atomic>
#include <vector>

#include "render/d3dx/mesh/d3dx_mesh.h"
#include "render/d3dx/mesh/fvf_layout.h"

// Holds a reference-counted mesh: a vertex and an index buffer on the device, one attribute per
// face in memory, and a cached table of face runs for drawing. The lock methods record whether the
// caller may write, and the matching unlock then marks the table stale. GetAttributeTable and
// DrawSubset rebuild it on demand through EnsureAttributeTable. Objects come from Create and end
// with the last Release.
class MeshObject final : public ID3DXMesh {
 public:
  // A mesh with zeroed buffers (see D3DXCreateMeshFVF for the checks).
  static HRESULT Create(DWORD numFaces, DWORD numVertices, DWORD options, DWORD fvf,
                        IDirect3DDevice8* device, MeshObject** mesh);

  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT DrawSubset(DWORD attribId) override;
  DWORD GetNumFaces() override { return numFaces_; }
  DWORD GetNumVertices() override { return numVertices_; }
  DWORD GetFVF() override { return fvf_; }
  DWORD GetOptions() override { return options_; }
  HRESULT GetDevice(IDirect3DDevice8** device) override;
  HRESULT CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice8* device,
                       ID3DXMesh** cloneMesh) override;
  HRESULT GetVertexBuffer(IDirect3DVertexBuffer8** vertexBuffer) override;
  HRESULT GetIndexBuffer(IDirect3DIndexBuffer8** indexBuffer) override;
  HRESULT LockVertexBuffer(DWORD flags, BYTE** data) override;
  HRESULT UnlockVertexBuffer() override;
  HRESULT LockIndexBuffer(DWORD flags, BYTE** data) override;
  HRESULT UnlockIndexBuffer() override;
  HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* attribTable, DWORD* attribTableSize) override;
  HRESULT GenerateAdjacency(float epsilon, DWORD* adjacency) override;

  HRESULT LockAttributeBuffer(DWORD flags, DWORD** data) override;
  HRESULT UnlockAttributeBuffer() override;
  HRESULT Optimize(DWORD flags, const DWORD* adjacencyIn, DWORD* adjacencyOut, DWORD* faceRemap,
                   ID3DXBuffer** vertexRemap, ID3DXMesh** optMesh) override;
  HRESULT OptimizeInplace(DWORD flags, const DWORD* adjacencyIn, DWORD* adjacencyOut,
                          DWORD* faceRemap, ID3DXBuffer** vertexRemap) override;

 private:
  MeshObject() = default;
  // Private, so that outside code ends a mesh through Release and not by deleting it.
  ~MeshObject() override;

  bool Uses32BitIndices() const { return (options_ & D3DXMESH_32BIT) != 0; }
  // Reads all indices (three per face) as 32-bit values.
  HRESULT ReadIndices(std::vector<DWORD>* indices);
  HRESULT WriteIndices(const std::vector<DWORD>& indices);
  // Must succeed before table_ is read; it does nothing while tableValid_ is set.
  HRESULT EnsureAttributeTable();

  // Starts at 1 for the creator. Only this count is atomic; the other members have no guard
  // against concurrent use.
  std::atomic<ULONG> refs_{1};
  IDirect3DDevice8* device_ = nullptr;
  IDirect3DVertexBuffer8* vertexBuffer_ = nullptr;
  IDirect3DIndexBuffer8* indexBuffer_ = nullptr;
  DWORD options_ = 0;
  DWORD fvf_ = 0;
  // Derived from fvf_ and must match it; its size is the stride for drawing and cloning.
  FvfLayout layout_;
  DWORD numFaces_ = 0;
  DWORD numVertices_ = 0;
  std::vector<DWORD> attributes_;  // one per face
  std::vector<D3DXATTRIBUTERANGE> table_;
  bool tableValid_ = false;
  bool attributesLocked_ = false;
  // Kept from lock to unlock, because the unlock call is given no flags.
  bool attributeWriteLock_ = false;
  bool indexWriteLock_ = false;
};
