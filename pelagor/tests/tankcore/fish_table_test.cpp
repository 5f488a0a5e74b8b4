/*
 * Checks the species table and the body-kind rows that BuildSpeciesTable fills, along with the
 * starting values of the tuning record. Species are compared by slot, first as selected rows and
 * then as totals over the whole table. The body-kind rows are compared word by word with a table
 * the test builds from the defaults and a list of changes. The built table is global and a second
 * build keeps it, so tests in one process share it, and those that read it call the build
 * themselves in order to run alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "saver/tankcore/fish_table.h"

namespace {

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char can hold.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The build returns 43, one past the last filled slot: slots 1 to 42 give a record, while 0, 43
// and the other numbers outside that range give null.
TEST(FishSpeciesTable, BuildsOnceWith42RecordsAndTheRandomEntry) {
  EXPECT_EQ(BuildSpeciesTable(), 43);
  // The 77 is a marker. A second build that filled the table again would wipe it.
  SpeciesSlot(4)->textureId = 77;
  EXPECT_EQ(BuildSpeciesTable(), 43);  // the second call keeps the table as it is
  EXPECT_EQ(SpeciesSlot(4)->textureId, 77);
  EXPECT_EQ(SpeciesSlot(0), nullptr);
  EXPECT_EQ(SpeciesSlot(43), nullptr);
  EXPECT_EQ(SpeciesSlot(99), nullptr);
  EXPECT_EQ(SpeciesSlot(100), nullptr);
  EXPECT_EQ(SpeciesSlot(-1), nullptr);
  for (int s = 1; s <= 42; ++s) {
    ASSERT_NE(SpeciesSlot(s), nullptr) << s;
    EXPECT_EQ(SpeciesSlot(s)->description, "");
  }
  // The random entry has body kind 0 and no files, so it cannot become a fish itself and has to be
  // exchanged for a real species first.
  const FishSpecies& random = *SpeciesSlot(kRandomSpecies);
  EXPECT_EQ(random.name, "Random Selected Fish");
  EXPECT_EQ(random.bodyKind, 0);
  EXPECT_EQ(random.level, 2);
  EXPECT_EQ(random.meshFile, "");
  EXPECT_EQ(random.skinFile, "");
}

TEST(FishSpeciesTable, RowsCarryTheExactFileNames) {
  BuildSpeciesTable();
  struct Row {
    int slot;
    const char* name;
    int kind, level;
    const char* mesh;
    const char* skin;
  };
  // Spelling and letter case are compared as they stand. Slot 11 has butterfly.x and slot 13
  // butterfly.X, which a case-sensitive file system treats as two names, so a name must not be
  // tidied here or in the table on its own.
  const Row rows[] = {
      {2, "Tricolor Fairy Wrasse", 8, 2, "wrasse.X", "wrasse_Tricolor_Fairy.dds"},
      {4, "Percula Clownfish", 6, 2, "percula.X", "percula.dds"},
      {5, "Mandarin Fish", 5, 3, "mandarin.X", "mandarin.dds"},
      {6, "Ocellated Dragonet", 5, 2, "dragonet.X", "dragonet.dds"},
      {7, "Lionfish", 4, 3, "lionfish.X", "lionfish.dds"},
      {8, "Blackbar Triggerfish", 2, 2, "triggerfish.X", "Triggerfish1.dds"},
      {11, "Flame Angelfish", 1, 2, "butterfly.x", "_flame.dds"},
      {13, "Semicircle Angelfish", 1, 2, "butterfly.X", "posem.dds"},
      {17, "Guttata Tang", 7, 1, "tang.X", "tang_guttata.dds"},
      {19, "Sailfin Tang 2", 7, 3, "tang.X", "safilin3.dds"},
      {23, "Copperband Butterfly Fish", 3, 3, "Copperband.X", "_Copperband.dds"},
      {24, "Saddle Butterfly Fish", 3, 3, "butterfly3.X", "sadle back.dds"},
      {33, "Spot-tail Butterfly Fish", 3, 2, "butterfly2.X", "_Spot-tail.dds"},
      {41, "Melon Butterfly Fish", 3, 3, "butterfly3.X", "2_melon.dds"},
      {42, "Blacktail Butterfly Fish", 3, 3, "butterfly3.X", "2_Blacktail.dds"},
  };
  for (const Row& r : rows) {
    const FishSpecies& s = *SpeciesSlot(r.slot);
    EXPECT_EQ(s.name, r.name) << r.slot;
    EXPECT_EQ(s.bodyKind, r.kind) << r.slot;
    EXPECT_EQ(s.level, r.level) << r.slot;
    EXPECT_EQ(s.meshFile, r.mesh) << r.slot;
    EXPECT_EQ(s.skinFile, r.skin) << r.slot;
  }
}

TEST(FishSpeciesTable, ElevenModelsFortyOneSkinsAndThreeLevelOneSpecies) {
  BuildSpeciesTable();
  std::set<std::string> models, skins;
  std::vector<std::string> levelOne;
  std::set<std::string> butterflyModels;
  // Starts at 2 to leave out the random entry, whose empty file names would add one more model and
  // one more skin to the sets.
  for (int s = 2; s <= 42; ++s) {
    const FishSpecies& sp = *SpeciesSlot(s);
    // Lower case makes butterfly.x and butterfly.X count as one model, which the total of 11
    // relies on. Skins are kept as written, and 41 different ones for 41 species mean that no two
    // species share a skin.
    models.insert(Lower(sp.meshFile));
    skins.insert(sp.skinFile);
    if (sp.level <= 1) levelOne.push_back(sp.name);
    if (sp.bodyKind == 3) butterflyModels.insert(sp.meshFile);
    if (sp.bodyKind == 7) {
      EXPECT_EQ(sp.meshFile, "tang.X") << sp.name;
    }
    EXPECT_GE(sp.level, 1);
    EXPECT_LE(sp.level, 3);
    // Body kinds index the body-kind rows, and BodyKindRow(20) is null, so a kind has to stay
    // below 20. Kind 0 is left to the random entry.
    EXPECT_GT(sp.bodyKind, 0);
    EXPECT_LT(sp.bodyKind, 20);  // every species can become a fish
  }
  EXPECT_EQ(models.size(), 11u);
  EXPECT_EQ(skins.size(), 41u);
  // The names come out in slot order, because the loop appends them as it goes.
  EXPECT_EQ(levelOne, (std::vector<std::string>{"Guttata Tang", "Peppered Butterfly Fish",
                                                "Threadfin Butterfly Fish"}));
  EXPECT_EQ(butterflyModels,
            (std::set<std::string>{"butterfly2.X", "butterfly3.X", "Copperband.X"}));
}

// The rows that differ from the defaults, word by word; a copied row starts from its source.
struct RowChange {
  int row;
  int copyOf;  // -1: starts from the defaults
  // Pairs of word index and new value. Integer words such as 15 and 22 are listed as doubles too,
  // since the comparison goes through Word for every kind of word.
  std::vector<std::pair<int, double>> words;
};

// The order matters: a copied row takes its source as it stands at that moment, so row 6 comes
// before 8, 1 before 7 and 4 before 5. Row 8, for example, gets word 13 = 1.0 from row 6 and then
// its own word 1 = 0.55.
const RowChange kChanges[] = {
    {6,
     -1,
     {{1, 0.6},
      {2, 0.1},
      {3, 10},
      {4, 7},
      {5, 7},
      {6, 7},
      {7, 7},
      {13, 1.0},
      {14, -0.35},
      {27, 0.8},
      {28, 1.3},
      {29, 1.5},
      {32, 0.3},
      {33, 0.35}}},
    {8, 6, {{1, 0.55}, {3, 15}, {4, 14}, {5, 12}, {6, 12}, {7, 10}, {27, 0.7}, {28, 1.3}}},
    {1,
     -1,
     {{1, 1.1},
      {3, 15},
      {4, 12},
      {5, 12},
      {6, 9},
      {7, 7},
      {13, 0.4},
      {14, -0.15},
      {15, 1},
      {26, 0.5},
      {28, 1.2}}},
    {3, -1, {{13, 0.5}, {26, 0.5}, {28, 1.2}}},
    {7, 1, {{3, 14}, {4, 14}, {5, 10}, {6, 10}, {7, 13}, {13, 0.65}, {14, -0.2}, {15, 0}}},
    {4,
     -1,
     {{3, 20},
      {4, 15},
      {6, 7},
      {7, 7},
      {8, 5},
      {9, 5},
      {11, 6},
      {13, 0.5},
      {16, 0.7},
      {17, 3.5},
      {20, 1},
      {21, 1},
      {22, 2},
      {24, 1},
      {27, 0.3},
      {28, 0.6},
      {29, 0.6}}},
    {5, 4, {{1, 0.73}, {2, 0.1}, {13, 1.2}, {14, -0.9}, {24, 0}}},
    {2,
     -1,
     {{3, 11},
      {4, 11},
      {5, 11},
      {6, 13},
      {13, 0.5},
      {14, -0.1},
      {15, 1},
      {16, 0.7},
      {17, 7.0},
      {20, 1},
      {21, 1},
      {22, -1},
      {27, 0.4},
      {28, 1.0},
      {32, 0.45}}},
};

// The 34 starting words of a row. Word 0 is only a placeholder here, as the test replaces it with
// the row number.
const double kDefaults[FishBodyKind::kWords] = {
    0,   1.0, 0.2, 8.0, 8.0, 8.0, 10.0, 12.0, 2.0, 3.0, 6.0, 4.0, 5.0, 0.3, 0.0, 0,    1.0,
    10., 1.0, 0.0, 0,   0,   0,   0.0,  0,    1.0, 0.7, 0.5, 1.7, 1.0, 0.8, 1.5, 0.25, 0.3};

TEST(FishBodyKindTable, RowsDifferFromTheDefaultsAsListed) {
  BuildSpeciesTable();
  double expected[kBodyKindRows][FishBodyKind::kWords];
  for (int r = 0; r < kBodyKindRows; ++r) {
    std::copy(std::begin(kDefaults), std::end(kDefaults), expected[r]);
    expected[r][0] = r;
  }
  for (const RowChange& c : kChanges) {
    // The copy includes word 0, so a copied row keeps the number of its source: row 8 ends with
    // word 0 = 6. The row's own changes must come after the copy or they would be overwritten.
    if (c.copyOf >= 0) std::copy(expected[c.copyOf], expected[c.copyOf] + 34, expected[c.row]);
    for (auto [word, value] : c.words) expected[c.row][word] = value;
  }
  for (int r = 0; r < kBodyKindRows; ++r)
    for (int w = 0; w < FishBodyKind::kWords; ++w)
      EXPECT_FLOAT_EQ(static_cast<float>(BodyKindRow(r)->Word(w)),
                      static_cast<float>(expected[r][w]))
          << "row " << r << " word " << w;
}

TEST(FishBodyKindTable, CopiedRowsReportTheirSourceBaseKind) {
  BuildSpeciesTable();
  struct Case {
    int row, base;
    const char* name;
  };
  // Rows 5, 7 and 8 are copies and report 4, 1 and 6. Row 19 has no changes and reports its own
  // number. Rows 8 and 19 have an empty name rather than a null one.
  const Case cases[] = {{0, 0, "Default"},
                        {1, 1, "Butterfly Fish"},
                        {2, 2, "TriggerFish"},
                        {3, 3, "Butterfly Fish 2"},
                        {4, 4, "LionFish"},
                        {5, 4, "dragonet"},
                        {6, 6, "Percula,wrasse"},
                        {7, 1, "Tangs"},
                        {8, 6, ""},
                        {19, 19, ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(BodyKindRow(c.row)->baseKind, c.base) << c.row;
    EXPECT_STREQ(BodyKindName(c.row), c.name) << c.row;
  }
  EXPECT_EQ(BodyKindRow(20), nullptr);
  EXPECT_EQ(BodyKindRow(-1), nullptr);
  // Calm rows (word 29 below 1.0) are the lionfish's and the dragonet's.
  for (int r = 0; r < kBodyKindRows; ++r)
    EXPECT_EQ(BodyKindRow(r)->lifeSpeed < 1.0f, r == 4 || r == 5) << r;
}

TEST(FishBodyKindTable, WordAccessConvertsIntWordsAndStaysInsideTheRow) {
  FishBodyKind row{};
  // An integer word drops the fraction, so 2.9 is stored as 2; a float word such as 17 keeps it.
  row.SetWord(22, 2.9);
  EXPECT_EQ(row.finGroup4Mode, 2);
  row.SetWord(17, 3.5);
  EXPECT_FLOAT_EQ(row.maxSpeed, 3.5f);
  row.SetWord(15, 1e12);  // beyond an int: 0, not an undefined conversion
  EXPECT_EQ(row.pectoralMirror, 0);
  // Valid words are 0 to 33. Writes to 34 and -1 are ignored and reads there give 0, and word 22
  // still holds its 2 afterwards.
  row.SetWord(34, 1.0);
  row.SetWord(-1, 1.0);
  EXPECT_EQ(row.Word(34), 0.0);
  EXPECT_EQ(row.Word(-1), 0.0);
  EXPECT_DOUBLE_EQ(row.Word(22), 2.0);
}

TEST(FishTuningValues, StartAsListed) {
  const FishTuning t;
  EXPECT_FLOAT_EQ(g_fishTuning.P3, 8.0f);
  EXPECT_FLOAT_EQ(t.P1, 0.5f);
  EXPECT_FLOAT_EQ(t.P4, 8.0f);
  EXPECT_FLOAT_EQ(t.P5, 0.6f);
  EXPECT_FLOAT_EQ(t.P6, 0.1f);
}

}  // namespace
