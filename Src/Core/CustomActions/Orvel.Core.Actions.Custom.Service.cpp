#include "Core/CustomActions/Orvel.Core.Actions.Custom.Service.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "Core/CustomActions/Orvel.Core.Actions.Custom.BaseUserAction.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.ComAction.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.ContextServer.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.Register.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.Utils.h"
#include "Core/Actions/Orvel.Core.Packages.List.h"
#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Core/Orvel.Core.IoC.Register.h"
#include "Core/Orvel.Core.IoC.h"
#include "Core/Orvel.Core.StartupTrace.h"
#include "Core/ProjectObjects/Orvel.Core.PropertySets.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Bitmap.h"
#include "Core/Utils/Orvel.Core.Utils.Crypto.h"
#include "Core/Utils/Orvel.Core.Utils.Files.h"

namespace Orvel {

namespace {

namespace fs = std::filesystem;

uint32_t Le32(const std::string& b, size_t at) {
  if (at + 4 > b.size()) throw Exception("Truncated bitmap");
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
         uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t Le16(const std::string& b, size_t at) {
  if (at + 2 > b.size()) throw Exception("Truncated bitmap");
  return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

// The file form of an uncompressed Windows bitmap (1, 4, 8, 24 or 32 bits a pixel) as the
// image list keeps it.
class TBmpImage : public IStreamPersist {
public:
  TKWBitmap Image;
  void SaveToStream(TStream&) const override { throw ENotImplemented("Saving bitmaps is not supported"); }
  void LoadFromStream(TStream& stream) override {
    std::string b(static_cast<size_t>(stream.Size() - stream.Position()), '\0');
    if (!b.empty()) stream.ReadBuffer(b.data(), static_cast<int64_t>(b.size()));
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') throw Exception("Bitmap image is not valid");
    const uint32_t offset = Le32(b, 10), infoSize = Le32(b, 14);
    const int width = static_cast<int32_t>(Le32(b, 18)), rawHeight = static_cast<int32_t>(Le32(b, 22));
    const int bpp = Le16(b, 28);
    const uint32_t compression = Le32(b, 30);
    const int height = rawHeight < 0 ? -rawHeight : rawHeight;
    if (width <= 0 || height <= 0 || width > 256 || height > 256 || (compression != 0 && compression != 3))
      throw Exception("Bitmap image is not valid");
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) throw Exception("Bitmap image is not valid");
    uint32_t colours = Le32(b, 46);
    if (bpp <= 8 && colours == 0) colours = 1u << bpp;
    const size_t palette = 14 + infoSize;
    const size_t stride = ((size_t(width) * bpp + 31) / 32) * 4;
    Image = TKWBitmap::Blank(width, height);
    for (int y = 0; y < height; ++y) {
      const size_t row = offset + stride * size_t(rawHeight < 0 ? y : height - 1 - y);
      if (row + stride > b.size()) throw Exception("Truncated bitmap");
      for (int x = 0; x < width; ++x) {
        uint32_t argb;
        if (bpp >= 24) {
          const size_t p = row + size_t(x) * (bpp / 8);
          argb = 0xFF000000u | uint32_t(uint8_t(b[p + 2])) << 16 | uint32_t(uint8_t(b[p + 1])) << 8 | uint8_t(b[p]);
        } else {
          const size_t bit = size_t(x) * bpp;
          const int shift = 8 - bpp - int(bit % 8);
          const uint32_t index = (uint8_t(b[row + bit / 8]) >> shift) & ((1u << bpp) - 1);
          if (index >= colours) throw Exception("Bitmap image is not valid");
          const size_t p = palette + index * 4;
          if (p + 4 > b.size()) throw Exception("Truncated bitmap");
          argb = 0xFF000000u | uint32_t(uint8_t(b[p + 2])) << 16 | uint32_t(uint8_t(b[p + 1])) << 8 | uint8_t(b[p]);
        }
        Image.Pixels[size_t(y) * width + x] = argb;
      }
    }
  }
};

// The 16 x 16 icon of a definition from its hexadecimal text; anything that does not give one
// leaves an empty 16 x 16 bitmap.
std::shared_ptr<TKWBitmap> IconFromText(const std::string& text) {
  auto icon = std::make_shared<TKWBitmap>(TKWBitmap::Blank(16, 16));
  if (text.empty()) return icon;
  try {
    TBmpImage image;
    TBitmapUtils::SetBitmapFromString(text, image);
    if (image.Image.Width == 16 && image.Image.Height == 16) *icon = image.Image;
  } catch (const Exception&) {
  }
  return icon;
}

int FindEntry(const std::vector<std::pair<std::string, std::shared_ptr<IKWUserActionPackageDef>>>& packages,
              const std::string& fileName) {
  for (size_t i = 0; i < packages.size(); ++i)
    if (SameText(packages[i].first, fileName)) return static_cast<int>(i);
  return -1;
}

std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ';');)
    if (!Trim(item).empty()) out.push_back(Trim(item));
  return out;
}

// "*.kwap?" as the file systems of the package folders match it: ".kwap" and one more
// character or none.
bool MatchesPackagePattern(const std::string& name) {
  const std::string lower = LowerCase(name);
  const size_t dot = lower.rfind(".kwap");
  return dot != std::string::npos && dot > 0 && lower.size() - dot <= 6;
}

// One batch of registrations for the action service's observers, ended however the work ends.
class TRegistrationBatch {
public:
  TRegistrationBatch() : FReg(CustomActionRegister()) { FReg->BeginCustomActionRegistration(); }
  ~TRegistrationBatch() { FReg->EndCustomActionRegistration(); }
  TRegistrationBatch(const TRegistrationBatch&) = delete;
  TRegistrationBatch& operator=(const TRegistrationBatch&) = delete;

private:
  std::shared_ptr<ICoreCustomActionRegister> FReg;
};

std::shared_ptr<IKWUserActionPackageDef> NewPackage() { return TCustomActionPackageDef::NewActionPackageDef(""); }

} // namespace

// Another instance of the services answers other definitions.
TKWCustomActionServices::TKWCustomActionServices() { NoteCustomDefinitionsChanged(); }
TKWCustomActionServices::~TKWCustomActionServices() { NoteCustomDefinitionsChanged(); }

int TKWCustomActionServices::GetCustomActionCount() const {
  std::shared_lock guard(FLock);
  return static_cast<int>(FActionIndex.size());
}

void TKWCustomActionServices::SetPackageErrorCallback(const TPackageLoadErrorCallback& callback) {
  std::unique_lock guard(FLock);
  FPackageErrorCallback = callback;
}

void TKWCustomActionServices::SetPackageFeedbackCallback(const TPackageLoadFeedbackProc& callback) {
  std::unique_lock guard(FLock);
  FPackageFeedbackCallback = callback;
}

bool TKWCustomActionServices::HasErrorCallback() const {
  std::shared_lock guard(FLock);
  return static_cast<bool>(FPackageErrorCallback);
}

void TKWCustomActionServices::ReportError(TPackageErrorReason reason, const std::string& packageName,
                                          const std::string& text) const {
  TPackageLoadErrorCallback callback;
  {
    std::shared_lock guard(FLock);
    callback = FPackageErrorCallback;
  }
  if (callback) callback(reason, packageName, text);
}

void TKWCustomActionServices::Feedback(const std::string& text) const {
  TPackageLoadFeedbackProc callback;
  {
    std::shared_lock guard(FLock);
    callback = FPackageFeedbackCallback;
  }
  if (callback) callback(text);
}

void TKWCustomActionServices::LoadActionPackages(const std::string& folder, bool isIDE, bool showFileNames,
                                                 const std::string& exclusiveList) {
  std::lock_guard host(FHostLock);
  // Found packages are recorded by their full path: a folder given relative to the working
  // folder would be read against the program's folder next time.
  std::string dir = folder;
  if (!dir.empty()) {
    std::error_code ec;
    if (fs::path full = fs::absolute(dir, ec); !ec) dir = full.lexically_normal().string();
  }
  if (dir.empty() || dir.back() != '/') dir += '/';
  TRegistrationBatch batch;

  std::shared_ptr<IKWPackagesList> list;
  std::vector<std::string> candidates;
  if (!exclusiveList.empty()) {
    candidates = SplitList(exclusiveList);
  } else {
    list = GetPackagesList();
    list->LoadPackageLists();
    for (int i = 0; i < list->GetPackageCount(); ++i)
      if (list->GetEnabled(i)) candidates.push_back(list->GetPackageFile(i));
  }

  std::vector<std::string> removed;
  for (const auto& file : candidates) {
    if (!IsActionDefPackage(file)) continue;
    std::error_code ec;
    if (fs::is_regular_file(file, ec)) {
      std::string display = PackageFileName(file);
      if (list) {
        const int index = list->KnownPackageIndex(file);
        if (index >= 0) display = list->GetDescription(index);
      }
      Feedback(showFileNames ? "Loading : " + file : "Loading : " + display + "...");
      LoadPackageFile(file, isIDE, display);
    } else if (struct stat st {}; ::stat(file.c_str(), &st) == 0) {
      // There, but a FIFO, a device or a folder: never opened, and it stays listed.
      ReportError(erLoadingError, file, "not a regular file (it is " + TFileInfo::NonRegularKind(st.st_mode) + ")");
    } else if (HasErrorCallback()) {
      ReportError(erCustomErrorMessage, file,
                  "WARNING : Package file " + file + " not found." +
                      (FRecordsPackageChanges ? " This package has been removed from the Package Manager." : ""));
      removed.push_back(file);
    }
  }

  if (!list) return;
  bool changed = false;
  for (const auto& file : removed) {
    const int index = list->KnownPackageIndex(file);
    if (index >= 0) {
      list->DeletePackage(index);
      changed = true;
    }
  }
  std::vector<std::string> found;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), stop; !ec && it != stop; it.increment(ec))
    if (it->is_regular_file(ec) && MatchesPackagePattern(it->path().filename().string())) found.push_back(it->path().string());
  std::sort(found.begin(), found.end());
  for (const auto& path : found) {
    const std::string name = PackageFileName(path);
    if (list->KnownPackageIndex(path) != -1 || list->KnownPackageIndex(name) != -1) continue;
    // A name the user removed in the editor stays removed there; a run loads what its folder
    // holds, and a package that was only missing at its old place is never kept out by that.
    const bool missingHere = std::any_of(removed.begin(), removed.end(),
                                         [&](const std::string& file) { return SameText(PackageFileName(file), name); });
    if (isIDE && !missingHere && list->IsRemovedActionDefPackage(name)) continue;
    Feedback("Loading new package from " + path + "...");
    if (auto package = LoadPackageFile(path, isIDE, "")) {
      list->AddPackage(path, package->GetName(), true);
      changed = true;
    }
  }
  if (changed && FRecordsPackageChanges) try {
      list->SavePackageLists();
    } catch (const Exception&) {
    }
}

std::shared_ptr<IKWUserActionPackageDef> TKWCustomActionServices::LoadPackageFile(const std::string& fileName, bool isIDE,
                                                                                  const std::string& displayName) {
  std::shared_ptr<IKWUserActionPackageDef> package;
  std::string error;
  try {
    package = NewPackage();
    if (package->LoadFromFile(fileName, error)) {
      RegisterPackage(package, isIDE, displayName);
      error.clear();
    } else {
      package = nullptr;
    }
  } catch (const Exception& e) {
    error = e.what();
    package = nullptr;
  }
  if (!error.empty()) ReportError(erLoadingError, fileName, error);
  return package;
}

bool TKWCustomActionServices::RegisterActionClass(const std::shared_ptr<IKWUserActionDef>& action, const std::string& file) {
  const TClassInfo* cls = CustomActionClasses[action->GetActionImplType()];
  if (!cls) return false;
  TCustomActionRegoRec rec;
  rec.Name = action->GetActionName();
  rec.Category = action->GetCategory();
  rec.Package = file;
  rec.ActionClass = cls;
  rec.Bitmap = IconFromText(action->GetIconString());
  rec.CustomActionID = action->GetActionID();
  rec.SerializeAs = action->GetSerializeAs();
  rec.SearchKeyWords = action->GetSearchKeyWords();
  CustomActionRegister()->RegisterCustomAction(rec);
  return true;
}

void TKWCustomActionServices::RegisterActionsOfImplType(TKWUserActionImplType implType) {
  std::lock_guard host(FHostLock);
  std::vector<std::pair<std::shared_ptr<IKWUserActionDef>, std::string>> found;
  {
    std::shared_lock guard(FLock);
    for (const auto& [file, package] : FPackages)
      for (int i = 0; i < package->GetActionCount(); ++i) {
        auto action = package->GetAction(i);
        auto owner = FActionIndex.find(LowerCase(action->GetActionID()));
        if (action->GetActionImplType() == implType && owner != FActionIndex.end() && owner->second == file)
          found.emplace_back(action, file);
      }
  }
  if (found.empty()) return;
  TRegistrationBatch batch;
  for (const auto& [action, file] : found) RegisterActionClass(action, file);
}

std::vector<std::string> TKWCustomActionServices::SerializeNamesOfImplType(TKWUserActionImplType implType) const {
  std::vector<std::string> names;
  std::shared_lock guard(FLock);
  for (const auto& entry : FPackages)
    for (int i = 0; i < entry.second->GetActionCount(); ++i)
      if (auto action = entry.second->GetAction(i); action->GetActionImplType() == implType)
        names.push_back(LowerCase(action->GetSerializeAs()));
  return names;
}

void TKWCustomActionServices::RegisterPackage(std::shared_ptr<IKWUserActionPackageDef>& package, bool isIDE,
                                              const std::string& displayName) {
  const std::string file = package->GetFileName();
  {
    std::unique_lock guard(FLock);
    FPackages.emplace_back(file, package);
  }
  NoteCustomDefinitionsChanged();
  if (const std::string bpl = package->GetAssociatedBPL(); !bpl.empty()) {
    try {
      fs::path path(bpl);
      if (path.is_relative() && !file.empty()) path = fs::path(file).parent_path() / path;
      auto context = std::make_shared<TPackageLoadContext>(isIDE);
      if (!CorePackageLoaderService()->LoadPackage(path.string(), context)) throw Exception("An unknown error occured.");
    } catch (const Exception& e) {
      ReportError(erLoadingError, file, std::string("Package associated BPL could not be loaded: ") + e.what());
      package = nullptr;
      return;
    }
  }
  if (auto registry = TPropertySetServices::TypeRegistry())
    for (int i = 0; i < package->GetPropertySetCount(); ++i) registry->RegisterCustomPropertySetType(package->GetPropertySet(i));

  bool registered = false;
  for (int i = 0; i < package->GetActionCount(); ++i) {
    auto action = package->GetAction(i);
    const std::string id = LowerCase(action->GetActionID());
    bool duplicate = false;
    {
      std::unique_lock guard(FLock);
      duplicate = FActionIndex.count(id) != 0;
      if (!duplicate) FActionIndex[id] = file;
    }
    NoteCustomDefinitionsChanged();
    if (duplicate) {
      ReportError(erCustomErrorMessage, "",
                  "WARNING : " + file + (displayName.empty() ? "" : " (" + displayName + ")") +
                      " contains actions which are already loaded. The duplicate actions will not be loaded. To "
                      "rectify, go to Tools -> Package Manager and check for duplicate files.");
      package = nullptr;
      return;
    }
    if (RegisterActionClass(action, file)) registered = true;
  }

  auto options = package->GetOptions();
  if (!registered || !options || (options->GetPropertyCount() == 0 && options->GetOptionPageCount() == 0)) return;
  auto icon = IconFromText(options->GetIconString());
  {
    std::unique_lock guard(FLock);
    FOptionIndex[LowerCase(options->GetOptionGUID())] = file;
  }
  CustomOptionsService()->RegisterCustomOptions(options->GetOptionGUID(), options->GetOptionTitle(), icon.get(),
                                                options->GetSearchKeyWords());
}

bool TKWCustomActionServices::UnloadActionPackage(const std::string& fileName) {
  std::lock_guard host(FHostLock);
  return UnloadLocked(fileName);
}

bool TKWCustomActionServices::UnloadLocked(const std::string& fileName) {
  std::shared_ptr<IKWUserActionPackageDef> package;
  std::vector<std::shared_ptr<IKWUserActionDef>> owned;
  {
    std::unique_lock guard(FLock);
    const int index = FindEntry(FPackages, fileName);
    if (index < 0) return false;
    const std::string file = FPackages[static_cast<size_t>(index)].first;
    package = FPackages[static_cast<size_t>(index)].second;
    // Only what this package owns: an ID refused as a duplicate belongs to the package that
    // brought it first.
    for (int i = 0; i < package->GetActionCount(); ++i) {
      auto action = package->GetAction(i);
      auto it = FActionIndex.find(LowerCase(action->GetActionID()));
      if (it != FActionIndex.end() && it->second == file) {
        FActionIndex.erase(it);
        owned.push_back(action);
      }
    }
    if (auto options = package->GetOptions()) {
      auto it = FOptionIndex.find(LowerCase(options->GetOptionGUID()));
      if (it != FOptionIndex.end() && it->second == file) FOptionIndex.erase(it);
    }
    FPackages.erase(FPackages.begin() + index);
  }
  NoteCustomDefinitionsChanged();
  for (const auto& action : owned)
    if (CustomActionClasses[action->GetActionImplType()])
      CustomActionRegister()->UnregisterCustomAction(action->GetActionName(), action->GetCategory(), action->GetActionID());
  return true;
}

bool TKWCustomActionServices::ReloadActionPackage(const std::string& fileName) {
  std::lock_guard host(FHostLock);
  std::shared_ptr<IKWUserActionPackageDef> old;
  {
    std::shared_lock guard(FLock);
    const int index = FindEntry(FPackages, fileName);
    if (index >= 0) old = FPackages[static_cast<size_t>(index)].second;
  }
  if (!old) throw Exception("Package file not loaded : " + fileName);
  std::error_code ec;
  const bool exists = fs::exists(fileName, ec);
  // Only the file's own time tells: the clock at the load and the file system's time differ in
  // precision, so a save within the load's millisecond would read as a change.
  if (exists && old->GetLoadedFileStamp() != 0 && old->GetLoadedFileStamp() == TFileInfo::GetFileStamp(fileName))
    return true;
  if (!exists) {
    UnloadLocked(fileName);
    throw Exception("Package file not found : " + fileName);
  }
  // The changed file is read into a new definition first: a file that no longer loads leaves the
  // old package registered.
  auto fresh = NewPackage();
  std::string error;
  bool loaded = false;
  try {
    loaded = fresh->LoadFromFile(fileName, error);
  } catch (const Exception& e) {
    error = e.what();
  }
  if (!loaded) {
    ReportError(erLoadingError, fileName, error);
    return false;
  }
  UnloadLocked(fileName);
  try {
    RegisterPackage(fresh, true, "");
  } catch (const Exception& e) {
    ReportError(erLoadingError, fileName, e.what());
    return false;
  }
  return fresh != nullptr;
}

void TKWCustomActionServices::ReloadAllActionPackages() {
  std::lock_guard host(FHostLock);
  TRegistrationBatch batch;
  std::vector<std::string> names;
  {
    std::shared_lock guard(FLock);
    for (const auto& entry : FPackages) names.push_back(entry.first);
  }
  std::vector<std::string> failures;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (PackageFileName(*it) == *it) continue;
    try {
      if (!ReloadActionPackage(*it)) failures.push_back(*it);
    } catch (const Exception& e) {
      failures.push_back(*it + ": " + e.what());
    }
  }
  if (failures.empty()) return;
  std::string text;
  for (size_t i = 0; i < failures.size(); ++i) text += (i ? "\r\n" : "") + failures[i];
  throw Exception("The following packages failed to reload:\r\n" + text);
}

void TKWCustomActionServices::LoadActionPackageFromStream(std::istream& stream, const std::string& fileName, bool isIDE,
                                                          std::shared_ptr<IKWUserActionPackageDef>& package) {
  std::lock_guard host(FHostLock);
  package = NewPackage();
  std::string error;
  const bool ok = package->LoadFromStream(stream, "", error);
  package->SetFileName(fileName);
  if (ok)
    RegisterPackage(package, isIDE, "");
  else
    package = nullptr;
}

void TKWCustomActionServices::LoadEncryptedActionPackageFromStream(std::istream& stream, const std::string& fileName,
                                                                   bool isIDE,
                                                                   std::shared_ptr<IKWUserActionPackageDef>& package) {
  stream.clear();
  stream.seekg(0);
  std::stringstream plain;
  TCryptoUtils::DecryptStream(stream, plain, TCustomActionPassPhrases::PackagePassPhrase());
  LoadActionPackageFromStream(plain, fileName, isIDE, package);
}

std::shared_ptr<IKWUserActionPackageDef> TKWCustomActionServices::PackageOf(const std::map<std::string, std::string>& index,
                                                                            const std::string& id) const {
  auto it = index.find(LowerCase(id));
  if (it == index.end()) return nullptr;
  const int entry = FindEntry(FPackages, it->second);
  return entry < 0 ? nullptr : FPackages[static_cast<size_t>(entry)].second;
}

std::shared_ptr<IKWUserActionDef> TKWCustomActionServices::FindActionDef(const std::string& actionTypeID) {
  std::shared_lock guard(FLock);
  auto package = PackageOf(FActionIndex, actionTypeID);
  return package ? package->FindActionByID(actionTypeID) : nullptr;
}

std::shared_ptr<IKWUserOptionsDef> TKWCustomActionServices::FindOptionsDef(const std::string& optionsID) {
  std::shared_lock guard(FLock);
  auto package = PackageOf(FOptionIndex, optionsID);
  return package ? package->GetOptions() : nullptr;
}

std::shared_ptr<IKWUserActionPackageDef> TKWCustomActionServices::FindActionPackage(const std::string& actionTypeID) {
  std::shared_lock guard(FLock);
  return PackageOf(FActionIndex, actionTypeID);
}

std::shared_ptr<IKWUserActionPackageDef> TKWCustomActionServices::FindOptionsPackage(const std::string& optionsID) {
  std::shared_lock guard(FLock);
  return PackageOf(FOptionIndex, optionsID);
}

void TKWCustomActionServices::ReleaseAll() {
  std::unique_lock guard(FLock);
  FPackages.clear();
  FActionIndex.clear();
  FOptionIndex.clear();
  NoteCustomDefinitionsChanged();
  FPackageErrorCallback = nullptr;
  FPackageFeedbackCallback = nullptr;
}

std::shared_ptr<IKWCustomActionServices> TCoreCustomActions::Services() {
  return TCoreIoC::Resolve<IKWCustomActionServices>();
}

std::shared_ptr<IKWUserActionPackageDef> TCustomActionPackageDef::NewActionPackageDef(const std::string& name) {
  auto package = TCoreIoC::Resolve<IKWUserActionPackageDef>();
  package->SetName(name);
  return package;
}

void InitCustomActionServices() {
  TStartupTrace::Record("InitCustomActionServices");
  CustomActionClasses[atScript] = &TKWScriptBasedAction::StaticClassInfo();
  CustomActionClasses[atComObject] = &TKWComBasedAction::StaticClassInfo();
  CustomActionClasses[atRuntimeScript] = &TKWScriptBasedAction::StaticClassInfo();
}

} // namespace Orvel

namespace Orvel::Actions::Custom::Service {

void UnitInitialization() {
  TStartupTrace::Record("Orvel.Core.Actions.Custom.Service.UnitInitialization");
  RegisterActionContextClasses();
  if (!TCoreIoCRegister::IsRegistered<IKWCustomActionServices>())
    TCoreIoCRegister::RegisterSingleton<IKWCustomActionServices, TKWCustomActionServices>();
}

void Shutdown() {
  TStartupTrace::Record("Orvel.Core.Actions.Custom.Service.Shutdown");
  TCoreIoC::ReleaseSingleton<IKWCustomActionServices>();
}

} // namespace Orvel::Actions::Custom::Service
