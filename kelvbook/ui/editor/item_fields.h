#pragma once
// The nine text fields of an episode file or extra on the editor's file and extras pages,
// and storing them back into the item.
#include <optional>
#include <string>
#include <string_view>

#include "kelvbook/document/series_record.h"

namespace kelvbook {

struct item_field_texts {
  std::string title, name, path, comment, extension, crc32, size, sha1, md5;
};

// The fields as showing an item fills them.
item_field_texts item_fields_of(const item& it);

// The size text to store: the trimmed text when it reads as a decimal number above 0,
// "0.0" for a number of 0 or below; nothing when the trimmed text is empty or no number.
std::optional<std::string> stored_size_text(std::string_view size_field);

// Stores the fields, trimmed, into `target`. Every field is checked first: when the size
// is refused nothing is stored and the result is false.
bool apply_item_fields(item& target, const item_field_texts& fields);

// The file an item names on disk: the path field followed directly by the name field.
std::string item_disk_path(std::string_view path_field, std::string_view name_field);

}  // namespace kelvbook
