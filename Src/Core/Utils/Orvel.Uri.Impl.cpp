#include "Core/Utils/Orvel.Uri.Impl.h"

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

IUri::~IUri() = default;

TUriImpl::TUriImpl(std::string originalString) : FOriginal(std::move(originalString)) {}

TUriImpl::TUriImpl(std::string originalString, bool decoded, std::string scheme, std::string username,
                   std::string password, std::string host, std::string path, std::string fragment, int port,
                   TQueryParams queryParams, bool hasAuthority)
    : FOriginal(std::move(originalString)), FDecoded(decoded), FScheme(std::move(scheme)),
      FUsername(std::move(username)), FPassword(std::move(password)), FHost(std::move(host)), FPort(port),
      FPath(std::move(path)), FFragment(std::move(fragment)), FQueryParams(std::move(queryParams)),
      FHasAuthority(hasAuthority) {}

TUriImpl::~TUriImpl() = default;

int TUriImpl::GetDefaultPortForScheme(std::string_view scheme) {
  if (scheme == "http") return 80;
  if (scheme == "https") return 443;
  return -1;
}

std::string TUriImpl::GetQueryString() const {
  std::string out;
  for (size_t i = 0; i < FQueryParams.size(); ++i) {
    if (i) out += '&';
    out += FQueryParams[i].Name + "=" + FQueryParams[i].Value;
  }
  return out;
}

std::string TUriImpl::GetAbsoluteUri() const {
  std::string userInfo;
  if (!FUsername.empty()) {
    userInfo = FUsername;
    if (!FPassword.empty()) userInfo += ":" + FPassword;
    userInfo += "@";
  }
  std::string out;
  if (!FScheme.empty()) out = FHasAuthority ? LowerCase(FScheme) + "://" : FScheme + ":";
  out += userInfo + FHost;
  if ((FScheme == "http" || FScheme == "https") && FPort > 0 && FPort != GetDefaultPortForScheme(FScheme))
    out += ":" + IntToStr(FPort);
  if (!FPath.empty()) out += (FHasAuthority ? "/" : "") + FPath;
  if (!FQueryParams.empty()) out += "?" + GetQueryString();
  if (!FFragment.empty()) out += "#" + FFragment;
  return out;
}

std::string TUriImpl::GetLocalPath() const {
  if (FScheme != "file") return "/" + FPath;
  std::string path = FPath;
  for (char& c : path)
    if (c == '/') c = '\\';
  if (!FHost.empty()) return "\\\\" + FHost + "\\" + path;
  return path;
}

std::string TUriImpl::GetBaseUriString() const {
  std::string out = FScheme + "://" + FHost;
  if ((FScheme == "http" && FPort != 80) || (FScheme == "https" && FPort != 443)) out += ":" + IntToStr(FPort);
  return out;
}

std::string TUriImpl::GetPathAndQuery() const {
  std::string out = "/" + FPath;
  std::string query = GetQueryString();
  if (!query.empty()) out += "?" + query;
  if (!FFragment.empty()) out += "#" + FFragment;
  return out;
}

void TUriImpl::SetBaseUriString(std::string_view uriString) {
  TUriRef uri;
  std::string error;
  if (!TUriFactory::TryParseWithError(uriString, false, uri, error))
    throw EArgumentOutOfRangeException("Invalid baseuri : " + error);
  FScheme = uri->GetScheme();
  FHost = uri->GetHost();
  FPort = uri->GetPort();
}

void TUriImpl::SetQueryString(std::string_view value) { FQueryParams = Uri::Impl::SplitQueryString(value); }

void TUriImpl::SetPathAndQuery(std::string_view value) {
  std::string text = GetBaseUriString();
  if (!value.empty()) text += "/" + std::string(value);
  TUriRef uri;
  std::string error;
  if (!TUriFactory::TryParseWithError(text, false, uri, error))
    throw EArgumentOutOfRangeException("Invalid baseuri : " + error);
  FScheme = uri->GetScheme();
  FHost = uri->GetHost();
  FPort = uri->GetPort();
  FPath = uri->GetPath();
  FFragment = uri->GetFragment();
  FQueryParams = uri->GetQueryParams();
}

namespace Uri::Impl {

std::vector<std::string> Split(std::string_view text, std::string_view separators, int count,
                               TStringSplitOptions options) {
  std::vector<std::string> pieces;
  if (count <= 0) return pieces;
  size_t start = 0;
  for (size_t i = 0; i < text.size() && static_cast<int>(pieces.size()) < count; ++i) {
    if (separators.find(text[i]) == std::string_view::npos) continue;
    std::string_view piece = text.substr(start, i - start);
    if (!piece.empty() || options == TStringSplitOptions::None) pieces.emplace_back(piece);
    start = i + 1;
  }
  if (static_cast<int>(pieces.size()) < count && start < text.size()) pieces.emplace_back(text.substr(start));
  return pieces;
}

TQueryParams SplitQueryString(std::string_view text) {
  TQueryParams params;
  if (text.empty()) return params;
  size_t start = 0;
  for (;;) {
    size_t amp = text.find('&', start);
    std::string_view piece = text.substr(start, amp == std::string_view::npos ? std::string_view::npos : amp - start);
    TQueryParam param;
    size_t eq = piece.find('=');
    param.Name = piece.substr(0, eq);
    if (eq != std::string_view::npos) {
      std::string_view value = piece.substr(eq + 1);
      param.Value = value.substr(0, value.find('='));
    }
    params.push_back(std::move(param));
    if (amp == std::string_view::npos) break;
    start = amp + 1;
  }
  return params;
}

} // namespace Uri::Impl
} // namespace Orvel
