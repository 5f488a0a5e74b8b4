// Extruded 3D text as a mesh. The font comes as a description (face, height, weight,
// italic) rather than a device context: the face is found through fontconfig, its glyph
// outlines read with FreeType.
//
// The text is Windows-1252; every byte is one glyph, laid out along +x from the origin by
// the glyphs' advances, the baseline on y = 0. Sizes are in ems (the font height does not
// scale the mesh: one em is one unit). Curves are flattened so that no chord strays farther
// than `deviation` from the outline (at least kMinTextDeviation). The mesh spans z from
// -extrusion (the front face, facing -z) to 0 (the back face); the sides carry the outline's
// normals. Format D3DFVF_XYZ | D3DFVF_NORMAL, managed pool, one subset, 32-bit indices only
// when more than 65535 vertices are needed.
//
// Results: D3D_OK; D3DERR_INVALIDCALL for a missing text or mesh pointer, a negative or
// non-finite extrusion; D3DXERR_INVALIDDATA when no outline font matches the face or the
// text has no outline at all (empty or blanks only); E_OUTOFMEMORY.
#pragma once

#include "render/d3dx/mesh/d3dx_mesh.h"

// The font a text is built with.
struct D3DXTEXTFONT {
  const char* face = "";
  int height = 12;
  int weight = 400;  // 100 ... 900; 0 = normal
  int italic = 0;
};

// Per-glyph metrics, in the mesh's units.
struct GLYPHMETRICSFLOAT {
  float gmfBlackBoxX;
  float gmfBlackBoxY;
  struct {
    float x, y;
  } gmfptGlyphOrigin;  // the black box's upper left corner relative to the glyph's origin
  float gmfCellIncX;
  float gmfCellIncY;
};
static_assert(sizeof(GLYPHMETRICSFLOAT) == 24);

// glyphMetrics, when given, receives one entry per byte of the text.
HRESULT D3DXCreateText(IDirect3DDevice8* device, const D3DXTEXTFONT& font, const char* text,
                       float deviation, float extrusion, ID3DXMesh** mesh,
                       ID3DXBuffer** adjacency = nullptr,
                       GLYPHMETRICSFLOAT* glyphMetrics = nullptr);
