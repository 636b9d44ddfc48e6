#pragma once
// Repository URLs: an object that parses a URL into protocol, host, port and path and builds
// it back (plain or percent-encoded), and the helpers the URL editors share.
#include <cstdint>
#include <memory>
#include <string>

#include "KWSubversionConst.h"

namespace Orvel::KWSubversion {

struct IKWSubversionURL {
  virtual ~IKWSubversionURL() = default;
  virtual std::string GetURL() const = 0;
  virtual std::string GetEncodedURL() const = 0;
  virtual void SetURL(const std::string& text) = 0;
  virtual std::string GetAccessProtocol() const = 0;
  virtual void SetAccessProtocol(const std::string& value) = 0;
  virtual std::string GetHost() const = 0;
  virtual void SetHost(const std::string& value) = 0;
  virtual uint32_t GetPort() const = 0;
  virtual void SetPort(uint32_t value) = 0;
  virtual std::string GetPath() const = 0;
  virtual void SetPath(const std::string& value) = 0;
  virtual bool GetIsValid() const = 0;
};

std::shared_ptr<IKWSubversionURL> CreateKWSubversionURL();

std::string KWSVNBuildConnectionString(TSVNAccessMethod accessMethod, bool useSSHTunnel, const std::string& customTunnel,
                                       const std::string& host, uint32_t port, const std::string& path);
// Whether the text holds a variable reference (%name%).
bool KWStringContainsVariable(const std::string& text);
std::string HTTPEncode(const std::string& text, bool convertSlashes);
std::string HTTPDecode(const std::string& text);

} // namespace Orvel::KWSubversion
