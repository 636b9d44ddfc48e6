#pragma once
// The one text encoding type of the core, named by its code page: the encoding of a program's
// output and the encoding a string list reads and writes its file in.
#include <string>
#include <string_view>

namespace Orvel {

// Decoding carries an incomplete multi-byte sequence at the end of one read over to the next, so
// that no character is split in two.
class TTextEncoding {
public:
  explicit constexpr TTextEncoding(int codePage = 65001) : FCodePage(codePage) {}
  // Windows-1252, UTF-8 and UTF-16 in either byte order.
  static const TTextEncoding Ansi;
  static const TTextEncoding UTF8;
  static const TTextEncoding UTF16LE;
  static const TTextEncoding UTF16BE;
  // The OEM code page setting: the default encoding of program output.
  static TTextEncoding OEM();
  constexpr int CodePage() const { return FCodePage; }
  constexpr bool IsUtf8() const { return FCodePage == 65001; }
  // Bytes to UTF-8 text: `carry` holds what the previous block left unfinished and receives
  // what this one leaves; malformed bytes become U+FFFD.
  std::string Decode(std::string_view bytes, std::string& carry) const;
  // Whatever is still carried, decoded at the end of the data.
  std::string Flush(std::string& carry) const;
  // UTF-8 text to bytes in this encoding (a character it lacks becomes '?').
  std::string Encode(std::string_view text) const;
  constexpr bool operator==(const TTextEncoding& o) const { return FCodePage == o.FCodePage; }

private:
  int FCodePage;
};

inline constexpr TTextEncoding TTextEncoding::Ansi{1252};
inline constexpr TTextEncoding TTextEncoding::UTF8{65001};
inline constexpr TTextEncoding TTextEncoding::UTF16LE{1200};
inline constexpr TTextEncoding TTextEncoding::UTF16BE{1201};

// The OEM code page ("UTF-8" by default); raises EArgumentException for one that is not supported.
int GetOemCodePage();
void SetOemCodePage(int codePage);

} // namespace Orvel
