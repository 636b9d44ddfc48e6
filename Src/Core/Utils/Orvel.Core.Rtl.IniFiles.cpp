/*
 * Reads and writes INI files, with TCustomIniFile turning typed values into ReadString and
 * WriteString calls. ReadTextFile reports the encoding and mark it found so that
 * WriteTextFileAtomic can store the text alike. TMemIniFile parses the file once into indexed
 * sections and collects changes in memory until UpdateFile, or AutoSave at destruction, stores
 * them. TIniFile keeps no contents: each call reads the file again and each change is written at
 * once, with the remaining comments and blank lines kept. For a duplicate key TMemIniFile finds
 * the last entry, TIniFile the first one that has a value.
 */
#include "Core/Utils/Orvel.Core.Rtl.IniFiles.h"

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.AnsiCodePage.h"
#include "Core/Utils/Orvel.Core.Utils.Files.h"

namespace Orvel {

ORVEL_DEFINE_EXCEPTION(EIniFileException);

// ---- Text files --------------------------------------------------------------------------------

namespace {

std::string DecodeUtf16(std::string_view bytes, bool bigEndian) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    units += static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
  }
  return Utf16ToUtf8(units);
}

// Adds no mark; the caller puts it in front.
std::string EncodeUtf16(std::string_view text, bool bigEndian) {
  std::u16string units = Utf8ToUtf16(text);
  std::string out;
  out.reserve(units.size() * 2);
  for (char16_t u : units) {
    char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  }
  return out;
}

} // namespace

// Returns UTF-8 text and tells in found and hadBOM how the file was stored. On return found is
// never Auto. A file that cannot be opened gives empty text and no error.
std::string ReadTextFile(const std::string& fileName, TIniEncoding requested, TIniEncoding& found, bool& hadBOM) {
  std::ifstream in(fileName, std::ios::binary);
  // A file that does not exist yet is written in UTF-8.
  found = requested == TIniEncoding::Auto ? TIniEncoding::UTF8 : requested;
  hadBOM = false;
  if (!in) return {};
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string_view v = bytes;
  TIniEncoding bom = TIniEncoding::Auto;
  size_t bomLength = 0;
  if (v.size() >= 3 && v.substr(0, 3) == "\xEF\xBB\xBF") bom = TIniEncoding::UTF8, bomLength = 3;
  else if (v.size() >= 2 && v.substr(0, 2) == "\xFF\xFE") bom = TIniEncoding::UTF16LE, bomLength = 2;
  else if (v.size() >= 2 && v.substr(0, 2) == "\xFE\xFF") bom = TIniEncoding::UTF16BE, bomLength = 2;
  // Without a mark, bytes that are valid UTF-8 are UTF-8; anything else is the ANSI code page.
  if (requested == TIniEncoding::Auto) found = bom != TIniEncoding::Auto ? bom : IsValidUtf8(v) ? TIniEncoding::UTF8 : TIniEncoding::Ansi;
  // Without a mark bom is still Auto, which found never is, so this holds only if the mark belongs
  // to the encoding in use. When Ansi was requested and the file starts with EF BB BF, hadBOM
  // stays false and the three bytes are decoded as text.
  if (bom == found) {
    hadBOM = true;
    v.remove_prefix(bomLength);
  }
  switch (found) {
    case TIniEncoding::UTF16LE: return DecodeUtf16(v, false);
    case TIniEncoding::UTF16BE: return DecodeUtf16(v, true);
    case TIniEncoding::UTF8: return std::string(v);
    default: return AnsiToUtf8(v);
  }
}

// Builds all the bytes first, so a failed conversion throws before the disk is touched. Open,
// Write and Commit then run in that order, and the first error skips the rest. The encoding has to
// be a definite one: Auto would fall into the Ansi branch.
void WriteTextFileAtomic(const std::string& fileName, std::string_view text, TIniEncoding encoding, bool withBOM,
                         unsigned newFileMode) {
  std::string bytes;
  switch (encoding) {
    case TIniEncoding::UTF16LE:
      if (withBOM) bytes = "\xFF\xFE";
      bytes += EncodeUtf16(text, false);
      break;
    case TIniEncoding::UTF16BE:
      if (withBOM) bytes = "\xFE\xFF";
      bytes += EncodeUtf16(text, true);
      break;
    case TIniEncoding::UTF8:
      if (withBOM) bytes = "\xEF\xBB\xBF";
      bytes += text;
      break;
    default:
      // Never a "?" in place of what the code page lacks: the file stays as it was.
      if (!TryUtf8ToAnsi(text, bytes))
        throw EIniFileException("Unable to write to " + fileName +
                                ": the text holds characters that its code page (Windows-1252) cannot hold");
      break;
  }
  namespace fs = std::filesystem;
  TFileReplacement file(fileName);
  std::error_code ec;
  fs::path dir = fs::path(file.Target()).parent_path();
  // A bare file name has an empty parent path, hence the ".". Passing ec keeps this call from
  // throwing on a file system error; the results of the three steps below decide whether the write
  // failed.
  fs::create_directories(dir.empty() ? fs::path(".") : dir, ec);
  int err = file.Open();
  if (!err) err = file.Write(bytes);
  if (!err) err = file.Commit(static_cast<mode_t>(newFileMode));
  if (err) throw EIniFileException("Unable to write to " + fileName + ": " + SysErrorMessage(err));
}

// ---- Typed values ------------------------------------------------------------------------------

TCustomIniFile::~TCustomIniFile() = default;

// The list of sections is read only when no key was found, to catch a section that has a header
// and no entries.
bool TCustomIniFile::SectionExists(std::string_view section) {
  TStringList keys;
  ReadSection(section, keys);
  if (keys.Count() > 0) return true;
  TStringList sections;
  ReadSections(sections);
  return sections.IndexOf(section) >= 0;
}

// A bare key without '=' counts here, since both classes list it in ReadSection, although their
// ReadString gives the default for it.
bool TCustomIniFile::ValueExists(std::string_view section, std::string_view key) {
  TStringList keys;
  ReadSection(section, keys);
  return keys.IndexOf(key) >= 0;
}

int TCustomIniFile::ReadInteger(std::string_view section, std::string_view key, int def) {
  std::string s = ReadString(section, key, "");
  int v;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    unsigned long long x;
    std::string hex = s.substr(2);
    // All the remaining characters have to be hex digits and the number has to fit in 32 bits. It
    // is read as unsigned and then reinterpreted: "0x10" gives 16 and "0xFFFFFFFF" gives -1, while
    // "0x100000000" and "0x1G" give def.
    auto res = std::from_chars(hex.data(), hex.data() + hex.size(), x, 16);
    if (res.ec == std::errc() && res.ptr == hex.data() + hex.size() && x <= 0xFFFFFFFFull)
      return static_cast<int>(static_cast<unsigned int>(x));
    return def;
  }
  // Longer texts with this prefix have returned above; this catches the bare prefix with no digit
  // after it.
  if (StartsText("0x", s)) return def;
  return TryStrToInt(s, v) ? v : def;
}

void TCustomIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, IntToStr(value));
}

// Any nonzero number is true, so "2" and "0x1" are. A word such as "yes" is not a number and gives
// def.
bool TCustomIniFile::ReadBool(std::string_view section, std::string_view key, bool def) {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

// The empty string passed to ReadString stands for a missing key, so a key stored with an empty
// value gives def too. The date and time readers below work the same way.
double TCustomIniFile::ReadFloat(std::string_view section, std::string_view key, double def) {
  std::string s = ReadString(section, key, "");
  double v;
  return !s.empty() && TryStrToFloat(s, v) ? v : def;
}

void TCustomIniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
  WriteString(section, key, FloatToStr(value));
}

// Both this and WriteDate use the current FormatSettings(). The order of day and month follows
// them, so a file written under one short date format may read differently under another. DateOf
// drops any time of day in the text.
TDateTime TCustomIniFile::ReadDate(std::string_view section, std::string_view key, TDateTime def) {
  std::string s = ReadString(section, key, "");
  TDateTime v;
  return !s.empty() && TryStrToDateTime(s, v) ? DateOf(v) : def;
}

void TCustomIniFile::WriteDate(std::string_view section, std::string_view key, TDateTime value) {
  WriteString(section, key, DateToStr(value));
}

TDateTime TCustomIniFile::ReadTime(std::string_view section, std::string_view key, TDateTime def) {
  std::string s = ReadString(section, key, "");
  TDateTime v;
  return !s.empty() && TryStrToDateTime(s, v) ? TimeOf(v) : def;
}

void TCustomIniFile::WriteTime(std::string_view section, std::string_view key, TDateTime value) {
  WriteString(section, key, TimeToStr(value));
}

TDateTime TCustomIniFile::ReadDateTime(std::string_view section, std::string_view key, TDateTime def) {
  std::string s = ReadString(section, key, "");
  TDateTime v;
  return !s.empty() && TryStrToDateTime(s, v) ? v : def;
}

void TCustomIniFile::WriteDateTime(std::string_view section, std::string_view key, TDateTime value) {
  WriteString(section, key, DateTimeToStr(value));
}

// Decodes two hex digits a byte and stops at the first bad pair, keeping the bytes before it:
// "0AFFxx10" gives 0A FF. A lone last digit is ignored, so "0A1" gives 0A. A missing key and an
// empty value both give an empty vector.
std::vector<uint8_t> TCustomIniFile::ReadBinary(std::string_view section, std::string_view key) {
  std::string s = ReadString(section, key, "");
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < s.size(); i += 2) {
    unsigned v;
    auto res = std::from_chars(s.data() + i, s.data() + i + 2, v, 16);
    // from_chars succeeds on one digit as well, as in "4x", so the end pointer has to show that
    // both characters were used.
    if (res.ec != std::errc() || res.ptr != s.data() + i + 2) break;
    out.push_back(static_cast<uint8_t>(v));
  }
  return out;
}

void TCustomIniFile::WriteBinary(std::string_view section, std::string_view key, const std::vector<uint8_t>& bytes) {
  std::string s;
  for (uint8_t b : bytes) s += IntToHex(b, 2);
  WriteString(section, key, s);
}

// Treats the backslash in section names as a path separator and returns the names below the given
// section, without its prefix. With sections "A", "A\B" and "A\B\C", asking for "A" returns "B",
// and with recurse also "B\C". The prefix ends in a backslash, so "AB" does not count as a child
// of "A".
void TCustomIniFile::ReadSubSections(std::string_view section, TStringList& names, bool recurse) {
  names.Clear();
  TStringList sections;
  ReadSections(sections);
  std::string prefix = std::string(section) + "\\";
  for (int i = 0; i < sections.Count(); ++i) {
    const std::string& s = sections[i];
    if (!StartsText(prefix, s) || s.size() == prefix.size()) continue;
    std::string rest = s.substr(prefix.size());
    if (!recurse && rest.find('\\') != std::string::npos) continue;
    if (names.IndexOf(rest) < 0) names.Add(rest);
  }
}

// ---- Memory INI file ---------------------------------------------------------------------------

TMemIniFile::TMemIniFile(std::string fileName, TIniEncoding encoding, bool caseSensitive)
    : FEncoding(encoding), FCaseSensitive(caseSensitive) {
  FFileName = std::move(fileName);
  Load();
}

// An exception leaving a destructor would end the program, so a failed save is swallowed. A caller
// that must know of the failure has to call UpdateFile itself.
TMemIniFile::~TMemIniFile() {
  if (AutoSave && FModified) {
    try {
      UpdateFile();
    } catch (...) {
    }
  }
}

// Gives the form in which names and keys are indexed. Lookups and insertions must both use it, or
// names that differ only in case would not meet.
std::string TMemIniFile::Fold(std::string_view s) const { return FCaseSensitive ? std::string(s) : UpperCase(s); }

// SetText sets FModified, so the flag is cleared after it. FEncoding takes the encoding found,
// because UpdateFile needs a definite one in place of Auto.
void TMemIniFile::Load() {
  TIniEncoding found;
  std::string text = ReadTextFile(FFileName, FEncoding, found, FHadBOM);
  FEncoding = found;
  SetText(text);
  FModified = false;
}

// Has to run whenever positions in Entries shift. A later duplicate overwrites an earlier one:
// with "a=1" at 0 and "a=2" at 3, the index holds 3 and ReadString returns "2".
void TMemIniFile::TSection::Reindex(bool caseSensitive) {
  Index.clear();
  for (size_t i = 0; i < Entries.size(); ++i) Index[caseSensitive ? Entries[i].Key : UpperCase(Entries[i].Key)] = i;
}

// Gives nullptr for an unknown section. The pointer leads to the object that the unique_ptr owns,
// so it survives growth of FSections, but not Clear, SetStrings or the erasing of that section.
TMemIniFile::TSection* TMemIniFile::FindSection(std::string_view name) {
  auto it = FSectionIndex.find(Fold(name));
  return it == FSectionIndex.end() ? nullptr : FSections[it->second].get();
}

const TMemIniFile::TSection* TMemIniFile::FindSection(std::string_view name) const {
  auto it = FSectionIndex.find(Fold(name));
  return it == FSectionIndex.end() ? nullptr : FSections[it->second].get();
}

TMemIniFile::TSection& TMemIniFile::AddSection(std::string_view name) {
  // Headers repeated in a file therefore flow into one section, which keeps the spelling of the
  // first.
  if (auto* s = FindSection(name)) return *s;
  auto section = std::make_unique<TSection>();
  section->Name = std::string(name);
  FSectionIndex[Fold(name)] = FSections.size();
  FSections.push_back(std::move(section));
  return *FSections.back();
}

void TMemIniFile::Clear() {
  FSections.clear();
  FSectionIndex.clear();
  FModified = true;
}

void TMemIniFile::SetText(std::string_view text) {
  TStringList lines;
  lines.SetText(text);
  SetStrings(lines);
}

// Replaces all the contents. Blank lines, lines starting with ';' and entries before the first
// header are not stored, so a later UpdateFile writes the file without them.
void TMemIniFile::SetStrings(const TStringList& lines) {
  FSections.clear();
  FSectionIndex.clear();
  TSection* current = nullptr;
  for (int i = 0; i < lines.Count(); ++i) {
    std::string line = Trim(lines[i]);
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      current = &AddSection(Trim(line.substr(1, line.size() - 2)));
      continue;
    }
    if (!current) continue;
    TEntry e;
    // Splits at the first '=': "path=a=b" gives the key "path" and the value "a=b". A line without
    // one is kept as a bare key and written back without '='.
    auto eq = line.find('=');
    if (eq == std::string::npos) {
      e.Key = line;
    } else {
      e.Key = TrimRight(line.substr(0, eq));
      e.Value = TrimLeft(line.substr(eq + 1));
      e.HasValue = true;
    }
    current->Entries.push_back(std::move(e));
  }
  // Entries were appended above without touching the key indexes, so lookups work only after this.
  for (auto& s : FSections) s->Reindex(FCaseSensitive);
  FModified = true;
}

void TMemIniFile::GetStrings(TStringList& lines) const {
  lines.Clear();
  for (const auto& s : FSections) {
    lines.Add("[" + s->Name + "]");
    for (const auto& e : s->Entries) lines.Add(e.HasValue ? e.Key + "=" + e.Value : e.Key);
    lines.Add("");
  }
}

std::string TMemIniFile::GetText() const {
  TStringList lines;
  GetStrings(lines);
  return lines.Text();
}

// A missing section, a missing key and a bare key give def; "key=" has a value, the empty string,
// and returns that.
std::string TMemIniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) {
  const TSection* s = FindSection(section);
  if (!s) return std::string(def);
  auto it = s->Index.find(Fold(key));
  if (it == s->Index.end() || !s->Entries[it->second].HasValue) return std::string(def);
  return s->Entries[it->second].Value;
}

// Creates the section and the key as needed. A new entry goes to the end and moves no other, so
// one index insertion is enough and Reindex is not called. Among duplicates it changes the last,
// the one ReadString finds.
void TMemIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  TSection& s = AddSection(section);
  auto it = s.Index.find(Fold(key));
  if (it != s.Index.end()) {
    s.Entries[it->second].Value = std::string(value);
    s.Entries[it->second].HasValue = true;
  } else {
    s.Entries.push_back(TEntry{std::string(key), std::string(value), true});
    s.Index[Fold(key)] = s.Entries.size() - 1;
  }
  FModified = true;
}

void TMemIniFile::ReadSection(std::string_view section, TStringList& keys) {
  keys.Clear();
  if (const TSection* s = FindSection(section))
    for (const auto& e : s->Entries) keys.Add(e.Key);
}

void TMemIniFile::ReadSections(TStringList& sections) {
  sections.Clear();
  for (const auto& s : FSections) sections.Add(s->Name);
}

void TMemIniFile::ReadSectionValues(std::string_view section, TStringList& lines) {
  lines.Clear();
  if (const TSection* s = FindSection(section))
    for (const auto& e : s->Entries) lines.Add(e.HasValue ? e.Key + "=" + e.Value : e.Key);
}

bool TMemIniFile::SectionExists(std::string_view section) { return FindSection(section) != nullptr; }

void TMemIniFile::EraseSection(std::string_view section) {
  auto it = FSectionIndex.find(Fold(section));
  if (it == FSectionIndex.end()) return;
  FSections.erase(FSections.begin() + static_cast<long>(it->second));
  // The sections behind the erased one have moved down a place, so all stored positions are worked
  // out again.
  FSectionIndex.clear();
  for (size_t i = 0; i < FSections.size(); ++i) FSectionIndex[Fold(FSections[i]->Name)] = i;
  FModified = true;
}

// Removes the entry that the index points to, the last of any duplicates. Reindex corrects the
// shifted positions, after which an earlier duplicate is the one found.
void TMemIniFile::DeleteKey(std::string_view section, std::string_view key) {
  TSection* s = FindSection(section);
  if (!s) return;
  auto it = s->Index.find(Fold(key));
  if (it == s->Index.end()) return;
  s->Entries.erase(s->Entries.begin() + static_cast<long>(it->second));
  s->Reindex(FCaseSensitive);
  FModified = true;
}

void TMemIniFile::UpdateFile() {
  // Asked before the write, which creates the file. FModified is cleared last, so the changes
  // still count as unsaved if the write throws.
  bool exists = std::filesystem::exists(FFileName);
  // A file loaded without a mark keeps having none; a new file in a marked encoding gets it.
  bool bom = exists ? FHadBOM : FEncoding != TIniEncoding::Ansi;
  WriteTextFileAtomic(FFileName, GetText(), FEncoding, bom);
  FHadBOM = bom;
  FModified = false;
}

// Without reload the contents in memory stay, and the next UpdateFile writes them under the new
// name. With it they are replaced by those of the new file, unsaved changes included.
void TMemIniFile::Rename(std::string fileName, bool reload) {
  FFileName = std::move(fileName);
  if (reload) Load();
}

// ---- Profile INI file --------------------------------------------------------------------------

namespace {
bool IsSectionLine(const std::string& line, std::string& name) {
  std::string t = Trim(line);
  if (t.size() < 2 || t.front() != '[' || t.back() != ']') return false;
  name = Trim(t.substr(1, t.size() - 2));
  return true;
}
// Key and value of an entry line; false for comments and blank lines.
bool EntryOf(const std::string& line, std::string& key, std::string& value, bool& hasValue) {
  // Follows the same rules as TMemIniFile::SetStrings, so both classes take the same key and value
  // from a line.
  std::string t = Trim(line);
  if (t.empty() || t[0] == ';') return false;
  auto eq = t.find('=');
  hasValue = eq != std::string::npos;
  key = hasValue ? TrimRight(t.substr(0, eq)) : t;
  value = hasValue ? TrimLeft(t.substr(eq + 1)) : std::string();
  return true;
}
} // namespace

TIniFile::TIniFile(std::string fileName) { FFileName = std::move(fileName); }
TIniFile::~TIniFile() = default;

// Detects the encoding anew at each call and keeps it with the lines, so that Write can store the
// file alike. A missing file gives no lines and UTF-8 without a mark.
TIniFile::TFileText TIniFile::Read() const {
  TFileText t;
  std::string text = ReadTextFile(FFileName, TIniEncoding::Auto, t.Encoding, t.HadBOM);
  TStringList lines;
  lines.SetText(text);
  t.Lines = lines.ToVector();
  return t;
}

void TIniFile::Write(const TFileText& t) const {
  std::string text;
  // Each line ends in CR LF after a write, whatever line ends the file had before.
  for (const auto& l : t.Lines) text += l + "\r\n";
  try {
    WriteTextFileAtomic(FFileName, text, t.Encoding, t.HadBOM);
  } catch (const EIniFileException&) {
    throw; // names the file already
  } catch (const Exception& e) {
    throw EIniFileException("Unable to write to " + FFileName + ": " + e.Message());
  }
}

// Each header sets inSection anew, so all sections repeated under one name are searched. A bare
// key is passed over and the search goes on.
std::string TIniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) {
  TFileText t = Read();
  std::string current, k, v, result(def);
  bool inSection = false, hasValue;
  for (const auto& line : t.Lines) {
    if (IsSectionLine(line, current)) {
      inSection = SameText(current, section);
      continue;
    }
    if (inSection && EntryOf(line, k, v, hasValue) && hasValue && SameText(k, key)) return v; // the first wins here
  }
  return result;
}

// Looks only at the first section of that name. An existing key is replaced in its line, with the
// file's own spelling of it; otherwise the entry is inserted there. A new section is added at the
// end of the file only if none matches.
void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  TFileText t = Read();
  std::string current, k, v;
  bool hasValue;
  std::string entry = std::string(key) + "=" + std::string(value);
  for (size_t i = 0; i < t.Lines.size(); ++i) {
    if (!IsSectionLine(t.Lines[i], current) || !SameText(current, section)) continue;
    size_t insertAt = i + 1; // after the last entry of the section
    for (size_t j = i + 1; j < t.Lines.size(); ++j) {
      if (IsSectionLine(t.Lines[j], current)) break;
      if (!EntryOf(t.Lines[j], k, v, hasValue)) continue;
      if (SameText(k, key)) {
        t.Lines[j] = k + "=" + std::string(value);
        Write(t);
        return;
      }
      // Blank and comment lines do not move the place, so a new entry goes ahead of those that
      // close the section. With "[A]", "x=1", "" and "[B]" at 0 to 3, insertAt ends as 2, just
      // before the blank line.
      insertAt = j + 1;
    }
    t.Lines.insert(t.Lines.begin() + static_cast<long>(insertAt), entry);
    Write(t);
    return;
  }
  // Sets the new section apart with a blank line, unless the file is empty or already ends in one.
  if (!t.Lines.empty() && !Trim(t.Lines.back()).empty()) t.Lines.emplace_back();
  t.Lines.push_back("[" + std::string(section) + "]");
  t.Lines.push_back(entry);
  Write(t);
}

// Lists a repeated key once, at its first place, and merges sections repeated under one name.
void TIniFile::ReadSection(std::string_view section, TStringList& keys) {
  keys.Clear();
  TFileText t = Read();
  std::string current, k, v;
  bool inSection = false, hasValue;
  for (const auto& line : t.Lines) {
    if (IsSectionLine(line, current)) inSection = SameText(current, section);
    else if (inSection && EntryOf(line, k, v, hasValue) && keys.IndexOf(k) < 0) keys.Add(k);
  }
}

void TIniFile::ReadSections(TStringList& sections) {
  sections.Clear();
  TFileText t = Read();
  std::string current;
  for (const auto& line : t.Lines)
    if (IsSectionLine(line, current) && sections.IndexOf(current) < 0) sections.Add(current);
}

void TIniFile::ReadSectionValues(std::string_view section, TStringList& lines) {
  lines.Clear();
  TFileText t = Read();
  std::string current, k, v;
  bool inSection = false, hasValue;
  for (const auto& line : t.Lines) {
    if (IsSectionLine(line, current)) inSection = SameText(current, section);
    else if (inSection && EntryOf(line, k, v, hasValue)) lines.Add(hasValue ? k + "=" + v : k);
  }
}

// Drops the header and everything up to the next one, comments included, for each section of that
// name.
void TIniFile::EraseSection(std::string_view section) {
  TFileText t = Read();
  std::vector<std::string> kept;
  std::string current;
  bool skipping = false, changed = false;
  for (const auto& line : t.Lines) {
    if (IsSectionLine(line, current)) skipping = SameText(current, section);
    if (skipping) {
      changed = true;
      continue;
    }
    kept.push_back(line);
  }
  // With no match the file is neither rewritten nor created.
  if (!changed) return;
  t.Lines = std::move(kept);
  Write(t);
}

// Removes only the first matching entry, bare or with a value, and stops; a later duplicate stays
// in the file. Without a match nothing is written.
void TIniFile::DeleteKey(std::string_view section, std::string_view key) {
  TFileText t = Read();
  std::string current, k, v;
  bool inSection = false, hasValue;
  for (size_t i = 0; i < t.Lines.size(); ++i) {
    if (IsSectionLine(t.Lines[i], current)) {
      inSection = SameText(current, section);
    } else if (inSection && EntryOf(t.Lines[i], k, v, hasValue) && SameText(k, key)) {
      t.Lines.erase(t.Lines.begin() + static_cast<long>(i));
      Write(t);
      return;
    }
  }
}

} // namespace Orvel
