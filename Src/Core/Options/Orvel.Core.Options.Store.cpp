/*
 * Keeps the options of each kind in one shared in-memory image and gives stores typed access to a
 * selected section of it. SharedImage loads a file once under a file lock; typed reads end in Get,
 * typed writes in Put, and Commit writes the whole image back. Staging stores work on a private
 * image that ApplyStaged merges into a target. The image lock guards the image alone: the selected
 * section, key stack and modified flag belong to the store, so threads may share an image but not
 * a store.
 */
#include "Core/Options/Orvel.Core.Options.Store.h"

#include <charconv>
#include <filesystem>

#include "Core/Utils/Orvel.Core.Classes.FileMutex.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.h"

namespace Orvel {

namespace {

constexpr uint32_t kUserReadTimeout = TFileMutex::DefaultTimeOut;
constexpr uint32_t kMachineReadTimeout = 10000;
constexpr uint32_t kWriteTimeout = 20000;

// The arrays are indexed by TKWOptionType; the initialiser of ReadTimeouts relies on ktUser being
// 0 and ktMachine being 1.
struct TStoreState {
  std::mutex Lock; // serialises the creation of the images and the settings below
  std::shared_ptr<TKWOptionsImage> Images[2];
  std::string FileNames[2];
  uint32_t ReadTimeouts[2] = {kUserReadTimeout, kMachineReadTimeout};
  uint32_t WriteTimeout = kWriteTimeout;
};

TStoreState& State() {
  static TStoreState state;
  return state;
}

// Copies the setting and releases the lock, so a Commit waiting for its file lock does not hold up
// other users of the state.
uint32_t WriteTimeout() {
  auto& s = State();
  std::lock_guard guard(s.Lock);
  return s.WriteTimeout;
}

// A name is stored at the start of a line: it must stay on that line and must not read as a
// section header or a comment.
bool IsStorableName(std::string_view name, bool entry) {
  // Where char is signed, a UTF-8 byte such as 0xC3 would be negative without the cast and be
  // refused as below 0x20. An '=' is refused in entry names alone, because a line is split there.
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || (entry && c == '=')) return false;
  if (entry && !name.empty() && (name.front() == '[' || name.front() == ';')) return false;
  return true;
}

void CheckSectionName(const std::string& name) {
  if (!IsStorableName(name, false)) throw EKWOptionsException("Invalid option section name : " + name);
}

struct TEscape {
  std::string_view Token;
  std::string_view Text;
};
// Longest first: "{[CRLF]}" before "{[CR]}".
constexpr TEscape kEscapes[] = {{"{[CRLF]}", "\r\n"}, {"{[CR]}", "\r"}, {"{[LF]}", "\n"}};

} // namespace

// ---- Image -------------------------------------------------------------------------------------

TKWOptionsImage::TKWOptionsImage(TKWOptionType kind, std::string fileName, bool load)
    : FKind(kind), FFileName(std::move(fileName)) {
  FIni = std::make_unique<TMemIniFile>(load ? FFileName : std::string(), TIniEncoding::UTF8);
}

// ---- Value forms -------------------------------------------------------------------------------

std::string TKWOptionsStore::EscapeValue(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  // "a\r\nb" gives "a{[CRLF]}b", while "\n\r" gives "{[LF]}{[CR]}", since only a CR followed by an
  // LF forms a pair.
  for (size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n') {
      out += "{[CRLF]}";
      ++i;
    } else if (c == '\r') {
      out += "{[CR]}";
    } else if (c == '\n') {
      out += "{[LF]}";
    } else {
      out += c;
    }
  }
  return out;
}

// Scans once and never looks again at text it has produced. For "a{[lf]}b" the test at index 1
// skips the 8-character CRLF token because 7 characters remain, rejects CR, matches LF and resumes
// at index 7, giving "a\nb". A '{' that starts no token is copied unchanged.
std::string TKWOptionsStore::UnescapeValue(std::string_view stored) {
  std::string out;
  out.reserve(stored.size());
  for (size_t i = 0; i < stored.size();) {
    bool replaced = false;
    if (stored[i] == '{') {
      for (const auto& e : kEscapes) {
        if (stored.size() - i >= e.Token.size() && SameText(stored.substr(i, e.Token.size()), e.Token)) {
          out += e.Text;
          i += e.Token.size();
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += stored[i++];
  }
  return out;
}

// ---- Settings and images -----------------------------------------------------------------------

void TKWOptionsStore::SetFileName(TKWOptionType kind, const std::string& path) {
  auto& s = State();
  std::lock_guard guard(s.Lock);
  // An image already loaded keeps the path it was read from; the new path takes effect for images
  // at the next load, after ResetImages.
  s.FileNames[kind] = path;
}

std::string TKWOptionsStore::FileName(TKWOptionType kind) {
  {
    auto& s = State();
    std::lock_guard guard(s.Lock);
    if (!s.FileNames[kind].empty()) return s.FileNames[kind];
  }
  return kind == ktUser ? GetProductUserIniFileName() : GetProductIniFileName();
}

// The read timeouts matter only while SharedImage loads a file; the write timeout is fetched anew
// by each Commit to a file.
void TKWOptionsStore::SetLockTimeouts(uint32_t userReadMs, uint32_t machineReadMs, uint32_t writeMs) {
  auto& s = State();
  std::lock_guard guard(s.Lock);
  s.ReadTimeouts[ktUser] = userReadMs;
  s.ReadTimeouts[ktMachine] = machineReadMs;
  s.WriteTimeout = writeMs;
}

void TKWOptionsStore::ResetLockTimeouts() { SetLockTimeouts(kUserReadTimeout, kMachineReadTimeout, kWriteTimeout); }

// Stores that already hold an image keep it alive, so their later changes do not reach the image
// loaded afterwards.
void TKWOptionsStore::ResetImages() {
  auto& s = State();
  std::lock_guard guard(s.Lock);
  s.Images[ktUser].reset();
  s.Images[ktMachine].reset();
}

std::shared_ptr<TKWOptionsImage> TKWOptionsStore::SharedImage(TKWOptionType kind) {
  auto& s = State();
  // Held through the whole load, so two threads asking at once get the same image instead of two
  // diverging copies.
  std::lock_guard guard(s.Lock);
  if (s.Images[kind]) return s.Images[kind];
  // Repeats the choice made in FileName instead of calling it: that function locks the same
  // non-recursive mutex, which this thread already holds.
  std::string path = !s.FileNames[kind].empty() ? s.FileNames[kind]
                     : kind == ktUser          ? GetProductUserIniFileName()
                                               : GetProductIniFileName();
  TFileMutex fileLock;
  fileLock.SetTimeOut(s.ReadTimeouts[kind]);
  fileLock.Acquire(path);
  std::shared_ptr<TKWOptionsImage> image;
  try {
    std::error_code ec;
    auto folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    image = std::make_shared<TKWOptionsImage>(kind, path, true);
  } catch (...) {
    fileLock.Release();
    throw;
  }
  fileLock.Release();
  // Published only after a successful load: if anything above throws, the slot stays empty and the
  // next call tries again.
  s.Images[kind] = image;
  return image;
}

// ---- Store -------------------------------------------------------------------------------------

TKWOptionsStore::TKWOptionsStore(TKWOptionType optionType)
    : FInifile(SharedImage(optionType)), FOptionType(optionType) {}

TKWOptionsStore::TKWOptionsStore(TKWOptionType optionType, std::shared_ptr<TKWOptionsImage> image)
    : FInifile(std::move(image)), FOptionType(optionType) {}

TKWOptionsStore::~TKWOptionsStore() {
  if (!FModified) return;
  try {
    // Commit rethrows write failures, and an exception leaving a destructor would terminate the
    // process. Code that must know about a failure has to call Commit itself.
    Commit();
  } catch (...) {
    // The changes stay in the image; the next commit of this kind writes them.
  }
}

// The empty file name marks the image as staging; Commit tests for it and returns without touching
// a file.
std::shared_ptr<TKWOptionsStore> TKWOptionsStore::NewStagingStore(TKWOptionType kind) {
  return std::make_shared<TKWOptionsStore>(kind, std::make_shared<TKWOptionsImage>(kind, std::string(), false));
}

// First removes the sections erased in staging, then replaces each staged section whole, so old
// entries missing from staging disappear. A section erased and then written again passes through
// both steps and ends with the staged entries.
void TKWOptionsStore::ApplyStaged(const TKWOptionsStore& staging, TKWOptionsStore& target) {
  auto& from = *staging.FInifile;
  auto& to = *target.FInifile;
  // Takes both locks with deadlock avoidance, so calls that name the images in opposite order
  // cannot block each other.
  std::scoped_lock guard(from.Lock(), to.Lock());
  bool changed = false;
  TStringList sections;
  from.Ini().ReadSections(sections);
  for (const auto& name : from.ErasedSections) {
    if (to.Ini().SectionExists(name)) changed = true;
    to.Ini().EraseSection(name);
  }
  for (int i = 0; i < sections.Count(); ++i) {
    const std::string& section = sections[i];
    to.Ini().EraseSection(section);
    TStringList lines;
    from.Ini().ReadSectionValues(section, lines);
    // Writers always give a value, so every staged line is "name=value".
    for (int j = 0; j < lines.Count(); ++j) {
      // Splitting at the first '=' turns "A=b=c" into the entry "A" with the value "b=c". The
      // value is copied in its escaped form, so it must not go through EscapeValue again.
      const std::string& line = lines[j];
      auto eq = line.find('=');
      to.Ini().WriteString(section, line.substr(0, eq), eq == std::string::npos ? std::string() : line.substr(eq + 1));
    }
    changed = true;
  }
  if (changed) target.FModified = true;
}

std::string TKWOptionsStore::RequireSection() const {
  // Get, Put and ValueExists call this first, so having no section raises even for an empty entry
  // name, which they otherwise ignore.
  if (FSection.empty()) throw EKWOptionsException("Key Name not set!");
  return FSection;
}

void TKWOptionsStore::SelectSection(const std::string& name, bool erase) {
  CheckSectionName(name);
  FSection = name;
  // The erase changes the image at once but leaves FModified alone, so by itself it does not make
  // the destructor commit.
  if (erase && !name.empty()) {
    std::lock_guard guard(FInifile->Lock());
    FInifile->Ini().EraseSection(name);
    FInifile->ErasedSections.insert(UpperCase(name));
  }
}

void TKWOptionsStore::SetKey(const std::string& name, bool erase) { SelectSection(name, erase); }

// Nested sections join their names with '_'. With no section selected, PushKey("A") selects "A"
// and stacks nothing; PushKey("B") then stacks "A" and selects "A_B". The first PopKey returns to
// "A", the second finds the stack empty and clears the selection.
void TKWOptionsStore::PushKey(const std::string& name, bool erase) {
  if (FSection.empty()) {
    SelectSection(name, erase);
    return;
  }
  std::string next = FSection + "_" + name;
  // Checked before the stack grows, so a refused name leaves the stack and the current section as
  // they were.
  CheckSectionName(next);
  FKeyStack.push_back(FSection);
  SelectSection(next, erase);
}

void TKWOptionsStore::PopKey() {
  if (FKeyStack.empty()) {
    FSection.clear();
    return;
  }
  FSection = FKeyStack.back();
  FKeyStack.pop_back();
}

// Takes a full section name, not one relative to the current section: the child "B" of "A" is
// found as "A_B".
bool TKWOptionsStore::HasKey(const std::string& name) {
  std::lock_guard guard(FInifile->Lock());
  return FInifile->Ini().SectionExists(name);
}

void TKWOptionsStore::Commit() {
  if (FInifile->FileName().empty()) { // a staging image has no file
    FModified = false;
    return;
  }
  const std::string& path = FInifile->FileName();
  TFileMutex fileLock;
  fileLock.SetTimeOut(WriteTimeout());
  fileLock.Acquire(path);
  try {
    std::string text;
    {
      // The text is taken only once the file lock is held, so of two commits the later writer also
      // has the later snapshot. The image lock covers just this copy, leaving the image usable
      // during the disk write.
      std::lock_guard guard(FInifile->Lock());
      text = FInifile->Ini().GetText();
    }
    WriteTextFileAtomic(path, text, TIniEncoding::UTF8, true, FInifile->Kind() == ktUser ? 0600 : 0644);
  } catch (...) {
    fileLock.Release();
    throw;
  }
  fileLock.Release();
  // Reached only when the write succeeded; after a failure a set flag stays set and the destructor
  // tries again.
  FModified = false;
}

std::string TKWOptionsStore::Get(const std::string& name, bool& found) {
  std::string section = RequireSection();
  found = false;
  if (name.empty()) return {};
  std::lock_guard guard(FInifile->Lock());
  auto& ini = FInifile->Ini();
  // An entry without value reads as missing.
  static const std::string kMissing("\x01missing\x01");
  // The default doubles as a marker for a missing entry, which an empty default could not tell
  // from an empty value.
  std::string value = ini.ReadString(section, name, kMissing);
  if (value == kMissing) return {};
  found = true;
  return value;
}

void TKWOptionsStore::CheckEntryName(const std::string& name) const {
  if (!IsStorableName(name, true)) throw EKWOptionsException("Invalid option entry name : " + name);
}

void TKWOptionsStore::Put(const std::string& name, const std::string& storedValue) {
  std::string section = RequireSection();
  if (name.empty()) return;
  CheckEntryName(name);
  std::lock_guard guard(FInifile->Lock());
  FInifile->Ini().WriteString(section, name, storedValue);
  FModified = true;
}

bool TKWOptionsStore::ReadBool(const std::string& name, bool def) { return ReadInteger(name, def ? 1 : 0) != 0; }

int TKWOptionsStore::ReadInteger(const std::string& name, int def) {
  bool found;
  std::string s = Trim(Get(name, found));
  if (!found) return def;
  // Hex covers all 32 bits: "0xFF" gives 255 and "0xFFFFFFFF" gives -1. Trailing characters, as in
  // "0x1G", or a larger number, as in "0x100000000", give def. A bare "0x" is too short for this
  // branch and goes to TryStrToInt.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    unsigned long long x = 0;
    const char* first = s.data() + 2;
    const char* last = s.data() + s.size();
    auto res = std::from_chars(first, last, x, 16);
    if (res.ec == std::errc() && res.ptr == last && x <= 0xFFFFFFFFull)
      return static_cast<int>(static_cast<unsigned int>(x));
    return def;
  }
  int v;
  return TryStrToInt(s, v) ? v : def;
}

double TKWOptionsStore::ReadFloat(const std::string& name, double def) {
  bool found;
  std::string s = Get(name, found);
  double v;
  return found && !s.empty() && TryStrToFloat(s, v) ? v : def;
}

// Parses a full date and time and keeps the date part, so an entry that holds both is accepted
// too.
TDateTime TKWOptionsStore::ReadDate(const std::string& name, TDateTime def) {
  bool found;
  std::string s = Get(name, found);
  TDateTime v;
  return found && !s.empty() && TryStrToDateTime(s, v) ? DateOf(v) : def;
}

TDateTime TKWOptionsStore::ReadTime(const std::string& name, TDateTime def) {
  bool found;
  std::string s = Get(name, found);
  TDateTime v;
  return found && !s.empty() && TryStrToDateTime(s, v) ? TimeOf(v) : def;
}

TDateTime TKWOptionsStore::ReadDateTime(const std::string& name, TDateTime def) {
  bool found;
  std::string s = Get(name, found);
  TDateTime v;
  return found && !s.empty() && TryStrToDateTime(s, v) ? v : def;
}

std::string TKWOptionsStore::ReadString(const std::string& name, const std::string& def) {
  bool found;
  std::string s = Get(name, found);
  return found ? UnescapeValue(s) : def;
}

void TKWOptionsStore::ReadCurrentSectionNames(TStringList* list) {
  ORVEL_ASSERT(list != nullptr, "ReadCurrentSectionNames needs a list");
  std::string section = RequireSection();
  std::lock_guard guard(FInifile->Lock());
  FInifile->Ini().ReadSection(section, *list);
}

void TKWOptionsStore::GetSectionNames(TStringList* list) {
  ORVEL_ASSERT(list != nullptr, "GetSectionNames needs a list");
  std::lock_guard guard(FInifile->Lock());
  FInifile->Ini().ReadSections(*list);
}

bool TKWOptionsStore::ValueExists(const std::string& name) {
  std::string section = RequireSection();
  if (name.empty()) return false;
  std::lock_guard guard(FInifile->Lock());
  return FInifile->Ini().ValueExists(section, name);
}

void TKWOptionsStore::WriteBool(const std::string& name, bool value) { Put(name, value ? "1" : "0"); }
void TKWOptionsStore::WriteInteger(const std::string& name, int value) { Put(name, IntToStr(value)); }
void TKWOptionsStore::WriteFloat(const std::string& name, double value) { Put(name, FloatToStr(value)); }
void TKWOptionsStore::WriteDate(const std::string& name, TDateTime value) { Put(name, DateToStr(value)); }
void TKWOptionsStore::WriteTime(const std::string& name, TDateTime value) { Put(name, TimeToStr(value)); }
void TKWOptionsStore::WriteDateTime(const std::string& name, TDateTime value) { Put(name, DateTimeToStr(value)); }
void TKWOptionsStore::WriteString(const std::string& name, const std::string& value) { Put(name, EscapeValue(value)); }

std::string TKWOptionsStore::GetFilename() const { return FInifile ? FInifile->FileName() : std::string(); }

// ---- Factories and whole sections --------------------------------------------------------------

std::shared_ptr<IKWOptionsReader> NewOptionsReader(TKWOptionType optionType) {
  return std::make_shared<TKWOptionsStore>(optionType);
}

std::shared_ptr<IKWOptionsWriter> NewOptionsWriter(TKWOptionType optionType) {
  return std::make_shared<TKWOptionsStore>(optionType);
}

std::vector<TKWOptionEntry> ReadOptionSection(TKWOptionType kind, const std::string& section) {
  auto image = TKWOptionsStore::SharedImage(kind);
  std::lock_guard guard(image->Lock());
  TStringList lines;
  image->Ini().ReadSectionValues(section, lines);
  TStringList names;
  image->Ini().ReadSection(section, names);
  std::vector<TKWOptionEntry> entries;
  for (int i = 0; i < names.Count(); ++i) {
    TKWOptionEntry e;
    e.Name = names[i];
    // An '=' alone makes the line longer than the name: "A=" (2 against 1) has an empty value, "A"
    // has none. Using one index for both lists relies on them having the same order.
    e.HasValue = lines[i].size() > e.Name.size();
    if (e.HasValue) e.Value = TKWOptionsStore::UnescapeValue(image->Ini().ReadString(section, e.Name, ""));
    entries.push_back(std::move(e));
  }
  return entries;
}

void WriteOptionSection(TKWOptionType kind, const std::string& section, const std::vector<TKWOptionEntry>& entries) {
  TKWOptionsStore store(kind);
  store.SetKey(section, true);
  for (const auto& e : entries) store.WriteString(e.Name, e.Value);
  // Commits explicitly because the erase alone does not set FModified: with an empty list the
  // destructor would write nothing. A failed write also reaches the caller this way.
  store.Commit();
}

} // namespace Orvel
