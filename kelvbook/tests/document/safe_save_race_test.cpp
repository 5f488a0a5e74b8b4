// Two processes saving one list file in loops, killed at random moments: the file is always
// the whole of one list or of the other, and a killed save leaves at most one temporary file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <new>
#include <random>
#include <string>
#include <thread>

#include "kelvbook/document/list_file.h"
#include "kelvbook/tests/test_support.h"

namespace kelvbook {
namespace {

using testing::read_bytes;
using testing::temp_folder;

// A list of `count` series whose synopses make it a few MiB, so that a save writes it in
// several pieces and a kill or a second writer often meets one halfway.
series_list big_list(char letter, int count) {
  series_list list;
  for (int i = 0; i < count; ++i) {
    object s;
    s.set_title(std::string(1, letter) + " series " + std::to_string(i));
    s.set_synopsis({std::string(2000, letter), std::to_string(i)});
    list.push_back(std::move(s));
  }
  return list;
}

// The file's bytes in one read (the byte-by-byte stream of read_bytes is slow under the
// sanitizers, and the loops below read the file as often as they can).
std::string whole_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::string bytes(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

// What the writers did, in memory the test shares with them.
struct save_counts {
  std::atomic<long> saved{0};
  std::atomic<long> refused{0};
};

pid_t start_save_loop(const std::string& path, const series_list& list, save_counts* counts) {
  pid_t pid = ::fork();
  if (pid != 0) return pid;
  for (;;) {
    if (write_list_file(path, list))
      ++counts->saved;
    else
      ++counts->refused;
  }
}

TEST(SafeSaveRace, TwoSaveLoopsKilledAtRandomLeaveOneWholeListAndOneTemporaryAtMost) {
  temp_folder dir;
  const std::string path = dir.file("list.ostrig");
  const series_list list_a = big_list('a', 1500), list_b = big_list('b', 1000);
  const std::string bytes_a = list_file_text(list_a), bytes_b = list_file_text(list_b);
  ASSERT_TRUE(write_list_file(path, list_a));

  void* shared = ::mmap(nullptr, sizeof(save_counts), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  auto* counts = new (shared) save_counts;

  std::mt19937 random(48);
  constexpr int rounds = 100;
  int reads = 0, torn_reads = 0, torn_after_kill = 0, too_many_temporaries = 0;
  for (int round = 0; round < rounds; ++round) {
    pid_t a = start_save_loop(path, list_a, counts);
    pid_t b = start_save_loop(path, list_b, counts);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    // Every version put in place while they run is one whole list. They run for a random
    // while, and at least until one more save was put in place (on a busy machine a save
    // may take longer than that while; a minute at most).
    const long saved_before = counts->saved;
    const auto started = std::chrono::steady_clock::now();
    const auto until = started + std::chrono::milliseconds(5 + random() % 60);
    for (;;) {
      const std::string now = whole_file(path);
      ++reads;
      if (now != bytes_a && now != bytes_b) ++torn_reads;
      const auto t = std::chrono::steady_clock::now();
      if ((t >= until && counts->saved > saved_before) || t >= started + std::chrono::minutes(1)) break;
    }
    // Both killed, in either order, a moment apart.
    ::kill(round % 2 ? a : b, SIGKILL);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 2000));
    ::kill(round % 2 ? b : a, SIGKILL);
    ASSERT_EQ(::waitpid(a, nullptr, 0), a);
    ASSERT_EQ(::waitpid(b, nullptr, 0), b);
    const std::string left = whole_file(path);
    if (left != bytes_a && left != bytes_b) ++torn_after_kill;
    std::size_t files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++files;
    if (files > 2) ++too_many_temporaries;
  }
  const std::string figures = std::to_string(rounds) + " rounds, " + std::to_string(counts->saved) + " saves, " +
                              std::to_string(counts->refused) + " refused, " + std::to_string(reads) + " reads";
  std::printf("%s\n", figures.c_str());
  EXPECT_EQ(torn_reads, 0) << figures;
  EXPECT_EQ(torn_after_kill, 0) << figures;
  EXPECT_EQ(too_many_temporaries, 0) << figures;
  // A save that meets another one waits for it rather than failing.
  EXPECT_EQ(counts->refused, 0) << figures;
  EXPECT_GE(counts->saved, rounds) << figures;

  // The next save takes a killed save's temporary file over and leaves the list alone.
  ASSERT_TRUE(write_list_file(path, list_b));
  EXPECT_EQ(read_bytes(path), bytes_b);
  std::size_t files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++files;
  EXPECT_EQ(files, 1u);
  ::munmap(shared, sizeof(save_counts));
}

}  // namespace
}  // namespace kelvbook
