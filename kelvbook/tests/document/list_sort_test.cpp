#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "kelvbook/document/list_sort.h"

namespace kelvbook {
namespace {

object sort_titled(const std::string& title) {
  object s;
  s.set_title(title);
  return s;
}

std::vector<std::string> titles(const series_list& list) {
  std::vector<std::string> out;
  for (const auto& s : list) out.emplace_back(s.stored_title());
  return out;
}

using title_list = std::vector<std::string>;

TEST(SortList, TitleAscendingIsStableAndUpperCasesOnlyAsciiLetters) {
  series_list list = {sort_titled("b"), sort_titled("A"), sort_titled("a"), sort_titled(" z")};
  sort_list(list, column_title, 0);
  EXPECT_EQ(titles(list), (title_list{" z", "A", "a", "b"}));

  series_list accents = {sort_titled("\xC9t\xE9"), sort_titled("Zulu"), sort_titled("\xE9t\xE9"), sort_titled("eta")};
  sort_list(accents, column_title, 0);
  // Bytes compare unsigned; accented letters are not upper-cased.
  EXPECT_EQ(titles(accents), (title_list{"eta", "Zulu", "\xC9t\xE9", "\xE9t\xE9"}));
}

TEST(SortList, ListColumnsUseTheirFirstEntry) {
  object none = sort_titled("none");
  object ten = sort_titled("ten");
  ten.set_genres({"10", "1"});
  object two = sort_titled("two");
  two.set_genres({"2"});
  series_list list = {none, two, ten};
  sort_list(list, column_genre, 0);
  EXPECT_EQ(titles(list), (title_list{"ten", "two", "none"}));
  sort_list(list, column_genre, 1);
  EXPECT_EQ(titles(list), (title_list{"none", "two", "ten"}));
}

TEST(SortList, ViewedRatingAndColumnsWithoutKey) {
  object seen = sort_titled("seen");
  seen.set_viewed(true);
  object unseen = sort_titled("unseen");
  series_list list = {unseen, seen};
  sort_list(list, column_viewed, 0);
  EXPECT_EQ(titles(list), (title_list{"seen", "unseen"}));

  object rated = sort_titled("rated");
  rated.set_rating(5);
  object unrated = sort_titled("unrated");  // 9
  series_list by_rating = {rated, unrated};
  sort_list(by_rating, column_rating, 1);
  EXPECT_EQ(titles(by_rating), (title_list{"unrated", "rated"}));

  series_list same = {sort_titled("c"), sort_titled("a"), sort_titled("b")};
  for (int column : {column_row, column_added, column_modified}) {
    for (int direction : {0, 1}) {
      series_list copy = same;
      sort_list(copy, column, direction);
      EXPECT_EQ(titles(copy), titles(same)) << column;
    }
  }
  series_list other = same;
  sort_list(other, 99, 0);  // unknown columns sort by title
  EXPECT_EQ(titles(other), (title_list{"a", "b", "c"}));
  sort_list(other, -1, 7);  // any non-zero direction is descending
  EXPECT_EQ(titles(other), (title_list{"c", "b", "a"}));
}

TEST(SortList, MovesWholeRecords) {
  object a = sort_titled("b");
  a.set_year(2001);
  item f{};
  f.name = "file";
  a.set_files({f});
  lendings lend;
  lend.lent = true;
  lend.to = "x";
  a.set_lending(lend);
  series_list list = {a, sort_titled("a")};
  sort_list(list, column_title, 0);
  EXPECT_EQ(list[1].get_year(), 2001);
  EXPECT_EQ(list[1].get_files().at(0).name, "file");
  EXPECT_EQ(list[1].get_lending().to, "x");
}

// The pass-based exchange sort that the list view's order is defined by.
int reference_number(const object& s, int column) {
  return column == column_rating ? s.get_rating() : column == column_year ? s.get_year() : s.get_listed();
}

std::string reference_text(const object& s, int column) {
  auto first = [](const text_list& l) { return l.empty() ? std::string("ZZZ") : l.front(); };
  switch (column) {
    case column_genre:
      return sort_key_upper(first(s.genres()));
    case column_type:
      return sort_key_upper(s.stored_type());
    case column_dub:
      return sort_key_upper(first(s.dubs()));
    case column_sub:
      return sort_key_upper(first(s.subs()));
    case column_group:
      return sort_key_upper(s.stored_group());
    case column_quality:
      return sort_key_upper(s.stored_quality());
    case column_viewed:
      return s.get_viewed() ? "0" : "Z";
    case column_location:
      return sort_key_upper(s.stored_location());
    default:
      return sort_key_upper(s.stored_title());
  }
}

int reference_compare(const object& a, const object& b, int column) {
  if (column == column_rating || column == column_year || column == column_listed) {
    int x = reference_number(a, column), y = reference_number(b, column);
    return x < y ? -1 : x > y ? 1 : 0;
  }
  std::string x = reference_text(a, column), y = reference_text(b, column);
  for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
    unsigned char p = x[i], q = y[i];
    if (p != q) return p < q ? -1 : 1;
  }
  return x.size() < y.size() ? -1 : x.size() > y.size() ? 1 : 0;
}

void reference_sort(series_list& list, int column, int direction) {
  if (column == column_row || column == column_added || column == column_modified) return;
  for (std::size_t pass = 0; pass < list.size(); ++pass)
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
      int c = reference_compare(list[i], list[i + 1], column);
      if (direction == 0 ? c > 0 : c < 0) std::swap(list[i], list[i + 1]);
    }
}

// The same order by a stable sort, for lists too long for the exchange sort.
series_list reference_stable_sort(series_list list, int column, int direction) {
  std::stable_sort(list.begin(), list.end(), [&](const object& a, const object& b) {
    const int c = reference_compare(a, b, column);
    return direction == 0 ? c < 0 : c > 0;
  });
  return list;
}

// The records' marks (kept in the original title), in list order.
std::vector<std::string> ids(const series_list& l) {
  std::vector<std::string> out;
  for (const auto& s : l) out.push_back(s.get_original());
  return out;
}

TEST(SortList, MatchesTheExchangeSortOnEveryColumn) {
  std::mt19937 random(12345);
  auto pick = [&](std::initializer_list<const char*> options) {
    auto it = options.begin();
    std::advance(it, random() % options.size());
    return std::string(*it);
  };
  series_list list;
  for (int i = 0; i < 150; ++i) {
    object s;
    s.set_title(pick({"a", "B", "b", " c", "", "\xC9"}) + std::to_string(i % 3));
    s.set_rating(static_cast<int>(random() % 7) == 6 ? 9 : static_cast<int>(random() % 6));
    s.set_year(1990 + static_cast<int>(random() % 4));
    s.set_listed(static_cast<int>(random() % 5) - 1);
    s.set_type(pick({"tv", "TV", "ova", ""}));
    s.set_group(pick({"g", "G", "h"}));
    s.set_quality(pick({"dvd", "sat"}));
    s.set_location(pick({"cd", "hd", ""}));
    s.set_viewed(random() % 2);
    if (random() % 3) s.set_genres({pick({"1", "10", "2"})});
    if (random() % 3) s.set_dubs({pick({"0", "3"})});
    if (random() % 3) s.set_subs({pick({"4", "11"})});
    s.set_original(std::to_string(i));  // identifies the record
    list.push_back(s);
  }
  // Sorting on top of earlier sorts exercises stability across columns.
  series_list ours = list, theirs = list;
  for (int column = -1; column <= 15; ++column) {
    for (int direction : {0, 1}) {
      sort_list(ours, column, direction);
      reference_sort(theirs, column, direction);
      ASSERT_EQ(ids(ours), ids(theirs)) << "column " << column << " direction " << direction;
    }
  }
}

TEST(SortList, LongKeysAndEveryByteMatchTheExchangeSort) {
  // Keys share long prefixes, so that the order is decided in the first eight bytes, in the
  // next eight or beyond them; the bytes around the letters' ranges test the case rule.
  const std::string bytes = std::string("aAzZmM`{@[\x7f\x80\xe1\xc1\xff 0", 17) + std::string(1, '\0');
  std::mt19937 random(777);
  const std::string prefixes[] = {"", "series ", "Series 12345 ", "SERIES 12345 THE ADVENTURE ", "aaaaaaaaaaaaaaa"};
  series_list list;
  for (int i = 0; i < 400; ++i) {
    std::string title = prefixes[random() % std::size(prefixes)];
    const std::size_t extra = random() % 12;
    for (std::size_t k = 0; k < extra; ++k) title += bytes[random() % bytes.size()];
    object s = sort_titled(title);
    s.set_original(std::to_string(i));
    list.push_back(s);
  }
  for (int direction : {0, 1}) {
    series_list ours = list, theirs = list;
    sort_list(ours, column_title, direction);
    reference_sort(theirs, column_title, direction);
    ASSERT_EQ(ids(ours), ids(theirs)) << "direction " << direction;
  }
  // the files' title_list follow the same rule
  std::vector<item> items;
  for (const auto& s : list) {
    item it;
    it.name = s.stored_title();
    it.title = s.get_original();
    items.push_back(it);
  }
  sort_items_by_name(items);
  series_list theirs = list;
  reference_sort(theirs, column_title, 0);
  for (std::size_t i = 0; i < items.size(); ++i) ASSERT_EQ(items[i].title, theirs[i].get_original()) << i;
}

TEST(SortList, LargeListsMatchAStableSortByTheReferenceOrder) {
  // Large lists take another way through the sort than the short ones above; keys again share
  // long prefixes, differ only in length or in a zero byte, repeat and hold every kind of byte.
  const std::string bytes = std::string("aAzZmM`{@[\x7f\x80\xe1\xc1\xff 0", 17) + std::string(1, '\0');
  const std::string prefixes[] = {"", "s", "Series 1234", "SERIES 12345 THE", "series 12345 the adventure", "\xff\xff"};
  std::mt19937 random(4242);
  series_list list;
  for (int i = 0; i < 5000; ++i) {
    std::string title = prefixes[random() % std::size(prefixes)];
    const std::size_t extra = random() % 4 == 0 ? 0 : random() % 20;
    for (std::size_t k = 0; k < extra; ++k) title += bytes[random() % bytes.size()];
    object s = sort_titled(title);
    s.set_original(std::to_string(i));
    s.set_type(random() % 2 ? "tv" : "TV");  // a column where every key is one of two
    list.push_back(s);
  }
  for (int column : {column_title, column_type}) {
    for (int direction : {0, 1}) {
      series_list ours = list;
      sort_list(ours, column, direction);
      ASSERT_EQ(ids(ours), ids(reference_stable_sort(list, column, direction)))
          << "column " << column << " direction " << direction;
    }
  }
}

TEST(SortList, KeysEqualInTheirFirstSixteenBytesMatchAStableSort) {
  // Every key below shares its first sixteen bytes with the others, up to case: the order is
  // decided by the rest, read eight bytes at a time, and by the length. Runs hold equal keys
  // (in different case too) beside keys that differ only in their last byte, in one byte at
  // a word's edge, in length or in a zero byte; long titles are kept apart from the record.
  const std::string head = "Series 12345 The";
  std::vector<std::string> keys = {"", "series 12345 the", "Series 12345 Th", std::string("Series 12345 The\0", 17), "SERIES 12345 THE"};
  for (const char* tail : {" adventure", " ADVENTURE", " adventurf", " adventur", " Adventure\xE9", " adventure\xC9",
                           " adventure\x7F", " adventure`", " adventure{", "\xFF", "@", "[", "\x80", "a", "A"})
    keys.push_back(head + tail);
  for (std::size_t length : {1u, 7u, 8u, 9u, 15u, 16u, 17u, 35u, 36u, 37u, 44u, 60u}) {
    const std::string tail(length, 'q');
    keys.push_back(head + tail);
    for (std::size_t at : {std::size_t{0}, length / 2, length - 1}) {
      std::string other = head + tail;
      other[16 + at] = 'r';
      keys.push_back(other);
      other[16 + at] = 'Q';  // the same key as the plain one
      keys.push_back(other);
      other[16 + at] = '\0';
      keys.push_back(other);
    }
  }
  // A second head whose keys all have one length: only their bytes beyond the head differ.
  for (const char* tail : {"-b", "-a", "-A", "-\xE1", "-B", "-`"}) keys.push_back(std::string("Another head, 16") + tail);
  std::mt19937 random(31337);
  series_list list;
  for (int i = 0; i < 3000; ++i) {
    object s = sort_titled(keys[random() % keys.size()]);
    s.set_original(std::to_string(i));
    list.push_back(s);
  }
  for (std::size_t n : {std::size_t{300}, list.size()}) {  // by merging alone, and by heads first
    const series_list part(list.begin(), list.begin() + static_cast<long>(n));
    for (int direction : {0, 1}) {
      series_list ours = part;
      sort_list(ours, column_title, direction);
      ASSERT_EQ(ids(ours), ids(reference_stable_sort(part, column_title, direction)))
          << n << " series, direction " << direction;
    }
  }
}

TEST(SortItemsByName, AscendingByUpperCasedNameKeepingEqualNames) {
  std::vector<item> items(4);
  items[0].name = "b";
  items[0].title = "first b";
  items[1].name = "C";
  items[2].name = "a";
  items[3].name = "B";
  items[3].title = "second b";
  items[3].technical = {{1, "x"}};
  sort_items_by_name(items);
  EXPECT_EQ(items[0].name, "a");
  EXPECT_EQ(items[1].title, "first b");
  EXPECT_EQ(items[2].title, "second b");
  EXPECT_EQ(items[2].technical.size(), 1u);
  EXPECT_EQ(items[3].name, "C");
}

}  // namespace
}  // namespace kelvbook

#if defined(__SANITIZE_ADDRESS__)
#include "kelvbook/document/sort_scratch_buffer.h"

// The sorts' working memory is kept from call to call and may be larger than a call asks for;
// a write past what the call asked for is still reported, on the heap and on mapped memory.
TEST(SortScratchDeathTest, AWritePastTheElementsAskedForIsReported) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const std::size_t first : {std::size_t{100'000}, std::size_t{4'000'000}}) {
    EXPECT_DEATH(
        {
          kelvbook::sort_detail::scratch_buffer<std::uint64_t> buffer;
          buffer.get(first);
          volatile std::uint64_t* p = buffer.get(first / 2);
          p[first / 2] = 1;
        },
        "AddressSanitizer: use-after-poison")
        << first << " elements";
  }
}
#endif
