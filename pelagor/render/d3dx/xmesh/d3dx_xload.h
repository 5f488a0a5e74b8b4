// Loading meshes from .X files onto the device (the last step after xmesh_builder.h):
// the built record becomes a mesh made by D3DXCreateMeshFVF with the caller's options,
// 32-bit indices added when the mesh has more than 65,535 vertices. The material buffer
// holds numMaterials D3DXMATERIAL records followed by their texture names
// (pTextureFilename points into the same buffer, null without a texture).
// A refused file returns E_FAIL and leaves every out pointer null; the reason is kept for
// D3DXGetLastXFileError.
#pragma once

#include <string>

#include "render/d3dx/mesh/d3dx_mesh.h"
#include "render/xfile/xfile_data.h"
#include "render/d3dx/xmesh/xmesh_record.h"

struct D3DXMATERIAL {
  D3DMATERIAL8 MatD3D;
  char* pTextureFilename;
};
using LPD3DXMATERIAL = D3DXMATERIAL*;

// Every mesh of the file merged into one (see xmesh_builder.h).
HRESULT D3DXLoadMeshFromX(const char* filename, DWORD options, IDirect3DDevice8* device,
                          ID3DXBuffer** adjacency, ID3DXBuffer** materials, DWORD* numMaterials,
                          ID3DXMesh** mesh);
// The same from a file held in memory.
HRESULT D3DXLoadMeshFromXInMemory(const void* data, DWORD size, DWORD options,
                                  IDirect3DDevice8* device, ID3DXBuffer** adjacency,
                                  ID3DXBuffer** materials, DWORD* numMaterials, ID3DXMesh** mesh);
// One Mesh data object, untransformed.
HRESULT D3DXLoadMeshFromXof(const pelagor::xfile::XDataObject* meshData, DWORD options,
                            IDirect3DDevice8* device, ID3DXBuffer** adjacency,
                            ID3DXBuffer** materials, DWORD* numMaterials, ID3DXMesh** mesh);

// The message of the last refused load on this thread (empty after a success).
const std::string& D3DXGetLastXFileError();

namespace pelagor::d3dx {

// The device mesh and material buffer of a built record.
HRESULT createMeshFromRecord(const MeshRecord& record, DWORD options, IDirect3DDevice8* device,
                             ID3DXBuffer** adjacency, ID3DXBuffer** materials, DWORD* numMaterials,
                             ID3DXMesh** mesh);

}  // namespace pelagor::d3dx
