// Whole-file reading and writing and file tests. Names may be Windows-style
// (see NativePath). None of these report errors: a file that cannot be
// opened has size -1 and reads as nothing; writes that cannot be made do nothing.
//
// Only regular files are read: a folder, a device, a FIFO or a socket reads as
// nothing and has size -1. Files are opened without blocking, so a FIFO with no
// writer never holds the program up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The largest file ReadWholeFile reads unless the caller sets a lower cap.
inline constexpr std::size_t kMaxWholeFileBytes = 1024u * 1024u * 1024u;

bool FileExists(std::string_view path);

// Whether path names a regular file (not a folder, device, FIFO or socket).
bool IsRegularFile(std::string_view path);

// Length of the file, or -1 when it cannot be opened for reading
// (also for files of 2 GiB and more, which no caller reads).
int FileSizeOf(std::string_view path);

// The whole file, or nothing when it cannot be opened or read, is no regular file
// or is longer than max_bytes.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(std::string_view path,
                                                       std::size_t max_bytes = kMaxWholeFileBytes);

// The same for a native path (no Windows-style lookup); false, with bytes empty and the
// reason in error (when given), where ReadWholeFile gives nothing.
bool ReadRegularFile(const std::string& native_path, std::size_t max_bytes,
                     std::vector<std::uint8_t>& bytes, std::string* error = nullptr);

// Replaces the file with the bytes. Returns the number of bytes written, -1 on failure.
int WriteNewFile(std::string_view path, const void* bytes, std::size_t length);

// Appends the bytes (the file is created when missing). Returns the bytes written, -1 on failure.
int AppendToFile(std::string_view path, const void* bytes, std::size_t length);

// Copies source (a regular file of at most kMaxWholeFileBytes) over target (replacing
// it). Returns true when the copy is complete.
bool CopyFileReplacing(std::string_view source, std::string_view target);
