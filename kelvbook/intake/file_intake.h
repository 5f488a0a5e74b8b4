#pragma once
// How the adding frame turns a dropped or a typed-in file into a file record, without windows.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kelvbook/document/series_record.h"

namespace kelvbook {

// A dropped file: `full_name` is its whole path in Windows-1252 with '/' between folders.
// Title, name, folder (ending with '/') and extension (with its dot, empty when the name has
// none) as the record keeps them; checksums and comment empty, check 0, no technical rows.
item dropped_file_item(std::string_view full_name, std::uint64_t size);

// The nine fields of a file typed in by hand, as the edits hold them (Windows-1252).
struct typed_fields {
  std::string title, filename, path, comment, size, extension, crc32, sha1, md5;
};

// A typed size: a whole number of bytes (decimal digits, blanks around them allowed) gives the
// digits; empty or blanks only give "0.0"; anything else gives nothing.
std::optional<std::string> typed_size(std::string_view text);
// A typed extension, trimmed: empty stays empty, one starting with '.' stays, any other gets a
// '.' in front.
std::string typed_extension(std::string_view text);
// The record of a typed file; nothing when the size is not a whole number of bytes.
std::optional<item> typed_file_item(const typed_fields& fields);

// Column widths of the drop grid for a grid `width` pixels wide. The size and CRC-32 columns
// are 80 and 60 pixels wide and the MD5 and SHA-1 columns share what is left, each column
// wider where its heading or its checksum needs more (the least widths given, by column).
std::array<int, 5> drop_column_widths(int width, const std::array<int, 5>& least = {});

}  // namespace kelvbook
