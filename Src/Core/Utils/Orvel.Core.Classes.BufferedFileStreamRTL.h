#pragma once
// The platform library's buffered file stream: a file stream whose small reads and writes go
// through a window of the file held in memory. Reads or writes of at least the buffer size go
// to the file directly. The log exports build their text files with it.
#include <cstdint>
#include <string_view>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.Streams.h"

namespace Orvel {

class TBufferedFileStream : public TFileStream {
public:
  static constexpr int DefaultBufferSize = 32768;

  TBufferedFileStream(std::string_view fileName, TFileMode mode, int bufferSize = DefaultBufferSize);
  ~TBufferedFileStream() override;

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t GetSize() override;
  void SetSize(int64_t newSize) override;
  // Writes pending changes to the file.
  void FlushBuffer();

private:
  int64_t FileSize() const;
  void LoadWindow(); // the window becomes the file's bytes from the current position

  int64_t FFilePos = 0;
  int64_t FBufStartPos = 0;
  int64_t FBufEndPos = 0;
  std::vector<char> FBuffer;
  int FBufferSize;
  bool FModified = false;
  bool FBuffered = false; // the window holds data
  bool FCanRead = true;
};

} // namespace Orvel
