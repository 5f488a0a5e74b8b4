/*
 * Forwards each display question to the IDirect3D8 object and translates between the framework's
 * plain ints and Direct3D's enum types. Answers are copied into the framework's own structs, so
 * callers need no Direct3D types. Failure codes do not get out: they become false, an empty string
 * or a left-out mode. Nothing is cached, so each call asks Direct3D again.
 */
#include "render/framework/d3d8_display_query.h"

#include <cstring>

namespace framework {
namespace {

// Plain casts, with no range check: the framework's format and device numbers must equal the
// Direct3D values.
D3DDEVTYPE Type(int t) { return static_cast<D3DDEVTYPE>(t); }
D3DFORMAT Format(int f) { return static_cast<D3DFORMAT>(f); }

}  // namespace

UINT D3D8DisplayQuery::AdapterCount() { return d3d_->GetAdapterCount(); }

std::string D3D8DisplayQuery::AdapterDescription(UINT adapter) {
  D3DADAPTER_IDENTIFIER8 id{};
  if (FAILED(d3d_->GetAdapterIdentifier(adapter, 0, &id))) return std::string();
  // strnlen bounds the read to the array, so a description that fills it without a terminator is
  // still read within limits.
  return std::string(id.Description, strnlen(id.Description, sizeof id.Description));
}

// On failure mode keeps what the caller had in it.
bool D3D8DisplayQuery::DesktopMode(UINT adapter, DisplayModeInfo& mode) {
  D3DDISPLAYMODE m{};
  if (FAILED(d3d_->GetAdapterDisplayMode(adapter, &m))) return false;
  mode = {m.Width, m.Height, static_cast<int>(m.Format)};
  return true;
}

std::vector<DisplayModeInfo> D3D8DisplayQuery::Modes(UINT adapter) {
  std::vector<DisplayModeInfo> modes;
  const UINT count = d3d_->GetAdapterModeCount(adapter);
  for (UINT i = 0; i < count; ++i) {
    D3DDISPLAYMODE m{};
    // A mode that cannot be read is skipped, so the result may be shorter than the count and its
    // indices need not match Direct3D's mode numbers.
    if (SUCCEEDED(d3d_->EnumAdapterModes(adapter, i, &m))) {
      modes.push_back({m.Width, m.Height, static_cast<int>(m.Format)});
    }
  }
  return modes;
}

// Copies just the three capability words enumeration uses; caps is unchanged on failure.
bool D3D8DisplayQuery::Caps(UINT adapter, int deviceType, DeviceCapsBits& caps) {
  D3DCAPS8 c{};
  if (FAILED(d3d_->GetDeviceCaps(adapter, Type(deviceType), &c))) return false;
  caps.devCaps = c.DevCaps;
  caps.caps2 = c.Caps2;
  caps.primitiveMiscCaps = c.PrimitiveMiscCaps;
  return true;
}

bool D3D8DisplayQuery::CheckDeviceType(UINT adapter, int deviceType, int format, bool windowed) {
  // The same format is passed for the display and the back buffer, so a mix of the two is not
  // tested here.
  return SUCCEEDED(d3d_->CheckDeviceType(adapter, Type(deviceType), Format(format), Format(format),
                                         windowed ? TRUE : FALSE));
}

bool D3D8DisplayQuery::CheckDepthFormat(UINT adapter, int deviceType, int adapterFormat,
                                        int depthFormat) {
  // Asks whether the format can serve as a depth-stencil surface at all. Whether it works together
  // with a given back buffer is the separate question of CheckDepthMatch.
  return SUCCEEDED(d3d_->CheckDeviceFormat(adapter, Type(deviceType), Format(adapterFormat),
                                           D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                           Format(depthFormat)));
}

bool D3D8DisplayQuery::CheckDepthMatch(UINT adapter, int deviceType, int adapterFormat,
                                       int backBufferFormat, int depthFormat) {
  return SUCCEEDED(d3d_->CheckDepthStencilMatch(adapter, Type(deviceType), Format(adapterFormat),
                                                Format(backBufferFormat), Format(depthFormat)));
}

bool D3D8DisplayQuery::CheckMultiSample(UINT adapter, int deviceType, int format, bool windowed,
                                        int type) {
  return SUCCEEDED(d3d_->CheckDeviceMultiSampleType(adapter, Type(deviceType), Format(format),
                                                    windowed ? TRUE : FALSE,
                                                    static_cast<D3DMULTISAMPLE_TYPE>(type)));
}

}  // namespace framework
