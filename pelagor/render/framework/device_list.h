// The framework's list of adapters, their devices and the display modes each
// device can use, as enumeration builds it and dialog 144 edits it.
#pragma once

#include <string>
#include <vector>

#include "render/d3d_base_types.h"

namespace framework {

constexpr UINT kMaxAdapters = 10;
constexpr UINT kMaxDevicesPerAdapter = 5;
constexpr UINT kMaxModesPerDevice = 150;

// Numbers as the device layer uses them.
constexpr int kDeviceTypeHal = 1;
constexpr int kDeviceTypeRef = 2;

constexpr int kFormatR8G8B8 = 20;
constexpr int kFormatA8R8G8B8 = 21;
constexpr int kFormatX8R8G8B8 = 22;
constexpr int kFormatR5G6B5 = 23;
constexpr int kFormatX1R5G5B5 = 24;

constexpr int kFormatD32 = 71;
constexpr int kFormatD15S1 = 73;
constexpr int kFormatD24S8 = 75;
constexpr int kFormatD24X8 = 77;
constexpr int kFormatD24X4S4 = 79;
constexpr int kFormatD16 = 80;

constexpr DWORD kCreatePureDevice = 0x10;
constexpr DWORD kCreateSoftwareVp = 0x20;
constexpr DWORD kCreateHardwareVp = 0x40;
constexpr DWORD kCreateMixedVp = 0x80;

// A display mode as the adapter reports it (refresh rates are not kept).
struct DisplayModeInfo {
  UINT width = 0;
  UINT height = 0;
  int format = 0;
};

struct ModeRecord {
  UINT width = 0;
  UINT height = 0;
  int format = 0;
  DWORD behavior = 0;
  int depthStencilFormat = 0;
};

struct DeviceRecord {
  int deviceType = kDeviceTypeHal;
  std::string description;  // "HAL" or "REF"
  bool canDoWindowed = false;
  std::vector<ModeRecord> modes;
  UINT currentMode = 0;
  bool windowed = false;
  int multiSampleWindowed = 0;
  int multiSampleFullscreen = 0;

  const ModeRecord* CurrentMode() const {
    return currentMode < modes.size() ? &modes[currentMode] : nullptr;
  }
};

struct AdapterRecord {
  std::string description;
  DisplayModeInfo desktop;
  std::vector<DeviceRecord> devices;
  UINT currentDevice = 0;

  DeviceRecord* CurrentDevice() {
    return currentDevice < devices.size() ? &devices[currentDevice] : nullptr;
  }
  const DeviceRecord* CurrentDevice() const {
    return currentDevice < devices.size() ? &devices[currentDevice] : nullptr;
  }
};

using AdapterList = std::vector<AdapterRecord>;

}  // namespace framework
