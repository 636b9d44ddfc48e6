#pragma once
// The custom-action services: load action-definition packages (the known-packages list, a list
// the host names, new files in the folder), register their property-set types, actions and
// options, and let every custom action find its definition by its action type ID.
//
// Builds look definitions up from their own threads while the host loads, reloads and unloads:
// a reader-writer lock guards the package list and both indexes, and definitions are handed out
// as shared pointers, so an action keeps the definition it holds across an unload. Loads,
// reloads and unloads themselves run one at a time; the lock is never held while the action,
// options or property-set services are called.
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include "Core/CustomActions/Orvel.Core.Actions.Custom.Interfaces.h"

namespace Orvel {

class TKWCustomActionServices : public virtual IKWCustomActionServices {
public:
  TKWCustomActionServices();
  ~TKWCustomActionServices() override;
  bool GetLoaded() const override { return false; }
  int GetLoadErrorCount() const override { return 0; }
  int GetCustomActionCount() const override;
  void LoadActionPackages(const std::string& folder, bool isIDE, bool showFileNames,
                          const std::string& exclusiveList) override;
  bool ReloadActionPackage(const std::string& fileName) override;
  bool UnloadActionPackage(const std::string& fileName) override;
  void ReloadAllActionPackages() override;
  void LoadActionPackageFromStream(std::istream& stream, const std::string& fileName, bool isIDE,
                                   std::shared_ptr<IKWUserActionPackageDef>& package) override;
  void LoadEncryptedActionPackageFromStream(std::istream& stream, const std::string& fileName, bool isIDE,
                                            std::shared_ptr<IKWUserActionPackageDef>& package) override;
  std::shared_ptr<IKWUserActionDef> FindActionDef(const std::string& actionTypeID) override;
  std::shared_ptr<IKWUserOptionsDef> FindOptionsDef(const std::string& optionsID) override;
  std::shared_ptr<IKWUserActionPackageDef> FindActionPackage(const std::string& actionTypeID) override;
  std::shared_ptr<IKWUserActionPackageDef> FindOptionsPackage(const std::string& optionsID) override;
  std::string MapActionTypeID(const std::string& actionTypeID) override { return actionTypeID; }
  void ReleaseAll() override;
  void SetPackageErrorCallback(const TPackageLoadErrorCallback& callback) override;
  void SetPackageFeedbackCallback(const TPackageLoadFeedbackProc& callback) override;
  void SetRecordsPackageChanges(bool value) override { FRecordsPackageChanges = value; }
  // Registers the loaded actions of that implementation type, whose class was set after their
  // packages loaded (.NET hosting switched on later).
  void RegisterActionsOfImplType(TKWUserActionImplType implType);
  // The stored type names (lower case) of the loaded actions of that implementation type.
  std::vector<std::string> SerializeNamesOfImplType(TKWUserActionImplType implType) const;

private:
  std::shared_ptr<IKWUserActionPackageDef> LoadPackageFile(const std::string& fileName, bool isIDE,
                                                           const std::string& displayName);
  // Clears `package` when it stops part-way (associated library, duplicate action ID).
  void RegisterPackage(std::shared_ptr<IKWUserActionPackageDef>& package, bool isIDE, const std::string& displayName);
  bool UnloadLocked(const std::string& fileName);
  // False when the action's implementation type has no class yet.
  bool RegisterActionClass(const std::shared_ptr<IKWUserActionDef>& action, const std::string& file);
  std::shared_ptr<IKWUserActionPackageDef> PackageOf(const std::map<std::string, std::string>& index,
                                                     const std::string& id) const;
  void ReportError(TPackageErrorReason reason, const std::string& packageName, const std::string& text) const;
  void Feedback(const std::string& text) const;
  bool HasErrorCallback() const;

  mutable std::shared_mutex FLock; // FPackages, both indexes, the callbacks
  std::recursive_mutex FHostLock;  // one load, reload or unload at a time
  std::vector<std::pair<std::string, std::shared_ptr<IKWUserActionPackageDef>>> FPackages;
  std::map<std::string, std::string> FActionIndex; // lower-cased action ID -> package file
  std::map<std::string, std::string> FOptionIndex; // lower-cased options GUID -> package file
  TPackageLoadErrorCallback FPackageErrorCallback;
  TPackageLoadFeedbackProc FPackageFeedbackCallback;
  std::atomic<bool> FRecordsPackageChanges{true};
};

class TCoreCustomActions {
public:
  // The process-wide services from the service container.
  static std::shared_ptr<IKWCustomActionServices> Services();
};

class TCustomActionPackageDef {
public:
  // A new, empty package definition with that name.
  static std::shared_ptr<IKWUserActionPackageDef> NewActionPackageDef(const std::string& name);
};

// Fills entries 0, 1 and 3 of CustomActionClasses; harmless twice.
void InitCustomActionServices();

} // namespace Orvel

namespace Orvel::Actions::Custom::Service {

// Registers the services with the service container as a singleton.
void UnitInitialization();
// Drops the kept custom-action-services instance.
void Shutdown();

} // namespace Orvel::Actions::Custom::Service
