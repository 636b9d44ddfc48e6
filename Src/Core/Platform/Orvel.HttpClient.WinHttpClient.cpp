#include "Core/Platform/Orvel.HttpClient.WinHttpClient.h"

#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <algorithm>
#include <chrono>
#include <istream>
#include <iterator>
#include <mutex>

#include "Core/Platform/Orvel.Core.Platform.CurlApi.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Platform/Orvel.HttpClient.Request.h"
#include "Core/Platform/Orvel.HttpClient.Response.h"

namespace Orvel {

namespace {

using TClock = std::chrono::steady_clock;

// libcurl, loaded with the first session; a library that cannot be loaded fails that request.
const TCurlApi& Curl() {
  std::string why;
  if (const TCurlApi* api = CurlApi(why)) return *api;
  throw Exception(why);
}

// What the transfer callbacks share with the sending thread. They all run inside
// curl_multi_perform on that thread.
struct TTransfer {
  THttpResponse* Response = nullptr;
  ICancellationToken* Token = nullptr;
  std::string RawHeaders;
  int BlockStatus = 0;
  int FinalStatus = 0;
  uint32_t Error = 0;
  bool Connected = false;
  TClock::time_point LastActivity = TClock::now();
  curl_off_t LastUp = -1, LastDown = -1;
  bool Uploading = false;
  int SendTimeout = 0;
  int ResponseTimeout = 0;
};

// Nothing may be thrown through libcurl: a failure inside a callback is recorded and ends the transfer.
size_t OnHeader(char* buffer, size_t size, size_t count, void* userdata) {
  auto& t = *static_cast<TTransfer*>(userdata);
  std::string_view line(buffer, size * count);
  t.LastActivity = TClock::now();
  try {
    if (line.substr(0, 5) == "HTTP/") {
      t.RawHeaders.assign(line);
      size_t sp = line.find(' ');
      int status = 0;
      if (sp != std::string_view::npos) TryStrToInt(Trim(line.substr(sp + 1, 4)), status);
      t.BlockStatus = status;
    } else if (line == "\r\n" || line == "\n") {
      // End of one response's headers; informational ones (100 Continue) are not the answer.
      if (t.BlockStatus >= 200 || t.BlockStatus == 0) {
        t.FinalStatus = t.BlockStatus;
        t.Response->SetStatusCode(t.BlockStatus);
        t.Response->SetHeaders(t.RawHeaders);
      }
    } else {
      t.RawHeaders.append(line);
    }
  } catch (...) {
    t.Error = HttpError::InternalError;
    return 0;
  }
  return size * count;
}

size_t OnWrite(char* data, size_t size, size_t count, void* userdata) {
  auto& t = *static_cast<TTransfer*>(userdata);
  t.LastActivity = TClock::now();
  bool stored = false;
  try {
    stored = t.Response->WriteBuffer(data, size * count);
  } catch (...) {
  }
  if (!stored) {
    t.Error = HttpError::InternalError;
    return 0;
  }
  return size * count;
}

int OnProgress(void* userdata, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow) {
  (void)dltotal;
  auto& t = *static_cast<TTransfer*>(userdata);
  if (t.Token && t.Token->IsCancelled()) return 1;
  if (ulnow != t.LastUp || dlnow != t.LastDown) {
    t.LastUp = ulnow;
    t.LastDown = dlnow;
    t.LastActivity = TClock::now();
  }
  t.Uploading = ultotal > 0 && ulnow < ultotal;
  return 0;
}

// Called once the connection stands, before the request goes out: waiting time starts here.
int OnConnected(void* userdata, char*, char*, int, int) {
  auto& t = *static_cast<TTransfer*>(userdata);
  t.Connected = true;
  t.LastActivity = TClock::now();
  return CURL_PREREQFUNC_OK;
}

// Accepts a chain that ends in an unknown or self-signed authority; every other check stays.
int VerifyAllowingUnknownAuthority(int preverified, X509_STORE_CTX* ctx) {
  if (preverified) return 1;
  switch (X509_STORE_CTX_get_error(ctx)) {
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_CERT_UNTRUSTED:
      X509_STORE_CTX_set_error(ctx, X509_V_OK);
      return 1;
    default:
      return 0;
  }
}

CURLcode OnSslContext(CURL*, void* sslctx, void*) {
  SSL_CTX_set_verify(static_cast<SSL_CTX*>(sslctx), SSL_VERIFY_PEER, VerifyAllowingUnknownAuthority);
  return CURLE_OK;
}

// The unsafe characters of a request path are escaped, the percent sign included; the
// separators "/", "?", "&" and "=" are sent as they stand.
std::string EscapeUnsafe(std::string_view resource) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : resource) {
    auto b = static_cast<unsigned char>(ch);
    bool unsafe = b <= 0x20 || b >= 0x7F || std::string_view("\"<>\\^`{|}%#").find(ch) != std::string_view::npos;
    if (!unsafe) {
      out.push_back(ch);
      continue;
    }
    out.push_back('%');
    out.push_back(hex[b >> 4]);
    out.push_back(hex[b & 0xF]);
  }
  return out;
}

struct TSList {
  curl_slist* List = nullptr;
  ~TSList() {
    if (List) Curl().SlistFreeAll(List);
  }
  void Add(const std::string& line) {
    if (curl_slist* l = Curl().SlistAppend(List, line.c_str())) List = l;
    else throw Exception("Could not configure request : out of memory");
  }
};

// The request's headers, "Content-Type" with the request's charset.
void WriteHeaders(IHttpRequest& request, TSList& list) {
  TStringList& headers = request.GetHeaders();
  std::string charSet = request.GetCharSet();
  for (int i = 0; i < headers.Count(); ++i) {
    std::string name = headers.Names(i);
    std::string value = headers.ValueFromIndex(i);
    if (name == "Content-Type" && !charSet.empty()) value += "; charset=" + charSet;
    list.Add(name + ": " + value);
  }
}

[[noreturn]] void RaiseClientError(std::string_view prefix, uint32_t code) {
  throw EHttpClientException(ClientErrorToString(prefix, code), code);
}

class TConfigure {
public:
  explicit TConfigure(CURL* curl) : FCurl(curl) {}
  template <class T>
  void Set(CURLoption option, T value) {
    CURLcode rc = Curl().EasySetopt(FCurl, option, value);
    if (rc != CURLE_OK) throw Exception("Could not configure request : " + std::string(Curl().EasyStrerror(rc)));
  }

private:
  CURL* FCurl;
};

// Detaches the handle and forgets the request however the send ends.
class TSendGuard {
public:
  TSendGuard(CURLM* multi, CURL* curl, std::atomic<bool>& inProgress) : FMulti(multi), FCurl(curl), FInProgress(inProgress) {}
  ~TSendGuard() {
    if (FAdded) Curl().MultiRemoveHandle(FMulti, FCurl);
    FInProgress.store(false);
  }
  void Added() { FAdded = true; }

private:
  CURLM* FMulti;
  CURL* FCurl;
  std::atomic<bool>& FInProgress;
  bool FAdded = false;
};

} // namespace

uint32_t CurlErrorToClientError(int curlCode) {
  switch (static_cast<CURLcode>(curlCode)) {
    case CURLE_OK: return 0;
    case CURLE_UNSUPPORTED_PROTOCOL: return HttpError::UnrecognizedScheme;
    case CURLE_FAILED_INIT: return HttpError::NotInitialized;
    case CURLE_URL_MALFORMAT: return HttpError::InvalidUrl;
    case CURLE_COULDNT_RESOLVE_PROXY: return 12178;
    case CURLE_COULDNT_RESOLVE_HOST: return HttpError::NameNotResolved;
    case CURLE_COULDNT_CONNECT: return HttpError::CannotConnect;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_GOT_NOTHING:
    case CURLE_BAD_CONTENT_ENCODING: return HttpError::InvalidServerResponse;
    case CURLE_OPERATION_TIMEDOUT: return HttpError::Timeout;
    case CURLE_ABORTED_BY_CALLBACK: return HttpError::OperationCancelled;
    case CURLE_TOO_MANY_REDIRECTS: return HttpError::RedirectFailed;
    case CURLE_LOGIN_DENIED: return HttpError::LoginFailure;
    case CURLE_SSL_CONNECT_ERROR: return HttpError::SecureChannelError;
    case CURLE_PEER_FAILED_VERIFICATION: return HttpError::SecureFailure;
    case CURLE_SSL_CERTPROBLEM: return HttpError::ClientAuthCertNeeded;
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR: return HttpError::InvalidCa;
    case CURLE_FILESIZE_EXCEEDED: return HttpError::ResponseDrainOverflow;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM: return HttpError::ConnectionError;
    case CURLE_BAD_FUNCTION_ARGUMENT:
    case CURLE_UNKNOWN_OPTION: return HttpError::InvalidOption;
    case CURLE_NOT_BUILT_IN: return HttpError::OptionNotSettable;
    default: return HttpError::InternalError;
  }
}

THttpClient::THttpClient(TUriRef uri) : FUri(std::move(uri)) {}

THttpClient::~THttpClient() { CloseSession(); }

void THttpClient::OpenSession() {
  if (FSession) return;
  const TCurlApi& curl = Curl();
  FSession = curl.EasyInit();
  FMulti = curl.MultiInit();
  if (!FSession || !FMulti) {
    CloseSession();
    RaiseLastOSError(ENOMEM);
  }
}

void THttpClient::CloseSession() {
  if (FMulti) Curl().MultiCleanup(static_cast<CURLM*>(FMulti));
  if (FSession) Curl().EasyCleanup(static_cast<CURL*>(FSession));
  FMulti = nullptr;
  FSession = nullptr;
}

THttpRequestRef THttpClient::CreateRequest(std::string_view resource) {
  auto self = SharedAs<IHttpClient>();
  if (resource.empty()) return std::make_shared<TRequest>(self, FUri);
  return std::make_shared<TRequest>(self, resource);
}

THttpRequestRef THttpClient::CreateRequest(const TUriRef& uri) {
  return std::make_shared<TRequest>(SharedAs<IHttpClient>(), uri);
}

void THttpClient::UseSerializer(const TUseSerializerFunc&) { throw ENotImplemented("Serialization not implemented yet"); }
void THttpClient::UseSerializer(const std::shared_ptr<IRestSerializer>&) {
  throw ENotImplemented("Serialization not implemented yet");
}

THttpResponseRef THttpClient::Get(const THttpRequestRef& request, const TTokenRef& token) {
  request->SetHttpMethod(THttpMethod::GET);
  return Send(request, token);
}
THttpResponseRef THttpClient::Post(const THttpRequestRef& request, const TTokenRef& token) {
  request->SetHttpMethod(THttpMethod::POST);
  return Send(request, token);
}
THttpResponseRef THttpClient::Patch(const THttpRequestRef& request, const TTokenRef& token) {
  request->SetHttpMethod(THttpMethod::PATCH);
  return Send(request, token);
}
THttpResponseRef THttpClient::Put(const THttpRequestRef& request, const TTokenRef& token) {
  request->SetHttpMethod(THttpMethod::PUT);
  return Send(request, token);
}
THttpResponseRef THttpClient::Delete(const THttpRequestRef& request, const TTokenRef& token) {
  request->SetHttpMethod(THttpMethod::DELETE);
  return Send(request, token);
}

THttpResponseRef THttpClient::Send(const THttpRequestRef& request, const TTokenRef& token) {
  if (FInProgress.exchange(true)) throw Exception("A request is in progress.. winhttp is not reentrant!");
  try {
    return DoSend(request, token);
  } catch (...) {
    FInProgress.store(false);
    throw;
  }
}

THttpResponseRef THttpClient::DoSend(const THttpRequestRef& request, const TTokenRef& token) {
  FClientError = 0;
  FLastStatusCode = 0;
  OpenSession();
  const TCurlApi& api = Curl();
  auto* curl = static_cast<CURL*>(FSession);
  auto* multi = static_cast<CURLM*>(FMulti);
  TSendGuard guard(multi, curl, FInProgress);
  api.EasyReset(curl);

  long tls = static_cast<long>(CURL_SSLVERSION_TLSv1_2) |
             (FEnableTLS1_3 ? static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_3) : static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_2));
  if (api.EasySetopt(curl, CURLOPT_SSLVERSION, tls) != CURLE_OK)
    RaiseClientError("Error setting secure protocol options", HttpError::OptionNotSettable);

  // The request goes to the client's base host and port; only its path comes from the request.
  std::string scheme = LowerCase(FUri->GetScheme());
  if (scheme != "http" && scheme != "https") RaiseClientError("Error parsing Uri", HttpError::UnrecognizedScheme);
  if (FUri->GetHost().empty()) RaiseClientError("Error parsing Uri", HttpError::InvalidUrl);
  int port = FUri->GetPort() > 0 ? FUri->GetPort() : (scheme == "https" ? 443 : 80);
  std::string url = scheme + "://" + FUri->GetHost() + ":" + IntToStr(port) + EscapeUnsafe(GetResourceFromRequest(*request));
  if (api.EasySetopt(curl, CURLOPT_URL, url.c_str()) != CURLE_OK)
    RaiseClientError("Error connecting", HttpError::InvalidUrl);
  if (api.EasySetopt(curl, CURLOPT_HTTP_VERSION, FUseHttp2 ? CURL_HTTP_VERSION_2_0 : CURL_HTTP_VERSION_1_1) != CURLE_OK)
    RaiseClientError("Error setting http options", HttpError::OptionNotSettable);

  TTransfer transfer;
  transfer.Token = token.get();
  transfer.SendTimeout = request->GetSendTimeout();
  transfer.ResponseTimeout = request->GetResponseTimeout();

  TConfigure set(curl);
  set.Set(CURLOPT_PATH_AS_IS, 1L);
  set.Set(CURLOPT_PROXY, ""); // never a proxy from the environment
  set.Set(CURLOPT_NOSIGNAL, 1L);
  set.Set(CURLOPT_USERAGENT, FUserAgent.c_str());
  set.Set(CURLOPT_BUFFERSIZE, 32768L);
  if (request->GetConnectionTimeout() > 0)
    set.Set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request->GetConnectionTimeout()));
  set.Set(CURLOPT_HEADERFUNCTION, OnHeader);
  set.Set(CURLOPT_HEADERDATA, &transfer);
  set.Set(CURLOPT_WRITEFUNCTION, OnWrite);
  set.Set(CURLOPT_WRITEDATA, &transfer);
  set.Set(CURLOPT_XFERINFOFUNCTION, OnProgress);
  set.Set(CURLOPT_XFERINFODATA, &transfer);
  set.Set(CURLOPT_NOPROGRESS, 0L);
  set.Set(CURLOPT_PREREQFUNCTION, OnConnected);
  set.Set(CURLOPT_PREREQDATA, &transfer);

  int64_t contentLength = request->GetContentLength();
  TSList headers;
  WriteHeaders(*request, headers);
  // libcurl's own defaults are not sent: the request says what it wants.
  if (request->GetHeaders().IndexOfName("Accept") < 0) headers.Add("Accept:");
  if (request->GetHeaders().IndexOfName("Content-Type") < 0) headers.Add("Content-Type:");
  headers.Add("Expect:");
  set.Set(CURLOPT_HTTPHEADER, headers.List);
  if (request->GetFollowRedirects()) {
    set.Set(CURLOPT_FOLLOWLOCATION, 1L);
    set.Set(CURLOPT_MAXREDIRS, 10L);
    // Never from HTTPS down to HTTP.
    set.Set(CURLOPT_REDIR_PROTOCOLS_STR, scheme == "https" ? "https" : "http,https");
  } else {
    set.Set(CURLOPT_FOLLOWLOCATION, 0L);
  }
  if (FAllowSelfSignedCertificates) set.Set(CURLOPT_SSL_CTX_FUNCTION, OnSslContext);
  // Credentials answer a challenge of the chosen scheme; without a user name the challenge
  // comes back as the response.
  if (FAuthTyp != THttpAuthType::None && !FUserName.empty()) {
    set.Set(CURLOPT_HTTPAUTH, FAuthTyp == THttpAuthType::Basic ? (CURLAUTH_BASIC | CURLAUTH_ONLY)
                                                               : (CURLAUTH_NEGOTIATE | CURLAUTH_NTLM));
    set.Set(CURLOPT_USERNAME, FUserName.c_str());
    set.Set(CURLOPT_PASSWORD, FPassword.c_str());
  }

  std::string data;
  THttpMethod method = request->GetHttpMethod();
  if (method == THttpMethod::GET) {
    set.Set(CURLOPT_HTTPGET, 1L);
  } else {
    if (contentLength > 0) {
      if (auto body = request->GetBody()) data.assign(std::istreambuf_iterator<char>(*body), std::istreambuf_iterator<char>());
    }
    set.Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(data.size()));
    set.Set(CURLOPT_POSTFIELDS, data.c_str());
    if (method != THttpMethod::POST) set.Set(CURLOPT_CUSTOMREQUEST, HttpMethodToString(method).c_str());
  }

  auto response = std::make_shared<THttpResponse>(0, std::string(), std::string_view(), request->GetSaveAsFile());
  transfer.Response = response.get();

  if (api.MultiAddHandle(multi, curl) != CURLM_OK) RaiseClientError("Error sending request", HttpError::InternalError);
  guard.Added();

  CURLcode result = CURLE_OK;
  bool done = false, cancelled = false;
  for (;;) {
    int running = 0;
    if (api.MultiPerform(multi, &running) != CURLM_OK) {
      transfer.Error = HttpError::InternalError;
      break;
    }
    int queued = 0;
    while (CURLMsg* msg = api.MultiInfoRead(multi, &queued))
      if (msg->msg == CURLMSG_DONE && msg->easy_handle == curl) {
        result = msg->data.result;
        done = true;
      }
    if (token && token->IsCancelled()) {
      cancelled = true;
      break;
    }
    if (done || transfer.Error) break;

    int waitMs = 100;
    if (transfer.Connected) {
      int limit = transfer.Uploading ? transfer.SendTimeout : transfer.ResponseTimeout;
      if (limit > 0) {
        auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - transfer.LastActivity).count();
        if (idle >= limit) {
          transfer.Error = HttpError::Timeout;
          break;
        }
        waitMs = static_cast<int>(std::min<long long>(waitMs, limit - idle));
      }
    }
    curl_waitfd extra{};
    unsigned extraCount = 0;
    if (token) {
      extra.fd = token->GetHandle();
      extra.events = CURL_WAIT_POLLIN;
      extraCount = 1;
    }
    if (api.MultiPoll(multi, extraCount ? &extra : nullptr, extraCount, std::max(waitMs, 1), nullptr) != CURLM_OK) {
      transfer.Error = HttpError::InternalError;
      break;
    }
  }
  // The handle leaves the multi handle here, before anything is raised: no callback runs later.
  api.MultiRemoveHandle(multi, curl);
  FLastStatusCode = transfer.FinalStatus;

  if (cancelled || (result == CURLE_ABORTED_BY_CALLBACK && token && token->IsCancelled()))
    RaiseClientError("", HttpError::OperationCancelled);
  if (transfer.Error) {
    FClientError = transfer.Error;
    RaiseClientError("", transfer.Error);
  }
  if (result != CURLE_OK) {
    FClientError = CurlErrorToClientError(result);
    RaiseClientError("", FClientError);
  }
  response->FinalizeContent();
  return response;
}

} // namespace Orvel
