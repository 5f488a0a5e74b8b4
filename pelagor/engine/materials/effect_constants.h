// The vertex shader constants the shader layers write before they draw, as register tables,
// and the two shared animation values.
#pragma once

#include <array>
#include <vector>

#include "render/device/d3d8.h"

struct ShaderConstant {
  DWORD reg;
  std::array<float, 4> value;
};
using ShaderConstants = std::vector<ShaderConstant>;

// Writes a table into the device's constant registers.
void SetShaderConstants(IDirect3DDevice8* device, const ShaderConstants& constants);

// BumpMap: c0..c3 world transposed, c8..c11 (world x view x projection) transposed, c12 the
// light vector, c16..c19 world, c32 (1,1,1,1), c33 (0.5,...), c34 (10.1,...), then c15 and
// c16 the first two rows of (translation (shift, 0.5, 0) x scaling (0.1, 0.1, 0.5))
// transposed.
ShaderConstants BumpConstants(const D3DMATRIX& world, const D3DMATRIX& view,
                              const D3DMATRIX& projection, const std::array<float, 4>& light,
                              float shift);

// Toon and Fur/Grass: c4 the light vector, c9 (0, 0.5, 1, -1), c10 the camera position,
// c0..c3 (world x view x projection) transposed, c5..c8 the inverse world, c11..c14 world
// transposed.
ShaderConstants ShellConstants(const D3DMATRIX& world, const D3DMATRIX& view,
                               const D3DMATRIX& projection, const std::array<float, 4>& light,
                               const std::array<float, 4>& camera);

// The shared bump shift grows by 0.002 at every bump apply. The map it moves repeats every
// 10 units of shift (scaled by 0.1), so it wraps there and keeps its precision over hours.
constexpr float kBumpShiftStep = 0.002f;
constexpr float kBumpShiftPeriod = 10.0f;
float NextBumpShift(float shift);

// The shared wind angle grows by 0.1 at every fur draw; the wind turns by a quarter of it,
// so the angle wraps at 8 pi.
constexpr float kWindAngleStep = 0.1f;
constexpr float kWindAnglePeriod = 25.132741228718345f;
float NextWindAngle(float angle);

// The wind vector (0.02, 0, 0) turned about z by a quarter of the angle.
std::array<float, 3> WindVector(float angle);
