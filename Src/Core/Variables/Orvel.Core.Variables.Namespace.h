#pragma once
// Variable namespaces: named dictionaries of variables chained from the innermost (an action's
// locals) outwards (project, Application, Environment). Lookups walk the chain outwards; a run
// resets the chain in dependency order; proxies let an inner level evaluate an outer variable.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "Core/Serialization/Orvel.Core.Serialization.Common.h"
#include "Core/Utils/Orvel.Core.Rtl.CompactMutex.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Contracts/Orvel.Core.Variables.Interfaces.h"

namespace Orvel {

// The expression expander namespaces hand their variables: (default mode, project, namespace,
// guard, text, raise) -> expanded text. The expression engine installs itself here; until then
// texts are taken as they are.
using TNamespaceExpansionHook =
    std::function<std::string(bool defaultMode, const std::shared_ptr<IKWProject>& project,
                              const std::shared_ptr<IVariableNameSpace>& nameSpace, IVariableAntiRecursion& antiRecursion,
                              const std::string& value, bool raiseExceptions)>;
void SetNamespaceExpansionHook(TNamespaceExpansionHook hook);
// What namespaces fall back on without that hook: the expression language installs its expander
// when the core library is loaded (variables stand below it and cannot name it).
void SetDefaultNamespaceExpander(TNamespaceExpansionHook expander);

// Counts every change of any namespace's names (a variable added, removed or renamed): a cache of
// names looked up and not found holds while this stays the same.
uint64_t VariableNamesGeneration();

class TVariableNamespace : public TSerializableObject, public virtual IVariableNameSpace {
  ORVEL_CLASS(TVariableNamespace, TSerializableObject)
public:
  TVariableNamespace();
  ~TVariableNamespace() override;

  void GetChildren(const TSerializeChildProc& proc) override;
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override;

  std::string GetID() const override { return FID; }
  void SetMessageChannel(const std::shared_ptr<IMessageChannel>& channel) override;
  std::shared_ptr<IMessageChannel> GetMessageChannel() const override;
  int GetCount() const override;
  TVariableType GetVariableType(const std::string& variableName) override;
  std::string GetName() const override;
  void SetName(const std::string& value) override;
  TVariableScope GetNameSpaceScope() const override { return FNameSpaceScope; }
  void SetNameSpaceScope(TVariableScope value) override { FNameSpaceScope = value; }
  std::shared_ptr<IVariableNameSpace> GetParentNamespace() const override;
  void SetParentNamespace(const std::shared_ptr<IVariableNameSpace>& value) override;
  std::shared_ptr<IVariableNameSpace> GetRootVariableNamespace() override;
  void GetVariableGroupNames(TStringList& list) override;
  bool TryFindOverridden(const std::shared_ptr<IVariable>& variable, std::shared_ptr<IVariable>& overridden) override;
  bool TryResolveVariable(const std::string& name, std::shared_ptr<IVariable>& value) override;
  bool TryResolveVariable(const std::string& nameSpace, const std::string& name, std::shared_ptr<IVariable>& value) override;
  std::shared_ptr<IVariable> ResolveVariable(const std::string& name) override;
  std::shared_ptr<IVariable> ResolveVariable(const std::string& nameSpace, const std::string& name) override;
  std::shared_ptr<IVariable> ResolveVariable(TVariableScope scope, const std::string& name) override;
  std::shared_ptr<IVariableNameSpace> ResolveNamespace(const std::string& name) override;
  std::shared_ptr<IVariableNameSpace> ResolveNamespace(TVariableScope scope) override;
  bool TryResolveNamespace(const std::string& name, std::shared_ptr<IVariableNameSpace>& nameSpace) override;
  std::shared_ptr<IVariable> GetVariable(const std::string& name) override;
  bool ContainsVariable(const std::string& name) override { return GetVariable(name) != nullptr; }
  bool IsVariableDefined(const std::string& name) override { return ResolveVariable(name) != nullptr; }
  bool IsVariableOverriding(const std::string& name) override;
  bool IsVariableOverridden(const std::shared_ptr<IVariableNameSpace>& rootNS, const std::string& name) override;
  void RemoveVariable(const std::string& variableName) override;
  Variant GetVariableValue(const std::string& variableName) override;
  void SetVariableValue(const std::string& variableName, const Variant& value) override;
  void AppendToVariable(const std::string& variableName, const std::string& separator, const Variant& value) override;
  // Sets the variable to what `update` makes of it: no other set or update of the variable comes
  // between update's reading and the setting. False (and update not called) when no variable has
  // the name; what update raises leaves the variable as it was.
  bool UpdateVariable(const std::string& variableName, const std::function<Variant(IVariable&)>& update);
  bool CanConvertToString(const std::string& variableName) override;
  std::shared_ptr<IVariableNameSpace> ThreadSafeClone() override { return DoThreadSafeClone(); }
  std::shared_ptr<IVariableNameSpace> Copy() override;
  TVariableList AllVariables(TVariableScopes scopeFilter) override;
  TVariableList Variables() override;
  std::shared_ptr<IVariable> AddVariable(const std::string& name, const std::string& groupName, TVariableType type,
                                         const std::string& formatString, const std::string& defaultValue, bool makeEnv,
                                         bool isMacro, bool isPersistent, const std::string& xmlID,
                                         const std::string& comment) override;
  void AddVariable(const std::shared_ptr<IVariable>& variable) override;
  std::shared_ptr<IVariable> InsertProxyOf(const std::shared_ptr<IVariable>& variableToProxy, TVariableScope overrideScope) override;
  void RemoveProxies() override;
  std::shared_ptr<IVariable> AddSystemVariable(const std::string& name, const std::string& groupName, TVariableType type,
                                               const std::string& defaultValue, const std::string& comment) override;
  std::shared_ptr<IVariable> AddSystemVariable(const std::string& name, const std::string& defaultValue,
                                               const std::string& comment) override;
  void Lock() override { FLock.lock(); }
  void Unlock() override { FLock.unlock(); }
  void Clear() override;
  void ResetVariables(const TVariableExpanderFunc& expander, IVariableAntiRecursion& antiRecursion, bool raiseExceptions,
                      TVariableScopes scopeFilter, bool thisNameSpaceOnly) override;
  void ResetNonProxyVariables(const TVariableExpanderFunc& expander, IVariableAntiRecursion& antiRecursion, bool raiseExceptions,
                              TVariableScopes scopeFilter, bool thisNameSpaceOnly) override;
  std::shared_ptr<IKWProject> GetProject() const override;
  void SetProject(const std::shared_ptr<IInterface>& project) override;
  void Assign(const std::shared_ptr<IVariableNameSpace>& value) override;
  TVariableExpanderFunc ExpandExpressionFunc() override;
  void VariableRenamed(const IVariable& variable, const std::string& oldName) override;

  // Posts the change announcements of the macros of the chain (not system ones).
  void ResetDependantMacros();

protected:
  virtual std::shared_ptr<IVariableNameSpace> DoThreadSafeClone();

private:
  void DoReset(const TVariableExpanderFunc& expander, IVariableAntiRecursion& antiRecursion, bool raiseExceptions,
               TVariableScopes scopeFilter, bool thisNameSpaceOnly, bool includeProxies);
  // The names in the order they are reset in: each after the variables of the list it refers to.
  // Raises EKWVariableRecursionException on a cycle of references.
  std::vector<std::string> DependencyOrder(const std::vector<std::string>& names);
  void PostChange(const std::string& name, const Variant& value, TVariableScope scope, bool isReset);
  // The same on a channel already found, once MayPostChange has said a receiver takes it.
  static bool MayPostChange(IMessageChannel& channel);
  static void PostChange(IMessageChannel& channel, const std::string& name, const Variant& value, TVariableScope scope,
                         bool isReset);
  // After a variable of the chain was set: its change goes to whoever takes it (a password
  // masked), and the macros that may depend on it are announced again.
  void AnnounceSet(IVariable& v, const Variant& value);
  std::shared_ptr<IVariable> ResolveLocked(const std::string& name);
  // Whether a variable of this namespace is a macro (of any scope but system).
  bool HoldsMacros();

  // Marks the name-ordered list for remaking; called under the lock by every change of FVariables.
  void Changed();

  std::string FID;
  std::string FName = "No name";
  std::weak_ptr<IVariableNameSpace> FParentNamespace;
  // The index of lookups by name, keyed by the lower-cased name.
  std::unordered_map<std::string, std::shared_ptr<IVariable>, TViewHash, std::equal_to<>> FVariables;
  // The variables in name order, as Variables() lists them; remade on the first listing after a change.
  TVariableList FOrdered;
  bool FOrderValid = true;
  mutable TCompactRecursiveMutex FLock;
  TVariableScope FNameSpaceScope = vtLocal;
  std::weak_ptr<IKWProject> FProject;
  std::shared_ptr<IMessageChannel> FMessageChannel;
};

// The update above, through a namespace as callers hold it (every namespace is a TVariableNamespace).
bool UpdateVariable(IVariableNameSpace& nameSpace, const std::string& variableName,
                    const std::function<Variant(IVariable&)>& update);

// A new namespace from the service container (made directly before the core registered one).
std::shared_ptr<IVariableNameSpace> NewVariableNamespace();

// "$(X)" as "%X%"; "$$(" keeps a literal "$("; an unmatched "(" raises (when asked)
// EVariableException "Missing end ) after : " and what follows.
std::string FixDollarReferences(const std::string& text, bool raiseExceptions);
// The references of a text between percent signs, as written ("%%" is an escaped percent).
void BuildVariableDependancyList(const std::string& text, std::vector<std::string>& list);

} // namespace Orvel

namespace Orvel::Variables::Namespace {

void RegisterTypes();

} // namespace Orvel::Variables::Namespace
