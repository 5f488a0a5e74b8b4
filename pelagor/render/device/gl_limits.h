// Limits of the GL implementation behind the devices, read once from a probe context.
#pragma once

struct GlLimits {
  bool available = false;  // a GL 3.3 core context could be made
  int maxTextureSize = 2048;
  int maxCubeSize = 2048;
  int maxSamples = 0;
  bool clipControl = false;  // glClipControl exists (depth 0..1 without a remap)
};

// Probes on first use (makes and drops an off-screen context).
const GlLimits& GetGlLimits();
