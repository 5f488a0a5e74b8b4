/*
 * Passes the tank's requests on to the fish, the species table, the space grid and the random
 * source. Species lookups go through SpeciesSlot, and a null slot gives 0, false or an empty
 * string, or leaves the table alone. The file names returned point into the table's own strings,
 * so they last only while those strings stay unchanged.
 */
#include "saver/tank/tank_fish_access.h"

#include "saver/fish/fish.h"
#include "saver/fish/fish_space_grid.h"
#include "saver/tankcore/tank_random.h"

float FishWeight(CFishInterface* fish) {
  const CFish* f = fish->GetFish();
  return f ? f->m_speed.speed : 0.0f;
}
int FishSpeciesOf(CFishInterface* fish) { return fish->m_species; }
void AttachSpecies(CFishInterface* fish, int species) {
  // The number is stored even when GetFish returns null; only the body-kind row needs the fish
  // body.
  fish->m_species = species;
  if (CFish* f = fish->GetFish()) {
    const FishSpecies* s = SpeciesSlot(species);
    f->m_bodyKind = s ? BodyKindRow(s->bodyKind) : nullptr;
  }
}

// Each call runs BuildSpeciesTable, so this is more than a plain read.
int SpeciesCount() { return BuildSpeciesTable(); }
bool SpeciesExists(int species) { return SpeciesSlot(species) != nullptr; }
int SpeciesLevel(int species) {
  const FishSpecies* s = SpeciesSlot(species);
  return s ? s->level : 0;
}
int SpeciesBodyKind(int species) {
  const FishSpecies* s = SpeciesSlot(species);
  return s ? s->bodyKind : 0;
}
const char* SpeciesMeshFile(int species) {
  const FishSpecies* s = SpeciesSlot(species);
  return s ? s->meshFile.c_str() : "";
}
const char* SpeciesSkinFile(int species) {
  const FishSpecies* s = SpeciesSlot(species);
  return s ? s->skinFile.c_str() : "";
}
int SpeciesTexture(int species) {
  const FishSpecies* s = SpeciesSlot(species);
  return s ? s->textureId : 0;
}
void SetSpeciesTexture(int species, int textureId) {
  if (FishSpecies* s = SpeciesSlot(species)) s->textureId = textureId;
}

void BuildTankFishSpace() { BuildFishSpaceGrid(); }
void SeedTankRandom(std::uint32_t seed) { TankSrand(seed); }
