// Glyph outlines of one font face as closed polylines: the curves of the outline flattened
// so that no point of a curve lies farther than the deviation from its chords. Units are
// ems (the font's em square is 1 x 1), y up, the glyph origin at (0, 0).
#pragma once

#include <memory>
#include <string>
#include <vector>

struct OutlinePoint {
  double x, y;
};
using OutlineContour = std::vector<OutlinePoint>;

struct GlyphOutline {
  std::vector<OutlineContour> contours;  // each closed (the last point joins the first)
  double advance = 0.0;                  // pen advance along x
  double min_x = 0.0, min_y = 0.0, max_x = 0.0, max_y = 0.0;  // black box (0 when empty)
};

class GlyphOutlineSource {
 public:
  // Opens the face; Ok() tells whether it is an outline font that could be read.
  GlyphOutlineSource(const std::string& file, int index);
  ~GlyphOutlineSource();
  GlyphOutlineSource(const GlyphOutlineSource&) = delete;
  GlyphOutlineSource& operator=(const GlyphOutlineSource&) = delete;

  bool Ok() const;
  // The outline of one character of Windows-1252 text; false when the glyph cannot be read.
  bool Glyph(unsigned char ch, double deviation, GlyphOutline* out);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The Unicode code point of a Windows-1252 byte (undefined bytes map to themselves).
unsigned Cp1252ToUnicode(unsigned char ch);

// The smallest deviation used (a finer one, 0 or a negative one takes this value) and the
// most segments a single curve is cut into.
constexpr double kMinTextDeviation = 0.001;
constexpr int kMaxCurveSegments = 64;
