#include "Core/Utils/Orvel.URI.h"

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Uri.Impl.h"

namespace Orvel {

namespace {

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Slashed(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

TUriRef ParseText(const std::string& text, bool decode) {
  if (text.empty()) throw EArgumentException("Empty uri string");
  if (text.size() >= 2 && text[0] == '\\' && text[1] == '\\') return ParseText("file:" + Slashed(text), decode);
  if (text.size() > 2 && (IsAlpha(text[0]) || text[0] == '_') && text[1] == ':' && text[2] == '\\')
    return ParseText("file:///" + Slashed(text), decode);
  if (!IsAlpha(text[0]) && text[0] != '_') throw EArgumentException("Uri must start with alpha character [a..z,A..Z]");

  size_t i = 0;
  for (;; ++i) {
    if (i == text.size()) throw EArgumentException("Invalid Uri : " + text);
    char c = text[i];
    if (c == ':') break;
    if (!(IsAlpha(c) || IsDigit(c) || c == '+' || c == '-' || c == '.'))
      throw EArgumentException("Non scheme characters found in scheme.");
  }
  std::string scheme = text.substr(0, i);
  std::string_view rest = std::string_view(text).substr(i + 1);

  std::string username, password, host, path, fragment;
  TQueryParams params;
  int port = -1;
  bool hasAuthority = rest.substr(0, 2) == "//";
  if (!hasAuthority) {
    path = rest;
  } else {
    std::string_view after = rest.substr(2);
    if (scheme == "file" && !after.empty() && after[0] == '/') {
      path = after.substr(1);
    } else {
      size_t authEnd = after.find_first_of("/?#");
      std::string remaining(after.substr(0, authEnd));
      bool havePort = false;
      if (!remaining.empty()) {
        size_t at = remaining.find('@');
        if (at != std::string::npos) {
          std::string userInfo = remaining.substr(0, at);
          auto pieces = Uri::Impl::Split(userInfo, ":", 2, Uri::Impl::TStringSplitOptions::None);
          if (pieces.size() == 2) {
            username = pieces[0];
            password = pieces[1];
          } else {
            username = userInfo;
          }
          remaining.erase(0, at + 1);
        }
        if (!remaining.empty() && remaining[0] == '[') {
          size_t close = remaining.rfind(']');
          if (close == std::string::npos) throw Exception("Missing closing ] for ipv6 address");
          host = remaining.substr(0, close + 1);
          remaining.erase(0, close + 1);
        }
        size_t colon = remaining.rfind(':');
        if (colon != std::string::npos) {
          size_t end = colon + 1;
          while (end < remaining.size() && IsDigit(remaining[end])) ++end;
          if (end == colon + 1) throw Exception("Invalid url, found : but no port");
          port = StrToInt(remaining.substr(colon + 1, end - colon - 1));
          havePort = true;
          remaining.erase(colon, end - colon);
        }
        if (host.empty()) {
          host = remaining;
          if (host.empty()) throw Exception("No host segment found");
        }
      }
      std::string_view tail = authEnd == std::string_view::npos ? std::string_view() : after.substr(authEnd);
      if (!tail.empty() && tail[0] == '/') tail.remove_prefix(1);
      size_t hash = tail.rfind('#');
      if (hash != std::string_view::npos) {
        fragment = tail.substr(hash + 1);
        tail = tail.substr(0, hash);
      }
      size_t question = tail.rfind('?');
      if (question != std::string_view::npos) {
        params = Uri::Impl::SplitQueryString(tail.substr(question + 1));
        tail = tail.substr(0, question);
      }
      path = tail;
      if (!havePort) port = TUriImpl::GetDefaultPortForScheme(scheme);
    }
  }
  return std::make_shared<TUriImpl>(text, decode, std::move(scheme), std::move(username), std::move(password),
                                    std::move(host), std::move(path), std::move(fragment), port, std::move(params),
                                    hasAuthority);
}

} // namespace

TUriRef TUriFactory::Parse(std::string_view uriString, bool decode) { return ParseText(std::string(uriString), decode); }

bool TUriFactory::TryParse(std::string_view uriString, bool decode, TUriRef& value) {
  std::string error;
  return TryParseWithError(uriString, decode, value, error);
}

bool TUriFactory::TryParseWithError(std::string_view uriString, bool decode, TUriRef& value, std::string& error) {
  value.reset();
  error.clear();
  try {
    value = ParseText(Trim(uriString), decode);
    return true;
  } catch (const Exception& e) {
    error = e.Message();
    return false;
  }
}

TUriRef TUriFactory::Create() { return std::make_shared<TUriImpl>(std::string()); }

} // namespace Orvel
