/*
 * Builds the list of usable adapters, devices and modes, and picks the device and mode to start
 * with. EnumerateDevices gathers each adapter's modes and formats, then tests every format per
 * device type: the device check, a behaviour from ConfirmBehavior and, if wanted, a depth format
 * from FindDepthFormat. Modes whose format passed go into the device record, and DefaultModeIndex
 * chooses among them. ApplyRequestedMode works later on a finished DeviceRecord, moving its
 * current mode to a requested size.
 */
#include "render/framework/device_enumeration.h"

#include <algorithm>

#include "render/framework/framework_errors.h"

namespace framework {
namespace {

struct DepthCandidate {
  int format;
  int maxDepthBits;
  int maxStencilBits;
};

// Order matters, as FindDepthFormat takes the first entry that passes. A minimum of 16 depth and 0
// stencil bits tries D16 first; 16 and 1 skips D15S1 for its 15 depth bits and starts at D24S8; a
// 32-bit minimum leaves only D32.
constexpr DepthCandidate kDepthCandidates[] = {
    {kFormatD16, 16, 0},   {kFormatD15S1, 15, 1},   {kFormatD24X8, 24, 0},
    {kFormatD24S8, 24, 8}, {kFormatD24X4S4, 24, 4}, {kFormatD32, 32, 0},
};

bool IsTrueColour(int format) { return format >= kFormatR8G8B8 && format <= kFormatX8R8G8B8; }

// A request for any other bit count, such as 24, fits no format.
bool FitsBits(int format, int bits) {
  if (bits == 32) return format == kFormatA8R8G8B8 || format == kFormatX8R8G8B8;
  if (bits == 16) return format == kFormatR5G6B5 || format == kFormatX1R5G5B5;
  return false;
}

// The first behaviour the framework accepts for a format, 0 when none.
DWORD ConfirmBehavior(const DeviceCapsBits& caps, UINT adapter, int deviceType, int format,
                      const AcceptDeviceFn& accept) {
  const bool hwtl = (caps.devCaps & kDevCapsHwTransformAndLight) != 0;
  const bool pure = (caps.devCaps & kDevCapsPureDevice) != 0;
  // An empty accept function counts as consent to every behaviour.
  auto ok = [&](DWORD behavior) {
    return !accept || SUCCEEDED(accept(adapter, deviceType, behavior, format));
  };
  if (hwtl && pure && ok(kCreateHardwareVp | kCreatePureDevice))
    return kCreateHardwareVp | kCreatePureDevice;
  if (hwtl && ok(kCreateHardwareVp)) return kCreateHardwareVp;
  if (hwtl && ok(kCreateMixedVp)) return kCreateMixedVp;
  // Software vertex processing is offered without a capability test, so 0 comes back only when the
  // accept function refuses it too.
  if (ok(kCreateSoftwareVp)) return kCreateSoftwareVp;
  return 0;
}

}  // namespace

int FindDepthFormat(DisplayQuery& query, UINT adapter, int deviceType, int backBufferFormat,
                    int minDepthBits, int minStencilBits) {
  for (const DepthCandidate& c : kDepthCandidates) {
    if (minDepthBits > c.maxDepthBits || minStencilBits > c.maxStencilBits) continue;
    // Both checks are needed: the format must exist as a depth surface and also match the back
    // buffer. The display format is taken to be the same as the back-buffer format.
    if (query.CheckDepthFormat(adapter, deviceType, backBufferFormat, c.format) &&
        query.CheckDepthMatch(adapter, deviceType, backBufferFormat, backBufferFormat, c.format)) {
      return c.format;
    }
  }
  return 0;
}

UINT DefaultModeIndex(const std::vector<ModeRecord>& modes) {
  // A true-colour 1280 x 960 mode, else a true-colour 1024 x 768 one; a mode of
  // one of these sizes in another format when neither exists.
  const UINT none = static_cast<UINT>(modes.size());
  // Slots in order of preference: true-colour 1280 x 960, true-colour 1024 x 768, then the same
  // sizes in other formats. A 16-bit 1280 x 960 mode has rank 2 and loses to a true-colour 1024 x
  // 768 mode at rank 1. Each slot keeps its first match; with all slots empty the result is 0,
  // also for an empty list.
  UINT best[4] = {none, none, none, none};
  for (UINT i = 0; i < modes.size(); ++i) {
    const ModeRecord& m = modes[i];
    int size = -1;
    if (m.width == 1280 && m.height == 960) size = 0;
    if (m.width == 1024 && m.height == 768) size = 1;
    if (size < 0) continue;
    const int rank = IsTrueColour(m.format) ? size : 2 + size;
    if (best[rank] == none) best[rank] = i;
  }
  for (UINT b : best) {
    if (b != none) return b;
  }
  return 0;
}

EnumerationResult EnumerateDevices(DisplayQuery& query, const DepthRequest& depth,
                                   const AcceptDeviceFn& accept) {
  EnumerationResult out;
  out.minDepthBits = depth.minDepthBits;
  bool halExists = false;
  bool halWindowed = false;
  bool halDesktop = false;
  bool halHasModes = false;

  const UINT adapterCount = std::min(query.AdapterCount(), kMaxAdapters);
  for (UINT a = 0; a < adapterCount; ++a) {
    AdapterRecord adapter;
    adapter.description = query.AdapterDescription(a);
    if (!query.DesktopMode(a, adapter.desktop)) continue;

    std::vector<DisplayModeInfo> modes;
    // The desktop format is put at index 0 even if no listed mode uses it. The windowed tests
    // below (f == 0 and confirmed[0]) depend on that position.
    std::vector<int> formats{adapter.desktop.format};
    for (const DisplayModeInfo& m : query.Modes(a)) {
      if (m.width < 640 || m.height < 400) continue;
      // Refresh rates are not kept, so the same mode at 60 and 75 Hz arrives as two equal entries;
      // one is enough.
      const bool repeat = std::any_of(modes.begin(), modes.end(), [&](const DisplayModeInfo& k) {
        return k.width == m.width && k.height == m.height && k.format == m.format;
      });
      if (repeat) continue;
      modes.push_back(m);
      if (std::find(formats.begin(), formats.end(), m.format) == formats.end())
        formats.push_back(m.format);
    }
    // Higher format numbers come first, so 16-bit R5G6B5 (23) sorts ahead of X8R8G8B8 (22); within
    // a format, sizes rise. Mode indices, including currentMode, refer to this order.
    std::stable_sort(modes.begin(), modes.end(),
                     [](const DisplayModeInfo& x, const DisplayModeInfo& y) {
                       if (x.format != y.format) return x.format > y.format;
                       if (x.width != y.width) return x.width < y.width;
                       return x.height < y.height;
                     });

    for (int type : {kDeviceTypeHal, kDeviceTypeRef}) {
      DeviceCapsBits caps;
      if (!query.Caps(a, type, caps)) continue;
      DeviceRecord device;
      device.deviceType = type;
      device.description = type == kDeviceTypeHal ? "HAL" : "REF";

      // These three arrays run parallel to formats; a format that fails a step stays unconfirmed
      // and its modes are dropped below.
      std::vector<bool> confirmed(formats.size(), false);
      std::vector<DWORD> behaviors(formats.size(), 0);
      std::vector<int> depthFormats(formats.size(), 0);
      for (std::size_t f = 0; f < formats.size(); ++f) {
        if (!query.CheckDeviceType(a, type, formats[f], false)) continue;
        // The HAL flags are set before the behaviour and depth checks, so they can tell a missing
        // HAL from one that was found but rejected.
        if (type == kDeviceTypeHal) {
          halExists = true;
          if (caps.caps2 & kCaps2CanRenderWindowed) {
            halWindowed = true;
            if (f == 0) halDesktop = true;
          }
        }
        const DWORD behavior = ConfirmBehavior(caps, a, type, formats[f], accept);
        if (behavior == 0) continue;
        if (depth.useDepthBuffer) {
          int found = 0;
          // Lowers the depth requirement until a format is found: a minimum of 24 tries 24, then
          // 16. The stencil minimum is never lowered. Each format starts again from the requested
          // minimum, so out.minDepthBits holds the last value tried, not the lowest.
          for (int bits : {32, 24, 16}) {
            if (bits > depth.minDepthBits) continue;
            out.minDepthBits = bits;
            found = FindDepthFormat(query, a, type, formats[f], bits, depth.minStencilBits);
            if (found != 0) break;
          }
          if (found == 0) continue;
          depthFormats[f] = found;
        }
        behaviors[f] = behavior;
        confirmed[f] = true;
      }

      for (const DisplayModeInfo& m : modes) {
        if (device.modes.size() >= kMaxModesPerDevice) break;
        // The search always succeeds, because the format of each kept mode was added to formats
        // above.
        const auto f = static_cast<std::size_t>(
            std::find(formats.begin(), formats.end(), m.format) - formats.begin());
        if (!confirmed[f]) continue;
        device.modes.push_back({m.width, m.height, m.format, behaviors[f], depthFormats[f]});
        if (type == kDeviceTypeHal) halHasModes = true;
      }
      device.currentMode = DefaultModeIndex(device.modes);
      // A window shares the desktop's format, so windowed use needs that format confirmed as well
      // as the capability bit.
      if (confirmed[0] && (caps.caps2 & kCaps2CanRenderWindowed)) {
        device.canDoWindowed = true;
        device.windowed = true;
      }
      if (!device.modes.empty() && adapter.devices.size() < kMaxDevicesPerAdapter) {
        adapter.devices.push_back(std::move(device));
      }
    }
    if (!adapter.devices.empty()) out.adapters.push_back(std::move(adapter));
  }

  if (out.adapters.empty()) {
    out.result = ErrNoCompatibleDevices;
    return out;
  }
  // The first device able to run windowed wins. HAL is enumerated before REF, so within an adapter
  // REF is chosen only when its HAL device is absent or cannot run windowed. The notice then gives
  // the first reason that applies, from no HAL at all to a mismatch with the desktop format.
  for (UINT a = 0; a < out.adapters.size(); ++a) {
    AdapterRecord& adapter = out.adapters[a];
    for (UINT d = 0; d < adapter.devices.size(); ++d) {
      if (!adapter.devices[d].windowed) continue;
      adapter.currentDevice = d;
      out.currentAdapter = a;
      out.windowed = true;
      if (adapter.devices[d].deviceType == kDeviceTypeRef) {
        if (!halExists)
          out.notice = ErrNoHardwareDevice;
        else if (!halHasModes)
          out.notice = ErrHalNotCompatible;
        else if (!halWindowed)
          out.notice = ErrNoWindowedHal;
        else if (!halDesktop)
          out.notice = ErrNoDesktopHal;
        else
          out.notice = ErrNoHalThisMode;
      }
      return out;
    }
  }
  // The adapters stay in the result here, unlike the empty list returned with
  // ErrNoCompatibleDevices.
  out.result = ErrNoWindowableDevices;
  return out;
}

void ApplyRequestedMode(DeviceRecord& device, int& requestedWidth, int& requestedHeight,
                        int requestedBits) {
  UINT widest = 0;
  for (const ModeRecord& m : device.modes) widest = std::max(widest, m.width);
  // Clamps only when the widest mode is exactly 1280 or 1024: asking for 1600 x 1200 on a device
  // that stops at 1280 becomes 1280 x 1024.
  if (widest == 1280 && requestedWidth > 1280) {
    requestedWidth = 1280;
    requestedHeight = 1024;
  } else if (widest == 1024 && requestedWidth > 1024) {
    requestedWidth = 1024;
    requestedHeight = 768;
  }
  for (UINT i = 0; i < device.modes.size(); ++i) {
    const ModeRecord& m = device.modes[i];
    if (static_cast<int>(m.width) != requestedWidth ||
        static_cast<int>(m.height) != requestedHeight)
      continue;
    // Set before the bit test, so if no mode of this size fits requestedBits, the last one of the
    // size stays current.
    device.currentMode = i;
    if (FitsBits(m.format, requestedBits)) break;
  }
  // If no mode had the requested size, the earlier current mode stands and the request is
  // rewritten to it. With an empty mode list the request keeps its possibly clamped values.
  if (const ModeRecord* m = device.CurrentMode()) {
    requestedWidth = static_cast<int>(m->width);
    requestedHeight = static_cast<int>(m->height);
  }
}

}  // namespace framework
