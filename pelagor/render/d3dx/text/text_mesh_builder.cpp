#include "render/d3dx/text/text_mesh_builder.h"

#include <GL/glu.h>

#include <cmath>
#include <deque>

#ifndef CALLBACK
#define CALLBACK
#endif

namespace {

struct TessPoint {
  double xyz[3];
};

// Collects what the tessellator hands out: triangles, or closed boundaries.
struct TessRun {
  std::deque<TessPoint> points;  // stable addresses for the tessellator
  std::vector<std::uint32_t> triangles;
  std::vector<std::vector<std::uint32_t>> loops;
  bool failed = false;

  std::uint32_t Add(double x, double y) {
    points.push_back({{x, y, 0.0}});
    return static_cast<std::uint32_t>(points.size() - 1);
  }
};

void* IndexData(std::uint32_t i) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(i)); }
std::uint32_t DataIndex(void* p) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}

void CALLBACK OnBegin(GLenum, void* user) {
  auto* run = static_cast<TessRun*>(user);
  if (!run->failed) run->loops.emplace_back();
}
void CALLBACK OnVertex(void* data, void* user) {
  auto* run = static_cast<TessRun*>(user);
  if (run->loops.empty()) run->loops.emplace_back();
  run->loops.back().push_back(DataIndex(data));
}
void CALLBACK OnEnd(void*) {}
// With an edge-flag callback the tessellator hands out independent triangles only.
void CALLBACK OnEdgeFlag(GLboolean, void*) {}
void CALLBACK OnCombine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* user) {
  auto* run = static_cast<TessRun*>(user);
  *out = IndexData(run->Add(coords[0], coords[1]));
}
void CALLBACK OnError(GLenum, void* user) { static_cast<TessRun*>(user)->failed = true; }

// Runs the tessellator over the contours; boundary: closed boundaries instead of triangles.
bool Tessellate(const std::vector<OutlineContour>& contours, double pen_x, bool boundary,
                TessRun* run) {
  GLUtesselator* tess = gluNewTess();
  if (!tess) return false;
  gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(OnBegin));
  gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(OnVertex));
  gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(OnEnd));
  gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(OnCombine));
  gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(OnError));
  if (!boundary)
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(OnEdgeFlag));
  gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
  gluTessProperty(tess, GLU_TESS_BOUNDARY_ONLY, boundary ? GL_TRUE : GL_FALSE);
  gluTessNormal(tess, 0.0, 0.0, 1.0);
  // Every point first, so the deque does not move while the tessellator holds addresses.
  std::vector<std::vector<std::uint32_t>> ids;
  for (const auto& c : contours) {
    ids.emplace_back();
    for (const OutlinePoint& p : c) ids.back().push_back(run->Add(p.x + pen_x, p.y));
  }
  gluTessBeginPolygon(tess, run);
  for (const auto& c : ids) {
    gluTessBeginContour(tess);
    for (std::uint32_t i : c) gluTessVertex(tess, run->points[i].xyz, IndexData(i));
    gluTessEndContour(tess);
  }
  gluTessEndPolygon(tess);
  gluDeleteTess(tess);
  if (!boundary) {
    for (const auto& l : run->loops)
      run->triangles.insert(run->triangles.end(), l.begin(), l.end());
    run->loops.clear();
    if (run->triangles.size() % 3 != 0) run->failed = true;
  }
  return !run->failed;
}

}  // namespace

bool AddExtrudedGlyph(const GlyphOutline& glyph, double pen_x, float extrusion,
                      TextMeshData* mesh) {
  if (glyph.contours.empty()) return true;
  TessRun faces;
  TessRun bounds;
  if (!Tessellate(glyph.contours, pen_x, false, &faces)) return false;
  if (!Tessellate(glyph.contours, pen_x, true, &bounds)) return false;
  const float front = -extrusion;
  auto at = [](const TessRun& run, std::uint32_t i) { return run.points[i].xyz; };
  // Front and back faces: one vertex per face corner is simple, but shared corners keep the
  // mesh small: index the tessellator's points once per face.
  const auto frontBase = static_cast<std::uint32_t>(mesh->vertices.size());
  for (const TessPoint& p : faces.points)
    mesh->vertices.push_back(
        {static_cast<float>(p.xyz[0]), static_cast<float>(p.xyz[1]), front, 0.0f, 0.0f, -1.0f});
  const auto backBase = static_cast<std::uint32_t>(mesh->vertices.size());
  for (const TessPoint& p : faces.points)
    mesh->vertices.push_back(
        {static_cast<float>(p.xyz[0]), static_cast<float>(p.xyz[1]), 0.0f, 0.0f, 0.0f, 1.0f});
  for (std::size_t t = 0; t + 2 < faces.triangles.size(); t += 3) {
    const std::uint32_t i0 = faces.triangles[t], i1 = faces.triangles[t + 1],
                        i2 = faces.triangles[t + 2];
    const double* a = at(faces, i0);
    const double* b = at(faces, i1);
    const double* c = at(faces, i2);
    const double area = (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
    // A flat triangle is kept: it closes a seam where an edge meets a point of its own line.
    // Front faces run clockwise in the x-y plane (seen from -z), back faces the other way.
    if (area < 0.0) {
      mesh->indices.insert(mesh->indices.end(), {frontBase + i0, frontBase + i1, frontBase + i2});
      mesh->indices.insert(mesh->indices.end(), {backBase + i0, backBase + i2, backBase + i1});
    } else {
      mesh->indices.insert(mesh->indices.end(), {frontBase + i0, frontBase + i2, frontBase + i1});
      mesh->indices.insert(mesh->indices.end(), {backBase + i0, backBase + i1, backBase + i2});
    }
  }
  if (extrusion <= 0.0f) return true;
  // Sides: the boundaries run with the filled area on their left, so the outward normal of
  // an edge (dx, dy) is (dy, -dx).
  for (const auto& loop : bounds.loops) {
    const std::size_t n = loop.size();
    if (n < 3) continue;
    std::vector<double> ex(n), ey(n);
    std::vector<bool> keep(n);
    for (std::size_t i = 0; i < n; ++i) {
      const double* p = at(bounds, loop[i]);
      const double* q = at(bounds, loop[(i + 1) % n]);
      double dx = q[0] - p[0], dy = q[1] - p[1];
      const double len = std::hypot(dx, dy);
      keep[i] = len > 0.0;
      if (len > 0.0) dx /= len, dy /= len;
      ex[i] = dy;
      ey[i] = -dx;
    }
    const double smooth = std::cos(kSmoothSideAngle);
    auto corner = [&](std::size_t before, std::size_t after, std::size_t own, float* nx,
                      float* ny) {
      const double d = ex[before] * ex[after] + ey[before] * ey[after];
      double x = ex[own], y = ey[own];
      if (d >= smooth) {
        x = ex[before] + ex[after];
        y = ey[before] + ey[after];
        const double len = std::hypot(x, y);
        if (len > 0.0) x /= len, y /= len;
      }
      *nx = static_cast<float>(x);
      *ny = static_cast<float>(y);
    };
    for (std::size_t i = 0; i < n; ++i) {
      if (!keep[i]) continue;
      const double* p = at(bounds, loop[i]);
      const double* q = at(bounds, loop[(i + 1) % n]);
      float sx, sy, tx, ty;
      corner((i + n - 1) % n, i, i, &sx, &sy);
      corner(i, (i + 1) % n, i, &tx, &ty);
      const float px = static_cast<float>(p[0]), py = static_cast<float>(p[1]);
      const float qx = static_cast<float>(q[0]), qy = static_cast<float>(q[1]);
      const TextMeshVertex pf{px, py, front, sx, sy, 0.0f}, pb{px, py, 0.0f, sx, sy, 0.0f};
      const TextMeshVertex qf{qx, qy, front, tx, ty, 0.0f}, qb{qx, qy, 0.0f, tx, ty, 0.0f};
      // (b - a) x (c - a) points outward for (pf, qf, qb) and (pf, qb, pb).
      const auto base = static_cast<std::uint32_t>(mesh->vertices.size());
      mesh->vertices.insert(mesh->vertices.end(), {pf, qf, qb, pb});
      mesh->indices.insert(mesh->indices.end(),
                           {base, base + 1, base + 2, base, base + 2, base + 3});
    }
  }
  return true;
}
