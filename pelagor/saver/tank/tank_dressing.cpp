// The dressing of the tank scene: its named objects and materials bound once, then coloured,
// moved and switched from the current light preset.
#include <algorithm>

#include "saver/tank/aquarium_tank.h"
#include "engine/objects/light.h"
#include "engine/materials/material_colors.h"
#include "engine/materials/material_effect.h"
#include "engine/scene/scene.h"
#include "saver/tank/tank_hooks.h"
#include "saver/tank/tank_scene_lookup.h"
#include "saver/tanksettings/tank_settings_globals.h"

namespace {

// A material index that names a material of the scene (FindSceneFrame answers 1 for none).
bool Present(int material) { return material > 1; }

// The second name is tried only when the first gives a negative slot.
int FindEither(const char* first, const char* second) {
  const int slot = FindNamedObject(first);
  return slot >= 0 ? slot : FindNamedObject(second);
}

// The result is null when the scene lacks the material, so a cached layer can be null too.
CMaterialEffect* NamedEffect(const char* name) {
  const int material = FindSceneFrame(name);
  return Present(material) ? FirstEffect(material) : nullptr;
}

void SwitchOff(const char* name) {
  const int material = FindSceneFrame(name);
  if (Present(material)) SwitchMaterialOff(material);
}

bool KindCode765(int kind) { return kind == 1765 || kind == 2765 || kind == 3765; }

D3DCOLORVALUE Times(const D3DCOLORVALUE& a, const D3DCOLORVALUE& b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

void SetLayerEmissive(CMaterialEffect* layer, const D3DCOLORVALUE& c) {
  SetEmissive(EffectColors(layer), c);
}
void SetLayerDiffuse(CMaterialEffect* layer, const D3DCOLORVALUE& c) {
  SetDiffuse(EffectColors(layer), c);
}

}  // namespace

// Saturation is applied first, then the intensity, doubled so that 0.5 leaves the colour as it is.
// Alpha carries the resulting brightness, between 0.17 and 1.
D3DCOLORVALUE EffectiveLightColour(const TankLightPreset& preset) {
  D3DCOLORVALUE c = preset.lightColor;
  // The weights add up to 1, so a grey colour passes through unchanged. Saturation 0 gives pure
  // grey and 1 the preset's own colour.
  const float grey = 0.2125f * c.r + 0.7154f * c.g + 0.0721f * c.b;
  const float s = preset.saturation;
  c.r = grey + s * (c.r - grey);
  c.g = grey + s * (c.g - grey);
  c.b = grey + s * (c.b - grey);
  const float h = 2.0f * preset.lightIntensity;
  // The floor keeps a dark preset from going fully black: an intensity of 0.05 gives h = 0.1 and
  // is treated as 0.17.
  if (h < 0.17f) {
    c.r *= 0.17f;
    c.g *= 0.17f;
    c.b *= 0.17f;
    c.a = 0.17f;
  } else if (h >= 1.0f) {
    // Above 1 the colour moves towards white instead of being scaled past 1. With h = 1.5 a
    // channel of 0.4 becomes 0.4 + 0.5 x 0.6 = 0.7.
    c.r += (h - 1.0f) * (1.0f - c.r);
    c.g += (h - 1.0f) * (1.0f - c.g);
    c.b += (h - 1.0f) * (1.0f - c.b);
    c.a = 1.0f;
  } else {
    c.r *= h;
    c.g *= h;
    c.b *= h;
    c.a = h;
  }
  return c;
}

// BindSceneObjects calls this while the aquarium slot is unbound or the fog slot is below 1. A
// scene without a fog object therefore comes through here on every bind, so each step must bear
// repeating.
void CAquariumTank::BindNamedObjects(CScene& scene) {
  AquariumTankHooks& hooks = TheTankHooks();
  // This test has to come first, because the tank mode it may set decides which caustic names are
  // bound further down.
  if (FindSceneFrame("BlueGrass") > 2 && hooks.tank_variant() < 2) {
    g_tankState.mode = 5;
    hooks.set_tank_variant(2);
  }
  m_helpObjects[0] = FindNamedObject("help1");
  m_helpObjects[1] = FindNamedObject("help2");
  // Both help objects are parked at z = -50, the same place StepHelp puts them when its progress
  // reaches 1.
  MoveObject(m_helpObjects[0], 0.0f, 0.0f, -50.0f);
  MoveObject(m_helpObjects[1], 0.0f, 0.0f, -50.0f);

  m_fogObject = FindEither("FOG", "Fog");
  m_fadeMaterial = FindSceneFrame("FadeBG");
  m_aquariumObject = FindEither("Aquarium", "Aquarium1");
  m_planktonObject = FindNamedObject("plankt");
  m_bubblesObject = FindNamedObject("Boubles1");
  // Slot 3 is layer 4 in BindSceneObjects. Tank modes 4 and 5 keep this effect there and tint it
  // with the light, while modes 1 to 3 overwrite the slot when the scene has "caust".
  if (m_bubblesObject >= 0) m_caustic[3] = NamedEffect("Boubles1");
  m_blackObject = FindNamedObject("black");

  const bool waterOff = g_tankOptions.showWater == 0;
  const bool bubblesOff = g_tankOptions.showBubbles == 0;
  if (waterOff) {
    SwitchOff("water");
    SwitchOff("water2");
    const int t1 = FindNamedObject("tcaust1");
    const int t2 = FindNamedObject("tcaust2");
    // The two objects are moved only when both exist, differ from each other and the second is not
    // the aquarium itself, which must stay in place.
    if (t1 > 1 && t2 > 1 && t1 != t2 && t2 != m_aquariumObject) {
      MoveObject(t1, 26.3795f, 25.0f, 67.6827f);
      ScaleObject(t1, 0.15f, 1.9f, 0.25f);
      MoveObject(t2, -17.3398f, 22.019f, 80.7558f);
      ScaleObject(t2, 0.3f, 0.24f, 0.08f);
    }
  }
  if (bubblesOff) {
    SwitchOff("Boubles1");
    SwitchOff("more boubles");
    SwitchOff("more boubles2");
  }
  if (waterOff || bubblesOff) SwitchOff("Ripple");

  const int mode = g_tankState.mode;
  // Mode 4 is bound before the "caust" test, so it does not depend on that material being in the
  // scene.
  if (mode == 4) m_caustic[0] = NamedEffect("caustSand");
  if (Present(FindSceneFrame("caust"))) {
    if (mode == 1 || mode == 2) {
      const char* names[kCausticLayers] = {"tcaust1", "tcaust2", "caust", "caust2", "caust3"};
      for (int i = 0; i < kCausticLayers; ++i)
        m_caustic[static_cast<std::size_t>(i)] = NamedEffect(names[i]);
      // Diffuse is set to black once here; BindSceneObjects then drives these layers through
      // emissive alone.
      const D3DCOLORVALUE dark{0.0f, 0.0f, 0.0f, 255.0f};
      for (int i = kCausticLayers - 1; i >= 0; --i)
        SetLayerDiffuse(m_caustic[static_cast<std::size_t>(i)], dark);
    } else if (mode == 3) {
      const char* names[kCausticLayers] = {"Lcaust", "Lcaust2", "LcaustDark", "caust", "caustInv"};
      for (int i = 0; i < kCausticLayers; ++i)
        m_caustic[static_cast<std::size_t>(i)] = NamedEffect(names[i]);
    } else if (mode == 5) {
      m_caustic[0] = NamedEffect("Caust2!");
      m_caustic[1] = NamedEffect("Caust!");
      m_caustic[2] = NamedEffect("caustSand");
      m_caustic[4] = NamedEffect("Caust!2!");
    }
  }
  (void)scene;
}

// Colours the scene from the active preset. StepBlend calls it on every step of a blend, when
// ActivePreset returns the mixed preset, so the name lookups are kept apart in BindNamedObjects.
void CAquariumTank::BindSceneObjects() {
  CScene* scene = TheCurrentScene();
  const TankLightPreset& preset = ActivePreset();
  const D3DCOLORVALUE light = EffectiveLightColour(preset);
  // The shared light colour is stored before the scene test, so it is up to date even when no
  // scene is loaded.
  g_tankState.lightColour = light;
  if (!scene) return;
  if (m_aquariumObject == kUnbound || m_fogObject < 1) BindNamedObjects(*scene);

  if (m_bubblesObject > 1) SetDiffuse(ObjectColors(m_bubblesObject), light);
  if (m_planktonObject > 3) {
    D3DCOLORVALUE c = light;
    c.a *= 0.4666667f;
    SetDiffuse(ObjectColors(m_planktonObject), c);
  }

  const int mode = g_tankState.mode;
  const float fogLevel = preset.fogLevel;
  if (m_fogObject > 1) {
    CMaterialColors* fog = ObjectColors(m_fogObject);
    // The fog level acts in three ways: as the fog's alpha in mode 5, as a factor on its colour
    // for the scene kinds tested next, and inverted as alpha otherwise.
    if (mode == 5) {
      SetEmissive(fog, Times(light, preset.fogColor));
      SetDiffuseAlpha(fog, fogLevel);
    } else if (KindCode765(TheTankHooks().scene_kind())) {
      D3DCOLORVALUE e = Times(light, preset.fogColor);
      e = {e.r * fogLevel, e.g * fogLevel, e.b * fogLevel, e.a * fogLevel};
      SetEmissive(fog, e);
      SetDiffuseAlpha(fog, 1.0f);
    } else {
      SetEmissive(fog, Times(light, {98.0f / 255.0f, 170.0f / 255.0f, 188.0f / 255.0f, 1.0f}));
      // A higher level means thinner fog here: 0.25 gives alpha 0.75. StepFogLevel subtracts its
      // step in mode 2 to match such an inverted level.
      SetDiffuseAlpha(fog, 1.0f - fogLevel);
    }
  }
  if (m_fadeMaterial > 1) SetEmissive(EffectColors(FirstEffect(m_fadeMaterial)), preset.fadeColor);

  const float c = preset.causticsIntensity;
  // Layers are counted from 1 here, so layer(1) is m_caustic[0].
  auto layer = [this](int n) { return m_caustic[static_cast<std::size_t>(n - 1)]; };
  if (mode == 5) {
    // A null first layer means the mode's caustics were not bound, and the whole group is skipped.
    if (layer(1)) {
      // With an intensity of 0.2 these three layers get 0.34, and layer 3 below gets 0.74.
      const D3DCOLORVALUE e2{1.7f * c, 1.7f * c, 1.7f * c, 255.0f};
      SetLayerEmissive(layer(2), e2);
      SetLayerEmissive(layer(5), e2);
      SetLayerEmissive(layer(1), e2);
      SetLayerEmissive(layer(3), {3.7f * c, 3.7f * c, 3.7f * c, 255.0f});
      SetLayerDiffuse(layer(3), {0.0f, 0.0f, 0.0f, 1.0f});
      SetLayerDiffuse(layer(4), light);
    }
  } else if (mode == 4) {
    if (layer(1)) {
      SetLayerEmissive(layer(1), {2.0f * c, 2.0f * c, 2.0f * c, 255.0f});
      SetLayerDiffuse(layer(4), light);
    }
  } else if (mode == 1 || mode == 2) {
    for (int n = 5; n >= 1; --n) SetLayerEmissive(layer(n), {c, c, c, 255.0f});
  } else if (mode == 3) {
    // Mode 3 carries the intensity in the diffuse alpha and leaves the colour constant, unlike the
    // emissive used by the other modes.
    for (int n = 5; n >= 1; --n) SetLayerDiffuse(layer(n), {255.0f, 255.0f, 255.0f, c});
  }

  scene->SetAmbientColor(light.r, light.g, light.b, light.a);
  if (CLight* first = scene->m_lights[0].get()) {
    // In mode 4 the first light has a fixed colour, so the preset reaches the scene through the
    // ambient colour and the layers instead.
    if (mode == 4) {
      first->SetColor(100.00001f, 100.00001f, 100.00001f, 100.00001f);
    } else {
      // A light channel of 0.8 becomes 20 in mode 5 and 80 in the other modes.
      const float k = mode == 5 ? 25.0f : 100.0f;
      first->SetColor(light.r * k, light.g * k, light.b * k, light.a * k);
    }
  }
}
