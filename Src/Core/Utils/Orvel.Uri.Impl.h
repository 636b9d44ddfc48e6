#pragma once
// The URI class behind IUri and the two string helpers its parser uses.
#include "Core/Utils/Orvel.URI.h"

namespace Orvel {

class TUriImpl : public virtual IUri {
public:
  explicit TUriImpl(std::string originalString);
  TUriImpl(std::string originalString, bool decoded, std::string scheme, std::string username, std::string password,
           std::string host, std::string path, std::string fragment, int port, TQueryParams queryParams,
           bool hasAuthority);
  ~TUriImpl() override;

  // 80 for "http", 443 for "https", -1 for any other scheme (compared exactly).
  static int GetDefaultPortForScheme(std::string_view scheme);

  const std::string& GetOriginal() const override { return FOriginal; }
  const std::string& GetScheme() const override { return FScheme; }
  const std::string& GetUsername() const override { return FUsername; }
  const std::string& GetPassword() const override { return FPassword; }
  const std::string& GetHost() const override { return FHost; }
  int GetPort() const override { return FPort; }
  const std::string& GetFragment() const override { return FFragment; }
  const TQueryParams& GetQueryParams() const override { return FQueryParams; }
  bool GetHasAuthority() const override { return FHasAuthority; }
  bool GetIsEmpty() const override { return FScheme.empty(); }
  bool GetIsUnc() const override { return FScheme == "file" && !FHost.empty(); }
  bool GetIsFile() const override { return FScheme == "file"; }
  std::string GetAbsoluteUri() const override;
  std::string GetLocalPath() const override;
  std::string GetAbsolutePath() const override { return "/" + FPath; }
  std::string GetQueryString() const override;
  std::string GetBaseUriString() const override;
  const std::string& GetPath() const override { return FPath; }
  std::string GetPathAndQuery() const override;
  void SetBaseUriString(std::string_view uriString) override;
  std::string ToString() const override { return GetAbsoluteUri(); }
  void SetScheme(std::string_view value) override { FScheme = value; }
  void SetUsername(std::string_view value) override { FUsername = value; }
  void SetPassword(std::string_view value) override { FPassword = value; }
  void SetHost(std::string_view value) override { FHost = value; }
  void SetPort(int value) override { FPort = value; }
  void SetPath(std::string_view value) override { FPath = value; }
  void SetFragment(std::string_view value) override { FFragment = value; }
  void SetQueryParams(const TQueryParams& value) override { FQueryParams = value; }
  void SetQueryString(std::string_view value) override;
  void SetPathAndQuery(std::string_view value) override;

private:
  std::string FOriginal;
  bool FDecoded = false; // kept; nothing is decoded
  std::string FScheme;
  std::string FUsername;
  std::string FPassword;
  std::string FHost;
  int FPort = 0;
  std::string FPath;
  std::string FFragment;
  TQueryParams FQueryParams;
  bool FHasAuthority = false;
};

namespace Uri::Impl {

enum class TStringSplitOptions { None, ExcludeEmpty };

// Pieces between any of the separator characters, at most `count` of them (the rest of the text
// is dropped); the text after the last separator is added only when it is not empty.
std::vector<std::string> Split(std::string_view text, std::string_view separators, int count,
                               TStringSplitOptions options);
// "a=1&b" -> (a,1) (b,""); an empty text gives no parameters.
TQueryParams SplitQueryString(std::string_view text);

} // namespace Uri::Impl
} // namespace Orvel
