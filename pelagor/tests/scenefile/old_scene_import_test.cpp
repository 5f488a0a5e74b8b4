// The import of old scene files: a fixture written from the old layout, the scale exponent,
// refused and missing files, and records read only within their size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/objects/record_bytes.h"
#include "engine/scenefile/scene_file.h"
#include "tests/scenefile/scene_file_test_support.h"

namespace {

using pelagor::storage::WriteFloat;

struct OldObject {
  D3DVECTOR position;
  D3DVECTOR direction;
  D3DVECTOR up;
  float exponent;
  std::string path;
};

// One old object record: a container whose chunk 0 holds the fields at their offsets (the
// bytes before 640 are not used and are filled with a pattern here).
std::vector<std::uint8_t> OldRecord(const OldObject& o) {
  std::vector<std::uint8_t> fields(680 + o.path.size() + 1, 0);
  for (std::size_t i = 0; i < 640; ++i) fields[i] = static_cast<std::uint8_t>(i * 7);
  auto vec = [&](std::size_t at, const D3DVECTOR& v) {
    WriteFloat(fields.data() + at, v.x);
    WriteFloat(fields.data() + at + 4, v.y);
    WriteFloat(fields.data() + at + 8, v.z);
  };
  vec(640, o.position);
  vec(652, o.direction);
  vec(664, o.up);
  WriteFloat(fields.data() + 676, o.exponent);
  std::memcpy(fields.data() + 680, o.path.c_str(), o.path.size() + 1);
  CChunkContainer record;
  record.SetChunk(0, fields.data(), static_cast<int>(fields.size()));
  int size = 0;
  const std::uint8_t* p = record.Serialize(&size);
  return std::vector<std::uint8_t>(p, p + size);
}

// The old file: a plain container whose chunk 0 is a container of records 0, 1, ...
std::vector<std::uint8_t> OldScene(const std::vector<std::vector<std::uint8_t>>& records) {
  CChunkContainer list;
  for (std::size_t i = 0; i < records.size(); ++i)
    list.SetChunk(static_cast<int>(i), records[i].data(), static_cast<int>(records[i].size()));
  int size = 0;
  const std::uint8_t* p = list.Serialize(&size);
  CChunkContainer file;
  file.SetChunk(0, p, size);
  p = file.Serialize(&size);
  return std::vector<std::uint8_t>(p, p + size);
}

TEST(OldSceneScale, FactorPerStartedStep) {
  struct Case {
    float exponent;
    float factor;
  };
  for (const Case& c : {Case{0.0f, 1.0f}, Case{-2.5f, 0.98f * 0.98f * 0.98f}, Case{-1.0f, 0.98f},
                        Case{0.2f, 1.02f}, Case{2.0f, 1.02f * 1.02f}, Case{NAN, 1.0f}})
    EXPECT_FLOAT_EQ(scene_file::OldSceneScaleFactor(c.exponent), c.factor) << c.exponent;
  EXPECT_LT(scene_file::OldSceneScaleFactor(-1e30f), 1e-30f);  // no endless loop
}

TEST_F(SceneFileTest, OldSceneFixtureIsImportedIntoTheExpectedScene) {
  const std::string model = WriteModel();
  const std::string path = Path("old.QZS");
  WriteBytes(path,
             OldScene({OldRecord({{100.0f, 20.0f, -50.0f}, {1, 0, 0}, {0, 1, 0}, -2.5f, model}),
                       OldRecord({{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 0.0f, Path("gone.x")}),
                       OldRecord({{-10.0f, 0, 30.0f}, {0, 0, -1}, {0, 1, 0}, 1.0f, model})}));
  ASSERT_GE(scene.CreateObject(104, 0), 0);  // a new scene replaces what was there
  MessageLog log;
  EXPECT_EQ(scene_file::ImportOldScene(scene, path.c_str()), 1);
  ASSERT_NE(scene.m_objects[0], nullptr);
  ASSERT_NE(scene.m_objects[1], nullptr);  // the missing model is skipped
  EXPECT_EQ(scene.m_objects[2], nullptr);
  EXPECT_EQ(scene.m_objects[0]->m_sceneObject, nullptr);

  const CAnimTransform& a = scene.m_objects[0]->m_transform;
  EXPECT_FLOAT_EQ(a.m_position.x, 10.0f);
  EXPECT_FLOAT_EQ(a.m_position.y, 2.0f);
  EXPECT_FLOAT_EQ(a.m_position.z, -5.0f);
  EXPECT_FLOAT_EQ(a.m_scale.x, 0.1f * 0.98f * 0.98f * 0.98f);
  EXPECT_FLOAT_EQ(a.m_scale.z, a.m_scale.x);
  EXPECT_FLOAT_EQ(a.m_direction.x, 1.0f);
  EXPECT_TRUE(!a.m_scaleTrack.Keys() || a.m_scaleTrack.Keys()->Count() == 0);
  const CAnimTransform& b = scene.m_objects[1]->m_transform;
  EXPECT_FLOAT_EQ(b.m_position.x, -1.0f);
  EXPECT_FLOAT_EQ(b.m_position.z, 3.0f);
  EXPECT_FLOAT_EQ(b.m_scale.y, 0.1f * 1.02f);
  EXPECT_FLOAT_EQ(b.m_direction.z, -1.0f);
  ASSERT_TRUE(scene.m_objects[0]->m_child);
  EXPECT_STREQ(scene.m_objects[0]->m_child->Caption(), "Body");
}

TEST_F(SceneFileTest, OldSceneRefusedMissingAndEmptyFiles) {
  MessageLog log;
  EXPECT_EQ(scene_file::ImportOldScene(scene, nullptr), 0);
  EXPECT_EQ(scene_file::ImportOldScene(scene, ""), 0);
  EXPECT_TRUE(log.texts.empty());
  EXPECT_EQ(scene_file::ImportOldScene(scene, Path("none.QZS").c_str()), 0);
  ASSERT_EQ(log.texts.size(), 1u);
  EXPECT_EQ(log.texts[0], "Scene not found");
  const std::string refused = Path("new.QZS");
  WriteBytes(refused, {68, 64, 95, 0, 0, 0, 0});
  EXPECT_EQ(scene_file::ImportOldScene(scene, refused.c_str()), 0);
  ASSERT_EQ(log.texts.size(), 2u);
  EXPECT_EQ(log.texts[1], "ERR");
  const std::string empty = Path("empty.QZS");
  WriteBytes(empty, OldScene({}));
  EXPECT_EQ(scene_file::ImportOldScene(scene, empty.c_str()), 1);
  EXPECT_EQ(log.texts.size(), 2u);
}

TEST_F(SceneFileTest, OldRecordsAreReadOnlyWithinTheirSize) {
  const std::string model = WriteModel();
  // A record whose path runs to the end of its chunk without a terminator, and one that ends
  // before the path: neither is read past its end.
  std::vector<std::uint8_t> unterminated =
      OldRecord({{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 0.0f, model});
  CChunkContainer r;
  ASSERT_TRUE(r.Deserialize(unterminated.data(), unterminated.size()));
  int size = 0;
  const std::uint8_t* stored = r.GetChunk(0, &size);
  std::vector<std::uint8_t> fields(stored, stored + size);
  fields.pop_back();  // drop the terminator
  r.SetChunk(0, fields.data(), static_cast<int>(fields.size()));
  const std::uint8_t* p = r.Serialize(&size);
  unterminated.assign(p, p + size);
  CChunkContainer cut;
  const std::vector<std::uint8_t> head(660, 1);
  cut.SetChunk(0, head.data(), static_cast<int>(head.size()));
  p = cut.Serialize(&size);
  const std::vector<std::uint8_t> shortRecord(p, p + size);

  const std::string path = Path("cut.QZS");
  WriteBytes(path, OldScene({unterminated, shortRecord}));
  MessageLog log;
  EXPECT_EQ(scene_file::ImportOldScene(scene, path.c_str()), 1);
  ASSERT_NE(scene.m_objects[0], nullptr);  // the path ended at the chunk's end
  EXPECT_EQ(scene.m_objects[1], nullptr);
}

}  // namespace
