#pragma once
// Sets the framework's file encoding for the length of a scope (a test that edits written XML
// files as UTF-8 text), and puts back the one before.
#include <string>

#include "Core/Serialization/Orvel.Core.Serialization.Common.h"

namespace KWTest {

class TFileEncodingScope {
public:
  explicit TFileEncodingScope(const std::string& encoding) : FSaved(Orvel::FileEncoding()) { Orvel::FileEncoding() = encoding; }
  ~TFileEncodingScope() { Orvel::FileEncoding() = FSaved; }
  TFileEncodingScope(const TFileEncodingScope&) = delete;
  TFileEncodingScope& operator=(const TFileEncodingScope&) = delete;

private:
  std::string FSaved;
};

} // namespace KWTest
