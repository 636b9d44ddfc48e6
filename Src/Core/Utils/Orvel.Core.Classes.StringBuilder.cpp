#include "Core/Utils/Orvel.Core.Classes.StringBuilder.h"

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

TStringBuilder::~TStringBuilder() = default;
TOrvelStringBuilder::~TOrvelStringBuilder() = default;

void TStringBuilder::CheckRange(int startIndex, int count) const {
  if (startIndex < 0) throw ERangeError(Format("Parameter %s cannot be a negative value", {"StartIndex"}));
  if (count < 0) throw ERangeError(Format("Parameter %s cannot be a negative value", {"Count"}));
  if (static_cast<long long>(startIndex) + count > Length())
    throw ERangeError(Format("Input buffer exceeded for %s = %d, %s = %d", {"StartIndex", startIndex, "Count", count}));
}

TStringBuilder& TStringBuilder::Append(std::string_view s) {
  FData.append(s);
  return *this;
}

TStringBuilder& TStringBuilder::Append(char c) {
  FData += c;
  return *this;
}

TStringBuilder& TStringBuilder::Append(long long v) { return Append(IntToStr(v)); }

TStringBuilder& TStringBuilder::AppendLine(std::string_view s) {
  FData.append(s);
  FData.append("\r\n");
  return *this;
}

TStringBuilder& TStringBuilder::Insert(int index, std::string_view s) {
  CheckRange(index, 0);
  FData.insert(static_cast<size_t>(index), s);
  return *this;
}

TStringBuilder& TStringBuilder::Remove(int startIndex, int length) {
  CheckRange(startIndex, length);
  FData.erase(static_cast<size_t>(startIndex), static_cast<size_t>(length));
  return *this;
}

TStringBuilder& TStringBuilder::Replace(std::string_view oldValue, std::string_view newValue) {
  return Replace(oldValue, newValue, 0, Length());
}

TStringBuilder& TStringBuilder::Replace(std::string_view oldValue, std::string_view newValue, int startIndex, int count) {
  CheckRange(startIndex, count);
  if (oldValue.empty()) return *this;
  size_t pos = static_cast<size_t>(startIndex);
  size_t end = pos + static_cast<size_t>(count);
  while ((pos = FData.find(oldValue, pos)) != std::string::npos && pos + oldValue.size() <= end) {
    FData.replace(pos, oldValue.size(), newValue);
    pos += newValue.size();
    end = end + newValue.size() - oldValue.size();
  }
  return *this;
}

TStringBuilder& TStringBuilder::Clear() {
  FData.clear();
  return *this;
}

void TStringBuilder::SetLength(int value) {
  if (value < 0) throw ERangeError(Format("Parameter %s cannot be a negative value", {"Length"}));
  FData.resize(static_cast<size_t>(value), '\0');
}

char TStringBuilder::Chars(int index) const {
  if (index < 0 || index >= Length()) throw ERangeError(Format("Index out of bounds (%d)", {index}));
  return FData[static_cast<size_t>(index)];
}

std::string TStringBuilder::ToString(int startIndex, int length) const {
  CheckRange(startIndex, length);
  return FData.substr(static_cast<size_t>(startIndex), static_cast<size_t>(length));
}

TOrvelStringBuilder& TOrvelStringBuilder::ReplaceNoCase(std::string_view oldValue, std::string_view newValue) {
  return ReplaceNoCase(oldValue, newValue, 0, Length());
}

TOrvelStringBuilder& TOrvelStringBuilder::ReplaceNoCase(std::string_view oldValue, std::string_view newValue, int startIndex,
                                                        int count) {
  if (count == 0) return *this;
  CheckRange(startIndex, count);
  if (oldValue.empty()) return *this;
  size_t pos = static_cast<size_t>(startIndex);
  size_t end = pos + static_cast<size_t>(count);
  const size_t oldLen = oldValue.size();
  while (pos + oldLen <= end) {
    if (SameText(std::string_view(FData).substr(pos, oldLen), oldValue)) {
      FData.replace(pos, oldLen, newValue);
      pos += newValue.size();
      end = end + newValue.size() - oldLen;
    } else {
      ++pos;
    }
  }
  return *this;
}

} // namespace Orvel
