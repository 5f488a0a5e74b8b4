/*
 * Checks the list reader and the writer against each other and against hand-written lines. Most
 * tests build series in memory or as text, pass the bytes through the reader, then look at the
 * sorted series, the returned result and what the recording host was told. Where the writer
 * supplies the input, a fault in either side can fail the test, so the rules of one side alone are
 * pinned by literal text. The expected values depend on the fixture's content and on the fixed day
 * test_today, which the samples place at 15 June 2025.
 */
#include <gtest/gtest.h>

#include "kelvbook/document/list_file.h"
#include "kelvbook/document/list_statistics.h"
#include "kelvbook/tests/document/recording_host.h"
#include "kelvbook/tests/test_support.h"

namespace kelvbook {
namespace {

using testing::crlf;
using testing::fixture;
using testing::read_bytes;
using testing::recording_host;
using testing::temp_folder;
using testing::test_today;
using testing::write_bytes;

// The group names start empty and are dropped on return, so a test that cares about known or newly
// met groups has to call read_list_bytes itself.
list_read_result read_text(const std::string& bytes, series_list& list, recording_host& host) {
  std::vector<std::string> groups;
  return read_list_bytes(bytes, "list.ostrig", list, groups, host, test_today);
}

// Equality to the byte needs a fixture that is already in the writer's form: series and files in
// the reader's sort order, CRLF line ends and defaults left out. An element added to the fixture
// in another order or spelling fails here even when it is read correctly.
TEST(ListFile, FixtureRoundTripsByteForByte) {
  const std::string original = read_bytes(fixture("full.ostrig"));
  ASSERT_FALSE(original.empty());
  series_list list;
  recording_host host;
  std::vector<std::string> groups;
  auto result = read_list_file(fixture("full.ostrig").string(), list, groups, host, test_today);
  ASSERT_TRUE(result.ok()) << result.message;
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list_file_text(list), original);

  // The same text goes through a real file, so a translation of line ends or a lost tail on the
  // way to disk would show.
  temp_folder dir;
  ASSERT_TRUE(write_list_file(dir.file("out.ostrig"), list));
  EXPECT_EQ(read_bytes(dir.file("out.ostrig")), original);
}

TEST(ListFile, FixtureReadsEveryElement) {
  series_list list;
  recording_host host;
  auto result = read_text(read_bytes(fixture("full.ostrig")), list, host);
  ASSERT_TRUE(result.ok()) << result.message;
  // The series without a title comes first because an empty title sorts before "Alpha".
  const object& empty = list[0];
  EXPECT_EQ(empty.get_title(), "");
  EXPECT_EQ(empty.get_rating(), 9);
  // A date missing from the file comes back as three zeros, and the writer leaves such a date out
  // again, which keeps the round trip exact.
  EXPECT_EQ(empty.get_date_added(), (list_date{0, 0, 0}));

  const object& a = list[1];
  EXPECT_EQ(a.get_title(), "Alpha & <Omega>");
  EXPECT_EQ(a.get_total(), 26);
  EXPECT_EQ(a.get_listed(), 12);
  // The accented letter is one raw byte, \xe9, not a UTF-8 sequence: the reader hands text over
  // without converting it. The line holding a single blank stays an entry of its own instead of
  // being dropped.
  EXPECT_EQ(a.get_comments(), (text_list{"First line", " ", "Caf\xe9 au lait"}));
  EXPECT_EQ(a.get_synopsis(), (text_list{" ", "Once upon a time"}));
  EXPECT_EQ(a.get_genres(), (text_list{"10", "2"}));
  EXPECT_TRUE(a.get_viewed());
  EXPECT_TRUE(a.get_ongoing());
  EXPECT_EQ(a.get_rating(), 0);
  // Unlike get_title, this getter gives back the blanks around the value.
  EXPECT_EQ(a.get_screenshot(), " screenshot_alpha.png ");
  EXPECT_EQ(a.get_date_added(), (list_date{1, 3, 2020}));
  EXPECT_EQ(a.get_date_modified(), (list_date{31, 12, 2023}));
  const lendings lend = a.get_lending();
  EXPECT_TRUE(lend.lent);
  EXPECT_EQ(lend.to, "Somebody");
  EXPECT_TRUE(lend.has_return_date);
  EXPECT_EQ(lend.return_day, 29);
  EXPECT_EQ(lend.comments, (text_list{"Give it back", "", "soon"}));

  const auto files = a.get_files();
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0].name, "");
  EXPECT_EQ(files[0].size, "0");  // the reader's default for a file
  EXPECT_EQ(files[1].name, "a01.avi");
  EXPECT_EQ(files[1].check, 1);
  EXPECT_EQ(files[1].size, "5000000000");
  ASSERT_EQ(files[1].technical.size(), 4u);
  EXPECT_EQ(files[1].technical[1].id, 11);
  EXPECT_EQ(files[1].technical[1].value, "0");
  EXPECT_EQ(files[2].name, "B02.avi");

  const auto folders = a.get_folders();
  ASSERT_EQ(folders.size(), 2u);
  EXPECT_EQ(folders[0].name, "Openings");
  ASSERT_EQ(folders[0].extras.size(), 2u);
  EXPECT_EQ(folders[0].extras[0].check, -1);
  EXPECT_EQ(folders[0].extras[0].technical[0].value, "");  // extras keep an empty value
  EXPECT_EQ(folders[0].extras[1].size, "0.0");             // the reader's default for an extra
  EXPECT_EQ(folders[1].name, "");
  EXPECT_TRUE(folders[1].extras.empty());

  // Being lent and having a return date are separate facts. A lending without a date cannot be
  // late, so it adds nothing to the overdue count below.
  EXPECT_TRUE(list[2].get_lending().lent);
  EXPECT_FALSE(list[2].get_lending().has_return_date);
  EXPECT_EQ(result.overdue_lendings, 1);  // 29 Feb 2024 lies before the test's today
}

// Line ends are not remembered from the file: input with bare line feeds is written back with
// CRLF, hence the comparison with the original bytes and not with the stripped ones.
TEST(ListFile, LineFeedOnlyFileReadsTheSame) {
  std::string bytes = read_bytes(fixture("full.ostrig"));
  std::string lf;
  for (char c : bytes)
    if (c != '\r') lf += c;
  series_list a, b;
  recording_host h1, h2;
  ASSERT_TRUE(read_text(bytes, a, h1).ok());
  ASSERT_TRUE(read_text(lf, b, h2).ok());
  EXPECT_EQ(list_file_text(b), bytes);
  // Also without the final line end.
  lf.pop_back();
  series_list c;
  recording_host h3;
  ASSERT_TRUE(read_text(lf, c, h3).ok());
  EXPECT_EQ(list_file_text(c), bytes);
}

TEST(ListFile, EmptyListIsFourLinesAndReadsBackEmpty) {
  const std::string text = list_file_text({});
  EXPECT_EQ(text, crlf({"<Ostrig>", "\t<version>3.0</version>", "\t<count>0</count>", "</Ostrig>"}));
  series_list list;
  recording_host host;
  auto result = read_text(text, list, host);
  ASSERT_TRUE(result.ok());
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(result.summary.size_text, "0 B");
  // A count element opens the progress dialog even when it says 0. Without the element the calls
  // would begin with progress_hide, as ReaderRulesForValues shows.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"progress_show", "progress_hide", "refill_grid", "show_summary",
                                                  "list_opened", "update_recent_files"}));
}

// Whatever the writer leaves out must be what the reader fills in by itself, or a list would
// change by being saved. So a size of "0" goes unwritten for a file and "0.0" for an extra,
// matching the reader's two defaults.
TEST(ListFile, WriterLeavesOutDefaultsAndAbsentDates) {
  object plain;
  object dated;
  dated.set_title("  Padded  ");
  dated.set_date_added(5, 6, 0);  // year 0: absent whatever its day and month
  // An empty comment is written as one blank, so it reads back as " " and not as "".
  dated.set_comments({""});
  dated.set_dubs({" 4 "});
  item f{};
  f.name = "x";
  f.size = "0";
  f.technical = {{11, ""}};
  folder d;
  item x{};
  x.name = "y";
  x.size = "0.0";
  x.technical = {{11, ""}};
  d.extras = {x};
  dated.set_files({f});
  dated.set_folders({d});
  const std::string text = list_file_text({plain, dated});
  EXPECT_NE(text.find("\t<series>\r\n\t</series>\r\n"), std::string::npos);
  EXPECT_NE(text.find("\t\t<series:title>Padded</series:title>\r\n"), std::string::npos);
  EXPECT_NE(text.find("\t\t<series:comment> </series:comment>\r\n"), std::string::npos);
  EXPECT_NE(text.find("\t\t<series:dub>4</series:dub>\r\n"), std::string::npos);
  EXPECT_EQ(text.find("date_added"), std::string::npos);
  // The pattern starts at the colon so that it covers the size elements of files and of extras
  // alike.
  EXPECT_EQ(text.find(":size>"), std::string::npos);
  // An empty technical value becomes 0 for a file but stays empty for an extra. The six tabs here
  // would also match inside the extra's eight, so it is the value, not the depth, that tells the
  // two lines apart.
  EXPECT_NE(text.find("\t\t\t\t\t\t<techinfo:value>0</techinfo:value>\r\n"), std::string::npos);
  EXPECT_NE(text.find("\t\t\t\t\t\t\t\t<techinfo:value></techinfo:value>\r\n"), std::string::npos);
}

TEST(ListFile, ReaderSortsSeriesByTitleAndFilesByName) {
  object s;
  s.set_title("b");
  std::vector<item> files(3);
  files[0].name = "C";
  files[1].name = "a";
  files[2].name = "B";
  s.set_files(files);
  object t;
  t.set_title("A");
  series_list list;
  recording_host host;
  ASSERT_TRUE(read_text(list_file_text({s, t}), list, host).ok());
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].get_title(), "A");
  const auto read_files = list[1].get_files();
  // Names are ordered without regard to case: by byte value "B" (66) and "C" (67) would both come
  // before "a" (97).
  EXPECT_EQ(read_files[0].name, "a");
  EXPECT_EQ(read_files[1].name, "B");
  EXPECT_EQ(read_files[2].name, "C");
}

TEST(ListFile, ReaderRulesForValues) {
  // The lines are written by hand because they hold repeated, unknown and misplaced elements.
  // There is deliberately no count, which the check on the first host call relies on.
  const std::string text = crlf({
      "<Ostrig>",
      "\t<series>",
      "\t\t<series:title>  kept as read  </series:title>",
      "\t\t<series:viewed>Yes</series:viewed>",
      "\t\t<series:ongoing>true</series:ongoing>",
      "\t\t<series:rating>2</series:rating>",
      "\t\t<series:rating>3</series:rating>",  // a repeated single value overrides
      "\t\t<series:unknown>skipped</series:unknown>",
      "\t\t<series:group>G1</series:group>",
      "\t\t<series:title>",  // a value never spans lines
      "\t</series>",
      "\t<series>",
      "\t\t<series:group>G1</series:group>",
      "\t\t<series:group>G2</series:group>",
      "\t\t<series:lent>",
      "\t\t\t<lent>",
      "\t\t\t\t<lent:date><date><date:day>14</date:day>",  // tags after the first are ignored
      "\t\t\t\t\t<date:day>14</date:day>",
      "\t\t\t\t\t<date:month>6</date:month>",
      "\t\t\t\t\t<date:year>2025</date:year>",
      "\t\t\t\t\t</date>",
      "\t\t\t\t</lent:date>",
      "\t\t\t</lent>",
      "\t\t</series:lent>",
      "\t</series>",
      "\t<series>",
      "\t\t<series:lent>",
      "\t\t\t<lent>",
      "\t\t\t\t<lent:date>",
      "\t\t\t\t\t<date>",
      "\t\t\t\t\t\t<date:day>15</date:day>",  // today: not overdue
      "\t\t\t\t\t\t<date:month>6</date:month>",
      "\t\t\t\t\t\t<date:year>2025</date:year>",
      "\t\t\t\t\t</date>",
      "\t\t\t\t</lent:date>",
      "\t\t\t</lent>",
      "\t\t</series:lent>",
      "\t</series>",
      "</Ostrig>",
  });
  series_list list;
  recording_host host;
  // G2 is known beforehand, so it keeps its place, is not added twice and is not announced; G1,
  // though used by two series, is appended and announced once.
  std::vector<std::string> groups = {"G2"};
  auto result = read_list_bytes(text, "p", list, groups, host, test_today);
  ASSERT_TRUE(result.ok()) << result.message;
  ASSERT_EQ(list.size(), 3u);
  // The bare title line emptied the first title, so all three are equal and keep
  // their file order.
  const object& first = list[0];
  EXPECT_EQ(first.stored_title(), "");
  EXPECT_EQ(list[1].get_group(), "G2");
  // The date tag of this series stands behind lent:date on the same line and is ignored, so no
  // date block is opened. Day, month and year are still taken while lent:date is open.
  EXPECT_TRUE(list[1].get_lending().has_return_date);
  // Neither "Yes" nor "true" switches a flag on.
  EXPECT_FALSE(first.get_viewed());
  EXPECT_FALSE(first.get_ongoing());
  EXPECT_EQ(first.get_rating(), 3);
  EXPECT_EQ(result.overdue_lendings, 1);  // yesterday counts, today does not
  EXPECT_EQ(groups, (std::vector<std::string>{"G2", "G1"}));
  EXPECT_EQ(host.groups_added, (std::vector<std::string>{"G1"}));
  EXPECT_EQ(host.calls.front(), "progress_hide");  // no count element: no progress dialog
  EXPECT_EQ(host.overdue, 1);
}

// Trimming belongs to get_title, not to the reader. Code that needs the title exactly as the file
// has it must use stored_title.
TEST(ListFile, TitleKeepsItsBlanksWhenRead) {
  const std::string text =
      crlf({"<Ostrig>", "\t<series>", "\t\t<series:title>  x </series:title>", "\t</series>", "</Ostrig>"});
  series_list list;
  recording_host host;
  ASSERT_TRUE(read_text(text, list, host).ok());
  EXPECT_EQ(list[0].stored_title(), "  x ");
  EXPECT_EQ(list[0].get_title(), "x");
}

// The first line alone decides. The second sample is turned down although its root stands on the
// next line, and the host hears not_a_list and nothing else, not even progress_hide.
TEST(ListFile, FirstLineWithoutRootGoesToConversion) {
  for (const std::string& bytes : {std::string(), std::string("<?xml version=\"1.0\"?>\r\n<Ostrig>\r\n</Ostrig>\r\n"),
                                   std::string("ostrig in lower case\r\n")}) {
    series_list list;
    recording_host host;
    auto result = read_text(bytes, list, host);
    EXPECT_EQ(result.status, list_read_status::not_a_list);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"not_a_list"}));
  }
  series_list list;
  recording_host host;
  std::vector<std::string> groups;
  // A file that cannot be opened gives the same status as one with other content, so the status
  // does not tell a caller which of the two happened.
  auto missing = read_list_file("/nonexistent/folder/x.ostrig", list, groups, host, test_today);
  EXPECT_EQ(missing.status, list_read_status::not_a_list);
}

// The count is a hint for the dialog and no limit on the series. With a count of 1 and two series
// both are kept and the position reaches 2, so a host must cope with a position beyond its
// maximum.
TEST(ListFile, CountOnlyMovesTheProgressDialog) {
  const std::string text =
      crlf({"<Ostrig>", "\t<count>1</count>", "\t<series>", "\t</series>", "\t<series>", "\t</series>", "</Ostrig>"});
  series_list list;
  recording_host host;
  ASSERT_TRUE(read_text(text, list, host).ok());
  EXPECT_EQ(list.size(), 2u);
  EXPECT_EQ(host.progress_maximum, 1);
  EXPECT_EQ(host.last_position, 2);
}

// Listed episodes are not capped at the total: 12 of 10 makes a series complete and adds all 12,
// giving 12 + 4 = 16. The extra adds its size but is not counted among the files: 1048576 + 524288
// = 1572864 bytes, which is 1.5 Mb.
TEST(ListFile, SummaryAfterRead) {
  object s;
  s.set_total(10);
  s.set_listed(12);
  item f{};
  f.name = "f";
  f.size = "1048576";
  s.set_files({f});
  folder d;
  item x{};
  x.name = "x";
  x.size = "524288";
  d.extras = {x};
  s.set_folders({d});
  object t;
  t.set_total(5);
  t.set_listed(4);
  series_list list;
  recording_host host;
  auto result = read_text(list_file_text({s, t}), list, host);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(host.summary.series_count, 2u);
  EXPECT_EQ(host.summary.complete_series, 1u);
  EXPECT_EQ(host.summary.total_episodes, 15);
  EXPECT_EQ(host.summary.listed_episodes, 16);
  EXPECT_EQ(host.summary.list_files, 1u);
  EXPECT_EQ(host.summary.size_text, "1.5 Mb");
  EXPECT_EQ(host.grid_rows, 2u);
}

// The total size is the sum in the order of the sorted list and of its sorted files, also
// where the order changes the floating-point result.
TEST(ListFile, SummarySizeIsSummedInTheSortedOrder) {
  auto file = [](const char* name, const char* size) {
    item f{};
    f.name = name;
    f.size = size;
    return f;
  };
  struct sample {
    std::vector<item> files;
    double total;
  };
  // From 2^53 = 9007199254740992 on, a double cannot hold every whole number, and adding 1 to it
  // rounds back to it. In the second case file order would therefore end at 9007199254740992,
  // while sorted order gives 3 + (2^53 - 1) = 9007199254740994.
  const std::vector<sample> cases = {
      // read as z, y, a: 1 + 1 + 2^53 is exact; sorted as a, y, z each 1 is lost
      {{file("z", "1"), file("y", "1"), file("a", "9007199254740992")}, 9007199254740992.0},
      // read as z, a, b the running sum is rounded at 2^53 + 1 (back to 2^53, so that its
      // magnitude does not pass 2^53); sorted as a, b, z it is exact
      {{file("z", "9007199254740991"), file("a", "2"), file("b", "1")}, 9007199254740994.0},
      {{file("b", "0.1"), file("a", "0.7"), file("c", "0.2")}, (0.7 + 0.1) + 0.2},
      {{file("b", "3"), file("a", "4")}, 7.0},
  };
  for (const sample& c : cases) {
    object s;
    s.set_files(c.files);
    series_list list;
    recording_host host;
    ASSERT_TRUE(read_text(list_file_text({s}), list, host).ok());
    // The comparison is exact on purpose, since a tolerance would hide the very rounding these
    // samples provoke. The reader's total must also equal a fresh sum over the finished list.
    EXPECT_EQ(host.summary.total_size, c.total);
    EXPECT_EQ(host.summary.total_size, list_total_size(list));
  }
}

// A file's size is written when it reads as a number other than 0.
TEST(ListFile, SizeWrittenWhenItReadsAsANumberOtherThanZero) {
  // The value decides, not the spelling: "000" and "-0" are zero and left out. The whole text has
  // to be a number, so "12x" fails, while blanks around it and an exponent are accepted.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"0", false},
      {"000", false},
      {"-0", false},
      {"0.0", false},
      {"", false},
      {"abc", false},
      {"12x", false},
      {"1", true},
      {"007", true},
      {" 12 ", true},
      {"1e3", true},
      {"-5", true},
      {"0.5", true},
      {"123456789012345678", true},
      {"0000000000000000001", true},
      {"1" + std::string(400, '0'), false},  // beyond a double: does not read
  };
  for (const auto& [size, written] : cases) {
    object s;
    item f{};
    f.name = "f";
    f.size = size;
    s.set_files({f});
    const std::string text = list_file_text({s});
    // Searching for the size as it was given also shows that it is written unchanged: "007" keeps
    // its zeros and " 12 " its blanks.
    EXPECT_EQ(text.find("<file:size>" + size + "</file:size>") != std::string::npos, written) << size;
  }
}

TEST(ListFile, SizeText) {
  // The size is divided by 1024 while it is above 1024, so 1024 itself stays in bytes. Decimals
  // are cut after the second, not rounded, and trailing zeros go: 2047 / 1024 = 1.999 gives 1.99,
  // and 1025 / 1024 = 1.0009 gives 1.
  const std::vector<std::pair<double, std::string>> cases = {
      {0, "0 B"},       {1024, "1024 B"},  {1025, "1 Kb"},       {1572864, "1.5 Mb"},
      {1536, "1.5 Kb"}, {2047, "1.99 Kb"}, {5e15, "4547.47 Tb"},  // four divisions at most
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(list_size_text(bytes), text) << bytes;
}

}  // namespace
}  // namespace kelvbook
