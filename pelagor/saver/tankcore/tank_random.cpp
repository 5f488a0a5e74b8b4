/*
 * Routes draws and reseeds through g_source, or through the C runtime generator while that pointer
 * is null.
 */
#include "saver/tankcore/tank_random.h"

#include <cmath>

#include "platform/crt_rand.h"

namespace {
CrtTankRandom g_crtRandom;
TankRandom* g_source = nullptr;
}  // namespace

int CrtTankRandom::Rand() { return crt::rand(); }
void CrtTankRandom::Seed(std::uint32_t seed) { crt::srand(seed); }

int LcgTankRandom::Rand() {
  // Unsigned overflow supplies the modulo 2^32; from seed 1 hold_ becomes 2745024 and the first
  // draw is 41.
  hold_ = hold_ * 214013u + 2531011u;
  return static_cast<int>((hold_ >> 16) & 0x7fffu);
}

TankRandom& TankRandomSource() { return g_source ? *g_source : g_crtRandom; }
void SetTankRandomSource(TankRandom* source) { g_source = source; }

int TankRand() { return TankRandomSource().Rand(); }
void TankSrand(std::uint32_t seed) { TankRandomSource().Seed(seed); }

std::uint32_t WrapSeed(double value) {
  if (!std::isfinite(value)) return 0;
  constexpr double kWrap = 4294967296.0;
  double m = std::fmod(std::trunc(value), kWrap);
  // fmod keeps the sign, so -1 becomes 4294967295 here.
  if (m < 0) m += kWrap;
  if (m >= kWrap) m = 0;  // -0.5 ulp cases of fmod + kWrap
  return static_cast<std::uint32_t>(m);
}

// Scopes must end in reverse order of creation, since each restores the pointer it found.
ScopedTankRandom::ScopedTankRandom(TankRandom& source) : previous_(g_source) { g_source = &source; }
ScopedTankRandom::~ScopedTankRandom() { g_source = previous_; }
