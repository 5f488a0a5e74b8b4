/*
 * Plain functions that build the two statistics lines from numeric Direct3D values, without
 * touching a device. Each line is assembled piece by piece, with optional parts left out when they
 * don't apply, and then cut to the field length.
 */
#include "render/framework/statistics_text.h"

#include <cstdio>

namespace framework {
namespace {

constexpr int kDeviceHal = 1;
constexpr int kDeviceRef = 2;
constexpr DWORD kPureDevice = 0x10;
constexpr DWORD kSoftwareVp = 0x20;
constexpr DWORD kHardwareVp = 0x40;
constexpr DWORD kMixedVp = 0x80;

std::string Cut(std::string text) {
  if (text.size() > kStatisticsChars - 1) text.resize(kStatisticsChars - 1);
  return text;
}

// Unlisted formats give an empty string, so the frame line simply carries no depth part.
const char* DepthName(int format) {
  switch (format) {
    case 71:
      return " (D32)";
    case 73:
      return " (D15S1)";
    case 75:
      return " (D24S8)";
    case 77:
      return " (D24X8)";
    case 79:
      return " (D24X4S4)";
    case 80:
      return " (D16)";
    default:
      return "";
  }
}

}  // namespace

int FormatBits(int format) { return format >= 20 && format <= 22 ? 32 : 16; }

std::string DeviceStatisticsText(int deviceType, DWORD flags,
                                 const std::string& adapterDescription) {
  const bool hal = deviceType == kDeviceHal;
  std::string text = deviceType == kDeviceRef ? "REF" : hal ? "HAL" : "SW";
  // Pure counts only together with hardware processing, so it is tested before hardware alone: HAL
  // with 0x50 gives "HAL (pure hw vp)", with 0x40 "HAL (hw vp)".
  if ((flags & kHardwareVp) && (flags & kPureDevice)) {
    text += hal ? " (pure hw vp)" : " (simulated pure hw vp)";
  } else if (flags & kHardwareVp) {
    text += hal ? " (hw vp)" : " (simulated hw vp)";
  } else if (flags & kMixedVp) {
    text += hal ? " (mixed vp)" : " (simulated mixed vp)";
  } else if (flags & kSoftwareVp) {
    text += " (sw vp)";
  }
  if (hal) text += ": " + adapterDescription;
  return Cut(std::move(text));
}

std::string FrameStatisticsText(float framesPerSecond, UINT width, UINT height,
                                int backBufferFormat, bool useDepthBuffer, int depthStencilFormat,
                                int multiSampleType) {
  // Larger than the field, so the final length is decided by Cut.
  char line[kStatisticsChars + 64];
  std::snprintf(line, sizeof line, "%.02f fps (%dx%dx%d)", static_cast<double>(framesPerSecond),
                static_cast<int>(width), static_cast<int>(height), FormatBits(backBufferFormat));
  std::string text = line;
  if (useDepthBuffer) text += DepthName(depthStencilFormat);
  // Values 0 and 1 add nothing. For example, 60 fps at 1280x960, format 22, depth 75 and 4 samples
  // gives "60.00 fps (1280x960x32) (D24S8) (4x Multisample)".
  if (multiSampleType >= 2 && multiSampleType <= 16) {
    std::snprintf(line, sizeof line, " (%dx Multisample)", multiSampleType);
    text += line;
  }
  return Cut(std::move(text));
}

}  // namespace framework
