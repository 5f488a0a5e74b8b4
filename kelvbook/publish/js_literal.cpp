/*
 * Builds JavaScript string literals in one pass, copying the stretches between special bytes whole
 * and writing an escape for each byte that needs one.
 */
#include "kelvbook/publish/js_literal.h"

namespace kelvbook {

namespace {

// The byte is unsigned because bytes from 128 up could be negative as plain char and pass for
// control bytes.
bool needs_escape(unsigned char c, char quote) {
  return c < 32 || c == 127 || c == '\\' || c == static_cast<unsigned char>(quote) || c == '<';
}

void append_hex(std::string& out, unsigned char c) {
  static constexpr char digits[] = "0123456789ABCDEF";
  out += "\\x";
  out += digits[c >> 4];
  out += digits[c & 15];
}

}  // namespace

void append_js_inside(std::string& out, std::string_view value, char quote) {
  std::size_t run = 0;  // start of the bytes not yet copied
  for (std::size_t i = 0; i < value.size(); ++i) {
    const auto c = static_cast<unsigned char>(value[i]);
    if (!needs_escape(c, quote)) continue;
    // "</b>" becomes "\x3C/b>", while "<b" stays. A "<" ending the value stays too, since
    // js_literal puts the quote after it.
    if (c == '<' && (i + 1 >= value.size() || value[i + 1] != '/')) continue;
    // For the value a'b with quote ', i = 1 appends "a" and sets run to 2; the append after the
    // loop adds "b".
    out.append(value.data() + run, i - run);
    run = i + 1;
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\'':
        out += "\\'";
        break;
      case '"':
        out += "\\\"";
        break;
      default:
        append_hex(out, c);
    }
  }
  out.append(value.data() + run, value.size() - run);
}

std::string js_literal(std::string_view value, char quote) {
  std::string out;
  out.reserve(value.size() + 2);
  out += quote;
  append_js_inside(out, value, quote);
  out += quote;
  return out;
}

}  // namespace kelvbook
