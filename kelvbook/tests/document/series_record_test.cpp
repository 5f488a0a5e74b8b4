#include <gtest/gtest.h>

#include "kelvbook/document/series_record.h"

namespace kelvbook {
namespace {

TEST(SeriesRecord, DefaultsOfANewSeries) {
  const object s;
  EXPECT_EQ(s.get_rating(), 9);
  EXPECT_EQ(s.get_listed(), 0);
  EXPECT_EQ(s.get_total(), 0);
  EXPECT_EQ(s.get_year(), 0);
  EXPECT_EQ(s.get_date_added(), (list_date{0, 0, 0}));
  EXPECT_EQ(s.get_date_modified(), (list_date{0, 0, 0}));
  EXPECT_FALSE(s.get_viewed());
  EXPECT_FALSE(s.get_ongoing());
  const lendings lend = s.get_lending();
  EXPECT_FALSE(lend.lent);
  EXPECT_FALSE(lend.has_return_date);
  EXPECT_EQ(lend.return_day + lend.return_month + lend.return_year, 0);
  EXPECT_TRUE(lend.to.empty());
  EXPECT_TRUE(s.get_files().empty());
  EXPECT_TRUE(s.get_title().empty());
}

TEST(SeriesRecord, TextGettersTrimExceptTheScreenshot) {
  object s;
  s.set_title("  Title \t");
  s.set_original("\x01orig\x1F");
  s.set_group(" g ");
  s.set_location(" l ");
  s.set_type(" t ");
  s.set_quality(" q ");
  s.set_link(" k ");
  s.set_image(" i ");
  s.set_screenshot(" shot.png ");
  EXPECT_EQ(s.get_title(), "Title");
  EXPECT_EQ(s.stored_title(), "  Title \t");  // the setter stores what it gets
  EXPECT_EQ(s.get_original(), "orig");
  EXPECT_EQ(s.get_group() + s.get_location() + s.get_type() + s.get_quality() + s.get_link() + s.get_image(), "gltqki");
  EXPECT_EQ(s.get_screenshot(), " shot.png ");
  // Bytes above 127 are text, not blanks.
  s.set_title("\xA0x\xA0");
  EXPECT_EQ(s.get_title(), "\xA0x\xA0");
  EXPECT_EQ(trim_text("   "), "");
}

TEST(SeriesRecord, ValuesPassByCopy) {
  object s;
  std::vector<item> files(1);
  files[0].name = "one";
  s.set_files(files);
  files[0].name = "changed";
  files.push_back({});
  EXPECT_EQ(s.get_files().size(), 1u);
  EXPECT_EQ(s.get_files()[0].name, "one");

  auto copy = s.get_files();
  copy[0].technical.push_back({0, "x"});
  EXPECT_TRUE(s.get_files()[0].technical.empty());

  object deep = s;  // a copy of a series is deep
  deep.set_title("other");
  auto f = deep.get_files();
  f[0].name = "other";
  deep.set_files(f);
  EXPECT_EQ(s.get_files()[0].name, "one");

  lendings lend;
  lend.lent = true;
  lend.to = "a";
  lend.comments = {"c"};
  s.set_lending(lend);
  lend.to = "b";
  EXPECT_EQ(s.get_lending().to, "a");
  EXPECT_EQ(s.get_lending().return_year, 0);

  s.set_date_added(3, 4, 2005);
  EXPECT_EQ(s.get_date_added(), (list_date{3, 4, 2005}));
}

}  // namespace
}  // namespace kelvbook
