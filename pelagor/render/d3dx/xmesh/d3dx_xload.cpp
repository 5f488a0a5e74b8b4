/*
 * Turns .X data from a path, a memory block or a parsed Mesh object into a device mesh. Each entry
 * point checks its own source argument, then gives loadWith a callable that produces a MeshRecord;
 * loadWith runs it under its exception handlers and passes the record to createMeshFromRecord.
 * That function copies the record into the locked vertex, index and attribute buffers, then fills
 * the optional material and adjacency buffers. Out pointers are cleared before any parsing, and
 * *mesh is assigned last.
 */
#include "render/d3dx/xmesh/d3dx_xload.h"

#include <cstring>
#include <new>

#include "render/xfile/xfile_error.h"
#include "render/xfile/xfile_reader.h"
#include "render/d3dx/xmesh/xmesh_builder.h"

namespace {

// Written by loadWith and createMeshFromRecord. D3DXGetLastXFileError returns a reference to this
// string, so the text a caller holds can change with the next load on the same thread.
thread_local std::string lastError;

// Tolerates null for every pointer, mesh included, because it runs before loadWith tests mesh.
void clearOut(ID3DXBuffer** adjacency, ID3DXBuffer** materials, DWORD* numMaterials,
              ID3DXMesh** mesh) {
  if (adjacency) *adjacency = nullptr;
  if (materials) *materials = nullptr;
  if (numMaterials) *numMaterials = 0;
  if (mesh) *mesh = nullptr;
}

// build is called inside the try block, so exceptions from parsing and from building both become
// HRESULTs here: an XFileError keeps its message and gives E_FAIL, bad_alloc gives E_OUTOFMEMORY.
template <class Build>
HRESULT loadWith(Build build, DWORD options, IDirect3DDevice8* device, ID3DXBuffer** adjacency,
                 ID3DXBuffer** materials, DWORD* numMaterials, ID3DXMesh** mesh) {
  clearOut(adjacency, materials, numMaterials, mesh);
  if (!device || !mesh) {
    lastError = "no device or no mesh pointer";
    return D3DERR_INVALIDCALL;
  }
  try {
    const pelagor::d3dx::MeshRecord record = build();
    // Cleared before the device work, not after it, since createMeshFromRecord may store a message
    // of its own.
    lastError.clear();
    return pelagor::d3dx::createMeshFromRecord(record, options, device, adjacency, materials,
                                               numMaterials, mesh);
  } catch (const pelagor::xfile::XFileError& e) {
    lastError = e.what();
    return E_FAIL;
  } catch (const std::bad_alloc&) {
    lastError = "out of memory";
    return E_OUTOFMEMORY;
  }
}

}  // namespace

const std::string& D3DXGetLastXFileError() { return lastError; }

HRESULT D3DXLoadMeshFromX(const char* filename, DWORD options, IDirect3DDevice8* device,
                          ID3DXBuffer** adjacency, ID3DXBuffer** materials, DWORD* numMaterials,
                          ID3DXMesh** mesh) {
  if (!filename) {
    clearOut(adjacency, materials, numMaterials, mesh);
    return D3DERR_INVALIDCALL;
  }
  // The document lives only inside the callable; the record comes back by value and is all that
  // the device step sees.
  return loadWith(
      [&] {
        const auto doc = pelagor::xfile::parseXFile(std::filesystem::path(filename));
        return pelagor::d3dx::buildWholeFileMesh(*doc);
      },
      options, device, adjacency, materials, numMaterials, mesh);
}

HRESULT D3DXLoadMeshFromXInMemory(const void* data, DWORD size, DWORD options,
                                  IDirect3DDevice8* device, ID3DXBuffer** adjacency,
                                  ID3DXBuffer** materials, DWORD* numMaterials, ID3DXMesh** mesh) {
  // A null pointer with size 0 passes this test and reaches the parser as an empty span.
  if (!data && size) {
    clearOut(adjacency, materials, numMaterials, mesh);
    return D3DERR_INVALIDCALL;
  }
  return loadWith(
      [&] {
        const auto doc =
            pelagor::xfile::parseXFile(std::span(static_cast<const std::uint8_t*>(data), size));
        return pelagor::d3dx::buildWholeFileMesh(*doc);
      },
      options, device, adjacency, materials, numMaterials, mesh);
}

HRESULT D3DXLoadMeshFromXof(const pelagor::xfile::XDataObject* meshData, DWORD options,
                            IDirect3DDevice8* device, ID3DXBuffer** adjacency,
                            ID3DXBuffer** materials, DWORD* numMaterials, ID3DXMesh** mesh) {
  if (!meshData) {
    clearOut(adjacency, materials, numMaterials, mesh);
    return D3DERR_INVALIDCALL;
  }
  return loadWith([&] { return pelagor::d3dx::buildMeshRecord(*meshData); }, options, device,
                  adjacency, materials, numMaterials, mesh);
}

namespace pelagor::d3dx {

HRESULT createMeshFromRecord(const MeshRecord& rec, DWORD options, IDirect3DDevice8* device,
                             ID3DXBuffer** adjacency, ID3DXBuffer** materials, DWORD* numMaterials,
                             ID3DXMesh** mesh) {
  clearOut(adjacency, materials, numMaterials, mesh);
  // Indices run up to numVertices - 1, so 65535 vertices need at most index 65534, which fits a
  // WORD; one vertex more switches to 32 bits.
  if (rec.numVertices() > 65535) options |= D3DXMESH_32BIT;
  if (rec.numFaces() == 0 || rec.numVertices() == 0) {
    lastError = "the mesh has no faces";
    return E_FAIL;
  }
  ID3DXMesh* out = nullptr;
  HRESULT hr = D3DXCreateMeshFVF(rec.numFaces(), rec.numVertices(), options, rec.fvf, device, &out);
  if (FAILED(hr)) return hr;
  // Once the mesh exists, each failing step returns through this helper, which releases the
  // half-filled mesh and passes the error code on.
  auto release = [&](HRESULT r) {
    out->Release();
    return r;
  };
  BYTE* v = nullptr;
  if (FAILED(hr = out->LockVertexBuffer(0, &v))) return release(hr);
  const UINT stride = D3DXGetFVFVertexSize(rec.fvf);
  // Fields are packed in FVF order: position, normal, diffuse, texture coordinates. With all four
  // the stride is 12 + 12 + 4 + 8 = 36 bytes. p steps past each field that is present, so these
  // tests must keep their order.
  for (DWORD i = 0; i < rec.numVertices(); ++i) {
    BYTE* p = v + static_cast<std::size_t>(i) * stride;
    std::memcpy(p, &rec.positions[i], 12);
    p += 12;
    if (rec.fvf & D3DFVF_NORMAL) {
      std::memcpy(p, &rec.normals[i], 12);
      p += 12;
    }
    if (rec.fvf & D3DFVF_DIFFUSE) {
      std::memcpy(p, &rec.colors[i], 4);
      p += 4;
    }
    if (rec.fvf & D3DFVF_TEX1) std::memcpy(p, &rec.texcoords[i], 8);
  }
  out->UnlockVertexBuffer();
  BYTE* ib = nullptr;
  if (FAILED(hr = out->LockIndexBuffer(0, &ib))) return release(hr);
  // Tests options rather than the vertex count, because the caller may have asked for 32-bit
  // indices on a small mesh.
  if (options & D3DXMESH_32BIT) {
    std::memcpy(ib, rec.indices.data(), rec.indices.size() * 4);
  } else {
    auto* w = reinterpret_cast<WORD*>(ib);
    for (std::size_t i = 0; i < rec.indices.size(); ++i) w[i] = static_cast<WORD>(rec.indices[i]);
  }
  out->UnlockIndexBuffer();
  DWORD* attr = nullptr;
  if (FAILED(hr = out->LockAttributeBuffer(0, &attr))) return release(hr);
  std::memcpy(attr, rec.attributes.data(), rec.attributes.size() * 4);
  out->UnlockAttributeBuffer();

  if (materials) {
    // The size is summed first because the names share the one allocation: two materials of which
    // one names "a.bmp" need two records plus 6 bytes, terminator included.
    std::size_t bytes = rec.materials.size() * sizeof(D3DXMATERIAL);
    for (const auto& m : rec.materials)
      if (m.hasTexture) bytes += m.textureFilename.size() + 1;
    ID3DXBuffer* buf = nullptr;
    if (FAILED(hr = D3DXCreateBuffer(static_cast<DWORD>(bytes), &buf))) return release(hr);
    auto* base = static_cast<BYTE*>(buf->GetBufferPointer());
    auto* records = reinterpret_cast<D3DXMATERIAL*>(base);
    char* names = reinterpret_cast<char*>(base + rec.materials.size() * sizeof(D3DXMATERIAL));
    for (std::size_t i = 0; i < rec.materials.size(); ++i) {
      records[i].MatD3D = rec.materials[i].material;
      records[i].pTextureFilename = nullptr;
      if (rec.materials[i].hasTexture) {
        const auto& n = rec.materials[i].textureFilename;
        std::memcpy(names, n.c_str(), n.size() + 1);
        records[i].pTextureFilename = names;
        names += n.size() + 1;
      }
    }
    *materials = buf;
  }
  if (numMaterials) *numMaterials = static_cast<DWORD>(rec.materials.size());
  if (adjacency) {
    ID3DXBuffer* adj = nullptr;
    if (SUCCEEDED(D3DXCreateBuffer(rec.numFaces() * 3 * 4, &adj))) {
      out->GenerateAdjacency(0.0f, static_cast<DWORD*>(adj->GetBufferPointer()));
      *adjacency = adj;
    }
  }
  *mesh = out;
  return D3D_OK;
}

}  // namespace pelagor::d3dx
