/*
 * Collects the status, headers and body of a reply and gives the body back as a stream, as text or
 * as a saved file. The constructor decides where the body lives: in a memory stream, or in a file
 * when a name is given. SetContent and WriteBuffer add to it and FinalizeContent ends the writing.
 * After that a file body has no stream here, and the readers open it again by the name in
 * FSaveAsFile. Content-Disposition is parsed again whenever header lines are added, and can supply
 * a file name where the caller gave none.
 */
#include "Core/Platform/Orvel.HttpClient.Response.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Platform/Orvel.HttpClient.Headers.h"

namespace Orvel {

IHttpResponseInternal::~IHttpResponseInternal() = default;

namespace {

// Takes CR LF, a lone CR or a lone LF as one line break, so "a\r\n\r\nb" gives "a", "" and "b". A
// break at the very end adds no empty line. The views point into text, which must outlive them.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end;
    if (start < text.size() && text[start] == '\r') ++start;
    if (start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

// Invalid UTF-8 becomes U+FFFD, as decoding to text does.
std::string AsUtf8Text(const std::string& bytes) {
  if (IsValidUtf8(bytes)) return bytes;
  std::string out;
  out.reserve(bytes.size());
  // NextCodePoint moves i forward; the loop has no other step.
  size_t i = 0;
  while (i < bytes.size()) AppendUtf8(out, NextCodePoint(bytes, i));
  return out;
}

// The server's file name reduced to a plain name inside the target folder.
std::string PlainDispositionName(const std::string& name) {
  // Both slash kinds count as separators, so "a/b\c.txt" becomes "c.txt". A name ending in a slash
  // leaves nothing and is refused below.
  size_t slash = name.find_last_of("/\\");
  std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  if (base.empty() || base == "." || base == ".." || base.find('\0') != std::string::npos)
    throw EArgumentException("The content-disposition file name [" + name + "] is not a plain file name");
  return base;
}

// Through a temporary file beside the target and a rename, so the target is never half written.
void SaveBytes(const std::filesystem::path& target, const std::string& bytes) {
  // Shared by all calls in the process; together with the process id it keeps concurrent saves to
  // one target on separate temporary names.
  static std::atomic<unsigned> counter{0};
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    tmp = target.string() + Format(".%d.%u.tmp", {static_cast<int>(getpid()), counter.fetch_add(1)});
    // O_EXCL makes open fail on an existing name instead of overwriting that file. Such a clash
    // gives EEXIST and the next round takes a new counter value; the 102nd clash, or another error
    // at once, is raised.
    fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0 && (errno != EEXIST || attempt > 100)) RaiseLastOSError(errno);
  }
  size_t done = 0;
  int error = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      // A signal interrupted the call before it wrote anything, so the same bytes are tried again.
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    // write may take less than it was given: if 4 of 10 bytes go out, done is 4 and the next round
    // offers the other 6.
    done += static_cast<size_t>(n);
  }
  // close can report a late write error, so it counts too, but an earlier error is kept as the
  // cause. The rename runs only if there was none.
  if (close(fd) != 0 && !error) error = errno;
  if (!error && rename(tmp.c_str(), target.c_str()) != 0) error = errno;
  if (error) {
    unlink(tmp.c_str());
    RaiseLastOSError(error);
  }
}

} // namespace

// FFileName is declared before FSaveAsFile and so copies fileName before it is moved from;
// swapping the two fields would break this.
THttpResponse::THttpResponse(int httpResult, std::string errorMsg, std::string_view headers, std::string fileName)
    : FStatusCode(httpResult), FFileName(fileName), FErrorMessage(std::move(errorMsg)), FSaveAsFile(std::move(fileName)) {
  AddHeaderLines(headers, false);
  if (FSaveAsFile.empty()) {
    FStream = std::make_shared<std::stringstream>(std::ios::in | std::ios::out | std::ios::binary);
    return;
  }
  // open(2) first so that a failure reports the system's own error.
  int fd = open(FSaveAsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) RaiseLastOSError(errno);
  close(fd);
  auto file = std::make_shared<std::fstream>(FSaveAsFile, std::ios::in | std::ios::out | std::ios::trunc | std::ios::binary);
  if (!*file) RaiseLastOSError(errno ? errno : EIO);
  FStream = std::move(file);
}

THttpResponse::~THttpResponse() = default;

// GetErrorMessage falls back on these texts when no message was given, so 404 reads "Not Found"
// there.
std::string THttpResponse::HttpResultString(int code) {
  switch (code) {
    case 100: return "Continue";
    case 101: return "Switching Protocols";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 203: return "Non-Authoritative Information";
    case 204: return "No Content";
    case 205: return "Reset Content";
    case 206: return "Partial Content";
    case 300: return "Multiple Choices";
    case 301: return "Moved Permanently";
    case 302: return "Moved Temporarily";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 305: return "Use Proxy";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 407: return "Proxy Authentication Required";
    case 408: return "Request Time-out";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 411: return "Length Required";
    case 412: return "Precondition Failed";
    case 413: return "Request Entity Too Large";
    case 414: return "Request-URI Too Large";
    case 415: return "Unsupported Media Type";
    case 416: return "Range Not Satisfiaable";
    case 417: return "Expectation Failed";
    case 418: return "I'm a teapot";
    case 422: return "Unprocessable Entity";
    case 425: return "Too Early";
    case 426: return "Upgrade Required";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 451: return "Unavailable for Legal Reasons";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Time-out";
    case 505: return "HTTP Version not supported";
    case 506: return "Variant Also Negotiates";
    case 507: return "Insuffcient Storage";
    case 508: return "Loop Detected";
    case 510: return "Not Extended";
    case 511: return "Network Authentication Required";
    default: return "Unknown error.";
  }
}

void THttpResponse::AddHeaderLines(std::string_view text, bool skipVerbs) {
  static const char* const verbs[] = {"GET", "POST", "PUT", "PATCH", "DELETE"};
  for (std::string_view line : Lines(text)) {
    if (skipVerbs) {
      bool verb = false;
      for (const char* v : verbs) verb = verb || StartsText(v, line);
      if (verb) continue;
    }
    size_t colon = line.find(':');
    // A status line such as "HTTP/1.1 200 OK" has no colon and is dropped here. The first colon
    // splits, so "Host: h:80" is stored as "Host=h:80".
    if (colon == std::string_view::npos) continue;
    FHeaders.Add(Trim(line.substr(0, colon)) + "=" + Trim(line.substr(colon + 1)));
  }
  int i = FHeaders.IndexOfName("Content-Disposition");
  // Becomes null when the header is absent, so none from replaced headers stays behind.
  FContentDisposition = i < 0 ? nullptr : std::make_shared<TContentDisposition>(FHeaders.ValueFromIndex(i));
}

void THttpResponse::SetHeaders(std::string_view text) {
  FHeaders.Clear();
  AddHeaderLines(text, true);
}

std::string THttpResponse::GetContentType() const { return FHeaders.Values("Content-Type"); }

bool THttpResponse::GetIsStringResponse() const {
  return !FContentDisposition || !FContentDisposition->GetFileName().empty();
}

// A name given to the constructor wins. Otherwise the first one found in Content-Disposition is
// kept, and later headers do not change it.
std::string THttpResponse::GetFileName() {
  if (!FFileName.empty()) return FFileName;
  if (FContentDisposition && !FContentDisposition->GetFileName().empty()) FFileName = FContentDisposition->GetFileName();
  return FFileName;
}

std::string THttpResponse::BodyBytes() const {
  if (FStream) {
    // str() copies the whole buffer and leaves the read position alone. A file stream is flushed
    // instead, or the separate read below would miss bytes still buffered.
    if (auto memory = std::dynamic_pointer_cast<std::stringstream>(FStream)) return memory->str();
    FStream->flush();
  }
  // A body that went to a file: read it back from there.
  if (FSaveAsFile.empty()) return std::string();
  std::ifstream in(FSaveAsFile, std::ios::binary);
  std::ostringstream out;
  // For an empty file this sets the fail state of out, but str() still gives an empty string.
  out << in.rdbuf();
  return out.str();
}

std::string THttpResponse::GetResponse() const {
  if (!GetIsStringResponse()) return std::string();
  return AsUtf8Text(BodyBytes());
}

// Counts the bytes stored so far, not what a Content-Length header says. A file body is flushed
// first so that stat sees them.
int64_t THttpResponse::GetContentLength() const {
  if (auto memory = std::dynamic_pointer_cast<std::stringstream>(FStream))
    return static_cast<int64_t>(memory->str().size());
  if (FStream) FStream->flush();
  struct stat st{};
  if (!FSaveAsFile.empty() && stat(FSaveAsFile.c_str(), &st) == 0) return st.st_size;
  return 0;
}

std::string THttpResponse::GetErrorMessage() const {
  if (!FErrorMessage.empty()) return FErrorMessage;
  return FStatusCode == 200 ? std::string() : HttpResultString(FStatusCode);
}

void THttpResponse::SaveTo(const std::string& dir, const std::string& fileName) {
  std::string name = fileName;
  // Only a name from the header is reduced to its last part; one passed by the caller is used as
  // it stands.
  if (name.empty() && FContentDisposition && !FContentDisposition->GetFileName().empty())
    name = PlainDispositionName(FContentDisposition->GetFileName());
  if (name.empty())
    throw EArgumentException("Filename parameter is empty and content-disposition header did not provide a filename");
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) RaiseLastOSError(ec.value());
  SaveBytes(std::filesystem::path(dir) / name, BodyBytes());
}

void THttpResponse::SetContent(std::istream& stream) {
  if (!FStream) return;
  FStream->clear();
  // Reading may have moved the position, and a file stream has one position for both reading and
  // writing, so appending needs this seek.
  FStream->seekp(0, std::ios::end);
  *FStream << stream.rdbuf();
  // An empty source inserts nothing, which sets the fail state and would make the seekg below do
  // nothing.
  FStream->clear();
  FStream->seekg(0);
}

// Gives false once FinalizeContent has let go of a file body. After a failed write the stream
// stays failed, so later calls give false too until the state is cleared.
bool THttpResponse::WriteBuffer(const void* data, size_t count) {
  if (!FStream) return false;
  FStream->write(static_cast<const char*>(data), static_cast<std::streamsize>(count));
  return static_cast<bool>(*FStream);
}

void THttpResponse::FinalizeContent() {
  if (!FStream) return;
  if (std::dynamic_pointer_cast<std::stringstream>(FStream)) {
    FStream->clear();
    FStream->seekg(0);
    return;
  }
  // Letting go of the stream closes the file unless someone still holds it from GetResponseStream.
  // From here on SetContent does nothing and the body is read through FSaveAsFile.
  FStream->flush();
  FStream.reset();
}

} // namespace Orvel
