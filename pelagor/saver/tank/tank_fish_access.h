// What the tank reads and sets on its fish and the species table, in one place.
#pragma once

#include <cstdint>

#include "saver/tankcore/fish_table.h"
#include "saver/fish/fish_interface.h"

// The fish's position (x, y, z), read and written by the school step.
inline float* FishPosition(CFishInterface* fish) { return &fish->m_position.x; }
// The fish's speed, the weight of the vertical separation.
float FishWeight(CFishInterface* fish);
int FishSpeciesOf(CFishInterface* fish);
// Stores the species in the fish and points it at the species' body-kind row.
void AttachSpecies(CFishInterface* fish, int species);

int SpeciesCount();
bool SpeciesExists(int species);
int SpeciesLevel(int species);
int SpeciesBodyKind(int species);
const char* SpeciesMeshFile(int species);
const char* SpeciesSkinFile(int species);
int SpeciesTexture(int species);
void SetSpeciesTexture(int species, int textureId);

// The fish space grid of the swimming fish.
void BuildTankFishSpace();
// Reseeds the tank's random source.
void SeedTankRandom(std::uint32_t seed);
