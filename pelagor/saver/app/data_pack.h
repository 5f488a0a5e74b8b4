// The data pack appended to a built screen saver: the pack image followed by
// its length as a 32-bit little-endian number (the file's last four bytes).
// The bytes before the pack are the key the pack was scrambled with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct DataPackSpan {
  std::size_t key_size = 0;   // bytes 0 .. key_size - 1 of the file are the key
  std::size_t pack_size = 0;  // the pack image follows the key
};

// Locates the pack in a whole program file. Refuses (false) a file shorter
// than its length field, a length that runs past the file, and a pack too
// short to be a package image; nothing outside the file is read.
bool LocateDataPack(const std::uint8_t* file, std::size_t size, DataPackSpan* span);

// Appends a pack image and its length to a program image (the builder's side).
void AppendDataPack(std::vector<std::uint8_t>& program, const std::vector<std::uint8_t>& pack);
