// The tank's life: construction, the first frame's start, the fish table, the per-frame
// update with its scene change and fade, and the device operations on the fish meshes.
#include "saver/tank/aquarium_tank.h"

#include <cstring>
#include <string>

#include "engine/objects/engine_context.h"
#include "saver/fish/fish_clock.h"
#include "engine/scene/frame.h"
#include "engine/materials/material_colors.h"
#include "engine/scene/scene.h"
#include "saver/tank/tank_fish_access.h"
#include "saver/tank/tank_hooks.h"
#include "saver/tank/tank_key_actions.h"
#include "saver/tankcore/tank_maths.h"
#include "saver/tank/tank_scene_lookup.h"
#include "saver/tanksettings/tank_settings_globals.h"

// Handed out by reference: the constructor, Start and Update store the running tank through it,
// and the destructor clears it.
CAquariumTank*& TheCurrentTank() {
  static CAquariumTank* tank = nullptr;
  return tank;
}

AquariumTankHooks& TheTankHooks() {
  // Never destroyed: a tank that outlives the program's end still finds its hooks.
  static AquariumTankHooks* const hooks = new AquariumTankHooks;
  return *hooks;
}

namespace {

// The tanks alive: in the editor the project is an aquarium while it holds one.
int& LiveTanks() {
  static int count = 0;
  return count;
}

}  // namespace

CAquariumTank::CAquariumTank() {
  AquariumTankHooks& hooks = TheTankHooks();
  m_view.Reset();
  g_tankState.autoChange = static_cast<float>(hooks.read_number("shaq", 1));
  // "se" is in tenths of a minute and the interval in seconds: 50 gives 300. A value of 1 would
  // give 6 and is raised to the minimum of 7.
  g_tankState.sceneInterval = static_cast<float>(hooks.read_number("se", 50)) * 0.1f * 60.0f;
  if (g_tankState.sceneInterval < 7.0f) g_tankState.sceneInterval = 7.0f;
  m_presets = std::make_unique<TankPresetState>();
  BuildTankFishSpace();
  // While hold is 1 or 2, Update runs the lighting but no scene change, fade or fish step.
  g_tankState.hold = 1;
  TheCurrentTank() = this;
  m_lastDepthBound = 101.0f;
  if (!hooks.player_mode()) g_tankState.setLevel = 3;
  ++LiveTanks();
  hooks.set_aquarium_flag(1);
  // Upper bound of the random draw in AddFish.
  m_speciesBound = SpeciesCount() + 1;
  m_fishCount = 0;
  m_started = 0;
}

CAquariumTank::~CAquariumTank() {
  // Another tank may have become current since, and its pointer must survive this one's end.
  if (TheCurrentTank() == this) TheCurrentTank() = nullptr;
  if (--LiveTanks() == 0 && !TheTankHooks().player_mode()) TheTankHooks().set_aquarium_flag(0);
}

void CAquariumTank::PlaceFish(int slot, std::unique_ptr<CFishInterface> fish) {
  if (slot < 0 || slot >= kMaxFish) return;
  // The raw pointer is taken before the move empties the parameter. The draw list does not own its
  // fish; m_fish does.
  m_drawList[static_cast<std::size_t>(slot)] = fish.get();
  m_fish[static_cast<std::size_t>(slot)] = std::move(fish);
  // Slot 4 of an empty tank makes the count 5 with slots 0 to 3 empty, so loops up to the count
  // must test for null.
  if (m_fishCount < slot + 1) m_fishCount = slot + 1;
}

void CAquariumTank::Start() {
  AquariumTankHooks& hooks = TheTankHooks();
  TheCurrentTank() = this;
  const TankOptions& o = g_tankOptions;
  // With light events off or set to zero minutes the interval becomes 90000 seconds, which is 25
  // hours; 10 minutes give 600.
  m_presets->eventInterval = (o.lightEventMinutes == 0.0f || o.lightEventOn == 0.0f)
                                 ? 90000.0f
                                 : o.lightEventMinutes * 60.0f;
  if (hooks.player_mode()) SetGammaFactor(o.gamma);
  // The volume is set once per run of the program, so a later tank does not override what was
  // changed since.
  static bool volumeSet = false;
  if (!volumeSet) {
    volumeSet = true;
    if (o.soundOff)
      hooks.set_wave_volume(0, 0);
    else
      hooks.set_wave_volume(static_cast<int>(o.leftVolume), static_cast<int>(o.rightVolume));
  }
  // Below level 2 the fish chosen in the options are ignored and the species of level 1 are added
  // instead.
  if (g_tankState.setLevel < 2) {
    for (int s = 0; s < 50; ++s)
      if (SpeciesExists(s) && SpeciesLevel(s) == 1) AddFish(s);
  } else if (hooks.all_species()) {
    for (int s = 2; s <= 29; ++s)
      if (SpeciesExists(s)) AddFish(s);
  } else {
    // A slot holding 0 adds nothing and a slot holding 1 adds a random species.
    for (int i = 0; i < TankOptions::kFishSlots; ++i) AddFish(o.fish[i]);
  }
  // The school settles here in one go, before the first frame shows it.
  for (int i = 0; i < 300; ++i) StepSchool();
  // A new tank dresses its scene from the current preset on this first frame, as the first
  // tank of the run does after the settings were read: a scene opened again (after New All,
  // in another project) looks as it did the first time.
  g_tankState.reapply = 1;
  m_started = 1;
}

namespace {

// The seed of a new fish: the program clock's whole seconds plus a count, wrapped modulo
// 2^32 (the clock the fish seed from too).
unsigned SeedFromClock(int add) { return FishClockSeconds() + static_cast<unsigned>(add); }

std::string JoinPath(const std::string& folder, const char* name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

// Checks the species, reserves a place in the count, creates the fish, and then gives it its slot,
// skin and species. Each failure returns 0 with the count as it was.
int CAquariumTank::AddFish(int species) {
  AquariumTankHooks& hooks = TheTankHooks();
  if (species <= 0 || species >= kSpeciesSlots || !SpeciesExists(species)) return 0;
  if (species != 1 && SpeciesLevel(species) > g_tankState.setLevel) return 0;
  if (species == 1) {
    // A random species of the tank's level; a table without one adds nothing.
    int k = 0;
    bool found = false;
    // The limit on tries ends the search when no species fits the tank's level.
    for (int tries = 0; tries < 10000 && !found; ++tries) {
      k = static_cast<int>(RandomRange(2.0f, static_cast<float>(m_speciesBound), 200.0f));
      found = k >= 0 && k < kSpeciesSlots && SpeciesExists(k) &&
              SpeciesLevel(k) <= g_tankState.setLevel;
    }
    if (!found) return 0;
    species = k;
  }
  const char* meshFile = SpeciesMeshFile(species);
  const char* skinFile = SpeciesSkinFile(species);
  if (hooks.player_mode() && !(hooks.in_loaded_data(meshFile) && hooks.in_loaded_data(skinFile)))
    return 0;
  if (SpeciesBodyKind(species) >= 20) return 0;
  if (m_fishCount >= kMaxFish) return 0;
  // Raised before the search so that the first slot past the old end is included: with slots 0 to
  // 2 full, the count becomes 4 and slot 3 is found. The failure paths below take it back.
  ++m_fishCount;
  SeedTankRandom(SeedFromClock(m_fishCount));
  int slot = 0;
  while (slot < m_fishCount && m_fish[static_cast<std::size_t>(slot)]) ++slot;
  if (slot >= m_fishCount) {
    --m_fishCount;
    return 0;
  }
  const std::string folder = hooks.fish_data_folder();
  std::unique_ptr<CFishInterface> fish =
      hooks.make_fish ? hooks.make_fish(species, JoinPath(folder, meshFile)) : nullptr;
  if (!fish) {
    --m_fishCount;
    return 0;
  }
  // Seeded again by slot, so the random draws that follow do not depend on how many numbers
  // make_fish used, and fish added within the same second still differ.
  SeedTankRandom(SeedFromClock(slot));
  CFishInterface* f = fish.get();
  m_fish[static_cast<std::size_t>(slot)] = std::move(fish);
  m_drawList[static_cast<std::size_t>(slot)] = f;
  SetSpeciesTexture(species, hooks.load_skin(JoinPath(folder, skinFile)));
  AttachSpecies(f, species);
  return 1;
}

void CAquariumTank::Update() {
  AquariumTankHooks& hooks = TheTankHooks();
  TheCurrentTank() = this;
  IDirect3DDevice8* device = TheEngineContext().device;
  // Saved because the steps below may change the device's world transform; both exits put it back.
  D3DMATRIX savedWorld{};
  if (device) device->GetTransform(D3DTS_WORLD, &savedWorld);
  if (!m_started) Start();
  // Start has just set m_started on a first frame, so hold moves from 1 to 2 in that same call.
  if (m_started && g_tankState.hold == 1) g_tankState.hold = 2;
  LightingStep(hooks.scene_delta());
  if (g_tankState.hold == 1 || g_tankState.hold == 2) {
    if (device) device->SetTransform(D3DTS_WORLD, &savedWorld);
    return;
  }
  const float elapsed = hooks.frame_elapsed();
  StepSceneChange(elapsed);
  // The black object gets the level left by the previous frame, before StepFade moves it. Full
  // black is therefore applied before StepFade switches the data set.
  if (m_blackObject > 0) SetDiffuseAlpha(ObjectColors(m_blackObject), g_tankState.fadeLevel);
  StepFade(elapsed);
  m_fishTime += elapsed * 0.2f;
  StepSchool();
  // Handles the fish from depth -100 up to m_lastDepthBound; the 800 set afterwards reopens the
  // range for the next frame.
  ApplyWaterFog(-100.0f);
  m_lastDepthBound = 800.0f;
  if (device) {
    device->SetTransform(D3DTS_WORLD, &savedWorld);
    CScene* scene = TheCurrentScene();
    if (scene && scene->m_cameras[1])
      device->SetTransform(D3DTS_PROJECTION, &scene->m_cameras[1]->m_projection);
  }
}

void CAquariumTank::StepSceneChange(float elapsed) {
  AquariumTankHooks& hooks = TheTankHooks();
  if (!hooks.player_mode() || g_tankState.autoChange == 0.0f) return;
  g_tankState.sceneTimer += elapsed;
  if (g_tankState.sceneTimer > g_tankState.sceneInterval) {
    g_tankState.sceneTimer = 0.0f;
    // This only requests the switch. StepFade carries it out at full black, and the data file is
    // prepared while the picture darkens.
    g_tankState.pendingSwitch = 1;
    hooks.prepare_data_file(1);
    g_tankState.fadeDirection = 1.0f;
    // At 0.2 the level rises by 0.6 a second, about 1.7 seconds to black, and falls by 0.4 a
    // second, 2.5 seconds back to clear.
    g_tankState.fadeSpeed = 0.2f;
  }
}

void CAquariumTank::StepFade(float elapsed) {
  AquariumTankHooks& hooks = TheTankHooks();
  if (g_tankState.fadeLevel > 0.0f && g_tankState.fadeDirection < 0.0f) {
    g_tankState.fadeLevel -= g_tankState.fadeSpeed * elapsed * 2.0f;
  } else if (g_tankState.fadeDirection > 0.0f && g_tankState.fadeLevel < 1.0f) {
    g_tankState.fadeLevel += g_tankState.fadeSpeed * elapsed * 3.0f;
  }
  if (g_tankState.fadeLevel >= 0.0f) {
    // The exact comparison works because the clamp below stores 1.0: a step from 0.99 to 1.002 is
    // cut to 1.0, and the next frame enters here.
    if (g_tankState.fadeLevel == 1.0f) {
      g_tankState.fadeDirection = 0.0f;
      if (g_tankState.pendingSwitch == 1 || g_tankState.pendingSwitch == -1) {
        g_tankState.hold = 1;
        // The request, 1 or -1, is passed on before it is cleared, and clearing it keeps the
        // switch from running again on the next frame.
        hooks.switch_data_file(g_tankState.pendingSwitch);
        g_tankState.fadeDirection = -1.0f;
        g_tankState.reapply = 1;
        g_tankState.pendingSwitch = 0;
      }
    } else if (g_tankState.fadeLevel > 1.0f) {
      g_tankState.fadeLevel = 1.0f;
    }
  } else {
    // Runs once the level has dropped below zero. With zero stored, later frames take the branch
    // above, and the speed returns to 1 for the next fade.
    g_tankState.fadeLevel = 0.0f;
    g_tankState.fadeDirection = 0.0f;
    hooks.clear_loading_message();
    g_tankState.fadeSpeed = 1.0f;
  }
}

// Like the two methods below, it visits the slots up to the count and skips empty ones. The fish
// objects themselves stay in the table.
void CAquariumTank::DestroyFishMeshes() {
  for (int i = 0; i < m_fishCount && i < kMaxFish; ++i)
    if (CFishInterface* f = m_fish[static_cast<std::size_t>(i)].get()) f->DestroyMesh();
}

void CAquariumTank::RestoreFishMeshes() {
  for (int i = 0; i < m_fishCount && i < kMaxFish; ++i)
    if (CFishInterface* f = m_fish[static_cast<std::size_t>(i)].get()) f->RestoreMesh();
}

void CAquariumTank::InvalidateFishMeshes() {
  for (int i = 0; i < m_fishCount && i < kMaxFish; ++i)
    if (CFishInterface* f = m_fish[static_cast<std::size_t>(i)].get()) f->InvalidateMesh();
}
