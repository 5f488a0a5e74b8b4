// Start-up: the aquarium object makes its tanks here, and the tank's hooks take what the
// program has (its state, the registry, the texture library, the fish body). The saver
// window and the player's data files install their own hooks over these.
#include "saver/tank/aquarium_tank.h"
#include "saver/app/app_state.h"
#include "engine/objects/engine_context.h"
#include "saver/fish/fish.h"
#include "engine/materials/material_hooks.h"
#include "platform/registry.h"
#include "engine/skinning/skinned_mesh.h"
#include "saver/tank/tank_hooks.h"
#include "engine/textures/texture_ids.h"
#include "saver/tank/tank_key_actions.h"
#include "saver/tanksettings/tank_settings_hooks.h"
#include "saver/tankcore/tank_state.h"
#include "engine/textures/texture_library.h"

void InstallAquariumTank() {
  AquariumTankHooks& hooks = TheTankHooks();
  hooks.player_mode = [] { return TheAppState().player_mode != 0; };
  hooks.fog_off = [] { return TheAppState().fog_off != 0; };
  hooks.set_aquarium_flag = [](int on) { TheAppState().aquarium = on; };
  hooks.tank_variant = [] { return TheMaterialHooks().tank_variant(); };
  hooks.fish_data_folder = [] { return TheAppState().data_folder; };
  hooks.scene_delta = [] { return TheEngineContext().frame.last_delta; };
  hooks.frame_elapsed = [] { return TheEngineContext().frame.last_delta; };
  hooks.read_number = [](const char* name, int fallback) { return ReadRegInt(name, fallback); };
  hooks.write_number = [](const char* name, int value) { WriteRegInt(name, value); };
  hooks.make_fish = [](int, const std::string& meshPath) {
    auto fish = std::make_unique<CFish>();
    fish->m_mesh = std::make_unique<CSkinnedMesh>();
    fish->m_mesh->Load(meshPath.c_str());  // a missing model draws nothing (reported once)
    return std::unique_ptr<CFishInterface>(std::move(fish));
  };
  hooks.load_skin = [](const std::string& path) {
    const int id = TheTextureLibrary().Load(path.c_str(), texture_ids::kNoSlotSystem);
    return id > 0 ? id : 0;
  };
  // The tank's facts for the settings records and the engine (where nothing else set them):
  // the tank mode, the gamma, the re-apply request and the water-flow source of the texture
  // mappings.
  TankSettingsHooks& settings = TankHooks();
  if (!settings.tankMode) settings.tankMode = [] { return g_tankState.mode; };
  if (!settings.applyGamma) settings.applyGamma = [](float gamma) { SetGammaFactor(gamma); };
  if (!settings.requestReapply) settings.requestReapply = [] { g_tankState.reapply = 1; };
  static float waterFlow = 1.36f;
  if (!settings.setWaterFlow) settings.setWaterFlow = [](float speed) { waterFlow = speed; };
  EngineHooks& engine = TheEngineContext().hooks;
  engine.tank_mode = [] { return TheAppState().aquarium ? g_tankState.mode : 0; };
  engine.water_flow_speed = [] { return waterFlow; };

  TheAquariumHooks().make_tank = [] {
    return std::unique_ptr<AquariumTankInterface>(std::make_unique<CAquariumTank>());
  };
}
