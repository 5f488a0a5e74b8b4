#include "kelvbook/publish/publish_names.h"

#include <cstdint>

namespace kelvbook {

namespace {

// Unicode of the bytes 0x80 to 0x9F in Windows-1252.
constexpr std::uint16_t high_controls[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                             0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                             0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                             0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void append_utf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

bool has_drive(std::string_view name) {
  if (name.size() < 2 || name[1] != ':') return false;
  const char c = name[0];
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool has_control_byte(std::string_view name) {
  for (char c : name)
    if (static_cast<unsigned char>(c) < 32 || c == 127) return true;
  return false;
}

}  // namespace

std::string native_name(std::string_view cp1252_name) {
  std::string out;
  out.reserve(cp1252_name.size());
  for (char ch : cp1252_name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80 && c < 0xA0)
      append_utf8(out, high_controls[c - 0x80]);
    else
      append_utf8(out, c);
  }
  return out;
}

bool is_plain_file_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (has_drive(name) || has_control_byte(name)) return false;
  return name.find_first_of("/\\") == std::string_view::npos;
}

std::optional<std::string> layout_entry_path(std::string_view entry, bool is_folder) {
  if (entry.empty() || has_control_byte(entry) || has_drive(entry)) return std::nullopt;
  if (entry.front() == '/' || entry.front() == '\\') return std::nullopt;
  const char last = entry.back();
  if (!is_folder && (last == '/' || last == '\\')) return std::nullopt;
  std::string path;
  std::size_t start = 0;
  while (start <= entry.size()) {
    std::size_t end = entry.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = entry.size();
    const std::string_view part = entry.substr(start, end - start);
    if (part == "..") return std::nullopt;
    if (!part.empty() && part != ".") {
      if (!path.empty()) path += '/';
      path += part;
    }
    start = end + 1;
  }
  if (path.empty()) return std::nullopt;
  return path;
}

}  // namespace kelvbook
