/*
 * Collects text in a byte block and tracks three sizes: the text's length, the reported buffer
 * length and the block's capacity, between calls each no larger than the next. Appended text goes
 * through Append, which calls Grow when the buffer length is too small. AsString and SaveToFile
 * first cut the buffer length to the text but keep the block, so later appends can reuse it.
 */
#include "Core/Utils/Orvel.Core.Classes.IStringBuilder.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Files.h"

namespace Orvel {

IKWStringBuilder::~IKWStringBuilder() = default;
TKWStringBuilder::~TKWStringBuilder() = default;

// Takes a new block, so a large one left from earlier text is freed.
void TKWStringBuilder::Reset() {
  FString = std::make_unique_for_overwrite<char[]>(InitialBufferLength);
  FCapacity = InitialBufferLength;
  FBufferLength = InitialBufferLength;
  FActualLength = 0;
}

// The buffer length is what the builder reports; the block under it is only ever enlarged, so
// cutting the buffer costs nothing, as shrinking a string in place does.
void TKWStringBuilder::Resize(size_t length) {
  if (length > FCapacity) {
    auto next = std::make_unique_for_overwrite<char[]>(length);
    std::memcpy(next.get(), FString.get(), std::min<size_t>(length, static_cast<size_t>(FActualLength)));
    FString = std::move(next);
    FCapacity = length;
  }
  FBufferLength = static_cast<int>(length);
}

// From 1024, a need of 1500 gives 2048, and a need of 5000 gives 5000 because doubling falls
// short. After a cut to 10, a need of 15 gives 20, which still fits the block.
void TKWStringBuilder::Grow(size_t needed) {
  if (needed > static_cast<size_t>(INT_MAX)) throw EArgumentException("String builder exceeds its maximum length");
  size_t next = static_cast<size_t>(FBufferLength) * 2;
  if (next < needed || next > static_cast<size_t>(INT_MAX)) next = needed;
  Resize(next);
}

void TKWStringBuilder::AddString(std::string_view s) { Append(s.data(), s.size()); }

void TKWStringBuilder::AddLine(std::string_view s) {
  Append(s.data(), s.size());
  Append("\r\n", 2);
}

void TKWStringBuilder::AddChar(char32_t c) {
  std::string utf8; // short: no allocation
  AppendUtf8(utf8, c);
  Append(utf8.data(), utf8.size());
}

void TKWStringBuilder::Cut() {
  if (FActualLength != FBufferLength && FBufferLength > 0) Resize(static_cast<size_t>(FActualLength));
}

std::string TKWStringBuilder::AsString() {
  Cut();
  return std::string(FString.get(), static_cast<size_t>(FActualLength));
}

void TKWStringBuilder::SetBufferLength(int value) {
  if (value < 0) value = 0;
  const int oldLength = FBufferLength;
  Resize(static_cast<size_t>(value));
  if (value > oldLength) std::memset(FString.get() + oldLength, 0, static_cast<size_t>(value - oldLength));
  // Runs after Resize because it caps at the new buffer length. The byte at the new end can still
  // be examined, since Resize never shrinks the block.
  if (FActualLength > value) SetActualLength(value);
}

// In "aé", 3 bytes long, a value of 2 would split the é and so becomes 1.
void TKWStringBuilder::SetActualLength(int value) {
  if (value < 0) value = 0;
  if (value > FBufferLength) value = FBufferLength;
  // Never end inside a multi-byte character.
  while (value > 0 && value < FActualLength && (static_cast<unsigned char>(FString[static_cast<size_t>(value)]) & 0xC0) == 0x80)
    --value;
  // Room taken beyond the text reads as NUL characters.
  if (value > FActualLength) std::memset(FString.get() + FActualLength, 0, static_cast<size_t>(value - FActualLength));
  FActualLength = value;
}

// The temporary weak pointer adds nothing to the count; a builder without a shared owner gives 0.
int TKWStringBuilder::GetMyRefCount() const { return static_cast<int>(weak_from_this().use_count()); }

void TKWStringBuilder::SaveToFile(std::string_view fileName, bool writeBOM, const TEncoding* encoding) {
  Cut();
  TFileWriter::SaveToFile(fileName, std::string_view(FString.get(), static_cast<size_t>(FActualLength)), writeBOM, encoding ? encoding : TEncoding::Unicode());
}

void TKWStringBuilder::SaveToFile(std::string_view fileName, const TEncoding* encoding) { SaveToFile(fileName, true, encoding); }

std::shared_ptr<IKWStringBuilder> CreateStringBuilder() { return std::make_shared<TKWStringBuilder>(); }

} // namespace Orvel
