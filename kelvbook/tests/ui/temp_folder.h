/*
 * Gives a test a scratch folder named after its suite and test, and reads and writes whole files
 * as raw bytes. The folder exists from the constructor to the destructor, so paths taken from it
 * are good only while the object lives.
 */
#pragma once
// A fresh folder under the test's build folder, removed again at the end of the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kelvbook::testing {

class temp_folder {
 public:
  temp_folder() {
    const char* base = std::getenv("TEST_BINARY_DIR");
    auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "_" + info->name() : "tmp";
    path_ = std::filesystem::path(base ? base : "/tmp") / "scratch" / name;
    // The name has no random part, so a run that was cut short leaves its files under the same
    // path; they must go before the folder is made again.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~temp_folder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline void write_bytes(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace kelvbook::testing
