// Vertex normals from face normals.
#include <cstring>
#include <new>
#include <numeric>

#include "render/d3dx/d3dx_vector.h"
#include "render/d3dx/mesh/fvf_layout.h"
#include "render/d3dx/mesh/mesh_data.h"

namespace {

D3DXVECTOR3 NormalPositionAt(const BYTE* vertices, UINT stride, DWORD v) {
  D3DXVECTOR3 p;
  std::memcpy(&p, vertices + size_t{v} * stride, 12);
  return p;
}

// Finds the representative of v's group in a union-find forest, where a root is its own parent.
// Each step also points v at its grandparent, which shortens later walks: in the chain 3, 2, 1, 0
// a search from 3 sets parent[3] to 1 and ends at 0.
DWORD Root(std::vector<DWORD>& parent, DWORD v) {
  while (parent[v] != v) {
    parent[v] = parent[parent[v]];
    v = parent[v];
  }
  return v;
}

}  // namespace

HRESULT D3DXComputeNormals(ID3DXBaseMesh* mesh, const DWORD* adjacency) {
  if (mesh == nullptr) return D3DERR_INVALIDCALL;
  const FvfLayout layout = FvfLayoutOf(mesh->GetFVF());
  // A negative offset means the format has no normal to write to.
  if (layout.normal < 0) return D3DERR_INVALIDCALL;
  const DWORD numVertices = mesh->GetNumVertices();
  const DWORD numFaces = mesh->GetNumFaces();
  std::vector<DWORD> indices;
  HRESULT hr = ReadMeshIndices(mesh, &indices);
  if (FAILED(hr)) return hr;
  BYTE* vertices = nullptr;
  hr = mesh->LockVertexBuffer(0, &vertices);
  if (FAILED(hr)) return hr;
  try {
    // Positions, parent and sums are all indexed by these three values, so a face with an index
    // out of range takes no part in any pass.
    auto faceValid = [&](DWORD f) {
      return indices[f * 3] < numVertices && indices[f * 3 + 1] < numVertices &&
             indices[f * 3 + 2] < numVertices;
    };
    // Vertices that count as one: the same position on the shared edge of neighbours.
    std::vector<DWORD> parent(numVertices);
    std::iota(parent.begin(), parent.end(), 0u);
    if (adjacency != nullptr) {
      for (DWORD f = 0; f < numFaces; ++f) {
        if (!faceValid(f)) continue;
        for (int e = 0; e < 3; ++e) {
          const DWORD g = adjacency[size_t{f} * 3 + e];
          // An entry outside the face range stands for an edge without a neighbour.
          if (g >= numFaces || g == f || !faceValid(g)) continue;
          for (int end = 0; end < 2; ++end) {
            // Edge e runs from corner e to the next one, wrapping round: edge 2 joins corners 2
            // and 0.
            const DWORD v = indices[size_t{f} * 3 + (e + end) % 3];
            const D3DXVECTOR3 p = NormalPositionAt(vertices, layout.size, v);
            for (int k = 0; k < 3; ++k) {
              const DWORD w = indices[size_t{g} * 3 + k];
              const D3DXVECTOR3 q = NormalPositionAt(vertices, layout.size, w);
              // The match is exact, with no tolerance. It joins vertices that were split for other
              // data, such as texture coordinates, so that both sides of the seam get one normal.
              if (p.x == q.x && p.y == q.y && p.z == q.z) {
                parent[Root(parent, v)] = Root(parent, w);
                break;
              }
            }
          }
        }
      }
    }
    std::vector<D3DXVECTOR3> sums(numVertices);
    for (DWORD f = 0; f < numFaces; ++f) {
      if (!faceValid(f)) continue;
      const DWORD* tri = &indices[size_t{f} * 3];
      const D3DXVECTOR3 p0 = NormalPositionAt(vertices, layout.size, tri[0]);
      const D3DXVECTOR3 e1 = NormalPositionAt(vertices, layout.size, tri[1]) - p0;
      const D3DXVECTOR3 e2 = NormalPositionAt(vertices, layout.size, tri[2]) - p0;
      D3DXVECTOR3 n;
      D3DXVec3Cross(&n, &e1, &e2);
      // The cross product's length grows with the face's area. Normalising it first makes each
      // face count equally, whatever its size.
      D3DXVec3Normalize(&n, &n);
      for (int k = 0; k < 3; ++k) {
        // A face adds its normal once to each group it touches.
        const DWORD r = Root(parent, tri[k]);
        // With roots 4, 9, 4 for the three corners, the third finds its root already used and adds
        // nothing.
        bool seen = false;
        for (int j = 0; j < k; ++j) seen = seen || Root(parent, tri[j]) == r;
        if (!seen) sums[r] += n;
      }
    }
    for (DWORD v = 0; v < numVertices; ++v) {
      // Sums were kept only at the roots, so each member of a group reads the same total.
      D3DXVECTOR3 n = sums[Root(parent, v)];
      D3DXVec3Normalize(&n, &n);
      std::memcpy(vertices + size_t{v} * layout.size + layout.normal, &n, 12);
    }
  } catch (const std::bad_alloc&) {
    // The allocations come before the loop that writes normals, so running out of memory leaves
    // the vertices as they were.
    mesh->UnlockVertexBuffer();
    return E_OUTOFMEMORY;
  }
  return mesh->UnlockVertexBuffer();
}
