// The school step: depth order of the draw list and the vertical separation of fish pairs.
#include <algorithm>
#include <cmath>

#include "saver/tank/aquarium_tank.h"
#include "saver/tank/tank_fish_access.h"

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

  // Height tie-break over the pairs i < j below the fish count (i outer, j inner, both
  // ascending): of two fish at exactly the same height the first sinks by 0.01.
  for (int i = 0; i < count; ++i) {
    CFishInterface* fi = fish[i];
    if (!fi) continue;
    for (int j = i + 1; j < count; ++j) {
      CFishInterface* fj = fish[j];
      if (fj && FishPosition(fi)[1] == FishPosition(fj)[1]) FishPosition(fi)[1] -= 0.01f;
    }
  }

  // Vertical separation of every ordered pair of neighbours.
  for (int i = 0; i < slots; ++i) {
    CFishInterface* fi = fish[i];
    if (!fi) continue;
    for (int j = 0; j < slots; ++j) {
      CFishInterface* fj = fish[j];
      if (j == i || !fj) continue;
      float* pi = FishPosition(fi);
      float* pj = FishPosition(fj);
      const float dy = std::fabs(pi[1] - pj[1]);
      if (!(dy < 8.0f)) continue;
      const float dx = pi[0] - pj[0];
      const float dz = pi[2] - pj[2];
      const float h2 = dx * dx + dz * dz;
      if (!(h2 < 1600.0f)) continue;  // the root of 1600 or more is 40 or more
      const float h = std::sqrt(h2);
      if (!(h < 40.0f)) continue;
      const float k = h * 0.025f;
      const float limit = 8.0f - 8.0f * k;
      if (!(dy < limit)) continue;
      const float s = pi[1] >= pj[1] ? 1.0f : -1.0f;
      const float half = (limit - dy) * 0.5f;
      const float f = s * half * half;
      const float base = 0.2f * f;
      const float wi = std::clamp(FishWeight(fi), 0.0f, 3.0f) / 3.0f * base;
      const float wj = std::clamp(FishWeight(fj), 0.0f, 3.0f) / 3.0f * base;
      float a = std::clamp(f + wi - wj, -0.051f, 0.051f);
      float b = std::clamp(base + wj - wi, -0.051f, 0.051f);
      if (pi[1] < 2.0f && s < 0.0f) {
        b += a;
        a = 0.0f;
      }
      if (pj[1] < 2.0f && s > 0.0f) {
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
      pi[1] += a / d;
      pj[1] -= b / d;
    }
  }
}
