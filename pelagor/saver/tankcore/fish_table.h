// The fish the tank can show: the species table (name, model, skin, body kind and the
// lowest tank-set level that shows it) and the body-kind table, one row of 34 tuning words
// per body kind, which the fish body, its swimming and its patterns read every frame and
// the fish parameter window edits live. Both are process-wide and built once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct FishSpecies {
  std::string name;
  std::string description;  // always empty
  int bodyKind = 0;         // row of the body-kind table; 0 for the random entry
  int level = 0;            // lowest tank-set level that shows the species
  std::string meshFile;     // .X file of the skinned body, in the fish data folder
  std::string skinFile;     // skin texture file
  int textureId = 0;        // texture library id of the skin, stored once a fish is added
};

// One body-kind row: 34 four-byte words (136 bytes). Words 0, 15, 20, 21, 22 and 24 are
// ints, the others floats; the word number of each field stands beside it.
struct FishBodyKind {
  std::int32_t baseKind;        // 0: the row's own index, or its source row's when copied;
                                //    4 = jaw variant, 5 = stays low
  float sizeBase;               // 1
  float sizeRange;              // 2: random part of the size
  float elasticityB1;           // 3: body segment elasticities, "b1".."b5"
  float elasticityB2;           // 4
  float elasticityB3;           // 5
  float elasticityB4;           // 6
  float elasticityB5;           // 7
  float tailElasticity;         // 8
  float finElasticity2;         // 9: kept, not read
  float finFlutterDivisor;      // 10
  float idle2;                  // 11: kept, not read
  float idle3;                  // 12: kept, not read
  float pectoralGain;           // 13
  float pectoralOffset;         // 14
  std::int32_t pectoralMirror;  // 15: 1 = the right fin mirrors the left
  float pitchTiltGain;          // 16: pitch tilt of the root frame
  float maxSpeed;               // 17: speed limit and fin scale
  float eyeTurnGain;            // 18
  float reserved19;             // 19
  std::int32_t finGroup2Mode;   // 20: 0 rest, 1 flutter
  std::int32_t finGroup3Mode;   // 21: 0 rest, 1 flutter
  std::int32_t finGroup4Mode;   // 22: 0 dorsal rest, 1 flutter, 2 spines, other unbound
  float reserved23;             // 23
  std::int32_t pectoralMode;    // 24: 0 stroke animator, other swaying
  float reserved25;             // 25
  float reserved26;             // 26
  float minSpeedScale;          // 27: "Min"
  float maxSpeedScale;          // 28: "Max"
  float lifeSpeed;              // 29: time scale of swimming; below 1.0 the fish is calm
  float reserved30;             // 30
  float reserved31;             // 31
  float rotationDecay;          // 32: "i_rotat"
  float speedDecay;             // 33: "i_speed"

  static constexpr int kWords = 34;
  // True for the int words (0, 15, 20, 21, 22, 24).
  static bool IsIntWord(int word);
  // Word `word` (0..33) as a number (int words converted); 0 outside the row.
  double Word(int word) const;
  // Stores a number into word `word` (truncated for int words); nothing outside the row.
  void SetWord(int word, double value);
};
static_assert(sizeof(FishBodyKind) == 136);
static_assert(offsetof(FishBodyKind, speedDecay) == 33 * 4);

inline constexpr int kSpeciesSlots = 100;
inline constexpr int kBodyKindRows = 20;
inline constexpr int kRandomSpecies = 1;  // slot of the random entry

// Builds both tables on the first call and returns the number of species slots in use,
// 43 (slots 0 to 42, slot 0 empty); later calls return the stored count at once.
int BuildSpeciesTable();

// The record in a species slot; nullptr for an empty slot or a slot outside 0..99.
FishSpecies* SpeciesSlot(int slot);
// The row of a body kind; nullptr outside 0..19.
FishBodyKind* BodyKindRow(int kind);
// The name the parameter window shows for a row: "Default" ... "Tangs" for rows 0..7,
// empty for the others.
const char* BodyKindName(int kind);

// Process-wide tuning values beside the tables; only P3 and P4 are read (the speed energy
// of the swimming).
struct FishTuning {
  float P1 = 0.5f;
  float P2 = 0.0f;
  float P3 = 8.0f;
  float P4 = 8.0f;
  float P5 = 0.6f;
  float P6 = 0.1f;
};
extern FishTuning g_fishTuning;
