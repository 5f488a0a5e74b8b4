// One frame of a scene of 500 objects (generated grids of 1,000 triangles each, textured),
// 8 lights, fog and a transparent tenth, at 1024 x 768 on the off-screen device:
//   BM_SceneFrame     the frame road: clear, begin, CScene::StepFrame, CScene::Render, end,
//                     present, finish
//   BM_DirectFrame    the same device calls made by a plain loop (what the device costs)
//   BM_SceneEngine    CScene::StepFrame and CScene::Render with the meshes hidden: the
//                     engine's step, matrices, lights, passes and sorted pass without the
//                     subsets' draws (the engine's own time)
//   BM_SceneStep      CScene::StepFrame alone
//   BM_SceneMatrices  the frame matrices of the 500 trees alone
// The engine's share of the frame is printed last.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <vector>

#include "render/device/d3d8.h"
#include "render/d3dx/mesh/d3dx_mesh.h"
#include "engine/objects/engine_context.h"
#include "engine/scene/material_layer.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_hooks.h"
#include "engine/textures/texture_library.h"
#include "engine/scene/transparent_queue.h"
#include "bench/bench_device.h"

namespace {

// Measures what the scene engine adds to a frame on top of the device calls it makes. One shared
// Bench, built on first use, holds the device and the scene; the benchmarks run whole frames, a
// plain loop of the same draws, or parts of the engine's work on it. Each stores its time in a
// global, from which main prints the summary before it releases the Bench. As the scene is shared,
// a benchmark that changes it has to put it back.
constexpr UINT kWidth = 1024, kHeight = 768;
constexpr int kObjects = 500;
constexpr int kCols = 25, kRows = 20;  // 500 quads = 1,000 triangles per model

// A layer that asks for the sorted pass and blends.
class BlendedLayer : public MaterialLayer {
 public:
  // Set in the constructor, so the layer already counts as transparent before its first Update.
  BlendedLayer() { transparent = 1; }
  void Update(float) override {
    IDirect3DDevice8* device = TheEngineContext().device;
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  }
};

// Writes an 18-byte TGA header and 64 x 64 pixels. Type 2 is uncompressed true colour; width and
// height fit in the low bytes at 12 and 14, and the high bytes stay 0.
void WriteTga(const std::string& path, std::uint32_t a, std::uint32_t b) {
  std::vector<std::uint8_t> bytes(18 + 64 * 64 * 4, 0);
  bytes[2] = 2;
  bytes[12] = 64;
  bytes[14] = 64;
  bytes[16] = 32;
  bytes[17] = 0x28;  // top row first, 8 alpha bits
  for (int i = 0; i < 64 * 64; ++i) {
    const std::uint32_t c = ((i / 64 / 8 + i % 64 / 8) % 2) ? a : b;
    // The colour is 0xAARRGGBB, so copying it on a little-endian machine stores blue, green, red,
    // alpha, the order TGA uses.
    std::memcpy(&bytes[18 + i * 4], &c, 4);
  }
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Builds the grid as a D3DX mesh and hands it to a new CMeshObject with one material and one
// texture name. Returns null if the mesh cannot be created.
std::unique_ptr<CMeshObject> MakeGrid(IDirect3DDevice8* device, const D3DMATERIAL8& material,
                                      const std::string& texture) {
  ID3DXMesh* mesh = nullptr;
  const DWORD vertices = (kCols + 1) * (kRows + 1), faces = kCols * kRows * 2;
  if (FAILED(D3DXCreateMeshFVF(faces, vertices, D3DXMESH_SYSTEMMEM,
                               D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, device, &mesh)))
    return nullptr;
  BYTE* data = nullptr;
  mesh->LockVertexBuffer(0, &data);
  auto* v = reinterpret_cast<float*>(data);
  for (int r = 0; r <= kRows; ++r)
    for (int c = 0; c <= kCols; ++c) {
      const float x = c / float(kCols) - 0.5f, y = 0.5f - r / float(kRows);
      const float z = 0.05f * std::sin(x * 12) * std::cos(y * 9);
      // The eight floats follow the order of the vertex format: position, normal, texture
      // coordinates. The normal is a constant -z, so the waves change the shape but not the
      // shading.
      const float values[8] = {x, y, z, 0, 0, -1, c / float(kCols), r / float(kRows)};
      std::memcpy(v, values, sizeof values);
      v += 8;
    }
  mesh->UnlockVertexBuffer();
  mesh->LockIndexBuffer(0, &data);
  auto* index = reinterpret_cast<WORD*>(data);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      // The first quad gives the triangles 0, 1, 26 and 26, 1, 27; the highest index, 545, fits a
      // WORD.
      const WORD a = WORD(r * (kCols + 1) + c), b = WORD(a + 1), d = WORD(a + kCols + 1),
                 e = WORD(d + 1);
      for (WORD i : {a, b, d, d, b, e}) *index++ = i;
    }
  mesh->UnlockIndexBuffer();
  auto model = std::make_unique<CMeshObject>("Grid");
  model->TakeLoadedMesh(mesh, &material, {texture});
  return model;
}

// Must stay at one address: layers points at its own layer, the scene reads clock through a
// pointer, and a hook keeps this.
struct Bench {
  IDirect3D8* d3d = nullptr;
  IDirect3DDevice8* dev = nullptr;
  std::unique_ptr<CScene> scene;
  BlendedLayer layer;
  std::vector<MaterialLayer*> layers{&layer};
  float clock = 0.0f;
  std::filesystem::path folder;

  bool Init() {
    if (!CreateBenchDevice(&d3d, &dev, kWidth, kHeight)) return false;
    TheEngineContext().device = dev;
    TheTextureLibrary().SetDevice(dev);
    TheSceneHooks().player_mode = [] { return true; };
    // Index 1 yields the blended layer and other indices an empty span. Init gives m_materialId 1
    // to each tenth object.
    TheSceneHooks().material_layers = [this](int index) {
      return index == 1 ? std::span<MaterialLayer* const>(layers)
                        : std::span<MaterialLayer* const>{};
    };
    // Undoes the blending that BlendedLayer::Update switches on. DirectFrame calls this same hook,
    // so both roads start from the same states.
    TheSceneHooks().reset_render_states = [](IDirect3DDevice8* device) {
      device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
      device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
      device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    };
    folder = std::filesystem::temp_directory_path() / "pelagor_scene_bench";
    std::filesystem::create_directories(folder);
    const std::string textures[2] = {(folder / "a.tga").string(), (folder / "b.tga").string()};
    WriteTga(textures[0], 0xff80c0ffu, 0xff404040u);
    WriteTga(textures[1], 0xffc0a080u, 0xff404040u);

    scene = std::make_unique<CScene>();
    scene->NewScene();
    // The scene takes its time from clock, which NextTime advances, and not from the system clock.
    scene->m_realTime = &clock;
    CCamera& camera = *scene->m_cameras[0];
    camera.SetPosition(0.0f, 0.0f, -2.0f);
    camera.SetOrientation(0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    // Spreads the lights over four columns and further rows. Light 5 has i % 4 = 1 and i / 4 = 1,
    // so it sits at x = 6 - 9 = -3 and y = 8 - 4 = 4.
    for (int i = 0; i < CScene::kMaxLights; ++i) {
      const int slot = scene->AddLight(1 + i % 3, -1);
      CLight& light = *scene->m_lights[static_cast<std::size_t>(slot)];
      light.SetPosition(float(i % 4) * 6.0f - 9.0f, float(i / 4) * 8.0f - 4.0f, 4.0f);
      light.SetOrientation(0.2f, -0.3f, 1.0f, 0.0f, 1.0f, 0.0f);
      light.SetColor(0.1f + 0.1f * float(i % 3), 0.1f, 0.12f, 1.0f);
      // With these factors the attenuation is 1 at any distance.
      light.m_light.Attenuation0 = 1.0f;
      light.m_light.Attenuation1 = light.m_light.Attenuation2 = 0.0f;
    }
    scene->m_fogOn = 1;
    scene->SetFogStart(10.0f);
    scene->SetFogEnd(40.0f);
    // The same colour as the background below, so that fogged objects fade into it.
    scene->SetFogColor(0.19f, 0.25f, 0.31f, 1.0f);
    scene->SetBackgroundColor(0.19f, 0.25f, 0.31f, 1.0f);
    for (int i = 0; i < kObjects; ++i) {
      D3DMATERIAL8 material{};
      // Each tenth object gets an alpha of 0.5, which makes 50 see-through objects; the rest are
      // opaque.
      material.Diffuse = {0.5f + 0.25f * float(i % 3), 0.7f, 0.5f + 0.125f * float(i % 5),
                          i % 10 == 0 ? 0.5f : 1.0f};
      material.Specular = {0.5f, 0.5f, 0.5f, 1.0f};
      material.Power = 12.0f;
      // Fills slots that the scene already has; nothing here grows the container, so kObjects must
      // not exceed its size.
      auto& slot = scene->m_objects[static_cast<std::size_t>(i)];
      slot = std::make_unique<CObj>();
      slot->m_mesh = MakeGrid(dev, material, textures[i % 2]);
      slot->ComputeTreeBounds();
      // Object 260 is in column 10 and row 10, so x = (10 - 12) * 1.1 = -2.2, y = 0 and z = 8 + 1
      // * 3 = 11.
      slot->m_transform.SetPosition(float(i % 25 - 12) * 1.1f, float(i / 25 % 20 - 10) * 0.9f,
                                    8.0f + float(i % 7) * 3.0f);
      slot->m_transform.SetScale(1.5f, 1.5f, 1.5f);
      slot->m_transform.SetAngles(0.0f, 0.0f, 0.3f * float(i));
      if (i % 10 == 0) {
        // DirectFrame tells the blended objects from the opaque ones by m_binding, so Binding()
        // must not be called here for the others.
        slot->Binding().m_materialId = 1;
        slot->Binding().m_materialFlag = 1;
      }
    }
    TheCurrentScene() = scene.get();
    scene->Play(CTimelineClock::kPlayLoop);
    return true;
  }

  // A new time every frame: the clip runs from 0 to just before its end, again and again,
  // so that every transform is evaluated afresh.
  void NextTime() {
    // A fixed step of a sixtieth of a second, so the animation advances equally per frame however
    // long the frame took.
    clock += 1.0f / 60.0f;
    if (scene->m_time > scene->m_length - 1.0f) scene->m_time = 0.0f;
  }

  // The time is moved on before StepFrame so that the step sees the new value. Finish comes last
  // to bring the drawing itself into the measured time.
  void SceneFrame() {
    NextTime();
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, PackSceneColor(scene->m_background),
               1.0f, 0);
    dev->BeginScene();
    scene->StepFrame();
    scene->Render(-1, 0, 0);
    dev->EndScene();
    dev->Present(nullptr, nullptr, nullptr, nullptr);
    Finish();
  }

  // The device calls of one scene frame without the engine: the same states, lights,
  // matrices, materials, textures and subsets, in a plain loop.
  void DirectFrame() {
    // Does not step the scene: the world matrices are those left in m_combined by earlier engine
    // work. TheBench draws one scene frame before handing out the Bench, so they have been
    // computed by then.
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, PackSceneColor(scene->m_background),
               1.0f, 0);
    dev->BeginScene();
    // Dereferences each of the kMaxLights entries without a check; Init has added that many
    // lights.
    for (int i = 0; i < CScene::kMaxLights; ++i) {
      dev->SetLight(DWORD(i), &scene->m_lights[static_cast<std::size_t>(i)]->m_light);
      dev->LightEnable(DWORD(i), TRUE);
    }
    auto draw = [this](CObj& o) {
      dev->SetTransform(D3DTS_WORLD, &o.m_combined);
      CMeshObject& mesh = *o.m_mesh;
      dev->SetMaterial(&mesh.m_materials[0]);
      dev->SetTexture(0, TheTextureLibrary().GetTexture(mesh.m_textureIds[0]));
      mesh.m_deviceMesh->DrawSubset(0);
    };
    TheSceneHooks().reset_render_states(dev);
    // Opaque objects go first and the blended ones follow, so that they mix with what lies behind
    // them. Within each group the order is that of the slots; the cost of sorting by depth is left
    // to the engine's side.
    for (auto& o : scene->m_objects)
      if (o && !o->m_binding) draw(*o);
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    for (auto& o : scene->m_objects)
      if (o && o->m_binding) draw(*o);
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    dev->EndScene();
    dev->Present(nullptr, nullptr, nullptr, nullptr);
    Finish();
  }

  // Locks one pixel of the back buffer for reading. The pixel can be handed over only when the
  // drawing before it is done, so this waits for the frame while copying as little as possible.
  void Finish() {
    IDirect3DSurface8* back = nullptr;
    dev->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
    D3DLOCKED_RECT lr;
    RECT one{0, 0, 1, 1};
    if (back && back->LockRect(&lr, &one, D3DLOCK_READONLY) == D3D_OK) back->UnlockRect();
    if (back) back->Release();
  }

  // Drops the scene while the device and the texture library are still in place, then clears the
  // globals that point to the device, and releases the device after that. The Bench cannot be used
  // again afterwards.
  void Done() {
    scene.reset();
    TheCurrentScene() = nullptr;
    ReleaseSceneQuad();
    TheTextureLibrary().Clear();
    TheTextureLibrary().SetDevice(nullptr);
    TheEngineContext().device = nullptr;
    if (dev) dev->Release();
    if (d3d) d3d->Release();
    std::filesystem::remove_all(folder);
  }
};

// Built once and never deleted, so the pointer kept by the hooks stays valid until the process
// ends. Without a device the whole program exits with 1.
Bench& TheBench() {
  static Bench* bench = [] {
    auto* b = new Bench;
    if (!b->Init()) {
      std::fprintf(stderr, "no device\n");
      std::exit(1);
    }
    b->SceneFrame();  // device objects and programs made once
    return b;
  }();
  return *bench;
}

double g_sceneMs = 0, g_directMs = 0, g_engineMs = 0, g_stepUs = 0, g_matricesUs = 0;

// Call it after the loop, when iterations() is final: 3 seconds over 200 iterations gives 15 ms.
double MsPerIteration(const benchmark::State& state, std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count() / double(state.iterations());
}

void BM_SceneFrame(benchmark::State& state) {
  Bench& b = TheBench();
  // Taken after TheBench(), so that building the scene in the first benchmark to run is not
  // counted.
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) b.SceneFrame();
  g_sceneMs = MsPerIteration(state, std::chrono::steady_clock::now() - start);
  state.counters["ms_per_frame"] = g_sceneMs;
}

void BM_DirectFrame(benchmark::State& state) {
  Bench& b = TheBench();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) b.DirectFrame();
  g_directMs = MsPerIteration(state, std::chrono::steady_clock::now() - start);
  state.counters["ms_per_frame"] = g_directMs;
}

void BM_SceneEngine(benchmark::State& state) {
  Bench& b = TheBench();
  // Hides the meshes of the shared scene for this measurement; the loop at the end shows them
  // again, or later benchmarks would draw nothing.
  for (auto& o : b.scene->m_objects)
    if (o) o->m_mesh->m_visible = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    b.NextTime();
    // There is no clear, Present or Finish here, so the wait for the drawing stays out of the
    // engine's time.
    b.dev->BeginScene();
    b.scene->StepFrame();
    b.scene->Render(-1, 0, 0);
    b.dev->EndScene();
  }
  g_engineMs = MsPerIteration(state, std::chrono::steady_clock::now() - start);
  state.counters["ms_per_frame"] = g_engineMs;
  for (auto& o : b.scene->m_objects)
    if (o) o->m_mesh->m_visible = 1;
}

void BM_SceneStep(benchmark::State& state) {
  Bench& b = TheBench();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    b.NextTime();
    b.scene->StepFrame();
  }
  // Milliseconds times 1000, as this global is in microseconds.
  g_stepUs = 1000.0 * MsPerIteration(state, std::chrono::steady_clock::now() - start);
}

void BM_SceneMatrices(benchmark::State& state) {
  Bench& b = TheBench();
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  float t = 0.0f;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    // A local time that moves on in each iteration, so the matrices are asked for at a new moment;
    // the scene's clock is left alone.
    t += 1.0f / 60.0f;
    for (auto& o : b.scene->m_objects)
      if (o) o->UpdateMatrices(t, identity, 1);
  }
  g_matricesUs = 1000.0 * MsPerIteration(state, std::chrono::steady_clock::now() - start);
}

// The library's CPU time decides the iteration counts here, while the summary uses the steady
// clock, in which waiting counts too.
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_DirectFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_SceneEngine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SceneMatrices)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // Without a scene frame time there is nothing to divide by. A figure whose benchmark was
  // filtered out prints as 0. An engine time of 2 ms in a frame of 10 ms would print as 20.0%.
  if (g_sceneMs > 0) {
    std::printf(
        "scene frame %.2f ms (the same draws by hand %.2f ms); engine without the draws "
        "%.3f ms = %.1f%% of the frame; step %.2f us, matrices of 500 trees %.1f us\n",
        g_sceneMs, g_directMs, g_engineMs, 100.0 * g_engineMs / g_sceneMs, g_stepUs, g_matricesUs);
  }
  // Releases the shared Bench and removes the texture folder. If no benchmark has used it, this
  // call first builds it.
  TheBench().Done();
  benchmark::Shutdown();
  return 0;
}
