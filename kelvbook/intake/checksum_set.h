#pragma once
// The checksums of a dropped file from one read: CRC-32, MD5 and SHA-1 together.

#include <cstdint>
#include <optional>
#include <string>

#include "kelvbook/intake/checksum_progress.h"
#include "kelvbook/intake/file_stream.h"

namespace kelvbook {

struct checksum_choice {
  bool crc32 = false;
  bool md5 = false;
  bool sha1 = false;
  int count() const { return int(crc32) + int(md5) + int(sha1); }
};

// Each result as the single passes give it (the CRC register, MD5 as 32 lower-case digits, SHA-1
// as its type-0 report); empty when not chosen or not computed.
struct checksum_set {
  std::optional<std::uint32_t> crc32;
  std::optional<std::string> md5;
  std::optional<std::string> sha1;
};

// Reads the stream from its position to the size it has now, once, and feeds every chosen
// checksum: CRC-32 on this thread, MD5 and SHA-1 each on a thread of its own. Between blocks
// the displays move for the chosen checksums together (checksum display to the percentage done
// by all of them, the other two to their starting positions plus that percentage times the
// number chosen) and pending messages are handled. Gives no checksum at all when a read brings
// fewer bytes than the stream still promised (the file shrank, an I/O error) and when another
// checksum pass is running.
checksum_set stream_checksums(byte_stream& stream, checksum_choice which, checksum_progress* progress = nullptr);

}  // namespace kelvbook
