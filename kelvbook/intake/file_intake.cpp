/*
 * Builds file records from a dropped file's path or from hand-typed fields, and works out the drop
 * grid's column widths. Both record builders trim their text and set check to 0. Typed input
 * passes through the size and extension normalisers first, and a rejected size means no record at
 * all.
 */
#include "kelvbook/intake/file_intake.h"

#include <algorithm>
#include <cmath>

namespace kelvbook {

item dropped_file_item(std::string_view full_name, std::uint64_t size) {
  const std::size_t slash = full_name.rfind('/');
  const std::string_view folder = slash == std::string_view::npos ? std::string_view() : full_name.substr(0, slash + 1);
  const std::string_view name = slash == std::string_view::npos ? full_name : full_name.substr(slash + 1);
  // The last dot is searched for in the name alone, so a dot in a folder is not taken for an
  // extension. "a.b/c.tar.gz" gives folder "a.b/", stem "c.tar" and extension ".gz".
  const std::size_t dot = name.rfind('.');
  const std::string_view stem = dot == std::string_view::npos ? name : name.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot);

  item it;
  it.title = trim_text(stem);
  it.name = trim_text(stem) + trim_text(ext);
  it.path = trim_text(folder);
  it.extension = trim_text(ext);
  it.size = std::to_string(size);
  it.check = 0;
  return it;
}

std::optional<std::string> typed_size(std::string_view text) {
  std::string t = trim_text(text);
  if (t.empty()) return std::string("0.0");
  for (char c : t)
    if (c < '0' || c > '9') return std::nullopt;
  return t;
}

std::string typed_extension(std::string_view text) {
  std::string t = trim_text(text);
  if (t.empty() || t.front() == '.') return t;
  return "." + t;
}

std::optional<item> typed_file_item(const typed_fields& f) {
  std::optional<std::string> size = typed_size(f.size);
  if (!size) return std::nullopt;
  item it;
  it.title = trim_text(f.title);
  it.name = trim_text(f.filename);
  it.path = trim_text(f.path);
  it.extension = typed_extension(f.extension);
  it.size = *size;
  it.crc32 = trim_text(f.crc32);
  it.md5 = trim_text(f.md5);
  it.sha1 = trim_text(f.sha1);
  it.comment = trim_text(f.comment);
  it.check = 0;
  return it;
}

std::array<int, 5> drop_column_widths(int width, const std::array<int, 5>& least) {
  // With width 810 and no least widths, a is 800, the first column 224 and the last two (800 - 224
  // - 80 - 60 - 16) / 2 = 210 each.
  const int a = width - 10;
  const int c0 = std::max(static_cast<int>(std::floor(a * 0.28)), least[0]);
  const int c1 = std::max(80, least[1]);
  const int c2 = std::max(60, least[2]);
  const int rest = static_cast<int>(std::floor((a - c0 - c1 - c2 - 16) * 0.5));
  // In a narrow grid rest can be negative; the least widths then take over.
  return {c0, c1, c2, std::max(rest, least[3]), std::max(rest, least[4])};
}

}  // namespace kelvbook
