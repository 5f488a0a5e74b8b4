/*
 * Filters the swim signals into speed, heading, turn rate and pitch, one recursive step per
 * Update. The old output is saved before the new one is computed. The heading update also drains
 * the linked speed controller's energy, so the order of those two updates within a tick affects
 * the result.
 */
#include "saver/fish/fish_controls.h"

#include <algorithm>
#include <cmath>

#include "saver/fish/fish_clock.h"
#include "saver/tankcore/tank_maths.h"
#include "saver/tankcore/tank_random.h"

namespace {

float Ref(const float* value) { return value ? *value : 0.0f; }

}  // namespace

void FishSpeedControl::Update(float u, float p3, float p4) {
  const float r = std::fabs(u - lastInput);
  lastChange = r;
  lastInput = u;
  // Energy comes from changes of the input, so a constant input adds nothing and the speed dies
  // away.
  energy = (energy + r * (r * p3 + p4)) * Ref(decay);
  previousSpeed = speed;
  speed = (energy + previousSpeed) * 0.65f;
}

FishHeadingControl::FishHeadingControl() { TankSrand(FishClockSeconds()); }

void FishHeadingControl::Update(float u, float a) {
  previousHeading = heading;
  impulse = a * 0.95f * u * 1.2f + 0.1f * impulse;
  turnVelocity = (impulse + turnVelocity) * Ref(rate);
  // The cap comes before the drain so that the factor 1 - 0.2 x 5 bottoms out at 0 and cannot turn
  // the energy negative.
  spin = std::min(spin, 5.0f);
  if (speedLink) speedLink->energy *= 1.0f - 0.2f * spin;
  heading -= turnVelocity;
  const bool sameSign = (turnVelocity >= 0.0f && lastTurnVelocity >= 0.0f) ||
                        (turnVelocity <= 0.0f && lastTurnVelocity <= 0.0f);
  if (sameSign) {
    spin += std::fabs(turnVelocity);
  } else {
    spin = 0.0f;
  }
  lastTurnVelocity = turnVelocity;
  // Both values shift together, so a blend between them does not sweep a full turn: 6.30 and 6.25
  // become 0.02 and -0.03.
  if (heading > 6.28f) {
    heading -= 6.28f;
    previousHeading -= 6.28f;
  } else if (heading < -6.28f) {
    heading += 6.28f;
    previousHeading += 6.28f;
  }
  sinHeading = std::sin(heading);
  cosHeading = std::cos(heading);
}

void FishHeadingControl::TurnTo(float h) {
  heading = h;
  previousHeading = h;
}

void FishTurnControl::Update(float u) {
  rate = (u - lastInput) * 15.0f * 0.3f + rate * 0.7f;
  lastInput = u;
  previousTurnRate = turnRate;
  turnRate = turnRate * 0.8f + rate * 0.2f;
}

void FishPitchControl::Update(float speed, float target, float dt) {
  rate = ClampValue(0.0f, 7.0f, speed) / 7.0f * dt;
  previousPitch = pitch;
  if (pitch < target - kDeadBand) pitch += rate;
  if (pitch > target + kDeadBand) pitch -= rate;
  ClampInPlace(-kLimit, kLimit, pitch);
  sinPitch = std::sin(pitch);
  cosPitch = std::cos(pitch);
}
