// Feeds inputs to a fuzz target's entry point outside libFuzzer, so that the test build
// replays its seeds and kept crash inputs under the sanitizers. Arguments are files or
// folders (every regular file below a folder, in name order). The name of each input goes
// out before it runs, so that a crash names the input that caused it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

bool collect(const fs::path& arg, std::vector<fs::path>& inputs) {
  std::error_code ec;
  if (fs::is_regular_file(arg, ec)) {
    inputs.push_back(arg);
    return true;
  }
  if (!fs::is_directory(arg, ec)) return false;
  std::vector<fs::path> found;
  for (fs::recursive_directory_iterator it(arg, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) found.push_back(it->path());
  if (ec) return false;
  std::sort(found.begin(), found.end());
  inputs.insert(inputs.end(), found.begin(), found.end());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE_OR_FOLDER...\n", argv[0]);
    return 2;
  }
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    if (!collect(argv[i], inputs)) {
      std::fprintf(stderr, "%s: no such file or folder\n", argv[i]);
      return 1;
    }
  }
  if (inputs.empty()) {
    std::fprintf(stderr, "no inputs found\n");
    return 1;
  }
  for (const fs::path& input : inputs) {
    std::ifstream in(input, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
      std::fprintf(stderr, "%s: cannot be read\n", input.c_str());
      return 1;
    }
    // A block of exactly the input's size, as libFuzzer hands over, so that a read past its
    // end is reported.
    const std::size_t size = bytes.size();
    const std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[size]);
    std::copy(bytes.begin(), bytes.end(), data.get());
    std::fprintf(stderr, "input %s (%zu bytes)\n", input.c_str(), size);
    std::fflush(stderr);
    LLVMFuzzerTestOneInput(data.get(), size);
  }
  std::fprintf(stderr, "%zu inputs ran\n", inputs.size());
  return 0;
}
