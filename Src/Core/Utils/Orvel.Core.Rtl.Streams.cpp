/*
 * Moves bytes between memory, descriptors and other streams. The base class builds its
 * all-or-nothing transfers, copying and size query on the virtual Read, Write and Seek, which the
 * descriptor and memory streams supply. A file stream adds only opening and closing; its transfers
 * are those of the descriptor stream. Position is state that all calls on a stream share: the
 * kernel keeps it for a descriptor, a field for memory.
 */
#include "Core/Utils/Orvel.Core.Rtl.Streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace Orvel {

ORVEL_DEFINE_EXCEPTION(EStreamError);
ORVEL_DEFINE_EXCEPTION(EFCreateError);
ORVEL_DEFINE_EXCEPTION(EFOpenError);
ORVEL_DEFINE_EXCEPTION(EReadError);
ORVEL_DEFINE_EXCEPTION(EWriteError);

// ---- TStream ------------------------------------------------------------------------------------

TStream::~TStream() = default;

// Finds the size by seeking to the end and back, so it needs a seekable stream, and the position
// is briefly elsewhere while it runs.
int64_t TStream::GetSize() {
  int64_t pos = Seek(0, TSeekOrigin::soCurrent);
  int64_t size = Seek(0, TSeekOrigin::soEnd);
  Seek(pos, TSeekOrigin::soBeginning);
  return size;
}

void TStream::SetSize(int64_t) { throw EStreamError("Stream size cannot be changed"); }

// Read may return fewer bytes than asked, so the loop goes on until the count is met. Bytes read
// before a failure stay in the buffer and the position stays advanced.
void TStream::ReadBuffer(void* buffer, int64_t count) {
  auto* p = static_cast<char*>(buffer);
  while (count > 0) {
    int64_t n = Read(p, count);
    if (n <= 0) throw EReadError("Stream read error");
    p += n;
    count -= n;
  }
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
  const auto* p = static_cast<const char*>(buffer);
  while (count > 0) {
    int64_t n = Write(p, count);
    if (n <= 0) throw EWriteError("Stream write error");
    p += n;
    count -= n;
  }
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  const int64_t total = count;
  char buf[65536];
  while (count > 0) {
    // The last piece is cut to what is left, as ReadBuffer throws on a short read: 150000 bytes go
    // as 65536, 65536 and 18928.
    int64_t n = std::min<int64_t>(count, sizeof buf);
    source.ReadBuffer(buf, n);
    WriteBuffer(buf, n);
    count -= n;
  }
  return total;
}

std::string TStream::ReadRemaining() {
  int64_t pos = Position();
  int64_t size = Size();
  std::string out;
  // A position at or past the end gives an empty text instead of a negative length.
  if (size > pos) {
    out.resize(static_cast<size_t>(size - pos));
    ReadBuffer(out.data(), size - pos);
  }
  return out;
}

// ---- THandleStream ------------------------------------------------------------------------------

THandleStream::~THandleStream() = default;

int64_t THandleStream::Read(void* buffer, int64_t count) {
  for (;;) {
    ssize_t n = ::read(FHandle, buffer, static_cast<size_t>(count));
    if (n >= 0) return n;
    // A signal that interrupts the call before any byte has moved is no failure, so the read is
    // tried again. Zero means end of file.
    if (errno != EINTR) return -1;
  }
}

int64_t THandleStream::Write(const void* buffer, int64_t count) {
  for (;;) {
    ssize_t n = ::write(FHandle, buffer, static_cast<size_t>(count));
    if (n >= 0) return n;
    if (errno != EINTR) return -1;
  }
}

int64_t THandleStream::Seek(int64_t offset, TSeekOrigin origin) {
  int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET : origin == TSeekOrigin::soCurrent ? SEEK_CUR : SEEK_END;
  off_t r = ::lseek(FHandle, static_cast<off_t>(offset), whence);
  if (r < 0) RaiseLastOSError(errno);
  return r;
}

void THandleStream::SetSize(int64_t newSize) {
  int64_t pos = Position();
  if (::ftruncate(FHandle, static_cast<off_t>(newSize)) != 0) RaiseLastOSError(errno);
  // ftruncate leaves the offset alone; left past the new end, the next write would open a gap of
  // zeros.
  if (pos > newSize) Seek(newSize, TSeekOrigin::soBeginning);
}

// ---- TFileStream --------------------------------------------------------------------------------

namespace {

int OpenFlags(TFileMode mode) {
  // Tested before the mask, because fmCreate has its low two bits clear and would pass for
  // read-only. The mask drops the share bits: 0x0022 gives 2, read and write.
  if (IsCreateMode(mode)) return O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC;
  switch (mode & 3) {
    case fmOpenWrite:
      return O_WRONLY | O_CLOEXEC;
    case fmOpenReadWrite:
      return O_RDWR | O_CLOEXEC;
    default:
      return O_RDONLY | O_CLOEXEC;
  }
}

int OpenFile(std::string_view fileName, TFileMode mode, uint32_t rights) {
  std::string name(fileName);
  int fd;
  do {
    fd = ::open(name.c_str(), OpenFlags(mode), static_cast<mode_t>(rights));
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // Saved first, as building the message may change errno.
    int err = errno;
    if (IsCreateMode(mode)) throw EFCreateError(Format("Cannot create file \"%s\". %s", {name, SysErrorMessage(err)}));
    throw EFOpenError(Format("Cannot open file \"%s\". %s", {name, SysErrorMessage(err)}));
  }
  struct stat st{};
  // Linux opens a directory read-only without complaint, so it is refused here and not at the
  // first read.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    throw EFOpenError(Format("Cannot open file \"%s\". %s", {name, SysErrorMessage(EISDIR)}));
  }
  return fd;
}

} // namespace

TFileStream::TFileStream(std::string_view fileName, TFileMode mode, uint32_t rights)
    : THandleStream(OpenFile(fileName, mode, rights)), FFileName(fileName) {}

TFileStream::~TFileStream() {
  if (FHandle >= 0) ::close(FHandle);
}

// ---- TMemoryStream ------------------------------------------------------------------------------

TMemoryStream::~TMemoryStream() = default;

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
  int64_t avail = static_cast<int64_t>(FData.size()) - FPosition;
  // Past the end `avail` is negative and the result is 0. With 10 bytes held and position 8, a
  // request for 5 gives 2.
  int64_t n = std::max<int64_t>(0, std::min(count, avail));
  if (n > 0) std::memcpy(buffer, FData.data() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  int64_t end = FPosition + count;
  // A write past the end fills the gap with zeros: 4 bytes held, position 6 and 3 written make 9,
  // with bytes 4 and 5 zero.
  if (end > static_cast<int64_t>(FData.size())) FData.resize(static_cast<size_t>(end), '\0');
  std::memcpy(FData.data() + FPosition, buffer, static_cast<size_t>(count));
  FPosition = end;
  return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  int64_t base = origin == TSeekOrigin::soBeginning ? 0 : origin == TSeekOrigin::soCurrent ? FPosition : static_cast<int64_t>(FData.size());
  int64_t target = base + offset;
  // Checked before the position is stored, so a refused seek leaves it as it was. A target past
  // the end is allowed.
  if (target < 0) throw EStreamError("Invalid stream position");
  FPosition = target;
  return FPosition;
}

void TMemoryStream::SetSize(int64_t newSize) {
  if (newSize < 0) throw EStreamError("Invalid stream size");
  FData.resize(static_cast<size_t>(newSize), '\0');
  if (FPosition > newSize) FPosition = newSize;
}

void TMemoryStream::Clear() {
  FData.clear();
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& source) {
  source.SetPosition(0);
  // Replaced only once the read has succeeded; if it throws, the old content remains.
  FData = source.ReadRemaining();
  FPosition = 0;
}

// Writes the whole content whatever the position, which stays where it is.
void TMemoryStream::SaveToStream(TStream& target) const { target.WriteBuffer(FData); }

void TMemoryStream::LoadFromFile(std::string_view fileName) {
  TFileStream fs(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(fs);
}

} // namespace Orvel
