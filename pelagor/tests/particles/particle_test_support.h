// Shared pieces of the particle tests: a clean engine state and a seeded generator.
#pragma once

#include <gtest/gtest.h>

#include "engine/storage/animation_recording.h"
#include "engine/objects/engine_context.h"
#include "engine/particles/particle_system.h"
#include "platform/crt_rand.h"
#include "tests/scene/scene_test_support.h"

// No device, scene time 0, tank mode 0, recording off, generator seeded with 1.
class ParticleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TheEngineContext().device = nullptr;
    TheEngineContext().frame = SceneFrameState{};
    crt::srand(1);
  }
  void TearDown() override { SetAnimationRecording(false); }

  // Every particle that is alive.
  static int Alive(const CParticleSystem& s) {
    int n = 0;
    for (int i = 0; i < CParticleSystem::kPoolSize; ++i) n += s.Particle(i).Alive() ? 1 : 0;
    return n;
  }

  SceneHooksGuard guard_;
};
