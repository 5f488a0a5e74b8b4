// Ready-made shapes as meshes in the managed pool, position and normal (D3DFVF_XYZ |
// D3DFVF_NORMAL), one subset (attribute 0), 16-bit indices. Faces seen from outside run
// clockwise (front faces under the default cull mode). The round shapes have their axis
// along z. adjacency, when given, receives a buffer of three DWORDs per face (see
// ID3DXBaseMesh::GenerateAdjacency). D3DERR_INVALIDCALL for negative sizes or too few
// slices, stacks, sides or rings.
#pragma once

#include "render/d3dx/mesh/d3dx_mesh.h"

// A box centred on the origin: 24 vertices (4 per side, each with the side's normal), 12
// faces, sides in the order -x, +y, +x, -y, +z, -z.
HRESULT D3DXCreateBox(IDirect3DDevice8* device, float width, float height, float depth,
                      ID3DXMesh** mesh, ID3DXBuffer** adjacency = nullptr);

// A sphere centred on the origin; slices >= 2 around the axis, stacks >= 2 from +z to -z.
// 2 + slices (stacks - 1) vertices, 2 slices (stacks - 1) faces.
HRESULT D3DXCreateSphere(IDirect3DDevice8* device, float radius, UINT slices, UINT stacks,
                         ID3DXMesh** mesh, ID3DXBuffer** adjacency = nullptr);

// A cylinder (or cone) along z from -length/2 (radius1) to +length/2 (radius2), with both
// caps; slices >= 2, stacks >= 1. Each cap has a centre and a ring of its own (facing along
// the axis), the side slices (stacks + 1) vertices: 2 + 2 slices + slices (stacks + 1)
// vertices, 2 slices (stacks + 1) faces.
HRESULT D3DXCreateCylinder(IDirect3DDevice8* device, float radius1, float radius2, float length,
                           UINT slices, UINT stacks, ID3DXMesh** mesh,
                           ID3DXBuffer** adjacency = nullptr);

// A torus around the z axis: the tube's radius is innerRadius, its centre runs on a circle
// of radius outerRadius. sides >= 3 around the tube, rings >= 3 around the axis; sides x
// rings vertices, 2 sides rings faces.
HRESULT D3DXCreateTorus(IDirect3DDevice8* device, float innerRadius, float outerRadius, UINT sides,
                        UINT rings, ID3DXMesh** mesh, ID3DXBuffer** adjacency = nullptr);
