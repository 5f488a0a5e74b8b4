// Whole-file reading and writing and file tests. Names may be Windows-style
// (see NativePath). None of these report errors: a file that cannot be
// opened has size -1 and reads as nothing; writes that cannot be made do nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

bool FileExists(std::string_view path);

// Length of the file, or -1 when it cannot be opened for reading
// (also for files of 2 GiB and more, which no caller reads).
int FileSizeOf(std::string_view path);

// The whole file, or nothing when it cannot be opened or read.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(std::string_view path);

// Replaces the file with the bytes. Returns the number of bytes written, -1 on failure.
int WriteNewFile(std::string_view path, const void* bytes, std::size_t length);

// Appends the bytes (the file is created when missing). Returns the bytes written, -1 on failure.
int AppendToFile(std::string_view path, const void* bytes, std::size_t length);

// Copies source over target (replacing it). Returns true when the copy is complete.
bool CopyFileReplacing(std::string_view source, std::string_view target);
