/*
 * Checks a frame-keyed list by building small lists whose one-byte elements tell each key's
 * origin, applying one edit and comparing the whole result as a map. Range edits run from a table,
 * with one case per row: the list before, the operation with its bounds, and the list after. Edits
 * between two lists, the serialized image and the chunk helpers have their own tests. The image
 * tests pin the exact byte layout and then feed back shortened or negative input, which must leave
 * an empty list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "engine/storage/chunk_container.h"
#include "tests/storage/image_bytes.h"
#include "engine/storage/key_list.h"

namespace {

// Lists with one-byte elements whose value names the key's origin.
using KeyMap = std::map<int, int>;  // key -> element byte

// The element passed to SetKey is a local of one loop pass, so the later reads in Contents rely on
// the list having stored its own byte. Values must fit in 0 ... 255; the largest one used here is
// 125.
std::unique_ptr<CKeyList> Make(const KeyMap& keys) {
  auto list = std::make_unique<CKeyList>(1);
  for (auto [key, value] : keys) {
    const auto b = static_cast<std::uint8_t>(value);
    list->SetKey(key, &b);
  }
  return list;
}

// Slots with a negative key count as free and are skipped. The map sorts by key, so a comparison
// ignores slot order, which range edits may change.
KeyMap Contents(const CKeyList& list) {
  KeyMap out;
  for (int i = 0; i < list.SlotCount(); ++i) {
    if (list.SlotKey(i) >= 0) out[list.SlotKey(i)] = *list.SlotElement(i);
  }
  return out;
}

// Keys named after themselves, so that a moved key shows where it came from.
KeyMap Keys(std::initializer_list<int> keys) {
  KeyMap out;
  for (int k : keys) out[k] = k;
  return out;
}

TEST(KeyList, SetGetRemoveAndClear) {
  CKeyList list(4);
  EXPECT_EQ(list.SetKey(7, "aaaa"), 0);
  EXPECT_EQ(list.SetKey(7, "bbbb"), 0);  // one slot, element replaced
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(Span(list.GetKey(7), 4), Bytes({'b', 'b', 'b', 'b'}));
  EXPECT_EQ(list.RemoveKey(7), 1);
  EXPECT_EQ(list.RemoveKey(7), 0);
  // Key 3 takes slot 0, which key 7 left, so key 9 gets slot 1. Without reuse of the free slot the
  // next call would return 2.
  list.SetKey(3, "cccc");
  EXPECT_EQ(list.SetKey(9, "dddd"), 1);
  list.Clear();
  EXPECT_EQ(list.GetKey(3), nullptr);
  EXPECT_EQ(list.Count(), 0);
}

struct RangeCase {
  const char* what;
  KeyMap before;
  char op;  // 'D' delete, 'C' close gap, 'O' open gap and copy, 'M' move
  // Only 'O' and 'M' read at. A negative to stands for the single frame from.
  float at, from, to;
  KeyMap after;
};

class KeyListRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(KeyListRange, GivesTheExpectedKeys) {
  const RangeCase& k = GetParam();
  auto list = Make(k.before);
  switch (k.op) {
    case 'D':
      list->RemoveRange(k.from, k.to);
      break;
    case 'C':
      list->CloseGap(k.from, k.to);
      break;
    case 'O':
      // The null source makes the list copy from itself, so the range has to be found again after
      // the gap has shifted it.
      list->OpenGapAndCopy(k.at, k.from, k.to, nullptr);
      break;
    case 'M':
      // A move can be traced as paste, then close. For keys 10, 11, 12, 15, 25 moved to 20, the
      // 3-frame gap sends 25 to 28 and the copies land on 20 ... 22; closing 10 ... 12 then pulls
      // 15 to 12, the copies to 17 ... 19 and 28 back to 25.
      list->MoveRange(k.at, k.from, k.to, nullptr);
      break;
  }
  EXPECT_EQ(Contents(*list), k.after) << k.what;
}

// A range includes both ends, so 10 ... 12 shifts later keys by 3: closing it turns 20 into 17. A
// paste target strictly inside the range is refused, while its first frame is allowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyListRange,
    ::testing::Values(
        RangeCase{"delete inclusive range", Keys({4, 5, 8, 9}), 'D', 0, 5, 8, Keys({4, 9})},
        RangeCase{"negative to is one frame", Keys({5, 6}), 'D', 0, 5, -1, Keys({6})},
        RangeCase{"close gap", Keys({5, 10, 11, 20}), 'C', 0, 10, 12, {{5, 5}, {17, 20}}},
        RangeCase{"close one-frame gap", Keys({3, 4, 9}), 'C', 0, 4, -1, {{3, 3}, {8, 9}}},
        RangeCase{"paste before the range",
                  Keys({5, 10, 11, 12}),
                  'O',
                  5,
                  10,
                  12,
                  {{5, 10}, {6, 11}, {7, 12}, {8, 5}, {13, 10}, {14, 11}, {15, 12}}},
        RangeCase{"paste into itself does nothing", Keys({10, 11, 12}), 'O', 11, 10, 12,
                  Keys({10, 11, 12})},
        RangeCase{"paste at its own first frame duplicates the range",
                  Keys({10, 11, 12}),
                  'O',
                  10,
                  10,
                  12,
                  {{10, 10}, {11, 11}, {12, 12}, {13, 10}, {14, 11}, {15, 12}}},
        RangeCase{"paste after the range",
                  Keys({1, 2, 8}),
                  'O',
                  5,
                  1,
                  2,
                  {{1, 1}, {2, 2}, {5, 1}, {6, 2}, {10, 8}}},
        RangeCase{"move to frame 0", Keys({3, 10}), 'M', 0, 10, 10, {{0, 10}, {4, 3}}},
        RangeCase{"move after the range",
                  Keys({10, 11, 12, 15, 25}),
                  'M',
                  20,
                  10,
                  12,
                  {{12, 15}, {17, 10}, {18, 11}, {19, 12}, {25, 25}}},
        RangeCase{"move into itself keeps every key", Keys({10, 11, 12}), 'M', 11, 10, 12,
                  Keys({10, 11, 12})},
        RangeCase{"move onto itself changes nothing", Keys({10, 11, 12, 14}), 'M', 10, 10, 12,
                  Keys({10, 11, 12, 14})},
        RangeCase{"inverted range edits nothing", Keys({5, 6, 9}), 'C', 0, 8, 6, Keys({5, 6, 9})},
        RangeCase{"missing keys change nothing", Keys({1, 2}), 'D', 0, 40, 50, Keys({1, 2})}));

TEST(KeyList, CopyFromAnotherListReadsTheGivenBounds) {
  auto target = Make(Keys({2, 20}));
  // Source bytes start at 100 so they can't be mistaken for the target's. Key 25 lies outside the
  // bounds and must not come along.
  auto source = Make({{10, 100}, {11, 101}, {12, 102}, {25, 125}});
  target->OpenGapAndCopy(0, 10, 12, source.get());
  // Copies of the source's 10 ... 12 at 0 ... 2; the target's keys moved by 3.
  EXPECT_EQ(Contents(*target), KeyMap({{0, 100}, {1, 101}, {2, 102}, {5, 2}, {23, 20}}));
  EXPECT_EQ(Contents(*source).size(), 4u);
}

TEST(KeyList, MoveFromAnotherListTakesTheKeysFromTheSource) {
  auto target = Make(Keys({1, 30}));
  auto source = Make({{10, 100}, {11, 101}, {15, 115}});
  // The target opens 2 frames at 5, so 30 becomes 32. The source closes the same 2 frames, so 15
  // becomes 13.
  target->MoveRange(5, 10, 11, source.get());
  EXPECT_EQ(Contents(*target), KeyMap({{1, 1}, {5, 100}, {6, 101}, {32, 30}}));
  EXPECT_EQ(Contents(*source), KeyMap({{13, 115}}));
}

TEST(KeyList, ImageLayoutAndReading) {
  CKeyList list(2);
  list.SetKey(9, "ab");
  list.SetKey(3, "cd");
  int size = 0;
  const std::uint8_t* image = list.Serialize(&size);
  // The count comes first, then the keys in slot order, not sorted, then the elements in that same
  // order. The element size is not stored, so the reader must already be set to 2 bytes.
  Bytes expected = Ints({2, 9, 3});
  PutText(expected, "abcd");
  EXPECT_EQ(Span(image, size), expected);

  CKeyList empty(2);
  const Bytes none = Ints({0});
  ASSERT_TRUE(empty.Deserialize(none.data(), none.size()));
  EXPECT_EQ(empty.Count(), 0);
  empty.SetKey(4, "zz");
  image = empty.Serialize(&size);
  EXPECT_EQ(IntAt(image, 0), 1);

  CKeyList back(2);
  ASSERT_TRUE(back.Deserialize(expected.data(), expected.size()));
  EXPECT_EQ(Span(back.GetKey(3), 2), Bytes({'c', 'd'}));

  struct Case {
    const char* what;
    Bytes image;
  } refused[] = {
      {"negative count", Ints({-1})},
      {"too short for its elements", Bytes(expected.begin(), expected.end() - 1)},
      {"too short for its keys", Ints({3, 1})},
      {"negative key", Ints({1, -1, 0})},
  };
  for (const Case& k : refused) {
    // A key is set before each refused image, so a count of 0 proves that the failed read emptied
    // the list.
    back.SetKey(1, "xx");
    EXPECT_FALSE(back.Deserialize(k.image.data(), k.image.size())) << k.what;
    EXPECT_EQ(back.Count(), 0) << k.what;
  }
}

TEST(KeyList, ChunkHelpers) {
  CChunkContainer c;
  EXPECT_EQ(WriteKeyListChunk(3, c, nullptr), 0);
  EXPECT_EQ(c.GetChunk(3), nullptr);

  CKeyList list(12);
  list.SetKey(6, "twelve bytes");
  EXPECT_EQ(WriteKeyListChunk(3, c, &list), 1);

  std::unique_ptr<CKeyList> read;
  EXPECT_EQ(ReadKeyListChunk(c, 4, read), 0);
  EXPECT_EQ(read, nullptr);
  EXPECT_EQ(ReadKeyListChunk(c, 3, read), 1);
  ASSERT_NE(read, nullptr);
  // The read call is given no element size, yet the new list must have the 12-byte elements of the
  // one written.
  EXPECT_EQ(read->ElementSize(), 12);
  EXPECT_EQ(Span(read->GetKey(6), 12), Span(list.GetKey(6), 12));
}

}  // namespace
