// Speed of the storage core: the compressed chunk record against raw zlib on the same
// bytes, the package scramble and checksum, and track lookups.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/storage/chunk_container.h"
#include "engine/storage/key_list.h"
#include "engine/storage/package.h"
#include "engine/storage/package_scramble.h"
#include "engine/storage/data_file_key.h"
#include "engine/storage/value_tracks.h"

namespace {

constexpr std::size_t kMiB = 1024 * 1024;

// A 16 MiB container: half of it a scene-like tree (objects with vertex arrays, names and
// key-frame tracks, each a nested container), half incompressible bytes (packed textures).
CChunkContainer& SceneContainer() {
  // Built once on first use with a fixed seed, so all the container benchmarks work on the same
  // content.
  static CChunkContainer scene = [] {
    CChunkContainer c;
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> coord(-50.0f, 50.0f);
    std::size_t sceneBytes = 0;
    // The size is tested before each object, so the tree passes 8 MiB by less than one object. The
    // noise then makes up the exact difference to 16 MiB of chunk data.
    for (int object = 0; sceneBytes < 8 * kMiB; ++object) {
      CChunkContainer obj;
      const std::string name = "Object" + std::to_string(object);
      obj.SetChunk(1, name.data(), static_cast<int>(name.size()));
      std::vector<float> vertices(8 * 2000);
      for (std::size_t i = 0; i < vertices.size(); ++i) {
        // Positions, normals and texture coordinates on a smooth grid, as modellers make them.
        vertices[i] = (i % 8 < 3) ? static_cast<float>(static_cast<int>(coord(gen))) * 0.5f
                                  : static_cast<float>(i % 8) * 0.25f;
      }
      obj.SetChunk(2, vertices.data(), static_cast<int>(vertices.size() * sizeof(float)));
      CVectorTrack track;
      for (int k = 0; k < 100; ++k) track.InsertValue(k * 6, {float(k), 0.0f, float(k % 7)});
      int size = 0;
      // Save reports its length through size, and Serialize below reuses the same variable, so the
      // track must be stored as a chunk before the object is serialized.
      const std::uint8_t* saved = track.Save(&size);
      obj.SetChunk(3, saved, size);
      const std::uint8_t* image = obj.Serialize(&size);
      c.SetChunk(object, image, size);
      sceneBytes += static_cast<std::size_t>(size);
    }
    std::vector<std::uint8_t> noise(16 * kMiB - sceneBytes);
    for (auto& b : noise) b = static_cast<std::uint8_t>(gen());
    // The object numbers serve as chunk ids. Each object holds 64,000 bytes of vertices, so there
    // are only about 130 of them and this id cannot clash with one.
    c.SetChunk(100000, noise.data(), static_cast<int>(noise.size()));
    return c;
  }();
  return scene;
}

// The container's plain image followed by 1,000 zero bytes. It is the input for raw zlib
// compression, and its length also sets the output buffer size in BM_ZlibUncompress.
std::vector<std::uint8_t> PlainWithZeros() {
  int size = 0;
  const std::uint8_t* image = SceneContainer().Serialize(&size);
  std::vector<std::uint8_t> source(image, image + size);
  source.resize(source.size() + 1000, 0);
  return source;
}

void BM_ChunkRecordCompress(benchmark::State& state) {
  CChunkContainer& c = SceneContainer();
  std::vector<std::uint8_t> record;
  for (auto _ : state) {
    c.SerializeCompressed(record);
    benchmark::DoNotOptimize(record.data());
  }
  // Counts the nominal 16 MiB of chunk data, leaving out the container's own framing and the added
  // zeros. The four container benchmarks use the same figure, so their rates compare directly.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 16 * kMiB);
}

void BM_ZlibCompress(benchmark::State& state) {
  const std::vector<std::uint8_t> source = PlainWithZeros();
  // compressBound gives the worst-case size, so compress2 has room even though half of the input
  // does not shrink.
  std::vector<std::uint8_t> out(compressBound(static_cast<uLong>(source.size())));
  for (auto _ : state) {
    // Passed in as the buffer's capacity and overwritten with the compressed length. It is set
    // again each round, or the next call would see a buffer only as large as the last result.
    uLongf n = out.size();
    compress2(out.data(), &n, source.data(), static_cast<uLong>(source.size()),
              Z_DEFAULT_COMPRESSION);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 16 * kMiB);
}

void BM_ChunkRecordRead(benchmark::State& state) {
  std::vector<std::uint8_t> record;
  SceneContainer().SerializeCompressed(record);
  for (auto _ : state) {
    // A new container each round, so allocating and freeing its chunks is timed, just as
    // BM_ZlibUncompress times its fresh buffer.
    CChunkContainer back;
    if (!back.DeserializeCompressed(record.data(), record.size())) state.SkipWithError("read");
    benchmark::DoNotOptimize(back.GetChunk(0));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 16 * kMiB);
}

void BM_ZlibUncompress(benchmark::State& state) {
  std::vector<std::uint8_t> record;
  SceneContainer().SerializeCompressed(record);
  const std::vector<std::uint8_t> source = PlainWithZeros();
  for (auto _ : state) {
    // The same stream into a fresh buffer of the image's size plus the zeros.
    std::vector<std::uint8_t> out(source.size());
    uLongf n = out.size();
    // The zlib stream starts 8 bytes into the record, so those bytes are skipped and taken off the
    // length.
    uncompress(out.data(), &n, record.data() + 8, static_cast<uLong>(record.size() - 8));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 16 * kMiB);
}

// 64 MiB of pseudo-random bytes, made once and shared by the package benchmarks. Scrambling and
// unscrambling change them in place, so their content depends on which benchmarks ran before; the
// checksum and package benchmarks only read them.
std::vector<std::uint8_t>& Data64() {
  static std::vector<std::uint8_t> data = [] {
    std::vector<std::uint8_t> d(64 * kMiB);
    std::mt19937 gen(3);
    for (auto& b : d) b = static_cast<std::uint8_t>(gen());
    return d;
  }();
  return data;
}

void BM_PackageScramble(benchmark::State& state) {
  std::vector<std::uint8_t>& data = Data64();
  const auto& key = DataFileKeyTable();
  for (auto _ : state) {
    pelagor::storage::ScrambleBytes(data.data(), data.size(), 1234, key.data(), key.size());
    // Makes the compiler treat the buffer as observed, so the writes of each round have to be
    // carried out.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 64 * kMiB);
}

void BM_PackageUnscramble(benchmark::State& state) {
  std::vector<std::uint8_t>& data = Data64();
  const auto& key = DataFileKeyTable();
  for (auto _ : state) {
    pelagor::storage::UnscrambleBytes(data.data(), data.size(), 1234, key.data(), key.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 64 * kMiB);
}

void BM_PackageChecksum(benchmark::State& state) {
  const std::vector<std::uint8_t>& data = Data64();
  for (auto _ : state) {
    // Handing over the sum gives it a use; otherwise the compiler could drop the calculation.
    benchmark::DoNotOptimize(pelagor::storage::ByteSum(data.data(), data.size()));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 64 * kMiB);
}

void BM_PackageSerializeAndOpen(benchmark::State& state) {
  const std::vector<std::uint8_t>& data = Data64();
  const auto& key = DataFileKeyTable();
  CPackage builder;
  // Added once outside the loop, so only serializing, opening and finding are timed. The 64 MiB
  // size, 67,108,864, fits in an int.
  builder.Add(data.data(), static_cast<int>(data.size()), "scrdata");
  std::vector<std::uint8_t> image;
  for (auto _ : state) {
    builder.Serialize(image, key.data(), key.size());
    // The reader is declared after the image and dies at the end of each round, so it never
    // outlives the bytes it was opened on or sees them rewritten. It needs the same key that
    // Serialize was given.
    CPackage reader;
    reader.Open(image.data(), image.size(), key.data(), key.size());
    benchmark::DoNotOptimize(reader.Find("scrdata"));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 64 * kMiB);
}

// 1,000,000 lookups on a track of 10,000 keys (one every 6 frames): playback sweeping the
// track forward, and lookups at random times.
CFloatTrack& LongTrack() {
  static CFloatTrack track;
  static bool made = false;
  // The flag keeps the keys from being inserted again when the second track benchmark asks for the
  // track. They lie at times 0 to 59994.
  if (!made) {
    for (int k = 0; k < 10000; ++k) track.InsertValue(k * 6, static_cast<float>(k % 17));
    made = true;
  }
  return track;
}

void BM_TrackPlayback(benchmark::State& state) {
  CFloatTrack& track = LongTrack();
  constexpr int kLookups = 1000000;
  // 0.06 frames per lookup, so about 100 lookups fall between two neighbouring keys. The last 99
  // or so lie beyond the final key at 59994, and each round starts again at time 0.
  const float step = 60000.0f / kLookups;
  for (auto _ : state) {
    float sum = 0;
    for (int i = 0; i < kLookups; ++i) sum += track.Evaluate(static_cast<float>(i) * step).value;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kLookups);
}

void BM_TrackRandomLookups(benchmark::State& state) {
  CFloatTrack& track = LongTrack();
  // The times are drawn before the loop, so the generator's cost is not measured. Every round
  // repeats the same 1,000 times in the same order.
  std::vector<float> times(1000);
  std::mt19937 gen(5);
  std::uniform_real_distribution<float> t(0.0f, 60000.0f);
  for (auto& x : times) x = t(gen);
  for (auto _ : state) {
    float sum = 0;
    for (float x : times) sum += track.Evaluate(x).value;
    benchmark::DoNotOptimize(sum);
  }
  // Counts lookups, as BM_TrackPlayback does, so the two rates compare although a round here is a
  // thousand times shorter. That is also why this benchmark reports in microseconds.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 1000);
}

}  // namespace

BENCHMARK(BM_ChunkRecordCompress)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ZlibCompress)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ChunkRecordRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ZlibUncompress)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PackageScramble)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackageUnscramble)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackageChecksum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackageSerializeAndOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrackPlayback)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrackRandomLookups)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
