#pragma once
// The action service: the process-wide registry of action types. Every action class a project may
// hold (built into the core, brought by a package or defined as a custom action) is registered here
// once under a category, with an optional 16 by 16 image. The service answers which class belongs
// to an action name, which package brought a type, which image shows it, which property pages the
// editor shows for it and which categories exist; it tells the host's notifiers when types come and
// go, owns the shared image list and registers every action class with the serialization registry.
//
// Custom types come and go on the host thread while builds look types up from their own threads,
// so the indexes and categories sit behind a reader-writer lock. Notifiers and the serialization
// registry are always called with the lock released, so a notifier may ask the service again.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "Core/Contracts/Orvel.Core.Actions.Interfaces.h"
#include "Core/DesignSupport/Orvel.Core.DesignSupport.Images.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel {

using TKWActionClass = const TClassInfo*;
struct TKWActionTypeData; // declared with the action base class
// A property page of the interactive editor, by its class.
using TPropertyPageClass = const TClassInfo*;

// The interactive editor's property-editor framework: every editor registration goes to it, in
// the order made. Without one installed, registrations are dropped (a console host shows no grid).
struct IKWPropertyEditorFramework : virtual IInterface {
  ORVEL_INTERFACE(IKWPropertyEditorFramework);
  ~IKWPropertyEditorFramework() override;
  // A property name that is empty applies the editor to every property of that type of the class.
  virtual void RegisterPropertyEditor(const std::type_info* propertyType, const TClassInfo* componentClass,
                                      const std::string& propertyName, const TClassInfo* editorClass) = 0;
};
// Installs the host's framework (null: none); returns the one it replaces.
std::shared_ptr<IKWPropertyEditorFramework> SetPropertyEditorFramework(std::shared_ptr<IKWPropertyEditorFramework> framework);

// What the host is told when action types come and go.
struct IActionRegistrationNotifier : virtual IInterface {
  ORVEL_INTERFACE(IActionRegistrationNotifier);
  ~IActionRegistrationNotifier() override;
  virtual void BeginRegistration() = 0;
  virtual void BeginUpdate() = 0;
  virtual void ActionTypeRegistered(const TKWActionTypeData& actionType) = 0;
  virtual void ActionTypeUnregistered(const std::string& typeKey) = 0;
  virtual void EndUpdate() = 0;
  virtual void EndRegistration() = 0;
};

struct ICoreActionService : virtual IInterface {
  ORVEL_INTERFACE(ICoreActionService);
  ~ICoreActionService() override;
  // A second registration of a class is ignored.
  virtual void RegisterActionClass(const std::string& category, TKWActionClass actionClass,
                                   const std::string& imageResourceName = {}) = 0;
  // The class of the type with that action name (ignoring case), or none.
  virtual TKWActionClass FindActionClass(const std::string& actionName) const = 0;
  // Appends to the pages registered for exactly that class.
  virtual void RegisterActionPages(TKWActionClass actionClass, const std::vector<TPropertyPageClass>& pages) = 0;
  // Handed to the property-editor framework of the interactive editor; without one it does nothing.
  virtual void RegisterActionPropertyEditor(const std::type_info* propertyType, const TClassInfo* componentClass,
                                            const std::string& propertyName, const TClassInfo* editorClass) = 0;
};

// One registered type as the host's category view sees it: a copy taken when it was asked for.
struct IBuildActionInfo : virtual IInterface {
  ORVEL_INTERFACE(IBuildActionInfo);
  ~IBuildActionInfo() override;
  virtual TKWActionClass GetActionClass() const = 0;
  virtual std::string GetActionClassName() const = 0;
  virtual std::string GetName() const = 0;
  virtual std::string GetCategory() const = 0;
  virtual std::string GetActionTypeID() const = 0;
  virtual int GetImageIndex() const = 0;
  virtual std::string GetPackage() const = 0;
  virtual std::string GetKeywords() const = 0;
};

struct IBuildActionCategory : virtual IInterface {
  ORVEL_INTERFACE(IBuildActionCategory);
  ~IBuildActionCategory() override;
  virtual std::string GetName() const = 0;
  // In the category's registration order.
  virtual std::vector<std::shared_ptr<IBuildActionInfo>> GetActions() const = 0;
};

struct ICoreActionServiceEx : virtual IInterface {
  ORVEL_INTERFACE(ICoreActionServiceEx);
  ~ICoreActionServiceEx() override;
  // Sorted by category text (ordinal, respecting case).
  virtual std::vector<std::shared_ptr<IBuildActionCategory>> GetCategories() const = 0;
};

struct IActionServiceInternal : virtual IInterface {
  ORVEL_INTERFACE(IActionServiceInternal);
  ~IActionServiceInternal() override;
  // With replay, the notifier is told of every type already registered, inside one update.
  virtual void AddRegistrationNotifier(const std::shared_ptr<IActionRegistrationNotifier>& notifier, bool replay) = 0;
  virtual void RemoveRegistrationNotifier(const std::shared_ptr<IActionRegistrationNotifier>& notifier) = 0;
  virtual void GetActionPages(TKWActionClass actionClass, std::vector<TPropertyPageClass>& pages) const = 0;
  virtual TKWActionClass FindActionClass(const std::string& actionName) const = 0;
  virtual std::string GetActionPackage(const std::string& actionName) const = 0;
  virtual std::string GetActionPackageByTypeID(const std::string& typeKey) const = 0;
  virtual std::string GetCurrentPackage() const = 0;
  virtual void SetCurrentPackage(const std::string& package) = 0;
  virtual std::string GetActionNameByTypeID(const std::string& typeKey) const = 0;
};

struct ICoreActionImageManager : virtual IInterface {
  ORVEL_INTERFACE(ICoreActionImageManager);
  ~ICoreActionImageManager() override;
  virtual int GetImageIndexByTypeID(const std::string& typeKey) const = 0;
  virtual int GetImageIndexByClass(TKWActionClass actionClass) const = 0;
  virtual int GetImageIndexByClassName(const std::string& typeKey) const = 0;
  virtual void AssignImageIndex(const std::shared_ptr<IKWAction>& action) const = 0;
  virtual const TKWImageList& GetImageList() const = 0;
  virtual int GetBuiltInImageIndex(TKWImageType imageType) const = 0;
};

// A custom-action definition as the custom-action services register it.
struct TCustomActionRegoRec {
  std::string Name;
  std::string Category;
  std::string Package;
  TKWActionClass ActionClass = nullptr;
  std::shared_ptr<TKWBitmap> Bitmap; // none when the definition has no image
  std::string CustomActionID;
  std::string SerializeAs;
  std::string SearchKeyWords;
};

struct ICoreCustomActionRegister : virtual IInterface {
  ORVEL_INTERFACE(ICoreCustomActionRegister);
  ~ICoreCustomActionRegister() override;
  virtual void BeginCustomActionRegistration() = 0;
  virtual void RegisterCustomAction(const TCustomActionRegoRec& rec) = 0;
  virtual void UnregisterCustomAction(const std::string& name, const std::string& category, const std::string& typeKey) = 0;
  virtual void EndCustomActionRegistration() = 0;
};

// The types of one category, in registration order; the category owns its records.
class TBuildActionCategory {
public:
  explicit TBuildActionCategory(std::string name);
  ~TBuildActionCategory();
  void AddActionType(std::unique_ptr<TKWActionTypeData> actionType);
  // Removes exactly that record (by identity) and answers its image index; -1 when it is not here.
  int RemoveActionType(const TKWActionTypeData* actionType);
  const TKWActionTypeData* GetActionTypeByName(const std::string& name) const; // exact match
  const TKWActionTypeData* GetActionInfo(int index) const;                     // none when out of range
  int ActionInfoCount() const { return int(FBuildActionsList.size()); }
  const std::string& Name() const { return FName; }

private:
  std::string FName;
  std::vector<std::unique_ptr<TKWActionTypeData>> FBuildActionsList;
};

class TCoreActionService : public virtual ICoreActionService,
                           public virtual ICoreActionServiceEx,
                           public virtual IActionServiceInternal,
                           public virtual ICoreActionImageManager,
                           public virtual ICoreCustomActionRegister {
public:
  TCoreActionService();
  ~TCoreActionService() override;
  // ICoreActionService
  void RegisterActionClass(const std::string& category, TKWActionClass actionClass,
                           const std::string& imageResourceName) override;
  TKWActionClass FindActionClass(const std::string& actionName) const override;
  void RegisterActionPages(TKWActionClass actionClass, const std::vector<TPropertyPageClass>& pages) override;
  void RegisterActionPropertyEditor(const std::type_info* propertyType, const TClassInfo* componentClass,
                                    const std::string& propertyName, const TClassInfo* editorClass) override;
  // ICoreActionServiceEx
  std::vector<std::shared_ptr<IBuildActionCategory>> GetCategories() const override;
  // IActionServiceInternal
  void AddRegistrationNotifier(const std::shared_ptr<IActionRegistrationNotifier>& notifier, bool replay) override;
  void RemoveRegistrationNotifier(const std::shared_ptr<IActionRegistrationNotifier>& notifier) override;
  void GetActionPages(TKWActionClass actionClass, std::vector<TPropertyPageClass>& pages) const override;
  std::string GetActionPackage(const std::string& actionName) const override;
  std::string GetActionPackageByTypeID(const std::string& typeKey) const override;
  std::string GetCurrentPackage() const override;
  void SetCurrentPackage(const std::string& package) override;
  std::string GetActionNameByTypeID(const std::string& typeKey) const override;
  // ICoreActionImageManager
  int GetImageIndexByTypeID(const std::string& typeKey) const override;
  int GetImageIndexByClass(TKWActionClass actionClass) const override;
  int GetImageIndexByClassName(const std::string& typeKey) const override;
  void AssignImageIndex(const std::shared_ptr<IKWAction>& action) const override;
  const TKWImageList& GetImageList() const override { return FImageList; }
  int GetBuiltInImageIndex(TKWImageType imageType) const override { return int(imageType); }
  // ICoreCustomActionRegister
  void BeginCustomActionRegistration() override;
  void RegisterCustomAction(const TCustomActionRegoRec& rec) override;
  void UnregisterCustomAction(const std::string& name, const std::string& category, const std::string& typeKey) override;
  void EndCustomActionRegistration() override;

  // Creates an action of the type with that action name, or of that type key when no name
  // matches; none when neither is registered or the class cannot be instantiated.
  std::shared_ptr<IKWAction> CreateAction(const std::string& nameOrTypeKey) const;

private:
  TBuildActionCategory* FindOrCreateCategory(const std::string& category); // under the write lock
  const TKWActionTypeData* ByKey(const std::string& key) const;
  const TKWActionTypeData* ByName(const std::string& name) const;
  std::vector<std::shared_ptr<IActionRegistrationNotifier>> NotifiersCopy() const;
  void NotifyRegistered(const TKWActionTypeData& copy) const;

  mutable std::shared_mutex FLock;
  std::vector<std::shared_ptr<IActionRegistrationNotifier>> FNotifiers;
  std::vector<std::unique_ptr<TBuildActionCategory>> FCategories; // sorted by text, ordinal
  std::unordered_map<std::string, TBuildActionCategory*> FCategoriesByName; // lower-case text
  std::map<TKWActionClass, std::vector<TPropertyPageClass>> FPages;
  TKWImageList FImageList;
  int FFreeImageSlot = -1;
  std::string FCurrentPackage = "Core";
  // Lower-case keys, searched with a name folded on the stack (every action made asks for its image).
  std::unordered_map<std::string, TKWActionTypeData*, TViewHash, std::equal_to<>> FTypesByName, FTypesByKey;
};

std::shared_ptr<ICoreActionService> ActionService();
// Stops with an assertion naming Orvel.Core.Actions.Service.Internal when unsupported.
std::shared_ptr<IActionServiceInternal> ActionServiceInternal();
// None when the service has no image manager (or none is registered yet).
std::shared_ptr<ICoreActionImageManager> ActionImageManager();

} // namespace Orvel

namespace Orvel::Actions::Service {

void RegisterTypes();
// Drops the kept instance; a later ActionService() makes a new one.
void Shutdown();

} // namespace Orvel::Actions::Service
