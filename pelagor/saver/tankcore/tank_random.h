// The one random generator of the tank, the fish and the creatures. Every draw of the
// tank's random helpers and every reseed goes through the installed source, which is the C
// runtime generator of the platform layer (crt::rand / crt::srand, RAND_MAX 32767) unless a
// caller installs another; so a fixed seed gives one exact sequence of draws.
#pragma once

#include <cstdint>

class TankRandom {
 public:
  virtual ~TankRandom() = default;
  // Next value in [0, 32767].
  virtual int Rand() = 0;
  // Restarts the sequence.
  virtual void Seed(std::uint32_t seed) = 0;
};

// The C runtime generator (shared with the rest of the program, as rand() is).
class CrtTankRandom final : public TankRandom {
 public:
  int Rand() override;
  void Seed(std::uint32_t seed) override;
};

// A private generator of the same kind, for callers that want a sequence of their own.
class LcgTankRandom final : public TankRandom {
 public:
  explicit LcgTankRandom(std::uint32_t seed = 1) : hold_(seed) {}
  int Rand() override;
  void Seed(std::uint32_t seed) override { hold_ = seed; }

 private:
  std::uint32_t hold_;
};

// The installed source; the C runtime generator when none is installed.
TankRandom& TankRandomSource();
// Installs a source (not owned; it must outlive its use); nullptr restores the default.
void SetTankRandomSource(TankRandom* source);

// Draws one value from the installed source.
int TankRand();
// Reseeds the installed source.
void TankSrand(std::uint32_t seed);

// A seed from a time product such as (seconds x y x x): the integer part of the value
// taken modulo 2^32 (negative values wrap the same way); NaN and infinities give 0.
std::uint32_t WrapSeed(double value);

// Installs a source for the lifetime of the object and restores the previous one after.
class ScopedTankRandom {
 public:
  explicit ScopedTankRandom(TankRandom& source);
  ~ScopedTankRandom();
  ScopedTankRandom(const ScopedTankRandom&) = delete;
  ScopedTankRandom& operator=(const ScopedTankRandom&) = delete;

 private:
  TankRandom* previous_;
};
