#include "Core/Actions/Orvel.Core.Actions.Service.h"

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Orvel.Core.IoC.h"
#include "Core/Orvel.Core.StartupTrace.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

ICoreActionService::~ICoreActionService() = default;
IActionServiceInternal::~IActionServiceInternal() = default;
ICoreActionImageManager::~ICoreActionImageManager() = default;
TCoreActionService::~TCoreActionService() = default;

void TCoreActionService::RegisterActionClass(const std::string& category, TKWActionClass actionClass,
                                             const std::string& /*imageResourceName*/) {
  if (!actionClass) return;
  {
    std::lock_guard guard(FLock);
    std::string key = LowerCase(actionClass->Name());
    if (FTypesByKey.count(key)) return;
    const TKWActionClassRecord& rec = ActionClassRecordOf(*actionClass);
    auto data = std::make_unique<TTypeData>();
    data->ActionClass = actionClass;
    data->Name = rec.ActionName;
    data->Keywords = rec.Keywords;
    data->Category = category;
    data->Package = FCurrentPackage;
    FTypesByName[LowerCase(data->Name)] = data.get();
    FTypesByKey[key] = data.get();
    FTypes.push_back(std::move(data));
  }
  TSerializationRegistry::RegisterClass(actionClass);
}

const TCoreActionService::TTypeData* TCoreActionService::ByKey(const std::string& key) const {
  auto it = FTypesByKey.find(LowerCase(key));
  return it == FTypesByKey.end() ? nullptr : it->second;
}

const TCoreActionService::TTypeData* TCoreActionService::ByName(const std::string& name) const {
  auto it = FTypesByName.find(LowerCase(name));
  return it == FTypesByName.end() ? nullptr : it->second;
}

TKWActionClass TCoreActionService::FindActionClass(const std::string& actionName) const {
  std::lock_guard guard(FLock);
  auto* t = ByName(actionName);
  return t ? t->ActionClass : nullptr;
}

std::string TCoreActionService::GetActionPackage(const std::string& actionName) const {
  std::lock_guard guard(FLock);
  auto* t = ByName(actionName);
  return t ? t->Package : std::string();
}

std::string TCoreActionService::GetActionPackageByTypeID(const std::string& typeKey) const {
  std::lock_guard guard(FLock);
  auto* t = ByKey(typeKey);
  return t ? t->Package : std::string();
}

std::string TCoreActionService::GetCurrentPackage() const {
  std::lock_guard guard(FLock);
  return FCurrentPackage;
}

void TCoreActionService::SetCurrentPackage(const std::string& package) {
  std::lock_guard guard(FLock);
  FCurrentPackage = package;
}

std::string TCoreActionService::GetActionNameByTypeID(const std::string& typeKey) const {
  std::lock_guard guard(FLock);
  auto* t = ByKey(typeKey);
  return t ? t->Name : std::string();
}

int TCoreActionService::GetImageIndexByTypeID(const std::string& typeKey) const {
  std::lock_guard guard(FLock);
  auto* t = ByKey(typeKey);
  return t ? t->ImageIndex : -1;
}

int TCoreActionService::GetImageIndexByClass(TKWActionClass actionClass) const {
  return actionClass ? GetImageIndexByTypeID(actionClass->Name()) : -1;
}

int TCoreActionService::GetImageIndexByClassName(const std::string& typeKey) const { return GetImageIndexByTypeID(typeKey); }

void TCoreActionService::AssignImageIndex(const std::shared_ptr<IKWAction>& action) const {
  if (!action) return;
  if (auto* obj = action->GetObjectImplmentation()) action->SetimageIndex(GetImageIndexByClass(&obj->ClassType()));
}

std::shared_ptr<ICoreActionService> ActionService() { return TCoreIoC::Resolve<ICoreActionService>(); }

std::shared_ptr<IActionServiceInternal> ActionServiceInternal() {
  auto result = std::dynamic_pointer_cast<IActionServiceInternal>(ActionService());
  if (!result) AssertionFailed("The action service does not support IActionServiceInternal", "Orvel.Core.Actions.Service.Internal", 0);
  return result;
}

std::shared_ptr<ICoreActionImageManager> ActionImageManager() {
  return std::dynamic_pointer_cast<ICoreActionImageManager>(ActionService());
}

} // namespace Orvel

namespace Orvel::Actions::Service {

void RegisterTypes() {
  TStartupTrace::Record("Orvel.Core.Actions.Service.RegisterTypes");
  TCoreIoCRegister::RegisterSingleton<ICoreActionService, TCoreActionService>();
}

void Shutdown() {
  TStartupTrace::Record("Orvel.Core.Actions.Service.Shutdown");
  TCoreIoC::ReleaseSingleton<ICoreActionService>();
}

} // namespace Orvel::Actions::Service
