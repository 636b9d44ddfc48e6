/*
 * Serves small requests from a window of the file, the bytes from FBufStartPos up to FBufEndPos,
 * while FFilePos is the logical position. Transfers use pread and pwrite with explicit offsets, so
 * the descriptor's own position plays no part in them. Requests of at least the buffer size drop
 * the window and go to the file. Whatever reloads or drops the window flushes it first, or pending
 * writes would be lost.
 */
#include "Core/Utils/Orvel.Core.Classes.BufferedFileStreamRTL.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace Orvel {

namespace {

// Returns fewer bytes than asked when the file ends first; PWrite, by contrast, moves all of them
// or raises.
int64_t PRead(int fd, char* p, int64_t count, int64_t offset) {
  int64_t done = 0;
  while (done < count) {
    ssize_t n = ::pread(fd, p + done, static_cast<size_t>(count - done), static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) RaiseLastOSError(errno);
    if (n == 0) break;
    done += n;
  }
  return done;
}

void PWrite(int fd, const char* p, int64_t count, int64_t offset) {
  int64_t done = 0;
  while (done < count) {
    ssize_t n = ::pwrite(fd, p + done, static_cast<size_t>(count - done), static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) RaiseLastOSError(n < 0 ? errno : ENOSPC);
    done += n;
  }
}

} // namespace

TBufferedFileStream::TBufferedFileStream(std::string_view fileName, TFileMode mode, int bufferSize)
    : TFileStream(fileName, mode), FBuffer(static_cast<size_t>(std::max(bufferSize, 1))), FBufferSize(std::max(bufferSize, 1)) {
  FCanRead = (::fcntl(FHandle, F_GETFL) & O_ACCMODE) != O_WRONLY;
}

TBufferedFileStream::~TBufferedFileStream() {
  try {
    FlushBuffer();
  } catch (const Exception&) {
    // A destructor cannot report the failed write; FlushBuffer does.
  }
}

int64_t TBufferedFileStream::FileSize() const {
  struct stat st{};
  if (::fstat(FHandle, &st) != 0) RaiseLastOSError(errno);
  return st.st_size;
}

// The whole window goes back, unchanged bytes included. The modified mark is cleared after the
// write, so a failed flush can be repeated.
void TBufferedFileStream::FlushBuffer() {
  if (FModified) {
    PWrite(FHandle, FBuffer.data(), FBufEndPos - FBufStartPos, FBufStartPos);
    FModified = false;
  }
}

void TBufferedFileStream::LoadWindow() {
  FlushBuffer();
  FBufStartPos = FFilePos;
  // A write-only file starts an empty window: what is written into it is contiguous anyway.
  FBufEndPos = FFilePos + (FCanRead ? PRead(FHandle, FBuffer.data(), FBufferSize, FFilePos) : 0);
  FBuffered = true;
}

int64_t TBufferedFileStream::Read(void* buffer, int64_t count) {
  if (count <= 0) return 0;
  if (count >= FBufferSize) {
    FlushBuffer();
    FBuffered = false;
    int64_t n = PRead(FHandle, static_cast<char*>(buffer), count, FFilePos);
    FFilePos += n;
    return n;
  }
  // The whole request must lie in the window: with a window from 0 to 32768 and the position at
  // 32700, 100 bytes reach 32800, so a new window is loaded from 32700.
  if (!FBuffered || FFilePos < FBufStartPos || FFilePos + count > FBufEndPos) LoadWindow();
  int64_t n = std::max<int64_t>(0, std::min(count, FBufEndPos - FFilePos));
  std::memcpy(buffer, FBuffer.data() + (FFilePos - FBufStartPos), static_cast<size_t>(n));
  FFilePos += n;
  return n;
}

int64_t TBufferedFileStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  if (count >= FBufferSize) {
    FlushBuffer();
    FBuffered = false;
    PWrite(FHandle, static_cast<const char*>(buffer), count, FFilePos);
    FFilePos += count;
    return count;
  }
  // The window must hold the bytes before the write contiguously and have room for it.
  if (!FBuffered || FFilePos < FBufStartPos || FFilePos > FBufEndPos || FFilePos + count > FBufStartPos + FBufferSize)
    LoadWindow();
  std::memcpy(FBuffer.data() + (FFilePos - FBufStartPos), buffer, static_cast<size_t>(count));
  FFilePos += count;
  FBufEndPos = std::max(FBufEndPos, FFilePos);
  FModified = true;
  return count;
}

int64_t TBufferedFileStream::GetSize() {
  int64_t size = FileSize();
  // Pending bytes may lie past the file's end: 100 bytes on disk and a window changed up to 130
  // give 130.
  return FModified ? std::max(size, FBufEndPos) : size;
}

int64_t TBufferedFileStream::Seek(int64_t offset, TSeekOrigin origin) {
  int64_t target;
  switch (origin) {
    case TSeekOrigin::soBeginning:
      target = offset;
      break;
    case TSeekOrigin::soCurrent:
      target = FFilePos + offset;
      break;
    default:
      // The file's own size leaves out pending writes until they are flushed.
      FlushBuffer();
      target = FileSize() + offset;
      break;
  }
  if (target < 0) RaiseLastOSError(EINVAL);
  // For the other origins, a target equal to the window's end keeps the window, so appending can
  // go on in it.
  if (origin == TSeekOrigin::soEnd || target < FBufStartPos || target > FBufEndPos) {
    FlushBuffer();
    FBuffered = false;
  }
  FFilePos = target;
  return FFilePos;
}

void TBufferedFileStream::SetSize(int64_t newSize) {
  if (newSize < 0) RaiseLastOSError(EINVAL);
  // A window reaching 500 is flushed and dropped before a cut to 300; if kept, a later flush could
  // write its 500 bytes back and grow the file again.
  if (newSize < FBufEndPos) {
    FlushBuffer();
    FBuffered = false;
  }
  if (::ftruncate(FHandle, static_cast<off_t>(newSize)) != 0) RaiseLastOSError(errno);
  if (FFilePos > newSize) FFilePos = newSize;
}

} // namespace Orvel
