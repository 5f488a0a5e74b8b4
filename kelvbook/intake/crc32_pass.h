#pragma once
// The CRC-32 pass over a file, as the adding frame runs it for a dropped file.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "kelvbook/intake/checksum_progress.h"
#include "kelvbook/intake/file_stream.h"

namespace kelvbook {

// The CRC of the stream from its position to its end, read in blocks of 8,192 bytes. Before
// each block the displays show position * 100 / size (both in KiB for files over 1 KiB), so the
// pass starts at 0 and never shows 100 itself; after each block pending messages are handled.
// Gives nothing when a read brings fewer bytes than the stream still promised or the stream
// ends before the size it had at the start (the file shrank, an I/O error), and when another
// checksum pass is running.
std::optional<std::uint32_t> stream_crc32(byte_stream& stream, checksum_progress* progress = nullptr);

// Opens the file read-only and runs stream_crc32 over it. Throws file_open_error when the file
// cannot be opened.
std::optional<std::uint32_t> file_crc32(const std::filesystem::path& name, checksum_progress* progress = nullptr);

}  // namespace kelvbook
