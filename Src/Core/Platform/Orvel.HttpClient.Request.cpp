/*
 * Gathers the parts of a request and turns them into what the client sends. A constructor fixes
 * the URI and copies the client's timeouts, the chained setters fill headers, parameters, segments
 * and files, and GetBody chooses the body when it is asked for. A body set by the caller wins over
 * files or forced form data, which win over plain parameters. A generated body is kept as owned
 * content, so parameters and files must be complete before GetBody or GetContentLength runs.
 */
#include "Core/Platform/Orvel.HttpClient.Request.h"

#include <sstream>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Platform/Orvel.HttpClient.MultipartFormData.h"

namespace Orvel {

namespace {

// Joins the pairs as they are, so a=1 and b=2 give "a=1&b=2". Nothing is escaped, so names and
// values must come in already encoded.
std::string JoinNameValues(const TStringList& list) {
  std::string out;
  for (int i = 0; i < list.Count(); ++i) {
    if (i) out += '&';
    out += list.Names(i) + "=" + list.ValueFromIndex(i);
  }
  return out;
}

// Searches a lower-cased copy and cuts from the original at the same offsets, so LowerCase must
// keep the byte length. In "/u/{ID}", replacing "{id}" with "7" finds p = 3, moves start to 7 and
// gives "/u/7". Inserted text is not searched again.
std::string ReplaceAllNoCase(std::string text, std::string_view from, std::string_view to) {
  if (from.empty()) return text;
  std::string lower = LowerCase(text);
  std::string lowerFrom = LowerCase(from);
  std::string out;
  size_t start = 0;
  for (;;) {
    size_t p = lower.find(lowerFrom, start);
    if (p == std::string::npos) break;
    out.append(text, start, p - start);
    out.append(to);
    start = p + from.size();
  }
  out.append(text, start, std::string::npos);
  return out;
}

TUriRef RequestUri(const THttpClientRef& client, std::string_view resource) {
  auto internal = std::dynamic_pointer_cast<IHttpClientInternal>(client);
  if (!internal) throw Exception("Client does not implement interface!");
  std::string base = internal->GetBaseUri();
  std::string text;
  if (base.empty()) {
    text = resource;
  } else {
    // "a/" with "/b" loses a slash and "a" with "b" gains one, so both give "a/b".
    bool baseSlash = !base.empty() && base.back() == '/';
    bool resourceSlash = !resource.empty() && resource.front() == '/';
    if (baseSlash && resourceSlash) text = base + std::string(resource.substr(1));
    else if (!baseSlash && !resourceSlash) text = base + "/" + std::string(resource);
    else text = base + std::string(resource);
  }
  TUriRef uri;
  std::string error;
  if (!TUriFactory::TryParseWithError(text, false, uri, error)) throw EArgumentException("Invalid Uri : " + error);
  return uri;
}

} // namespace

TRequest::TRequest(const THttpClientRef& client, std::string_view resource)
    : TRequest(client, RequestUri(client, resource)) {}

TRequest::TRequest(const THttpClientRef& client, TUriRef uri) : FURI(std::move(uri)) {
  if (!std::dynamic_pointer_cast<IHttpClientInternal>(client)) throw Exception("Client does not implement interface!");
  for (const auto& param : FURI->GetQueryParams()) FRequestParams.Add(param.Name + "=" + param.Value);
  FConnectionTimeout = client->GetConnectionTimeout();
  FSendTimeout = client->GetSendTimeout();
  FResponseTimeout = client->GetResponseTimeout();
}

TRequest::~TRequest() = default;

void TRequest::SetResource(std::string_view value) {
  // Only one leading slash goes: "/a" is passed on as "a", "//a" as "/a".
  if (!value.empty() && value.front() == '/') value.remove_prefix(1);
  FURI->SetPath(value);
}

// A borrowed stream that has expired gives null here, which GetBody treats as no body set.
THttpBodyStream TRequest::CurrentContent() const {
  if (FOwnsContent) return FContent;
  return FBorrowed.lock();
}

void TRequest::ReleaseContent() {
  FContent.reset();
  FBorrowed.reset();
  FOwnsContent = false;
}

void TRequest::SetOwnedContent(THttpBodyStream stream) {
  ReleaseContent();
  FContent = std::move(stream);
  FOwnsContent = true;
}

THttpBodyStream TRequest::GetBody() {
  if (FHttpMethod == THttpMethod::GET) return nullptr;
  if (auto content = CurrentContent()) {
    // A reader that ran past the end leaves the stream failed, and seekg does nothing on a failed
    // stream, so the state is cleared first.
    content->clear();
    content->seekg(0);
    return content;
  }
  if (FFiles.Count() > 0 || FForceFormData) {
    auto generator = TMultipartFormDataFactory::Create();
    for (int i = 0; i < FRequestParams.Count(); ++i)
      generator->AddField(FRequestParams.Names(i), FRequestParams.ValueFromIndex(i));
    for (int i = 0; i < FFiles.Count(); ++i) {
      std::string entry = FFiles.Names(i);
      std::string contentType = FFiles.ValueFromIndex(i);
      // The first comma splits, so a path may hold commas: "doc,/tmp/a,b" gives field "doc" and
      // path "/tmp/a,b".
      size_t comma = entry.find(',');
      if (comma == std::string::npos) generator->AddFile("file" + IntToStr(i), entry, contentType);
      else generator->AddFile(entry.substr(0, comma), entry.substr(comma + 1), contentType);
    }
    // The generator gives its body only once, so it is stored for later calls. The header must
    // carry this generator's boundary, so it replaces a Content-Type set earlier.
    SetOwnedContent(generator->Stream());
    FHeaders.SetValue("Content-Type", generator->ContentTypeValue());
    return FContent;
  }
  if (FRequestParams.Count() > 0) {
    FEncoding = THttpEncoding::UTF8;
    FHeaders.SetValue("Content-Type", "application/x-www-form-urlencoded");
    SetOwnedContent(std::make_shared<std::istringstream>(JoinNameValues(FRequestParams), std::ios::binary));
    return FContent;
  }
  return nullptr;
}

// Gets the size by way of GetBody, so it can build the form body and set Content-Type. A stream
// that cannot tell its position reports -1, which becomes 0. The body is left at its start, ready
// to be sent.
int64_t TRequest::GetContentLength() {
  auto body = GetBody();
  if (!body) return 0;
  body->clear();
  body->seekg(0, std::ios::end);
  auto size = static_cast<int64_t>(body->tellg());
  body->seekg(0);
  return size < 0 ? 0 : size;
}

IHttpRequest::TRef TRequest::WithAccept(std::string_view value) {
  SetAccept(value);
  return Self();
}
IHttpRequest::TRef TRequest::WithAcceptEncoding(std::string_view value) {
  SetAcceptEncoding(value);
  return Self();
}
IHttpRequest::TRef TRequest::WithAcceptCharSet(std::string_view value) {
  SetAcceptCharSet(value);
  return Self();
}
IHttpRequest::TRef TRequest::WithAcceptLanguage(std::string_view value) {
  SetAcceptLanguage(value);
  return Self();
}

IHttpRequest::TRef TRequest::WithContentType(std::string_view value, std::string_view charSet) {
  std::string text(value);
  if (!charSet.empty()) text += "; charset=" + std::string(charSet);
  FHeaders.SetValue("Content-Type", text);
  return Self();
}

IHttpRequest::TRef TRequest::WithHeader(std::string_view name, std::string_view value) {
  FHeaders.SetValue(name, value);
  return Self();
}

IHttpRequest::TRef TRequest::WithBody(std::string_view text, THttpEncoding encoding) {
  SetOwnedContent(std::make_shared<std::istringstream>(EncodeHttpText(text, encoding), std::ios::binary));
  FEncoding = encoding;
  return Self();
}

// Without takeOwnership just a weak reference is kept, so the caller must hold the stream until
// the body has been read.
IHttpRequest::TRef TRequest::WithBody(THttpBodyStream stream, bool takeOwnership, THttpEncoding encoding) {
  ReleaseContent();
  if (takeOwnership) {
    FContent = std::move(stream);
    FOwnsContent = true;
  } else {
    FBorrowed = stream;
  }
  FEncoding = encoding;
  return Self();
}

IHttpRequest::TRef TRequest::AddUrlSegement(std::string_view name, std::string_view value) {
  FUrlSegments.SetValue(name, value);
  return Self();
}

IHttpRequest::TRef TRequest::WithParameter(std::string_view name, std::string_view value) {
  FRequestParams.SetValue(name, value);
  return Self();
}

IHttpRequest::TRef TRequest::WithFile(std::string_view filePath, std::string_view fieldName,
                                      std::string_view contentType) {
  std::string field(fieldName);
  // Without a field name the file's own name serves: "/tmp/a.txt" is stored as
  // "a.txt,/tmp/a.txt=".
  if (field.empty()) {
    size_t slash = filePath.find_last_of("/\\");
    field = slash == std::string_view::npos ? filePath : filePath.substr(slash + 1);
  }
  // Added, not set: an entry without a content type must stay.
  FFiles.Add(field + "," + std::string(filePath) + "=" + std::string(contentType));
  return Self();
}

IHttpRequest::TRef TRequest::WillSaveAsFile(std::string_view fileName) {
  FSaveAsFile = fileName;
  return Self();
}
IHttpRequest::TRef TRequest::WillFollowRedirects() {
  FFollowRedirects = true;
  return Self();
}
IHttpRequest::TRef TRequest::WillNotFollowRedirects() {
  FFollowRedirects = false;
  return Self();
}
IHttpRequest::TRef TRequest::ForceFormData(bool value) {
  FForceFormData = value;
  return Self();
}

// Segments are replaced in turn over the whole string, so a "{name}" inside an earlier value is
// replaced by a later segment of that name. Path "/u/{id}" with id=7 and page=2 gives
// "/u/7?page=2" for GET; other methods leave the parameters to GetBody.
std::string GetResourceFromRequest(IHttpRequest& request) {
  std::string resource = request.GetResource();
  const TStringList& segments = request.GetUrlSegments();
  for (int i = 0; i < segments.Count(); ++i)
    resource = ReplaceAllNoCase(resource, "{" + segments.Names(i) + "}", segments.ValueFromIndex(i));
  if (request.GetHttpMethod() == THttpMethod::GET && request.GetParameters().Count() > 0)
    resource += "?" + JoinNameValues(request.GetParameters());
  return resource;
}

} // namespace Orvel
