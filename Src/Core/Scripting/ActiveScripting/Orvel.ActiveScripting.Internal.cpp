#include "Core/Scripting/ActiveScripting/Orvel.ActiveScripting.Internal.h"

namespace Orvel {

IOrvelItemInfo::~IOrvelItemInfo() = default;

namespace {

class TOrvelItemInfo : public virtual IOrvelItemInfo {
public:
  TOrvelItemInfo(std::shared_ptr<IDispatch> dispatch, bool global) : FDispatch(std::move(dispatch)), FGlobal(global) {}
  std::shared_ptr<IDispatch> GetDispatch() override { return FDispatch; }
  void SetDispatch(const std::shared_ptr<IDispatch>& value) override { FDispatch = value; }
  bool GetGlobal() override { return FGlobal; }
  void SetGlobal(bool value) override { FGlobal = value; }
  bool GetAdded() override { return FAdded; }
  void SetAdded(bool value) override { FAdded = value; }

private:
  std::shared_ptr<IDispatch> FDispatch;
  bool FGlobal;
  bool FAdded = false;
};

} // namespace

std::shared_ptr<IOrvelItemInfo> NewItemInfo(const std::shared_ptr<IDispatch>& dispatch, bool global) {
  return std::make_shared<TOrvelItemInfo>(dispatch, global);
}

// Until the bridge's registries are readable here, a site sees none of them.
std::vector<std::pair<std::string, Variant>> ScriptConstants() { return {}; }
std::vector<const TClassInfo*> ScriptGlobalWrapperClasses() { return {}; }
std::vector<std::pair<std::string, std::shared_ptr<IDispatch>>> ScriptGlobalObjects() { return {}; }
std::vector<const TClassInfo*> ScriptClasses() { return {}; }
std::shared_ptr<IDispatch> ScriptClassDispatch(const TClassInfo*) { return nullptr; }

} // namespace Orvel
