/*
 * Paints the fish textures in code and packs them as DDS files. Each style in a fixed table names
 * a skin file, a model, base colours and pattern layers; FishSkinPixels finds the style, fetches
 * the model's shape and lets Paint colour the picture. Paint turns each pixel back into a point on
 * the fish's side view and asks Cover how far each layer reaches there. It inverts the U and V
 * mapping of FishGeometry, so both sides have to keep using the same extent. fishSkins runs the
 * whole path for the full table, ending in DdsFile.
 */
#include "assets/fish_skins.h"

#include <algorithm>
#include <cmath>

#include "assets/fish_shapes.h"

namespace pelagor::assets {

namespace {

// Channels run from 0 to 1 as plain floats, without alpha; Pack makes the pixel opaque.
struct Colour {
  float r, g, b;
};
// Reads 0xRRGGBB and ignores the top byte: 0xf07010 becomes about 0.94, 0.44, 0.06.
Colour Rgb(std::uint32_t c) {
  return {((c >> 16) & 255) / 255.0f, ((c >> 8) & 255) / 255.0f, (c & 255) / 255.0f};
}
// t = 0 gives a and t = 1 gives b. Nothing is clamped here, so callers keep t within that range.
Colour Mix(Colour a, Colour b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Colour Shade(Colour a, float k) { return {a.r * k, a.g * k, a.b * k}; }
std::uint32_t Pack(Colour c) {
  auto ch = [](float v) {
    return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
  };
  return 0xff000000u | ch(c.r) << 16 | ch(c.g) << 8 | ch(c.b);
}

// The kind decides how Cover reads a, b and c of a layer, so a new kind needs its own case there.
enum class Kind { Bands, Stripes, Spots, Maze, Chevron, EyeBar, TailSpot, Along, Mask, Saddle };

// One pattern layer over the body, in body coordinates: s along (0 snout .. 1 tail base),
// t up (0 belly .. 1 back).
struct Layer {
  Kind kind;
  std::uint32_t colour;
  float a = 0, b = 0, c = 0;  // per kind: positions, counts, sizes
  // Since 0 means none, bands cannot have a pure black edge; the table uses near-black such as
  // 0x101010.
  std::uint32_t edge = 0;     // bands: edge colour (0 none)
};

// Table entries fill this by position, so the order of the fields matters. iris comes last with a
// default, which lets the entries leave it out.
struct Style {
  const char* skin;
  const char* model;
  std::uint32_t back, belly, fin, tail;
  std::vector<Layer> layers;
  std::uint32_t iris = 0xd8c070;
};

// Rounds down rather than towards zero, so negative input also lands in 0..1: -1.5 gives 0.5.
// Chevrons with a negative slope depend on this.
float Frac(float v) { return v - std::floor(v); }
// A repeatable pseudo-random value in 0..1 for a cell: the same cell gives the same spot position
// in every run. The casts to unsigned make the multiplications wrap in a defined way.
float Hash(int x, int y) {
  std::uint32_t h =
      static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

// How much of a layer covers the body point (s, t); 0..1.
float Cover(const Layer& l, float s, float t, float eyeS, float* edge) {
  *edge = 0;
  // Edge is set to 1 only together with a return value of 0, so a point is either covered, on a
  // rim or untouched by the layer.
  switch (l.kind) {
    case Kind::Bands: {  // a: first centre, b: spacing (count in c), width in edge-less units
      // The percula's values 0.2, 0.32 and 3 give centres at 0.2, 0.52 and 0.84.
      for (int i = 0; i < static_cast<int>(l.c); ++i) {
        // The bend below is 0 at mid-height and 0.04 at belly and back, so the ends of a band lie
        // further towards the tail than its middle.
        const float centre = l.a + l.b * i;
        // Bands curve a little with the body, as on a real fish.
        const float d = std::fabs(s - centre - 0.04f * (t - 0.5f) * (t - 0.5f) * 4.0f);
        // A fixed half width, so spacing alone sets the gap. The lionfish's 0.085 leaves gaps of
        // 0.015, which the rim fills completely.
        const float half = 0.035f;
        if (d < half) return 1.0f;
        // This returns before later bands are tested, so with a spacing under 0.085 the rim of one
        // band would cut into the next.
        if (l.edge && d < half + 0.015f) {
          *edge = 1.0f;
          return 0.0f;
        }
      }
      return 0.0f;
    }
    case Kind::Stripes:  // a: count, b: duty
      // Stripes run along the body, as the phase depends on t alone. With a = 7 and b = 0.35 each
      // is 0.05 of the height thick; the lowest, from 0 to 0.05, falls to the belly limit and six
      // remain.
      return Frac(t * l.a) < l.b && t > 0.08f && t < 0.95f ? 1.0f : 0.0f;
    case Kind::Spots: {  // a: cells along, b: radius (of a cell)
      // A grid with half as many cells in height as along the body: a = 14 gives 14 by 7, with one
      // spot in each cell.
      const float cs = s * l.a, ct = t * l.a * 0.5f;
      const int i = static_cast<int>(std::floor(cs)), j = static_cast<int>(std::floor(ct));
      // Centres stay between 0.25 and 0.75 of the cell and only the point's own cell is tested, so
      // a radius up to 0.25 keeps a spot whole. The 7 stops cells with i == j from getting equal
      // offsets in both directions.
      const float ox = 0.25f + 0.5f * Hash(i, j), oy = 0.25f + 0.5f * Hash(j, i + 7);
      const float dx = Frac(cs) - ox, dy = Frac(ct) - oy;
      return dx * dx + dy * dy < l.b * l.b ? 1.0f : 0.0f;
    }
    case Kind::Maze: {  // a: frequency, b: duty
      // Two waves, each bent by the other axis, are multiplied. Painting where the product is
      // close to zero leaves winding lines, and a larger b thickens them. The frequency is in
      // radians: 22 gives about 3.5 waves along the body.
      const float v = std::sin(s * l.a + 2.0f * std::sin(t * l.a * 0.7f)) *
                      std::cos(t * l.a * 0.6f - 1.5f * std::sin(s * l.a * 0.5f));
      return std::fabs(v) < l.b ? 1.0f : 0.0f;
    }
    case Kind::Chevron:  // a: count, b: slope, c: duty
      // The fold lies at mid-height. A positive slope points the V at the tail and a negative one
      // at the snout; with a = 6 and b = 2 the arms end 0.17 of the body length further forward
      // than the tip.
      return Frac(s * l.a + std::fabs(t - 0.5f) * l.b) < l.c ? 1.0f : 0.0f;
    case Kind::EyeBar:  // a: half width
      // The bar leans: its centre is 0.075 ahead of the eye position at the back and 0.075 behind
      // it at the belly.
      return std::fabs(s - eyeS + 0.15f * (t - 0.5f)) < l.a ? 1.0f : 0.0f;
    case Kind::TailSpot: {  // a: s, b: t, c: radius
      // Doubling the distance along s makes the spot half as long in s as it is high in t: radius
      // 0.1 at s = 0.85 covers 0.8 to 0.9.
      const float dx = (s - l.a) * 2.0f, dy = t - l.b;
      if (dx * dx + dy * dy < l.c * l.c) return 1.0f;
      // The rim reaches 1.3 times the radius and is reported even when the layer has no edge
      // colour; Paint then falls back to a dark one.
      if (dx * dx + dy * dy < (l.c * 1.3f) * (l.c * 1.3f)) *edge = 1.0f;
      return 0.0f;
    }
    case Kind::Along:  // a: from, b: to (colour blends in along the body)
      // The only kind with partial cover: from 0.45 to 0.95 it reaches 0.5 at s = 0.7. The minimum
      // of 0.01 prevents a division by zero when both positions are equal.
      return std::clamp((s - l.a) / std::max(l.b - l.a, 0.01f), 0.0f, 1.0f);
    case Kind::Mask:  // a: up to s
      return s < l.a ? 1.0f : 0.0f;
    case Kind::Saddle: {  // a: centre s, b: half width; from the back down to t = c
      // Values 0.48, 0.12 and 0.35 cover s from 0.36 to 0.60, from the back down to t = 0.35.
      return std::fabs(s - l.a) < l.b && t > l.c ? 1.0f : 0.0f;
    }
  }
  return 0.0f;
}

Layer L(Kind k, std::uint32_t colour, float a = 0, float b = 0, float c = 0,
        std::uint32_t edge = 0) {
  return Layer{k, colour, a, b, c, edge};
}

// Model names must match an entry of FishShapes exactly, including case, and skin names must not
// repeat because lookup takes the first match. Layers are painted in the order listed, so a later
// one covers an earlier one.
const std::vector<Style>& Styles() {
  using K = Kind;
  static const std::vector<Style> styles = {
      {"wrasse_Tricolor_Fairy.dds",
       "wrasse.X",
       0xd83040,
       0xf0c040,
       0xe06040,
       0x4060d0,
       {L(K::Along, 0x3050c0, 0.45f, 0.95f), L(K::Stripes, 0xf8e060, 6, 0.08f)}},
      {"wrasse_6line.dds",
       "wrasse.X",
       0x5060a8,
       0x9088c0,
       0x7070b0,
       0x40a040,
       {L(K::Stripes, 0xf0a020, 7, 0.35f)}},
      {"percula.dds",
       "percula.X",
       0xf07010,
       0xf09030,
       0xf07010,
       0xf07010,
       {L(K::Bands, 0xffffff, 0.2f, 0.32f, 3, 0x101010)}},
      {"mandarin.dds",
       "mandarin.X",
       0x2060d0,
       0x3080e0,
       0xe07020,
       0x2050c0,
       {L(K::Maze, 0xf08020, 22, 0.28f)}},
      {"dragonet.dds",
       "dragonet.X",
       0x70583a,
       0xd0c0a0,
       0x908060,
       0x807050,
       {L(K::Spots, 0x40e0e0, 14, 0.22f), L(K::TailSpot, 0x101010, 0.35f, 0.85f, 0.08f)}},
      {"lionfish.dds",
       "lionfish.X",
       0xf0e0d0,
       0xf8f0e8,
       0xe8c8b8,
       0xe0c0b0,
       {L(K::Bands, 0x8a2418, 0.06f, 0.085f, 11, 0x401008)}},
      {"Triggerfish1.dds",
       "triggerfish.X",
       0x909088,
       0xd8d8c8,
       0x787870,
       0x606058,
       {L(K::Saddle, 0x202020, 0.48f, 0.12f, 0.35f), L(K::EyeBar, 0x303030, 0.03f)}},
      {"Triggerfish2.dds",
       "triggerfish.X",
       0x181828,
       0x181828,
       0x202030,
       0xf0d020,
       {L(K::Spots, 0xf8f8f0, 8, 0.3f), L(K::Mask, 0xf0d020, 0.12f)}},
      {"Triggerfish3.dds",
       "triggerfish.X",
       0x203050,
       0xe8d040,
       0x304060,
       0xe8d040,
       {L(K::Chevron, 0x40c0f0, 6, 2.0f, 0.2f)}},
      {"_flame.dds",
       "butterfly.x",
       0xe83010,
       0xf06020,
       0x2030a0,
       0xf06020,
       {L(K::Bands, 0x201010, 0.3f, 0.12f, 4), L(K::Mask, 0xff5020, 0.1f)}},
      {"pydia5.dds",
       "butterfly.x",
       0xe0a020,
       0x3040a0,
       0x3040a0,
       0xe0a020,
       {L(K::Bands, 0xf0f0f0, 0.2f, 0.14f, 5, 0x203090)}},
      {"posem.dds",
       "butterfly.X",
       0x183070,
       0x102050,
       0x203880,
       0xd0c040,
       {L(K::Chevron, 0xa0c0f0, 9, -3.0f, 0.12f)}},
      {"poimp2.dds",
       "butterfly.X",
       0x2040c0,
       0x2040c0,
       0xe0b020,
       0xe0b020,
       {L(K::Stripes, 0xf0d030, 10, 0.45f), L(K::EyeBar, 0x101830, 0.04f)}},
      {"pydia.dds",
       "butterfly.X",
       0xd8b040,
       0x5060b0,
       0x5060b0,
       0xd0b040,
       {L(K::Bands, 0x283078, 0.35f, 0.15f, 4)}},
      {"tang_purple.dds",
       "tang.X",
       0x503090,
       0x583898,
       0x603aa0,
       0xf0d020,
       {L(K::Stripes, 0x402080, 12, 0.2f)}},
      {"tang_guttata.dds",
       "tang.X",
       0x506070,
       0x708090,
       0x405060,
       0xf0d020,
       {L(K::Spots, 0xf0f0f0, 12, 0.2f), L(K::Bands, 0xf0f0f0, 0.25f, 0.3f, 2)}},
      {"tang_safilin2.dds",
       "tang.X",
       0x805030,
       0xc09050,
       0x604020,
       0x604020,
       {L(K::Bands, 0xf0e0c0, 0.15f, 0.18f, 5)}},
      {"safilin3.dds",
       "tang.X",
       0x604040,
       0xb08060,
       0x503030,
       0xe0d0b0,
       {L(K::Bands, 0xd8c8a0, 0.2f, 0.2f, 4), L(K::Spots, 0xf0e0a0, 16, 0.15f)}},
      {"tang_powder.dds",
       "tang.X",
       0x60a8e0,
       0x80c0f0,
       0xf0e040,
       0x60a8e0,
       {L(K::Mask, 0x101830, 0.16f)}},
      {"tang_hipo.dds",
       "tang.X",
       0x1850d0,
       0x2868e0,
       0x1040a0,
       0xf0d020,
       {L(K::Saddle, 0x101020, 0.55f, 0.3f, 0.55f), L(K::EyeBar, 0x101020, 0.03f)}},
      {"tang_sohal.dds",
       "tang.X",
       0xd0d8e0,
       0x9098a8,
       0x404860,
       0x404860,
       {L(K::Stripes, 0x283040, 12, 0.3f)}},
      {"_Copperband.dds",
       "Copperband.X",
       0xf0f0e8,
       0xf0f0e8,
       0xe09040,
       0xe0e0d8,
       {L(K::Bands, 0xe08030, 0.22f, 0.2f, 4, 0x202020),
        L(K::TailSpot, 0x101010, 0.8f, 0.8f, 0.07f)}},
      {"sadle back.dds",
       "butterfly3.X",
       0xf0e080,
       0xf8f0c0,
       0xe8c040,
       0xe8c040,
       {L(K::Saddle, 0x202020, 0.55f, 0.12f, 0.55f), L(K::EyeBar, 0x202020, 0.03f)}},
      {"blue band.dds",
       "butterfly3.X",
       0xe0b030,
       0xe8c050,
       0xd0a020,
       0xd0a020,
       {L(K::Bands, 0x2040a0, 0.38f, 0.22f, 2, 0x101010), L(K::EyeBar, 0x202020, 0.03f)}},
      {"Raccoon.dds",
       "butterfly3.X",
       0xe8c040,
       0xf0d060,
       0xe0b030,
       0xe0b030,
       {L(K::Mask, 0x201810, 0.3f), L(K::Chevron, 0xc09020, 12, 3.0f, 0.15f)}},
      {"_Blackback.dds",
       "butterfly2.X",
       0xf0f0e0,
       0xf0f0e0,
       0xe8c040,
       0xe8c040,
       {L(K::Saddle, 0x181818, 0.6f, 0.3f, 0.6f), L(K::Chevron, 0xb0a0a0, 10, 2.0f, 0.1f),
        L(K::EyeBar, 0x202020, 0.03f)}},
      {"_Peppered.dds",
       "butterfly2.X",
       0xe8e8e0,
       0xf0f0e8,
       0xd0d0c0,
       0xe0d080,
       {L(K::Spots, 0x202020, 16, 0.18f), L(K::EyeBar, 0x202020, 0.025f)}},
      {"_Pearlscale.dds",
       "butterfly2.X",
       0xe8e0d0,
       0xf0e8e0,
       0xf0c040,
       0xe07020,
       {L(K::Spots, 0x404040, 20, 0.12f), L(K::Saddle, 0xe08030, 0.8f, 0.12f, 0.3f)}},
      {"_Threadfin.dds",
       "butterfly2.X",
       0xf0f0f0,
       0xf0f0f0,
       0xf0d030,
       0xf0d030,
       {L(K::Chevron, 0x303030, 12, 2.5f, 0.08f), L(K::Along, 0xf0c020, 0.6f, 0.95f),
        L(K::EyeBar, 0x202020, 0.03f)}},
      {"_Eritrean.dds",
       "butterfly2.X",
       0xe0c050,
       0xf0d870,
       0xd0a030,
       0xd0a030,
       {L(K::Stripes, 0xa07020, 9, 0.2f), L(K::EyeBar, 0x202020, 0.03f)}},
      {"_Bluecheek.dds",
       "butterfly2.X",
       0xf0c020,
       0xf8d850,
       0xe8b010,
       0xe8b010,
       {L(K::Mask, 0x2050c0, 0.2f), L(K::EyeBar, 0x202020, 0.03f)}},
      {"_Spot-tail.dds",
       "butterfly2.X",
       0xe0e0d8,
       0xf0f0e8,
       0xf0c040,
       0xe0e0d8,
       {L(K::Chevron, 0xb0b0a0, 10, 2.0f, 0.1f), L(K::TailSpot, 0x101010, 0.85f, 0.5f, 0.1f)}},
      {"_Vagabond.dds",
       "butterfly2.X",
       0xf0f0e8,
       0xf0f0e8,
       0xf0c030,
       0xf0c030,
       {L(K::Chevron, 0x404040, 9, -2.5f, 0.1f), L(K::Along, 0xf0d040, 0.8f, 1.0f),
        L(K::EyeBar, 0x202020, 0.03f)}},
      {"_White-face.dds",
       "butterfly2.X",
       0xf0b020,
       0xf8c840,
       0xe0a010,
       0xe0a010,
       {L(K::Mask, 0xf8f8f0, 0.2f), L(K::EyeBar, 0x202020, 0.03f)}},
      {"_Yellow-dotted.dds",
       "butterfly2.X",
       0xf0f0e8,
       0xf0f0e8,
       0xf0d040,
       0xf0d040,
       {L(K::Spots, 0xf0c020, 14, 0.2f), L(K::EyeBar, 0x202020, 0.03f)}},
      {"2_Chevron.dds",
       "butterfly3.X",
       0xd8d8d0,
       0xe8e8e0,
       0xf0c030,
       0x2a2a2a,
       {L(K::Chevron, 0x303030, 10, 4.0f, 0.15f)}},
      {"2_Mailed.dds",
       "butterfly3.X",
       0xf0f0f0,
       0xf0f0f0,
       0xf0c030,
       0xf0c030,
       {L(K::Chevron, 0x303030, 16, 1.0f, 0.1f), L(K::Chevron, 0x303030, 16, -1.0f, 0.1f)}},
      {"2_Spotband.dds",
       "butterfly3.X",
       0xe8e8e0,
       0xf0f0e8,
       0xf0c030,
       0xf0c030,
       {L(K::Spots, 0x303030, 16, 0.15f), L(K::Bands, 0x202020, 0.45f, 0.2f, 2),
        L(K::EyeBar, 0x202020, 0.03f)}},
      {"2_Hooded.dds",
       "butterfly3.X",
       0xf08020,
       0xf09030,
       0xf07010,
       0xf07010,
       {L(K::Mask, 0x202020, 0.25f), L(K::Saddle, 0x202020, 0.7f, 0.12f, 0.6f)}},
      {"2_melon.dds",
       "butterfly3.X",
       0xf0d040,
       0xf0e070,
       0xe8b030,
       0x303030,
       {L(K::Stripes, 0x4060c0, 10, 0.18f), L(K::EyeBar, 0x202020, 0.03f)}},
      {"2_Blacktail.dds",
       "butterfly3.X",
       0xe8e0d0,
       0xf0e8e0,
       0xf0c040,
       0x181818,
       {L(K::Spots, 0x707070, 18, 0.15f), L(K::Along, 0x202020, 0.85f, 1.0f),
        L(K::EyeBar, 0x202020, 0.03f)}},
  };
  return styles;
}

// Writes the low byte first whatever the host's byte order, as DDS requires: 0x00ff0000 becomes 00
// 00 ff 00.
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Tests each pixel for the fin patch, then the eye, then the body, and treats the remainder as fin
// or tail. The order matters: the eye lies inside the body outline and would be painted over if
// the body came first.
std::vector<std::uint32_t> Paint(const Style& st, const FishShape& shape) {
  const FishGeometry g(shape);
  const Colour back = Rgb(st.back), belly = Rgb(st.belly), fin = Rgb(st.fin), tail = Rgb(st.tail),
               iris = Rgb(st.iris);
  std::vector<std::uint32_t> px(static_cast<std::size_t>(kSkinWidth) * kSkinHeight);
  for (int py = 0; py < kSkinHeight; ++py)
    for (int pxi = 0; pxi < kSkinWidth; ++pxi) {
      // Samples at the pixel's centre, which is where the half comes from.
      const float u = (pxi + 0.5f) / kSkinWidth, v = (py + 0.5f) / kSkinHeight;
      // The inverse of U and V. v grows downwards while y grows upwards, so the first row is the
      // top of the fish.
      const float x = g.xmin + u * (g.xmax - g.xmin), y = g.ymax - v * (g.ymax - g.ymin);
      const float s = g.S(x);
      Colour c;
      const float ex = x - g.eyeX, ey = y - g.eyeY;
      // Distance from the eye's centre in eye radii, so the limits below hold for any eye size.
      const float er = std::sqrt(ex * ex + ey * ey) / g.eyeRadius;
      // The body colour runs 2 % past the outline; t is clamped further down, so this strip takes
      // the colour of the back or belly.
      const bool inBody = s >= 0 && s <= 1 && std::fabs(y - g.Centre(s)) <= g.HalfHeight(s) * 1.02f;
      // The patch is painted 0.01 wider than its coordinates, which keeps neighbouring colours off
      // its border. There is no lower limit on v, so it runs to the bottom of the picture.
      if (u >= kFinPatchU0 - 0.01f && u <= kFinPatchU1 + 0.01f && v >= kFinPatchV0 - 0.01f) {
        // The pectoral and pelvic fins: fin colour with rays.
        const float along = (u - kFinPatchU0) / (kFinPatchU1 - kFinPatchU0);
        const float ray = 0.85f + 0.15f * std::cos(v * 180.0f);
        c = Shade(Mix(fin, Rgb(0xffffff), 0.15f + 0.25f * along), ray);
      } else if (er < 1.08f) {
        // Pupil up to 0.45 radii, iris up to 0.8, then a pale ring that has faded into the back
        // colour at 1.08.
        if (er < 0.45f)
          c = Rgb(0x080808);
        else if (er < 0.8f)
          c = iris;
        else
          c = Mix(Rgb(0xf0f0e8), back, (er - 0.8f) / 0.28f);
      } else if (inBody) {
        const float h = g.HalfHeight(s);
        // HalfHeight stays above zero even at the beak's tip, so this division holds. t is 0 at
        // the belly and 1 at the back.
        const float t = std::clamp((y - (g.Centre(s) - h)) / (2 * h), 0.0f, 1.0f);
        // A smooth step keeps belly and back close to their own colours and blends mostly around
        // the middle: t = 0.25 gives only 0.16 of the back colour.
        c = Mix(belly, back, t * t * (3 - 2 * t));
        for (const Layer& l : st.layers) {
          float edge = 0;
          const float k = Cover(l, s, t, shape.eyeAt, &edge);
          if (l.kind == Kind::Along) {
            c = Mix(c, Rgb(l.colour), k);
          } else if (k > 0) {
            // Cover is exactly 1 for the kinds that get here, so the layer replaces what lies
            // beneath.
            c = Mix(c, Rgb(l.colour), k);
          } else if (edge > 0) {
            c = Rgb(l.edge ? l.edge : 0x101010);
          }
        }
        // Scales: a faint lattice; a darker rim towards the outline.
        const float scale = 0.94f + 0.06f * std::sin(s * 140.0f + t * 30.0f) * std::sin(t * 50.0f);
        const float rim =
            0.75f + 0.25f * std::sqrt(std::max(0.0f, 1.0f - std::pow(2 * t - 1, 2.0f)));
        // The lattice varies brightness between 0.88 and 1. The rim factor follows a half circle
        // over the height: 1 at mid-height, 0.9 at t = 0.9 and 0.75 at the outline.
        c = Shade(c, scale * rim);
      } else {
        // Fins: dorsal and anal fin colour, the tail's own colour behind the tail base; rays
        // and a lighter edge.
        const Colour base = x > g.xTail - 2.0f ? tail : fin;
        // Using the absolute y mirrors the slant of the rays above and below y = 0; they repeat
        // about every 18 units.
        const float ray = 0.82f + 0.18f * std::cos((x + std::fabs(y) * 0.3f) * 0.35f);
        c = Shade(Mix(base, Rgb(0xffffff), 0.1f), ray);
      }
      px[static_cast<std::size_t>(py) * kSkinWidth + pxi] = Pack(c);
    }
  return px;
}

}  // namespace

// Returns an empty vector for an unknown skin or a model without a shape, and leaves *model
// untouched in both cases. The model pointer may be null.
std::vector<std::uint32_t> FishSkinPixels(const std::string& skinFile, std::string* model) {
  for (const Style& st : Styles()) {
    if (skinFile != st.skin) continue;
    const FishShape* shape = FishShapeOf(st.model);
    if (!shape) return {};
    if (model) *model = st.model;
    return Paint(st, *shape);
  }
  return {};
}

// Writes the 4-byte magic, a 124-byte header and the pixels. The caller has to pass width * height
// pixels, as the count is not checked; a 256 by 128 skin gives 131200 bytes.
std::vector<std::uint8_t> DdsFile(const std::vector<std::uint32_t>& pixels, int width, int height) {
  std::vector<std::uint8_t> b = {'D', 'D', 'S', ' '};
  Put32(b, 124);
  Put32(b, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000);  // caps, height, width, pitch, pixel format
  Put32(b, static_cast<std::uint32_t>(height));
  Put32(b, static_cast<std::uint32_t>(width));
  // Bytes per row, with four per pixel: 1024 for a width of 256.
  Put32(b, static_cast<std::uint32_t>(width) * 4);
  Put32(b, 0);
  Put32(b, 0);
  for (int i = 0; i < 11; ++i) Put32(b, 0);
  Put32(b, 32);
  Put32(b, 0x40 | 0x1);  // RGB with alpha
  Put32(b, 0);
  Put32(b, 32);
  // Masks for red, green, blue and alpha in that order. They must agree with the layout Pack
  // produces, or readers would swap channels.
  Put32(b, 0x00ff0000);
  Put32(b, 0x0000ff00);
  Put32(b, 0x000000ff);
  Put32(b, 0xff000000);
  Put32(b, 0x1000);  // a texture
  for (int i = 0; i < 4; ++i) Put32(b, 0);
  for (std::uint32_t p : pixels) Put32(b, p);  // B, G, R, A in memory order
  return b;
}

// Looks each style up again by name. A style whose model has no shape would still yield an entry,
// but with a header and no pixels.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> fishSkins() {
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> out;
  for (const Style& st : Styles())
    out.emplace_back(st.skin, DdsFile(FishSkinPixels(st.skin), kSkinWidth, kSkinHeight));
  return out;
}

// Walks the same table as fishSkins, so index i names the same skin in both results, without
// painting anything.
std::vector<std::string> FishSkinFiles() {
  std::vector<std::string> out;
  for (const Style& st : Styles()) out.push_back(st.skin);
  return out;
}

}  // namespace pelagor::assets
