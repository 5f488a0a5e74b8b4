// list.js against its exact texts: the head, one series with its files and extras, sizes
// and units, the user fields and the list entries that name no check-list item.
#include <gtest/gtest.h>

#include "kelvbook/publish/list_js_writer.h"

namespace kelvbook {
namespace {

// The day comes first here and the month first in the file, so this is written as 3/7/2026. The
// expected heads below hold that date as text and must change with it.
constexpr list_date today{7, 3, 2026};

// Builds the whole file as text in memory. The input keeps only the addresses of the list, layout
// and users, which is enough even for temporaries such as layout{}, since they live until the
// caller's full expression ends.
std::string text_of(const series_list& list, const layout& l, const std::vector<user>& users,
                    std::vector<std::string> languages = {}, std::vector<std::string> genres = {}) {
  list_js_input in;
  in.list = &list;
  in.chosen = &l;
  in.users = &users;
  in.languages = std::move(languages);
  in.genres = std::move(genres);
  in.today = today;
  return list_js_text(in);
}

// Ends each line with CR LF, the last one too, so an empty string stands for a blank line: "a" and
// "" give a, CR LF, CR LF.
std::string lines(std::initializer_list<const char*> l) {
  std::string out;
  for (const char* s : l) out += std::string(s) + "\r\n";
  return out;
}

// Without users the three user fields hold one space rather than nothing. The missing semicolon
// after listType and the uneven spaces are part of the exact text compared.
const std::string empty_head_start = lines({"var userNick = ' ';", "var listType = ''", "var userMail = ' ';",
                                            "var userWeb  = ' ';", "var dateCreated ='3/7/2026';"});

// The counters and sizes are written even when there is nothing to count, with 0.00 and Bytes for
// the sizes. The layout has no options here, so no lytOpts statement stands between banner and
// langs.
TEST(ListJs, EmptyListGivesTheFullHead) {
  layout l;
  l.banner = "banner.png";
  const std::string expected =
      empty_head_start + lines({"var completeSeries ='0';", "var ongoingSeries ='0';", "var episodesListed = '0';",
                                "var episodesTotal = '0';", "var extrasListed = '0';", "var totalSize = '0.00';",
                                "var totalMedida = 'Bytes';", "var filesSize = '0.00';", "var filesMedida = 'Bytes';",
                                "var extrasSize = '0.00';", "var extrasMedida = 'Bytes';", "var banner = 'banner.png';",
                                "var langs = new Array();", "", "var series = new Array();", ""});
  EXPECT_EQ(text_of({}, l, {}), expected);
}

// The size is a decimal number of bytes kept as text, so the tests can tell "", "0" and "00"
// apart.
item file(const std::string& title, const std::string& size) {
  item it;
  it.title = title;
  it.size = size;
  return it;
}

// Compares the complete text, so a change to the order, spacing or punctuation of a statement
// fails here. When the writer's format changes on purpose, the expected lines have to follow it
// one by one.
TEST(ListJs, OneSeriesWithFilesExtrasAndOptions) {
  object s;
  // The outer spaces are trimmed and the inner double quotes become single ones, which gives The
  // 'Best' Show.
  s.set_title("  The \"Best\" Show ");
  s.set_listed(2);
  s.set_total(12);
  s.set_group("grp");
  s.set_viewed(true);
  s.set_rating(4);
  s.set_image("image_best.png");
  s.set_year(1999);
  // Dubs and subs are written as the stored numbers, although languages are passed in, while the
  // genre "1" below is replaced by the name at index 1, Comedy.
  s.set_dubs({"1", "0"});
  s.set_subs({"2"});
  // The empty comment keeps its place in the array and is written as a single space.
  s.set_comments({"first \"line\"", ""});
  s.set_genres({"1"});
  item ep = file("Pilot", "1024");
  ep.extension = "avi";
  ep.crc32 = "0A1B2C3D";
  // Entry 0 becomes playtime and entry 11 videoCodec; 12 and 13 are joined to 640x480, and 21 and
  // 31 to one numbered audioCodec text.
  ep.technical = {{0, "45 min"}, {11, "XviD"}, {12, "640"}, {13, "480"}, {21, "MP3"}, {31, "AC3"}};
  s.set_files({ep});
  folder f;
  f.name = "Bonus";
  f.extras = {file("Trailer", "1")};
  // The second folder has neither name nor extras: it still takes index 1 and gets an empty items
  // array, but no name statement.
  s.set_folders({f, folder{}});
  layout l;
  l.banner = "b.png";
  l.options = {{"#FF0000", "text"}, {"#00ff00", "back"}};
  // Only the first profile has its last field set to 1, so nick1 fills the head and nick2 appears
  // nowhere.
  const std::vector<user> users = {{"nick1", "a@b", "w1", 1}, {"nick2", "c@d", "w2", 0}};

  // The file of 1024 bytes is not above the limit and stays 1024.00 Bytes, while together with the
  // 1-byte extra it makes 1025, which is written as 1.00 Kb. The extras alone give 1.00 Bytes. The
  // head repeats the figures of the series because it is the only one.
  const std::string expected = lines({"var userNick = 'nick1';",
                                      "var listType = ''",
                                      "var userMail = 'a@b';",
                                      "var userWeb  = 'w1';",
                                      "var dateCreated ='3/7/2026';",
                                      "var completeSeries ='0';",
                                      "var ongoingSeries ='0';",
                                      "var episodesListed = '2';",
                                      "var episodesTotal = '12';",
                                      "var extrasListed = '1';",
                                      "var totalSize = '1.00';",
                                      "var totalMedida = 'Kb';",
                                      "var filesSize = '1024.00';",
                                      "var filesMedida = 'Bytes';",
                                      "var extrasSize = '1.00';",
                                      "var extrasMedida = 'Bytes';",
                                      "var banner = 'b.png';",
                                      "var lytOpts = new Array();",
                                      "lytOpts[0] = '#FF0000';",
                                      "lytOpts[1] = '#00ff00';",
                                      "var langs = new Array();",
                                      "langs [0] = 'English';",
                                      "langs [1] = 'German';",
                                      "",
                                      "var series = new Array();",
                                      "",
                                      "series[0] = new Object();",
                                      "series[0].idx = 0",
                                      "series[0].title = \"The 'Best' Show\";",
                                      "series[0].current = 2;",
                                      "series[0].total = 12;",
                                      "series[0].group = \"grp\";",
                                      "series[0].viewed = 1;",
                                      "series[0].rating = 4;",
                                      "series[0].image = \"image_best.png\";",
                                      "series[0].year = 1999;",
                                      "series[0].ongoing = 0;",
                                      "series[0].totalSize = '1.00';",
                                      "series[0].totalMedida = 'Kb';",
                                      "series[0].filesSize = '1024.00';",
                                      "series[0].filesMedida = 'Bytes';",
                                      "series[0].extrasSize = '1.00';",
                                      "series[0].extrasMedida = 'Bytes';",
                                      "series[0].dubs = new Array();",
                                      "series[0].dubs[0] = \"1\"",
                                      "series[0].dubs[1] = \"0\"",
                                      "series[0].subs = new Array();",
                                      "series[0].subs[0] = \"2\"",
                                      "series[0].comments = new Array();",
                                      "series[0].comments[0] = \"first 'line'\"",
                                      "series[0].comments[1] = \" \"",
                                      "series[0].synopsis = new Array();",
                                      "series[0].genres = new Array();",
                                      "series[0].genres[0] = \"Comedy\"",
                                      "series[0].episodes = new Array();",
                                      "series[0].episodes[0] = new Object();",
                                      "series[0].episodes[0].title = \"Pilot\";",
                                      "series[0].episodes[0].extension = \"avi\";",
                                      "series[0].episodes[0].crc32 = \"0A1B2C3D\";",
                                      "series[0].episodes[0].size = \"1024\";",
                                      "series[0].episodes[0].playtime = \"45 min\";",
                                      "series[0].episodes[0].videoCodec = \"XviD\";",
                                      "series[0].episodes[0].videoWxH = \"640x480\";",
                                      "series[0].episodes[0].audioCodec = "
                                      "\"1: MP3&nbsp;&nbsp;&nbsp;||&nbsp;&nbsp;&nbsp;2: AC3\";",
                                      "series[0].extras = new Array();",
                                      "series[0].extras[0] = new Object();",
                                      "series[0].extras[0].name = \"Bonus\";",
                                      "series[0].extras[0].items = new Array();",
                                      "series[0].extras[0].items[0] = new Object;",
                                      "series[0].extras[0].items[0].title = \"Trailer\";",
                                      "series[0].extras[0].items[0].size = \"1\";",
                                      "series[0].extras[1] = new Object();",
                                      "series[0].extras[1].items = new Array();",
                                      ""});
  EXPECT_EQ(text_of({s}, l, users, {"English", "German"}, {"Action", "Comedy"}), expected);
}

// Shows which statements remain when nothing else is set. Sizes "0" and "" give no size statement
// for the episode, and as they add up to 0 the series gets no size statements either, unlike the
// head.
TEST(ListJs, UnratedSeriesWithoutYearOrSizeHasOnlyTheAlwaysStatements) {
  object s;
  s.set_ongoing(true);
  // The leading space is kept in the file, so picture names are not trimmed as the title is.
  s.set_screenshot(" shot.png");
  s.set_files({file("", "0"), file("", "")});
  layout l;
  const std::string text = text_of({s}, l, {});
  // The text is cut from the first series to the end of the file, so an extra statement anywhere
  // after that point fails the comparison.
  const std::string series = text.substr(text.find("series[0] = new Object();"));
  EXPECT_EQ(series, lines({"series[0] = new Object();", "series[0].idx = 0", "series[0].current = 0;",
                           "series[0].total = 0;", "series[0].viewed = 0;", "series[0].screenshot = \" shot.png\";",
                           "series[0].ongoing = 1;", "series[0].dubs = new Array();", "series[0].subs = new Array();",
                           "series[0].comments = new Array();", "series[0].synopsis = new Array();",
                           "series[0].genres = new Array();", "series[0].episodes = new Array();",
                           "series[0].episodes[0] = new Object();", "series[0].episodes[1] = new Object();",
                           "series[0].extras = new Array();", ""}));
  EXPECT_EQ(text.find("lytOpts"), std::string::npos);
}

TEST(ListJs, FilesWithoutExtrasGiveTheTotalAndFilesPairsOnly) {
  object s;
  // The sum is 0 + 2048 = 2048 bytes, which gives 2.00 Kb for both pairs.
  s.set_files({file("", "00"), file("", "2048")});
  const std::string text = text_of({s}, layout{}, {});
  // The searched text runs on into the dubs statement, which proves that no extras pair stands
  // between.
  EXPECT_NE(text.find("series[0].totalSize = '2.00';\r\nseries[0].totalMedida = 'Kb';\r\n"
                      "series[0].filesSize = '2.00';\r\nseries[0].filesMedida = 'Kb';\r\nseries[0].dubs"),
            std::string::npos);
  // "00" compares greater than "0" and is written
  EXPECT_NE(text.find("series[0].episodes[0].size = \"00\";"), std::string::npos);
}

// A value moves to the next unit only while it is above 1024: 1048576 stops at 1024.00 Kb, and one
// byte more goes on to 1.00 Mb. The large cases are small multiples of powers of two, which a
// double holds exactly. Past Pb the value is still divided, but the unit name is empty.
TEST(ListJs, SizesScaleBy1024AboveIt) {
  struct {
    double bytes;
    const char* value;
    const char* unit;
  } const cases[] = {{0, "0.00", "Bytes"},
                     {1024, "1024.00", "Bytes"},
                     {1025, "1.00", "Kb"},
                     {1536, "1.50", "Kb"},
                     {1048576, "1024.00", "Kb"},
                     {1048577, "1.00", "Mb"},
                     {1099511627776.0 * 3, "3.00", "Tb"},
                     {1125899906842624.0 * 5, "5.00", "Pb"},
                     {1152921504606846976.0 * 2, "2.00", ""}};
  for (const auto& c : cases) {
    const scaled_size s = scale_size(c.bytes);
    EXPECT_EQ(two_decimals(s.value), c.value) << c.bytes;
    EXPECT_STREQ(size_unit_name(s.unit), c.unit) << c.bytes;
  }
  // above 'Pb' the head has no unit statement
  object s;
  // This is 2 to the power of 61, which after six divisions by 1024 leaves 2.00 with no unit name.
  s.set_files({file("", "2305843009213693952")});
  const std::string text = text_of({s}, layout{}, {});
  EXPECT_NE(text.find("var totalSize = '2.00';\r\nvar filesSize"), std::string::npos);
}

// The three cases differ on purpose: no users give a space, users without a default give an empty
// nick, and of two defaults the later one, c, wins over a.
TEST(ListJs, UserFieldsComeFromTheLastDefaultProfile) {
  struct {
    std::vector<user> users;
    const char* nick;
  } const cases[] = {
      {{}, " "},
      {{{"a", "", "", 0}, {"b", "", "", 0}}, ""},
      {{{"a", "", "", 1}, {"b", "", "", 0}, {"c", "", "", 1}}, "c"},
  };
  for (const auto& c : cases) EXPECT_EQ(user_fields(c.users).nick, c.nick);
}

TEST(ListJs, EntriesThatNameNoListItemAreWrittenAsStored) {
  object s;
  // The genre list has one name, so only "0" is replaced. "57" and "-1" are outside it and "x"y"
  // is no number, so they stay as stored, the last with its double quote escaped by a backslash
  // instead of folded to a single one.
  s.set_genres({"0", "57", "-1", "x\"y"});
  s.set_dubs({"40", "abc"});
  const std::string text = text_of({s}, layout{}, {}, {"English"}, {"Action"});
  EXPECT_NE(text.find(lines({"series[0].genres[0] = \"Action\"", "series[0].genres[1] = \"57\"",
                             "series[0].genres[2] = \"-1\"", "series[0].genres[3] = \"x\\\"y\""})),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(lines({"series[0].dubs[0] = \"40\"", "series[0].dubs[1] = \"abc\""})), std::string::npos);
}

// Covers names with a slash, a backslash, a drive letter, the parent folder and a control byte.
// Such a name drops the whole statement instead of being shortened or escaped, for the image and
// the screenshot alike.
TEST(ListJs, PictureNamesThatLeadOutOfTheFolderAreNotNamed) {
  for (const char* bad : {"../x.png", "a/b.png", "a\\b.png", "/etc/passwd", "C:x.png", "..", "tab\there"}) {
    object s;
    s.set_image(bad);
    s.set_screenshot(bad);
    const std::string text = text_of({s}, layout{}, {});
    EXPECT_EQ(text.find(".image"), std::string::npos) << bad;
    EXPECT_EQ(text.find(".screenshot"), std::string::npos) << bad;
  }
}

}  // namespace
}  // namespace kelvbook
