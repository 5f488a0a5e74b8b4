/*
 * Overlays the version server settings of a file onto values the caller has already filled in, and
 * writes a full set back. Each tag decides for itself which values it accepts, so one bad line
 * does not affect the others.
 */
#include "kelvbook/ui/settings/version_server_file.h"

#include "kelvbook/ui/settings/settings_lines.h"

namespace kelvbook::settings {

void read_version_server_file(const std::string& path, platform::version_server_settings& server,
                              std::string* fault) {
  tag_reader in(path, line_limit_default, "versionServer");
  while (in.next()) {
    const std::string& tag = in.tag();
    if (tag == "/versionServer") break;
    if (tag == "host") {
      // An empty host is ignored, whereas an empty database, account or password further down
      // replaces the earlier value.
      if (!in.value().empty()) server.host = in.value();
    } else if (tag == "port") {
      const auto port = int_value(in.value());
      // The range is checked while the number is still signed: -1, 0 and 70000 keep the old port,
      // 1 and 65535 are taken.
      if (port && *port > 0 && *port <= 65535) server.port = static_cast<unsigned>(*port);
    } else if (tag == "database") {
      server.database = in.value();
    } else if (tag == "account") {
      server.account = in.value();
    } else if (tag == "password") {
      server.password = in.value();
    } else if (tag == "requireVerifiedTls") {
      // Both words are tested so the file can turn the setting off as well as on; other text
      // changes nothing.
      if (in.value() == "true") server.require_verified_tls = true;
      if (in.value() == "false") server.require_verified_tls = false;
    }
  }
  if (fault) *fault = in.fault();
}

std::string version_server_text(const platform::version_server_settings& server) {
  std::string out;
  put_line(out, 0, "<versionServer>");
  put_element(out, 1, "host", server.host);
  put_element(out, 1, "port", std::to_string(server.port));
  put_element(out, 1, "database", server.database);
  put_element(out, 1, "account", server.account);
  put_element(out, 1, "password", server.password);
  put_element(out, 1, "requireVerifiedTls", server.require_verified_tls ? "true" : "false");
  put_line(out, 0, "</versionServer>");
  return out;
}

safe_save_result write_version_server_file(const std::string& path, const platform::version_server_settings& server) {
  // The text contains the password, hence the private variant of the save.
  return safe_save_private(path, version_server_text(server));
}

}  // namespace kelvbook::settings
