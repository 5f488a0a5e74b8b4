// A Fur/Grass layer on a 5,000-triangle sphere at 1024 x 768: the whole frame (apply, the
// opaque pass and 15 blended shells, present), and for comparison the bare sphere drawn once.
//
// Run by hand from a Release build: EGL_PLATFORM=surfaceless pelagor_effects_bench
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>

#include "render/device/d3d8.h"
#include "render/d3dx/d3dx_math.h"
#include "render/d3dx/mesh/d3dx_mesh_all.h"
#include "engine/materials/effect_kinds.h"
#include "engine/materials/effect_programs.h"
#include "engine/objects/engine_context.h"
#include "engine/scene/mesh_object.h"
#include "engine/materials/shader_effects.h"
#include "bench/bench_device.h"

namespace {

// Two benchmarks draw the same converted sphere on one shared device, once through the fur layer
// and once plainly. Init makes the mesh, the hair texture and the effect; each pass then runs
// Begin, the drawing and End. The bench owns the hair texture, so both benchmarks bind it to stage
// 0 themselves, the fur one between Apply and Draw.
constexpr UINT kWidth = 1024, kHeight = 768;

struct Bench {
  IDirect3D8* d3d = nullptr;
  IDirect3DDevice8* dev = nullptr;
  IDirect3DTexture8* hair = nullptr;
  std::unique_ptr<CMaterialEffect> layer;
  EffectInstance instance;
  float time = 0.0f;

  bool Init() {
    if (!CreateBenchDevice(&d3d, &dev, kWidth, kHeight)) return false;
    TheEngineContext().device = dev;
    D3DXMATRIX view, projection, world;
    // Moves the world 4 units away from the eye, so the sphere of radius 1.2 lies at depths 2.8 to
    // 5.2, well inside the 0.5 to 50 range of the projection.
    D3DXMatrixTranslation(&view, 0.0f, 0.0f, 4.0f);
    D3DXMatrixPerspectiveFovLH(&projection, 0.785f, float(kWidth) / kHeight, 0.5f, 50.0f);
    D3DXMatrixIdentity(&world);
    dev->SetTransform(D3DTS_VIEW, &view);
    dev->SetTransform(D3DTS_PROJECTION, &projection);
    dev->SetTransform(D3DTS_WORLD, &world);

    // 100 slices x 26 stacks: 5,000 triangles.
    ID3DXMesh* sphere = nullptr;
    // The two end stacks have one triangle per slice and the 24 between them two: 2 * 100 + 24 *
    // 200 = 5000.
    if (FAILED(D3DXCreateSphere(dev, 1.2f, 100, 26, &sphere))) return false;
    // The created sphere has positions and normals only; the clone adds room for texture
    // coordinates.
    HRESULT hr = sphere->CloneMeshFVF(D3DXMESH_SYSTEMMEM, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1,
                                      dev, &instance.mesh);
    sphere->Release();
    if (FAILED(hr) || instance.mesh->GetNumFaces() != 5000) return false;

    if (FAILED(dev->CreateTexture(128, 128, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &hair)))
      return false;
    D3DLOCKED_RECT lr;
    hair->LockRect(0, &lr, nullptr, 0);
    std::uint32_t seed = 1;
    for (int y = 0; y < 128; ++y) {
      auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch);
      for (int x = 0; x < 128; ++x) {
        seed = seed * 214013u + 2531011u;
        // About one texel in three becomes an opaque hair and the rest stay fully transparent. The
        // fixed seed gives the same picture on each run.
        row[x] = ((seed >> 16) & 0x7fff) % 3 == 0 ? 0xffc08040u : 0u;
      }
    }
    hair->UnlockRect(0);

    layer = CreateEffect(CMaterialEffect::kFurGrass);
    auto* fur = static_cast<CFurGrassEffect*>(layer.get());
    fur->m_shader.m_stages[0].enabled = 1;
    fur->m_shader.m_stages[0].texture = -1;  // bound by hand below
    if (!fur->ConvertMesh(instance)) return false;
    // The first Apply happens here, outside the timed loops, and m_ready is checked after it, so a
    // layer that did not get ready fails the setup.
    fur->Apply(0.0f);
    return fur->m_ready == 1;
  }

  void Begin() {
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff102030u, 1.0f, 0);
    dev->BeginScene();
  }
  void End() {
    dev->EndScene();
    dev->Present(nullptr, nullptr, nullptr, nullptr);
    // Waits until the GL has completed the frame; without it the time could cover little more than
    // handing over the commands.
    glFinish();
  }

  ~Bench() {
    // The layer, the mesh and the effect programs go while the device still exists, and the device
    // goes before the object that created it.
    layer.reset();
    instance.DropData();
    ForgetEffectPrograms(dev);
    TheEngineContext().device = nullptr;
    if (hair) hair->Release();
    if (dev) dev->Release();
    if (d3d) d3d->Release();
  }
};

Bench& Shared() {
  static Bench* bench = [] {
    auto* b = new Bench;
    if (!b->Init()) std::abort();
    return b;
  }();
  return *bench;
}

void BM_FurFrame(benchmark::State& state) {
  Bench& b = Shared();
  for (auto _ : state) {
    // The time lives in the bench, so the animation runs on when the library calls this function
    // again with more iterations.
    b.time += 0.016f;
    b.Begin();
    b.layer->Apply(b.time);
    b.dev->SetTexture(0, b.hair);
    b.layer->Draw(b.time, b.instance, 1, 1);
    b.End();
  }
  // Written by hand as 1 opaque pass + 15 shells, not counted from the draws, so it has to follow
  // a change in the number of shells.
  state.counters["draws"] = 16;
}
BENCHMARK(BM_FurFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The converted sphere once, with the fixed-function pipeline.
void BM_BareSphereFrame(benchmark::State& state) {
  Bench& b = Shared();
  for (auto _ : state) {
    b.Begin();
    b.dev->SetTexture(0, b.hair);
    // Both states are set on each pass because the fur layer draws on the same device and may
    // leave blending on or depth writes off.
    b.dev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    b.dev->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    b.instance.mesh->DrawSubset(0);
    b.End();
  }
}
BENCHMARK(BM_BareSphereFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
