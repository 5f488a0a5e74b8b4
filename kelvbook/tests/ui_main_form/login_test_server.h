#pragma once
// A database server of the test's own on 127.0.0.1 that speaks just enough of the protocol to
// see what a client sends while it logs in: a greeting (handshake v10) that names a login
// method and may offer TLS, then, if asked, an auth-switch request to another method, a
// request for the full login of caching_sha2_password, and at the end a refusal. It keeps
// every byte the client sent (after TLS, as decrypted) until the client closes the
// connection or falls silent.
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace kelvbook::testing {

struct login_script {
  std::string greeting_method = "mysql_native_password";
  bool offer_tls = false;
  // with `offer_tls`: the address the server's self-signed certificate names; empty: the
  // server cannot speak TLS and closes the connection after the client's TLS request
  std::string tls_address;
  std::string switch_to;    // empty: no auth-switch request
  std::string switch_data;  // what follows the method's name; empty: a scramble of 20 bytes
  // after the client's answer to the switch: "perform full authentication" (0x01 0x04)
  bool ask_full_login = false;
};

login_script greeting_with(const std::string& method);
login_script switch_to(const std::string& method, const std::string& data = {});
login_script tls_offered(const std::string& certificate_address = {});

class login_test_server {
 public:
  explicit login_test_server(login_script script);
  ~login_test_server();
  login_test_server(const login_test_server&) = delete;
  login_test_server& operator=(const login_test_server&) = delete;

  unsigned port() const { return port_; }
  // the server's certificate (PEM), when it speaks TLS
  const std::string& certificate() const;
  // Stops waiting for a client that has not come yet, and waits until a connection that came
  // has ended.
  void stop();
  // Each waits until the client's connection ended. Every byte the client sent:
  const std::string& received();
  // the client's whole packets, without their headers, in order
  const std::vector<std::string>& packets();
  // the capability flags of the first packet (0 without one)
  std::uint32_t client_flags();
  // the first packet was a TLS request (32 bytes, CLIENT_SSL set)
  bool asked_for_tls();

 private:
  struct tls;
  void serve();
  void wait();

  login_script script_;
  std::unique_ptr<tls> tls_;
  int listener_ = -1;
  unsigned port_ = 0;
  std::string received_;
  std::vector<std::string> packets_;
  std::thread thread_;
};

// Capability flags of the protocol.
inline constexpr std::uint32_t client_local_files = 0x80;
inline constexpr std::uint32_t client_ssl = 0x800;

}  // namespace kelvbook::testing
