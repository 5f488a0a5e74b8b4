// The windowed device the frame benchmarks draw with: an X8R8G8B8 back buffer of the given
// size with a D24X8 depth buffer, through the default adapter.
#pragma once

#include "render/device/d3d8.h"

inline bool CreateBenchDevice(IDirect3D8** d3d, IDirect3DDevice8** dev, UINT width, UINT height) {
  *d3d = Direct3DCreate8(D3D_SDK_VERSION);
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = width;
  pp.BackBufferHeight = height;
  pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp.Windowed = TRUE;
  pp.EnableAutoDepthStencil = TRUE;
  pp.AutoDepthStencilFormat = D3DFMT_D24X8;
  return *d3d && (*d3d)->CreateDevice(0, D3DDEVTYPE_HAL, nullptr,
                                      D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, dev) == D3D_OK;
}
