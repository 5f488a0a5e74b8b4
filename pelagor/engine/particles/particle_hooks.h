// What the particle system reads from the program beyond the engine context.
// Filled in by pelagor/app/scene_connection.cpp.
#pragma once

#include <functional>

struct ParticleHooks {
  // The aquarium edition tints every particle with the device's current material diffuse.
  std::function<bool()> aquarium_edition = [] { return false; };
};

ParticleHooks& TheParticleHooks();
