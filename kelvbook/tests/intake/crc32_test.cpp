/*
 * Holds each CRC-32 implementation this processor can run to the byte-by-byte one, which is itself
 * tied to the published check value. The implementations share one signature and work on the raw
 * register, so they can be called through a table and chained. The last tests cover the
 * hexadecimal text and the reading of a stream from a position other than its start.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kelvbook/intake/crc32.h"
#include "kelvbook/intake/crc32_pass.h"
#include "kelvbook/tests/intake/test_files.h"

namespace kelvbook {
namespace {

using crc_path = std::uint32_t (*)(std::uint32_t, const std::uint8_t*, std::size_t);

struct named_path {
  const char* name;
  crc_path run;
};

// Every path this processor can run; the byte-by-byte one is the reference.
std::vector<named_path> runnable_paths() {
  std::vector<named_path> paths = {
      {"bytewise", crc32_update_bytewise}, {"slicing-by-8", crc32_update_slicing8}, {"dispatched", crc32_update}};
  // Added only after asking the processor, since calling a path whose instructions it lacks would
  // end the test program.
  if (crc32_clmul_available()) paths.push_back({"carry-less multiply", crc32_update_clmul});
  if (crc32_clmul_wide_available()) paths.push_back({"carry-less multiply, 512-bit", crc32_update_clmul_wide});
  return paths;
}

std::uint32_t crc_of(crc_path path, const std::string& text) {
  // The inversion belongs to the finished checksum, not to the register, so it is done once, after
  // the last byte.
  return ~path(crc32_start, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// Says in the test output which paths the tests below ran here and which this processor
// cannot run (those are never chosen here either, and are tested on processors that have
// them).
TEST(Crc32, PathsRunOnThisProcessor) {
  std::string names;
  for (const auto& path : runnable_paths()) names += (names.empty() ? "" : ", ") + std::string(path.name);
  std::string untested;
  if (!crc32_clmul_available()) untested = "carry-less multiply, ";
  if (!crc32_clmul_wide_available()) untested += "carry-less multiply, 512-bit, ";
  // Drops the ", " left at the end.
  if (!untested.empty()) untested.resize(untested.size() - 2);
  std::printf("CRC-32 paths tested on this processor: %s\n", names.c_str());
  if (!untested.empty()) std::printf("CRC-32 paths this processor cannot run: %s\n", untested.c_str());
  RecordProperty("crc32_paths", names);
  RecordProperty("crc32_paths_not_run", untested);
}

TEST(Crc32, StandardCheckValueOnEveryPath) {
  for (const auto& path : runnable_paths()) {
    SCOPED_TRACE(path.name);
    EXPECT_EQ(crc_of(path.run, "123456789"), 0xCBF43926u);
    // No byte changes the register, so the result is the inverted start value.
    EXPECT_EQ(crc_of(path.run, ""), 0u);
    // Long enough for the folding path, with a tail that is no multiple of 16.
    EXPECT_EQ(
        crc_of(path.run, "The quick brown fox jumps over the lazy dog. The quick brown fox jumps over."),
        crc_of(crc32_update_bytewise, "The quick brown fox jumps over the lazy dog. The quick brown fox jumps over."));
  }
}

TEST(Crc32, EveryPathMatchesTheReferenceOnRandomData) {
  // 131,072 bytes, so the longest length still fits at offsets 0 and 1 and is skipped at the
  // larger ones.
  const auto data = random_bytes(1 << 17, 2024);
  // Lengths on and next to multiples of 16, 64 and 256, where a path that works in wide steps
  // hands over to its tail.
  const std::size_t lengths[] = {0,   1,   7,   15,  16,  17,  63,  64,   65,   79,   127,  128,   129,   191,
                                 255, 256, 319, 320, 511, 512, 767, 1000, 4095, 8192, 8193, 65536, 131071};
  for (const auto& path : runnable_paths()) {
    SCOPED_TRACE(path.name);
    for (const std::size_t offset : {0, 1, 3, 8, 13}) {
      for (const std::size_t length : lengths) {
        if (offset + length > data.size()) continue;
        const std::uint8_t* p = data.data() + offset;
        // Starts from a register other than crc32_start, as in the middle of a longer run, and
        // compares raw registers.
        ASSERT_EQ(path.run(0x9E3779B9u, p, length), crc32_update_bytewise(0x9E3779B9u, p, length))
            << "offset " << offset << " length " << length;
      }
    }
    // Runs split anywhere give the register of one run.
    const std::uint32_t whole = path.run(crc32_start, data.data(), 100000);
    // 12,345 is 771 * 16 + 9, so the first run ends inside a 16-byte step and the second starts at
    // an odd offset.
    const std::uint32_t split =
        path.run(path.run(crc32_start, data.data(), 12345), data.data() + 12345, 100000 - 12345);
    EXPECT_EQ(split, whole);
  }
}

TEST(Crc32, TextIsEightUpperCaseHexDigits) {
  EXPECT_EQ(crc32_to_hex(0xCBF43926u), "CBF43926");
  // Leading zeros are kept, so the text has a fixed width.
  EXPECT_EQ(crc32_to_hex(0x1Au), "0000001A");
  EXPECT_EQ(crc32_to_hex(0), "00000000");
  EXPECT_EQ(crc32_to_hex(0xFFFFFFFFu), "FFFFFFFF");
}

TEST(Crc32, StreamIsReadFromItsPositionToItsEnd) {
  temp_folder folder;
  const std::string text = "skip123456789";
  const auto file = folder.write("offset.bin", std::vector<std::uint8_t>(text.begin(), text.end()));
  file_stream stream(file);
  // Leaves "123456789", whose checksum is the check value used above.
  stream.seek(4);
  EXPECT_EQ(stream_crc32(stream), std::optional<std::uint32_t>(0xCBF43926u));
}

}  // namespace
}  // namespace kelvbook
