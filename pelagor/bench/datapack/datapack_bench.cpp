// The screen-saver build of a project of 10 scenes, each a textured model, with 50 MB of
// models and textures, against zlib compressing the same file bytes at its default level
// (what is left is the build's own share: saving the scenes, collecting, packing and
// scrambling). The program copied is a 1 MB stand-in carrying the mark slot.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_device.h"
#include "engine/objects/engine_context.h"
#include "engine/kinds/kind_factory.h"
#include "engine/materials/material_scene.h"
#include "platform/file_io.h"
#include "platform/messages.h"
#include "engine/project/project.h"
#include "saver/app/player_mark.h"
#include "engine/scene/scene.h"
#include "engine/scenefile/scene_file.h"
#include "engine/scene/scene_hooks.h"
#include "engine/datapack/screen_saver_export.h"
#include "engine/textures/texture_library.h"
#include "assets/x_models.h"

namespace {

namespace fs = std::filesystem;

// Ten textured scenes are written to a temporary folder, gathered into one project and built once;
// two benchmarks then share the result, one repeating the build and the other compressing the same
// files with zlib. Both report throughput against the size of file_bytes, so their rates can be
// compared directly. The project, build settings and scene hooks are process-wide objects that
// Init fills, so Init has to finish before a build is timed.
constexpr int kScenes = 10;
constexpr int kTextureWidth = 1280;
constexpr int kTextureHeight = 1365;  // about 5 MB a picture in 24 bits

// A 24-bit BMP with a pattern zlib can partly compress.
std::vector<std::uint8_t> Bmp(int seed) {
  // BMP rows are padded to a multiple of four bytes. 1280 * 3 = 3840 already is one, so no padding
  // is added here and the pixel data takes 3840 * 1365 = 5,241,600 bytes.
  const int row = (kTextureWidth * 3 + 3) & ~3;
  const std::uint32_t data = static_cast<std::uint32_t>(row * kTextureHeight);
  // 54 bytes are the 14-byte file header and the 40-byte info header. The zero fill covers the
  // fields not written below, among them the compression field, where 0 means uncompressed.
  std::vector<std::uint8_t> b(54 + data, 0);
  // Writes the low byte first, one byte at a time, so neither the host's byte order nor an
  // unaligned offset such as 2 matters.
  auto put32 = [&](int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[static_cast<std::size_t>(at + i)] = std::uint8_t(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, 54 + data);
  put32(10, 54);
  put32(14, 40);
  put32(18, kTextureWidth);
  put32(22, kTextureHeight);
  b[26] = 1;
  b[28] = 24;
  put32(34, data);
  std::uint32_t r = 12345u + static_cast<std::uint32_t>(seed);
  for (std::size_t i = 54; i < b.size(); ++i) {
    r = r * 1103515245u + 12345u;
    // The base value is the same for the three bytes of a pixel, since both 54 and the row length
    // divide by 3. The noise changes only its low five bits, and it comes from bits 16 to 20
    // because the lowest bits of such a generator repeat quickly.
    b[i] = static_cast<std::uint8_t>(((i / 3) % 251) ^ ((r >> 16) & 0x1f));
  }
  return b;
}

struct World {
  IDirect3D8* d3d = nullptr;
  IDirect3DDevice8* dev = nullptr;
  CScene scratch;
  std::string dir;
  std::vector<std::uint8_t> file_bytes;  // every collected file, back to back

  bool Init() {
    // Messages are answered with OK at once, so none can stop the run to wait for a user.
    SetMessageBoxHook([](std::string_view, std::string_view) { return kMessageOk; });
    if (!CreateBenchDevice(&d3d, &dev, 64, 64)) return false;
    TheEngineContext().device = dev;
    TheTextureLibrary().SetDevice(dev);
    TheSceneHooks().create_kind = CreateSceneKind;
    ConnectSceneMaterials();
    dir = (fs::temp_directory_path() / "pelagor-datapack-bench").string();
    // Files left by an earlier run would otherwise mix with the new ones.
    fs::remove_all(dir);
    fs::create_directories(dir);
    CProject& project = TheProject();
    project.NewProject();
    TheCurrentScene() = &scratch;
    for (int i = 0; i < kScenes; ++i) {
      const std::string name = "reef" + std::to_string(i);
      const std::vector<std::uint8_t> bmp = Bmp(i);
      WriteNewFile(dir + "/" + name + ".bmp", bmp.data(), bmp.size());
      // The model names its texture without a folder; the picture lies beside it in dir.
      const auto model = pelagor::xfile::writeXModel(pelagor::assets::cubeModel(name + ".bmp"), {});
      WriteNewFile(dir + "/" + name + ".x", model.data(), model.size());
      scratch.NewScene();
      if (scratch.LoadXObject((dir + "/" + name + ".x").c_str(), -1) < 0) return false;
      const std::string scene = dir + "/" + name + ".X2";
      if (!scene_file::SaveToFile(scratch, scene.c_str())) return false;
      if (project.LoadScene(scene.c_str(), -1) < 0) return false;
      // Only the build's inputs are counted, not the project file or the program. A file that
      // cannot be read adds nothing to the total.
      for (const char* ext : {".x", ".bmp", ".X2"}) {
        auto bytes = ReadWholeFile(dir + "/" + name + ext);
        if (bytes) file_bytes.insert(file_bytes.end(), bytes->begin(), bytes->end());
      }
    }
    CProject::SetText(project.m_outputFile, dir + "/Reef.scr");
    if (!project.SaveProject((dir + "/reef.P3").c_str())) return false;
    std::vector<std::uint8_t> program(1024 * 1024, 0x90);
    const std::string_view signature = PlayerMarkSignature();
    std::copy(signature.begin(), signature.end(), program.begin() + 4096);
    WriteNewFile(dir + "/program", program.data(), program.size());
    TheBuildSettings().program_path = dir + "/program";
    TheBuildSettings().write_player_mark = WritePlayerMark;
    // This first build is untimed. It decides whether the world is usable and prints the sizes;
    // the timed builds write to the same output path again.
    const ScreenSaverBuildReport report = BuildScreenSaver(project);
    std::printf("%zu bytes of files; player %d bytes; %s\n", file_bytes.size(),
                FileSizeOf(dir + "/Reef.scr"), BuildReportText(report).c_str());
    return report.ok();
  }
};

World& TheWorld() {
  // What the world's scenes use outlives it.
  TheProject();
  TheTextureLibrary();
  static World world;
  // A static as well, so Init runs once even when it fails. Later calls repeat the message but do
  // not try again.
  static const bool ready = world.Init();
  if (!ready) std::fprintf(stderr, "the benchmark project could not be made\n");
  return world;
}

void pelagor_ExportScreenSaver(benchmark::State& state) {
  World& world = TheWorld();
  for (auto _ : state) {
    const ScreenSaverBuildReport report = BuildScreenSaver(TheProject());
    if (!report.ok()) state.SkipWithError("build failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(world.file_bytes.size()));
}

void pelagor_ZlibSameBytes(benchmark::State& state) {
  World& world = TheWorld();
  // compressBound gives the largest size the result can need, and the buffer is made once, outside
  // the timed loop.
  std::vector<std::uint8_t> out(compressBound(world.file_bytes.size()));
  for (auto _ : state) {
    // Holds the room in the buffer on entry and the compressed size on return, so it is set again
    // for each pass.
    uLongf length = out.size();
    compress2(out.data(), &length, world.file_bytes.data(), world.file_bytes.size(),
              Z_DEFAULT_COMPRESSION);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(world.file_bytes.size()));
}

}  // namespace

// The count is fixed at five passes instead of being chosen by the library.
BENCHMARK(pelagor_ExportScreenSaver)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(pelagor_ZlibSameBytes)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
