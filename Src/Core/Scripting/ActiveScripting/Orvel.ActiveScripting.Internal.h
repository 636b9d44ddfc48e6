#pragma once
// What a script site reads of the script bridge's registries when it opens a script, and the
// record of one named item.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Core/Utils/Orvel.Core.Platform.Com.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel {

// One named item of a site: its object, whether its members are global names, and whether the
// engine has it already.
struct IOrvelItemInfo : virtual IInterface {
  ORVEL_INTERFACE(IOrvelItemInfo);
  ~IOrvelItemInfo() override;
  // The object; one given by a factory is made at the first call.
  virtual std::shared_ptr<IDispatch> GetDispatch() = 0;
  virtual void SetDispatch(const std::shared_ptr<IDispatch>& value) = 0;
  virtual void SetDispatchFactory(std::function<std::shared_ptr<IDispatch>()> make) = 0;
  virtual bool GetGlobal() = 0;
  virtual void SetGlobal(bool value) = 0;
  virtual bool GetAdded() = 0;
  virtual void SetAdded(bool value) = 0;
};
std::shared_ptr<IOrvelItemInfo> NewItemInfo(const std::shared_ptr<IDispatch>& dispatch, bool global);

// The registered constants in registration order, the global wrapper classes, the global objects
// and the classes with class-level members, as they are now.
std::vector<std::pair<std::string, Variant>> ScriptConstants();
std::vector<const TClassInfo*> ScriptGlobalWrapperClasses();
std::vector<std::pair<std::string, std::shared_ptr<IDispatch>>> ScriptGlobalObjects();
std::vector<const TClassInfo*> ScriptClasses();
// Changes whenever what the functions above answer may have changed.
uint64_t ScriptRegistryGeneration();
// The class-level wrapper of a class (its constructors and class methods), or nothing.
std::shared_ptr<IDispatch> ScriptClassDispatch(const TClassInfo* cls);

} // namespace Orvel
