// Saving and reading a scene of 500 models, 8 lights and 20 cameras, each with a position
// track of 1,000 keys, against the container's own compress and inflate of the same image
// (what is left is the engine's share).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/storage/chunk_container.h"
#include "engine/objects/engine_context.h"
#include "platform/messages.h"
#include "engine/scene/scene.h"
#include "engine/scenefile/scene_file.h"

namespace {

constexpr int kKeys = 1000;

// Inserts keys at times 0 to 999 with x equal to the time and y and z constant, so every track in
// the scene holds the same data.
void AddKeys(CAnimTransform& t) {
  for (int k = 0; k < kKeys; ++k)
    t.m_positionTrack.InsertValue(k, D3DVECTOR{static_cast<float>(k), 1.0f, 2.0f});
}

// State shared by the four benchmarks. The scene is the input for saving, record is its compressed
// form and plain is the uncompressed image of the same chunks, so all of them work on one content.
struct World {
  IDirect3D8* d3d = nullptr;
  IDirect3DDevice8* dev = nullptr;
  CScene scene;
  std::vector<std::uint8_t> record;
  std::vector<std::uint8_t> plain;

  bool Init() {
    // Answers each message box with OK at once, so a message cannot hold up the run waiting for a
    // click.
    SetMessageBoxHook([](std::string_view, std::string_view) { return kMessageOk; });
    d3d = Direct3DCreate8(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 64;
    pp.BackBufferHeight = 64;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24X8;
    if (!d3d || d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                  &pp, &dev) != D3D_OK)
      return false;
    TheEngineContext().device = dev;
    const std::string model =
        (std::filesystem::temp_directory_path() / "pelagor-scenefile-bench.x").string();
    // The stream is a temporary that is destroyed at the end of this statement. That flushes and
    // closes the file before LoadXObject opens it below.
    std::ofstream(model) << "xof 0302txt 0032\n"
                            "Frame Body {\n"
                            "  Mesh BodyMesh { 4; 0.0;0.0;0.0;, 2.0;0.0;0.0;, 0.0;1.0;0.0;, "
                            "2.0;1.0;0.0;; 2; 3;0,1,2;, 3;1,3,2;; }\n"
                            "  Frame Fin { }\n"
                            "}\n";
    TheCurrentScene() = &scene;
    scene.NewScene();
    // Fills the scene up to its object limit. The returned slot serves as the index into
    // m_objects, and a negative one ends Init with false.
    for (int i = 0; i < CScene::kMaxObjects; ++i) {
      const int slot = scene.LoadXObject(model.c_str(), -1);
      if (slot < 0) return false;
      AddKeys(scene.m_objects[static_cast<std::size_t>(slot)]->m_transform);
    }
    for (int i = 0; i < CScene::kMaxLights; ++i)
      AddKeys(*scene.m_lights[static_cast<std::size_t>(scene.AddLight(D3DLIGHT_POINT, -1))]);
    // Starts at 1, so camera 0 has to exist already after NewScene. The next loop dereferences
    // every entry of m_cameras and relies on that.
    for (int i = 1; i < CScene::kMaxCameras; ++i) scene.AddCamera(i);
    for (auto& c : scene.m_cameras) AddKeys(*c);
    if (!scene_file::BuildSceneRecord(scene, record)) return false;
    CChunkContainer c;
    if (!c.DeserializeCompressed(record.data(), record.size())) return false;
    int size = 0;
    // The image is copied into plain while c is still alive, because the pointer comes from a
    // container that goes away when Init returns.
    const std::uint8_t* p = c.Serialize(&size);
    plain.assign(p, p + size);
    std::printf("scene record %zu bytes, plain image %zu bytes\n", record.size(), plain.size());
    return true;
  }
};

// The first caller constructs the world and then runs Init through the initializer of ok; later
// calls reuse both. Callers fetch the world before their loop, so the set-up is not timed.
World& TheWorld() {
  static World world;
  static const bool ok = world.Init();
  if (!ok) std::fprintf(stderr, "no device or model: the scene benchmarks cannot run\n");
  return world;
}

void BM_SaveScene(benchmark::State& state) {
  World& w = TheWorld();
  std::vector<std::uint8_t> record;
  for (auto _ : state) {
    scene_file::BuildSceneRecord(w.scene, record);
    benchmark::DoNotOptimize(record.data());
  }
  // Counts the uncompressed size, as the other three benchmarks do, so their byte rates can be
  // compared directly.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * w.plain.size()));
}

// Loads into a second scene so that the shared one stays intact for saving. NewScene is inside the
// loop, so emptying the scene left by the previous round is part of the measured time.
void BM_LoadScene(benchmark::State& state) {
  World& w = TheWorld();
  CScene scene;
  for (auto _ : state) {
    TheCurrentScene() = &scene;
    scene.NewScene();
    scene_file::ReadSceneRecord(scene, w.record.data(), w.record.size());
  }
  // The local scene is cleared while it is still the current one. The pointer must then go back to
  // the shared scene, or it would dangle once this function returns.
  scene.Clear();
  TheCurrentScene() = &w.scene;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * w.plain.size()));
}

void BM_CompressSameImage(benchmark::State& state) {
  World& w = TheWorld();
  CChunkContainer c;
  std::vector<std::uint8_t> record;
  for (auto _ : state) {
    // Parsing the plain image is timed together with the compression, so the figure covers both
    // steps.
    c.Deserialize(w.plain.data(), w.plain.size());
    c.SerializeCompressed(record);
    benchmark::DoNotOptimize(record.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * w.plain.size()));
}

void BM_InflateSameImage(benchmark::State& state) {
  World& w = TheWorld();
  CChunkContainer c;
  for (auto _ : state) {
    // Reads the same record as BM_LoadScene but stops at the chunks, without building any scene
    // objects from them.
    c.DeserializeCompressed(w.record.data(), w.record.size());
    benchmark::DoNotOptimize(c.UsedCount());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * w.plain.size()));
}

BENCHMARK(BM_SaveScene)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadScene)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompressSameImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateSameImage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
