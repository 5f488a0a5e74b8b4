/*
 * Tests MD5 on the published messages, on input fed in pieces and on the conversion between words
 * and bytes. The helpers take a context through its required order: initialise, update any number
 * of times, finish, then read the digest.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kelvbook/intake/md5.h"
#include "kelvbook/tests/intake/test_files.h"

namespace kelvbook {
namespace {

// `piece` must not be 0 for non-empty data, or the loop would never advance. The last piece is cut
// to what is left.
std::string md5_of(const std::uint8_t* data, std::size_t length, std::size_t piece) {
  md5_context context;
  md5_context_init(context);
  for (std::size_t done = 0; done < length; done += piece)
    md5_update(context, data + done, std::min(piece, length - done));
  md5_final(context);
  return md5_digest_to_hex(md5_context_digest(context));
}

std::string md5_of(const std::string& text) {
  // A piece longer than the text puts it all into one update; the empty text makes no update call
  // at all.
  return md5_of(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), text.size() + 1);
}

TEST(Md5, TestSuiteOfTheStandard) {
  const struct {
    const char* message;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) EXPECT_EQ(md5_of(c.message), c.digest) << '"' << c.message << '"';
}

TEST(Md5, PiecesOfAnySizeGiveTheDigestOfTheWhole) {
  const auto data = random_bytes(5000, 7);
  const std::string whole = md5_of(data.data(), data.size(), data.size());
  // 63, 64 and 65 lie around the 64-byte block, 1 and 3 fill a block over many calls, and 1024
  // brings 16 blocks at once.
  for (const std::size_t piece : {1, 3, 55, 56, 63, 64, 65, 1024})
    EXPECT_EQ(md5_of(data.data(), data.size(), piece), whole) << "pieces of " << piece;
}

TEST(Md5, WordsAndBytesAreLittleEndian) {
  const std::uint32_t words[2] = {0x04030201u, 0xDDCCBBAAu};
  std::uint8_t bytes[8];
  // The length counts bytes, not words: 8 for two words.
  md5_encode(bytes, words, 8);
  const std::uint8_t expected[8] = {1, 2, 3, 4, 0xAA, 0xBB, 0xCC, 0xDD};
  EXPECT_EQ(0, std::memcmp(bytes, expected, 8));
  std::uint32_t back[2] = {};
  md5_decode(back, bytes, 8);
  EXPECT_EQ(back[0], words[0]);
  EXPECT_EQ(back[1], words[1]);
}

TEST(Md5DeathTest, LengthThatIsNoMultipleOfFourIsFatal) {
  // This style runs the test binary anew for the child process instead of only forking, which
  // matters once threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::uint32_t words[2] = {1, 2};
  std::uint8_t bytes[8];
  // 6 bytes are one and a half words; the second argument must match what the dying child writes
  // to its error output.
  EXPECT_DEATH(md5_encode(bytes, words, 6), "nLength % 4 == 0");
}

}  // namespace
}  // namespace kelvbook
