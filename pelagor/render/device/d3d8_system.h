// Creating the Direct3D object, and the description of the system it reports: the
// adapters, their display modes and which device types exist. Tests replace the
// description to walk every road of enumeration, fallback and device loss.
#pragma once

#include <string>
#include <vector>

#include "render/device/d3d8_interfaces.h"

struct D3DAdapterConfig {
  std::string description = "OpenGL 3.3 adapter";
  std::string driver = "pelagor-gl";
  D3DDISPLAYMODE desktopMode = {1280, 1024, 60, D3DFMT_X8R8G8B8};
  // Display modes in the order enumeration reports them. Empty: a standard list of
  // sizes from 640 x 480 to 1920 x 1200 in X8R8G8B8 and R5G6B5 at 60 Hz.
  std::vector<D3DDISPLAYMODE> modes;
  // Formats CheckDeviceType accepts as display and back-buffer format.
  std::vector<D3DFORMAT> displayFormats = {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_R8G8B8,
                                           D3DFMT_R5G6B5, D3DFMT_X1R5G5B5};
  // Depth-stencil formats CheckDeviceFormat accepts.
  std::vector<D3DFORMAT> depthFormats = {D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D24S8, D3DFMT_D32};

  bool halAvailable = true;          // drawn by the GL driver
  bool refAvailable = true;          // drawn by the software rasteriser
  bool halCanRenderWindowed = true;  // D3DCAPS2_CANRENDERWINDOWED on the HAL
  bool halHardwareTransform = true;  // D3DDEVCAPS_HWTRANSFORMANDLIGHT on the HAL
  bool halPureDevice = true;         // D3DDEVCAPS_PUREDEVICE on the HAL
  bool refNullReference = false;     // D3DPMISCCAPS_NULLREFERENCE on the REF
  HRESULT halCreateResult = S_OK;    // a failure here makes CreateDevice on the HAL fail
  HRESULT refCreateResult = S_OK;    // likewise for the REF
};

struct D3DSystemConfig {
  bool available = true;  // false: Direct3DCreate8 answers null
  std::vector<D3DAdapterConfig> adapters = {D3DAdapterConfig{}};
};

// The description used by Direct3DCreate8 from now on (process-wide).
void Direct3DSetSystemConfig(const D3DSystemConfig& config);
// Back to the default description.
void Direct3DResetSystemConfig();
D3DSystemConfig Direct3DGetSystemConfig();

// Creates the object with the current description; null when the SDK version is not
// D3D_SDK_VERSION or the description says Direct3D is not available.
IDirect3D8* Direct3DCreate8(UINT sdkVersion);
// Creates the object with the given description.
IDirect3D8* Direct3DCreate8WithConfig(UINT sdkVersion, const D3DSystemConfig& config);
