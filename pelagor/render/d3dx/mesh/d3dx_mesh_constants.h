// Option, optimisation and error values of the mesh helpers (the numbers stored files and
// callers use).
#pragma once

#include "render/d3d_base_types.h"
#include "render/d3dx/d3dx_texture_constants.h"  // D3DX_DEFAULT, D3DXERR_INVALIDDATA

// Mesh creation options. The pool of each buffer: SYSTEMMEM, else MANAGED, else the
// default pool; WRITEONLY, DYNAMIC, SOFTWAREPROCESSING, DONOTCLIP, POINTS, RTPATCHES and
// NPATCHES become the buffers' usage.
constexpr DWORD D3DXMESH_32BIT = 0x001;  // 32-bit indices (else 16-bit: at most 65535 vertices)
constexpr DWORD D3DXMESH_DONOTCLIP = 0x002;
constexpr DWORD D3DXMESH_POINTS = 0x004;
constexpr DWORD D3DXMESH_RTPATCHES = 0x008;
constexpr DWORD D3DXMESH_NPATCHES = 0x4000;
constexpr DWORD D3DXMESH_VB_SYSTEMMEM = 0x010;
constexpr DWORD D3DXMESH_VB_MANAGED = 0x020;
constexpr DWORD D3DXMESH_VB_WRITEONLY = 0x040;
constexpr DWORD D3DXMESH_VB_DYNAMIC = 0x080;
constexpr DWORD D3DXMESH_VB_SOFTWAREPROCESSING = 0x8000;
constexpr DWORD D3DXMESH_IB_SYSTEMMEM = 0x100;
constexpr DWORD D3DXMESH_IB_MANAGED = 0x200;
constexpr DWORD D3DXMESH_IB_WRITEONLY = 0x400;
constexpr DWORD D3DXMESH_IB_DYNAMIC = 0x800;
constexpr DWORD D3DXMESH_IB_SOFTWAREPROCESSING = 0x10000;
constexpr DWORD D3DXMESH_VB_SHARE = 0x1000;
constexpr DWORD D3DXMESH_USEHWONLY = 0x2000;
constexpr DWORD D3DXMESH_SYSTEMMEM = 0x110;
constexpr DWORD D3DXMESH_MANAGED = 0x220;
constexpr DWORD D3DXMESH_WRITEONLY = 0x440;
constexpr DWORD D3DXMESH_DYNAMIC = 0x880;
constexpr DWORD D3DXMESH_SOFTWAREPROCESSING = 0x18000;

// Optimize / OptimizeInplace flags.
constexpr DWORD D3DXMESHOPT_COMPACT = 0x01000000;       // drop unused vertices and degenerate faces
constexpr DWORD D3DXMESHOPT_ATTRSORT = 0x02000000;      // faces sorted by attribute (stable)
constexpr DWORD D3DXMESHOPT_VERTEXCACHE = 0x04000000;   // accepted; implies ATTRSORT
constexpr DWORD D3DXMESHOPT_STRIPREORDER = 0x08000000;  // accepted; implies ATTRSORT
constexpr DWORD D3DXMESHOPT_IGNOREVERTS = 0x10000000;   // faces only, vertices untouched
constexpr DWORD D3DXMESHOPT_SHAREVB = 0x1000;

// "No neighbour" in adjacency arrays and "no such vertex" in point representatives.
constexpr DWORD D3DX_UNUSED_ADJACENCY = 0xFFFFFFFFu;

constexpr HRESULT D3DXERR_CANNOTMODIFYINDEXBUFFER = static_cast<HRESULT>(0x88760B54u);
constexpr HRESULT D3DXERR_INVALIDMESH = static_cast<HRESULT>(0x88760B55u);
constexpr HRESULT D3DXERR_CANNOTATTRSORT = static_cast<HRESULT>(0x88760B56u);
constexpr HRESULT D3DXERR_SKINNINGNOTSUPPORTED = static_cast<HRESULT>(0x88760B57u);
constexpr HRESULT D3DXERR_TOOMANYINFLUENCES = static_cast<HRESULT>(0x88760B58u);
