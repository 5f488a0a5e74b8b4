// The geometry of extruded text, without a device: the filled faces of glyph outlines
// triangulated under the odd winding rule (so counters and holes stay open), a front face
// at z = -extrusion facing -z, a back face at z = 0 facing +z and the sides between them.
// Triangles run clockwise seen from outside (front faces under the default cull mode).
#pragma once

#include <cstdint>
#include <vector>

#include "render/d3dx/text/glyph_outline.h"

struct TextMeshVertex {
  float x, y, z;
  float nx, ny, nz;
};
static_assert(sizeof(TextMeshVertex) == 24);

struct TextMeshData {
  std::vector<TextMeshVertex> vertices;
  std::vector<std::uint32_t> indices;  // three per face
};

// Adds one glyph's outline, moved along x by pen_x, to the mesh. False when the outline could
// not be triangulated (nothing is added then).
bool AddExtrudedGlyph(const GlyphOutline& glyph, double pen_x, float extrusion, TextMeshData* mesh);

// Side normals of neighbouring edges are shared (a smooth side) where the edges turn by less
// than this angle, in radians; sharper corners keep a crease.
constexpr double kSmoothSideAngle = 0.5;
