// Any bytes as a plain chunk image: read, and an accepted image writes back identically.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/storage/chunk_container.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CChunkContainer c;
  if (!c.Deserialize(data, size)) return 0;
  int length = 0;
  const std::uint8_t* image = c.Serialize(&length);
  std::vector<std::uint8_t> copy(image, image + length);
  CChunkContainer again;
  if (!again.Deserialize(copy.data(), copy.size())) std::abort();
  int length2 = 0;
  const std::uint8_t* image2 = again.Serialize(&length2);
  if (length2 != length || std::memcmp(image2, copy.data(), copy.size()) != 0) std::abort();
  c.CountChunks();
  c.FindBlob(data, static_cast<int>(size > 16 ? 16 : size));
  return 0;
}
