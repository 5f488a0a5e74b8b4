// The emitter's stored block and the particle object's saved image.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/storage/chunk_container.h"
#include "engine/storage/key_list.h"
#include "engine/particles/particle_object.h"
#include "tests/particles/particle_test_support.h"
#include "engine/objects/record_bytes.h"

namespace {

using pelagor::storage::ReadFloat;
using pelagor::storage::ReadInt32;

// Checks the byte layout of a particle system's settings and the chunked image that a particle
// object saves. The tests give a system distinct values, write it out, and compare raw bytes,
// chunk sizes or a second save made after loading. Settings travel in chunk 0 and key tracks in
// chunks 10 to 21, so an image can carry one part without the others. Refused or absent data is
// checked by writing the state before and after the attempt and comparing the two.
class ParticleBlock : public ParticleTest {
 protected:
  // A system whose every stored field holds its own value.
  static void FillDistinct(CParticleSystem& s) {
    // The values count up in block order, so a field with value v must land at (v - 1) x 4. Speed,
    // 33, belongs at 128, and two swapped fields show up as two wrong numbers.
    s.m_previousEmitter = {1, 2, 3};
    s.m_emitter = {4, 5, 6};
    s.m_spare = {7, 8, 9};
    s.m_boxSize = {10, 11, 12};
    s.m_startSize = 13;
    s.m_middleSize = 14;
    s.m_endSize = 15;
    s.m_sizeVariability = 16;
    s.m_startColor = {17, 18, 19, 20};
    s.m_middleColor = {21, 22, 23, 24};
    s.m_colorVariability = {25, 26, 27, 28};
    s.m_endColor = {29, 30, 31, 32};
    s.m_speed = 33;
    s.m_speedVariability = 34;
    s.m_lifetime = 35;
    s.m_lifetimeVariability = 36;
    s.m_spread = 37;
    s.m_accumulator = 38;
    s.m_rate = 39;
    s.m_startGravityVector = {40, 41, 42};
    s.m_endGravityVector = {43, 44, 45};
    s.m_startGravityDirection = {46, 47, 48};
    s.m_endGravityDirection = {49, 50, 51};
    s.m_startGravity = 52;
    s.m_endGravity = 53;
    s.m_gravityVariability = 54;
    s.m_wobbleFrequencySpread = 55;
    s.m_wobbleAmplitudeSpread = 56;
  }

  // Save hands over an array that the caller must free. Copying it into a vector lets the
  // unique_ptr free it and lets tests compare images by content.
  static std::vector<std::uint8_t> SaveObject(CParticleObject& o) {
    int size = 0;
    std::unique_ptr<std::uint8_t[]> blob(o.Save(&size, nullptr));
    EXPECT_TRUE(blob);
    return std::vector<std::uint8_t>(blob.get(), blob.get() + size);
  }
};

TEST_F(ParticleBlock, FieldsSitAtTheirOffsets) {
  CParticleSystem s;
  FillDistinct(s);
  std::uint8_t block[CParticleSystem::kBlockSize];
  // The fill exposes any field that WriteBlock skips, including the last four bytes, which must be
  // written as zero and not just left alone.
  std::memset(block, 0xcc, sizeof block);
  s.WriteBlock(block);
  // Every float field in order holds 1 ... 56, with the rate (an int32) at 152.
  float expected = 1.0f;
  for (int offset = 0; offset < 224; offset += 4) {
    if (offset == 152) {
      EXPECT_EQ(ReadInt32(block + offset), 39);
    } else {
      EXPECT_EQ(ReadFloat(block + offset), expected) << "offset " << offset;
    }
    // The count also advances at 152, where the rate takes the place of 39, so 156 expects 40.
    expected += 1.0f;
  }
  EXPECT_EQ(ReadInt32(block + 224), 0);
}

TEST_F(ParticleBlock, ReservedFieldIsNeverRestoredAndAnotherSizeIsRefused) {
  CParticleSystem s;
  FillDistinct(s);
  std::uint8_t block[CParticleSystem::kBlockSize];
  s.WriteBlock(block);
  std::memset(block + 224, 0x5a, 4);  // a stale pointer from another writer
  CParticleSystem t;
  ASSERT_TRUE(t.ReadBlock(block, sizeof block));
  std::uint8_t again[CParticleSystem::kBlockSize];
  t.WriteBlock(again);
  // Only the first 224 bytes can match: the last four are 0x5a in one block and zero in the other.
  EXPECT_EQ(0, std::memcmp(block, again, 224));
  EXPECT_EQ(ReadInt32(again + 224), 0);

  CParticleSystem u;
  std::uint8_t defaults[CParticleSystem::kBlockSize], after[CParticleSystem::kBlockSize];
  u.WriteBlock(defaults);
  // Both wrong sizes must be refused before any field is taken over. Comparing the full block with
  // the defaults afterwards would show a partial read.
  EXPECT_FALSE(u.ReadBlock(block, sizeof block - 1));
  EXPECT_FALSE(u.ReadBlock(block, 0));
  u.WriteBlock(after);
  EXPECT_EQ(0, std::memcmp(defaults, after, sizeof after));
}

TEST_F(ParticleBlock, ObjectImageRoundTripsByteForByte) {
  CParticleObject a;
  FillDistinct(a.System());
  // One key each goes into a float, a colour and a vector track, so all three value types pass
  // through the image. The other tracks stay empty.
  a.System().m_speedTrack.InsertValue(3, 7.0f);
  a.System().m_endColorTrack.InsertValue(6, {0.1f, 0.2f, 0.3f, 0.4f});
  a.System().m_endGravityTrack.InsertValue(9, {1.0f, 2.0f, 3.0f});
  const std::vector<std::uint8_t> first = SaveObject(a);

  CChunkContainer image;
  ASSERT_TRUE(image.Deserialize(first.data(), first.size()));
  int size = 0;
  ASSERT_TRUE(image.GetChunk(0, &size));
  EXPECT_EQ(size, CParticleSystem::kBlockSize);
  for (int id = 10; id <= 21; ++id) EXPECT_TRUE(image.GetChunk(id)) << id;

  // Chunks 10 ... 21 follow the emitter's track order: 13 speed, 12 end colour, 21 end gravity.
  int keyed = 0, bare = 0;
  // Chunk 10 belongs to a track without keys, so its size is the baseline that a chunk with a key
  // must exceed.
  image.GetChunk(13, &keyed);
  image.GetChunk(10, &bare);
  EXPECT_GT(keyed, bare);
  image.GetChunk(12, &keyed);
  EXPECT_GT(keyed, bare);
  image.GetChunk(21, &keyed);
  EXPECT_GT(keyed, bare);

  CParticleObject b;
  b.Load(first.data(), first.size());
  EXPECT_EQ(SaveObject(b), first);
  EXPECT_FLOAT_EQ(b.System().m_speedTrack.EvaluateLinear(3.0f), 7.0f);
  ASSERT_TRUE(b.System().m_endGravityTrack.Keys());
  EXPECT_EQ(b.System().m_endGravityTrack.Keys()->Count(), 1);
}

TEST_F(ParticleBlock, MissingOrBadChunksLeaveTheirPartsUnchanged) {
  // An image with only the settings block keeps the tracks the object already has.
  CParticleObject source;
  source.System().m_speed = 99.0f;
  CChunkContainer onlyBlock;
  std::uint8_t block[CParticleSystem::kBlockSize];
  source.System().WriteBlock(block);
  onlyBlock.SetChunk(0, block, sizeof block);
  int size = 0;
  const std::uint8_t* bytes = onlyBlock.Serialize(&size);

  CParticleObject target;
  // This key is the witness: the image has no chunk for its track, so the key must survive the
  // load.
  target.System().m_speedTrack.InsertValue(2, 5.0f);
  target.Load(bytes, static_cast<std::size_t>(size));
  EXPECT_FLOAT_EQ(target.System().m_speed, 99.0f);
  ASSERT_TRUE(target.System().m_speedTrack.Keys());
  EXPECT_EQ(target.System().m_speedTrack.Keys()->Count(), 1);

  // A short block, a cut image and no image at all change nothing.
  CParticleObject untouched;
  const std::vector<std::uint8_t> before = SaveObject(untouched);
  CChunkContainer shortBlock;
  // The container itself is whole here, so the refusal has to come from the length of the settings
  // block.
  shortBlock.SetChunk(0, block, sizeof block - 4);
  bytes = shortBlock.Serialize(&size);
  untouched.Load(bytes, static_cast<std::size_t>(size));
  const std::vector<std::uint8_t> full = SaveObject(source);
  // Here the container is cut by one byte. The source's speed of 99 would show in the final
  // comparison if any of it were applied.
  untouched.Load(full.data(), full.size() - 1);
  untouched.Load(nullptr, 100);
  EXPECT_EQ(SaveObject(untouched), before);
}

}  // namespace
