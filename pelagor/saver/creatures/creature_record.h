// The stored record of the tank creatures: a chunk container with one chunk 0 of 260 bytes,
// bytes 0-3 reserved (written as zero, never read) and bytes 4-259 the model path, a
// zero-terminated text of at most 255 characters with zeros after its terminator.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int kCreatureRecordSize = 260;
inline constexpr int kCreaturePathSize = 256;  // 255 characters and the terminator

// The record image for a path (cut to 255 characters) as a new block owned by the caller;
// writes its length to size (0 and null when the image cannot be made).
std::uint8_t* SaveCreatureRecord(const char* path, int* size);

// Reads the path of a record image of length bytes into path. The path is taken from the
// bytes of chunk 0 after its reserved word, never beyond the chunk nor beyond 255
// characters, and is always terminated; a chunk shorter than the full record gives what it
// holds. False (path untouched) when the image cannot be read or has no chunk 0.
bool ReadCreatureRecord(const void* image, std::size_t length, char (&path)[kCreaturePathSize]);
