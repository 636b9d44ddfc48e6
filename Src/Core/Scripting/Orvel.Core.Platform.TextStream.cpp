/*
 * Serves a text file to scripts as an object whose members are looked up by name in a table and
 * carried out in one switch. Reading loads and decodes the whole file in the constructor, and
 * later reads move one position through that text. Writing goes either to a replacement that takes
 * the file's place at Close or, when appending, straight to a descriptor. Both directions share
 * the line and column counters and move them through the same routine. Closing takes effect once,
 * at the script's call or at the latest in the destructor, and reads and writes after it raise an
 * error.
 */
#include "Core/Scripting/Orvel.Core.Platform.TextStream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

namespace {

// These numbers tie the member table to the switch in InvokeMethodOrGet, so a new member needs an
// entry in all three places.
enum : TDispID {
  kReadLine = 1, kReadAll, kRead, kWrite, kWriteLine, kWriteBlankLines, kSkipLine, kAtEndOfStream, kAtEndOfLine,
  kLine, kColumn, kClose
};

constexpr TScriptMember kMembers[] = {
    {"ReadLine", kReadLine, TDispMemberKind::dmkMethod},
    {"ReadAll", kReadAll, TDispMemberKind::dmkMethod},
    {"Read", kRead, TDispMemberKind::dmkMethod},
    {"Write", kWrite, TDispMemberKind::dmkMethod},
    {"WriteLine", kWriteLine, TDispMemberKind::dmkMethod},
    {"WriteBlankLines", kWriteBlankLines, TDispMemberKind::dmkMethod},
    {"SkipLine", kSkipLine, TDispMemberKind::dmkMethod},
    {"AtEndOfStream", kAtEndOfStream, TDispMemberKind::dmkProperty},
    {"AtEndOfLine", kAtEndOfLine, TDispMemberKind::dmkProperty},
    {"Line", kLine, TDispMemberKind::dmkProperty},
    {"Column", kColumn, TDispMemberKind::dmkProperty},
    {"Close", kClose, TDispMemberKind::dmkMethod},
};

constexpr std::string_view kUtf16Mark = "\xFF\xFE";

// Collects the file in pieces of up to 64 KB until read answers 0. An empty file gives an empty
// text, not an error.
std::string ReadBytes(const std::string& fileName) {
  const int fd = open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) RaiseFileError(errno, kErrFileNotFound);
  std::string bytes;
  char buf[65536];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) bytes.append(buf, static_cast<size_t>(n));
  // close may change errno, so the code of a failed read is kept before it.
  const int err = errno;
  close(fd);
  if (n < 0) RaiseFileError(err, kErrFileNotFound);
  return bytes;
}

// A file that is missing or shorter than two bytes counts as unmarked, so appending to a new file
// in the default format writes UTF-8.
bool StartsWithUtf16Mark(const std::string& fileName) {
  const int fd = open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char mark[2];
  const bool found = read(fd, mark, 2) == 2 && std::string_view(mark, 2) == kUtf16Mark;
  close(fd);
  return found;
}

// write may take fewer bytes than it is offered, so the part taken is cut off the front and the
// rest is offered again: of 10 bytes with 4 taken, the next turn offers 6. A call interrupted by a
// signal is repeated.
void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      RaiseFileError(errno, kErrPathNotFound);
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

bool IsLineBreak(char16_t c) { return c == u'\n' || c == u'\r'; }

} // namespace

TTextStream::TTextStream(const std::string& fileName, int32_t ioMode, int32_t format) : TScriptObject(kMembers), FMode(ioMode) {
  if (ioMode == kForReading) {
    const TEncoding* encoding = format == kTristateTrue ? TEncoding::Unicode() : nullptr; // nullptr: by the mark
    bool hadMark = false;
    FText = Utf8ToUtf16(TFileReader::Decode(ReadBytes(fileName), encoding, hadMark));
    return;
  }
  // The existing mark matters only for appending, where old and new text must share one encoding;
  // a file opened for writing loses its old content.
  const bool utf16 = format == kTristateTrue || (format == kTristateUseDefault && ioMode == kForAppending && StartsWithUtf16Mark(fileName));
  FEncoding = utf16 ? TEncoding::Unicode() : TEncoding::UTF8();
  if (ioMode == kForAppending) {
    FAppendFd = open(fileName.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (FAppendFd < 0) RaiseFileError(errno, kErrPathNotFound);
    // The mark goes only into an empty file. O_APPEND puts each write at the end, so in a file
    // with content the mark would land in the middle of the text.
    if (utf16 && lseek(FAppendFd, 0, SEEK_END) == 0) WriteAll(FAppendFd, kUtf16Mark);
    return;
  }
  // The name exists from the start, as scripts expect; its content is replaced at Close.
  const int fd = open(fileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  // With O_EXCL an existing file fails with EEXIST, which is no error here: its content stays
  // untouched until the replacement is committed.
  if (fd >= 0) close(fd);
  else if (errno != EEXIST) RaiseFileError(errno, kErrPathNotFound);
  FReplacement = std::make_unique<TFileReplacement>(fileName);
  if (int rc = FReplacement->Open()) RaiseFileError(rc, kErrPathNotFound);
  if (utf16)
    if (int rc = FReplacement->Write(kUtf16Mark)) RaiseFileError(rc, kErrPathNotFound);
}

TTextStream::~TTextStream() {
  try {
    Close();
  } catch (...) {
    // A stream dropped without Close has no caller left to tell.
  }
}

void TTextStream::Close() {
  if (FClosed) return;
  // Set before the steps that can raise, so that the destructor does not try a failed commit a
  // second time.
  FClosed = true;
  if (FAppendFd >= 0) close(FAppendFd);
  FAppendFd = -1;
  if (FReplacement) {
    auto replacement = std::move(FReplacement);
    if (int rc = replacement->Commit(0644)) RaiseFileError(rc, kErrPathNotFound);
  }
  FText.clear();
}

void TTextStream::CheckReading() const {
  if (FClosed) RaiseScriptError(kErrBadFileName);
  if (FMode != kForReading) RaiseScriptError(kErrBadFileMode);
}

void TTextStream::CheckWriting() const {
  if (FClosed) RaiseScriptError(kErrBadFileName);
  if (FMode == kForReading) RaiseScriptError(kErrBadFileMode);
}

// substr stops at the end of the text, so the position moves by what was really taken: with 3
// units left, Take(10) returns 3 and moves by 3.
std::u16string TTextStream::Take(size_t count) {
  std::u16string taken = FText.substr(FPos, count);
  FPos += taken.size();
  Advance(taken);
  return taken;
}

void TTextStream::Advance(std::u16string_view units) {
  for (size_t i = 0; i < units.size(); ++i) {
    if (units[i] == u'\r' && i + 1 < units.size() && units[i + 1] == u'\n') continue; // CR LF is one break
    if (IsLineBreak(units[i])) {
      ++FLine;
      FColumn = 1;
    } else {
      ++FColumn;
    }
  }
}

void TTextStream::Write(const std::string& text) {
  CheckWriting();
  const std::string bytes = FEncoding->GetBytes(text);
  if (FReplacement) {
    if (int rc = FReplacement->Write(bytes)) RaiseFileError(rc, kErrPathNotFound);
  } else {
    WriteAll(FAppendFd, bytes);
  }
  // Counted from the text and not from the encoded bytes, and only after the write succeeded.
  Advance(Utf8ToUtf16(text));
}

bool TTextStream::InvokeMethodOrGet(TDispID id, Variant& result, int, std::vector<Variant>& args) {
  switch (id) {
    case kReadLine:
    case kSkipLine: {
      CheckArgCount(args, 0, 0);
      CheckReading();
      if (FPos >= FText.size()) RaiseScriptError(kErrPastEndOfFile);
      size_t end = FPos;
      while (end < FText.size() && !IsLineBreak(FText[end])) ++end;
      std::u16string line = Take(end - FPos);
      // The break: CR LF, LF or a lone CR.
      if (FPos < FText.size()) Take(FText[FPos] == u'\r' && FPos + 1 < FText.size() && FText[FPos + 1] == u'\n' ? 2 : 1);
      if (id == kReadLine) result = Variant(Utf16ToUtf8(line));
      return true;
    }
    case kReadAll:
      CheckArgCount(args, 0, 0);
      CheckReading();
      if (FPos >= FText.size()) RaiseScriptError(kErrPastEndOfFile);
      result = Variant(Utf16ToUtf8(Take(FText.size() - FPos)));
      return true;
    case kRead: {
      CheckArgCount(args, 1, 1);
      CheckReading();
      const int32_t count = IntArg(args, 0);
      // Checked before the cast below, which would turn a negative count into a huge one. A count
      // beyond the rest of the text just gives the rest.
      if (count < 0) RaiseScriptError(kErrInvalidCall);
      if (FPos >= FText.size()) RaiseScriptError(kErrPastEndOfFile);
      result = Variant(Utf16ToUtf8(Take(static_cast<size_t>(count))));
      return true;
    }
    case kWrite:
      CheckArgCount(args, 1, 1);
      Write(TextArg(args, 0));
      return true;
    case kWriteLine:
      CheckArgCount(args, 0, 1);
      Write(TextArg(args, 0) + "\r\n");
      return true;
    case kWriteBlankLines: {
      CheckArgCount(args, 1, 1);
      const int32_t count = IntArg(args, 0);
      if (count < 0) RaiseScriptError(kErrInvalidCall);
      std::string breaks;
      for (int32_t i = 0; i < count; ++i) breaks += "\r\n";
      Write(breaks);
      return true;
    }
    case kAtEndOfStream:
    case kAtEndOfLine:
      CheckArgCount(args, 0, 0);
      CheckReading();
      // The end of the stream also counts as the end of a line, and testing it first keeps
      // FText[FPos] within the text.
      result = Variant(FPos >= FText.size() || (id == kAtEndOfLine && IsLineBreak(FText[FPos])));
      return true;
    case kLine:
    case kColumn:
      CheckArgCount(args, 0, 0);
      // Neither reading nor writing is checked here, so the position can be asked for in any mode
      // and after Close.
      result = Variant(id == kLine ? FLine : FColumn);
      return true;
    case kClose:
      CheckArgCount(args, 0, 0);
      Close();
      return true;
    default: return false;
  }
}

} // namespace Orvel
