#pragma once
// The platform library's string builder, and ours with a replace that ignores the case of
// letters. Indexes and counts are 0-based byte offsets into the UTF-8 content.
#include <string>
#include <string_view>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

class TStringBuilder {
public:
  TStringBuilder() = default;
  explicit TStringBuilder(std::string_view s) : FData(s) {}
  virtual ~TStringBuilder();

  TStringBuilder& Append(std::string_view s);
  TStringBuilder& Append(char c);
  TStringBuilder& Append(long long v);
  TStringBuilder& AppendLine(std::string_view s = {});
  // ERangeError when the index lies outside the content.
  TStringBuilder& Insert(int index, std::string_view s);
  TStringBuilder& Remove(int startIndex, int length);
  // Case-sensitive; an empty old text changes nothing.
  TStringBuilder& Replace(std::string_view oldValue, std::string_view newValue);
  TStringBuilder& Replace(std::string_view oldValue, std::string_view newValue, int startIndex, int count);
  TStringBuilder& Clear();

  int Length() const { return static_cast<int>(FData.size()); }
  void SetLength(int value);
  int Capacity() const { return static_cast<int>(FData.capacity()); }
  char Chars(int index) const;
  std::string ToString() const { return FData; }
  std::string ToString(int startIndex, int length) const;

protected:
  // ERangeError "Parameter %s cannot be a negative value" / "Input buffer exceeded for %s = %d, %s = %d".
  void CheckRange(int startIndex, int count) const;

  std::string FData;
};

class TOrvelStringBuilder : public TStringBuilder {
public:
  using TStringBuilder::TStringBuilder;
  ~TOrvelStringBuilder() override;

  // Replaces every occurrence of oldValue, comparing letters A-Z without regard to case; the
  // inserted text is never scanned again, so a new text that holds the old one does not loop.
  TOrvelStringBuilder& ReplaceNoCase(std::string_view oldValue, std::string_view newValue);
  TOrvelStringBuilder& ReplaceNoCase(std::string_view oldValue, std::string_view newValue, int startIndex, int count);
};

} // namespace Orvel
