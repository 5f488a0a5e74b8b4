/*
 * Reads the language list from its tagged text file and writes it back through safe_save; the
 * reader hands a marked language's file to `load` while still reading.
 */
#include "kelvbook/ui/settings/languages_file.h"

#include "kelvbook/ui/settings/settings_lines.h"

namespace kelvbook::settings {

void read_languages_file(const std::string& path, std::vector<language>& languages,
                         const std::function<void(const std::string& file)>& load, std::string* fault) {
  tag_reader in(path, line_limit_default, "languages");
  while (in.next()) {
    if (in.tag() == "/languages") break;
    if (in.tag() != "lang") continue;
    language l;
    bool closed = false;
    while (in.next()) {
      const std::string& tag = in.tag();
      if (tag == "/lang") {
        closed = true;
        break;
      }
      if (tag == "lang:title")
        l.title = in.value();
      else if (tag == "lang:file")
        l.file = in.value();
      else if (tag == "lang:selected") {
        l.selected = int_value(in.value()).value_or(0);
        // Runs as soon as the mark is read, so lang:file has to stand before lang:selected in the
        // entry; languages_text writes them in that order.
        if (l.selected == 1 && load) load(l.file);
      }
    }
    // An entry whose closing tag was not found is dropped, not listed half filled.
    if (!closed) break;
    languages.push_back(std::move(l));
  }
  if (fault) *fault = in.fault();
}

std::string languages_text(const std::vector<language>& languages) {
  std::string out;
  put_line(out, 0, "<languages>");
  for (const auto& l : languages) {
    put_line(out, 1, "<lang>");
    put_element(out, 2, "lang:title", l.title);
    put_element(out, 2, "lang:file", l.file);
    // Any mark other than 1 is written as 0, so a 2 read from the file goes back as 0.
    put_element(out, 2, "lang:selected", l.selected == 1 ? "1" : "0");
    put_line(out, 1, "</lang>");
  }
  put_line(out, 0, "</languages>");
  return out;
}

safe_save_result write_languages_file(const std::string& path, const std::vector<language>& languages) {
  return safe_save(path, languages_text(languages));
}

}  // namespace kelvbook::settings
