// What the version check sends to whatever answers at the configured address: never the
// password (whichever login method the server asks for), no permission to read local files,
// and TLS whenever the server offers it; a refused method ends the check with its text.
#include "kelvbook/platform/database_client_options.h"
#include "kelvbook/tests/ui_main_form/login_test_server.h"
#include "kelvbook/tests/ui_main_form/version_check_fixture.h"

#if __has_include(<mariadb/mysql.h>)
#include <mariadb/mysql.h>
#endif

namespace kelvbook::testing {
namespace {

// Each test starts a login_test_server that plays a scripted login, points the client settings at
// its port and runs the check, either directly through ask_version_server or through the form. It
// then reads what the server recorded: the packets, the raw bytes and the client's flags. The
// tests search those bytes for this exact text, so it has to be a string that would not turn up in
// a login by chance. A hashed answer passes the search; the password in clear does not.
const std::string password = "Pw-4711-secret";

// The port comes from the running server, so the server must be constructed first. Fields not set
// here keep their defaults, and tests that need another library or verified TLS change the
// returned copy.
platform::version_server_settings login_settings(const login_test_server& server) {
  platform::version_server_settings s;
  s.port = server.port();
  s.account = "reader";
  s.password = password;
  return s;
}

class VersionLogin : public version_form_test {};

TEST_F(VersionLogin, MethodsThatWouldHandOverThePasswordAreRefused) {
  // The switch alone does not provoke the full login; the script also has to ask for it, which is
  // set here before the table copies the script.
  login_script full_login = switch_to("caching_sha2_password");
  full_login.ask_full_login = true;
  struct row {
    const char* name;
    login_script script;
  };
  const row cases[] = {
      {"clear text named in the greeting", greeting_with("mysql_clear_password")},
      {"dialog named in the greeting", greeting_with("dialog")},
      {"switch to clear text", switch_to("mysql_clear_password")},
      {"switch to the dialog's password question", switch_to("dialog", "\x05Password: ")},
      {"switch to sha256_password", switch_to("sha256_password")},
      // on a connection where TLS was asked for but not taken up, the full login would send
      // the password in clear
      {"full login of caching_sha2_password", full_login},
  };
  for (const row& c : cases) {
    SCOPED_TRACE(c.name);
    login_test_server server(c.script);
    platform::version_answer a = platform::ask_version_server(login_settings(server));
    // This holds for any failed login, so the password search and the packet count below are what
    // tell a refused method from one that was followed.
    EXPECT_FALSE(a.connected);
    EXPECT_EQ(server.received().find(password), std::string::npos);
    // the client did not follow the method: after the greeting it sent its login at most
    EXPECT_LE(server.packets().size(), 1u);
  }
}

TEST_F(VersionLogin, HashingMethodsAnswerWithoutThePasswordAndWithoutLocalFiles) {
  struct row {
    const char* name;
    login_script script;
    // 0 marks a row without a switch, where the login is the only packet.
    std::size_t answer_size;  // of the client's answer to the switch
  };
  // The sizes show that the method really ran: a SHA-1 based answer has 20 bytes, an Ed25519
  // signature 64. The 32 characters are the data the server sends along with its switch.
  const row cases[] = {
      {"mysql_native_password in the greeting", {}, 0},
      {"switch to mysql_native_password", switch_to("mysql_native_password"), 20},
      {"switch to client_ed25519", switch_to("client_ed25519", std::string(32, 'n')), 64},
  };
  for (const row& c : cases) {
    SCOPED_TRACE(c.name);
    login_test_server server(c.script);
    platform::version_answer a = platform::ask_version_server(login_settings(server));
    EXPECT_FALSE(a.connected);  // the server refuses every login
    const std::vector<std::string>& p = server.packets();
    // An answer size of 0 expects one packet, 20 or 64 expects two. It must be an ASSERT, because
    // p[0] and p[1] are read below.
    ASSERT_EQ(p.size(), c.answer_size ? 2u : 1u);
    // The account name proves that a login was sent, so the missing password further down is not
    // just the result of silence.
    EXPECT_NE(p[0].find("reader"), std::string::npos);
    if (c.answer_size) {
      EXPECT_EQ(p[1].size(), c.answer_size);
    }
    EXPECT_EQ(server.received().find(password), std::string::npos);
    EXPECT_EQ(server.client_flags() & client_local_files, 0u);
  }
}

TEST_F(VersionLogin, TlsWheneverTheServerOffersItAndOnlyVerifiedTlsWhenSoSet) {
  struct row {
    const char* name;
    login_script script;
    bool require = false;
    bool trusted = false;     // the system's certificate authorities include the server's
    std::size_t packets = 0;  // 1: the TLS request only; 2: and the login over TLS
  };
  // Without required TLS, a self-signed certificate is accepted, but a failed TLS start must not
  // fall back to a login in clear, hence 1 packet. With it, the certificate must be both trusted
  // and issued for the address in use: the last row fails on the address alone.
  const row cases[] = {
      {"offered, the server cannot go on", tls_offered(), false, false, 1},
      {"offered, a self-signed certificate", tls_offered("127.0.0.1"), false, false, 2},
      {"required, a plain server hears nothing", {}, true, false, 0},
      {"required, a certificate no authority vouches for", tls_offered("127.0.0.1"), true, false, 1},
      {"required, a trusted certificate", tls_offered("127.0.0.1"), true, true, 2},
      {"required, a trusted certificate for another address", tls_offered("127.0.0.9"), true, true, 1},
  };
  const std::string trust_file = root + "trusted.pem";
  for (const row& c : cases) {
    SCOPED_TRACE(c.name);
    login_test_server server(c.script);
    // The server's own certificate serves as the authority. The variable has to be set before the
    // client starts TLS.
    if (c.trusted) {
      write_bytes(trust_file, server.certificate());
      ::setenv("SSL_CERT_FILE", trust_file.c_str(), 1);
    }
    platform::version_server_settings s = login_settings(server);
    s.require_verified_tls = c.require;
    // A failed EXPECT does not leave the test, so the variable is removed in either case. The
    // ASSERT on the packet count comes after that, so its early return cannot leave the trust in
    // place for later tests.
    EXPECT_FALSE(platform::ask_version_server(s).connected);
    ::unsetenv("SSL_CERT_FILE");
    const std::vector<std::string>& p = server.packets();
    ASSERT_EQ(p.size(), c.packets);
    // A plain server that is refused for lack of TLS gets no packet, so there is no request to
    // look for.
    if (!p.empty()) {
      EXPECT_TRUE(server.asked_for_tls());
    }
    // in clear, the client sent its TLS request and then TLS only
    if (c.packets < 2) {
      EXPECT_EQ(server.received().find("reader"), std::string::npos);
    } else {
      // The name is readable here although it travelled over TLS, so the server records this
      // packet decrypted.
      EXPECT_NE(p[1].find("reader"), std::string::npos);
    }
    EXPECT_EQ(server.received().find(password), std::string::npos);
  }
}

TEST_F(VersionLogin, ARefusedMethodEndsTheCheckWithItsText) {
  for (const login_script& script : {switch_to("mysql_clear_password"), switch_to("dialog", "\x05Password: ")}) {
    SCOPED_TRACE(script.switch_to);
    login_test_server server(script);
    TForm1& f = check(login_settings(server));
    // The expected text is read from the form's own settings, so the test depends on the entry's
    // index and not on its wording.
    EXPECT_EQ(f.status_text(2), QString::fromStdString(f.settings().texts()[49]));
    EXPECT_EQ(server.received().find(password), std::string::npos);
    // The form goes before its server leaves scope, and the next round makes a new one.
    forms.reset();
  }
}

// Every login method a server may name, with and without TLS, against the installed library
// (which limits the methods) and against libraries that cannot limit them: those are not used
// at all, and the status bar says why.
TEST_F(VersionLogin, NoLoginMethodGetsThePasswordWhateverTheLibrary) {
  login_script full_login = switch_to("caching_sha2_password");
  full_login.ask_full_login = true;
  struct method {
    const char* name;
    login_script script;
  };
  const method methods[] = {
      {"clear text in the greeting", greeting_with("mysql_clear_password")},
      {"dialog in the greeting", greeting_with("dialog")},
      {"switch to clear text", switch_to("mysql_clear_password")},
      {"switch to dialog", switch_to("dialog", "\x05Password: ")},
      {"switch to sha256_password", switch_to("sha256_password")},
      {"full login of caching_sha2_password", full_login},
      {"mysql_native_password", {}},
      {"switch to client_ed25519", switch_to("client_ed25519", std::string(32, 'n'))},
  };
  struct library {
    const char* name;
    std::string path;
    bool limits;
  };
  // The first path is the default of the settings, so that row tests the library the program would
  // use by itself.
  const library libraries[] = {
      {"installed, limits the methods", platform::version_server_settings{}.client_library, true},
      {"refuses the limit", LIMITED_CLIENT_REFUSES_PATH, false},
      {"older than 3.3", LIMITED_CLIENT_OLD_PATH, false},
  };
  // 3 libraries, 8 methods and 2 TLS states give 48 rounds, each with a server of its own.
  for (const library& l : libraries)
    for (const method& m : methods)
      for (const bool tls : {false, true}) {
        SCOPED_TRACE(std::string(l.name) + ", " + m.name + (tls ? ", TLS offered" : ", plain"));
        login_script script = m.script;
        if (tls) {
          script.offer_tls = true;
          script.tls_address = "127.0.0.1";
        }
        login_test_server server(script);
        platform::version_server_settings s = login_settings(server);
        s.client_library = l.path;
        const platform::version_answer a = platform::ask_version_server(s);
        // The server is stopped before its record is read, so that the check for an empty record
        // looks at a final state.
        server.stop();
        EXPECT_FALSE(a.connected);
        EXPECT_EQ(server.received().find(password), std::string::npos);
        // With a limiting library the check does take place and the login fails, so no reason is
        // reported. Otherwise the server must not receive a single byte, not even the account
        // name, and the reason must name the library's path.
        if (l.limits) {
          EXPECT_TRUE(a.not_checked.empty());
        } else {
          EXPECT_TRUE(server.received().empty());
          EXPECT_NE(a.not_checked.find(l.path), std::string::npos) << a.not_checked;
        }
      }
}

TEST_F(VersionLogin, ALibraryThatCannotLimitTheMethodsIsNamedInTheStatusBar) {
  login_test_server server(greeting_with("mysql_clear_password"));
  platform::version_server_settings s = login_settings(server);
  s.client_library = LIMITED_CLIENT_REFUSES_PATH;
  TForm1& f = check(s);
  server.stop();
  // Only the telling parts of the message are compared: the cause here, and the version number
  // below.
  EXPECT_TRUE(f.status_text(2).contains(QStringLiteral("cannot limit the login methods"))) << f.status_text(2).toStdString();
  EXPECT_TRUE(f.status_text(2).contains(QStringLiteral("3.3"))) << f.status_text(2).toStdString();
  EXPECT_TRUE(server.received().empty());
}

#if __has_include(<mariadb/mysql.h>)
// The program keeps its own copies of these numbers. A wrong one would set a different option in
// the client library without any compile error, so they are compared wherever the header is
// installed.
TEST(VersionClientOptions, NumbersAreThoseOfTheInstalledHeader) {
  namespace opt = platform::client_option;
  EXPECT_EQ(opt::connect_timeout, MYSQL_OPT_CONNECT_TIMEOUT);
  EXPECT_EQ(opt::local_infile, MYSQL_OPT_LOCAL_INFILE);
  EXPECT_EQ(opt::protocol, MYSQL_OPT_PROTOCOL);
  EXPECT_EQ(opt::read_timeout, MYSQL_OPT_READ_TIMEOUT);
  EXPECT_EQ(opt::write_timeout, MYSQL_OPT_WRITE_TIMEOUT);
  EXPECT_EQ(opt::ssl_verify_server_cert, MYSQL_OPT_SSL_VERIFY_SERVER_CERT);
  EXPECT_EQ(opt::enable_cleartext_plugin, MYSQL_ENABLE_CLEARTEXT_PLUGIN);
  EXPECT_EQ(opt::ssl_enforce, MYSQL_OPT_SSL_ENFORCE);
  EXPECT_EQ(opt::restricted_auth, MARIADB_OPT_RESTRICTED_AUTH);
  // Unlike the others this is a value for the protocol option, not an option number; the cast
  // makes both sides unsigned.
  EXPECT_EQ(opt::protocol_tcp, static_cast<unsigned>(MYSQL_PROTOCOL_TCP));
}
#endif

}  // namespace
}  // namespace kelvbook::testing
