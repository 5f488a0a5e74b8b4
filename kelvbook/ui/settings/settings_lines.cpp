#include "kelvbook/ui/settings/settings_lines.h"

#include "kelvbook/document/number_text.h"

namespace kelvbook::settings {

namespace {
// far more than any settings file holds; a larger one counts as unreadable
constexpr std::size_t settings_file_byte_limit = 16u << 20;

std::string whole_file(const std::string& path) {
  std::string bytes, error;
  if (!read_whole_file(path, bytes, error, settings_file_byte_limit)) bytes.clear();
  return bytes;
}
}  // namespace

tag_reader::tag_reader(const std::string& path, std::size_t line_limit)
    : bytes_(whole_file(path)), lines_(bytes_, line_limit) {}

bool tag_reader::next() {
  std::string_view line;
  if (!lines_.next(line)) return false;
  parse_xml_line(std::string(line), tag_, value_);
  return true;
}

std::optional<int> int_value(std::string_view value) { return text_to_int(value); }

void put_element(std::string& out, int depth, std::string_view tag, std::string_view value) {
  out.append(static_cast<std::size_t>(depth), '\t');
  out += '<';
  out += tag;
  out += '>';
  out += value;
  out += "</";
  out += tag;
  out += ">\r\n";
}

void put_line(std::string& out, int depth, std::string_view text) {
  out.append(static_cast<std::size_t>(depth), '\t');
  out += text;
  out += "\r\n";
}

}  // namespace kelvbook::settings
