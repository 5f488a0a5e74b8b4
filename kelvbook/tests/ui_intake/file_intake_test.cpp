// The file record of a dropped or typed-in file, the drop grid's column rule and the text
// conversion of the media library's answers.
#include <gtest/gtest.h>

#include "kelvbook/intake/file_intake.h"
#include "kelvbook/intake/media_info.h"

using namespace kelvbook;

TEST(DroppedFile, SplitsNameFolderAndExtension) {
  struct row {
    const char* full;
    const char* title;
    const char* name;
    const char* path;
    const char* extension;
  };
  const row rows[] = {
      {"/media/show/Episode 01.mkv", "Episode 01", "Episode 01.mkv", "/media/show/", ".mkv"},
      {"/media/show/README", "README", "README", "/media/show/", ""},
      {"/media/archive.tar.gz", "archive.tar", "archive.tar.gz", "/media/", ".gz"},
      {"/media/ spaced .avi", "spaced", "spaced.avi", "/media/", ".avi"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.full);
    item it = dropped_file_item(r.full, 5000000000ULL);
    EXPECT_EQ(it.title, r.title);
    EXPECT_EQ(it.name, r.name);
    EXPECT_EQ(it.path, r.path);
    EXPECT_EQ(it.extension, r.extension);
    EXPECT_EQ(it.size, "5000000000");  // past 32 bits
    EXPECT_TRUE(it.crc32.empty() && it.md5.empty() && it.sha1.empty() && it.comment.empty());
    EXPECT_EQ(it.check, 0);
  }
}

TEST(DroppedFile, LongNamesAreKeptWhole) {
  std::string folder = "/";
  while (folder.size() < 1200) folder += std::string(60, 'd') + "/";
  item it = dropped_file_item(folder + std::string(200, 'n') + ".avi", 1);
  EXPECT_EQ(it.path, folder);
  EXPECT_EQ(it.name, std::string(200, 'n') + ".avi");
}

TEST(TypedFile, ExtensionAndSizeRules) {
  struct row {
    const char* extension;
    const char* size;
    const char* want_extension;
    const char* want_size;  // nullptr: refused
  };
  const row rows[] = {
      {"avi", "", ".avi", "0.0"},           {".mkv", " 1234 ", ".mkv", "1234"}, {"   ", "   ", "", "0.0"},
      {"", "5000000000", "", "5000000000"}, {"ogm", "12.5", "", nullptr},       {"ogm", "1e3", "", nullptr},
      {"ogm", "-5", "", nullptr},           {"ogm", "12 34", "", nullptr},      {"ogm", "abc", "", nullptr},
      {"ogm", "+7", "", nullptr},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.extension) + "|" + r.size);
    typed_fields f;
    f.title = "  Title ";
    f.filename = " a.avi ";
    f.path = " /x/ ";
    f.comment = " c ";
    f.extension = r.extension;
    f.size = r.size;
    f.crc32 = " ABCDEF01 ";
    std::optional<item> it = typed_file_item(f);
    if (!r.want_size) {
      EXPECT_FALSE(it);
      continue;
    }
    ASSERT_TRUE(it);
    EXPECT_EQ(it->extension, r.want_extension);
    EXPECT_EQ(it->size, r.want_size);
    EXPECT_EQ(it->title, "Title");
    EXPECT_EQ(it->name, "a.avi");
    EXPECT_EQ(it->path, "/x/");
    EXPECT_EQ(it->comment, "c");
    EXPECT_EQ(it->crc32, "ABCDEF01");
    EXPECT_TRUE(it->technical.empty());
  }
}

TEST(DropGrid, ColumnWidths) {
  // a = width - 10; 0.28 a; 80; 60; the rest shared by the last two
  EXPECT_EQ(drop_column_widths(610), (std::array<int, 5>{168, 80, 60, 138, 138}));
  // a share below nothing is nothing
  EXPECT_EQ(drop_column_widths(211), (std::array<int, 5>{56, 80, 60, 0, 0}));
  // a heading or a CRC-32 wider than that widens its column and narrows the last two
  EXPECT_EQ(drop_column_widths(610, {0, 100, 75, 0, 0}), (std::array<int, 5>{168, 100, 75, 120, 120}));
  EXPECT_EQ(drop_column_widths(610, {50, 50, 40, 100, 100}), (std::array<int, 5>{168, 80, 60, 138, 138}));
  // an MD5 or SHA-1 wider than its share keeps its width (the grid scrolls), and so does a
  // heading wider than the name's share
  EXPECT_EQ(drop_column_widths(610, {0, 0, 0, 230, 420}), (std::array<int, 5>{168, 80, 60, 230, 420}));
  EXPECT_EQ(drop_column_widths(211, {90, 0, 0, 0, 0}), (std::array<int, 5>{90, 80, 60, 0, 0}));
}

TEST(MediaText, Utf8ToCodePage) {
  EXPECT_EQ(utf8_to_cp1252("Fran\xC3\xA7"
                           "ais"),
            "Fran\xE7"
            "ais");
  EXPECT_EQ(utf8_to_cp1252("\xE2\x82\xAC 5"), "\x80 5");  // euro sign
  EXPECT_EQ(utf8_to_cp1252("\xE6\x97\xA5"), "?");         // outside the code page
  EXPECT_EQ(utf8_to_cp1252("a\xFF"
                           "b\xC3"),
            "a?b?");                                     // no UTF-8
  EXPECT_EQ(utf8_to_cp1252("\xF0\x9F\x8E\xAC!"), "?!");  // outside the basic plane
}

TEST(MediaInfo, TextFileHasNoTechnicalRows) {
  const char* base = std::getenv("TEST_BINARY_DIR");
  std::string p = std::string(base ? base : "/tmp") + "/plain.txt";
  FILE* f = std::fopen(p.c_str(), "w");
  std::fputs("just some text\n", f);
  std::fclose(f);
  EXPECT_TRUE(read_technical_rows(p).empty());
  EXPECT_TRUE(read_technical_rows("/no/such/file.mkv").empty());
  std::remove(p.c_str());
}
