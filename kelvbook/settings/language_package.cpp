/*
 * Turns a package back into the language file it carries and finds the name to install it under.
 * Each line is decoded by itself and added to the text whatever it holds; it is parsed just to
 * follow the sections and collect the titles. The result is built aside and moved out at the end.
 */
#include "kelvbook/settings/language_package.h"

#include "kelvbook/document/line_reader.h"
#include "kelvbook/document/text_helpers.h"
#include "kelvbook/settings/language_file.h"

namespace kelvbook {

bool decode_language_package(std::string_view bytes, decoded_language_package& out) {
  text_lines lines(bytes, line_limit_default);
  std::string_view raw;
  if (!lines.next(raw) || base64_decode(raw) != language_package_header) return false;
  decoded_language_package result;
  std::string tag, value;
  // the title stands outside the sections; inside them "language" is a key of its own (the
  // status text of a language change)
  std::string open_section;
  while (lines.next(raw)) {
    std::string decoded = base64_decode(raw);
    parse_xml_line(decoded, tag, value);
    if (open_section.empty()) {
      if (is_language_section(tag))
        open_section = "/" + tag;
      else if (tag == "language")
        result.titles.push_back(value);
    } else if (tag == open_section) {
      // `open_section` holds the closing tag, "/init" for "init", so one comparison finds the end.
      open_section.clear();
    }
    result.language_file += decoded;
    result.language_file += "\r\n";
  }
  out = std::move(result);
  return true;
}

std::string language_package_name(std::string_view package_file_name) {
  std::string_view name = package_file_name;
  if (auto slash = name.find_last_of('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  // "x/de.v2.lang" gives "de.v2"; a dot in front is kept, so ".lang" stays ".lang".
  if (auto dot = name.rfind('.'); dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  if (name.empty() || name == "." || name == ".." || name.find('\\') != std::string_view::npos) return {};
  return std::string(name);
}

}  // namespace kelvbook
