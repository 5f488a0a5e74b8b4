/*
 * Compares the combined pass, which works out several checksums from one reading of a stream, with
 * the separate passes over a file of the same bytes. An in-memory stream stands in for the file
 * and can deliver short reads, end early or report an error. A checksum that was not chosen stays
 * without a value, and so do all three when the stream breaks off or another pass is running.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "kelvbook/intake/checksum_pass_guard.h"
#include "kelvbook/intake/checksum_set.h"
#include "kelvbook/intake/crc32.h"
#include "kelvbook/tests/intake/test_files.h"

namespace kelvbook {
namespace {

// Bytes in memory, handed out in reads of at most `piece` bytes; from `cut` on the stream
// brings nothing more (a file that shrank), and with `fail` it reports an error there.
class memory_stream : public byte_stream {
 public:
  explicit memory_stream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)), cut_(bytes_.size()) {}

  // The default sets no limit on a read.
  std::size_t piece = SIZE_MAX;
  bool fail = false;
  // To be set before the first read. size() goes on reporting the full length, as for a file that
  // shrank after its size was taken.
  void cut_at(std::size_t at) { cut_ = at; }

  std::uint64_t size() const override { return bytes_.size(); }
  std::uint64_t position() const override { return position_; }
  bool failed() const override { return failed_; }
  // The span points into bytes_ and is valid only as long as the stream lives.
  std::span<const std::uint8_t> read(std::size_t count) override {
    // The inner minimum keeps the unsigned subtraction from wrapping around should the position
    // lie beyond the cut.
    const std::size_t n = std::min({count, piece, cut_ - std::min(cut_, position_)});
    // A read shortened by `piece` alone is no error; it must also have reached the cut.
    if (n < count && position_ + n >= cut_ && fail) failed_ = true;
    std::span<const std::uint8_t> out(bytes_.data() + position_, n);
    position_ += n;
    return out;
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t cut_;
  std::size_t position_ = 0;
  bool failed_ = false;
};

// What the single passes give for the same file.
struct single_passes {
  std::string crc32, md5, sha1;
};

// Writes a real file, because the single passes take a path and not a stream.
single_passes singles(const std::vector<std::uint8_t>& bytes) {
  temp_folder folder;
  const auto file = folder.write("f.bin", bytes);
  return {crc32_text(file), md5_text(file), sha1_text(file)};
}

TEST(ChecksumSet, EveryChoiceGivesWhatTheSinglePassesGive) {
  // around the block size of the shared read (256 KiB), and reads that come in odd pieces
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{1024}, std::size_t{262143},
                                 std::size_t{262144}, std::size_t{262145}, std::size_t{9 * 262144 + 77}}) {
    const auto bytes = pattern_bytes(size);
    const single_passes expected = singles(bytes);
    // Runs through the seven non-empty choices: bit 0 is CRC-32, bit 1 MD5 and bit 2 SHA-1, so 5
    // asks for CRC-32 and SHA-1.
    for (int bits = 1; bits < 8; ++bits) {
      const checksum_choice which{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
      SCOPED_TRACE(::testing::Message() << size << " bytes, choice " << bits);
      memory_stream stream(bytes);
      // No read returns a whole 256 KiB block, so the pass has to carry on after short reads
      // instead of taking one for the end.
      stream.piece = 1000;
      const checksum_set got = stream_checksums(stream, which);
      EXPECT_EQ(got.crc32 ? crc32_to_hex(*got.crc32) : "", which.crc32 ? expected.crc32 : "");
      EXPECT_EQ(got.md5.value_or(""), which.md5 ? expected.md5 : "");
      EXPECT_EQ(got.sha1.value_or(""), which.sha1 ? expected.sha1 : "");
      EXPECT_EQ(stream.position(), size);
    }
  }
}

TEST(ChecksumSet, FileThatShrinksOrFailsWhileReadGetsNoChecksum) {
  const checksum_choice all{true, true, true};
  for (const bool fail : {false, true}) {
    // Cuts before the first byte, inside the first block and exactly on a block boundary, where no
    // block is left half filled to give the loss away.
    for (const std::size_t cut : {std::size_t{0}, std::size_t{5000}, std::size_t{3 * 262144}}) {
      SCOPED_TRACE(::testing::Message() << "cut at " << cut << (fail ? " with an error" : ""));
      memory_stream stream(pattern_bytes(4 * 262144));
      stream.cut_at(cut);
      stream.fail = fail;
      const checksum_set got = stream_checksums(stream, all);
      // Without the error flag, only the byte count falling short of size() tells that data is
      // missing.
      EXPECT_FALSE(got.crc32 || got.md5 || got.sha1);
    }
  }
}

TEST(ChecksumSet, DisplaysMoveForTheChosenChecksumsTogether) {
  const auto bytes = random_bytes(6 * 262144 + 5, 3);
  for (const checksum_choice which : {checksum_choice{true, false, false}, checksum_choice{false, true, true},
                                      checksum_choice{true, true, true}}) {
    SCOPED_TRACE(which.count());
    recorded_progress progress;
    progress.overall = 1000;
    progress.file = 7;
    memory_stream stream(bytes);
    ASSERT_TRUE(stream_checksums(stream, which, &progress).md5.has_value() == which.md5);
    ASSERT_FALSE(progress.steps.empty());
    EXPECT_GT(progress.messages, 0);
    int last = 0;
    for (const auto& s : progress.steps) {
      EXPECT_GE(s.checksum, last);
      EXPECT_LE(s.checksum, 100);
      // The overall and file displays advance once per chosen checksum: with all three at 50
      // percent they stand at 1000 + 150 and 7 + 150.
      EXPECT_EQ(s.overall, 1000 + which.count() * s.checksum);
      EXPECT_EQ(s.file, 7 + which.count() * s.checksum);
      last = s.checksum;
    }
  }
  recorded_progress hidden;
  hidden.shown = false;
  memory_stream stream(bytes);
  EXPECT_TRUE(stream_checksums(stream, {true, true, true}, &hidden).sha1.has_value());
  EXPECT_TRUE(hidden.steps.empty());
}

TEST(ChecksumSet, NoSecondPassWhileOneRuns) {
  // Held by the test itself in place of a running pass, until the end of the scope.
  const checksum_pass_guard running;
  memory_stream stream(pattern_bytes(100));
  const checksum_set got = stream_checksums(stream, {true, true, true});
  EXPECT_FALSE(got.crc32 || got.md5 || got.sha1);
}

}  // namespace
}  // namespace kelvbook
