#include "GitCredentialHelper/Orvel.GitCredentialHelper.RemoteDetails.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Crypto.h"

namespace Orvel::GitCredentialHelper {

EInvalidOperation::~EInvalidOperation() = default;

namespace {

constexpr const char* kDetailsVariable = "*kw_git_details*";
// Git starts every helper through /bin/sh, and a shell such as dash drops variables whose names
// are no shell identifiers; the same name without the asterisks reaches the helper there.
constexpr const char* kShellSafeDetailsVariable = "kw_git_details";
constexpr const char* kProtocolHelp = "https://git-scm.com/docs/git-credential#IOFMT";
// Details shorter than this are taken as not set.
constexpr size_t kMinDetailsLength = 25;

// Git's requests are a few short lines; input that runs on past this without ending its request
// is refused rather than held in memory.
constexpr size_t kMaxRequestBytes = size_t(1) << 20;

// Whether the bytes from `from` to `size` complete an empty line ("\n\n" or "\n\r\n"), which
// ends the request.
bool EndsRequest(const std::vector<char>& data, size_t from, size_t size) {
  for (size_t i = from > 0 ? from : 1; i < size; ++i) {
    if (data[i] != '\n') continue;
    if (data[i - 1] == '\n' || (i >= 2 && data[i - 1] == '\r' && data[i - 2] == '\n')) return true;
  }
  return false;
}

// Length of the UTF-8 sequence that starts with `lead`, 0 for a byte that cannot start one.
size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

} // namespace

std::string DecodeUtf8Lenient(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    const size_t n = SequenceLength(static_cast<unsigned char>(bytes[i]));
    if (n > 0 && i + n <= bytes.size() && IsValidUtf8(bytes.substr(i, n))) {
      out.append(bytes.substr(i, n));
      i += n;
    } else {
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return out;
}

TRemoteDetails::TRemoteDetails(std::shared_ptr<ILogger> log) : FLog(std::move(log)) {}

void TRemoteDetails::ReadStdIn(int fd) {
  FLog->WriteLine("Reading stdin");
  std::vector<char> buffer(4096);
  size_t size = 0;
  for (;;) {
    // Never more than one byte past the limit, so the buffer stays bounded.
    if (size == buffer.size()) buffer.resize(std::min(buffer.size() * 2, kMaxRequestBytes + 1));
    const ssize_t n = ::read(fd, buffer.data() + size, buffer.size() - size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    const size_t before = size;
    size += static_cast<size_t>(n);
    if ((size == 1 || size == 2) && buffer[size - 1] == '\n')
      throw EInvalidOperation(std::string("Invalid input, please see \"") + kProtocolHelp + "\".");
    if (EndsRequest(buffer, before, size)) break;
    if (size > kMaxRequestBytes)
      throw EInvalidOperation("Invalid input: the request on standard input is larger than 1 MiB.");
  }
  ParseRequest(DecodeUtf8Lenient(std::string_view(buffer.data(), size)));
}

void TRemoteDetails::ParseRequest(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    // Only LF ends a line (a lone CR is part of the value); a CR just before it is dropped.
    size_t end = text.find('\n', pos);
    const bool ended = end != std::string_view::npos;
    if (!ended) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = ended ? end + 1 : end;
    if (ended && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) break;
    // The value is all after the first '=', so a password may hold '=' too.
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      FLog->WriteLine("Line : " + std::string(line));
      continue;
    }
    const std::string key(line.substr(0, eq));
    const std::string value(line.substr(eq + 1));
    FLog->WriteLine("Line : " + key + "=" + (key == "password" ? Masked(value) : value));
    FLog->WriteLine("key : " + key);
    if (key == "protocol") FQueryProtocol = value;
    else if (key == "host") FQueryHost = value;
    else if (key == "path") FQueryPath = value;
    else if (key == "username") FUsername = value;
    else if (key == "password") FPassword = value;
    else continue;
    FLog->WriteLine("value : " + (key == "password" ? Masked(value) : value));
  }
}

bool TRemoteDetails::SetCredentials(const std::string& identifier) {
  FLog->WriteLine("Identifier : " + Masked(identifier));
  FLog->WriteLine("Setting credentials : " + Masked(identifier));
  const char* raw = std::getenv(kDetailsVariable);
  if (!raw || !*raw) raw = std::getenv(kShellSafeDetailsVariable);
  if (!raw || !*raw) return false;
  const std::string encrypted = raw;
  FLog->WriteLine("encryp : " + Masked(encrypted));
  std::string details;
  try {
    details = TCryptoUtils::DecryptStringWithKey(TCryptoAlgorithm::Blowfish, encrypted, identifier);
  } catch (const std::exception&) {
    FLog->WriteLine("DEBUG : Error decrpyting details");
    return false;
  }
  FLog->WriteLine("DEBUG : gitdetails : " + Masked(details));
  FLog->WriteLine("Creds : " + Masked(details));
  if (Utf16Length(details) < kMinDetailsLength) return false;
  const size_t colon = details.find(':');
  if (colon == std::string::npos) {
    FUsername = details;
  } else {
    FUsername = details.substr(0, colon);
    FPassword = details.substr(colon + 1);
  }
  FLog->WriteLine("DEBUG : username : " + FUsername);
  FLog->WriteLine("DEBUG : password : " + Masked(FPassword));
  return true;
}

std::string TRemoteDetails::Response() const {
  std::string out = "protocol=" + FQueryProtocol + "\n" + "host=" + FQueryHost + "\n" + "path=" + FQueryPath + "\n";
  if (!FUsername.empty()) out += "username=" + FUsername + "\n";
  if (!FPassword.empty()) out += "password=" + FPassword + "\n";
  return out + "quit=true\n";
}

void TRemoteDetails::WriteStdOut(int fd) const {
  const std::string text = Response();
  FLog->WriteLine("Writing stdout");
  FLog->WriteLine(FPassword.empty() ? text : "(response with the password masked)");
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return; // the answer cannot reach Git; nothing else can be told
    done += static_cast<size_t>(n);
  }
}

} // namespace Orvel::GitCredentialHelper
