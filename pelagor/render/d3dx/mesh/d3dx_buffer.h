// A reference-counted block of bytes handed out by the mesh helpers and loaders
// (materials, adjacency, remaps, hit lists).
#pragma once

#include "render/device/d3d8.h"

class ID3DXBuffer : public IDirect3DUnknown8 {
 public:
  // The first byte of the block (never null, also for an empty block).
  virtual void* GetBufferPointer() = 0;
  virtual DWORD GetBufferSize() = 0;
};
using LPD3DXBUFFER = ID3DXBuffer*;

// A new zero-filled block of numBytes bytes with one reference.
// D3DERR_INVALIDCALL without an out pointer, E_OUTOFMEMORY when it cannot be had.
HRESULT D3DXCreateBuffer(DWORD numBytes, ID3DXBuffer** buffer);
