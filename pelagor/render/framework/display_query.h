// What enumeration asks of the Direct3D object, in the framework's own small
// terms: adapters, their modes, device capabilities and format checks.
#pragma once

#include <string>
#include <vector>

#include "render/framework/device_list.h"

namespace framework {

// The capability bits enumeration reads.
struct DeviceCapsBits {
  DWORD devCaps = 0;            // hardware transform and lighting 0x10000, pure device 0x100000
  DWORD caps2 = 0;              // can render windowed 0x80000
  DWORD primitiveMiscCaps = 0;  // null reference device 0x1000
};

constexpr DWORD kDevCapsHwTransformAndLight = 0x00010000;
constexpr DWORD kDevCapsPureDevice = 0x00100000;
constexpr DWORD kCaps2CanRenderWindowed = 0x00080000;
constexpr DWORD kMiscCapsNullReference = 0x00001000;

class DisplayQuery {
 public:
  virtual ~DisplayQuery() = default;
  virtual UINT AdapterCount() = 0;
  virtual std::string AdapterDescription(UINT adapter) = 0;
  virtual bool DesktopMode(UINT adapter, DisplayModeInfo& mode) = 0;
  virtual std::vector<DisplayModeInfo> Modes(UINT adapter) = 0;
  virtual bool Caps(UINT adapter, int deviceType, DeviceCapsBits& caps) = 0;
  // The format serves as display and back-buffer format.
  virtual bool CheckDeviceType(UINT adapter, int deviceType, int format, bool windowed) = 0;
  // The depth-stencil format can be made for the adapter format and goes with the back buffer.
  virtual bool CheckDepthFormat(UINT adapter, int deviceType, int adapterFormat,
                                int depthFormat) = 0;
  virtual bool CheckDepthMatch(UINT adapter, int deviceType, int adapterFormat,
                               int backBufferFormat, int depthFormat) = 0;
  virtual bool CheckMultiSample(UINT adapter, int deviceType, int format, bool windowed,
                                int type) = 0;
};

}  // namespace framework
