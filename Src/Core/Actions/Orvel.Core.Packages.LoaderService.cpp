/*
 * Loads action packages with dlopen and keeps their module handles in lists of "path=description"
 * entries. LoadPackages fills the known list, walks it and passes libraries to LoadPackageModule,
 * which checks the file, runs Initialize and then KWRegister. Two sets steer what happens later:
 * FInitializedOnly holds paths that must not be initialised again, FRegistered holds handles that
 * must not be closed. LoadPackageModule throws on failure; LoadPackages turns that into an error
 * callback, while LoadPackage lets it through to its caller. UnitInitialization registers the
 * singleton that CorePackageLoaderService resolves.
 */
#include "Core/Actions/Orvel.Core.Packages.LoaderService.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Core/Actions/Orvel.Core.Actions.Service.h"
#include "Core/Actions/Orvel.Core.Packages.List.h"
#include "Core/Orvel.Core.IoC.Register.h"
#include "Core/Orvel.Core.IoC.h"
#include "Core/Orvel.Core.StartupTrace.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Files.h"

namespace Orvel {

ORVEL_DEFINE_EXCEPTION(EPackageError);
ICorePackageLoaderService::~ICorePackageLoaderService() = default;

namespace {

// The first "=" separates path and description, so only the description can hold another one.
// Without "=" the whole entry is the path.
std::string PathOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

std::string DescriptionOf(const std::string& entry) {
  const size_t eq = entry.find('=');
  return eq == std::string::npos ? std::string() : entry.substr(eq + 1);
}

// Only the last three characters count, and something must stand before them: "a.so" passes, while
// ".so" and "a.so.1" do not.
bool IsSharedLibrary(const std::string& path) {
  const std::string name = PackageFileName(path);
  return name.size() > 3 && SameText(name.substr(name.size() - 3), ".so");
}

// Why `path` cannot be a package, or nothing: only a regular file that holds a shared library is
// handed to the loader, which would otherwise open a FIFO and wait for a writer for ever.
std::string NotAPackage(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
  if (const std::string kind = TFileInfo::NonRegularKind(st.st_mode); !kind.empty())
    return "not a regular file (it is " + kind + ")";
  // O_NONBLOCK keeps this open from waiting even if the path was replaced by a FIFO after the stat
  // above.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::strerror(errno);
  unsigned char magic[4] = {};
  const ssize_t n = ::read(fd, magic, sizeof magic);
  ::close(fd);
  // A file shorter than four bytes and a failed read (n is -1) end here too, with the same answer
  // as a wrong signature.
  if (n != 4 || magic[0] != 0x7F || magic[1] != 'E' || magic[2] != 'L' || magic[3] != 'F') return "not a shared library";
  return {};
}

// dlerror clears its text as it returns it, so it is called once and the result kept; a second
// call would give null.
std::string DlError() {
  const char* e = dlerror();
  return e ? e : "unknown error";
}

} // namespace

// ---- The package list ----------------------------------------------------------------------------

int TPackageList::PackageIndex(const std::string& path) const {
  // The argument is cut at "=" like the entries, so a caller may pass a bare path or a whole
  // entry.
  const std::string wanted = PathOf(path);
  for (size_t i = 0; i < FEntries.size(); ++i)
    if (SameText(PathOf(FEntries[i].Text), wanted)) return static_cast<int>(i);
  return -1;
}

bool TPackageList::PackageInList(const std::string& path, bool checkLoaded) const {
  const int index = PackageIndex(path);
  return index >= 0 && (!checkLoaded || FEntries[static_cast<size_t>(index)].Handle != nullptr);
}

// The module handle is dropped with the entry, not closed. Later entries move down by one, so
// indexes taken before the call no longer fit.
void TPackageList::RemovePackage(const std::string& path) {
  if (const int index = PackageIndex(path); index >= 0) FEntries.erase(FEntries.begin() + index);
}

// For "a;b;" it adds "a" (from becomes 2), then "b" (from becomes 4, the size), and the loop ends
// without an empty last item.
void TPackageList::LoadFromCommaDelimitedList(const std::string& text) {
  size_t from = 0;
  while (from < text.size()) {
    const size_t at = text.find(';', from);
    if (at == std::string::npos) {
      Add(text.substr(from));
      return;
    }
    Add(text.substr(from, at - from));
    from = at + 1;
  }
}

// ---- The loader ----------------------------------------------------------------------------------

TCorePackageLoaderService::TCorePackageLoaderService() : FErrorCallback(&ReportToStandardError) {}

// Packages stay loaded until the process ends: see the header.
TCorePackageLoaderService::~TCorePackageLoaderService() = default;

// Any reason but erAlreadyLoaded prints as "Package not loaded"; the second separator appears only
// when there is an error text.
bool TCorePackageLoaderService::ReportToStandardError(TPackageErrorReason reason, const std::string& packageName,
                                                      const std::string& errorStr) {
  const char* what = reason == erAlreadyLoaded ? "Package already loaded" : "Package not loaded";
  std::fprintf(stderr, "%s: %s%s%s\n", what, packageName.c_str(), errorStr.empty() ? "" : " : ", errorStr.c_str());
  return true;
}

// Returns the handle only when KWRegister ran to its end. Null means the library was initialised
// but has no KWRegister; it stays open. Everything else throws: before registration starts the
// library is closed again, afterwards it stays open.
void* TCorePackageLoaderService::LoadPackageModule(const std::string& path,
                                                   const std::shared_ptr<IPackageLoadContext>& context) {
  if (const std::string why = NotAPackage(path); !why.empty()) throw EPackageError("Can't load package " + path + ": " + why);
  dlerror();
  // RTLD_NOW makes an unresolved symbol fail here, not in the middle of a later run. RTLD_LOCAL
  // keeps the package's symbols out of the lookup for libraries loaded after it.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) throw EPackageError("Can't load package " + path + ": " + DlError());
  auto initialize = reinterpret_cast<TPackageInitializeProc>(dlsym(handle, "Initialize"));
  if (!initialize) {
    dlclose(handle);
    throw EPackageError("Package " + path + " has no Initialize routine");
  }
  // A path in the set was initialised by an earlier attempt whose library is still open, so a
  // retry through LoadPackage goes straight to registration.
  if (!FInitializedOnly.count(path)) {
    try {
      initialize();
    } catch (...) {
      dlclose(handle);
      throw;
    }
  }
  // Set before KWRegister runs, so the name is in place while the package registers; LoadPackages
  // resets it to empty after its last entry.
  ActionServiceInternal()->SetCurrentPackage(path);
  auto registerProc = reinterpret_cast<TPackageRegisterProc>(dlsym(handle, "KWRegister"));
  if (!registerProc) {
    FInitializedOnly.insert(path);
    return nullptr;
  }
  // From here on the package may have registered classes, so it is never unloaded.
  FRegistered.insert(handle);
  try {
    registerProc(context.get());
  } catch (...) {
    // Initialize has run and the library stays open, so the path is noted here to keep a retry
    // from running it twice.
    FInitializedOnly.insert(path);
    throw;
  }
  FInitializedOnly.erase(path);
  return handle;
}

// Each call appends to the known list and walks it from the start, so an entry loaded by an
// earlier call is reported as already loaded and not opened again.
bool TCorePackageLoaderService::LoadPackages(bool isIDE, bool showFileNames, const TPackageLoadFeedbackProc& feedback,
                                             const std::string& exclusiveList) {
  auto context = std::make_shared<TPackageLoadContext>(isIDE);
  if (!exclusiveList.empty()) {
    FKnownPackages.LoadFromCommaDelimitedList(exclusiveList);
  } else {
    auto lists = GetPackagesList();
    lists->LoadPackageLists();
    for (int i = 0; i < lists->GetPackageCount(); ++i)
      if (lists->GetEnabled(i)) FKnownPackages.Add(lists->GetPackageFile(i) + "=" + lists->GetDescription(i));
  }
  std::vector<std::string> loadedNow;
  for (int i = 0; i < FKnownPackages.Count(); ++i) {
    // A copy, because package code called further down can reach the list through
    // GetKnownPackages, and an added entry may move the stored strings.
    const std::string entry = FKnownPackages[i];
    const std::string path = PathOf(entry);
    if (!IsSharedLibrary(path)) {
      // Action-definition packages are the custom-action service's; anything else is no package.
      if (!IsActionDefPackage(path) && FErrorCallback)
        FErrorCallback(erLoadingError, path, "not a package (neither a shared library nor an action-definition package)");
      continue;
    }
    const std::string description = DescriptionOf(entry);
    FKnownPackageDescriptions.push_back(description.empty() ? entry : description);
    const std::string name = PackageFileName(path);
    // Compared by file name, not by path: after "/a/x.so" an entry "/b/x.so" counts as the same
    // package within this call.
    const bool seen = std::any_of(loadedNow.begin(), loadedNow.end(), [&](const std::string& n) { return SameText(n, name); });
    if (FKnownPackages.HModules(i) || seen) {
      if (FErrorCallback)
        FErrorCallback(erAlreadyLoaded, path + " (" + (description.empty() ? " - No Description - " : description) + ")", "");
      continue;
    }
    if (FInitializedOnly.count(path)) continue; // set up once already, with nothing to register
    if (feedback) feedback(showFileNames ? "Loading  : " + path : "Loading  : " + description + "...");
    // Noted before the attempt, so a library of the same name further down is not tried even when
    // this one fails.
    loadedNow.push_back(name);
    try {
      if (void* handle = LoadPackageModule(path, context)) FKnownPackages.SetHModules(i, handle);
    } catch (const std::exception& e) {
      if (FErrorCallback) FErrorCallback(erLoadingError, path, e.what());
    }
  }
  if (feedback) feedback("");
  ActionServiceInternal()->SetCurrentPackage("");
  return true;
}

// The 1 returned for a loaded package is a marker, never to be passed to dlsym or dlclose. The new
// entry is added before loading and stays listed without a handle when loading throws.
void* TCorePackageLoaderService::LoadPackage(const std::string& packagePath,
                                             const std::shared_ptr<IPackageLoadContext>& context) {
  if (FKnownPackages.PackageInList(packagePath, true)) return reinterpret_cast<void*>(1);
  FKnownPackages.Add(packagePath + "=" + PackageFileName(packagePath));
  const int index = FKnownPackages.Count() - 1;
  void* handle = LoadPackageModule(packagePath, context);
  if (handle) FKnownPackages.SetHModules(index, handle);
  return handle;
}

bool TCorePackageLoaderService::IsPackageLoaded(const std::string& packagePath) {
  return FKnownPackages.PackageInList(packagePath, true) || FDynamicallyLoadedPackages.PackageInList(packagePath, true);
}

// Only a library that registered nothing is closed; one whose registration ran keeps its handle.
void TCorePackageLoaderService::UnloadPackages(TPackageList* list) {
  if (!list) return;
  for (int i = 0; i < list->Count(); ++i) {
    void* handle = list->HModules(i);
    // A skipped entry keeps its handle, so IsPackageLoaded goes on answering true for it.
    if (!handle || FRegistered.count(handle)) continue;
    dlclose(handle);
    // Cleared so that a second unload does not close the same handle again.
    list->SetHModules(i, nullptr);
  }
}

void TCorePackageLoaderService::UnloadAllPackages() {
  UnloadPackages(&FKnownPackages);
  UnloadPackages(&FDynamicallyLoadedPackages);
}

std::shared_ptr<ICorePackageLoaderService> CorePackageLoaderService() { return TCoreIoC::Resolve<ICorePackageLoaderService>(); }

} // namespace Orvel

namespace Orvel::Packages::LoaderService {

void UnitInitialization() {
  TStartupTrace::Record("Orvel.Core.Packages.LoaderService.UnitInitialization");
  TCoreIoCRegister::RegisterSingleton<ICorePackageLoaderService, TCorePackageLoaderService>();
}

} // namespace Orvel::Packages::LoaderService
