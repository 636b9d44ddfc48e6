/*
 * Gives a group of actions its own namespace of local variables and keeps that namespace linked to
 * the one above. The namespace lives as long as the group, and its parent link is set again on
 * each change of parent, so that it follows the group through the tree. Loading, saving,
 * searching, replacing and resetting all work on this one namespace; whatever is not a variable
 * goes to the base class.
 */
#include "Core/BuiltinActions/Orvel.Core.Actions.GroupAction.h"

#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Variables/Orvel.Core.Variables.AntiRecursion.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TGroupAction, b) {
  KWActionInfo(b, "Action Group");
  b.ClassAttr<SerializeAsAttribute>("action.group");
}

TGroupAction::TGroupAction() : FNameSpace(NewVariableNamespace()) {
  FNameSpace->SetName("Local");
  FNameSpace->SetNameSpaceScope(vtLocal);
}

TGroupAction::~TGroupAction() {
  // GetVariableNameSpace hands out shared pointers, so the namespace can outlive the group.
  // Cutting the link keeps such a leftover from referring to the old parent.
  if (FNameSpace) FNameSpace->SetParentNamespace(nullptr);
}

void TGroupAction::GetChildren(const TSerializeChildProc& proc) {
  // AddChildObject is the counterpart when loading: it sorts the objects by type, sending
  // variables to the namespace and the rest to the base.
  for (const auto& variable : FNameSpace->Variables())
    if (auto s = std::dynamic_pointer_cast<ISerializable>(variable)) proc(s);
  TKWAction::GetChildren(proc);
}

void TGroupAction::AddChildObject(const std::shared_ptr<ISerializable>& child) {
  if (auto variable = std::dynamic_pointer_cast<IVariable>(child)) {
    FNameSpace->AddVariable(variable);
    return;
  }
  TKWAction::AddChildObject(child);
}

void TGroupAction::UpdateNamespaceParent() {
  auto parent = GetParent();
  // A group without a parent gets a null parent namespace, so no link to the former place in the
  // tree remains.
  FNameSpace->SetParentNamespace(parent ? parent->GetVariableNameSpace() : nullptr);
}

void TGroupAction::SetParent(const std::shared_ptr<IKWAction>& value) {
  // The base has to store the new parent first, because UpdateNamespaceParent reads it back
  // through GetParent.
  TKWAction::SetParent(value);
  UpdateNamespaceParent();
}

void TGroupAction::HandleParentChanged() { UpdateNamespaceParent(); }

bool TGroupAction::ActionHasVariables() const { return FNameSpace->GetCount() > 0; }

std::unique_ptr<TStringList> TGroupAction::GetDefinedVariables() {
  auto list = std::make_unique<TStringList>();
  for (const auto& variable : FNameSpace->Variables()) list->Add(variable->GetName());
  return list;
}

void TGroupAction::ResetLocalVariablesEx(bool raiseErrors) {
  // Each reset starts with a fresh guard, which is handed on to every expansion made during that
  // reset. The expander captures this and serves only for the call below.
  TVariableAntiRecursion guard;
  TVariableExpanderFunc expander = [this](bool useDefaults, const std::shared_ptr<IVariableNameSpace>& ns,
                                          IVariableAntiRecursion& antiRecursion, const std::string& text, bool raise) {
    return ExpandExpressionFunc(useDefaults, ns, antiRecursion, text, raise);
  };
  FNameSpace->ResetVariables(expander, guard, raiseErrors, TVariableScopes{}, true);
}

void TGroupAction::DoInternalSearch(const TSearchTestStringFunc& test, const TSearchRegisterResultProc& registerResult) {
  auto self = Self();
  for (const auto& variable : FNameSpace->Variables()) {
    const std::string name = variable->GetName();
    // A variable can be reported twice, once for its name and once for its default value; the
    // label tells the two apart.
    if (test(name)) registerResult(self, "Variable.Name", name);
    const std::string value = variable->GetDefaultValue();
    if (test(value)) registerResult(self, "Variable: " + name + ".DefaultValue", value);
  }
}

void TGroupAction::DoInternalReplace(const std::string& searchText, const std::string& replaceText, bool caseSensitive) {
  for (const auto& variable : FNameSpace->Variables()) {
    const std::string value = variable->GetDefaultValue();
    // The default value is replaced only when it equals the search text as a whole: searching for
    // "temp" changes "temp" but not "temp1". Names are left alone.
    if (caseSensitive ? value == searchText : SameText(value, searchText)) variable->SetDefaultValue(replaceText);
  }
}

} // namespace Orvel

namespace Orvel::Actions::GroupAction {

void RegisterAction() { Orvel::RegisterAction<TGroupAction>("Flow Control", "HACTION_GROUP"); }

} // namespace Orvel::Actions::GroupAction
