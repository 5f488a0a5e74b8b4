// A ray against every face of a mesh.
#include <cstring>
#include <new>

#include "render/d3dx/d3dx_intersect.h"
#include "render/d3dx/mesh/fvf_layout.h"
#include "render/d3dx/mesh/mesh_data.h"

HRESULT D3DXIntersect(ID3DXBaseMesh* mesh, const D3DXVECTOR3* rayPos, const D3DXVECTOR3* rayDir,
                      BOOL* hit, DWORD* faceIndex, float* u, float* v, float* dist,
                      ID3DXBuffer** allHits, DWORD* countOfHits) {
  // Cleared before the argument check, so a call refused for its arguments still leaves a null
  // buffer and a zero count.
  if (allHits != nullptr) *allHits = nullptr;
  if (countOfHits != nullptr) *countOfHits = 0;
  if (mesh == nullptr || rayPos == nullptr || rayDir == nullptr || hit == nullptr)
    return D3DERR_INVALIDCALL;
  *hit = FALSE;
  const DWORD numVertices = mesh->GetNumVertices();
  const DWORD numFaces = mesh->GetNumFaces();
  const UINT stride = FvfLayoutOf(mesh->GetFVF()).size;
  std::vector<DWORD> indices;
  // The indices are copied out and their lock is given back before the vertex lock is taken, which
  // leaves a single lock to undo on the paths below.
  HRESULT hr = ReadMeshIndices(mesh, &indices);
  if (FAILED(hr)) return hr;
  BYTE* vertices = nullptr;
  hr = mesh->LockVertexBuffer(D3DLOCK_READONLY, &vertices);
  if (FAILED(hr)) return hr;

  std::vector<D3DXINTERSECTINFO> hits;
  D3DXINTERSECTINFO nearest{0, 0.0f, 0.0f, 0.0f};
  try {
    for (DWORD f = 0; f < numFaces; ++f) {
      D3DXVECTOR3 p[3];
      bool inside = true;
      for (int k = 0; k < 3; ++k) {
        const DWORD i = indices[size_t{f} * 3 + k];
        // An index past the last vertex would read beyond the locked buffer, so the whole face is
        // left out of the test.
        if (i >= numVertices) {
          inside = false;
          break;
        }
        std::memcpy(&p[k], vertices + size_t{i} * stride, 12);
      }
      if (!inside) continue;
      D3DXINTERSECTINFO info{f, 0.0f, 0.0f, 0.0f};
      if (!D3DXIntersectTri(&p[0], &p[1], &p[2], rayPos, rayDir, &info.U, &info.V, &info.Dist))
        continue;
      // The first hit is taken whatever its distance, since nearest starts at 0. After that only a
      // strictly smaller distance wins, so ties keep the lower face: distances 5, 3, 3 on faces 2,
      // 7, 9 report face 7.
      if (!*hit || info.Dist < nearest.Dist) nearest = info;
      *hit = TRUE;
      if (allHits != nullptr) hits.push_back(info);
    }
  } catch (const std::bad_alloc&) {
    mesh->UnlockVertexBuffer();
    *hit = FALSE;
    return E_OUTOFMEMORY;
  }
  mesh->UnlockVertexBuffer();

  // Without a hit these outputs keep whatever the caller had in them, so hit has to be checked
  // first.
  if (*hit) {
    if (faceIndex) *faceIndex = nearest.FaceIndex;
    if (u) *u = nearest.U;
    if (v) *v = nearest.V;
    if (dist) *dist = nearest.Dist;
  }
  if (allHits != nullptr && !hits.empty()) {
    // The records are in face order, not sorted by distance. With no hits no buffer is made and
    // allHits stays null.
    hr = D3DXCreateBuffer(static_cast<DWORD>(hits.size() * sizeof(D3DXINTERSECTINFO)), allHits);
    if (FAILED(hr)) return hr;
    std::memcpy((*allHits)->GetBufferPointer(), hits.data(),
                hits.size() * sizeof(D3DXINTERSECTINFO));
  }
  if (countOfHits != nullptr) *countOfHits = static_cast<DWORD>(hits.size());
  return D3D_OK;
}
