// A mesh as built from .X data, on the CPU: the vertex components, three indices per
// triangle, one attribute per triangle and the materials. The device mesh is made from it
// in one last step (d3dx_xload.h), so every building rule lives here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/device/d3d8.h"
#include "render/d3dx/d3dx_math_types.h"
#include "render/xfile/xfile_bulk_memory.h"

namespace pelagor::d3dx {

struct XMeshMaterial {
  D3DMATERIAL8 material{};
  bool hasTexture = false;
  std::string textureFilename;
  bool operator==(const XMeshMaterial& o) const;
};

// The large arrays are bulk vectors: from 64 KiB on they lie on huge pages.
struct MeshRecord {
  std::string name;
  DWORD fvf = D3DFVF_XYZ;  // XYZ, plus NORMAL, DIFFUSE and TEX1 as present
  xfile::BulkVector<D3DXVECTOR3> positions;
  xfile::BulkVector<D3DXVECTOR3> normals;    // one per vertex when fvf has NORMAL
  xfile::BulkVector<D3DXVECTOR2> texcoords;  // when fvf has TEX1
  xfile::BulkVector<D3DCOLOR> colors;        // when fvf has DIFFUSE
  xfile::BulkVector<std::uint32_t> indices;  // three per triangle
  xfile::BulkVector<DWORD> attributes;       // one per triangle
  std::vector<XMeshMaterial> materials;
  // Per vertex: the position index of the file's Mesh it came from (splits repeat one).
  xfile::BulkVector<std::uint32_t> sourcePositions;

  DWORD numVertices() const { return static_cast<DWORD>(positions.size()); }
  DWORD numFaces() const { return static_cast<DWORD>(attributes.size()); }
};

}  // namespace pelagor::d3dx
