// The maths helpers in one include.
#pragma once

#include "render/d3dx/d3dx_color.h"
#include "render/d3dx/d3dx_intersect.h"
#include "render/d3dx/d3dx_math_types.h"
#include "render/d3dx/d3dx_matrix.h"
#include "render/d3dx/d3dx_plane.h"
#include "render/d3dx/d3dx_quaternion.h"
#include "render/d3dx/d3dx_vector.h"

constexpr float D3DX_PI = 3.141592654f;
constexpr float D3DX_1BYPI = 0.318309886f;
// Both conversions are constexpr, so they can be used in constant expressions. D3DXToRadian(90.0f)
// gives about 1.5708, and D3DXToDegree turns that back into about 90.
constexpr float D3DXToRadian(float degree) { return degree * (D3DX_PI / 180.0f); }
constexpr float D3DXToDegree(float radian) { return radian * (180.0f / D3DX_PI); }
