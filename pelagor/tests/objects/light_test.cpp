// Lights: colour rules, the device world transform, names, gizmo and the stored record.
#include <cstring>

#include "engine/storage/le_bytes.h"
#include "engine/objects/light.h"
#include "tests/objects/object_test_support.h"
#include "tests/objects/recording_device.h"

namespace {

using pelagor::storage::ReadInt32;
using pelagor::storage::ReadUInt32;

// Drives lights through their setters, then checks the device light structure, the transform left
// on a RecordingDevice, and the stored chunks. A colour is first held by the light and copied to
// its diffuse or specular value; Evaluate then applies the rule for the light's type and composes
// the light with the world matrix it finds on the device. That matrix therefore has to be in place
// before Evaluate is called. Gizmo cases install hooks in the global engine context, which the
// fixture resets after each test.
class LightTest : public EngineContextTest {};

// Copies the bytes because a float in the stored record is reached through a plain byte pointer,
// with no promise of alignment.
float ReadLightFloat(const std::uint8_t* p) {
  float f;
  std::memcpy(&f, p, 4);
  return f;
}

// The directional type matters beyond this test: the tenfold colour rule applies to it, and the
// refused loads at the end of the storage test use it to show that nothing was overwritten.
TEST_F(LightTest, NewLightDefaults) {
  CLight light;
  EXPECT_EQ(light.m_on, 0);
  EXPECT_EQ(light.m_light.Type, D3DLIGHT_DIRECTIONAL);
  EXPECT_FLOAT_EQ(light.m_light.Diffuse.r, 221.0f / 255.0f);
  EXPECT_EQ(light.m_light.Specular.a, 1.0f);
  EXPECT_EQ(light.m_light.Range, 100000.0f);
  EXPECT_EQ(light.m_light.Attenuation1, 0.0005f);
  EXPECT_EQ(light.m_light.Theta, 0.2f);
  EXPECT_EQ(light.m_light.Phi, 1.2f);
  EXPECT_EQ(light.m_animate, 1);
  EXPECT_EQ(light.m_gizmoMaterial.Diffuse.a, 1.0f);
  EXPECT_EQ(light.m_gizmoMaterial.Ambient.r, 0.0f);
}

TEST_F(LightTest, DiffuseFollowsTheColourAndDirectionalLightsTakeItTenfold) {
  struct Case {
    D3DLIGHTTYPE type;
    D3DCOLORVALUE color;
    D3DCOLORVALUE diffuse;
  };
  // The factor of ten applies to red, green and blue but not to alpha: the last row turns (0.1, 0,
  // 1, 0.25) into (1, 0, 10, 0.25). Point and spot lights pass through unchanged.
  const Case cases[] = {
      {D3DLIGHT_DIRECTIONAL, {0.5f, 0.5f, 0.5f, 1}, {5, 5, 5, 1}},
      {D3DLIGHT_POINT, {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}},
      {D3DLIGHT_SPOT, {0.2f, 0.4f, 0.6f, 0.5f}, {0.2f, 0.4f, 0.6f, 0.5f}},
      {D3DLIGHT_DIRECTIONAL, {0.1f, 0.0f, 1.0f, 0.25f}, {1.0f, 0.0f, 10.0f, 0.25f}},
  };
  RecordingDevice device;
  for (const auto& c : cases) {
    CLight light;
    light.m_light.Type = c.type;
    light.SetColor(c.color.r, c.color.g, c.color.b, c.color.a);
    light.SetSpecular(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(light.Evaluate(1.0f, &device), 1);
    EXPECT_FLOAT_EQ(light.m_light.Diffuse.r, c.diffuse.r);
    EXPECT_FLOAT_EQ(light.m_light.Diffuse.g, c.diffuse.g);
    EXPECT_FLOAT_EQ(light.m_light.Diffuse.b, c.diffuse.b);
    EXPECT_FLOAT_EQ(light.m_light.Diffuse.a, c.diffuse.a);
    // Specular is checked for each type, directional included, and is not scaled.
    EXPECT_FLOAT_EQ(light.m_light.Specular.b, 0.3f);
    EXPECT_FLOAT_EQ(light.m_light.Specular.a, 0.4f);
  }
}

TEST_F(LightTest, EvaluateSetsTheWorldUnderTheParentAndTakesPositionAndDirection) {
  RecordingDevice device;
  D3DXMATRIX parent;
  D3DXMatrixTranslation(&parent, 1, 2, 3);
  // The parent's transform reaches the light through the device's world matrix, so it must be set
  // before Evaluate.
  device.transforms[D3DTS_WORLD] = parent;
  CLight light;
  light.SetPosition(0, 0, 5);
  light.SetOrientation(0, 0, 2, 0, 1, 0);
  light.Evaluate(1.0f, &device);
  // The light's own offset (0, 0, 5) moved by the parent's (1, 2, 3) gives (1, 2, 8). The
  // direction set with length 2 comes out with length 1.
  EXPECT_TRUE(VectorNear(light.m_light.Position, {1, 2, 8}));
  EXPECT_TRUE(VectorNear(light.m_light.Direction, {0, 0, 1}));
  // Evaluate leaves the combined matrix on the device. A caller that evaluates another object next
  // has to restore the parent first, or that object hangs under this light.
  EXPECT_TRUE(
      MatrixNear(device.transforms[D3DTS_WORLD], Rows({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 8})));
}

TEST_F(LightTest, ColourTracksAreRecordedWithoutAKeyedFlagAndEvaluatedLinearly) {
  RecordingDevice device;
  CLight light;
  // A point light keeps the numbers plain, since a directional one would have its diffuse
  // multiplied by ten.
  light.m_light.Type = D3DLIGHT_POINT;
  SetAnimationRecording(true);
  Frame().time = 0.0f;
  light.SetColor(0, 0, 0, 1);
  Frame().time = 1.0f;
  light.SetColor(1, 0.5f, 0, 1);
  SetAnimationRecording(false);
  // Halfway between the keys at 0 and 1 second the colour is halfway too: red 0.5 between 0 and 1,
  // green 0.25 between 0 and 0.5.
  light.Evaluate(0.5f, &device);
  EXPECT_NEAR(light.m_light.Diffuse.r, 0.5f, 1e-5f);
  EXPECT_NEAR(light.m_light.Diffuse.g, 0.25f, 1e-5f);
  // The specular track has no keys: the specular colour stays.
  EXPECT_TRUE(VectorNear({light.m_specular.r, light.m_specular.g, light.m_specular.b}, {0, 0, 0}));
}

TEST_F(LightTest, ColourTargetKindsPickTheSetter) {
  CLight light;
  CColorTarget& target = light;
  // Kind 1 sets the main colour. The value is packed as alpha, red, green, blue from the top byte
  // down: 0x80 = 128, 0xff = 255, 0x00 and 0x40 = 64, each times 0.003921569, which is about
  // 1/255.
  EXPECT_EQ(target.SetColor(1, 0x80ff0040u), 1);
  EXPECT_FLOAT_EQ(light.m_color.r, 255 * 0.003921569f);
  EXPECT_FLOAT_EQ(light.m_color.b, 64 * 0.003921569f);
  EXPECT_FLOAT_EQ(light.m_color.a, 128 * 0.003921569f);
  // A new light is directional, yet its diffuse is the plain colour here: the tenfold comes with
  // Evaluate, not with the setter.
  EXPECT_FLOAT_EQ(light.m_light.Diffuse.b, 64 * 0.003921569f);
  target.SetColor(2, 0xff00ff00u);
  EXPECT_FLOAT_EQ(light.m_specular.g, 255 * 0.003921569f);
  EXPECT_FLOAT_EQ(light.m_light.Specular.g, 255 * 0.003921569f);
  const D3DCOLORVALUE before = light.m_color;
  // Kind 3 picks no setter. White differs from the colour set above, so a stray write would change
  // the bytes compared below.
  target.SetColor(3, 0xffffffffu);
  EXPECT_EQ(std::memcmp(&before, &light.m_color, sizeof before), 0);
}

TEST_F(LightTest, DisplayNameNamesTheType) {
  struct Case {
    int type;
    const char* name;
  };
  // The three known types add a suffix that ends in a space; type 7 stands for an unknown one and
  // gives the bare name without it.
  const Case cases[] = {{1, "L (Point) "}, {2, "L (Spot) "}, {3, "L (Directional) "}, {7, "L"}};
  for (const auto& c : cases) {
    CLight light;
    light.SetName("L");
    light.m_light.Type = static_cast<D3DLIGHTTYPE>(c.type);
    EXPECT_EQ(light.GetDisplayName(), c.name);
  }
}

TEST_F(LightTest, GizmoDrawsTheMarkerOfItsTypeInTheDiffuseColour) {
  RecordingDevice device;
  CLight light;
  light.m_light.Type = D3DLIGHT_SPOT;
  light.m_light.Diffuse = {1, 0.5f, 0, 1};
  light.DrawGizmo(&device);  // no marker meshes: nothing is set
  EXPECT_TRUE(device.stageStates.empty());
  std::vector<int> drawn;
  auto& hooks = TheEngineContext().hooks;
  hooks.has_light_markers = [] { return true; };
  // The lambda holds a reference to the local vector while the hook sits in the global context, so
  // the fixture's reset is what keeps later tests from calling into a dead variable.
  hooks.draw_light_marker = [&](IDirect3DDevice8*, int type) { drawn.push_back(type); };
  light.DrawGizmo(&device);
  // The stage selects its first argument, the texture factor, so the marker takes its colour from
  // the render state checked below and not from a texture or the material.
  EXPECT_EQ(device.Stage(0, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_SELECTARG1));
  EXPECT_EQ(device.Stage(0, D3DTSS_COLORARG1), D3DTA_TFACTOR);
  // The diffuse (1, 0.5, 0, 1) packs to ff ff 80 00 with alpha first; 0.5 becomes 128, which is
  // 0x80.
  EXPECT_EQ(device.renderStates[D3DRS_TEXTUREFACTOR], 0xffff8000u);
  EXPECT_EQ(drawn, std::vector<int>{2});
}

TEST(PackChannel, FollowsTheByteRule) {
  // The pairs fit clamping to 0..1, scaling by 255 and rounding to nearest: 0.5 gives 127.5 and so
  // 128, 0.999 gives 254.7 and so 255. Cutting off the fraction would yield 127 and 254.
  const std::pair<float, int> cases[] = {{1.0f, 255}, {1.5f, 255}, {0.5f, 128},   {0.0f, 0},
                                         {-1.0f, 0},  {0.001f, 0}, {0.999f, 255}, {0.2f, 51}};
  for (const auto& [c, byte] : cases) EXPECT_EQ(PackChannel(c), byte) << c;
  // Alpha goes into the top byte: 0.2 * 255 = 51 = 0x33.
  EXPECT_EQ(PackColorValue({1, 0.5f, 0, 0.2f}), 0x33ff8000u);
}

TEST_F(LightTest, StoredLightHasItsRecordAtTheOffsetsAndRoundTrips) {
  CLight light;
  light.m_light.Type = D3DLIGHT_SPOT;
  light.m_light.Range = 77.0f;
  light.m_light.Phi = 0.9f;
  light.m_on = 1;
  light.SetWorldRotation({0, 1, 0});
  light.SetPosition(1, 2, 3);
  light.SetOrientation(0, -1, 0, 0, 0, 1);
  light.SetColor(1, 0.5f, 0, 1);
  light.SetSpecular(0, 0, 1, 1);
  light.m_lightRate = 8.0f;
  light.m_animate = 0;
  light.SetName("Sun");
  int size = 0;
  const std::uint8_t* image = light.Save(&size);
  std::vector<std::uint8_t> bytes(image, image + size);
  CChunkContainer c;
  ASSERT_TRUE(c.Deserialize(bytes.data(), bytes.size()));
  int n = 0;
  const std::uint8_t* r = c.GetChunk(0, &n);
  // The record opens with the 104 bytes of a D3DLIGHT8, which puts the type at 0, diffuse at 4,
  // range at 76 and phi at 100. The light's own fields follow up to byte 160.
  ASSERT_EQ(n, 160);
  EXPECT_EQ(ReadInt32(r), 2);
  EXPECT_EQ(ReadLightFloat(r + 4), 1.0f);    // diffuse red
  EXPECT_EQ(ReadLightFloat(r + 76), 77.0f);  // range
  EXPECT_EQ(ReadLightFloat(r + 100), 0.9f);  // phi
  EXPECT_EQ(ReadInt32(r + 104), 1);
  EXPECT_EQ(ReadInt32(r + 108), 1);
  EXPECT_EQ(ReadLightFloat(r + 112), 1.0f);
  // Position begins at 112, so this is its z; direction begins at 124, so byte 128 is its y.
  EXPECT_EQ(ReadLightFloat(r + 120), 3.0f);
  EXPECT_EQ(ReadLightFloat(r + 128), -1.0f);
  // The y of the world rotation (0, 1, 0), not part of the up vector, which is (0, 0, 1) in this
  // test.
  EXPECT_EQ(ReadLightFloat(r + 140), 1.0f);
  EXPECT_EQ(ReadUInt32(r + 148), 0xffff8000u);
  EXPECT_EQ(ReadLightFloat(r + 152), 8.0f);
  EXPECT_EQ(ReadInt32(r + 156), 0);
  // The specular colour has a chunk of its own with one packed value: opaque blue is 0xff0000ff.
  const std::uint8_t* specular = c.GetChunk(2, &n);
  ASSERT_EQ(n, 4);
  EXPECT_EQ(ReadUInt32(specular), 0xff0000ffu);
  for (int id : {1, 12, 13}) EXPECT_NE(c.GetChunk(id), nullptr) << id;

  CLight loaded;
  ASSERT_TRUE(loaded.Load(bytes.data(), bytes.size()));
  EXPECT_EQ(loaded.m_light.Type, D3DLIGHT_SPOT);
  EXPECT_EQ(loaded.m_light.Range, 77.0f);
  EXPECT_EQ(loaded.m_on, 1);
  EXPECT_EQ(loaded.m_worldRotationOn, 1);
  EXPECT_EQ(loaded.m_animate, 0);
  // Colours are stored as bytes, so 0.5 does not come back exactly: it is saved as 128 and read as
  // 128 * 0.003921569, about 0.502.
  EXPECT_FLOAT_EQ(loaded.m_color.g, 128 * 0.003921569f);
  EXPECT_FLOAT_EQ(loaded.m_specular.b, 255 * 0.003921569f);
  EXPECT_STREQ(loaded.Name(), "Sun");
  EXPECT_TRUE(VectorNear(loaded.m_position, {1, 2, 3}));

  CLight untouched;
  // Ten bytes cut the image off inside its data, and Load must refuse it.
  EXPECT_FALSE(untouched.Load(bytes.data(), 10));
  // One byte short of a whole record. It is all zeros, so a partial copy would change the type
  // checked below from directional to 0.
  std::vector<std::uint8_t> shortRecord(159, 0);
  CChunkContainer bad;
  bad.SetChunk(0, shortRecord.data(), 159);
  const std::uint8_t* badImage = bad.Serialize(&size);
  EXPECT_FALSE(untouched.Load(badImage, static_cast<std::size_t>(size)));
  EXPECT_EQ(untouched.m_light.Type, D3DLIGHT_DIRECTIONAL);
}

TEST_F(LightTest, ParamsListColourAndSpecular) {
  CLight light;
  std::vector<std::string> names;
  std::vector<CKeyTrack*> tracks;
  // Two tracks are counted, while the track list has four entries: a null beside the group title,
  // the two tracks and a closing null.
  ASSERT_EQ(light.LightParams().GetParams(names, tracks), 2);
  EXPECT_EQ(names, (std::vector<std::string>{"Light", "Color", "Specular"}));
  EXPECT_EQ(tracks, (std::vector<CKeyTrack*>{nullptr, &light.m_colorTrack, &light.m_specularTrack,
                                             nullptr}));
}

}  // namespace
