/*
 * Answers questions about adapters, display modes, formats and capabilities from a configured
 * system description, and decides whether a device may be created. The description says which
 * adapters, device types and formats exist, while the format table and the GL limits add what can
 * really be drawn. Most queries first look up the adapter, then the device type, and only then the
 * formats, so a bad adapter gives D3DERR_INVALIDCALL and a missing device type
 * D3DERR_NOTAVAILABLE. Device creation runs through the same capabilities that callers can query,
 * then hands over to the GL device factory.
 */
#include "render/device/d3d_object.h"

#include <algorithm>
#include <cstring>

#include "render/device/device_factory.h"
#include "render/device/format_info.h"
#include "render/device/gl_limits.h"
#include "render/device/vertex_program.h"

namespace {

// Gives 18 modes: the nine sizes in X8R8G8B8 first, then the same nine in R5G6B5, so mode 0 and
// mode 9 are both 640 x 480. Callers address modes by index, which makes this order visible to
// them.
std::vector<D3DDISPLAYMODE> StandardModes() {
  static const UINT sizes[][2] = {{640, 480},   {800, 600},   {1024, 768},
                                  {1152, 864},  {1280, 960},  {1280, 1024},
                                  {1600, 1200}, {1920, 1080}, {1920, 1200}};
  std::vector<D3DDISPLAYMODE> modes;
  for (D3DFORMAT f : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5})
    for (auto& s : sizes) modes.push_back({s[0], s[1], 60, f});
  return modes;
}

bool Contains(const std::vector<D3DFORMAT>& list, D3DFORMAT f) {
  return std::find(list.begin(), list.end(), f) != list.end();
}

// The destination must hold MAX_DEVICE_IDENTIFIER_STRING bytes. Longer text is cut to leave room
// for the zero: of 600 characters, 511 are kept.
void CopyText(char* dest, const std::string& text) {
  std::size_t n = std::min<std::size_t>(text.size(), MAX_DEVICE_IDENTIFIER_STRING - 1);
  std::memcpy(dest, text.data(), n);
  dest[n] = '\0';
}

}  // namespace

// The mode lists are settled once here, so counting and enumerating modes cannot disagree. modes_
// gets one entry per adapter in the same order, and one adapter index serves both arrays.
D3DObject::D3DObject(const D3DSystemConfig& config) : config_(config) {
  for (auto& a : config_.adapters) modes_.push_back(a.modes.empty() ? StandardModes() : a.modes);
}

ULONG D3DObject::AddRef() { return ++refs_; }

ULONG D3DObject::Release() {
  // The new count is kept in a local because refs_ no longer exists once the object has deleted
  // itself.
  ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

// The index is unsigned, so this one comparison covers every bad value. The null result is what
// callers turn into D3DERR_INVALIDCALL.
const D3DAdapterConfig* D3DObject::Adapter(UINT adapter) const {
  return adapter < config_.adapters.size() ? &config_.adapters[adapter] : nullptr;
}

// Types other than HAL and REF are reported as absent. An unknown adapter also gives false, so
// callers check the adapter first to be able to answer with a different error.
bool D3DObject::HasDeviceType(UINT adapter, D3DDEVTYPE type) const {
  const D3DAdapterConfig* a = Adapter(adapter);
  if (!a) return false;
  if (type == D3DDEVTYPE_HAL) return a->halAvailable;
  if (type == D3DDEVTYPE_REF) return a->refAvailable;
  return false;
}

UINT D3DObject::GetAdapterCount() { return static_cast<UINT>(config_.adapters.size()); }

HRESULT D3DObject::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER8* id) {
  const D3DAdapterConfig* a = Adapter(adapter);
  if (!a || !id) return D3DERR_INVALIDCALL;
  // Fields not set below, such as VendorId and WHQLLevel, are left at zero by this.
  std::memset(id, 0, sizeof(*id));
  CopyText(id->Driver, a->driver);
  CopyText(id->Description, a->description);
  id->DriverVersion = 0x0001000300000000LL;
  // Adding the index gives each adapter of the system a different identifier.
  id->DeviceIdentifier.Data1 = 0x70656c61u + adapter;
  return D3D_OK;
}

// An unknown adapter has zero modes rather than an error, so a loop over the count simply does
// nothing.
UINT D3DObject::GetAdapterModeCount(UINT adapter) {
  return adapter < modes_.size() ? static_cast<UINT>(modes_[adapter].size()) : 0;
}

HRESULT D3DObject::EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* displayMode) {
  if (adapter >= modes_.size() || mode >= modes_[adapter].size() || !displayMode)
    return D3DERR_INVALIDCALL;
  *displayMode = modes_[adapter][mode];
  return D3D_OK;
}

// This is the configured desktop mode. Nothing here requires it to appear in the list that
// EnumAdapterModes walks.
HRESULT D3DObject::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* displayMode) {
  const D3DAdapterConfig* a = Adapter(adapter);
  if (!a || !displayMode) return D3DERR_INVALIDCALL;
  *displayMode = a->desktopMode;
  return D3D_OK;
}

HRESULT D3DObject::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat,
                                   D3DFORMAT backBufferFormat, BOOL windowed) {
  const D3DAdapterConfig* a = Adapter(adapter);
  if (!a) return D3DERR_INVALIDCALL;
  if (!HasDeviceType(adapter, type)) return D3DERR_NOTAVAILABLE;
  if (!Contains(a->displayFormats, displayFormat) || !Contains(a->displayFormats, backBufferFormat))
    return D3DERR_NOTAVAILABLE;
  // A window shares the desktop, so its display format must be the current one; the back buffer
  // may still differ. With the default description, R5G6B5 as display format passes in full screen
  // but is refused when windowed, as the desktop is X8R8G8B8.
  if (windowed && displayFormat != a->desktopMode.Format) return D3DERR_NOTAVAILABLE;
  return D3D_OK;
}

HRESULT D3DObject::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                     DWORD usage, D3DRESOURCETYPE resourceType,
                                     D3DFORMAT checkFormat) {
  const D3DAdapterConfig* a = Adapter(adapter);
  if (!a) return D3DERR_INVALIDCALL;
  if (!HasDeviceType(adapter, type)) return D3DERR_NOTAVAILABLE;
  if (!Contains(a->displayFormats, adapterFormat)) return D3DERR_NOTAVAILABLE;
  FormatInfo f = GetFormatInfo(checkFormat);
  // Depth usage is settled before the switch because it follows its own rule: only plain surfaces
  // qualify, and the format must be a depth format that the adapter also lists. D3DFMT_D16
  // therefore passes as a surface and fails as a texture.
  if (usage & D3DUSAGE_DEPTHSTENCIL) {
    if (resourceType != D3DRTYPE_SURFACE || !f.depth || !Contains(a->depthFormats, checkFormat))
      return D3DERR_NOTAVAILABLE;
    return D3D_OK;
  }
  switch (resourceType) {
    case D3DRTYPE_SURFACE:
    case D3DRTYPE_TEXTURE:
    case D3DRTYPE_CUBETEXTURE:
      if (!f.texture) return D3DERR_NOTAVAILABLE;
      // Being usable as a texture is not enough for a render target; the format has to support
      // both.
      if ((usage & D3DUSAGE_RENDERTARGET) && !f.renderTarget) return D3DERR_NOTAVAILABLE;
      return D3D_OK;
    case D3DRTYPE_VERTEXBUFFER:
      return checkFormat == D3DFMT_VERTEXDATA ? D3D_OK : D3DERR_NOTAVAILABLE;
    case D3DRTYPE_INDEXBUFFER:
      return checkFormat == D3DFMT_INDEX16 || checkFormat == D3DFMT_INDEX32 ? D3D_OK
                                                                            : D3DERR_NOTAVAILABLE;
    default:
      return D3DERR_NOTAVAILABLE;
  }
}

HRESULT D3DObject::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type,
                                              D3DFORMAT surfaceFormat, BOOL,
                                              D3DMULTISAMPLE_TYPE multiSample) {
  const D3DAdapterConfig* a = Adapter(adapter);
  if (!a) return D3DERR_INVALIDCALL;
  if (!HasDeviceType(adapter, type)) return D3DERR_NOTAVAILABLE;
  FormatInfo f = GetFormatInfo(surfaceFormat);
  if (!f.renderTarget && !f.depth) return D3DERR_NOTAVAILABLE;
  if (multiSample == D3DMULTISAMPLE_NONE) return D3D_OK;
  // A count outside 2 to 16 is a wrong argument, while one inside it that the driver cannot reach
  // is merely unavailable. With a limit of 8 samples, 16 gives D3DERR_NOTAVAILABLE and 17 gives
  // D3DERR_INVALIDCALL.
  if (multiSample < 2 || multiSample > 16) return D3DERR_INVALIDCALL;
  return static_cast<int>(multiSample) <= GetGlLimits().maxSamples ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT D3DObject::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                          D3DFORMAT renderTargetFormat,
                                          D3DFORMAT depthStencilFormat) {
  const D3DAdapterConfig* a = Adapter(adapter);
  if (!a) return D3DERR_INVALIDCALL;
  if (!HasDeviceType(adapter, type)) return D3DERR_NOTAVAILABLE;
  // The formats are checked one by one and not as a pair, so every listed depth format matches
  // every format that can be a render target.
  if (!Contains(a->displayFormats, adapterFormat) ||
      !GetFormatInfo(renderTargetFormat).renderTarget ||
      !Contains(a->depthFormats, depthStencilFormat))
    return D3DERR_NOTAVAILABLE;
  return D3D_OK;
}

HRESULT D3DObject::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps) {
  const D3DAdapterConfig* a = Adapter(adapter);
  if (!a || !caps) return D3DERR_INVALIDCALL;
  if (!HasDeviceType(adapter, type)) return D3DERR_NOTAVAILABLE;
  const GlLimits& gl = GetGlLimits();
  // The answer is built in a local and copied out at the end, so a refused call leaves the
  // caller's record untouched.
  D3DCAPS8 c;
  std::memset(&c, 0, sizeof(c));
  c.DeviceType = type;
  c.AdapterOrdinal = adapter;
  c.Caps2 = D3DCAPS2_CANMANAGERESOURCE | D3DCAPS2_DYNAMICTEXTURES;
  // The REF can always render windowed; the switch in the description affects the HAL alone.
  if (type == D3DDEVTYPE_REF || a->halCanRenderWindowed) c.Caps2 |= D3DCAPS2_CANRENDERWINDOWED;
  c.Caps3 = D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD;
  c.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | 1;
  c.CursorCaps = D3DCURSORCAPS_COLOR;
  c.DevCaps = D3DDEVCAPS_EXECUTESYSTEMMEMORY | D3DDEVCAPS_TLVERTEXSYSTEMMEMORY |
              D3DDEVCAPS_TEXTURESYSTEMMEMORY | D3DDEVCAPS_DRAWPRIMTLVERTEX |
              D3DDEVCAPS_CANRENDERAFTERFLIP | D3DDEVCAPS_DRAWPRIMITIVES2 |
              D3DDEVCAPS_DRAWPRIMITIVES2EX;
  if (type == D3DDEVTYPE_HAL) {
    c.DevCaps |=
        D3DDEVCAPS_HWRASTERIZATION | D3DDEVCAPS_TEXTUREVIDEOMEMORY | D3DDEVCAPS_TLVERTEXVIDEOMEMORY;
    // Pure-device support is nested under hardware transform, so halPureDevice has no effect when
    // halHardwareTransform is false.
    if (a->halHardwareTransform) {
      c.DevCaps |= D3DDEVCAPS_HWTRANSFORMANDLIGHT;
      if (a->halPureDevice) c.DevCaps |= D3DDEVCAPS_PUREDEVICE;
    }
  } else {
    // Without this bit CreateDevice would refuse hardware or mixed vertex processing on the REF.
    // The pure-device bit is never set for it, so pure REF devices are refused.
    c.DevCaps |= D3DDEVCAPS_HWTRANSFORMANDLIGHT;
  }
  c.PrimitiveMiscCaps = D3DPMISCCAPS_MASKZ | D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW |
                        D3DPMISCCAPS_CULLCCW | D3DPMISCCAPS_COLORWRITEENABLE |
                        D3DPMISCCAPS_TSSARGTEMP | D3DPMISCCAPS_BLENDOP;
  if (type == D3DDEVTYPE_REF && a->refNullReference)
    c.PrimitiveMiscCaps |= D3DPMISCCAPS_NULLREFERENCE;
  // No W-buffer: depth is always a Z-buffer.
  c.RasterCaps = D3DPRASTERCAPS_DITHER | D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_FOGVERTEX |
                 D3DPRASTERCAPS_FOGTABLE | D3DPRASTERCAPS_MIPMAPLODBIAS | D3DPRASTERCAPS_ZBIAS |
                 D3DPRASTERCAPS_FOGRANGE | D3DPRASTERCAPS_ZFOG | D3DPRASTERCAPS_WFOG;
  c.ZCmpCaps = c.AlphaCmpCaps = 0xff;
  c.SrcBlendCaps = c.DestBlendCaps = 0x1fff;
  c.ShadeCaps = 0xffff;
  c.TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_PROJECTED |
                  D3DPTEXTURECAPS_CUBEMAP | D3DPTEXTURECAPS_MIPMAP | D3DPTEXTURECAPS_MIPCUBEMAP;
  c.TextureFilterCaps = c.CubeTextureFilterCaps = 0x03030300;
  c.TextureAddressCaps = 0x3f;
  c.LineCaps = 0x1f;
  // Texture limits follow the GL driver and can differ between machines, unlike the fixed values
  // around them.
  c.MaxTextureWidth = c.MaxTextureHeight = static_cast<DWORD>(gl.maxTextureSize);
  c.MaxTextureRepeat = 8192;
  c.MaxTextureAspectRatio = static_cast<DWORD>(gl.maxTextureSize);
  c.MaxAnisotropy = 16;
  c.MaxVertexW = 1e10f;
  c.GuardBandLeft = c.GuardBandTop = -16384.0f;
  c.GuardBandRight = c.GuardBandBottom = 16384.0f;
  c.StencilCaps = 0xff;
  c.FVFCaps = 8;  // eight texture coordinate sets
  c.TextureOpCaps = 0x03ffffff;
  c.MaxTextureBlendStages = D3DTEXTURE_SAMPLERS;
  c.MaxSimultaneousTextures = D3DTEXTURE_SAMPLERS;
  c.VertexProcessingCaps = D3DVTXPCAPS_TEXGEN | D3DVTXPCAPS_MATERIALSOURCE7 |
                           D3DVTXPCAPS_DIRECTIONALLIGHTS | D3DVTXPCAPS_POSITIONALLIGHTS |
                           D3DVTXPCAPS_LOCALVIEWER;
  c.MaxActiveLights = D3DMAXACTIVELIGHTS;
  c.MaxUserClipPlanes = 6;
  c.MaxPointSize = 64.0f;
  c.MaxPrimitiveCount = 0xffffff;
  c.MaxVertexIndex = 0xffffff;
  c.MaxStreams = 1;
  c.MaxStreamStride = 255;
  c.VertexShaderVersion = D3DVS_VERSION(1, 1);
  c.MaxVertexShaderConst = kVertexShaderConstants;
  c.PixelShaderVersion = D3DPS_VERSION(0, 0);
  *caps = c;
  return D3D_OK;
}

HRESULT D3DObject::CreateDevice(UINT adapter, D3DDEVTYPE type, D3DWINDOW focusWindow,
                                DWORD behaviorFlags, D3DPRESENT_PARAMETERS* params,
                                IDirect3DDevice8** device) {
  // Once this check has passed, the caller's pointer is cleared, so every later refusal in this
  // method leaves it null.
  if (!device) return D3DERR_INVALIDCALL;
  *device = nullptr;
  const D3DAdapterConfig* a = Adapter(adapter);
  if (!a || !params) return D3DERR_INVALIDCALL;
  if (!HasDeviceType(adapter, type)) return D3DERR_NOTAVAILABLE;
  // Only HAL and REF get past the check above, so "not HAL" means REF here. A configured failure
  // is returned before the behaviour flags are looked at, so it also hides a mistake in them.
  HRESULT forced = type == D3DDEVTYPE_HAL ? a->halCreateResult : a->refCreateResult;
  if (FAILED(forced)) return forced;
  DWORD vp =
      behaviorFlags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                       D3DCREATE_MIXED_VERTEXPROCESSING);
  // Exactly one kind of vertex processing; a pure device needs hardware processing.
  if (vp != D3DCREATE_SOFTWARE_VERTEXPROCESSING && vp != D3DCREATE_HARDWARE_VERTEXPROCESSING &&
      vp != D3DCREATE_MIXED_VERTEXPROCESSING)
    return D3DERR_INVALIDCALL;
  if ((behaviorFlags & D3DCREATE_PUREDEVICE) && vp != D3DCREATE_HARDWARE_VERTEXPROCESSING)
    return D3DERR_INVALIDCALL;
  D3DCAPS8 caps;
  // The result needs no check: adapter, type and pointer have already passed everything this call
  // can refuse.
  GetDeviceCaps(adapter, type, &caps);
  // Mixed processing needs the hardware transform bit as well, because part of its work may run in
  // hardware.
  if ((vp != D3DCREATE_SOFTWARE_VERTEXPROCESSING) &&
      !(caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT))
    return D3DERR_INVALIDCALL;
  // Asking for hardware processing is not enough for a pure device; the capability must be present
  // too, and it can be switched off on its own.
  if ((behaviorFlags & D3DCREATE_PUREDEVICE) && !(caps.DevCaps & D3DDEVCAPS_PUREDEVICE))
    return D3DERR_INVALIDCALL;
  D3DDEVICE_CREATION_PARAMETERS creation{adapter, type, focusWindow, behaviorFlags};
  return CreateGlDevice(this, creation, caps, *params, device);
}

// A wrong SDK version and an unavailable system both give null, and neither reaches the GL probe.
// On success the caller holds the reference and must Release it.
IDirect3D8* Direct3DCreate8WithConfig(UINT sdkVersion, const D3DSystemConfig& config) {
  if (sdkVersion != D3D_SDK_VERSION || !config.available) return nullptr;
  GetGlLimits();  // probe GL once, early, before programs make their own contexts current
  return new D3DObject(config);
}
