/*
 * Converts UTF-8 names to Windows-1252 one character at a time and compares Windows-1252 names by
 * their lower-case forms.
 */
#include "kelvbook/publish/native_names.h"


#include "kelvbook/document/cp1252.h"
#include "kelvbook/document/text_helpers.h"

namespace kelvbook {

std::string cp1252_from_native(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    auto b = static_cast<unsigned char>(utf8[i]);
    int more = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    // For a multi-byte lead this catches a sequence cut off by the end of the text, before the
    // loop below reads past it.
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
      // Only the lead byte is skipped, so a lead followed by 'A' gives "?A".
      ++i;
      continue;
    }
    out += cp1252_from_unicode(c);
    i += static_cast<std::size_t>(more) + 1;
  }
  return out;
}

bool same_name_any_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && cp1252_lower(a) == cp1252_lower(b);
}

}  // namespace kelvbook
