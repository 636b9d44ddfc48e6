#pragma once
// File streams that read and write through one page held in memory. Pages are a multiple of
// 1024 bytes (at most 32768) and start at offsets that are multiples of the page size; a dirty
// page is written back when the stream leaves it, on Commit and on destruction.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.Streams.h"

namespace Orvel {

// Over an open descriptor that it does not own.
class TpsBufferedHandleStream : public TStream {
public:
  TpsBufferedHandleStream(int aHandle, int aBufSize);
  ~TpsBufferedHandleStream() override;

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  // A target before 0 or past the size raises EOSError.
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t GetSize() override { return bhsSize; }
  void SetSize(int64_t newSize) override;
  // Writes a dirty page back and flushes the file to disk.
  void Commit();

  int PageSize() const { return bhsPageSize; }
  // Flush to disk after every page write.
  bool MustFlush() const { return bhsMustFlush; }
  void SetMustFlush(bool value) { bhsMustFlush = value; }

protected:
  TpsBufferedHandleStream() = default;
  void Init(int aHandle, int aBufSize);
  // Commits and drops the page; the destructor of a subclass that closes the handle calls it.
  void Finish();

  int bhsHandle = -1;

private:
  void LoadPage();
  void WritePage();
  void NextPage();

  std::vector<char> bhsPage;
  int bhsPageSize = 0;
  int64_t bhsPageStart = 0;
  int bhsPosInPage = 0;
  int bhsByteCount = 0;
  bool bhsLoaded = false;
  int64_t bhsSize = 0;
  bool bhsDirty = false;
  bool bhsMustFlush = false;
  bool bhsFinished = false;
};

// Opens the file by name (created in the create mode 0xFF00) and owns the descriptor.
class TpsBufferedFileStream : public TpsBufferedHandleStream {
public:
  TpsBufferedFileStream(std::string_view fileName, int aBufSize, TFileMode aOpenMode);
  ~TpsBufferedFileStream() override;
  const std::string& FileName() const { return bfsFileName; }

private:
  std::string bfsFileName;
};

} // namespace Orvel
