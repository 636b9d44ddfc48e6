/*
 * Keeps one page of the file in memory, so reads and writes become transfers within pages at fixed
 * offsets. The stream position is the page's start plus the position inside the page. Leaving a
 * page writes it back if it is dirty and clears the loaded flag; the next Read or Write then
 * fetches the new page. The size is measured once in Init and tracked in memory from then on,
 * ahead of the file while a page is dirty.
 */
#include "Core/Utils/Orvel.Core.Classes.BufferedFileStream.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "Core/Utils/Orvel.Core.Utils.Path.h"

namespace Orvel {

namespace {

// Rounds up to whole 1024-byte blocks, then caps: 0 gives 1024, 1500 gives 2048 and 40000 gives
// 32768.
int PageSizeFor(int requested) {
  int size = (std::max(requested, 1) + 1023) / 1024 * 1024;
  return std::min(size, 32768);
}

// A transfer of 0 bytes sets no errno, so callers clear it first and the fallback then names the
// error.
[[noreturn]] void RaiseOSError(int fallback = EIO) { RaiseLastOSError(errno != 0 ? errno : fallback); }

} // namespace

TpsBufferedHandleStream::TpsBufferedHandleStream(int aHandle, int aBufSize) { Init(aHandle, aBufSize); }

void TpsBufferedHandleStream::Init(int aHandle, int aBufSize) {
  bhsHandle = aHandle;
  bhsPageSize = PageSizeFor(aBufSize);
  bhsPage.assign(static_cast<size_t>(bhsPageSize), '\0');
  off_t end = ::lseek(bhsHandle, 0, SEEK_END);
  if (end < 0) RaiseLastOSError(errno);
  bhsSize = end;
}

TpsBufferedHandleStream::~TpsBufferedHandleStream() {
  if (!bhsFinished) {
    try {
      Finish();
    } catch (const Exception&) {
      // A destructor cannot report the failed write; Commit does.
    }
  }
}

// The flag is set before Commit, so a commit that fails here is not tried again by the base
// destructor, when a subclass has already closed the handle.
void TpsBufferedHandleStream::Finish() {
  bhsFinished = true;
  Commit();
}

void TpsBufferedHandleStream::LoadPage() {
  // With 1024-byte pages and a size of 2500, the page at 2048 wants 452 bytes. At the very end of
  // the stream a page wants 0 and counts as loaded without a read.
  int64_t want = std::min<int64_t>(bhsPageSize, bhsSize - bhsPageStart);
  bhsByteCount = 0;
  while (bhsByteCount < want) {
    errno = 0;
    ssize_t n = ::pread(bhsHandle, bhsPage.data() + bhsByteCount, static_cast<size_t>(want - bhsByteCount),
                        static_cast<off_t>(bhsPageStart + bhsByteCount));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) RaiseOSError();
    bhsByteCount += static_cast<int>(n);
  }
  bhsLoaded = true;
}

// Writes just the valid bytes, so a short last page does not pad the file. On an exception the
// page stays dirty and a later call writes it again.
void TpsBufferedHandleStream::WritePage() {
  if (!bhsDirty) return;
  int done = 0;
  while (done < bhsByteCount) {
    errno = 0;
    ssize_t n = ::pwrite(bhsHandle, bhsPage.data() + done, static_cast<size_t>(bhsByteCount - done),
                         static_cast<off_t>(bhsPageStart + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) RaiseOSError(ENOSPC);
    done += static_cast<int>(n);
  }
  if (bhsMustFlush && ::fsync(bhsHandle) != 0) RaiseLastOSError(errno);
  bhsDirty = false;
}

void TpsBufferedHandleStream::NextPage() {
  WritePage();
  bhsPageStart += bhsPageSize;
  bhsPosInPage = 0;
  bhsByteCount = 0;
  bhsLoaded = false;
}

int64_t TpsBufferedHandleStream::Read(void* buffer, int64_t count) {
  const int64_t pos = bhsPageStart + bhsPosInPage;
  count = std::max<int64_t>(0, std::min(count, bhsSize - pos));
  auto* out = static_cast<char*>(buffer);
  int64_t done = 0;
  while (done < count) {
    if (!bhsLoaded) LoadPage();
    int64_t n = std::min<int64_t>(count - done, bhsByteCount - bhsPosInPage);
    std::memcpy(out + done, bhsPage.data() + bhsPosInPage, static_cast<size_t>(n));
    done += n;
    bhsPosInPage += static_cast<int>(n);
    if (bhsPosInPage == bhsPageSize) NextPage();
  }
  return done;
}

// Loading the page before changing it keeps the bytes around the written range intact when the
// page goes back.
int64_t TpsBufferedHandleStream::Write(const void* buffer, int64_t count) {
  const auto* in = static_cast<const char*>(buffer);
  int64_t done = 0;
  while (done < count) {
    if (!bhsLoaded) LoadPage(); // an empty page at the end of the stream
    int64_t n = std::min<int64_t>(count - done, bhsPageSize - bhsPosInPage);
    std::memcpy(bhsPage.data() + bhsPosInPage, in + done, static_cast<size_t>(n));
    done += n;
    bhsPosInPage += static_cast<int>(n);
    bhsByteCount = std::max(bhsByteCount, bhsPosInPage);
    bhsDirty = true;
    bhsSize = std::max(bhsSize, bhsPageStart + bhsPosInPage);
    if (bhsPosInPage == bhsPageSize) NextPage();
  }
  return done;
}

int64_t TpsBufferedHandleStream::Seek(int64_t offset, TSeekOrigin origin) {
  const int64_t pos = bhsPageStart + bhsPosInPage;
  const int64_t target = offset + (origin == TSeekOrigin::soBeginning ? 0 : origin == TSeekOrigin::soCurrent ? pos : bhsSize);
  if (target < 0 || target > bhsSize) RaiseLastOSError(EINVAL);
  // A target of 2500 with 1024-byte pages gives page 2048 and position 452. A move within the
  // current page writes and reloads nothing.
  const int64_t page = target - target % bhsPageSize;
  if (page != bhsPageStart) {
    WritePage();
    bhsPageStart = page;
    bhsByteCount = 0;
    bhsLoaded = false;
  }
  bhsPosInPage = static_cast<int>(target - page);
  return target;
}

void TpsBufferedHandleStream::SetSize(int64_t newSize) {
  if (newSize < 0) RaiseLastOSError(EINVAL);
  int64_t pos = bhsPageStart + bhsPosInPage;
  WritePage(); // a page written back later must not grow the file again
  bhsLoaded = false;
  bhsByteCount = 0;
  if (::ftruncate(bhsHandle, static_cast<off_t>(newSize)) != 0) RaiseLastOSError(errno);
  // Seek checks its target against the size, so the new one must be in place first.
  bhsSize = newSize;
  Seek(std::min(pos, newSize), TSeekOrigin::soBeginning);
}

void TpsBufferedHandleStream::Commit() {
  if (!bhsDirty) return;
  WritePage();
  if (::fsync(bhsHandle) != 0) RaiseLastOSError(errno);
}

// ---- TpsBufferedFileStream ----------------------------------------------------------------------

TpsBufferedFileStream::TpsBufferedFileStream(std::string_view fileName, int aBufSize, TFileMode aOpenMode)
    : bfsFileName(TPathUtils::ExpandRelativePath(fileName, {}, false)) {
  int flags = O_CLOEXEC;
  if (IsCreateMode(aOpenMode)) {
    flags |= O_RDWR | O_CREAT | O_TRUNC;
  } else {
    // Write-only access opens for reading as well, since LoadPage has to read a page before part
    // of it is changed.
    flags |= (aOpenMode & 3) == fmOpenWrite ? O_RDWR : (aOpenMode & 3) == fmOpenReadWrite ? O_RDWR : O_RDONLY;
  }
  int fd = ::open(bfsFileName.c_str(), flags, 0666);
  if (fd < 0) RaiseLastOSError(errno);
  // The destructor does not run when its own constructor throws, and the base class leaves the
  // handle open, so it is closed here.
  try {
    Init(fd, aBufSize);
  } catch (...) {
    ::close(fd);
    throw;
  }
}

TpsBufferedFileStream::~TpsBufferedFileStream() {
  try {
    Finish();
  } catch (const Exception&) {
    // As in the base class.
  }
  if (bhsHandle >= 0) ::close(bhsHandle);
}

} // namespace Orvel
