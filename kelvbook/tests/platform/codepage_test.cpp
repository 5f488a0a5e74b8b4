/*
 * Checks the conversion between Windows-1252 bytes and Unicode in both directions, and that file
 * names go out as UTF-8 and come back as single bytes.
 */
#include <gtest/gtest.h>

#include "kelvbook/platform/codepage.h"

using namespace kelvbook::platform;

TEST(Codepage, MapsTheHighBlockBothWays) {
  struct row {
    std::string bytes;
    char16_t unicode;
  };
  const row rows[] = {{"\x80", 0x20AC}, {"\x8A", 0x0160}, {"\x9F", 0x0178}, {"\x81", 0x0081},
                      {"\xE9", 0x00E9}, {"\xA0", 0x00A0}, {"A", u'A'}};
  for (const auto& r : rows) {
    QString q = from_cp1252(r.bytes);
    ASSERT_EQ(q.size(), 1);
    EXPECT_EQ(q.at(0).unicode(), r.unicode);
    EXPECT_EQ(to_cp1252(q), r.bytes);
  }
}

TEST(Codepage, EveryByteRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(to_cp1252(from_cp1252(all)), all);
}

TEST(Codepage, UnrepresentableCharactersBecomeQuestionMarks) {
  // The emoji is two UTF-16 units in a QString yet gives one question mark, so a surrogate pair
  // has to be replaced as a whole.
  EXPECT_EQ(to_cp1252(QString::fromUtf8("a\xE6\x97\xA5"
                                        "b\xF0\x9F\x98\x80"
                                        "c")),
            "a?b?c");
}

TEST(Codepage, FileNamesGoOutAsUtf8) {
  EXPECT_EQ(fs_path("/tmp/caf\xE9.ostrig").string(), "/tmp/caf\xC3\xA9.ostrig");
  EXPECT_EQ(cp1252_name(std::filesystem::path("/tmp/caf\xC3\xA9")), "/tmp/caf\xE9");
}
