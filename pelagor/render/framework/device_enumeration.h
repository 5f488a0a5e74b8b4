// Enumeration of adapters, devices and display modes, the choice of a depth
// format for a back-buffer format, the default mode and the walk to a requested
// mode.
#pragma once

#include <functional>

#include "render/framework/device_list.h"
#include "render/framework/display_query.h"

namespace framework {

struct DepthRequest {
  bool useDepthBuffer = true;
  int minDepthBits = 32;
  int minStencilBits = 0;
};

// Asks the framework whether a device may run a format with a behaviour
// (success or a failure code).
using AcceptDeviceFn =
    std::function<HRESULT(UINT adapter, int deviceType, DWORD behavior, int format)>;

struct EnumerationResult {
  HRESULT result = S_OK;  // ErrNoCompatibleDevices, ErrNoWindowableDevices or S_OK
  HRESULT notice = S_OK;  // a move to the reference device to report with kind 2
  AdapterList adapters;
  UINT currentAdapter = 0;
  bool windowed = false;
  int minDepthBits = 32;  // the last minimum tried (it is lowered while formats are checked)
};

// The first depth-stencil format that meets the minimum bits and that the
// adapter accepts with the back-buffer format; 0 when there is none.
int FindDepthFormat(DisplayQuery& query, UINT adapter, int deviceType, int backBufferFormat,
                    int minDepthBits, int minStencilBits);

// Index of the default mode of a device's sorted mode list.
UINT DefaultModeIndex(const std::vector<ModeRecord>& modes);

EnumerationResult EnumerateDevices(DisplayQuery& query, const DepthRequest& depth,
                                   const AcceptDeviceFn& accept);

// The walk to a requested mode: clamps a request beyond the widest mode, makes
// each mode of the requested size current until one fits the requested bits, and
// rewrites the request with the current mode.
void ApplyRequestedMode(DeviceRecord& device, int& requestedWidth, int& requestedHeight,
                        int requestedBits);

}  // namespace framework
