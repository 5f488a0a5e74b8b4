#pragma once
// Asks the version server which program version is the newest: a read-only connection
// over TCP through the MariaDB/MySQL client library, loaded at run time, and the two
// version queries. Blocking; runs on a worker thread. The connection uses TLS whenever the
// server offers it, logs in only with a method that sends a hash of the password, never the
// password itself, and never lets the server read files of this computer. A library that
// cannot be told so (older than Connector/C 3.3) is not used at all.
#include <string>

namespace kelvbook::platform {

struct version_server_settings {
  std::string host = "127.0.0.1";
  unsigned port = 3306;
  std::string database = "kelvara";
  std::string account = "kelvara";
  std::string password;          // never shown or logged
  unsigned timeout_seconds = 3;  // connect, read and write
  // true: only over TLS to a server whose certificate the system's certificate authorities
  // vouch for, for the host name asked; false: TLS when the server offers it, else plain
  bool require_verified_tls = false;
  std::string client_library = "libmariadb.so.3";
};

struct version_answer {
  // false: no connection (no library, no server, refused account)
  bool connected = false;
  // false: a query failed; the texts are then empty. A query without rows answers ".."
  bool answered = false;
  std::string released;  // "version.build.release" of the newest released row
  std::string newest;    // the same over all rows
  // Not empty when no connection was even tried because the client library cannot keep the
  // password secret (it cannot limit the login methods): why, for the status bar.
  std::string not_checked;
};

version_answer ask_version_server(const version_server_settings& settings);

// The two queries as sent.
extern const char* const released_version_query;
extern const char* const newest_version_query;

}  // namespace kelvbook::platform
