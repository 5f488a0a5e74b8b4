/*
 * Checks how a material's colour record takes values, turns them into a D3DMATERIAL8 and survives
 * storage. Values enter through the setters, which write track keys while animation recording is
 * on; Evaluate then combines the fields with the keyed tracks and Material returns the result, so
 * a test calls Evaluate before it reads the material. Save and Load carry the fields and tracks
 * through a chunk container. The recording switch, the engine context and the material hooks are
 * global, so the fixture starts from an empty context and puts the hooks back after each test.
 */
#include <gtest/gtest.h>

#include "engine/storage/animation_recording.h"
#include "engine/objects/engine_context.h"
#include "engine/materials/material_colors.h"
#include "engine/materials/material_hooks.h"
#include "engine/objects/record_bytes.h"

using namespace pelagor::storage;

namespace {

class MaterialColors : public ::testing::Test {
 protected:
  void SetUp() override {
    TheEngineContext() = EngineContext{};
    saved_ = TheMaterialHooks();
  }
  // gtest runs this after a failed ASSERT too, so neither a recording switch left on nor a
  // replaced hook reaches the next test.
  void TearDown() override {
    SetAnimationRecording(false);
    TheEngineContext() = EngineContext{};
    TheMaterialHooks() = saved_;
  }
  MaterialHooks saved_;
};

void ExpectColor(const D3DCOLORVALUE& c, float r, float g, float b, float a) {
  EXPECT_FLOAT_EQ(c.r, r);
  EXPECT_FLOAT_EQ(c.g, g);
  EXPECT_FLOAT_EQ(c.b, b);
  EXPECT_FLOAT_EQ(c.a, a);
}

TEST_F(MaterialColors, BuildsTheMaterialOfEachEdition) {
  struct Case {
    const char* what;
    bool aquarium;
    // The inputs, passed to the three setters; the line below holds the four colours expected in
    // the D3DMATERIAL8.
    D3DCOLORVALUE color, emissive, specular;
    D3DCOLORVALUE diffuse, ambient, emitted, specularOut;
  };
  const Case cases[] = {
      {"a new record",
       false,
       {1, 1, 1, 1},
       {0, 0, 0, 1},
       {0, 0, 0, 1},
       {1, 1, 1, 1},
       {1, 1, 1, 1},
       {0, 0, 0, 1},
       {0, 0, 0, 1}},
      {"channels above 1 are cut, alpha is not",
       false,
       {2, 0.5f, 0.5f, 3},
       {0, 0, 0, 1},
       {1.5f, -1, 2, 4},
       {1, 0.5f, 0.5f, 3},
       {1, 0.5f, 0.5f, 3},
       {0, 0, 0, 1},
       {1, -1, 1, 4}},
      {"the aquarium lights with the emissive colour",
       true,
       {1, 1, 1, 1},
       {0.2f, 0.2f, 0.2f, 1},
       {0, 0, 0, 1},
       {1, 1, 1, 1},
       {0.2f, 0.2f, 0.2f, 1},
       {0, 0, 0, 1},
       {0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The hook refers into the local cases array, so it is valid only while this test body runs;
    // TearDown replaces it.
    TheMaterialHooks().aquarium_edition = [&c] { return c.aquarium; };
    CMaterialColors colors;
    colors.SetColor(c.color.r, c.color.g, c.color.b, c.color.a);
    colors.SetEmissive(c.emissive.r, c.emissive.g, c.emissive.b, c.emissive.a);
    colors.SetSpecular(c.specular.r, c.specular.g, c.specular.b, c.specular.a);
    colors.Evaluate(0.0f);
    const D3DMATERIAL8& m = colors.Material();
    ExpectColor(m.Diffuse, c.diffuse.r, c.diffuse.g, c.diffuse.b, c.diffuse.a);
    ExpectColor(m.Ambient, c.ambient.r, c.ambient.g, c.ambient.b, c.ambient.a);
    ExpectColor(m.Emissive, c.emitted.r, c.emitted.g, c.emitted.b, c.emitted.a);
    ExpectColor(m.Specular, c.specularOut.r, c.specularOut.g, c.specularOut.b, c.specularOut.a);
    // No power was set, so this is the value a new record starts with.
    EXPECT_FLOAT_EQ(m.Power, 10.0f);
  }
}

TEST_F(MaterialColors, RecordsKeysAndEvaluatesOnlyTheKeyedTracks) {
  // A key's frame is time times rate with the fraction cut: 1.25 * 10 = 12.5 gives the frame 12
  // expected below.
  TheEngineContext().frame.key_rate = 10.0f;
  TheEngineContext().frame.time = 1.25f;
  CMaterialColors colors;
  colors.SetPower(3.0f);  // not recording: no key
  EXPECT_EQ(colors.m_powerTrack.Keys(), nullptr);
  SetAnimationRecording(true);
  colors.SetSpecular(0.5f, 0.25f, 0.0f, 1.0f);
  SetAnimationRecording(false);
  ASSERT_NE(colors.m_specularTrack.Keys(), nullptr);
  EXPECT_EQ(colors.m_specularTrack.LastKeyFrame(), 12);

  // Keys on the specular track alone leave the power and the colour as they were set.
  colors.m_specular = {0, 0, 0, 1};
  // The plain specular field was blackened after recording, so the 0.5 and 0.25 found below can
  // only come from the track. Time 2.0 is frame 20, past the single key at 12, and the key's value
  // still holds there.
  colors.m_power = 7.0f;
  colors.Evaluate(2.0f);
  ExpectColor(colors.Material().Specular, 0.5f, 0.25f, 0.0f, 1.0f);
  EXPECT_FLOAT_EQ(colors.Material().Power, 7.0f);
  ExpectColor(colors.Material().Diffuse, 1, 1, 1, 1);

  // The colour picker's kinds: 1 colour, 2 emissive, 3 specular.
  colors.SetColor(2, 0xff336699u);
  // The packed colour is read as alpha, red, green, blue from the top byte down, each byte scaled
  // by about 1/255: 0x33 is 51 and becomes 0.2.
  ExpectColor(colors.m_emissive, 0x33 * 0.003921569f, 0x66 * 0.003921569f, 0x99 * 0.003921569f,
              1.0f);
  std::vector<std::string> names;
  std::vector<CKeyTrack*> tracks;
  // The count is 3 although names gets four entries, because the first is the heading. The power
  // track has no name in this list.
  EXPECT_EQ(colors.GetParams(names, tracks), 3);
  EXPECT_EQ(names, (std::vector<std::string>{"Material", "Color", "Specular", "Emissive"}));
  EXPECT_EQ(tracks[2], &colors.m_specularTrack);
}

TEST_F(MaterialColors, ImageHoldsTheRecordFieldByFieldAndRoundTrips) {
  CMaterialColors colors;
  colors.m_state = 0;
  colors.SetColor(0.1f, 0.2f, 0.3f, 0.4f);
  colors.SetEmissive(0.5f, 0.6f, 0.7f, 0.8f);
  colors.SetSpecular(0.9f, 1.0f, 1.1f, 1.2f);
  colors.SetPower(33.0f);
  colors.m_colorTrack.InsertValue(4, D3DCOLORVALUE{0, 1, 0, 1});
  colors.m_powerTrack.InsertValue(8, 2.0f);
  int size = 0;
  const std::uint8_t* image = colors.Save(&size);
  // Copied because Save only lends a pointer, and these bytes are compared with a later image.
  const std::vector<std::uint8_t> first(image, image + size);

  CChunkContainer container;
  ASSERT_TRUE(container.Deserialize(first.data(), first.size()));
  int recordSize = 0;
  const std::uint8_t* r = container.GetChunk(0, &recordSize);
  // The record is 64 bytes: the state at 0, thirteen floats from 4 to 55 and two more integers at
  // 56 and 60. The last float, the power, sits at 4 + 4 * 12 = 52.
  ASSERT_EQ(recordSize, 64);
  EXPECT_EQ(ReadInt32(r), 0);
  const float expected[13] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f,
                              0.8f, 0.9f, 1.0f, 1.1f, 1.2f, 33.0f};
  for (int i = 0; i < 13; ++i) EXPECT_FLOAT_EQ(ReadFloat(r + 4 + 4 * i), expected[i]) << i;
  EXPECT_EQ(ReadInt32(r + 56), 0);
  EXPECT_EQ(ReadInt32(r + 60), 1);
  // Only the colour and power tracks have keys, yet all four track chunks are present.
  for (int id : {10, 11, 12, 13}) EXPECT_NE(container.GetChunk(id), nullptr) << id;

  CMaterialColors back;
  ASSERT_TRUE(back.Load(first.data(), first.size()));
  EXPECT_EQ(back.m_state, 0);
  EXPECT_FLOAT_EQ(back.m_power, 33.0f);
  image = back.Save(&size);
  EXPECT_EQ(std::vector<std::uint8_t>(image, image + size), first);

  // A short record is refused and changes nothing.
  CChunkContainer shortImage;
  // Four bytes less than the full record, so only its last integer is missing.
  shortImage.SetChunk(0, r, 60);
  int shortSize = 0;
  const std::uint8_t* bytes = shortImage.Serialize(&shortSize);
  EXPECT_FALSE(back.Load(bytes, static_cast<std::size_t>(shortSize)));
  EXPECT_FALSE(back.Load(first.data(), first.size() - 1));
  EXPECT_FLOAT_EQ(back.m_power, 33.0f);
}

}  // namespace
