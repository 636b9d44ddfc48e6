#pragma once
// Drop-down lists whose entry index is the ordinal of an action's enumeration field, for the
// pages' BindText: reading selects the stored ordinal, writing stores the chosen entry's index
// and leaves the field as it was without a choice.
#include <functional>
#include <string>

#include "Core/DesignSupport/Orvel.Core.DesignSupport.PageModel.h"

namespace Orvel::KWFilePageLists {

template <class TAction, class TField>
std::function<std::string(IKWAction&)> ReadIndex(TKWControlModel& model, const std::string& control, TField TAction::*field) {
  return [&model, control, field](IKWAction& a) {
    model.SetItemIndex(control, int(dynamic_cast<TAction&>(a).*field));
    return std::string();
  };
}

template <class TAction, class TField>
std::function<void(IKWAction&, const std::string&)> WriteIndex(TKWControlModel& model, const std::string& control,
                                                               TField TAction::*field) {
  return [&model, control, field](IKWAction& a, const std::string&) {
    const int index = model.ItemIndex(control);
    if (index >= 0 && index < int(model.Items(control).size())) dynamic_cast<TAction&>(a).*field = TField(index);
  };
}

} // namespace Orvel::KWFilePageLists
