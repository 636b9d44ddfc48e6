#pragma once
// A shared string builder for long texts such as output and log blocks: appends into a buffer
// that doubles from 1024, and makes its result by cutting the buffer to the used length.
// Lengths count the bytes of the UTF-8 buffer (for ASCII text, characters).
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "Core/Utils/Orvel.Core.Rtl.Encoding.h"
#include "Core/Utils/Orvel.Core.Rtl.Interface.h"

namespace Orvel {

struct IKWStringBuilder : virtual IInterface {
  ORVEL_INTERFACE(IKWStringBuilder);
  static constexpr const char* kGUID = "{CF473103-DFBF-4AD5-80A5-E424CD008F4D}";
  ~IKWStringBuilder() override;
  virtual int GetBufferLength() const = 0;
  virtual void SetBufferLength(int value) = 0;
  virtual int GetActualLength() const = 0;
  virtual void SetActualLength(int value) = 0;
  virtual void AddString(std::string_view s) = 0;
  virtual void AddLine(std::string_view s) = 0;
  virtual void AddChar(char32_t c) = 0;
  virtual std::string AsString() = 0;
  virtual void Reset() = 0;
  virtual bool IsEmptyString() const = 0;
  virtual int GetMyRefCount() const = 0;
  // Creates or replaces the file; nullptr is UTF-16 little-endian. The first form writes the
  // byte-order mark, the second only when asked.
  virtual void SaveToFile(std::string_view fileName, const TEncoding* encoding) = 0;
  virtual void SaveToFile(std::string_view fileName, bool writeBOM, const TEncoding* encoding) = 0;
};

class TKWStringBuilder : public virtual IKWStringBuilder, public std::enable_shared_from_this<TKWStringBuilder> {
public:
  static constexpr int InitialBufferLength = 1024;

  TKWStringBuilder() { Reset(); }
  ~TKWStringBuilder() override;

  int GetBufferLength() const override { return FBufferLength; }
  void SetBufferLength(int value) override;
  int GetActualLength() const override { return FActualLength; }
  // Capped at the buffer length, and moved back to a character boundary.
  void SetActualLength(int value) override;
  void AddString(std::string_view s) override;
  void AddLine(std::string_view s) override;
  void AddChar(char32_t c) override;
  std::string AsString() override;
  void Reset() override;
  bool IsEmptyString() const override { return FActualLength == 0; }
  int GetMyRefCount() const override;
  void SaveToFile(std::string_view fileName, const TEncoding* encoding) override;
  void SaveToFile(std::string_view fileName, bool writeBOM, const TEncoding* encoding) override;

private:
  void Append(const char* p, size_t n) {
    if (n == 0) return;
    const size_t needed = static_cast<size_t>(FActualLength) + n;
    if (needed > static_cast<size_t>(FBufferLength)) Grow(needed);
    std::memcpy(FString.get() + FActualLength, p, n);
    FActualLength = static_cast<int>(needed);
  }
  void Grow(size_t needed);
  void Resize(size_t length);
  void Cut();

  std::unique_ptr<char[]> FString; // the buffer; the text is its first FActualLength bytes
  size_t FCapacity = 0;
  int FBufferLength = 0;
  int FActualLength = 0;
};

std::shared_ptr<IKWStringBuilder> CreateStringBuilder();

} // namespace Orvel
