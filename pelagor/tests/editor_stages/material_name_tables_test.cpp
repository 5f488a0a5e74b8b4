/*
 * Checks the tables that turn the numbers stored in a material into list texts and back. NameOf
 * gives a value's text, PositionOf its index in the list, ValueOf reads a text back, and
 * ComposeArgument merges a picked argument with the stored one. The tests walk the listed values
 * first, then values outside the tables, then the bits that must survive an edit.
 */
#include <gtest/gtest.h>

#include <string>

#include "editor/material_name_tables.h"

namespace {

namespace names = material_names;

struct TableCase {
  const char* list;
  const NameTable& table;
  std::size_t size;
  // Value of entry 0; the rest follow without gaps, so 24 operations from 1 cover 1 to 24, and 6
  // filters from 0 cover 0 to 5.
  int first_value;
};

TEST(MaterialNameTables, EveryValueBothWays) {
  const TableCase cases[] = {
      {"operations", names::Operations(), 24, 1}, {"arguments", names::Arguments(), 4, 0},
      {"filters", names::Filters(), 6, 0},        {"compare", names::CompareFunctions(), 8, 1},
      {"blend", names::BlendFactors(), 13, 1},    {"cull", names::CullModes(), 3, 1},
      {"fill", names::FillModes(), 3, 1},
  };
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.list);
    // Must hold before the loop, which indexes the entries up to c.size.
    ASSERT_EQ(c.table.entries.size(), c.size);
    for (std::size_t i = 0; i < c.size; ++i) {
      const NameEntry& e = c.table.entries[i];
      // Values run on from the first one: list position = value - first value.
      EXPECT_EQ(e.value, c.first_value + static_cast<int>(i));
      EXPECT_STREQ(names::NameOf(c.table, e.value), e.text);
      EXPECT_EQ(names::PositionOf(c.table, e.value), static_cast<int>(i));
      // Filters 4 and 5 share their text; the text reads back as the first of them.
      const int back = std::string(e.text) == " NONE" ? 4 : e.value;
      // For filter 5 the expected value is 4, because the search by text stops at the first "
      // NONE".
      EXPECT_EQ(names::ValueOf(c.table, e.text), back) << e.text;
    }
  }
}

TEST(MaterialNameTables, TextsOfTheLists) {
  struct {
    const NameTable& table;
    int value;
    const char* text;
  } const cases[] = {
      {names::Operations(), 1, "Disable"},
      {names::Operations(), 15, "Blend Texture  AlphaPM"},
      {names::Operations(), 23, "BumpEnvMapLuminancE"},
      {names::Operations(), 24, "Dot Product3"},
      {names::Arguments(), 3, "TFactor"},
      {names::Filters(), 3, "ANISOTROPIC"},
      {names::Filters(), 5, " NONE"},
      {names::CompareFunctions(), 4, "LESSEQUAL"},
      {names::CompareFunctions(), 7, "GREATEREQUAL"},
      {names::BlendFactors(), 13, "BOTHINVSRCALPHA"},
      {names::CullModes(), 3, "Cull counterclockwise"},
      {names::FillModes(), 2, "WIREFRAME"},
  };
  for (const auto& c : cases) EXPECT_STREQ(names::NameOf(c.table, c.value), c.text) << c.value;
  // NameOf answers this upper-case text for an unknown operation, while entry 0 reads "Disable",
  // so the fallback text does not read back as a value.
  EXPECT_EQ(names::ValueOf(names::Operations(), "DISABLE"), -1) << "texts compare exactly";
  // "POINT" stands in two tables, so a text has meaning only together with the table it is looked
  // up in.
  EXPECT_EQ(names::ValueOf(names::FillModes(), "POINT"), 1);
  EXPECT_EQ(names::ValueOf(names::Filters(), "POINT"), 1);
}

TEST(MaterialNameTables, OtherValues) {
  struct {
    const char* what;
    const NameTable& table;
    int stored;
    const char* text;
    int position;  // the entry a list shows for it
  } const cases[] = {
      {"operation 0", names::Operations(), 0, "DISABLE", 0},
      {"operation 25", names::Operations(), 25, "DISABLE", 0},
      {"operation -1", names::Operations(), -1, "DISABLE", 0},
      {"argument 18 (texture, inverted)", names::Arguments(), 18, "Texture", 2},
      {"argument 33 (current, alpha replicate)", names::Arguments(), 33, "Current", 1},
      {"argument 7", names::Arguments(), 7, "Diffuse", 0},
      {"filter 18", names::Filters(), 18, "LINEAR", 2},
      {"filter 6", names::Filters(), 6, "", -1},
      {"compare 0", names::CompareFunctions(), 0, "0", -1},
      {"compare 9", names::CompareFunctions(), 9, "0", -1},
      {"blend 0", names::BlendFactors(), 0, "SRCCOLOR", 2},
      {"blend 14", names::BlendFactors(), 14, "SRCCOLOR", 2},
      {"cull 0", names::CullModes(), 0, "", -1},
      {"fill 4", names::FillModes(), 4, "", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_STREQ(names::NameOf(c.table, c.stored), c.text);
    // The fallbacks differ by table: an unknown blend value reads as "SRCCOLOR" at position 2
    // (value 3 in a table starting at 1), while an unknown compare value reads "0" and has no
    // position, -1.
    EXPECT_EQ(names::PositionOf(c.table, c.stored), c.position);
  }
}

TEST(MaterialNameTables, ArgumentsKeepTheirOtherModifiers) {
  struct {
    int stored, selector;
    bool invert;
    int result;
  } const cases[] = {
      {18, 2, false, 2},    // "Invert" cleared
      {2, 2, true, 18},     // "Invert" set
      {18, 3, true, 19},    // another argument, still inverted
      {33, 3, true, 51},    // the alpha-replicate bit (32) stays
      {7, 0, false, 0},     // an unknown selector is replaced
      {-1, 1, false, -31},  // every other bit stays
  };
  // The selector replaces the low four bits and the invert flag sets or clears 16. For 33 with
  // selector 3 inverted, 32 stays and 3 + 16 are added: 51. For -1, clearing those five bits
  // leaves -32, and selector 1 makes it -31.
  for (const auto& c : cases)
    EXPECT_EQ(names::ComposeArgument(c.stored, c.selector, c.invert), c.result) << c.stored;
}

}  // namespace
