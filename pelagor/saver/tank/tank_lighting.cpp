// The tank's per-frame lighting: help-screen animation, timed light events and the blends
// between light presets.
#include <algorithm>

#include "saver/tank/aquarium_tank.h"
#include "saver/tank/tank_scene_lookup.h"
#include "saver/tanksettings/tank_settings_globals.h"

namespace {

// A preset index of the ten stored presets; anything else selects preset 1, as the option
// block does.
int BoundPresetIndex(int index) { return index >= 0 && index < TankOptions::kPresets ? index : 1; }

D3DCOLORVALUE Lerp(const D3DCOLORVALUE& a, const D3DCOLORVALUE& b, float u) {
  const float w = 1.0f - u;
  return {a.r * w + b.r * u, a.g * w + b.g * u, a.b * w + b.b * u, a.a * w + b.a * u};
}

}  // namespace

// During a blend the caller gets the mixed copy, otherwise the stored preset itself.
const TankLightPreset& CAquariumTank::ActivePreset() const {
  if (m_presets && m_presets->blending) return m_presets->current;
  return g_tankOptions.CurrentPreset();
}

// Sets up the blend; StepBlend does the mixing. The option block's current index stays on the old
// preset until the blend has finished.
void CAquariumTank::StartBlend(int target, float duration) {
  TankPresetState& s = *m_presets;
  target = BoundPresetIndex(target);
  const int currentIndex = BoundPresetIndex(g_tankOptions.currentPresetIndex);
  s.blendElapsed = 0.0f;
  s.blendDuration = duration;
  s.fromIndex = currentIndex;
  s.toIndex = target;
  if (!s.blending) {
    s.from = g_tankOptions.presets[currentIndex];
    s.current = g_tankOptions.presets[currentIndex];
  } else {
    // A blend that interrupts another starts from the colours now on screen, so the light does not
    // jump.
    s.from = s.current;
  }
  s.to = g_tankOptions.presets[target];
  s.blending = 1;
}

// Events run before the blend, so a blend started by an event takes its first step in the same
// frame.
void CAquariumTank::LightingStep(float dt) {
  StepHelp(dt);
  StepLightEvents(dt);
  StepBlend(dt);
}

void CAquariumTank::StepHelp(float dt) {
  TankPresetState& s = *m_presets;
  if (s.helpDone != 0.0f || m_helpObjects[0] <= 0) return;
  // Progress changes by 2 per second, so a full run takes half a second in either direction.
  const float raw = s.helpProgress + static_cast<float>(s.helpDirection) * dt * 2.0f;
  s.helpRaw = raw;
  if (raw > 0.0f && raw < 1.0f) {
    s.helpProgress = raw;
  } else {
    s.helpProgress = raw <= 0.0f ? 0.0f : 1.0f;  // an end reached exactly counts as reached
    s.helpDone = 1.0f;
  }
  if (raw < 1.0f) {
    MoveObject(m_helpObjects[0], 0.0f, 0.0f, 21.0f);
    MoveObject(m_helpObjects[1], 0.0f, 0.0f, 22.0f);
  } else {
    MoveObject(m_helpObjects[0], 0.0f, 0.0f, -50.0f);
    MoveObject(m_helpObjects[1], 0.0f, 0.0f, -50.0f);
  }
  const float p = s.helpProgress;
  // In the first half the first object's glow fades: progress 0.25 gives 0.5. In the second half
  // the second object shrinks in height from 0.12 to 0: progress 0.75 gives 0.06.
  if (p <= 0.5f) {
    const float e = std::clamp(1.0f - 2.0f * p, 0.0f, 1.0f);
    SetEmissiveRgb(ObjectColors(m_helpObjects[0]), e, e, e);
  } else {
    ScaleObject(m_helpObjects[1], 0.045f, (1.0f - (p - 0.5f) * 2.0f) * 0.12f, 1.0f);
    SetDiffuseAlpha(ObjectColors(m_helpObjects[1]), 0.8f);
    SetEmissiveRgb(ObjectColors(m_helpObjects[0]), 0.0f, 0.0f, 0.0f);
  }
}

void CAquariumTank::StepLightEvents(float dt) {
  TankPresetState& s = *m_presets;
  if (s.eventState == 0) {
    s.eventTimer += dt;
    if (s.eventTimer >= s.eventInterval) {
      s.eventState = 1;
      s.eventTimer = 0.0f;
      s.eventHoldTimer = 0.0f;
      // The index is saved now because StepBlend replaces the current one when the event's blend
      // ends.
      s.savedIndex = BoundPresetIndex(g_tankOptions.currentPresetIndex);
      StartBlend(static_cast<int>(g_tankOptions.lightEventPreset), 2.0f);
    }
  } else if (s.eventState == 1) {
    // The hold time starts together with the 2-second blend into the event, so it includes that
    // blend.
    s.eventHoldTimer += dt;
    if (s.eventHoldTimer >= s.eventHold) {
      s.eventState = 0;
      s.eventTimer = 0.0f;
      s.eventHoldTimer = 0.0f;
      StartBlend(s.savedIndex, 2.0f);
    }
  }
}

void CAquariumTank::StepBlend(float dt) {
  TankPresetState& s = *m_presets;
  // A blend is closed one step after its last mix: one call reaches the full duration and binds
  // with u = 1, and the next makes the target the current preset.
  if (s.blendElapsed >= s.blendDuration) {
    if (s.blending) {
      g_tankOptions.currentPresetIndex = s.toIndex;
      s.blending = 0;
      s.blendElapsed = 0.0f;
    }
    // This branch returns early, so a waiting re-apply request has to be served here as well.
    if (g_tankState.reapply) {
      BindSceneObjects();
      g_tankState.reapply = 0;
    }
    return;
  }
  if (s.blending) {
    // Cutting the time to the duration keeps u at or below 1, so a long frame cannot overshoot the
    // target.
    s.blendElapsed = std::min(s.blendElapsed + dt, s.blendDuration);
    const float u = s.blendDuration > 0.0f ? s.blendElapsed / s.blendDuration : 1.0f;
    s.blendWeight = u;
    s.blendRest = 1.0f - u;
    TankLightPreset& c = s.current;
    c.lightColor = Lerp(s.from.lightColor, s.to.lightColor, u);
    c.fadeColor = Lerp(s.from.fadeColor, s.to.fadeColor, u);
    c.fogColor = Lerp(s.from.fogColor, s.to.fogColor, u);
    const float w = 1.0f - u;
    c.lightIntensity = s.from.lightIntensity * w + s.to.lightIntensity * u;
    c.causticsIntensity = s.from.causticsIntensity * w + s.to.causticsIntensity * u;
    c.saturation = s.from.saturation * w + s.to.saturation * u;
    c.waterFlowSpeed = s.from.waterFlowSpeed * w + s.to.waterFlowSpeed * u;
    c.fogLevel = s.from.fogLevel * w + s.to.fogLevel * u;
    g_tankState.reapply = 1;
    BindSceneObjects();
    // The bind just made also covers any request that was waiting, so the flag is cleared.
    g_tankState.reapply = 0;
  } else if (g_tankState.reapply) {
    BindSceneObjects();
    g_tankState.reapply = 0;
  }
}
