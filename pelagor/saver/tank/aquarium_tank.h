// CAquariumTank: the fish tank behind the aquarium object (kind 110). It fills the tank with
// fish of the chosen species, keeps them apart, draws them in depth order between the scene's
// own objects, lights the scene from the light presets with timed blends and light events,
// dresses the named scene objects, sets the water fog, and in the player fades to black and
// changes the data set every few minutes.
#pragma once

#include <array>
#include <memory>

#include "engine/kinds/aquarium_object.h"
#include "render/device/d3d8.h"
#include "saver/tank/tank_background_view.h"
#include "saver/tank/tank_fish_access.h"
#include "saver/tanksettings/tank_light_preset.h"
#include "saver/tankcore/tank_preset_state.h"
#include "saver/tankcore/tank_state.h"

class CMaterialEffect;
class CScene;

class CAquariumTank : public AquariumTankInterface {
 public:
  static constexpr int kMaxFish = 30;
  static constexpr int kSortedEntries = 28;
  static constexpr int kUnbound = 123;
  static constexpr int kCausticLayers = 5;

  CAquariumTank();
  ~CAquariumTank() override;
  CAquariumTank(const CAquariumTank&) = delete;
  CAquariumTank& operator=(const CAquariumTank&) = delete;

  // The aquarium object's side.
  void BindToFrame(CFrame* frame) override { m_ownerFrame = frame; }
  void Update() override;
  void DestroyFishMeshes() override;
  void RestoreFishMeshes() override;
  void InvalidateFishMeshes() override;

  // Applies the settings, adds the fish and settles the school (the first frame).
  void Start();
  // Adds one fish of a species (1 = a random species); 0 when nothing was added.
  int AddFish(int species);
  // Depth order of the draw list, height tie-break, vertical separation.
  void StepSchool();
  // Tank extents, background view, water fog, and the fish whose depth lies from the bound
  // up to the last depth bound.
  void ApplyWaterFog(float depthBound);
  // Binds the named objects and materials when not yet bound, then applies the current
  // preset to them.
  void BindSceneObjects();

  // The per-frame lighting: help animation, light events, preset blends.
  void LightingStep(float dt);
  // Starts a blend to a preset over a duration (seconds).
  void StartBlend(int target, float duration);

  // The preset every consumer reads: the blended values while a blend runs, else the
  // stored current preset.
  const TankLightPreset& ActivePreset() const;

  CFishInterface* Fish(int slot) const { return m_fish[static_cast<std::size_t>(slot)].get(); }
  CFishInterface* DrawEntry(int i) const { return m_drawList[static_cast<std::size_t>(i)]; }
  // Puts a fish into a slot (tests and benchmarks that build a school by hand); the fish
  // count grows to cover the slot.
  void PlaceFish(int slot, std::unique_ptr<CFishInterface> fish);

  int m_started = 0;
  CFrame* m_ownerFrame = nullptr;
  std::unique_ptr<TankPresetState> m_presets;
  TankBackgroundView m_view;
  std::array<CMaterialEffect*, kCausticLayers> m_caustic{};
  int m_aquariumObject = kUnbound;
  int m_bubblesObject = 0;
  int m_fogObject = 0;
  int m_blackObject = 0;
  int m_planktonObject = 0;
  int m_helpObjects[2] = {0, 0};
  int m_fadeMaterial = 0;
  int m_fishCount = 0;
  int m_speciesBound = 1;
  std::array<std::unique_ptr<CFishInterface>, kMaxFish> m_fish;
  std::array<CFishInterface*, kMaxFish> m_drawList{};
  float m_fishTime = 0.0f;
  float m_lastDepthBound = 101.0f;

 private:
  void StepHelp(float dt);
  void StepLightEvents(float dt);
  void StepBlend(float dt);
  void StepSceneChange(float elapsed);
  void StepFade(float elapsed);
  void BindNamedObjects(CScene& scene);
  void DrawFish(float depthBound);
};

// The school step over a fish table of `slots` entries (the first `count` take part in the
// height tie-break) and its draw list (the first `sortedEntries` are depth-ordered).
void StepSchoolTable(CFishInterface* const* fish, int slots, int count, CFishInterface** drawList,
                     int sortedEntries);

// The light colour of a preset: its saturation adjusted, then scaled by twice its intensity
// (floor 0.17; from 1 upwards towards white).
D3DCOLORVALUE EffectiveLightColour(const TankLightPreset& preset);

// The water fog a preset gives: packed colour, start and end.
struct TankFog {
  D3DCOLOR color = 0;
  float start = 0.0f;
  float end = 0.0f;
};
TankFog WaterFogFor(const TankLightPreset& preset, const D3DCOLORVALUE& lightColour, int tankMode,
                    int sceneKind);

// The tank whose step ran last (null before the first tank).
CAquariumTank*& TheCurrentTank();

// Lets the aquarium object make its tanks (start-up).
void InstallAquariumTank();
