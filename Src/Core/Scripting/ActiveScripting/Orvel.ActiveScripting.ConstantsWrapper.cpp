/*
 * Copies the registered constants into a table and serves them by number: FIds maps a lower-case
 * name to a slot in FValues, and Invoke reads that slot. Both are filled in the constructor and
 * only read afterwards.
 */
#include "Core/Scripting/ActiveScripting/Orvel.ActiveScripting.ConstantsWrapper.h"

#include <unordered_map>
#include <vector>

#include "Core/Scripting/ActiveScripting/Orvel.ActiveScripting.Internal.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

namespace {

class TConstantsWrapper : public virtual IDispatch {
public:
  TConstantsWrapper() {
    for (auto& [name, value] : ScriptConstants()) {
      const std::string key = LowerCase(name);
      auto it = FIds.find(key);
      // Names that differ only in case share one slot, and the later value wins: Abc = 1 followed
      // by ABC = 2 leaves a single constant with the value 2.
      if (it != FIds.end()) {
        FValues[static_cast<size_t>(it->second)] = value;
        continue;
      }
      // The id is the slot about to be filled, so it must be taken before push_back makes FValues
      // longer.
      FIds.emplace(key, static_cast<TDispID>(FValues.size()));
      FValues.push_back(value);
    }
  }
  HRESULT GetIDsOfNames(const std::vector<std::string>& names, std::vector<TDispID>& ids) override {
    ids.assign(names.size(), DISPID_UNKNOWN);
    if (names.empty()) return E_INVALIDARG;
    auto it = FIds.find(LowerCase(names[0]));
    if (it == FIds.end()) return DISP_E_UNKNOWNNAME;
    ids[0] = it->second;
    return names.size() == 1 ? S_OK : DISP_E_UNKNOWNNAME;
  }
  HRESULT Invoke(TDispID id, uint16_t flags, TDispParams&, Variant* result, TExcepInfo*) override {
    if ((flags & ~DISPATCH_METHOD) != DISPATCH_PROPERTYGET || id < 0 || static_cast<size_t>(id) >= FValues.size())
      return DISP_E_MEMBERNOTFOUND;
    if (result) *result = FValues[static_cast<size_t>(id)];
    return S_OK;
  }
  TDispMemberKind GetMemberKind(TDispID) override { return TDispMemberKind::dmkProperty; }

private:
  std::unordered_map<std::string, TDispID> FIds;
  std::vector<Variant> FValues;
};

} // namespace

std::shared_ptr<IDispatch> CreateConstantsWrapper() { return std::make_shared<TConstantsWrapper>(); }

} // namespace Orvel
