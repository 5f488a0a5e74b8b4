/*
 * Turns the layouts file into records and back into text. The reader walks the lines with an outer
 * loop over entries and an inner loop over the fields of one entry, and hands the options and
 * files sections to helpers that advance the same tag_reader. When the file ends inside a section
 * or an entry, that entry is discarded and the entries completed before it stay in the list.
 */
#include "kelvbook/ui/settings/layouts_file.h"

#include "kelvbook/ui/settings/settings_lines.h"

namespace kelvbook::settings {

namespace {

// Reads the lines of one "layout:options" section; false when the file ended inside it.
bool read_options(tag_reader& in, std::vector<layoutOpt>& options) {
  while (in.next()) {
    if (in.tag() == "/layout:options") return true;
    if (in.tag() != "option") continue;
    layoutOpt o;
    bool closed = false;
    while (in.next()) {
      if (in.tag() == "/option") {
        closed = true;
        break;
      }
      // The code is checked by length alone: "#00FF00" has 7 characters and is kept, while "#FFF"
      // has 4 and becomes default_option_code.
      if (in.tag() == "option:code")
        o.code = in.value().size() == 7 ? in.value() : default_option_code;
      else if (in.tag() == "option:desc")
        o.desc = in.value();
    }
    if (!closed) return false;
    options.push_back(std::move(o));
  }
  return false;
}

// Sorts the section into two lists by tag, so the order of files relative to dirs is not kept.
// False means the file ended before the closing tag.
bool read_files(tag_reader& in, layout& l) {
  while (in.next()) {
    if (in.tag() == "/layout:files") return true;
    if (in.tag() == "file")
      l.files.push_back(in.value());
    else if (in.tag() == "dir")
      l.dirs.push_back(in.value());
  }
  return false;
}

}  // namespace

void read_layouts_file(const std::string& path, std::vector<layout>& layouts, std::string* fault) {
  tag_reader in(path, line_limit_default, "layouts");
  while (in.next()) {
    if (in.tag() == "/layouts") break;
    if (in.tag() != "layout") continue;
    layout l;
    bool closed = false;
    while (in.next()) {
      // Refers to the reader's own string, which the section helpers change through next(); it
      // must not be compared again after they return.
      const std::string& tag = in.tag();
      if (tag == "/layout") {
        closed = true;
        break;
      }
      if (tag == "layout:name")
        l.name = in.value();
      else if (tag == "layout:title")
        l.title = in.value();
      else if (tag == "layout:designer")
        l.designer = in.value();
      else if (tag == "layout:banner")
        l.banner = in.value();
      else if (tag == "layout:characteristic")
        l.characteristic.push_back(in.value());
      else if (tag == "layout:selected")
        l.selected = int_value(in.value()) == 1;
      else if (tag == "layout:flags")
        l.flags = int_value(in.value()) == 1;
      else if (tag == "layout:options") {
        // Leaves the inner loop with closed still false, so the check after the loop also ends the
        // outer one.
        if (!read_options(in, l.options)) break;
      } else if (tag == "layout:files") {
        if (!read_files(in, l)) break;
      }
    }
    if (!closed) break;
    layouts.push_back(std::move(l));
  }
  if (fault) *fault = in.fault();
}

std::string layouts_text(const std::vector<layout>& layouts) {
  std::string out;
  put_line(out, 0, "<layouts>");
  for (const auto& l : layouts) {
    put_line(out, 1, "<layout>");
    put_element(out, 2, "layout:name", l.name);
    put_element(out, 2, "layout:title", l.title);
    put_element(out, 2, "layout:designer", l.designer);
    put_element(out, 2, "layout:banner", l.banner);
    for (const auto& c : l.characteristic) put_element(out, 2, "layout:characteristic", c);
    put_element(out, 2, "layout:selected", l.selected ? "1" : "0");
    put_element(out, 2, "layout:flags", l.flags ? "1" : "0");
    put_line(out, 2, "<layout:options>");
    for (const auto& o : l.options) {
      put_line(out, 3, "<option>");
      put_element(out, 4, "option:code", o.code);
      put_element(out, 4, "option:desc", o.desc);
      put_line(out, 3, "</option>");
    }
    put_line(out, 2, "</layout:options>");
    put_line(out, 2, "<layout:files>");
    // Dirs are written before files whatever order they were read in; the reader tells them apart
    // by tag.
    for (const auto& d : l.dirs) put_element(out, 4, "dir", d);
    for (const auto& f : l.files) put_element(out, 4, "file", f);
    put_line(out, 2, "</layout:files>");
    put_line(out, 1, "</layout>");
  }
  put_line(out, 0, "</layouts>");
  return out;
}

safe_save_result write_layouts_file(const std::string& path, const std::vector<layout>& layouts) {
  return safe_save(path, layouts_text(layouts));
}

}  // namespace kelvbook::settings
