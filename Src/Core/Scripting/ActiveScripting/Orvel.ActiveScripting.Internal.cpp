/*
 * Implements the record a script site keeps for each named item, and passes the site's questions
 * about constants, classes and global objects on to the script bridge's registries. An item holds
 * either a finished object or a factory for one, and setting either drops the other. The registry
 * functions cache nothing here.
 */
#include "Core/Scripting/ActiveScripting/Orvel.ActiveScripting.Internal.h"

#include <utility>

#include "Core/Scripting/Orvel.Core.Scripting.DispatchWrapper.Data.h"
#include "Core/Scripting/Orvel.Core.Scripting.DispatchWrapper.Registry.h"

namespace Orvel {

IOrvelItemInfo::~IOrvelItemInfo() = default;

namespace {

class TOrvelItemInfo : public virtual IOrvelItemInfo {
public:
  TOrvelItemInfo(std::shared_ptr<IDispatch> dispatch, bool global) : FDispatch(std::move(dispatch)), FGlobal(global) {}
  std::shared_ptr<IDispatch> GetDispatch() override {
    // The factory is taken out before it runs, so it runs once even if it throws or returns
    // nothing; later calls then answer with the empty FDispatch. A call made from inside the
    // factory also gets the empty object.
    if (FMake) FDispatch = std::exchange(FMake, nullptr)();
    return FDispatch;
  }
  void SetDispatch(const std::shared_ptr<IDispatch>& value) override {
    // A factory left here would overwrite the new object at the next GetDispatch.
    FMake = nullptr;
    FDispatch = value;
  }
  void SetDispatchFactory(std::function<std::shared_ptr<IDispatch>()> make) override {
    FDispatch.reset();
    FMake = std::move(make);
  }
  bool GetGlobal() override { return FGlobal; }
  void SetGlobal(bool value) override { FGlobal = value; }
  bool GetAdded() override { return FAdded; }
  void SetAdded(bool value) override { FAdded = value; }

private:
  std::shared_ptr<IDispatch> FDispatch;
  std::function<std::shared_ptr<IDispatch>()> FMake;
  bool FGlobal;
  bool FAdded = false;
};

} // namespace

std::shared_ptr<IOrvelItemInfo> NewItemInfo(const std::shared_ptr<IDispatch>& dispatch, bool global) {
  return std::make_shared<TOrvelItemInfo>(dispatch, global);
}

std::vector<std::pair<std::string, Variant>> ScriptConstants() { return TDispatchWrapperData::RegisteredConstants(); }
std::vector<const TClassInfo*> ScriptGlobalWrapperClasses() { return TDispatchWrapperData::GlobalWrapperClasses(); }
std::vector<std::pair<std::string, std::shared_ptr<IDispatch>>> ScriptGlobalObjects() {
  return TDispatchWrapperData::GlobalObjects();
}
std::vector<const TClassInfo*> ScriptClasses() { return TDispatchWrapperData::RegisteredClasses(); }
uint64_t ScriptRegistryGeneration() { return TDispatchWrapperData::RegistryGeneration(); }
std::shared_ptr<IDispatch> ScriptClassDispatch(const TClassInfo* cls) {
  return TDispatchWrapperRegistry::GetClassDispatchWrapper(cls);
}

} // namespace Orvel
