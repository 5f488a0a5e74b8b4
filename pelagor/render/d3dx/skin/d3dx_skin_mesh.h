// Skin meshes: a mesh with bones that move its vertices, read from one .X Mesh object with
// its XSkinMeshHeader and SkinWeights children.
//
// The skinning runs on the CPU. GenerateSkinnedMesh makes the mesh to draw (a copy of the
// original in the options' pools, typically D3DXMESH_WRITEONLY); UpdateSkinnedMesh writes
// into it, for every vertex, the weighted sum of its position carried by each bone's matrix
// (p x M, row vectors) and the same for its normal (direction only, not renormalised). A
// vertex that no bone influences keeps its original position and normal. Weights are used
// as the file gives them (not renormalised). Every other vertex component (colour, texture
// coordinates) stays as copied at generation.
#pragma once

#include "render/d3dx/mesh/d3dx_mesh.h"
#include "render/d3dx/xmesh/d3dx_xload.h"
#include "render/xfile/xfile_data.h"

class ID3DXSkinMesh : public IDirect3DUnknown8 {
 public:
  virtual DWORD GetNumBones() = 0;
  // The bone's name (the frame it follows), or null for a bone beyond the count.
  virtual const char* GetBoneName(DWORD bone) = 0;
  virtual DWORD GetNumFaces() = 0;
  virtual DWORD GetNumVertices() = 0;
  virtual DWORD GetFVF() = 0;
  // The mesh without skinning (adds a reference).
  virtual HRESULT GetOriginalMesh(ID3DXMesh** mesh) = 0;
  virtual HRESULT GetDevice(IDirect3DDevice8** device) = 0;
  // The largest number of distinct bones that move the three corners of one face.
  virtual HRESULT GetMaxFaceInfluences(DWORD* maxFaceInfluences) = 0;
  // The mesh to draw: the original copied with `options`. adjacencyOut (three per face),
  // when given, receives adjacencyIn or, without it, the adjacency of the original.
  // minWeight is accepted; every influence is kept.
  virtual HRESULT GenerateSkinnedMesh(DWORD options, float minWeight, const DWORD* adjacencyIn,
                                      DWORD* adjacencyOut, ID3DXMesh** mesh) = 0;
  // Writes the skinned positions and normals into a mesh made by GenerateSkinnedMesh, with
  // one matrix per bone. D3DERR_INVALIDCALL for a mesh of another vertex count or format.
  virtual HRESULT UpdateSkinnedMesh(const D3DXMATRIX* boneTransforms, ID3DXMesh* mesh) = 0;
};
using LPD3DXSKINMESH = ID3DXSkinMesh*;

// One Mesh data object with its skin information. The original mesh is made in system
// memory (the options' index size is kept). Out: adjacency (three DWORDs a face), materials
// as D3DXLoadMeshFromXof gives them, boneNames (one char* per bone into the same buffer,
// null with no bones), boneTransforms (one offset matrix per bone, null with no bones).
// A refused object returns E_FAIL with every out null.
HRESULT D3DXLoadSkinMeshFromXof(const pelagor::xfile::XDataObject* meshData, DWORD options,
                                IDirect3DDevice8* device, ID3DXBuffer** adjacency,
                                ID3DXBuffer** materials, DWORD* numMaterials,
                                ID3DXBuffer** boneNames, ID3DXBuffer** boneTransforms,
                                ID3DXSkinMesh** skinMesh);
