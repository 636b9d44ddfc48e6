/*
 * Works in two directions: it reads the version resource out of a PE file, and it writes version
 * data as resource-script text. Reading goes from the file's section table through the resource
 * directory to the raw block, which is parsed into a tree of nodes and then queried by key.
 * Writing starts from a version-information object, which LoadFromPropertySet can fill from a
 * property set, and GenerateVersionInfoRC turns it into lines. Both directions name the string
 * table by language and code page in hex, so the table's name and the translation entry have to
 * agree.
 */
#include "Core/ProjectObjects/Orvel.VersionInfo.h"

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "Core/Utils/Orvel.Core.Utils.PEImage.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

using PEImage::ReadPEHeaders;
using PEImage::TBytes;

IWritableVersionInformation::~IWritableVersionInformation() = default;
IVersionInformation::~IVersionInformation() = default;

// ---- The PE version resource -----------------------------------------------------------------

namespace {

// One node of the version resource: a key, a value and children.
struct TVerNode {
  std::string Key;
  // 1 marks a text value; other types are handled as binary.
  uint16_t Type = 0;
  std::vector<uint8_t> Value; // binary value, or UTF-16LE text
  // The length as stored in the file: UTF-16 units for text, bytes otherwise. Value can hold fewer
  // bytes, because parsing cuts it at the end of the node.
  uint16_t ValueLength = 0;
  std::vector<TVerNode> Children;
};

// Rounds up to a multiple of four: 38 becomes 40, and 40 stays 40.
size_t Align4(size_t n) { return (n + 3) & ~size_t(3); }

// Reads at most `units` little-endian characters and stops at the first zero, so a terminator and
// any padding after it are not part of the result.
std::string Utf16LeToUtf8(const uint8_t* p, size_t units) {
  std::u16string s;
  s.reserve(units);
  for (size_t i = 0; i < units; ++i) {
    char16_t c = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
    if (c == 0) break;
    s += c;
  }
  return Utf16ToUtf8(s);
}

// Parses one node at `offset` of the version block; returns false on malformed data.
bool ParseNode(const TBytes& b, size_t offset, size_t end, TVerNode& node, int depth = 0) {
  // The depth limit bounds the recursion on nested data; the six bytes are the three 16-bit header
  // words read next.
  if (depth > 8 || !b.Has(offset, 6)) return false;
  size_t length = b.U16(offset);
  node.ValueLength = b.U16(offset + 2);
  node.Type = b.U16(offset + 4);
  // A node must hold its own header and may not reach past its parent, whose end is passed in as
  // `end`.
  if (length < 6 || offset + length > end) return false;
  size_t nodeEnd = offset + length;
  size_t p = offset + 6;
  size_t keyStart = p;
  while (p + 1 < nodeEnd && (b.U16(p) != 0)) p += 2;
  if (p + 1 >= nodeEnd && b.U16(p) != 0) return false;
  node.Key = Utf16LeToUtf8(b.At(keyStart), (p - keyStart) / 2);
  // Skips the key's terminating zero and then aligns. Offsets count from the start of the version
  // block, so the block has to sit at offset 0 of `b`. A root key of 15 characters ends at 6 + 30
  // = 36; with the terminator that is 38, and the value starts at 40.
  p = Align4(p + 2);
  size_t valueBytes = node.Type == 1 ? size_t(node.ValueLength) * 2 : node.ValueLength;
  if (valueBytes) {
    // With a text of 10 characters whose length was written as 20, the line above asks for 40
    // bytes; the value is then cut to what the node still holds.
    if (p + valueBytes > nodeEnd) valueBytes = nodeEnd > p ? nodeEnd - p : 0; // some writers count bytes for text
    node.Value.assign(b.At(p), b.At(p) + valueBytes);
    p = Align4(p + valueBytes);
  }
  while (p + 6 <= nodeEnd) {
    TVerNode child;
    size_t childLength = b.U16(p);
    // A zero length is taken as padding and ends the children; without this check the node would
    // be rejected as too short.
    if (childLength == 0) break;
    // One malformed child fails the whole tree, so callers do not see a partly parsed one.
    if (!ParseNode(b, p, nodeEnd, child, depth + 1)) return false;
    node.Children.push_back(std::move(child));
    p = Align4(p + childLength);
  }
  return true;
}

// Keys are compared without regard to case. The pointer refers into `node` and lasts only as long
// as the tree is alive and unchanged.
const TVerNode* Child(const TVerNode& node, std::string_view key) {
  for (const auto& c : node.Children)
    if (SameText(c.Key, key)) return &c;
  return nullptr;
}

// Finds the version resource of a PE file and returns its bytes.
std::optional<std::vector<uint8_t>> ReadVersionResource(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  TBytes b(std::move(data));
  auto headers = ReadPEHeaders(b);
  if (!headers) return std::nullopt;
  const size_t dirs = headers->Dirs, secTable = headers->SecTable;
  const uint16_t sections = headers->Sections;
  // The resource directory is the third data directory (index 2) and each entry takes 8 bytes,
  // hence the minimum count of 3 and the offset of 16.
  if (headers->DirCount < 3 || !b.Has(dirs + 2 * 8, 8)) return std::nullopt;
  uint32_t resRva = b.U32(dirs + 2 * 8);
  if (!resRva) return std::nullopt;
  // Turns an address in the loaded image into a file offset through the section that covers it.
  // For a section at address 0x5000 with its data at file offset 0x3000, address 0x5010 gives
  // 0x3010.
  auto rvaToOffset = [&](uint32_t rva) -> std::optional<size_t> {
    for (uint16_t i = 0; i < sections; ++i) {
      size_t s = secTable + size_t(i) * 40;
      if (!b.Has(s, 40)) return std::nullopt;
      uint32_t va = b.U32(s + 12), vsize = b.U32(s + 8), raw = b.U32(s + 20), rawSize = b.U32(s + 16);
      // The size in memory and the size on disk can each be the larger one, so the wider span
      // decides which section covers the address.
      uint32_t span = vsize > rawSize ? vsize : rawSize;
      if (rva >= va && rva < va + span) return size_t(raw) + (rva - va);
    }
    return std::nullopt;
  };
  auto root = rvaToOffset(resRva);
  if (!root) return std::nullopt;
  // Resource directory: type -> name -> language; take RT_VERSION (16), then the first entries.
  auto findEntry = [&](size_t dir, std::optional<uint32_t> id) -> std::optional<uint32_t> {
    if (!b.Has(dir, 16)) return std::nullopt;
    // Named and numbered entries follow each other in one table, so both counts are added. The
    // table starts after the 16-byte directory header.
    size_t count = size_t(b.U16(dir + 12)) + b.U16(dir + 14);
    for (size_t i = 0; i < count; ++i) {
      size_t e = dir + 16 + i * 8;
      if (!b.Has(e, 8)) return std::nullopt;
      uint32_t name = b.U32(e);
      // The high bit marks an entry identified by a name, which cannot match a numeric id. Without
      // an id the first entry is taken, whatever its kind.
      if (!id || (!(name & 0x80000000u) && name == *id)) return b.U32(e + 4);
    }
    return std::nullopt;
  };
  auto level1 = findEntry(*root, 16u);
  // In an entry's target the high bit means a further directory. It must be set on the first two
  // levels and clear on the third, which leads to the data entry.
  if (!level1 || !(*level1 & 0x80000000u)) return std::nullopt;
  // The offsets in the tree count from the start of the resource directory, not from the table
  // that holds them, so `*root` is added each time.
  auto level2 = findEntry(*root + (*level1 & 0x7FFFFFFFu), std::nullopt);
  if (!level2 || !(*level2 & 0x80000000u)) return std::nullopt;
  auto level3 = findEntry(*root + (*level2 & 0x7FFFFFFFu), std::nullopt);
  if (!level3 || (*level3 & 0x80000000u)) return std::nullopt;
  size_t dataEntry = *root + *level3;
  if (!b.Has(dataEntry, 16)) return std::nullopt;
  // Unlike the offsets above, the data entry holds an image address, which has to go through the
  // section table again.
  auto dataOffset = rvaToOffset(b.U32(dataEntry));
  uint32_t size = b.U32(dataEntry + 4);
  if (!dataOffset || !b.Has(*dataOffset, size)) return std::nullopt;
  return std::vector<uint8_t>(b.At(*dataOffset), b.At(*dataOffset) + size);
}

} // namespace

namespace {

// Copies the version block into a buffer of its own, so that parsing starts at offset 0 as the
// alignment in ParseNode needs.
std::optional<TVerNode> LoadVersionTree(const std::string& fileName) {
  auto res = ReadVersionResource(fileName);
  if (!res || res->empty()) return std::nullopt;
  TBytes b(std::move(*res));
  TVerNode root;
  if (!ParseNode(b, 0, b.Size(), root)) return std::nullopt;
  return root;
}

std::string NodeText(const TVerNode& node) {
  return Utf16LeToUtf8(node.Value.data(), node.Value.size() / 2);
}

// The first translation as "LLLLCCCC", or nothing.
std::optional<std::string> FirstTranslation(const TVerNode& root) {
  const TVerNode* var = Child(root, "VarFileInfo");
  const TVerNode* tr = var ? Child(*var, "Translation") : nullptr;
  if (!tr || tr->Value.size() < 4) return std::nullopt;
  // Two little-endian 16-bit numbers, language first. The bytes 09 04 E4 04 give 0x0409 and
  // 0x04E4, and so "040904E4", the name of a string table.
  uint16_t lang = static_cast<uint16_t>(tr->Value[0] | (tr->Value[1] << 8));
  uint16_t cp = static_cast<uint16_t>(tr->Value[2] | (tr->Value[3] << 8));
  return IntToHex(lang, 4) + IntToHex(cp, 4);
}

// Descends from StringFileInfo through the language table to the value. A missing step at any
// level gives empty text, which callers cannot tell from a value that is present but empty.
std::string StringValue(const TVerNode& root, const std::string& block, const std::string& name) {
  const TVerNode* sfi = Child(root, "StringFileInfo");
  const TVerNode* table = sfi ? Child(*sfi, block) : nullptr;
  const TVerNode* value = table ? Child(*table, name) : nullptr;
  return value ? NodeText(*value) : std::string();
}

std::string FileNamePart(const std::string& path) {
  auto p = path.find_last_of("/\\");
  return p == std::string::npos ? path : path.substr(p + 1);
}

// The four groups of the first "d*.d*.d*.d*" in the text, each read as a number (empty = 0).
std::optional<std::array<int, 4>> FirstFourPartVersion(const std::string& s) {
  for (size_t start = 0; start <= s.size(); ++start) {
    std::array<int, 4> parts{};
    size_t p = start;
    bool ok = true;
    for (int g = 0; g < 4 && ok; ++g) {
      long long v = 0;
      while (p < s.size() && s[p] >= '0' && s[p] <= '9') {
        // Stops adding digits once the number reaches nine of them, so the value stays below
        // 1000000000 and fits an int. Further digits are still skipped, which keeps the search for
        // the next dot in step.
        if (v < 100000000) v = v * 10 + (s[p] - '0');
        ++p;
      }
      parts[g] = static_cast<int>(v);
      if (g < 3) {
        if (p < s.size() && s[p] == '.') ++p;
        else ok = false;
      }
    }
    if (ok) return parts;
  }
  return std::nullopt;
}

std::string ReplaceNoCase(const std::string& s, const std::string& from, const std::string& to) {
  // An empty search text would match at every position without moving forward, and the loop would
  // not end.
  if (from.empty()) return s;
  std::string lower = LowerCase(s), lowerFrom = LowerCase(from), out;
  size_t p = 0;
  while (true) {
    // Searches the lower-case copy but cuts from the original, which requires LowerCase to keep
    // the byte positions. Inserted text is not searched again.
    size_t at = lower.find(lowerFrom, p);
    if (at == std::string::npos) break;
    out.append(s, p, at - p);
    out += to;
    p = at + from.size();
  }
  out.append(s, p);
  return out;
}

// Resource-script text: a quote is doubled and a backslash escaped, so a value cannot end the
// string or add statements.
std::string RcEscape(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c == '"') out += "\"\"";
    else if (c == '\\') out += "\\\\";
    else out += c;
  }
  return out;
}

} // namespace

TVersionRec TVersionInfo::GetVersion(const std::string& fileName, IKWActionInternal* action, TStatusTag infoTag) {
  TVersionRec rec;
  // An empty name stands for the running program. The record still gets the name as it was passed,
  // so both of its file names are then empty.
  std::string file = fileName.empty() ? std::string("/proc/self/exe") : fileName;
  auto send = [&](const char* text) {
    if (action) action->SendMessage(text, infoTag);
  };
  auto tree = LoadVersionTree(file);
  if (!tree) {
    send("Version Information block not in file");
    return rec;
  }
  const TVerNode& root = *tree;
  // The root's value is the fixed block; its numbers are used only when it is long enough and
  // starts with the expected signature. Otherwise the strings below are still read.
  if (root.Value.size() >= 52 && TBytes(root.Value).U32(0) == 0xFEEF04BDu) {
    TBytes fixed(root.Value);
    // Each 32-bit number packs two parts, the high half first: 0x00010002 and 0x00030004 give
    // 1.2.3.4.
    uint32_t ms = fixed.U32(8), ls = fixed.U32(12);
    rec.MajorVersion = static_cast<uint16_t>(ms >> 16);
    rec.MinorVersion = static_cast<uint16_t>(ms & 0xFFFF);
    rec.ReleaseVersion = static_cast<uint16_t>(ls >> 16);
    rec.BuildVersion = static_cast<uint16_t>(ls & 0xFFFF);
    rec.FileVersion = Format("%d.%d.%d.%d", {rec.MajorVersion, rec.MinorVersion, rec.ReleaseVersion, rec.BuildVersion});
    rec.Signature = IntToHex(fixed.U32(0), 8);
  } else {
    send("Can't read fixed file information (VerQueryValue returned false)");
  }
  // Without a translation entry the name of the string table is unknown, and the text fields are
  // left as they were.
  if (auto block = FirstTranslation(root)) {
    rec.FileDescription = StringValue(root, *block, "FileDescription");
    rec.InternalName = StringValue(root, *block, "InternalName");
    rec.LegalCopyright = StringValue(root, *block, "LegalCopyright");
    rec.LegalTrademarks = StringValue(root, *block, "LegalTradeMarks");
    rec.OriginalFilename = StringValue(root, *block, "OriginalFilename");
    rec.ProductName = StringValue(root, *block, "ProductName");
    rec.ProductVersion = StringValue(root, *block, "ProductVersion");
    rec.Comments = StringValue(root, *block, "Comments");
    rec.CompanyName = StringValue(root, *block, "CompanyName");
  }
  // Means that a version tree was found and parsed; the fixed numbers or the strings may still be
  // missing.
  rec.Loaded = true;
  rec.FileName = FileNamePart(fileName);
  rec.FullFileName = fileName;
  return rec;
}

std::string TVersionInfo::GetCustomValue(const std::string& fileName, const std::string& name) {
  // An empty name gives empty text here, where GetVersion would turn to the running program.
  if (fileName.empty()) return {};
  auto tree = LoadVersionTree(fileName);
  if (!tree) return {};
  auto block = FirstTranslation(*tree);
  return block ? StringValue(*tree, *block, name) : std::string();
}

// An object without IVersionInformation, or a null pointer, gives empty text. Debug and private
// together make 0x01 + 0x08 and are written as "0x09L".
std::string TVersionInfo::GetFileFlagString(IInterface* implementer) {
  auto* info = dynamic_cast<IVersionInformation*>(implementer);
  if (!info) return {};
  unsigned flags = 0;
  if (info->GetIsDebugFlag()) flags |= 0x01;
  if (info->GetIsPreReleaseFlag()) flags |= 0x02;
  if (info->GetIsPrivateFlag()) flags |= 0x08;
  if (info->GetIsSpecialFlag()) flags |= 0x20;
  return "0x" + IntToHex(flags, 2) + "L";
}

// ---- The container ---------------------------------------------------------------------------

TVersionInfoContainer::TVersionInfoContainer(TVersionExpandProc expandProc) : FExpandProc(std::move(expandProc)) {}
TVersionInfoContainer::~TVersionInfoContainer() = default;

// The three file types exclude each other: switching one on clears the other two, while switching
// one off leaves them alone. With all three off, the script is written with the default file type.
void TVersionInfoContainer::SetIsDLLFileType(bool v) {
  FIsDLL = v;
  if (v) FIsDRV = FIsVXD = false;
}

void TVersionInfoContainer::SetIsDriverFileType(bool v) {
  FIsDRV = v;
  if (v) FIsDLL = FIsVXD = false;
}

void TVersionInfoContainer::SetIsVXDFileType(bool v) {
  FIsVXD = v;
  if (v) FIsDLL = FIsDRV = false;
}

void TVersionInfoContainer::SetVersionInfoKey(const std::string& name, const std::string& value) {
  int i = FVersionInfoKeys.IndexOfName(name);
  std::string line = name + "=" + value;
  // Replacing in place keeps one line for each name and preserves the order, which is also the
  // order of the values in the script.
  if (i >= 0) FVersionInfoKeys.Put(i, line);
  else FVersionInfoKeys.Add(line);
}

void TVersionInfoContainer::RemoveVersionInfoKey(const std::string& name) {
  int i = FVersionInfoKeys.IndexOfName(name);
  if (i >= 0) FVersionInfoKeys.Delete(i);
}

// Uses the clock at the time of the call and the current format settings, so two calls can give
// different text.
std::string TVersionInfoContainer::GetCompileDate() const {
  TDateTime now = Now();
  const auto& fs = FormatSettings();
  return FormatDateTime(fs.LongDateFormat, now, fs) + " " + FormatDateTime(fs.ShortTimeFormat, now, fs);
}

std::string TVersionInfoContainer::GetFileVersion() const {
  return Format("%d.%d.%d.%d", {FMajorVer, FMinorVer, FReleaseVer, FBuildVer});
}

std::string TVersionInfoContainer::GetProductVersion() const {
  // While the versions are linked, the stored product version is ignored. The fallback to the key
  // applies only when they are not linked and the stored one is empty.
  std::string v = FLinkFileAndProductVersion ? GetFileVersion() : FProductVersion;
  if (v.empty()) v = FVersionInfoKeys.Values("ProductVersion");
  return v;
}

std::string TVersionInfoContainer::GetFileVersionString() const {
  return FAutoUpdateFileVersionString ? GetFileVersion() : FVersionInfoKeys.Values("FileVersion");
}

std::string TVersionInfoContainer::GetProductVersionString() const {
  return FAutoUpdateProductVersionString ? GetProductVersion() : FVersionInfoKeys.Values("ProductVersion");
}

bool TVersionInfoContainer::TryExpandExpression(const std::string& propName, const std::string& value, std::string& result,
                                                bool flag) {
  // Without an expand procedure nothing counts as expanded, not even plain text, and
  // GenerateVersionInfoRC gives up on a false result.
  if (!FExpandProc) return false;
  return FExpandProc(propName, value, result, flag);
}

// ---- From a property set ---------------------------------------------------------------------

void TVersionInfo::LoadFromPropertySet(IPropertySet& ps, IWritableVersionInformation& vi) {
  std::string type = ps.TypeName();
  ORVEL_ASSERT(type == "Win32 Version Numbers" || type == "Win32 Version Info",
               "Invalid property set passed to TVersionInfo.LoadFromPropertySet!");
  // The full set replaces the existing keys; the numbers-only set leaves them and lays its
  // properties over them.
  if (type == "Win32 Version Info") vi.SetVersionInfoKeys("");
  // Text that is not a boolean falls back to `def`: false for file types and flags, true for the
  // automatic and linking options.
  auto boolOf = [](const std::string& text, bool def) {
    bool b;
    return TryStrToBool(text, b) ? b : def;
  };
  TStringList names;
  names.SetCommaText(ps.GetPropertyList());
  // Two property names feed this, "SpecialBuild" and "FileFlagSpecial"; if both are present, the
  // later one in the list decides the flag and the key.
  std::optional<std::string> special; // the value of the property that set the special flag
  bool specialOn = false;
  // The list order matters, as the file types exclude each other: a true "FileTypeDRV" after a
  // true "DLL" leaves a driver.
  for (int i = 0; i < names.Count(); ++i) {
    const std::string& name = names[i];
    if (name == "ObjectID" || name == "Name") continue;
    std::string v = ps.GetPropertyAsString(name, true);
    if (name == "MajorVersion") vi.SetMajorVersion(StrToIntDef(v, 0));
    else if (name == "MinorVersion") vi.SetMinorVersion(StrToIntDef(v, 0));
    else if (name == "ReleaseVersion") vi.SetReleaseVersion(StrToIntDef(v, 0));
    else if (name == "BuildVersion") vi.SetBuildVersion(StrToIntDef(v, 0));
    else if (name == "ProductVersion") vi.SetProductVersion(v);
    else if (name == "DLL" || name == "FileTypeDLL") vi.SetIsDLLFileType(boolOf(v, false));
    else if (name == "FileTypeDRV") vi.SetIsDriverFileType(boolOf(v, false));
    else if (name == "FileTypeVXD") vi.SetIsVXDFileType(boolOf(v, false));
    else if (name == "FileSubType") vi.SetFileSubType(static_cast<uint32_t>(StrToIntDef(v, 0)));
    else if (name == "SpecialBuild" || name == "FileFlagSpecial") {
      specialOn = boolOf(v, false);
      vi.SetIsSpecialFlag(specialOn);
      special = v;
    } else if (name == "PrivateBuild" || name == "FileFlagPrivate") {
      // The same text serves as switch and as stored value: true text is kept under the property's
      // own name, and anything else removes that key.
      bool on = boolOf(v, false);
      vi.SetIsPrivateFlag(on);
      if (on) vi.SetVersionInfoKey(name, v);
      else vi.RemoveVersionInfoKey(name);
    } else if (name == "PreReleaseBuild" || name == "FileFlagPreRelease") {
      bool on = boolOf(v, false);
      vi.SetIsPreReleaseFlag(on);
      if (on) vi.SetVersionInfoKey(name, v);
      else vi.RemoveVersionInfoKey(name);
    } else if (name == "FileFlagDebug" || name == "DebugBuild") {
      bool on = boolOf(v, false);
      vi.SetIsDebugFlag(on);
      if (on) vi.SetVersionInfoKey("SpecialBuildDetails", v);
      else vi.RemoveVersionInfoKey("SpecialBuildDetails");
    } else if (name == "Locale") vi.SetLocale(StrToIntDef(v, 0));
    else if (name == "CodePage") vi.SetCodePage(StrToIntDef(v, 0));
    else if (name == "AutoUpdateFileVersionString") vi.SetAutoUpdateFileVersionString(boolOf(v, true));
    else if (name == "AutoUpdateProductVersionString") vi.SetAutoUpdateProductVersionString(boolOf(v, true));
    else if (name == "LinkProductVersion") vi.SetLinkFileAndProductVersion(boolOf(v, true));
    else if (name == "IncludeCompileDate") vi.SetIncludeCompileDate(boolOf(v, true));
    else if (name == "FileVersionString") vi.SetVersionInfoKey("FileVersion", v);
    else if (name == "ProductVersionString") vi.SetVersionInfoKey("ProductVersion", v);
    else vi.SetVersionInfoKey(name, v);
  }
  // The special flag governs the "SpecialBuild" key (and only that key).
  if (special) {
    if (specialOn) vi.SetVersionInfoKey("SpecialBuild", *special);
    else vi.RemoveVersionInfoKey("SpecialBuild");
  }
}

// ---- The resource script ---------------------------------------------------------------------

bool TVersionInfo::GenerateVersionInfoRC(IVersionInformation& vi, TStringList& lines, const std::string& moduleName,
                                         bool includeHeader, const TVersionInfoRCCallback& callback) {
  // Changes the object passed in, not just the output, and has to happen before the keys are
  // copied below.
  if (!vi.GetIsSpecialFlag()) vi.RemoveVersionInfoKey("SpecialBuildDetails");
  TStringList keys;
  keys.SetText(vi.GetVersionInfoKeys());
  // Goes into the local copy only, so the date is not stored in `vi`.
  if (vi.GetIncludeCompileDate()) keys.SetValue("CompileDate", vi.GetCompileDate());
  // Lines are appended as the work goes on. After a false result `lines` can already hold this
  // header or part of the script, and the caller has to discard them.
  if (includeHeader) lines.Add("1 VERSIONINFO");

  std::string fv = vi.GetFileVersion();
  std::string pv = vi.GetProductVersion();
  std::string expanded;
  if (!vi.TryExpandExpression("ProductVersion", pv, expanded, false)) return false;
  pv = expanded;
  // Runs after expansion, so a product version that expands to nothing also takes the file
  // version.
  if (vi.GetLinkFileAndProductVersion() || pv.empty()) pv = fv;
  if (fv == "0.0.0.0") {
    if (auto parts = FirstFourPartVersion(pv)) fv = Format("%d.%d.%d.%d", {(*parts)[0], (*parts)[1], (*parts)[2], (*parts)[3]});
  }
  if (callback) {
    bool handled = false;
    callback(fv, pv, handled);
    // A handled callback ends the call with false as well, so that result does not always mean a
    // failure.
    if (handled) return false;
  }
  // The loop below writes only the keys it finds, so both version strings are given a line here
  // even when no value was stored.
  if (keys.IndexOfName("FileVersion") < 0) keys.Add("FileVersion=");
  if (keys.IndexOfName("ProductVersion") < 0) keys.Add("ProductVersion=");

  auto commas = [](std::string s) {
    for (auto& c : s)
      if (c == '.') c = ',';
    return s;
  };
  std::string pvNumbers;
  if (auto parts = FirstFourPartVersion(pv)) pvNumbers = Format("%d,%d,%d,%d", {(*parts)[0], (*parts)[1], (*parts)[2], (*parts)[3]});
  else pvNumbers = commas(fv);
  std::string fileType = "0x1L";
  if (vi.GetIsDLLFileType()) fileType = "0x2L";
  else if (vi.GetIsDriverFileType()) fileType = "0x3L";
  else if (vi.GetIsVXDFileType()) fileType = "0x5L";

  lines.Add("FILEVERSION " + commas(fv));
  lines.Add("PRODUCTVERSION " + pvNumbers);
  // 63 is 0x3F, which covers each bit that GetFileFlagString can set.
  lines.Add("FILEFLAGSMASK 0x" + IntToHex(63, 2) + "L");
  lines.Add("FILEFLAGS " + GetFileFlagString(&vi));
  lines.Add("FILEOS 0x" + IntToHex(0x40004, 1) + "L");
  lines.Add("FILETYPE " + fileType);
  lines.Add("FILESUBTYPE 0x" + IntToHex(vi.GetFileSubType(), 2) + "L");
  lines.Add("BEGIN");
  lines.Add("    BLOCK \"StringFileInfo\"");
  lines.Add("    BEGIN");
  // Locale 1033 and code page 1252 give the table name "040904E4". The Translation line near the
  // end must carry the same pair, as readers such as FirstTranslation use it to find this table.
  lines.Add("         BLOCK \"" + IntToHex(static_cast<unsigned>(vi.GetLocale()), 4) + IntToHex(static_cast<unsigned>(vi.GetCodePage()), 4) + "\"");
  lines.Add("         BEGIN");
  for (int i = 0; i < keys.Count(); ++i) {
    std::string name = keys.Names(i);
    std::string value = keys.ValueFromIndex(i);
    // Both module-name macros are replaced before the expand procedure sees the value.
    value = ReplaceNoCase(value, "$(ModuleName)", moduleName);
    value = ReplaceNoCase(value, "$(MSBuildProjectName)", moduleName);
    std::string expandedValue;
    if (!vi.TryExpandExpression(name, value, expandedValue, false)) return false;
    std::string text;
    std::string upper = UpperCase(name);
    if (upper == "FILEVERSION") {
      // With automatic updating, the version worked out above is written and the stored text is
      // ignored, though that text must still expand without failing.
      text = vi.GetAutoUpdateFileVersionString() ? fv : expandedValue;
    } else if (upper == "PRODUCTVERSION") {
      text = vi.GetAutoUpdateProductVersionString() ? pv : expandedValue;
    } else {
      // Blank values are left out, except for the two version strings handled above. Trimming
      // serves only this test; the text is written with its spaces.
      if (Trim(expandedValue).empty()) continue;
      text = expandedValue;
    }
    // The closing \0 is added after escaping, as RcEscape would double its backslash and turn the
    // terminator into visible text.
    lines.Add(std::string(14, ' ') + "VALUE \"" + RcEscape(name) + "\", \"" + RcEscape(text) + "\\0\"");
  }
  lines.Add("         END");
  lines.Add("    END");
  lines.Add("    BLOCK \"VarFileInfo\"");
  lines.Add("    BEGIN");
  // The code page is written in decimal here, unlike in the table name: 1033 and 1252 give
  // "0x0409, 1252".
  lines.Add("         VALUE \"Translation\", 0x" + IntToHex(static_cast<unsigned>(vi.GetLocale()), 4) + ", " +
            IntToStr(vi.GetCodePage()));
  lines.Add("    END");
  lines.Add("END");
  return true;
}

} // namespace Orvel
