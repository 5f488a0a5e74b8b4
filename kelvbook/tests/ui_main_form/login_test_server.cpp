/*
 * Plays one scripted login against a single client and records what that client sends. The
 * constructor binds and listens before it starts a thread on serve(), which takes one connection,
 * sends the greeting, follows the script up to the refusal and then drains the socket. Only that
 * thread writes received_ and packets_, and the accessors that read them join it first, so no lock
 * is needed. As a result they block until the client is done, and a test must finish its login
 * before it calls them.
 */
#include "kelvbook/tests/ui_main_form/login_test_server.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kelvbook::testing {

namespace {

// Longer than any time-out of the client: a client that falls silent for this long is done.
constexpr int idle_seconds = 10;

// client_ssl is left out here because greeting() adds it only for a script that offers TLS.
constexpr std::uint32_t server_flags = 0x1 | 0x2 | 0x4 | 0x8 | client_local_files | 0x200 /* protocol 4.1 */ | 0x2000 |
                                       0x8000 /* secure connection */ | (1u << 16) | (1u << 17) | (1u << 18) |
                                       (1u << 19) /* plugin auth */ | (1u << 20) | (1u << 21);

// The greeting sends this in two pieces, 8 and 12 bytes; an auth-switch request without data of
// its own sends it whole.
const std::string scramble = "0123456789abcdefghij";  // 20 bytes

// Lowest byte first, and bits above the given width are dropped: 1045 (0x0415) in two bytes
// becomes 15 04.
void put_le(std::string& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

// The accepted connection, in clear or, once the client asked for it, over TLS.
struct connection {
  // Not closed by this struct; serve() closes it after the last read.
  int fd;
  // Null means clear text. Once set, every read and write goes through it.
  SSL* ssl = nullptr;

  // Appends at most `most` bytes of what arrives within the idle time; false at the end or
  // when the client is silent.
  bool read_some(std::string& into, std::size_t most = 4096) {
    char buf[4096];
    const int want = static_cast<int>(std::min(most, sizeof buf));
    // The receive time-out that serve() sets on the socket also bounds SSL_read(), so silence, an
    // orderly end and an error all arrive as n <= 0.
    const int n = ssl ? SSL_read(ssl, buf, want) : static_cast<int>(::recv(fd, buf, want, 0));
    if (n <= 0) return false;
    into.append(buf, static_cast<std::size_t>(n));
    return true;
  }
  bool send_packet(std::uint8_t seq, const std::string& payload) {
    std::string p;
    // The length counts the payload without the four header bytes and must stay below 2^24. The
    // refusal has 22 bytes, so its header starts 16 00 00.
    put_le(p, static_cast<std::uint32_t>(payload.size()), 3);
    p += static_cast<char>(seq);
    p += payload;
    const int size = static_cast<int>(p.size());
    // MSG_NOSIGNAL covers the clear socket; SSL_write() has no such flag, which is why the
    // constructor ignores SIGPIPE. A partial write counts as a failure.
    return ssl ? SSL_write(ssl, p.data(), size) == size : ::send(fd, p.data(), p.size(), MSG_NOSIGNAL) == size;
  }
  // The next whole packet after `from` in `stream`, read no further than its end (a TLS
  // handshake may follow at once); `seq` becomes its sequence number.
  bool next_packet(std::string& stream, std::size_t& from, std::vector<std::string>& packets, std::uint8_t& seq) {
    // Counts from `from`, and loops because one read may bring less than asked or be capped at
    // 4096 bytes.
    auto have = [&](std::size_t n) {
      while (stream.size() < from + n)
        if (!read_some(stream, from + n - stream.size())) return false;
      return true;
    };
    if (!have(4)) return false;
    // Points into the buffer of `stream`, which the next have() may reallocate, so length and
    // sequence number are taken out before it.
    const auto* h = reinterpret_cast<const unsigned char*>(stream.data() + from);
    const std::size_t len = h[0] | (h[1] << 8) | (h[2] << 16);
    seq = h[3];
    if (!have(4 + len)) return false;
    packets.push_back(stream.substr(from + 4, len));
    from += 4 + len;
    return true;
  }
};

std::string greeting(const login_script& s) {
  const std::uint32_t flags = server_flags | (s.offer_tls ? client_ssl : 0);
  std::string g;
  g += '\x0a';
  // The zero is added by hand because a std::string built from a literal stops before its
  // terminator.
  g += std::string("5.5.5-10.11.0-test") + '\0';
  put_le(g, 7, 4);  // connection id
  g += scramble.substr(0, 8);
  g += '\0';
  put_le(g, flags & 0xffff, 2);
  g += '\x21';      // utf8
  put_le(g, 2, 2);  // autocommit
  put_le(g, flags >> 16, 2);
  // 21: the 20 bytes of the scramble and the zero that ends its second piece.
  g += static_cast<char>(scramble.size() + 1);
  g += std::string(10, '\0');
  g += scramble.substr(8) + '\0';
  g += s.greeting_method + '\0';
  return g;
}

// An error packet: the marker 0xff, the error code, then '#' with the five-character SQL state and
// the text.
std::string refusal() {
  std::string e = "\xff";
  put_le(e, 1045, 2);
  e += "#28000Access denied";
  return e;
}

}  // namespace

// A key and a self-signed certificate made for the one server, naming an IP address.
struct login_test_server::tls {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  std::string pem;

  explicit tls(const std::string& address) {
    // Versions count from zero, so 2 is X.509 v3, which the extensions below require.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    // Points into the certificate, so the entry added next changes the subject in place. Using the
    // same name as issuer makes it self-signed.
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("version test"), -1, -1,
                               0);
    X509_set_issuer_name(cert, name);
    X509V3_CTX v3;
    X509V3_set_ctx_nodb(&v3);
    X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:" + address},
                              std::pair{NID_basic_constraints, std::string("critical,CA:TRUE")}}) {
      X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, &v3, nid, value.c_str());
      EXPECT_NE(e, nullptr);
      // Adds a copy, so the extension is still ours to free.
      X509_add_ext(cert, e, -1);
      X509_EXTENSION_free(e);
    }
    // Must follow every change to the certificate, since the signature covers them. Success is the
    // signature's length, hence the test for more than 0.
    EXPECT_GT(X509_sign(cert, key, EVP_sha256()), 0);
    EXPECT_EQ(SSL_CTX_use_certificate(ctx, cert), 1);
    EXPECT_EQ(SSL_CTX_use_PrivateKey(ctx, key), 1);
    BIO* b = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(b, cert);
    char* data = nullptr;
    const long n = BIO_get_mem_data(b, &data);
    // The data belongs to the BIO and has to be copied before BIO_free().
    pem.assign(data, static_cast<std::size_t>(n));
    BIO_free(b);
  }
  ~tls() {
    SSL_CTX_free(ctx);
    X509_free(cert);
    EVP_PKEY_free(key);
  }
};

login_script greeting_with(const std::string& method) {
  login_script s;
  s.greeting_method = method;
  return s;
}

login_script switch_to(const std::string& method, const std::string& data) {
  login_script s;
  s.switch_to = method;
  s.switch_data = data;
  return s;
}

login_script tls_offered(const std::string& certificate_address) {
  login_script s;
  s.offer_tls = true;
  s.tls_address = certificate_address;
  return s;
}

login_test_server::login_test_server(login_script script) : script_(std::move(script)) {
  // a client that closes while the server writes over TLS must not end the test
  ::signal(SIGPIPE, SIG_IGN);
  if (script_.offer_tls && !script_.tls_address.empty()) tls_ = std::make_unique<tls>(script_.tls_address);
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port stays 0, so the system picks a free one and getsockname() reads it back.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  EXPECT_EQ(::listen(listener_, 1), 0);
  EXPECT_EQ(::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len), 0);
  port_ = ntohs(a.sin_port);
  // Last, because the thread uses tls_, the script and the listener. A client may connect even
  // before it runs, as the socket already listens.
  thread_ = std::thread([this] { serve(); });
}

login_test_server::~login_test_server() {
  // Joins the thread before the listener is closed, so serve() cannot poll a closed or reused
  // descriptor.
  stop();
  ::close(listener_);
}

void login_test_server::stop() {
  ::shutdown(listener_, SHUT_RDWR);  // ends a wait for a client that never came
  wait();
}

void login_test_server::wait() {
  // Several accessors and the destructor come through here, and joining a second time would throw.
  if (thread_.joinable()) thread_.join();
}

const std::string& login_test_server::certificate() const {
  static const std::string none;
  return tls_ ? tls_->pem : none;
}

void login_test_server::serve() {
  pollfd p{listener_, POLLIN, 0};
  if (::poll(&p, 1, 2 * idle_seconds * 1000) <= 0 || !(p.revents & POLLIN)) return;
  connection c{::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC)};
  if (c.fd < 0) return;
  timeval idle{idle_seconds, 0};
  ::setsockopt(c.fd, SOL_SOCKET, SO_RCVTIMEO, &idle, sizeof idle);
  std::size_t from = 0;
  std::uint8_t seq = 0;
  // A lambda, so that each early return still reaches the draining and closing below.
  [&] {
    if (!c.send_packet(0, greeting(script_))) return;
    if (!c.next_packet(received_, from, packets_, seq)) return;
    // 4 bytes of flags, 4 of packet size, 1 of character set and 23 of filler make 32; a login
    // packet is longer, as the user name follows.
    if (packets_.back().size() == 32) {  // the client's TLS request
      if (!tls_) return;
      c.ssl = SSL_new(tls_->ctx);
      SSL_set_fd(c.ssl, c.fd);
      if (SSL_accept(c.ssl) != 1) return;
      // Decrypted bytes continue in the same stream, so `from` goes on at 36 after the TLS
      // request. The handshake itself is not recorded.
      if (!c.next_packet(received_, from, packets_, seq)) return;
    }
    if (!script_.switch_to.empty()) {
      const std::string data = script_.switch_data.empty() ? scramble + '\0' : script_.switch_data;
      // Each answer is numbered one above the client's last packet: if that was 1, the switch
      // request is 2.
      if (!c.send_packet(++seq, "\xfe" + script_.switch_to + '\0' + data)) return;
      if (!c.next_packet(received_, from, packets_, seq)) return;
      if (script_.ask_full_login) {
        if (!c.send_packet(++seq, std::string("\x01\x04", 2))) return;
        if (!c.next_packet(received_, from, packets_, seq)) return;
      }
    }
    c.send_packet(++seq, refusal());
  }();
  // whatever else the client sends until it closes
  while (c.read_some(received_)) {
  }
  // Accepts null for a clear connection, and leaves the descriptor open because SSL_set_fd() does
  // not hand over its ownership.
  SSL_free(c.ssl);
  ::close(c.fd);
}

const std::string& login_test_server::received() {
  wait();
  return received_;
}

const std::vector<std::string>& login_test_server::packets() {
  wait();
  return packets_;
}

std::uint32_t login_test_server::client_flags() {
  const std::vector<std::string>& p = packets();
  if (p.empty() || p[0].size() < 4) return 0;
  std::uint32_t f = 0;
  // Goes through unsigned char so that a byte from 0x80 up is not sign-extended over the higher
  // bits. The bytes 00 08 00 00 give 0x800, client_ssl.
  for (int i = 0; i < 4; ++i) f |= static_cast<std::uint32_t>(static_cast<unsigned char>(p[0][i])) << (8 * i);
  return f;
}

bool login_test_server::asked_for_tls() {
  return !packets().empty() && packets()[0].size() == 32 && (client_flags() & client_ssl);
}

}  // namespace kelvbook::testing
