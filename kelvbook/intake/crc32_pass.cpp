#include "kelvbook/intake/crc32_pass.h"

#include <algorithm>

#include "kelvbook/intake/checksum_pass_guard.h"
#include "kelvbook/intake/crc32.h"

namespace kelvbook {

namespace {

constexpr std::size_t crc_block_bytes = 8192;

int crc_percentage(std::uint64_t position, std::uint64_t size) {
  if (size > 1024) {
    size /= 1024;
    position /= 1024;
  }
  return static_cast<int>(position * 100 / size);
}

}  // namespace

std::optional<std::uint32_t> stream_crc32(byte_stream& stream, checksum_progress* progress) {
  const checksum_pass_guard guard;
  if (!guard.engaged()) return std::nullopt;

  std::uint32_t reg = crc32_start;
  const std::uint64_t size_at_start = stream.size();
  progress_steps steps(progress);
  for (;;) {
    const std::uint64_t size = stream.size();
    const std::uint64_t position = stream.position();
    if (position == size) break;
    if (position < size) steps.show(crc_percentage(position, size));

    // Past the end (the file shrank under us) nothing more is promised, so nothing may come.
    const std::uint64_t promised =
        position < size ? std::min<std::uint64_t>(crc_block_bytes, size - position) : crc_block_bytes;
    const auto block = stream.read(crc_block_bytes);
    if (block.size() < promised || stream.failed()) return std::nullopt;
    reg = crc32_update(reg, block.data(), block.size());
    steps.process_pending_messages();
  }
  // A file that shrank below the size it had when the pass began has no checksum either.
  if (stream.position() < size_at_start) return std::nullopt;
  return ~reg;
}

std::optional<std::uint32_t> file_crc32(const std::filesystem::path& name, checksum_progress* progress) {
  file_stream stream(name);
  return stream_crc32(stream, progress);
}

}  // namespace kelvbook
