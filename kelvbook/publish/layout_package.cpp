/*
 * Decodes a base64 package line by line into a layout record, then checks that its names stay
 * inside their folders. read_layout_package consumes the header and hands the same text_lines to
 * package_reader, which picks fields by tag and enters a nested loop for options and files. The
 * loops share that one cursor, so each section uses up its lines through its closing tag. The
 * first problem recorded ends the reading.
 */
#include "kelvbook/publish/layout_package.h"

#include <filesystem>

#include "kelvbook/document/line_reader.h"
#include "kelvbook/document/number_text.h"
#include "kelvbook/document/text_helpers.h"

namespace kelvbook {

namespace {

bool base64_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

bool has_drive(std::string_view entry) {
  return entry.size() >= 2 && entry[1] == ':' &&
         ((entry[0] >= 'A' && entry[0] <= 'Z') || (entry[0] >= 'a' && entry[0] <= 'z'));
}

bool is_separator(char c) { return c == '/' || c == '\\'; }

std::string in_quotes(std::string_view entry) { return "\"" + std::string(entry) + "\""; }

// The sections of the description and the lines that count in each.
class package_reader {
 public:
  // Both references must outlive the reader, and the header line must already be consumed.
  package_reader(text_lines& lines, layout& record) : lines_(lines), l_(record) {}

  // False with `problem_` and `detail_` set when a line is no base64 or the flags no number.
  bool read() {
    std::string tag, value;
    // next returns false both at the end of the text and on a bad line; problem_ tells the two
    // apart after the loop.
    while (next(tag, value)) {
      if (tag == "layout:name")
        l_.name = value;
      else if (tag == "layout:title")
        l_.title = value;
      else if (tag == "layout:designer")
        l_.designer = value;
      else if (tag == "layout:banner")
        l_.banner = value;
      else if (tag == "layout:characteristic")
        l_.characteristic.push_back(value);
      else if (tag == "layout:flags") {
        std::optional<int> n = text_to_int(value);
        if (!n)
          return fail(package_problem::bad_flags, "The value " + in_quotes(value) + " of layout:flags on line " +
                                                      std::to_string(lines_.line_number()) + " is no whole number.");
        // Only 1 sets the flag; any other whole number, such as 0 or 3, clears it.
        l_.flags = *n == 1;
      } else if (tag == "layout:options") {
        if (!read_options()) return false;
      } else if (tag == "layout:files") {
        if (!read_files()) return false;
      }
      if (problem_ != package_problem::none) return false;
    }
    return problem_ == package_problem::none;
  }

  package_problem problem() const { return problem_; }
  const std::string& detail() const { return detail_; }

 private:
  // The next line decoded and split; false at the end of the file or on a bad line.
  bool next(std::string& tag, std::string& value) {
    std::string_view raw;
    if (!lines_.next(raw)) return false;
    if (lines_.line_number() > layout_package_line_limit) {
      fail(package_problem::too_large,
           "The package has more than " + std::to_string(layout_package_line_limit) + " lines.");
      return false;
    }
    // A cut line could still be well-formed base64 for a shortened value, so it is refused before
    // decoding.
    if (lines_.last_was_cut() || !valid_base64_line(raw)) {
      fail(package_problem::bad_base64,
           "Line " + std::to_string(lines_.line_number()) + " of the package is no base64 text.");
      return false;
    }
    const std::string decoded = base64_decode(raw);
    // a line break inside a value would become a line of its own in layouts.xml
    if (decoded.find_first_of("\r\n") != std::string::npos) {
      fail(package_problem::bad_base64,
           "Line " + std::to_string(lines_.line_number()) + " of the package holds a line break.");
      return false;
    }
    // Cleared so that nothing of the previous line can remain, whatever parse_xml_line sets.
    tag.clear();
    value.clear();
    parse_xml_line(decoded, tag, value);
    return true;
  }

  bool read_options() {
    std::string tag, value;
    while (next(tag, value)) {
      if (tag == "/layout:options") return true;
      if (tag != "option") continue;
      // A fresh record for each option, so a missing code or desc does not inherit the previous
      // option's text.
      layoutOpt o;
      bool closed = false;
      while (next(tag, value)) {
        if (tag == "/option") {
          closed = true;
          break;
        }
        if (tag == "option:code")
          o.code = value;
        else if (tag == "option:desc")
          o.desc = value;
      }
      // The inner loop also ends on a bad line; leaving here keeps the half-read option out of the
      // record.
      if (problem_ != package_problem::none) return false;
      // an option cut off by the end of the file still counts
      l_.options.push_back(std::move(o));
      // Without its closing tag the option ran to the end of the text, so no lines are left to
      // look at.
      if (!closed) return true;
    }
    return problem_ == package_problem::none;
  }

  // Lines with other tags are skipped, and a section that ends with the text instead of its
  // closing tag is accepted.
  bool read_files() {
    std::string tag, value;
    while (next(tag, value)) {
      if (tag == "/layout:files") return true;
      if (tag == "dir")
        l_.dirs.push_back(value);
      else if (tag == "file")
        l_.files.push_back(value);
    }
    return problem_ == package_problem::none;
  }

  // The constant false lets a bool reader record the problem and leave in one statement.
  bool fail(package_problem p, std::string detail) {
    problem_ = p;
    detail_ = std::move(detail);
    return false;
  }

  text_lines& lines_;
  layout& l_;
  package_problem problem_ = package_problem::none;
  std::string detail_;
};

}  // namespace

// Padding is optional, but padded text must fill groups of four: "QQ==" and "QQ" pass, "QQ="
// fails. At most two "=" count as padding, so in "Q===" the third from the end is tested as a data
// character and fails.
bool valid_base64_line(std::string_view text) {
  std::size_t n = text.size();
  std::size_t pad = 0;
  while (pad < 2 && pad < n && text[n - 1 - pad] == '=') ++pad;
  if (pad > 0 && n % 4 != 0) return false;
  for (std::size_t i = 0; i + pad < n; ++i)
    if (!base64_char(text[i])) return false;
  // A remainder of 1 leaves a single character of six bits, too few for a byte.
  return n % 4 != 1;
}

std::string slash_entry(std::string_view entry) {
  std::string out(entry);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

std::string check_folder_name(std::string_view name) {
  if (name.empty()) return "The layout has no name.";
  // System calls take a zero byte as the end of a path, so the name checked and the name used
  // would differ.
  if (name.find('\0') != std::string_view::npos) return "The layout name holds a zero byte.";
  for (char c : name)
    if (is_separator(c)) return "The layout name " + in_quotes(name) + " is more than one folder name.";
  if (name == "." || name == "..") return "The layout name " + in_quotes(name) + " names no folder of its own.";
  if (has_drive(name)) return "The layout name " + in_quotes(name) + " names a drive.";
  return {};
}

std::string check_relative_entry(std::string_view entry) {
  const std::string q = in_quotes(entry);
  if (entry.empty()) return "The package holds an empty entry.";
  if (entry.find('\0') != std::string_view::npos) return "An entry of the package holds a zero byte.";
  // "C:x" is refused on every platform, even where it would be an ordinary file name.
  if (has_drive(entry)) return "The entry " + q + " names a drive.";
  if (is_separator(entry.front())) return "The entry " + q + " begins with a separator.";
  if (is_separator(entry.back())) return "The entry " + q + " ends with a separator.";
  const std::string slashed = slash_entry(entry);
  std::string_view rest = slashed;
  while (!rest.empty()) {
    std::size_t cut = rest.find('/');
    std::string_view part = rest.substr(0, cut);
    // Even "a/../b" is refused: when a is a link to a folder elsewhere, the path on disk differs
    // from the one the text suggests.
    if (part == "..") return "The entry " + q + " leads out of its folder.";
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
  }
  // What the entry names once resolved must lie below the folder, never be the folder.
  const std::filesystem::path base("/base");
  // This works on text alone and touches no disk. "a/./b" becomes "/base/a/b" and passes; "."
  // becomes "/base/", no longer than the prefix, and is refused; "a/." becomes "/base/a/" and is
  // refused for its last slash.
  const std::string resolved = (base / slashed).lexically_normal().generic_string();
  const std::string prefix = base.generic_string() + "/";
  if (resolved.size() <= prefix.size() || resolved.compare(0, prefix.size(), prefix) != 0 || resolved.back() == '/')
    return "The entry " + q + " names no file or folder below its folder.";
  return {};
}

// Returns the first complaint found. An empty banner is allowed and means none was chosen, whereas
// an empty dir or file entry is refused.
std::string check_layout_entries(const layout& l) {
  if (std::string e = check_folder_name(l.name); !e.empty()) return e;
  if (!l.banner.empty())
    if (std::string e = check_relative_entry(l.banner); !e.empty()) return e;
  for (const auto& d : l.dirs)
    if (std::string e = check_relative_entry(d); !e.empty()) return e;
  for (const auto& f : l.files)
    if (std::string e = check_relative_entry(f); !e.empty()) return e;
  return {};
}

layout_package read_layout_package(std::string_view bytes, const std::string& default_banner) {
  layout_package out;
  if (bytes.size() > layout_package_byte_limit) {
    out.problem = package_problem::too_large;
    out.detail = "The package is larger than " + std::to_string(layout_package_byte_limit >> 20) + " MiB.";
    return out;
  }
  text_lines lines(bytes, line_limit_default);
  std::string_view raw;
  // The header is settled by comparing its decoded text, so it does not pass through
  // valid_base64_line.
  if (!lines.next(raw) || lines.last_was_cut() || base64_decode(raw) != layout_package_header) {
    out.problem = package_problem::no_header;
    out.detail = "The first line is not the header of a layout package.";
    return out;
  }
  // Set before reading so that a layout:banner line can replace it; the default then passes the
  // same entry check as a package's own banner.
  out.record.banner = default_banner;
  package_reader reader(lines, out.record);
  if (!reader.read()) {
    out.problem = reader.problem();
    out.detail = reader.detail();
    return out;
  }
  // Checked once everything is read, because a repeated tag replaces the earlier value and the
  // last one counts. On failure the record stays filled, so callers must test the problem before
  // using it.
  if (std::string e = check_layout_entries(out.record); !e.empty()) {
    out.problem = package_problem::unsafe_entry;
    out.detail = std::move(e);
  }
  return out;
}

}  // namespace kelvbook
