/*
 * Small stateless helpers for limits, random draws and curve blending. The draws share one
 * sequence through TankRand, so adding or reordering calls changes the values that later callers
 * get.
 */
#include "saver/tankcore/tank_maths.h"

#include <cmath>

#include "saver/tankcore/tank_random.h"

float ClampValue(float min, float max, float v) {
  // NaN fails both comparisons and is returned unchanged.
  if (v < min) return min;
  if (v > max) return max;
  return v;
}

void ClampInPlace(float min, float max, float& v) { v = ClampValue(min, max, v); }

float RandomRange(float a, float b, float steps) {
  // Fewer than one step (or no number at all) leaves nothing to draw from.
  if (!(std::fabs(steps) >= 1.0f && std::fabs(steps) < 2147483520.0f)) return a;
  const int n = static_cast<int>(steps);
  // With a = 2, b = 4 and steps = 4 the results are 2, 2.5, 3 or 3.5.
  return a + static_cast<float>(TankRand() % n) / steps * (b - a);
}

int RandomInt(int a, int b) {
  const int n = b - a;
  if (n == 0) return a;
  return a + TankRand() % n;
}

float RandomBelow(int n) {
  if (n == 0) return 0.0f;
  return static_cast<float>(TankRand() % n);
}

float RandomInRange(const float pair[2], float steps) {
  return RandomRange(pair[0], pair[1], steps);
}

float AbsValue(float v) { return v < 0 ? -v : v; }

// The result can overshoot its inputs: 0, 1, 1, 0 at s = 0.5 gives 1.125.
float CatmullRomScalar(float p0, float p1, float p2, float p3, float s) {
  const float s2 = s * s;
  const float s3 = s2 * s;
  return 0.5f * ((-s3 + 2.0f * s2 - s) * p0 + (3.0f * s3 - 5.0f * s2 + 2.0f) * p1 +
                 (-3.0f * s3 + 4.0f * s2 + s) * p2 + (s3 - s2) * p3);
}
