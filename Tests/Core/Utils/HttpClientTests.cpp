/*
 * Drives the HTTP client against a small local server and checks both sides of the exchange. A
 * test gives TTestHttpServer a handler, points a client at its BaseUrl(), sends a request, then
 * compares the response with what LastRequest() recorded. Failures of the transport arrive as
 * EHttpClientException with a numeric code, which SendErrorCode turns into a return value, while
 * HTTP statuses such as 404 arrive as ordinary responses. Tests that block a send use a second
 * thread to cancel it or to compete with it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <sstream>
#include <thread>

#include "Core/Utils/Orvel.CancellationToken.h"
#include "Core/Platform/Orvel.HttpClient.h"
#include "Core/Platform/Orvel.HttpClient.Request.h"
#include "Core/Platform/Orvel.HttpClient.WinHttpClient.h"
#include "TestHttpServer.h"

using namespace Orvel;
using KWTest::TRecordedRequest;
using KWTest::TServerConnection;
using KWTest::TTestHttpServer;
namespace fs = std::filesystem;

namespace {

// Owns a fresh directory and deletes it with its contents on destruction. Tests declare it before
// the server and the client, so it is destroyed after both and nothing still writes into it.
struct TTempDir {
  fs::path Path;
  TTempDir() {
    // mkdtemp overwrites the six X characters in place, so the template must be a writable string
    // that ends in them.
    std::string tmpl = (fs::temp_directory_path() / "kwhttp.XXXXXX").string();
    Path = mkdtemp(tmpl.data());
  }
  ~TTempDir() { fs::remove_all(Path); }
};

// Opens in binary mode so the bytes come back unchanged. A file that cannot be opened reads as an
// empty string, so comparing with non-empty text also proves that the file exists.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void Ok(const TRecordedRequest&, TServerConnection& c) { c.Respond(200, "OK", "hello"); }

// Returns 0 when the send succeeds, so a test expecting a code fails if no error is raised. Only
// EHttpClientException is caught; other exceptions reach the test. The message is written only on
// failure and may be left out.
uint32_t SendErrorCode(const THttpClientRef& client, const THttpRequestRef& request,
                       const std::shared_ptr<ICancellationToken>& token, std::string* message = nullptr) {
  try {
    client->Send(request, token);
  } catch (const EHttpClientException& e) {
    if (message) *message = e.Message();
    return e.ErrorCode();
  }
  return 0;
}

} // namespace

TEST(HttpClientTest, ErrorTextsByCode) {
  struct Case {
    std::string_view prefix;
    uint32_t code;
    const char* text;
  };
  // The text is the prefix, a colon and the description, so an empty prefix still leaves the colon
  // in front. An unlisted code is printed as eight hex digits: 12345 is 0x3039 and becomes
  // 0x00003039.
  const Case cases[] = {{"", 12002, ": Timeout."},
                        {"Error connecting", 12029, "Error connecting: Cannot connect."},
                        {"", 12017, ": Operation cancelled."},
                        {"", 12153, ": Invalid header"},
                        {"", 0x8000FFFF, ": Unexpected value"},
                        {"", 12345, ": Unknown Error 0x00003039"}};
  for (const auto& c : cases) EXPECT_EQ(ClientErrorToString(c.prefix, c.code), c.text) << c.code;
  EXPECT_EQ(HttpMethodToString(THttpMethod::PATCH), "PATCH");
}

TEST(HttpClientTest, FactoryParsesTheUriAndSetsDefaultTimeouts) {
  auto client = THttpClientFactory::CreateClient("http://example.invalid:8080/api");
  // The base URI keeps scheme, host and port but drops the path, so /api is gone.
  EXPECT_EQ(client->GetBaseUri(), "http://example.invalid:8080");
  EXPECT_EQ(client->GetConnectionTimeout(), 60000);
  EXPECT_EQ(client->GetSendTimeout(), 60000);
  EXPECT_EQ(client->GetResponseTimeout(), 60000);
  EXPECT_EQ(client->GetUserAgent(), "Orvel.HttpClient");
  try {
    THttpClientFactory::CreateClient("1http://x");
    // Reached only if the bad URI was accepted. FAIL() returns from the test, so the check after
    // the try block is then skipped.
    FAIL();
  } catch (const EArgumentOutOfRangeException& e) {
    EXPECT_EQ(e.Message(), "Invalid Uri : Uri must start with alpha character [a..z,A..Z]");
  }
  EXPECT_THROW(client->UseSerializer(TUseSerializerFunc()), ENotImplemented);
}

TEST(HttpClientTest, RequestsJoinResourcesAndKeepTheirLists) {
  auto client = THttpClientFactory::CreateClient("http://h");
  for (const char* resource : {"items", "/items"})
    EXPECT_EQ(std::dynamic_pointer_cast<TRequest>(client->CreateRequest(resource))->GetUri()->GetAbsoluteUri(),
              "http://h/items")
        << resource;

  // The placeholder is written {ID} and the segment is added as id, so the names must match
  // without regard to case.
  auto request = client->CreateRequest("users/{ID}");
  request->WithHeader("X-A", "1")->WithParameter("x", "1")->AddUrlSegement("id", "7");
  // An empty value removes the header instead of storing an empty one.
  request->WithHeader("X-A", "");
  EXPECT_EQ(request->GetHeaders().IndexOfName("X-A"), -1);
  EXPECT_EQ(GetResourceFromRequest(*request), "/users/7?x=1");
  // The same parameter moves with the method: GET puts x=1 in the query string, while POST leaves
  // it out of the resource.
  request->SetHttpMethod(THttpMethod::POST);
  EXPECT_EQ(GetResourceFromRequest(*request), "/users/7");

  // A GET sends no body whatever was set; the empty resource works on the client's own URI.
  auto get = client->CreateRequest("a")->WithBody("text");
  EXPECT_EQ(get->GetBody(), nullptr);
  EXPECT_EQ(get->GetContentLength(), 0);
  client->CreateRequest("")->SetResource("moved");
  EXPECT_EQ(std::dynamic_pointer_cast<THttpClient>(client)->GetUri()->GetPath(), "moved");

  // A borrowed body stays the caller's.
  auto stream = std::make_shared<std::istringstream>("payload");
  {
    // The inner scope destroys the request before the count is read. A use count of 1 then shows
    // that the request has let go of the stream.
    auto post = client->CreateRequest("p");
    post->SetHttpMethod(THttpMethod::POST);
    post->WithBody(stream, false);
    EXPECT_EQ(post->GetContentLength(), 7);
  }
  EXPECT_EQ(stream.use_count(), 1);
}

TEST(HttpClientTest, GetSendsSegmentsAndParametersToTheBaseHost) {
  TTestHttpServer server(Ok);
  // The client is given /api, yet the target seen below is /users/7?x=1, because resources are
  // resolved against the host and not against the base path.
  auto client = THttpClientFactory::CreateClient(server.BaseUrl() + "/api");
  auto request = client->CreateRequest("users/{id}")->AddUrlSegement("id", "7")->WithParameter("x", "1");
  auto response = client->Get(request);
  EXPECT_EQ(response->GetStatusCode(), 200);
  EXPECT_EQ(response->GetResponse(), "hello");
  EXPECT_EQ(response->GetErrorMessage(), "");
  TRecordedRequest seen = server.LastRequest();
  EXPECT_EQ(seen.Method, "GET");
  EXPECT_EQ(seen.Target, "/users/7?x=1");
  EXPECT_EQ(seen.Header("User-Agent"), "Orvel.HttpClient");
  EXPECT_FALSE(seen.HasHeader("Accept"));

  // A request for another host still goes to the client's host, with its path and parameters.
  client->Get(client->CreateRequest(TUriFactory::Parse("http://elsewhere.invalid:1/items?y=2")));
  EXPECT_EQ(server.LastRequest().Target, "/items?y=2");
}

TEST(HttpClientTest, PostSendsParametersAsAFormBody) {
  TTestHttpServer server(Ok);
  auto client = THttpClientFactory::CreateClient(server.BaseUrl());
  // No content type is set here, so the parameters alone decide the form encoding. The PUT further
  // down has a body and a type of its own, and both must arrive as given.
  auto request = client->CreateRequest("form")->WithParameter("a", "1")->WithParameter("b", "two words");
  client->Post(request);
  TRecordedRequest seen = server.LastRequest();
  EXPECT_EQ(seen.Method, "POST");
  EXPECT_EQ(seen.Target, "/form");
  EXPECT_EQ(seen.Body, "a=1&b=two words");
  EXPECT_EQ(seen.Header("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");

  auto put = client->CreateRequest("doc")->WithBody("{\"k\":1}")->WithContentType("application/json");
  client->Put(put);
  seen = server.LastRequest();
  EXPECT_EQ(seen.Method, "PUT");
  EXPECT_EQ(seen.Body, "{\"k\":1}");
  EXPECT_EQ(seen.Header("Content-Type"), "application/json");
}

TEST(HttpClientTest, MultipartUploadCarriesFileBytesAndFields) {
  TTempDir dir;
  // The explicit length is needed because construction from a plain literal would stop at the
  // embedded zero. The 33 bytes are the 32 written ones and the literal's own terminator. The line
  // starting with two dashes checks that content resembling a delimiter passes through unchanged.
  const std::string bytes("line1\r\n--not a boundary\r\n\0\x01\xFF end", 33);
  std::ofstream(dir.Path / "notes.txt", std::ios::binary) << bytes;
  TTestHttpServer server(Ok);
  auto client = THttpClientFactory::CreateClient(server.BaseUrl());
  auto request = client->CreateRequest("upload")->WithParameter("name", "x")->WithFile((dir.Path / "notes.txt").string(), "doc");
  client->Post(request);

  TRecordedRequest seen = server.LastRequest();
  std::string type = seen.Header("Content-Type");
  // rfind with position 0 can match only at the start, which makes this a prefix test. It is an
  // ASSERT because the boundary is cut out of this string next.
  ASSERT_EQ(type.rfind("multipart/form-data; boundary=", 0), 0u) << type;
  // The header names the bare boundary; in the body each delimiter has two more dashes in front.
  std::string boundary = "--" + type.substr(type.find('=') + 1);
  EXPECT_EQ(seen.Body.find(boundary + "\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\nx\r\n"), 0u);
  // The file part is the last one, so the delimiter after its bytes carries the closing dashes.
  // The field part was found at offset 0, which fixes the order as fields first, then files.
  std::string filePart = boundary + "\r\nContent-Disposition: form-data; name=\"doc\"; filename=\"notes.txt\"\r\n"
                                    "Content-Type: text/plain\r\n\r\n" + bytes + "\r\n" + boundary + "--\r\n";
  EXPECT_NE(seen.Body.find(filePart), std::string::npos);
}

TEST(HttpClientTest, NotFoundIsAResponseNotAnError) {
  TTestHttpServer server([](const TRecordedRequest&, TServerConnection& c) { c.Respond(404, "Not Found", "missing"); });
  auto client = THttpClientFactory::CreateClient(server.BaseUrl());
  auto response = client->Get(client->CreateRequest("nothing"));
  EXPECT_EQ(response->GetStatusCode(), 404);
  EXPECT_EQ(response->GetErrorMessage(), "Not Found");
  EXPECT_EQ(response->GetResponse(), "missing");
  EXPECT_EQ(response->GetHeaders().Values("Connection"), "close");
}

TEST(HttpClientTest, RedirectsAndBasicChallenges) {
  TTestHttpServer server([](const TRecordedRequest& r, TServerConnection& c) {
    // The redirect is answered by target, and the final reply echoes its target, so a body of /new
    // proves that the client really made the second request.
    if (r.Target == "/old") return c.Respond(302, "Found", "", "Location: /new\r\n");
    if (r.Target == "/secret" && r.Header("Authorization").empty())
      return c.Respond(401, "Unauthorized", "who?", "WWW-Authenticate: Basic realm=\"t\"\r\n");
    c.Respond(200, "OK", r.Target);
  });
  auto client = THttpClientFactory::CreateClient(server.BaseUrl());
  EXPECT_EQ(client->Get(client->CreateRequest("old"))->GetResponse(), "/new");
  EXPECT_EQ(client->Get(client->CreateRequest("old")->WillNotFollowRedirects())->GetStatusCode(), 302);

  // Without a user name the challenge comes back as the response.
  client->SetAuthType(THttpAuthType::Basic);
  EXPECT_EQ(client->Get(client->CreateRequest("secret"))->GetStatusCode(), 401);
  client->SetUserName("user");
  client->SetPassword("pw");
  // The handler answers 401 until an Authorization header is present, so status 200 means the
  // client supplied its credentials within this one Get.
  auto response = client->Get(client->CreateRequest("secret"));
  EXPECT_EQ(response->GetStatusCode(), 200);
  EXPECT_EQ(server.LastRequest().Header("Authorization"), "Basic dXNlcjpwdw==");
}

TEST(HttpClientTest, SilentServerTimesOut) {
  // The server stays silent for 5000 ms while the client waits 200 ms. The 3 second limit below
  // therefore tells a working timeout from waiting the server out, with room for a slow machine.
  TTestHttpServer server([](const TRecordedRequest&, TServerConnection& c) { c.Pause(5000); });
  auto client = THttpClientFactory::CreateClient(server.BaseUrl());
  client->SetResponseTimeout(200);
  std::string message;
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(SendErrorCode(client, client->CreateRequest("slow"), nullptr, &message), HttpError::Timeout);
  EXPECT_EQ(message, ": Timeout.");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

TEST(HttpClientTest, NothingListeningCannotConnect) {
  auto client = THttpClientFactory::CreateClient("http://127.0.0.1:" + std::to_string(KWTest::UnusedPort()));
  std::string message;
  EXPECT_EQ(SendErrorCode(client, client->CreateRequest("x"), nullptr, &message), HttpError::CannotConnect);
  EXPECT_EQ(message, ": Cannot connect.");
}

// The server streams for as long as it runs; the token ends the send midway. Once Send has
// raised, no callback may touch the response any more: the file it writes stays as it is.
TEST(HttpClientTest, CancelledSendStopsAtOnceAndNothingRunsAfterwards) {
  TTempDir dir;
  TTestHttpServer server([](const TRecordedRequest&, TServerConnection& c) {
    c.Send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n");
    // Each chunk is announced as hex 400, which is 1024 bytes. The loop ends when Send or Pause
    // reports false, so the handler does not outlive the connection for long.
    while (c.Send("400\r\n" + std::string(1024, 'x') + "\r\n") && c.Pause(5)) {
    }
  });
  auto client = THttpClientFactory::CreateClient(server.BaseUrl());
  auto source = TCancellationTokenSourceFactory::Create();
  const fs::path file = dir.Path / "body.bin";
  // Send blocks the test thread, so the cancel has to come from another one. It waits until more
  // than 4096 bytes are on disk, that is more than four chunks, to hit the transfer midway. After
  // 400 rounds of at least 5 ms it cancels anyway, so the test cannot hang on a file that does not
  // grow.
  std::thread canceller([&] {
    for (int i = 0; i < 400 && !(fs::exists(file) && fs::file_size(file) > 4096); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    source->Cancel();
  });
  std::string message;
  auto start = std::chrono::steady_clock::now();
  uint32_t code = SendErrorCode(client, client->CreateRequest("stream")->WillSaveAsFile(file.string()), source->Token(), &message);
  auto elapsed = std::chrono::steady_clock::now() - start;
  // The thread captures source and file by reference, so it must be joined before they go out of
  // scope.
  canceller.join();
  EXPECT_EQ(code, HttpError::OperationCancelled);
  EXPECT_EQ(message, ": Operation cancelled.");
  EXPECT_LT(elapsed, std::chrono::seconds(3));
  auto size = fs::file_size(file);
  EXPECT_GT(size, 0u);
  // The server may still be sending when Send returns. A late write would show up as growth within
  // this pause.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(fs::file_size(file), size);

  // The client serves the next request normally; a token cancelled beforehand stops it at once.
  source->Reset();
  TTestHttpServer other(Ok);
  // The cancelled client is reused on purpose: it must accept a new base URI and be free of the
  // earlier send.
  client->SetBaseUri(other.BaseUrl());
  EXPECT_EQ(client->Get(client->CreateRequest("again"), source->Token())->GetResponse(), "hello");
  source->Cancel();
  EXPECT_EQ(SendErrorCode(client, client->CreateRequest("again"), source->Token()), HttpError::OperationCancelled);
}

// The server holds the first response until the second request has been refused.
TEST(HttpClientTest, OneRequestAtATime) {
  std::promise<void> arrived, release;
  // A promise can be fulfilled only once, so call_once keeps a further request to the handler from
  // throwing. The promises and the flag are declared before the server because its handler uses
  // them.
  std::once_flag once;
  std::shared_future<void> released = release.get_future().share();
  TTestHttpServer server([&arrived, &once, released](const TRecordedRequest&, TServerConnection& c) {
    std::call_once(once, [&] { arrived.set_value(); });
    released.wait();
    c.Respond(200, "OK", "late");
  });
  auto client = THttpClientFactory::CreateClient(server.BaseUrl());
  std::thread first([&] { client->Get(client->CreateRequest("slow")); });
  // Waiting here guarantees that the first request is in flight before the second is tried;
  // otherwise either of them could come first.
  arrived.get_future().wait();
  try {
    client->Get(client->CreateRequest("second"));
    // The refusal must be a plain Exception and not a transport error. The more derived
    // EHttpClientException is therefore caught first, since the general handler would also accept
    // it.
    ADD_FAILURE();
  } catch (const EHttpClientException&) {
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "A request is in progress.. winhttp is not reentrant!");
  }
  // Must come before the join: the first Get returns only once its handler has been released.
  release.set_value();
  first.join();
}

TEST(HttpClientTest, SavedResponseWithHostileDispositionStaysInItsFolder) {
  TTempDir dir;
  TTestHttpServer server([](const TRecordedRequest& r, TServerConnection& c) {
    // Skips the three characters /n= and sends the rest back as the file name, so the target
    // /n=../x yields ../x.
    c.Respond(200, "OK", "data", "Content-Disposition: attachment; filename=\"" + r.Target.substr(3) + "\"\r\n");
  });
  auto client = THttpClientFactory::CreateClient(server.BaseUrl());
  const fs::path out = dir.Path / "out";
  // Only the last component of the name is used, so ../x is written as out/x and nothing appears
  // beside the out folder.
  client->Get(client->CreateRequest("/n=../x"))->SaveTo(out.string());
  EXPECT_EQ(ReadFile(out / "x"), "data");
  EXPECT_FALSE(fs::exists(dir.Path / "x"));

  // Here no usable name remains: GetFileName reports the two dots as received, and SaveTo throws
  // instead of writing.
  auto response = client->Get(client->CreateRequest("/n=.."));
  EXPECT_EQ(response->GetFileName(), "..");
  EXPECT_THROW(response->SaveTo(out.string()), EArgumentException);
}
