// Ten emitters of 1,000 live particles each (10,000 quads), stepped and drawn at 1024 x 768
// with a soft alpha-blended sprite: the whole frame, the step alone and the draw alone, and
// for comparison the same draw issued one quad at a time (a material, a world matrix and a
// two-triangle strip per particle).
//
// Run by hand from a Release build: EGL_PLATFORM=surfaceless pelagor_particles_bench
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "render/device/d3d8.h"
#include "render/d3dx/d3dx_math.h"
#include "engine/objects/engine_context.h"
#include "engine/particles/particle_system.h"
#include "bench/bench_device.h"

namespace {

// Ten particle systems on one device are stepped, drawn, or both, and their quads are also drawn
// by a plain loop for comparison. Init fills the pools before anything is timed, and the four
// benchmarks then carry on with the same systems: those that step move the particles on, those
// that only draw repeat the state they find. Each reports the live count, which shows whether the
// loads were alike.
constexpr UINT kWidth = 1024, kHeight = 768;
constexpr int kEmitters = 10;

struct Bench {
  IDirect3D8* d3d = nullptr;
  IDirect3DDevice8* dev = nullptr;
  IDirect3DTexture8* sprite = nullptr;
  IDirect3DVertexBuffer8* quad = nullptr;  // the one-quad-per-draw comparison
  std::vector<std::unique_ptr<CParticleSystem>> systems;
  std::vector<D3DXMATRIX> places;
  // The engine context keeps a pointer to this matrix, so the bench must stay where it is until
  // the destructor clears that pointer.
  D3DXMATRIX rotation;
  float time = 0.0f;

  bool Init() {
    if (!CreateBenchDevice(&d3d, &dev, kWidth, kHeight)) return false;
    TheEngineContext().device = dev;
    D3DXMatrixIdentity(&rotation);
    TheEngineContext().frame.camera_rotation = &rotation;

    D3DXMATRIX view, projection;
    // With the eye 40 units away and a field of view of 0.785, the plane z = 0 is visible to about
    // 16.6 units up and down and 22 to each side, which takes in all the emitter places.
    D3DXMatrixTranslation(&view, 0.0f, 0.0f, 40.0f);
    D3DXMatrixPerspectiveFovLH(&projection, 0.785f, float(kWidth) / kHeight, 1.0f, 200.0f);
    dev->SetTransform(D3DTS_VIEW, &view);
    dev->SetTransform(D3DTS_PROJECTION, &projection);
    dev->SetRenderState(D3DRS_LIGHTING, TRUE);
    dev->SetRenderState(D3DRS_AMBIENT, 0xff888888u);
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // With depth writes on, a quad drawn early would hide those drawn later behind it, even
    // through its transparent parts.
    dev->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);

    if (FAILED(dev->CreateTexture(32, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &sprite)))
      return false;
    D3DLOCKED_RECT lr;
    sprite->LockRect(0, &lr, nullptr, 0);
    for (int y = 0; y < 32; ++y) {
      auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch);
      for (int x = 0; x < 32; ++x) {
        const float dx = (x - 15.5f) / 15.5f, dy = (y - 15.5f) / 15.5f;
        // The centre lies between texels 15 and 16. Texel (15, 15) is 0.046 from it and gets alpha
        // 243; a corner is 1.41 away, and the clamp keeps its negative value from being converted
        // to an unsigned number.
        const float a = std::fmax(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
        row[x] = (DWORD(a * 255.0f) << 24) | 0x00ffffffu;
      }
    }
    sprite->UnlockRect(0);
    dev->SetTexture(0, sprite);
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);

    struct QuadVertex {
      float x, y, z, nx, ny, nz, u, v;
    };
    // The order top left, top right, bottom left, bottom right lets a strip of two triangles cover
    // the quad. Each vertex takes 12 + 12 + 8 = 32 bytes, the stride DrawOneByOne passes.
    const QuadVertex corners[4] = {{-1, 1, 0, 0, 0, -1, 0, 0},
                                   {1, 1, 0, 0, 0, -1, 1, 0},
                                   {-1, -1, 0, 0, 0, -1, 0, 1},
                                   {1, -1, 0, 0, 0, -1, 1, 1}};
    dev->CreateVertexBuffer(sizeof corners, D3DUSAGE_WRITEONLY, 0x112, D3DPOOL_MANAGED, &quad);
    BYTE* p = nullptr;
    quad->Lock(0, 0, &p, 0);
    std::memcpy(p, corners, sizeof corners);
    quad->Unlock();

    for (int i = 0; i < kEmitters; ++i) {
      auto s = std::make_unique<CParticleSystem>();
      s->Speed(1.5f);
      s->SpeedVariability(1.0f);
      s->Spread(180.0f);
      s->Lifetime(10.0f);
      s->StartSize(0.3f);
      s->MiddleSize(0.4f);
      s->EndSize(0.2f);
      // Taken per second, 1700 over the 60 warm-up steps of 0.01 makes 1,020 particles, just over
      // the 1,000 wanted for each emitter. The lifetime of 10 is far longer than this 0.6, so the
      // first ones are still alive.
      s->EmissionRate(1700.0f);
      s->m_boxSize = {1.0f, 1.0f, 1.0f};
      D3DXMATRIX place;
      // Two rows of five: i = 7 gives x = (2 - 2) * 9 = 0 and y = 1 * 12 - 6 = 6.
      D3DXMatrixTranslation(&place, (i % 5 - 2) * 9.0f, (i / 5) * 12.0f - 6.0f, 0.0f);
      places.push_back(place);
      systems.push_back(std::move(s));
    }
    // Fill every pool.
    for (int f = 0; f < 60; ++f) Step();
    return true;
  }

  void Step() {
    // The context's clock and the step passed to the systems advance by the same 0.01, so a change
    // to one has to be made to the other.
    time += 0.01f;
    TheEngineContext().frame.time = time;
    for (int i = 0; i < kEmitters; ++i) {
      dev->SetTransform(D3DTS_WORLD, &places[i]);
      systems[i]->Step(0.01f);
    }
  }

  void Draw() {
    for (int i = 0; i < kEmitters; ++i) {
      dev->SetTransform(D3DTS_WORLD, &places[i]);
      systems[i]->Render(dev);
    }
  }

  // The same quads, one draw call each.
  void DrawOneByOne() {
    // Direct3D 8 takes a vertex format code here in place of a shader handle.
    dev->SetVertexShader(0x112);
    dev->SetStreamSource(0, quad, 32);
    for (const auto& s : systems) {
      for (int k = 0; k < CParticleSystem::kPoolSize; ++k) {
        const CParticle& p = s->Particle(k);
        if (!p.Alive()) continue;
        D3DMATERIAL8 m{};
        // Lighting takes the vertex alpha from the diffuse material, so the particle's fade goes
        // there while its colour comes from the next line. A channel of 0.5 gives 0.5 emissive
        // plus 0.5 * 0.53 ambient, about 0.77.
        m.Diffuse = {0, 0, 0, p.color.a};
        m.Ambient = m.Emissive = p.color;
        dev->SetMaterial(&m);
        D3DXMATRIX w;
        // The position is written into the fourth row after scaling, so the size affects the
        // corners only: 0.3 makes a quad 0.6 wide. No rotation is needed because the camera's is
        // the identity.
        D3DXMatrixScaling(&w, p.size, p.size, p.size);
        w._41 = p.position.x;
        w._42 = p.position.y;
        w._43 = p.position.z;
        dev->SetTransform(D3DTS_WORLD, &w);
        dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
      }
    }
  }

  int Live() const {
    int n = 0;
    for (const auto& s : systems)
      for (int k = 0; k < CParticleSystem::kPoolSize; ++k) n += s->Particle(k).Alive() ? 1 : 0;
    return n;
  }

  void Begin() {
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff102030u, 1.0f, 0);
    dev->BeginScene();
  }
  void End() {
    dev->EndScene();
    dev->Present(nullptr, nullptr, nullptr, nullptr);
    glFinish();
  }

  ~Bench() {
    // The systems go while the device is still there, and the context then drops its pointers to
    // the device and to this object's matrix.
    systems.clear();
    TheEngineContext().device = nullptr;
    TheEngineContext().frame.camera_rotation = nullptr;
    if (quad) quad->Release();
    if (sprite) sprite->Release();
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

void BM_StepAndDraw(benchmark::State& state) {
  Bench& b = Shared();
  for (auto _ : state) {
    b.Begin();
    b.Step();
    b.Draw();
    b.End();
  }
  state.counters["live"] = b.Live();
}

void BM_StepOnly(benchmark::State& state) {
  Bench& b = Shared();
  // No frame is begun and nothing waits for the GL, so the stepping is timed without any drawing.
  for (auto _ : state) b.Step();
  state.counters["live"] = b.Live();
}

void BM_DrawOnly(benchmark::State& state) {
  Bench& b = Shared();
  for (auto _ : state) {
    b.Begin();
    b.Draw();
    b.End();
  }
  state.counters["live"] = b.Live();
}

void BM_DrawOneQuadPerCall(benchmark::State& state) {
  Bench& b = Shared();
  for (auto _ : state) {
    b.Begin();
    // Framed by the same Begin and End as BM_DrawOnly, so the difference between the two is the
    // cost of the separate calls.
    b.DrawOneByOne();
    b.End();
  }
  state.counters["live"] = b.Live();
}

// Real time is used because waiting in glFinish, or work done on other threads, does not count as
// processor time of this thread.
BENCHMARK(BM_StepAndDraw)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_StepOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_DrawOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_DrawOneQuadPerCall)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
  // Has to be set before the first benchmark creates the device. The last argument 0 keeps a value
  // the user has already set.
  setenv("EGL_PLATFORM", "surfaceless", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
