#pragma once
// JavaScript string literals for list.js. The file is Windows-1252 text that the pages load
// as a script, so a value must never end its literal early, break its line or close the
// page's script element, whatever bytes it holds.
#include <string>
#include <string_view>

namespace kelvbook {

// Appends `value` as the inside of a JavaScript string literal delimited by `quote` (' or
// "): the quote itself, the backslash and every control byte (0-31, 127) are written as
// escapes, and the "<" of "</" as \x3C. Every other byte stays, so the literal reads back as
// exactly `value`.
void append_js_inside(std::string& out, std::string_view value, char quote);

// The whole literal, quotes included.
std::string js_literal(std::string_view value, char quote);

}  // namespace kelvbook
