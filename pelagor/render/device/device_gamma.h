// The device's gamma ramp, applied to the picture as it is presented (the final pass), so
// the display's own ramp and the rest of the desktop stay untouched. The identity ramp (the
// default) presents the picture as drawn.
#pragma once

#include <vector>

#include "render/device/d3d8_records.h"

class DeviceGamma {
 public:
  DeviceGamma();
  ~DeviceGamma();  // needs the device's context current
  DeviceGamma(const DeviceGamma&) = delete;
  DeviceGamma& operator=(const DeviceGamma&) = delete;

  void SetRamp(const D3DGAMMARAMP& ramp);
  const D3DGAMMARAMP& Ramp() const { return ramp_; }
  bool Identity() const { return identity_; }

  // Draws the colour of the read framebuffer (bw x bh, top row first) through the ramp into
  // the bound draw framebuffer of ww x wh, its row 0 at the bottom. False, having drawn
  // nothing, when the ramp's program could not be built (reported once, on the first call).
  bool Draw(unsigned readFramebuffer, int bw, int bh, int ww, int wh);
  // Applies the ramp to a B, G, R, A picture in memory.
  void Apply(std::vector<BYTE>* bgra) const;

 private:
  D3DGAMMARAMP ramp_{};
  bool identity_ = true;
  bool rampDirty_ = true;
  unsigned source_ = 0, rampTexture_ = 0, program_ = 0, vao_ = 0;
  bool programTried_ = false;
  int sourceWidth_ = 0, sourceHeight_ = 0;
};
