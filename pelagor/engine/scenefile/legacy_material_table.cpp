// Reading the material table of older scene files into the material list.
#include <cstring>

#include "engine/storage/chunk_container.h"
#include "engine/materials/material.h"
#include "engine/materials/material_effect.h"
#include "engine/materials/material_hooks.h"
#include "engine/materials/material_list.h"
#include "engine/objects/record_bytes.h"
#include "engine/scenefile/scene_file.h"

namespace scene_file {
namespace {

using pelagor::storage::ReadInt32;
using pelagor::storage::ReadUInt32;

constexpr int kNullKind = 199;
constexpr int kTextureShaderKind = 101;

// A legacy stage record (52 bytes) into a stage of the Texture Shader.
void ReadLegacyStage(ShaderStage& stage, const std::uint8_t* p) {
  stage.enabled = ReadInt32(p + 0);
  stage.texture = ReadInt32(p + 4);
  // Only the low byte comes from the file; the upper 24 bits keep the stage's value. Bytes 9 to 15
  // and 40 to 51 of the record are not read.
  stage.reserved2 =
      static_cast<std::int32_t>((static_cast<std::uint32_t>(stage.reserved2) & ~0xFFu) | p[8]);
  stage.color_op = ReadInt32(p + 16);
  stage.alpha_op = ReadInt32(p + 20);
  stage.color_arg1 = ReadInt32(p + 24);
  stage.color_arg2 = ReadInt32(p + 28);
  stage.alpha_arg1 = ReadInt32(p + 32);
  stage.alpha_arg2 = ReadInt32(p + 36);
}

// Carries the depth settings of layer 0 to the later layers of the same material. It stays unset
// when layer 0 is absent, skipped or switched off, and the later layers then keep their own
// settings.
struct DepthFromFirstLayer {
  bool set = false;
  std::int32_t write = 1;
  std::int32_t test = 1;
};

// Adds layer j of a material from its container; a layer without a whole record is skipped.
void ReadLegacyLayer(CMaterial& material, const std::uint8_t* image, int size, int j,
                     DepthFromFirstLayer& first) {
  CChunkContainer layer;
  if (!layer.Deserialize(image, static_cast<std::size_t>(size))) return;
  int recordSize = 0;
  const std::uint8_t* r = layer.GetChunk(0, &recordSize);
  // The fixed offsets below reach byte 143, so this size check has to come before them.
  if (!r || recordSize < kLegacyLayerRecordSize) return;
  QWidget* pages = TheMaterialHooks().page_parent();
  // A layer stored as off becomes a disabled effect of kind 199, and the rest of its record is
  // ignored.
  if (ReadInt32(r + 104) == 0) {
    if (CMaterialEffect* null = material.AddEffect(kNullKind, pages)) null->enabled = 0;
    return;
  }
  // The cast also turns a null result from AddEffect into a null shader.
  auto* shader = dynamic_cast<CTextureShader*>(material.AddEffect(kTextureShaderKind, pages));
  if (!shader) return;
  ReadLegacyStage(shader->m_stages[0], r + 0);
  ReadLegacyStage(shader->m_stages[1], r + kLegacyStageRecordSize);
  shader->enabled = ReadInt32(r + 104);
  shader->m_textureFactor = ReadUInt32(r + 108);
  shader->m_fogOff = ReadInt32(r + 112);
  shader->m_fillMode = ReadInt32(r + 120);
  shader->m_cullMode = ReadInt32(r + 124);
  shader->m_depthWrite = ReadInt32(r + 128);
  shader->m_alphaBlend = ReadInt32(r + 132);
  shader->m_srcBlend = ReadInt32(r + 136);
  shader->m_destBlend = ReadInt32(r + 140);
  // The depth test sits in a chunk of its own; without it the new shader's own value stands.
  int depthSize = 0;
  if (const std::uint8_t* d = layer.GetChunk(1, &depthSize); d && depthSize >= 1)
    shader->m_depthTest = d[0];
  if (j == 0) {
    first = {true, shader->m_depthWrite, shader->m_depthTest};
  } else if (first.set) {
    shader->m_depthWrite = first.write;
    shader->m_depthTest = first.test;
  }
  // As for stored shaders without their filter record: the depth comparison follows the test.
  shader->m_depthFunc = shader->m_depthTest ? 4 : 8;
}

}  // namespace

// Fills the list in two passes: names create the materials, then the layers are added to those
// that exist. An unreadable image returns false before Clear, so the list is kept in that case.
bool ReadLegacyMaterialTable(CMaterialList& list, const void* image, std::size_t length) {
  CChunkContainer table;
  if (!image || !table.Deserialize(image, length)) return false;
  list.Clear();
  int size = 0;
  if (const std::uint8_t* records = table.GetChunk(0, &size)) {
    for (int m = 0; m < CMaterialList::kLastSlot; ++m) {
      const int at = kLegacyHeadSize + m * kLegacyMaterialRecordSize;
      // A table that ends early, even inside a record, ends the names without an error.
      if (at + kLegacyMaterialRecordSize > size) break;
      // The extra zero byte ends a name that fills its whole field.
      char name[kLegacyMaterialNameLength + 1] = {};
      std::memcpy(name, records + at, kLegacyMaterialNameLength);
      // A nameless record creates no material. Record m belongs to slot m + 1, so record 0 fills
      // slot 1.
      if (name[0] == '\0') continue;
      if (CMaterial* material = list.PutMaterial(m + 1)) material->SetName(name);
    }
  }
  for (int s = CMaterialList::kFirstSlot; s <= CMaterialList::kLastSlot; ++s) {
    CMaterial* material = list.Material(s);
    if (!material) continue;
    // Fresh for each material, so depth settings do not pass from one to the next.
    DepthFromFirstLayer first;
    for (int j = 0; j < kLegacyLayersPerMaterial; ++j) {
      // Layer j of slot s is chunk s + step * j: slot 3 has its layer 0 in chunk 3 and its layer 1
      // one step further on.
      const std::uint8_t* layer = table.GetChunk(s + kLegacyLayerChunkStep * j, &size);
      if (layer) ReadLegacyLayer(*material, layer, size, j, first);
    }
  }
  return true;
}

}  // namespace scene_file
