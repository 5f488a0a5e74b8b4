// Reading a whole file into memory, for the readers of stored images.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pelagor::storage {

// Reads the whole file into bytes. Returns false (bytes empty, error described when given)
// when the file cannot be opened or read.
bool ReadFileBytes(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes,
                   std::string* error = nullptr);

}  // namespace pelagor::storage
