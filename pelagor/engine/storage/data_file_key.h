// The scramble key of the player data files: a 1024-byte table made by a fixed formula from
// each byte's index and two small counters that cycle with each byte. It is built once and
// stored nowhere; every build of the program makes the same table.
#pragma once

#include <array>
#include <cstdint>

constexpr int kDataFileKeyLength = 1024;

const std::array<std::uint8_t, kDataFileKeyLength>& DataFileKeyTable();
