#pragma once
// Variables and variable namespaces as the rest of the engine sees them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/Orvel.Core.Types.h"
#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Core/Utils/Orvel.Core.Rtl.Interface.h"
#include "Core/Utils/Orvel.Core.Rtl.Set.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"
#include "Core/Utils/Orvel.Core.Rtl.Variants.h"

namespace Orvel {

ORVEL_ENUM(TVariableScope, vtLocal, vtParameters, vtProject, vtSystem, vtEnvironment, vtInvalid)
using TVariableScopes = TSet<TVariableScope>;

struct IVariable;
struct IVariableNameSpace;
struct IMessageChannel;
struct IKWProject;

// The stack of lower-cased full names ("ns.name") that one top-level expansion or reset carries
// down through every nested evaluation, to catch recursive references.
struct IVariableAntiRecursion : virtual IInterface {
  ORVEL_INTERFACE(IVariableAntiRecursion);
  static constexpr const char* kIID = "{24810E90-97E6-47AB-982C-19846B087873}";
  ~IVariableAntiRecursion() override;
  // False when the name is anywhere on the stack; otherwise pushes it.
  virtual bool TryPushVariable(const std::string& name) = 0;
  // Pops the name when it is on top; false (and no change) otherwise.
  virtual bool TryPopVariable(const std::string& name) = 0;
  // True when no name is on the stack: a push would then succeed whatever the name.
  virtual bool IsEmpty() const = 0;
};

// Expands a text for a variable: in default-value mode or not, against a namespace.
using TVariableExpanderFunc =
    std::function<std::string(bool defaultMode, const std::shared_ptr<IVariableNameSpace>& variableNameSpace,
                              IVariableAntiRecursion& antiRecursion, const std::string& value, bool raiseExceptions)>;

class EVariableResetException : public Exception {
public:
  EVariableResetException(std::string variableName, std::string message)
      : Exception(std::move(message)), FVariableName(std::move(variableName)) {}
  ~EVariableResetException() override;
  const char* ClassName() const noexcept override { return "EVariableResetException"; }
  const std::string& VariableName() const { return FVariableName; }

private:
  std::string FVariableName;
};

struct IVariable : virtual IInterface {
  ORVEL_INTERFACE(IVariable);
  static constexpr const char* kIID = "{18417AFA-4066-41BA-A71C-F51F8429E329}";
  ~IVariable() override;
  virtual std::string GetName() const = 0;
  virtual void SetName(const std::string& value) = 0;
  virtual std::string GetGroupName() const = 0;
  virtual void SetGroupName(const std::string& value) = 0;
  virtual std::string GetDefaultValue() const = 0;
  virtual void SetDefaultValue(const std::string& value) = 0;
  virtual TVariableScope GetVariableScope() const = 0;
  virtual void SetVariableScope(TVariableScope value) = 0;
  virtual Variant GetAsVariant() = 0;
  virtual void SetAsVariant(const Variant& value) = 0;
  virtual bool GetMakeEnv() const = 0;
  virtual void SetMakeEnv(bool value) = 0;
  virtual bool GetIsMacro() const = 0;
  virtual void SetIsMacro(bool value) = 0;
  virtual bool GetIsPersistent() const = 0;
  virtual void SetIsPersistent(bool value) = 0;
  virtual bool GetIsPassword() const = 0;
  virtual bool GetCanonicalizePath() const = 0;
  virtual void SetCanonicalizePath(bool value) = 0;
  virtual void Reset(const TVariableExpanderFunc& expander, IVariableAntiRecursion& antiRecursion, bool raiseExceptions) = 0;
  virtual TVarType GetVariantType() const = 0;
  virtual std::shared_ptr<IVariable> Clone() const = 0;
  virtual bool CanConvertToString() const = 0;
  virtual std::string GetComment() const = 0;
  virtual void SetComment(const std::string& value) = 0;
  virtual TVariableType GetVariableType() const = 0;
  virtual void SetVariableType(TVariableType value) = 0;
  virtual std::string GetFormatString() const = 0;
  virtual void SetFormatString(const std::string& value) = 0;
  virtual void SetNamespace(const std::string& value) = 0;
  virtual std::string GetFullName() const = 0;
  virtual std::string GetAsString(const TVariableExpanderFunc& expander, IVariableAntiRecursion& antiRecursion,
                                  bool raiseExceptions) = 0;
  virtual Variant GetAsVariant(const TVariableExpanderFunc& expander, IVariableAntiRecursion& antiRecursion,
                               bool raiseExceptions) = 0;
  virtual std::string GetAsString(IVariableAntiRecursion& antiRecursion, bool raiseExceptions) = 0;
  virtual Variant GetAsVariant(IVariableAntiRecursion& antiRecursion, bool raiseExceptions) = 0;
  // For a password: the text of its default (the stored secret), as the original did.
  virtual std::string GetAsString() = 0;
  virtual void SetAsString(const std::string& value) = 0;
  virtual void SetVariableNamespace(const std::shared_ptr<IVariableNameSpace>& value) = 0;
  virtual void SetExpander(const TVariableExpanderFunc& value) = 0;
  virtual bool GetIsProxy() const = 0;
  virtual std::string GetVariableTypeName() const = 0;
  // Parameterless reset: a new guard, raising, the variable's own expander.
  virtual void Reset() = 0;
  // Identity in the project file.
  virtual std::string GetObjectID() const = 0;
  virtual void SetObjectID(const std::string& id) = 0;
};

struct IVariableInternals : virtual IInterface {
  ORVEL_INTERFACE(IVariableInternals);
  static constexpr const char* kIID = "{FF2C948A-CCB1-45F1-9147-F25730E312A7}";
  ~IVariableInternals() override;
  virtual Variant GetValue() const = 0;
  virtual void SetValue(const Variant& value) = 0;
  virtual Variant GetDefaultVariantValue() const = 0;
  virtual void SetDefaultVariantValue(const Variant& value) = 0;
  virtual TVariableExpanderFunc GetExpander() const = 0;
  virtual void SetExpander(const TVariableExpanderFunc& value) = 0;
  virtual void InternalSetValue(const Variant& value) = 0;
  virtual Variant InternalGetValue() const = 0;
};

using TVariableList = std::vector<std::shared_ptr<IVariable>>;

struct IVariableNameSpace : virtual IInterface {
  ORVEL_INTERFACE(IVariableNameSpace);
  static constexpr const char* kIID = "{9E18C857-2B6C-4693-9414-E255D3FC813A}";
  ~IVariableNameSpace() override;
  virtual std::string GetID() const = 0;
  virtual void SetMessageChannel(const std::shared_ptr<IMessageChannel>& channel) = 0;
  virtual std::shared_ptr<IMessageChannel> GetMessageChannel() const = 0;
  virtual int GetCount() const = 0;
  virtual TVariableType GetVariableType(const std::string& variableName) = 0;
  virtual std::string GetName() const = 0;
  virtual void SetName(const std::string& value) = 0;
  virtual TVariableScope GetNameSpaceScope() const = 0;
  virtual void SetNameSpaceScope(TVariableScope value) = 0;
  virtual std::shared_ptr<IVariableNameSpace> GetParentNamespace() const = 0;
  virtual void SetParentNamespace(const std::shared_ptr<IVariableNameSpace>& value) = 0;
  virtual std::shared_ptr<IVariableNameSpace> GetRootVariableNamespace() = 0;
  virtual void GetVariableGroupNames(TStringList& list) = 0;
  virtual bool TryFindOverridden(const std::shared_ptr<IVariable>& variable, std::shared_ptr<IVariable>& overridden) = 0;
  virtual bool TryResolveVariable(const std::string& name, std::shared_ptr<IVariable>& value) = 0;
  virtual bool TryResolveVariable(const std::string& nameSpace, const std::string& name, std::shared_ptr<IVariable>& value) = 0;
  virtual std::shared_ptr<IVariable> ResolveVariable(const std::string& name) = 0;
  virtual std::shared_ptr<IVariable> ResolveVariable(const std::string& nameSpace, const std::string& name) = 0;
  virtual std::shared_ptr<IVariable> ResolveVariable(TVariableScope scope, const std::string& name) = 0;
  virtual std::shared_ptr<IVariableNameSpace> ResolveNamespace(const std::string& name) = 0;
  virtual std::shared_ptr<IVariableNameSpace> ResolveNamespace(TVariableScope scope) = 0;
  virtual bool TryResolveNamespace(const std::string& name, std::shared_ptr<IVariableNameSpace>& nameSpace) = 0;
  virtual std::shared_ptr<IVariable> GetVariable(const std::string& name) = 0;
  virtual bool ContainsVariable(const std::string& name) = 0;
  virtual bool IsVariableDefined(const std::string& name) = 0;
  virtual bool IsVariableOverriding(const std::string& name) = 0;
  virtual bool IsVariableOverridden(const std::shared_ptr<IVariableNameSpace>& rootNS, const std::string& name) = 0;
  virtual void RemoveVariable(const std::string& variableName) = 0;
  virtual Variant GetVariableValue(const std::string& variableName) = 0;
  virtual void SetVariableValue(const std::string& variableName, const Variant& value) = 0;
  virtual void AppendToVariable(const std::string& variableName, const std::string& separator, const Variant& value) = 0;
  virtual bool CanConvertToString(const std::string& variableName) = 0;
  virtual std::shared_ptr<IVariableNameSpace> ThreadSafeClone() = 0;
  virtual std::shared_ptr<IVariableNameSpace> Copy() = 0;
  virtual TVariableList AllVariables(TVariableScopes scopeFilter) = 0;
  virtual TVariableList Variables() = 0;
  virtual std::shared_ptr<IVariable> AddVariable(const std::string& name, const std::string& groupName, TVariableType type,
                                                 const std::string& formatString, const std::string& defaultValue, bool makeEnv,
                                                 bool isMacro, bool isPersistent, const std::string& xmlID,
                                                 const std::string& comment) = 0;
  virtual void AddVariable(const std::shared_ptr<IVariable>& variable) = 0;
  virtual std::shared_ptr<IVariable> InsertProxyOf(const std::shared_ptr<IVariable>& variableToProxy, TVariableScope overrideScope) = 0;
  virtual void RemoveProxies() = 0;
  virtual std::shared_ptr<IVariable> AddSystemVariable(const std::string& name, const std::string& groupName, TVariableType type,
                                                       const std::string& defaultValue, const std::string& comment) = 0;
  virtual std::shared_ptr<IVariable> AddSystemVariable(const std::string& name, const std::string& defaultValue,
                                                       const std::string& comment) = 0;
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
  virtual void Clear() = 0;
  virtual void ResetVariables(const TVariableExpanderFunc& expander, IVariableAntiRecursion& antiRecursion, bool raiseExceptions,
                              TVariableScopes scopeFilter, bool thisNameSpaceOnly) = 0;
  virtual void ResetNonProxyVariables(const TVariableExpanderFunc& expander, IVariableAntiRecursion& antiRecursion,
                                      bool raiseExceptions, TVariableScopes scopeFilter, bool thisNameSpaceOnly) = 0;
  virtual std::shared_ptr<IKWProject> GetProject() const = 0;
  virtual void SetProject(const std::shared_ptr<IInterface>& project) = 0;
  virtual void Assign(const std::shared_ptr<IVariableNameSpace>& value) = 0;
  // The expander bound to this namespace that every variable added to it gets.
  virtual TVariableExpanderFunc ExpandExpressionFunc() = 0;
  // Told by a variable bound to this namespace that its name changed, so lookups find it under
  // the new name; a variable this namespace does not hold under the old name is ignored.
  virtual void VariableRenamed(const IVariable& variable, const std::string& oldName) = 0;
};

} // namespace Orvel
