// Parsing and building a generated grid model of about 150,000 vertices from its text,
// binary and compressed forms, and grids of about 10 MB and 100 MB of text (and their binary
// forms), next to the X importer of the Open Asset Import Library on the same files. The peak
// of one load (the heap, counted by the replaced operator new, aligned forms too, plus the
// document's large value blocks, which are mappings of their own) is printed against the
// size of the mesh it builds.
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>

#include "assets/x_models.h"
#include "render/xfile/xfile_bulk_memory.h"
#include "render/xfile/xfile_reader.h"
#include "render/d3dx/xmesh/xmesh_builder.h"

namespace {

// Measures load time and memory for generated .X models, with a second importer timed on the same
// files. The replaced allocation operators keep a running count of live heap bytes and its
// high-water mark, which ours reads around each load. On first use, files() writes the eight test
// models to a temporary folder, before the timed loop of the benchmark that asked for them. The
// benchmarks themselves pair one of the two loaders with one file.
std::atomic<std::size_t> liveBytes{0}, peakBytes{0};

// Adds to the live count and raises the peak if it was passed: with 100 bytes live and a peak of
// 120, a block of 50 makes the peak 150. A failed exchange reloads peak, so the loop ends once
// another thread has stored a value at least as high.
void noteAlloc(std::size_t n) {
  const std::size_t now = liveBytes.fetch_add(n) + n;
  std::size_t peak = peakBytes.load();
  while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
  }
}

}  // namespace

// Each block carries its size in front, so the count stays exact.
void* operator new(std::size_t n) {
  // Uses malloc, since calling new here would recurse. The size needs 8 bytes on a 64-bit
  // platform, but 16 are set aside so that the returned pointer keeps malloc's 16-byte alignment.
  auto* p = static_cast<std::size_t*>(std::malloc(n + 16));
  if (!p) throw std::bad_alloc();
  *p = n;
  noteAlloc(n);
  return reinterpret_cast<char*>(p) + 16;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  // Steps back over the same 16 bytes that operator new added; the two numbers must change
  // together.
  auto* base = reinterpret_cast<std::size_t*>(static_cast<char*>(p) - 16);
  liveBytes.fetch_sub(*base);
  std::free(base);
}
// The array and sized forms forward to the plain pair, so each block has the same header whichever
// form frees it. The size passed to delete is ignored in favour of the stored one.
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
// Aligned blocks keep their size just before the block, in a front part of one alignment.
void* operator new(std::size_t n, std::align_val_t al) {
  // At least 16, so that the front part has room for the size.
  const std::size_t a = std::max<std::size_t>(static_cast<std::size_t>(al), 16);
  // aligned_alloc wants a size that is a multiple of the alignment. For n = 100 and a = 64 this is
  // 227 / 64 * 64 = 192, enough for the 64 in front and the 100 behind.
  void* base = std::aligned_alloc(a, (n + a + a - 1) / a * a);
  if (!base) throw std::bad_alloc();
  char* p = static_cast<char*>(base) + a;
  reinterpret_cast<std::size_t*>(p)[-1] = n;
  noteAlloc(n);
  return p;
}
void operator delete(void* p, std::align_val_t al) noexcept {
  if (!p) return;
  // Must come to the same value as in the aligned new, or the start of the block handed to free
  // would be wrong.
  const std::size_t a = std::max<std::size_t>(static_cast<std::size_t>(al), 16);
  liveBytes.fetch_sub(reinterpret_cast<std::size_t*>(p)[-1]);
  std::free(static_cast<char*>(p) - a);
}
void* operator new[](std::size_t n, std::align_val_t al) { return operator new(n, al); }
void operator delete[](void* p, std::align_val_t al) noexcept { operator delete(p, al); }
void operator delete(void* p, std::size_t, std::align_val_t al) noexcept { operator delete(p, al); }
void operator delete[](void* p, std::size_t, std::align_val_t al) noexcept {
  operator delete(p, al);
}

namespace {

using namespace pelagor;

constexpr int kGrid = 386;  // 387 x 387 = 149,769 vertices, 297,992 triangles
// Grids whose text forms are about 10 MB and 100 MB.
constexpr int kGrid10MB = 276, kGrid100MB = 876;

// The member order matters: the file paths are built from dir, which has to be initialised first.
struct Files {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "pelagor_xfile_bench";
  std::filesystem::path text = dir / "grid.txt.x", binary = dir / "grid.bin.x",
                        tzip = dir / "grid.tzip.x", bzip = dir / "grid.bzip.x",
                        text10 = dir / "grid10.txt.x", binary10 = dir / "grid10.bin.x",
                        text100 = dir / "grid100.txt.x", binary100 = dir / "grid100.bin.x";
  // Writes the files anew in each process, replacing those of an earlier run, and prints their
  // sizes.
  Files() {
    std::filesystem::create_directories(dir);
    auto write = [&](const std::filesystem::path& p, int grid, xfile::XWriteOptions o) {
      const auto bytes = xfile::writeXModel(assets::gridModel(grid), o);
      std::ofstream(p, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
      std::printf("%-16s %10zu bytes\n", p.filename().c_str(), bytes.size());
    };
    write(text, kGrid, {xfile::XEncoding::Text, false, 32});
    write(binary, kGrid, {xfile::XEncoding::Binary, false, 32});
    write(tzip, kGrid, {xfile::XEncoding::Text, true, 32});
    write(bzip, kGrid, {xfile::XEncoding::Binary, true, 32});
    write(text10, kGrid10MB, {xfile::XEncoding::Text, false, 32});
    write(binary10, kGrid10MB, {xfile::XEncoding::Binary, false, 32});
    write(text100, kGrid100MB, {xfile::XEncoding::Text, false, 32});
    write(binary100, kGrid100MB, {xfile::XEncoding::Binary, false, 32});
  }
};

const Files& files() {
  static const Files f;
  return f;
}

// Counts 32 bytes for each vertex and 4 for each index and attribute. With 149,769 vertices,
// 893,976 indices and 297,992 attributes that is 9,560,480 bytes, or about 9.56 MB.
std::size_t meshBytes(const d3dx::MeshRecord& m) {
  return m.positions.size() * 32 + m.indices.size() * 4 + m.attributes.size() * 4;
}

void ours(benchmark::State& state, const std::filesystem::path& path) {
  std::size_t vertices = 0, peak = 0, mesh = 0;
  for (auto _ : state) {
    // The peak is set back to the live count before each load, because noteAlloc can only raise
    // it. Subtracting the base then leaves what this load added. The reported figures are those of
    // the last iteration.
    const std::size_t base = liveBytes.load();
    peakBytes = base;
    // The document and the record live until the end of the loop body, so the mapped bytes are
    // read while the document still exists, and freeing both is part of the measured time.
    const auto doc = xfile::parseXFile(path);
    const auto record = d3dx::buildWholeFileMesh(*doc);
    // The document's large value blocks are mappings of their own, beside the heap.
    peak = peakBytes.load() - base + xfile::bulkBytesMapped();
    mesh = meshBytes(record);
    vertices = record.positions.size();
    benchmark::DoNotOptimize(record.indices.data());
  }
  state.counters["vertices"] = static_cast<double>(vertices);
  state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
  state.counters["mesh_MB"] = static_cast<double>(mesh) / 1e6;
  state.counters["peak_per_mesh"] =
      mesh ? static_cast<double>(peak) / static_cast<double>(mesh) : 0;
  // The rate is based on the size on disk, so for the compressed files it counts packed bytes and
  // does not compare directly with the plain forms.
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(path)));
}

void assimp(benchmark::State& state, const std::filesystem::path& path) {
  std::size_t vertices = 0;
  for (auto _ : state) {
    // The importer owns the scene it returns. Making it inside the loop puts its set-up and the
    // freeing of the scene into the time, as with ours.
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path.string(), 0);
    if (!scene) {
      state.SkipWithError(importer.GetErrorString());
      return;
    }
    // Reset in each iteration, otherwise the counter would grow with the number of iterations.
    vertices = 0;
    for (unsigned i = 0; i < scene->mNumMeshes; ++i) vertices += scene->mMeshes[i]->mNumVertices;
  }
  state.counters["vertices"] = static_cast<double>(vertices);
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(path)));
}

void BM_OursText(benchmark::State& s) { ours(s, files().text); }
void BM_AssimpText(benchmark::State& s) { assimp(s, files().text); }
void BM_OursBinary(benchmark::State& s) { ours(s, files().binary); }
void BM_AssimpBinary(benchmark::State& s) { assimp(s, files().binary); }
void BM_OursTzip(benchmark::State& s) { ours(s, files().tzip); }
void BM_AssimpTzip(benchmark::State& s) { assimp(s, files().tzip); }
void BM_OursBzip(benchmark::State& s) { ours(s, files().bzip); }
void BM_AssimpBzip(benchmark::State& s) { assimp(s, files().bzip); }
void BM_OursText10MB(benchmark::State& s) { ours(s, files().text10); }
void BM_AssimpText10MB(benchmark::State& s) { assimp(s, files().text10); }
void BM_OursBinary10MB(benchmark::State& s) { ours(s, files().binary10); }
void BM_AssimpBinary10MB(benchmark::State& s) { assimp(s, files().binary10); }
void BM_OursText100MB(benchmark::State& s) { ours(s, files().text100); }
void BM_AssimpText100MB(benchmark::State& s) { assimp(s, files().text100); }
void BM_OursBinary100MB(benchmark::State& s) { ours(s, files().binary100); }
void BM_AssimpBinary100MB(benchmark::State& s) { assimp(s, files().binary100); }

// Registered in pairs, so the report shows the two loaders for one file on neighbouring lines.
BENCHMARK(BM_OursText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssimpText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssimpBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursTzip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssimpTzip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursBzip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssimpBzip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursText10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssimpText10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursBinary10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssimpBinary10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursText100MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssimpText100MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursBinary100MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssimpBinary100MB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
