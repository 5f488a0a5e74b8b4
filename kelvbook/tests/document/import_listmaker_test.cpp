// The List Maker Pro import on Jet 4 databases made by the test writer: every database is
// first checked with mdbtools' own programs, then imported and compared line by line.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <utility>

#include "jet4_writer.h"
#include "kelvbook/document/import_jet.h"
#include "kelvbook/document/import_listmaker.h"
#include "kelvbook/document/list_file.h"
#include "listmaker_fixtures.h"
#include "recording_host.h"
#include "kelvbook/tests/test_support.h"

namespace kelvbook {
namespace {

using testing::jet_column;
using testing::jet_table;
using testing::jet_type;
using testing::jet_value;

// Day, month, year. date_block() spells out the same 5, 3 and 2024 in the expected texts, so the
// two change together.
const list_date import_day{5, 3, 2024};

// Runs a program without a shell and gives its standard output; the exit status in `status`.
std::string run_tool(const std::vector<std::string>& argv, int& status) {
  // fds[0] is the end to read from, fds[1] the end to write to.
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("pipe");
  const pid_t pid = ::fork();
  // The child puts the pipe's write end in place of its standard output and then becomes the
  // program. execvp returns only when the program could not be started; _exit then ends the child
  // with 127, without running the exit handlers it inherited from the test process.
  if (pid == 0) {
    ::dup2(fds[1], 1);
    ::close(fds[0]);
    ::close(fds[1]);
    // execvp wants a null pointer after the last argument. The pointers lead into argv's own
    // strings, which stay in place until the program replaces the child.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  // The parent has closed its own write end first, because read reports the end of the output only
  // once nobody holds that end open. The output is drained before waitpid: a child with more to
  // write than the pipe holds would block and never exit.
  std::string out;
  char buf[65536];
  ssize_t n;
  while ((n = ::read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int raw = 0;
  ::waitpid(pid, &raw, 0);
  // A program ended by a signal has no exit status and gives -1, which no real status (0 to 255)
  // can equal.
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

// A failing tool marks the test as failed but does not stop it; whatever the tool printed is still
// returned for the comparisons that follow.
std::string tool_output(const std::vector<std::string>& argv) {
  int status = -1;
  std::string out = run_tool(argv, status);
  EXPECT_EQ(status, 0) << argv[0] << " failed";
  return out;
}

// Writes the database and checks it with mdb-tables and mdb-export before any test reads
// it: the table names, the header line of every table and its number of lines.
std::string write_checked(const testing::temp_folder& dir, const std::string& name,
                          const std::vector<jet_table>& tables, const testing::jet_options& options = {}) {
  const std::string path = dir.file(name);
  testing::write_jet4_file(path, tables, options);
  // With -1 mdb-tables prints one name per line, so the tables must come out in the order they
  // were handed to the writer.
  std::string expected_tables;
  for (const auto& t : tables) expected_tables += t.name + "\n";
  EXPECT_EQ(tool_output({"mdb-tables", "-1", path}), expected_tables);
  for (const auto& t : tables) {
    // Rows end in the byte 0x1E instead of a line end, because the cells themselves may hold line
    // ends (a comment of several lines, for example) and would upset the count of rows below. -Q
    // leaves out the quotes, so the header can be compared as plain names joined by "|".
    const std::string csv = tool_output({"mdb-export", "-Q", "-d", "|", "-R", "\x1e", path, t.name});
    std::string header;
    for (std::size_t i = 0; i < t.columns.size(); ++i) header += (i ? "|" : "") + t.columns[i].name;
    // mdbtools speaks UTF-8; the names here are Windows-1252 (ñ is the only byte above 0x7F)
    std::string utf8_header;
    for (char c : header) utf8_header += c == '\xF1' ? std::string("\xC3\xB1") : std::string(1, c);
    EXPECT_EQ(csv.substr(0, csv.find('\x1e')), utf8_header) << t.name;
    // The header line ends in the separator too, hence one more than the rows: a table without
    // rows still gives 1.
    EXPECT_EQ(static_cast<std::size_t>(std::count(csv.begin(), csv.end(), '\x1e')), t.rows.size() + 1) << t.name;
  }
  return path;
}

// Stands in for the window during an import and keeps what the import tells it. The numbers hold
// the latest call, with -1 meaning that no call came; messages pile up over several imports until
// a test clears them.
class recording_import_host : public listmaker_import_host {
 public:
  std::vector<std::pair<std::string, std::string>> messages;
  int series_max = -1, series_pos = -1, episodes_max = -1;
  void series_progress(int position, int maximum) override {
    series_pos = position;
    series_max = maximum;
  }
  // The maximum belongs to the series being imported, so after several series it holds the last
  // one's number of episodes.
  void episodes_progress(int, int maximum) override { episodes_max = maximum; }
  void message(const std::string& text, const std::string& caption) override { messages.emplace_back(text, caption); }
};

// The expected element for a date of the series, with import_day inside; the example expects it
// for both the added and the modified date.
std::string date_block(const std::string& tag) {
  return "\t\t<" + tag +
         ">\r\n\t\t\t<date>\r\n\t\t\t\t<date:day>5</date:day>\r\n\t\t\t\t<date:month>3</date:month>\r\n"
         "\t\t\t\t<date:year>2024</date:year>\r\n\t\t\t</date>\r\n\t\t</" +
         tag + ">\r\n";
}

// One technical entry as the list file spells it, indented for its place inside file:technical.
std::string techinfo(int id, const std::string& value) {
  return "\t\t\t\t\t<techinfo>\r\n\t\t\t\t\t\t<techinfo:id>" + std::to_string(id) + "</techinfo:id>\r\n" +
         "\t\t\t\t\t\t<techinfo:value>" + value + "</techinfo:value>\r\n\t\t\t\t\t</techinfo>\r\n";
}

// These four entries open each technical block the tests expect, ahead of the entries that come
// from the database's columns. They appear as soon as one technical column is filled, and are
// missing when none is.
std::string fixed_techinfo() { return techinfo(1, "1") + techinfo(2, "0") + techinfo(3, "0") + techinfo(10, "Video"); }

// Imports a database file into a fresh target and gives the list text ("" when none).
std::string import_file(const testing::temp_folder& dir, const std::string& db, recording_import_host& host,
                        listmaker_import_result& result) {
  // A target left by an earlier import in the same folder is removed first; otherwise an import
  // that writes nothing would seem to have produced the old text. The host is not reset here, so
  // its messages carry over from call to call.
  const std::string target = dir.file("imported.ostrig");
  std::filesystem::remove(target);
  result = import_listmaker_file(db, target, import_day, host);
  return std::filesystem::exists(target) ? testing::read_bytes(target) : std::string();
}

// Pins the complete output for one series with one file, then opens the written list with the
// program's own reader, so that the importer and the reader are held to the same format.
TEST(ListMakerImport, ExampleSeriesAndFileRowByteForByte) {
  testing::temp_folder dir;
  const std::string db = write_checked(dir, "example.mdb", testing::listmaker_example());
  recording_import_host host;
  listmaker_import_result r;
  const std::string text = import_file(dir, db, host, r);
  ASSERT_TRUE(r.ok()) << r.reason;
  EXPECT_TRUE(host.messages.empty());
  // The order of the elements counts as much as their text. The technical entries follow the order
  // of the columns, not of their ids: 11, 16, 12, 13, 15, 0.
  const std::string expected = "<Ostrig>\r\n\t<version>3.0</version>\r\n\t<count>1</count>\r\n\t<series>\r\n" +
                               date_block("series:date_added") + date_block("series:date_modified") +
                               "\t\t<series:files>\r\n"
                               "\t\t\t<file>\r\n"
                               "\t\t\t\t<file:title>Episode 01</file:title>\r\n"
                               "\t\t\t\t<file:name>Episode 01</file:name>\r\n"
                               "\t\t\t\t<file:path>D:\\Anime\\SK</file:path>\r\n"
                               "\t\t\t\t<file:size>734003200</file:size>\r\n"
                               // Formato stands after the first technical column and still is a file element
                               "\t\t\t\t<file:extension>.avi</file:extension>\r\n"
                               "\t\t\t\t<file:technical>\r\n" +
                               fixed_techinfo() + techinfo(11, "24:10") + techinfo(16, "XviD") + techinfo(12, "MP3") +
                               techinfo(13, "640x480") + techinfo(15, "23.976") + techinfo(0, "DivX5") +
                               "\t\t\t\t</file:technical>\r\n"
                               "\t\t\t</file>\r\n"
                               "\t\t</series:files>\r\n"
                               "\t\t<series:listed>1</series:listed>\r\n"
                               "\t\t<series:title>shnen knuckle!</series:title>\r\n"
                               "\t\t<series:type>tv</series:type>\r\n"
                               "\t\t<series:total>26</series:total>\r\n"
                               "\t\t<series:dub>8</series:dub>\r\n"
                               "\t\t<series:dub>19</series:dub>\r\n"
                               "\t\t<series:sub>31</series:sub>\r\n"
                               "\t\t<series:genre>28</series:genre>\r\n"
                               "\t\t<series:genre>0</series:genre>\r\n"
                               "\t\t<series:group>fansub-x</series:group>\r\n"
                               "\t\t<series:comment>great show.second line</series:comment>\r\n"
                               "\t</series>\r\n</Ostrig>\r\n";
  EXPECT_EQ(text, expected);
  // With one series and one file, position and maximum both end at 1, which shows that the
  // progress reaches its end.
  EXPECT_EQ(host.series_max, 1);
  EXPECT_EQ(host.series_pos, 1);
  EXPECT_EQ(host.episodes_max, 1);

  // the imported list opens and holds what was imported
  series_list list;
  std::vector<std::string> groups;
  testing::recording_host reader;
  // Read from the file on disk rather than from the text in memory, so the saved file itself is
  // what has to open.
  const list_read_result read = read_list_file(dir.file("imported.ostrig"), list, groups, reader, import_day);
  ASSERT_TRUE(read.ok()) << read.message;
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].get_title(), "shnen knuckle!");
  EXPECT_EQ(list[0].get_total(), 26);
  ASSERT_EQ(list[0].get_files().size(), 1u);
  EXPECT_EQ(list[0].get_files()[0].extension, ".avi");
  // Ten entries: the four fixed ones (1, 2, 3 and 10) and six from the columns (11, 16, 12, 13, 15
  // and 0).
  EXPECT_EQ(list[0].get_files()[0].technical.size(), 10u);
}

// Series rows with one file table; each case checks lines of the imported list.
struct series_case {
  const char* what;
  std::vector<jet_value> series;  // Id .. Comments
  // Pieces of text that must occur somewhere in the list, and below them pieces that must not.
  std::vector<std::string> present;
  std::vector<std::string> absent;
};

// Each case builds a fresh database with a single series and looks for pieces of the imported
// text, then has the list reader open the whole.
TEST(ListMakerImport, SeriesValues) {
  // Fills the ten cells of a series row: the Id is always "1", the five arguments go to cells 1,
  // 3, 4, 6 and 9, and the others stay null.
  auto row = [](jet_value nombre, jet_value num, jet_value dub, jet_value genero, jet_value comments) {
    return std::vector<jet_value>{"1",          nombre, std::nullopt, num,          dub,
                                  std::nullopt, genero, std::nullopt, std::nullopt, comments};
  };
  // Line ends are dropped without a space in their place, so "one", "two" and "three" run
  // together. "Italiano/Alem\xE1n" is split at the slash and gives two dub elements in the order
  // of the text, 18 and then 13.
  const std::vector<series_case> cases = {
      {"no file rows: empty files element and listed 0",
       row("A", std::nullopt, std::nullopt, std::nullopt, std::nullopt),
       {"\t\t<series:files>\r\n\t\t</series:files>\r\n\t\t<series:listed>0</series:listed>\r\n"},
       {"<file>"}},
      {"?? in Num_Eps writes no total",
       row("A", std::nullopt, std::nullopt, std::nullopt, std::nullopt),
       {},
       {"series:total"}},
      {"Italiano/Alem\xE1n",
       row("A", std::nullopt, "Italiano/Alem\xE1n", std::nullopt, std::nullopt),
       {"\t\t<series:dub>18</series:dub>\r\n\t\t<series:dub>13</series:dub>\r\n"},
       {}},
      {"a title that begins with a line end",
       row("\r\nTitle", std::nullopt, std::nullopt, std::nullopt, std::nullopt),
       {"\t\t<series:title>title</series:title>\r\n"},
       {}},
      {"several comment lines become one",
       row("A", std::nullopt, std::nullopt, std::nullopt, "one\r\ntwo\nthree"),
       {"\t\t<series:comment>onetwothree</series:comment>\r\n"},
       {}},
      {"an empty cell writes nothing",
       row("", std::nullopt, std::nullopt, "", std::nullopt),
       {},
       {"series:title", "series:genre"}},
  };
  for (const series_case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::temp_folder dir;
    jet_table series{"TablaAnimes", testing::listmaker_series_columns(), {c.series}};
    if (std::string(c.what).rfind("??", 0) == 0) {
      series.columns[3].type = jet_type::text;  // a text column holding "??"
      series.rows[0][3] = "??";
    }
    // The file table exists but has no rows, which is different from a missing table: that one is
    // reported to the user, as StopsAndFailures checks.
    jet_table files{"TablaFicheros", testing::listmaker_file_columns(), {}};
    const std::string db = write_checked(dir, "s.mdb", {series, files});
    recording_import_host host;
    listmaker_import_result r;
    const std::string text = import_file(dir, db, host, r);
    ASSERT_TRUE(r.ok()) << r.reason;
    for (const auto& p : c.present) EXPECT_NE(text.find(p), std::string::npos) << p;
    for (const auto& a : c.absent) EXPECT_EQ(text.find(a), std::string::npos) << a;
    series_list list;
    std::vector<std::string> groups;
    testing::recording_host reader;
    // Even a series with next to nothing filled in must give a list that opens.
    EXPECT_TRUE(read_list_bytes(text, "x", list, groups, reader, import_day).ok());
  }
}

// Compares the complete file element for rows with just a few cells filled, so an element too many
// shows up as well as one too few.
TEST(ListMakerImport, FileRowValues) {
  const int columns = 16;
  // Builds a file row from pairs of position and value. Cell 0 is the row's own Id and cell 1 the
  // Id of its series, "1" as in the series table below; cells not named stay null.
  auto file = [&](std::initializer_list<std::pair<int, jet_value>> cells) {
    std::vector<jet_value> r(columns);
    r[0] = "1";
    r[1] = "1";
    for (const auto& [i, v] : cells) r[static_cast<std::size_t>(i)] = v;
    return r;
  };
  struct file_case {
    const char* what;
    std::vector<jet_value> row;
    std::string expected;        // the whole file element
    bool formato_at_11 = false;  // Formato and Canales change places
  };
  // The first two cases both fill Canales, once moved to position 6 and once in its own place at
  // 11. It has no entry of its own, yet a filled one opens the technical block, so the block
  // depends on the column's name and not its position. The last case shows that Formato, being no
  // technical column, opens none.
  const std::vector<file_case> cases = {
      {"only position 6 filled: the four fixed technical rows", file({{6, "x"}}),
       "\t\t\t<file>\r\n\t\t\t\t<file:technical>\r\n" + fixed_techinfo() +
           "\t\t\t\t</file:technical>\r\n\t\t\t</file>\r\n",
       true},
      {"only position 11 filled: the same", file({{11, "x"}}),
       "\t\t\t<file>\r\n\t\t\t\t<file:technical>\r\n" + fixed_techinfo() +
           "\t\t\t\t</file:technical>\r\n\t\t\t</file>\r\n"},
      {"CR LF inside Nombre and Carpeta", file({{2, "Ep\r\n01"}, {3, "D:\\x\ny"}}),
       "\t\t\t<file>\r\n\t\t\t\t<file:title>Ep01</file:title>\r\n\t\t\t\t<file:name>Ep01</file:name>\r\n"
       "\t\t\t\t<file:path>D:\\xy</file:path>\r\n\t\t\t</file>\r\n"},
      {"a size that is no whole number and an empty Formato", file({{4, "12.5"}, {6, ""}}),
       "\t\t\t<file>\r\n\t\t\t</file>\r\n"},
  };
  for (const file_case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::temp_folder dir;
    auto columns_used = testing::listmaker_file_columns();
    // Only the column definitions change places. The cells stay where they are, so the "x" at
    // position 6 now falls under Canales.
    if (c.formato_at_11) std::swap(columns_used[6], columns_used[11]);
    std::vector<jet_value> row = c.row;
    // The one series that the file row belongs to; without it the row would have nowhere to be
    // written.
    jet_table series{"TablaAnimes",
                     testing::listmaker_series_columns(),
                     {{"1", "A", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                       std::nullopt, std::nullopt}}};
    jet_table files{"TablaFicheros", columns_used, {row}};
    const std::string db = write_checked(dir, "f.mdb", {series, files});
    recording_import_host host;
    listmaker_import_result r;
    const std::string text = import_file(dir, db, host, r);
    ASSERT_TRUE(r.ok()) << r.reason;
    // With a single file row, the text from the first file element up to the closing series:files
    // is exactly that row's element.
    const auto begin = text.find("\t\t\t<file>");
    const auto end = text.find("\t\t</series:files>");
    ASSERT_NE(begin, std::string::npos);
    EXPECT_EQ(text.substr(begin, end - begin), c.expected);
  }
}

TEST(ListMakerImport, SizeTextIsNoNumber) {
  // "700 MB" in a text column would make the list unopenable: no size is written
  testing::temp_folder dir;
  auto cols = testing::listmaker_file_columns();
  // A numeric column could not hold "700 MB", so the size column is made a text column for this
  // test.
  cols[4].type = jet_type::text;
  jet_table series{"TablaAnimes", testing::listmaker_series_columns(), {{"1", "A", {}, {}, {}, {}, {}, {}, {}, {}}}};
  std::vector<jet_value> row(16);
  row[0] = "1", row[1] = "1", row[2] = "a", row[4] = "700 MB";
  // Both rows belong to the same series and differ in the size alone, so one import shows a
  // refused size next to an accepted one.
  std::vector<jet_value> row2 = row;
  // Digits with leading zeros are a whole number and are written in their plain form, "0042" as
  // 42.
  row2[4] = "0042";
  jet_table files{"TablaFicheros", cols, {row, row2}};
  const std::string db = write_checked(dir, "z.mdb", {series, files});
  recording_import_host host;
  listmaker_import_result r;
  const std::string text = import_file(dir, db, host, r);
  ASSERT_TRUE(r.ok());
  // The digits must not turn up anywhere: the size is left out altogether, not cut down to 700.
  EXPECT_EQ(text.find("700"), std::string::npos);
  EXPECT_NE(text.find("<file:size>42</file:size>"), std::string::npos);
  series_list list;
  std::vector<std::string> groups;
  testing::recording_host reader;
  // Opening the list again is the point of the test, since a size that is no number would stop the
  // reader.
  EXPECT_TRUE(read_list_bytes(text, "x", list, groups, reader, import_day).ok());
}

// Walks through the ways an import can end without a full list, checking the status, what the user
// is told and what is left on disk.
TEST(ListMakerImport, StopsAndFailures) {
  testing::temp_folder dir;
  // One host serves all the cases, so its messages are cleared wherever a case counts them and an
  // earlier one may have left some.
  recording_import_host host;
  listmaker_import_result r;

  // a missing source
  EXPECT_EQ(import_file(dir, dir.file("missing.mdb"), host, r), "");
  EXPECT_EQ(r.status, listmaker_import_status::no_source);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].first, "File is not exist");

  // a file that is no database at all, and a truncated one
  host.messages.clear();
  const auto text_file = dir.write("notes.mdb", "just some text\r\n");
  // The missing file above and this unusable one have statuses of their own: no_source against
  // no_database.
  EXPECT_EQ(import_file(dir, text_file.string(), host, r), "");
  EXPECT_EQ(r.status, listmaker_import_status::no_database);
  const std::string whole = testing::jet4_file(testing::listmaker_example());
  // The cuts fall inside the first page, ten bytes into page 2, where the catalog's definition
  // stands, and one page of 4096 bytes before the end. The first two damage the beginning of the
  // database, while the last leaves the catalog's definition whole.
  for (std::size_t cut : {std::size_t{100}, std::size_t{4096 * 2 + 10}, whole.size() - 4096}) {
    const auto cut_file = dir.write("cut.mdb", whole.substr(0, cut));
    host.messages.clear();
    import_file(dir, cut_file.string(), host, r);
    // either nothing is written, or the file rows that could not be read were reported
    EXPECT_TRUE(r.status != listmaker_import_status::written || (r.unreadable_files > 0 && !host.messages.empty()))
        << cut;
    // The temporary file next to the target must be gone however the import ended.
    EXPECT_FALSE(std::filesystem::exists(dir.file("imported.ostrig.tmp"))) << cut;
  }

  // no series table
  host.messages.clear();
  // A sound database that merely lacks TablaAnimes, so the refusal comes from the missing table
  // and not from damage.
  jet_table other{"Other", {{"Id", jet_type::long_integer}}, {{"1"}}};
  const std::string no_series = write_checked(dir, "other.mdb", {other});
  EXPECT_EQ(import_file(dir, no_series, host, r), "");
  EXPECT_EQ(r.status, listmaker_import_status::no_series);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].first, "Could not open - List Maker Pro File");
  // The second text of the message names the table that was looked for.
  EXPECT_NE(host.messages[0].second.find("TablaAnimes"), std::string::npos);

  // an empty series table writes nothing, and leaves an existing target alone
  host.messages.clear();
  const std::string empty = write_checked(dir, "empty.mdb",
                                          {{"TablaAnimes", testing::listmaker_series_columns(), {}},
                                           {"TablaFicheros", testing::listmaker_file_columns(), {}}});
  testing::write_bytes(dir.file("kept.ostrig"), "old");
  // Called directly, because import_file() would remove the target before the import and there
  // would be nothing left to keep.
  r = import_listmaker_file(empty, dir.file("kept.ostrig"), import_day, host);
  EXPECT_EQ(r.status, listmaker_import_status::empty);
  EXPECT_EQ(testing::read_bytes(dir.file("kept.ostrig")), "old");
  EXPECT_TRUE(host.messages.empty());

  // no file table: every series is written with listed 0, the reason told once
  jet_table series{"TablaAnimes",
                   testing::listmaker_series_columns(),
                   {{"1", "A", {}, {}, {}, {}, {}, {}, {}, {}}, {"2", "B", {}, {}, {}, {}, {}, {}, {}, {}}}};
  // The host needs no clearing here: the empty import above has left no message, so the single one
  // counted below comes from this import.
  const std::string no_files = write_checked(dir, "nofiles.mdb", {series});
  const std::string text = import_file(dir, no_files, host, r);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.series, 2);
  // Counted once for each of the two series, although the user sees one message.
  EXPECT_EQ(r.unreadable_files, 2);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].first, "Could not open TablaFicheros");
  EXPECT_NE(text.find("<series:listed>0</series:listed>"), std::string::npos);

  // the database as its own target, spelt another way: refused, the database intact
  const std::string before = testing::read_bytes(no_files);
  // The "./" makes the two path texts differ while they name the same file, so comparing the texts
  // alone would not notice it. The database's bytes are compared afterwards to show that nothing
  // was written over it.
  r = import_listmaker_file(no_files, dir.file("./nofiles.mdb"), import_day, host);
  EXPECT_EQ(r.status, listmaker_import_status::not_saved);
  EXPECT_EQ(testing::read_bytes(no_files), before);

  // a target folder that does not exist: reported, nothing written
  r = import_listmaker_file(no_files, dir.file("no/such/folder/x.ostrig"), import_day, host);
  EXPECT_EQ(r.status, listmaker_import_status::not_saved);
  // The caller gets a reason to show, not just the status.
  EXPECT_FALSE(r.reason.empty());
}

// An import of a damaged file may end either way, with a list that opens or with a refusal that is
// explained, but the test process must survive it.
TEST(ListMakerImport, DamagedDatabasesGiveAMessage) {
  // The example database, damaged in three ways libmdb does not guard against: the page
  // map of the catalog or of the series table is a row of no bytes (reading such a file
  // with libmdb ends the process: mdb-export dies on it), or the first series row's second
  // text ends before it begins (a value of negative size).
  constexpr std::size_t page = 4096;
  std::string whole = testing::jet4_file(testing::listmaker_example());
  // page 1 holds the catalog's map as row 0; a second row of no bytes is added
  whole[page + 12] = 2;
  // Each row's start is a two-byte offset, row 0's at 14 and row 1's at 16. A row reaches up to
  // where the one before it starts, so giving row 1 the same start as row 0 leaves it no bytes.
  // Row 0 itself is unchanged.
  whole[page + 16] = whole[page + 14];
  whole[page + 17] = whole[page + 15];
  // Works on a copy, so each case carries its own damage and the added empty row, but not the
  // damage of the others.
  auto patched = [&](std::size_t at, std::initializer_list<unsigned char> bytes) {
    std::string b = whole;
    for (unsigned char c : bytes) b[at++] = static_cast<char>(c);
    return b;
  };
  // The last byte of page 6: 6 * 4096 + 4095 = 28671. Rows are laid out from the end of the page,
  // and the parts needed here are at the end of the row, so they are found by counting backwards.
  const std::size_t series_row_end = 6 * page + page - 1;   // the one row of the series' data page
  // The null mask of ten columns takes 2 bytes (28670 and 28671) and the count 2 more (28668 and
  // 28669), so the first offset begins at 28666. The offsets run downwards, which puts the next at
  // 28664, where the last case writes the value 2.
  const std::size_t first_offset = series_row_end - 2 - 3;  // before the null mask and the count
  struct damage {
    const char* what;
    std::string bytes;
  };
  // The four bytes at offset 55 of a table's definition page point to its page map: a row number,
  // then a three-byte page number with the low byte first. 01 01 00 00 is therefore row 1 of page
  // 1, the empty row added above. Page 2 defines the catalog and page 4 the series table.
  const std::vector<damage> cases = {
      {"catalog with an empty page map", patched(2 * page + 55, {0x01, 0x01, 0x00, 0x00})},
      {"series table with an empty page map", patched(4 * page + 55, {0x01, 0x01, 0x00, 0x00})},
      {"a value of negative size", patched(first_offset - 2, {0x02, 0x00})},
  };
  for (const damage& d : cases) {
    SCOPED_TRACE(d.what);
    testing::temp_folder dir;
    const auto db = dir.write("damaged.mdb", d.bytes);
    recording_import_host host;
    listmaker_import_result r;
    const std::string text = import_file(dir, db.string(), host, r);
    // When the import claims success, its list has to open; when it does not, there must be an
    // explanation and no text.
    if (r.ok()) {
      series_list list;
      std::vector<std::string> groups;
      testing::recording_host reader;
      EXPECT_TRUE(read_list_bytes(text, "x", list, groups, reader, import_day).ok());
    } else {
      EXPECT_TRUE(!r.reason.empty() || !host.messages.empty());
      EXPECT_EQ(text, "");
    }
  }
}

// The catalog is opened before the hook is set, so the opening runs normally and the hang strikes
// when the table is read.
TEST(JetReader, AReaderThatHangsIsEndedAndTheDatabaseCountsAsUnreadable) {
  testing::temp_folder dir;
  jet_table t{"T", {{"Id", jet_type::long_integer}}, {{"1"}}};
  const std::string db = write_checked(dir, "t.mdb", {t});
  std::string error;
  std::unique_ptr<import_catalog> catalog = open_jet_database(db, error);
  ASSERT_TRUE(catalog) << error;
  // The limit and the hook are globals shared by all tests in the program, so the old limit is
  // kept and put back. 300 ms keeps the wait for the hanging process short.
  const auto limit = jet_reader_quiet_limit;
  jet_reader_quiet_limit = std::chrono::milliseconds(300);
  // the library stuck inside the table: the reading process never answers
  jet_reader_start_hook = [] {
    while (true) ::pause();
  };
  EXPECT_FALSE(catalog->open_table("T", error));
  // Both are restored before the remaining checks, so the second reading runs under normal
  // conditions.
  jet_reader_start_hook = nullptr;
  jet_reader_quiet_limit = limit;
  EXPECT_NE(error.find("could not be read"), std::string::npos) << error;
  // the next reading works again
  catalog = open_jet_database(db, error);
  ASSERT_TRUE(catalog) << error;
  // The process that was ended leaves nothing behind that would block a new one.
  EXPECT_TRUE(catalog->open_table("T", error)) << error;
}

TEST(JetReader, ACatalogWithoutItsPageMapIsRefused) {
  // Found by fuzzing: the catalog's page map is missing, and the library, walking the
  // catalog's pages through it, read address 0. Both readings refuse the file.
  const std::string db = testing::fixture("jet_catalog_without_page_map.mdb").string();
  // The same file goes through both ways of reading, which must refuse it with the same words.
  for (bool in_process : {false, true}) {
    SCOPED_TRACE(in_process ? "read in process" : "read in a reading process");
    std::string error;
    EXPECT_FALSE(in_process ? open_jet_database_in_process(db, error) : open_jet_database(db, error));
    EXPECT_EQ(error, "The catalog of the database cannot be read.");
  }
}

TEST(JetReader, ASlowReadThatGoesOnIsNotTakenForAHang) {
  // A big table on a slow machine: loading takes many times the quiet limit, but rows keep
  // coming, so the reading process is left to finish.
  testing::temp_folder dir;
  jet_table t{"T", {{"Id", jet_type::long_integer}}, {}};
  // The Ids run from 0 to 599, so the first row read back must be "0".
  for (int i = 0; i < 600; ++i) t.rows.push_back({std::to_string(i)});
  const std::string db = write_checked(dir, "slow.mdb", {t});
  std::string error;
  std::unique_ptr<import_catalog> catalog = open_jet_database(db, error);
  ASSERT_TRUE(catalog) << error;
  const auto limit = jet_reader_quiet_limit;
  // The limit measures the silence between rows and not the whole reading: the gaps are about 5
  // ms, far below 1000, while the total of about 3000 ms is well above it.
  jet_reader_quiet_limit = std::chrono::milliseconds(1000);
  jet_reader_row_hook = [] { ::usleep(5000); };  // 600 rows: about 3 s
  auto rs = catalog->open_table("T", error);
  // Hook and limit are put back before the assertions, because a failed ASSERT_TRUE leaves the
  // test at once and would hand both on to the tests after it.
  jet_reader_row_hook = nullptr;
  jet_reader_quiet_limit = limit;
  ASSERT_TRUE(rs) << error;
  ASSERT_EQ(rs->record_count(), 600u);
  EXPECT_EQ(rs->row(), (std::vector<import_cell>{"0"}));
}

// Checks that the import does not depend on the column types it usually meets.
TEST(ListMakerImport, ColumnsOfOtherTypes) {
  // a text key in the series table, a floating-point key and a memo name in the file
  // table: the keys meet by their text, every value is written as text
  testing::temp_folder dir;
  auto series_columns = testing::listmaker_series_columns();
  series_columns[0].type = jet_type::text;
  series_columns[1].type = jet_type::long_integer;
  auto file_columns = testing::listmaker_file_columns();
  file_columns[1].type = jet_type::real;
  file_columns[2].type = jet_type::memo;
  // The key is the text "7" here and a floating-point 7 in the file table. They match only if the
  // number is written as "7" and not as "7.0"; the listed count of 1 below shows that they did.
  jet_table series{"TablaAnimes", series_columns, {{"7", "1234", {}, {}, {}, {}, {}, {}, {}, {}}}};
  std::vector<jet_value> row(16);
  // Long enough to show that a memo reaches the title uncut.
  row[0] = "1", row[1] = "7", row[2] = std::string(3000, 'n');
  jet_table files{"TablaFicheros", file_columns, {row}};
  const std::string db = write_checked(dir, "types.mdb", {series, files});
  recording_import_host host;
  listmaker_import_result r;
  const std::string text = import_file(dir, db, host, r);
  ASSERT_TRUE(r.ok()) << r.reason;
  EXPECT_NE(text.find("<series:title>1234</series:title>"), std::string::npos);
  EXPECT_NE(text.find("<series:listed>1</series:listed>"), std::string::npos);
  EXPECT_NE(text.find("<file:title>" + std::string(3000, 'n') + "</file:title>"), std::string::npos);
}

TEST(JetReader, ValuesAsText) {
  testing::temp_folder dir;
  // Far larger than a page of 4096 bytes, so the memo has to be gathered from several pages.
  const std::string long_memo(40000, 'm');
  // The first row takes the lowest or highest value of the integer types, the second has nulls and
  // an empty text.
  jet_table t{"T",
              {{"Id", jet_type::long_integer},
               {"Small", jet_type::byte},
               {"Short", jet_type::integer},
               {"Real", jet_type::real},
               {"Single", jet_type::single},
               {"When", jet_type::datetime},
               {"Yes", jet_type::boolean},
               {"Name", jet_type::text, 50},
               {"Memo", jet_type::memo}},
              {{"-2147483648", "255", "-32768", "734003200", "0.5", "45356.5", "1", "Tama\xF1o \x80\x99", long_memo},
               {"1", std::nullopt, std::nullopt, "1e20", std::nullopt, "2", "0", "", "short"}}};
  // read in a reading process (the program) and in the caller (the fuzz target): the same
  for (const auto& [compress, in_process] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
    SCOPED_TRACE(std::string(compress ? "compressed texts" : "plain texts") +
                 (in_process ? ", read in process" : ", read in a reading process"));
    testing::jet_options options;
    options.compress_text = compress;
    // The database is written anew on each round; the two rounds with the same compression use the
    // same file name.
    const std::string db = write_checked(dir, compress ? "c.mdb" : "p.mdb", {t}, options);
    std::string error;
    auto catalog = in_process ? open_jet_database_in_process(db, error) : open_jet_database(db, error);
    ASSERT_TRUE(catalog) << error;
    auto rs = catalog->open_table("T", error);
    ASSERT_TRUE(rs) << error;
    EXPECT_EQ(rs->columns(),
              (std::vector<std::string>{"Id", "Small", "Short", "Real", "Single", "When", "Yes", "Name", "Memo"}));
    ASSERT_EQ(rs->record_count(), 2u);
    // Dates are stored as days since 30 December 1899, with the time as a fraction: 45356.5 is
    // noon on 5 March 2024. The text keeps its Windows-1252 bytes, \xF1, \x80 and \x99.
    const std::vector<import_cell> first = {
        "-2147483648",        "255",    "-32768", "734003200", "0.5", "2024-03-05 12:00:00", "True",
        "Tama\xF1o \x80\x99", long_memo};
    EXPECT_EQ(rs->row(), first);
    rs->move_next();
    // Day 2 is 1 January 1900, and a date at midnight is written without a time. The null cells
    // stay without a value while the empty name is an empty text, a difference the import relies
    // on to be told apart here.
    const std::vector<import_cell> second = {"1",          std::nullopt, std::nullopt, "1e+20", std::nullopt,
                                             "1900-01-01", "False",      "",           "short"};
    EXPECT_EQ(rs->row(), second);
    rs->move_next();
    EXPECT_TRUE(rs->eof());
    EXPECT_FALSE(catalog->open_table("t", error)) << "names are compared exactly";
  }
}

// Ten thousand file rows fill some hundreds of data pages; each series gets its own.
TEST(ListMakerImport, TenThousandFileRows) {
  testing::temp_folder dir;
  const std::string db = dir.file("big.mdb");
  // Written without the check by mdbtools that the smaller databases get; two series with 5000
  // files each.
  testing::write_jet4_file(db, testing::listmaker_generated(2, 5000));
  recording_import_host host;
  listmaker_import_result r;
  const std::string text = import_file(dir, db, host, r);
  ASSERT_TRUE(r.ok()) << r.reason;
  EXPECT_EQ(r.series, 2);
  // 5000 and not 10000, as the episodes are counted for each series separately.
  EXPECT_EQ(host.episodes_max, 5000);
  series_list list;
  std::vector<std::string> groups;
  testing::recording_host reader;
  ASSERT_TRUE(read_list_bytes(text, "x", list, groups, reader, import_day).ok());
  ASSERT_EQ(list.size(), 2u);
  // Equal halves show that no file row was lost or put under the other series.
  EXPECT_EQ(list[0].get_files().size(), 5000u);
  EXPECT_EQ(list[1].get_files().size(), 5000u);
}

}  // namespace
}  // namespace kelvbook
