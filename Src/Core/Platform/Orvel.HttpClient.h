#pragma once
// A small HTTP client over libcurl: a client bound to a base URI, a fluent request builder
// (resource with URL segments, headers, query or form parameters, a body, files, time-outs,
// redirects, saving the body to a file), the response, and the error codes and texts failed
// requests carry. A send blocks the calling thread, which alone runs every transfer callback;
// a cancellation token ends it at once.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "Core/Utils/Orvel.CancellationToken.h"
#include "Core/Utils/Orvel.Core.Classes.WeakReference.h"
#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.URI.h"

namespace Orvel {

enum class THttpMethod { GET, POST, PUT, PATCH, DELETE };
enum class THttpAuthType { None, Basic, NegotiateOrNtlm };

// Text encodings of a request body.
enum class THttpEncoding { None, UTF8, UTF16, UTF16BE, ASCII };
// The charset label of an encoding ("utf-8"); empty for None.
std::string HttpEncodingCharSet(THttpEncoding encoding);
// UTF-8 text in the encoding, without a byte-order mark (None gives UTF-8).
std::string EncodeHttpText(std::string_view text, THttpEncoding encoding);

using THttpStream = std::shared_ptr<std::iostream>;
using THttpBodyStream = std::shared_ptr<std::istream>;

// The error codes a failed request carries (the platform HTTP service's numbering).
namespace HttpError {
constexpr uint32_t OutOfHandles = 12001, Timeout = 12002, InternalError = 12004, InvalidUrl = 12005,
                   UnrecognizedScheme = 12006, NameNotResolved = 12007, InvalidOption = 12009,
                   OptionNotSettable = 12011, Shutdown = 12012, LoginFailure = 12015, OperationCancelled = 12017,
                   IncorrectHandleState = 12019, CannotConnect = 12029, ConnectionError = 12030,
                   CertDateInvalid = 12037, CertCnInvalid = 12038, ClientAuthCertNeeded = 12044,
                   InvalidCa = 12045, RedirectFailed = 12156, SecureChannelError = 12157,
                   InvalidServerResponse = 12152, HeaderSizeOverflow = 12182, ResponseDrainOverflow = 12184,
                   InvalidCert = 12169, SecureFailure = 12175, NotInitialized = 12172, Unexpected = 0x8000FFFF;
} // namespace HttpError

class EHttpClientException : public Exception {
public:
  EHttpClientException(std::string message, uint32_t errorCode);
  ~EHttpClientException() override;
  const char* ClassName() const noexcept override { return "EHttpClientException"; }
  uint32_t ErrorCode() const { return FError; }

private:
  uint32_t FError;
};

struct IContentDisposition : virtual IInterface {
  ORVEL_INTERFACE(IContentDisposition);
  ~IContentDisposition() override;
  virtual const std::string& GetDispositionType() const = 0;
  virtual const std::string& GetFileName() const = 0;
};

struct IHttpResponse : virtual IInterface {
  ORVEL_INTERFACE(IHttpResponse);
  ~IHttpResponse() override;
  virtual std::string GetContentType() const = 0;
  // The body; none once a body that went to a file is finished.
  virtual THttpStream GetResponseStream() const = 0;
  // The body as UTF-8 text for a text response, else empty.
  virtual std::string GetResponse() const = 0;
  virtual int GetStatusCode() const = 0;
  virtual const TStringList& GetHeaders() const = 0;
  virtual bool GetIsStringResponse() const = 0;
  virtual std::string GetFileName() = 0;
  virtual int64_t GetContentLength() const = 0;
  virtual std::shared_ptr<IContentDisposition> GetContentDisposition() const = 0;
  virtual std::string GetErrorMessage() const = 0;
  // Writes the body to dir joined with fileName, or with the base name of the disposition's file name.
  virtual void SaveTo(const std::string& dir, const std::string& fileName = std::string()) = 0;
};
using THttpResponseRef = std::shared_ptr<IHttpResponse>;

struct IHttpRequest : virtual IInterface {
  ORVEL_INTERFACE(IHttpRequest);
  ~IHttpRequest() override;
  using TRef = std::shared_ptr<IHttpRequest>;
  // Name=value lists; setting a name to an empty value removes it.
  virtual TStringList& GetHeaders() = 0;
  virtual TStringList& GetParameters() = 0;
  virtual TStringList& GetUrlSegments() = 0;
  virtual std::string GetContentType() const = 0;
  virtual std::string GetAccept() const = 0;
  virtual std::string GetAcceptCharSet() const = 0;
  virtual std::string GetAcceptEncoding() const = 0;
  virtual std::string GetAcceptLanguage() const = 0;
  virtual bool GetFollowRedirects() const = 0;
  virtual THttpMethod GetHttpMethod() const = 0;
  virtual const std::string& GetSaveAsFile() const = 0;
  virtual std::string GetResource() const = 0;
  virtual int GetConnectionTimeout() const = 0;
  virtual int GetSendTimeout() const = 0;
  virtual int GetResponseTimeout() const = 0;
  virtual void SetAccept(std::string_view value) = 0;
  virtual void SetAcceptCharSet(std::string_view value) = 0;
  virtual void SetAcceptEncoding(std::string_view value) = 0;
  virtual void SetAcceptLanguage(std::string_view value) = 0;
  virtual void SetContentType(std::string_view value) = 0;
  virtual void SetFollowRedirects(bool value) = 0;
  virtual void SetHttpMethod(THttpMethod value) = 0;
  virtual void SetSaveAsFile(std::string_view value) = 0;
  virtual void SetResource(std::string_view value) = 0;
  virtual void SetConnectionTimeout(int value) = 0;
  virtual void SetSendTimeout(int value) = 0;
  virtual void SetResponseTimeout(int value) = 0;
  virtual int64_t GetContentLength() = 0;
  // The body as it will be sent: none for GET; built from files or parameters when none was set.
  virtual THttpBodyStream GetBody() = 0;
  virtual std::string GetCharSet() const = 0;
  virtual TRef WithAccept(std::string_view value) = 0;
  virtual TRef WithAcceptEncoding(std::string_view value) = 0;
  virtual TRef WithAcceptCharSet(std::string_view value) = 0;
  virtual TRef WithAcceptLanguage(std::string_view value) = 0;
  virtual TRef WithContentType(std::string_view value, std::string_view charSet = {}) = 0;
  virtual TRef WithHeader(std::string_view name, std::string_view value) = 0;
  virtual TRef WithBody(std::string_view text, THttpEncoding encoding = THttpEncoding::None) = 0;
  // Without ownership the request keeps only a weak reference: the caller keeps the stream alive.
  virtual TRef WithBody(THttpBodyStream stream, bool takeOwnership, THttpEncoding encoding = THttpEncoding::None) = 0;
  virtual TRef AddUrlSegement(std::string_view name, std::string_view value) = 0;
  virtual TRef WithParameter(std::string_view name, std::string_view value) = 0;
  virtual TRef WithFile(std::string_view filePath, std::string_view fieldName = {}, std::string_view contentType = {}) = 0;
  virtual TRef WillSaveAsFile(std::string_view fileName) = 0;
  virtual TRef WillFollowRedirects() = 0;
  virtual TRef WillNotFollowRedirects() = 0;
  virtual TRef ForceFormData(bool value = true) = 0;
};
using THttpRequestRef = std::shared_ptr<IHttpRequest>;

// Declared for later use; both UseSerializer raise ENotImplemented.
struct IRestSerializer : virtual IInterface {
  ORVEL_INTERFACE(IRestSerializer);
  ~IRestSerializer() override;
};
using TUseSerializerFunc = std::function<std::shared_ptr<IRestSerializer>()>;

struct IHttpClient : virtual IInterface {
  ORVEL_INTERFACE(IHttpClient);
  ~IHttpClient() override;
  virtual bool GetAllowSelfSignedCertificates() const = 0;
  virtual void SetAllowSelfSignedCertificates(bool value) = 0;
  virtual std::string GetBaseUri() const = 0;
  virtual void SetBaseUri(std::string_view value) = 0;
  virtual const std::string& GetUserAgent() const = 0;
  virtual void SetUserAgent(std::string_view value) = 0;
  virtual void SetAuthType(THttpAuthType value) = 0;
  virtual THttpAuthType GetAuthType() const = 0;
  virtual bool GetUseHttp2() const = 0;
  virtual void SetUseHttp2(bool value) = 0;
  virtual bool GetEnableTLS1_3() const = 0;
  virtual void SetEnableTLS1_3(bool value) = 0;
  virtual const std::string& GetUserName() const = 0;
  virtual void SetUserName(std::string_view value) = 0;
  virtual const std::string& GetPassword() const = 0;
  virtual void SetPassword(std::string_view value) = 0;
  virtual const std::string& GetProxyUserName() const = 0;
  virtual void SetProxyUserName(std::string_view value) = 0;
  virtual const std::string& GetProxyPassword() const = 0;
  virtual void SetProxyPassword(std::string_view value) = 0;
  virtual int GetConnectionTimeout() const = 0;
  virtual void SetConnectionTimeout(int value) = 0;
  virtual int GetSendTimeout() const = 0;
  virtual void SetSendTimeout(int value) = 0;
  virtual int GetResponseTimeout() const = 0;
  virtual void SetResponseTimeout(int value) = 0;
  virtual THttpRequestRef CreateRequest(std::string_view resource) = 0;
  virtual THttpRequestRef CreateRequest(const TUriRef& uri) = 0;
  virtual void UseSerializer(const TUseSerializerFunc& factory) = 0;
  virtual void UseSerializer(const std::shared_ptr<IRestSerializer>& serializer) = 0;
  using TTokenRef = std::shared_ptr<ICancellationToken>;
  virtual THttpResponseRef Get(const THttpRequestRef& request, const TTokenRef& token = nullptr) = 0;
  virtual THttpResponseRef Post(const THttpRequestRef& request, const TTokenRef& token = nullptr) = 0;
  virtual THttpResponseRef Patch(const THttpRequestRef& request, const TTokenRef& token = nullptr) = 0;
  virtual THttpResponseRef Put(const THttpRequestRef& request, const TTokenRef& token = nullptr) = 0;
  virtual THttpResponseRef Delete(const THttpRequestRef& request, const TTokenRef& token = nullptr) = 0;
  // Failures raise EHttpClientException; a status other than 200 is returned, not raised.
  virtual THttpResponseRef Send(const THttpRequestRef& request, const TTokenRef& token = nullptr) = 0;
};
using THttpClientRef = std::shared_ptr<IHttpClient>;

// What requests need of the client that made them.
struct IHttpClientInternal : virtual IInterface {
  ORVEL_INTERFACE(IHttpClientInternal);
  ~IHttpClientInternal() override;
  virtual THttpResponseRef Send(const THttpRequestRef& request, const std::shared_ptr<ICancellationToken>& token) = 0;
  virtual std::string GetBaseUri() const = 0;
  // The client's own URI object.
  virtual TUriRef GetUri() const = 0;
};

// Base of clients: the time-outs, in milliseconds.
class THttpClientBase : public TWeakReferencedObject, public virtual IHttpClient {
public:
  ~THttpClientBase() override;
  int GetConnectionTimeout() const override { return FConnectionTimeout; }
  void SetConnectionTimeout(int value) override { FConnectionTimeout = value; }
  int GetSendTimeout() const override { return FSendTimeout; }
  void SetSendTimeout(int value) override { FSendTimeout = value; }
  int GetResponseTimeout() const override { return FResponseTimeout; }
  void SetResponseTimeout(int value) override { FResponseTimeout = value; }

protected:
  int FConnectionTimeout = 0;
  int FSendTimeout = 0;
  int FResponseTimeout = 0;
};

class THttpClientFactory {
public:
  // EArgumentOutOfRangeException "Invalid Uri : " + the parser's message.
  static THttpClientRef CreateClient(std::string_view uri);
  static THttpClientRef CreateClient(const TUriRef& uri);
  // The time-outs new clients start with (60000 ms each).
  static int DefaultConnectionTimeout;
  static int DefaultSendTimeout;
  static int DefaultResponseTimeout;
};

// prefix + ": " + the text of the error code.
std::string ClientErrorToString(std::string_view prefix, uint32_t code);
std::string HttpMethodToString(THttpMethod method);

} // namespace Orvel
