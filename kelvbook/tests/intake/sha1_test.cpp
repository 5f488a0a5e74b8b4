/*
 * Tests SHA-1 on the published messages, the text forms of its digest, and the transform that uses
 * SHA instructions against the portable one. The hashing helpers finish the object before asking
 * for the report, and the report is added to a text that starts empty. The transform test goes
 * below that level and compares the five state words directly.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "kelvbook/intake/sha1.h"
#include "kelvbook/intake/sha1_shani.h"
#include "kelvbook/tests/intake/test_files.h"

namespace kelvbook {
namespace {

// `piece` must not be 0 for non-empty data. Type 0 reports hexadecimal bytes and type 1 decimal
// ones.
std::string sha1_of(const std::uint8_t* data, std::size_t length, std::size_t piece, int type = 0) {
  CSHA1 sha1;
  for (std::size_t done = 0; done < length; done += piece) sha1.update(data + done, std::min(piece, length - done));
  sha1.final();
  std::string report;
  sha1.report_hash(report, type);
  return report;
}

std::string sha1_of(const std::string& text, int type = 0) {
  return sha1_of(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), text.size() + 1, type);
}

TEST(Sha1, VectorsOfTheStandard) {
  EXPECT_EQ(sha1_of("abc"), "A9 99 3E 36 47 06 81 6A BA 3E 25 71 78 50 C2 6C 9C D0 D8 9D");
  EXPECT_EQ(sha1_of(""), "DA 39 A3 EE 5E 6B 4B 0D 32 55 BF EF 95 60 18 90 AF D8 07 09");
  // 56 bytes: with the padding byte and the 8-byte length they no longer fit into one 64-byte
  // block, so finishing needs a second.
  EXPECT_EQ(sha1_of("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "84 98 3E 44 1C 3B D2 6E BA AE 4A A1 F9 51 29 E5 E5 46 70 F1");
  // A million times "a", fed in pieces that straddle the block boundaries.
  const std::vector<std::uint8_t> a(1000000, 'a');
  // A piece of 997 bytes is 15 blocks and 37 bytes, so the fill level of the buffer shifts with
  // each call.
  EXPECT_EQ(sha1_of(a.data(), a.size(), 997), "34 AA 97 3C D4 C4 DA A4 F6 1E EB 2B DB AD 27 31 65 34 01 6F");
}

TEST(Sha1, ReportTypes) {
  const std::string hex = sha1_of("abc", 0);
  // 20 bytes of two digits and 19 spaces between them, with none at the end.
  EXPECT_EQ(hex.size(), 59u);
  // The same digest in decimal and without padding: A9 is 169 and 06 is plain 6.
  EXPECT_EQ(sha1_of("abc", 1), "169 153 62 54 71 6 129 106 186 62 37 113 120 80 194 108 156 208 216 157");
  for (const int other : {2, -1, 99})
    EXPECT_EQ(sha1_of("abc", other), "Error: Unknown report type!") << "type " << other;

  // Types 0 and 1 add to what the text already holds; any other type replaces it.
  CSHA1 sha1;
  sha1.final();
  std::string report = "SHA1: ";
  sha1.report_hash(report, 0);
  EXPECT_EQ(report, "SHA1: DA 39 A3 EE 5E 6B 4B 0D 32 55 BF EF 95 60 18 90 AF D8 07 09");
  sha1.report_hash(report, 2);
  EXPECT_EQ(report, "Error: Unknown report type!");
}

// A processor without SHA instructions never takes that path: there the test only says so.
TEST(Sha1, ShaInstructionsMatchThePortableTransform) {
  std::printf("SHA-1 paths tested on this processor: portable%s\n", sha1_shani_available() ? ", SHA instructions" : "");
  if (!sha1_shani_available()) {
    std::printf("SHA-1 paths this processor cannot run: SHA instructions\n");
    return;
  }
  const auto data = random_bytes(64 * 300, 11);
  for (const std::size_t blocks : {1, 2, 17, 300}) {
    std::uint32_t portable[5] = {0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210, 0xF0E1D2C3};
    std::uint32_t accelerated[5];
    // Both transforms must start from the same state, as each overwrites its own with the result.
    std::memcpy(accelerated, portable, sizeof portable);
    CSHA1 sha1;
    // The portable transform takes one 64-byte block per call and carries the state on in the
    // array; the accelerated one below takes all blocks in a single call.
    for (std::size_t i = 0; i < blocks; ++i) sha1.transform(portable, data.data() + 64 * i);
    sha1_blocks_shani(accelerated, data.data(), blocks);
    EXPECT_EQ(0, std::memcmp(portable, accelerated, sizeof portable)) << blocks << " blocks";
  }
}

}  // namespace
}  // namespace kelvbook
