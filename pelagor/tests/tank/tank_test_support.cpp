/*
 * Gives each test fresh global tank state, settings and hooks, with lambdas over the fixture's
 * members standing in for the program. A test sets those members, calls MakeTank and then Frames;
 * the tank reads them through the hooks, and its requests are recorded in the fixture.
 */
#include "tests/tank/tank_test_support.h"

#include "saver/tanksettings/tank_settings_globals.h"
#include "saver/tankcore/tank_state.h"

void TankWorld::SetUp() {
  ResetTankState();
  ResetTankSettings();
  TheTankHooks() = AquariumTankHooks{};
  AquariumTankHooks& h = TheTankHooks();
  h.player_mode = [this] { return player; };
  h.tank_variant = [this] { return variant; };
  h.set_tank_variant = [this](int v) { variant = v; };
  h.scene_kind = [this] { return sceneKind; };
  h.show_status = [this](const std::string& text, float) { status.push_back(text); };
  h.frame_elapsed = [this] { return dt; };
  h.scene_delta = [this] { return dt; };
  h.prepare_data_file = [this](int d) { prepared.push_back(d); };
  h.switch_data_file = [this](int d) { switches.push_back(d); };
  h.request_exit = [this] { ++exits; };
  h.write_number = [this](const char* name, int v) {
    if (std::string(name) == "shlp") shlp = v;
  };
}

void TankWorld::TearDown() {
  // The tank is destroyed while its hooks and state still exist; only then are the lambdas that
  // capture this fixture dropped.
  tank.reset();
  TheCurrentTank() = nullptr;
  TheTankHooks() = AquariumTankHooks{};
  ResetTankState();
  ResetTankSettings();
}

CAquariumTank& TankWorld::MakeTank() {
  tank = std::make_unique<CAquariumTank>();
  return *tank;
}

void TankWorld::Frames(int n, float step) {
  // Stored before the first Update, because the two time hooks return this member.
  dt = step;
  for (int i = 0; i < n; ++i) {
    tank->Update();
    if (g_tankState.hold == 2) g_tankState.hold = 0;  // the frame road's part
  }
}
