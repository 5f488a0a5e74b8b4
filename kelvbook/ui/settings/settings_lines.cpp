/*
 * Loads a settings file into memory at once, then hands out its lines as tag and value while
 * noting whether the last one closed the root. The readers stop at that line and ask for fault()
 * afterwards.
 */
#include "kelvbook/ui/settings/settings_lines.h"

#include <filesystem>

#include "kelvbook/document/number_text.h"

namespace kelvbook::settings {

namespace {
std::string whole_file(const std::string& path, std::string& error) {
  std::string bytes;
  if (read_whole_file(path, bytes, error, settings_file_byte_limit)) return bytes;
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::path(path), ec) && !ec) error.clear();  // missing: nothing to lose
  return {};
}
}  // namespace

// The members are initialised in declaration order: error_ must exist before whole_file fills it,
// and bytes_ before lines_ is built on it.
tag_reader::tag_reader(const std::string& path, std::size_t line_limit, std::string_view root)
    : path_(path),
      close_tag_("/" + std::string(root)),
      bytes_(whole_file(path, error_)),
      lines_(bytes_, line_limit) {}

bool tag_reader::next() {
  // Cleared before reading, so running past the closing line to the end of the file counts as cut
  // short.
  at_close_ = false;
  std::string_view line;
  if (!lines_.next(line)) return false;
  parse_xml_line(std::string(line), tag_, value_);
  at_close_ = tag_ == close_tag_;
  return true;
}

std::string tag_reader::fault() const {
  // Tested first, because a failed load leaves bytes_ empty and would otherwise pass for a blank
  // file.
  if (!error_.empty()) return error_;
  if (at_close_ || bytes_.find_first_not_of(" \t\r\n") == std::string::npos) return {};
  return path_ + " ends before its closing <" + close_tag_ + "> line: it is cut short or damaged.";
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
