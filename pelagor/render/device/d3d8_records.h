// The plain records the device takes and gives: lights, materials, presentation
// parameters, display modes, capabilities and resource descriptions. Light and
// material records are stored in files byte for byte.
#pragma once

#include "render/device/d3d8_enums.h"

// A forward declaration is enough because these records only hold pointers to the window, which
// keeps d3d8_window.h out of this header.
class D3DPresentWindow;

struct D3DLIGHT8 {
  D3DLIGHTTYPE Type;
  D3DCOLORVALUE Diffuse;
  D3DCOLORVALUE Specular;
  D3DCOLORVALUE Ambient;
  D3DVECTOR Position;
  D3DVECTOR Direction;
  float Range;
  float Falloff;
  float Attenuation0;
  float Attenuation1;
  float Attenuation2;
  float Theta;
  float Phi;
};
// 4 (Type) + 3 x 16 (colours) + 2 x 12 (vectors) + 7 x 4 (floats) = 104, so there is no padding.
// The check catches a changed size but not two swapped fields of equal size, which would misread
// stored lights just as badly.
static_assert(sizeof(D3DLIGHT8) == 104);

struct D3DMATERIAL8 {
  D3DCOLORVALUE Diffuse;
  D3DCOLORVALUE Ambient;
  D3DCOLORVALUE Specular;
  D3DCOLORVALUE Emissive;
  float Power;
};
// Four colours of 16 bytes and one float make 68. As with lights, field order is part of the
// stored form although only the size is checked here.
static_assert(sizeof(D3DMATERIAL8) == 68);

struct D3DRECT {
  LONG x1, y1, x2, y2;
};

struct D3DVIEWPORT8 {
  DWORD X;
  DWORD Y;
  DWORD Width;
  DWORD Height;
  float MinZ;
  float MaxZ;
};

// The window a device presents into (null: an off-screen device, see d3d8_window.h).
using D3DWINDOW = D3DPresentWindow*;

struct D3DPRESENT_PARAMETERS {
  UINT BackBufferWidth;
  UINT BackBufferHeight;
  D3DFORMAT BackBufferFormat;
  UINT BackBufferCount;
  D3DMULTISAMPLE_TYPE MultiSampleType;
  D3DSWAPEFFECT SwapEffect;
  D3DWINDOW hDeviceWindow;
  BOOL Windowed;
  BOOL EnableAutoDepthStencil;
  D3DFORMAT AutoDepthStencilFormat;
  DWORD Flags;
  UINT FullScreen_RefreshRateInHz;
  UINT FullScreen_PresentationInterval;
};

// Filled by position elsewhere, as in {1280, 1024, 60, D3DFMT_X8R8G8B8}. The first three fields
// share a type, so reordering them would still compile and mix up the values.
struct D3DDISPLAYMODE {
  UINT Width;
  UINT Height;
  UINT RefreshRate;
  D3DFORMAT Format;
};

// D3DObject::CreateDevice fills this by position from its own arguments, so the field order must
// stay adapter, type, focus window, flags.
struct D3DDEVICE_CREATION_PARAMETERS {
  UINT AdapterOrdinal;
  D3DDEVTYPE DeviceType;
  D3DWINDOW hFocusWindow;
  DWORD BehaviorFlags;
};

struct D3DGUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};

// The size includes the closing zero, so the longest text that fits has 511 characters.
constexpr UINT MAX_DEVICE_IDENTIFIER_STRING = 512;

struct D3DADAPTER_IDENTIFIER8 {
  char Driver[MAX_DEVICE_IDENTIFIER_STRING];
  char Description[MAX_DEVICE_IDENTIFIER_STRING];
  std::int64_t DriverVersion;
  DWORD VendorId;
  DWORD DeviceId;
  DWORD SubSysId;
  DWORD Revision;
  D3DGUID DeviceIdentifier;
  DWORD WHQLLevel;
};

struct D3DSURFACE_DESC {
  D3DFORMAT Format;
  D3DRESOURCETYPE Type;
  DWORD Usage;
  D3DPOOL Pool;
  UINT Size;
  D3DMULTISAMPLE_TYPE MultiSampleType;
  UINT Width;
  UINT Height;
};

struct D3DVERTEXBUFFER_DESC {
  D3DFORMAT Format;
  D3DRESOURCETYPE Type;
  DWORD Usage;
  D3DPOOL Pool;
  UINT Size;
  DWORD FVF;
};

struct D3DINDEXBUFFER_DESC {
  D3DFORMAT Format;
  D3DRESOURCETYPE Type;
  DWORD Usage;
  D3DPOOL Pool;
  UINT Size;
};

// A gamma ramp: 256 entries per channel, the output level of each input level x 257.
struct D3DGAMMARAMP {
  // The factor 257 spreads 0..255 over the whole WORD range: 255 x 257 = 65535. A ramp that
  // changes nothing holds i x 257 at entry i, for example 32896 at 128.
  WORD red[256];
  WORD green[256];
  WORD blue[256];
};

// Step from row to row by Pitch, which counts bytes, and not by width times pixel size, since rows
// may be padded.
struct D3DLOCKED_RECT {
  int Pitch;
  void* pBits;
};

// D3DObject::GetDeviceCaps zeroes the record before filling it, so a field it does not set, such
// as MaxVolumeExtent or MaxVertexBlendMatrices, reads as 0, meaning unsupported.
struct D3DCAPS8 {
  D3DDEVTYPE DeviceType;
  UINT AdapterOrdinal;
  DWORD Caps;
  DWORD Caps2;
  DWORD Caps3;
  DWORD PresentationIntervals;
  DWORD CursorCaps;
  DWORD DevCaps;
  DWORD PrimitiveMiscCaps;
  DWORD RasterCaps;
  DWORD ZCmpCaps;
  DWORD SrcBlendCaps;
  DWORD DestBlendCaps;
  DWORD AlphaCmpCaps;
  DWORD ShadeCaps;
  DWORD TextureCaps;
  DWORD TextureFilterCaps;
  DWORD CubeTextureFilterCaps;
  DWORD VolumeTextureFilterCaps;
  DWORD TextureAddressCaps;
  DWORD VolumeTextureAddressCaps;
  DWORD LineCaps;
  DWORD MaxTextureWidth;
  DWORD MaxTextureHeight;
  DWORD MaxVolumeExtent;
  DWORD MaxTextureRepeat;
  DWORD MaxTextureAspectRatio;
  DWORD MaxAnisotropy;
  float MaxVertexW;
  float GuardBandLeft;
  float GuardBandTop;
  float GuardBandRight;
  float GuardBandBottom;
  float ExtentsAdjust;
  DWORD StencilCaps;
  DWORD FVFCaps;
  DWORD TextureOpCaps;
  DWORD MaxTextureBlendStages;
  DWORD MaxSimultaneousTextures;
  DWORD VertexProcessingCaps;
  DWORD MaxActiveLights;
  DWORD MaxUserClipPlanes;
  DWORD MaxVertexBlendMatrices;
  DWORD MaxVertexBlendMatrixIndex;
  float MaxPointSize;
  DWORD MaxPrimitiveCount;
  DWORD MaxVertexIndex;
  DWORD MaxStreams;
  DWORD MaxStreamStride;
  DWORD VertexShaderVersion;
  DWORD MaxVertexShaderConst;
  DWORD PixelShaderVersion;
  float MaxPixelShaderValue;
};
