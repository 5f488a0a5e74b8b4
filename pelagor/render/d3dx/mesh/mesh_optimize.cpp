// Face and vertex reordering (Optimize, OptimizeInplace) and adjacency.
#include <algorithm>
#include <cstring>
#include <numeric>
#include <new>
#include <unordered_map>

#include "render/d3dx/mesh/mesh_adjacency.h"
#include "render/d3dx/mesh/d3dx_mesh_object.h"

namespace {

// Releases a buffer unless it was handed on.
struct BufferHold {
  ID3DXBuffer* buffer = nullptr;
  ~BufferHold() {
    if (buffer) buffer->Release();
  }
  // Clearing the member keeps the destructor from releasing the buffer; the reference now belongs
  // to whoever called.
  ID3DXBuffer* Take() {
    ID3DXBuffer* b = buffer;
    buffer = nullptr;
    return b;
  }
};

// The low 24 bits of the flags are mesh creation options and the rest steer the optimizing.
// D3DXMESHOPT_SHAREVB lies among the low bits, so it is taken out here and stays with the
// optimizing flags.
constexpr DWORD kMeshOptionBits = 0x00FFFFFFu & ~D3DXMESHOPT_SHAREVB;
// Here any one of these flags leads to the same stable sort of the faces by attribute.
constexpr DWORD kSortFlags =
    D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_VERTEXCACHE | D3DXMESHOPT_STRIPREORDER;

}  // namespace

HRESULT MeshObject::GenerateAdjacency(float epsilon, DWORD* adjacency) {
  if (adjacency == nullptr || epsilon < 0.0f) return D3DERR_INVALIDCALL;
  std::vector<DWORD> indices;
  HRESULT hr = ReadIndices(&indices);
  if (FAILED(hr)) return hr;
  BYTE* vertices = nullptr;
  hr = vertexBuffer_->Lock(0, 0, &vertices, D3DLOCK_READONLY);
  if (FAILED(hr)) return hr;
  // An exception only sets hr, so that success and failure both pass through the unlock below.
  try {
    const std::vector<DWORD> adj =
        BuildAdjacency(vertices, numVertices_, layout_.size, indices, epsilon);
    std::copy(adj.begin(), adj.end(), adjacency);
  } catch (const std::bad_alloc&) {
    hr = E_OUTOFMEMORY;
  }
  vertexBuffer_->Unlock();
  return hr;
}

// Works out the new face order, vertex order, indices and adjacency in local vectors, and only
// then rewrites the buffers and members. A failure up to and including the vertex lock therefore
// leaves the mesh unchanged.
HRESULT MeshObject::OptimizeInplace(DWORD flags, const DWORD* adjacencyIn, DWORD* adjacencyOut,
                                    DWORD* faceRemap, ID3DXBuffer** vertexRemap) {
  if (vertexRemap != nullptr) *vertexRemap = nullptr;
  // The attributes are read and replaced below, so the call is refused while they are locked.
  if (attributesLocked_) return D3DERR_INVALIDCALL;
  std::vector<DWORD> indices;
  HRESULT hr = ReadIndices(&indices);
  if (FAILED(hr)) return hr;

  try {
    // New face order: stable by attribute when sorting was asked for.
    std::vector<DWORD> faceOrder(numFaces_);
    // faceOrder maps new to old. Attributes 1, 0, 1, 0 sort to the order 1, 3, 0, 2: faces with
    // equal attributes keep their relative order.
    std::iota(faceOrder.begin(), faceOrder.end(), 0u);
    if (flags & kSortFlags)
      std::stable_sort(faceOrder.begin(), faceOrder.end(),
                       [this](DWORD a, DWORD b) { return attributes_[a] < attributes_[b]; });

    std::vector<DWORD> newIndices(indices.size());
    std::vector<DWORD> newAttributes(numFaces_);
    for (DWORD f = 0; f < numFaces_; ++f) {
      const DWORD old = faceOrder[f];
      newAttributes[f] = attributes_[old];
      for (int k = 0; k < 3; ++k) newIndices[size_t{f} * 3 + k] = indices[size_t{old} * 3 + k];
    }

    // New vertex order: by first use in the new face order (then unused vertices, unless
    // compacting drops them), or untouched.
    const bool moveVertices =
        !(flags & D3DXMESHOPT_IGNOREVERTS) && (flags & (kSortFlags | D3DXMESHOPT_COMPACT)) != 0;
    std::vector<DWORD> vertexOrder;  // new -> old
    std::vector<DWORD> oldToNew(numVertices_, D3DX_UNUSED_ADJACENCY);
    if (moveVertices) {
      // Indices 5, 2, 7, 2, 5, 0 give the vertex order 5, 2, 7, 0, so old vertex 5 becomes 0 and
      // old vertex 7 becomes 2. Indices out of range get no place and stay as they are.
      for (DWORD i : newIndices) {
        if (i < numVertices_ && oldToNew[i] == D3DX_UNUSED_ADJACENCY) {
          oldToNew[i] = static_cast<DWORD>(vertexOrder.size());
          vertexOrder.push_back(i);
        }
      }
      // If no face uses a valid vertex, compacting would leave none at all, so in that case all
      // vertices are kept.
      if (!(flags & D3DXMESHOPT_COMPACT) || vertexOrder.empty()) {
        for (DWORD v = 0; v < numVertices_; ++v) {
          if (oldToNew[v] == D3DX_UNUSED_ADJACENCY) {
            oldToNew[v] = static_cast<DWORD>(vertexOrder.size());
            vertexOrder.push_back(v);
          }
        }
      }
      for (DWORD& i : newIndices)
        if (i < numVertices_) i = oldToNew[i];
    } else {
      vertexOrder.resize(numVertices_);
      std::iota(vertexOrder.begin(), vertexOrder.end(), 0u);
    }

    std::vector<DWORD> newAdjacency;
    if (adjacencyOut != nullptr && adjacencyIn != nullptr) {
      // Adjacency changes twice: its rows move with the faces, and the face numbers in them are
      // translated. With the order 1, 3, 0, 2 this map is 2, 0, 3, 1, so a neighbour that was face
      // 3 is now face 1.
      std::vector<DWORD> faceOldToNew(numFaces_);
      for (DWORD f = 0; f < numFaces_; ++f) faceOldToNew[faceOrder[f]] = f;
      newAdjacency.resize(size_t{numFaces_} * 3);
      for (DWORD f = 0; f < numFaces_; ++f) {
        for (int k = 0; k < 3; ++k) {
          // The result goes to a vector of its own first, so adjacencyIn and adjacencyOut may be
          // the same array.
          const DWORD n = adjacencyIn[size_t{faceOrder[f]} * 3 + k];
          newAdjacency[size_t{f} * 3 + k] = n < numFaces_ ? faceOldToNew[n] : D3DX_UNUSED_ADJACENCY;
        }
      }
    }

    BufferHold remap;
    if (vertexRemap != nullptr) {
      // Created before the mesh is touched, so a failure here costs nothing. Its entries give the
      // old vertex for each new one.
      hr = D3DXCreateBuffer(static_cast<DWORD>(vertexOrder.size() * 4), &remap.buffer);
      if (FAILED(hr)) return hr;
      std::memcpy(remap.buffer->GetBufferPointer(), vertexOrder.data(), vertexOrder.size() * 4);
    }

    // Vertices: rewrite in the new order; a compacted mesh gets a smaller buffer.
    if (moveVertices) {
      // The catch below does not unlock, so an allocation that throws must do so while no lock is
      // held.
      std::vector<BYTE> copy(size_t{numVertices_} * layout_.size);  // before the lock
      BYTE* data = nullptr;
      hr = vertexBuffer_->Lock(0, 0, &data, 0);
      if (FAILED(hr)) return hr;
      // Vertices are rearranged within their own buffer, so the old contents are needed apart: a
      // slot may be overwritten before its vertex has been moved.
      std::memcpy(copy.data(), data, copy.size());
      for (size_t v = 0; v < vertexOrder.size(); ++v)
        std::memcpy(data + v * layout_.size, copy.data() + size_t{vertexOrder[v]} * layout_.size,
                    layout_.size);
      vertexBuffer_->Unlock();
      // The count drops only when compacting left vertices out; the code here keeps the same
      // buffer object.
      numVertices_ = static_cast<DWORD>(vertexOrder.size());
    }
    hr = WriteIndices(newIndices);
    if (FAILED(hr)) return hr;
    attributes_ = std::move(newAttributes);
    // Face order and vertex numbers may both have changed, so the table can no longer be relied
    // on.
    tableValid_ = false;

    if (faceRemap != nullptr) std::copy(faceOrder.begin(), faceOrder.end(), faceRemap);
    if (adjacencyOut != nullptr) {
      // This reads the mesh's own buffers, so it has to follow the rewriting to describe the new
      // face order.
      if (adjacencyIn == nullptr) {
        hr = GenerateAdjacency(0.0f, adjacencyOut);
        if (FAILED(hr)) return hr;
      } else {
        std::copy(newAdjacency.begin(), newAdjacency.end(), adjacencyOut);
      }
    }
    if (vertexRemap != nullptr) *vertexRemap = remap.Take();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return D3D_OK;
}

// Clones the mesh in the same vertex format and optimizes the clone in place, so this mesh keeps
// its order. The clone goes to the caller only if both steps succeed.
HRESULT MeshObject::Optimize(DWORD flags, const DWORD* adjacencyIn, DWORD* adjacencyOut,
                             DWORD* faceRemap, ID3DXBuffer** vertexRemap, ID3DXMesh** optMesh) {
  if (vertexRemap != nullptr) *vertexRemap = nullptr;
  if (optMesh == nullptr) return D3DERR_INVALIDCALL;
  *optMesh = nullptr;
  // Without mesh options among the flags the copy keeps this mesh's options.
  const DWORD meshOptions = (flags & kMeshOptionBits) != 0 ? (flags & kMeshOptionBits) : options_;
  ID3DXMesh* copy = nullptr;
  HRESULT hr = CloneMeshFVF(meshOptions, fvf_, device_, &copy);
  if (FAILED(hr)) return hr;
  // The creation options were used up by the clone; only the optimizing flags are passed on.
  hr = copy->OptimizeInplace(flags & ~kMeshOptionBits, adjacencyIn, adjacencyOut, faceRemap,
                             vertexRemap);
  if (FAILED(hr)) {
    copy->Release();
    return hr;
  }
  *optMesh = copy;
  return D3D_OK;
}
