/*
 * Converts between a model path and its stored record, using a chunk container as the outer layer.
 * Both directions cut the path to the same length, and reading trusts neither the chunk's size nor
 * a terminator in it.
 */
#include "saver/creatures/creature_record.h"

#include <cstring>

#include "engine/storage/chunk_container.h"

std::uint8_t* SaveCreatureRecord(const char* path, int* size) {
  *size = 0;
  std::uint8_t record[kCreatureRecordSize] = {};
  if (path) {
    const std::size_t length = strnlen(path, kCreaturePathSize - 1);
    // At most 255 bytes go in from offset 4, so byte 259 stays zero and terminates even a cut
    // path.
    std::memcpy(record + 4, path, length);
  }
  CChunkContainer image;
  if (image.SetChunk(0, record, kCreatureRecordSize) < 0) return nullptr;
  int length = 0;
  const std::uint8_t* bytes = image.Serialize(&length);
  if (!bytes || length <= 0) return nullptr;
  // The container ends with this function, so the caller gets its own copy, to be freed with
  // delete[].
  auto* blob = new std::uint8_t[static_cast<std::size_t>(length)];
  std::memcpy(blob, bytes, static_cast<std::size_t>(length));
  *size = length;
  return blob;
}

bool ReadCreatureRecord(const void* image, std::size_t length, char (&path)[kCreaturePathSize]) {
  if (!image) return false;
  CChunkContainer container;
  if (!container.Deserialize(image, length)) return false;
  int chunkSize = 0;
  const std::uint8_t* chunk = container.GetChunk(0, &chunkSize);
  if (!chunk) return false;
  // A chunk of 10 bytes leaves 6 for text. One of 4 or fewer gives an empty path and still counts
  // as read.
  std::size_t available = chunkSize > 4 ? static_cast<std::size_t>(chunkSize) - 4 : 0;
  if (available > kCreaturePathSize - 1) available = kCreaturePathSize - 1;
  const char* text = reinterpret_cast<const char*>(chunk + 4);
  const std::size_t count = available ? strnlen(text, available) : 0;
  std::memcpy(path, text, count);
  std::memset(path + count, 0, kCreaturePathSize - count);
  return true;
}
