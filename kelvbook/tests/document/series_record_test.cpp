/*
 * Checks the value semantics of the series record type `object`: what a new one holds, what its
 * text getters trim, and that copies, moves and assignments hand over whole values without sharing
 * them. Getters such as get_title trim, while stored_title and its kin show the raw bytes, so
 * exact comparisons go through the latter. full_series fills a record and fields flattens one into
 * a string, which lets whole records be compared at once. The last test repeats this for titles
 * alone, over pairs of lengths.
 */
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
  // One concatenation checks six getters: a blank left by one of them would show up between the
  // letters.
  EXPECT_EQ(s.get_group() + s.get_location() + s.get_type() + s.get_quality() + s.get_link() + s.get_image(), "gltqki");
  EXPECT_EQ(s.get_screenshot(), " shot.png ");
  // Bytes above 127 are text, not blanks.
  s.set_title("\xA0x\xA0");
  // As a signed char 0xA0 is -96, so a trim that compared it with the blank without going through
  // unsigned would strip it and leave "x".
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
  // Editing f alone would change nothing in deep; it has to go back through set_files before the
  // check on s means anything.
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
  // lend was declared without braces and its return date never set, so this 0 comes from the
  // default initialisation of lendings itself.
  EXPECT_EQ(s.get_lending().return_year, 0);

  s.set_date_added(3, 4, 2005);
  EXPECT_EQ(s.get_date_added(), (list_date{3, 4, 2005}));
}

// A series with a value in every field, and its values in one text to compare whole records.
object full_series(const std::string& tag) {
  // Texts depend on the tag; numbers, flags and dates do not. Two tags therefore expose a mix-up
  // of texts, while a lost number shows only against a new record, whose rating is 9 instead of 2
  // and whose year is 0 instead of 1999.
  object s;
  s.set_title(tag + " title");
  s.set_original(tag + " original");
  s.set_listed(3);
  s.set_quality(tag);
  s.set_total(4);
  s.set_group(tag);
  s.set_location(tag);
  s.set_type(tag);
  item f{};
  f.name = tag + ".mkv";
  f.technical = {{0, tag}};
  s.set_files({f});
  s.set_folders({folder{tag, {f}}});
  s.set_comments({tag});
  s.set_synopsis({tag});
  s.set_dubs({tag});
  s.set_subs({tag});
  s.set_link(tag);
  s.set_genres({tag});
  s.set_viewed(true);
  s.set_rating(2);
  s.set_image(tag);
  s.set_screenshot(tag);
  s.set_date_added(1, 2, 2003);
  s.set_date_modified(4, 5, 2006);
  s.set_year(1999);
  s.set_ongoing(true);
  lendings lend;
  lend.lent = true;
  lend.to = tag;
  s.set_lending(lend);
  return s;
}

// A date goes in as day + month + year: for full_series that is 1 + 2 + 2003 = 2006 and 4 + 5 +
// 2006 = 2015, so swapping the two dates would show. A new field must be added both here and in
// full_series, or the copy test will not notice when it is lost.
std::string fields(const object& s) {
  std::string out = std::string(s.stored_title()) + "|" + s.stored_original() + "|" + std::to_string(s.get_listed()) + "|" +
                    s.stored_quality() + "|" + std::to_string(s.get_total()) + "|" + s.stored_group() + "|" +
                    s.stored_location() + "|" + s.stored_type() + "|";
  for (const item& f : s.files()) out += f.name + (f.technical.empty() ? "" : f.technical[0].value) + ",";
  for (const folder& d : s.folders()) out += d.name + std::to_string(d.extras.size()) + ",";
  // Taking these addresses compiles only because the accessors return references, so the lists are
  // read in place.
  for (const text_list* l : {&s.comments(), &s.synopsis(), &s.dubs(), &s.subs(), &s.genres()})
    for (const std::string& t : *l) out += t + ",";
  const list_date a = s.get_date_added(), m = s.get_date_modified();
  out += "|" + s.stored_link() + "|" + std::to_string(s.get_viewed()) + std::to_string(s.get_rating()) + "|" +
         s.stored_image() + "|" + s.stored_screenshot() + "|" + std::to_string(a.day + a.month + a.year) + "|" +
         std::to_string(m.day + m.month + m.year) + "|" + std::to_string(s.get_year()) +
         std::to_string(s.get_ongoing()) + "|" + std::to_string(s.lending().lent) + s.lending().to;
  return out;
}

TEST(SeriesRecord, CopiesAndMovesCarryEveryField) {
  const object a = full_series("a");
  const std::string a_fields = fields(a);
  const std::string fresh = fields(object{});

  object copy = a;
  EXPECT_EQ(fields(copy), a_fields);
  copy.set_group("changed");
  copy.set_rating(5);
  EXPECT_EQ(fields(a), a_fields);  // the copy holds its own values

  object assigned = full_series("b");
  assigned = a;
  EXPECT_EQ(fields(assigned), a_fields);
  // Each filled field must fall back to its default, the rating from 2 to 9 for instance; one that
  // the assignment skipped would keep the value from a.
  assigned = object{};  // a new series over a full one
  EXPECT_EQ(fields(assigned), fresh);
  object blank;
  blank = a;  // a full series over a new one
  EXPECT_EQ(fields(blank), a_fields);
  object& same = blank;
  // An assignment that released its own storage before reading the source would lose the record
  // here.
  blank = same;
  EXPECT_EQ(fields(blank), a_fields);

  object moved = std::move(copy);
  EXPECT_EQ(moved.stored_group(), "changed");
  EXPECT_EQ(moved.get_rating(), 5);
  object target = full_series("c");
  target = std::move(moved);
  EXPECT_EQ(target.stored_group(), "changed");
  // target held "c.mkv" before, so "a.mkv" proves that the files travelled from a through copy and
  // moved.
  EXPECT_EQ(target.files().at(0).name, "a.mkv");

  // Setting one field of a new series leaves every other at its default.
  object one;
  one.set_year(2000);
  EXPECT_EQ(one.get_rating(), 9);
  EXPECT_TRUE(one.files().empty());
  EXPECT_FALSE(one.lending().lent);
}

// Short titles are kept inside the record and long ones on the heap: every way a title passes
// from one series to another, across that boundary in both directions, keeps its bytes.
TEST(SeriesRecord, TitlesOfEveryLengthPassBetweenSeries) {
  std::vector<std::string> titles;
  for (std::size_t n : {0u, 1u, 15u, 16u, 51u, 52u, 53u, 64u, 300u}) {
    std::string t;
    // The NUL at index 1 cuts longer titles to "A" in code that treats them as C strings. Each run
    // of six bytes is shifted by 0, 1 or 2, giving 'A' at 0, 'B' at 6, 'C' at 12 and 'A' again at
    // 18, so a misplaced block is likely to show.
    for (std::size_t i = 0; i < n; ++i) t += static_cast<char>("A\0z\xE9 \x9F"[i % 6] + i / 6 % 3);
    titles.push_back(t);
  }
  for (const std::string& from : titles) {
    object a;
    a.set_title(from);
    const object copy = a;
    EXPECT_EQ(copy.stored_title(), from);
    // Nine lengths against nine make 81 ordered pairs. a is built once per outer round, so the
    // copies below must leave it whole.
    for (const std::string& to : titles) {
      object b;
      b.set_title(to);
      b = a;
      EXPECT_EQ(b.stored_title(), from) << from.size() << " over " << to.size();
      object c;
      c.set_title(to);
      object moved = a;
      c = std::move(moved);
      EXPECT_EQ(c.stored_title(), from) << from.size() << " moved over " << to.size();
      EXPECT_EQ(moved.stored_title(), "");  // a moved-from series reads as a new one
      object d(std::move(c));
      EXPECT_EQ(d.stored_title(), from);
      // d already holds from, so this replaces a stored title by a shorter, equal or longer one.
      d.set_title(to);
      EXPECT_EQ(d.stored_title(), to);
    }
    object& same = a;
    a = same;
    EXPECT_EQ(a.stored_title(), from);
    EXPECT_EQ(a.get_title(), trim_text(from));
  }
}

}  // namespace
}  // namespace kelvbook
