// Cell texts, pictures and colours of the list and result grids; the title search and the
// rule that maps a grid row to a series.
#include <gtest/gtest.h>

#include "kelvbook/ui/list_view/list_cells.h"
#include "kelvbook/ui/list_view/title_search.h"

namespace kelvbook {
namespace {

// The defaults describe a complete series of one, so tests that do not care about counts can leave
// them out.
object series(const std::string& title, int listed = 1, int total = 1, bool ongoing = false) {
  object o;
  o.set_title(title);
  o.set_listed(listed);
  o.set_total(total);
  o.set_ongoing(ongoing);
  return o;
}

// The position is the genre number used in a series: "0" is Action and "3" is Horror.
const std::vector<std::string> genre_names = {"Action", "Comedy", "Drama", "Horror"};

// Column 8 shows one number when both counts agree and "listed/total" otherwise. The ongoing flag
// decides the colour before the counts are looked at.
TEST(ListCells, CountsAndStateColours) {
  struct colour_case {
    int listed, total;
    bool ongoing;
    const char* text;
    series_colour_slot colour;
  };
  // More listed than total still counts as complete, as 13 of 12 shows. In the last row the total
  // of -1 is the huge value, so 3 listed is incomplete.
  const colour_case cases[] = {
      {12, 12, false, "12", colour_complete},
      {10, 12, false, "10/12", colour_incomplete},
      {13, 12, false, "13/12", colour_complete},
      {10, 12, true, "10/12", colour_ongoing},
      {12, 12, true, "12", colour_ongoing},
      {-1, 12, false, "-1/12", colour_complete},  // unsigned: a negative count is huge
      {3, -1, false, "3/-1", colour_incomplete},
  };
  for (const auto& c : cases) {
    object o = series("x", c.listed, c.total, c.ongoing);
    EXPECT_EQ(cell_text(o, 0, 8, genre_names, false), c.text);
    EXPECT_EQ(series_colour_of(o), c.colour) << c.text;
  }
}

// The list grid puts commas between all names, while the result grid joins the last one with a
// word of its own. The final argument of cell_text picks the grid.
TEST(ListCells, GenreNamesJoinDiffersBetweenTheGrids) {
  struct genre_case {
    text_list entries;
    const char* list_grid;
    const char* result_grid;
  };
  // Names follow the order of the entries, not of the genre table: "0", "2", "1" gives Action,
  // Drama, Comedy. The joining word must go before the last name that is really shown, so unusable
  // entries have to be dropped before joining.
  const genre_case cases[] = {
      {{"0", "2", "1"}, "Action, Drama, Comedy", "Action, Drama ANDDDD Comedy"},
      {{"3", "1"}, "Horror, Comedy", "Horror ANDDDD Comedy"},
      {{"2"}, "Drama", "Drama"},
      {{}, "", ""},
      // entries naming no genre give no name; the other cells go on
      {{"x", "1", "99", "-1", "", "0"}, "Comedy, Action", "Comedy ANDDDD Action"},
  };
  for (const auto& c : cases) {
    object o;
    o.set_genres(c.entries);
    EXPECT_EQ(cell_text(o, 0, 3, genre_names, false), c.list_grid);
    EXPECT_EQ(cell_text(o, 0, 3, genre_names, true), c.result_grid);
  }
}

TEST(ListCells, TextsPicturesAndHeadings) {
  // Outer blanks are trimmed for display, while markup characters and quotes pass through
  // unescaped.
  object o = series("  A <b> & \"c\"  ");
  o.set_year(0);
  o.set_type(" TV ");
  o.set_rating(9);
  // The row index counts from 0 and the number shown from 1, so 41 becomes "42".
  EXPECT_EQ(cell_text(o, 41, 0, genre_names, true), "42");
  EXPECT_EQ(cell_text(o, 0, 2, genre_names, false), "A <b> & \"c\"");
  EXPECT_EQ(cell_text(o, 0, 4, genre_names, false), "TV");
  EXPECT_EQ(cell_text(o, 0, 5, genre_names, false), "0");
  // These columns are drawn as pictures and must give no text, even with an empty genre table.
  for (int picture_column : {1, 6, 7, 11, 13, 14}) EXPECT_EQ(cell_text(o, 0, picture_column, {}, false), "");

  // Each entry keeps its place in the result, with -1 for no picture. 35 is the last valid number,
  // and a leading blank is accepted.
  EXPECT_EQ(flag_pictures({"0", "35", "36", "-1", "en", " 5"}), (std::vector<int>{0, 35, -1, -1, -1, 5}));
  // Unlike the flags, names that cannot be found are left out: "x" and "7" vanish, and entries 1
  // and 0 remain in that order.
  EXPECT_EQ(language_names_text({"1", "x", "7", "0"}, {"Arabic", "Bulgarian"}), "Bulgarian, Arabic");
  EXPECT_EQ(language_names_text({}, {"Arabic"}), "");
  // Only ratings from 0 to 5 have a picture; 6 and -1 lie just outside the range.
  for (auto [rating, picture] : {std::pair{0, 0}, {5, 5}, {9, -1}, {6, -1}, {-1, -1}})
    EXPECT_EQ(rating_picture(rating), picture) << rating;

  ui_text_table texts;
  // A column's heading sits one slot further on: column 2 reads text 3 and column 5 reads text 6.
  // Slots 16 and 17 hold the marks for the two sort directions.
  texts.at(3) = "Title";
  texts.at(6) = "Year";
  texts.at(16) = " ^";
  texts.at(17) = " v";
  EXPECT_EQ(heading_text(texts, 2, 2, 0), "Title ^");
  EXPECT_EQ(heading_text(texts, 2, 2, 1), "Title v");
  // Column 5 is not the sorted column, so it gets no mark.
  EXPECT_EQ(heading_text(texts, 5, 2, 1), "Year");
}

TEST(TitleSearch, CaseRulesBlanksAndOrder) {
  // Accented letters are single bytes written as hex escapes. An escape swallows every hex digit
  // after it, so a following letter from A to F would need a split string.
  series_list list = {series("The Great Show"), series("\xC9T\xC9 \xC0 PARIS"),  // ÉTÉ À PARIS
                      series("great expectations"), series(""), series("Other")};
  // The search text is trimmed and may match anywhere in a title, whatever the case. Results are
  // list positions in ascending order.
  EXPECT_EQ(find_title_matches(list, "  GREAT  "), (std::vector<unsigned>{0, 2}));
  EXPECT_EQ(find_title_matches(list, "\xC9t\xE9"), (std::vector<unsigned>{1}));  // Été
  EXPECT_EQ(find_title_matches(list, "\xE0 paris"), (std::vector<unsigned>{1}));
  // Blanks alone match nothing; after trimming, an empty search text would otherwise be found in
  // every title.
  EXPECT_TRUE(find_title_matches(list, "   ").empty());
  EXPECT_TRUE(find_title_matches(list, "missing").empty());
  EXPECT_TRUE(find_title_matches({}, "great").empty());
}

TEST(TitleSearch, SelectedSeriesNeverReadsPastTheLists) {
  series_list list = {series("a"), series("b"), series("c")};
  std::vector<unsigned> rows = {2, 0};
  // With false the grid row is the series index itself. With true it goes through the match rows,
  // so row 0 leads to series 2.
  EXPECT_EQ(selected_series(list, false, rows, 1), 1u);
  EXPECT_EQ(selected_series(list, true, rows, 0), 2u);
  EXPECT_EQ(selected_series(list, true, rows, 1), 0u);
  EXPECT_FALSE(selected_series(list, true, {}, 0));  // no match: nothing selected
  EXPECT_FALSE(selected_series(list, true, rows, 2));
  EXPECT_FALSE(selected_series(list, false, rows, 3));
  EXPECT_FALSE(selected_series(list, false, rows, -1));
  EXPECT_FALSE(selected_series({}, false, rows, 0));
  // The row is valid here but the match it holds is not: 7 lies past the three series, so both
  // steps need their own range check.
  EXPECT_FALSE(selected_series(list, true, {7}, 0));  // a stale entry
}

}  // namespace
}  // namespace kelvbook
