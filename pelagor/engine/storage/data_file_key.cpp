// Generation of the data-file key table.
#include "engine/storage/data_file_key.h"

namespace {

// Computes the key table on the first DataFileKeyTable call and hands each caller a reference to
// that one array.
std::array<std::uint8_t, kDataFileKeyLength> MakeTable() {
  std::array<std::uint8_t, kDataFileKeyLength> table{};
  unsigned a = 0;  // cycles 0 ... 6
  unsigned b = 0;  // cycles 0 ... 12
  for (unsigned i = 0; i < table.size(); ++i) {
    // The cast keeps the sum modulo 256.
    table[i] = static_cast<std::uint8_t>(i * 37u + a * 11u + b * 5u + 0x5Du + (i >> 5));
    a = (a + 1) % 7;
    b = (b + 1) % 13;
  }
  return table;
}

}  // namespace

const std::array<std::uint8_t, kDataFileKeyLength>& DataFileKeyTable() {
  // Static initialisation runs once, even when threads race to call.
  static const std::array<std::uint8_t, kDataFileKeyLength> table = MakeTable();
  return table;
}
