/*
 * Keeps the state of one HTTP request behind the IHttpRequest interface. Content-Type and the
 * Accept values live only in FHeaders, so the typed accessors and WithHeader work on the same
 * entries. The chained calls change this object and return it, rather than making a copy. The body
 * is either owned through FContent or borrowed through FBorrowed, and FOwnsContent tells which of
 * them counts.
 */
#pragma once
// A request of the HTTP client: method, URI, headers, parameters, URL segments, body and files.
#include "Core/Platform/Orvel.HttpClient.h"

namespace Orvel {

// The client is needed only during construction: its timeouts and base URI are read then and no
// reference to it is kept, so later changes to the client's settings do not reach the request.
class TRequest : public TWeakReferencedObject, public virtual IHttpRequest {
public:
  // The client's base URI joined with the resource by exactly one "/"; a client that is not an
  // IHttpClientInternal raises "Client does not implement interface!", a bad URI EArgumentException.
  TRequest(const THttpClientRef& client, std::string_view resource);
  // The uri must not be null, as its query is read at once into the request parameters.
  TRequest(const THttpClientRef& client, TUriRef uri);
  ~TRequest() override;

  TStringList& GetHeaders() override { return FHeaders; }
  TStringList& GetParameters() override { return FRequestParams; }
  TStringList& GetUrlSegments() override { return FUrlSegments; }
  std::string GetContentType() const override { return FHeaders.Values("Content-Type"); }
  std::string GetAccept() const override { return FHeaders.Values("Accept"); }
  std::string GetAcceptCharSet() const override { return FHeaders.Values("Accept-Charset"); }
  std::string GetAcceptEncoding() const override { return FHeaders.Values("Accept-Encoding"); }
  std::string GetAcceptLanguage() const override { return FHeaders.Values("Accept-Language"); }
  bool GetFollowRedirects() const override { return FFollowRedirects; }
  THttpMethod GetHttpMethod() const override { return FHttpMethod; }
  const std::string& GetSaveAsFile() const override { return FSaveAsFile; }
  // The query is not part of this; its values were copied to the parameters, and
  // GetResourceFromRequest appends those for GET.
  std::string GetResource() const override { return FURI->GetAbsolutePath(); }
  int GetConnectionTimeout() const override { return FConnectionTimeout; }
  int GetSendTimeout() const override { return FSendTimeout; }
  int GetResponseTimeout() const override { return FResponseTimeout; }
  void SetAccept(std::string_view value) override { FHeaders.SetValue("Accept", value); }
  void SetAcceptCharSet(std::string_view value) override { FHeaders.SetValue("Accept-Charset", value); }
  void SetAcceptEncoding(std::string_view value) override { FHeaders.SetValue("Accept-Encoding", value); }
  void SetAcceptLanguage(std::string_view value) override { FHeaders.SetValue("Accept-Language", value); }
  void SetContentType(std::string_view value) override { FHeaders.SetValue("Content-Type", value); }
  void SetFollowRedirects(bool value) override { FFollowRedirects = value; }
  void SetHttpMethod(THttpMethod value) override { FHttpMethod = value; }
  void SetSaveAsFile(std::string_view value) override { FSaveAsFile = value; }
  void SetResource(std::string_view value) override;
  void SetConnectionTimeout(int value) override { FConnectionTimeout = value; }
  void SetSendTimeout(int value) override { FSendTimeout = value; }
  void SetResponseTimeout(int value) override { FResponseTimeout = value; }
  // Not const, like GetBody: either may build the form body, store it and set Content-Type.
  int64_t GetContentLength() override;
  THttpBodyStream GetBody() override;
  // Follows FEncoding, which WithBody and a generated URL-encoded body set. A charset passed to
  // WithContentType changes the header alone.
  std::string GetCharSet() const override { return HttpEncodingCharSet(FEncoding); }
  TRef WithAccept(std::string_view value) override;
  TRef WithAcceptEncoding(std::string_view value) override;
  TRef WithAcceptCharSet(std::string_view value) override;
  TRef WithAcceptLanguage(std::string_view value) override;
  TRef WithContentType(std::string_view value, std::string_view charSet = {}) override;
  TRef WithHeader(std::string_view name, std::string_view value) override;
  TRef WithBody(std::string_view text, THttpEncoding encoding = THttpEncoding::None) override;
  TRef WithBody(THttpBodyStream stream, bool takeOwnership, THttpEncoding encoding = THttpEncoding::None) override;
  TRef AddUrlSegement(std::string_view name, std::string_view value) override;
  TRef WithParameter(std::string_view name, std::string_view value) override;
  TRef WithFile(std::string_view filePath, std::string_view fieldName = {}, std::string_view contentType = {}) override;
  TRef WillSaveAsFile(std::string_view fileName) override;
  TRef WillFollowRedirects() override;
  TRef WillNotFollowRedirects() override;
  TRef ForceFormData(bool value = true) override;

  const TUriRef& GetUri() const { return FURI; }

private:
  TRef Self() { return SharedAs<IHttpRequest>(); }
  // Gives the owned or borrowed stream without building one; null means that GetBody has to look
  // at files and parameters.
  THttpBodyStream CurrentContent() const;
  // Runs before a new body is stored, so that the old one cannot be picked up again.
  void ReleaseContent();
  void SetOwnedContent(THttpBodyStream stream);

  // While this is GET, GetBody gives null even after WithBody, so a request with a body needs
  // another method set.
  THttpMethod FHttpMethod = THttpMethod::GET;
  TStringList FHeaders;
  TStringList FRequestParams;
  TStringList FFiles; // "field,path=content type"
  TStringList FUrlSegments;
  THttpBodyStream FContent;               // a body the request owns
  std::weak_ptr<std::istream> FBorrowed;  // a body the caller owns
  // Must change together with FContent and FBorrowed, since CurrentContent looks at only one of
  // them.
  bool FOwnsContent = false;
  std::string FSaveAsFile;
  THttpEncoding FEncoding = THttpEncoding::None;
  // Makes GetBody build multipart data from the parameters even when FFiles is empty.
  bool FForceFormData = false;
  bool FFollowRedirects = true;
  // The constructor replaces this and the next two with the client's values.
  int FConnectionTimeout = 0;
  int FSendTimeout = 0;
  int FResponseTimeout = 0;
  TUriRef FURI;
};

// The path a request is sent to: its URI's absolute path with every "{name}" of the URL segments
// replaced (ignoring case) and, for GET, the parameters as "?name=value&...". Nothing is escaped.
std::string GetResourceFromRequest(IHttpRequest& request);

} // namespace Orvel
