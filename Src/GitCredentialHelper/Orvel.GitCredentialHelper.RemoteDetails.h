#pragma once
// One credential request of Git and its answer: the request's attributes as received, replaced
// by the build's user name and password when the details in "*kw_git_details*" (or, where the
// shell that Git starts helpers with drops that name, "kw_git_details") decrypt with the
// helper's key.
#include <memory>
#include <string>
#include <string_view>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "GitCredentialHelper/Orvel.GitCredentialHelper.Log.h"

namespace Orvel::GitCredentialHelper {

ORVEL_DECLARE_EXCEPTION(EInvalidOperation, Exception);

class TRemoteDetails {
public:
  explicit TRemoteDetails(std::shared_ptr<ILogger> log);

  // Reads the request from the descriptor up to its blank line or the end of input; more than
  // 1 MiB without the blank line raises.
  void ReadStdIn(int fd = 0);
  // The attribute lines of a request text (ended by LF), up to the first empty line.
  void ParseRequest(std::string_view text);
  // True when the details of the environment variable were usable.
  bool SetCredentials(const std::string& identifier);
  // The answer, each line ended by LF.
  std::string Response() const;
  // The answer in one write of raw bytes.
  void WriteStdOut(int fd = 1) const;

  const std::string& Username() const { return FUsername; }
  const std::string& Password() const { return FPassword; }

private:
  std::string FQueryProtocol;
  std::string FQueryHost;
  std::string FQueryPath;
  std::string FUsername;
  std::string FPassword;
  std::shared_ptr<ILogger> FLog;
};

// Malformed UTF-8 sequences become U+FFFD.
std::string DecodeUtf8Lenient(std::string_view bytes);

} // namespace Orvel::GitCredentialHelper
