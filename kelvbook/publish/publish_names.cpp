/*
 * Converts Windows-1252 names to UTF-8 and decides which names and layout entries may become
 * paths. The two checks share the drive and control-byte tests and work on the Windows-1252 bytes,
 * so callers check first and convert afterwards.
 */
#include "kelvbook/publish/publish_names.h"

#include "kelvbook/document/cp1252.h"

#include <cstdint>

namespace kelvbook {

namespace {

void append_utf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    // Three bytes suffice, since Windows-1252 characters lie below 0x10000; the euro sign, 0x20AC,
    // becomes E2 82 AC.
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

bool names_drive_letter(std::string_view name) {
  if (name.size() < 2 || name[1] != ':') return false;
  const char c = name[0];
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool has_control_byte(std::string_view name) {
  // Without the unsigned cast, accented letters could be negative chars and count as control
  // bytes.
  for (char c : name)
    if (static_cast<unsigned char>(c) < 32 || c == 127) return true;
  return false;
}

}  // namespace

std::string native_name(std::string_view cp1252_name) {
  std::string out;
  out.reserve(cp1252_name.size());
  for (char ch : cp1252_name) {
    append_utf8(out, static_cast<unsigned>(cp1252_to_unicode(static_cast<unsigned char>(ch))));
  }
  return out;
}

bool is_plain_file_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (names_drive_letter(name) || has_control_byte(name)) return false;
  return name.find_first_of("/\\") == std::string_view::npos;
}

std::optional<std::string> layout_entry_path(std::string_view entry, bool is_folder) {
  if (entry.empty() || has_control_byte(entry) || names_drive_letter(entry)) return std::nullopt;
  if (entry.front() == '/' || entry.front() == '\\') return std::nullopt;
  const char last = entry.back();
  if (!is_folder && (last == '/' || last == '\\')) return std::nullopt;
  std::string path;
  std::size_t start = 0;
  while (start <= entry.size()) {
    std::size_t end = entry.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = entry.size();
    const std::string_view part = entry.substr(start, end - start);
    // Refused even where the path would stay inside, as in a/../b.
    if (part == "..") return std::nullopt;
    // Empty and "." parts are dropped, so js\.\\page.js becomes js/page.js.
    if (!part.empty() && part != ".") {
      if (!path.empty()) path += '/';
      path += part;
    }
    start = end + 1;
  }
  // An entry such as "." leaves no parts and names nothing below the folder.
  if (path.empty()) return std::nullopt;
  return path;
}

}  // namespace kelvbook
