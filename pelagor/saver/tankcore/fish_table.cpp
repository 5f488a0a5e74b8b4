/*
 * Holds the built-in fish species and the movement settings of their body kinds, and hands out
 * pointers to both. BuildSpeciesTable must run first: it copies the constant species list into
 * owned records and fills the body kind rows, once for the whole run. A species refers to its row
 * by the bodyKind number, so species of one kind share one set of settings. The rows can also be
 * read and written as numbered four-byte words, which needs no field names.
 */
#include "saver/tankcore/fish_table.h"

#include <array>
#include <cstring>
#include <memory>

FishTuning g_fishTuning;

namespace {

// Owns the records. Slot 0 is never filled, and neither are slots past the end of the list.
std::array<std::unique_ptr<FishSpecies>, kSpeciesSlots> g_species;
FishBodyKind g_bodyKinds[kBodyKindRows];
// Zero means the tables are not built yet.
int g_speciesCount = 0;

// A species' place in the list is its slot number less one, so adding a row in the middle
// renumbers those after it.
struct SpeciesRow {
  const char* name;
  int bodyKind;
  int level;
  const char* mesh;
  const char* skin;
};

// Slots 1 to 42.
constexpr SpeciesRow kSpecies[] = {
    {"Random Selected Fish", 0, 2, "", ""},
    {"Tricolor Fairy Wrasse", 8, 2, "wrasse.X", "wrasse_Tricolor_Fairy.dds"},
    {"6 Line Wrasse", 8, 3, "wrasse.X", "wrasse_6line.dds"},
    {"Percula Clownfish", 6, 2, "percula.X", "percula.dds"},
    {"Mandarin Fish", 5, 3, "mandarin.X", "mandarin.dds"},
    {"Ocellated Dragonet", 5, 2, "dragonet.X", "dragonet.dds"},
    {"Lionfish", 4, 3, "lionfish.X", "lionfish.dds"},
    {"Blackbar Triggerfish", 2, 2, "triggerfish.X", "Triggerfish1.dds"},
    {"Clown Triggerfish", 2, 2, "triggerfish.X", "Triggerfish2.dds"},
    {"Clown Triggerfish 2", 2, 3, "triggerfish.X", "Triggerfish3.dds"},
    {"Flame Angelfish", 1, 2, "butterfly.x", "_flame.dds"},
    {"Regal Angelfish", 1, 2, "butterfly.x", "pydia5.dds"},
    {"Semicircle Angelfish", 1, 2, "butterfly.X", "posem.dds"},
    {"Emperor Angelfish", 1, 3, "butterfly.X", "poimp2.dds"},
    {"Pydia Angelfish", 1, 2, "butterfly.X", "pydia.dds"},
    {"Purple Tang", 7, 2, "tang.X", "tang_purple.dds"},
    {"Guttata Tang", 7, 1, "tang.X", "tang_guttata.dds"},
    {"Sailfin Tang", 7, 3, "tang.X", "tang_safilin2.dds"},
    {"Sailfin Tang 2", 7, 3, "tang.X", "safilin3.dds"},
    {"Powder Blue Tang", 7, 2, "tang.X", "tang_powder.dds"},
    {"Regal Tang", 7, 2, "tang.X", "tang_hipo.dds"},
    {"Sohal Tang", 7, 2, "tang.X", "tang_sohal.dds"},
    {"Copperband Butterfly Fish", 3, 3, "Copperband.X", "_Copperband.dds"},
    {"Saddle Butterfly Fish", 3, 3, "butterfly3.X", "sadle back.dds"},
    {"Blue Band Butterfly Fish", 3, 2, "butterfly3.X", "blue band.dds"},
    {"Raccoon Butterfly Fish", 3, 2, "butterfly3.X", "Raccoon.dds"},
    {"Blackback Butterfly Fish", 3, 3, "butterfly2.X", "_Blackback.dds"},
    {"Peppered Butterfly Fish", 3, 1, "butterfly2.X", "_Peppered.dds"},
    {"Pearlscale Butterfly Fish", 3, 2, "butterfly2.X", "_Pearlscale.dds"},
    {"Threadfin Butterfly Fish", 3, 1, "butterfly2.X", "_Threadfin.dds"},
    {"Eritrean Butterfly Fish", 3, 3, "butterfly2.X", "_Eritrean.dds"},
    {"Bluecheek Butterfly Fish", 3, 2, "butterfly2.X", "_Bluecheek.dds"},
    {"Spot-tail Butterfly Fish", 3, 2, "butterfly2.X", "_Spot-tail.dds"},
    {"Vagabond Butterfly Fish", 3, 2, "butterfly2.X", "_Vagabond.dds"},
    {"White-face Butterfly Fish", 3, 3, "butterfly2.X", "_White-face.dds"},
    {"Yellow-dotted Butterfly Fish", 3, 2, "butterfly2.X", "_Yellow-dotted.dds"},
    {"Chevron Butterfly Fish", 3, 2, "butterfly3.X", "2_Chevron.dds"},
    {"Mailed Butterfly Fish", 3, 2, "butterfly3.X", "2_Mailed.dds"},
    {"Spotband Butterfly Fish", 3, 2, "butterfly3.X", "2_Spotband.dds"},
    {"Hooded Butterfly Fish", 3, 3, "butterfly3.X", "2_Hooded.dds"},
    {"Melon Butterfly Fish", 3, 3, "butterfly3.X", "2_melon.dds"},
    {"Blacktail Butterfly Fish", 3, 3, "butterfly3.X", "2_Blacktail.dds"},
};

constexpr const char* kBodyKindNames[] = {"Default",          "Butterfly Fish", "TriggerFish",
                                          "Butterfly Fish 2", "LionFish",       "dragonet",
                                          "Percula,wrasse",   "Tangs"};

// The settings a body kind has unless BuildBodyKinds changes them. The braces zero the row first,
// so a field without a line here starts at 0.
FishBodyKind DefaultRow(int index) {
  FishBodyKind r{};
  r.baseKind = index;
  r.sizeBase = 1.0f;
  r.sizeRange = 0.2f;
  r.elasticityB1 = 8.0f;
  r.elasticityB2 = 8.0f;
  r.elasticityB3 = 8.0f;
  r.elasticityB4 = 10.0f;
  r.elasticityB5 = 12.0f;
  r.tailElasticity = 2.0f;
  r.finElasticity2 = 3.0f;
  r.finFlutterDivisor = 6.0f;
  r.idle2 = 4.0f;
  r.idle3 = 5.0f;
  r.pectoralGain = 0.3f;
  r.pectoralOffset = 0.0f;
  r.pectoralMirror = 0;
  r.pitchTiltGain = 1.0f;
  r.maxSpeed = 10.0f;
  r.eyeTurnGain = 1.0f;
  r.reserved19 = 0.0f;
  r.finGroup2Mode = 0;
  r.finGroup3Mode = 0;
  r.finGroup4Mode = 0;
  r.reserved23 = 0.0f;
  r.pectoralMode = 0;
  r.reserved25 = 1.0f;
  r.reserved26 = 0.7f;
  r.minSpeedScale = 0.5f;
  r.maxSpeedScale = 1.7f;
  r.lifeSpeed = 1.0f;
  r.reserved30 = 0.8f;
  r.reserved31 = 1.5f;
  r.rotationDecay = 0.25f;
  r.speedDecay = 0.3f;
  return r;
}

void SetElasticities(FishBodyKind& r, float b1, float b2, float b3, float b4, float b5) {
  r.elasticityB1 = b1;
  r.elasticityB2 = b2;
  r.elasticityB3 = b3;
  r.elasticityB4 = b4;
  r.elasticityB5 = b5;
}

// Gives every row the defaults, then changes single fields. Some rows begin as a copy of another,
// so the order of the blocks matters: a source row must be finished before it is copied.
void BuildBodyKinds() {
  for (int i = 0; i < kBodyKindRows; ++i) g_bodyKinds[i] = DefaultRow(i);

  FishBodyKind& clownfish = g_bodyKinds[6];
  clownfish.sizeBase = 0.6f;
  clownfish.sizeRange = 0.1f;
  SetElasticities(clownfish, 10, 7, 7, 7, 7);
  clownfish.pectoralGain = 1.0f;
  clownfish.pectoralOffset = -0.35f;
  clownfish.minSpeedScale = 0.8f;
  clownfish.maxSpeedScale = 1.3f;
  clownfish.lifeSpeed = 1.5f;
  clownfish.rotationDecay = 0.3f;
  clownfish.speedDecay = 0.35f;

  FishBodyKind& wrasse = g_bodyKinds[8];
  // Copies all fields, baseKind included, so row 8 carries baseKind 6. The size range of 0.1, the
  // pectoral settings and the life speed of 1.5 also come from the clownfish.
  wrasse = clownfish;
  wrasse.sizeBase = 0.55f;
  SetElasticities(wrasse, 15, 14, 12, 12, 10);
  wrasse.minSpeedScale = 0.7f;
  wrasse.maxSpeedScale = 1.3f;

  FishBodyKind& angelfish = g_bodyKinds[1];
  angelfish.sizeBase = 1.1f;
  SetElasticities(angelfish, 15, 12, 12, 9, 7);
  angelfish.pectoralGain = 0.4f;
  angelfish.pectoralOffset = -0.15f;
  angelfish.pectoralMirror = 1;
  angelfish.reserved26 = 0.5f;
  angelfish.maxSpeedScale = 1.2f;

  // Starts from the defaults, not from the angelfish, so its elasticities stay at 8, 8, 8, 10 and
  // 12.
  FishBodyKind& butterfly = g_bodyKinds[3];
  butterfly.pectoralGain = 0.5f;
  butterfly.reserved26 = 0.5f;
  butterfly.maxSpeedScale = 1.2f;

  FishBodyKind& tang = g_bodyKinds[7];
  // Takes the angelfish's size of 1.1 and its top speed scale of 1.2. The mirror flag comes along
  // too and is cleared again below.
  tang = angelfish;
  SetElasticities(tang, 14, 14, 10, 10, 13);
  tang.pectoralGain = 0.65f;
  tang.pectoralOffset = -0.2f;
  tang.pectoralMirror = 0;

  FishBodyKind& lionfish = g_bodyKinds[4];
  // elasticityB3 is not set and stays at the default 8, between 15 and 7.
  lionfish.elasticityB1 = 20.0f;
  lionfish.elasticityB2 = 15.0f;
  lionfish.elasticityB4 = 7.0f;
  lionfish.elasticityB5 = 7.0f;
  lionfish.tailElasticity = 5.0f;
  lionfish.finElasticity2 = 5.0f;
  lionfish.idle2 = 6.0f;
  lionfish.pectoralGain = 0.5f;
  lionfish.pitchTiltGain = 0.7f;
  lionfish.maxSpeed = 3.5f;
  lionfish.finGroup2Mode = 1;
  lionfish.finGroup3Mode = 1;
  lionfish.finGroup4Mode = 2;
  lionfish.pectoralMode = 1;
  lionfish.minSpeedScale = 0.3f;
  lionfish.maxSpeedScale = 0.6f;
  lionfish.lifeSpeed = 0.6f;

  FishBodyKind& dragonet = g_bodyKinds[5];
  // The low top speed of 3.5 and the fin group modes come from the lionfish; pectoralMode is set
  // back to 0 below.
  dragonet = lionfish;
  dragonet.sizeBase = 0.73f;
  dragonet.sizeRange = 0.1f;
  dragonet.pectoralGain = 1.2f;
  dragonet.pectoralOffset = -0.9f;
  dragonet.pectoralMode = 0;

  FishBodyKind& trigger = g_bodyKinds[2];
  trigger.elasticityB1 = 11.0f;
  trigger.elasticityB2 = 11.0f;
  trigger.elasticityB3 = 11.0f;
  trigger.elasticityB4 = 13.0f;
  trigger.pectoralGain = 0.5f;
  trigger.pectoralOffset = -0.1f;
  trigger.pectoralMirror = 1;
  trigger.pitchTiltGain = 0.7f;
  trigger.maxSpeed = 7.0f;
  trigger.finGroup2Mode = 1;
  trigger.finGroup3Mode = 1;
  // The only negative mode in the table, so code that reads these modes must expect a signed
  // value.
  trigger.finGroup4Mode = -1;
  trigger.minSpeedScale = 0.4f;
  trigger.maxSpeedScale = 1.0f;
  trigger.rotationDecay = 0.45f;
}

}  // namespace

// Words count the fields from 0 in the order DefaultRow sets them: 0 is baseKind, 15
// pectoralMirror, 20 to 22 the fin group modes and 24 pectoralMode. A field inserted or changed in
// type needs this list changed too, or its bits are read as the wrong type.
bool FishBodyKind::IsIntWord(int word) {
  return word == 0 || word == 15 || word == 20 || word == 21 || word == 22 || word == 24;
}

// Reads the field at byte 4 x word, so word 17 is at byte 68. A word outside the row gives 0.0,
// which looks the same as a stored zero.
double FishBodyKind::Word(int word) const {
  if (word < 0 || word >= kWords) return 0.0;
  // This relies on every field being four bytes wide with no gaps between them.
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(this) + 4 * word;
  if (IsIntWord(word)) {
    std::int32_t i;
    std::memcpy(&i, bytes, 4);
    return i;
  }
  float f;
  std::memcpy(&f, bytes, 4);
  return f;
}

// The counterpart of Word. A word outside the row is ignored.
void FishBodyKind::SetWord(int word, double value) {
  if (word < 0 || word >= kWords) return;
  unsigned char* bytes = reinterpret_cast<unsigned char*>(this) + 4 * word;
  if (IsIntWord(word)) {
    // Out-of-range numbers (and NaN) become 0 rather than an undefined conversion.
    const std::int32_t i =
        (value > -2147483648.0 && value < 2147483648.0) ? static_cast<std::int32_t>(value) : 0;
    // The fraction is cut off toward zero, so 2.9 is stored as 2 and -2.9 as -2.
    std::memcpy(bytes, &i, 4);
  } else {
    // Rounded to a float, so Word may give back a slightly different number than was set.
    const float f = static_cast<float>(value);
    std::memcpy(bytes, &f, 4);
  }
}

int BuildSpeciesTable() {
  // A second call changes nothing: pointers already handed out stay valid, and values written to
  // the body kind rows are kept.
  if (g_speciesCount > 0) return g_speciesCount;
  for (auto& slot : g_species) slot.reset();
  int slot = 1;
  for (const SpeciesRow& row : kSpecies) {
    auto record = std::make_unique<FishSpecies>();
    record->name = row.name;
    record->bodyKind = row.bodyKind;
    record->level = row.level;
    record->meshFile = row.mesh;
    record->skinFile = row.skin;
    g_species[slot++] = std::move(record);
  }
  BuildBodyKinds();
  // The 42 species fill slots 1 to 42, and the count includes the empty slot 0, so a loop may run
  // from 1 to below it. It must be changed along with the list.
  g_speciesCount = 43;
  return g_speciesCount;
}

// Null for a number outside the table and for an empty slot, which includes slot 0 and every slot
// before the build. The table keeps ownership of the record.
FishSpecies* SpeciesSlot(int slot) {
  if (slot < 0 || slot >= kSpeciesSlots) return nullptr;
  return g_species[slot].get();
}

// The pointer leads to the shared row itself, so a write through it affects all species of that
// kind. Before the build the row exists but does not yet have its values.
FishBodyKind* BodyKindRow(int kind) {
  if (kind < 0 || kind >= kBodyKindRows) return nullptr;
  return &g_bodyKinds[kind];
}

const char* BodyKindName(int kind) {
  // The names end at kind 7. Kind 8, which the wrasses use, gives an empty string, as does a
  // negative number, so the result is never null.
  if (kind < 0 || kind >= static_cast<int>(std::size(kBodyKindNames))) return "";
  return kBodyKindNames[kind];
}
