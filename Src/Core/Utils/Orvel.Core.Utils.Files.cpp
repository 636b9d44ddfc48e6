#include "Core/Utils/Orvel.Core.Utils.Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Path.h"

namespace Orvel {

namespace {

// The folder part of a Linux path ("." when there is none).
std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Follows a chain of links to the file that is really written.
std::string ResolveLinks(const std::string& path) {
  std::string current = path;
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st{};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::vector<char> buf(PATH_MAX + 1);
    ssize_t n = ::readlink(current.c_str(), buf.data(), buf.size() - 1);
    if (n <= 0) return current;
    std::string target(buf.data(), static_cast<size_t>(n));
    current = target[0] == '/' ? target : FolderOf(current) + "/" + target;
  }
  return current;
}

[[noreturn]] void RaiseCreateError(const std::string& name, int err) {
  throw EFCreateError(Format("Cannot create file \"%s\". %s", {name, SysErrorMessage(err)}));
}

// The temporaries of a target are "." + its name + ".kwtmp-" + six letters or digits (what
// mkostemp puts in); the name is shortened so that the whole stays a valid file name.
constexpr std::string_view kTemporaryMark = ".kwtmp-";
constexpr size_t kTemporaryRandom = 6;

std::string TemporaryPrefix(const std::string& target) {
  std::string name = target.substr(target.rfind('/') + 1);
  const size_t room = NAME_MAX - 1 - kTemporaryMark.size() - kTemporaryRandom;
  if (name.size() > room) name.resize(room);
  return "." + name + std::string(kTemporaryMark);
}

bool IsTemporaryName(std::string_view name, std::string_view prefix) {
  if (name.size() != prefix.size() + kTemporaryRandom || !name.starts_with(prefix)) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
}

struct TRenameHook {
  std::mutex Lock;
  std::function<void(const std::string&)> Hook;
};

TRenameHook& RenameHook() {
  static TRenameHook hook;
  return hook;
}

// The writers' replacement with their errors: a read-only file stays read-only, as when it is
// opened for writing.
class TAtomicFile {
public:
  explicit TAtomicFile(std::string_view fileName) : FName(fileName), FFile(fileName) {
    const std::string& target = FFile.Target();
    if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0) RaiseCreateError(FName, errno);
    if (int err = FFile.Open()) RaiseCreateError(FName, err);
  }
  void Write(std::string_view bytes) {
    if (int err = FFile.Write(bytes)) throw EWriteError(Format("Cannot write file \"%s\". %s", {FName, SysErrorMessage(err)}));
  }
  void Commit() {
    struct stat st{};
    mode_t mode = ::stat(FFile.Target().c_str(), &st) == 0 ? (st.st_mode & 07777) : TFileReplacement::NewFileMode();
    if (int err = FFile.Commit(mode, false)) RaiseCreateError(FName, err);
  }

private:
  std::string FName;
  TFileReplacement FFile;
};

} // namespace

// ---- TFileReplacement ---------------------------------------------------------------------------

TFileReplacement::TFileReplacement(std::string_view fileName, bool followLinks)
    : FTarget(followLinks ? ResolveLinks(std::string(fileName)) : std::string(fileName)) {}

TFileReplacement::~TFileReplacement() {
  if (!FCommitted && !FTemp.empty()) ::unlink(FTemp.c_str());
  if (FFd >= 0) ::close(FFd);
}

int TFileReplacement::Open() {
  RemoveStaleTemporaries(FTarget);
  const std::string pattern = FolderOf(FTarget) + "/" + TemporaryPrefix(FTarget) + "XXXXXX";
  for (int attempt = 0; attempt < 100; ++attempt) {
    FTemp = pattern;
    int fd = ::mkostemp(FTemp.data(), O_CLOEXEC);
    if (fd < 0) {
      int err = errno;
      FTemp.clear();
      return err;
    }
    while (::flock(fd, LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::unlink(FTemp.c_str());
      ::close(fd);
      FTemp.clear();
      return err;
    }
    // Another writer's sweep may have taken the new file for a stale one before it was locked;
    // it is gone then, and another is made.
    struct stat st{};
    if (::fstat(fd, &st) == 0 && st.st_nlink > 0) {
      FFd = fd;
      return 0;
    }
    ::close(fd);
  }
  FTemp.clear();
  return EEXIST;
}

int TFileReplacement::Write(std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(FFd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : ENOSPC;
    p += n;
    left -= static_cast<size_t>(n);
  }
  return 0;
}

int TFileReplacement::Commit(mode_t newMode, bool keepMode) {
  struct stat st{};
  mode_t mode = keepMode && ::stat(FTarget.c_str(), &st) == 0 ? (st.st_mode & 07777) : newMode;
  if (::fchmod(FFd, mode) != 0 || ::fsync(FFd) != 0) return errno;
  std::function<void(const std::string&)> hook;
  {
    auto& h = RenameHook();
    std::lock_guard guard(h.Lock);
    hook = h.Hook;
  }
  if (hook) hook(FTemp);
  // The lock is held through the rename, so no sweep takes the complete file for a stale one;
  // the data are on disk already when the descriptor is closed.
  if (::rename(FTemp.c_str(), FTarget.c_str()) != 0) return errno;
  FCommitted = true;
  ::close(FFd);
  FFd = -1;
  return 0;
}

mode_t TFileReplacement::UnderUmask(mode_t mode) {
  // Read where the kernel shows it: setting the mask to learn it would leave it at 0 for a moment,
  // for every file another thread creates then.
  FILE* status = std::fopen("/proc/self/status", "re");
  if (status) {
    char line[256];
    unsigned mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status)) found = std::sscanf(line, "Umask: %o", &mask) == 1;
    std::fclose(status);
    if (found) return mode & ~static_cast<mode_t>(mask);
  }
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mode & ~mask;
}

int TFileReplacement::RemoveStaleTemporaries(const std::string& target) {
  const std::string prefix = TemporaryPrefix(target);
  DIR* dir = ::opendir(FolderOf(target).c_str());
  if (!dir) return 0;
  std::vector<std::string> names;
  while (dirent* e = ::readdir(dir))
    if (IsTemporaryName(e->d_name, prefix)) names.emplace_back(e->d_name);
  const int dirFd = ::dirfd(dir);
  int removed = 0;
  for (const std::string& name : names) {
    int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    // A live writer holds its lock until the rename, so a lock that can be taken is a dead one's;
    // the name must still be the file that was locked.
    struct stat held{}, named{};
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(dirFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev &&
        named.st_ino == held.st_ino && ::unlinkat(dirFd, name.c_str(), 0) == 0)
      ++removed;
    ::close(fd);
  }
  ::closedir(dir);
  return removed;
}

void TFileReplacement::SetBeforeRenameHook(std::function<void(const std::string& temporary)> hook) {
  auto& h = RenameHook();
  std::lock_guard guard(h.Lock);
  h.Hook = std::move(hook);
}

namespace {

std::string_view PreambleOf(const TEncoding* encoding, bool writeBOM) {
  return writeBOM ? encoding->GetPreamble() : std::string_view();
}

void WriteBody(std::string_view fileName, TFileMode mode, std::string_view preamble, TStream* stream, std::string_view body) {
  if (IsCreateMode(mode)) {
    TAtomicFile file(fileName);
    file.Write(preamble);
    if (stream) {
      std::string chunk(65536, '\0');
      for (;;) {
        int64_t n = stream->Read(chunk.data(), static_cast<int64_t>(chunk.size()));
        if (n <= 0) break;
        file.Write(std::string_view(chunk.data(), static_cast<size_t>(n)));
      }
    } else {
      file.Write(body);
    }
    file.Commit();
    return;
  }
  TFileStream fs(fileName, mode);
  fs.WriteBuffer(preamble);
  if (stream) {
    int64_t left = stream->Size() - stream->Position();
    if (left > 0) fs.CopyFrom(*stream, left);
  } else {
    fs.WriteBuffer(body);
  }
}

// The platform's two-second file-date form of a local date-time (years 1980 to 2107).
TDateTime ToFileDateForm(TDateTime local) {
  int y, mo, d, h, mi, s, ms;
  DecodeDateTime(local, y, mo, d, h, mi, s, ms);
  if (y < 1980 || y > 2107) return 0;
  return EncodeDateTime(y, mo, d, h, mi, s & ~1, 0);
}

TDateTime LocalFromTimestamp(const statx_timestamp& t) {
  std::timespec ts{static_cast<time_t>(t.tv_sec), static_cast<long>(t.tv_nsec / 1000000 * 1000000)};
  return UTCToLocal(TimePointToDateTime(ts));
}

// The first name of the folder that matches the last element of `pattern`.
std::string FirstMatch(const std::string& pattern) {
  std::string folder = FolderOf(pattern);
  std::string mask = pattern.substr(pattern.rfind('/') == std::string::npos ? 0 : pattern.rfind('/') + 1);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return {};
  std::vector<std::string> names;
  while (dirent* e = ::readdir(dir)) {
    std::string n = e->d_name;
    if (n != "." && n != ".." && ::fnmatch(mask.c_str(), n.c_str(), FNM_PERIOD | FNM_CASEFOLD) == 0) names.push_back(n);
  }
  ::closedir(dir);
  if (names.empty()) return {};
  std::sort(names.begin(), names.end());
  return (pattern.find('/') == std::string::npos ? "" : folder + "/") + names.front();
}

// The name with its extension replaced by "." (a dot in a folder name is no extension).
std::string WithDotExtension(std::string_view name) {
  size_t dot = name.find_last_of(".\\/:");
  std::string base(dot != std::string_view::npos && name[dot] == '.' ? name.substr(0, dot) : name);
  return base + ".";
}

} // namespace

const TEncoding* EncodingOfType(TEncodingType type) {
  switch (type) {
    case TEncodingType::ANSI:
      return TEncoding::ANSI();
    case TEncodingType::UTF8:
      return TEncoding::UTF8();
    case TEncodingType::UTF16:
      return TEncoding::Unicode();
    case TEncodingType::UFT16BE:
      return TEncoding::BigEndianUnicode();
  }
  return TEncoding::ANSI();
}

// ---- TOrvelMemoryStream -------------------------------------------------------------------------

TOrvelMemoryStream::TOrvelMemoryStream(TStream& source) {
  int64_t pos = source.Position();
  source.SetPosition(0);
  FData = source.ReadRemaining();
  source.SetPosition(pos);
}

TOrvelMemoryStream::~TOrvelMemoryStream() = default;

// ---- TByteInfo ----------------------------------------------------------------------------------

int TByteInfo::DetectUTF8Encoding(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  size_t i = 0;
  while (i < n && p[i] < 0x80) ++i;
  if (i == n) return 0;
  auto trail = [&](size_t k, unsigned char lo = 0x80, unsigned char hi = 0xBF) { return k < n && p[k] >= lo && p[k] <= hi; };
  while (i < n) {
    unsigned char c = p[i];
    size_t len;
    if (c < 0x80) {
      len = 1;
    } else if (c >= 0xC2 && c <= 0xDF) {
      if (!trail(i + 1)) break;
      len = 2;
    } else if (c == 0xE0) {
      if (!trail(i + 1, 0xA0, 0xBF) || !trail(i + 2)) break;
      len = 3;
    } else if (c >= 0xE1 && c <= 0xEF) {
      if (!trail(i + 1) || !trail(i + 2)) break;
      len = 3;
    } else if (c == 0xF0) {
      if (!trail(i + 1, 0x90, 0xBF) || !trail(i + 2) || !trail(i + 3)) break;
      len = 4;
    } else if (c >= 0xF1 && c <= 0xF3) {
      if (!trail(i + 1) || !trail(i + 2) || !trail(i + 3)) break;
      len = 4;
    } else if (c == 0xF4) {
      if (!trail(i + 1, 0x80, 0x8F) || !trail(i + 2) || !trail(i + 3)) break;
      len = 4;
    } else {
      break;
    }
    i += len;
  }
  return i == n ? 1 : 2;
}

// ---- TFileReader --------------------------------------------------------------------------------

std::string TFileReader::Decode(std::string_view bytes, const TEncoding*& encoding, bool& hasBOM) {
  const TEncoding* marked = nullptr;
  size_t markLen = 0;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    marked = TEncoding::UTF8();
    markLen = 3;
  } else if (bytes.substr(0, 2) == "\xFF\xFE") {
    marked = TEncoding::Unicode();
    markLen = 2;
  } else if (bytes.substr(0, 2) == "\xFE\xFF") {
    marked = TEncoding::BigEndianUnicode();
    markLen = 2;
  }
  hasBOM = marked != nullptr;
  std::string_view body = bytes.substr(markLen);
  if (!encoding) {
    if (marked) {
      encoding = marked;
    } else {
      switch (TByteInfo::DetectUTF8Encoding(body)) {
        case 0:
          encoding = TEncoding::ASCII();
          break;
        case 1:
          encoding = TEncoding::UTF8();
          break;
        default:
          encoding = TEncoding::ANSI();
          break;
      }
    }
  }
  std::string text = encoding->GetString(body);
  if (std::string_view(text).substr(0, 3) == "\xEF\xBB\xBF") text.erase(0, 3); // a mark inside the decoded text
  return text;
}

std::string TFileReader::LoadFromStream(TStream& stream, const TEncoding*& encoding, bool& hasBOM) {
  std::string bytes = stream.ReadRemaining();
  return Decode(bytes, encoding, hasBOM);
}

std::string TFileReader::LoadFromStream(TStream& stream, const TEncoding*& encoding) {
  bool hasBOM;
  return LoadFromStream(stream, encoding, hasBOM);
}

std::string TFileReader::LoadFromStream(TStream& stream) {
  const TEncoding* encoding = nullptr;
  return LoadFromStream(stream, encoding);
}

TFileBytes TFileReader::ReadBytes(std::string_view fileName, TFileMode mode) {
  TFileStream fs(fileName, mode);
  const int64_t size = fs.Size();
  size_t capacity = size > 0 ? static_cast<size_t>(size) + 1 : 65536;
  TFileBytes bytes{std::make_unique_for_overwrite<char[]>(capacity), 0};
  for (;;) {
    if (bytes.Size == capacity) {
      auto larger = std::make_unique_for_overwrite<char[]>(capacity * 2);
      std::memcpy(larger.get(), bytes.Data.get(), bytes.Size);
      bytes.Data = std::move(larger);
      capacity *= 2;
    }
    const int64_t n = fs.Read(bytes.Data.get() + bytes.Size, static_cast<int64_t>(capacity - bytes.Size));
    if (n < 0) throw EReadError(Format("Cannot read file \"%s\". %s", {std::string(fileName), SysErrorMessage(errno)}));
    if (n == 0) return bytes;
    bytes.Size += static_cast<size_t>(n);
  }
}

TFileText TFileReader::ReadText(std::string_view fileName, TFileMode mode) {
  TFileText text;
  text.Bytes = ReadBytes(fileName, mode);
  if (IsSevenBit(text.Bytes.View())) {
    text.Encoding = TEncoding::ASCII();
    text.InPlace = true;
    return text;
  }
  text.Decoded = Decode(text.Bytes.View(), text.Encoding, text.HasBOM);
  text.Bytes = {};
  return text;
}

std::string TFileReader::LoadFromFile(std::string_view fileName, TFileMode mode, const TEncoding*& encoding, bool& hasBOM) {
  TFileStream fs(fileName, mode);
  return LoadFromStream(fs, encoding, hasBOM);
}

std::string TFileReader::LoadFromFile(std::string_view fileName, const TEncoding*& encoding, bool& hasBOM) {
  return LoadFromFile(fileName, DefaultMode, encoding, hasBOM);
}

std::string TFileReader::LoadFromFile(std::string_view fileName, TFileMode mode, const TEncoding*& encoding) {
  bool hasBOM;
  return LoadFromFile(fileName, mode, encoding, hasBOM);
}

std::string TFileReader::LoadFromFile(std::string_view fileName, TFileMode mode) {
  const TEncoding* encoding = nullptr;
  return LoadFromFile(fileName, mode, encoding);
}

std::string TFileReader::LoadFromFile(std::string_view fileName, const TEncoding*& encoding) {
  return LoadFromFile(fileName, DefaultMode, encoding);
}

std::string TFileReader::LoadFromFile(std::string_view fileName) { return LoadFromFile(fileName, DefaultMode); }

// ---- TFileWriter --------------------------------------------------------------------------------

void TFileWriter::SaveToFile(std::string_view fileName, std::string_view text, TFileMode mode, bool writeBOM,
                             const TEncoding* encoding) {
  if (!encoding) encoding = TEncoding::Unicode();
  WriteBody(fileName, mode, PreambleOf(encoding, writeBOM), nullptr, encoding->GetBytes(text));
}

void TFileWriter::SaveToFile(std::string_view fileName, std::string_view text, bool writeBOM, const TEncoding* encoding) {
  SaveToFile(fileName, text, fmCreate, writeBOM, encoding);
}

void TFileWriter::SaveToFile(std::string_view fileName, TStream& stream, TFileMode mode, bool writeBOM,
                             const TEncoding* encoding) {
  if (!encoding) encoding = TEncoding::Unicode();
  WriteBody(fileName, mode, PreambleOf(encoding, writeBOM), &stream, {});
}

void TFileWriter::SaveToFile(std::string_view fileName, TStream& stream, bool writeBOM, const TEncoding* encoding) {
  SaveToFile(fileName, stream, fmCreate, writeBOM, encoding);
}

void TFileWriter::SaveBytesToFile(std::string_view fileName, std::string_view bytes) {
  WriteBody(fileName, fmCreate, {}, nullptr, bytes);
}

// ---- TFileInfo ----------------------------------------------------------------------------------

TDateTime TFileInfo::GetFileDateTime(std::string_view fileName) {
  struct statx sx{};
  if (::statx(AT_FDCWD, std::string(fileName).c_str(), 0, STATX_MTIME, &sx) != 0) return 0;
  return LocalFromTimestamp(sx.stx_mtime);
}

int64_t TFileInfo::GetFileStamp(std::string_view fileName) {
  struct statx sx{};
  if (::statx(AT_FDCWD, std::string(fileName).c_str(), 0, STATX_MTIME, &sx) != 0) return 0;
  return static_cast<int64_t>(sx.stx_mtime.tv_sec) * 1000000000 + sx.stx_mtime.tv_nsec;
}

std::string TFileInfo::NonRegularKind(mode_t mode) {
  if (S_ISREG(mode)) return {};
  return S_ISDIR(mode)    ? "a directory"
         : S_ISFIFO(mode) ? "a FIFO"
         : S_ISCHR(mode)  ? "a character device"
         : S_ISBLK(mode)  ? "a block device"
         : S_ISSOCK(mode) ? "a socket"
                          : "of an unknown kind";
}

bool TFileInfo::GetFileInfo(std::string_view fileName, TDateTime& created, int64_t& size, TDateTime& modified) {
  std::string name(fileName);
  struct statx sx{};
  if (::statx(AT_FDCWD, name.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) {
    size_t last = name.rfind('/');
    if (name.find_first_of("*?", last == std::string::npos ? 0 : last) == std::string::npos) return false;
    name = FirstMatch(name);
    if (name.empty() || ::statx(AT_FDCWD, name.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return false;
  }
  if (S_ISDIR(sx.stx_mode)) return false;
  const statx_timestamp& birth = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_mtime;
  created = ToFileDateForm(LocalFromTimestamp(birth));
  modified = ToFileDateForm(LocalFromTimestamp(sx.stx_mtime));
  size = static_cast<int64_t>(sx.stx_size);
  return true;
}

std::string TFileInfo::GetTemporaryFileName(std::string_view prefix, std::string_view tempPath) {
  std::string folder = tempPath.empty() ? TPathUtils::GetTemporaryPath() : std::string(tempPath);
  if (folder.back() != '/') folder += '/';
  std::string stem(prefix.substr(0, 3));
  unsigned unique = static_cast<unsigned>((::getpid() ^ std::time(nullptr)) & 0xFFFF);
  for (unsigned attempt = 0; attempt < 0x10000; ++attempt, unique = (unique + 1) & 0xFFFF) {
    if (unique == 0) continue;
    std::string name = folder + stem + IntToHex(unique, 1) + ".tmp";
    int fd = ::open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return name;
    }
    if (errno != EEXIST) return {};
  }
  return {};
}

std::string TFileInfo::GetUniqueTempFile(std::string_view prefix, std::string_view ext) {
  std::string folder;
  try {
    folder = TPathUtils::GetTemporaryPath();
  } catch (const Exception&) {
    return {};
  }
  for (long n = 0; n < 1000000; ++n) {
    std::string name = folder + "/" + std::string(prefix) + (n == 0 ? "" : std::to_string(n)) + std::string(ext);
    int fd = ::open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return name;
    }
    if (errno != EEXIST) return {};
  }
  return {};
}

TTemporaryFolder::TTemporaryFolder(std::string_view prefix) {
  const std::string parent = TPathUtils::GetTemporaryPath();
  std::string pattern = parent + "/" + std::string(prefix) + "XXXXXX";
  if (!::mkdtemp(pattern.data())) {
    const int err = errno;
    throw Exception("Unable to create a temporary folder in " + parent + ": " + SysErrorMessage(err));
  }
  FPath = pattern + "/";
}

TTemporaryFolder::~TTemporaryFolder() {
  std::error_code ec;
  std::filesystem::remove_all(FPath, ec);
}

bool TFileInfo::IsFileSameExceptExt(std::string_view file1, std::string_view file2) {
  return SameText(WithDotExtension(file1), WithDotExtension(file2));
}

std::string TFileInfo::GetFileCRC(std::string_view fileName) {
  TFileStream fs(fileName, fmOpenRead | fmShareDenyNone);
  uLong crc = crc32(0L, Z_NULL, 0);
  std::vector<unsigned char> buf(65536);
  for (;;) {
    int64_t n = fs.Read(buf.data(), static_cast<int64_t>(buf.size()));
    if (n < 0) throw EReadError(Format("Cannot read file \"%s\". %s", {std::string(fileName), SysErrorMessage(errno)}));
    if (n == 0) break;
    crc = crc32(crc, buf.data(), static_cast<uInt>(n));
  }
  std::string result = "$";
  result += IntToHex(crc & 0xFFFFFFFFu, 8);
  return result;
}

} // namespace Orvel
