// CRenderTarget: a cube render target of the texture library (ids 1001 ... 1029).
#pragma once

#include <cstdint>

#include "render/device/d3d8.h"

class CRenderTarget {
 public:
  static constexpr int kNameSize = 256;

  CRenderTarget();
  ~CRenderTarget();
  CRenderTarget(const CRenderTarget&) = delete;
  CRenderTarget& operator=(const CRenderTarget&) = delete;

  // Refuses a null owner; a size of 0 keeps the current edge size (32, 64, 128, 256, 512).
  HRESULT Create(IDirect3DDevice8* device, void* owner, int size, int interval);
  void Release();

  char m_name[kNameSize] = {};
  IDirect3DCubeTexture8* m_cube = nullptr;
  IDirect3DSurface8* m_depth = nullptr;
  std::uint16_t m_edge = 256;
  void* m_owner = nullptr;
  int m_interval = 1;
  std::uintptr_t m_treeItem = 0;
};
