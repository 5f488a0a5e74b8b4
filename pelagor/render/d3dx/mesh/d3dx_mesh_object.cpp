/*
 * Builds indexed triangle meshes on a Direct3D 8 device, draws them one attribute at a time and
 * copies them into other vertex formats. Vertices and indices live in device buffers, the
 * attribute of each face in a plain array. Drawing works from a table of face runs that
 * EnsureAttributeTable derives from indices and attributes when it is first needed. Write locks
 * and WriteIndices mark that table stale, so new code that changes indices or attributes has to
 * clear tableValid_ too, or DrawSubset goes on using the old runs.
 */
#include "render/d3dx/mesh/d3dx_mesh_object.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace {

// With 65535 vertices the highest index is 65534, so the index of any real vertex fits a WORD.
constexpr DWORD kMaxIndex16Vertices = 65535;

// The caller passes either the vertex or the index bits, so one options word places the two
// buffers separately: 0x120 gives a managed vertex buffer and an index buffer in system memory.
D3DPOOL PoolOf(DWORD options, DWORD systemMem, DWORD managed) {
  if (options & systemMem) return D3DPOOL_SYSTEMMEM;
  if (options & managed) return D3DPOOL_MANAGED;
  return D3DPOOL_DEFAULT;
}

DWORD UsageOf(DWORD options, DWORD writeOnly, DWORD dynamic, DWORD software) {
  DWORD usage = 0;
  if (options & writeOnly) usage |= D3DUSAGE_WRITEONLY;
  if (options & dynamic) usage |= D3DUSAGE_DYNAMIC;
  if (options & software) usage |= D3DUSAGE_SOFTWAREPROCESSING;
  // These four options have no separate vertex and index bits, so both buffers receive them.
  if (options & D3DXMESH_DONOTCLIP) usage |= D3DUSAGE_DONOTCLIP;
  if (options & D3DXMESH_POINTS) usage |= D3DUSAGE_POINTS;
  if (options & D3DXMESH_RTPATCHES) usage |= D3DUSAGE_RTPATCHES;
  if (options & D3DXMESH_NPATCHES) usage |= D3DUSAGE_NPATCHES;
  return usage;
}

// Copies one vertex between layouts (see ID3DXBaseMesh::CloneMeshFVF for added parts).
void ConvertVertex(const BYTE* src, const FvfLayout& from, DWORD fromFvf, BYTE* dst,
                   const FvfLayout& to, DWORD toFvf) {
  // Whatever the source lacks, such as a normal or a further texture set, stays zero; only diffuse
  // gets another default below.
  std::memset(dst, 0, to.size);
  if ((fromFvf & D3DFVF_POSITION_MASK) == (toFvf & D3DFVF_POSITION_MASK)) {
    std::memcpy(dst, src, to.positionSize);
  } else {
    // x, y and z lead every position kind, so they carry over between any two.
    std::memcpy(dst, src, 12);
    const bool fromBlend = (fromFvf & D3DFVF_POSITION_MASK) != D3DFVF_XYZRHW;
    const bool toBlend = (toFvf & D3DFVF_POSITION_MASK) != D3DFVF_XYZRHW;
    // The fourth float of XYZRHW is no blend weight, so it is not mixed with weights. Plain XYZ
    // passes this test too but adds nothing: to XYZB2 it copies min(12, 20) - 12 = 0 bytes, while
    // XYZB1 to XYZB3 copies min(16, 24) - 12 = 4, one weight.
    if (fromBlend && toBlend)
      std::memcpy(dst + 12, src + 12, std::min(from.positionSize, to.positionSize) - 12);
  }
  auto copyPart = [&](int a, int b, UINT bytes) {
    if (a >= 0 && b >= 0) std::memcpy(dst + b, src + a, bytes);
  };
  copyPart(from.normal, to.normal, 12);
  copyPart(from.pointSize, to.pointSize, 4);
  copyPart(from.specular, to.specular, 4);
  if (to.diffuse >= 0) {
    if (from.diffuse >= 0) {
      std::memcpy(dst + to.diffuse, src + from.diffuse, 4);
    } else {
      // The zero left by the memset would be transparent black.
      const D3DCOLOR white = 0xFFFFFFFFu;
      std::memcpy(dst + to.diffuse, &white, 4);
    }
  }
  // Sets are paired by number and cut to the shorter one: three floats into two copy 8 bytes, two
  // into three leave the third at zero.
  for (UINT i = 0; i < to.texCount && i < from.texCount; ++i)
    std::memcpy(dst + to.texOffset[i], src + from.texOffset[i],
                4 * std::min(from.texFloats[i], to.texFloats[i]));
}

}  // namespace

// On success the caller owns the one reference the mesh starts with; on failure *mesh is null.
HRESULT MeshObject::Create(DWORD numFaces, DWORD numVertices, DWORD options, DWORD fvf,
                           IDirect3DDevice8* device, MeshObject** mesh) {
  if (mesh == nullptr) return D3DERR_INVALIDCALL;
  *mesh = nullptr;
  if (device == nullptr || numFaces == 0 || numVertices == 0) return D3DERR_INVALIDCALL;
  if ((fvf & D3DFVF_RESERVED0) != 0) return D3DERR_INVALIDCALL;
  const FvfLayout layout = FvfLayoutOf(fvf);
  if (layout.positionSize == 0) return D3DERR_INVALIDCALL;
  const bool index32 = (options & D3DXMESH_32BIT) != 0;
  if (!index32 && numVertices > kMaxIndex16Vertices) return D3DERR_INVALIDCALL;
  // Sized in 64 bits because the product can pass 32: 200,000,000 vertices of 32 bytes are
  // 6,400,000,000 bytes, which would wrap to a far smaller buffer.
  const std::uint64_t vertexBytes = std::uint64_t{numVertices} * layout.size;
  const std::uint64_t indexBytes = std::uint64_t{numFaces} * 3 * (index32 ? 4 : 2);
  if (vertexBytes > std::numeric_limits<UINT>::max() ||
      indexBytes > std::numeric_limits<UINT>::max())
    return E_OUTOFMEMORY;

  MeshObject* m = new (std::nothrow) MeshObject();
  if (m == nullptr) return E_OUTOFMEMORY;
  m->device_ = device;
  // Taken before any step that can fail below, since the destructor gives this reference back on
  // every path.
  device->AddRef();
  m->options_ = options;
  m->fvf_ = fvf;
  m->layout_ = layout;
  m->numFaces_ = numFaces;
  m->numVertices_ = numVertices;
  try {
    m->attributes_.assign(numFaces, 0);
  } catch (const std::bad_alloc&) {
    // This drops the only reference and so destroys the half-made mesh; buffers not yet created
    // are still null and are skipped.
    m->Release();
    return E_OUTOFMEMORY;
  }
  HRESULT hr = device->CreateVertexBuffer(
      static_cast<UINT>(vertexBytes),
      UsageOf(options, D3DXMESH_VB_WRITEONLY, D3DXMESH_VB_DYNAMIC, D3DXMESH_VB_SOFTWAREPROCESSING),
      fvf, PoolOf(options, D3DXMESH_VB_SYSTEMMEM, D3DXMESH_VB_MANAGED), &m->vertexBuffer_);
  if (SUCCEEDED(hr))
    hr = device->CreateIndexBuffer(static_cast<UINT>(indexBytes),
                                   UsageOf(options, D3DXMESH_IB_WRITEONLY, D3DXMESH_IB_DYNAMIC,
                                           D3DXMESH_IB_SOFTWAREPROCESSING),
                                   index32 ? D3DFMT_INDEX32 : D3DFMT_INDEX16,
                                   PoolOf(options, D3DXMESH_IB_SYSTEMMEM, D3DXMESH_IB_MANAGED),
                                   &m->indexBuffer_);
  if (FAILED(hr)) {
    m->Release();
    return hr;
  }
  *mesh = m;
  return D3D_OK;
}

MeshObject::~MeshObject() {
  if (indexBuffer_) indexBuffer_->Release();
  if (vertexBuffer_) vertexBuffer_->Release();
  if (device_) device_->Release();
}

ULONG MeshObject::AddRef() { return ++refs_; }

ULONG MeshObject::Release() {
  // The count is kept in a local because refs_ is gone once the object is deleted.
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

// The returned pointer carries a reference of its own, which the caller must release; the two
// buffer getters do the same.
HRESULT MeshObject::GetDevice(IDirect3DDevice8** device) {
  if (device == nullptr) return D3DERR_INVALIDCALL;
  device_->AddRef();
  *device = device_;
  return D3D_OK;
}

HRESULT MeshObject::GetVertexBuffer(IDirect3DVertexBuffer8** vertexBuffer) {
  if (vertexBuffer == nullptr) return D3DERR_INVALIDCALL;
  vertexBuffer_->AddRef();
  *vertexBuffer = vertexBuffer_;
  return D3D_OK;
}

// Index writes made by locking the returned buffer directly bypass UnlockIndexBuffer and leave the
// attribute table as it was.
HRESULT MeshObject::GetIndexBuffer(IDirect3DIndexBuffer8** indexBuffer) {
  if (indexBuffer == nullptr) return D3DERR_INVALIDCALL;
  indexBuffer_->AddRef();
  *indexBuffer = indexBuffer_;
  return D3D_OK;
}

// Offset and size 0 lock the whole buffer. No write flag is kept here, as the attribute table
// depends on indices and attributes, not on vertex contents.
HRESULT MeshObject::LockVertexBuffer(DWORD flags, BYTE** data) {
  return vertexBuffer_->Lock(0, 0, data, flags);
}

HRESULT MeshObject::UnlockVertexBuffer() { return vertexBuffer_->Unlock(); }

HRESULT MeshObject::LockIndexBuffer(DWORD flags, BYTE** data) {
  const HRESULT hr = indexBuffer_->Lock(0, 0, data, flags);
  // A read-only lock leaves the table valid, so looking at the indices costs no rebuild.
  if (SUCCEEDED(hr) && !(flags & D3DLOCK_READONLY)) indexWriteLock_ = true;
  return hr;
}

HRESULT MeshObject::UnlockIndexBuffer() {
  const HRESULT hr = indexBuffer_->Unlock();
  if (SUCCEEDED(hr) && indexWriteLock_) tableValid_ = false;
  indexWriteLock_ = false;
  return hr;
}

// Hands out the array itself, not a copy, and allows one lock at a time. While it is held,
// CloneMeshFVF fails, and so does building the table.
HRESULT MeshObject::LockAttributeBuffer(DWORD flags, DWORD** data) {
  if (data == nullptr || attributesLocked_) return D3DERR_INVALIDCALL;
  attributesLocked_ = true;
  attributeWriteLock_ = !(flags & D3DLOCK_READONLY);
  *data = attributes_.data();
  return D3D_OK;
}

HRESULT MeshObject::UnlockAttributeBuffer() {
  if (!attributesLocked_) return D3DERR_INVALIDCALL;
  attributesLocked_ = false;
  // Dropped at unlock rather than at lock, because the caller writes in between.
  if (attributeWriteLock_) tableValid_ = false;
  attributeWriteLock_ = false;
  return D3D_OK;
}

HRESULT MeshObject::ReadIndices(std::vector<DWORD>* indices) {
  BYTE* p = nullptr;
  HRESULT hr = indexBuffer_->Lock(0, 0, &p, D3DLOCK_READONLY);
  if (FAILED(hr)) return hr;
  const size_t n = size_t{numFaces_} * 3;
  try {
    indices->resize(n);
  } catch (const std::bad_alloc&) {
    // The buffer must not stay locked on the error path.
    indexBuffer_->Unlock();
    return E_OUTOFMEMORY;
  }
  if (Uses32BitIndices()) {
    std::memcpy(indices->data(), p, n * 4);
  } else {
    for (size_t i = 0; i < n; ++i) {
      WORD w;
      std::memcpy(&w, p + 2 * i, 2);
      (*indices)[i] = w;
    }
  }
  return indexBuffer_->Unlock();
}

// Expects three indices per face, as many as the buffer was created for; a longer vector would
// write past the locked memory.
HRESULT MeshObject::WriteIndices(const std::vector<DWORD>& indices) {
  BYTE* p = nullptr;
  HRESULT hr = indexBuffer_->Lock(0, 0, &p, 0);
  if (FAILED(hr)) return hr;
  if (Uses32BitIndices()) {
    std::memcpy(p, indices.data(), indices.size() * 4);
  } else {
    for (size_t i = 0; i < indices.size(); ++i) {
      const WORD w = static_cast<WORD>(indices[i]);
      std::memcpy(p + 2 * i, &w, 2);
    }
  }
  tableValid_ = false;
  return indexBuffer_->Unlock();
}

// Cuts the faces into runs of equal attribute, in face order. Attributes 0, 0, 1, 1, 0 give three
// ranges: id 0 from face 0 (2 faces), id 1 from face 2 (2) and id 0 from face 4 (1). An id can
// therefore own several ranges until the faces are sorted.
HRESULT MeshObject::EnsureAttributeTable() {
  if (tableValid_) return D3D_OK;
  if (attributesLocked_) return D3DERR_INVALIDCALL;
  std::vector<DWORD> indices;
  HRESULT hr = ReadIndices(&indices);
  if (FAILED(hr)) return hr;
  std::vector<D3DXATTRIBUTERANGE> table;
  DWORD face = 0;
  while (face < numFaces_) {
    D3DXATTRIBUTERANGE r{attributes_[face], face, 0, 0, 0};
    DWORD lo = std::numeric_limits<DWORD>::max();
    DWORD hi = 0;
    while (face < numFaces_ && attributes_[face] == r.AttribId) {
      for (int k = 0; k < 3; ++k) {
        const DWORD i = indices[size_t{face} * 3 + k];
        lo = std::min(lo, i);
        hi = std::max(hi, i);
      }
      ++face;
      ++r.FaceCount;
    }
    // Indices past the vertices are clamped to the buffer, so a draw never reads outside it.
    hi = std::min(hi, numVertices_ - 1);
    // Keeps lo from passing the clamped hi, so the count below is at least 1. A run using indices
    // 4 to 9 gets start 4 and count 6.
    lo = std::min(lo, hi);
    r.VertexStart = lo;
    r.VertexCount = hi - lo + 1;
    table.push_back(r);
  }
  table_ = std::move(table);
  tableValid_ = true;
  return D3D_OK;
}

// Callers can ask for the size alone first, then pass an array. The incoming size is not read, so
// the array must have room for the whole table.
HRESULT MeshObject::GetAttributeTable(D3DXATTRIBUTERANGE* attribTable, DWORD* attribTableSize) {
  if (attribTable == nullptr && attribTableSize == nullptr) return D3DERR_INVALIDCALL;
  const HRESULT hr = EnsureAttributeTable();
  if (FAILED(hr)) return hr;
  if (attribTable != nullptr) std::copy(table_.begin(), table_.end(), attribTable);
  if (attribTableSize != nullptr) *attribTableSize = static_cast<DWORD>(table_.size());
  return D3D_OK;
}

HRESULT MeshObject::DrawSubset(DWORD attribId) {
  HRESULT hr = EnsureAttributeTable();
  if (FAILED(hr)) return hr;
  bool bound = false;
  for (const D3DXATTRIBUTERANGE& r : table_) {
    // The scan goes on after a match, since the id may return in a later run.
    if (r.AttribId != attribId) continue;
    // Buffers and format are set once, before the first matching range; an id without faces leaves
    // the device state alone and still returns D3D_OK.
    if (!bound) {
      hr = device_->SetStreamSource(0, vertexBuffer_, layout_.size);
      if (SUCCEEDED(hr)) hr = device_->SetIndices(indexBuffer_, 0);
      if (SUCCEEDED(hr)) hr = device_->SetVertexShader(fvf_);
      if (FAILED(hr)) return hr;
      bound = true;
    }
    hr = device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, r.VertexStart, r.VertexCount,
                                       r.FaceStart * 3, r.FaceCount);
    if (FAILED(hr)) return hr;
  }
  return D3D_OK;
}

HRESULT MeshObject::CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice8* device,
                                 ID3DXMesh** cloneMesh) {
  if (cloneMesh == nullptr) return D3DERR_INVALIDCALL;
  *cloneMesh = nullptr;
  if (device == nullptr || attributesLocked_) return D3DERR_INVALIDCALL;
  std::vector<DWORD> indices;
  // Read before the new mesh exists, so a failure here has nothing to release.
  HRESULT hr = ReadIndices(&indices);
  if (FAILED(hr)) return hr;
  MeshObject* out = nullptr;
  // Applies the usual checks to the new options: a mesh of 70,000 vertices cannot be cloned
  // without D3DXMESH_32BIT.
  hr = Create(numFaces_, numVertices_, options, fvf, device, &out);
  if (FAILED(hr)) return hr;

  BYTE* src = nullptr;
  hr = vertexBuffer_->Lock(0, 0, &src, D3DLOCK_READONLY);
  if (FAILED(hr)) {
    out->Release();
    return hr;
  }
  BYTE* dst = nullptr;
  hr = out->vertexBuffer_->Lock(0, 0, &dst, 0);
  if (SUCCEEDED(hr)) {
    for (DWORD v = 0; v < numVertices_; ++v)
      ConvertVertex(src + size_t{v} * layout_.size, layout_, fvf_,
                    dst + size_t{v} * out->layout_.size, out->layout_, fvf);
    out->vertexBuffer_->Unlock();
  }
  // The source was locked first and is unlocked whether or not the target's lock succeeded.
  vertexBuffer_->Unlock();
  if (SUCCEEDED(hr)) hr = out->WriteIndices(indices);
  if (FAILED(hr)) {
    out->Release();
    return hr;
  }
  // The clone's table is still marked stale here, so its first use sees these attributes.
  out->attributes_ = attributes_;
  *cloneMesh = out;
  return D3D_OK;
}

HRESULT D3DXCreateMeshFVF(DWORD numFaces, DWORD numVertices, DWORD options, DWORD fvf,
                          IDirect3DDevice8* device, ID3DXMesh** mesh) {
  if (mesh == nullptr) return D3DERR_INVALIDCALL;
  // Create needs a MeshObject pointer to fill; it leaves null there on failure, which is passed on
  // to the caller.
  MeshObject* m = nullptr;
  const HRESULT hr = MeshObject::Create(numFaces, numVertices, options, fvf, device, &m);
  *mesh = m;
  return hr;
}
