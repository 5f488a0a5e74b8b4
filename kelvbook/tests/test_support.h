// Helpers shared by all of kelvbook's tests: a private temporary folder, file bytes in and
// out, and the fixtures beside a test's sources.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kelvbook::testing {

inline std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes `bytes` to `path`, making its folders first. A file that cannot be written stops
// the test with an exception rather than leaving it to test a file that is not there.
inline void write_bytes(const std::filesystem::path& path, std::string_view bytes) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// The lines, each ended by CR LF.
inline std::string crlf(std::initializer_list<std::string_view> lines) {
  std::string out;
  for (auto l : lines) (out += l) += "\r\n";
  return out;
}

// A file of the folder "fixtures" beside the test's sources.
inline std::filesystem::path fixture(const std::string& name) {
  const char* dir = std::getenv("TEST_SOURCE_DIR");
  return std::filesystem::path(dir != nullptr ? dir : ".") / "fixtures" / name;
}

// A fresh folder of its own below the test's build folder (the system's temporary folder
// outside ctest), named after the running test; removed with everything in it at the end.
class temp_folder {
 public:
  temp_folder() : temp_folder(default_parent()) {}
  // Below the given folder instead (a test whose child gives up root needs a place every user
  // can reach; the build folder may lie in a home folder only its owner may enter).
  explicit temp_folder(const std::filesystem::path& parent) {
    std::filesystem::create_directories(parent);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info != nullptr ? std::string(info->test_suite_name()) + "_" + info->name() : "kelvbook";
    std::replace(name.begin(), name.end(), '/', '_');  // the names of parameterized tests have slashes
    std::string pattern = (parent / (name + ".XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
      throw std::runtime_error("cannot make a temporary folder in " + parent.string() + ": " + std::strerror(errno));
    path_ = pattern;
  }
  ~temp_folder() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);  // a test may have locked it
    std::filesystem::remove_all(path_, ignored);
  }
  temp_folder(const temp_folder&) = delete;
  temp_folder& operator=(const temp_folder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

  // Writes a file into the folder and gives its path.
  std::filesystem::path write(const std::string& name, std::string_view bytes) const {
    write_bytes(path_ / name, bytes);
    return path_ / name;
  }
  std::filesystem::path write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    return write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }

 private:
  static std::filesystem::path default_parent() {
    const char* base = std::getenv("TEST_BINARY_DIR");
    return base != nullptr && *base != '\0' ? std::filesystem::path(base) / "scratch"
                                            : std::filesystem::temp_directory_path();
  }

  std::filesystem::path path_;
};

}  // namespace kelvbook::testing
