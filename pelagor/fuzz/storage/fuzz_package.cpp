// Any bytes as a package image opened with the data-file key; every entry is looked up.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/storage/data_file_key.h"
#include "engine/storage/package.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> image(data, data + size);
  CPackage package;
  const auto& key = DataFileKeyTable();
  if (!package.Open(image.data(), image.size(), key.data(), key.size())) return 0;
  volatile std::uint8_t sink = 0;
  for (const char* name : {"scrdata", "bgdata", "", "project", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0"}) {
    int n = 0;
    const std::uint8_t* blob = package.Find(name, &n);
    if (blob && n > 0) sink = static_cast<std::uint8_t>(sink + blob[0] + blob[n - 1]);
  }
  (void)sink;
  return 0;
}
