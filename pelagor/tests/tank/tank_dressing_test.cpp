// The dressing of a tank scene: named objects and materials bound once, coloured from the
// current preset by tank mode, switched off by the show options, and the help screens.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/scene/frame.h"
#include "engine/objects/light.h"
#include "engine/materials/material.h"
#include "engine/materials/material_effect.h"
#include "engine/materials/material_list.h"
#include "engine/materials/material_scene.h"
#include "engine/scene/scene.h"
#include "saver/tank/tank_key_actions.h"
#include "saver/tank/tank_scene_lookup.h"
#include "saver/tanksettings/tank_settings_globals.h"
#include "saver/tankcore/tank_state.h"
#include "tests/tank/tank_test_support.h"

namespace {

// Builds small scenes of named materials and objects, runs a tank over them and checks what the
// tank did to them. A test fills the scene through Material and Object, sets options, then calls
// Run, which fixes preset 1, makes the tank and runs one frame. The results are read back through
// Colors (an object's own colours), Layer (a material's first layer) and Position. Names and
// options have to be in place before Run, since its first frame already applies them.
class DressingTest : public TankWorld {
 protected:
  void SetUp() override {
    TankWorld::SetUp();
    // The tank reaches the scene through this global, so it is set before a test makes a tank.
    TheCurrentScene() = &scene;
    scene.AddLight(3, 0);
  }
  void TearDown() override {
    // The base is torn down while the scene pointer is still set. The pointer is cleared
    // afterwards because the scene dies with the fixture.
    TankWorld::TearDown();
    TheCurrentScene() = nullptr;
  }
  // A material with one Texture Shader layer in the next slot from 2.
  int Material(const char* name) {
    CMaterial* m = MaterialListOf(scene).PutMaterial(nextMaterial);
    m->SetName(name);
    m->AddEffect(101, nullptr);
    // Remembers the slot by name for Object and Layer. Adding a name twice would make the map
    // point to the newer slot while the older material stays in the scene.
    materials[name] = nextMaterial;
    return nextMaterial++;
  }
  // An object of that material in a slot.
  void Object(int slot, const char* material) {
    auto obj = std::make_unique<CObj>();
    // Objects that name the same material share it; an unknown name creates the material first.
    obj->Binding().m_materialId =
        materials.count(material) ? materials[material] : Material(material);
    scene.m_objects[static_cast<std::size_t>(slot)] = std::move(obj);
  }
  CMaterialColors* Colors(int slot) { return ObjectColors(slot); }
  CMaterialColors* Layer(const char* material) {
    // The name must have been added before: the map's operator[] would insert slot 0 for an
    // unknown one.
    return EffectColors(FirstEffect(materials[material]));
  }
  // The slot must hold an object, as the pointer is dereferenced unchecked.
  const D3DXVECTOR3& Position(int slot) { return scene.m_objects[slot]->m_transform.m_position; }
  // A tank with preset 1 of known values, its first frame run.
  CAquariumTank& Run(int mode) {
    // Set before the tank is made, because the mode decides which names are used and how they are
    // coloured.
    g_tankState.mode = mode;
    TankLightPreset& p = g_tankOptions.presets[1];
    p.lightIntensity = 0.25f;  // the light colour at half strength
    p.saturation = 1.0f;
    p.causticsIntensity = 0.2f;
    p.fogLevel = 0.3f;
    p.lightColor = {1.0f, 0.5f, 0.25f, 1.0f};
    p.fogColor = {0.5f, 0.5f, 1.0f, 1.0f};
    p.fadeColor = {0.1f, 0.2f, 0.3f, 1.0f};
    g_tankOptions.currentPresetIndex = 1;
    g_tankState.reapply = 1;
    MakeTank();
    // A frame of zero length applies the preset without moving any timer or animation on.
    Frames(1, 0.0f);
    return *tank;
  }

  // Outlives the single tank: a test may call Run several times on the same materials, so colours
  // from an earlier run remain unless the next one overwrites them.
  CScene scene;
  std::map<std::string, int> materials;
  // Starts at 2 and leaves slot 1 free for the test that checks a missing name does not hit it.
  int nextMaterial = 2;
};

// The label tells which colour failed, since many checks run inside loops over names.
void ExpectColor(const D3DCOLORVALUE& c, float r, float g, float b, float a, const char* what) {
  EXPECT_NEAR(c.r, r, 1e-5f) << what;
  EXPECT_NEAR(c.g, g, 1e-5f) << what;
  EXPECT_NEAR(c.b, b, 1e-5f) << what;
  EXPECT_NEAR(c.a, a, 1e-5f) << what;
}

TEST_F(DressingTest, NamedObjectsAreBoundAndColouredFromThePreset) {
  Object(2, "FOG");
  Object(3, "Boubles1");
  Object(4, "plankt");
  Object(5, "black");
  Object(6, "Aquarium");
  Object(7, "help1");
  Object(8, "help2");
  Material("FadeBG");
  for (const char* name : {"tcaust1", "tcaust2", "caust", "caust2", "caust3"}) Material(name);
  // Has to come before Run: the object's own colours are copied from the material's when the tank
  // makes them.
  Layer("FOG")->SetColor(0.2f, 0.3f, 0.4f, 1.0f);  // the fog object's own colour
  CAquariumTank& t = Run(1);

  EXPECT_EQ(t.m_fogObject, 2);
  EXPECT_EQ(t.m_bubblesObject, 3);
  EXPECT_EQ(t.m_planktonObject, 4);
  EXPECT_EQ(t.m_blackObject, 5);
  EXPECT_EQ(t.m_aquariumObject, 6);
  EXPECT_EQ(t.m_helpObjects[0], 7);
  EXPECT_EQ(t.m_helpObjects[1], 8);
  EXPECT_EQ(t.m_fadeMaterial, materials["FadeBG"]);
  // At z = -50 the help objects are parked; this is also where they return after hiding.
  EXPECT_FLOAT_EQ(Position(7).z, -50.0f);
  EXPECT_FLOAT_EQ(Position(8).z, -50.0f);

  // light colour (1, 0.5, 0.25) at h = 0.5: (0.5, 0.25, 0.125, 0.5)
  ExpectColor(g_tankState.lightColour, 0.5f, 0.25f, 0.125f, 0.5f, "light");
  ExpectColor(Colors(3)->m_color, 0.5f, 0.25f, 0.125f, 0.5f, "bubbles");
  ExpectColor(Colors(4)->m_color, 0.5f, 0.25f, 0.125f, 0.5f * 0.4666667f, "plankton");
  // The fog glows in the light colour times a fixed tint of (98, 170, 188) / 255, so red is 0.5 *
  // 98 / 255 = 0.192.
  ExpectColor(Colors(2)->m_emissive, 0.5f * 98 / 255, 0.25f * 170 / 255, 0.125f * 188 / 255, 0.5f,
              "fog");
  // Only the alpha changes: the colours the tank made for the object began as its material's.
  ExpectColor(Colors(2)->m_color, 0.2f, 0.3f, 0.4f, 0.7f, "fog diffuse");
  // The fade colour is taken from the preset as it is, not scaled by the light strength.
  ExpectColor(Layer("FadeBG")->m_emissive, 0.1f, 0.2f, 0.3f, 1.0f, "fade");
  for (const char* name : {"tcaust1", "tcaust2", "caust", "caust2", "caust3"}) {
    ExpectColor(Layer(name)->m_emissive, 0.2f, 0.2f, 0.2f, 255.0f, name);
    ExpectColor(Layer(name)->m_color, 0.0f, 0.0f, 0.0f, 255.0f, name);
  }
  ExpectColor(scene.m_ambient, 0.5f, 0.25f, 0.125f, 0.5f, "ambient");
  // In this mode light 0 is the light colour times 100, alpha included: 0.125 becomes 12.5.
  ExpectColor(scene.m_lights[0]->m_color, 50.0f, 25.0f, 12.5f, 50.0f, "light 0");

  // The black overlay follows the fade level.
  g_tankState.fadeLevel = 0.4f;
  Frames(1, 0.0f);
  EXPECT_NEAR(Colors(5)->m_color.a, 0.4f, 1e-6f);
}

TEST_F(DressingTest, CausticsAndFogByTankMode) {
  Object(2, "FOG");
  for (const char* name : {"caust", "Lcaust", "Lcaust2", "LcaustDark", "caustInv", "Caust2!",
                           "Caust!", "caustSand", "Caust!2!", "Boubles1"})
    Material(name);
  {
    CAquariumTank& t = Run(3);
    sceneKind = 0;
    // Tank mode 3 carries the caustics intensity (0.2) in the diffuse alpha, where mode 1 puts it
    // into the emissive colour.
    for (const char* name : {"Lcaust", "Lcaust2", "LcaustDark", "caust", "caustInv"})
      ExpectColor(Layer(name)->m_color, 255.0f, 255.0f, 255.0f, 0.2f, name);
    EXPECT_EQ(t.m_caustic[0], FirstEffect(materials["Lcaust"]));
  }
  {
    sceneKind = 3765;
    Run(3);
    // light x fog x fog level, alpha 1
    ExpectColor(Colors(2)->m_emissive, 0.5f * 0.5f * 0.3f, 0.25f * 0.5f * 0.3f,
                0.125f * 1.0f * 0.3f, 0.5f * 0.3f, "fog 3765");
    EXPECT_FLOAT_EQ(Colors(2)->m_color.a, 1.0f);
  }
  {
    // Back to 0 before the next Run, or the fog rule of kind 3765 could still apply.
    sceneKind = 0;
    CAquariumTank& t = Run(5);
    ExpectColor(Layer("Caust!")->m_emissive, 0.34f, 0.34f, 0.34f, 255.0f, "layer 2");
    ExpectColor(Layer("Caust2!")->m_emissive, 0.34f, 0.34f, 0.34f, 255.0f, "layer 1");
    ExpectColor(Layer("Caust!2!")->m_emissive, 0.34f, 0.34f, 0.34f, 255.0f, "layer 5");
    // The same preset intensity of 0.2 gives the sand layer a stronger glow (0.74) than the other
    // layers (0.34).
    ExpectColor(Layer("caustSand")->m_emissive, 0.74f, 0.74f, 0.74f, 255.0f, "layer 3");
    ExpectColor(Layer("caustSand")->m_color, 0.0f, 0.0f, 0.0f, 1.0f, "layer 3");
    EXPECT_EQ(t.m_caustic[3], nullptr);  // no bubbles object: layer 4 stays empty
    // Light times fog colour without the fog level: red 0.5 * 0.5 = 0.25, blue 0.125 * 1 = 0.125.
    // The level of 0.3 shows up in the diffuse alpha instead.
    ExpectColor(Colors(2)->m_emissive, 0.25f, 0.125f, 0.125f, 0.5f, "fog mode 5");
    EXPECT_FLOAT_EQ(Colors(2)->m_color.a, 0.3f);
    // The factor is 25 here, against 100 in mode 1 and 200 in mode 4.
    ExpectColor(scene.m_lights[0]->m_color, 12.5f, 6.25f, 3.125f, 12.5f, "light 0 mode 5");
  }
  {
    CAquariumTank& t = Run(4);
    EXPECT_EQ(t.m_caustic[0], FirstEffect(materials["caustSand"]));
    ExpectColor(Layer("caustSand")->m_emissive, 0.4f, 0.4f, 0.4f, 255.0f, "mode 4");
    EXPECT_FLOAT_EQ(scene.m_lights[0]->m_color.r, 100.00001f);
  }
}

TEST_F(DressingTest, ShowOptionsSwitchLayersOffAndMoveTheCausticObjects) {
  Material("water");
  Material("water2");
  Material("more boubles");
  Material("Ripple");
  Object(2, "FOG");
  Object(3, "tcaust1");
  Object(4, "tcaust2");
  Object(5, "Boubles1");
  g_tankOptions.showWater = 0;
  g_tankOptions.showBubbles = 0;
  Run(1);
  for (const char* name : {"water", "water2", "more boubles", "Ripple", "Boubles1"})
    EXPECT_EQ(FirstEffect(materials[name])->enabled, 0) << name;
  // With the water off, both caustic objects get a new place and the first a new scale; this needs
  // both of them in the scene.
  EXPECT_FLOAT_EQ(Position(3).x, 26.3795f);
  EXPECT_FLOAT_EQ(scene.m_objects[3]->m_transform.m_scale.y, 1.9f);
  EXPECT_FLOAT_EQ(Position(4).z, 80.7558f);
}

TEST_F(DressingTest, CausticObjectsStayWhenOneIsMissing) {
  Object(2, "FOG");
  Object(4, "tcaust2");
  g_tankOptions.showWater = 0;
  Run(1);
  // With tcaust1 missing, tcaust2 keeps its default position and scale although the water is off.
  EXPECT_FLOAT_EQ(Position(4).z, 0.0f);
  EXPECT_FLOAT_EQ(scene.m_objects[4]->m_transform.m_scale.x, 1.0f);
}

TEST_F(DressingTest, ASceneWithoutTheNamesRunsAndTouchesNothing) {
  // Material slot 1 and an object using it: a missing name must not find them.
  CMaterial* first = MaterialListOf(scene).PutMaterial(1);
  first->SetName("rock");
  first->AddEffect(101, nullptr);
  auto obj = std::make_unique<CObj>();
  obj->Binding().m_materialId = 1;
  scene.m_objects[9] = std::move(obj);
  g_tankOptions.showWater = 0;
  g_tankOptions.showBubbles = 0;
  CAquariumTank& t = Run(1);
  EXPECT_EQ(t.m_fogObject, -1);
  EXPECT_EQ(t.m_bubblesObject, -1);
  EXPECT_EQ(t.m_helpObjects[0], -1);
  EXPECT_EQ(first->FirstLayer()->enabled, 1);
  // Still null: the tank makes own colours for objects it has bound, not for others.
  EXPECT_EQ(scene.m_objects[9]->m_binding->m_materialColors, nullptr);
  EXPECT_FLOAT_EQ(scene.m_objects[9]->m_transform.m_position.z, 0.0f);
  Frames(20, 0.05f);  // the fog still follows the preset; nothing else happens
  ExpectColor(scene.m_ambient, 0.5f, 0.25f, 0.125f, 0.5f, "ambient");
}

TEST_F(DressingTest, BlueGrassMakesTheTankModeFive) {
  // This creates material slot 2, so BlueGrass below lands in slot 3.
  Object(3, "FOG");
  Material("BlueGrass");  // an index above 2
  variant = 1;
  Run(1);
  // Run asked for mode 1 and the test for variant 1; finding the material overrides both.
  EXPECT_EQ(g_tankState.mode, 5);
  EXPECT_EQ(variant, 2);
}

TEST_F(DressingTest, HelpScreensShowAndHide) {
  Object(2, "FOG");
  Object(3, "help1");
  Object(4, "help2");
  CAquariumTank& t = Run(1);
  TankPresetState& s = *t.m_presets;
  SaverToggleHelp();  // show: progress falls by 2 a second
  // A value of -1 in emissive or scaleY means that the step does not check it.
  const struct {
    float progress, help1z, emissive, scaleY;
    float done;
  } steps[] = {
      {0.75f, 21.0f, -1.0f, 0.5f * 0.12f, 0.0f},  // help2 grows
      {0.5f, 21.0f, 0.0f, -1.0f, 0.0f},           // from 0.5 down help1 brightens
      {0.25f, 21.0f, 0.5f, -1.0f, 0.0f},
      {0.0f, 21.0f, 1.0f, -1.0f, 1.0f},  // shown
  };
  for (const auto& st : steps) {
    // Each frame lowers the progress by 2 * 0.125 = 0.25. At 0.75 help2 is halfway through its
    // growth, hence half of 0.12; at 0.25 help1 is at half brightness.
    Frames(1, 0.125f);
    EXPECT_NEAR(s.helpProgress, st.progress, 1e-5f);
    EXPECT_FLOAT_EQ(Position(3).z, st.help1z);
    EXPECT_FLOAT_EQ(Position(4).z, 22.0f);
    if (st.emissive >= 0) {
      EXPECT_NEAR(Colors(3)->m_emissive.r, st.emissive, 1e-5f);
    }
    if (st.scaleY >= 0) {
      EXPECT_NEAR(scene.m_objects[4]->m_transform.m_scale.y, st.scaleY, 1e-5f);
      EXPECT_FLOAT_EQ(Colors(4)->m_color.a, 0.8f);
    }
    EXPECT_EQ(s.helpDone, st.done);
  }
  SaverToggleHelp();  // hide again
  // Four frames bring the progress from 0 back to 1; the fifth shows that it stops there.
  Frames(5, 0.125f);
  EXPECT_EQ(s.helpProgress, 1.0f);
  EXPECT_EQ(s.helpDone, 1.0f);
  EXPECT_FLOAT_EQ(Position(3).z, -50.0f);
  EXPECT_FLOAT_EQ(Position(4).z, -50.0f);
}

}  // namespace
