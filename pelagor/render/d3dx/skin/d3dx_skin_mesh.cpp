/*
 * Loads a mesh with bone weights from X file data and deforms it on the CPU. The loader reads mesh
 * and skin records, builds an undeformed mesh, and passes both to an object that keeps its own
 * positions and normals with the influences regrouped by vertex. Callers generate a mesh of the
 * same format and then update it with one matrix per bone for each pose. Every update starts from
 * the kept positions, so poses do not build up. The bone offset matrices are only returned to the
 * caller; updating uses the matrices it is given as they are.
 */
#include "render/d3dx/skin/d3dx_skin_mesh.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "render/d3dx/float4_rows.h"
#include "render/d3dx/mesh/fvf_layout.h"
#include "render/xfile/xfile_error.h"
#include "render/d3dx/xmesh/xhierarchy.h"
#include "render/d3dx/xmesh/xmesh_builder.h"

namespace {

void release(IDirect3DUnknown8*& p) {
  if (p) p->Release();
  p = nullptr;
}

// Holds a reference on the device and one on the original mesh. The constructor adds the first
// itself but takes over the second from its caller, and the destructor releases both.
class SkinMeshObject final : public ID3DXSkinMesh {
 public:
  SkinMeshObject(IDirect3DDevice8* device, ID3DXMesh* original,
                 const pelagor::d3dx::MeshRecord& mesh, const pelagor::d3dx::SkinRecord& skin)
      : device_(device), original_(original), fvf_(mesh.fvf) {
    device_->AddRef();
    positions_.assign(mesh.positions.begin(), mesh.positions.end());
    normals_.assign(mesh.normals.begin(), mesh.normals.end());
    const DWORD nv = mesh.numVertices();
    // Influences per vertex, laid out by vertex.
    std::vector<DWORD> counts(nv + 1ull, 0);
    for (const auto& bone : skin.bones) {
      names_.push_back(bone.name);
      for (auto v : bone.vertices)
        if (v < nv) ++counts[v + 1];
    }
    // Counts were stored one place late, so the running sum turns them into start offsets. Three
    // vertices with 2, 0 and 1 influences go from 0, 2, 0, 1 to 0, 2, 2, 3, and vertex 1 gets an
    // empty range.
    for (DWORD v = 0; v < nv; ++v) counts[v + 1] += counts[v];
    first_ = counts;
    influences_.resize(first_[nv]);
    // A write position for each vertex, moved on as its influences are stored, while first_ keeps
    // the starts.
    std::vector<DWORD> fill(first_.begin(), first_.end() - 1);
    for (DWORD b = 0; b < skin.bones.size(); ++b) {
      const auto& bone = skin.bones[b];
      // Weights are matched to vertices by position in the bone's lists. The bound test must be
      // the same as in the counting pass, or the ranges would not fit.
      for (std::size_t i = 0; i < bone.vertices.size(); ++i)
        if (bone.vertices[i] < nv) influences_[fill[bone.vertices[i]]++] = {b, bone.weights[i]};
    }
    // The most bones on one face.
    for (std::size_t f = 0; f + 2 < mesh.indices.size(); f += 3) {
      // Holds the distinct bones of one face. A bone shared by several corners counts once, and
      // counting stops at 64 so that the array cannot overflow.
      DWORD seen[64];
      DWORD n = 0;
      for (int c = 0; c < 3; ++c) {
        const auto v = mesh.indices[f + c];
        if (v >= nv) continue;
        for (DWORD k = first_[v]; k < first_[v + 1]; ++k) {
          const DWORD b = influences_[k].bone;
          if (std::find(seen, seen + n, b) == seen + n && n < 64) seen[n++] = b;
        }
      }
      maxFace_ = std::max(maxFace_, n);
    }
  }

  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // The result of the decrement is kept because another thread may change refs_ before it could
    // be read again.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  DWORD GetNumBones() override { return static_cast<DWORD>(names_.size()); }
  const char* GetBoneName(DWORD bone) override {
    // The text belongs to this object and ends with it.
    return bone < names_.size() ? names_[bone].c_str() : nullptr;
  }
  DWORD GetNumFaces() override { return original_->GetNumFaces(); }
  DWORD GetNumVertices() override { return original_->GetNumVertices(); }
  DWORD GetFVF() override { return fvf_; }
  HRESULT GetOriginalMesh(ID3DXMesh** mesh) override {
    if (!mesh) return D3DERR_INVALIDCALL;
    // The caller receives a reference of its own and has to release it.
    original_->AddRef();
    *mesh = original_;
    return D3D_OK;
  }
  HRESULT GetDevice(IDirect3DDevice8** device) override {
    if (!device) return D3DERR_INVALIDCALL;
    device_->AddRef();
    *device = device_;
    return D3D_OK;
  }
  HRESULT GetMaxFaceInfluences(DWORD* maxFaceInfluences) override {
    if (!maxFaceInfluences) return D3DERR_INVALIDCALL;
    *maxFaceInfluences = maxFace_;
    return D3D_OK;
  }

  // Makes a mesh for UpdateSkinnedMesh to write to, as a clone of the original in the same format.
  // The minimum weight is not used.
  HRESULT GenerateSkinnedMesh(DWORD options, float /*minWeight*/, const DWORD* adjacencyIn,
                              DWORD* adjacencyOut, ID3DXMesh** mesh) override {
    if (!mesh) return D3DERR_INVALIDCALL;
    *mesh = nullptr;
    // The 32-bit option is carried over even if not asked for, since the original's indices may
    // not fit in 16 bits.
    const HRESULT hr = original_->CloneMeshFVF(options | (original_->GetOptions() & D3DXMESH_32BIT),
                                               fvf_, device_, mesh);
    if (FAILED(hr)) return hr;
    if (adjacencyOut) {
      const std::size_t n = 3ull * original_->GetNumFaces();
      // Cloning keeps the face order, so adjacency given for the original still holds. memmove
      // allows both arrays to be the same.
      if (adjacencyIn)
        std::memmove(adjacencyOut, adjacencyIn, n * sizeof(DWORD));
      else
        original_->GenerateAdjacency(0.0f, adjacencyOut);
    }
    return D3D_OK;
  }

  HRESULT UpdateSkinnedMesh(const D3DXMATRIX* bones, ID3DXMesh* mesh) override {
    // A null matrix array is accepted only when there are no bones to look up in it.
    if (!mesh || (!bones && !names_.empty())) return D3DERR_INVALIDCALL;
    const DWORD nv = static_cast<DWORD>(positions_.size());
    // Offsets and the loop bound come from this object, so a target of another size or format
    // would be written in the wrong places.
    if (mesh->GetNumVertices() != nv || mesh->GetFVF() != fvf_) return D3DERR_INVALIDCALL;
    const FvfLayout layout = FvfLayoutOf(fvf_);
    BYTE* data = nullptr;
    HRESULT hr = mesh->LockVertexBuffer(D3DLOCK_DISCARD, &data);
    if (FAILED(hr)) return hr;
    const bool withNormals = layout.normal >= 0 && normals_.size() == nv;
    // Each coordinate is summed as w * (p.x m[0][c] + p.y m[1][c] + p.z m[2][c] + m[3][c]) over
    // the influences, left to right: the three at once in the lanes of a row.
    for (DWORD v = 0; v < nv; ++v) {
      const D3DXVECTOR3& p = positions_[v];
      BYTE* out = data + static_cast<std::size_t>(v) * layout.size;
      // A vertex without influences keeps its original position; the sum below would put it at the
      // origin.
      if (first_[v] == first_[v + 1]) {
        std::memcpy(out, &p, sizeof p);
        if (withNormals) std::memcpy(out + layout.normal, &normals_[v], sizeof normals_[v]);
        continue;
      }
      Float4 pos = {0.0f, 0.0f, 0.0f, 0.0f};
      Float4 nrm = pos;
      const D3DXVECTOR3 n0 = withNormals ? normals_[v] : D3DXVECTOR3{0, 0, 0};
      // Weights are used as stored. With 0.75 on a bone that moves by (4, 0, 0) and 0.25 on one at
      // rest, the vertex moves by 3. They need to add up to 1, or the vertex is pulled towards or
      // away from the origin.
      for (DWORD k = first_[v]; k < first_[v + 1]; ++k) {
        const D3DXMATRIX& m = bones[influences_[k].bone];
        const float w = influences_[k].weight;
        const Float4 r0 = MatrixRow(m, 0), r1 = MatrixRow(m, 1), r2 = MatrixRow(m, 2);
        pos += w * (p.x * r0 + p.y * r1 + p.z * r2 + MatrixRow(m, 3));
        // Normals are directions, so the translation row is left out. The sum is stored without
        // being normalised.
        if (withNormals) nrm += w * (n0.x * r0 + n0.y * r1 + n0.z * r2);
      }
      StoreXyz(out, pos);
      if (withNormals) StoreXyz(out + layout.normal, nrm);
    }
    return mesh->UnlockVertexBuffer();
  }

 private:
  // Private, so the object can end only through Release.
  ~SkinMeshObject() override {
    original_->Release();
    device_->Release();
  }

  struct Influence {
    DWORD bone;
    float weight;
  };
  std::atomic<ULONG> refs_{1};
  IDirect3DDevice8* device_;
  ID3DXMesh* original_;
  DWORD fvf_;
  std::vector<std::string> names_;
  std::vector<D3DXVECTOR3> positions_, normals_;
  std::vector<DWORD> first_;  // influences of vertex v: first_[v] ... first_[v + 1]
  std::vector<Influence> influences_;
  DWORD maxFace_ = 0;
};

}  // namespace

// Everything is built in local pointers and handed over at the end, once no step can fail any
// more. On failure the caller's pointers stay null as set here.
HRESULT D3DXLoadSkinMeshFromXof(const pelagor::xfile::XDataObject* meshData, DWORD options,
                                IDirect3DDevice8* device, ID3DXBuffer** adjacency,
                                ID3DXBuffer** materials, DWORD* numMaterials,
                                ID3DXBuffer** boneNames, ID3DXBuffer** boneTransforms,
                                ID3DXSkinMesh** skinMesh) {
  if (adjacency) *adjacency = nullptr;
  if (materials) *materials = nullptr;
  if (numMaterials) *numMaterials = 0;
  if (boneNames) *boneNames = nullptr;
  if (boneTransforms) *boneTransforms = nullptr;
  if (!skinMesh) return D3DERR_INVALIDCALL;
  *skinMesh = nullptr;
  if (!meshData || !device) return D3DERR_INVALIDCALL;

  pelagor::d3dx::MeshRecord record;
  pelagor::d3dx::SkinRecord skin;
  // Exceptions from reading the records are turned into result codes here.
  try {
    record = pelagor::d3dx::buildMeshRecord(*meshData);
    skin = pelagor::d3dx::readSkinInfo(*meshData, record);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (const std::exception&) {
    return E_FAIL;
  }

  ID3DXBuffer* adj = nullptr;
  ID3DXBuffer* mats = nullptr;
  ID3DXBuffer* names = nullptr;
  ID3DXBuffer* offsets = nullptr;
  ID3DXMesh* original = nullptr;
  DWORD count = 0;
  // Releases whatever exists so far. The pointers are captured by reference, so those not yet
  // created are still null and are skipped.
  auto fail = [&](HRESULT hr) {
    IDirect3DUnknown8* all[] = {adj, mats, names, offsets, original};
    for (auto* p : all) release(p);
    return hr;
  };
  // Of the caller's options only the 32-bit one is used; the original is kept in system memory.
  HRESULT hr =
      pelagor::d3dx::createMeshFromRecord(record, (options & D3DXMESH_32BIT) | D3DXMESH_SYSTEMMEM,
                                          device, &adj, &mats, &count, &original);
  if (FAILED(hr)) return fail(hr);

  const DWORD nBones = static_cast<DWORD>(skin.bones.size());
  if (nBones > 0) {
    // One buffer holds a table of pointers followed by the text. With 8-byte pointers, the names
    // "hip" and "knee" take 16 + 4 + 5 = 25 bytes.
    std::size_t textBytes = 0;
    for (const auto& b : skin.bones) textBytes += b.name.size() + 1;
    const std::size_t total = nBones * sizeof(char*) + textBytes;
    if (total > 0xFFFFFFFFull) return fail(E_OUTOFMEMORY);
    if (FAILED(hr = D3DXCreateBuffer(static_cast<DWORD>(total), &names))) return fail(hr);
    auto* table = static_cast<char**>(names->GetBufferPointer());
    char* text = reinterpret_cast<char*>(table + nBones);
    for (DWORD b = 0; b < nBones; ++b) {
      // The pointers lead into the same buffer, so they are valid only as long as it is.
      table[b] = text;
      std::memcpy(text, skin.bones[b].name.c_str(), skin.bones[b].name.size() + 1);
      text += skin.bones[b].name.size() + 1;
    }
    if (FAILED(hr = D3DXCreateBuffer(nBones * sizeof(D3DXMATRIX), &offsets))) return fail(hr);
    auto* m = static_cast<D3DXMATRIX*>(offsets->GetBufferPointer());
    for (DWORD b = 0; b < nBones; ++b) m[b] = skin.bones[b].offset;
  }

  try {
    *skinMesh = new SkinMeshObject(device, original, record, skin);
  } catch (const std::bad_alloc&) {
    return fail(E_OUTOFMEMORY);
  }
  // The constructor added no reference of its own, so releasing this pointer as well would free
  // the mesh too early.
  original = nullptr;  // owned by the skin mesh now
  // Passes the reference to the caller, or releases the buffer if the caller did not ask for it.
  // For a mesh without bones the name and offset buffers are null here.
  auto hand = [](ID3DXBuffer*& from, ID3DXBuffer** to) {
    if (to)
      *to = from;
    else if (from)
      from->Release();
    from = nullptr;
  };
  hand(adj, adjacency);
  hand(mats, materials);
  hand(names, boneNames);
  hand(offsets, boneTransforms);
  if (numMaterials) *numMaterials = count;
  return D3D_OK;
}
