// Shared helpers of the object tests: matrix comparison, a stepped scene clock and the
// recording flag, all put back after each test.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "engine/storage/animation_recording.h"
#include "render/d3dx/d3dx_math.h"
#include "engine/objects/engine_context.h"

inline ::testing::AssertionResult MatrixNear(const D3DMATRIX& a, const D3DMATRIX& b,
                                             float tolerance = 1e-4f) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (!(std::fabs(a.m[r][c] - b.m[r][c]) <= tolerance))
        return ::testing::AssertionFailure()
               << "entry _" << r + 1 << c + 1 << ": " << a.m[r][c] << " vs " << b.m[r][c];
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult VectorNear(const D3DVECTOR& a, const D3DVECTOR& b,
                                             float tolerance = 1e-4f) {
  if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
      std::fabs(a.z - b.z) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                       << b.x << ", " << b.y << ", " << b.z << ")";
}

inline D3DXMATRIX Rows(const D3DVECTOR& r0, const D3DVECTOR& r1, const D3DVECTOR& r2,
                       const D3DVECTOR& r3) {
  return D3DXMATRIX(r0.x, r0.y, r0.z, 0, r1.x, r1.y, r1.z, 0, r2.x, r2.y, r2.z, 0, r3.x, r3.y, r3.z,
                    1);
}

// Each test starts with a fresh engine context (no device, no camera, key rate 6, no frame
// step) and recording off.
class EngineContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TheEngineContext() = EngineContext{};
    SetAnimationRecording(false);
  }
  void TearDown() override {
    TheEngineContext() = EngineContext{};
    SetAnimationRecording(false);
  }
  SceneFrameState& Frame() { return TheEngineContext().frame; }
  // One step of the scene clock: time advances by dt and dt becomes the last frame step.
  void Step(float dt) {
    Frame().last_delta = dt;
    Frame().time += dt;
  }
};
