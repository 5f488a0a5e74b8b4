/*
 * Turns a string into one mesh. D3DXCreateText resolves the font description to a file, opens it,
 * then takes each byte's flattened outline and appends its triangles to a shared TextMeshData at
 * the running pen position. WriteMesh copies the finished geometry into a new mesh, so no device
 * resource exists until the whole text has been built. Once the arguments are accepted, the
 * caller's mesh and adjacency pointers are null unless everything succeeds.
 */
#include "render/d3dx/text/d3dx_text.h"

#include <cmath>
#include <cstring>
#include <new>

#include "render/d3dx/text/glyph_outline.h"
#include "render/d3dx/text/text_font_match.h"
#include "render/d3dx/text/text_mesh_builder.h"

namespace {

HRESULT WriteMesh(IDirect3DDevice8* device, const TextMeshData& data, ID3DXMesh** mesh,
                  ID3DXBuffer** adjacency) {
  const auto faces = static_cast<DWORD>(data.indices.size() / 3);
  const auto vertices = static_cast<DWORD>(data.vertices.size());
  // Up to 65535 vertices the highest index is 65534, which fits a WORD; 65536 vertices already
  // switch to 32-bit indices.
  const bool wide = vertices > 65535;
  ID3DXMesh* m = nullptr;
  HRESULT hr = D3DXCreateMeshFVF(faces, vertices, D3DXMESH_MANAGED | (wide ? D3DXMESH_32BIT : 0),
                                 D3DFVF_XYZ | D3DFVF_NORMAL, device, &m);
  if (FAILED(hr)) return hr;
  BYTE* p = nullptr;
  hr = m->LockVertexBuffer(0, &p);
  if (SUCCEEDED(hr)) {
    // The raw copy relies on TextMeshVertex being laid out as the FVF says: position, then normal,
    // as six packed floats.
    std::memcpy(p, data.vertices.data(), data.vertices.size() * sizeof(TextMeshVertex));
    hr = m->UnlockVertexBuffer();
  }
  if (SUCCEEDED(hr)) hr = m->LockIndexBuffer(0, &p);
  if (SUCCEEDED(hr)) {
    if (wide) {
      std::memcpy(p, data.indices.data(), data.indices.size() * sizeof(std::uint32_t));
    } else {
      auto* w = reinterpret_cast<WORD*>(p);
      for (std::size_t i = 0; i < data.indices.size(); ++i)
        w[i] = static_cast<WORD>(data.indices[i]);
    }
    hr = m->UnlockIndexBuffer();
  }
  if (SUCCEEDED(hr)) {
    DWORD* attributes = nullptr;
    hr = m->LockAttributeBuffer(0, &attributes);
    if (SUCCEEDED(hr)) {
      // Attribute 0 for every face makes the whole text a single subset.
      std::memset(attributes, 0, faces * sizeof(DWORD));
      hr = m->UnlockAttributeBuffer();
    }
  }
  if (SUCCEEDED(hr) && adjacency) {
    ID3DXBuffer* adj = nullptr;
    hr = D3DXCreateBuffer(faces * 3 * sizeof(DWORD), &adj);
    // Epsilon 0 joins only corners at identical positions. The buffer reaches the caller only once
    // it is filled; otherwise it is released here.
    if (SUCCEEDED(hr))
      hr = m->GenerateAdjacency(0.0f, static_cast<DWORD*>(adj->GetBufferPointer()));
    if (SUCCEEDED(hr))
      *adjacency = adj;
    else if (adj)
      adj->Release();
  }
  // Every failure after creation ends here, so a half-filled mesh is never handed out.
  if (FAILED(hr)) {
    m->Release();
    return hr;
  }
  *mesh = m;
  return D3D_OK;
}

}  // namespace

HRESULT D3DXCreateText(IDirect3DDevice8* device, const D3DXTEXTFONT& font, const char* text,
                       float deviation, float extrusion, ID3DXMesh** mesh, ID3DXBuffer** adjacency,
                       GLYPHMETRICSFLOAT* glyphMetrics) {
  // The negated comparison also rejects NaN.
  if (!mesh || !text || !(extrusion >= 0.0f) || !std::isfinite(extrusion))
    return D3DERR_INVALIDCALL;
  *mesh = nullptr;
  if (adjacency) *adjacency = nullptr;
  const MatchedFont match = MatchTextFont(font.face, font.weight, font.italic != 0);
  if (match.file.empty()) return D3DXERR_INVALIDDATA;
  GlyphOutlineSource source(match.file, match.index);
  if (!source.Ok()) return D3DXERR_INVALIDDATA;
  try {
    TextMeshData data;
    double pen = 0.0;
    const std::size_t length = std::strlen(text);
    // Cleared up front because a glyph skipped below leaves its entry untouched.
    if (glyphMetrics) std::memset(glyphMetrics, 0, length * sizeof(GLYPHMETRICSFLOAT));
    for (std::size_t i = 0; i < length; ++i) {
      GlyphOutline glyph;
      // An unreadable glyph adds neither triangles nor advance, so the next one takes its place.
      if (!source.Glyph(static_cast<unsigned char>(text[i]), deviation, &glyph)) continue;
      if (!AddExtrudedGlyph(glyph, pen, extrusion, &data)) return D3DXERR_INVALIDDATA;
      if (glyphMetrics) {
        GLYPHMETRICSFLOAT& g = glyphMetrics[i];
        g.gmfBlackBoxX = static_cast<float>(glyph.max_x - glyph.min_x);
        g.gmfBlackBoxY = static_cast<float>(glyph.max_y - glyph.min_y);
        g.gmfptGlyphOrigin.x = static_cast<float>(glyph.min_x);
        g.gmfptGlyphOrigin.y = static_cast<float>(glyph.max_y);
        g.gmfCellIncX = static_cast<float>(glyph.advance);
        g.gmfCellIncY = 0.0f;
      }
      // Blanks advance the pen too: after advances of 0.5 and 0.25 the third glyph starts at x =
      // 0.75.
      pen += glyph.advance;
    }
    if (data.indices.empty()) return D3DXERR_INVALIDDATA;
    return WriteMesh(device, data, mesh, adjacency);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}
