/*
 * Copies a mesh's face indices into the caller's vector under a read-only index buffer lock, so
 * that code using them need not care whether the mesh stores 16-bit or 32-bit indices.
 */
#include "render/d3dx/mesh/mesh_data.h"

#include <cstring>
#include <new>

HRESULT ReadMeshIndices(ID3DXBaseMesh* mesh, std::vector<DWORD>* indices) {
  BYTE* p = nullptr;
  HRESULT hr = mesh->LockIndexBuffer(D3DLOCK_READONLY, &p);
  if (FAILED(hr)) return hr;
  const size_t n = size_t{mesh->GetNumFaces()} * 3;
  try {
    indices->resize(n);
  } catch (const std::bad_alloc&) {
    // The lock must not outlive the call, so this path gives it back too.
    mesh->UnlockIndexBuffer();
    return E_OUTOFMEMORY;
  }
  if (mesh->GetOptions() & D3DXMESH_32BIT) {
    std::memcpy(indices->data(), p, n * 4);
  } else {
    for (size_t i = 0; i < n; ++i) {
      WORD w;
      std::memcpy(&w, p + 2 * i, 2);
      (*indices)[i] = w;
    }
  }
  return mesh->UnlockIndexBuffer();
}
