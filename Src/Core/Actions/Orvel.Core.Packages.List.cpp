/*
 * Holds the known, disabled and removed packages in memory and moves them between the option files
 * and three vectors. Files are matched ignoring letter case, and a package's state is derived by
 * looking its name up in the disabled names, not from a flag on its entry. Each list from
 * GetPackagesList is separate, so a change reaches another one only through SavePackageLists and a
 * later LoadPackageLists.
 */
#include "Core/Actions/Orvel.Core.Packages.List.h"

#include <algorithm>
#include <unistd.h>

#include "Core/Options/Orvel.Core.Options.Store.h"
#include "Core/Utils/Orvel.Core.Classes.WeakReference.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Path.h"

namespace Orvel {

IKWPackagesList::~IKWPackagesList() = default;

std::string PackageFileName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The two parts are joined without a separator, so the program folder has to end in "/". An empty
// path stays empty instead of turning into the folder itself.
std::string NormalizePackagePath(const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  return TPathUtils::GetAppPath() + path;
}

namespace {

// Searches the file name only, so a dot in a folder does not count: "/opt/my.dir/tool" has no
// extension, "/opt/Tool.KWAP" gives ".kwap".
std::string ExtensionOf(const std::string& path) {
  const std::string name = PackageFileName(path);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : LowerCase(name.substr(dot));
}

bool IsKwap(const std::string& path) { return ExtensionOf(path) == ".kwap"; }

int IndexOfText(const std::vector<std::string>& list, const std::string& text) {
  for (size_t i = 0; i < list.size(); ++i)
    if (SameText(list[i], text)) return static_cast<int>(i);
  return -1;
}

// The position in FKnown is the index callers pass in, and deleting an entry moves the later ones
// down by one. FDisabled and FRemoved are searched by file name, without a folder.
class TKWPackagesList : public TWeakReferencedObject, public virtual IKWPackagesList {
public:
  // The known packages must come first, because DisablePackage ignores a file that is not known
  // yet. Entries are appended to what is already there, so this expects an empty list.
  void LoadPackageLists() override {
    for (const auto& e : ReadOptionSection(ktMachine, KnownPackagesSection))
      AddPackage(e.Name, e.HasValue ? e.Value : e.Name, true);
    for (const auto& e : ReadOptionSection(ktUser, DisabledPackagesSection)) DisablePackage(e.Name);
    // A removed name is kept only while a file of that name is still found in the program folder;
    // otherwise the entry is dropped, and the next save leaves it out.
    for (const auto& e : ReadOptionSection(ktMachine, RemovedActionDefPackagesSection))
      if (::access(NormalizePackagePath(e.Name).c_str(), F_OK) == 0) FRemoved.push_back(e.Name);
  }

  void SavePackageLists() override {
    const std::string folder = TPathUtils::GetAppPath();
    std::vector<TKWOptionEntry> known;
    for (const auto& k : FKnown) {
      std::string path = k.Path;
      // The path must be longer than the folder, so the rest is never empty. With the folder
      // "/opt/app/", "/opt/app/p.kwapx" is written as "p.kwapx", and loading puts the folder back
      // in front.
      if (path.size() > folder.size() && SameText(path.substr(0, folder.size()), folder)) path = path.substr(folder.size());
      known.push_back({path, k.Description, true});
    }
    WriteOptionSection(ktMachine, KnownPackagesSection, known);
    WriteOptionSection(ktUser, DisabledPackagesSection, NamesOnly(FDisabled));
    WriteOptionSection(ktMachine, RemovedActionDefPackagesSection, NamesOnly(FRemoved));
  }

  std::string GetDescription(int index) override { return Known(index).Description; }
  std::string GetPackageFile(int index) override { return Known(index).Path; }
  int GetPackageCount() override { return static_cast<int>(FKnown.size()); }

  // Adding a package takes back its earlier removal. There is no check for an existing entry, so
  // callers that want no duplicates ask KnownPackageIndex first, as EnablePackage does.
  void AddPackage(const std::string& file, const std::string& description, bool enabled) override {
    const std::string path = NormalizePackagePath(file);
    const std::string name = PackageFileName(path);
    std::erase_if(FRemoved, [&](const std::string& r) { return SameText(r, name); });
    FKnown.push_back({path, description});
    if (!enabled) FDisabled.push_back(name);
  }

  void DeletePackage(int index) override {
    // Copied, not referenced, since the entry is erased on the next line while the path is still
    // needed below. Known also throws on a bad index before the erase can use it.
    const std::string path = Known(index).Path;
    FKnown.erase(FKnown.begin() + index);
    // Remembers that the user took this package out, which IsRemovedActionDefPackage reports until
    // the package is added again.
    if (IsActionDefPackage(path)) FRemoved.push_back(PackageFileName(path));
    if (int d = DisabledIndex(path); d >= 0) FDisabled.erase(FDisabled.begin() + d);
  }

  void EnablePackage(const std::string& file) override {
    // Enabling an unknown file adds it, with the given text as its description too.
    if (KnownPackageIndex(file) < 0) {
      AddPackage(file, file, true);
      return;
    }
    if (int d = DisabledIndex(file); d >= 0) FDisabled.erase(FDisabled.begin() + d);
  }

  void DisablePackage(const std::string& file) override {
    const int index = KnownPackageIndex(file);
    if (index < 0 || DisabledIndex(file) >= 0) return;
    // Stores the name of the entry found, not the text passed in, as the two can differ: "a.kwap"
    // may have matched a known "a.kwapx".
    FDisabled.push_back(PackageFileName(FKnown[static_cast<size_t>(index)].Path));
  }

  // Goes through DeletePackage so that action-definition packages are also noted as removed and
  // disabled names are cleaned up.
  void ClearPackages() override {
    while (!FKnown.empty()) DeletePackage(0);
  }

  bool GetEnabled(int index) override { return DisabledIndex(Known(index).Path) < 0; }
  bool IsPackageEnabled(const std::string& file) override { return KnownPackageIndex(file) >= 0 && DisabledIndex(file) < 0; }
  bool IsKnownPackage(const std::string& file) override { return KnownPackageIndex(file) >= 0; }

  // Tries the full path, then the ".kwapx" form of a ".kwap" file, so "/p/a.kwap" finds a known
  // "/p/a.kwapx". The closing loop compares the text as passed and overrides an index found
  // before; a text containing "/" cannot match there and keeps the earlier result.
  int KnownPackageIndex(const std::string& file) override {
    const std::string path = NormalizePackagePath(file);
    int index = KnownIndexOfPath(path);
    if (index < 0) index = KnownIndexOfPath(PackageFileName(path));
    if (index < 0 && IsKwap(path)) index = KnownIndexOfPath(path + "x");
    // A bare file name as passed finds the first entry of that name in any folder.
    for (size_t i = 0; i < FKnown.size(); ++i)
      if (SameText(PackageFileName(FKnown[i].Path), file)) return static_cast<int>(i);
    return index;
  }

  bool IsRemovedActionDefPackage(const std::string& file) override {
    return IndexOfText(FRemoved, PackageFileName(file)) >= 0;
  }

  void AddRemovedActionDefPAckage(const std::string& file) override {
    for (size_t i = 0; i < FKnown.size(); ++i)
      if (SameText(FKnown[i].Path + "=" + FKnown[i].Description, file)) {
        FKnown.erase(FKnown.begin() + static_cast<long>(i));
        break;
      }
    FRemoved.push_back(PackageFileName(file));
  }

private:
  struct TKnown {
    std::string Path;
    std::string Description;
  };

  // The range check for all access by index; DeletePackage relies on it before its iterator
  // arithmetic.
  const TKnown& Known(int index) const {
    if (index < 0 || index >= static_cast<int>(FKnown.size())) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return FKnown[static_cast<size_t>(index)];
  }

  int KnownIndexOfPath(const std::string& path) const {
    for (size_t i = 0; i < FKnown.size(); ++i)
      if (SameText(FKnown[i].Path, path)) return static_cast<int>(i);
    return -1;
  }

  // A file is disabled under its file name, under the program folder and its text, or for a
  // ".kwap" file under its ".kwapx" form.
  int DisabledIndex(const std::string& file) const {
    int index = IndexOfText(FDisabled, PackageFileName(file));
    if (index < 0) index = IndexOfText(FDisabled, TPathUtils::GetAppPath() + file);
    if (index < 0 && IsKwap(file)) index = IndexOfText(FDisabled, file + "x");
    return index;
  }

  // The value is left empty because loading reads only the names of these two sections.
  static std::vector<TKWOptionEntry> NamesOnly(const std::vector<std::string>& names) {
    std::vector<TKWOptionEntry> entries;
    for (const auto& n : names) entries.push_back({n, "", true});
    return entries;
  }

  std::vector<TKnown> FKnown;
  std::vector<std::string> FDisabled;
  std::vector<std::string> FRemoved;
};

} // namespace

bool IsActionDefPackage(const std::string& path) {
  const std::string ext = ExtensionOf(path);
  return ext == ".kwap" || ext == ".kwapx" || ext == ".pkg";
}

std::shared_ptr<IKWPackagesList> GetPackagesList() { return MakeObject<TKWPackagesList>(); }

} // namespace Orvel
