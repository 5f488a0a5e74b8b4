// The sampling states of one texture stage (filters, addressing, border colour, level
// of detail bias) held in a GL sampler object bound to the stage's unit, so that one
// texture set on two stages is read by each with its own states.
#pragma once

#include "render/device/d3d8_records.h"

class StageSampler {
 public:
  StageSampler() = default;
  ~StageSampler();  // needs the device's context current
  StageSampler(const StageSampler&) = delete;
  StageSampler& operator=(const StageSampler&) = delete;

  // Makes the GL object (once) and binds it to the texture unit; the binding lasts.
  void Bind(unsigned unit);
  // Brings the sampler to the stage's states for a texture of `levels` mip levels
  // (only what changed since the last call).
  void Apply(const DWORD* stageStates, UINT levels);

 private:
  unsigned sampler_ = 0;
  DWORD applied_[8] = {~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u};
};
