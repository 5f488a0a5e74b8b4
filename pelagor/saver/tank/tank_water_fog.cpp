// The water fog of the tank and its fish pass between the scene's own objects.
#include <algorithm>
#include <cstring>

#include "saver/tank/aquarium_tank.h"
#include "engine/objects/engine_context.h"
#include "engine/scene/frame.h"
#include "engine/scene/scene.h"
#include "saver/tank/tank_fish_access.h"
#include "saver/tank/tank_hooks.h"
#include "saver/tanksettings/tank_settings_globals.h"
#include "engine/textures/texture_library.h"

namespace {

DWORD FloatBits(float v) {
  DWORD d;
  std::memcpy(&d, &v, sizeof d);
  return d;
}

bool FogKindCode765(int kind) { return kind == 1765 || kind == 2765 || kind == 3765; }

}  // namespace

TankFog WaterFogFor(const TankLightPreset& preset, const D3DCOLORVALUE& lightColour, int tankMode,
                    int sceneKind) {
  TankFog fog;
  fog.color = PackSceneColor(preset.fogColor);
  const float level = preset.fogLevel;
  // Mode 4 is tested first, so it wins over the scene kind. It ignores the fog level and replaces
  // the preset's colour with the light's green and blue, scaled by 103/255 and 142/255.
  if (tankMode == 4) {
    fog.start = 130.0f;
    fog.end = 210.0f;
    fog.color = PackSceneColor(
        {0.0f, lightColour.g * 103.0f / 255.0f, lightColour.b * 142.0f / 255.0f, lightColour.a});
  } else if (FogKindCode765(sceneKind)) {
    fog.start = 70.0f;
    // A higher level brings the fog's end nearer here, from 720 at level 0 to 270 at level 1. In
    // the last case it moves the end away, from 500 to 800.
    fog.end = 720.0f - level * 450.0f;
  } else {
    fog.start = 130.0f;
    fog.end = 800.0f - (1.0f - level) * 300.0f;
  }
  return fog;
}

void CAquariumTank::ApplyWaterFog(float depthBound) {
  AquariumTankHooks& hooks = TheTankHooks();
  IDirect3DDevice8* device = TheEngineContext().device;
  CScene* scene = TheCurrentScene();
  if (g_tankState.mode == 5) {
    g_tankState.extent[0] = 115;
    g_tankState.extent[1] = 35;
    g_tankState.extent[2] = 35;
  } else {
    g_tankState.extent[0] = 90;
    g_tankState.extent[1] = 35;
    g_tankState.extent[2] = 45;
  }
  TheCurrentTank() = this;
  // The view is set up on the first call only. The 1024 x 768 size stands in when there is no
  // device, the viewport cannot be read or it has a zero side.
  if (!m_view.Initialised()) {
    float w = 1024.0f, h = 768.0f;
    D3DVIEWPORT8 vp{};
    if (device && SUCCEEDED(device->GetViewport(&vp)) && vp.Width && vp.Height) {
      w = static_cast<float>(vp.Width);
      h = static_cast<float>(vp.Height);
    }
    CCamera* c0 = scene ? scene->m_cameras[0].get() : nullptr;
    CCamera* c1 = scene ? scene->m_cameras[1].get() : nullptr;
    m_view.Init(c0, c1, w, h);
    // The row must be selected before CurrentRow is read for its image mode.
    g_tankModeTable.SelectRow(g_tankState.mode);
    m_view.SetImageMode(g_tankModeTable.CurrentRow().imageMode, false);
  }
  const bool fogOn = !hooks.fog_off();
  if (fogOn && device) {
    const TankFog fog =
        WaterFogFor(ActivePreset(), g_tankState.lightColour, g_tankState.mode, hooks.scene_kind());
    device->SetRenderState(D3DRS_FOGCOLOR, fog.color);
    device->SetRenderState(D3DRS_FOGSTART, FloatBits(fog.start));
    device->SetRenderState(D3DRS_FOGEND, FloatBits(fog.end));
  }
  // On this return the tank's fog stays set on the device and m_lastDepthBound keeps its value.
  if (!m_started || g_tankState.hold == 1 || g_tankState.hold == 2) return;
  if (device) DrawFish(depthBound);
  // Updated only after the drawing, because DrawFish takes the old value as its far end. Bounds of
  // 40 and then 10 make the second call draw the fish from 10 up to, but not including, 40.
  m_lastDepthBound = depthBound;
  if (fogOn && device && scene) {
    device->SetRenderState(D3DRS_FOGSTART, FloatBits(scene->m_fogStart));
    // The end is never set below the start.
    device->SetRenderState(D3DRS_FOGEND, FloatBits(std::max(scene->m_fogStart, scene->m_fogEnd)));
    device->SetRenderState(D3DRS_FOGCOLOR, PackSceneColor(scene->m_fogColor));
  }
}

// Uses the device without a test, so the caller must have one.
void CAquariumTank::DrawFish(float depthBound) {
  IDirect3DDevice8* device = TheEngineContext().device;
  CScene* scene = TheCurrentScene();
  if (m_ownerFrame) device->SetTransform(D3DTS_WORLD, &m_ownerFrame->m_combined);
  device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
  // Drops pixels with an alpha below 5 of 255.
  device->SetRenderState(D3DRS_ALPHAREF, 5);
  device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
  if (scene && scene->m_cameras[0])
    device->SetTransform(D3DTS_PROJECTION, &scene->m_cameras[0]->m_projection);
  D3DMATERIAL8 material{};
  device->GetMaterial(&material);
  // The ambient colour has to be copied before the next line replaces it. The changed material
  // stays on the device afterwards.
  material.Emissive = material.Ambient;
  material.Ambient = {1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f, 1.0f};
  device->SetMaterial(&material);
  for (CFishInterface* fish : m_drawList) {
    if (!fish) continue;
    const float z = FishPosition(fish)[2];
    const int species = FishSpeciesOf(fish);
    // The range includes its near end and excludes its far end, so a fish lying exactly on a bound
    // shared by two passes is drawn in one of them.
    if (!(depthBound <= z && z < m_lastDepthBound) || SpeciesBodyKind(species) <= 0) continue;
    device->SetTexture(0, TheTextureLibrary().GetTexture(SpeciesTexture(species)));
    fish->Render(m_fishTime);
  }
  if (scene && scene->m_cameras[1])
    device->SetTransform(D3DTS_PROJECTION, &scene->m_cameras[1]->m_projection);
  device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
}
