#pragma once
// A small HTTP/1.1 server for the client tests: listens on 127.0.0.1 on an ephemeral port,
// serves one connection at a time on its own thread, records every request and answers through
// the handler the test gives it. Every connection is closed after one answer.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace KWTest {

struct TRecordedRequest {
  std::string Method;
  std::string Target;
  std::vector<std::pair<std::string, std::string>> Headers;
  std::string Body;
  // The first header of that name (without regard to case), or empty.
  std::string Header(std::string_view name) const;
  bool HasHeader(std::string_view name) const;
};

class TTestHttpServer;

// The open connection a handler answers on.
class TServerConnection {
public:
  TServerConnection(int fd, TTestHttpServer& server) : FFd(fd), FServer(server) {}
  // False once the peer has gone or the server stops.
  bool Send(std::string_view bytes);
  void Respond(int status, std::string_view reason, std::string_view body, std::string_view extraHeaders = {});
  // Waits; false when the server stops first.
  bool Pause(int ms);

private:
  int FFd;
  TTestHttpServer& FServer;
};

using THandler = std::function<void(const TRecordedRequest& request, TServerConnection& connection)>;

class TTestHttpServer {
public:
  explicit TTestHttpServer(THandler handler);
  ~TTestHttpServer();
  int Port() const { return FPort; }
  std::string BaseUrl() const;
  std::vector<TRecordedRequest> Requests() const;
  TRecordedRequest LastRequest() const;
  bool Stopping() const { return FStop.load(); }
  bool WaitForStop(int ms);

private:
  void Run();
  bool ReadRequest(int fd, TRecordedRequest& request);

  THandler FHandler;
  int FListen = -1;
  int FPort = 0;
  int FWake[2] = {-1, -1};
  std::atomic<bool> FStop{false};
  mutable std::mutex FLock;
  std::condition_variable FStopped;
  std::vector<TRecordedRequest> FRequests;
  std::thread FThread;
};

// A port on 127.0.0.1 that nothing listens on.
int UnusedPort();

} // namespace KWTest
