// Installing a layout package of many small files: the time per file of the whole
// installation (reading the package, the look-ups, the copies and the flush to disk).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kelvbook/publish/layout_install.h"

namespace {

namespace fs = std::filesystem;

// Standard base64 with padding: three bytes become four characters, and a rest of one or two bytes
// is filled up with '='. "M" gives "TQ==" and "Ma" gives "TWE=".
std::string base64(std::string_view in) {
  static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 3 <= in.size(); i += 3) {
    // Without the casts a byte above 127 would be sign-extended where char is signed and overwrite
    // its neighbours' bits.
    const unsigned v = (unsigned char)in[i] << 16 | (unsigned char)in[i + 1] << 8 | (unsigned char)in[i + 2];
    for (int s = 18; s >= 0; s -= 6) out += abc[(v >> s) & 63];
  }
  if (const std::size_t rest = in.size() - i) {
    const unsigned v = (unsigned char)in[i] << 16 | (rest == 2 ? (unsigned char)in[i + 1] << 8 : 0);
    out += abc[(v >> 18) & 63];
    out += abc[(v >> 12) & 63];
    out += rest == 2 ? abc[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// A package of `files` pages of about 200 bytes in `folders` folders, below `dir`.
std::string make_package(const fs::path& dir, int files, int folders) {
  // Each line is encoded on its own and ended with CRLF, the header first.
  std::string text = base64(kelvbook::layout_package_header) + "\r\n";
  auto line = [&text](const std::string& l) { text += base64(l) + "\r\n"; };
  line("<layout:name>big</layout:name>");
  line("<layout:files>");
  // Needs at least one folder: this loop also creates dir itself, and the files below are dealt
  // out modulo folders.
  for (int k = 0; k < folders; ++k) {
    line("<dir>part" + std::to_string(k) + "</dir>");
    fs::create_directories(dir / ("part" + std::to_string(k)));
  }
  for (int i = 0; i < files; ++i) {
    // With 10 folders, file 12 becomes part2/page12.html.
    const std::string entry = "part" + std::to_string(i % folders) + "/page" + std::to_string(i) + ".html";
    line("<file>" + entry + "</file>");
    std::ofstream(dir / entry) << "<html>" << std::string(200, 'x') << i << "</html>";
  }
  line("</layout:files>");
  std::ofstream(dir / "big.lyt", std::ios::binary) << text;
  return (dir / "big.lyt").string();
}

void InstallManySmallFiles(benchmark::State& state) {
  const int files = static_cast<int>(state.range(0));
  const int folders = static_cast<int>(state.range(1));
  // The process id keeps simultaneous runs apart.
  const fs::path dir = fs::temp_directory_path() / ("kelvbook_install_bench_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  const std::string package = make_package(dir / "incoming", files, folders);
  int round = 0;
  for (auto _ : state) {
    // Every round installs into a new, empty program folder; making and deleting it stays outside
    // the timing.
    state.PauseTiming();
    const std::string program = (dir / ("program" + std::to_string(round++))).string() + "/";
    fs::create_directories(program + "layouts");
    std::vector<kelvbook::layout> installed;
    state.ResumeTiming();
    const auto r = kelvbook::install_layout_package(program, package, installed, {});
    if (r.status != kelvbook::layout_install_status::installed) state.SkipWithError("not installed");
    state.PauseTiming();
    fs::remove_all(program);
    state.ResumeTiming();
  }
  fs::remove_all(dir);
  // Inverting the rate gives time over value: 2000 files in one iteration of 4 s have the value 2,
  // hence 2 ms per file.
  state.counters["ms_per_file"] = benchmark::Counter(static_cast<double>(files) * 1e-3 * state.iterations(),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// The second case puts 1990 files in each folder. Real time includes waiting for the disk, which
// CPU time would leave out.
BENCHMARK(InstallManySmallFiles)->Args({2000, 1})->Args({19900, 10})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
