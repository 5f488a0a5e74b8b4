// The editor's choice lists, the rating list and storing the fields of a file or extra.
#include <gtest/gtest.h>

#include "kelvbook/ui/editor/editor_choices.h"
#include "kelvbook/ui/editor/item_fields.h"

namespace kelvbook {
namespace {

TEST(EditorChoices, RatingItemsRoundTrip) {
  for (int r = 0; r <= 5; ++r) EXPECT_EQ(item_rating(rating_item(r)), r);
  for (int odd : {9, 6, -1, 100}) {
    EXPECT_EQ(rating_item(odd), 0);
    EXPECT_EQ(item_rating(rating_item(odd)), 9);
  }
  EXPECT_EQ(item_rating(-1), 9);  // no selection
}

TEST(EditorChoices, StoredEntriesToTicksAndBack) {
  EXPECT_EQ(entry_positions({"0", "3", " 2"}, 4), (std::vector<int>{0, 3, 2}));
  EXPECT_EQ(entry_positions({}, 0), std::vector<int>{});
  // an entry that is no number or no position stops the filling
  for (text_list bad : {text_list{"1", "x"}, text_list{"4"}, text_list{"-1"}, text_list{""}, text_list{"2.0"}})
    EXPECT_FALSE(entry_positions(bad, 4)) << bad.back();

  std::vector<std::string> items = {"English", "French", "english", "German"};
  EXPECT_EQ(ticked_entries(items, {false, true, false, true}), (text_list{"1", "3"}));
  // a later item whose text equals an earlier one in another case stores the first position
  EXPECT_EQ(ticked_entries(items, {false, false, true, false}), (text_list{"0"}));
  EXPECT_EQ(ticked_entries(items, {true, false, true, false}), (text_list{"0", "0"}));
  std::vector<std::string> accented = {
      "\xC9"
      "cole",
      "\xE9"
      "cole"};  // École, école
  EXPECT_EQ(ticked_entries(accented, {false, true}), (text_list{"0"}));
}

TEST(ItemFields, SizeRules) {
  struct size_case {
    const char* field;
    const char* stored;  // nullptr: refused
  };
  const size_case cases[] = {
      {"734", "734"}, {" 734 ", "734"}, {"1.5", "1.5"},   {"0", "0.0"},      {"-5", "0.0"},    {"0.0", "0.0"},
      {"", nullptr},  {"   ", nullptr}, {"abc", nullptr}, {"12kb", nullptr}, {"1,5", nullptr},
  };
  for (const auto& c : cases) {
    std::optional<std::string> s = stored_size_text(c.field);
    if (c.stored) {
      ASSERT_TRUE(s) << c.field;
      EXPECT_EQ(*s, c.stored);
    } else {
      EXPECT_FALSE(s) << c.field;
    }
  }
}

TEST(ItemFields, ApplyStoresAllOrNothing) {
  item it;
  it.title = "old";
  it.size = "100";
  it.check = 1;
  it.technical = {{0, "1h"}};
  item_field_texts f{" New ", " ep1.avi ", "/videos/", " c ", ".avi", " ABCD1234 ", "abc", " s ", " m "};
  EXPECT_FALSE(apply_item_fields(it, f));
  EXPECT_EQ(it.title, "old");  // nothing half stored
  EXPECT_EQ(it.size, "100");

  f.size = " 2048 ";
  ASSERT_TRUE(apply_item_fields(it, f));
  EXPECT_EQ(it.title, "New");
  EXPECT_EQ(it.name, "ep1.avi");
  EXPECT_EQ(it.path, "/videos/");
  EXPECT_EQ(it.comment, "c");
  EXPECT_EQ(it.crc32, "ABCD1234");
  EXPECT_EQ(it.size, "2048");
  EXPECT_EQ(it.sha1, "s");
  EXPECT_EQ(it.md5, "m");
  EXPECT_EQ(it.check, 1);  // not edited here
  ASSERT_EQ(it.technical.size(), 1u);
  EXPECT_EQ(item_disk_path(it.path, it.name), "/videos/ep1.avi");
}

}  // namespace
}  // namespace kelvbook
