// Reading the material table of older scene files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/storage/le_bytes.h"
#include "engine/materials/material.h"
#include "engine/materials/material_effect.h"
#include "engine/materials/material_list.h"
#include "engine/scenefile/scene_file.h"
#include "tests/scenefile/scene_file_test_support.h"

namespace {

using pelagor::storage::WriteInt32;
using pelagor::storage::WriteUInt32;

// Writes the table of an older scene file.
class LegacyTableWriter {
 public:
  // The default size has room for slots 1 to 499. A smaller size makes a truncated table, and Name
  // must then be given only slots whose record still fits, as it does not check.
  explicit LegacyTableWriter(int recordBytes = scene_file::kLegacyHeadSize +
                                               499 * scene_file::kLegacyMaterialRecordSize)
      : records_(static_cast<std::size_t>(recordBytes), 0) {}

  // Slots count from 1, so slot 1 lies directly after the head. The name and its terminator must
  // fit in one record or they run into the next. Slots never named stay zero and so hold an empty
  // name.
  void Name(int slot, const char* name) {
    const std::size_t at = static_cast<std::size_t>(
        scene_file::kLegacyHeadSize + (slot - 1) * scene_file::kLegacyMaterialRecordSize);
    // The whole 40 bytes are text, with no terminator inside the first 19.
    std::memset(records_.data() + at, 'z', scene_file::kLegacyMaterialRecordSize);
    std::memcpy(records_.data() + at, name, std::strlen(name) + 1);
  }

  struct Stage {
    int enabled, texture, lowByte, colorOp, alphaOp, colorArg1, colorArg2, alphaArg1, alphaArg2;
  };
  struct Layer {
    Stage stage0, stage1;
    int enabled;
    std::uint32_t factor;
    int fogOff, fillMode, cullMode, depthWrite, alphaBlend, srcBlend, destBlend;
    int depthTest;  // -1: no depth-test chunk
    int recordSize = scene_file::kLegacyLayerRecordSize;
  };

  void AddLayer(int slot, int j, const Layer& l) {
    // The fields below are written at fixed offsets up to byte 143 whatever recordSize says. The 8
    // spare bytes keep those writes inside the buffer for the short record of 143 bytes, of which
    // only recordSize bytes are stored.
    std::vector<std::uint8_t> r(static_cast<std::size_t>(l.recordSize) + 8, 0);
    std::memset(r.data(), 0x5A, r.size());  // bytes that are not read hold rubbish
    PutStage(r.data(), l.stage0);
    PutStage(r.data() + scene_file::kLegacyStageRecordSize, l.stage1);
    WriteInt32(r.data() + 104, l.enabled);
    WriteUInt32(r.data() + 108, l.factor);
    WriteInt32(r.data() + 112, l.fogOff);
    WriteInt32(r.data() + 120, l.fillMode);
    WriteInt32(r.data() + 124, l.cullMode);
    WriteInt32(r.data() + 128, l.depthWrite);
    WriteInt32(r.data() + 132, l.alphaBlend);
    WriteInt32(r.data() + 136, l.srcBlend);
    WriteInt32(r.data() + 140, l.destBlend);
    // A layer is a container of its own: chunk 0 is the record and chunk 1, when present, the
    // single depth-test byte.
    CChunkContainer layer;
    layer.SetChunk(0, r.data(), l.recordSize);
    if (l.depthTest >= 0) {
      const std::uint8_t test = static_cast<std::uint8_t>(l.depthTest);
      layer.SetChunk(1, &test, 1);
    }
    int size = 0;
    const std::uint8_t* image = layer.Serialize(&size);
    // The id joins slot and layer number, so slots must stay below the step to keep ids apart.
    // Slots begin at 1, which leaves id 0 free for the name records.
    table_.SetChunk(slot + scene_file::kLegacyLayerChunkStep * j, image, size);
  }

  void AddRaw(int id, const std::vector<std::uint8_t>& bytes) {
    table_.SetChunk(id, bytes.data(), static_cast<int>(bytes.size()));
  }

  // A scene file holding only the table.
  std::vector<std::uint8_t> SceneRecord() {
    // The name records go in only here, so call this after the last Name; a later one would not be
    // in the returned bytes.
    table_.SetChunk(0, records_.data(), static_cast<int>(records_.size()));
    int size = 0;
    const std::uint8_t* image = table_.Serialize(&size);
    CChunkContainer scene;
    scene.SetChunk(scene_file::kLegacyMaterialsChunk, image, size);
    std::vector<std::uint8_t> record;
    EXPECT_TRUE(scene.SerializeCompressed(record));
    return record;
  }

 private:
  static void PutStage(std::uint8_t* p, const Stage& s) {
    WriteInt32(p + 0, s.enabled);
    WriteInt32(p + 4, s.texture);
    // Only one byte is written, and bytes 9 to 15 keep the 0x5A filler. A reader that took a whole
    // int here would fail the reserved2 check.
    p[8] = static_cast<std::uint8_t>(s.lowByte);
    WriteInt32(p + 16, s.colorOp);
    WriteInt32(p + 20, s.alphaOp);
    WriteInt32(p + 24, s.colorArg1);
    WriteInt32(p + 28, s.colorArg2);
    WriteInt32(p + 32, s.alphaArg1);
    WriteInt32(p + 36, s.alphaArg2);
  }

  std::vector<std::uint8_t> records_;
  CChunkContainer table_;
};

// The four argument values all differ, so fields read in the wrong order show up in ExpectStage.
const LegacyTableWriter::Stage kStage0{1, 7, 0xAB, 5, 6, 3, 4, 2, 1};
const LegacyTableWriter::Stage kStage1{1, 9, 0x01, 13, 2, 1, 3, 3, 2};
const LegacyTableWriter::Layer kFirstLayer{kStage0, kStage1, 1, 0x80FF2010u, 1, 2,
                                           1,       0,       1, 5,           6, /*depthTest*/ 0};
// Its own depth write and test differ from the first layer's; it takes the first layer's.
const LegacyTableWriter::Layer kSecondLayer{kStage1, kStage0, 1, 0x11223344u, 0, 3,
                                            2,       1,       0, 2,           2, /*depthTest*/ 1};
// Switched off and without a depth-test chunk; it is expected back as a "Null" layer that still
// holds its place in the material.
const LegacyTableWriter::Layer kDisabledLayer{kStage0, kStage0, 0, 0u, 0, 3, 3, 1, 0, 5, 2, -1};

void ExpectStage(const ShaderStage& s, const LegacyTableWriter::Stage& w) {
  EXPECT_EQ(s.enabled, w.enabled);
  EXPECT_EQ(s.texture, w.texture);
  EXPECT_EQ(s.reserved1, 0);
  EXPECT_EQ(s.reserved2, w.lowByte);
  EXPECT_EQ(s.color_op, w.colorOp);
  EXPECT_EQ(s.alpha_op, w.alphaOp);
  EXPECT_EQ(s.color_arg1, w.colorArg1);
  EXPECT_EQ(s.color_arg2, w.colorArg2);
  EXPECT_EQ(s.alpha_arg1, w.alphaArg1);
  EXPECT_EQ(s.alpha_arg2, w.alphaArg2);
}

// The depth values are passed separately because a layer may end up with those of layer 0 instead
// of the ones in its own record.
void ExpectLayer(const CTextureShader& t, const LegacyTableWriter::Layer& w, int depthWrite,
                 int depthTest) {
  ExpectStage(t.m_stages[0], w.stage0);
  ExpectStage(t.m_stages[1], w.stage1);
  // An old record holds two stages, so the remaining two must come out switched off.
  EXPECT_EQ(t.m_stages[2].enabled, 0);
  EXPECT_EQ(t.m_stages[3].enabled, 0);
  EXPECT_EQ(t.enabled, w.enabled);
  EXPECT_EQ(t.m_textureFactor, w.factor);
  EXPECT_EQ(t.m_fogOff, w.fogOff);
  EXPECT_EQ(t.m_fillMode, w.fillMode);
  EXPECT_EQ(t.m_cullMode, w.cullMode);
  EXPECT_EQ(t.m_alphaBlend, w.alphaBlend);
  EXPECT_EQ(t.m_srcBlend, w.srcBlend);
  EXPECT_EQ(t.m_destBlend, w.destBlend);
  EXPECT_EQ(t.m_depthWrite, depthWrite);
  EXPECT_EQ(t.m_depthTest, depthTest);
  // The old record has no field for the compare function; it follows from the depth test, 4 when
  // on and 8 when off.
  EXPECT_EQ(t.m_depthFunc, depthTest ? 4 : 8);
}

TEST_F(SceneFileTest, LegacyMaterialTableBecomesTheMaterialList) {
  CMaterialList& list = MaterialListOf(scene);
  // Two materials stand here before the load and two after it, so the count alone proves nothing;
  // the names and the empty slot 2 below show the replacement.
  ASSERT_NE(list.AddMaterial(), nullptr);  // replaced by the file's materials
  ASSERT_NE(list.AddMaterial(), nullptr);

  LegacyTableWriter w;
  w.Name(1, "Stone");
  w.Name(4, "AVeryLongMaterialNameIndeed");
  w.AddLayer(1, 0, kFirstLayer);
  w.AddLayer(1, 1, kSecondLayer);
  w.AddLayer(1, 2, kDisabledLayer);
  LegacyTableWriter::Layer shortLayer = kFirstLayer;
  // One byte less than the 144 needed, as the last field takes bytes 140 to 143.
  shortLayer.recordSize = 143;
  w.AddLayer(4, 0, shortLayer);    // record too short: skipped
  w.AddLayer(4, 1, kSecondLayer);  // layer 0 was no shader: its own depth values
  w.AddRaw(4 + 2000, {1, 2, 3});   // not a container: skipped
  w.AddLayer(2, 0, kFirstLayer);   // slot without a material: ignored
  const std::string path = Path("old.X2");
  WriteBytes(path, w.SceneRecord());
  ASSERT_EQ(scene_file::LoadFromFile(scene, path.c_str()), 1);

  // Counts the materials present, not the highest slot: the file's slots 1 and 4 keep their
  // numbers and the gap between them stays empty.
  ASSERT_EQ(list.Count(), 2);
  CMaterial* stone = list.Material(1);
  ASSERT_NE(stone, nullptr);
  EXPECT_STREQ(stone->Name(), "Stone");
  ASSERT_EQ(stone->LayerCount(), 3);
  auto* first = dynamic_cast<CTextureShader*>(stone->Layer(0));
  auto* second = dynamic_cast<CTextureShader*>(stone->Layer(1));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->GetKind(), 101);
  ExpectLayer(*first, kFirstLayer, 0, 0);
  // The second layer's record says 1 and 1 for depth write and test; the expected 0 and 0 are the
  // first layer's.
  ExpectLayer(*second, kSecondLayer, 0, 0);
  EXPECT_EQ(stone->Layer(2)->GetKind(), 199);
  EXPECT_STREQ(stone->Layer(2)->GetName(), "Null");
  EXPECT_EQ(stone->Layer(2)->enabled, 0);

  EXPECT_EQ(list.Material(2), nullptr);
  CMaterial* named = list.Material(4);
  ASSERT_NE(named, nullptr);
  // The stored name has 27 characters, of which the first 19 are kept.
  EXPECT_STREQ(named->Name(), "AVeryLongMaterialNa");
  // Skipped layers leave no gap: the one stored as layer 1 becomes layer 0 of the material.
  ASSERT_EQ(named->LayerCount(), 1);
  auto* own = dynamic_cast<CTextureShader*>(named->Layer(0));
  ASSERT_NE(own, nullptr);
  ExpectLayer(*own, kSecondLayer, 1, 1);
}

TEST_F(SceneFileTest, TruncatedLegacyTableReadsOnlyItsWholeRecords) {
  // The head, one whole record and half of the second.
  LegacyTableWriter w(scene_file::kLegacyHeadSize + scene_file::kLegacyMaterialRecordSize + 20);
  // Slot 1 is the only slot that fits whole; the 20 bytes after it are too few for a record and
  // must not become a material.
  w.Name(1, "Kept");
  const std::string path = Path("short.X2");
  WriteBytes(path, w.SceneRecord());
  ASSERT_EQ(scene_file::LoadFromFile(scene, path.c_str()), 1);
  CMaterialList& list = MaterialListOf(scene);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_STREQ(list.Material(1)->Name(), "Kept");
  EXPECT_EQ(list.Material(1)->LayerCount(), 0);

  // A table with a head shorter than 44 bytes names no material.
  LegacyTableWriter tiny(10);
  WriteBytes(path, tiny.SceneRecord());
  // Gives the load something to remove, so a count of 0 shows that a table naming nothing still
  // empties the list.
  ASSERT_NE(list.AddMaterial(), nullptr);
  ASSERT_EQ(scene_file::LoadFromFile(scene, path.c_str()), 1);
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
