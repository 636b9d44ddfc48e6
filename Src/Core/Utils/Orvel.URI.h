#pragma once
// URIs for the HTTP client: absolute URIs, Windows drive paths and UNC paths parsed into their
// parts and rebuilt. Nothing is percent-encoded or decoded: every part stays as it stood.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.Interface.h"

namespace Orvel {

struct TQueryParam {
  std::string Name;
  std::string Value;
  friend bool operator==(const TQueryParam&, const TQueryParam&) = default;
};
using TQueryParams = std::vector<TQueryParam>;

struct IUri : virtual IInterface {
  ORVEL_INTERFACE(IUri);
  ~IUri() override;
  virtual const std::string& GetOriginal() const = 0;
  virtual const std::string& GetScheme() const = 0;
  virtual const std::string& GetUsername() const = 0;
  virtual const std::string& GetPassword() const = 0;
  // An IPv6 host keeps its brackets.
  virtual const std::string& GetHost() const = 0;
  // -1 without a port when the scheme has no default.
  virtual int GetPort() const = 0;
  virtual const std::string& GetFragment() const = 0;
  virtual const TQueryParams& GetQueryParams() const = 0;
  virtual bool GetHasAuthority() const = 0;
  virtual bool GetIsEmpty() const = 0;
  virtual bool GetIsUnc() const = 0;
  virtual bool GetIsFile() const = 0;
  virtual std::string GetAbsoluteUri() const = 0;
  virtual std::string GetLocalPath() const = 0;
  virtual std::string GetAbsolutePath() const = 0;
  virtual std::string GetQueryString() const = 0;
  virtual std::string GetBaseUriString() const = 0;
  // Without its leading slash.
  virtual const std::string& GetPath() const = 0;
  virtual std::string GetPathAndQuery() const = 0;
  // Takes over scheme, host and port of the parsed text; EArgumentOutOfRangeException when it fails.
  virtual void SetBaseUriString(std::string_view uriString) = 0;
  virtual std::string ToString() const = 0;
  virtual void SetScheme(std::string_view value) = 0;
  virtual void SetUsername(std::string_view value) = 0;
  virtual void SetPassword(std::string_view value) = 0;
  virtual void SetHost(std::string_view value) = 0;
  virtual void SetPort(int value) = 0;
  virtual void SetPath(std::string_view value) = 0;
  virtual void SetFragment(std::string_view value) = 0;
  virtual void SetQueryParams(const TQueryParams& value) = 0;
  virtual void SetQueryString(std::string_view value) = 0;
  virtual void SetPathAndQuery(std::string_view value) = 0;
};
using TUriRef = std::shared_ptr<IUri>;

class TUriFactory {
public:
  // Raises EArgumentException, or Exception for a bad authority, with the parser's message.
  static TUriRef Parse(std::string_view uriString, bool decode = false);
  // Trims the text first; false and no value on any failure.
  static bool TryParse(std::string_view uriString, bool decode, TUriRef& value);
  static bool TryParseWithError(std::string_view uriString, bool decode, TUriRef& value, std::string& error);
  static TUriRef Create();
  static TUriRef Empty() { return Create(); }
};

} // namespace Orvel
