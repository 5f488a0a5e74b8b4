/*
 * Reads and writes the two settings files that are flat lists of texts. Both readers share
 * read_list and differ in their entry and root tags; both writers build the whole text first and
 * pass it to safe_save.
 */
#include "kelvbook/ui/settings/text_list_files.h"

#include "kelvbook/ui/settings/settings_lines.h"

namespace kelvbook::settings {

namespace {
// Appends to what `out` already holds and keeps duplicates and empty values. Lines with other tags
// are skipped, and reading stops at the root's closing tag so that fault() finds the file
// complete.
void read_list(const std::string& path, const char* entry, const char* root, std::vector<std::string>& out,
               std::string* fault) {
  tag_reader in(path, line_limit_default, root);
  const std::string end = std::string("/") + root;
  while (in.next()) {
    if (in.tag() == end) break;
    if (in.tag() == entry) out.push_back(in.value());
  }
  if (fault) *fault = in.fault();
}
}  // namespace

void read_banners_file(const std::string& path, std::vector<std::string>& banners, std::string* fault) {
  read_list(path, "banner", "banners", banners, fault);
}

std::string banners_text(const std::vector<std::string>& banners) {
  std::string out;
  put_line(out, 0, "<banners>");
  for (const auto& b : banners) put_element(out, 1, "banner", b);
  put_line(out, 0, "</banners>");
  return out;
}

safe_save_result write_banners_file(const std::string& path, const std::vector<std::string>& banners) {
  return safe_save(path, banners_text(banners));
}

void read_recent_file(const std::string& path, std::vector<std::string>& recent, std::string* fault) {
  read_list(path, "file", "recent", recent, fault);
}

std::string recent_text(const std::vector<std::string>& recent) {
  std::string out;
  put_line(out, 0, "<recent>");
  // Entries are written at depth 0, without the tab that banner entries get, and in the order of
  // the list.
  for (const auto& r : recent) put_element(out, 0, "file", r);
  put_line(out, 0, "</recent>");
  return out;
}

safe_save_result write_recent_file(const std::string& path, const std::vector<std::string>& recent) {
  return safe_save(path, recent_text(recent));
}

}  // namespace kelvbook::settings
