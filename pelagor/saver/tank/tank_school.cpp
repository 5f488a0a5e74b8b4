// The school step: depth order of the draw list and the vertical separation of fish pairs.
//
// Both pair passes visit their pairs in the plain nested order (i outer, j inner, both
// ascending) and give bit for bit the result of visiting every pair. They only skip pairs
// that cannot act: the tie-break looks equal heights up in a table sorted by height, and the
// separation takes a fish's partners from the height cells near its own (a bit set a cell,
// so that the partners come out in slot order). The separation moves heights as it goes,
// and the cells follow.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "saver/tank/aquarium_tank.h"
#include "saver/tank/tank_fish_access.h"

namespace {

// The height window within which two fish push each other apart.
constexpr float kPushHeight = 8.0f;
// How far a fish may move during its own row of the separation before its partners are
// taken again.
constexpr double kDrift = 0.5;
// Height cells: partners lie within kPushHeight + kDrift of the height they were taken
// around (kReach, with a quarter unit to spare for rounding).
constexpr double kCellHeight = 4.0;
constexpr double kReach = kPushHeight + kDrift + 0.25;
// More cells than this (fish heights spread over thousands of units) and every pair is
// visited instead.
constexpr double kMaxCells = 4096.0;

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

float LimitedWeight(CFishInterface* fish) { return std::clamp(FishWeight(fish), 0.0f, 3.0f) / 3.0f; }

// Of two fish at exactly the same height the first sinks by 0.01, over the pairs i < j below
// `count`. Fish j still has its starting height when fish i is looked at, so the sinking fish
// meets its equals in a table of the starting heights, the nearest later slot first.
void BreakHeightTies(CFishInterface* const* fish, int count) {
  struct Entry {
    float y;
    int slot;
  };
  const auto before = [](const Entry& a, const Entry& b) {
    return a.y < b.y || (!(b.y < a.y) && a.slot < b.slot);
  };
  std::vector<Entry> byHeight;
  byHeight.reserve(static_cast<std::size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) {
    if (!fish[i]) continue;
    const float y = FishPosition(fish[i])[1];
    if (y == y) byHeight.push_back({y, i});  // a NaN height equals nothing
  }
  std::sort(byHeight.begin(), byHeight.end(), before);
  const auto tie = std::adjacent_find(byHeight.begin(), byHeight.end(),
                                      [](const Entry& a, const Entry& b) { return a.y == b.y; });
  if (tie == byHeight.end()) return;  // no equal heights, so no fish ever sinks

  for (int i = 0; i < count; ++i) {
    if (!fish[i]) continue;
    float& y = FishPosition(fish[i])[1];
    if (!(y == y)) continue;
    int after = i;
    for (;;) {
      const auto next = std::lower_bound(byHeight.begin(), byHeight.end(), Entry{y, after + 1}, before);
      if (next == byHeight.end() || !(next->y == y)) break;
      y -= 0.01f;
      after = next->slot;
    }
  }
}

// Every ordered pair of the table, i outer, j inner.
void SeparateAllPairs(CFishInterface* const* fish, int slots) {
  for (int i = 0; i < slots; ++i) {
    CFishInterface* fi = fish[i];
    if (!fi) continue;
    for (int j = 0; j < slots; ++j) {
      CFishInterface* fj = fish[j];
      if (j == i || !fj) continue;
      float* pi = FishPosition(fi);
      float* pj = FishPosition(fj);
      Push(pi[1], pj[1], pi[0] - pj[0], pi[2] - pj[2], LimitedWeight(fi), LimitedWeight(fj));
    }
  }
}

// The same pass through the height cells, row by row (a row is fish i with every j). A row
// takes the fish in the cells within kReach of fish i's height as its partners, in slot
// order. Fish j keeps its height until its own pair in the row, so the others cannot come
// within push height while fish i stays within kDrift of that height; once it moves
// further, the partners still to come are taken again around its new height. Fish with a
// coordinate that is not finite never push or are pushed (their height or horizontal
// distance fails every test), so they are left out. Returns false, having changed nothing,
// when the heights are spread over too many cells.
bool SeparateByCells(CFishInterface* const* fish, int slots) {
  std::vector<int> slot;
  std::vector<float> x, y, z, w;
  for (int i = 0; i < slots; ++i) {
    if (!fish[i]) continue;
    const float* p = FishPosition(fish[i]);
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) continue;
    slot.push_back(i);
    x.push_back(p[0]);
    y.push_back(p[1]);
    z.push_back(p[2]);
    w.push_back(LimitedWeight(fish[i]));
  }
  const int n = static_cast<int>(slot.size());
  if (n < 2) return true;

  const auto [lowest, highest] = std::minmax_element(y.begin(), y.end());
  const double bottom = *lowest;
  const double spread = static_cast<double>(*highest) - bottom;
  if (spread / kCellHeight >= kMaxCells) return false;
  const int cells = static_cast<int>(spread / kCellHeight) + 1;
  // Heights beyond the first or last cell count in it.
  const auto cellOf = [&](double height) {
    return std::clamp(static_cast<int>(std::floor((height - bottom) / kCellHeight)), 0, cells - 1);
  };
  const int words = (n + 63) / 64;
  std::vector<std::uint64_t> members(static_cast<std::size_t>(cells * words), 0);
  const auto flip = [&](int c, int k) {
    members[static_cast<std::size_t>(c * words + k / 64)] ^= std::uint64_t{1} << (k % 64);
  };
  std::vector<int> cell(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) flip(cell[k] = cellOf(y[k]), k);
  const auto follow = [&](int k) {
    const int c = cellOf(y[k]);
    if (c == cell[k]) return;
    flip(cell[k], k);
    flip(cell[k] = c, k);
  };

  // The fish in the cells within kReach of `centre`, but fish i.
  std::vector<std::uint64_t> near(static_cast<std::size_t>(words));
  const auto gather = [&](double centre, int i) {
    std::fill(near.begin(), near.end(), 0);
    const int to = cellOf(centre + kReach);
    for (int c = cellOf(centre - kReach); c <= to; ++c)
      for (int v = 0; v < words; ++v) near[v] |= members[static_cast<std::size_t>(c * words + v)];
    near[i / 64] &= ~(std::uint64_t{1} << (i % 64));
  };
  // The first fish of `near` after fish k, or -1.
  const auto nextAfter = [&](int k) {
    const int start = k + 1;
    int v = start / 64;
    if (v >= words) return -1;
    std::uint64_t bits = near[v] & (~std::uint64_t{0} << (start % 64));
    while (bits == 0) {
      if (++v == words) return -1;
      bits = near[v];
    }
    return v * 64 + __builtin_ctzll(bits);
  };

  std::vector<int> moved;
  for (int i = 0; i < n; ++i) {
    float centre = y[i];
    gather(centre, i);
    moved.clear();
    for (int j = nextAfter(-1); j >= 0; j = nextAfter(j)) {
      if (!Push(y[i], y[j], x[i] - x[j], z[i] - z[j], w[i], w[j])) continue;
      moved.push_back(j);
      if (std::fabs(static_cast<double>(y[i]) - centre) >= kDrift) {
        centre = y[i];  // the partners still to come, around where fish i is now
        gather(centre, i);
      }
    }
    follow(i);
    for (int m : moved) follow(m);
  }
  for (int k = 0; k < n; ++k) FishPosition(fish[slot[k]])[1] = y[k];
  return true;
}

// True when some fish stands in two slots of the first `slots`.
bool SharesAFish(CFishInterface* const* fish, int slots) {
  std::vector<CFishInterface*> present;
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

  // A fish in two slots meets itself in the pair passes; only the plain visit of every pair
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
  if (shared || !SeparateByCells(fish, slots)) SeparateAllPairs(fish, slots);
}
