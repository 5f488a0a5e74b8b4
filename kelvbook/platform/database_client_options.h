#pragma once
// The numbers of the client library's connection options that the version check sets: the
// values of `enum mysql_option` and `enum mysql_protocol_type` in the library's mysql.h
// (Connector/C 3.3). The library is loaded at run time, so its header is not needed to build;
// a test compares these numbers with the header where it is installed.
namespace kelvbook::platform::client_option {

inline constexpr int connect_timeout = 0;           // MYSQL_OPT_CONNECT_TIMEOUT, unsigned
inline constexpr int local_infile = 8;              // MYSQL_OPT_LOCAL_INFILE, unsigned (no value: on)
inline constexpr int protocol = 9;                  // MYSQL_OPT_PROTOCOL, unsigned
inline constexpr int read_timeout = 11;             // MYSQL_OPT_READ_TIMEOUT, unsigned
inline constexpr int write_timeout = 12;            // MYSQL_OPT_WRITE_TIMEOUT, unsigned
inline constexpr int ssl_verify_server_cert = 21;   // MYSQL_OPT_SSL_VERIFY_SERVER_CERT, my_bool
inline constexpr int enable_cleartext_plugin = 36;  // MYSQL_ENABLE_CLEARTEXT_PLUGIN, my_bool
inline constexpr int ssl_enforce = 38;              // MYSQL_OPT_SSL_ENFORCE, my_bool: TLS when offered
// MARIADB_OPT_RESTRICTED_AUTH, a comma-separated list of login methods; from Connector/C
// 3.3 on (an older library refuses the number)
inline constexpr int restricted_auth = 7026;

inline constexpr unsigned protocol_tcp = 1;  // MYSQL_PROTOCOL_TCP

}  // namespace kelvbook::platform::client_option
