#pragma once
// The context protocol of custom-action code: a new context object of the action-context library,
// filled with the action's information, store and services for one call and emptied after it.
#include <memory>
#include <utility>

#include "Core/Contracts/KW80ActionCtx_TLB.h"
#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

// A new action-information object for the action and its store.
std::shared_ptr<IActionInfo> NewActionInfo(TKWAction& action, const std::shared_ptr<IPropertyStore>& store);

// Runs `body` with a new context of the class filled with the information object, the action's
// store and services, emptied again afterwards, also when `body` raised. False when the context
// has no builder.
template <class Ctx, class F>
bool WithActionContext(TKWAction& action, const std::shared_ptr<IActionInfo>& info,
                       const std::shared_ptr<IPropertyStore>& store, const TGUID& clsid, F&& body) {
  auto context = CreateActionCtxAs<Ctx>(clsid);
  auto builder = std::dynamic_pointer_cast<ICustomActionContextBuilder>(context);
  if (!builder) return false;
  builder->Initialise(info, store, action.GetPropertySetService(), action.GetProjectObjectService(),
                      action.GetFileSetService());
  struct TEmpty {
    ICustomActionContextBuilder& B;
    ~TEmpty() { B.Initialise(nullptr, nullptr, nullptr, nullptr, nullptr); }
  } empty{*builder};
  body(context);
  return true;
}

// The same with a new action-information object of the action.
template <class Ctx, class F>
bool WithActionContext(TKWAction& action, const std::shared_ptr<IPropertyStore>& store, const TGUID& clsid, F&& body) {
  return WithActionContext<Ctx>(action, NewActionInfo(action, store), store, clsid, std::forward<F>(body));
}

} // namespace Orvel
