// CParticle: one entry of an emitter's fixed pool.
#pragma once

#include "render/d3d_base_types.h"

class CParticleSystem;

struct CParticle {
  D3DVECTOR previous{0.0f, 0.0f, 0.0f};
  D3DVECTOR position{0.0f, 0.0f, 0.0f};
  D3DVECTOR velocity{0.0f, 0.0f, 0.0f};
  D3DCOLORVALUE color{0.0f, 0.0f, 0.0f, 0.0f};
  D3DCOLORVALUE colorRateFirst{0.0f, 0.0f, 0.0f, 0.0f};   // per second, first half of life
  D3DCOLORVALUE colorRateSecond{0.0f, 0.0f, 0.0f, 0.0f};  // per second, second half
  float age = -1.0f;                                      // seconds; -1 = dead (free slot)
  float lifetime = 0.0f;
  float size = 0.0f;
  float sizeRateFirst = 0.0f;
  float sizeRateSecond = 0.0f;
  D3DVECTOR gravity{0.0f, 0.0f, 0.0f};  // an acceleration
  D3DVECTOR gravityRate{0.0f, 0.0f, 0.0f};
  float unused = 0.0f;
  float wobbleFrequency = 0.0f;
  float wobbleAmplitude = 0.0f;
  CParticleSystem* owner = nullptr;

  bool Alive() const { return age >= 0.0f; }
};
