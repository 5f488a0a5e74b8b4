// A fixture for fish tests: a fixed random sequence, a manual clock, the default tank state
// and species tables, a set frame delta, and fish of a chosen body kind.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "saver/fish/fish.h"
#include "saver/tankcore/fish_table.h"
#include "platform/clock.h"
#include "saver/tankcore/tank_random.h"
#include "saver/tankcore/tank_state.h"
#include "engine/scene/timeline_clock.h"

class FishTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTankState();
    BuildSpeciesTable();
    SetMillisecondClock(&clock_);
    LastFrameDelta() = 0.0f;
  }
  void TearDown() override {
    SetMillisecondClock(nullptr);
    LastFrameDelta() = 0.0f;
    ResetTankState();
  }

  std::unique_ptr<CFish> MakeFish(int bodyKind) {
    auto fish = std::make_unique<CFish>();
    fish->m_bodyKind = BodyKindRow(bodyKind);
    return fish;
  }

  ManualClock clock_{1'000'000};
  LcgTankRandom random_{12345};
  ScopedTankRandom scopedRandom_{random_};
};
