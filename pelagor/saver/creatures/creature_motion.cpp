/*
 * Computes bone matrices from time alone: apart from the shared Kupus phase nothing is remembered
 * between frames, so equal arguments give equal matrices. KupusMotion first splits on the tank
 * mode, then on the variant, and the swaying shapes pass their amplitudes to Wave. Neighbouring
 * bones use the same sine with a growing lag, which makes the movement travel along the body.
 * Angles are in radians.
 */
#include "saver/creatures/creature_motion.h"

#include <cmath>

#include "render/d3dx/d3dx_matrix.h"

namespace {

D3DXMATRIX Translation(float x, float y, float z) {
  D3DXMATRIX m;
  D3DXMatrixTranslation(&m, x, y, z);
  return m;
}
D3DXMATRIX RotationX(float a) {
  D3DXMATRIX m;
  D3DXMatrixRotationX(&m, a);
  return m;
}
D3DXMATRIX RotationZ(float a) {
  D3DXMATRIX m;
  D3DXMatrixRotationZ(&m, a);
  return m;
}

// The five-bone wave of the swaying shapes: sines of a at the phase step given, amplitudes
// A, B and C along x, y and z.
void Wave(float a, float step, float A, float B, float C, D3DXMATRIX (&m)[KupusBones::kMatrices]) {
  // s[i] lags by step times i: with step 0.4, s[4] is 1.6 radians behind s[0]. Along y the bones
  // take the lags in order, while x mixes them (bone 2 uses s[4]) and the last bone's z wraps
  // round to s[0].
  float s[5];
  for (int i = 0; i < 5; ++i) s[i] = std::sin(a - step * static_cast<float>(i));
  m[0] = Translation(A * s[1], B * s[0], C * s[1]);
  m[1] = Translation(A * s[0], B * s[1], C * s[2]);
  m[2] = Translation(A * s[4], B * s[2], C * s[3]);
  m[3] = Translation(A * s[2], B * s[3], C * s[4]);
  m[4] = Translation(A * s[0], B * s[4], C * s[0]);
}

}  // namespace

float KupusFrequency(float phase) { return 0.8f + 0.5f * std::sin(phase); }

float& KupusPhase() {
  // The sine of 1.57 is almost 1, so the frequency starts near its top of 1.3.
  static float phase = 1.57f;
  return phase;
}

void KupusMotion(int variant, int tankMode, bool hasFirstMainBone, float t, float f,
                 D3DXMATRIX (&m)[KupusBones::kMatrices]) {
  if (tankMode >= 3) {
    switch (variant) {
      case kKupusGrass: {
        const float a = 1.5f * t;
        // The amplitudes themselves swing at rates unlike the wave's own, up to 2, 2 and 4, so the
        // sway keeps changing shape.
        Wave(a, 0.8f, 2.0f * std::cos(-1.234f * a), 2.0f * std::sin(0.512f * a),
             4.0f * std::cos(0.2f * a), m);
        return;
      }
      case kKupusWorm:
      case kKupusDefault: {
        const float a = 2.0f * t;
        float A = 2.0f * std::cos(-1.234f * a);
        float B = 2.0f * std::sin(0.512f * a);
        // Zero here removes all z movement in mode 3, and the worm's doubling below keeps it zero.
        // Above mode 3 the peaks are 2, 2 and 5, or 4, 4 and 10 for the worm.
        float C = tankMode == 3 ? 0.0f : 5.0f * std::cos(0.2f * a);
        if (variant == kKupusWorm) {
          A *= 2.0f;
          B *= 2.0f;
          C *= 2.0f;
        }
        Wave(a, 0.4f, A, B, C, m);
        return;
      }
      case kKupusPurpleTree:
        m[0] = RotationZ(0.125f * std::sin(t));
        for (int i = 1; i < 5; ++i)
          m[i] = RotationX(0.25f * std::sin(t - 0.8f * static_cast<float>(i)));
        m[5] = RotationX(0.2f * std::sin(t));
        // 3.2 is 4 times 0.8, so this bone bends in phase with matrix 4, while matrix 5 keeps the
        // phase of matrix 0.
        m[6] = RotationX(0.2f * std::sin(t - 3.2f));
        return;
      case kKupusAlgae: {
        const float k = std::sin(t - 1.4f);
        const float w = 0.1f * std::sin(0.212f * t);
        // B runs from -0.05 to 0.15, so for short spells it is negative and the bend reverses. The
        // slow drift w is added to matrices 0 to 4 only.
        const float B = 0.1f * std::cos(1.211f * t) + 0.05f;
        const float C = B * std::sin(t);
        m[0] = RotationZ(0.5f * C + w);
        m[1] = RotationZ(B * k + w);
        m[2] = RotationX(B * std::sin(t - 2.6f) + w);
        m[3] = RotationZ(B * std::sin(t - 3.8f) + w);
        m[4] = RotationZ(B * std::sin(t - 4.8f) + w);
        m[5] = RotationZ(C);
        m[6] = RotationX(B * k);
        return;
      }
      default:
        return;
    }
  }
  if (hasFirstMainBone) {
    const float a = f * t;
    // The slow factor B passes through zero about every 12.6 seconds, when all five bones are
    // level for a moment; at its peak they heave by up to 4.
    const float B = 2.0f * std::sin(0.25f * t);
    for (int i = 0; i < 5; ++i)
      m[i] = Translation(0.0f, 2.0f * std::sin(a - 0.4f * static_cast<float>(i)) * B, 0.0f);
    return;
  }
  // Matrices 5 and 6 are not written below mode 3 and keep their last values.
  for (int i = 0; i < 5; ++i) m[i] = RotationZ(std::sin(t - 0.8f * static_cast<float>(i)));
}

void PlantMotion(float t, D3DXMATRIX (&m)[PlantBones::kMatrices]) {
  const float a = 0.5f * t;
  // q reaches 3, so the first two bones heave by up to 6 and the last two by up to 9. As a runs at
  // half of t, a lag of 0.9 means 1.8 seconds.
  const float q = 3.0f * std::sin(0.25f * t);
  m[0] = Translation(0.0f, 2.0f * std::sin(a) * q, 0.0f);
  m[1] = Translation(0.0f, 2.0f * std::sin(a - 0.9f) * q, 0.0f);
  m[2] = Translation(0.0f, 3.0f * std::sin(a - 1.5f) * q, 0.0f);
  m[3] = Translation(0.0f, 3.0f * std::sin(a - 2.2f) * q, 0.0f);
}

void ClamMotion(float v, D3DXMATRIX (&m)[ClamBones::kMatrices]) {
  m[0] = RotationX(v);
  m[1] = RotationX(-v);
}
