#pragma once
// INI files. TMemIniFile loads a whole file, answers from memory and writes back on request
// (the option store keeps one per option file). TIniFile reads and writes each value directly in
// the file, keeping every other line of it (comments, blank lines) as it was.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

ORVEL_DECLARE_EXCEPTION(EIniFileException, Exception);

// The text encoding of an INI file. Ansi is the system's ANSI code page (Windows-1252).
enum class TIniEncoding { Auto, Ansi, UTF8, UTF16LE, UTF16BE };

// The typed reads and writes shared by both kinds, over ReadString/WriteString.
class TCustomIniFile {
public:
  virtual ~TCustomIniFile();
  virtual std::string ReadString(std::string_view section, std::string_view key, std::string_view def) = 0;
  virtual void WriteString(std::string_view section, std::string_view key, std::string_view value) = 0;
  virtual void ReadSection(std::string_view section, TStringList& keys) = 0;
  virtual void ReadSections(TStringList& sections) = 0;
  virtual void ReadSectionValues(std::string_view section, TStringList& lines) = 0;
  virtual void EraseSection(std::string_view section) = 0;
  virtual void DeleteKey(std::string_view section, std::string_view key) = 0;
  virtual void UpdateFile() = 0;
  virtual bool SectionExists(std::string_view section);
  virtual bool ValueExists(std::string_view section, std::string_view key);

  // "0x" (any case, more than two characters) or "$" is hexadecimal; unreadable gives the default.
  int ReadInteger(std::string_view section, std::string_view key, int def);
  void WriteInteger(std::string_view section, std::string_view key, int value);
  bool ReadBool(std::string_view section, std::string_view key, bool def);
  void WriteBool(std::string_view section, std::string_view key, bool value); // "1" / "0"
  double ReadFloat(std::string_view section, std::string_view key, double def);
  void WriteFloat(std::string_view section, std::string_view key, double value);
  TDateTime ReadDate(std::string_view section, std::string_view key, TDateTime def);
  void WriteDate(std::string_view section, std::string_view key, TDateTime value);
  TDateTime ReadTime(std::string_view section, std::string_view key, TDateTime def);
  void WriteTime(std::string_view section, std::string_view key, TDateTime value);
  TDateTime ReadDateTime(std::string_view section, std::string_view key, TDateTime def);
  void WriteDateTime(std::string_view section, std::string_view key, TDateTime value);
  // Bytes as two hexadecimal digits each.
  std::vector<uint8_t> ReadBinary(std::string_view section, std::string_view key);
  void WriteBinary(std::string_view section, std::string_view key, const std::vector<uint8_t>& bytes);
  // The sections below `section` ("A\B" gives "B"; "A\B\C" only with `recurse`, as "B\C").
  void ReadSubSections(std::string_view section, TStringList& names, bool recurse);

  const std::string& FileName() const { return FFileName; }

protected:
  std::string FFileName;
};

class TMemIniFile : public TCustomIniFile {
public:
  explicit TMemIniFile(std::string fileName, TIniEncoding encoding = TIniEncoding::Auto, bool caseSensitive = false);
  ~TMemIniFile() override;

  std::string ReadString(std::string_view section, std::string_view key, std::string_view def) override;
  void WriteString(std::string_view section, std::string_view key, std::string_view value) override;
  void ReadSection(std::string_view section, TStringList& keys) override;
  void ReadSections(TStringList& sections) override;
  void ReadSectionValues(std::string_view section, TStringList& lines) override;
  void EraseSection(std::string_view section) override;
  void DeleteKey(std::string_view section, std::string_view key) override;
  bool SectionExists(std::string_view section) override;
  // Writes the whole image (through a temporary file and a rename).
  void UpdateFile() override;
  void Clear();
  void Rename(std::string fileName, bool reload);
  void GetStrings(TStringList& lines) const;
  void SetStrings(const TStringList& lines);
  // Parses a text as the content of the file (lines split at CR, LF or CR LF).
  void SetText(std::string_view text);
  std::string GetText() const; // the write-back form
  bool Modified() const { return FModified; }
  TIniEncoding Encoding() const { return FEncoding; }
  bool AutoSave = false;

private:
  struct TEntry {
    std::string Key;
    std::string Value;
    bool HasValue = false;
  };
  struct TSection {
    std::string Name;
    std::vector<TEntry> Entries;
    std::unordered_map<std::string, size_t> Index; // key -> last entry
    void Reindex(bool caseSensitive);
  };
  TSection* FindSection(std::string_view name);
  const TSection* FindSection(std::string_view name) const;
  TSection& AddSection(std::string_view name);
  std::string Fold(std::string_view s) const;
  void Load();

  std::vector<std::unique_ptr<TSection>> FSections;
  std::unordered_map<std::string, size_t> FSectionIndex;
  TIniEncoding FEncoding;
  bool FHadBOM = false;
  bool FCaseSensitive;
  bool FModified = false;
};

// Each call reads the file and each write rewrites it at once, keeping its other lines.
class TIniFile : public TCustomIniFile {
public:
  explicit TIniFile(std::string fileName);
  ~TIniFile() override;
  std::string ReadString(std::string_view section, std::string_view key, std::string_view def) override;
  void WriteString(std::string_view section, std::string_view key, std::string_view value) override;
  void ReadSection(std::string_view section, TStringList& keys) override;
  void ReadSections(TStringList& sections) override;
  void ReadSectionValues(std::string_view section, TStringList& lines) override;
  void EraseSection(std::string_view section) override;
  void DeleteKey(std::string_view section, std::string_view key) override;
  void UpdateFile() override {}

private:
  struct TFileText {
    std::vector<std::string> Lines;
    TIniEncoding Encoding = TIniEncoding::Ansi;
    bool HadBOM = false;
  };
  TFileText Read() const;
  void Write(const TFileText& text) const;
};

// Reads a whole text file as UTF-8 text. A requested encoding decodes it (its byte-order mark
// skipped); Auto takes the byte-order mark, else the ANSI code page. Reports what was used.
std::string ReadTextFile(const std::string& fileName, TIniEncoding requested, TIniEncoding& found, bool& hadBOM);
// Writes text through a temporary file in the same folder and a rename, in the encoding. An
// existing file keeps its mode; a new one gets `newFileMode`.
void WriteTextFileAtomic(const std::string& fileName, std::string_view text, TIniEncoding encoding, bool withBOM,
                         unsigned newFileMode = 0644);

} // namespace Orvel
