/*
 * Checks how the HTTP client judges the certificate of an HTTPS server. TTlsServer builds a key
 * and a self-signed certificate in memory, listens on a free loopback port and serves connections
 * one after another on its own thread. The test varies the certificate's name and the client's
 * setting, and ErrorOf turns a refused connection into a code.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <string>
#include <thread>

#include "Core/Platform/Orvel.HttpClient.h"

using namespace Orvel;

namespace {

// A TLS server on 127.0.0.1 with a freshly made self-signed certificate for `altName`; it
// answers every request with "ok".
class TTlsServer {
public:
  explicit TTlsServer(const std::string& altName) {
    FKey = EVP_EC_gen("P-256");
    FCert = X509_new();
    // The version field counts from zero, so 2 means X.509 v3, which extensions require.
    X509_set_version(FCert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(FCert), 1);
    // Valid from an hour ago to an hour ahead, so small clock differences do not matter.
    X509_gmtime_adj(X509_getm_notBefore(FCert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(FCert), 3600);
    X509_NAME* name = X509_get_subject_name(FCert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("kw test"), -1, -1, 0);
    // Issuer and subject are the same name, and the certificate's own key signs it below: that
    // makes it self-signed.
    X509_set_issuer_name(FCert, name);
    X509_set_pubkey(FCert, FKey);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, FCert, FCert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, altName.c_str());
    X509_add_ext(FCert, ext, -1);
    // X509_add_ext stored a copy, so this one is still ours to free.
    X509_EXTENSION_free(ext);
    // Signing comes last because the signature covers all the fields set above.
    X509_sign(FCert, FKey, EVP_sha256());

    FCtx = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(FCtx, FCert);
    SSL_CTX_use_PrivateKey(FCtx, FKey);

    FListen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // Port 0 lets the system pick a free port; getsockname then reads it back for BaseUrl().
    bind(FListen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(FListen, 4);
    getsockname(FListen, reinterpret_cast<sockaddr*>(&addr), &len);
    FPort = ntohs(addr.sin_port);
    // Started last, since Run() uses the context and the listening socket at once.
    FThread = std::thread([this] { Run(); });
  }
  // The thread must be joined before the socket and the context it uses are released.
  ~TTlsServer() {
    FStop = true;
    FThread.join();
    close(FListen);
    SSL_CTX_free(FCtx);
    X509_free(FCert);
    EVP_PKEY_free(FKey);
  }
  std::string BaseUrl() const { return "https://127.0.0.1:" + std::to_string(FPort); }

private:
  void Run() {
    while (!FStop) {
      pollfd p{FListen, POLLIN, 0};
      // The 20 ms limit lets the loop notice FStop when no client connects.
      if (poll(&p, 1, 20) <= 0) continue;
      int fd = accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      // Limits each blocking read to two seconds, so a silent client cannot hold up the join in
      // the destructor.
      timeval tv{2, 0};
      setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
      SSL* ssl = SSL_new(FCtx);
      SSL_set_fd(ssl, fd);
      // A client that rejects the certificate breaks off the handshake; the connection is then
      // just cleaned up and the loop goes on.
      if (SSL_accept(ssl) == 1) {
        std::string request;
        char buf[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
          int n = SSL_read(ssl, buf, sizeof buf);
          if (n <= 0) break;
          request.append(buf, static_cast<size_t>(n));
        }
        const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
        SSL_write(ssl, answer.data(), static_cast<int>(answer.size()));
        SSL_shutdown(ssl);
      }
      SSL_free(ssl);
      close(fd);
    }
  }

  EVP_PKEY* FKey = nullptr;
  X509* FCert = nullptr;
  SSL_CTX* FCtx = nullptr;
  int FListen = -1;
  int FPort = 0;
  // Atomic because the destructor sets it while the server thread reads it.
  std::atomic<bool> FStop{false};
  std::thread FThread;
};

// Returns 0 when the request succeeds, so expecting SecureFailure also fails on an accepted
// certificate.
uint32_t ErrorOf(const THttpClientRef& client) {
  try {
    client->Get(client->CreateRequest("x"));
  } catch (const EHttpClientException& e) {
    return e.ErrorCode();
  }
  return 0;
}

} // namespace

// Allowing self-signed certificates accepts an unknown issuer only: the name must still match.
TEST(HttpClientTlsTest, SelfSignedCertificatesOnlyWhenAllowedAndOnlyForTheRightName) {
  TTlsServer server("IP:127.0.0.1");
  auto client = THttpClientFactory::CreateClient(server.BaseUrl());
  EXPECT_EQ(ErrorOf(client), HttpError::SecureFailure);
  client->SetAllowSelfSignedCertificates(true);
  EXPECT_EQ(client->Get(client->CreateRequest("x"))->GetResponse(), "ok");

  TTlsServer wrongName("DNS:elsewhere.example");
  auto other = THttpClientFactory::CreateClient(wrongName.BaseUrl());
  other->SetAllowSelfSignedCertificates(true);
  EXPECT_EQ(ErrorOf(other), HttpError::SecureFailure);
}
