// The Direct3D object: adapters, modes, capabilities and format checks of the
// configured system, and device creation.
#pragma once

#include <atomic>

#include "render/device/d3d8_system.h"

// Lifetime goes by reference count, not by scope: the count starts at one and the destructor is
// protected, so an object has to be made with new and given up through Release.
class D3DObject final : public IDirect3D8 {
 public:
  explicit D3DObject(const D3DSystemConfig& config);

  ULONG AddRef() override;
  ULONG Release() override;
  UINT GetAdapterCount() override;
  HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags,
                               D3DADAPTER_IDENTIFIER8* identifier) override;
  UINT GetAdapterModeCount(UINT adapter) override;
  HRESULT EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* displayMode) override;
  HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* displayMode) override;
  HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat,
                          D3DFORMAT backBufferFormat, BOOL windowed) override;
  HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                            D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override;
  HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat,
                                     BOOL windowed, D3DMULTISAMPLE_TYPE multiSample) override;
  HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                 D3DFORMAT renderTargetFormat,
                                 D3DFORMAT depthStencilFormat) override;
  HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps) override;
  HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, D3DWINDOW focusWindow, DWORD behaviorFlags,
                       D3DPRESENT_PARAMETERS* params, IDirect3DDevice8** device) override;

  // Adapter and HasDeviceType are no part of IDirect3D8, so a caller needs a D3DObject pointer to
  // reach them. The returned configuration is const: it can be read but not changed through this
  // pointer.
  const D3DAdapterConfig* Adapter(UINT adapter) const;
  bool HasDeviceType(UINT adapter, D3DDEVTYPE type) const;

 protected:
  ~D3DObject() override = default;

 private:
  // Held by value, so changes to the caller's structure after construction do not reach this
  // object.
  D3DSystemConfig config_;
  std::vector<std::vector<D3DDISPLAYMODE>> modes_;
  // Starts at one, the creator's own reference. Atomic, so counts changed from several threads do
  // not lose an update.
  std::atomic<ULONG> refs_{1};
};
