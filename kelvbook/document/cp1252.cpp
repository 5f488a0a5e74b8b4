/*
 * Converts both ways through one 32-entry table for 0x80 to 0x9F; outside that block byte and code
 * point are the same number. Since the reverse direction searches the same table, every byte
 * converts back to itself.
 */
#include "kelvbook/document/cp1252.h"

#include <array>
#include <cstddef>

namespace kelvbook {

namespace {

constexpr std::array<char32_t, 32> high_block = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

char32_t cp1252_to_unicode(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? high_block[byte - 0x80] : char32_t{byte};
}

char cp1252_from_unicode(char32_t code) {
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<char>(code);
  // Code points 0x80 to 0x9F also come here: 0x81 is found at index 1, while 0x80 has no entry and
  // gives '?'.
  for (std::size_t i = 0; i < high_block.size(); ++i)
    if (high_block[i] == code) return static_cast<char>(0x80 + i);
  return '?';
}

}  // namespace kelvbook
