/*
 * Turns the descriptive chunk of a project image into plain values, and text into fixed-size
 * fields. The header reader picks one of two chunk layouts, then tests each field against the
 * chunk's real size, so a short chunk fills what it can and leaves the other values alone. The
 * text helpers share one rule: a field gives up its last byte to the terminator.
 */
#include "engine/project/project_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/storage/chunk_container.h"
#include "engine/storage/le_bytes.h"

namespace project_file {

namespace {

bool Inside(int size, int offset, int length) { return offset >= 0 && offset + length <= size; }

std::int16_t Read16(const std::uint8_t* p) {
  // The step through 16 bits keeps the sign: bytes FF FF give -1, not 65535.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}

float ReadFileFloat(const std::uint8_t* p) {
  const std::uint32_t bits = pelagor::storage::ReadUInt32(p);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace

std::string ReadTextField(const std::uint8_t* data, int size, int offset, int field) {
  if (!data || offset < 0 || offset >= size || field <= 1) return {};
  // For a 126-byte field at offset 260 of a 300-byte chunk this is min(125, 40) = 40.
  const int limit = std::min(field - 1, size - offset);
  const auto* begin = reinterpret_cast<const char*>(data + offset);
  const void* nul = std::memchr(begin, 0, static_cast<std::size_t>(limit));
  const std::size_t length =
      nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - begin) : std::size_t(limit);
  return std::string(begin, length);
}

// Nothing is checked here: data must hold offset + field bytes, and field must be at least 1.
void WriteTextField(std::uint8_t* data, int offset, int field, const std::string& text) {
  std::memset(data + offset, 0, static_cast<std::size_t>(field));
  const std::size_t length = std::min(text.size(), static_cast<std::size_t>(field - 1));
  std::memcpy(data + offset, text.data(), length);
}

bool ReadProjectHeader(const CChunkContainer& image, ProjectHeader& header) {
  int size = 0;
  const bool old = image.GetChunk(kOldHeaderChunk, &size) != nullptr;
  const std::uint8_t* data = image.GetChunk(old ? kOldHeaderChunk : kHeaderChunk, &size);
  if (!data) return false;
  auto text = [&](std::string& out, int offset, int field) {
    // Without this test a field past the end would come back empty and wipe the caller's value.
    if (offset < size) out = ReadTextField(data, size, offset, field);
  };
  text(header.name, kNameOffset, kNameField);
  if (Inside(size, kKeyRateOffset, 4)) {
    const float rate = ReadFileFloat(data + kKeyRateOffset);
    if (std::isfinite(rate) && rate > 0.0f) header.key_rate = rate;
  }
  text(header.music_file, kMusicOffset, kMusicField);
  text(header.author, kAuthorOffset, old ? kOldAuthorField : kAuthorField);
  if (!old) text(header.author_url, kUrlOffset, kUrlField);
  const int id_at = old ? kOldSaverIdOffset : kSaverIdOffset;
  const int variant_at = old ? kOldVariantOffset : kVariantOffset;
  if (Inside(size, id_at, 2)) header.saver_id = Read16(data + id_at);
  if (Inside(size, variant_at, 2)) header.variant = Read16(data + variant_at);
  return true;
}

}  // namespace project_file
