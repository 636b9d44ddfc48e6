/*
 * Parses compiled resource data into a list of entries, looks entries up, and converts between
 * icon resources and the icon file layout. Loading walks the data with a bounds-checked cursor,
 * one header and data block at a time, and fills FEntries. The lookups return pointers into that
 * vector, so a later load invalidates them. Building an icon file from a group depends on the same
 * loaded file, because the group only names its images by number. Malformed input ends in an
 * exception.
 */
#include "Packages/KWDelphiW32/ResourceUtils.h"

#include <fstream>
#include <iterator>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

namespace {

class TReader {
public:
  // Only a reference is kept, so the string must outlive the reader.
  explicit TReader(const std::string& data) : FData(data) {}
  size_t Pos() const { return FPos; }
  bool AtEnd() const { return FPos >= FData.size(); }
  void Need(size_t n) const {
    if (FPos + n > FData.size()) throw Exception("The resource file ends inside a resource");
  }
  uint16_t Word() {
    Need(2);
    // Low byte first. Going through uint8_t keeps bytes above 0x7F from being sign-extended; the
    // bytes 34 12 (hex) give 0x1234.
    uint16_t v = static_cast<uint8_t>(FData[FPos]) | static_cast<uint16_t>(static_cast<uint8_t>(FData[FPos + 1]) << 8);
    FPos += 2;
    return v;
  }
  uint32_t DWord() {
    // The low half needs its own statement: C++ does not fix the order in which two Word() calls
    // in one expression would run.
    uint32_t lo = Word();
    return lo | (static_cast<uint32_t>(Word()) << 16);
  }
  // An ordinal (0xFFFF and a number) or a zero-ended UTF-16 name.
  void NameOrId(uint16_t& id, std::string& name) {
    uint16_t first = Word();
    if (first == 0xFFFF) {
      id = Word();
      return;
    }
    std::u16string text;
    // The word already read is the first character, so a zero there gives an empty name.
    for (uint16_t c = first; c != 0; c = Word()) text.push_back(static_cast<char16_t>(c));
    name = Utf16ToUtf8(text);
  }
  std::string Bytes(size_t n) {
    Need(n);
    std::string s = FData.substr(FPos, n);
    FPos += n;
    return s;
  }
  void Seek(size_t pos) { FPos = pos; }
  // Rounds up to a multiple of four, counted from the start of the data: 5 becomes 8, 8 stays 8.
  void AlignDWord() { FPos = (FPos + 3) & ~size_t(3); }

private:
  const std::string& FData;
  size_t FPos = 0;
};

void PutWord(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void PutDWord(std::string& out, uint32_t v) {
  PutWord(out, v & 0xFFFF);
  PutWord(out, v >> 16);
}
uint16_t GetWord(const std::string& s, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) | (static_cast<uint8_t>(s[at + 1]) << 8));
}
uint32_t GetDWord(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(s[at + static_cast<size_t>(i)]);
  return v;
}

} // namespace

void TResourceFile::LoadFromFile(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) throw EOSError("Cannot open file \"" + fileName + "\". No such file or directory");
  LoadFromData(std::string(std::istreambuf_iterator<char>(in), {}));
}

void TResourceFile::LoadFromData(const std::string& data) {
  // Old entries go first. When the data turns out bad halfway, the entries read up to that point
  // remain after the exception.
  FEntries.clear();
  TReader r(data);
  bool first = true;
  while (!r.AtEnd()) {
    const size_t start = r.Pos();
    const uint32_t dataSize = r.DWord(), headerSize = r.DWord();
    if (headerSize < 16 || start + headerSize + dataSize > data.size()) throw Exception("Not a resource file");
    TResourceEntry e;
    r.NameOrId(e.TypeId, e.TypeName);
    r.NameOrId(e.NameId, e.Name);
    r.AlignDWord();
    r.DWord();          // data version
    r.Word();           // memory flags
    e.Language = r.Word();
    // The data begins where the header's own size says, so header fields not read here are skipped
    // whatever their length.
    r.Seek(start + headerSize);
    e.Data = r.Bytes(dataSize);
    // Entries start on four-byte boundaries. After the last entry this may step past the end,
    // which AtEnd accepts.
    r.AlignDWord();
    // The file starts with an empty entry that marks it as 32-bit.
    if (first && dataSize == 0 && e.TypeId == 0 && e.TypeName.empty()) {
      first = false;
      continue;
    }
    first = false;
    FEntries.push_back(std::move(e));
  }
}

// A resource with a numeric name is matched by its decimal text, so "1" finds the entry whose
// NameId is 1.
const TResourceEntry* TResourceFile::Find(uint16_t type, const std::string& name) const {
  for (const auto& e : FEntries)
    if (e.TypeName.empty() && e.TypeId == type &&
        (e.Name.empty() ? std::to_string(e.NameId) == name : e.Name == name))
      return &e;
  return nullptr;
}

const TResourceEntry* TResourceFile::FindById(uint16_t type, uint16_t id) const {
  for (const auto& e : FEntries)
    if (e.TypeName.empty() && e.Name.empty() && e.TypeId == type && e.NameId == id) return &e;
  return nullptr;
}

std::string TResourceFile::IconFileOfGroup(const TResourceEntry& group) const {
  const std::string& g = group.Data;
  if (g.size() < 6) throw Exception("The icon group is too short");
  const uint16_t count = GetWord(g, 4);
  if (g.size() < 6 + size_t(count) * 14) throw Exception("The icon group is too short");
  std::string header = g.substr(0, 6), images;
  // A file directory entry takes 16 bytes against 14 in the group, so with two images the first
  // one starts at 6 + 32 = 38.
  uint32_t offset = 6 + 16u * count;
  for (size_t i = 0; i < count; ++i) {
    const size_t at = 6 + i * 14;
    const uint16_t id = GetWord(g, at + 12);
    const TResourceEntry* icon = FindById(RT_ICON, id);
    if (!icon) throw Exception("The icon " + std::to_string(id) + " of the group is missing");
    // The first 8 bytes are the same in both layouts. The size is taken from the icon actually
    // found, and the group's two-byte id gives way to a four-byte file offset.
    header += g.substr(at, 8);
    PutDWord(header, static_cast<uint32_t>(icon->Data.size()));
    PutDWord(header, offset);
    offset += static_cast<uint32_t>(icon->Data.size());
    images += icon->Data;
  }
  return header + images;
}

// Writes a directory with a single entry in front of the image. Data too short to hold the bitmap
// fields gives a width and height of 0 and a bit count of 32. A header height of 64 means 32 rows
// of picture and 32 of mask, so 32 is written.
std::string TResourceFile::IconFileOfIcon(const TResourceEntry& icon) {
  const std::string& d = icon.Data;
  std::string out;
  PutWord(out, 0);
  PutWord(out, 1);
  PutWord(out, 1);
  // Width and height from the bitmap header (its height counts the mask too).
  uint32_t width = d.size() >= 12 ? GetDWord(d, 4) : 0, height = d.size() >= 12 ? GetDWord(d, 8) / 2 : 0;
  // One byte cannot hold 256, so 0 stands for 256 and above.
  out += static_cast<char>(width >= 256 ? 0 : width);
  out += static_cast<char>(height >= 256 ? 0 : height);
  out += '\0';
  out += '\0';
  PutWord(out, 1);
  PutWord(out, d.size() >= 16 ? static_cast<uint8_t>(d[14]) | (static_cast<uint8_t>(d[15]) << 8) : 32);
  PutDWord(out, static_cast<uint32_t>(d.size()));
  // The image follows the 6-byte header and one 16-byte entry.
  PutDWord(out, 22);
  return out + d;
}

std::vector<TIconImage> LoadIconFile(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) throw EOSError("Cannot open file \"" + fileName + "\". No such file or directory");
  const std::string data(std::istreambuf_iterator<char>(in), {});
  // The size test must come first, because GetWord does not check its bounds. A directory with no
  // images is rejected as well.
  if (data.size() < 6 || GetWord(data, 0) != 0 || GetWord(data, 2) != 1 || GetWord(data, 4) == 0)
    throw Exception("Invalid icon file");
  const size_t count = GetWord(data, 4);
  if (data.size() < 6 + count * 16) throw Exception("The icon file ends inside its directory");
  std::vector<TIconImage> images;
  for (size_t i = 0; i < count; ++i) {
    const size_t at = 6 + i * 16;
    // Held in 64 bits so that the sum of two 32-bit values cannot wrap around and pass the range
    // test.
    const uint64_t size = GetDWord(data, at + 8), offset = GetDWord(data, at + 12);
    if (size == 0 || offset + size > data.size()) throw Exception("An image of the icon lies outside the file");
    const auto side = [](uint8_t v) { return v == 0 ? 256 : static_cast<int>(v); };
    images.push_back(
        {side(static_cast<uint8_t>(data[at])), side(static_cast<uint8_t>(data[at + 1])), GetWord(data, at + 6)});
  }
  return images;
}

} // namespace Orvel
