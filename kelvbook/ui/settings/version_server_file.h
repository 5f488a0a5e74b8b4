#pragma once
// src/versionServer.xml: where the version check asks for the newest program version (host,
// port, database, account and password) and whether it asks only over TLS with a verified
// server certificate (requireVerifiedTls, true or false; false by default). A missing file,
// a missing key or a value that is no valid number or truth value keeps the built-in value.
// The file holds a password, so it is written readable by its owner only.
#include <string>

#include "kelvbook/document/safe_save.h"
#include "kelvbook/platform/version_server.h"

namespace kelvbook::settings {

// The file name in the settings folder.
inline constexpr const char* version_server_file_name = "versionServer.xml";

// Sets the values the file holds; the others keep what `server` held.
// `fault`, when given, receives why the file could not be read whole (empty when it was).
void read_version_server_file(const std::string& path, platform::version_server_settings& server,
                              std::string* fault = nullptr);
std::string version_server_text(const platform::version_server_settings& server);
// Written through the safe save with the permissions 0600.
safe_save_result write_version_server_file(const std::string& path, const platform::version_server_settings& server);

}  // namespace kelvbook::settings
