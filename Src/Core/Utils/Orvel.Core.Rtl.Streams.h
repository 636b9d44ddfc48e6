#pragma once
// Streams as the platform library has them: an abstract TStream with Read/Write/Seek/SetSize,
// a stream over a file descriptor, a file stream that opens by name with the platform's open
// modes, and a memory stream. Counts and positions are 64-bit byte counts.
#include <cstdint>
#include <string>
#include <string_view>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

ORVEL_DECLARE_EXCEPTION(EStreamError, Exception);
ORVEL_DECLARE_EXCEPTION(EFCreateError, EStreamError);
ORVEL_DECLARE_EXCEPTION(EFOpenError, EStreamError);
ORVEL_DECLARE_EXCEPTION(EReadError, EStreamError);
ORVEL_DECLARE_EXCEPTION(EWriteError, EStreamError);

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

// Open modes: one access mode or'ed with one share mode; fmCreate creates or truncates the file.
// Share modes are accepted for compatibility; Linux does not enforce them.
using TFileMode = uint16_t;
constexpr TFileMode fmCreate = 0xFF00;
constexpr TFileMode fmOpenRead = 0x0000;
constexpr TFileMode fmOpenWrite = 0x0001;
constexpr TFileMode fmOpenReadWrite = 0x0002;
constexpr TFileMode fmShareCompat = 0x0000;
constexpr TFileMode fmShareExclusive = 0x0010;
constexpr TFileMode fmShareDenyWrite = 0x0020;
constexpr TFileMode fmShareDenyRead = 0x0030;
constexpr TFileMode fmShareDenyNone = 0x0040;

inline bool IsCreateMode(TFileMode mode) { return (mode & fmCreate) == fmCreate; }

class TStream {
public:
  TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;
  virtual ~TStream();

  // Reads or writes up to `count` bytes and returns how many were moved.
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  virtual int64_t Write(const void* buffer, int64_t count) = 0;
  // Returns the new position.
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
  virtual int64_t GetSize();
  virtual void SetSize(int64_t newSize);

  int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(int64_t pos) { Seek(pos, TSeekOrigin::soBeginning); }
  int64_t Size() { return GetSize(); }

  // All or nothing: EReadError "Stream read error" / EWriteError "Stream write error".
  void ReadBuffer(void* buffer, int64_t count);
  void WriteBuffer(const void* buffer, int64_t count);
  void WriteBuffer(std::string_view bytes) { WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size())); }
  // Copies `count` bytes from the source's position; a count of 0 copies the whole source from
  // its start, as the platform does. Returns the number of bytes copied.
  int64_t CopyFrom(TStream& source, int64_t count);
  // The bytes from the position to the end.
  std::string ReadRemaining();
};

// A stream over an open file descriptor it does not own.
class THandleStream : public TStream {
public:
  explicit THandleStream(int handle) : FHandle(handle) {}
  ~THandleStream() override;
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  void SetSize(int64_t newSize) override;
  int Handle() const { return FHandle; }

protected:
  int FHandle;
};

// A file opened by name; owns its descriptor. Failures raise EFCreateError
// "Cannot create file "%s". %s" or EFOpenError "Cannot open file "%s". %s".
class TFileStream : public THandleStream {
public:
  TFileStream(std::string_view fileName, TFileMode mode, uint32_t rights = 0666);
  ~TFileStream() override;
  const std::string& FileName() const { return FFileName; }

private:
  std::string FFileName;
};

// A growable block of memory.
class TMemoryStream : public TStream {
public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::string_view bytes) : FData(bytes) {}
  ~TMemoryStream() override;
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t GetSize() override { return static_cast<int64_t>(FData.size()); }
  void SetSize(int64_t newSize) override;
  void Clear();
  void LoadFromStream(TStream& source); // the whole source, from its start
  void SaveToStream(TStream& target) const;
  void LoadFromFile(std::string_view fileName);
  const std::string& Bytes() const { return FData; }

protected:
  std::string FData;
  int64_t FPosition = 0;
};

} // namespace Orvel
