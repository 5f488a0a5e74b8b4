#include "kelvbook/publish/native_names.h"

#include <array>

#include "kelvbook/document/text_helpers.h"

namespace kelvbook {

namespace {

// Unicode code points of the bytes 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char32_t, 32> high_block = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char encode(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (std::size_t i = 0; i < high_block.size(); ++i)
    if (high_block[i] == c) return static_cast<char>(0x80 + i);
  return '?';
}

}  // namespace

std::string cp1252_from_native(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    auto b = static_cast<unsigned char>(utf8[i]);
    int more = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (more < 0 || i + static_cast<std::size_t>(more) >= utf8.size() + (more == 0 ? 1 : 0)) {
      out += '?';
      ++i;
      continue;
    }
    char32_t c = more == 0 ? b : b & (0x3F >> more);
    bool ok = true;
    for (int k = 1; k <= more; ++k) {
      auto n = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
      if ((n & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      c = (c << 6) | (n & 0x3F);
    }
    if (!ok) {
      out += '?';
      ++i;
      continue;
    }
    out += encode(c);
    i += static_cast<std::size_t>(more) + 1;
  }
  return out;
}

bool same_name_any_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && cp1252_lower(a) == cp1252_lower(b);
}

}  // namespace kelvbook
