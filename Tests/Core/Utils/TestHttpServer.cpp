/*
 * Serves HTTP requests to client tests from a background thread. Run accepts a connection,
 * ReadRequest parses it, the request is stored under FLock, and the handler then answers through a
 * TServerConnection before the socket is closed. The test thread reads the stored requests under
 * the same lock. Stopping uses two signals: the condition variable frees a handler that is
 * pausing, and a byte in the FWake pipe frees the thread from poll.
 */
#include "TestHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace KWTest {

std::string TRecordedRequest::Header(std::string_view name) const {
  for (const auto& [n, v] : Headers)
    if (Orvel::SameText(n, name)) return v;
  return std::string();
}

// Tells a header sent with an empty value from one not sent, which Header cannot, as it returns an
// empty string for both.
bool TRecordedRequest::HasHeader(std::string_view name) const {
  for (const auto& [n, v] : Headers)
    if (Orvel::SameText(n, name)) return true;
  return false;
}

bool TServerConnection::Send(std::string_view bytes) {
  size_t done = 0;
  // send may take only part of the bytes, so the rest is offered again from done onwards.
  while (done < bytes.size()) {
    if (FServer.Stopping()) return false;
    // Without MSG_NOSIGNAL a client that has hung up would raise SIGPIPE and end the whole test
    // process.
    ssize_t n = send(FFd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

void TServerConnection::Respond(int status, std::string_view reason, std::string_view body, std::string_view extraHeaders) {
  std::string text = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) + "\r\n";
  text += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n";
  // Goes in unchanged just before the blank line, so each extra header must bring its own "\r\n",
  // as in "X-A: 1\r\n".
  text += extraHeaders;
  text += "\r\n";
  text += body;
  Send(text);
}

bool TServerConnection::Pause(int ms) { return !FServer.WaitForStop(ms); }

TTestHttpServer::TTestHttpServer(THandler handler) : FHandler(std::move(handler)) {
  FListen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose a free port; getsockname below reads back which one it was.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (FListen < 0 || bind(FListen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(FListen, 8) != 0 ||
      getsockname(FListen, reinterpret_cast<sockaddr*>(&addr), &len) != 0 || pipe2(FWake, O_CLOEXEC) != 0)
    throw std::runtime_error("test server could not listen");
  FPort = ntohs(addr.sin_port);
  // Started last, since Run uses the listening socket and the pipe at once.
  FThread = std::thread([this] { Run(); });
}

TTestHttpServer::~TTestHttpServer() {
  {
    // FStop changes under the lock so that a thread in WaitForStop cannot test it, miss the
    // notification and then sleep its full time.
    std::lock_guard guard(FLock);
    FStop = true;
  }
  FStopped.notify_all();
  // Nobody reads this byte, so the pipe stays readable and a later poll in either ReadRequest or
  // Run sees the stop too.
  char c = 1;
  (void)!write(FWake[1], &c, 1);
  // The thread must be finished before the descriptors it polls are closed.
  FThread.join();
  close(FListen);
  close(FWake[0]);
  close(FWake[1]);
}

std::string TTestHttpServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(FPort); }

std::vector<TRecordedRequest> TTestHttpServer::Requests() const {
  std::lock_guard guard(FLock);
  return FRequests;
}

TRecordedRequest TTestHttpServer::LastRequest() const {
  std::lock_guard guard(FLock);
  return FRequests.empty() ? TRecordedRequest() : FRequests.back();
}

bool TTestHttpServer::WaitForStop(int ms) {
  std::unique_lock guard(FLock);
  return FStopped.wait_for(guard, std::chrono::milliseconds(ms), [this] { return FStop.load(); });
}

bool TTestHttpServer::ReadRequest(int fd, TRecordedRequest& request) {
  std::string data;
  size_t headerEnd = std::string::npos;
  size_t contentLength = 0;
  char buf[8192];
  for (;;) {
    if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + contentLength) break;
    pollfd p[2] = {{fd, POLLIN, 0}, {FWake[0], POLLIN, 0}};
    // Gives up after 3000 ms without new data, or as soon as the server stops.
    if (poll(p, 2, 3000) <= 0 || (p[1].revents & POLLIN)) return false;
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return false;
    data.append(buf, static_cast<size_t>(n));
    if (headerEnd == std::string::npos && (headerEnd = data.find("\r\n\r\n")) != std::string::npos) {
      std::string_view head(data.data(), headerEnd);
      size_t lineEnd = head.find("\r\n");
      std::string_view requestLine = head.substr(0, lineEnd);
      // The target lies between the first and the last space: "GET /a HTTP/1.1" has them at 3 and
      // 6, which leaves the two characters "/a".
      size_t sp1 = requestLine.find(' '), sp2 = requestLine.rfind(' ');
      request.Method = requestLine.substr(0, sp1);
      request.Target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
      size_t pos = lineEnd == std::string_view::npos ? head.size() : lineEnd + 2;
      while (pos < head.size()) {
        size_t end = head.find("\r\n", pos);
        if (end == std::string_view::npos) end = head.size();
        std::string_view line = head.substr(pos, end - pos);
        size_t colon = line.find(':');
        if (colon != std::string_view::npos)
          request.Headers.emplace_back(Orvel::Trim(line.substr(0, colon)), Orvel::Trim(line.substr(colon + 1)));
        pos = end + 2;
      }
      std::string length = request.Header("Content-Length");
      contentLength = length.empty() ? 0 : std::stoul(length);
    }
  }
  request.Body = data.substr(headerEnd + 4, contentLength);
  return true;
}

void TTestHttpServer::Run() {
  while (!FStop) {
    pollfd p[2] = {{FListen, POLLIN, 0}, {FWake[0], POLLIN, 0}};
    if (poll(p, 2, -1) < 0 || (p[1].revents & POLLIN)) break;
    int fd = accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    TRecordedRequest request;
    if (ReadRequest(fd, request)) {
      {
        std::lock_guard guard(FLock);
        // Stored before the handler runs, so a client that has its answer also finds its request
        // in Requests.
        FRequests.push_back(request);
      }
      TServerConnection connection(fd, *this);
      FHandler(request, connection);
    }
    shutdown(fd, SHUT_RDWR);
    close(fd);
  }
}

int UnusedPort() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

} // namespace KWTest
