// Start-up: the aquarium object makes its tanks here, and the tank's hooks take what the
// program has (its state, the registry, the texture library, the fish body). The saver
// window and the player's data files install their own hooks over these.
#include "aquarium_tank.h"
#include "saver/app/app_state.h"
#include "engine_context.h"
#include "fish.h"
#include "material_hooks.h"
#include "platform/registry.h"
#include "skinned_mesh.h"
#include "tank_hooks.h"
#include "texture_ids.h"
#include "texture_library.h"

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
  TheAquariumHooks().make_tank = [] {
    return std::unique_ptr<AquariumTankInterface>(std::make_unique<CAquariumTank>());
  };
}
