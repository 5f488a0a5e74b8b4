// A display query with one adapter whose modes, formats and capabilities a test sets.
#pragma once

#include <set>
#include <string>
#include <utility>

#include "render/framework/display_query.h"

// Answers every query from public fields, so a test changes those fields before the code under
// test asks. The adapter number is ignored throughout, since AdapterCount reports just one.
class FakeDisplayQuery : public framework::DisplayQuery {
 public:
  struct Device {
    bool present = true;
    framework::DeviceCapsBits caps;
    std::set<int> displayFormats{20, 21, 22, 23, 24};
    std::set<int> depthFormats{71, 75, 77, 80};
  };

  std::string description = "Test adapter";
  framework::DisplayModeInfo desktop{1280, 1024, 22};
  std::vector<framework::DisplayModeInfo> modes;
  Device hal;
  Device ref;
  std::set<int> multiSamples{2, 4};

  // Both devices start able to render windowed, but only hal gets the hardware transform bit.
  FakeDisplayQuery() {
    hal.caps.devCaps = framework::kDevCapsHwTransformAndLight;
    hal.caps.caps2 = framework::kCaps2CanRenderWindowed;
    ref.caps.caps2 = framework::kCaps2CanRenderWindowed;
  }

  UINT AdapterCount() override { return 1; }
  std::string AdapterDescription(UINT) override { return description; }
  bool DesktopMode(UINT, framework::DisplayModeInfo& mode) override {
    mode = desktop;
    return true;
  }
  std::vector<framework::DisplayModeInfo> Modes(UINT) override { return modes; }
  // The capabilities are filled in even for a device that is not present; the return value alone
  // tells the two cases apart.
  bool Caps(UINT, int type, framework::DeviceCapsBits& caps) override {
    const Device& d = Of(type);
    caps = d.caps;
    return d.present;
  }
  bool CheckDeviceType(UINT, int type, int format, bool) override {
    return Of(type).displayFormats.count(format) > 0;
  }
  bool CheckDepthFormat(UINT, int type, int, int depth) override {
    return Of(type).depthFormats.count(depth) > 0;
  }
  // Every pairing matches, so a depth format is ruled out by CheckDepthFormat alone.
  bool CheckDepthMatch(UINT, int, int, int, int) override { return true; }
  bool CheckMultiSample(UINT, int, int, bool, int type) override {
    return multiSamples.count(type) > 0;
  }

 private:
  // Any type other than kDeviceTypeHal falls through to ref, so an unknown type gets the reference
  // device's answers.
  Device& Of(int type) { return type == framework::kDeviceTypeHal ? hal : ref; }
};
