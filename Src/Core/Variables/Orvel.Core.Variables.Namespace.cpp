/*
 * Stores named variables, links namespaces into chains through weak parent pointers, and resolves
 * a name from the inner namespace outwards. Adding a variable binds it to the namespace's scope,
 * name and expander; structural changes go through Changed, which drops the cached name order and
 * moves a process-wide generation counter. Setting a value posts a change message and then
 * announces again the macros that may depend on it. A reset works from the outermost namespace
 * inwards, and orders the variables of a namespace so that referenced ones come first. FLock
 * guards the members and must be re-entrant, while values are read and announced outside it.
 */
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"

#include <algorithm>
#include <atomic>
#include <unordered_set>

#include "Core/Messaging/Orvel.Core.Messaging.h"
#include "Core/Contracts/Orvel.Core.Interfaces.h"
#include "Core/Orvel.Core.IoC.h"
#include "Core/Orvel.Core.StartupTrace.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.h"
#include "Core/Variables/Orvel.Core.Variable.h"
#include "Core/Variables/Orvel.Core.Variables.Exceptions.h"
#include "Core/Variables/Orvel.Core.Variables.Utils.h"

namespace Orvel {

namespace {
// Guards both the application hook and the default expander. The Current functions return copies,
// so the callback itself runs without this lock and may replace a hook.
std::mutex gHookLock;
TNamespaceExpansionHook& Hook() {
  // A function-local static is built on first use, so the hook can be set during static
  // initialization of other units.
  static TNamespaceExpansionHook hook;
  return hook;
}
TNamespaceExpansionHook CurrentHook() {
  std::lock_guard guard(gHookLock);
  return Hook();
}
TNamespaceExpansionHook& DefaultExpander() {
  static TNamespaceExpansionHook expander;
  return expander;
}
TNamespaceExpansionHook CurrentDefaultExpander() {
  std::lock_guard guard(gHookLock);
  return DefaultExpander();
}
// One counter for all namespaces: a change in any of them moves it, and a cached lookup is current
// only while the number it was made under still stands.
std::atomic<uint64_t> gNamesGeneration{0};
} // namespace

uint64_t VariableNamesGeneration() { return gNamesGeneration.load(std::memory_order_acquire); }

// Call with FLock held, after the map has changed: FOrderValid is a plain member that Variables
// reads under the same lock.
void TVariableNamespace::Changed() {
  FOrderValid = false;
  gNamesGeneration.fetch_add(1, std::memory_order_acq_rel);
}

void SetNamespaceExpansionHook(TNamespaceExpansionHook hook) {
  std::lock_guard guard(gHookLock);
  Hook() = std::move(hook);
}

void SetDefaultNamespaceExpander(TNamespaceExpansionHook expander) {
  std::lock_guard guard(gHookLock);
  DefaultExpander() = std::move(expander);
}

ORVEL_DEFINE_CLASS(TVariableNamespace, b) {
  b.ClassAttr<SerializeAsAttribute>("variables");
  b.Prop("Name", &TVariableNamespace::GetName, &TVariableNamespace::SetName);
}

// The new id is the namespace's identity: SetParentNamespace and IsVariableOverridden compare ids,
// not pointers or names.
TVariableNamespace::TVariableNamespace() : FID(NewGUIDString()) {}
TVariableNamespace::~TVariableNamespace() = default;

void TVariableNamespace::GetChildren(const TSerializeChildProc& proc) {
  // Variables returns a copy sorted by name, so children are visited in a stable order and without
  // holding the lock during the callback. Variables that are not ISerializable are left out.
  for (auto& v : Variables())
    if (auto s = std::dynamic_pointer_cast<ISerializable>(v)) proc(s);
}

void TVariableNamespace::AddChildObject(const std::shared_ptr<ISerializable>& child) {
  // A child of another kind is ignored without an error.
  if (auto v = std::dynamic_pointer_cast<IVariable>(child)) AddVariable(v);
}

void TVariableNamespace::SetMessageChannel(const std::shared_ptr<IMessageChannel>& channel) {
  std::lock_guard guard(FLock);
  FMessageChannel = channel;
}

std::shared_ptr<IMessageChannel> TVariableNamespace::GetMessageChannel() const {
  {
    std::lock_guard guard(FLock);
    // The namespace's own channel wins. The lock is released before the parent is asked, so this
    // lookup does not hold two namespace locks at once.
    if (FMessageChannel) return FMessageChannel;
  }
  if (auto parent = GetParentNamespace()) return parent->GetMessageChannel();
  return nullptr;
}

int TVariableNamespace::GetCount() const {
  std::lock_guard guard(FLock);
  return static_cast<int>(FVariables.size());
}

std::string TVariableNamespace::GetName() const {
  std::lock_guard guard(FLock);
  return FName;
}

void TVariableNamespace::SetName(const std::string& value) {
  std::lock_guard guard(FLock);
  FName = value;
}

std::shared_ptr<IVariableNameSpace> TVariableNamespace::GetParentNamespace() const {
  std::lock_guard guard(FLock);
  // The parent is held weakly: the caller gets null once nobody else owns it, and the chain then
  // ends here.
  return FParentNamespace.lock();
}

void TVariableNamespace::SetParentNamespace(const std::shared_ptr<IVariableNameSpace>& value) {
  std::lock_guard monitor(Monitor());
  if (value) {
    ORVEL_ASSERT(value->GetID() != FID, "Variable Namespace assigned as it's own parent!");
    // The parent's channel is fetched before FLock is taken, as that call locks the parent and
    // maybe its ancestors. It replaces the present channel even when it is null, so a channel of
    // one's own has to be set after the parent.
    auto channel = value->GetMessageChannel();
    std::lock_guard guard(FLock);
    FParentNamespace = value;
    FMessageChannel = channel;
  } else {
    std::lock_guard guard(FLock);
    FParentNamespace.reset();
    FMessageChannel.reset();
  }
}

std::shared_ptr<IVariableNameSpace> TVariableNamespace::GetRootVariableNamespace() {
  // A namespace without a parent is its own root.
  std::shared_ptr<IVariableNameSpace> ns = SharedAs<IVariableNameSpace>();
  while (auto parent = ns->GetParentNamespace()) ns = parent;
  return ns;
}

void TVariableNamespace::GetVariableGroupNames(TStringList& list) {
  list.Clear();
  std::lock_guard guard(FLock);
  for (auto& [key, v] : FVariables) {
    std::string group = v->GetGroupName();
    // Each group is listed once, in the order the map yields its variables, which is not sorted;
    // variables without a group add nothing.
    if (!group.empty() && list.IndexOf(group) < 0) list.Add(group);
  }
}

std::shared_ptr<IVariable> TVariableNamespace::GetVariable(const std::string& name) {
  std::lock_guard guard(FLock);
  // Keys are stored in lower case, so "Path" and "PATH" find the same variable. Only this
  // namespace is searched; ResolveVariable also asks the parents.
  const TLoweredName key(name);
  auto it = FVariables.find(key.View());
  return it == FVariables.end() ? nullptr : it->second;
}

std::shared_ptr<IVariable> TVariableNamespace::ResolveVariable(const std::string& name) {
  if (auto v = GetVariable(name)) return v;
  if (auto parent = GetParentNamespace()) return parent->ResolveVariable(name);
  return nullptr;
}

std::shared_ptr<IVariable> TVariableNamespace::ResolveLocked(const std::string& name) {
  // Keeps FLock during the whole walk, so this namespace cannot change between its own lookup and
  // its parents' answer. GetVariable takes the same lock again below, which is why it must be
  // re-entrant.
  std::lock_guard guard(FLock);
  return ResolveVariable(name);
}

std::shared_ptr<IVariable> TVariableNamespace::ResolveVariable(const std::string& nameSpace, const std::string& name) {
  // The name only picks where the search starts. If that namespace lacks the variable, its parents
  // are still asked, so the result can come from further out than the namespace named.
  auto ns = ResolveNamespace(nameSpace);
  return ns ? ns->ResolveVariable(name) : nullptr;
}

std::shared_ptr<IVariable> TVariableNamespace::ResolveVariable(TVariableScope scope, const std::string& name) {
  auto ns = ResolveNamespace(scope);
  return ns ? ns->ResolveVariable(name) : nullptr;
}

bool TVariableNamespace::TryResolveVariable(const std::string& name, std::shared_ptr<IVariable>& value) {
  value = ResolveVariable(name);
  return value != nullptr;
}

bool TVariableNamespace::TryResolveVariable(const std::string& nameSpace, const std::string& name,
                                            std::shared_ptr<IVariable>& value) {
  value = ResolveVariable(nameSpace, name);
  return value != nullptr;
}

std::shared_ptr<IVariableNameSpace> TVariableNamespace::ResolveNamespace(const std::string& name) {
  if (SameText(GetName(), name)) return SharedAs<IVariableNameSpace>();
  if (auto parent = GetParentNamespace()) return parent->ResolveNamespace(name);
  return nullptr;
}

std::shared_ptr<IVariableNameSpace> TVariableNamespace::ResolveNamespace(TVariableScope scope) {
  // The innermost namespace with this scope is returned, starting with this one.
  if (FNameSpaceScope == scope) return SharedAs<IVariableNameSpace>();
  if (auto parent = GetParentNamespace()) return parent->ResolveNamespace(scope);
  return nullptr;
}

bool TVariableNamespace::TryResolveNamespace(const std::string& name, std::shared_ptr<IVariableNameSpace>& nameSpace) {
  nameSpace = ResolveNamespace(name);
  return nameSpace != nullptr;
}

bool TVariableNamespace::TryFindOverridden(const std::shared_ptr<IVariable>& variable, std::shared_ptr<IVariable>& overridden) {
  auto parent = GetParentNamespace();
  // Only the name of the variable counts. Namespaces that lack it pass the question outwards; the
  // first that holds it starts the search at its parent. With X in local, project and system, a
  // call on the local namespace yields the project's X.
  if (!ContainsVariable(variable->GetName())) return parent && parent->TryFindOverridden(variable, overridden);
  return parent && parent->TryResolveVariable(variable->GetName(), overridden);
}

bool TVariableNamespace::IsVariableOverriding(const std::string& name) {
  auto parent = GetParentNamespace();
  // Looks only at the chain above; whether this namespace holds the name itself is not asked.
  return parent && parent->IsVariableDefined(name);
}

bool TVariableNamespace::IsVariableOverridden(const std::shared_ptr<IVariableNameSpace>& rootNS, const std::string& name) {
  if (!ContainsVariable(name)) return false;
  ORVEL_ASSERT(rootNS != nullptr, "Assertion failure");
  // Despite its name, rootNS is the inner end of the walk, which goes outwards until it meets this
  // namespace. A holder of the name met earlier hides the variable here; reaching this namespace
  // first means that it is visible.
  for (auto ns = rootNS; ns; ns = ns->GetParentNamespace()) {
    if (ns->GetID() == FID) return false;
    if (ns->ContainsVariable(name)) return true;
  }
  return false;
}

void TVariableNamespace::RemoveVariable(const std::string& variableName) {
  std::lock_guard guard(FLock);
  // Removing an unknown name is no error and leaves the generation alone, so caches stay valid.
  if (FVariables.erase(LowerCase(variableName)) > 0) Changed();
}

void TVariableNamespace::VariableRenamed(const IVariable& variable, const std::string& oldName) {
  std::lock_guard guard(FLock);
  const TLoweredName key(oldName);
  auto it = FVariables.find(key.View());
  // The variable must be the very object stored under the old name; a different one that now uses
  // that key stays untouched.
  if (it == FVariables.end() || it->second.get() != &variable) return;
  // Ownership is moved out before the entry is erased, since the map may hold the last reference.
  // If the new name is already taken, the renamed variable replaces the one stored there.
  std::shared_ptr<IVariable> renamed = std::move(it->second);
  FVariables.erase(it);
  FVariables[LowerCase(renamed->GetName())] = std::move(renamed);
  Changed();
}

TVariableType TVariableNamespace::GetVariableType(const std::string& variableName) {
  auto v = ResolveLocked(variableName);
  // An unknown name reports btVariant, so callers cannot tell it from a real variant variable.
  return v ? v->GetVariableType() : btVariant;
}

Variant TVariableNamespace::GetVariableValue(const std::string& variableName) {
  // The variable is found under the lock and read after it is released: reading a macro may
  // expand through other namespaces, whose locks must not wait behind this one.
  auto v = ResolveLocked(variableName);
  if (!v) return Variant(std::string());
  Variant value = v->GetAsVariant();
  // An unset value reads as an empty string, the same as an unknown variable, so callers never
  // receive an empty or null variant.
  return value.IsEmptyOrNull() ? Variant(std::string()) : value;
}

bool TVariableNamespace::CanConvertToString(const std::string& variableName) {
  auto v = ResolveLocked(variableName);
  return v && v->CanConvertToString();
}

void TVariableNamespace::PostChange(const std::string& name, const Variant& value, TVariableScope scope, bool isReset) {
  auto channel = GetMessageChannel();
  // The channel is asked before the message is built, which spares the work when nobody would
  // receive it.
  if (channel && MayPostChange(*channel)) PostChange(*channel, name, value, scope, isReset);
}

bool TVariableNamespace::MayPostChange(IMessageChannel& channel) {
  // Nothing is made when every receiver would leave the record out (the archive and the console
  // do not take variable changes).
  return channel.MayDeliver(TCoreVariableChangeMessage::kMsgID);
}

void TVariableNamespace::PostChange(IMessageChannel& channel, const std::string& name, const Variant& value,
                                    TVariableScope scope, bool isReset) {
  channel.GetQueue().PostMessage(TCoreVariableChangeMessage(name, value, scope, isReset, channel.GetOwnerID()));
}

void TVariableNamespace::SetVariableValue(const std::string& variableName, const Variant& value) {
  auto v = ResolveLocked(variableName);
  // Setting an unknown variable does nothing and does not create it. A new value that depends on
  // the old one belongs in UpdateVariable, which keeps reading and writing together under the
  // value lock.
  if (!v) return;
  v->SetAsVariant(value);
  AnnounceSet(*v, value);
}

void TVariableNamespace::AnnounceSet(IVariable& v, const Variant& value) {
  auto channel = GetMessageChannel();
  if (!channel || !channel->GetEnabled()) return;
  // The message carries a mask in place of a password; the stored value is not affected.
  if (MayPostChange(*channel))
    PostChange(*channel, v.GetName(), v.GetIsPassword() ? Variant("*****") : value, v.GetVariableScope(), false);
  // Setting a system variable skips the macro pass. For other scopes it comes after the variable's
  // own message, so receivers see the cause before its effects.
  if (v.GetVariableScope() != vtSystem) ResetDependantMacros();
}

void TVariableNamespace::AppendToVariable(const std::string& variableName, const std::string& separator, const Variant& value) {
  // Reading and writing happen inside one UpdateVariable call, so two branches appending at the
  // same time cannot lose each other's text.
  UpdateVariable(variableName, [&](IVariable& v) {
    std::string text = v.GetAsString();
    if (!text.empty()) text += separator;
    double a, b;
    // Adds instead of joining only when the new value is a number and the old text, with the
    // separator already appended, still parses as one. With an empty separator "3" and the number
    // 4 give 7, while the string "4" gives "34"; with ";" the result is "3;4".
    if (!value.IsString() && value.IsNumeric() && TryStrToFloat(text, a) && (b = value.AsDouble(), true))
      return Variant(FloatToStr(a + b));
    return Variant(text + VarToStr(value));
  });
}

bool TVariableNamespace::UpdateVariable(const std::string& variableName, const std::function<Variant(IVariable&)>& update) {
  auto v = ResolveLocked(variableName);
  // False means that the name was not found, and update was not called.
  if (!v) return false;
  // Branches reach one variable through namespaces of their own, so the variable's own value lock
  // is what keeps their updates apart. The change is announced once it is free again: the
  // announcement evaluates macros, whose resets take their locks before those they refer to.
  Variant value;
  {
    // update runs while this lock is held and may read and set the variable itself, so it should
    // be short and must not wait for another branch.
    std::lock_guard exclusive(ValueLockOf(*v));
    value = update(*v);
    v->SetAsVariant(value);
  }
  AnnounceSet(*v, value);
  return true;
}

bool UpdateVariable(IVariableNameSpace& nameSpace, const std::string& variableName,
                    const std::function<Variant(IVariable&)>& update) {
  // For callers that hold only the interface. The update needs the concrete class, so a namespace
  // of another kind stops at the assertion.
  auto* own = dynamic_cast<TVariableNamespace*>(&nameSpace);
  ORVEL_ASSERT(own, "A variable namespace is a TVariableNamespace");
  return own->UpdateVariable(variableName, update);
}

bool TVariableNamespace::HoldsMacros() {
  std::lock_guard guard(FLock);
  for (const auto& [key, v] : FVariables)
    if (v->GetIsMacro() && v->GetVariableScope() != vtSystem) return true;
  return false;
}

void TVariableNamespace::ResetDependantMacros() {
  // Every variable is a TCustomVariable (a proxy asks the one it stands for), so a process without
  // a macro has nothing to announce.
  if (TCustomVariable::LiveMacroCount() == 0) return;
  if (!GetMessageChannel()) return;
  // Most chains hold no macro: finding that out needs no list of every variable (a build sets a
  // variable in nearly every action). A namespace of another kind may hold some.
  // This namespace is asked first without a shared pointer to itself, which would cost a cast.
  bool anyMacro = HoldsMacros();
  for (std::shared_ptr<IVariableNameSpace> ns = GetParentNamespace(); ns && !anyMacro; ns = ns->GetParentNamespace()) {
    auto* own = dynamic_cast<TVariableNamespace*>(ns.get());
    anyMacro = !own || own->HoldsMacros();
  }
  if (!anyMacro) return;
  // An empty filter selects all scopes. Macro values are only read and posted here, not stored,
  // and a macro hidden by an inner variable of the same name is not announced.
  for (auto& v : AllVariables({})) {
    if (!v->GetIsMacro() || v->GetVariableScope() == vtSystem) continue;
    Variant value;
    if (v->GetIsPassword()) {
      value = Variant("****");
    } else {
      // Evaluating a macro can throw, for instance on a bad reference. The error text then becomes
      // the announced value, so one failing macro does not keep the others from being announced or
      // make the caller's assignment fail.
      try {
        value = v->GetAsVariant();
      } catch (const Exception& e) {
        value = Variant("Error : " + e.Message());
      }
    }
    PostChange(v->GetName(), value, v->GetVariableScope(), false);
  }
}

std::shared_ptr<IVariableNameSpace> TVariableNamespace::DoThreadSafeClone() {
  // The clone gets its own variable objects but keeps the same parent, so values set in the
  // clone's own variables stay there while outer names still resolve to the shared ones.
  auto clone = NewVariableNamespace();
  clone->SetNameSpaceScope(FNameSpaceScope);
  clone->SetName(GetName());
  if (auto parent = GetParentNamespace()) clone->SetParentNamespace(parent);
  {
    std::lock_guard guard(FLock);
    // Has to follow SetParentNamespace, which overwrites the channel with the parent's. Without a
    // channel of its own here, the clone keeps the one it got from the parent.
    if (FMessageChannel) clone->SetMessageChannel(FMessageChannel);
  }
  for (auto& v : Variables()) clone->AddVariable(v->Clone());
  return clone;
}

std::shared_ptr<IVariableNameSpace> TVariableNamespace::Copy() {
  // The concrete class is created directly because the private fields are filled below. Unlike
  // DoThreadSafeClone, the copy takes the same variable objects, so a value set through one
  // namespace shows in the other.
  auto copy = MakeObject<TVariableNamespace>();
  copy->SetName(GetName());
  copy->SetNameSpaceScope(FNameSpaceScope);
  if (auto parent = GetParentNamespace()) copy->SetParentNamespace(parent);
  {
    std::lock_guard guard(FLock);
    copy->FMessageChannel = FMessageChannel;
    copy->FProject = FProject;
  }
  // AddVariable gives each shared variable the copy's scope, expander and namespace, so name and
  // scope must be in place by now.
  for (auto& v : Variables()) copy->AddVariable(v);
  return copy;
}

TVariableList TVariableNamespace::Variables() {
  std::lock_guard guard(FLock);
  if (!FOrderValid) {
    std::vector<std::pair<std::string, std::shared_ptr<IVariable>>> named;
    named.reserve(FVariables.size());
    // Each name is fetched once before sorting, so the comparison does not call back into the
    // variables and works on fixed text.
    for (auto& [key, v] : FVariables) named.emplace_back(v->GetName(), v);
    std::sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return CompareText(a.first, b.first) < 0; });
    FOrdered.clear();
    FOrdered.reserve(named.size());
    for (auto& [name, v] : named) FOrdered.push_back(std::move(v));
    FOrderValid = true;
  }
  // Returns a copy of the list: callers can walk it without the lock, even while variables are
  // added or removed. The variables themselves are shared.
  return FOrdered;
}

TVariableList TVariableNamespace::AllVariables(TVariableScopes scopeFilter) {
  TVariableList out;
  // A name seen in an inner namespace hides the same name further out.
  std::unordered_set<std::string, TTextHash, TTextEqual> seen;
  for (std::shared_ptr<IVariableNameSpace> ns = SharedAs<IVariableNameSpace>(); ns; ns = ns->GetParentNamespace()) {
    // A namespace outside the filter is skipped before its names are recorded, so it hides
    // nothing. With X in both local and project and a filter of vtProject, the project's X is
    // returned. The walk itself still goes on to the parents.
    if (!scopeFilter.IsEmpty() && !scopeFilter.Contains(ns->GetNameSpaceScope())) continue;
    for (auto& v : ns->Variables())
      if (seen.insert(v->GetName()).second) out.push_back(std::move(v));
  }
  return out;
}

TVariableExpanderFunc TVariableNamespace::ExpandExpressionFunc() {
  // Held weakly because the namespace owns variables that own this function; a shared pointer
  // would close a cycle and keep all of them alive.
  std::weak_ptr<IVariableNameSpace> self = SharedAs<IVariableNameSpace>();
  return [self](bool defaultMode, const std::shared_ptr<IVariableNameSpace>&, IVariableAntiRecursion& guard, const std::string& value,
                bool raise) -> std::string {
    auto ns = self.lock();
    auto hook = CurrentHook();
    auto project = ns ? ns->GetProject() : nullptr;
    // An application hook takes over completely, even when the namespace is gone; it then receives
    // null for the namespace and the project.
    if (hook) return hook(defaultMode, project, ns, guard, value, raise);
    // Without an application hook the core's expander does the work.
    if (!defaultMode && !ns) return value;
    auto expander = CurrentDefaultExpander();
    return expander ? expander(defaultMode, project, ns, guard, value, raise) : value;
  };
}

void TVariableNamespace::AddVariable(const std::shared_ptr<IVariable>& variable) {
  ORVEL_ASSERT(variable != nullptr, "Assertion failure");
  auto self = SharedAs<IVariableNameSpace>();
  std::lock_guard guard(FLock);
  // The variable is bound before it enters the map, so nobody can find it here without scope and
  // expander. This also rebinds one that belonged to another namespace.
  variable->SetVariableScope(FNameSpaceScope);
  variable->SetExpander(ExpandExpressionFunc());
  variable->SetVariableNamespace(self);
  variable->SetNamespace(FName);
  // A variable with the same name in any letter case is replaced without notice: "Foo" and "FOO"
  // share the key "foo".
  FVariables[LowerCase(variable->GetName())] = variable;
  Changed();
}

std::shared_ptr<IVariable> TVariableNamespace::AddVariable(const std::string& name, const std::string& groupName, TVariableType type,
                                                           const std::string& formatString, const std::string& defaultValue,
                                                           bool makeEnv, bool isMacro, bool isPersistent,
                                                           const std::string& xmlID, const std::string& comment) {
  auto v = TVariableFactory::Create();
  // The name must be set before the variable is added, as it provides the map key. The other
  // properties follow while the variable can already be found.
  v->SetName(name);
  AddVariable(v);
  v->SetGroupName(groupName);
  v->SetVariableType(type);
  v->SetVariableScope(FNameSpaceScope);
  v->SetFormatString(formatString);
  v->SetDefaultValue(defaultValue);
  v->SetMakeEnv(makeEnv);
  v->SetIsMacro(isMacro);
  v->SetIsPersistent(isPersistent);
  // Environment values are stored exactly as given; for the other scopes the text goes through
  // CreateDefaultValue first.
  v->SetAsVariant(FNameSpaceScope == vtEnvironment ? Variant(defaultValue) : CreateDefaultValue(Variant(defaultValue)));
  // With an empty xmlID the variable keeps the id it already has.
  if (!xmlID.empty()) v->SetObjectID(xmlID);
  v->SetComment(comment);
  return v;
}

std::shared_ptr<IVariable> TVariableNamespace::AddSystemVariable(const std::string& name, const std::string& groupName,
                                                                 TVariableType type, const std::string& defaultValue,
                                                                 const std::string& comment) {
  // The variable is completed before it is added, so readers of the system namespace do not meet
  // it half set up.
  auto v = TVariableFactory::Create();
  v->SetName(name);
  v->SetGroupName(groupName);
  v->SetVariableType(type);
  v->SetDefaultValue(defaultValue);
  v->SetComment(comment);
  v->SetVariableScope(vtSystem);
  v->SetAsVariant(CreateDefaultValue(Variant(defaultValue)));
  // The variable goes into the system namespace found along the chain, wherever the call was made.
  // A chain without one throws, and the new variable is discarded.
  auto target = FNameSpaceScope == vtSystem ? SharedAs<IVariableNameSpace>() : ResolveNamespace(vtSystem);
  if (!target) throw Exception("Application Variable Namespace not found");
  target->AddVariable(v);
  return v;
}

std::shared_ptr<IVariable> TVariableNamespace::AddSystemVariable(const std::string& name, const std::string& defaultValue,
                                                                 const std::string& comment) {
  return AddSystemVariable(name, "", btVariant, defaultValue, comment);
}

std::shared_ptr<IVariable> TVariableNamespace::InsertProxyOf(const std::shared_ptr<IVariable>& variableToProxy,
                                                             TVariableScope overrideScope) {
  auto target = ResolveNamespace(overrideScope);
  if (!target) throw Exception("Invalid namespace was choosen for overriding proxy variable into.");
  std::shared_ptr<IVariable> removed;
  // Only a variable held directly in this namespace is displaced. It is looked up again from the
  // target outwards by its scope, and removed there.
  if (auto held = GetVariable(variableToProxy->GetName())) {
    auto ns = target->ResolveNamespace(held->GetVariableScope());
    ORVEL_ASSERT(ns != nullptr, "The resolved namespace for inserting variable was not located even though it was defined.");
    removed = ns->GetVariable(variableToProxy->GetName());
    // Removal comes before the proxy is added: if both happen in the same namespace, the opposite
    // order would remove the new proxy, which has the same name.
    ns->RemoveVariable(variableToProxy->GetName());
  }
  target->AddVariable(MakeObject<TVariableProxy>(variableToProxy));
  // Hands the displaced variable to the caller, who can put it back later; null means that nothing
  // was displaced.
  return removed;
}

void TVariableNamespace::RemoveProxies() {
  std::lock_guard guard(FLock);
  for (auto it = FVariables.begin(); it != FVariables.end();) {
    if (it->second->GetIsProxy()) {
      // Others may still hold the proxy after it leaves the map, so its link to this namespace's
      // expander is cut first.
      it->second->SetExpander(nullptr);
      it = FVariables.erase(it);
      Changed();
    } else {
      ++it;
    }
  }
}

void TVariableNamespace::Clear() {
  std::lock_guard guard(FLock);
  FVariables.clear();
  Changed();
}

std::shared_ptr<IKWProject> TVariableNamespace::GetProject() const {
  {
    std::lock_guard guard(FLock);
    // The project is held weakly; if none was set or it no longer exists, the parents are asked.
    if (auto p = FProject.lock()) return p;
  }
  if (auto parent = GetParentNamespace()) return parent->GetProject();
  return nullptr;
}

void TVariableNamespace::SetProject(const std::shared_ptr<IInterface>& project) {
  std::lock_guard guard(FLock);
  // An object that is not a project clears the link, just as null does.
  FProject = std::dynamic_pointer_cast<IKWProject>(project);
}

void TVariableNamespace::Assign(const std::shared_ptr<IVariableNameSpace>& value) {
  // Name and scope come first because AddVariable passes them on to each variable. The variables
  // are shared, not cloned; the parent of this namespace stays as it is, and the channel taken
  // over may be one the source inherited.
  SetName(value->GetName());
  FNameSpaceScope = value->GetNameSpaceScope();
  SetMessageChannel(value->GetMessageChannel());
  Clear();
  for (auto& v : value->Variables()) AddVariable(v);
}

void TVariableNamespace::ResetVariables(const TVariableExpanderFunc& expander, IVariableAntiRecursion& antiRecursion,
                                        bool raiseExceptions, TVariableScopes scopeFilter, bool thisNameSpaceOnly) {
  DoReset(expander, antiRecursion, raiseExceptions, scopeFilter, thisNameSpaceOnly, true);
}

void TVariableNamespace::ResetNonProxyVariables(const TVariableExpanderFunc& expander, IVariableAntiRecursion& antiRecursion,
                                                bool raiseExceptions, TVariableScopes scopeFilter, bool thisNameSpaceOnly) {
  DoReset(expander, antiRecursion, raiseExceptions, scopeFilter, thisNameSpaceOnly, false);
}

std::vector<std::string> TVariableNamespace::DependencyOrder(const std::vector<std::string>& names) {
  // A depth-first walk in name order: the plain references of a variable that name variables of
  // the list come out before it (the last reference of its text first), each variable once. A
  // reference back to a variable whose own references are still being walked is a cycle. The walk
  // keeps its own stack, so a long chain of references cannot exhaust the thread's.
  std::unordered_map<std::string_view, size_t> index;
  // The keys are views into names, so that list must not change or go away while the index is
  // used.
  index.reserve(names.size());
  for (size_t i = 0; i < names.size(); ++i) index.emplace(names[i], i);
  enum : uint8_t { kUnseen, kOpen, kPlaced };
  std::vector<uint8_t> state(names.size(), kUnseen);
  struct TFrame {
    size_t Node;
    std::vector<size_t> Refs;
    size_t Next = 0;
  };
  std::vector<TFrame> stack;
  std::vector<std::string> refs;
  auto open = [&](size_t node) {
    state[node] = kOpen;
    TFrame frame{node, {}};
    auto v = ResolveVariable(names[node]);
    // Turns "$(X)" into "%X%" so that one scan finds both spellings. An unclosed "$(" throws here,
    // before any variable of this namespace has been reset.
    const std::string text = v ? FixDollarReferences(v->GetDefaultValue(), true) : std::string();
    if (text.find('%') != std::string::npos) {
      BuildVariableDependancyList(text, refs);
      for (auto r = refs.rbegin(); r != refs.rend(); ++r) {
        auto at = index.find(*r);
        // A name outside the list cannot be ordered here, and a variable that mentions itself is
        // not treated as a cycle at this point.
        if (at == index.end() || at->second == node) continue;
        // With the default "%B% %C% %B%" the reversed scan keeps B and then C. If neither refers
        // to anything else, the final order is B, C and then the variable itself.
        if (std::find(frame.Refs.begin(), frame.Refs.end(), at->second) == frame.Refs.end()) frame.Refs.push_back(at->second);
      }
    }
    stack.push_back(std::move(frame));
  };
  std::vector<std::string> order;
  order.reserve(names.size());
  for (size_t root = 0; root < names.size(); ++root) {
    if (state[root] != kUnseen) continue;
    open(root);
    while (!stack.empty()) {
      TFrame& top = stack.back();
      // All references are placed by now, so the variable may follow them.
      if (top.Next == top.Refs.size()) {
        state[top.Node] = kPlaced;
        order.push_back(names[top.Node]);
        stack.pop_back();
        continue;
      }
      const size_t ref = top.Refs[top.Next++];
      // An open variable is still waiting on the stack for its references, so meeting it again
      // closes a loop: A refers to B, B refers to A, and the second visit to A throws.
      if (state[ref] == kOpen)
        throw EKWVariableRecursionException(
            "Infinite loop in TKWVariablesNameSpace.ResetVariables - probably a recursive variable reference!");
      // Pushing a frame can move the stack's storage and leave top dangling, so open must remain
      // the last step of the loop body.
      if (state[ref] == kUnseen) open(ref);
    }
  }
  return order;
}

void TVariableNamespace::DoReset(const TVariableExpanderFunc& expander, IVariableAntiRecursion& antiRecursion,
                                 bool raiseExceptions, TVariableScopes scopeFilter, bool thisNameSpaceOnly, bool includeProxies) {
  // Outer namespaces are reset first, so that references from here to outer variables already see
  // their new values.
  if (!thisNameSpaceOnly) {
    if (auto parent = GetParentNamespace()) {
      if (includeProxies) parent->ResetVariables(expander, antiRecursion, raiseExceptions, scopeFilter, false);
      else parent->ResetNonProxyVariables(expander, antiRecursion, raiseExceptions, scopeFilter, false);
    }
  }
  // The filter lists scopes to leave out, the opposite of AllVariables, and the system scope is
  // always added to it. The parents have been handled by now, so leaving here skips only this
  // namespace.
  TVariableScopes filter = scopeFilter;
  filter.Include(vtSystem);
  if (filter.Contains(FNameSpaceScope)) return;

  std::vector<std::string> names;
  for (auto& v : Variables()) {
    if (v->GetVariableScope() == vtSystem) continue;
    if (v->GetIsProxy() && !includeProxies) continue;
    // Names are collected instead of pointers and resolved again before each reset, since
    // resetting one variable may change which object a later name stands for.
    names.push_back(v->GetName());
  }
  const std::vector<std::string> order = DependencyOrder(names);
  for (const auto& name : order) {
    auto v = ResolveVariable(name);
    if (!v || filter.Contains(v->GetVariableScope())) continue;
    v->Reset(expander, antiRecursion, raiseExceptions);
    // Without a channel the new value is not read back, which saves evaluating macros for nobody.
    if (GetMessageChannel()) {
      Variant value;
      if (v->GetIsPassword()) {
        value = Variant("****");
      } else {
        // Only reading the value for the message is covered here. An exception from Reset itself
        // leaves the loop, and the variables after it are not reset.
        try {
          value = v->GetAsVariant();
        } catch (const Exception& e) {
          value = Variant("Error : " + e.Message());
        }
      }
      PostChange(v->GetName(), value, v->GetVariableScope(), true);
    }
  }
}

std::shared_ptr<IVariableNameSpace> NewVariableNamespace() {
  // A type registered in the container takes precedence; the direct creation lets namespaces work
  // before RegisterTypes has run.
  if (TCoreIoCRegister::IsRegistered<IVariableNameSpace>()) return TCoreIoC::Resolve<IVariableNameSpace>();
  return MakeObject<TVariableNamespace>();
}

// ---- Text helpers of the ordering --------------------------------------------------------------

std::string FixDollarReferences(const std::string& input, bool raiseExceptions) {
  // Rewrites "$(A)" as "%A%": the '$' is erased, the '(' that moves into its place becomes '%',
  // and so does the matching ')'. Text without "$(" comes back unchanged.
  std::string s = input;
  size_t from = 0;
  while (true) {
    size_t a = s.find("$(", from);
    if (a == std::string::npos) break;
    if (a > 0 && s[a - 1] == '$') {
      s.erase(a - 1, 1); // "$$(" keeps a literal "$("
      // After the erase the kept "$(" ends at index a, so the search resumes behind it and does
      // not take it for a reference: "$$(A)" becomes "$(A)".
      from = a + 1;
      continue;
    }
    s.erase(a, 1);
    s[a] = '%';
    int depth = 0;
    size_t close = std::string::npos;
    // Counts nested parentheses to find the matching one, so "$(A(1))" becomes "%A(1)%" and does
    // not end at the first ')'.
    for (size_t p = a + 1; p < s.size(); ++p) {
      if (s[p] == '(') ++depth;
      else if (s[p] == ')') {
        if (depth == 0) {
          close = p;
          break;
        }
        --depth;
      }
    }
    if (close != std::string::npos) {
      s[close] = '%';
      // Continues behind the closing mark, so a "$(" nested inside this reference is left as
      // written.
      from = close + 1;
    } else {
      if (raiseExceptions) throw EVariableException("Missing end ) after : " + Utf16Copy(s, static_cast<long long>(ByteToUtf16Pos(s, a + 1)), 20));
      // When errors are not raised, an unclosed reference keeps its single '%' and the scan goes
      // on: "$(A" becomes "%A".
      from = a + 1;
    }
  }
  return s;
}

void BuildVariableDependancyList(const std::string& text, std::vector<std::string>& list) {
  // The old content is dropped, so one list can serve several calls. Names come out in text order
  // and repeated ones are kept; DependencyOrder removes the duplicates.
  list.clear();
  size_t p = 0;
  while (true) {
    size_t open = text.find('%', p);
    if (open == std::string::npos) return;
    // A doubled percent sign is an escape, not an empty reference: "%A% 50%% %B%" yields A and B.
    if (open + 1 < text.size() && text[open + 1] == '%') {
      p = open + 2;
      continue;
    }
    size_t close = text.find('%', open + 1);
    // A last '%' without a partner is plain text and ends the scan.
    if (close == std::string::npos) return;
    std::string ref = text.substr(open + 1, close - open - 1);
    if (!ref.empty()) list.push_back(ref);
    p = close + 1;
  }
}

} // namespace Orvel

namespace Orvel::Variables::Namespace {

void RegisterTypes() {
  TStartupTrace::Record("Orvel.Core.Variables.Namespace.RegisterTypes");
  TSerializationRegistry::RegisterClass(&TVariableNamespace::StaticClassInfo());
  // The alias ties a second class name to the same class, so either name leads to
  // TVariableNamespace.
  TSerializationRegistry::RegisterClassAlias(&TVariableNamespace::StaticClassInfo(), "TKWVariablesCollection");
  // Registered as a type and not as a singleton, because each NewVariableNamespace call has to
  // yield a namespace of its own.
  TCoreIoCRegister::RegisterType<IVariableNameSpace, TVariableNamespace>();
}

} // namespace Orvel::Variables::Namespace
