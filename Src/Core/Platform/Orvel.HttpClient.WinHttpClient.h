#pragma once
// The HTTP client, over libcurl. One request at a time: Send runs the transfer on the calling
// thread (libcurl's multi interface polled together with the cancellation token's descriptor),
// so every callback has returned before Send does, also when the token ends the wait.
#include <atomic>
#include <string>

#include "Core/Platform/Orvel.HttpClient.h"

namespace Orvel {

class THttpClient : public THttpClientBase, public virtual IHttpClientInternal {
public:
  explicit THttpClient(TUriRef uri);
  ~THttpClient() override;

  bool GetAllowSelfSignedCertificates() const override { return FAllowSelfSignedCertificates; }
  void SetAllowSelfSignedCertificates(bool value) override { FAllowSelfSignedCertificates = value; }
  std::string GetBaseUri() const override { return FUri->GetBaseUriString(); }
  void SetBaseUri(std::string_view value) override { FUri->SetBaseUriString(value); }
  const std::string& GetUserAgent() const override { return FUserAgent; }
  void SetUserAgent(std::string_view value) override { FUserAgent = value; }
  void SetAuthType(THttpAuthType value) override { FAuthTyp = value; }
  THttpAuthType GetAuthType() const override { return FAuthTyp; }
  bool GetUseHttp2() const override { return FUseHttp2; }
  void SetUseHttp2(bool value) override { FUseHttp2 = value; }
  bool GetEnableTLS1_3() const override { return FEnableTLS1_3; }
  void SetEnableTLS1_3(bool value) override { FEnableTLS1_3 = value; }
  const std::string& GetUserName() const override { return FUserName; }
  void SetUserName(std::string_view value) override { FUserName = value; }
  const std::string& GetPassword() const override { return FPassword; }
  void SetPassword(std::string_view value) override { FPassword = value; }
  const std::string& GetProxyUserName() const override { return FProxyUserName; }
  void SetProxyUserName(std::string_view value) override { FProxyUserName = value; }
  const std::string& GetProxyPassword() const override { return FProxyPassword; }
  void SetProxyPassword(std::string_view value) override { FProxyPassword = value; }
  THttpRequestRef CreateRequest(std::string_view resource) override;
  THttpRequestRef CreateRequest(const TUriRef& uri) override;
  void UseSerializer(const TUseSerializerFunc& factory) override;
  void UseSerializer(const std::shared_ptr<IRestSerializer>& serializer) override;
  THttpResponseRef Get(const THttpRequestRef& request, const TTokenRef& token = nullptr) override;
  THttpResponseRef Post(const THttpRequestRef& request, const TTokenRef& token = nullptr) override;
  THttpResponseRef Patch(const THttpRequestRef& request, const TTokenRef& token = nullptr) override;
  THttpResponseRef Put(const THttpRequestRef& request, const TTokenRef& token = nullptr) override;
  THttpResponseRef Delete(const THttpRequestRef& request, const TTokenRef& token = nullptr) override;
  THttpResponseRef Send(const THttpRequestRef& request, const TTokenRef& token = nullptr) override;
  TUriRef GetUri() const override { return FUri; }

  // The status code of the last response, 0 before one arrived.
  int LastStatusCode() const { return FLastStatusCode; }

private:
  THttpResponseRef DoSend(const THttpRequestRef& request, const TTokenRef& token);
  void OpenSession();
  void CloseSession();

  TUriRef FUri;
  void* FSession = nullptr; // CURL*: connections and caches outlive one request
  void* FMulti = nullptr;   // CURLM*
  std::string FUserAgent = "Orvel.HttpClient";
  THttpAuthType FAuthTyp = THttpAuthType::None;
  std::string FUserName;
  std::string FPassword;
  std::string FProxyUserName;
  std::string FProxyPassword;
  std::atomic<bool> FInProgress{false};
  uint32_t FClientError = 0;
  bool FUseHttp2 = false;
  bool FEnableTLS1_3 = false;
  bool FAllowSelfSignedCertificates = false;
  int FLastStatusCode = 0;
};

// The error code of a failed libcurl transfer in the client's numbering.
uint32_t CurlErrorToClientError(int curlCode);

} // namespace Orvel
