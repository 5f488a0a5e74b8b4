// The process-wide description of the adapters that Direct3DCreate8 reports.
#include <mutex>

#include "render/device/d3d8_system.h"

namespace {
// Both statics are built on first use, so calls made during static initialisation of other files
// find them ready.
std::mutex& ConfigMutex() {
  static std::mutex m;
  return m;
}
D3DSystemConfig& Config() {
  static D3DSystemConfig config;
  return config;
}
}  // namespace

void Direct3DSetSystemConfig(const D3DSystemConfig& config) {
  std::lock_guard lock(ConfigMutex());
  Config() = config;
}

void Direct3DResetSystemConfig() {
  std::lock_guard lock(ConfigMutex());
  Config() = D3DSystemConfig{};
}

D3DSystemConfig Direct3DGetSystemConfig() {
  std::lock_guard lock(ConfigMutex());
  return Config();
}

// Works on a copy: the lock is released before the creation call starts, so later changes do not
// affect it.
IDirect3D8* Direct3DCreate8(UINT sdkVersion) {
  return Direct3DCreate8WithConfig(sdkVersion, Direct3DGetSystemConfig());
}
