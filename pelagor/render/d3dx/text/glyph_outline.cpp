/*
 * Reads glyphs through FreeType and turns them into closed polylines in ems. Glyph maps the byte
 * to a character code, loads the outline in font units and lets FreeType walk it; the walk calls
 * MoveTo, LineTo, ConicTo and CubicTo, which share one Flattener that cuts curves and scales
 * points. Tidy then removes degenerate points and contours, and the black box is measured on what
 * remains. The constructor leaves the face null on any failure, and both Ok and Glyph depend on
 * that.
 */
#include "render/d3dx/text/glyph_outline.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// State shared by the outline callbacks. The last point stays in font units, because the next
// curve starts from it in those units, while stored points are in ems.
struct Flattener {
  std::vector<OutlineContour>* contours;
  double scale;      // font units to ems
  double tolerance;  // in font units
  OutlinePoint last{0.0, 0.0};

  void Add(double x, double y) {
    last = {x, y};
    contours->back().push_back({x * scale, y * scale});
  }
  // Solves the bound for n. With bend 400, factor 0.25 and tolerance 1, the square root of 100
  // gives 10 segments. A straight curve has bend 0 and gets one segment; the cap is applied before
  // the cast, so a huge value cannot overflow the int.
  int Segments(double bend, double factor) const {
    // A curve cut into n equal steps strays at most factor x bend / n^2 from its chords.
    const double n = std::ceil(std::sqrt(factor * bend / tolerance));
    if (!(n >= 1.0)) return 1;
    return static_cast<int>(std::min<double>(n, kMaxCurveSegments));
  }
};

// Opens a new contour before adding to it, since Add writes to the last one. Returning 0 tells
// FreeType to continue.
int MoveTo(const FT_Vector* to, void* user) {
  auto* f = static_cast<Flattener*>(user);
  f->contours->emplace_back();
  f->Add(static_cast<double>(to->x), static_cast<double>(to->y));
  return 0;
}

int LineTo(const FT_Vector* to, void* user) {
  auto* f = static_cast<Flattener*>(user);
  f->Add(static_cast<double>(to->x), static_cast<double>(to->y));
  return 0;
}

// For a quadratic curve the second derivative is constant at twice the bend, so a step of 1/n
// strays bend / (4 n^2) from its chord, hence the factor 0.25.
int ConicTo(const FT_Vector* c, const FT_Vector* to, void* user) {
  auto* f = static_cast<Flattener*>(user);
  // Copied, because each Add in the loop overwrites the last point.
  const OutlinePoint p0 = f->last;
  const double cx = static_cast<double>(c->x), cy = static_cast<double>(c->y);
  const double x2 = static_cast<double>(to->x), y2 = static_cast<double>(to->y);
  const double bend = std::hypot(p0.x - 2.0 * cx + x2, p0.y - 2.0 * cy + y2);
  const int n = f->Segments(bend, 0.25);
  // Starts at 1 because the start point is already stored; at i = n, t is exactly 1 and the curve
  // ends on its end point.
  for (int i = 1; i <= n; ++i) {
    const double t = static_cast<double>(i) / n, s = 1.0 - t;
    f->Add(s * s * p0.x + 2.0 * s * t * cx + t * t * x2,
           s * s * p0.y + 2.0 * s * t * cy + t * t * y2);
  }
  return 0;
}

// A cubic's second derivative is at most six times the larger of its two control-point bends; an
// eighth of that gives the factor 0.75.
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* f = static_cast<Flattener*>(user);
  const OutlinePoint p0 = f->last;
  const double ax = static_cast<double>(c1->x), ay = static_cast<double>(c1->y);
  const double bx = static_cast<double>(c2->x), by = static_cast<double>(c2->y);
  const double x3 = static_cast<double>(to->x), y3 = static_cast<double>(to->y);
  const double bend = std::max(std::hypot(p0.x - 2.0 * ax + bx, p0.y - 2.0 * ay + by),
                               std::hypot(ax - 2.0 * bx + x3, ay - 2.0 * by + y3));
  const int n = f->Segments(bend, 0.75);
  for (int i = 1; i <= n; ++i) {
    const double t = static_cast<double>(i) / n, s = 1.0 - t;
    const double k0 = s * s * s, k1 = 3.0 * s * s * t, k2 = 3.0 * s * t * t, k3 = t * t * t;
    f->Add(k0 * p0.x + k1 * ax + k2 * bx + k3 * x3, k0 * p0.y + k1 * ay + k2 * by + k3 * y3);
  }
  return 0;
}

// Drops repeated points and the closing point that repeats the first.
void Tidy(std::vector<OutlineContour>& contours) {
  for (auto& c : contours) {
    OutlineContour out;
    for (const OutlinePoint& p : c)
      if (out.empty() || p.x != out.back().x || p.y != out.back().y) out.push_back(p);
    // The points A, B, B, C, A end up as A, B, C. The size check stops the loop when all points
    // coincide.
    while (out.size() > 1 && out.back().x == out.front().x && out.back().y == out.front().y)
      out.pop_back();
    c = std::move(out);
  }
  // Fewer than three points enclose no area.
  std::erase_if(contours, [](const OutlineContour& c) { return c.size() < 3; });
}

}  // namespace

unsigned Cp1252ToUnicode(unsigned char ch) {
  // Outside 0x80 to 0x9F the byte equals its code point, so 0xE9 stays 0xE9.
  if (ch >= 0x80 && ch < 0xA0) return kCp1252High[ch - 0x80];
  return ch;
}

struct GlyphOutlineSource::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

GlyphOutlineSource::GlyphOutlineSource(const std::string& file, int index)
    : impl_(std::make_unique<Impl>()) {
  if (FT_Init_FreeType(&impl_->library) != 0) {
    impl_->library = nullptr;
    return;
  }
  if (file.empty() || FT_New_Face(impl_->library, file.c_str(), index, &impl_->face) != 0) {
    impl_->face = nullptr;
    return;
  }
  // Glyph divides by the em size, so a face without one is refused along with bitmap-only fonts.
  if (!FT_IS_SCALABLE(impl_->face) || impl_->face->units_per_EM == 0) {
    FT_Done_Face(impl_->face);
    impl_->face = nullptr;
    return;
  }
  // Symbol fonts carry their glyphs in a symbol character map only.
  if (FT_Select_Charmap(impl_->face, FT_ENCODING_UNICODE) != 0)
    FT_Select_Charmap(impl_->face, FT_ENCODING_MS_SYMBOL);
}

GlyphOutlineSource::~GlyphOutlineSource() {
  // The face goes first: closing the library also destroys its open faces, and the handle would
  // then dangle.
  if (impl_->face) FT_Done_Face(impl_->face);
  if (impl_->library) FT_Done_FreeType(impl_->library);
}

bool GlyphOutlineSource::Ok() const { return impl_->face != nullptr; }

bool GlyphOutlineSource::Glyph(unsigned char ch, double deviation, GlyphOutline* out) {
  *out = GlyphOutline{};
  FT_Face face = impl_->face;
  if (!face) return false;
  FT_ULong code = Cp1252ToUnicode(ch);
  // Symbol maps place their characters from 0xF000 on, indexed by the raw byte: 0x41 is looked up
  // as 0xF041.
  if (face->charmap && face->charmap->encoding == FT_ENCODING_MS_SYMBOL) code = 0xF000u + ch;
  // A character the font lacks yields index 0, so the font's missing-glyph shape is loaded instead
  // of failing.
  const FT_UInt glyph = FT_Get_Char_Index(face, code);
  // Unscaled loading returns font units, so no character size has to be set on the face.
  if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0) return false;
  if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  const double scale = 1.0 / face->units_per_EM;
  out->advance = static_cast<double>(face->glyph->advance.x) * scale;
  // Written as a negation so that NaN also takes the minimum.
  if (!(deviation >= kMinTextDeviation)) deviation = kMinTextDeviation;
  // The deviation is converted to font units: 0.001 em in a 2048-unit font is a tolerance of
  // 2.048.
  Flattener f{&out->contours, scale, deviation / scale};
  FT_Outline_Funcs funcs{};
  funcs.move_to = MoveTo;
  funcs.line_to = LineTo;
  funcs.conic_to = ConicTo;
  funcs.cubic_to = CubicTo;
  if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &f) != 0) {
    out->contours.clear();
    return false;
  }
  Tidy(out->contours);
  bool first = true;
  for (const auto& c : out->contours)
    for (const OutlinePoint& p : c) {
      // Seeding from the first point keeps the origin out of the box when the glyph does not touch
      // it.
      if (first) {
        out->min_x = out->max_x = p.x;
        out->min_y = out->max_y = p.y;
        first = false;
      }
      out->min_x = std::min(out->min_x, p.x);
      out->max_x = std::max(out->max_x, p.x);
      out->min_y = std::min(out->min_y, p.y);
      out->max_y = std::max(out->max_y, p.y);
    }
  return true;
}
