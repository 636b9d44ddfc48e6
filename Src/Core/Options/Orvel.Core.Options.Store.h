#pragma once
// The options store: each option file is read once per process into an in-memory image that every
// store of that kind shares; a store selects a section, reads and writes typed values, and writes
// the whole image back when it is committed (or released with writes pending).
//
// File format: UTF-8 with a byte-order mark, CR LF line ends, "[Section]" headers, "Name=Value"
// entries. A value never spans lines: CR LF is stored as "{[CRLF]}", a lone CR as "{[CR]}" and a
// lone LF as "{[LF]}" (all read back in any letter case), so a value can never add a line or a
// section to the file. Names that cannot be stored on one line are refused.
//
// A commit holds the file lock, writes a temporary file beside the option file and renames it over
// it, so a crash leaves the old or the new file. It writes this process's image as it is: changes
// another process made to the file since this process read it are overwritten. A new per-user file
// gets mode 0600, a new machine-wide file 0644.
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Core/Options/Orvel.Core.Options.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.IniFiles.h"

namespace Orvel {

// The in-memory image of one option file. Every access holds Lock.
class TKWOptionsImage {
public:
  TKWOptionsImage(TKWOptionType kind, std::string fileName, bool load);
  TKWOptionType Kind() const { return FKind; }
  const std::string& FileName() const { return FFileName; }
  std::recursive_mutex& Lock() { return FLock; }
  TMemIniFile& Ini() { return *FIni; }
  // Sections erased through this image (kept for a staging image, whose erasures are applied to
  // the shared image with its sections).
  std::set<std::string> ErasedSections; // upper-cased

private:
  TKWOptionType FKind;
  std::string FFileName;
  std::recursive_mutex FLock;
  std::unique_ptr<TMemIniFile> FIni;
};

class TKWOptionsStore : public virtual IKWOptionsReader, public virtual IKWOptionsWriter {
public:
  explicit TKWOptionsStore(TKWOptionType optionType);
  // A store on a given image (a staging image of the option list).
  TKWOptionsStore(TKWOptionType optionType, std::shared_ptr<TKWOptionsImage> image);
  ~TKWOptionsStore() override;

  void SetKey(const std::string& name, bool erase) override;
  void PushKey(const std::string& name, bool erase) override;
  void PopKey() override;
  TKWOptionType GetOptionType() const override { return FOptionType; }
  bool HasKey(const std::string& name) override;
  void Commit() override;

  bool ReadBool(const std::string& name, bool def) override;
  TDateTime ReadDate(const std::string& name, TDateTime def) override;
  TDateTime ReadDateTime(const std::string& name, TDateTime def) override;
  double ReadFloat(const std::string& name, double def) override;
  int ReadInteger(const std::string& name, int def) override;
  std::string ReadString(const std::string& name, const std::string& def) override;
  TDateTime ReadTime(const std::string& name, TDateTime def) override;
  void ReadCurrentSectionNames(TStringList* list) override;
  void GetSectionNames(TStringList* list) override;
  bool ValueExists(const std::string& name) override;

  void WriteBool(const std::string& name, bool value) override;
  void WriteDate(const std::string& name, TDateTime value) override;
  void WriteDateTime(const std::string& name, TDateTime value) override;
  void WriteFloat(const std::string& name, double value) override;
  void WriteInteger(const std::string& name, int value) override;
  void WriteString(const std::string& name, const std::string& value) override;
  void WriteTime(const std::string& name, TDateTime value) override;
  std::string GetFilename() const override;

  const std::string& CurrentSection() const { return FSection; }
  bool Modified() const { return FModified; }

  // ---- Process-wide settings (tests point the files at temporary folders) ----
  // The path of the file of a kind; empty goes back to the product's location.
  static void SetFileName(TKWOptionType kind, const std::string& path);
  static std::string FileName(TKWOptionType kind);
  // Lock waits: first read of the user file (40000 ms), of the machine file (10000 ms), and every
  // write-back (20000 ms).
  static void SetLockTimeouts(uint32_t userReadMs, uint32_t machineReadMs, uint32_t writeMs);
  static void ResetLockTimeouts();
  // Drops both images without writing them: the next store reads its file again.
  static void ResetImages();
  // The shared image of a kind, read from its file on first use.
  static std::shared_ptr<TKWOptionsImage> SharedImage(TKWOptionType kind);

  // A store on a new, empty image that is never written to a file: the option list saves each
  // option object there first and applies the result to the shared image only when the object
  // saved without failing.
  static std::shared_ptr<TKWOptionsStore> NewStagingStore(TKWOptionType kind);
  // Replaces, in the shared image of the staging store's kind, every section the staging store
  // erased or wrote by the staged one. Marks `target` modified when anything changed.
  static void ApplyStaged(const TKWOptionsStore& staging, TKWOptionsStore& target);

  // The value forms of the file.
  static std::string EscapeValue(std::string_view value);
  static std::string UnescapeValue(std::string_view stored);

private:
  std::string RequireSection() const;
  void CheckEntryName(const std::string& name) const;
  void Put(const std::string& name, const std::string& storedValue);
  std::string Get(const std::string& name, bool& found);
  void SelectSection(const std::string& name, bool erase);

  std::shared_ptr<TKWOptionsImage> FInifile;
  std::string FSection;
  TKWOptionType FOptionType;
  std::vector<std::string> FKeyStack; // most recent last
  bool FModified = false;
};

// Reading and writing whole sections of name/value entries (the package lists "KnownPackages",
// "DisabledPackages" and "RemovedActionDefPackages" are kept this way).
struct TKWOptionEntry {
  std::string Name;
  std::string Value;
  bool HasValue = false;
};
// The entries of a section of the file of a kind, in file order (a name that occurs twice is
// listed twice; its value is the later one's). An empty list when the section does not exist.
std::vector<TKWOptionEntry> ReadOptionSection(TKWOptionType kind, const std::string& section);
// Replaces the section by the entries and commits the file.
void WriteOptionSection(TKWOptionType kind, const std::string& section, const std::vector<TKWOptionEntry>& entries);

// The sections of the package lists.
inline constexpr const char* KnownPackagesSection = "KnownPackages";                   // machine file
inline constexpr const char* DisabledPackagesSection = "DisabledPackages";             // user file
inline constexpr const char* RemovedActionDefPackagesSection = "RemovedActionDefPackages"; // machine file

} // namespace Orvel
