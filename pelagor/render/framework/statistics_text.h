// The two statistics lines of the framework: the device line (device type,
// vertex processing, adapter) and the frame line (rate, size, depth, multisample).
#pragma once

#include <string>

#include "render/d3d_base_types.h"

namespace framework {

// Both lines are held in 90-character fields: longer texts are cut to 89 characters.
constexpr std::size_t kStatisticsChars = 90;

// Colour depth shown for a display or back-buffer format: 32 for R8G8B8,
// A8R8G8B8 and X8R8G8B8 (20 to 22), else 16.
int FormatBits(int format);

// "REF", "HAL" or "SW", the vertex processing of the behaviour flags and, for
// HAL, ": " and the adapter description.
std::string DeviceStatisticsText(int deviceType, DWORD behaviorFlags,
                                 const std::string& adapterDescription);

// "%.02f fps (%dx%dx%d)", the depth format when a depth buffer is used and the
// multisample type when one is in use.
std::string FrameStatisticsText(float framesPerSecond, UINT width, UINT height,
                                int backBufferFormat, bool useDepthBuffer, int depthStencilFormat,
                                int multiSampleType);

}  // namespace framework
