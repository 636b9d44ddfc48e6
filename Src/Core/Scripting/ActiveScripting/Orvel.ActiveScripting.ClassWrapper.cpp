/*
 * Presents the script classes as properties of one shared object. GetIDsOfNames turns a class name
 * into its index in FClasses, and Invoke uses that index to answer the class's wrapper, building
 * it on first request. The class list is taken once, in the constructor, so the indexes stay valid
 * for the life of the object.
 */
#include "Core/Scripting/ActiveScripting/Orvel.ActiveScripting.ClassWrapper.h"

#include <mutex>
#include <vector>

#include "Core/Scripting/ActiveScripting/Orvel.ActiveScripting.Internal.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

namespace {

class TClassDispatchWrapper : public virtual IDispatch {
public:
  TClassDispatchWrapper() {
    for (const TClassInfo* cls : ScriptClasses()) FClasses.push_back(TEntry{cls, nullptr});
  }
  HRESULT GetIDsOfNames(const std::vector<std::string>& names, std::vector<TDispID>& ids) override {
    ids.assign(names.size(), DISPID_UNKNOWN);
    if (names.empty()) return E_INVALIDARG;
    for (size_t i = 0; i < FClasses.size(); ++i)
      if (SameText(FClasses[i].Class->Name(), names[0])) {
        ids[0] = static_cast<TDispID>(i);
        return names.size() == 1 ? S_OK : DISP_E_UNKNOWNNAME;
      }
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT Invoke(TDispID id, uint16_t flags, TDispParams&, Variant* result, TExcepInfo*) override {
    // A call flagged as both method and property get passes, since the method bit is masked out; a
    // pure method call or a property put is refused.
    if ((flags & ~DISPATCH_METHOD) != DISPATCH_PROPERTYGET || id < 0 || static_cast<size_t>(id) >= FClasses.size())
      return DISP_E_MEMBERNOTFOUND;
    // Two threads asking for the same class must not both build its wrapper. The range check above
    // needs no lock because FClasses never changes size after construction.
    std::lock_guard guard(FLock);
    TEntry& entry = FClasses[static_cast<size_t>(id)];
    if (!entry.Wrapper) entry.Wrapper = ScriptClassDispatch(entry.Class);
    if (!entry.Wrapper) return E_FAIL;
    if (result) *result = Variant(std::static_pointer_cast<IInterface>(entry.Wrapper));
    return S_OK;
  }
  TDispMemberKind GetMemberKind(TDispID) override { return TDispMemberKind::dmkProperty; }

private:
  struct TEntry {
    const TClassInfo* Class;
    std::shared_ptr<IDispatch> Wrapper; // made once per class, then kept
  };
  std::mutex FLock;
  std::vector<TEntry> FClasses;
};

} // namespace

std::shared_ptr<IDispatch> GetClassDispatchWrapper() {
  static const std::shared_ptr<IDispatch> wrapper = std::make_shared<TClassDispatchWrapper>();
  return wrapper;
}

} // namespace Orvel
