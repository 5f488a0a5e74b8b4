#pragma once
// SHA-1 message digest (FIPS 180-1) and the SHA-1 pass over a file.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "kelvbook/intake/checksum_progress.h"
#include "kelvbook/intake/file_stream.h"

namespace kelvbook {

class CSHA1 {
 public:
  CSHA1();
  // Resets, which also wipes the state.
  virtual ~CSHA1();
  // The workspace pointer refers to the object's own workspace: not to be copied.
  CSHA1(const CSHA1&) = delete;
  CSHA1& operator=(const CSHA1&) = delete;

  // State to the initial values, length to 0.
  void reset();
  // Adds bytes to the message; every full 64-byte block goes through the block transform
  // (on the SHA instructions when the processor has them).
  void update(const std::uint8_t* data, std::size_t length);
  // The 80 steps over one block, portable code.
  void transform(std::uint32_t state[5], const std::uint8_t buffer[64]);
  // Pads, appends the length, writes the digest and wipes everything else.
  void final();

  // Hashes a whole file in blocks of 8,000 bytes. After full block i the displays show
  // (i + 1) / (full blocks + 1) * 100, and the main form is repainted at blocks 0, 100, 200 ...
  // and at the last full block. False when the file cannot be opened or read to its length
  // (it shrank, an I/O error), and when another checksum pass is running; run final() anyway.
  bool hash_file(const std::filesystem::path& name, checksum_progress* progress = nullptr);
  // The same over a stream from its start (hash_file opens the file and calls this).
  bool hash_stream(byte_stream& stream, checksum_progress* progress = nullptr);

  // Appends the digest to `report`: type 0 as 20 upper-case hexadecimal pairs separated by
  // blanks, type 1 as 20 decimal numbers separated by blanks; any other type replaces the
  // text with "Error: Unknown report type!".
  void report_hash(std::string& report, int type = 0) const;

 private:
  void transform_blocks(const std::uint8_t* data, std::size_t blocks);

  std::uint32_t m_state[5];
  std::uint32_t m_count[2];  // message length in bits, low word first
  std::uint8_t m_buffer[64];
  std::uint8_t m_digest[20];
  std::uint32_t m_workspace[16];  // the block as sixteen words, worked on in place
  std::uint32_t* m_block;
};

}  // namespace kelvbook
