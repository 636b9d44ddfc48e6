#include "Core/ActionLists/Orvel.Core.ActionLists.Target.h"

#include <functional>
#include <mutex>

#include "Core/ActionLists/Orvel.Core.ActionLists.Dependency.h"
#include "Core/Actions/Orvel.Core.Actions.Root.h"
#include "Core/Orvel.Core.IoC.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.h"

namespace Orvel {

ORVEL_DEFINE_EXCEPTION(ETargetParameterException);

namespace {

// The variable type that goes with each parameter type.
TVariableType VariableTypeOf(TTargetParamType type) {
  switch (type) {
  case paInteger: return btInteger;
  case paFloat: return btDouble;
  case paBoolean: return btBoolean;
  case paDateTime: return btDateTime;
  case paString: break;
  }
  return btString;
}

std::shared_ptr<ISerializable> AsSerializable(const std::shared_ptr<IKWProject>& project) {
  return std::dynamic_pointer_cast<ISerializable>(project);
}

// Depth first, the action itself before its children; stops at the first action `visit` accepts.
std::shared_ptr<IKWAction> WalkActions(const std::shared_ptr<IKWAction>& action,
                                       const std::function<bool(const std::shared_ptr<IKWAction>&)>& visit) {
  if (!action) return nullptr;
  if (visit(action)) return action;
  for (int i = 0; i < action->GetChildActionCount(); ++i)
    if (auto found = WalkActions(action->GetChildAction(i), visit)) return found;
  return nullptr;
}

} // namespace

// ---- TTargetParameter ---------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TTargetParameter, b) {
  b.ClassAttr<SerializeAsAttribute>("target.arg");
  b.ClassAttr<SerializeClassAliasAttribute>("TKWActionListParameter");
  b.Prop("Name", &TTargetParameter::GetName, &TTargetParameter::SetName);
  b.Prop("ParamType", &TTargetParameter::GetParamType, &TTargetParameter::SetParamType).Default(paString);
  AsVariableName(b.Prop("ReturnValueTo", &TTargetParameter::GetReturnValueToVariable, &TTargetParameter::SetReturnValueToVariable));
  b.Prop("DisplayOrder", &TTargetParameter::GetDisplayOrder, &TTargetParameter::SetDisplayOrder);
  b.Prop("DefaultValue", &TTargetParameter::GetDefaultValue, &TTargetParameter::SetDefaultValue)
      .Stored(&TCustomVariable::IsDefaultValueStored);
}

TTargetParameter::TTargetParameter() {
  FVariableScope = vtParameters;
  FVariableType = VariableTypeOf(FParamType);
}

TTargetParameter::~TTargetParameter() = default;

void TTargetParameter::SetVariableScope(TVariableScope value) {
  TCustomVariable::SetVariableScope(value);
  TCustomVariable::SetVariableScope(vtParameters);
}

void TTargetParameter::SetParamType(TTargetParamType value) {
  FParamType = value;
  SetVariableType(VariableTypeOf(value));
}

std::shared_ptr<IVariable> TTargetParameter::Clone() const {
  auto copy = MakeObject<TTargetParameter>();
  copy->CopyFrom(*this);
  copy->FVariableScope = vtParameters;
  copy->FParamType = FParamType;
  copy->FReturnValueTo = FReturnValueTo;
  copy->FDisplayOrder = FDisplayOrder;
  return copy;
}

// ---- TTargetParametersCollection ---------------------------------------------------------------

ORVEL_DEFINE_CLASS(TTargetParametersCollection, b) {
  b.ClassAttr<SerializeAsAttribute>("target.args");
  b.ClassAttr<SerializeAsAliasAttribute>("actionlist.parameters");
  b.ClassAttr<SerializeClassAliasAttribute>("TKWActionListParametersCollection");
  // The collection stores nothing of its own: the namespace's name is not written.
  b.Prop("Name", &TTargetParametersCollection::GetName, &TTargetParametersCollection::SetName).Stored(false);
}

TTargetParametersCollection::~TTargetParametersCollection() { TVariableNamespace::Clear(); }

void TTargetParametersCollection::GetChildren(const TSerializeChildProc& proc) {
  for (const auto& p : ToList())
    if (auto s = std::dynamic_pointer_cast<ISerializable>(p)) proc(s);
}

void TTargetParametersCollection::AddChildObject(const std::shared_ptr<ISerializable>& child) {
  if (auto p = std::dynamic_pointer_cast<ITargetParameter>(child)) AddExistingParameter(p);
}

std::shared_ptr<ITargetParameter> TTargetParametersCollection::AddNewParameter(const std::string& name) {
  auto p = MakeObject<TTargetParameter>();
  p->SetName(name);
  AddExistingParameter(p);
  return p;
}

void TTargetParametersCollection::AddExistingParameter(const std::shared_ptr<ITargetParameter>& value) {
  if (!value) return;
  value->SetVariableScope(vtParameters);
  AddVariable(value);
}

void TTargetParametersCollection::RemoveParam(const std::shared_ptr<ITargetParameter>& value) {
  if (value) RemoveVariable(value->GetName());
}

std::shared_ptr<ITargetParameter> TTargetParametersCollection::GetParamByName(const std::string& name) {
  return std::dynamic_pointer_cast<ITargetParameter>(GetVariable(name));
}

std::vector<std::shared_ptr<ITargetParameter>> TTargetParametersCollection::ToList() {
  std::vector<std::shared_ptr<ITargetParameter>> out;
  for (const auto& v : Variables())
    if (auto p = std::dynamic_pointer_cast<ITargetParameter>(v)) out.push_back(p);
  return out;
}

std::shared_ptr<ITargetParametersCollection> TTargetParametersCollection::Clone() {
  auto copy = MakeObject<TTargetParametersCollection>();
  copy->SetName("ClonedTargetParameters");
  for (const auto& p : ToList())
    if (auto c = std::dynamic_pointer_cast<ITargetParameter>(p->Clone())) copy->AddExistingParameter(c);
  return copy;
}

// ---- TTarget ------------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TTarget, b) {
  b.ClassAttr<SerializeAsAttribute>("target");
  b.ClassAttr<SerializeAsAliasAttribute>("actionlist");
  b.ClassAttr<SerializeClassAliasAttribute>("TKWActionList");
  b.Prop("UniqueID", &TTarget::GetUniqueID, &TTarget::SetUniqueID).Stored(false);
  b.Prop("TargetID", &TTarget::GetTargetID, &TTarget::SetTargetID);
  b.Prop("Name", &TTarget::GetListName, &TTarget::SetListName);
  b.Prop("IsIncluded", &TTarget::GetIsIncluded, &TTarget::SetIsIncluded).Public();
}

TTarget::TTarget() : FTargetID(GetObjectID()), FDependencies(MakeObject<TTargetDependencies>()) {}

TTarget::~TTarget() = default;

void TTarget::Init() {
  auto parameters = MakeObject<TTargetParametersCollection>();
  parameters->SetName("TargetParameters");
  parameters->SetNameSpaceScope(vtParameters);
  FParameters = parameters;
  FRootAction = MakeObject<TRootAction>();
  FRootAction->SetVariableNameSpace(FParameters);
}

std::shared_ptr<TTarget> TTarget::CreatePseudoTarget(const std::string& targetID,
                                                     const std::shared_ptr<IVariableNameSpace>& variableNamespace) {
  auto target = MakeObject<TTarget>();
  target->FParameters->SetName("PseudoTargetParameters");
  target->FParameters->SetParentNamespace(variableNamespace);
  target->FRootAction->SetRunCount(1);
  target->FTargetID = targetID;
  target->FIsPseudo = true;
  return target;
}

void TTarget::GetChildren(const TSerializeChildProc& proc) {
  std::vector<std::shared_ptr<ISerializable>> children;
  {
    std::lock_guard guard(Monitor());
    for (const auto& p : FParameters->ToList())
      if (auto s = std::dynamic_pointer_cast<ISerializable>(p)) children.push_back(s);
    if (FRootAction) children.push_back(FRootAction);
    if (FDependencies && FDependencies->GetCount() > 0)
      if (auto s = std::dynamic_pointer_cast<ISerializable>(FDependencies)) children.push_back(s);
  }
  for (const auto& c : children) proc(c);
}

void TTarget::AddChildObject(const std::shared_ptr<ISerializable>& child) {
  std::lock_guard guard(Monitor());
  // While the target is read, Loaded tells the actions their namespace once all is read: each
  // telling walks every action of the list.
  const bool reading = GetObjectStates().Contains(osReading);
  if (auto root = std::dynamic_pointer_cast<IRootAction>(child)) {
    FRootAction = root;
    if (!reading) FRootAction->SetVariableNameSpace(FParameters);
  } else if (auto action = std::dynamic_pointer_cast<IKWAction>(child)) {
    FOldRoot = action;
  } else if (auto parameter = std::dynamic_pointer_cast<ITargetParameter>(child)) {
    FParameters->AddExistingParameter(parameter);
  } else if (auto parameters = std::dynamic_pointer_cast<ITargetParametersCollection>(child)) {
    // Parameters already read one by one stay: older files may hold both forms.
    for (const auto& p : FParameters->ToList())
      if (!parameters->GetParamByName(p->GetName())) parameters->AddExistingParameter(p);
    FParameters = parameters;
    if (FRootAction && !reading) FRootAction->SetVariableNameSpace(FParameters);
  } else if (auto dependencies = std::dynamic_pointer_cast<ITargetDependencies>(child)) {
    FDependencies = dependencies;
  }
}

void TTarget::Loaded() {
  TSerializableObject::Loaded();
  std::lock_guard guard(Monitor());
  auto project = std::dynamic_pointer_cast<IKWProject>(GetRootObject());
  if (project) LinkParameters(project);
  FRootAction->SetVariableNameSpace(FParameters);
  if (FOldRoot) {
    // A root of an older file that is a plain action: its children move under the root action.
    std::vector<std::shared_ptr<IKWAction>> children;
    for (int i = 0; i < FOldRoot->GetChildActionCount(); ++i) children.push_back(FOldRoot->GetChildAction(i));
    for (const auto& c : children) c->SetParent(FRootAction);
    FOldRoot.reset();
  }
}

void TTarget::LinkParameters(const std::shared_ptr<IKWProject>& project) {
  auto variables = project->GetVariables();
  FParameters->SetParentNamespace(variables);
  if (variables) FParameters->SetMessageChannel(variables->GetMessageChannel());
  if (FRootAction && !FRootAction->GetRootObject()) FRootAction->SetRootObject(GetRootObject());
}

std::string TTarget::GetTargetID() const {
  std::lock_guard guard(Monitor());
  return FTargetID;
}

void TTarget::SetTargetID(const std::string& value) {
  std::lock_guard guard(Monitor());
  FTargetID = value;
}

std::string TTarget::GetListName() const {
  std::lock_guard guard(Monitor());
  return FName;
}

void TTarget::SetListName(const std::string& value) {
  std::lock_guard guard(Monitor());
  FName = value;
}

std::shared_ptr<IKWAction> TTarget::GetRootAction() const {
  std::lock_guard guard(Monitor());
  return FRootAction;
}

std::shared_ptr<ITargetDependencies> TTarget::GetDependencies() const {
  std::lock_guard guard(Monitor());
  return FDependencies;
}

std::shared_ptr<ITargetParametersCollection> TTarget::GetParameters() const {
  std::lock_guard guard(Monitor());
  return FParameters;
}

void TTarget::SetDependencies(const std::shared_ptr<ITargetDependencies>& value) { GetDependencies()->Assign(value); }

bool TTarget::ValidateActionList(const std::shared_ptr<IInterface>& applicationInstance,
                                 const std::shared_ptr<IKWActionValidateErrorList>& errorList) {
  return GetRootAction()->InternalValidate(applicationInstance, errorList, true);
}

void TTarget::Reset() {
  GetRootAction()->ResetBuildStatus();
  if (!FIsIncluded) FRunInstance = 0;
}

std::shared_ptr<ITarget> TTarget::Clone(const std::shared_ptr<ISerializable>& newRoot,
                                        const std::shared_ptr<IVariableNameSpace>& variableNS) {
  auto root = newRoot ? newRoot : GetRootAction()->GetRootObject();
  ORVEL_ASSERT(root != nullptr, "A copy of an action list needs a new root object (Orvel.Core.ActionLists.Target)");
  auto copy = MakeObject<TTarget>();
  {
    // Parallel branches and nested runs may copy one stored list at the same time.
    std::lock_guard guard(Monitor());
    auto rootCopy = std::dynamic_pointer_cast<IRootAction>(FRootAction->CloneAction(true, root, true));
    ORVEL_ASSERT(rootCopy != nullptr, "The copy of a root action is no root action (Orvel.Core.ActionLists.Target)");
    copy->FRootAction = rootCopy;
    copy->FDependencies = FDependencies->Clone();
    copy->FParameters = FParameters->Clone();
    copy->FTargetID = FTargetID;
    copy->FName = FName;
  }
  copy->FParameters->SetParentNamespace(variableNS);
  copy->FRootAction->SetVariableNameSpace(copy->FParameters);
  copy->FProxy = root;
  copy->SetRootObject(root);
  copy->FRootAction->ResetBuildStatus();
  return copy;
}

int TTarget::GetActionCount() const {
  int count = -1; // the root is not counted
  WalkActions(GetRootAction(), [&](const std::shared_ptr<IKWAction>&) {
    ++count;
    return false;
  });
  return count;
}

void TTarget::ReloadAllCustomActionsFromPackageDefs() {
  WalkActions(GetRootAction(), [](const std::shared_ptr<IKWAction>& a) {
    if (auto custom = std::dynamic_pointer_cast<IKWCustomUserAction>(a)) custom->ReloadFromActionDef();
    return false;
  });
}

bool TTarget::HasActions() const {
  auto root = GetRootAction();
  return root->GetChildActionCount() > 0 && root->GetFirstExcutableChildAction() != nullptr;
}

std::shared_ptr<IKWAction> TTarget::FindAction(const std::function<bool(const IKWAction&)>& match) const {
  return WalkActions(GetRootAction(), [&](const std::shared_ptr<IKWAction>& a) { return match(*a); });
}

std::shared_ptr<IKWAction> TTarget::FindActionByID(const std::string& actionID) const {
  return FindAction([&](const IKWAction& a) { return a.GetObjectID() == actionID; });
}

std::shared_ptr<IKWAction> TTarget::FindActionByOriginalID(const std::string& actionID) const {
  return FindAction([&](const IKWAction& a) { return a.GetOriginalActionID() == actionID; });
}

std::shared_ptr<IKWAction> TTarget::FindActionByDescription(const std::string& description) const {
  return FindAction([&](const IKWAction& a) { return a.GetDescription() == description; });
}

void TTarget::GenerateNewID() {
  std::lock_guard guard(Monitor());
  SetObjectID(NewGUIDString());
  FTargetID = GetObjectID();
}

void TTarget::ResetLocalVariablesForDesignTime() { GetRootAction()->ResetLocalVariblesForDesignTime(); }

void TTarget::Clear() { GetRootAction()->RemoveChildren(); }

void TTarget::SetProject(const std::shared_ptr<IKWProject>& value) {
  std::lock_guard guard(Monitor());
  if (value) {
    SetRootObject(AsSerializable(value));
    FParameters->SetParentNamespace(value->GetVariables());
    if (FRootAction) FRootAction->SetRootObject(AsSerializable(value));
  } else {
    SetRootObject(nullptr);
    FParameters->SetParentNamespace(nullptr);
  }
}

// ---- TTargetCollection --------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TTargetCollection, b) {
  b.ClassAttr<SerializeAsAttribute>("targets");
  b.ClassAttr<SerializeAsAliasAttribute>("actionlists");
  b.ClassAttr<SerializeClassAliasAttribute>("TKWActionListCollection");
}

TTargetCollection::TTargetCollection() = default;
TTargetCollection::~TTargetCollection() = default;

namespace {
std::shared_ptr<ITarget> ListAt(const TStringList& list, int index) { return list.GetObjectAs<ITarget>(index); }
std::string Key(const std::string& targetID) { return LowerCase(targetID); }
} // namespace

std::vector<std::shared_ptr<ITarget>> TTargetCollection::StoredLists() const {
  std::vector<std::shared_ptr<ITarget>> out;
  for (int i = 0; i < FList.Count(); ++i) {
    auto it = FPushedTargets.find(Key(FList[i]));
    out.push_back(it != FPushedTargets.end() ? it->second : ListAt(FList, i));
  }
  return out;
}

void TTargetCollection::GetChildren(const TSerializeChildProc& proc) {
  for (const auto& list : StoredLists())
    if (auto s = std::dynamic_pointer_cast<ISerializable>(list)) proc(s);
}

std::string TTargetCollection::FreeName(const std::string& name) const {
  for (int n = 1;; ++n) {
    std::string candidate = name + " (" + std::to_string(n) + ")";
    if (!GetListByName(candidate)) return candidate;
  }
}

void TTargetCollection::AddChildObject(const std::shared_ptr<ISerializable>& child) {
  auto list = std::dynamic_pointer_cast<ITarget>(child);
  if (!list) {
    std::string className = child && child->GetImplementation() ? child->GetImplementation()->ClassName() : "nil";
    throw Exception("Attempting to add " + className + " to ActionListCollection");
  }
  if (!SameText(list->GetListName(), cDefaultActionListName)) {
    FList.AddObject(list->GetTargetID(), list);
    return;
  }
  // A second "Default" list becomes the main list; the one read before it keeps its actions under
  // a name of its own instead of being dropped.
  if (auto earlier = GetListByName(cDefaultActionListName)) {
    earlier->SetListName(FreeName(cDefaultActionListName));
    earlier->SetIsMain(false);
  }
  FList.InsertObject(0, list->GetTargetID(), list);
  list->SetIsMain(true);
}

void TTargetCollection::PushTarget(const std::shared_ptr<ITarget>& target) {
  ORVEL_ASSERT(target != nullptr, "PushTarget needs an action list (Orvel.Core.ActionLists.Target)");
  std::string id = target->GetTargetID();
  int index = FList.IndexOf(id);
  ORVEL_ASSERT(index >= 0, "PushTarget of an action list the collection lacks (Orvel.Core.ActionLists.Target)");
  if (FPushedTargets.count(Key(id))) throw EListError("Duplicates not allowed");
  FPushedTargets[Key(id)] = ListAt(FList, index);
  FList.PutObject(index, target);
}

void TTargetCollection::PopTarget(const std::shared_ptr<ITarget>& target) {
  ORVEL_ASSERT(target != nullptr, "PopTarget needs an action list (Orvel.Core.ActionLists.Target)");
  std::string id = target->GetTargetID();
  auto it = FPushedTargets.find(Key(id));
  ORVEL_ASSERT(it != FPushedTargets.end(), "PopTarget of an action list that was not pushed (Orvel.Core.ActionLists.Target)");
  int index = FList.IndexOf(id);
  ORVEL_ASSERT(index >= 0, "PopTarget of an action list the collection lacks (Orvel.Core.ActionLists.Target)");
  FList.PutObject(index, it->second);
  FPushedTargets.erase(it);
}

std::shared_ptr<ITarget> TTargetCollection::AddNewActionList(const std::string& name) {
  if (GetListByName(name)) throw Exception("Target : [" + name + "] already exists");
  auto list = MakeObject<TTarget>();
  list->SetListName(name);
  if (auto project = FProject.lock()) list->SetProject(project);
  FList.AddObject(list->GetTargetID(), list);
  return list;
}

void TTargetCollection::Insert(const std::shared_ptr<ITarget>& value, int index) {
  if (!value) return;
  if (index > FList.Count() - 1)
    FList.AddObject(value->GetTargetID(), value);
  else
    FList.InsertObject(index, value->GetTargetID(), value);
  if (auto project = FProject.lock()) value->SetProject(project);
}

void TTargetCollection::RemoveActionList(const std::shared_ptr<ITarget>& value) {
  if (!value) return;
  int index = FList.IndexOfObject(static_cast<IInterface*>(value.get()));
  if (index >= 0) {
    FPushedTargets.erase(Key(FList[index]));
    FList.Delete(index);
  }
}

std::shared_ptr<ITarget> TTargetCollection::GetListByIndex(int index) const {
  FList.Get(index); // the string list's index error outside the list
  return ListAt(FList, index);
}

std::shared_ptr<ITarget> TTargetCollection::GetListByName(const std::string& name) const {
  for (int i = 0; i < FList.Count(); ++i)
    if (auto list = ListAt(FList, i); list && SameText(list->GetListName(), name)) return list;
  return nullptr;
}

std::shared_ptr<ITarget> TTargetCollection::GetListByTargetID(const std::string& id) const {
  for (int i = 0; i < FList.Count(); ++i)
    if (SameText(FList[i], id)) return ListAt(FList, i);
  return nullptr;
}

void TTargetCollection::ClearLists() {
  for (const auto& list : StoredLists())
    if (list) list->Clear();
  FList.Clear();
  FPushedTargets.clear();
}

void TTargetCollection::Reset() {
  ClearLists();
  AddNewActionList(cDefaultActionListName)->SetIsMain(true);
}

void TTargetCollection::SetProject(const std::shared_ptr<IKWProject>& value) {
  FProject = value;
  for (const auto& list : StoredLists())
    if (list) list->SetProject(value);
}

void TTargetCollection::FixUpIds() {
  std::map<std::string, std::shared_ptr<ITarget>> pushed;
  for (int i = 0; i < FList.Count(); ++i) {
    auto it = FPushedTargets.find(Key(FList[i]));
    auto list = ListAt(FList, i);
    if (it != FPushedTargets.end()) pushed[Key(list->GetTargetID())] = it->second;
    FList.Put(i, list->GetTargetID());
  }
  FPushedTargets = std::move(pushed);
}

void TTargetCollection::Add(const std::shared_ptr<ITarget>& value) {
  if (!value) return;
  if (auto project = FProject.lock()) value->SetRootObject(AsSerializable(project));
  FList.AddObject(value->GetTargetID(), value);
}

TTargetDependencyList TTargetCollection::FindDependenciesOn(const std::string& targetID) const {
  TTargetDependencyList out;
  for (const auto& list : StoredLists())
    for (const auto& d : list->GetDependencies()->GetItems())
      if (SameText(d->GetTargetID(), targetID)) out.push_back(d);
  return out;
}

std::vector<std::shared_ptr<IKWAction>> TTargetCollection::FindActionsReferencing(const std::string& targetID) const {
  std::vector<std::shared_ptr<IKWAction>> out;
  for (const auto& list : StoredLists())
    WalkActions(list->GetRootAction(), [&](const std::shared_ptr<IKWAction>& a) {
      if (auto ref = std::dynamic_pointer_cast<ITargetIDReference>(a)) {
        std::string id = ref->GetReferencedTargetID();
        if (!id.empty() && SameText(id, targetID)) out.push_back(a);
      }
      return false;
    });
  return out;
}

int TTargetCollection::RemapTargetIDReferences(const TStringList& remap) {
  auto lookup = [&](const std::string& id, std::string& newID) {
    if (id.empty()) return false;
    for (int i = 0; i < remap.Count(); ++i)
      if (SameText(remap.Names(i), id)) {
        newID = remap.ValueFromIndex(i);
        return true;
      }
    return false;
  };
  int changed = 0;
  for (const auto& list : StoredLists()) {
    std::string newID;
    for (const auto& d : list->GetDependencies()->GetItems())
      if (lookup(d->GetTargetID(), newID)) {
        d->SetTargetID(newID);
        ++changed;
      }
    WalkActions(list->GetRootAction(), [&](const std::shared_ptr<IKWAction>& a) {
      if (auto ref = std::dynamic_pointer_cast<ITargetIDReference>(a))
        if (lookup(ref->GetReferencedTargetID(), newID)) {
          ref->SetReferencedTargetID(newID);
          ++changed;
        }
      return false;
    });
  }
  return changed;
}

// ---- Lists of a project -------------------------------------------------------------------------

std::vector<std::shared_ptr<ITarget>> ProjectActionLists(const std::shared_ptr<IKWProject>& project) {
  std::vector<std::shared_ptr<ITarget>> out;
  auto stored = std::dynamic_pointer_cast<ISerializable>(project);
  if (!stored) return out;
  stored->GetChildren([&](const std::shared_ptr<ISerializable>& child) {
    if (auto list = std::dynamic_pointer_cast<ITarget>(child)) {
      out.push_back(list);
    } else if (auto lists = std::dynamic_pointer_cast<ITargetCollection>(child)) {
      for (int i = 0; i < lists->GetCount(); ++i) out.push_back(lists->GetListByIndex(i));
    }
  });
  return out;
}

std::shared_ptr<ITarget> FindProjectActionListByID(const std::shared_ptr<IKWProject>& project, const std::string& targetID) {
  for (const auto& list : ProjectActionLists(project))
    if (SameText(list->GetTargetID(), targetID)) return list;
  return nullptr;
}

std::shared_ptr<ITarget> FindProjectActionListByName(const std::shared_ptr<IKWProject>& project, const std::string& name) {
  for (const auto& list : ProjectActionLists(project))
    if (SameText(list->GetListName(), name)) return list;
  return nullptr;
}

} // namespace Orvel

namespace Orvel::ActionLists::Target {

void RegisterTypes() {
  static std::once_flag once;
  std::call_once(once, [] {
    ActionLists::Dependency::RegisterTypes();
    TSerializationRegistry::RegisterClasses({&TTarget::StaticClassInfo(), &TTargetCollection::StaticClassInfo(),
                                             &TTargetParameter::StaticClassInfo(),
                                             &TTargetParametersCollection::StaticClassInfo()});
    TSerializationRegistry::RegisterTypeConversion("TKWActionListParamType", "TTargetParamType",
                                                   [](const std::string& value) { return value; });
    TCoreIoCRegister::RegisterType<ITargetCollection, TTargetCollection>();
    TCoreIoCRegister::RegisterType<ITarget, TTarget>();
  });
}

} // namespace Orvel::ActionLists::Target
