// A large list is read in pieces cut at its series lines and joined in file order. Whatever
// the cuts and the threads, every read must give exactly what reading the file in one piece
// gives: the same records, groups, summary, failure and line, and the host's calls in the
// same order. Small pieces, forced through the plan, put every kind of line at and around the
// cuts.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>

#include "kelvbook/document/line_reader.h"
#include "kelvbook/document/list_file.h"
#include "kelvbook/document/list_read_plan.h"
#include "kelvbook/tests/document/recording_host.h"
#include "kelvbook/tests/test_support.h"

// A namespace of its own: the unity build puts the tests' helpers side by side.
namespace kelvbook::list_pieces_test {
namespace {

using testing::fixture;
using testing::read_bytes;
using testing::temp_folder;
using testing::test_today;

// Every host call in order, the positions of the progress dialog included.
class call_log : public list_read_host {
 public:
  std::vector<std::string> calls;      // without the positions
  std::vector<std::string> positions;  // "show N" and every position, in order

  void not_a_list(const std::string&) override { calls.push_back("not_a_list"); }
  void progress_show(int maximum) override {
    calls.push_back("progress_show " + std::to_string(maximum));
    positions.push_back("show " + std::to_string(maximum));
  }
  void progress_position(int position) override { positions.push_back(std::to_string(position)); }
  void progress_hide() override { calls.push_back("progress_hide"); }
  void group_name_added(const std::string& name) override { calls.push_back("group " + name); }
  void refill_grid(const series_list& list) override { calls.push_back("refill_grid " + std::to_string(list.size())); }
  void show_summary(const list_summary&) override { calls.push_back("show_summary"); }
  void list_opened(const std::string& path, const list_summary&) override { calls.push_back("list_opened " + path); }
  void overdue_lendings(int count) override { calls.push_back("overdue " + std::to_string(count)); }
  void update_recent_files(const std::string& path) override { calls.push_back("recent " + path); }
};

void put(std::ostream& out, std::string_view text) { out << text.size() << ':' << text << ' '; }

void put_item(std::ostream& out, const item& it) {
  for (const std::string* text : {&it.crc32, &it.name, &it.size, &it.extension, &it.sha1, &it.md5, &it.title, &it.path,
                                  &it.comment})
    put(out, *text);
  out << it.check << " rows " << it.technical.size() << ' ';
  for (const auto& row : it.technical) {
    out << row.id << ' ';
    put(out, row.value);
  }
}

void put_texts(std::ostream& out, const text_list& texts) {
  out << texts.size() << ' ';
  for (const std::string& t : texts) put(out, t);
}

// Every stored field of every series, in list order.
std::string list_contents(const series_list& list) {
  std::ostringstream out;
  for (const object& s : list) {
    out << "series ";
    for (std::string_view text : {s.stored_title(), std::string_view(s.stored_original()),
                                  std::string_view(s.stored_quality()), std::string_view(s.stored_group()),
                                  std::string_view(s.stored_location()), std::string_view(s.stored_type()),
                                  std::string_view(s.stored_link()), std::string_view(s.stored_image()),
                                  std::string_view(s.stored_screenshot())})
      put(out, text);
    out << s.get_listed() << ' ' << s.get_total() << ' ' << s.get_viewed() << ' ' << s.get_rating() << ' '
        << s.get_year() << ' ' << s.get_ongoing() << ' ';
    for (const list_date& d : {s.get_date_added(), s.get_date_modified()})
      out << d.day << '.' << d.month << '.' << d.year << ' ';
    for (const text_list* texts : {&s.comments(), &s.synopsis(), &s.dubs(), &s.subs(), &s.genres()})
      put_texts(out, *texts);
    out << "files " << s.files().size() << ' ';
    for (const item& f : s.files()) put_item(out, f);
    out << "folders " << s.folders().size() << ' ';
    for (const folder& d : s.folders()) {
      put(out, d.name);
      out << d.extras.size() << ' ';
      for (const item& x : d.extras) put_item(out, x);
    }
    const lendings& lend = s.lending();
    out << "lent " << lend.lent << ' ';
    put(out, lend.to);
    put_texts(out, lend.comments);
    out << lend.has_return_date << ' ' << lend.return_day << '.' << lend.return_month << '.' << lend.return_year
        << '\n';
  }
  return out.str();
}

// All a caller sees of one read.
struct read_outcome {
  list_read_result result;
  std::string list;
  std::vector<std::string> groups;
  call_log host;
  list_read_report report;
};

// The caller already knows one group name, which the list also uses.
const std::vector<std::string> known_groups = {"Fansub G"};

read_outcome read_bytes_with(const std::string& bytes, const list_read_plan& plan) {
  read_outcome out;
  series_list list;
  out.groups = known_groups;
  out.result = read_list_bytes(bytes, "list.ostrig", list, out.groups, out.host, test_today, plan, &out.report);
  out.list = list_contents(list);
  return out;
}

read_outcome read_file_with(const std::string& path, const list_read_plan& plan) {
  read_outcome out;
  series_list list;
  out.groups = known_groups;
  out.result = read_list_file(path, list, out.groups, out.host, test_today, plan, &out.report);
  out.list = list_contents(list);
  return out;
}

const list_read_plan in_one_piece{1, 0};

std::uint64_t bits(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// The read in pieces against the read in one piece.
// `count` series with titles in a shuffled order, `groups` groups and `files` files each, whose
// fields `fill` sets (the file, the series' index and the file's).
series_list numbered_list(int count, int groups, std::size_t files,
                          const std::function<void(item&, int, std::size_t)>& fill) {
  series_list list;
  for (int i = 0; i < count; ++i) {
    object s;
    s.set_title("Series " + std::to_string((i * 7919) % count));
    s.set_group("Group " + std::to_string(i % groups));
    std::vector<item> series_files(files);
    for (std::size_t f = 0; f < files; ++f) fill(series_files[f], i, f);
    s.set_files(series_files);
    list.push_back(std::move(s));
  }
  return list;
}

void expect_same(const read_outcome& whole, const read_outcome& pieces) {
  ASSERT_EQ(whole.report.pieces, whole.result.status == list_read_status::not_a_list ? 0u : 1u);
  EXPECT_EQ(pieces.result.status, whole.result.status);
  EXPECT_EQ(pieces.result.message, whole.result.message);
  EXPECT_EQ(pieces.result.line, whole.result.line);
  EXPECT_EQ(pieces.result.ui_text_slot, whole.result.ui_text_slot);
  EXPECT_EQ(pieces.result.overdue_lendings, whole.result.overdue_lendings);
  const list_summary &a = whole.result.summary, &b = pieces.result.summary;
  EXPECT_EQ(b.series_count, a.series_count);
  EXPECT_EQ(b.complete_series, a.complete_series);
  EXPECT_EQ(b.total_episodes, a.total_episodes);
  EXPECT_EQ(b.listed_episodes, a.listed_episodes);
  EXPECT_EQ(b.list_files, a.list_files);
  EXPECT_EQ(bits(b.total_size), bits(a.total_size));
  EXPECT_EQ(b.size_text, a.size_text);
  EXPECT_EQ(pieces.list, whole.list);
  EXPECT_EQ(pieces.groups, whole.groups);
  EXPECT_EQ(pieces.host.calls, whole.host.calls);

  // The progress dialog may move less often, but it ends where the whole read leaves it and
  // goes back only to the 0 that follows its showing.
  std::vector<std::string> shows_whole, shows_pieces;
  for (const std::string& p : whole.host.positions)
    if (p.starts_with("show")) shows_whole.push_back(p);
  long last = -1;
  bool after_show = false;
  for (const std::string& p : pieces.host.positions) {
    if (p.starts_with("show")) {
      shows_pieces.push_back(p);
      after_show = true;
      continue;
    }
    const long at = std::stol(p);
    if (!after_show) {
      EXPECT_GE(at, last) << "the progress went back";
    }
    after_show = false;
    last = at;
  }
  EXPECT_EQ(shows_pieces, shows_whole);
  if (!whole.host.positions.empty()) {
    ASSERT_FALSE(pieces.host.positions.empty());
    EXPECT_EQ(pieces.host.positions.back(), whole.host.positions.back());
  } else {
    EXPECT_TRUE(pieces.host.positions.empty());
  }
}

// Pieces of one series each (1 byte: every series line a cut), of a few series, of many, on
// the calling thread alone and on several.
const list_read_plan piece_plans[] = {{1, 1}, {1, 120}, {1, 1000}, {4, 1}, {3, 300}};

void expect_every_plan_agrees(const std::string& bytes, bool expect_read_on = false) {
  const read_outcome whole = read_bytes_with(bytes, in_one_piece);
  std::size_t series_lines = 0;
  for (std::size_t at = bytes.find("\n\t<series>\r\n"); at != std::string::npos; at = bytes.find("\n\t<series>\r\n", at + 1))
    ++series_lines;
  for (const list_read_plan& plan : piece_plans) {
    SCOPED_TRACE("threads " + std::to_string(plan.threads) + ", pieces of " + std::to_string(plan.piece_bytes));
    const read_outcome pieces = read_bytes_with(bytes, plan);
    expect_same(whole, pieces);
    if (plan.piece_bytes == 1 && series_lines >= 2) {
      EXPECT_GT(pieces.report.pieces, 1u);
      EXPECT_EQ(pieces.report.read_on, expect_read_on);
    }
  }
}

// One series block with the given lines inside.
std::string series(std::initializer_list<std::string_view> inside) {
  std::string out = "\t<series>\r\n";
  for (std::string_view l : inside) (out += l) += "\r\n";
  return out + "\t</series>\r\n";
}

std::string titled(std::string_view title, std::string_view group = "G") {
  return series({"\t\t<series:title>" + std::string(title) + "</series:title>",
                 "\t\t<series:group>" + std::string(group) + "</series:group>", "\t\t<series:files>", "\t\t\t<file>",
                 "\t\t\t\t<file:name>" + std::string(title) + ".avi</file:name>", "\t\t\t\t<file:size>100</file:size>",
                 "\t\t\t</file>", "\t\t</series:files>"});
}

std::string list_of(std::initializer_list<std::string> blocks, std::string_view head = "\t<count>3</count>\r\n",
                    std::string_view tail = "</Ostrig>\r\n") {
  std::string out = "<Ostrig>\r\n\t<version>3.0</version>\r\n" + std::string(head);
  for (const std::string& b : blocks) out += b;
  return out + std::string(tail);
}

// The fixture's series (every element the reader knows) three times over, after its head.
std::string fixture_three_times() {
  const std::string full = read_bytes(fixture("full.ostrig"));
  const std::size_t first = full.find("\t<series>");
  const std::size_t end = full.rfind("</Ostrig>");
  const std::string blocks = full.substr(first, end - first);
  return full.substr(0, first) + blocks + blocks + blocks + "</Ostrig>\r\n";
}

std::string without_cr(std::string text) {
  std::erase(text, '\r');
  return text;
}

TEST(ListFilePieces, WellFormedListsReadTheSameInAnyPieces) {
  const std::string three = fixture_three_times();
  const std::string long_title = "\t\t<series:title>" + std::string(30000, 'T') + "</series:title>";
  // 18 and 17 bytes of tags around the value: a line of exactly the limit, and one byte more.
  const std::string at_limit = "\t\t<series:comment>" + std::string(line_limit_default - 35, 'c') + "</series:comment>";
  const std::string past_limit = "\t\t<series:comment>" + std::string(line_limit_default - 34, 'c') + "</series:comment>";
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"fixture", read_bytes(fixture("full.ostrig"))},
      {"fixture three times", three},
      {"line feeds only", without_cr(three)},
      {"no line end after the last line", three.substr(0, three.size() - 2)},
      {"no count", list_of({titled("b"), titled("a"), titled("c")}, "")},
      {"counts between the series, one below 0",
       list_of({titled("a"), "\t<count>7</count>\r\n", titled("b"), "\t<count>-3</count>\r\n", titled("c")})},
      {"count after the last series", list_of({titled("a"), titled("b"), "\t<count>2</count>\r\n"}, "")},
      {"groups met in several pieces, one known to the caller",
       list_of({titled("a", "B"), titled("b", "Fansub G"), titled("c", "A"), titled("d", "B"), titled("e", "C")})},
      {"stray lines at the file level",
       list_of({titled("a"), "\r\n\t</series>\r\n\t<unknown>x</unknown>\r\n\r\n", titled("b"),
                "\t<series>junk after the tag\r\n\t</series>\r\n", "<series>\r\n</series>\r\n",
                std::string(64, '\t') + "<series>\r\n\t</series>\r\n", std::string(70, '\t') + "<series>\r\n\t</series>\r\n",
                "\t<series>\r\r\n\t</series>\r\n", titled("c")})},
      {"over-long lines around the cuts",
       list_of({series({long_title}), std::string(20000, 'x') + "\r\n", series({at_limit, past_limit, at_limit}),
                "\t<series:comment>" + std::string(12000, 'y') + "\r\n", titled("z")})},
      {"series with nothing in them", list_of({series({}), series({}), series({})})},
      {"closing lines of enclosing blocks end the inner ones",
       list_of({series({"\t\t<series:title>open file</series:title>", "\t\t<series:files>", "\t\t\t<file>",
                        "\t\t\t\t<file:name>f</file:name>"}),
                series({"\t\t<series:folders>", "\t\t\t<folder>", "\t\t\t\t<folder:extras>", "\t\t\t\t\t<extra>",
                        "\t\t\t\t\t\t<extra:technical>", "\t\t\t\t\t\t\t<techinfo>", "\t\t</series:folders>"}),
                titled("after")})},
      {"the root closed in the middle",
       list_of({titled("a"), "</Ostrig>\r\n", titled("ignored"), series({"\t\t<series:total>x</series:total>"})})},
      {"the root line closes an open series", list_of({titled("a"), "\t<series>\r\n\t\t<series:title>open</series:title>\r\n",
                                                       "</Ostrig>\r\n", titled("ignored")},
                                                      "\t<count>3</count>\r\n", "")},
      {"lendings overdue in several pieces",
       list_of({series({"\t\t<series:lent>", "\t\t\t<lent>", "\t\t\t\t<lent:date>", "\t\t\t\t\t<date>",
                        "\t\t\t\t\t\t<date:day>1</date:day>", "\t\t\t\t\t\t<date:month>1</date:month>",
                        "\t\t\t\t\t\t<date:year>2020</date:year>", "\t\t\t\t\t</date>", "\t\t\t\t</lent:date>",
                        "\t\t\t</lent>", "\t\t</series:lent>"}),
                titled("b"),
                series({"\t\t<series:lent>", "\t\t\t<lent>", "\t\t\t\t<lent:date>", "\t\t\t\t\t<date>",
                        "\t\t\t\t\t\t<date:day>2</date:day>", "\t\t\t\t\t\t<date:month>2</date:month>",
                        "\t\t\t\t\t\t<date:year>2021</date:year>", "\t\t\t\t\t</date>", "\t\t\t\t</lent:date>",
                        "\t\t\t</lent>", "\t\t</series:lent>"})})},
      {"a fraction among the sizes of a later piece",
       list_of({titled("a"), titled("b"),
                series({"\t\t<series:files>", "\t\t\t<file>", "\t\t\t\t<file:size>0.5</file:size>", "\t\t\t</file>",
                        "\t\t</series:files>"})})},
      // Whole sizes that reach 2^53 only together: each piece sums exactly, the joined sums
      // would be rounded in file order, where the summary sums in title order.
      {"sizes that reach 2^53 only together",
       list_of({series({"\t\t<series:title>z</series:title>", "\t\t<series:files>", "\t\t\t<file>",
                        "\t\t\t\t<file:size>9007199254740991</file:size>", "\t\t\t</file>", "\t\t</series:files>"}),
                series({"\t\t<series:title>a</series:title>", "\t\t<series:files>", "\t\t\t<file>",
                        "\t\t\t\t<file:size>2</file:size>", "\t\t\t</file>", "\t\t</series:files>"}),
                series({"\t\t<series:title>b</series:title>", "\t\t<series:files>", "\t\t\t<file>",
                        "\t\t\t\t<file:size>1</file:size>", "\t\t\t</file>", "\t\t</series:files>"})})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(read_bytes_with(c.text, in_one_piece).result.ok()) << read_bytes_with(c.text, in_one_piece).result.message;
    expect_every_plan_agrees(c.text);
  }

  // What the comparisons rest on, read in pieces of one series each.
  const read_outcome groups =
      read_bytes_with(list_of({titled("a", "B"), titled("b", "Fansub G"), titled("c", "A"), titled("d", "B")}), {1, 1});
  EXPECT_EQ(groups.groups, (std::vector<std::string>{"Fansub G", "B", "A"}));
  EXPECT_EQ(groups.host.calls, (std::vector<std::string>{"progress_show 3", "progress_hide", "group B", "group A",
                                                         "refill_grid 4", "show_summary", "list_opened list.ostrig",
                                                         "recent list.ostrig"}));
  EXPECT_EQ(groups.host.positions.back(), "4");
  for (const list_read_plan& plan : {in_one_piece, list_read_plan{1, 1}}) {
    const read_outcome sizes = read_bytes_with(cases[std::size(cases) - 1].text, plan);
    EXPECT_EQ(sizes.result.summary.total_size, 9007199254740994.0);  // 2 + 1 + (2^53 - 1), none rounded
  }
}

TEST(ListFilePieces, DamagedListsFailAtTheSameLineInAnyPieces) {
  const std::string three = fixture_three_times();
  auto replace_nth = [](std::string text, std::string_view from, std::string_view to, int nth) {
    std::size_t at = text.find(from);
    while (at != std::string::npos && nth-- > 0) at = text.find(from, at + 1);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  };
  const struct {
    const char* name;
    std::string text;
    list_read_status status;
  } cases[] = {
      {"a bad value in the last series", replace_nth(three, "<series:total>26</series:total>", "<series:total>2x</series:total>", 2),
       list_read_status::bad_value},
      {"a bad value in the first series and another later",
       replace_nth(replace_nth(three, "<date:day>1</date:day>", "<date:day>one</date:day>", 0), "<techinfo:id>31</techinfo:id>",
                   "<techinfo:id>-</techinfo:id>", 2),
       list_read_status::bad_value},
      {"a return date that is no calendar date in a later series",
       replace_nth(three, "<date:day>29</date:day>", "<date:day>30</date:day>", 1), list_read_status::bad_value},
      {"a bad count after the series", list_of({titled("a"), titled("b"), "\t<count>many</count>\r\n"}, ""),
       list_read_status::bad_value},
      {"a bad value before a damaged end", list_of({titled("a"), series({"\t\t<series:year>y</series:year>"}), titled("c")}, "", ""),
       list_read_status::bad_value},
      {"the end inside the last series", three.substr(0, three.rfind("\t</series>")), list_read_status::damaged},
      {"the end right after a series line", list_of({titled("a"), titled("b"), "\t<series>\r\n"}, "", ""),
       list_read_status::damaged},
      {"the end at the file level", list_of({titled("a"), titled("b")}, "", ""), list_read_status::damaged},
      {"nothing after the root line", "<Ostrig>\r\n", list_read_status::damaged},
      {"a root line without a line end", "<Ostrig>", list_read_status::damaged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const read_outcome whole = read_bytes_with(c.text, in_one_piece);
    EXPECT_EQ(whole.result.status, c.status) << whole.result.message;
    EXPECT_GT(whole.result.line, 0u);
    expect_every_plan_agrees(c.text);
  }
}

// Where a cut lies inside a block, the piece before it does not end at the file level and the
// rest is read in one piece from the last good cut.
TEST(ListFilePieces, CutsInsideABlockAreReadOnFromTheLastGoodCut) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"a series line inside a series",
       list_of({titled("a"), series({"\t\t<series:files>", "\t<series>", "\t\t\t<file>", "\t\t\t\t<file:name>x</file:name>",
                                     "\t\t\t</file>", "\t\t</series:files>", "\t\t<series:title>outer</series:title>"}),
                titled("c")})},
      {"a series without its closing line",
       list_of({titled("a"), "\t<series>\r\n\t\t<series:title>unclosed</series:title>\r\n", titled("b"), titled("c")})},
      {"a series without its closing line up to the end",
       list_of({titled("a"), "\t<series>\r\n\t\t<series:title>unclosed</series:title>\r\n", titled("b")}, "", "")},
      {"a series line inside a series, then a bad value",
       list_of({titled("a"), series({"\t\t<series:lent>", "\t<series>", "\t\t\t<lent>", "\t\t\t\t<lent:to>x</lent:to>",
                                     "\t\t\t</lent>", "\t\t</series:lent>"}),
                titled("c"), series({"\t\t<series:rating>r</series:rating>"})})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expect_every_plan_agrees(c.text, true);
  }
}

// A file cut at every line end and inside every line, in pieces of one series each.
TEST(ListFilePieces, FilesCutAnywhereFailAlike) {
  const std::string three = fixture_three_times();
  for (std::size_t at = 0; at < three.size(); ++at) {
    if (three[at] != '\n') continue;
    for (std::size_t cut : {at + 1, at - 4}) {
      const std::string text = three.substr(0, cut);
      const read_outcome whole = read_bytes_with(text, in_one_piece);
      for (const list_read_plan& plan : {list_read_plan{1, 1}, list_read_plan{1, 700}}) {
        SCOPED_TRACE("cut at byte " + std::to_string(cut) + ", pieces of " + std::to_string(plan.piece_bytes));
        expect_same(whole, read_bytes_with(text, plan));
      }
    }
  }
}

// The file is read at offsets, its cuts found through windows of a few KiB: a series line
// near the end of a window, and pieces of a written list on several threads.
TEST(ListFilePieces, FilesReadThroughWindowsAndRangesAgree) {
  temp_folder dir;
  std::string big = "\t<series>\r\n\t\t<series:title>big</series:title>\r\n";
  for (int i = 0; big.size() < 3 * list_read_cut_window; ++i) big += "\t\t<series:comment>line " + std::to_string(i) + "</series:comment>\r\n";
  big += "\t</series>\r\n";
  const std::string text = list_of({big, titled("after")});
  const std::string path = dir.file("big.ostrig");
  testing::write_bytes(path, text);
  const std::size_t start = text.find('\n') + 1;
  const std::size_t second = text.find("\t<series>\r\n\t\t<series:title>after");
  const read_outcome whole = read_file_with(path, in_one_piece);
  ASSERT_TRUE(whole.result.ok()) << whole.result.message;
  EXPECT_EQ(read_bytes_with(text, in_one_piece).list, whole.list);
  // Cuts aimed so that the second series line starts up to 100 bytes before a window's end.
  for (std::size_t d = 1; d <= 100; ++d) {
    const std::size_t target = second - list_read_cut_window + d;
    const list_read_plan plan{1, target - start};
    SCOPED_TRACE(d);
    const read_outcome pieces = read_file_with(path, plan);
    expect_same(whole, pieces);
    EXPECT_EQ(pieces.report.pieces, 2u);  // the second series line was found
  }

  // A list as the writer writes it, large enough for many pieces, on four threads.
  const series_list list = numbered_list(400, 13, 3, [](item& file, int i, std::size_t f) {
    file.name = "ep" + std::to_string(f) + ".mkv";
    file.size = std::to_string(1000 * i + static_cast<int>(f));
    file.technical = {{0, "23mn"}, {10, "Matroska"}};
  });
  const std::string written = dir.file("written.ostrig");
  ASSERT_TRUE(write_list_file(written, list));
  const read_outcome one = read_file_with(written, in_one_piece);
  ASSERT_TRUE(one.result.ok());
  for (const list_read_plan& plan : {list_read_plan{4, 1}, list_read_plan{4, 5000}, list_read_plan{2, 0}}) {
    const read_outcome pieces = read_file_with(written, plan);
    expect_same(one, pieces);
    if (plan.piece_bytes != 0) {
      EXPECT_GE(pieces.report.threads, 2u);
    }
  }
}

// Pieces of several MiB: each helper opens its heap for the piece's records before it parses
// (with glibc's malloc the room is also prepared for huge pages), and what one piece leaves of
// its room serves the next. The records must be those of the read in one piece.
TEST(ListFilePieces, LargePiecesFillTheirHelpersOpenedHeapsWithTheSameRecords) {
  temp_folder dir;
  const series_list list = numbered_list(4000, 17, 4, [](item& file, int i, std::size_t f) {
    file.name = "episode " + std::to_string(f) + " of series " + std::to_string(i) + ".mkv";
    file.size = std::to_string(700000LL * i + static_cast<long long>(f));
    file.comment = std::string(40 + (i * 13 + static_cast<int>(f)) % 200, 'c');
    for (int row = 0; row < 24; ++row)
      file.technical.push_back({row, "value " + std::to_string(row) + " of " + std::to_string(i)});
  });
  const std::string written = dir.file("large.ostrig");
  ASSERT_TRUE(write_list_file(written, list));
  const read_outcome one = read_file_with(written, in_one_piece);
  ASSERT_TRUE(one.result.ok()) << one.result.message;
  for (const list_read_plan& plan : {list_read_plan{2, std::size_t{6} << 20}, list_read_plan{3, std::size_t{9} << 20}}) {
    SCOPED_TRACE("threads " + std::to_string(plan.threads) + ", pieces of " + std::to_string(plan.piece_bytes));
    const read_outcome pieces = read_file_with(written, plan);
    expect_same(one, pieces);
    EXPECT_GE(pieces.report.pieces, 3u);
    EXPECT_GE(pieces.report.threads, 2u);
  }
}

TEST(ListFilePieces, SmallFilesAreReadInOnePieceOnTheCallingThread) {
  const std::string text = fixture_three_times();
  const read_outcome out = read_bytes_with(text, list_read_plan{});
  EXPECT_TRUE(out.result.ok());
  EXPECT_EQ(out.report.pieces, 1u);
  EXPECT_EQ(out.report.threads, 1u);
  EXPECT_GE(list_read_default_threads(), 1u);
  EXPECT_LE(list_read_default_threads(), list_read_max_threads);
}

}  // namespace
}  // namespace kelvbook::list_pieces_test
