/*
 * Checks what is computed from a series list and from single records: counts, sums and sizes over
 * the list, insertion without duplicates, recent dates, title search and the technical lookups.
 * The cases build their records in memory through the setters and compare results with values that
 * can be worked out by hand. They share only the small record builder below, so none depends on
 * another having run first.
 */
#include <gtest/gtest.h>

#include "kelvbook/document/list_statistics.h"

namespace kelvbook {
namespace {

object counted(int listed, int total) {
  object s;
  s.set_listed(listed);
  s.set_total(total);
  return s;
}

TEST(ListStatistics, EmptyListIsAllZero) {
  const series_list list;
  EXPECT_EQ(count_list_files(list), 0u);
  EXPECT_EQ(count_list_extras(list), 0u);
  EXPECT_EQ(list_total_size(list), 0.0);
  EXPECT_EQ(count_complete_series(list), 0u);
  EXPECT_EQ(count_ongoing_series(list), 0u);
  EXPECT_EQ(sum_listed_episodes(list), 0);
  EXPECT_EQ(sum_total_episodes(list), 0);
}

// Sizes are kept as text and summed as floating-point numbers: an exponent, surrounding blanks and
// values beyond 32 bits all have to parse. The files give 100 + 1500 = 1600, the extras of both
// folders 0 + 10000000000 + 7, and the total size is the two together.
TEST(ListStatistics, CountsAndSums) {
  object ongoing = counted(3, 10);
  ongoing.set_ongoing(true);
  std::vector<item> files(2);
  files[0].size = "100";
  files[1].size = "1.5e3";
  ongoing.set_files(files);
  folder a, b;
  a.extras.resize(1);
  a.extras[0].size = "0.0";
  b.extras.resize(2);
  b.extras[0].size = "10000000000";
  b.extras[1].size = " 7 ";
  ongoing.set_folders({a, b});
  // Complete: total 0 with listed 0, and more listed than total. A negative listed
  // count compares as a large unsigned number.
  const series_list list = {counted(0, 0), counted(12, 10), ongoing, counted(-1, 5)};
  // The ongoing record, with 3 of 10 listed, is the one left out; the record with -1 of 5 counts
  // because of the unsigned comparison.
  EXPECT_EQ(count_complete_series(list), 3u);
  EXPECT_EQ(count_ongoing_series(list), 1u);
  // The sum stays signed, unlike that comparison: 0 + 12 + 3 - 1 = 14.
  EXPECT_EQ(sum_listed_episodes(list), 14);
  EXPECT_EQ(sum_total_episodes(list), 25);
  EXPECT_EQ(count_list_files(list), 2u);
  EXPECT_EQ(count_list_extras(list), 3u);
  EXPECT_DOUBLE_EQ(list_files_size(list), 1600.0);
  EXPECT_DOUBLE_EQ(list_extras_size(list), 10000000007.0);
  EXPECT_DOUBLE_EQ(list_total_size(list), 10000001607.0);
}

TEST(ListStatistics, SumsDoNotOverflow) {
  // The expected sum is 6442450941, so adding up in a 32-bit int would fail here.
  const series_list list(3, counted(2147483647, 2147483647));
  EXPECT_EQ(sum_listed_episodes(list), 3LL * 2147483647);
}

// The result tells whether the text was appended; a new entry goes to the end and the existing
// order is kept.
TEST(AddUnique, ComparesBytesWithCase) {
  std::vector<std::string> groups = {"group"};
  EXPECT_TRUE(add_unique("Group", groups));
  EXPECT_FALSE(add_unique("group", groups));
  EXPECT_EQ(groups, (std::vector<std::string>{"group", "Group"}));
}

// The recent span starts at today's day number in the previous month and takes in the whole
// current month. January looks back to December of the year before: on 31 January 2025, 31
// December 2024 is recent and 30 December is not.
TEST(RecentTests, CurrentMonthAndPreviousMonthFromTodaysDay) {
  struct recent_case {
    list_date today, stored;
    bool recent;
  };
  const std::vector<recent_case> cases = {
      {{31, 1, 2025}, {31, 12, 2024}, true}, {{31, 1, 2025}, {30, 12, 2024}, false},
      {{1, 3, 2025}, {1, 2, 2025}, true},    {{1, 3, 2025}, {28, 2, 2025}, true},
      {{15, 3, 2025}, {15, 2, 2025}, true},  {{15, 3, 2025}, {14, 2, 2025}, false},
      {{15, 3, 2025}, {31, 3, 2025}, true},   // later days of this month too
      {{15, 3, 2025}, {15, 3, 2024}, false},  // a year earlier
      {{10, 1, 2025}, {10, 12, 2024}, true}, {{10, 1, 2025}, {10, 12, 2023}, false},
      {{10, 1, 2025}, {0, 0, 0}, false},     // never set
      {{15, 3, 2025}, {40, 2, 2025}, true},  // days are not checked against the month
  };
  for (const auto& c : cases) {
    object s;
    // Both dates get the same value, so one expectation covers the two tests.
    s.set_date_added(c.stored.day, c.stored.month, c.stored.year);
    s.set_date_modified(c.stored.day, c.stored.month, c.stored.year);
    EXPECT_EQ(s.added_recently(c.today), c.recent) << c.stored.day << "." << c.stored.month;
    EXPECT_EQ(s.modified_recently(c.today), c.recent);
  }
}

TEST(TitleContains, LowerCasesTheStoredTitle) {
  object s;
  s.set_title(" \xC9T\xC9 Story");  // "ÉTÉ Story" with a leading blank
  EXPECT_TRUE(s.title_contains("\xE9t\xE9"));
  EXPECT_TRUE(s.title_contains(" \xe9"));  // the stored title is not trimmed
  EXPECT_TRUE(s.title_contains("story"));
  EXPECT_FALSE(s.title_contains("Story"));  // the given text is used unchanged
  // Empty text matches nothing, whereas a plain std::string::find would report a match at position
  // 0.
  EXPECT_FALSE(s.title_contains(""));

  // One title after another: nothing of a longer title searched before is found in a shorter one.
  object longer, shorter, empty;
  longer.set_title("A Much Longer Title");
  shorter.set_title("A Mu");
  EXPECT_TRUE(longer.title_contains("longer"));
  EXPECT_FALSE(shorter.title_contains("longer"));
  EXPECT_FALSE(shorter.title_contains("a much"));
  EXPECT_TRUE(shorter.title_contains("a mu"));
  EXPECT_FALSE(empty.title_contains("a"));

  // Titles too long to be kept in the record, one after another.
  object very_long, long_one;
  very_long.set_title(std::string(90, 'X') + "End\xC9");
  long_one.set_title(std::string(60, 'X'));
  EXPECT_TRUE(very_long.title_contains("xend\xE9"));
  EXPECT_FALSE(long_one.title_contains("xend"));
  EXPECT_TRUE(long_one.title_contains(std::string(60, 'x')));
  // The text is as long as the title and differs in its last byte alone, so the comparison must
  // reach the end.
  EXPECT_FALSE(long_one.title_contains(std::string(59, 'x') + "e"));
}

TEST(TechnicalLookups, FileAndExtraRows) {
  object s;
  // Rows pair a number with a text. Where a number occurs twice, as 0 does here, the first row
  // wins, giving "24mn" and not "later".
  item f{};
  f.technical = {{0, "24mn"}, {12, "640"}, {13, "480"}, {11, "XviD"},      {0, "later"},
                 {21, "AAC"}, {31, "AC3"}, {22, "x"},   {101, "not audio"}};
  item only_width{};
  only_width.technical = {{12, "720"}, {31, "DTS"}};
  item only_height{};
  only_height.technical = {{13, "576"}};
  item none{};
  s.set_files({f, only_width, only_height, none});
  folder d;
  // The second argument of the lookups selects the source: -1 means the record's own files, any
  // other value is a folder index whose extras are used. The order here differs from the files, so
  // a mix-up of the two would show.
  d.extras = {only_height, f};
  s.set_folders({d});

  EXPECT_EQ(s.play_time(0, -1), "24mn");
  EXPECT_EQ(s.video_codec(0, -1), "XviD");
  EXPECT_EQ(s.video_size(0, -1), "640x480");
  EXPECT_EQ(s.audio_codecs(0, -1), "1: AAC&nbsp;&nbsp;&nbsp;||&nbsp;&nbsp;&nbsp;2: AC3");
  EXPECT_EQ(s.video_size(1, -1), "720x");
  // The number counts the codecs found, but the separator comes with row 31 even when no codec
  // precedes it.
  EXPECT_EQ(s.audio_codecs(1, -1), "&nbsp;&nbsp;&nbsp;||&nbsp;&nbsp;&nbsp;1: DTS");
  // A height alone has no "x", while a width alone keeps a trailing one.
  EXPECT_EQ(s.video_size(2, -1), "576");
  EXPECT_EQ(s.play_time(3, -1), "");
  EXPECT_EQ(s.video_size(3, -1), "");
  EXPECT_EQ(s.audio_codecs(3, -1), "");
  EXPECT_EQ(s.video_size(0, 0), "576");  // the extras of folder 0
  EXPECT_EQ(s.video_codec(1, 0), "XviD");
  EXPECT_EQ(s.play_time(9, -1), "");  // indices that do not exist give nothing
  EXPECT_EQ(s.play_time(0, 5), "");
}

}  // namespace
}  // namespace kelvbook
