#pragma once
// A small writer of layout packages for the tests: the description lines of a layout,
// each encoded as base64, after the header line. The program itself only reads packages.
#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "kelvbook/publish/layout_package.h"
#include "kelvbook/settings/settings_records.h"
#include "kelvbook/tests/test_support.h"

namespace kelvbook::testing {

inline std::string base64(std::string_view in) {
  static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 3 <= in.size(); i += 3) {
    unsigned v = (unsigned char)in[i] << 16 | (unsigned char)in[i + 1] << 8 | (unsigned char)in[i + 2];
    for (int s = 18; s >= 0; s -= 6) out += abc[(v >> s) & 63];
  }
  if (std::size_t rest = in.size() - i) {
    unsigned v = (unsigned char)in[i] << 16 | (rest == 2 ? (unsigned char)in[i + 1] << 8 : 0);
    out += abc[(v >> 18) & 63];
    out += abc[(v >> 12) & 63];
    out += rest == 2 ? abc[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// The package text of decoded lines; the header goes first unless `header` is false.
inline std::string package_text(const std::vector<std::string>& lines, bool header = true) {
  std::string out;
  if (header) out += base64(layout_package_header) + "\r\n";
  for (const auto& l : lines) out += base64(l) + "\r\n";
  return out;
}

inline std::string element(std::string_view tag, std::string_view value) {
  return "<" + std::string(tag) + ">" + std::string(value) + "</" + std::string(tag) + ">";
}

// The description lines of a layout, every element it has.
inline std::vector<std::string> description(const layout& l) {
  std::vector<std::string> out{element("layout:name", l.name), element("layout:title", l.title),
                               element("layout:designer", l.designer)};
  if (!l.banner.empty()) out.push_back(element("layout:banner", l.banner));
  for (const auto& c : l.characteristic) out.push_back(element("layout:characteristic", c));
  out.push_back(element("layout:flags", l.flags ? "1" : "0"));
  out.push_back("<layout:options>");
  for (const auto& o : l.options) {
    out.push_back("\t<option>");
    out.push_back("\t\t" + element("option:code", o.code));
    out.push_back("\t\t" + element("option:desc", o.desc));
    out.push_back("\t</option>");
  }
  out.push_back("</layout:options>");
  out.push_back("<layout:files>");
  for (const auto& d : l.dirs) out.push_back("\t" + element("dir", d));
  for (const auto& f : l.files) out.push_back("\t" + element("file", f));
  out.push_back("</layout:files>");
  return out;
}

// A package for the layout folder `folder`: every folder (parents first) and file below it,
// written with "\" as Windows writes them. The package file goes into `folder`.
inline std::filesystem::path package_folder(const std::filesystem::path& folder, layout l,
                                            const std::string& package_name) {
  std::vector<std::string> dirs, files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    std::string rel = e.path().lexically_relative(folder).generic_string();
    std::replace(rel.begin(), rel.end(), '/', '\\');
    if (e.is_directory())
      dirs.push_back(rel);
    else if (e.path().extension() != ".lyt")
      files.push_back(rel);
  }
  std::sort(dirs.begin(), dirs.end());  // a parent sorts before what it holds
  std::sort(files.begin(), files.end());
  l.dirs = dirs;
  l.files = files;
  const auto path = folder / package_name;
  write_bytes(path, package_text(description(l)));
  return path;
}

}  // namespace kelvbook::testing
