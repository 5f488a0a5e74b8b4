// Conversion of version 1 and 2 lists into version 3.0 lists.
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <string>

#include "kelvbook/document/list_file.h"
#include "kelvbook/document/old_list.h"
#include "kelvbook/tests/test_support.h"

namespace kelvbook {
namespace {

using testing::read_bytes;
using testing::temp_folder;
using testing::write_bytes;

// Day, month, year. Each conversion gets this day, so the dates it writes can be compared with
// fixed text.
const list_date today{7, 3, 2025};

// A version 2 list of two series; the first has two file rows, the second none.
const std::string v2_list =
    "v 2\n"
    "c\n"
    "Cowboy & Co <1>\n"
    "24 26\n"
    "TV series\n"
    "2 D\n"
    "Fansub Group\n"
    "3 J J X 1 E\n"
    "H 2 Y 0\n"
    "l\n"
    "http://example.org/cowboy\n"
    "m\n"
    "First comment\n"
    "m\n"
    "Second comment\n"
    "1\n"
    "Episode 01\n"
    "1536.75\n"
    ".avi\n"
    "0\n"
    "1A2B3C4D\n"
    "s\n"
    "AB CD EF 01 23 45 67 89 AB CD EF 01 23 45 67 89 AB CD EF 01\n"
    "e\n"
    "2\n"
    "Episode 02\n"
    "0\n"
    "  \n"
    "0\n"
    "0x000000\n"
    "s\n"
    "short\n"
    "e\n"
    "i\n"
    "   \n"
    "0 0\n"
    "  \n"
    "0 Q\n"
    " x \n"
    "1 C 0 Z 0 N 0\n";

// Added and modified both get the day passed to the conversion. This must stay above v2_expected,
// which joins it in while the globals are initialised in order of definition.
const std::string series_dates =
    "\t\t<series:date_added>\r\n\t\t\t<date>\r\n\t\t\t\t<date:day>7</date:day>\r\n"
    "\t\t\t\t<date:month>3</date:month>\r\n\t\t\t\t<date:year>2025</date:year>\r\n\t\t\t</date>\r\n"
    "\t\t</series:date_added>\r\n"
    "\t\t<series:date_modified>\r\n\t\t\t<date>\r\n\t\t\t\t<date:day>7</date:day>\r\n"
    "\t\t\t\t<date:month>3</date:month>\r\n\t\t\t\t<date:year>2025</date:year>\r\n\t\t\t</date>\r\n"
    "\t\t</series:date_modified>\r\n";

// In v2_list, 24 26 is listed then total, and 2 D is the number of file rows and the quality. 3 J
// J X announces three dub letters: J counts twice and X yields nothing; 1 E is the one sub. H 2 Y
// 0 is the location, two comments, a link and a dropped integer. Texts are not escaped, so & and
// <1> stay as they are. Blank texts, zero numbers, the CRC 0x000000, the SHA-1 "short" and the
// group " x " leave no element, but quality and location are written even when empty.
const std::string v2_expected =
    "<Ostrig>\r\n\t<version>3.0</version>\r\n"
    "\t<series>\r\n"
    "\t\t<series:title>Cowboy & Co <1></series:title>\r\n"
    "\t\t<series:group>Fansub Group</series:group>\r\n"
    "\t\t<series:total>26</series:total>\r\n"
    "\t\t<series:listed>24</series:listed>\r\n"
    "\t\t<series:type>TV series</series:type>\r\n"
    "\t\t<series:quality>DvD-Rip</series:quality>\r\n"
    "\t\t<series:dub>19</series:dub>\r\n"
    "\t\t<series:dub>19</series:dub>\r\n"
    "\t\t<series:sub>31</series:sub>\r\n"
    "\t\t<series:link>http://example.org/cowboy</series:link>\r\n"
    "\t\t<series:comment>First comment</series:comment>\r\n"
    "\t\t<series:comment>Second comment</series:comment>\r\n"
    "\t\t<series:location>Hard drive</series:location>\r\n" +
    series_dates +
    "\t\t<series:files>\r\n"
    "\t\t\t<file>\r\n"
    "\t\t\t\t<file:title>Episode 01</file:title>\r\n"
    "\t\t\t\t<file:extension>.avi</file:extension>\r\n"
    "\t\t\t\t<file:size>1536</file:size>\r\n"
    "\t\t\t\t<file:crc32>1A2B3C4D</file:crc32>\r\n"
    "\t\t\t\t<file:sha1>AB CD EF 01 23 45 67 89 AB CD EF 01 23 45 67 89 AB CD EF 01</file:sha1>\r\n"
    "\t\t\t</file>\r\n"
    "\t\t\t<file>\r\n"
    "\t\t\t\t<file:title>Episode 02</file:title>\r\n"
    "\t\t\t</file>\r\n"
    "\t\t</series:files>\r\n"
    "\t</series>\r\n"
    "\t<series>\r\n"
    "\t\t<series:quality></series:quality>\r\n"
    "\t\t<series:dub>2</series:dub>\r\n"
    "\t\t<series:location></series:location>\r\n" +
    series_dates +
    "\t</series>\r\n"
    "</Ostrig>\r\n";

std::string with_crlf(const std::string& lf) {
  std::string out;
  for (char c : lf) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

TEST(OldListConversion, Version2ListWithLfAndCrLfGivesTheSameList) {
  for (const std::string& input : {v2_list, with_crlf(v2_list)}) {
    old_list_conversion c = convert_old_list(input, today);
    EXPECT_EQ(c.text, v2_expected);
    EXPECT_EQ(c.series_written, 2);
    // 0 means that reading reached the end; otherwise this is the number, counted from 1, of the
    // series where it stopped.
    EXPECT_EQ(c.stopped_at_series, 0);
  }
}

TEST(OldListConversion, OutputOpensAsAList) {
  series_list list;
  std::vector<std::string> groups;
  list_read_host host;
  // Feeds the converted text to the list reader, so output that matches v2_expected but is no
  // valid list fails here.
  list_read_result r = read_list_bytes(convert_old_list(v2_list, today).text, "x.ostrig", list, groups, host, today);
  ASSERT_TRUE(r.ok()) << r.message;
  ASSERT_EQ(list.size(), 2u);
}

TEST(OldListConversion, NumbersReadWithAPointInAnyLocale) {
  // Returns null and changes nothing when the locale is not installed; the test then runs in the
  // current locale. The pointer names the new locale, not the previous one, and serves only to
  // tell whether C has to be restored.
  const char* old = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  old_list_conversion c = convert_old_list(v2_list, today);
  if (old) std::setlocale(LC_NUMERIC, "C");
  EXPECT_NE(c.text.find("<file:size>1536</file:size>"), std::string::npos);
}

// A version 1 series: type line(10), group line(15), one dub letter, no discarded integer.
std::string v1_series(const std::string& title, const std::string& rows_part = "0", const std::string& rows = "") {
  // The fields are listed 1 and total 2, type OVA, the number of file rows with quality S, group
  // Grp, then dub G, location C, no comments and no link. The row count is passed as text so that
  // tests can give negative or overflowing ones; it has to agree with the rows for the reading to
  // reach the end.
  return "c\n" + title + "\n1 2\nOVA\n" + rows_part + " S\nGrp\nG C 0 N\n" + rows;
}

TEST(OldListConversion, Version1TitleLengthAndStops) {
  const std::string t45(45, 'a');
  old_list_conversion whole = convert_old_list(v1_series(t45), today);
  EXPECT_EQ(whole.stopped_at_series, 0);
  EXPECT_NE(whole.text.find("<series:title>" + t45 + "</series:title>"), std::string::npos);
  EXPECT_NE(whole.text.find("<series:dub>12</series:dub>"), std::string::npos);
  EXPECT_NE(whole.text.find("<series:quality>Sat-Rip</series:quality>"), std::string::npos);
  EXPECT_NE(whole.text.find("<series:location>CD(s)</series:location>"), std::string::npos);

  // the 46th letter stays in the stream and the integer after the title fails
  old_list_conversion cut = convert_old_list(v1_series(t45) + v1_series(t45 + "b"), today);
  // The first series stays in the output; the second failed before its file rows and is left out
  // whole.
  EXPECT_EQ(cut.series_written, 1);
  EXPECT_EQ(cut.stopped_at_series, 2);
  EXPECT_NE(cut.text.rfind("</Ostrig>\r\n"), std::string::npos);
}

TEST(OldListConversion, FileRowRules) {
  struct row_case {
    std::string size, extension, crc, sha1;
    std::string expect_present, expect_absent;
  };
  // What each row shows: a CRC starting with 0x is dropped; an extension with a blank at its start
  // or end is dropped; -7.9 is cut towards zero to -7; 2e3 is read as 2000, and an X in third
  // place drops the SHA-1; a leading blank drops it too; trailing blanks are only trimmed off.
  const std::vector<row_case> cases = {
      {"0", "mkv", "0xABCDEF", "XX", "<file:extension>mkv", "<file:crc32>"},
      {"0.0", " kv", "12345678", "1234567890", "<file:crc32>12345678", "<file:extension>"},
      {"-7.9", "mv ", "12345678", "12345678901", "<file:size>-7</file:size>", "<file:extension>"},
      {"2e3", "ab", "1", "12X45678901", "<file:size>2000</file:size>", "<file:sha1>"},
      {"3", "ab", "1", " 2345678901", "<file:extension>ab", "<file:sha1>"},
      {"3", "ab", "1", "12345678901  ", "<file:sha1>12345678901</file:sha1>", "<file:size>0"},
  };
  for (const row_case& c : cases) {
    // One row is its number, title, size, extension, an integer, the CRC, then the SHA-1 between
    // the marker lines s and e.
    std::string rows = "1\nTitle\n" + c.size + "\n" + c.extension + "\n0\n" + c.crc + "\ns\n" + c.sha1 + "\ne\n";
    old_list_conversion r = convert_old_list(v1_series("T", "1", rows), today);
    EXPECT_EQ(r.stopped_at_series, 0) << c.size;
    EXPECT_NE(r.text.find(c.expect_present), std::string::npos) << c.expect_present << "\n" << r.text;
    EXPECT_EQ(r.text.find(c.expect_absent), std::string::npos) << c.expect_absent << "\n" << r.text;
  }
}

TEST(OldListConversion, FailedFileRowsAreNotWrittenAndTheStopIsNamed) {
  // two rows announced, the file ends inside the second
  const std::string rows = "1\nOne\n10\navi\n0\nAAAAAAAA\ns\nABCDEFGHIJKL\ne\n2\nTwo\n20\n";
  old_list_conversion r = convert_old_list(v1_series("A") + v1_series("B", "2", rows), today);
  // Series B counts as written although reading stopped in it: its own fields were complete, and
  // only the row cut short is dropped, with its title Two.
  EXPECT_EQ(r.series_written, 2);
  EXPECT_EQ(r.stopped_at_series, 2);
  EXPECT_NE(r.text.find("<file:title>One</file:title>"), std::string::npos);
  EXPECT_EQ(r.text.find("<file:title></file:title>"), std::string::npos);
  EXPECT_EQ(r.text.find("Two"), std::string::npos);
}

TEST(OldListConversion, VersionTest) {
  struct version_case {
    std::string data;
    old_list_kind kind;
  };
  // After any white space, c or i means version 1. A v needs a number, with or without a space
  // before it: 2 and 2.0 are version 2, while 2.5, 1 and a missing number give none.
  const std::vector<version_case> cases = {
      {"c\nx", old_list_kind::version1},   {"  \r\n i\n", old_list_kind::version1}, {"v 2\nc", old_list_kind::version2},
      {"v2.0\n", old_list_kind::version2}, {"v 2.5\n", old_list_kind::none},        {"v 1\n", old_list_kind::none},
      {"v\n", old_list_kind::none},        {"<Ostrig>", old_list_kind::none},       {"", old_list_kind::none},
      {"x", old_list_kind::none},
  };
  for (const auto& c : cases) EXPECT_EQ(old_list_version(c.data), c.kind) << c.data;
}

TEST(OldListConversion, VersionNumberDecidesTheLanguageLists) {
  // 2.5: dub and sub lists; 1.5: one dub letter, the rest of the series as version 2
  const std::string body = "c\nT\n1 1\nType\n0 T\nGroup\n";
  // The conversion takes 2.5 although old_list_version answers none for it. 1 F is one dub (11), 1
  // P one sub (25); then come location H, no comments, no link and the dropped integer.
  old_list_conversion lists = convert_old_list("v 2.5\n" + body + "1 F 1 P H 0 N 0\n", today);
  EXPECT_EQ(lists.stopped_at_series, 0);
  EXPECT_NE(lists.text.find("<series:dub>11</series:dub>\r\n\t\t<series:sub>25</series:sub>"), std::string::npos);
  old_list_conversion single = convert_old_list("v 1.5\n" + body + "I H 0 N 0\n", today);
  EXPECT_EQ(single.stopped_at_series, 0);
  EXPECT_NE(single.text.find("<series:dub>8</series:dub>"), std::string::npos);
  EXPECT_EQ(single.text.find("<series:sub>"), std::string::npos);
}

TEST(OldListConversion, BadInputEndsWithTheRootAndNamesTheSeries) {
  std::string binary;
  // 37 is odd, so the low byte runs through all 256 values, starting with zero, before it repeats;
  // the data is the same in each run.
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 37) & 0xFF);
  struct bad_case {
    std::string data;
    int written, stopped;
  };
  // A series that fails before its file rows is not written, as with the overflowing count
  // 99999999999. One that fails among them is written and also named as the stop, as with
  // 2147483647 rows announced and none present. A negative count of rows or comments means none,
  // so -5 and -3 succeed. An empty type line stops the reading, whereas the line of two blanks in
  // v2_list does not.
  const std::vector<bad_case> cases = {
      {"", 0, 0},
      {"v", 1 - 1, 1},
      {v2_list.substr(0, v2_list.size() / 2), 1, 1},  // ends inside a file row
      {binary, 0, 1},
      {"c\n" + std::string(1 << 20, 'x') + "\n1 2\n", 0, 1},
      {v1_series("A", "-5"), 1, 0},
      {v1_series("A", "2147483647"), 1, 1},
      {v1_series("A", "99999999999"), 0, 1},
      {"c\nA\n1 2\nOVA\n0 S\nGrp\nG C -3 N\n", 1, 0},
      {"v 2\nc\nA\n1 2\nOVA\n0 S\nGrp\n2147483647 J", 0, 1},
      {"c\nA\n1 2\n\n0 S\nGrp\nG C 0 N\n", 0, 1},  // empty type line
  };
  for (const auto& c : cases) {
    old_list_conversion r = convert_old_list(c.data, today);
    EXPECT_EQ(r.series_written, c.written) << c.data.substr(0, 40);
    EXPECT_EQ(r.stopped_at_series, c.stopped) << c.data.substr(0, 40);
    EXPECT_EQ(r.text.substr(0, 8), "<Ostrig>");
    EXPECT_EQ(r.text.substr(r.text.size() - 11), "</Ostrig>\r\n");
  }
}

TEST(OldListFiles, SameFileByIdentityKeepsTheInput) {
  temp_folder dir;
  const std::string input = dir.file("old.ostrig");
  write_bytes(input, v2_list);
  std::filesystem::create_symlink(input, dir.file("link.ostrig"));
  std::filesystem::create_hard_link(input, dir.file("hard.ostrig"));
  const std::string cwd = std::filesystem::current_path().string();
  // The relative names below resolve only from inside the folder. The working directory belongs to
  // the process, so it is put back before the folder goes.
  std::filesystem::current_path(dir.path());
  for (const std::string& output :
       {std::string("./old.ostrig"), std::string("old.ostrig"), dir.file("link.ostrig"), dir.file("hard.ostrig")}) {
    // The hard link has a path of its own and no link to resolve, so comparing names, even
    // resolved ones, would miss it.
    EXPECT_TRUE(same_file(input, output)) << output;
    old_list_file_result r = convert_old_list_file(input, output, today);
    EXPECT_FALSE(r.ok) << output;
    EXPECT_FALSE(r.message.empty());
    EXPECT_EQ(read_bytes(input), v2_list) << output;
  }
  std::filesystem::current_path(cwd);
  EXPECT_FALSE(same_file(input, dir.file("new.ostrig")));
}

TEST(OldListFiles, ConvertsThroughSafeSaveAndReportsFailures) {
  temp_folder dir;
  const std::string input = dir.file("old.ostrig");
  write_bytes(input, v2_list);
  old_list_file_result ok = convert_old_list_file(input, dir.file("new.ostrig"), today);
  ASSERT_TRUE(ok.ok) << ok.message;
  EXPECT_EQ(ok.series_written, 2);
  EXPECT_EQ(read_bytes(dir.file("new.ostrig")), v2_expected);

  old_list_file_result no_folder = convert_old_list_file(input, dir.file("missing/new.ostrig"), today);
  EXPECT_FALSE(no_folder.ok);
  EXPECT_FALSE(no_folder.message.empty());

  old_list_file_result no_input = convert_old_list_file(dir.file("nothing"), dir.file("n2.ostrig"), today);
  EXPECT_FALSE(no_input.ok);
  // A failed read must not leave an empty output file.
  EXPECT_FALSE(std::filesystem::exists(dir.file("n2.ostrig")));

  // Opening a fifo for reading normally blocks until a writer comes, and there is none here: the
  // read has to refuse it rather than hang.
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  std::string bytes, error;
  EXPECT_FALSE(read_old_list_file(dir.file("fifo"), bytes, error));
}

}  // namespace
}  // namespace kelvbook
