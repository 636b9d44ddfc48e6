#pragma once
// The package loader: loads the enabled action packages (shared libraries ending in ".so") that
// the option files list, or the ones a host names, initialises each through its exported
// Initialize and lets it register through its exported KWRegister. Progress goes to the host's
// feedback routine, failures to its error callback; a failing package never stops the others.
//
// A package whose registration ran is never unloaded: its classes may sit in the action service,
// the serialization registry or the option list, and objects of them may be alive.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Core/Actions/Orvel.Core.Packages.Context.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

ORVEL_DECLARE_EXCEPTION(EPackageError, Exception);

enum TPackageErrorReason { erLoadingError, erAlreadyLoaded, erCustomErrorMessage };
using TPackageLoadFeedbackProc = std::function<void(const std::string& msg)>;
// The loader ignores the answer.
using TPackageLoadErrorCallback =
    std::function<bool(TPackageErrorReason reason, const std::string& packageName, const std::string& errorStr)>;

// Entries "path=description", each with the module handle of the loaded library (or none).
class TPackageList {
public:
  int Count() const { return static_cast<int>(FEntries.size()); }
  const std::string& operator[](int index) const { return FEntries.at(static_cast<size_t>(index)).Text; }
  void Add(const std::string& text) { FEntries.push_back({text, nullptr}); }
  // The first entry of that path (without regard to case; anything from "=" on is ignored).
  int PackageIndex(const std::string& path) const;
  bool PackageInList(const std::string& path, bool checkLoaded) const;
  void RemovePackage(const std::string& path);
  void* HModules(int index) const { return FEntries.at(static_cast<size_t>(index)).Handle; }
  void SetHModules(int index, void* handle) { FEntries.at(static_cast<size_t>(index)).Handle = handle; }
  // Appends each ";"-separated item; empty items between two ";" too, a trailing empty one not.
  void LoadFromCommaDelimitedList(const std::string& text);

private:
  struct TEntry {
    std::string Text;
    void* Handle;
  };
  std::vector<TEntry> FEntries;
};

struct ICorePackageLoaderService : virtual IInterface {
  ORVEL_INTERFACE(ICorePackageLoaderService);
  ~ICorePackageLoaderService() override;
  // Loads the enabled packages of the option files, or with an exclusive list (";"-separated)
  // exactly those; always true.
  virtual bool LoadPackages(bool isIDE, bool showFileNames, const TPackageLoadFeedbackProc& feedback,
                            const std::string& exclusiveList) = 0;
  virtual void UnloadAllPackages() = 0;
  virtual bool IsPackageLoaded(const std::string& packagePath) = 0;
  virtual void UnloadPackages(TPackageList* list) = 0;
  virtual TPackageList& GetKnownPackages() = 0;
  virtual TPackageList& GetDisabledPackages() = 0;
  virtual TPackageList& GetDynamicallyLoadedPackages() = 0;
  virtual const std::vector<std::string>& GetKnownPackageDescriptions() = 0;
  virtual TPackageLoadErrorCallback GetErrorCallback() = 0;
  virtual void SetErrorCallback(const TPackageLoadErrorCallback& callback) = 0;
  // The module handle (1 when the package was loaded already), or nothing when it has no
  // registration routine; failures are raised.
  virtual void* LoadPackage(const std::string& packagePath, const std::shared_ptr<IPackageLoadContext>& context) = 0;
};

class TCorePackageLoaderService : public virtual ICorePackageLoaderService {
public:
  TCorePackageLoaderService();
  ~TCorePackageLoaderService() override;
  bool LoadPackages(bool isIDE, bool showFileNames, const TPackageLoadFeedbackProc& feedback,
                    const std::string& exclusiveList) override;
  void UnloadAllPackages() override;
  bool IsPackageLoaded(const std::string& packagePath) override;
  void UnloadPackages(TPackageList* list) override;
  TPackageList& GetKnownPackages() override { return FKnownPackages; }
  TPackageList& GetDisabledPackages() override { return FDisabledPackages; }
  TPackageList& GetDynamicallyLoadedPackages() override { return FDynamicallyLoadedPackages; }
  const std::vector<std::string>& GetKnownPackageDescriptions() override { return FKnownPackageDescriptions; }
  TPackageLoadErrorCallback GetErrorCallback() override { return FErrorCallback; }
  void SetErrorCallback(const TPackageLoadErrorCallback& callback) override { FErrorCallback = callback; }
  void* LoadPackage(const std::string& packagePath, const std::shared_ptr<IPackageLoadContext>& context) override;

  // Writes loading failures to standard error; installed until the host sets its own.
  static bool ReportToStandardError(TPackageErrorReason reason, const std::string& packageName, const std::string& errorStr);

private:
  void* LoadPackageModule(const std::string& path, const std::shared_ptr<IPackageLoadContext>& context);

  TPackageList FDynamicallyLoadedPackages;
  TPackageList FKnownPackages;
  TPackageList FDisabledPackages;
  TPackageLoadErrorCallback FErrorCallback;
  std::vector<std::string> FKnownPackageDescriptions;
  // Libraries whose Initialize ran but that registered nothing (no KWRegister, or it failed):
  // kept loaded and never initialised a second time.
  std::set<std::string> FInitializedOnly;
  // Libraries whose registration ran: never unloaded.
  std::set<void*> FRegistered;
};

// The service from the service container (one per process).
std::shared_ptr<ICorePackageLoaderService> CorePackageLoaderService();

} // namespace Orvel

namespace Orvel::Packages::LoaderService {

// Registers the loader service with the service container.
void UnitInitialization();

} // namespace Orvel::Packages::LoaderService
