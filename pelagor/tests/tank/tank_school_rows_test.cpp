// The separation's rows on both paths against the visit of every pair, on height arrays: fish
// counts around the block of eight slots and the 64-slot words of partner bits, partner counts
// around the block of eight partners, heights at the floor height, at zero and on top of each
// other, rows that move fish i far enough to take its partners again; and the full-share bound
// at its edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "saver/tank/tank_school_rows.h"
#include "saver/tank/tank_school_rows_share.h"

namespace {

// The push of fish i by fish j as the visit of every pair works it out.
void PlainPush(float& yi, float& yj, float dx, float dz, float wi, float wj) {
  const float dy = std::fabs(yi - yj);
  if (!(dy < 8.0f)) return;
  const float h2 = dx * dx + dz * dz;
  if (!(h2 < 1600.0f)) return;
  const float h = std::sqrt(h2);
  if (!(h < 40.0f)) return;
  const float k = h * 0.025f;
  const float limit = 8.0f - 8.0f * k;
  if (!(dy < limit)) return;
  const float s = yi >= yj ? 1.0f : -1.0f;
  const float half = (limit - dy) * 0.5f;
  const float f = s * half * half;
  const float base = 0.2f * f;
  const float ai = wi * base;
  const float aj = wj * base;
  float a = std::clamp(f + ai - aj, -0.051f, 0.051f);
  float b = std::clamp(base + aj - ai, -0.051f, 0.051f);
  if (yi < 2.0f && s < 0.0f) {
    b += a;
    a = 0.0f;
  }
  if (yj < 2.0f && s > 0.0f) {
    a += b;
    b = 0.0f;
  }
  if (s > 0.0f) {
    b += 0.3f * a;
    a = 0.7f * a;
  } else {
    a += 0.3f * b;
    b = 0.7f * b;
  }
  const float d = std::clamp(15.0f * k, 1.0f, 15.0f);
  yi += a / d;
  yj -= b / d;
}

void EveryPair(SchoolRows& s) {
  for (int i = 0; i < s.count; ++i)
    for (int j = 0; j < s.count; ++j)
      if (j != i) PlainPush(s.y[i], s.y[j], s.x[i] - s.x[j], s.z[i] - s.z[j], s.w[i], s.w[j]);
}

std::uint32_t HeightBits(float v) {
  std::uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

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

TEST(SchoolRows, BothPathsMatchTheVisitOfEveryPair) {
  const bool wide = RowsWideAvailable(), sixteen = RowsSixteenAvailable();
  std::printf("Separation paths tested on this processor: plain%s%s\n", wide ? ", AVX2" : "",
              sixteen ? ", AVX2 with AVX-512" : "");
  if (!wide || !sixteen)
    std::printf("Separation paths this processor cannot run: %s\n",
                wide ? "AVX2 with AVX-512" : "AVX2, AVX2 with AVX-512");
  for (const Case& c : kCases) {
    for (const int* n = c.counts; *n != 0; ++n) {
      for (std::uint32_t seed : {1u, 2u, 3u}) {
        std::mt19937 random(seed);
        SchoolRows reference;
        reference.Resize(*n);
        for (int k = 0; k < *n; ++k)
          c.place(k, *n, random, reference.x[k], reference.y[k], reference.z[k], reference.w[k]);
        SchoolRows plain = reference, vector = reference;
        for (int step = 0; step < 12; ++step) {
          EveryPair(reference);
          SeparateRows(plain, false);
          SeparateRows(vector, true);
          for (int k = 0; k < *n; ++k) {
            ASSERT_EQ(HeightBits(plain.y[k]), HeightBits(reference.y[k]))
                << c.what << ", " << *n << " fish, seed " << seed << ", step " << step
                << ", fish " << k << ": plain " << plain.y[k] << " against " << reference.y[k];
            ASSERT_EQ(HeightBits(vector.y[k]), HeightBits(reference.y[k]))
                << c.what << ", " << *n << " fish, seed " << seed << ", step " << step
                << ", fish " << k << ": AVX2 " << vector.y[k] << " against " << reference.y[k];
          }
        }
      }
    }
  }
}

// The partner tables of all paths are the same bit for bit; every known push is what the
// push gives across its interval (at its ends, next to them, and at the heights where the side
// or the floor rule changes); and every fish left out cannot push fish i at the height nearest
// to it that fish i can reach before its partners are taken again (one push beyond the window).
TEST(SchoolRows, KnownPushesHoldOverTheirIntervalsAndLeftOutFishCannotPush) {
  const auto same = [](const std::vector<float>& a, const std::vector<float>& b, int m) {
    return HeightBits(a[m]) == HeightBits(b[m]);
  };
  int known = 0, left = 0;
  for (const Case& c : kCases) {
    for (const int* n = c.counts; *n != 0; ++n) {
      std::mt19937 random(7);
      SchoolRows school;
      school.Resize(*n);
      for (int k = 0; k < *n; ++k)
        c.place(k, *n, random, school.x[k], school.y[k], school.z[k], school.w[k]);
      RowPartners plain, wide, eight;
      plain.Reserve(*n);
      wide.Reserve(*n);
      eight.Reserve(*n);
      for (int step = 0; step < 3; ++step, EveryPair(school)) {
        for (int i = 0; i < *n; ++i) {
          for (float shift : {0.0f, 0.37f, -0.81f}) {
            const int from = shift == 0.0f ? 0 : i / 2;
            const float centre = school.y[i] + shift;
            const int count = TakeRowPartnersPlain(school, i, from, centre, plain);
            ASSERT_EQ(TakeRowPartnersWide(school, i, from, centre, wide), count) << c.what;
            ASSERT_EQ(TakeRowPartnersEight(school, i, from, centre, eight), count) << c.what;
            std::vector<bool> partner(static_cast<std::size_t>(*n), false);
            for (int m = 0; m < count; ++m) {
              const int j = plain.slot[m];
              partner[static_cast<std::size_t>(j)] = true;
              for (const RowPartners* other : {&wide, &eight}) {
                const RowPartners& o = *other;
                ASSERT_TRUE(o.slot[m] == j && o.open[m] == plain.open[m] &&
                            same(o.y, plain.y, m) && same(o.w, plain.w, m) &&
                            same(o.h2, plain.h2, m) && same(o.limit, plain.limit, m) &&
                            same(o.d, plain.d, m) && same(o.lo, plain.lo, m) &&
                            same(o.hi, plain.hi, m) && same(o.move, plain.move, m) &&
                            same(o.moveJ, plain.moveJ, m) && same(o.bandLo, plain.bandLo, m) &&
                            same(o.bandHi, plain.bandHi, m) && same(o.p, plain.p, m) &&
                            same(o.q, plain.q, m) && same(o.r, plain.r, m))
                    << c.what << ", " << *n << " fish, row " << i << ", partner " << j
                    << (other == &eight ? ", eight at a time" : "");
              }
              if (plain.open[m] != 0) continue;
              const float yj = school.y[j];
              const float below = -std::numeric_limits<float>::infinity();
              const float above = std::numeric_limits<float>::infinity();
              // The known push over lo..hi, then the full share on either side over the band.
              for (int band = 0; band < 2; ++band) {
                const float lo = band ? plain.bandLo[m] : plain.lo[m];
                const float hi = band ? plain.bandHi[m] : plain.hi[m];
                for (float yi : {lo, hi, std::nextafter(lo, above), std::nextafter(hi, below), yj,
                                 std::nextafter(yj, below), 2.0f, std::nextafter(2.0f, below),
                                 0.0f, -0.0f, lo + (hi - lo) * 0.5f}) {
                  if (!(yi >= lo && yi <= hi)) continue;
                  float a = yi, b = yj;
                  PlainPush(a, b, school.x[i] - school.x[j], school.z[i] - school.z[j],
                            school.w[i], school.w[j]);
                  const float p = plain.p[m], q = plain.q[m], r = plain.r[m];
                  const bool up = yi >= yj, floor = yi < 2.0f, jFloor = yj < 2.0f;
                  const float move = !band ? plain.move[m]
                                     : up  ? (jFloor ? 2.0f * p : p)
                                           : (floor ? -(2.0f * r) : -q);
                  const float moveJ = !band ? plain.moveJ[m]
                                      : up  ? (jFloor ? 2.0f * r : q)
                                            : -(floor ? 2.0f * p : p);
                  ASSERT_TRUE(HeightBits(a) == HeightBits(yi + move) &&
                              HeightBits(b) == HeightBits(yj - moveJ))
                      << c.what << ", " << *n << " fish, row " << i << ", partner " << j
                      << (band ? ", band" : "") << ", fish i at " << yi << ": " << a
                      << " against " << yi + move;
                  ++known;
                }
              }
            }
            const float reach = kRowWindow + 0.0714f;
            for (int j = from; j < *n; ++j) {
              if (j == i || partner[static_cast<std::size_t>(j)]) continue;
              const float yi = std::clamp(school.y[j], centre - reach, centre + reach);
              float a = yi, b = school.y[j];
              PlainPush(a, b, school.x[i] - school.x[j], school.z[i] - school.z[j], school.w[i],
                        school.w[j]);
              ASSERT_TRUE(HeightBits(a) == HeightBits(yi) && HeightBits(b) == HeightBits(school.y[j]))
                  << c.what << ", " << *n << " fish, row " << i << ", fish " << j << " left out";
              ++left;
            }
          }
        }
      }
    }
  }
  EXPECT_GT(known, 10000);
  EXPECT_GT(left, 10000);
}

// Both shares of a push are full wherever limit - dy reaches the bound: at the bound's edge
// and a few steps of float beyond it, for weights across 0..1.
TEST(SchoolRows, TheFullShareBoundLeavesBothSharesFull) {
  std::mt19937 random(5);
  int checked = 0;
  for (int n = 0; n < 200000; ++n) {
    const float wi = n % 7 == 0 ? 0.0f : Unit(random);
    const float wj = n % 11 == 0 ? 1.0f : Unit(random);
    const float bound = row_share::FullShareBound(row_share::FullShareFactor(wi, wj));
    const float limit = 0.01f + Unit(random) * 7.99f;
    if (!(bound <= limit)) continue;
    // The largest dy whose limit - dy still reaches the bound, and smaller ones.
    float dy = limit - bound;
    while (!(limit - dy >= bound)) dy = std::nextafter(dy, 0.0f);
    while (limit - std::nextafter(dy, 8.0f) >= bound) dy = std::nextafter(dy, 8.0f);
    for (int step = 0; step < 4 && dy >= 0.0f; ++step, dy = std::nextafter(dy, -1.0f)) {
      if (!(limit - dy >= bound)) continue;
      const float half = (limit - dy) * 0.5f;
      const float f = half * half;
      const float base = 0.2f * f;
      const float ai = wi * base, aj = wj * base;
      ASSERT_GE(f + ai - aj, 0.051f) << "wi " << wi << ", wj " << wj << ", dy " << dy;
      ASSERT_GE(base + aj - ai, 0.051f) << "wi " << wi << ", wj " << wj << ", dy " << dy;
      ++checked;
    }
  }
  EXPECT_GT(checked, 100000);
}

}  // namespace
