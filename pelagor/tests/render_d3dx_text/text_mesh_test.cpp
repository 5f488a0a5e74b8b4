/*
 * Tests how text becomes an extruded triangle mesh, first from hand-made contours through
 * AddExtrudedGlyph, then from installed fonts through D3DXCreateText. Both routes end in one list
 * of triangles, which CheckSolid tests for winding, closure and depth while adding up the front
 * area. That area is compared with one worked out from the contours, so a filled counter shows as
 * a wrong number. The last tests cover layout, curve detail, refused input and font matching, and
 * need fonts that fontconfig can find.
 */
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "render/d3dx/text/d3dx_text.h"
#include "render/d3dx/text/glyph_outline.h"
#include "tests/render_d3dx_mesh/mesh_fixture.h"
#include "render/d3dx/text/text_font_match.h"
#include "render/d3dx/text/text_mesh_builder.h"

namespace {

// Shoelace sum: positive for a counter-clockwise contour with y up, negative for a clockwise one.
// The unit square from (0,0) gives terms 0, 1, 1, 0, so 2 / 2 = 1. The modulo joins the last point
// back to the first, so contours need no repeated end point.
double SignedArea(const OutlineContour& c) {
  double a = 0.0;
  for (std::size_t i = 0; i < c.size(); ++i) {
    const OutlinePoint& p = c[i];
    const OutlinePoint& q = c[(i + 1) % c.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return a / 2.0;
}

// Casts a ray towards +x and flips the answer at each edge it crosses. The strict comparison on
// both ends counts a shared corner once and skips level edges, so the division never meets a zero
// height. An empty contour gives false, since the loop never runs.
bool Inside(const OutlineContour& c, double x, double y) {
  bool in = false;
  for (std::size_t i = 0, j = c.size() - 1; i < c.size(); j = i++)
    if ((c[i].y > y) != (c[j].y > y) &&
        x < (c[j].x - c[i].x) * (y - c[i].y) / (c[j].y - c[i].y) + c[i].x)
      in = !in;
  return in;
}

struct Tri {
  D3DXVECTOR3 p[3];
  D3DXVECTOR3 n[3];
};

// Each vertex is six floats, position then normal, so index 2 starts at float 12. The test f + 2 <
// size avoids subtracting from an unsigned zero when there are no indices, and drops a leftover
// pair at the end.
std::vector<Tri> Triangles(const std::vector<float>& v, const std::vector<DWORD>& idx) {
  std::vector<Tri> out;
  for (std::size_t f = 0; f + 2 < idx.size(); f += 3) {
    Tri t;
    for (int k = 0; k < 3; ++k) {
      const float* q = &v[idx[f + k] * 6];
      t.p[k] = {q[0], q[1], q[2]};
      t.n[k] = {q[3], q[4], q[5]};
    }
    out.push_back(t);
  }
  return out;
}

// Flattens the builder's vertices into the six-float layout that the mesh read-back uses, so both
// sources share the overload above and the same checks.
std::vector<Tri> Triangles(const TextMeshData& d) {
  std::vector<float> v;
  for (const TextMeshVertex& x : d.vertices) v.insert(v.end(), {x.x, x.y, x.z, x.nx, x.ny, x.nz});
  return Triangles(v, std::vector<DWORD>(d.indices.begin(), d.indices.end()));
}

D3DXVECTOR3 Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
D3DXVECTOR3 Sub(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The checks every text mesh must pass: triangles wound as the box helper winds its faces
// (clockwise seen from outside, so the winding's normal points along the vertex normals),
// every edge met by exactly one edge the other way (a closed surface), z between
// -extrusion and 0. Returns the area of the front face.
double CheckSolid(const std::vector<Tri>& tris, float extrusion) {
  // Keyed by exact coordinates and not by vertex index: a cap and a side meet at the same place
  // but carry different normals, so their vertices differ. Neighbouring faces must therefore
  // produce bit-equal positions.
  std::map<std::tuple<float, float, float, float, float, float>, int> edges;
  double front = 0.0;
  int wrong = 0;
  for (const Tri& t : tris) {
    // The length of this cross product is twice the triangle's area, which both the sliver test
    // and the front area use.
    const D3DXVECTOR3 g = Cross(Sub(t.p[1], t.p[0]), Sub(t.p[2], t.p[0]));
    const D3DXVECTOR3 n = {t.n[0].x + t.n[1].x + t.n[2].x, t.n[0].y + t.n[1].y + t.n[2].y,
                           t.n[0].z + t.n[1].z + t.n[2].z};
    // Slivers are left out because rounding can turn their normal either way. The limit is on the
    // squared length: 1e-14 means a length of 1e-7.
    if (Dot(g, g) > 1e-14f && Dot(g, n) <= 0.0f) ++wrong;
    // Only faces looking towards -z count; sides have a z near 0 and the back a positive one. A
    // right triangle with legs of 1 adds 0.5.
    if (t.n[0].z < -0.5f) front += 0.5 * std::sqrt(static_cast<double>(Dot(g, g)));
    for (int k = 0; k < 3; ++k) {
      EXPECT_GE(t.p[k].z, -extrusion);
      EXPECT_LE(t.p[k].z, 0.0f);
      const D3DXVECTOR3& a = t.p[k];
      const D3DXVECTOR3& b = t.p[(k + 1) % 3];
      // An edge counts up in its own direction and down in the reverse one, so a neighbour running
      // the other way brings both entries to 0. A lone edge leaves +1 and -1, and so adds two to
      // open.
      ++edges[{a.x, a.y, a.z, b.x, b.y, b.z}];
      --edges[{b.x, b.y, b.z, a.x, a.y, a.z}];
    }
  }
  EXPECT_EQ(wrong, 0) << "faces wound against their normals";
  int open = 0;
  for (const auto& [e, count] : edges) open += count != 0;
  EXPECT_EQ(open, 0) << "edges without a twin";
  return front;
}

OutlineContour Square(double x0, double y0, double x1, double y1, bool ccw) {
  OutlineContour c = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  // Reversing keeps the same corners and area and changes only the winding.
  if (!ccw) std::reverse(c.begin(), c.end());
  return c;
}

TEST(TextMeshBuilder, OddWindingFillsRingsAndOverlapsWithClosedSides) {
  struct Case {
    const char* what;
    std::vector<OutlineContour> contours;
    double area;
    std::size_t side_faces;
  };
  // Expected numbers follow from the boundary, with two side triangles for each edge. A square
  // with a square hole has 8 edges, so 16 triangles, and 1 - 0.25 = 0.75 of area. In the overlap
  // case each square has two edges cut at the crossings, giving 12 pieces and 24 triangles, and
  // the area is 1 + 1 - 2 * 0.25 = 1.5.
  const Case cases[] = {
      {"hole wound against the outline",
       {Square(0, 0, 1, 1, true), Square(0.25, 0.25, 0.75, 0.75, false)},
       0.75,
       16},
      {"hole wound like the outline",
       {Square(0, 0, 1, 1, true), Square(0.25, 0.25, 0.75, 0.75, true)},
       0.75,
       16},
      {"clockwise outline alone", {Square(0, 0, 2, 1, false)}, 2.0, 8},
      // Two unit squares overlapping by a quarter: the overlap stays open.
      {"overlap is empty", {Square(0, 0, 1, 1, true), Square(0.5, 0.5, 1.5, 1.5, true)}, 1.5, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GlyphOutline g;
    g.contours = c.contours;
    TextMeshData d;
    ASSERT_TRUE(AddExtrudedGlyph(g, 2.0, 0.5f, &d));
    const std::vector<Tri> tris = Triangles(d);
    EXPECT_NEAR(CheckSolid(tris, 0.5f), c.area, 1e-5);
    std::size_t sides = 0;
    for (const Tri& t : tris) {
      // Side normals lie in the xy plane, while those of the front and back point along z, so 0.5
      // separates them.
      sides += std::fabs(t.n[0].z) < 0.5f;
      for (const D3DXVECTOR3& p : t.p) EXPECT_GE(p.x, 2.0f);  // moved by the pen
    }
    EXPECT_EQ(sides, c.side_faces);
  }
}

// Without depth the sides would have no area, so only the caps may be built: 4 triangles, 12
// indices.
TEST(TextMeshBuilder, ZeroExtrusionGivesTwoFacesWithoutSides) {
  GlyphOutline g;
  g.contours = {Square(0, 0, 1, 1, true)};
  TextMeshData d;
  ASSERT_TRUE(AddExtrudedGlyph(g, 0.0, 0.0f, &d));
  EXPECT_EQ(d.indices.size(), 4u * 3u);  // two triangles front, two back
}

class TextMesh : public MeshTest {};

// The glyphs of "A" and "8" in two faces: filled by the odd rule, the counters open, the
// solid closed and wound outward.
TEST_F(TextMesh, GlyphsWithCountersInTwoFaces) {
  for (const char* face : {"DejaVu Sans", "Liberation Serif"}) {
    for (const char* text : {"A", "8"}) {
      SCOPED_TRACE(std::string(face) + " " + text);
      const MatchedFont match = MatchTextFont(face, 400, false);
      ASSERT_FALSE(match.file.empty());
      GlyphOutlineSource source(match.file, match.index);
      GlyphOutline glyph;
      // Uses the same 0.01 that D3DXCreateText gets below, so the two areas can be compared
      // closely. The cast keeps a character above 127 from becoming negative.
      ASSERT_TRUE(source.Glyph(static_cast<unsigned char>(text[0]), 0.01, &glyph));
      ASSERT_GE(glyph.contours.size(), 2u);  // an outline and at least one counter

      D3DXTEXTFONT font;
      font.face = face;
      ID3DXMesh* mesh = nullptr;
      GLYPHMETRICSFLOAT metrics{};
      ASSERT_EQ(D3DXCreateText(dev_, font, text, 0.01f, 0.5f, &mesh, nullptr, &metrics), D3D_OK);
      EXPECT_EQ(mesh->GetFVF(), DWORD{D3DFVF_XYZ | D3DFVF_NORMAL});
      const double front = CheckSolid(Triangles(VertexFloats(mesh), Indices(mesh)), 0.5f);
      // The odd-rule area of the outline: each contour inside an even number of others fills.
      double expected = 0.0;
      // One point of a contour stands for all of it, which holds as long as contours do not cross.
      // In "8" the outline has depth 0 and adds its area, and both counters have depth 1 and
      // subtract theirs.
      for (std::size_t i = 0; i < glyph.contours.size(); ++i) {
        int depth = 0;
        for (std::size_t j = 0; j < glyph.contours.size(); ++j)
          if (i != j && Inside(glyph.contours[j], glyph.contours[i][0].x, glyph.contours[i][0].y))
            ++depth;
        const double a = std::fabs(SignedArea(glyph.contours[i]));
        expected += depth % 2 ? -a : a;
        if (depth % 2 == 1) {
          // A ray through the counter's middle passes through the text.
          double cx = 0.0, cy = 0.0;
          for (const OutlinePoint& p : glyph.contours[i]) cx += p.x, cy += p.y;
          cx /= glyph.contours[i].size();
          cy /= glyph.contours[i].size();
          const D3DXVECTOR3 pos(static_cast<float>(cx), static_cast<float>(cy), -5.0f);
          const D3DXVECTOR3 dir(0, 0, 1);
          // Starts as TRUE so that a call that never writes the answer fails the test. The ray
          // begins at z -5, ahead of the front face at -0.5.
          BOOL hit = TRUE;
          D3DXIntersect(mesh, &pos, &dir, &hit, nullptr, nullptr, nullptr, nullptr);
          EXPECT_FALSE(hit) << "counter filled";
        }
      }
      EXPECT_NEAR(front, expected, expected * 1e-3);
      EXPECT_NEAR(metrics.gmfCellIncX, glyph.advance, 1e-6);
      EXPECT_NEAR(metrics.gmfBlackBoxY, glyph.max_y - glyph.min_y, 1e-6);
      EXPECT_GT(metrics.gmfBlackBoxY, 0.5f);  // about one em tall
      EXPECT_LT(metrics.gmfBlackBoxY, 1.0f);
      mesh->Release();
    }
  }
}

TEST_F(TextMesh, LayoutFollowsAdvancesAndDeviationSetsTheDetail) {
  D3DXTEXTFONT font;
  font.face = "DejaVu Sans";
  GLYPHMETRICSFLOAT m[3]{};
  ID3DXMesh* mesh = nullptr;
  ASSERT_EQ(D3DXCreateText(dev_, font, "o o", 0.01f, 0.25f, &mesh, nullptr, m), D3D_OK);
  EXPECT_EQ(m[1].gmfBlackBoxX, 0.0f);  // a blank has no outline, only an advance
  EXPECT_GT(m[1].gmfCellIncX, 0.0f);
  float max_x = -1e9f, min_x = 1e9f;
  const std::vector<float> v = VertexFloats(mesh);
  for (std::size_t i = 0; i < v.size(); i += 6) {
    max_x = std::max(max_x, v[i]);
    min_x = std::min(min_x, v[i]);
  }
  EXPECT_NEAR(min_x, m[0].gmfptGlyphOrigin.x, 1e-5);
  // The last glyph's pen stands two advances along, and its bearing and box width lead to its
  // right edge. With advances of 0.6 and 0.3, a bearing of 0.05 and a width of 0.5 that would be
  // 1.45.
  EXPECT_NEAR(max_x,
              m[0].gmfCellIncX + m[1].gmfCellIncX + m[2].gmfptGlyphOrigin.x + m[2].gmfBlackBoxX,
              1e-5);
  mesh->Release();

  // Returns 0 if no mesh was made, with the failure already recorded. ASSERT cannot be used here,
  // because it returns without a value.
  auto vertices = [&](float deviation) {
    ID3DXMesh* t = nullptr;
    EXPECT_EQ(D3DXCreateText(dev_, font, "o", deviation, 0.5f, &t), D3D_OK);
    const DWORD n = t ? t->GetNumVertices() : 0;
    if (t) t->Release();
    return n;
  };
  EXPECT_LT(vertices(0.1f), vertices(0.01f));
  EXPECT_LT(vertices(0.01f), vertices(0.001f));
  // Zero and negative deviations are not refused but give the same detail as the smallest allowed
  // one.
  EXPECT_EQ(vertices(0.0f), vertices(static_cast<float>(kMinTextDeviation)));
  EXPECT_EQ(vertices(-1.0f), vertices(static_cast<float>(kMinTextDeviation)));
}

TEST_F(TextMesh, BadInputGivesAnErrorAndNoMesh) {
  D3DXTEXTFONT font;
  font.face = "DejaVu Sans";
  // Must outlive the table below, which keeps only a pointer to its characters.
  const std::string longText(255, 'W');
  struct Case {
    const char* what;
    const char* text;
    float extrusion;
    HRESULT expected;
  };
  const Case cases[] = {
      {"empty text", "", 0.5f, D3DXERR_INVALIDDATA},
      {"blanks only", "   ", 0.5f, D3DXERR_INVALIDDATA},
      {"no text", nullptr, 0.5f, D3DERR_INVALIDCALL},
      {"negative extrusion", "a", -1.0f, D3DERR_INVALIDCALL},
      {"NaN extrusion", "a", std::nanf(""), D3DERR_INVALIDCALL},
      {"the longest stored text", longText.c_str(), 0.5f, D3D_OK},
      {"control and high bytes", "\x01\x7f\x80\xff", 0.5f, D3D_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A non-null start value shows whether the call itself cleared the pointer.
    ID3DXMesh* mesh = reinterpret_cast<ID3DXMesh*>(1);
    EXPECT_EQ(D3DXCreateText(dev_, font, c.text, 0.01f, c.extrusion, &mesh), c.expected);
    if (c.expected == D3D_OK) {
      ASSERT_NE(mesh, nullptr);
      mesh->Release();
    } else if (c.text != nullptr && c.extrusion >= 0.0f) {
      // Reached only by the empty and blank texts. A NaN extrusion fails the >= comparison, so it
      // is left out together with the negative one and the null text.
      EXPECT_EQ(mesh, nullptr);
    }
  }
  // A configuration without fonts matches nothing.
  FcConfig* empty = FcConfigCreate();
  EXPECT_TRUE(MatchTextFont("DejaVu Sans", 400, false, empty).file.empty());
  FcConfigDestroy(empty);
  // A face that is not installed resolves to fontconfig's substitute.
  EXPECT_FALSE(MatchTextFont("No Such Face 123", 700, true).file.empty());
}

}  // namespace
