#pragma once
// Text encodings of files: conversion between the engine's UTF-8 text and the bytes of 7-bit
// ASCII, the ANSI code page (Windows-1252 on this platform), UTF-8 and UTF-16 in both byte
// orders, with the byte-order mark ("preamble") of each. The instances are process-wide and
// compared by address.
#include <string>
#include <string_view>

#include "Core/Utils/Orvel.Core.Utils.AnsiCodePage.h" // AnsiToUtf8, Utf8ToAnsi: the one ANSI conversion

namespace Orvel {

class TEncoding {
public:
  virtual ~TEncoding();
  // Text (UTF-8) to the encoding's bytes; characters the encoding lacks become '?'.
  virtual std::string GetBytes(std::string_view text) const = 0;
  // The encoding's bytes to text (UTF-8); malformed input becomes U+FFFD (or '?' for ASCII).
  virtual std::string GetString(std::string_view bytes) const = 0;
  // The byte-order mark, empty for ASCII and ANSI.
  virtual std::string_view GetPreamble() const = 0;
  virtual int CodePage() const = 0;
  virtual const char* EncodingName() const = 0;

  static const TEncoding* ASCII();            // 20127
  static const TEncoding* ANSI();             // 1252, the system ANSI code page
  static const TEncoding* UTF8();             // 65001
  static const TEncoding* Unicode();          // 1200, UTF-16 little-endian
  static const TEncoding* BigEndianUnicode(); // 1201
  static const TEncoding* Default() { return ANSI(); }
  // The instance for a code page, or nullptr.
  static const TEncoding* GetEncoding(int codePage);
};

// The ANSI code page conversions every Part that reads or writes ANSI text shares.

} // namespace Orvel
