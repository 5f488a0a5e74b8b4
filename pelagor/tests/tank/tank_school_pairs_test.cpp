// The school step against the plain visit of every pair: the same heights, bit for bit, and
// the same draw order, over many steps of seeded schools, dense and sparse, with height ties,
// empty slots, coordinates that are not finite and a fish held in two slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "saver/fish/fish.h"
#include "saver/tank/aquarium_tank.h"
#include "saver/tankcore/fish_table.h"
#include "saver/tankcore/tank_random.h"
#include "saver/tankcore/tank_state.h"

namespace {

// The school step as every pair visits it, i outer and j inner.
void PlainSchoolStep(CFishInterface* const* fish, int slots, int count,
                     CFishInterface** drawList, int sortedEntries) {
  // Height is read as [1] and depth as [2] off the address of x, so this relies on the position
  // holding x, y and z as three floats in a row.
  const auto pos = [](CFishInterface* f) { return &f->m_position.x; };
  const auto weight = [](CFishInterface* f) {
    const CFish* c = f->GetFish();
    return c ? c->m_speed.speed : 0.0f;
  };
  // Pass k compares only neighbours up to entry k, so one call need not finish the sort: depths 1,
  // 2, 3 become 2, 3, 1, and the next call makes them 3, 2, 1. The order after each step is
  // compared, so these exact passes matter. An empty entry is never swapped and fish do not cross
  // it.
  for (int k = 1; k < sortedEntries; ++k) {
    for (int j = 0; j < k; ++j) {
      CFishInterface*& a = drawList[j];
      CFishInterface*& b = drawList[j + 1];
      if (a && b && pos(a)[2] < pos(b)[2]) std::swap(a, b);
    }
  }
  // The earlier fish of a tie sinks 0.01, and later slots are compared with its new height: with
  // 20, 20 and 19.99 the first drops to 19.99 and then to 19.98.
  for (int i = 0; i < count; ++i) {
    CFishInterface* fi = fish[i];
    if (!fi) continue;
    for (int j = i + 1; j < count; ++j) {
      CFishInterface* fj = fish[j];
      if (fj && pos(fi)[1] == pos(fj)[1]) pos(fi)[1] -= 0.01f;
    }
  }
  // Both (i, j) and (j, i) are visited, and heights change in place, so the second visit sees what
  // the first one did. Another visiting order would give other bits.
  for (int i = 0; i < slots; ++i) {
    CFishInterface* fi = fish[i];
    if (!fi) continue;
    for (int j = 0; j < slots; ++j) {
      CFishInterface* fj = fish[j];
      if (j == i || !fj) continue;
      float* pi = pos(fi);
      float* pj = pos(fj);
      const float dy = std::fabs(pi[1] - pj[1]);
      // Written as a negated less-than so that a NaN difference, such as infinity minus infinity,
      // skips the pair. The distance tests below do the same.
      if (!(dy < 8.0f)) continue;
      const float dx = pi[0] - pj[0];
      const float dz = pi[2] - pj[2];
      const float h2 = dx * dx + dz * dz;
      if (!(h2 < 1600.0f)) continue;
      const float h = std::sqrt(h2);
      // Still needed after the squared test: the root of the largest float below 1600 rounds to
      // 40.
      if (!(h < 40.0f)) continue;
      const float k = h * 0.025f;
      // The height gap that counts shrinks from 8 at no horizontal distance to 0 at 40. At
      // distance 20, k is 0.5 and the limit 4; a gap of 2 then gives half = 1 and a force f of 1
      // either way.
      const float limit = 8.0f - 8.0f * k;
      if (!(dy < limit)) continue;
      const float s = pi[1] >= pj[1] ? 1.0f : -1.0f;
      const float half = (limit - dy) * 0.5f;
      const float f = s * half * half;
      const float base = 0.2f * f;
      // Speed counts from 0 to 3 and adds at most one base to a fish's own push, while taking the
      // same amount from the other's.
      const float wi = std::clamp(weight(fi), 0.0f, 3.0f) / 3.0f * base;
      const float wj = std::clamp(weight(fj), 0.0f, 3.0f) / 3.0f * base;
      float a = std::clamp(f + wi - wj, -0.051f, 0.051f);
      float b = std::clamp(base + wj - wi, -0.051f, 0.051f);
      // A lower fish under height 2 passes its push to the upper one. This comes before the split
      // below, which works on the sum.
      if (pi[1] < 2.0f && s < 0.0f) {
        b += a;
        a = 0.0f;
      }
      if (pj[1] < 2.0f && s > 0.0f) {
        a += b;
        b = 0.0f;
      }
      // The lower fish gets the larger part. With both pushes at 0.051 the upper one keeps 0.0357
      // and the lower one gets 0.0663.
      if (s > 0.0f) {
        b += 0.3f * a;
        a = 0.7f * a;
      } else {
        a += 0.3f * b;
        b = 0.7f * b;
      }
      // Distance weakens the move: the divisor is 7.5 at distance 20 and stays 1 up to about 2.67.
      const float d = std::clamp(15.0f * k, 1.0f, 15.0f);
      pi[1] += a / d;
      pj[1] -= b / d;
    }
  }
}

struct Layout {
  const char* what;
  int slots;
  int count;          // fish in the tie-break
  float box[3];       // starting positions in 0..box
  float heightStep;   // > 0: heights on a lattice of this step (ties)
  int holes;          // every holes-th slot empty (0: none)
  bool oddValues;     // some coordinates NaN or infinite, one fish a billion units up
  bool sharedFish;    // the last slot holds the first fish again
};

// One school, twice: fish objects of its own and the same table, draw list and positions.
struct School {
  School(const Layout& l, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < l.slots; ++i) {
      if (l.holes && i % l.holes == 1) {
        table.push_back(nullptr);
        continue;
      }
      auto f = std::make_unique<CFish>();
      float y = unit(random) * l.box[1];
      // The draw for y above is made either way. The lattice leaves few distinct heights, 20 to
      // 20.05 for a step of 0.01, so ties are plentiful.
      if (l.heightStep > 0) y = 20.0f + l.heightStep * std::floor(unit(random) * 6.0f);
      f->m_position = D3DXVECTOR3(unit(random) * l.box[0], y, unit(random) * l.box[2]);
      f->m_speed.speed = unit(random) * 4.0f - 0.5f;  // beyond 0..3 on both sides
      table.push_back(f.get());
      owned.push_back(std::move(f));
    }
    // Indices count fish, not slots, as empty slots own nothing. Two infinite heights are equal
    // yet differ by NaN, 0 and -0 tie with different bits, and at 1e9 a change of 0.01 is lost in
    // rounding.
    if (l.oddValues && owned.size() > 6) {
      owned[1]->m_position.x = std::numeric_limits<float>::quiet_NaN();
      owned[2]->m_position.y = std::numeric_limits<float>::infinity();
      owned[3]->m_position.y = std::numeric_limits<float>::infinity();
      owned[4]->m_position.z = -std::numeric_limits<float>::infinity();
      owned[5]->m_position.y = 1e9f;
      owned[6]->m_position.y = -0.0f;
      owned[0]->m_position.y = 0.0f;
    }
    // The fish built for the last slot stays owned but is in no slot.
    if (l.sharedFish) table.back() = table.front();
    drawList = table;
  }
  // The same school with fish of its own.
  School(const School& other) {
    for (CFishInterface* f : other.table) {
      if (!f) {
        table.push_back(nullptr);
        continue;
      }
      // A fish already met in an earlier slot is held again.
      const auto first = static_cast<std::size_t>(
          std::find(other.table.begin(), other.table.end(), f) - other.table.begin());
      // The table has grown by one entry per slot so far, so a smaller index means the fish was
      // copied already.
      if (first < table.size()) {
        table.push_back(table[first]);
        continue;
      }
      auto c = std::make_unique<CFish>();
      c->m_position = f->m_position;
      c->m_speed.speed = f->GetFish()->m_speed.speed;
      table.push_back(c.get());
      owned.push_back(std::move(c));
    }
    // Needs the finished table, because Mirror finds a fish by its slot.
    for (CFishInterface* f : other.drawList) drawList.push_back(Mirror(other, f));
  }
  CFishInterface* Mirror(const School& other, CFishInterface* f) const {
    const auto at = std::find(other.table.begin(), other.table.end(), f);
    return at == other.table.end() ? nullptr
                                   : table[static_cast<std::size_t>(at - other.table.begin())];
  }
  // Moves every fish a little, the same for any copy.
  void Wander(std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> step(-0.6f, 0.6f);
    // Goes over the owned fish, so one held in two slots moves once.
    for (auto& f : owned) {
      f->m_position.x += step(random);
      f->m_position.z += step(random);
    }
  }
  std::vector<std::unique_ptr<CFish>> owned;
  std::vector<CFishInterface*> table;
  std::vector<CFishInterface*> drawList;
};

// Comparing bits lets equal NaNs pass and tells -0 from 0, where == would do the opposite.
std::uint32_t Bits(float v) {
  std::uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

TEST(SchoolPairs, TheStepMatchesTheVisitOfEveryPair) {
  BuildSpeciesTable();
  LcgTankRandom tankRandom(7);
  ScopedTankRandom scoped(tankRandom);
  ResetTankState();
  const Layout layouts[] = {
      {"30 fish in the tank box", 30, 30, {90, 35, 45}, 0, 0, false, false},
      {"300 fish in the tank box", 300, 300, {90, 35, 45}, 0, 0, false, false},
      {"300 fish in a tall box", 300, 300, {90, 400, 45}, 0, 0, false, false},
      {"70 fish, one flat layer", 70, 70, {20, 0.5f, 20}, 0, 0, false, false},
      {"heights on a 0.01 lattice", 60, 60, {30, 0, 30}, 0.01f, 0, false, false},
      {"ties beyond the fish count", 40, 25, {30, 0, 30}, 0.01f, 0, false, false},
      {"200 fish on a 0.01 lattice", 200, 200, {60, 0, 60}, 0.01f, 0, false, false},
      {"200 slots on a lattice, empty slots and odd values", 200, 190, {60, 0, 30}, 0.01f, 5, true,
       false},
      {"empty slots and odd values", 50, 50, {60, 35, 30}, 0, 4, true, false},
      {"a fish in two slots", 30, 30, {40, 20, 40}, 0.01f, 0, false, true},
  };
  for (const Layout& l : layouts) {
    for (std::uint32_t seed : {1u, 2u, 3u}) {
      School fast(l, seed);
      School plain(fast);
      const int sorted = std::min(l.slots, CAquariumTank::kSortedEntries);
      for (int step = 0; step < 60; ++step) {
        StepSchoolTable(fast.table.data(), l.slots, l.count, fast.drawList.data(), sorted);
        PlainSchoolStep(plain.table.data(), l.slots, l.count, plain.drawList.data(), sorted);
        for (int i = 0; i < l.slots; ++i) {
          CFishInterface* a = fast.table[static_cast<std::size_t>(i)];
          CFishInterface* b = plain.table[static_cast<std::size_t>(i)];
          if (!a) continue;
          const D3DXVECTOR3 p = a->m_position, q = b->m_position;
          ASSERT_TRUE(Bits(p.x) == Bits(q.x) && Bits(p.y) == Bits(q.y) && Bits(p.z) == Bits(q.z))
              << l.what << ", seed " << seed << ", step " << step << ", slot " << i << ": "
              << p.y << " against " << q.y;
        }
        for (std::size_t e = 0; e < fast.drawList.size(); ++e)
          ASSERT_EQ(plain.Mirror(fast, fast.drawList[e]), plain.drawList[e])
              << l.what << ", seed " << seed << ", step " << step << ", entry " << e;
        // The same seed for both schools keeps them in step, and it differs for each step: seed 2,
        // step 5 gives 2005.
        fast.Wander(seed * 1000u + static_cast<std::uint32_t>(step));
        plain.Wander(seed * 1000u + static_cast<std::uint32_t>(step));
      }
    }
  }
}

}  // namespace
