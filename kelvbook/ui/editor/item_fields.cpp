/*
 * Copies an item's nine fields out as texts and stores edited ones back, where only the size can
 * refuse the change.
 */
#include "kelvbook/ui/editor/item_fields.h"

#include "kelvbook/document/number_text.h"

namespace kelvbook {

item_field_texts item_fields_of(const item& it) {
  // All nine are strings, so the compiler would not notice a wrong order; it must follow the
  // struct's members.
  return {it.title, it.name, it.path, it.comment, it.extension, it.crc32, it.size, it.sha1, it.md5};
}

std::optional<std::string> stored_size_text(std::string_view size_field) {
  std::string text = trim_text(size_field);
  std::optional<double> value = text_to_double(text);
  // Only NaN differs from itself, and it would otherwise end up as "0.0". " 12.5 " is stored as
  // "12.5", "-3" as "0.0".
  if (text.empty() || !value || *value != *value) return std::nullopt;
  if (*value > 0) return text;
  return std::string("0.0");
}

bool apply_item_fields(item& target, const item_field_texts& fields) {
  std::optional<std::string> size = stored_size_text(fields.size);
  if (!size) return false;
  target.title = trim_text(fields.title);
  target.name = trim_text(fields.name);
  target.path = trim_text(fields.path);
  target.comment = trim_text(fields.comment);
  target.crc32 = trim_text(fields.crc32);
  target.sha1 = trim_text(fields.sha1);
  target.size = std::move(*size);
  target.md5 = trim_text(fields.md5);
  target.extension = trim_text(fields.extension);
  return true;
}

std::string item_disk_path(std::string_view path_field, std::string_view name_field) {
  std::string p(path_field);
  p += name_field;
  return p;
}

}  // namespace kelvbook
