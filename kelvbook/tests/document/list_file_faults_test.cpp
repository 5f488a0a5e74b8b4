// Damaged, hostile and unwritable cases of the list file.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

#include "kelvbook/document/list_file.h"
#include "kelvbook/document/line_reader.h"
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

// Replaces the first match only. A missing text is reported but does not stop the test, since the
// ASSERT macros cannot be used in a function that returns a value; the text then comes back
// unchanged.
std::string replace_once(std::string text, std::string_view from, std::string_view to) {
  std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Every case spoils one value in an otherwise good file. Numbers must convert as a whole: trailing
// letters, a decimal part, a hex prefix, a lone or doubled minus, an empty text and a value too
// large for 32 bits are all refused. The last two cases convert as numbers but give an impossible
// date, such as day 30 in February.
TEST(ListFileFaults, ValueThatDoesNotConvertEmptiesTheList) {
  const std::string good = read_bytes(fixture("full.ostrig"));
  const std::vector<std::pair<std::string, std::string>> edits = {
      {"<count>4</count>", "<count>four</count>"},
      // nine bytes that are no digits: the short path must not add them up
      {"<count>4</count>", "<count>~~~~~~~~~</count>"},
      {"<series:total>26</series:total>", "<series:total>9999999\xff\xff</series:total>"},
      {"<series:total>26</series:total>", "<series:total>26a</series:total>"},
      {"<series:listed>12</series:listed>", "<series:listed></series:listed>"},
      {"<series:rating>5</series:rating>", "<series:rating>5.0</series:rating>"},
      {"<series:year>1998</series:year>", "<series:year>99999999999</series:year>"},
      {"<date:day>1</date:day>", "<date:day>0x1</date:day>"},
      {"<techinfo:id>31</techinfo:id>", "<techinfo:id>-</techinfo:id>"},
      {"<file:check>1</file:check>", "<file:check>yes</file:check>"},
      {"<extra:check>-1</extra:check>", "<extra:check>--1</extra:check>"},
      // a return date that is no calendar date
      {"<date:day>29</date:day>", "<date:day>30</date:day>"},
      {"<date:month>2</date:month>", "<date:month>13</date:month>"},
  };
  for (const auto& [from, to] : edits) {
    const std::string bytes = replace_once(good, from, to);
    // List, groups and host are new for each edit, so nothing from an earlier case can hide or
    // cause a failure.
    series_list list;
    recording_host host;
    std::vector<std::string> groups;
    auto result = read_list_bytes(bytes, "p", list, groups, host, test_today);
    EXPECT_EQ(result.status, list_read_status::bad_value) << to;
    // The reported line must point at the spoiled value, which never lies on the first line.
    EXPECT_GT(result.line, 1u) << to;
    EXPECT_FALSE(result.message.empty());
    EXPECT_TRUE(list.empty()) << to;
    EXPECT_TRUE(groups.empty()) << to;  // nothing of a failed read stays
    EXPECT_TRUE(host.groups_added.empty());
    // The progress display has to be closed on the failure path too, as the very last call to the
    // host.
    EXPECT_EQ(host.calls.back(), "progress_hide") << to;
  }
}

// All tags are present and properly closed, so the file is not damaged in form. It is refused
// because the date block holds no day, month or year to build a date from.
TEST(ListFileFaults, ReturnDateWithoutItsPartsIsRefused) {
  const std::string text = crlf({"<Ostrig>", "\t<series>", "\t\t<series:lent>", "\t\t\t<lent>", "\t\t\t\t<lent:date>",
                                 "\t\t\t\t\t<date>", "\t\t\t\t\t</date>", "\t\t\t\t</lent:date>", "\t\t\t</lent>",
                                 "\t\t</series:lent>", "\t</series>", "</Ostrig>"});
  series_list list;
  recording_host host;
  std::vector<std::string> groups;
  auto result = read_list_bytes(text, "p", list, groups, host, test_today);
  EXPECT_EQ(result.status, list_read_status::bad_value);
}

// Cuts the good file near each line end and reads what is left. No cut may pass for a shorter but
// complete list.
TEST(ListFileFaults, FileCutAnywhereIsReportedDamaged) {
  const std::string good = read_bytes(fixture("full.ostrig"));
  std::size_t lines = 0;
  for (std::size_t at = 0; at < good.size(); ++at) {
    if (good[at] != '\n') continue;
    ++lines;
    // With "\r\n" line ends, at - 3 drops the line end and the last two characters, so "</series>"
    // becomes "</serie". For a line end in the first three bytes the subtraction would wrap to a
    // huge value, which the size check below skips.
    for (std::size_t cut : {at + 1, at - 3}) {  // after a line end, and inside a line
      // This also skips the cut right after the last line end, which would leave the whole, valid
      // file.
      if (cut >= good.size()) continue;
      series_list list;
      recording_host host;
      std::vector<std::string> groups;
      auto result = read_list_bytes(good.substr(0, cut), "p", list, groups, host, test_today);
      // The opening tag "<Ostrig>" is eight bytes long, so a shorter piece cannot contain it and
      // is not recognised as a list at all.
      if (cut < 8) {
        EXPECT_EQ(result.status, list_read_status::not_a_list);
        continue;
      }
      if (cut == at + 1)
        EXPECT_EQ(result.status, list_read_status::damaged) << "cut at byte " << cut;
      else  // a number cut before its closing tag reads as empty and does not convert
        EXPECT_TRUE(result.status == list_read_status::damaged || result.status == list_read_status::bad_value)
            << "cut at byte " << cut;
      // Series read completely before the cut are thrown away as well; the caller never gets half
      // a list.
      EXPECT_TRUE(list.empty());
    }
  }
  // Guards against an empty or tiny fixture, with which the loop would check next to nothing and
  // still pass.
  EXPECT_GT(lines, 100u);
}

// The closing line of a series also ends the blocks still open inside it. Otherwise the second
// series would be read as part of the first one's file block.
TEST(ListFileFaults, MissingInnerClosingLineDoesNotSwallowTheNextSeries) {
  const std::string text = crlf({
      "<Ostrig>",
      "\t<series>",
      "\t\t<series:title>First</series:title>",
      "\t\t<series:files>",
      "\t\t\t<file>",
      "\t\t\t\t<file:name>f</file:name>",
      "\t</series>",  // the file and files block never close
      "\t<series>",
      "\t\t<series:title>Second</series:title>",
      "\t</series>",
      "</Ostrig>",
  });
  series_list list;
  recording_host host;
  std::vector<std::string> groups;
  auto result = read_list_bytes(text, "p", list, groups, host, test_today);
  ASSERT_TRUE(result.ok()) << result.message;
  ASSERT_EQ(list.size(), 2u);
  // The file that was never closed is kept with what had been read of it, and the read as a whole
  // still counts as good.
  EXPECT_EQ(list[0].get_files().size(), 1u);
  EXPECT_EQ(list[1].get_title(), "Second");
}

// A block whose closing line follows at once must end there with no entries. An empty files block
// gives no file, but a folder with an empty extras block is still a folder.
TEST(ListFileFaults, EmptyBlocksEndWithoutWaiting) {
  const std::string text =
      crlf({"<Ostrig>", "\t<series>", "\t\t<series:files>", "\t\t</series:files>", "\t\t<series:folders>",
            "\t\t\t<folder>", "\t\t\t\t<folder:extras>", "\t\t\t\t</folder:extras>", "\t\t\t</folder>",
            "\t\t</series:folders>", "\t</series>", "</Ostrig>"});
  series_list list;
  recording_host host;
  std::vector<std::string> groups;
  auto result = read_list_bytes(text, "p", list, groups, host, test_today);
  ASSERT_TRUE(result.ok()) << result.message;
  EXPECT_TRUE(list[0].get_files().empty());
  // The size is asserted before the element is used, so a missing folder ends the test instead of
  // reading past the end.
  ASSERT_EQ(list[0].get_folders().size(), 1u);
  EXPECT_TRUE(list[0].get_folders()[0].extras.empty());
}

TEST(ListFileFaults, OverlongLineKeepsTheFollowingLinesAligned) {
  // Tabs, tags and 30000 letters make a line of 30031 characters, longer than the reader takes in.
  const std::string huge = "\t\t<series:title>" + std::string(30000, 'T') + "</series:title>";
  const std::string text =
      crlf({"<Ostrig>", "\t<series>", huge, "\t\t<series:group>G</series:group>", "\t</series>", "</Ostrig>"});
  series_list list;
  recording_host host;
  std::vector<std::string> groups;
  auto result = read_list_bytes(text, "p", list, groups, host, test_today);
  ASSERT_TRUE(result.ok()) << result.message;
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].get_title(), "");  // its closing tag lay beyond the limit
  // The group is found only if the rest of the long line was discarded. Had it been handed out as
  // a further line, what follows would have been out of step.
  EXPECT_EQ(list[0].get_group(), "G");
}

// Sums and writer must agree on sizes: "abc", "0.0" and an empty text count as 0 and stop neither
// the adding nor the saving.
TEST(ListFileFaults, UnreadableSizesCountAsZero) {
  object s;
  std::vector<item> files(3);
  files[0].name = "a";
  files[0].size = "abc";
  files[1].name = "b";
  files[1].size = "0.0";
  files[2].name = "c";
  // This is 2 to the power of 32, which would wrap to 0 in a 32-bit sum. As the other sizes count
  // as 0, the total must be exactly this number.
  files[2].size = "4294967296";  // beyond 32 bits, summed whole
  s.set_files(files);
  folder d;
  d.extras.resize(2);
  d.extras[0].size = "0.0";
  d.extras[1].size = "";
  s.set_folders({d});
  // A second series follows the one with the odd sizes, to show that the writer does not end early
  // because of them.
  object after;
  after.set_title("after");
  const series_list list = {s, after};

  EXPECT_DOUBLE_EQ(s.files_size(), 4294967296.0);
  EXPECT_DOUBLE_EQ(s.extras_size(), 0.0);
  EXPECT_DOUBLE_EQ(list_total_size(list), 4294967296.0);

  // The writer goes on past them and leaves out the sizes that read as 0.
  temp_folder dir;
  ASSERT_TRUE(write_list_file(dir.file("l.ostrig"), list));
  const std::string text = read_bytes(dir.file("l.ostrig"));
  EXPECT_EQ(text.find("abc"), std::string::npos);
  EXPECT_NE(text.find("<file:size>4294967296</file:size>"), std::string::npos);
  EXPECT_NE(text.find("<series:title>after</series:title>"), std::string::npos);
  // The closing tag and its line end prove that the file was written to its end.
  EXPECT_TRUE(text.ends_with("</Ostrig>\r\n"));
}

// The list format is read line by line, so a line end inside a value could end it early or pose as
// a tag of its own.
TEST(ListFileFaults, LineEndsInsideValuesCannotBreakTheFile) {
  object s;
  s.set_title("two\nlines");
  item f{};
  // Written unchanged, this name would put a "</series>" line of its own into the file and close
  // the series too soon.
  f.name = "evil\r\n\t\t</series>\r\n.avi";
  f.size = "1";
  s.set_files({f});
  series_list list;
  recording_host host;
  std::vector<std::string> groups;
  auto result = read_list_bytes(list_file_text({s}), "p", list, groups, host, test_today);
  ASSERT_TRUE(result.ok()) << result.message;
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].get_title(), "two lines");
  // Each "\r" and "\n" turns into one blank, so a "\r\n" pair leaves two. The tabs and the tag
  // text come back as part of the name.
  EXPECT_EQ(list[0].get_files().at(0).name, "evil  \t\t</series>  .avi");
}

TEST(ListFileFaults, FailedSaveKeepsTheOldFile) {
  temp_folder dir;
  const std::string path = dir.file("list.ostrig");
  write_bytes(path, "old contents\r\n");

  // 2000 series with 20 comments of 200 letters make 8,000,000 bytes of comments alone, far above
  // the limit of 65,536 set below.
  series_list list(2000);
  for (auto& s : list) s.set_comments(text_list(20, std::string(200, 'c')));

  // Files may grow to 64 KiB only: the write fails part-way.
  struct rlimit old_limit {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  // Passing the file size limit raises SIGXFSZ, which by default ends the process. With the signal
  // ignored, the write returns an error that the code under test can handle.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old_limit;
  // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
  // without special rights.
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  recording_host host;
  auto result = write_list_file(path, list, host);
  // The limit holds for the whole process, so it is lifted before any check runs; the saves
  // further down and later tests need it gone.
  setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);

  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.message.find("could not be saved"), std::string::npos) << result.message;
  EXPECT_EQ(read_bytes(path), "old contents\r\n");
  EXPECT_EQ(host.calls.back(), "progress_hide");
  std::size_t entries = 0;
  // Counts what is in the folder; the cast only quiets the warning about the unused variable. One
  // entry means that just the old list is there.
  for (auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++entries;
  EXPECT_EQ(entries, 1u);  // no temporary file left behind

  // A path that cannot be created at all.
  EXPECT_FALSE(write_list_file(dir.file("no/such/folder/l.ostrig"), list).ok);
  // Here the target is the folder itself, which exists but cannot be replaced by a list file.
  EXPECT_FALSE(write_list_file(dir.path().string(), list).ok);

  // And a save that works replaces the old file.
  auto ok = write_list_file(path, {});
  EXPECT_TRUE(ok.ok);
  EXPECT_EQ(ok.ui_text_slot, ui_slot_list_saved);
  // An empty list is still saved as a proper file with its opening tag, and nothing of the old
  // contents stays in front.
  EXPECT_TRUE(read_bytes(path).starts_with("<Ostrig>\r\n"));
}

TEST(ListFileFaults, OnlyRegularFilesAreRead) {
  temp_folder dir;
  const std::string fifo = dir.file("pipe.ostrig");
  // Opening a FIFO for reading normally waits until a writer comes, so a reader that does not look
  // at the kind of file first would hang this test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // a FIFO without a writer and an endless device would never end; both count as unreadable
  for (const std::string& path : {fifo, std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    series_list list;
    std::vector<std::string> groups;
    recording_host host;
    auto r = read_list_file(path, list, groups, host, test_today);
    // The caller gets the same status as for a file that is no list; there is no separate one for
    // the kind of file.
    EXPECT_EQ(r.status, list_read_status::not_a_list);
    EXPECT_TRUE(list.empty());
    std::string bytes, error;
    EXPECT_FALSE(read_whole_file(path, bytes, error, 1u << 20));
    // The size limit of 1 MiB could also stop the endless device, so the message is checked to
    // make sure that the kind of file was the reason.
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace kelvbook
