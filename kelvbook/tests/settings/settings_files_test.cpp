// The settings files byte by byte, their read-back, and what bad input leaves.
#include <gtest/gtest.h>

#include "kelvbook/settings/draw_grid_file.h"
#include "kelvbook/settings/languages_file.h"
#include "kelvbook/settings/layouts_file.h"
#include "kelvbook/settings/options_file.h"
#include "kelvbook/settings/recent_list.h"
#include "kelvbook/settings/text_list_files.h"
#include "kelvbook/settings/user_info_file.h"
#include "kelvbook/settings/window_file.h"
#include "kelvbook/tests/test_support.h"

using namespace kelvbook;
using namespace kelvbook::settings;
using kelvbook::testing::read_bytes;
using kelvbook::testing::temp_folder;
using kelvbook::testing::write_bytes;

// Writes each settings file into a temporary folder, compares it byte for byte with the expected
// text, and reads it back into values. Other cases hand the readers damaged, cut off, empty or
// missing files and check which defaults remain and whether a fault is reported. The expected
// texts fix the format: one element per line, CRLF line ends, and a root element around the
// entries. The recent list's update rule is checked last, on plain vectors without a file. Every
// case that touches the disk has its own temp_folder, so no state passes between them.
TEST(OptionsFile, WrittenLineByLineAndReadBack) {
  temp_folder dir;
  options_values v;
  v.tip = true;
  v.lending_warn = true;
  v.md5 = true;
  // With both win_blue and old_style set, two bars lines are written, first the style name and
  // then the old style's colour. The reader keeps them as a list in file order, so their order has
  // to survive.
  v.win_blue = true;
  v.old_style = true;
  v.old_style_colour = 255;
  v.complete_colour = 32768;
  v.incomplete_colour = -16777201;
  v.ongoing_colour = 0;
  ASSERT_TRUE(write_options_file(dir.file("options.xml"), v));
  EXPECT_EQ(read_bytes(dir.file("options.xml")),
            "<options>\r\n\t<tip>true</tip>\r\n\t<toTray>false</toTray>\r\n"
            "\t<lendingWarn>true</lendingWarn>\r\n\t<updateCheck>false</updateCheck>\r\n"
            "\t<keepLocal>false</keepLocal>\r\n\t<techInfo>false</techInfo>\r\n"
            "\t<crc32>false</crc32>\r\n\t<sha1>false</sha1>\r\n\t<md5>true</md5>\r\n"
            "\t<bars>winBlue</bars>\r\n\t<bars>255</bars>\r\n"
            "\t<completeC>32768</completeC>\r\n\t<incompleteC>-16777201</incompleteC>\r\n"
            "\t<ongoingC>0</ongoingC>\r\n</options>\r\n");
  options_read r = read_options_file(dir.file("options.xml"));
  EXPECT_TRUE(r.tip);
  EXPECT_FALSE(r.to_tray);
  EXPECT_TRUE(r.lending_warn);
  EXPECT_TRUE(r.md5);
  EXPECT_EQ(r.bars, (std::vector<std::string>{"winBlue", "255"}));
  EXPECT_EQ(r.complete_colour, 32768);
  EXPECT_EQ(r.incomplete_colour, -16777201);
  // Zero is a real colour here. It is written out and must come back as a value, unlike an
  // unusable number, which leaves the field without one.
  EXPECT_EQ(r.ongoing_colour, 0);
}

// The comparison takes neither another case nor a trailing space, so "TRUE" and "true " both leave
// the option off. A number must be valid to its end: "12x" gives no value rather than 12.
// Indentation is optional and a bare line feed is enough to end a line.
TEST(OptionsFile, OnlyTheExactTrueSwitchesAnOptionOn) {
  temp_folder dir;
  write_bytes(dir.file("o.xml"),
              "<options>\n<toTray>TRUE</toTray>\n\t<tip>true </tip>\n<crc32>true</crc32>\n"
              "<completeC>12x</completeC>\n</options>\n<sha1>true</sha1>\n");
  options_read r = read_options_file(dir.file("o.xml"));
  EXPECT_FALSE(r.to_tray);
  EXPECT_FALSE(r.tip);
  EXPECT_TRUE(r.crc32);
  EXPECT_FALSE(r.sha1);  // after the closing root line
  EXPECT_FALSE(r.complete_colour.has_value());
}

TEST(WindowFile, WrittenAndReadBack) {
  temp_folder dir;
  // Height comes before width in these initialisers, so 546 is the height and 870 the width. The
  // second group is the layout window, whose tags carry an L at the end.
  window_values v{{true, 546, 870, 10, 20}, {false, 300, 400, -5, 7}};
  ASSERT_TRUE(write_window_file(dir.file("window.xml"), v));
  EXPECT_EQ(read_bytes(dir.file("window.xml")),
            "<window>\r\n\t<fullscreen>true</fullscreen>\r\n\t<height>546</height>\r\n"
            "\t<width>870</width>\r\n\t<top>10</top>\r\n\t<left>20</left>\r\n"
            "\t<fullscreenL>false</fullscreenL>\r\n\t<heightL>300</heightL>\r\n"
            "\t<widthL>400</widthL>\r\n\t<topL>-5</topL>\r\n\t<leftL>7</leftL>\r\n</window>\r\n");
  window_read r = read_window_file(dir.file("window.xml"));
  EXPECT_TRUE(r.main.maximised);
  EXPECT_EQ(r.main.width, 870);
  EXPECT_EQ(r.main.left, 20);
  EXPECT_FALSE(r.layout.maximised);
  EXPECT_EQ(r.layout.top, -5);
}

TEST(WindowFile, LinesBeyondTheShortLimitAreCut) {
  temp_folder dir;
  // The opening tag and the digits make 998 characters and the closing tag brings the line to
  // 1007, which is over the reader's limit. Without its closing tag the height counts as absent,
  // and what is left of the long line must not spoil the width line after it.
  write_bytes(dir.file("w.xml"),
              "<window>\n<height>" + std::string(990, '1') + "</height>\n" + "<width>640</width>\n</window>\n");
  window_read r = read_window_file(dir.file("w.xml"));
  EXPECT_FALSE(r.main.height.has_value());  // cut before its closing tag
  EXPECT_EQ(r.main.width, 640);
}

TEST(DrawGridFile, WidthsRoundTripWithHiddenColumns) {
  temp_folder dir;
  column_widths w{};
  for (int i = 0; i < list_column_count; ++i) w[static_cast<std::size_t>(i)] = 10 * i;
  // The tags count from 1 and the array from 0, so this hidden column is written as col4 with -1.
  // The value must come back as -1 and not as a missing width; the same goes for the 0 in col1.
  w[3] = -1;
  ASSERT_TRUE(write_draw_grid_file(dir.file("drawGrid.xml"), w));
  std::string expected = "<drawGrid>\r\n";
  for (int i = 0; i < list_column_count; ++i)
    expected += "\t<col" + std::to_string(i + 1) + ">" + std::to_string(w[static_cast<std::size_t>(i)]) + "</col" +
                std::to_string(i + 1) + ">\r\n";
  expected += "</drawGrid>\r\n";
  EXPECT_EQ(read_bytes(dir.file("drawGrid.xml")), expected);
  column_widths_read r = read_draw_grid_file(dir.file("drawGrid.xml"));
  for (int i = 0; i < list_column_count; ++i) EXPECT_EQ(r[static_cast<std::size_t>(i)], w[static_cast<std::size_t>(i)]);
}

// An empty text has no line at all, yet user:default is written even when it is 0. Since the
// reader leaves a text empty when its line is absent, the users still compare equal after the
// round trip.
TEST(UserInfoFile, EmptyTextsAreLeftOutAndReadBackEmpty) {
  temp_folder dir;
  std::vector<user> users{{"", "a@b.c", "", 1}, {"nick", "", "http://x", 0}};
  ASSERT_TRUE(write_user_info_file(dir.file("userInfo.xml"), users));
  EXPECT_EQ(read_bytes(dir.file("userInfo.xml")),
            "<users>\r\n\t<user>\r\n\t\t<user:email>a@b.c</user:email>\r\n"
            "\t\t<user:default>1</user:default>\r\n\t</user>\r\n\t<user>\r\n"
            "\t\t<user:nick>nick</user:nick>\r\n\t\t<user:website>http://x</user:website>\r\n"
            "\t\t<user:default>0</user:default>\r\n\t</user>\r\n</users>\r\n");
  std::vector<user> back;
  read_user_info_file(dir.file("userInfo.xml"), back);
  EXPECT_EQ(back, users);
}

// An entry joins the list only once its closing user line is read. The first user has no default
// line and gets 0; the second never closes, so its nick is lost with it.
TEST(UserInfoFile, MissingDefaultAndCutOffEntry) {
  temp_folder dir;
  write_bytes(dir.file("u.xml"),
              "<users>\n<user>\n<user:nick>a</user:nick>\n</user>\n<user>\n<user:nick>b</user:nick>\n");
  std::vector<user> back;
  read_user_info_file(dir.file("u.xml"), back);
  ASSERT_EQ(back.size(), 1u);  // the entry cut off by the end of the file is dropped
  EXPECT_EQ(back[0].nick, "a");
  EXPECT_EQ(back[0].default_, 0);
}

TEST(LanguagesFile, SelectedEntriesLoadWhileReading) {
  temp_folder dir;
  // The title is split after \xE7 because a hex escape takes in every hex digit that follows, and
  // the "a" of "ais" is one. The byte is not valid UTF-8 on its own and must pass through writing
  // and reading unchanged.
  std::vector<language> langs{{"English", "english.xml", 1},
                              {"Deutsch", "deutsch.xml", 1},
                              {"Fran\xE7"
                               "ais",
                               "fr.xml", 0}};
  ASSERT_TRUE(write_languages_file(dir.file("languages.xml"), langs));
  EXPECT_EQ(read_bytes(dir.file("languages.xml")),
            "<languages>\r\n\t<lang>\r\n\t\t<lang:title>English</lang:title>\r\n"
            "\t\t<lang:file>english.xml</lang:file>\r\n\t\t<lang:selected>1</lang:selected>\r\n"
            "\t</lang>\r\n\t<lang>\r\n\t\t<lang:title>Deutsch</lang:title>\r\n"
            "\t\t<lang:file>deutsch.xml</lang:file>\r\n\t\t<lang:selected>1</lang:selected>\r\n"
            "\t</lang>\r\n\t<lang>\r\n\t\t<lang:title>Fran\xE7"
            "ais</lang:title>\r\n"
            "\t\t<lang:file>fr.xml</lang:file>\r\n\t\t<lang:selected>0</lang:selected>\r\n"
            "\t</lang>\r\n</languages>\r\n");
  std::vector<language> back;
  std::vector<std::string> loaded;
  // The callback runs once for each entry with selected 1, in file order. Two entries are selected
  // here, so both files are loaded, one after the other, and the third is not.
  read_languages_file(dir.file("languages.xml"), back, [&](const std::string& f) { loaded.push_back(f); });
  EXPECT_EQ(back, langs);
  EXPECT_EQ(loaded, (std::vector<std::string>{"english.xml", "deutsch.xml"}));
  EXPECT_EQ(languages_text(back), read_bytes(dir.file("languages.xml")));
}

// The load happens at the selected line itself, not at the end of the entry. With selected placed
// first, the file name is still empty when the callback runs; x.xml is stored in the entry
// afterwards but triggers no second call. The writer therefore has to put the file line before the
// selected line.
TEST(LanguagesFile, SelectedBeforeFileLoadsWithTheNameReadSoFar) {
  temp_folder dir;
  write_bytes(dir.file("l.xml"),
              "<languages>\n<lang>\n<lang:selected>1</lang:selected>\n<lang:file>x.xml</lang:file>\n"
              "</lang>\n</languages>\n");
  std::vector<language> back;
  std::vector<std::string> loaded;
  read_languages_file(dir.file("l.xml"), back, [&](const std::string& f) { loaded.push_back(f); });
  EXPECT_EQ(loaded, std::vector<std::string>{""});
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].file, "x.xml");
}

// Directories are written before files, although both share the layout:files block. An empty
// designer still gets its element, unlike the empty texts of the user file. Comparing the whole
// layout at the end also covers the nested options and both lists.
TEST(LayoutsFile, WrittenInTheWritersOrderAndReadBack) {
  temp_folder dir;
  layout l;
  l.name = "blue";
  l.title = "Blue";
  l.designer = "";
  l.banner = "b.png";
  l.characteristic = {"one", "two"};
  l.selected = true;
  l.options = {{"#00FF00", "text"}};
  l.files = {"index.html", "css/a.css"};
  l.dirs = {"css"};
  ASSERT_TRUE(write_layouts_file(dir.file("layouts.xml"), {l}));
  EXPECT_EQ(read_bytes(dir.file("layouts.xml")),
            "<layouts>\r\n\t<layout>\r\n\t\t<layout:name>blue</layout:name>\r\n"
            "\t\t<layout:title>Blue</layout:title>\r\n\t\t<layout:designer></layout:designer>\r\n"
            "\t\t<layout:banner>b.png</layout:banner>\r\n"
            "\t\t<layout:characteristic>one</layout:characteristic>\r\n"
            "\t\t<layout:characteristic>two</layout:characteristic>\r\n"
            "\t\t<layout:selected>1</layout:selected>\r\n\t\t<layout:flags>0</layout:flags>\r\n"
            "\t\t<layout:options>\r\n\t\t\t<option>\r\n\t\t\t\t<option:code>#00FF00</option:code>\r\n"
            "\t\t\t\t<option:desc>text</option:desc>\r\n\t\t\t</option>\r\n\t\t</layout:options>\r\n"
            "\t\t<layout:files>\r\n\t\t\t\t<dir>css</dir>\r\n\t\t\t\t<file>index.html</file>\r\n"
            "\t\t\t\t<file>css/a.css</file>\r\n\t\t</layout:files>\r\n\t</layout>\r\n</layouts>\r\n");
  std::vector<layout> back;
  read_layouts_file(dir.file("layouts.xml"), back);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0], l);
}

// The blocks stand in another order than the writer uses, and a dir lies between two files. The
// reader sorts them into separate lists, each in file order: a, b and d. The code "#123" is too
// short and is replaced by "#FF0000", while its option is kept even without a description.
TEST(LayoutsFile, ShortOptionCodesBecomeRedAndFilesComeInAnyOrder) {
  temp_folder dir;
  write_bytes(dir.file("l.xml"),
              "<layouts>\n<layout>\n<layout:files>\n<file>a</file>\n<dir>d</dir>\n<file>b</file>\n"
              "</layout:files>\n<layout:options>\n<option>\n<option:code>#123</option:code>\n"
              "</option>\n</layout:options>\n<layout:flags>1</layout:flags>\n</layout>\n</layouts>\n");
  std::vector<layout> back;
  read_layouts_file(dir.file("l.xml"), back);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].files, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(back[0].dirs, std::vector<std::string>{"d"});
  ASSERT_EQ(back[0].options.size(), 1u);
  EXPECT_EQ(back[0].options[0].code, "#FF0000");
  EXPECT_TRUE(back[0].flags);
}

// The two list files differ only in their tags and in the tab before each entry, which the recent
// file does not have. Both forms must stay exactly so, as the bytes are compared.
TEST(TextListFiles, RecentWithoutIndentationBannersWithTab) {
  temp_folder dir;
  std::vector<std::string> recent{"/a/one.ostrig", "/b/two.ostrig"};
  ASSERT_TRUE(write_recent_file(dir.file("recent.xml"), recent));
  EXPECT_EQ(read_bytes(dir.file("recent.xml")),
            "<recent>\r\n<file>/a/one.ostrig</file>\r\n<file>/b/two.ostrig</file>\r\n</recent>\r\n");
  ASSERT_TRUE(write_banners_file(dir.file("banners.xml"), {"x.png"}));
  EXPECT_EQ(read_bytes(dir.file("banners.xml")), "<banners>\r\n\t<banner>x.png</banner>\r\n</banners>\r\n");
  std::vector<std::string> back, banners;
  read_recent_file(dir.file("recent.xml"), back);
  read_banners_file(dir.file("banners.xml"), banners);
  EXPECT_EQ(back, recent);
  EXPECT_EQ(banners, std::vector<std::string>{"x.png"});
}

TEST(SettingsFiles, MissingEmptyAndGarbageFilesReadAsDefaults) {
  temp_folder dir;
  write_bytes(dir.file("empty.xml"), "");
  // The explicit length is needed because the text starts with a zero byte, where a plain C string
  // would end at once.
  write_bytes(dir.file("garbage.xml"), std::string("\x00\xff<<>>\n\r\r<user>\n<lang>\n<layout>\n", 30));
  for (const char* name : {"missing.xml", "empty.xml", "garbage.xml"}) {
    SCOPED_TRACE(name);
    std::string path = dir.file(name);
    options_read o = read_options_file(path);
    EXPECT_FALSE(o.tip || o.to_tray || o.update_check || !o.bars.empty());
    EXPECT_FALSE(read_window_file(path).main.width.has_value());
    EXPECT_FALSE(read_draw_grid_file(path)[0].has_value());
    // Fresh lists in every round make sure that an entry found in one file cannot be mistaken for
    // one from the next.
    std::vector<user> users;
    std::vector<language> langs;
    std::vector<layout> layouts;
    std::vector<std::string> recent;
    read_user_info_file(path, users);
    // The callback fails the test if it is called at all: the garbage opens a lang entry but never
    // selects it, so no language may be loaded.
    read_languages_file(path, langs, [](const std::string&) { FAIL(); });
    read_layouts_file(path, layouts);
    read_recent_file(path, recent);
    EXPECT_TRUE(users.empty() && langs.empty() && layouts.empty() && recent.empty());
  }
}

TEST(SettingsFiles, OnlyAFileReadUpToItsClosingLineCountsAsReadWhole) {
  struct row {
    const char* bytes;
    // True when the reader is expected to leave the fault text empty.
    bool whole;
  };
  const row rows[] = {
      {"", true},  // nothing in it: nothing to lose
      {"\r\n \t\n", true},
      {"<layouts>\r\n\t<layout>\r\n\t</layout>\r\n</layouts>\r\n", true},
      {"<layouts>\r\n</layouts>\r\nafter the end\r\n", true},
      {"<layouts>\r\n\t<layout>\r\n\t</layout>\r\n", false},  // cut short
      {"<layouts>\r\n\t<layout>\r\n</layouts>\r\n", false},    // an entry without its end
      {"<layouts>\r\n\t<layout>\r\n\t\t<layout:options>\r\n\t</layout>\r\n</layouts>\r\n", false},
      {"\xff\xfe<options>", false},
  };
  temp_folder dir;
  for (const row& r : rows) {
    SCOPED_TRACE(r.bytes);
    write_bytes(dir.file("layouts.xml"), r.bytes);
    std::vector<layout> layouts;
    // Starting from a text that is not empty shows that the reader clears the fault itself after a
    // whole file, instead of just leaving it alone.
    std::string fault = "unset";
    read_layouts_file(dir.file("layouts.xml"), layouts, &fault);
    EXPECT_EQ(fault.empty(), r.whole) << fault;
  }
  // A file that does not exist is no fault, the same as an empty one. A folder under the file's
  // name is, and the message begins with the path.
  std::vector<layout> none;
  std::string fault = "unset";
  read_layouts_file(dir.file("missing.xml"), none, &fault);
  EXPECT_EQ(fault, "");
  std::filesystem::create_directories(dir.file("folder.xml"));
  read_options_file(dir.file("folder.xml"), &fault);
  EXPECT_EQ(fault, dir.file("folder.xml") + " is a folder");
}

// Both writes fail for a reason outside the data: a folder already has the target's name, or the
// parent folders do not exist and are not created. The writers report this by returning false, and
// the file next to them keeps its bytes.
TEST(SettingsFiles, AFailedWriteKeepsTheOldFile) {
  temp_folder dir;
  write_bytes(dir.file("recent.xml"), "old");
  std::filesystem::create_directories(dir.file("blocked.xml"));  // a folder where the file goes
  EXPECT_FALSE(write_recent_file(dir.file("blocked.xml"), {"x"}));
  EXPECT_FALSE(write_options_file(dir.file("no/such/folder/options.xml"), {}));
  EXPECT_EQ(read_bytes(dir.file("recent.xml")), "old");
}

// A path whose last occurrence is already in front changes nothing, and then even a list of seven
// is not shortened. Otherwise that occurrence is taken out, the path goes to the front and the
// list is cut to five: with a to g and path g, the result is g, a, b, c, d. In x, b, x the last x
// sits at the end, so the list changes although it already starts with x. Paths differing only in
// case are different entries.
TEST(RecentList, UpdateRule) {
  struct row {
    std::vector<std::string> before;
    std::string path;
    bool changed;
    std::vector<std::string> after;
  };
  const row rows[] = {
      {{"a", "b", "c"}, "a", false, {"a", "b", "c"}},
      {{"a", "b", "c"}, "c", true, {"c", "a", "b"}},
      {{"a", "b", "c", "d", "e"}, "f", true, {"f", "a", "b", "c", "d"}},
      {{"a", "b"}, "A", true, {"A", "a", "b"}},
      {{"a", "b", "c", "d", "e", "f", "g"}, "a", false, {"a", "b", "c", "d", "e", "f", "g"}},
      {{"a", "b", "c", "d", "e", "f", "g"}, "g", true, {"g", "a", "b", "c", "d"}},
      {{"x", "b", "x"}, "x", true, {"x", "x", "b"}},  // the last occurrence moves
      {{}, "a", true, {"a"}},
  };
  for (const auto& r : rows) {
    // The update works in place and the rows are const, so each one is run on a copy.
    auto list = r.before;
    EXPECT_EQ(update_recent_list(list, r.path), r.changed) << r.path;
    EXPECT_EQ(list, r.after) << r.path;
  }
}
