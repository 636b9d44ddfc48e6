#include "Core/Parsing/Orvel.Lexing.TextReader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.AnsiCodePage.h"

namespace Orvel {

namespace {

// Offsets are 32-bit: refuse texts whose code units would not fit.
constexpr size_t kMaxTextBytes = 0x7FFFFFF0;

inline int32_t Units(TTextChar c) { return c >= 0x10000 ? 2 : 1; }

inline TTextChar DecodeAt(std::string_view s, size_t& i) {
  unsigned char b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) {
    ++i;
    return b;
  }
  return NextCodePoint(s, i);
}

std::string Utf16BytesToUtf8(std::string_view bytes, bool bigEndian) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    auto lo = static_cast<unsigned char>(bytes[i]);
    auto hi = static_cast<unsigned char>(bytes[i + 1]);
    units += bigEndian ? static_cast<char16_t>((lo << 8) | hi) : static_cast<char16_t>((hi << 8) | lo);
  }
  return Utf16ToUtf8(units);
}

// The text of a stream's bytes as the byte-order mark says (the mark itself removed).
std::string DecodeStreamBytes(std::string bytes) {
  const std::string_view head(bytes.data(), std::min<size_t>(bytes.size(), 3));
  if (head == "\xEF\xBB\xBF") {
    bytes.erase(0, 3);
    return bytes;
  }
  if (head.substr(0, 2) == "\xFF\xFE") return Utf16BytesToUtf8(std::string_view(bytes).substr(2), false);
  if (head.substr(0, 2) == "\xFE\xFF") return Utf16BytesToUtf8(std::string_view(bytes).substr(2), true);
  AnsiToUtf8InPlace(bytes);
  return bytes;
}

// Everything from the stream's position to its end, in blocks straight into the string: a
// character at a time costs more than lexing the text. A block whose read fails ends the text
// before it, as the end of the stream would.
std::string ReadRest(std::istream& stream) {
  std::string bytes;
  std::streambuf* buffer = stream.rdbuf();
  if (!buffer) return bytes;
  for (;;) {
    const size_t used = bytes.size();
    size_t block = 0;
    try {
      const std::streamsize known = buffer->in_avail();
      if (known < 0) break; // the buffer says nothing more comes
      // One more than the buffer says it has: a read short of the block tells the end without
      // another round (and another growth of the text).
      block = std::max<size_t>(static_cast<size_t>(known) + 1, 16384);
      bytes.resize(used + block);
      const std::streamsize read = buffer->sgetn(bytes.data() + used, static_cast<std::streamsize>(block));
      bytes.resize(used + static_cast<size_t>(std::max<std::streamsize>(read, 0)));
    } catch (...) {
      bytes.resize(used);
      break;
    }
    // A block read short met the end (sgetn reads on until it has them all or there are none).
    if (bytes.size() < used + block) break;
  }
  return bytes;
}

[[noreturn]] void NotImplemented() { throw Exception("Not Implemented!"); }

// Memory for a file's bytes, mapped whole and filled in one step: page by page, the first touch
// of a large project's text costs more than reading it.
struct TFileBytes {
  void* Address = MAP_FAILED;
  size_t Size = 0;
  size_t Used = 0;
  ~TFileBytes() {
    if (Address != MAP_FAILED) ::munmap(Address, Size);
  }
  std::string_view View() const { return {static_cast<const char*>(Address), Used}; }
};

// A file's bytes in such memory; none when reading it the usual way is as good (a small file, or
// anything but a regular file) or when it changed size while read.
std::shared_ptr<TFileBytes> ReadLargeFile(int fd) {
  constexpr off_t kLarge = 1 << 20;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < kLarge) return nullptr;
  auto bytes = std::make_shared<TFileBytes>();
  // One more than the file holds: a read that fills it tells the file has grown.
  bytes->Size = static_cast<size_t>(info.st_size) + 1;
  bytes->Address = ::mmap(nullptr, bytes->Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  if (bytes->Address == MAP_FAILED) return nullptr;
  char* at = static_cast<char*>(bytes->Address);
  while (bytes->Used < bytes->Size) {
    const ssize_t got = ::read(fd, at + bytes->Used, bytes->Size - bytes->Used);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return nullptr;
    if (got == 0) break;
    bytes->Used += static_cast<size_t>(got);
  }
  if (bytes->Used != static_cast<size_t>(info.st_size)) return nullptr;
  return bytes;
}

} // namespace

size_t Utf16UnitsOf(std::string_view text) { return IsSevenBit(text) ? text.size() : Utf16Length(text); }

TTextReader::TTextReader(std::string text) : FOwned(std::move(text)) { Load(FOwned); }

TTextReader::TTextReader(std::string_view text, TBorrow) { Load(text); }

TTextReader::TTextReader(std::string text, int32_t line, int32_t offset) : FOwned(std::move(text)) {
  Load(FOwned);
  FLine = line;
  SetOffset(offset);
}

TTextReader::TTextReader(std::istream& stream) : FOwned(DecodeStreamBytes(ReadRest(stream))) { Load(FOwned); }

std::shared_ptr<TTextReader> TTextReader::ReadFile(const std::string& fileName) {
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  std::shared_ptr<TFileBytes> bytes = ReadLargeFile(fd);
  ::close(fd);
  if (!bytes) {
    std::ifstream file(fileName, std::ios::binary);
    if (!file) return nullptr;
    return std::make_shared<TTextReader>(file);
  }
  std::string_view text = bytes->View();
  // UTF-8 with its mark, or 7-bit text (which reads the same in any code page), is read where it
  // lies; anything else is decoded as the stream constructor decodes it.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  else if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF" || !IsSevenBit(text))
    return std::make_shared<TTextReader>(DecodeStreamBytes(std::string(text)));
  auto reader = std::make_shared<TTextReader>(text, TBorrow{});
  reader->FHeld = std::move(bytes);
  return reader;
}

void TTextReader::Load(std::string_view text) {
  if (text.size() > kMaxTextBytes) throw EArgumentException("Text too long to read");
  FString = text;
  FLength = static_cast<int32_t>(Utf16UnitsOf(text));
  FPosition = FLength == 0 ? -1 : 1;
  FByte = 0;
  FLine = 1;
  FStack.clear();
}

void TTextReader::SetContent(std::string text) {
  FOwned = std::move(text);
  Load(FOwned);
}

void TTextReader::SetOffset(int32_t offset) {
  FPosition = offset;
  FByte = offset <= 1 ? 0 : Utf16PosToByte(FString, static_cast<size_t>(offset));
}

std::string TTextReader::SubString(int32_t index, int32_t count) const {
  if (index < 1 || index > FLength) return {};
  return Utf16Copy(FString, index, count);
}

TTextChar TTextReader::CurrentSlow() const {
  if (FLength == 0 || FPosition < 1 || FPosition > FLength || FByte >= FString.size()) return 0;
  size_t i = FByte;
  return DecodeAt(FString, i);
}

TTextChar TTextReader::ReadSlow() {
  if (FLength == 0 || FPosition > FLength) return 0;
  if (FPosition < 1) {
    // Read back past the start: step onto the first character again.
    FPosition = 1;
    FByte = 0;
    return 0;
  }
  if (FByte >= FString.size()) return 0;
  TTextChar c = DecodeAt(FString, FByte);
  FPosition += Units(c);
  if (c == '\r') ++FLine;
  return c;
}

size_t TTextReader::PreviousBoundary(size_t byte) const {
  if (byte == 0) return 0;
  size_t k = byte - 1;
  while (k > 0 && byte - k < 4 && (static_cast<unsigned char>(FString[k]) & 0xC0) == 0x80) --k;
  size_t i = k;
  DecodeAt(FString, i);
  // A lead byte whose sequence does not end here was read forward as one malformed byte.
  return i == byte ? k : byte - 1;
}

TTextChar TTextReader::ReadReverse() {
  if (FLength == 0 || FPosition < 1) return 0;
  TTextChar c = Current();
  if (FPosition == 1 || FByte == 0) {
    FPosition = 0;
    FByte = 0;
  } else {
    size_t prev = PreviousBoundary(FByte);
    size_t i = prev;
    FPosition -= Units(DecodeAt(FString, i));
    FByte = prev;
  }
  if (c == '\n') --FLine;
  return c;
}

TTextChar TTextReader::Peek(int32_t count) {
  if (count < 1) return 0;
  Push();
  TTextChar c = 0;
  for (int32_t i = 0; i < count; ++i) c = Read();
  Pop();
  return c;
}

TTextChar TTextReader::PeekReverse(int32_t count) {
  int64_t target = static_cast<int64_t>(FPosition) - count - 1;
  if (FLength == 0 || target < 1 || target > FLength) return 0;
  size_t i = Utf16PosToByte(FString, static_cast<size_t>(target));
  if (i >= FString.size()) return 0;
  return DecodeAt(FString, i);
}

bool TTextReader::Pop() {
  if (FStack.empty()) return false;
  const TStackData& d = FStack.back();
  FPosition = d.Position;
  FLine = d.Line;
  FByte = d.Byte;
  FStack.pop_back();
  return true;
}

bool TTextReader::PopAll() {
  bool result = false;
  while (!FStack.empty()) result = Pop();
  return result;
}

void TTextReader::Drop() {
  if (!FStack.empty()) FStack.pop_back();
}

bool TTextReader::ReadTo(TTextChar c) {
  for (;;) {
    TTextChar r = Read();
    if (r == c) return true;
    if (r == 0) return false;
  }
}

bool TTextReader::ReadReverseTo(TTextChar) { NotImplemented(); }
bool TTextReader::ReadReverseTo(TTextChar, std::string&) { NotImplemented(); }
bool TTextReader::ReadTo(TTextChar, std::string&) { NotImplemented(); }

} // namespace Orvel
