// Shared helpers of the document tests: a recording host, temporary folders, file bytes.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kelvbook/document/list_file.h"

namespace kelvbook::testing {

// Binary mode keeps line ends as they are. A file that cannot be opened reads as an empty string,
// the same as an empty file.
inline std::string read_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void write_bytes(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Without TEST_SOURCE_DIR the path is relative to the working directory: "a.bin" becomes
// "./fixtures/a.bin".
inline std::filesystem::path fixture(const std::string& name) {
  const char* dir = std::getenv("TEST_SOURCE_DIR");
  return std::filesystem::path(dir ? dir : ".") / "fixtures" / name;
}

// A fresh folder under the system's temporary folder, removed at the end.
class temp_folder {
 public:
  temp_folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kbdoc.XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    // mkdtemp overwrites the six X in place and needs a terminated, writable buffer; the range
    // copied from the string leaves its NUL out.
    name.push_back('\0');
    path_ = ::mkdtemp(name.data());
  }
  ~temp_folder() {
    std::error_code ec;
    // A test may have taken away write permission on the folder, and then its entries could not be
    // removed. The error_code forms report failure without throwing from the destructor.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  // The object owns this folder, so pass it by reference: a copy would delete the folder at the
  // end of its own life.
  std::filesystem::path path_;
};

// Records every call of the reader and writer hosts in order.
class recording_host : public list_read_host, public list_write_host {
 public:
  // Position updates and added group names leave no entry here; they go to last_position and
  // groups_added, so their order relative to the other calls is not kept.
  std::vector<std::string> calls;
  // -1 means the call never came, which a maximum or position of 0 could not tell.
  int progress_maximum = -1;
  int last_position = -1;
  std::vector<std::string> groups_added;
  std::size_t grid_rows = 0;
  list_summary summary;
  int overdue = 0;

  void not_a_list(const std::string&) override { calls.push_back("not_a_list"); }
  void progress_show(int maximum) override {
    progress_maximum = maximum;
    calls.push_back("progress_show");
  }
  void progress_position(int position) override { last_position = position; }
  void progress_hide() override { calls.push_back("progress_hide"); }
  void group_name_added(const std::string& name) override { groups_added.push_back(name); }
  void refill_grid(const series_list& list) override {
    grid_rows = list.size();
    calls.push_back("refill_grid");
  }
  void show_summary(const list_summary& s) override {
    summary = s;
    calls.push_back("show_summary");
  }
  void list_opened(const std::string&, const list_summary&) override { calls.push_back("list_opened"); }
  void overdue_lendings(int count) override {
    overdue = count;
    calls.push_back("overdue_lendings");
  }
  void update_recent_files(const std::string&) override { calls.push_back("update_recent_files"); }
};

// A fixed day, so that results worked out from it do not change with the clock.
inline const list_date test_today{15, 6, 2025};

}  // namespace kelvbook::testing
