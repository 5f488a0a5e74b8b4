/*
 * Reads one address from a settings file; an absent or empty tag leaves the caller's text alone,
 * and a later non-empty line replaces an earlier one.
 */
#include "kelvbook/ui/settings/layout_preview_file.h"

#include "kelvbook/ui/settings/settings_lines.h"

namespace kelvbook::settings {

void read_layout_preview_file(const std::string& path, std::string& address) {
  tag_reader in(path, line_limit_default, "layoutPreview");
  while (in.next()) {
    if (in.tag() == "/layoutPreview") break;
    if (in.tag() == "address" && !in.value().empty()) address = in.value();
  }
}

}  // namespace kelvbook::settings
