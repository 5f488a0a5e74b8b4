/*
 * Keeps a fixed table of fish proportions and turns an entry into outline curves in skeleton-space
 * units. FishShapes builds the table once and FishShapeOf returns a pointer into it, which a
 * FishGeometry then scales: its constructor derives lengths, extents, eye and joints, and its
 * methods give heights, widths, fin tops and tail edges from those. The constructor calls these
 * methods itself, so length, hmax and x0 have to be set before the scan that measures the extent.
 * Table values are ratios, so changing a depth also rescales the fins and the tail tips.
 */
#include "assets/fish_shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelagor::assets {

namespace {

FinShape Fin(float start, float end, float height, float peak = 0.3f, float trail = 0.0f) {
  FinShape f;
  f.start = start;
  f.end = end;
  f.height = height;
  f.peak = peak;
  f.trail = trail;
  return f;
}

// Fields that a block leaves alone keep the header's defaults: the wrasse gets bodyLength 200,
// pelvic 0.12 and no snout. File names should not repeat across blocks, since FishShapeOf stops at
// the first match.
std::vector<FishShape> BuildShapes() {
  std::vector<FishShape> out;
  {
    FishShape s;  // wrasse: long and low, a long low dorsal, rounded tail
    s.files = {"wrasse.X"};
    s.depth = 0.14f, s.peak = 0.4f, s.peduncle = 0.45f, s.width = 0.55f;
    s.spinyDorsal = Fin(0.25f, 0.55f, 0.35f, 0.4f, 0.8f);
    s.softDorsal = Fin(0.55f, 0.9f, 0.4f, 0.5f, 0.6f);
    s.anal = Fin(0.55f, 0.9f, 0.35f, 0.5f, 0.6f);
    s.tailLength = 0.2f, s.tailHeight = 0.9f, s.tailFork = -0.25f;
    s.pectoral = 0.16f, s.eye = 0.035f, s.eyeAt = 0.1f;
    out.push_back(s);
  }
  {
    FishShape s;  // clownfish: oval, rounded fins, notched dorsal
    s.files = {"percula.X"};
    s.depth = 0.24f, s.peak = 0.4f, s.peduncle = 0.4f, s.width = 0.55f;
    s.spinyDorsal = Fin(0.28f, 0.55f, 0.45f, 0.5f, 0.3f);
    s.softDorsal = Fin(0.55f, 0.88f, 0.6f, 0.4f, 0.3f);
    s.anal = Fin(0.6f, 0.88f, 0.55f, 0.4f, 0.3f);
    s.tailLength = 0.25f, s.tailHeight = 0.85f, s.tailFork = -0.35f;
    s.pectoral = 0.2f, s.eye = 0.05f, s.eyeAt = 0.13f;
    out.push_back(s);
  }
  {
    FishShape s;  // mandarin fish: stout and round, big rounded fins
    s.files = {"mandarin.X"};
    s.depth = 0.2f, s.peak = 0.35f, s.peduncle = 0.35f, s.width = 0.85f;
    s.spinyDorsal = Fin(0.3f, 0.5f, 0.5f, 0.4f, 0.2f);
    s.softDorsal = Fin(0.52f, 0.9f, 0.6f, 0.6f, 0.5f);
    s.anal = Fin(0.5f, 0.9f, 0.5f, 0.6f, 0.5f);
    s.tailLength = 0.28f, s.tailHeight = 0.8f, s.tailFork = -0.5f;
    s.pectoral = 0.25f, s.pelvic = 0.16f, s.eye = 0.06f, s.eyeAt = 0.12f;
    out.push_back(s);
  }
  {
    FishShape s;  // dragonet: low and wide, a tall sail
    s.files = {"dragonet.X"};
    s.depth = 0.13f, s.peak = 0.35f, s.peduncle = 0.4f, s.width = 1.0f;
    s.spinyDorsal = Fin(0.25f, 0.45f, 1.2f, 0.2f, 0.3f);
    s.softDorsal = Fin(0.5f, 0.9f, 0.7f, 0.7f, 0.6f);
    s.anal = Fin(0.5f, 0.9f, 0.5f, 0.6f, 0.5f);
    s.tailLength = 0.3f, s.tailHeight = 1.0f, s.tailFork = -0.45f;
    s.pectoral = 0.22f, s.pelvic = 0.15f, s.eye = 0.045f, s.eyeAt = 0.1f;
    out.push_back(s);
  }
  {
    FishShape s;  // lionfish: tall spines, fan pectorals
    s.files = {"lionfish.X"};
    s.depth = 0.19f, s.peak = 0.35f, s.peduncle = 0.35f, s.width = 0.6f;
    // Height is relative to the body's largest half-height: 0.19 * 200 gives 38, so these spines
    // rise 60.8 above their base and push ymax up.
    s.spinyDorsal = Fin(0.2f, 0.58f, 1.6f, 0.25f, 0.2f);
    s.softDorsal = Fin(0.6f, 0.88f, 0.7f, 0.4f, 0.4f);
    s.anal = Fin(0.62f, 0.88f, 0.7f, 0.4f, 0.4f);
    s.tailLength = 0.25f, s.tailHeight = 0.85f, s.tailFork = -0.35f;
    s.pectoral = 0.55f, s.pelvic = 0.2f, s.eye = 0.05f, s.eyeAt = 0.12f;
    out.push_back(s);
  }
  {
    FishShape s;  // triggerfish: deep rhomboid, long soft dorsal and anal, lyre tail
    s.files = {"triggerfish.X"};
    s.depth = 0.28f, s.peak = 0.48f, s.peduncle = 0.3f, s.width = 0.5f;
    s.spinyDorsal = Fin(0.33f, 0.43f, 0.55f, 0.1f, 0.2f);
    s.softDorsal = Fin(0.55f, 0.88f, 0.5f, 0.15f, 0.2f);
    s.anal = Fin(0.52f, 0.88f, 0.5f, 0.15f, 0.2f);
    s.tailLength = 0.24f, s.tailHeight = 0.9f, s.tailFork = 0.35f;
    s.pectoral = 0.12f, s.eye = 0.04f, s.eyeAt = 0.27f;
    out.push_back(s);
  }
  {
    FishShape s;  // angelfish: a tall disc with trailing fins
    // Both spellings are listed because lookup is case-sensitive; skins that name either one share
    // this shape.
    s.files = {"butterfly.x", "butterfly.X"};
    s.depth = 0.38f, s.peak = 0.42f, s.peduncle = 0.25f, s.width = 0.3f;
    s.spinyDorsal = Fin(0.3f, 0.55f, 0.3f, 0.5f, 0.9f);
    s.softDorsal = Fin(0.55f, 0.92f, 0.55f, 0.8f, 0.8f);
    s.anal = Fin(0.52f, 0.92f, 0.55f, 0.8f, 0.8f);
    s.tailLength = 0.22f, s.tailHeight = 0.8f, s.tailFork = -0.1f;
    s.pectoral = 0.18f, s.eye = 0.04f, s.eyeAt = 0.15f;
    out.push_back(s);
  }
  {
    FishShape s;  // tang: a deep oval, long dorsal and anal, crescent tail
    s.files = {"tang.X"};
    s.depth = 0.33f, s.peak = 0.42f, s.peduncle = 0.18f, s.width = 0.32f;
    s.spinyDorsal = Fin(0.28f, 0.55f, 0.22f, 0.5f, 1.0f);
    s.softDorsal = Fin(0.55f, 0.9f, 0.3f, 0.6f, 0.7f);
    s.anal = Fin(0.5f, 0.9f, 0.3f, 0.6f, 0.7f);
    s.tailLength = 0.22f, s.tailHeight = 0.85f, s.tailFork = 0.45f;
    s.pectoral = 0.18f, s.eye = 0.04f, s.eyeAt = 0.18f;
    out.push_back(s);
  }
  {
    FishShape s;  // copperband butterfly fish: a disc with a long beak
    s.files = {"Copperband.X"};
    // With a snout, peak is measured on the part behind the beak: 0.14 + 0.5 * 0.86 puts the
    // deepest point at s = 0.57.
    s.depth = 0.36f, s.peak = 0.5f, s.peduncle = 0.22f, s.width = 0.28f, s.snout = 0.14f;
    s.spinyDorsal = Fin(0.35f, 0.6f, 0.3f, 0.4f, 1.0f);
    s.softDorsal = Fin(0.6f, 0.9f, 0.45f, 0.3f, 0.6f);
    s.anal = Fin(0.55f, 0.9f, 0.45f, 0.4f, 0.6f);
    s.tailLength = 0.2f, s.tailHeight = 0.75f, s.tailFork = -0.15f;
    s.pectoral = 0.16f, s.eye = 0.035f, s.eyeAt = 0.22f;
    out.push_back(s);
  }
  {
    FishShape s;  // butterfly fish: a round disc, short snout
    s.files = {"butterfly2.X"};
    s.depth = 0.4f, s.peak = 0.45f, s.peduncle = 0.22f, s.width = 0.28f, s.snout = 0.05f;
    s.spinyDorsal = Fin(0.3f, 0.58f, 0.25f, 0.5f, 1.0f);
    s.softDorsal = Fin(0.58f, 0.9f, 0.4f, 0.3f, 0.6f);
    s.anal = Fin(0.55f, 0.9f, 0.4f, 0.3f, 0.6f);
    s.tailLength = 0.2f, s.tailHeight = 0.75f, s.tailFork = -0.1f;
    s.pectoral = 0.16f, s.eye = 0.038f, s.eyeAt = 0.18f;
    out.push_back(s);
  }
  {
    FishShape s;  // butterfly fish: an oval disc, pointed snout
    s.files = {"butterfly3.X"};
    s.depth = 0.34f, s.peak = 0.48f, s.peduncle = 0.24f, s.width = 0.3f, s.snout = 0.09f;
    s.spinyDorsal = Fin(0.3f, 0.6f, 0.3f, 0.6f, 1.0f);
    s.softDorsal = Fin(0.6f, 0.9f, 0.35f, 0.3f, 0.6f);
    s.anal = Fin(0.55f, 0.9f, 0.35f, 0.3f, 0.6f);
    s.tailLength = 0.2f, s.tailHeight = 0.8f, s.tailFork = 0.05f;
    s.pectoral = 0.16f, s.eye = 0.036f, s.eyeAt = 0.2f;
    out.push_back(s);
  }
  return out;
}

}  // namespace

const std::vector<FishShape>& FishShapes() {
  // Built on the first call and not changed afterwards, so pointers from FishShapeOf stay valid
  // until the program shuts down.
  static const std::vector<FishShape> shapes = BuildShapes();
  return shapes;
}

const FishShape* FishShapeOf(const std::string& file) {
  for (const FishShape& s : FishShapes())
    if (std::find(s.files.begin(), s.files.end(), file) != s.files.end()) return &s;
  return nullptr;
}

// Keeps a reference to s rather than a copy, so the shape must outlive the geometry; entries of
// FishShapes do.
FishGeometry::FishGeometry(const FishShape& s) : shape(s) {
  length = s.bodyLength;
  hmax = s.depth * length;
  // Body plus tail is centred on x = 0. For the wrasse total is 240, so x0 is -120, xTail is 80,
  // and the margin of 2 gives xmin -122 and xmax 122.
  const float total = length * (1.0f + s.tailLength);
  x0 = -0.5f * total;
  xTail = x0 + length;
  xmin = x0 - 2.0f;
  xmax = x0 + total + 2.0f;
  float top = 0, bottom = 0;
  for (int i = 0; i <= 100; ++i) {
    const float q = i / 100.0f;
    top = std::max(top, Centre(q) + HalfHeight(q));
    bottom = std::min(bottom, Centre(q) - HalfHeight(q));
    // Fin heights count from 0.9 of the half-height, a little inside the body outline. The
    // present() test also ensures end > start, so the division below cannot hit zero.
    for (const FinShape* f : {&s.spinyDorsal, &s.softDorsal})
      if (f->present() && q >= f->start && q <= f->end)
        top = std::max(top, Centre(q) + 0.9f * HalfHeight(q) +
                                FinTop(*f, (q - f->start) / (f->end - f->start)));
    if (s.anal.present() && q >= s.anal.start && q <= s.anal.end)
      bottom =
          std::min(bottom, Centre(q) - 0.9f * HalfHeight(q) -
                               FinTop(s.anal, (q - s.anal.start) / (s.anal.end - s.anal.start)));
  }
  // The tail lies beyond s = 1, where the scan does not reach, so its tips are added here.
  top = std::max(top, TailHalfHeight(1.0f));
  bottom = std::min(bottom, -TailHalfHeight(1.0f));
  ymax = top + 2.0f;
  ymin = bottom - 2.0f;
  eyeX = X(s.eyeAt);
  eyeRadius = s.eye * length;
  eyeY = Centre(s.eyeAt) + 0.35f * HalfHeight(s.eyeAt);
  const float at[5] = {0.22f, 0.4f, 0.56f, 0.72f, 0.87f};
  for (int k = 0; k < 5; ++k) joints[k] = X(at[k]);
}

float FishGeometry::X(float s) const { return x0 + s * length; }
// Results outside 0..1 carry meaning: for the wrasse x = 100 gives 1.1, which tells Paint that the
// point is behind the body.
float FishGeometry::S(float x) const { return (x - x0) / length; }

float FishGeometry::HalfHeight(float s) const {
  s = std::clamp(s, 0.0f, 1.0f);
  const float beak = shape.snout;
  if (beak > 0 && s < beak) {
    // A thin beak that widens into the head.
    const float k = s / beak;
    // Grows from 0.05 of hmax at the tip to 0.15 at the beak's end, the value the head curve
    // starts from, so the outline has no step there. Change this sum and start together.
    return hmax * (0.05f + 0.1f * k * k);
  }
  // Stretches the part behind the beak to 0..1, so one curve serves fish with and without a beak.
  const float q = beak > 0 ? (s - beak) / (1.0f - beak) : s;
  const float p = shape.peak;
  const float ped = shape.peduncle;
  const float start = beak > 0 ? 0.15f : 0.1f;
  if (q < p) {
    // A quarter sine from start up to full depth at p; the power 0.7 lifts it early and gives a
    // blunter head.
    const float f = std::pow(std::sin(0.5f * std::numbers::pi_v<float> * q / p), 0.7f);
    return hmax * (start + (1.0f - start) * f);
  }
  // A quarter cosine from full depth at p down to ped at the tail base. Rounding can leave g just
  // below zero at q = 1, and pow with a fractional exponent would then return NaN, hence the max
  // with 0.
  const float g = std::cos(0.5f * std::numbers::pi_v<float> * (q - p) / (1.0f - p));
  return hmax * (ped + (1.0f - ped) * std::pow(std::max(g, 0.0f), 1.1f));
}

float FishGeometry::Centre(float s) const {
  // The mouth sits a little below the middle line; the back arches.
  s = std::clamp(s, 0.0f, 1.0f);
  // Rises linearly from -0.15 hmax at the snout to 0 at s = 0.3 and stays there. With the wrasse's
  // hmax of 28 the snout sits 4.2 low.
  return -0.15f * hmax * std::max(0.0f, 0.3f - s) / 0.3f;
}

float FishGeometry::HalfWidth(float s) const {
  // The ratio alone would make deep, flat fish paper-thin at the tail: the tang has a half-height
  // of 11.88 there and w is 3.8, so the floor of 5.94 wins.
  const float w = shape.width * HalfHeight(s);
  // Flat fish stay rounder near the head.
  return std::max(w, std::min(HalfHeight(s), 0.08f * length) * (s < 0.3f ? 0.9f : 0.5f));
}

float FishGeometry::FinTop(const FinShape& fin, float t) const {
  t = std::clamp(t, 0.0f, 1.0f);
  // Keeps both divisions below away from zero when a peak lies at either end of the fin.
  const float p = std::clamp(fin.peak, 0.05f, 0.95f);
  // Warps t so that the peak lands on 0.5, the top of the sine: with p = 0.2, t = 0.2 gives 0.5
  // and t = 0.6 gives 0.75.
  const float tp = t < p ? 0.5f * t / p : 0.5f + 0.5f * (t - p) / (1.0f - p);
  const float bell = std::pow(std::max(std::sin(std::numbers::pi_v<float> * tp), 0.0f), 0.6f);
  const float trail = fin.trail * t;
  // The trail holds the rear of the fin up where the bell has already dropped. Its last factor
  // stays near 1 for most of the fin and reaches 0 at t = 1, so the fin still closes at its end.
  return fin.height * hmax * std::max(bell, trail * (1.0f - std::pow(t, 8.0f)));
}

float FishGeometry::TailHalfHeight(float a) const {
  const float ped = HalfHeight(1.0f);
  const float tip = shape.tailHeight * hmax;
  // Starts at the body's own height so that tail and body join without a step. The square root
  // opens the tail early: half of the widening is done at a = 0.25.
  return ped + (tip - ped) * std::sqrt(std::clamp(a, 0.0f, 1.0f));
}

float FishGeometry::TailBack(float b) const {
  const float len = shape.tailLength * length;
  const float xTip = xTail + len;
  // A straight-sided notch: the tips stay at xTip and the middle moves forward, by 0.35 * 48 =
  // 16.8 for the triggerfish.
  if (shape.tailFork >= 0) return xTip - shape.tailFork * len * (1.0f - std::fabs(b));
  // Rounded: the middle reaches furthest.
  return xTip + shape.tailFork * len * b * b;
}

}  // namespace pelagor::assets
