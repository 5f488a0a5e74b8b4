// Stored images of the layers, the materials and the material list.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/storage/chunk_container.h"
#include "engine/materials/effect_kinds.h"
#include "engine/materials/material.h"
#include "engine/materials/material_effect.h"
#include "engine/materials/shader_effects.h"
#include "engine/materials/material_list.h"
#include "engine/objects/record_bytes.h"

using namespace pelagor::storage;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Returns a copy, because Save hands out only a pointer and a size, and the tests compare images
// taken at different times.
template <typename T>
Bytes SaveOf(T& thing) {
  int size = 0;
  const std::uint8_t* image = thing.Save(&size);
  return Bytes(image, image + size);
}

// The list's writer is called SaveList, so the template does not fit; overload resolution prefers
// this plain function for a CMaterialList.
Bytes SaveOf(CMaterialList& list) {
  int size = 0;
  const std::uint8_t* image = list.SaveList(&size);
  return Bytes(image, image + size);
}

Bytes ImageOf(CChunkContainer& container) {
  int size = 0;
  const std::uint8_t* image = container.Serialize(&size);
  return Bytes(image, image + size);
}

Bytes Int32Bytes(std::int32_t v) {
  Bytes b(4);
  WriteInt32(b.data(), v);
  return b;
}

// A Texture Shader with every field away from its default.
void FillShader(CTextureShader& s) {
  s.enabled = 0;
  s.m_alphaBlend = 1;
  s.m_srcBlend = 6;
  s.m_destBlend = 7;
  // The top bit is set, so the value is negative as an int32, which checks that the stored bits
  // pass through unchanged.
  s.m_textureFactor = 0x80402010u;
  s.m_keyed.m_state = 1;
  s.m_keyed.SetColor(0.5f, 0.25f, 1.0f, 0.75f);
  // This key and the one in the texture factor track make the round trip cover animation as well
  // as plain fields.
  s.m_keyed.m_emissiveTrack.InsertValue(3, D3DCOLORVALUE{1, 0, 0, 1});
  s.m_textureFactorTrack.InsertValue(5, D3DCOLORVALUE{0, 0, 1, 1});
  s.m_fillMode = 2;
  s.m_cullMode = 1;
  s.m_depthWrite = 0;
  s.m_depthTest = 0;
  s.m_lighting = 0;
  s.m_fogOff = 1;
  s.m_minFilter = 1;
  s.m_magFilter = 3;
  s.m_mipFilter = 2;
  s.m_lodBias = -1;
  s.m_depthFunc = 6;
  s.m_alphaFunc = 5;
  s.m_alphaRef = 128.5f;
  s.m_alphaTest = 1;
  s.m_dontSort = 1;
  // Stages 0 and 2 are on while 1 and 3 stay off, so the image has gaps that a reader must keep in
  // place.
  s.m_stages[0] = {1, 0, 17, 0, 7, 2, 3, 0, 2, 1};
  s.m_stages[2] = {1, 0x5a, 2099, 0, 4, 4, 2, 1, 2, 1};
}

TEST(LayerImages, TextureShaderImageFieldByField) {
  CTextureShader shader;
  FillShader(shader);
  Bytes image = SaveOf(shader);
  CChunkContainer c;
  ASSERT_TRUE(c.Deserialize(image.data(), image.size()));
  int size = 0;
  const std::uint8_t* r = c.GetChunk(0, &size);
  // The record holds the enabled flag, the blending fields and the texture factor at 0 to 16, and
  // the fill, cull, depth, lighting and fog fields from 124 on.
  ASSERT_EQ(size, 148);
  const std::pair<int, std::int32_t> record[] = {
      {0, 0},   {4, 1},   {8, 6},   {12, 7},  {16, static_cast<std::int32_t>(0x80402010u)},
      {124, 2}, {128, 1}, {132, 0}, {136, 0}, {140, 0},
      {144, 1}};
  for (const auto& [offset, value] : record) EXPECT_EQ(ReadInt32(r + offset), value) << offset;
  // The 26 integers between the two groups are written as zero; the keyed colours set in
  // FillShader do not appear here.
  for (int offset = 20; offset < 124; offset += 4) EXPECT_EQ(ReadInt32(r + offset), 0) << offset;
  const std::uint8_t* f = c.GetChunk(3, &size);
  ASSERT_EQ(size, 36);
  // Offset 24 is left out of this table because the alpha reference there is a float; it is read
  // separately below.
  const std::pair<int, std::int32_t> filters[] = {{0, 1},  {4, 3},  {8, 2},  {12, -1},
                                                  {16, 6}, {20, 5}, {28, 1}, {32, 1}};
  for (const auto& [offset, value] : filters) EXPECT_EQ(ReadInt32(f + offset), value) << offset;
  EXPECT_FLOAT_EQ(ReadFloat(f + 24), 128.5f);
  // Stage records only for the enabled stages, ten int32 each.
  EXPECT_EQ(c.GetChunk(11), nullptr);
  EXPECT_EQ(c.GetChunk(13), nullptr);
  // Stage s is stored in chunk 10 + s, so stage 2 is found in chunk 12, while the disabled stages
  // 1 and 3 leave 11 and 13 absent.
  const std::uint8_t* st = c.GetChunk(12, &size);
  ASSERT_EQ(size, 40);
  const std::int32_t stage2[10] = {1, 0x5a, 2099, 0, 4, 4, 2, 1, 2, 1};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(ReadInt32(st + 4 * i), stage2[i]) << i;
  EXPECT_NE(c.GetChunk(1), nullptr);
  EXPECT_NE(c.GetChunk(2), nullptr);

  CTextureShader back;
  ASSERT_TRUE(back.Load(image.data(), image.size()));
  // The reserved field is carried through load and save, so an image keeps a value found there.
  EXPECT_EQ(back.m_stages[2].reserved1, 0x5a);
  EXPECT_EQ(back.m_keyed.m_state, 1);
  EXPECT_FLOAT_EQ(back.m_keyed.m_color.b, 1.0f);
  // Comparing whole images also catches a field that the single checks above do not name.
  EXPECT_EQ(SaveOf(back), image);
}

TEST(LayerImages, TextureShaderReaderDefaults) {
  // Without chunk 3 the filters and alpha test take their defaults and the depth function
  // follows the depth test; a missing stage chunk disables its stage.
  for (int depthTest : {1, 0}) {
    SCOPED_TRACE(depthTest);
    // All zero except the enabled flag at 0 and the depth test at 136, and there is no other chunk
    // in the container.
    unsigned char record[148] = {};
    WriteInt32(record + 0, 1);
    WriteInt32(record + 136, depthTest);
    CChunkContainer c;
    c.SetChunk(0, record, sizeof record);
    const Bytes image = ImageOf(c);
    CTextureShader shader;
    // Every field starts away from its default, so the values expected below must be written by
    // Load and cannot be leftovers of the constructor.
    FillShader(shader);
    ASSERT_TRUE(shader.Load(image.data(), image.size()));
    EXPECT_EQ(shader.enabled, 1);
    EXPECT_EQ(shader.m_minFilter, 2);
    EXPECT_EQ(shader.m_magFilter, 2);
    EXPECT_EQ(shader.m_mipFilter, 0);
    EXPECT_EQ(shader.m_lodBias, 0);
    EXPECT_EQ(shader.m_alphaFunc, 7);
    EXPECT_FLOAT_EQ(shader.m_alphaRef, 1.0f);
    EXPECT_EQ(shader.m_alphaTest, 0);
    EXPECT_EQ(shader.m_dontSort, 0);
    // 4 is D3DCMP_LESSEQUAL and 8 is D3DCMP_ALWAYS: with the depth test off, each pixel passes.
    EXPECT_EQ(shader.m_depthFunc, depthTest ? 4 : 8);
    EXPECT_EQ(CTextureShader().m_keyed.m_state, 0);
    // FillShader had switched stages 0 and 2 on, so the missing chunks must actively turn them
    // off.
    for (const ShaderStage& stage : shader.m_stages) EXPECT_EQ(stage.enabled, 0);
  }
}

TEST(LayerImages, ShaderKindsNullAndNames) {
  struct Case {
    int code;
    const char* name;
  };
  const Case cases[] = {{101, "Texture Shader"},
                        {102, "BumpMap Shader"},
                        {103, "Toon Shader"},
                        {104, "Fur/Grass Shader"},
                        {199, "Null"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    auto layer = CreateEffect(c.code);
    ASSERT_NE(layer, nullptr);
    EXPECT_STREQ(layer->GetName(), c.name);
    EXPECT_EQ(layer->GetKind(), c.code);
    EXPECT_EQ(layer->enabled, 1);
    EXPECT_EQ(layer->apply_mapping, 1);
  }
  // The codes just outside the known ones, and zero and a negative one, give no layer instead of a
  // default kind.
  for (int code : {0, 100, 105, 198, 200, -1}) EXPECT_EQ(CreateEffect(code), nullptr) << code;

  CNullEffect null;
  // The Null layer's image is these four bare bytes, without a chunk container around them.
  EXPECT_EQ(SaveOf(null), (Bytes{'N', 'u', 'L', 'L'}));

  // The shader kinds: chunk 0 the light index, chunk 1 their Texture Shader.
  CToonEffect toon;
  toon.m_lightIndex = 3;
  FillShader(toon.m_shader);
  const Bytes image = SaveOf(toon);
  CChunkContainer c;
  ASSERT_TRUE(c.Deserialize(image.data(), image.size()));
  int size = 0;
  const std::uint8_t* light = c.GetChunk(0, &size);
  ASSERT_EQ(size, 4);
  EXPECT_EQ(ReadInt32(light), 3);
  const std::uint8_t* inner = c.GetChunk(1, &size);
  // The nested shader is stored as its own complete image, byte for byte what its Save gives.
  EXPECT_EQ(Bytes(inner, inner + size), SaveOf(toon.m_shader));
  CBumpMapEffect bump;
  // A bump map layer reads the toon layer's image because the shader kinds share one layout. The
  // image does not say which kind wrote it; in a material the code chunk beside it does.
  ASSERT_TRUE(bump.Load(image.data(), image.size()));
  EXPECT_EQ(bump.m_lightIndex, 3);
  EXPECT_EQ(bump.m_shader.m_stages[0].texture, 17);

  const auto& kinds = TheEffectKinds();
  // The table's names are separate from those of the layers: code 102 is "Bump Shader" here, but
  // the layer calls itself "BumpMap Shader".
  const char* names[] = {"Null", "Texture Shader", "Bump Shader", "Toon Shader",
                         "Fur/Grass Shader"};
  const int codes[] = {199, 101, 102, 103, 104};
  for (int i = 0; i < 5; ++i) {
    EXPECT_STREQ(kinds[i].name, names[i]);
    EXPECT_EQ(kinds[i].code, codes[i]);
  }
  // An entry with a null name and code 0 follows the five kinds and ends the table.
  EXPECT_EQ(kinds[5].name, nullptr);
  EXPECT_EQ(kinds[5].code, 0);
}

TEST(MaterialImages, ListWithEveryLayerKindRoundTripsByteForByte) {
  CMaterialList list;
  CMaterial* a = list.AddMaterial();
  for (int code : {101, 102, 103, 104, 199}) ASSERT_NE(a->AddEffect(code, nullptr), nullptr);
  FillShader(*static_cast<CTextureShader*>(a->Layer(0)));
  static_cast<CShaderEffect*>(a->Layer(1))->m_lightIndex = 2;
  FillShader(static_cast<CShaderEffect*>(a->Layer(3))->m_shader);
  a->Layer(4)->enabled = 0;  // not part of the Null image
  list.AddMaterial();
  CMaterial* c = list.AddMaterial();
  c->SetName("glass");
  c->AddEffect(101, nullptr);
  // Removing the middle material leaves a hole and does not renumber, so the third keeps id 3. The
  // image must carry the hole too: after loading, the count is 2 and id 2 gives null.
  list.RemoveMaterial(2);

  const Bytes first = SaveOf(list);
  CMaterialList back;
  ASSERT_TRUE(back.LoadList(first.data(), first.size(), false));
  EXPECT_EQ(back.Count(), 2);
  EXPECT_EQ(back.Material(2), nullptr);
  ASSERT_NE(back.Material(3), nullptr);
  EXPECT_STREQ(back.Material(3)->Name(), "glass");
  ASSERT_EQ(back.Material(1)->LayerCount(), 5);
  EXPECT_STREQ(back.Material(1)->Name(), "Material #1");
  EXPECT_EQ(static_cast<CShaderEffect*>(back.Material(1)->Layer(1))->m_lightIndex, 2);
  EXPECT_EQ(SaveOf(back), first);

  // The material image: name in chunk 0, layer k in 100 + 2k with its code in 101 + 2k.
  const Bytes materialImage = SaveOf(*a);
  CChunkContainer m;
  ASSERT_TRUE(m.Deserialize(materialImage.data(), materialImage.size()));
  int size = 0;
  const std::uint8_t* name = m.GetChunk(0, &size);
  // The name field has a fixed width of 20 bytes, whatever the length of the name.
  ASSERT_EQ(size, 20);
  EXPECT_STREQ(reinterpret_cast<const char*>(name), "Material #1");
  for (int k = 0; k < 5; ++k) {
    // Layer 0 has its code in chunk 101 and layer 4 in chunk 109, with the images in 100 and 108.
    const std::uint8_t* code = m.GetChunk(101 + 2 * k, &size);
    ASSERT_EQ(size, 4);
    EXPECT_EQ(ReadInt32(code), a->Layer(k)->GetKind());
  }
  const std::uint8_t* null = m.GetChunk(108, &size);
  EXPECT_EQ(Bytes(null, null + size), (Bytes{'N', 'u', 'L', 'L'}));
}

TEST(MaterialImages, ReaderLimitsAndUnknownKinds) {
  // 21 layers are all written; the first 20 are read back.
  CMaterial many;
  for (int i = 0; i < 21; ++i) many.AddEffect(i % 2 ? 199 : 101, nullptr);
  const Bytes image = SaveOf(many);
  CChunkContainer c;
  ASSERT_TRUE(c.Deserialize(image.data(), image.size()));
  // The 21st layer has k = 20, so its code lies in chunk 101 + 2 * 20 = 141. Finding it shows that
  // the limit of 20 belongs to the reader and not to the writer.
  EXPECT_NE(c.GetChunk(141), nullptr);
  CMaterial back;
  ASSERT_TRUE(back.Load(image.data(), image.size()));
  EXPECT_EQ(back.LayerCount(), 20);

  // A layer of an unknown kind is passed over; the layers after it are read.
  CTextureShader shader;
  // Only enabled stages are written, so without this the texture id 42 would be missing from the
  // image.
  shader.m_stages[0].enabled = 1;
  shader.m_stages[0].texture = 42;
  CChunkContainer odd;
  char name[20] = "a name without end!";
  std::memset(name, 'x', sizeof name);  // no terminator in the stored field
  odd.SetChunk(0, name, sizeof name);
  const Bytes shaderImage = SaveOf(shader);
  odd.SetChunk(100, "junk", 4);
  // Code 777 names no kind, so the four junk bytes in chunk 100 are not taken for a layer.
  odd.SetChunk(101, Int32Bytes(777).data(), 4);
  odd.SetChunk(102, shaderImage.data(), static_cast<int>(shaderImage.size()));
  odd.SetChunk(103, Int32Bytes(101).data(), 4);
  // Two bytes cannot hold an int32 code, so this third slot is skipped as well.
  odd.SetChunk(105, Int32Bytes(199).data(), 2);  // a short code is no layer
  const Bytes oddImage = ImageOf(odd);
  CMaterial read;
  ASSERT_TRUE(read.Load(oddImage.data(), oddImage.size()));
  ASSERT_EQ(read.LayerCount(), 1);
  // The surviving layer was stored in slot 1 but is read back as layer 0: skipped layers leave no
  // gap.
  EXPECT_EQ(read.Layer(0)->GetKind(), 101);
  EXPECT_EQ(static_cast<CTextureShader*>(read.Layer(0))->m_stages[0].texture, 42);
  // All 20 stored bytes are letters, so the reader keeps 19 and gives the last place to the
  // terminator.
  EXPECT_EQ(std::strlen(read.Name()), 19u);

  // Bad bytes are refused.
  EXPECT_FALSE(read.Load(oddImage.data(), oddImage.size() - 1));
  // An image one byte short is refused above, and four bytes that form no container are refused
  // here, with the list still empty.
  CMaterialList list;
  EXPECT_FALSE(list.LoadList("\xff\xff\xff\xff", 4, false));
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
