// An off-screen device for the mesh tests, and small helpers to fill and read meshes.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "render/d3dx/mesh/d3dx_mesh_all.h"

class MeshTest : public ::testing::Test {
 protected:
  static constexpr UINT kWidth = 64;
  static constexpr UINT kHeight = 64;

  void SetUp() override;
  void TearDown() override;

  // A mesh of the given vertices (raw floats, GetFVFVertexSize each), indices and
  // attributes (one per face; empty: all 0).
  ID3DXMesh* MakeMesh(DWORD fvf, const std::vector<float>& vertices,
                      const std::vector<DWORD>& indices, const std::vector<DWORD>& attributes = {},
                      DWORD options = D3DXMESH_SYSTEMMEM);

  IDirect3D8* d3d_ = nullptr;
  IDirect3DDevice8* dev_ = nullptr;
};

// Readers for checks.
std::vector<float> VertexFloats(ID3DXBaseMesh* mesh);
std::vector<DWORD> Indices(ID3DXBaseMesh* mesh);
std::vector<DWORD> Attributes(ID3DXMesh* mesh);
D3DXVECTOR3 Position(ID3DXBaseMesh* mesh, DWORD vertex);
D3DXVECTOR3 Normal(ID3DXBaseMesh* mesh, DWORD vertex);  // for XYZ | NORMAL meshes
