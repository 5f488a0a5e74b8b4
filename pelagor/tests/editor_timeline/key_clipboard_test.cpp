// The key clipboard: keys taken at "Copy", pasted or moved onto tracks of the same kind,
// and kept when the track they came from is destroyed.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/objects/anim_transform.h"
#include "editor/key_clipboard.h"
#include "engine/storage/key_track.h"
#include "engine/storage/value_tracks.h"

namespace {

// These tests copy a frame range from one key track, paste or move it onto another, then compare
// the key frames left on both sides. The helpers below write keys with a float payload and read
// back frame numbers and values, so a test can state its result as a plain list of frames. Each
// test uses its own clipboard object, so no state passes between tests.
std::vector<int> Frames(const CKeyTrack& track) {
  std::vector<int> frames;
  const CKeyList* keys = track.Keys();
  // A track may have no key list at all; that counts as no frames, so it compares equal to an
  // empty vector.
  if (!keys) return frames;
  // HighestKey() is itself a frame that can hold a key, hence the inclusive bound.
  for (int k = 0; k <= keys->HighestKey(); ++k)
    if (keys->GetKey(k)) frames.push_back(k);
  return frames;
}

// Call this only for a frame that holds a key, because the entry is read without a null check. The
// value starts after the entry's header.
float ValueAt(CFloatTrack& track, int frame) {
  const std::uint8_t* e = track.Keys()->GetKey(frame);
  float v = 0;
  std::memcpy(&v, e + CKeyTrack::kHeaderSize, sizeof v);
  return v;
}

void Key(CKeyTrack& track, int frame, float value) {
  // InsertKey receives no length, so the zeroed buffer gives tracks with payloads wider than one
  // float defined bytes to read.
  std::uint8_t payload[64] = {};
  std::memcpy(payload, &value, sizeof value);
  track.InsertKey(frame, payload);
}

TEST(KeyClipboard, PastesTheKeysAsTheyWereAtCopy) {
  CKeyClipboard clip;
  CFloatTrack source, target;
  Key(source, 2, 1.0f);
  Key(source, 4, 2.0f);
  clip.Copy(source, nullptr, 2, 4);
  // Edited after the copy: the paste still brings the copied keys.
  source.DeleteKeys(0, 10);
  Key(source, 3, 9.0f);
  ASSERT_TRUE(clip.Paste(target, nullptr, 10, false));
  EXPECT_EQ(Frames(target), (std::vector<int>{10, 12}));
  EXPECT_FLOAT_EQ(ValueAt(target, 12), 2.0f);
  EXPECT_EQ(Frames(source), (std::vector<int>{3}));
  // The clipboard now holds the pasted range of the target.
  EXPECT_EQ(clip.From(), 10);
  EXPECT_EQ(clip.To(), 12);
  EXPECT_EQ(clip.Source(), &target);
}

TEST(KeyClipboard, SurvivesTheDestructionOfTheSourceOwner) {
  for (bool move : {false, true}) {
    SCOPED_TRACE(move ? "Move Here" : "Insert");
    CKeyClipboard clip;
    auto owner = std::make_unique<CAnimTransform>();
    std::vector<std::string> names;
    std::vector<CKeyTrack*> tracks;
    ASSERT_GT(owner->GetParams(names, tracks), 0);
    CKeyTrack& position = *tracks[1];
    std::uint8_t payload[64] = {};
    position.InsertKey(1, payload);
    position.InsertKey(3, payload);
    // The copied range starts at the empty frame 0, and that gap survives the paste: keys 1 and 3
    // land at 10 + 1 and 10 + 3.
    clip.Copy(position, static_cast<const CAnimatable*>(owner.get()), 0, 3);
    owner.reset();
    EXPECT_EQ(clip.Source(), nullptr);
    CVectorTrack target;
    ASSERT_TRUE(clip.Paste(target, nullptr, 10, move));
    EXPECT_EQ(Frames(target), (std::vector<int>{11, 13}));
  }
}

// Both frame lists go unread when sameTrack is set.
struct PasteCase {
  const char* name;
  bool move;
  bool sameTrack;
  int at;
  std::vector<int> target;
  std::vector<int> source;  // the source afterwards (same track: ignored)
};

TEST(KeyClipboard, InsertAndMoveAcrossTracks) {
  const PasteCase cases[] = {
      {"insert between tracks keeps the source", false, false, 5, {1, 5, 6}, {0, 1, 6}},
      {"move between tracks cuts the source", true, false, 5, {1, 5, 6}, {4}},
      {"move within the track", true, true, 8, {}, {}},
  };
  for (const PasteCase& c : cases) {
    SCOPED_TRACE(c.name);
    CKeyClipboard clip;
    CFloatTrack source, other;
    Key(source, 0, 1.0f);
    Key(source, 1, 2.0f);
    Key(source, 6, 3.0f);
    Key(other, 1, 7.0f);
    CKeyTrack& target = c.sameTrack ? static_cast<CKeyTrack&>(source) : other;
    // Two frames are copied. Pasted at 5 they become 5 and 6; a move also closes the gap in the
    // source, so its key 6 drops to 4. Within one track the destination shifts too: 8 - 2 = 6,
    // giving keys 6 and 7.
    clip.Copy(source, nullptr, 0, 1);
    ASSERT_TRUE(clip.Paste(target, nullptr, c.at, c.move));
    if (c.sameTrack) {
      // Frames 0-1 moved behind 8: the range is cut and 6 moves back by 2.
      EXPECT_EQ(Frames(source), (std::vector<int>{4, 6, 7}));
    } else {
      EXPECT_EQ(Frames(target), c.target);
      EXPECT_EQ(Frames(source), c.source);
    }
  }
}

TEST(KeyClipboard, RefusesAnotherTrackKindAndKeepsItsKeys) {
  CKeyClipboard clip;
  CFloatTrack source;
  CColorTrack colours;
  Key(source, 2, 1.0f);
  clip.Copy(source, nullptr, 2, 2);
  EXPECT_FALSE(clip.Paste(colours, nullptr, 0, false));
  EXPECT_FALSE(clip.Paste(colours, nullptr, 0, true));
  EXPECT_EQ(Frames(colours), std::vector<int>{});
  EXPECT_TRUE(clip.Valid());
  // A refused paste leaves the source as it was, whereas a successful one makes the target the new
  // source.
  EXPECT_EQ(clip.Source(), &source);
  // Raw tracks only take keys of their own size.
  CRawTrack a(12), b(16);
  Key(a, 0, 1.0f);
  clip.Copy(a, nullptr, 0, 0);
  EXPECT_FALSE(clip.Paste(b, nullptr, 0, false));
}

}  // namespace
