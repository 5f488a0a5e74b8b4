// The two blends of the key-frame tracks, per component, at fraction s from P1 to P2.
#pragma once

namespace pelagor::storage {

// Catmull-Rom spline through P1 and P2 with the neighbours P0 and P3.
inline float CatmullRom(float p0, float p1, float p2, float p3, float s) {
  const float s2 = s * s;
  const float s3 = s2 * s;
  return 0.5f * ((-s3 + 2.0f * s2 - s) * p0 + (3.0f * s3 - 5.0f * s2 + 2.0f) * p1 +
                 (-3.0f * s3 + 4.0f * s2 + s) * p2 + (s3 - s2) * p3);
}

inline float Lerp(float p1, float p2, float s) { return p1 + s * (p2 - p1); }

}  // namespace pelagor::storage
