// Our CRC-32, MD5 and SHA-1 beside zlib's crc32 and OpenSSL's digests, on a 256 MiB buffer in
// memory and on a 1 GiB file in the page cache. The file goes to $CHECKSUM_BENCH_DIR (default
// /tmp) and is removed at the end. Run by hand:
//   kelvbook_checksum_bench --benchmark_counters_tabular=true
// OpenSSL's own SHA-1 without SHA instructions: OPENSSL_ia32cap=":~0x20000000".
// The one read for all three checksums (and the three passes one after the other) against
// md5sum alone on the same file, in turns:
//   kelvbook_checksum_bench --benchmark_filter=AgainstMd5sum --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <openssl/evp.h>
#include <zlib.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "kelvbook/intake/checksum_set.h"
#include "kelvbook/intake/cpu_features.h"
#include "kelvbook/intake/crc32.h"
#include "kelvbook/intake/crc32_pass.h"
#include "kelvbook/intake/md5.h"
#include "kelvbook/intake/sha1.h"

// POSIX leaves it to the program to declare environ; md5sum_seconds hands it to the child process
// so that md5sum runs with this program's environment.
extern char** environ;

namespace kelvbook {
namespace {

// Must stay a multiple of 8 for the fill in memory_buffer and of 64 for the block loop in
// sha1_ours_portable, neither of which handles a remainder.
constexpr std::size_t memory_bytes = std::size_t{256} << 20;
// Must be a multiple of memory_bytes, because bench_file writes whole buffers and
// file_bytes_processed counts exactly this many bytes.
constexpr std::size_t file_bytes = std::size_t{1} << 30;
constexpr std::size_t reference_read = 256 * 1024;

// The buffer is filled on the first call and then shared, so callers fetch the reference before
// their timed loop. The fixed seed gives the same bytes in every run.
const std::vector<std::uint8_t>& memory_buffer() {
  static const std::vector<std::uint8_t> buffer = [] {
    std::vector<std::uint8_t> b(memory_bytes);
    std::mt19937_64 generator(42);
    for (std::size_t i = 0; i < b.size(); i += 8) {
      const std::uint64_t v = generator();
      // Eight bytes per step: with 268,435,456 bytes the last copy starts at size - 8 and ends
      // exactly at the end of the buffer.
      std::memcpy(b.data() + i, &v, 8);
    }
    return b;
  }();
  return buffer;
}

// Owns the file on disk: the constructor writes it and the destructor removes it.
struct bench_file {
  std::filesystem::path path;
  bench_file() {
    const char* dir = std::getenv("CHECKSUM_BENCH_DIR");
    path = std::filesystem::path(dir != nullptr ? dir : "/tmp") / "kelvbook-checksum-bench.bin";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const auto& b = memory_buffer();
    // Four rounds of 256 MiB make the 1 GiB, so the file is the memory buffer repeated four times.
    for (std::size_t done = 0; done < file_bytes; done += b.size())
      out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    // A failed write leaves the stream in its failed state and later writes do nothing, so one
    // test after the loop is enough to notice it.
    if (!out) throw std::runtime_error("cannot write " + path.string());
  }
  ~bench_file() { std::filesystem::remove(path); }
};

// The file is written on the first call, so a run filtered to the memory benchmarks never creates
// it. That writing is also what brings it into the page cache; the static object removes it at
// normal program exit.
const std::filesystem::path& page_cached_file() {
  static const bench_file file;
  return file.path;
}

// Reads the whole file in large blocks, as a plain reader of the reference libraries would.
template <typename Consume>
void read_file(const std::filesystem::path& path, Consume consume) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot open " + path.string());
  // Kept between calls so that later iterations don't pay for allocating and zeroing it. Each
  // Consume type has its own buffer, and two calls with the same type must not overlap in time.
  static std::vector<std::uint8_t> buffer(reference_read);
  ssize_t got;
  while ((got = ::read(fd, buffer.data(), buffer.size())) > 0) consume(buffer.data(), static_cast<std::size_t>(got));
  ::close(fd);
}

// Digests the whole input in one call. The caller provides the room at out, EVP_MAX_MD_SIZE bytes
// here, which fits any digest of the library; the actual length is not passed back.
void openssl_digest(const EVP_MD* md, const std::uint8_t* data, std::size_t length, unsigned char* out) {
  unsigned int size = 0;
  EVP_Digest(data, length, out, &size, md, nullptr);
}

// --- 256 MiB in memory ---

void crc32_ours(benchmark::State& state) {
  const auto& b = memory_buffer();
  for (auto _ : state) benchmark::DoNotOptimize(crc32_update(crc32_start, b.data(), b.size()));
  // Iterations times bytes per iteration is what the library turns into the throughput column.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * b.size()));
}

void crc32_ours_slicing8(benchmark::State& state) {
  const auto& b = memory_buffer();
  for (auto _ : state) benchmark::DoNotOptimize(crc32_update_slicing8(crc32_start, b.data(), b.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * b.size()));
}

void crc32_zlib(benchmark::State& state) {
  const auto& b = memory_buffer();
  // crc32_z takes the length as size_t, where crc32 takes a uInt. 0 is zlib's starting value.
  for (auto _ : state) benchmark::DoNotOptimize(crc32_z(0, b.data(), b.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * b.size()));
}

void md5_ours(benchmark::State& state) {
  const auto& b = memory_buffer();
  for (auto _ : state) {
    // Init, update and final all run inside the timed loop, to match EVP_Digest, which does the
    // three in one call.
    md5_context context;
    md5_context_init(context);
    md5_update(context, b.data(), b.size());
    md5_final(context);
    benchmark::DoNotOptimize(context.digest[0]);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * b.size()));
}

void md5_openssl(benchmark::State& state) {
  const auto& b = memory_buffer();
  unsigned char digest[EVP_MAX_MD_SIZE];
  for (auto _ : state) {
    openssl_digest(EVP_md5(), b.data(), b.size(), digest);
    benchmark::DoNotOptimize(digest[0]);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * b.size()));
}

void sha1_ours(benchmark::State& state) {
  const auto& b = memory_buffer();
  for (auto _ : state) {
    CSHA1 sha1;
    sha1.update(b.data(), b.size());
    sha1.final();
    std::string report;
    // The report text is timed too, a fixed cost per pass beside 256 MiB of hashing.
    sha1.report_hash(report);
    benchmark::DoNotOptimize(report.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * b.size()));
}

// The path of processors without SHA instructions: the written-out transform, block by block.
void sha1_ours_portable(benchmark::State& state) {
  const auto& b = memory_buffer();
  for (auto _ : state) {
    CSHA1 sha1;
    // The standard SHA-1 starting state, held here because transform is called directly. No
    // padding or length block follows, so s[0] is not part of a finished digest.
    std::uint32_t s[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    // 268,435,456 bytes are exactly 4,194,304 blocks of 64, so no tail is left over.
    for (std::size_t i = 0; i + 64 <= b.size(); i += 64) sha1.transform(s, b.data() + i);
    benchmark::DoNotOptimize(s[0]);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * b.size()));
}

void sha1_openssl(benchmark::State& state) {
  const auto& b = memory_buffer();
  unsigned char digest[EVP_MAX_MD_SIZE];
  for (auto _ : state) {
    openssl_digest(EVP_sha1(), b.data(), b.size(), digest);
    benchmark::DoNotOptimize(digest[0]);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * b.size()));
}

// --- 1 GiB file in the page cache ---

void file_bytes_processed(benchmark::State& state) {
  // Holds only for benchmarks that go through the file once per iteration.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file_bytes));
}

void file_crc32_ours(benchmark::State& state) {
  const auto& path = page_cached_file();
  for (auto _ : state) benchmark::DoNotOptimize(file_crc32(path));
  file_bytes_processed(state);
}

void file_crc32_zlib(benchmark::State& state) {
  const auto& path = page_cached_file();
  for (auto _ : state) {
    // Each call continues from the previous result, so the value after the last block is the CRC
    // of the whole file; full reads make 4096 blocks of 256 KiB.
    uLong crc = 0;
    read_file(path, [&](const std::uint8_t* p, std::size_t n) { crc = crc32_z(crc, p, n); });
    benchmark::DoNotOptimize(crc);
  }
  file_bytes_processed(state);
}

void file_md5_ours(benchmark::State& state) {
  const auto& path = page_cached_file();
  for (auto _ : state) benchmark::DoNotOptimize(md5_file(path));
  file_bytes_processed(state);
}

// The digest is a template argument so that each instantiation is a plain function of State, which
// BENCHMARK can register.
template <const EVP_MD* (*md)()>
void file_openssl(benchmark::State& state) {
  const auto& path = page_cached_file();
  unsigned char digest[EVP_MAX_MD_SIZE];
  // One context serves all iterations: EVP_DigestInit_ex starts it afresh each time, which keeps
  // the allocation out of the timing.
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  for (auto _ : state) {
    EVP_DigestInit_ex(context, md(), nullptr);
    read_file(path, [&](const std::uint8_t* p, std::size_t n) { EVP_DigestUpdate(context, p, n); });
    unsigned int size = 0;
    EVP_DigestFinal_ex(context, digest, &size);
    benchmark::DoNotOptimize(digest[0]);
  }
  EVP_MD_CTX_free(context);
  file_bytes_processed(state);
}

void file_sha1_ours(benchmark::State& state) {
  const auto& path = page_cached_file();
  for (auto _ : state) {
    CSHA1 sha1;
    benchmark::DoNotOptimize(sha1.hash_file(path));
    sha1.final();
  }
  file_bytes_processed(state);
}

// md5sum of the file, its output thrown away; the wall time of the whole process.
double md5sum_seconds(const std::filesystem::path& path) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child opens /dev/null as its descriptor 1; the output of this process is not touched.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const std::string name = path.string();
  // The list must end in a null pointer, and name has to outlive the spawn because argv points
  // into it.
  char* argv[] = {const_cast<char*>("md5sum"), const_cast<char*>(name.c_str()), nullptr};
  // Started before the spawn, so creating the process and loading md5sum count as part of its
  // time.
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  // Looks md5sum up in PATH, and reports failure through its return value.
  if (posix_spawnp(&pid, "md5sum", &actions, nullptr, argv, environ) != 0) throw std::runtime_error("no md5sum");
  // Waiting for the child makes the elapsed time cover its whole run and also reaps it.
  int status = 0;
  ::waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Opening the stream is inside the timing, as it is for the passes that open the file themselves.
double all_three_seconds(const std::filesystem::path& path) {
  const auto start = std::chrono::steady_clock::now();
  file_stream stream(path);
  benchmark::DoNotOptimize(stream_checksums(stream, {true, true, true}));
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The three passes one after the other, each reading the file itself.
double three_passes_seconds(const std::filesystem::path& path) {
  const auto start = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(file_crc32(path));
  benchmark::DoNotOptimize(md5_file(path));
  CSHA1 sha1;
  sha1.reset();
  benchmark::DoNotOptimize(sha1.hash_file(path));
  sha1.final();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times ours and md5sum within each iteration and swaps their order every time, so that neither
// always profits from running second.
template <double (*ours_seconds)(const std::filesystem::path&)>
void file_against_md5sum(benchmark::State& state) {
  const auto& path = page_cached_file();
  double ours = 0, md5sum = 0;
  bool ours_first = true;
  for (auto _ : state) {
    if (ours_first) ours += ours_seconds(path);
    md5sum += md5sum_seconds(path);
    if (!ours_first) ours += ours_seconds(path);
    ours_first = !ours_first;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_ms"] = ours * 1e3 / n;
  state.counters["md5sum_ms"] = md5sum * 1e3 / n;
  // A ratio of the totals: 6 s of ours against 12 s of md5sum over 6 iterations gives 1000 ms,
  // 2000 ms and 0.5. Below 1 means ours took less time.
  state.counters["x_md5sum"] = ours / md5sum;
}

BENCHMARK(crc32_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(crc32_ours_slicing8)->Unit(benchmark::kMillisecond);
BENCHMARK(crc32_zlib)->Unit(benchmark::kMillisecond);
BENCHMARK(md5_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(md5_openssl)->Unit(benchmark::kMillisecond);
BENCHMARK(sha1_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(sha1_ours_portable)->Unit(benchmark::kMillisecond);
BENCHMARK(sha1_openssl)->Unit(benchmark::kMillisecond);
BENCHMARK(file_crc32_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(file_crc32_zlib)->Unit(benchmark::kMillisecond);
BENCHMARK(file_md5_ours)->Unit(benchmark::kMillisecond);
// Without Name the report would show the template expression.
BENCHMARK(file_openssl<EVP_md5>)->Name("file_md5_openssl")->Unit(benchmark::kMillisecond);
BENCHMARK(file_sha1_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(file_openssl<EVP_sha1>)->Name("file_sha1_openssl")->Unit(benchmark::kMillisecond);
// Six iterations, an even number, give each order three turns. Real time is needed because md5sum
// works in another process, whose CPU time is not counted here.
BENCHMARK(file_against_md5sum<all_three_seconds>)
    ->Name("file_OneReadAgainstMd5sum")
    ->Iterations(6)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(file_against_md5sum<three_passes_seconds>)
    ->Name("file_ThreePassesAgainstMd5sum")
    ->Iterations(6)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvbook

int main(int argc, char** argv) {
  // Context has to be added before the benchmarks run to appear in the report's header, where it
  // tells which instructions the figures were measured with.
  benchmark::AddCustomContext("cpu_pclmulqdq", kelvbook::this_cpu().pclmulqdq ? "yes" : "no");
  benchmark::AddCustomContext("cpu_sha", kelvbook::this_cpu().sha ? "yes" : "no");
  benchmark::Initialize(&argc, argv);
  // Initialize has already taken its own flags out of argv, so whatever is left is a mistyped or
  // unknown option.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
