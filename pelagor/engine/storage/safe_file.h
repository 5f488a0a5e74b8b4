// The one way pelagor saves a file: the bytes go to a temporary file in the same folder,
// which is flushed and synced to disk and then renamed over the target, so that a failed
// save leaves the old file as it was. The folder is synced after the rename.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace pelagor::storage {

// Replaces (or creates) path with length bytes. Returns false and describes the failure in
// error (when given) if any step fails; the old file is then untouched and no temporary
// file is left behind. A new file gets the usual permissions (0666 less the umask); an
// existing file keeps its permission bits.
bool SafeReplaceFile(const std::filesystem::path& path, const void* data, std::size_t length,
                     std::string* error = nullptr);

}  // namespace pelagor::storage
