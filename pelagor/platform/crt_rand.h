// The C runtime's random generator as the program's formulas expect it:
// a linear congruential generator with RAND_MAX 32767, seeded with 1.
// Every random number the program draws comes from here, never from the
// system rand(), whose range and sequence differ.
#pragma once

namespace crt {

inline constexpr int kRandMax = 32767;

// Next value in [0, kRandMax].
int rand();
// Restarts the sequence; seed 1 gives the sequence of an unseeded program.
void srand(unsigned int seed);

}  // namespace crt
