#pragma once
// Files for the checksum tests: a private folder and contents of a known byte pattern.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kelvbook/intake/checksum_progress.h"
#include "kelvbook/tests/test_support.h"

namespace kelvbook {

using testing::temp_folder;

// Byte k is (131 k + 7 (k >> 8) + 11) mod 256: no period of 64 or 256.
std::vector<std::uint8_t> pattern_bytes(std::size_t count);
std::vector<std::uint8_t> random_bytes(std::size_t count, std::uint32_t seed);

// Records what a pass does to the displays, and lets a test act when the pass hands over control.
class recorded_progress : public checksum_progress {
 public:
  struct positions {
    int checksum, overall, file;
    bool operator==(const positions&) const = default;
  };

  bool shown = true;
  int overall = 0;  // positions the displays had when the pass started
  int file = 0;
  std::vector<positions> steps;
  int messages = 0;
  std::vector<std::size_t> repaints;  // number of steps shown at each repaint
  std::function<void()> on_messages;
  std::function<void()> on_repaint;

  std::vector<int> percentages() const;

  bool frame_shown() const override { return shown; }
  int overall_position() const override { return overall; }
  int file_position() const override { return file; }
  void set_positions(int checksum, int overall_pos, int file_pos) override {
    steps.push_back({checksum, overall_pos, file_pos});
  }
  void process_pending_messages() override {
    ++messages;
    if (on_messages) on_messages();
  }
  void repaint_main_form() override {
    repaints.push_back(steps.size());
    if (on_repaint) on_repaint();
  }
};

// The text the adding frame keeps for each checksum; empty when the pass gave none.
std::string crc32_text(const std::filesystem::path& file, checksum_progress* progress = nullptr);
std::string md5_text(const std::filesystem::path& file, checksum_progress* progress = nullptr);
// SHA-1 as the adding frame runs it: construct, reset, hash_file, final, report type 0.
std::string sha1_text(const std::filesystem::path& file, checksum_progress* progress = nullptr);

}  // namespace kelvbook
