// Any bytes as a compressed chunk record; an accepted record compresses and reads back.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/storage/chunk_container.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CChunkContainer c;
  if (!c.DeserializeCompressed(data, size)) return 0;
  const int used = c.UsedCount();
  std::vector<std::uint8_t> record;
  if (!c.SerializeCompressed(record)) std::abort();
  CChunkContainer again;
  if (!again.DeserializeCompressed(record.data(), record.size())) std::abort();
  if (again.UsedCount() != used) std::abort();
  return 0;
}
