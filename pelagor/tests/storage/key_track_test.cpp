/*
 * Drives animation tracks through key inserts, evaluation, recording, saving and range edits, and
 * checks the values they give at chosen times. Float tracks are tested with spline and with linear
 * blending, vector tracks with splines per component, and color tracks with linear blending.
 * Tracks remember which keys they last located, so many tests evaluate once, then jump in time or
 * edit a key, and evaluate again to expose a stale lookup. The last test does this with random
 * times and edits against a reference that keeps no state. Recording is switched globally, so its
 * test turns it off again.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <random>
#include <vector>

#include "engine/storage/animatable.h"
#include "engine/storage/animation_recording.h"
#include "engine/storage/color_target.h"
#include "tests/storage/image_bytes.h"
#include "engine/storage/value_tracks.h"

namespace {

// Inserts in the order given. A frame that already has a key gets the new value instead of a
// second key.
void FillKeys(CFloatTrack& track, std::initializer_list<std::pair<int, float>> keys) {
  for (auto [frame, value] : keys) track.InsertValue(frame, value);
}

TEST(FloatTrack, SplineAndLinearBetweenAndOutsideKeys) {
  // With three keys 0, 10, 0 and t halfway through the first interval, the spline weights are
  // -1/16, 9/16, 9/16, -1/16. The first key repeats as its own predecessor, so the result is 9/16
  // of 10 = 5.625, where linear gives 5.
  struct Case {
    std::vector<std::pair<int, float>> keys;
    float t;
    float spline;
    float linear;
  } cases[] = {
      {{{0, 10.0f}, {6, 20.0f}}, 3.0f, 15.0f, 15.0f},
      {{{0, 10.0f}, {6, 20.0f}}, 0.0f, 10.0f, 10.0f},
      {{{0, 10.0f}, {6, 20.0f}}, 50.0f, 20.0f, 20.0f},  // after the last key
      {{{4, 10.0f}, {10, 20.0f}}, 1.0f, 10.0f, 10.0f},  // before the first key
      {{{0, 0.0f}, {6, 10.0f}, {12, 0.0f}}, 3.0f, 5.625f, 5.0f},
      {{{8, 3.5f}}, 2.0f, 3.5f, 3.5f},    // only key, before it
      {{{8, 3.5f}}, 100.0f, 3.5f, 3.5f},  // only key, after it
  };
  for (const Case& k : cases) {
    // Each blend gets its own track, so neither evaluation can profit from keys the other has
    // located.
    CFloatTrack spline;
    CFloatTrack linear;
    for (auto [frame, value] : k.keys) {
      spline.InsertValue(frame, value);
      linear.InsertValue(frame, value);
    }
    EXPECT_FLOAT_EQ(spline.Evaluate(k.t).value, k.spline) << "t " << k.t;
    EXPECT_TRUE(spline.HasKey());
    EXPECT_FLOAT_EQ(linear.EvaluateLinear(k.t), k.linear) << "t " << k.t;
  }
}

TEST(FloatTrack, PlaybackFollowsKeysAcrossIntervalsAndEdits) {
  CFloatTrack track;
  FillKeys(track, {{0, 0.0f}, {10, 10.0f}, {20, 30.0f}});
  // Forward playback in small steps: linear between each pair of keys.
  for (float t = 0.0f; t <= 25.0f; t += 0.5f) {
    // The slope is 1 up to frame 10 and 2 up to frame 20, then the value holds: t = 15 gives 20.
    // Steps of 0.5 are exact in a float, so t lands exactly on the key frames.
    const float expected = t <= 10 ? t : (t <= 20 ? 10.0f + 2.0f * (t - 10.0f) : 30.0f);
    EXPECT_NEAR(track.EvaluateLinear(t), expected, 1e-4f) << t;
  }
  // Jumping back, then changing a key at the same time, is seen at once.
  EXPECT_NEAR(track.EvaluateLinear(5.0f), 5.0f, 1e-5f);
  track.InsertValue(10, 20.0f);  // replaces the key at 10
  // The time is the same as in the evaluation before the edit, so a result remembered by time
  // alone would still be 5. Halfway from 0 to the new 20 is 10.
  EXPECT_NEAR(track.EvaluateLinear(5.0f), 10.0f, 1e-5f);
  EXPECT_EQ(track.Keys()->Count(), 3);
}

TEST(FloatTrack, KeyAddedBeforeTheFirstKeyIsBlendedPast) {
  CFloatTrack track;
  FillKeys(track, {{30, 30.0f}});
  // This first evaluation makes the track locate its keys while only 30 exists. The insert below
  // must undo that, or time 5 would go on giving 30.
  EXPECT_FLOAT_EQ(track.EvaluateLinear(5.0f), 30.0f);  // waiting before the first key
  track.InsertValue(10, 10.0f);
  EXPECT_FLOAT_EQ(track.EvaluateLinear(5.0f), 10.0f);
  EXPECT_FLOAT_EQ(track.EvaluateLinear(20.0f), 20.0f);  // between the new key and the old one
}

TEST(FloatTrack, DeletingTheOnlyKeyLeavesTheOwnerInCharge) {
  CFloatTrack track;
  FillKeys(track, {{4, 7.0f}});
  EXPECT_FLOAT_EQ(track.Evaluate(4.0f).value, 7.0f);
  // The negative end limits the delete to frame 4.
  track.DeleteKeys(4, -1);
  // The result is not needed; the call lets the track find its list empty before HasKey is asked.
  track.Evaluate(4.0f);
  EXPECT_FALSE(track.HasKey());
  EXPECT_EQ(track.Keys()->Count(), 0);
  EXPECT_FLOAT_EQ(track.Value().value, 7.0f);  // the last value stays
}

TEST(VectorTrack, SplinePerComponent) {
  CVectorTrack track;
  EXPECT_FALSE(track.HasKey());
  track.InsertValue(0, {0.0f, 10.0f, -2.0f});
  track.InsertValue(6, {10.0f, 20.0f, -2.0f});
  track.InsertValue(12, {0.0f, 30.0f, -2.0f});
  const D3DVECTOR v = track.Evaluate(3.0f);
  EXPECT_FLOAT_EQ(v.x, 5.625f);
  // The four spline weights sum to 1, so a component that is equal in all keys stays unchanged.
  EXPECT_FLOAT_EQ(v.z, -2.0f);
  // Halfway from 6 to 12 the four values are 10, 20, 30, 30: -0.625 + 11.25 + 16.875 - 1.875 =
  // 25.625.
  EXPECT_FLOAT_EQ(track.Evaluate(9.0f).y, 25.625f);  // the end key repeats as P3
  EXPECT_FLOAT_EQ(track.Evaluate(40.0f).y, 30.0f);
}

TEST(ColorTrack, WhiteWithoutKeysThenLinear) {
  CColorTrack track;
  const D3DCOLORVALUE none = track.Evaluate(3.0f);
  EXPECT_FLOAT_EQ(none.r, 1.0f);
  EXPECT_FLOAT_EQ(none.a, 1.0f);
  EXPECT_FALSE(track.HasKey());
  track.InsertValue(0, {0.0f, 0.0f, 0.0f, 0.0f});
  track.InsertValue(4, {1.0f, 0.5f, 0.0f, 1.0f});
  const D3DCOLORVALUE c = track.Evaluate(1.0f);
  // A quarter of the way from 0 to 1 is 0.25 when linear. The spline with repeated end keys would
  // give about 0.203, so this value tells the two blends apart.
  EXPECT_FLOAT_EQ(c.r, 0.25f);
  EXPECT_FLOAT_EQ(c.g, 0.125f);
  EXPECT_FLOAT_EQ(c.a, 0.25f);
}

// A jump from an earlier interval to exactly the last key frame holds the last key's value
// (it must not extrapolate the interval it came from), for every kind of blend.
TEST(KeyTrack, JumpToTheLastKeyFrameHoldsTheLastValue) {
  CFloatTrack spline, linear;
  CColorTrack color;
  for (auto [frame, value] : {std::pair{0, 0.0f}, {4, 8.0f}, {8, 0.0f}, {12, 16.0f}}) {
    spline.InsertValue(frame, value);
    linear.InsertValue(frame, value);
    color.InsertValue(frame, {value / 16.0f, 0.0f, 0.0f, 1.0f});
  }
  // The three start times lie in three different intervals. From 5.5 the interval is 4 ... 8 with
  // values 8 and 0; extended to 12 it would give -8 instead of 16.
  for (float earlier : {5.5f, 1.0f, 9.0f}) {
    spline.Evaluate(earlier);
    linear.EvaluateLinear(earlier);
    color.Evaluate(earlier);
    EXPECT_FLOAT_EQ(spline.Evaluate(12.0f).value, 16.0f) << "after " << earlier;
    EXPECT_FLOAT_EQ(linear.EvaluateLinear(12.0f), 16.0f) << "after " << earlier;
    EXPECT_FLOAT_EQ(color.Evaluate(12.0f).r, 1.0f) << "after " << earlier;
    EXPECT_FLOAT_EQ(spline.Evaluate(12.5f).value, 16.0f) << "after " << earlier;
  }
}

// A loaded key list may name a frame twice; the search takes the first one, as GetKey does.
TEST(KeyTrack, AFrameStoredTwiceInAnImageUsesItsFirstKey) {
  // The image holds a count of 3, then the keys 5, 2, 5. The elements follow in the same order, so
  // the first 5 has value 10 and the second has 30.
  Bytes list = Ints({3, 5, 2, 5});
  for (float v : {10.0f, 20.0f, 30.0f}) {
    // An element takes 16 bytes here: two zero integers, the value, and a zero float.
    PutInt(list, 0);
    PutInt(list, 0);
    PutFloat(list, v);
    PutFloat(list, 0.0f);
  }
  CChunkContainer saved;
  const Bytes last = Ints({5});
  // Load refuses a container without this chunk, so it has to be there even though the test is
  // about the key list.
  saved.SetChunk(CKeyTrack::kLastKeyFrameChunk, last.data(), 4);
  saved.SetChunk(CKeyTrack::kKeyListChunk, list.data(), static_cast<int>(list.size()));
  int size = 0;
  const std::uint8_t* image = saved.Serialize(&size);
  CFloatTrack track;
  ASSERT_TRUE(track.Load(image, static_cast<std::size_t>(size)));
  EXPECT_FLOAT_EQ(track.EvaluateLinear(5.0f), 10.0f);
  // Had the search taken the second key at 5, this would be 25, halfway from 20 to 30.
  EXPECT_FLOAT_EQ(track.EvaluateLinear(3.5f), 15.0f);  // halfway from 2 (20) to 5 (10)
}

TEST(RawTrack, HandsOutTheLocatedKeys) {
  CRawTrack track(12);
  track.InsertKey(2, "AAAA");
  track.InsertKey(5, "BBBB");
  track.InsertKey(9, "CCCC");
  // Time 6 lies between 5 and 9. Index 1 is the key at or before the time, 0 the one before that,
  // 2 the next one, and 3 the one after it. There is no fourth key, so 9 repeats.
  track.GetKeys(6.0f);
  EXPECT_EQ(track.LocatedKey(0), 2);
  EXPECT_EQ(track.LocatedKey(1), 5);
  EXPECT_EQ(track.LocatedKey(2), 9);
  EXPECT_EQ(track.LocatedKey(3), 9);
  EXPECT_EQ(Span(track.Payload(1), 4), Bytes({'B', 'B', 'B', 'B'}));
  EXPECT_EQ(IntAt(track.Element(1), 0), 0);  // interpolation kind written as 0
}

TEST(KeyTrack, RecordsOnlyWhileRecordingIsOn) {
  std::vector<int> notified;
  SetKeyInsertObserver([&](CKeyTrack&, int frame) { notified.push_back(frame); });
  CVectorTrack track;
  SetAnimationRecording(false);
  EXPECT_FALSE(track.RecordValue({1, 2, 3}, 2.0f, 6.0f));
  // The refused call must not even create a key list.
  EXPECT_EQ(track.Keys(), nullptr);

  SetAnimationRecording(true);
  EXPECT_TRUE(track.RecordValue({1, 2, 3}, 2.9f, 6.0f));  // frame = int(17.4) = 17
  SetAnimationRecording(false);
  // The observer holds a reference to the local vector, so it has to be removed before the test
  // returns.
  SetKeyInsertObserver(nullptr);
  ASSERT_NE(track.Keys(), nullptr);
  EXPECT_NE(track.Keys()->GetKey(17), nullptr);
  EXPECT_EQ(track.LastKeyFrame(), 17);
  // The observer gets the frame, not the seconds, and the call made with recording off has left no
  // entry.
  EXPECT_EQ(notified, std::vector<int>({17}));
}

TEST(KeyTrack, SavedFormAndLoading) {
  CFloatTrack track;
  FillKeys(track, {{3, 1.5f}});
  int size = 0;
  const std::uint8_t* image = track.Save(&size);
  // Container: chunk 0 = last key frame, chunk 10 = key list {n, key, element}.
  Bytes keyList = Ints({1, 3, 0, 0});
  PutFloat(keyList, 1.5f);
  PutFloat(keyList, 0.0f);
  // The container starts with the chunk count, then an id and a size for each chunk, then the data
  // in the same order. Here that is 2, (0, 4), (10, 24), the frame 3 and the 24 bytes of the key
  // list.
  Bytes expected = Ints({2, 0, 4, 10, static_cast<std::int32_t>(keyList.size()), 3});
  expected.insert(expected.end(), keyList.begin(), keyList.end());
  EXPECT_EQ(Span(image, size), expected);

  CFloatTrack back;
  ASSERT_TRUE(back.Load(expected.data(), expected.size()));
  EXPECT_EQ(back.LastKeyFrame(), 3);
  EXPECT_FLOAT_EQ(back.Evaluate(9.0f).value, 1.5f);

  // Without chunk 0 nothing changes; without chunk 10 the keys are dropped.
  const Bytes noLast = Ints({0});
  EXPECT_FALSE(back.Load(noLast.data(), noLast.size()));
  EXPECT_NE(back.Keys(), nullptr);
  // One chunk with id 0 and size 4, holding the frame 7.
  const Bytes noKeys = Ints({1, 0, 4, 7});
  ASSERT_TRUE(back.Load(noKeys.data(), noKeys.size()));
  EXPECT_EQ(back.Keys(), nullptr);
  EXPECT_EQ(back.LastKeyFrame(), 7);
  back.Evaluate(1.0f);
  EXPECT_FALSE(back.HasKey());
}

TEST(KeyTrack, RangeEditsRaiseTheLastKeyFrameSoMovedKeysBlend) {
  CFloatTrack track;
  FillKeys(track, {{0, 0.0f}, {10, 10.0f}});
  // The frames 0 ... 4 contain only the key at 0, which is copied to 5.
  track.InsertKeys(5, 0, 4, nullptr);  // opens 5 frames at 5: the key at 10 moves to 15
  EXPECT_EQ(track.LastKeyFrame(), 15);
  EXPECT_NEAR(track.EvaluateLinear(12.0f), 7.0f, 1e-5f);  // 0 at 5 ... 10 at 15

  CFloatTrack other;
  FillKeys(other, {{0, 0.0f}, {4, 4.0f}});
  // The copy first lands on 20, then closing the one frame at 4 pulls it back to 19. Time 9.5 is
  // half of 19, which gives half of 4.
  other.MoveKeys(20, 4, -1, nullptr);  // the key at 4 ends at 19
  EXPECT_EQ(other.LastKeyFrame(), 19);
  EXPECT_NEAR(other.EvaluateLinear(9.5f), 2.0f, 1e-5f);
}

TEST(KeyTrack, RangeOperationsReachTheTwinAndOtherTracks) {
  CVectorTrack direction;
  CVectorTrack up;
  direction.SetTwin(&up);
  for (int f : {0, 5, 9}) {
    direction.InsertValue(f, {1, 0, 0});
    up.InsertValue(f, {0, 1, 0});
  }
  // Only direction is called, yet up must lose frame 5 and have its key at 9 moved to 8 as well.
  direction.CutKeys(5, -1);
  EXPECT_EQ(direction.Keys()->Count(), 2);
  EXPECT_NE(up.Keys()->GetKey(8), nullptr);
  EXPECT_EQ(up.Keys()->GetKey(9), nullptr);

  CFloatTrack source;
  FillKeys(source, {{10, 1.0f}, {11, 2.0f}});
  CFloatTrack target;
  FillKeys(target, {{0, 5.0f}});
  target.InsertKeys(2, 10, 11, &source);
  EXPECT_FLOAT_EQ(target.Evaluate(3.0f).value, 2.0f);
  target.MoveKeys(20, 10, 11, &source);
  EXPECT_EQ(source.Keys()->Count(), 0);
  // The target holds 0, then 2 and 3 from the insert, then 20 and 21 from the move.
  EXPECT_EQ(target.Keys()->Count(), 5);

  CFloatTrack bare;  // no key list: left alone
  bare.InsertKeys(0, 10, 11, &source);
  EXPECT_EQ(bare.Keys(), nullptr);
}

class Swatch : public CColorTarget {
 public:
  // The start value -1 differs from the kind passed in, so a match proves that ApplyColor ran.
  int kind = -1;
  D3DCOLORVALUE color{};

 protected:
  void ApplyColor(int k, const D3DCOLORVALUE& c) override {
    kind = k;
    color = c;
  }
};

TEST(ColorTarget, UnpacksArgbChannels) {
  Swatch swatch;
  // The bytes from high to low are alpha 80, red FF, green 00 and blue 33. The factor is about
  // 1/255, so blue 0x33 = 51 becomes 0.2.
  EXPECT_EQ(swatch.SetColor(2, 0x80FF0033u), 1);
  EXPECT_EQ(swatch.kind, 2);
  EXPECT_FLOAT_EQ(swatch.color.r, 255 * 0.003921569f);
  EXPECT_FLOAT_EQ(swatch.color.g, 0.0f);
  EXPECT_FLOAT_EQ(swatch.color.b, 0x33 * 0.003921569f);
  EXPECT_FLOAT_EQ(swatch.color.a, 0x80 * 0.003921569f);
}

TEST(Animatable, ListsNamesAndTracksFromIndexOne) {
  CVectorTrack position, direction, scale;
  std::vector<std::string> names;
  std::vector<CKeyTrack*> tracks;
  const int count =
      FillAnimParams(names, tracks, "Transformation", {"Position", "Direction", "Scale"},
                     {&position, &direction, &scale});
  EXPECT_EQ(count, 3);
  EXPECT_EQ(names, std::vector<std::string>({"Transformation", "Position", "Direction", "Scale"}));
  // The tracks have one entry more than the names. Index 0 is null to line up with the group
  // title, so names[2] belongs to tracks[2], and a null closes the list.
  ASSERT_EQ(tracks.size(), 5u);
  EXPECT_EQ(tracks[0], nullptr);
  EXPECT_EQ(tracks[2], &direction);
  EXPECT_EQ(tracks[4], nullptr);
}

}  // namespace

namespace {

// The value a float track must give at t, computed without any cache: the keys around the
// frame of t, the end keys repeated, held before the first and after the last key.
float Reference(const std::map<int, float>& keys, float t, bool linear) {
  // Key frames are whole numbers, so cutting off the fraction finds the same interval for t of 0
  // or more. The map must not be empty, because the early returns read its first or last key.
  const int f = static_cast<int>(t);
  auto after = keys.upper_bound(f);
  if (after == keys.begin()) return keys.begin()->second;
  auto k1 = std::prev(after);
  if (after == keys.end()) return k1->second;
  auto k0 = k1 == keys.begin() ? k1 : std::prev(k1);
  auto k2 = after;
  auto k3 = std::next(k2) == keys.end() ? k2 : std::next(k2);
  // Runs from 0 at k1 to 1 at k2: with keys 4 and 10, t = 7 gives 0.5. Map keys are unique, so the
  // divisor is at least 1.
  const float s =
      1.0f - (static_cast<float>(k2->first) - t) / static_cast<float>(k2->first - k1->first);
  if (linear) return k1->second + s * (k2->second - k1->second);
  // These are Catmull-Rom weights. At s = 0 only k1 counts and at s = 1 only k2, so the curve
  // passes through the keys.
  const float s2 = s * s, s3 = s2 * s;
  return 0.5f * ((-s3 + 2 * s2 - s) * k0->second + (3 * s3 - 5 * s2 + 2) * k1->second +
                 (-3 * s3 + 4 * s2 + s) * k2->second + (s3 - s2) * k3->second);
}

TEST(FloatTrack, WindowCacheAgreesWithAFreshSearchWhateverTheTimeOrder) {
  std::mt19937 gen(11);
  for (int round = 0; round < 40; ++round) {
    CFloatTrack spline, linear;
    std::map<int, float> keys;
    // At least one key is drawn, as Reference needs. A frame drawn twice is replaced in the map
    // and in both tracks alike.
    const int count = 1 + static_cast<int>(gen() % 8);
    for (int i = 0; i < count; ++i) {
      const int frame = static_cast<int>(gen() % 60);
      const float value = static_cast<float>(gen() % 100);
      keys[frame] = value;
      spline.InsertValue(frame, value);
      linear.InsertValue(frame, value);
    }
    float t = 0.0f;
    for (int step = 0; step < 300; ++step) {
      const unsigned move = gen() % 10;
      // Of ten draws on average, six play forward, three jump and one edits a key while t stays
      // the same, which is the case a lookup cached by time would miss.
      if (move < 6) {
        t += 0.25f * static_cast<float>(gen() % 5);  // playback, sometimes standing still
      } else if (move < 9) {
        // Reaches up to 69.975 while keys end at 59, so times after the last key occur too.
        t = static_cast<float>(gen() % 2800) / 40.0f;  // jump anywhere, also backwards
      } else {
        const int frame = static_cast<int>(gen() % 60);  // edit a key during playback
        const float value = static_cast<float>(gen() % 100);
        keys[frame] = value;
        spline.InsertValue(frame, value);
        linear.InsertValue(frame, value);
      }
      ASSERT_NEAR(spline.Evaluate(t).value, Reference(keys, t, false), 1e-3f)
          << "round " << round << " t " << t;
      ASSERT_NEAR(linear.EvaluateLinear(t), Reference(keys, t, true), 1e-3f)
          << "round " << round << " t " << t;
    }
  }
}

}  // namespace
