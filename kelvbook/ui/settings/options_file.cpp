/*
 * Reads the program options into one record and writes the current options as text. On/off options
 * go through a table that pairs a tag with a member, while the colours and the repeatable bars tag
 * are handled separately. A missing tag leaves the corresponding member as the fresh record had
 * it.
 */
#include "kelvbook/ui/settings/options_file.h"

#include "kelvbook/ui/settings/settings_lines.h"

namespace kelvbook::settings {

options_read read_options_file(const std::string& path, std::string* fault) {
  options_read r;
  tag_reader in(path, line_limit_default, "options");
  struct flag {
    const char* tag;
    bool options_read::*member;
  };
  // An on/off option needs a row here and a line with the same tag in options_text; with one of
  // them missing it does not survive a write and a read.
  static const flag flags[] = {{"tip", &options_read::tip},
                               {"toTray", &options_read::to_tray},
                               {"lendingWarn", &options_read::lending_warn},
                               {"updateCheck", &options_read::update_check},
                               {"keepLocal", &options_read::keep_local},
                               {"techInfo", &options_read::tech_info},
                               {"crc32", &options_read::crc32},
                               {"sha1", &options_read::sha1},
                               {"md5", &options_read::md5}};
  while (in.next()) {
    const std::string& tag = in.tag();
    if (tag == "/options") break;
    bool done = false;
    for (const auto& f : flags)
      if (tag == f.tag) {
        // Any value other than the exact text "true" leaves the member as it was, but the tag
        // still counts as handled.
        if (in.value() == "true") r.*f.member = true;
        done = true;
        break;
      }
    if (done) continue;
    // Each bars line is kept as text in file order, since it can hold a style name or a colour
    // number.
    if (tag == "bars")
      r.bars.push_back(in.value());
    else if (tag == "completeC") {
      // A value that is no number does not clear a colour set by an earlier line.
      if (auto v = int_value(in.value())) r.complete_colour = v;
    } else if (tag == "incompleteC") {
      if (auto v = int_value(in.value())) r.incomplete_colour = v;
    } else if (tag == "ongoingC") {
      if (auto v = int_value(in.value())) r.ongoing_colour = v;
    }
  }
  if (fault) *fault = in.fault();
  return r;
}

std::string options_text(const options_values& v) {
  auto b = [](bool x) { return x ? "true" : "false"; };
  std::string out;
  put_line(out, 0, "<options>");
  put_element(out, 1, "tip", b(v.tip));
  put_element(out, 1, "toTray", b(v.to_tray));
  put_element(out, 1, "lendingWarn", b(v.lending_warn));
  put_element(out, 1, "updateCheck", b(v.update_check));
  put_element(out, 1, "keepLocal", b(v.keep_local));
  put_element(out, 1, "techInfo", b(v.tech_info));
  put_element(out, 1, "crc32", b(v.crc32));
  put_element(out, 1, "sha1", b(v.sha1));
  put_element(out, 1, "md5", b(v.md5));
  // The three styles are independent, so between zero and three bars lines come out. The old style
  // has no name in the file: with old_style_colour 255 its line holds just 255.
  if (v.win_blue) put_element(out, 1, "bars", "winBlue");
  if (v.win_green) put_element(out, 1, "bars", "winGreen");
  if (v.old_style) put_element(out, 1, "bars", std::to_string(v.old_style_colour));
  put_element(out, 1, "completeC", std::to_string(v.complete_colour));
  put_element(out, 1, "incompleteC", std::to_string(v.incomplete_colour));
  put_element(out, 1, "ongoingC", std::to_string(v.ongoing_colour));
  put_line(out, 0, "</options>");
  return out;
}

safe_save_result write_options_file(const std::string& path, const options_values& values) {
  return safe_save(path, options_text(values));
}

}  // namespace kelvbook::settings
