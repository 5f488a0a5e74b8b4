// Reading a mesh's positions and faces through its locks, for the helpers that work on
// any ID3DXBaseMesh.
#pragma once

#include <vector>

#include "render/d3dx/mesh/d3dx_mesh.h"

// The indices of every face (three each), widened to 32 bits.
HRESULT ReadMeshIndices(ID3DXBaseMesh* mesh, std::vector<DWORD>* indices);
