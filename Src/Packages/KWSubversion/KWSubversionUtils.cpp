/*
 * Splits Subversion URLs into protocol, host, port and path and joins them again, with the percent
 * coding this needs. SetURL fills the four fields from text, while KWSVNBuildConnectionString
 * fills them through the single setters and returns the encoded form. Both getters for the whole
 * URL go through Build, which yields an empty string when GetIsValid refuses the fields. For
 * host-based URLs the path is kept without its leading slash, because Build puts one in.
 */
#include "KWSubversionUtils.h"

#include <cstdio>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.RegularExpression.h"

namespace Orvel::KWSubversion {

namespace {

// The cast matters: isxdigit is undefined for negative values, which a plain char can hold for
// bytes above 127.
bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

bool IsDefaultPort(const std::string& protocol, uint32_t port) {
  // Zero stands for "no port given", so Build leaves it out of the URL.
  if (port == 0) return true;
  return (protocol == "http" && port == 80) || (protocol == "https" && port == 443) ||
         (protocol == "svn" && port == 3690) || (protocol == "svn+ssh" && port == 22);
}

class TSubversionURL : public IKWSubversionURL {
public:
  std::string GetURL() const override { return Build(FPath); }
  std::string GetEncodedURL() const override {
    const bool ssh = FProtocol == "svn+ssh";
    std::string text = Build(ssh ? FPath : HTTPEncode(FPath, true));
    if (ssh && text.find(' ') != std::string::npos) text = "\"" + text + "\"";
    // A server path written with five slashes becomes "file://server\share".
    auto m = RegEx::Match(text, "^file:/{5}(\\w+)/(\\w+)", RegExOptions{RegExOption::IgnoreCase});
    if (m->Success())
      text = "file://" + m->Groups()->At(1)->Value() + "\\" + m->Groups()->At(2)->Value() + text.substr(m->Length());
    return text;
  }
  void SetURL(const std::string& value) override {
    auto unc = RegEx::Match(value, "^file://(\\w+\\\\\\w+/?.*)", RegExOptions{RegExOption::IgnoreCase});
    if (unc->Success()) {
      FProtocol = "file";
      FHost.clear();
      FPort = 0;
      FPath = "\\\\" + HTTPDecode(unc->Groups()->At(1)->Value());
      return;
    }
    std::string text = Trim(value);
    // Only a matching pair of quotes is removed; the size check keeps a lone quote from counting
    // as both ends.
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
      text = Trim(text.substr(1, text.size() - 2));
    std::string protocol;
    if (size_t p = text.find("://"); p != std::string::npos) {
      protocol = text.substr(0, p);
      text.erase(0, p + 3);
    }
    std::string host;
    if (size_t p = text.find('/'); p != std::string::npos) {
      host = text.substr(0, p);
      if (SameText(protocol, "file") && host != "localhost") host.clear();
      else text.erase(0, p + 1);
    }
    uint32_t port = 0;
    if (size_t c = host.find(':'); c != std::string::npos) {
      // stoul throws when there are no digits or the number is too large; the port then falls back
      // to 0, the protocol's default.
      try {
        port = static_cast<uint32_t>(std::stoul(host.substr(c + 1)));
      } catch (...) {
        port = 0;
      }
      host.erase(c);
    }
    SetAccessProtocol(protocol);
    SetHost(host);
    FPort = port;
    FPath = text;
  }
  std::string GetAccessProtocol() const override { return FProtocol; }
  // Lower case is required here, as GetIsValid, IsDefaultPort and Build compare the protocol
  // exactly.
  void SetAccessProtocol(const std::string& value) override { FProtocol = LowerCase(Trim(value)); }
  std::string GetHost() const override { return FHost; }
  void SetHost(const std::string& value) override { FHost = Trim(value); }
  uint32_t GetPort() const override { return FPort; }
  void SetPort(uint32_t value) override { FPort = value; }
  std::string GetPath() const override { return FPath; }
  void SetPath(const std::string& value) override { FPath = value; }
  bool GetIsValid() const override {
    const bool known = FProtocol == "http" || FProtocol == "https" || FProtocol == "file" || FProtocol == "svn" ||
                       FProtocol.starts_with("svn+");
    return known && (!FHost.empty() || FProtocol == "file") && FPort < 65536;
  }

private:
  std::string Build(const std::string& path) const {
    if (!GetIsValid()) return {};
    if (FProtocol == "file") return "file:///" + path;
    if (!IsDefaultPort(FProtocol, FPort)) return FProtocol + "://" + FHost + ":" + std::to_string(FPort) + "/" + path;
    if (!path.empty()) return FProtocol + "://" + FHost + "/" + path;
    return FProtocol + "://" + FHost;
  }

  std::string FProtocol, FHost, FPath;
  uint32_t FPort = 0;
};

} // namespace

std::shared_ptr<IKWSubversionURL> CreateKWSubversionURL() { return std::make_shared<TSubversionURL>(); }

std::string KWSVNBuildConnectionString(TSVNAccessMethod accessMethod, bool useSSHTunnel, const std::string& customTunnel,
                                       const std::string& host, uint32_t port, const std::string& path) {
  static const char* const kProtocols[] = {"file", "http", "https", "svn"};
  // The mask keeps the index within the four entries whatever value is passed.
  std::string protocol = kProtocols[static_cast<int>(accessMethod) & 3];
  if (accessMethod == amSvn) {
    if (useSSHTunnel) protocol = "svn+ssh";
    // Tested last so that a custom tunnel wins over SSH when both are set.
    if (!customTunnel.empty()) protocol = "svn+" + customTunnel;
  }
  auto url = CreateKWSubversionURL();
  url->SetAccessProtocol(protocol);
  url->SetHost(host);
  url->SetPort(port);
  url->SetPath(path);
  return url->GetEncodedURL();
}

// Needs at least one character between two percent signs: "%DIR%" matches, "%%" and "100%" don't.
bool KWStringContainsVariable(const std::string& text) { return RegEx::IsMatch(text, "%[^%]+%"); }

std::string HTTPEncode(const std::string& text, bool convertSlashes) {
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '*' || c == '-' || c == '.' || c == '/' || c == '@' || c == '\\' || c == '_') {
      out += static_cast<char>(c);
    } else {
      // Room for the percent sign, two digits and the closing null. Encoding goes byte by byte, so
      // a multi-byte character becomes several such groups.
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  if (convertSlashes)
    for (auto& c : out)
      if (c == '\\') c = '/';
  return out;
}

std::string HTTPDecode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A percent sign without two hex digits after it is copied as it stands, so "100%" survives.
    // Decoding is a single pass: "%2520" becomes "%20", not a blank.
    if (text[i] == '%' && i + 2 < text.size() && IsHex(text[i + 1]) && IsHex(text[i + 2])) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

} // namespace Orvel::KWSubversion
