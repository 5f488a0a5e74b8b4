// The school step: depth order of the draw list and the vertical separation of fish pairs.
//
// Both pair passes give the result of visiting their pairs in the plain nested order (i outer,
// j inner, both ascending). The separation does visit every ordered pair; the tie-break looks
// equal heights up in a table sorted by height (kept from step to step), so that it meets only
// the pairs that can act.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "saver/tank/aquarium_tank.h"
#include "saver/tank/tank_fish_access.h"

namespace {

// The height window within which two fish push each other apart.
constexpr float kPushHeight = 8.0f;

// The vertical push of fish i by fish j (heights yi, yj, horizontal offsets dx, dz, weights
// wi, wj already limited to 0..3 and divided by 3). Returns false, having changed nothing,
// when the pair is not close enough.
inline bool Push(float& yi, float& yj, float dx, float dz, float wi, float wj) {
  const float dy = std::fabs(yi - yj);
  if (!(dy < kPushHeight)) return false;
  const float h2 = dx * dx + dz * dz;
  if (!(h2 < 1600.0f)) return false;  // the root of 1600 or more is 40 or more
  const float h = std::sqrt(h2);
  if (!(h < 40.0f)) return false;
  const float k = h * 0.025f;
  const float limit = 8.0f - 8.0f * k;
  if (!(dy < limit)) return false;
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
  return true;
}

float LimitedWeight(CFishInterface* fish) {
  return std::clamp(FishWeight(fish), 0.0f, 3.0f) / 3.0f;
}

// Of two fish at exactly the same height the first sinks by 0.01, over the pairs i < j below
// `count`. Fish j still has its starting height when fish i is looked at, so the sinking fish
// meets its equals in a table of the starting heights, the nearest later slot first: the
// table is sorted by height, then slot (for larger schools by a radix sort of the heights'
// bits, with -0 as 0), and fish i's first equal is the entry after its own.
void BreakHeightTies(CFishInterface* const* fish, int count) {
  struct Entry {
    std::uint32_t key;  // the height's bits, in the order of the heights
    float y;
    int slot;
  };
  thread_local std::vector<Entry> byHeight, sorting;
  thread_local std::vector<int> rank;
  byHeight.clear();
  for (int i = 0; i < count; ++i) {
    if (!fish[i]) continue;
    const float y = FishPosition(fish[i])[1];
    if (!(y == y)) continue;  // a NaN height equals nothing
    std::uint32_t bits;
    const float same = y + 0.0f;  // -0 is 0
    std::memcpy(&bits, &same, sizeof bits);
    byHeight.push_back({bits & 0x80000000u ? ~bits : bits | 0x80000000u, y, i});
  }
  const auto before = [](const Entry& a, const Entry& b) {
    return a.y < b.y || (!(b.y < a.y) && a.slot < b.slot);
  };
  if (byHeight.size() < 128) {
    std::sort(byHeight.begin(), byHeight.end(), before);
  } else {
    sorting.resize(byHeight.size());
    for (int shift = 0; shift < 32; shift += 8) {  // stable: equal heights stay in slot order
      std::size_t at[257] = {};
      for (const Entry& e : byHeight) ++at[((e.key >> shift) & 0xFFu) + 1];
      for (int b = 0; b < 256; ++b) at[b + 1] += at[b];
      for (const Entry& e : byHeight) sorting[at[(e.key >> shift) & 0xFFu]++] = e;
      byHeight.swap(sorting);
    }
  }
  const auto tie = std::adjacent_find(byHeight.begin(), byHeight.end(),
                                      [](const Entry& a, const Entry& b) { return a.y == b.y; });
  if (tie == byHeight.end()) return;  // no equal heights, so no fish ever sinks

  rank.assign(static_cast<std::size_t>(count), -1);
  for (std::size_t k = 0; k < byHeight.size(); ++k)
    rank[static_cast<std::size_t>(byHeight[k].slot)] = static_cast<int>(k);
  for (int i = 0; i < count; ++i) {
    const int own = rank[static_cast<std::size_t>(i)];
    if (own < 0) continue;
    float& y = FishPosition(fish[i])[1];
    auto next = byHeight.begin() + own + 1;
    while (next != byHeight.end() && next->y == y) {
      y -= 0.01f;
      next =
          std::lower_bound(byHeight.begin(), byHeight.end(), Entry{0, y, next->slot + 1}, before);
    }
  }
}

// Every ordered pair of the table, i outer, j inner. The weights do not change within the
// pass, so each fish's is read once.
void SeparateAllPairs(CFishInterface* const* fish, int slots) {
  thread_local std::vector<float> weight;
  weight.resize(static_cast<std::size_t>(slots));
  for (int i = 0; i < slots; ++i)
    weight[static_cast<std::size_t>(i)] = fish[i] ? LimitedWeight(fish[i]) : 0.0f;
  for (int i = 0; i < slots; ++i) {
    if (!fish[i]) continue;
    float* pi = FishPosition(fish[i]);
    for (int j = 0; j < slots; ++j) {
      if (j == i || !fish[j]) continue;
      float* pj = FishPosition(fish[j]);
      Push(pi[1], pj[1], pi[0] - pj[0], pi[2] - pj[2], weight[static_cast<std::size_t>(i)],
           weight[static_cast<std::size_t>(j)]);
    }
  }
}

// True when some fish stands in two slots of the first `slots`.
bool SharesAFish(CFishInterface* const* fish, int slots) {
  thread_local std::vector<CFishInterface*> present;
  present.clear();
  for (int i = 0; i < slots; ++i)
    if (fish[i]) present.push_back(fish[i]);
  std::sort(present.begin(), present.end());
  return std::adjacent_find(present.begin(), present.end()) != present.end();
}

}  // namespace

void CAquariumTank::StepSchool() {
  CFishInterface* fish[kMaxFish];
  for (int i = 0; i < kMaxFish; ++i) fish[i] = m_fish[static_cast<std::size_t>(i)].get();
  StepSchoolTable(fish, kMaxFish, std::min(m_fishCount, kMaxFish), m_drawList.data(),
                  kSortedEntries);
}

void StepSchoolTable(CFishInterface* const* fish, int slots, int count, CFishInterface** drawList,
                     int sortedEntries) {
  // Depth order, far first, refined by one bubble pass of each length up to the sorted
  // entries; the order converges over frames.
  for (int k = 1; k < sortedEntries; ++k) {
    for (int j = 0; j < k; ++j) {
      CFishInterface*& a = drawList[j];
      CFishInterface*& b = drawList[j + 1];
      if (a && b && FishPosition(a)[2] < FishPosition(b)[2]) std::swap(a, b);
    }
  }

  // A fish in two slots meets itself in the tie-break; only the plain visit of every pair
  // gives that its meaning.
  const bool shared = SharesAFish(fish, std::max(slots, count));

  // Height tie-break over the pairs i < j below the fish count (i outer, j inner, both
  // ascending): of two fish at exactly the same height the first sinks by 0.01.
  if (shared) {
    for (int i = 0; i < count; ++i) {
      CFishInterface* fi = fish[i];
      if (!fi) continue;
      for (int j = i + 1; j < count; ++j) {
        CFishInterface* fj = fish[j];
        if (fj && FishPosition(fi)[1] == FishPosition(fj)[1]) FishPosition(fi)[1] -= 0.01f;
      }
    }
  } else {
    BreakHeightTies(fish, count);
  }

  // Vertical separation of every ordered pair of neighbours.
  SeparateAllPairs(fish, slots);
}
