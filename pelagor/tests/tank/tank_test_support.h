// What the tank tests share: a clean tank world per test (tank state, settings, hooks, the
// random source) and a stand-in fish with a position, a species and a speed.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "saver/tank/aquarium_tank.h"
#include "saver/tank/tank_hooks.h"

// Puts the tank state, the settings records, the hooks and the current tank back to their
// starting values before and after each test, and records what the tank asked of the
// program.
class TankWorld : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A tank made as the aquarium object makes it, with its first frame run.
  CAquariumTank& MakeTank();
  // n frames of dt seconds (the scene delta and the framework's elapsed time).
  void Frames(int n, float dt);

  std::unique_ptr<CAquariumTank> tank;
  std::vector<std::string> status;  // texts shown on the status line
  std::vector<int> switches;        // data-file switches (+1 / -1)
  std::vector<int> prepared;        // data files chosen for display
  int exits = 0;
  int shlp = 0;
  float dt = 0.0f;
  bool player = false;
  int variant = 2;
  int sceneKind = 0;
};
