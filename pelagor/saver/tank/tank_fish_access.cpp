#include "tank_fish_access.h"

#include "tank_random.h"

float* FishPosition(CFishInterface* fish) { return fish->m_position; }
float FishWeight(CFishInterface*) { return 0.0f; }
int FishSpeciesOf(CFishInterface* fish) { return fish->m_species; }
void AttachSpecies(CFishInterface* fish, int species) { fish->m_species = species; }

int SpeciesCount() { return 0; }
bool SpeciesExists(int) { return false; }
int SpeciesLevel(int) { return 1; }
int SpeciesBodyKind(int) { return 1; }
const char* SpeciesMeshFile(int) { return ""; }
const char* SpeciesSkinFile(int) { return ""; }
int SpeciesTexture(int) { return 0; }
void SetSpeciesTexture(int, int) {}

void BuildTankFishSpace() {}
void SeedTankRandom(std::uint32_t seed) { TankSrand(seed); }
