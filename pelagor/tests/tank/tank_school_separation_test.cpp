// The separation on a table of schools: fish counts from 2 to 129, crowds and fish apart,
// heights on the floor height and around zero (some equal, some -0), a fish under a stack,
// pairs at the edge of reach and weights below the smallest normal float, the tank box and a
// tall one. Every school's heights over twelve steps are the same, bit for bit, as the ones
// recorded for it: the fish swim the same paths from one build to the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "saver/fish/fish.h"
#include "saver/tank/aquarium_tank.h"

namespace {

struct Case {
  const char* what;
  int counts[8];  // fish counts, 0 ends
  // Fills fish k of n: position, height and weight.
  void (*place)(int k, int n, std::mt19937& random, float& x, float& y, float& z, float& w);
};

std::uniform_real_distribution<float> Unit(0.0f, 1.0f);

const Case kCases[] = {
    // Every fish within reach of every other: n - 1 partners a row, around 8 and 64.
    {"one close crowd", {2, 8, 9, 10, 16, 17, 65, 0},
     [](int, int, std::mt19937& r, float& x, float& y, float& z, float& w) {
       x = 10.0f + Unit(r) * 4.0f;
       z = 10.0f + Unit(r) * 4.0f;
       y = 1.0f + Unit(r) * 3.0f;  // across the floor height
       w = Unit(r);
     }},
    // Every other fish far away: holes in every block of slots.
    {"two crowds apart", {3, 15, 16, 17, 63, 64, 129, 0},
     [](int k, int, std::mt19937& r, float& x, float& y, float& z, float& w) {
       x = (k % 2 ? 200.0f : 10.0f) + Unit(r) * 6.0f;
       z = 10.0f + Unit(r) * 6.0f;
       y = 2.0f + Unit(r) * 6.0f;
       w = Unit(r);
     }},
    // Heights a few steps of float apart around the floor height and around zero, some equal.
    {"heights on the floor height and zero", {7, 9, 40, 0},
     [](int k, int, std::mt19937& r, float& x, float& y, float& z, float& w) {
       x = Unit(r) * 20.0f;
       z = Unit(r) * 20.0f;
       const float at = k % 3 == 0 ? 0.0f : 2.0f;
       y = at;
       for (int step = static_cast<int>(Unit(r) * 7.0f) - 3; step != 0; step += step > 0 ? -1 : 1)
         y = std::nextafter(y, step > 0 ? 10.0f : -10.0f);
       if (k % 5 == 4) y = -0.0f;
       w = k % 4 == 0 ? 0.0f : Unit(r);
     }},
    // One fish under a stack of others: it sinks far within its row, and the others' weights
    // leave some pairs without a full share for fish j.
    {"a fish under a stack", {20, 70, 0},
     [](int k, int, std::mt19937& r, float& x, float& y, float& z, float& w) {
       x = 30.0f + Unit(r);
       z = 30.0f + Unit(r);
       y = k == 0 ? 10.0f : 10.3f + Unit(r) * 0.4f;
       w = k == 0 ? 1.0f : Unit(r) * 0.1f;
     }},
    // Pairs on their own (100 apart), fish j a few steps of float below the pair's limit above
    // fish i, some pairs nearly 40 apart (a limit of a few steps of float), some weights whose
    // products with the shares are below the smallest normal float.
    {"pairs at the edge of reach", {2, 30, 0},
     [](int k, int, std::mt19937& r, float& x, float& y, float& z, float& w) {
       const float apart[] = {39.99999f, 39.9999f, 39.99f, 20.0f, 3.0f, 0.5f};
       const float bases[] = {0.0f, 5.0f, 1.9f};
       const float weights[] = {0.0f, 1.0f, 1e-12f, 5e-11f, 0.3f};
       const int pair = k / 2;
       const float xi = 100.0f * static_cast<float>(pair);
       const float base = bases[pair / 6 % 3];
       z = 0.0f;
       w = weights[(k + pair / 3) % 5];
       if (k % 2 == 0) {
         x = xi;
         y = base;
         return;
       }
       x = xi + apart[pair % 6];
       const float dx = xi - x;
       const float limit = 8.0f - 8.0f * (std::sqrt(dx * dx) * 0.025f);
       float top = limit;
       for (int step = 1 + static_cast<int>(Unit(r) * 3.0f); step > 0; --step)
         top = std::nextafter(top, 0.0f);
       y = base + top;
     }},
    // The tank box, sparse and dense, and a tall one.
    {"the tank box", {30, 100, 0},
     [](int, int, std::mt19937& r, float& x, float& y, float& z, float& w) {
       x = Unit(r) * 90.0f;
       y = Unit(r) * 35.0f;
       z = Unit(r) * 45.0f;
       w = Unit(r) * 4.0f / 3.0f - 0.2f;
       w = std::clamp(w, 0.0f, 1.0f);
     }},
    {"a tall box", {50, 0},
     [](int, int, std::mt19937& r, float& x, float& y, float& z, float& w) {
       x = Unit(r) * 30.0f;
       y = Unit(r) * 3000.0f - 1000.0f;
       z = Unit(r) * 30.0f;
       w = Unit(r);
     }},
};

std::uint32_t HeightBits(float v) {
  std::uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// FNV-1a over the heights' bits of every step of every seed of one fish count.
std::uint64_t SeparatedHeights(const Case& c, int n) {
  std::uint64_t hash = 14695981039346656037ull;
  for (std::uint32_t seed : {1u, 2u, 3u}) {
    std::mt19937 random(seed);
    std::vector<std::unique_ptr<CFish>> owned;
    std::vector<CFishInterface*> table;
    for (int k = 0; k < n; ++k) {
      float x, y, z, w;
      c.place(k, n, random, x, y, z, w);
      auto f = std::make_unique<CFish>();
      f->m_position = D3DXVECTOR3(x, y, z);
      f->m_speed.speed = w * 3.0f;  // the separation's weight is the speed over 3
      table.push_back(f.get());
      owned.push_back(std::move(f));
    }
    for (int step = 0; step < 12; ++step) {
      // No fish in the height tie-break and no draw list: the separation alone.
      StepSchoolTable(table.data(), n, 0, nullptr, 0);
      for (const auto& f : owned) {
        hash ^= HeightBits(f->m_position.y);
        hash *= 1099511628211ull;
      }
    }
  }
  return hash;
}

TEST(SchoolSeparation, EverySchoolOfTheTableSeparatesAsRecorded) {
  const std::uint64_t kRecorded[][8] = {
      {0x2b1bfd6cab9abad6ull, 0xc2b796c508e7281bull, 0x2bf84d110d0397c0ull, 0x9925d15b5ca649f4ull,
       0x344871f9f12be92bull, 0xaada093194517cedull, 0x74d4e93d80ea18e7ull},
      {0xcaae6b68141a02dbull, 0xd1559271a8becafdull, 0xb86b9b8266f1e239ull, 0x2d3f5b5c2d2eb429ull,
       0x4022615bb4f6f213ull, 0xeac4a7a375228d79ull, 0x9b828e02987a73e4ull},
      {0x0b48e99e6f1d2ea3ull, 0xe704e5c002f784aaull, 0x408728ea458fcb03ull},
      {0xa18ba89664b724c6ull, 0xd434648221a98cbcull},
      {0x71d78097b3fb0681ull, 0xcc3f2f826232ae3full},
      {0x75575d6fb4930bbaull, 0x45b1ce7e171380f9ull},
      {0xa1a0088f08b1d15dull},
  };
  std::string table;  // this build's figures, printed when they differ
  std::size_t row = 0;
  for (const Case& c : kCases) {
    table += "{";
    for (const int* n = c.counts; *n != 0; ++n) {
      const std::uint64_t got = SeparatedHeights(c, *n);
      char hex[32];
      std::snprintf(hex, sizeof hex, "0x%016llxull, ", static_cast<unsigned long long>(got));
      table += hex;
      EXPECT_EQ(got, kRecorded[row][n - c.counts]) << c.what << ", " << *n << " fish";
    }
    table += "},\n";
    ++row;
  }
  if (HasFailure()) std::printf("This build's heights:\n%s", table.c_str());
}

}  // namespace
