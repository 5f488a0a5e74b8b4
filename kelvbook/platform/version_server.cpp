#include "kelvbook/platform/version_server.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

#include "kelvbook/platform/database_client_options.h"

namespace kelvbook::platform {

// `release` is a reserved word of the server: it is quoted. The build and the release
// come from released rows too, so an unreleased build is never taken for a release.
const char* const released_version_query =
    "select version, build, `release` from version\n"
    "where version =\n"
    "  (select max(version) from version where ready=1)\n"
    "and build = \n"
    "  (select max(build) from version where ready=1\n"
    "   and version = (select max(version) from version where ready=1))\n"
    "and `release` = \n"
    "  (select max(`release`) from version where ready=1\n"
    "   and version = (select max(version) from version where ready=1)\n"
    "   and build = (select max(build) from version where ready=1\n"
    "        and version = \n"
    "        (select max(version) from version where ready=1)));";

const char* const newest_version_query =
    "select version, build, `release` from version\n"
    "where version =\n"
    "  (select max(version) from version)\n"
    "and build = \n"
    "  (select max(build) from version\n"
    "   where version = (select max(version) from version))\n"
    "and `release` = \n"
    "  (select max(`release`) from version\n"
    "   where version = (select max(version) from version)\n"
    "   and build = (select max(build) from version\n"
    "        where version = \n"
    "        (select max(version) from version)));";

namespace {

// The few parts of the client library's C interface used here.
struct MYSQL;
struct MYSQL_RES;
using MYSQL_ROW = char**;
using my_bool = char;

struct client_api {
  MYSQL* (*init)(MYSQL*) = nullptr;
  int (*options)(MYSQL*, int, const void*) = nullptr;
  MYSQL* (*real_connect)(MYSQL*, const char*, const char*, const char*, const char*, unsigned, const char*,
                         unsigned long) = nullptr;
  int (*query)(MYSQL*, const char*) = nullptr;
  MYSQL_RES* (*store_result)(MYSQL*) = nullptr;
  unsigned (*num_fields)(MYSQL_RES*) = nullptr;
  MYSQL_ROW (*fetch_row)(MYSQL_RES*) = nullptr;
  unsigned long* (*fetch_lengths)(MYSQL_RES*) = nullptr;
  void (*free_result)(MYSQL_RES*) = nullptr;
  void (*close)(MYSQL*) = nullptr;
  unsigned long (*client_version)() = nullptr;
};

template <class F>
bool bind(void* lib, const char* name, F& f) {
  f = reinterpret_cast<F>(dlsym(lib, name));
  return f != nullptr;
}

// Loads each library once and keeps it loaded (it keeps thread state).
const client_api* load_client(const std::string& name) {
  static std::mutex m;
  static std::map<std::string, client_api> loaded;
  std::lock_guard lock(m);
  if (auto it = loaded.find(name); it != loaded.end()) return &it->second;
  void* lib = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!lib) return nullptr;
  client_api a;
  bool all = bind(lib, "mysql_init", a.init) && bind(lib, "mysql_options", a.options) &&
             bind(lib, "mysql_real_connect", a.real_connect) && bind(lib, "mysql_query", a.query) &&
             bind(lib, "mysql_store_result", a.store_result) && bind(lib, "mysql_num_fields", a.num_fields) &&
             bind(lib, "mysql_fetch_row", a.fetch_row) && bind(lib, "mysql_fetch_lengths", a.fetch_lengths) &&
             bind(lib, "mysql_free_result", a.free_result) && bind(lib, "mysql_close", a.close) &&
             bind(lib, "mysql_get_client_version", a.client_version);
  if (!all) {
    dlclose(lib);
    return nullptr;
  }
  return &loaded.emplace(name, a).first->second;
}

// The first row's first three fields joined with "."; false when the query fails. A NULL
// field reads as an empty text, and so does every field of an answer without rows, which
// therefore reads "..", a version newer than none.
bool first_row(const client_api& c, MYSQL* db, const char* sql, std::string& out) {
  if (c.query(db, sql) != 0) return false;
  MYSQL_RES* res = c.store_result(db);
  if (!res) return false;
  bool ok = false;
  if (c.num_fields(res) >= 3) {
    MYSQL_ROW row = c.fetch_row(res);
    unsigned long* len = row ? c.fetch_lengths(res) : nullptr;
    out.clear();
    for (int i = 0; i < 3; ++i) {
      if (i) out += '.';
      if (row && row[i] && len) out.append(row[i], len[i]);
    }
    ok = true;
  }
  c.free_result(res);
  return ok;
}

// Connector/C 3.3 is the first that restricts the login methods.
constexpr unsigned long restricting_client_version = 30300;

std::string no_restriction_text(const std::string& library) {
  return "No update check: the database client library " + library +
         " cannot limit the login methods to those that keep the password secret (version 3.3 or newer "
         "is needed).";
}

}  // namespace

version_answer ask_version_server(const version_server_settings& s) {
  version_answer answer;
  const client_api* c = load_client(s.client_library);
  if (!c) return answer;
  if (c->client_version() < restricting_client_version) {
    answer.not_checked = no_restriction_text(s.client_library);
    return answer;
  }
  MYSQL* db = c->init(nullptr);
  if (!db) return answer;
  namespace opt = client_option;
  unsigned timeout = s.timeout_seconds;
  unsigned protocol = opt::protocol_tcp;
  unsigned no_local_files = 0;
  my_bool off = 0, on = 1;
  c->options(db, opt::connect_timeout, &timeout);
  c->options(db, opt::read_timeout, &timeout);
  c->options(db, opt::write_timeout, &timeout);
  c->options(db, opt::protocol, &protocol);
  // the server may not ask for files of this computer
  c->options(db, opt::local_infile, &no_local_files);
  // The password never leaves as text: only login methods that answer the server's challenge
  // with a hash. caching_sha2_password sends the password itself (in clear once TLS is asked
  // for, even when the server did not take it up), so it is allowed only to a server whose
  // certificate was verified.
  c->options(db, opt::enable_cleartext_plugin, &off);
  // A library that cannot restrict the methods would follow whichever one the server names:
  // then no check is made at all.
  if (c->options(db, opt::restricted_auth,
                 s.require_verified_tls ? "mysql_native_password,client_ed25519,caching_sha2_password"
                                        : "mysql_native_password,client_ed25519") != 0) {
    c->close(db);
    answer.not_checked = no_restriction_text(s.client_library);
    return answer;
  }
  // TLS whenever the server offers it; with a verified certificate only, when so set
  c->options(db, opt::ssl_enforce, &on);
  if (s.require_verified_tls) c->options(db, opt::ssl_verify_server_cert, &on);
  if (!c->real_connect(db, s.host.c_str(), s.account.c_str(), s.password.c_str(), s.database.c_str(), s.port, nullptr,
                       0)) {
    c->close(db);
    return answer;
  }
  answer.connected = true;
  // the check only reads
  c->query(db, "SET SESSION TRANSACTION READ ONLY");
  if (first_row(*c, db, released_version_query, answer.released) &&
      first_row(*c, db, newest_version_query, answer.newest))
    answer.answered = true;
  else
    answer.released.clear(), answer.newest.clear();
  c->close(db);
  return answer;
}

}  // namespace kelvbook::platform
