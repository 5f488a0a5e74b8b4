// A 3D text of 64 characters at depth 0.5 built into a mesh on the off-screen device, in the
// face a new text object uses and in two others, and the same text through the device-free
// steps alone (outlines, tessellation, extrusion) to show the share of the mesh upload.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "render/device/d3d8.h"
#include "render/d3dx/text/d3dx_text.h"
#include "render/d3dx/text/glyph_outline.h"
#include "render/d3dx/text/text_font_match.h"
#include "render/d3dx/text/text_mesh_builder.h"

namespace {

constexpr char kText[] = "The quick brown fox jumps over the lazy dog 0123456789 &%$#@!?AB";
static_assert(sizeof kText - 1 == 64);

IDirect3DDevice8* Device() {
  static IDirect3DDevice8* device = [] {
    setenv("EGL_PLATFORM", "surfaceless", 0);
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 64;
    pp.BackBufferHeight = 64;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = TRUE;
    IDirect3DDevice8* dev = nullptr;
    if (d3d)
      d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &dev);
    return dev;
  }();
  return device;
}

const char* const kFaces[] = {"Webdings", "DejaVu Sans", "Liberation Serif"};

void BM_CreateText64(benchmark::State& state) {
  IDirect3DDevice8* dev = Device();
  if (!dev) {
    state.SkipWithError("no device");
    return;
  }
  D3DXTEXTFONT font;
  font.face = kFaces[state.range(0)];
  DWORD vertices = 0, faces = 0;
  for (auto _ : state) {
    ID3DXMesh* mesh = nullptr;
    if (FAILED(D3DXCreateText(dev, font, kText, 0.01f, 0.5f, &mesh))) {
      state.SkipWithError("D3DXCreateText failed");
      return;
    }
    vertices = mesh->GetNumVertices();
    faces = mesh->GetNumFaces();
    mesh->Release();
  }
  state.SetLabel(font.face);
  state.counters["vertices"] = vertices;
  state.counters["faces"] = faces;
}
BENCHMARK(BM_CreateText64)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_TextGeometryOnly64(benchmark::State& state) {
  const MatchedFont match = MatchTextFont("Webdings", 400, false);
  for (auto _ : state) {
    GlyphOutlineSource source(match.file, match.index);
    TextMeshData data;
    double pen = 0.0;
    for (const char* p = kText; *p; ++p) {
      GlyphOutline g;
      source.Glyph(static_cast<unsigned char>(*p), 0.01, &g);
      AddExtrudedGlyph(g, pen, 0.5f, &data);
      pen += g.advance;
    }
    benchmark::DoNotOptimize(data.indices.data());
  }
}
BENCHMARK(BM_TextGeometryOnly64)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
