// The creatures' device tests: a scene on the off-screen device whose factory makes the
// creatures, with the creatures' reports and the disk lookups of model files recorded.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "saver/creatures/creature_hooks.h"
#include "saver/creatures/creature_kinds.h"
#include "engine/kinds/kind_factory.h"
#include "tests/scene/scene_test_support.h"
#include "saver/tankcore/tank_random.h"
#include "saver/tankcore/tank_state.h"
#include "engine/textures/texture_source.h"

class CreatureSceneTest : public SceneDeviceTest {
 protected:
  void SetUp() override {
    SceneDeviceTest::SetUp();
    TheSceneHooks().create_kind = CreateSceneKind;
    RegisterCreatureKinds();
    savedLookups_ = TheTextureLookups();
    TheTextureLookups().find_on_disk = [this](std::string_view name) {
      lookups.emplace_back(name);
      return FileExists(name) ? std::string(name) : std::string();
    };
    TheCreatureHooks().report = [this](const std::string& text) { reports.push_back(text); };
    TheCreatureHooks().seconds = [] { return 1'000'000u; };
    // the tank's random source as the C library starts it, whatever ran before in this
    // program: a creature made here draws the same numbers in every run
    TankSrand(1);
    scene.NewScene();
    TheCurrentScene() = &scene;
  }
  void TearDown() override {
    scene.Clear();
    TheTextureLookups() = savedLookups_;
    ResetCreatureHooks();
    ResetTankState();
    SceneDeviceTest::TearDown();
  }

  static bool FileExists(std::string_view name);

  template <class Kind>
  Kind* Create(int* slotOut = nullptr) {
    const int slot = scene.CreateObject(Kind::kType, -1);
    EXPECT_GE(slot, 0);
    if (slotOut) *slotOut = slot;
    if (slot < 0) return nullptr;
    return dynamic_cast<Kind*>(scene.m_objects[static_cast<std::size_t>(slot)]->m_sceneObject);
  }

  CScene scene;
  std::vector<std::string> lookups;
  std::vector<std::string> reports;

 private:
  TextureLookups savedLookups_;
};
