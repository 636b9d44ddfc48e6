/*
 * Declares a variable object, a proxy that lends it another context, and the means to create and
 * register variables. Callers work through the general getters and setters, while the internals
 * interface reaches the stored value without macro or environment steps. A variable whose scope
 * calls for expansion needs an expander before Reset can compute its value. A proxy holds no
 * value: it shares the value, flags and lock of its target and keeps only scope, expander and
 * namespace binding for itself.
 */
#pragma once
// Variables: named, typed values with a default text that is expanded on reset, a scope, and
// flags for macros, environment mirroring, persistence and path canonicalisation.
#include <memory>
#include <mutex>
#include <string>

#include "Core/Serialization/Orvel.Core.Serialization.Common.h"
#include "Core/Contracts/Orvel.Core.Variables.Interfaces.h"

namespace Orvel {

// FVariableType selects which of the typed fields holds the current value. InternalSetValue and
// InternalGetValue follow that choice under the monitor, so new code should go through them and
// not pick a field itself.
class TCustomVariable : public TSerializableObject, public virtual IVariable, public virtual IVariableInternals {
  ORVEL_CLASS(TCustomVariable, TSerializableObject)
public:
  TCustomVariable();
  ~TCustomVariable() override;
  // Binds to the variables of a project being read, without joining them.
  void CreateEx(const std::shared_ptr<ISerializable>& parentObject, const std::string& originalClass) override;
  // Lets a stored property called BasicType be read into VariableType; other names pass through
  // unchanged.
  std::string GetRenamedProperty(const std::string& name) override;

  std::string GetName() const override { return FName; }
  // Tells the namespace the variable is bound to, which finds it by name.
  void SetName(const std::string& value) override;
  std::string GetGroupName() const override { return FGroupName; }
  void SetGroupName(const std::string& value) override { FGroupName = value; }
  // An empty or null default reads as an empty string.
  std::string GetDefaultValue() const override;
  // Changes the default only; the current value follows at the next Reset, which a macro performs
  // on each variant read.
  void SetDefaultValue(const std::string& value) override { FDefaultValue = Variant(value); }
  TVariableScope GetVariableScope() const override { return FVariableScope; }
  // Decides how Reset treats the default: vtLocal to vtSystem expand it, vtEnvironment uses it
  // unexpanded. Reads of a vtEnvironment variable go to the environment.
  void SetVariableScope(TVariableScope value) override { FVariableScope = value; }
  Variant GetAsVariant() override;
  void SetAsVariant(const Variant& value) override;
  bool GetMakeEnv() const override { return FMakeEnv; }
  // Writes nothing by itself; the environment is updated by the next assignment or reset.
  void SetMakeEnv(bool value) override { FMakeEnv = value; }
  bool GetIsMacro() const override { return FIsMacro; }
  void SetIsMacro(bool value) override;
  // How many variables of the process are macros now: none, and no namespace needs to be asked.
  static int LiveMacroCount();
  bool GetIsPersistent() const override { return FIsPersistent; }
  void SetIsPersistent(bool value) override { FIsPersistent = value; }
  bool GetIsPassword() const override { return FVariableType == btPassword; }
  bool GetCanonicalizePath() const override { return FCanonicalizePath; }
  void SetCanonicalizePath(bool value) override { FCanonicalizePath = value; }
  void Reset(const TVariableExpanderFunc& expander, IVariableAntiRecursion& antiRecursion, bool raiseExceptions) override;
  void Reset() override;
  // Describes FValue, which InternalSetValue changes only for btVariant, and not the typed field.
  TVarType GetVariantType() const override { return FValue.VarType(); }
  bool CanConvertToString() const override;
  std::string GetComment() const override { return FComment; }
  void SetComment(const std::string& value) override { FComment = value; }
  TVariableType GetVariableType() const override { return FVariableType; }
  // Converts nothing, it only switches the field that is read: after storing 5 as btInteger, a
  // change to btString shows whatever FStringValue held. Set the type before the value, or reset
  // afterwards.
  void SetVariableType(TVariableType value) override { FVariableType = value; }
  std::string GetFormatString() const override { return FFormatString; }
  void SetFormatString(const std::string& value) override { FFormatString = value; }
  // A text prefix for the full name, independent of the namespace object bound by
  // SetVariableNamespace.
  void SetNamespace(const std::string& value) override { FNameSpace = value; }
  // Reset uses this name, in lower case, to detect cycles. Prefix "Proj" and name "Dir" give
  // "Proj.Dir"; an empty prefix gives ".Dir".
  std::string GetFullName() const override { return FNameSpace + "." + FName; }
  std::string GetAsString(const TVariableExpanderFunc& expander, IVariableAntiRecursion& antiRecursion,
                          bool raiseExceptions) override;
  Variant GetAsVariant(const TVariableExpanderFunc& expander, IVariableAntiRecursion& antiRecursion,
                       bool raiseExceptions) override;
  std::string GetAsString(IVariableAntiRecursion& antiRecursion, bool raiseExceptions) override;
  Variant GetAsVariant(IVariableAntiRecursion& antiRecursion, bool raiseExceptions) override;
  std::string GetAsString() override;
  void SetAsString(const std::string& value) override;
  void SetVariableNamespace(const std::shared_ptr<IVariableNameSpace>& value) override;
  // Used by the overloads that take no expander. While it is empty, their resets throw for scopes
  // from vtLocal to vtSystem, passwords excepted.
  void SetExpander(const TVariableExpanderFunc& value) override { FExpanderFunc = value; }
  bool GetIsProxy() const override { return false; }
  std::string GetVariableTypeName() const override;
  std::string GetObjectID() const override { return TSerializableObject::GetObjectID(); }
  void SetObjectID(const std::string& id) override { TSerializableObject::SetObjectID(id); }

  Variant GetValue() const override { return FValue; }
  // Raw access to FValue, with no conversion to the variable's type and no mirroring. For a typed
  // variable the current value comes from InternalGetValue.
  void SetValue(const Variant& value) override { FValue = value; }
  Variant GetDefaultVariantValue() const override { return FDefaultValue; }
  // Keeps the variant's own type, where SetDefaultValue makes the default a string.
  void SetDefaultVariantValue(const Variant& value) override { FDefaultValue = value; }
  TVariableExpanderFunc GetExpander() const override { return FExpanderFunc; }
  // Throws EVariableTypeException when the value does not fit the type. It also works on a macro,
  // which SetAsVariant leaves alone.
  void InternalSetValue(const Variant& value) override;
  Variant InternalGetValue() const override;

  // The project-file form of a password's default: encrypted with the project's algorithm.
  std::string GetEncryptedValue() const;
  // Stores the decrypted text as the default. Bind the namespace first, because its project
  // supplies the algorithm.
  void SetEncryptedValue(const std::string& value);
  // Must remain the opposite of IsEncryptedValueStored, or a password's default could be stored in
  // plain form as well.
  bool IsDefaultValueStored() const { return FVariableType != btPassword; }
  bool IsEncryptedValueStored() const { return FVariableType == btPassword; }
  // Null once the namespace is gone, as well as before any binding.
  std::shared_ptr<IVariableNameSpace> GetVariableNamespace() const { return FVariableNamespace.lock(); }
  // A new proxy of this variable.
  std::shared_ptr<IVariable> Proxify();

protected:
  void CopyFrom(const TCustomVariable& other);
  // Text of the typed value by type (the form without macro or environment handling).
  std::string TypedText(bool parameterless) const;
  // With raise false a refused write passes silently, as reads and resets need; assignments pass
  // true.
  void MirrorToEnvironment(const Variant& value, bool raise) const;
  [[noreturn]] void TypeError(const std::string& cause) const;

  // The value itself for btVariant; for other types, what the last reset produced before its
  // conversion to the typed field.
  Variant FValue;
  // Serves both btString and btPassword.
  std::string FStringValue;
  int64_t FIntValue = 0;
  double FDateTimeValue = 0;
  double FDoubleValue = 0;
  bool FBoolValue = false;
  // Used for text output only; variant reads ignore it.
  std::string FFormatString;
  Variant FDefaultValue;
  std::string FName, FGroupName;
  bool FMakeEnv = false, FIsMacro = false, FIsPersistent = false;
  std::string FComment;
  TVariableType FVariableType = btVariant;
  bool FCanonicalizePath = false;
  std::string FNameSpace;
  // Weak, so a variable does not keep its namespace alive. Each use locks it and has to cope with
  // null.
  std::weak_ptr<IVariableNameSpace> FVariableNamespace;
  TVariableExpanderFunc FExpanderFunc;
  TVariableScope FVariableScope = vtProject;

  friend class TVariableProxy;
};

// The concrete variable: it carries the property list used for storage and can be cloned. The
// clone is not bound to a namespace.
class TVariable : public TCustomVariable {
  ORVEL_CLASS(TVariable, TCustomVariable)
public:
  std::shared_ptr<IVariable> Clone() const override;
};

// Stands in an inner namespace for a variable of an outer one, so its definition is evaluated in
// the inner context: its own scope, expander and namespace binding; all else goes to the variable.
class TVariableProxy : public TSerializableObject, public virtual IVariable, public virtual IVariableInternals {
  ORVEL_CLASS(TVariableProxy, TSerializableObject)
public:
  // Leaves FVariable null, so the forwarding methods must not be called on such an instance.
  TVariableProxy() = default;
  explicit TVariableProxy(std::shared_ptr<IVariable> variable);
  ~TVariableProxy() override;
  // Yields the target's implementation object, so serialization deals with the variable and not
  // with the proxy.
  TSerializableObject* GetImplementation() override;

  std::string GetName() const override { return FVariable->GetName(); }
  // Tells the proxy's own namespace too.
  void SetName(const std::string& value) override;
  std::string GetGroupName() const override { return FVariable->GetGroupName(); }
  void SetGroupName(const std::string& value) override { FVariable->SetGroupName(value); }
  std::string GetDefaultValue() const override { return FVariable->GetDefaultValue(); }
  void SetDefaultValue(const std::string& value) override { FVariable->SetDefaultValue(value); }
  TVariableScope GetVariableScope() const override { return FVariableScope; }
  // Stays in the proxy; the variable keeps its own scope.
  void SetVariableScope(TVariableScope value) override { FVariableScope = value; }
  Variant GetAsVariant() override;
  // Changes the shared variable, so its other proxies see the new value too.
  void SetAsVariant(const Variant& value) override { FVariable->SetAsVariant(value); }
  bool GetMakeEnv() const override { return FVariable->GetMakeEnv(); }
  void SetMakeEnv(bool value) override { FVariable->SetMakeEnv(value); }
  bool GetIsMacro() const override { return FVariable->GetIsMacro(); }
  void SetIsMacro(bool value) override { FVariable->SetIsMacro(value); }
  bool GetIsPersistent() const override { return FVariable->GetIsPersistent(); }
  void SetIsPersistent(bool value) override { FVariable->SetIsPersistent(value); }
  bool GetIsPassword() const override { return FVariable->GetIsPassword(); }
  bool GetCanonicalizePath() const override { return FVariable->GetCanonicalizePath(); }
  void SetCanonicalizePath(bool value) override { FVariable->SetCanonicalizePath(value); }
  // The caller brings the expander here, so the proxy's own is not used; the parameterless Reset
  // is the form that applies it.
  void Reset(const TVariableExpanderFunc& expander, IVariableAntiRecursion& antiRecursion, bool raiseExceptions) override {
    FVariable->Reset(expander, antiRecursion, raiseExceptions);
  }
  void Reset() override;
  TVarType GetVariantType() const override { return FVariable->GetVariantType(); }
  std::shared_ptr<IVariable> Clone() const override;
  bool CanConvertToString() const override { return FVariable->CanConvertToString(); }
  std::string GetComment() const override { return FVariable->GetComment(); }
  void SetComment(const std::string& value) override { FVariable->SetComment(value); }
  TVariableType GetVariableType() const override { return FVariable->GetVariableType(); }
  void SetVariableType(TVariableType value) override { FVariable->SetVariableType(value); }
  std::string GetFormatString() const override { return FVariable->GetFormatString(); }
  void SetFormatString(const std::string& value) override { FVariable->SetFormatString(value); }
  // Alters the variable's prefix, and with it the full name shared by all its proxies.
  void SetNamespace(const std::string& value) override { FVariable->SetNamespace(value); }
  std::string GetFullName() const override { return FVariable->GetFullName(); }
  std::string GetAsString(const TVariableExpanderFunc& expander, IVariableAntiRecursion& antiRecursion,
                          bool raiseExceptions) override {
    return FVariable->GetAsString(expander, antiRecursion, raiseExceptions);
  }
  Variant GetAsVariant(const TVariableExpanderFunc& expander, IVariableAntiRecursion& antiRecursion,
                       bool raiseExceptions) override {
    return FVariable->GetAsVariant(expander, antiRecursion, raiseExceptions);
  }
  std::string GetAsString(IVariableAntiRecursion& antiRecursion, bool raiseExceptions) override {
    return FVariable->GetAsString(antiRecursion, raiseExceptions);
  }
  // Unlike the overload with an expander, this goes through ReadThrough and so evaluates with the
  // proxy's expander and scope.
  Variant GetAsVariant(IVariableAntiRecursion& antiRecursion, bool raiseExceptions) override;
  std::string GetAsString() override { return FVariable->GetAsString(); }
  void SetAsString(const std::string& value) override { FVariable->SetAsString(value); }
  // Binds the proxy alone, so that a rename made through it reaches this namespace as well as the
  // variable's own.
  void SetVariableNamespace(const std::shared_ptr<IVariableNameSpace>& value) override { FVariableNamespace = value; }
  void SetExpander(const TVariableExpanderFunc& value) override { FExpanderFunc = value; }
  bool GetIsProxy() const override { return true; }
  std::string GetVariableTypeName() const override { return FVariable->GetVariableTypeName(); }
  // Proxy and variable share one identity, so an ID does not tell them apart; GetIsProxy does.
  std::string GetObjectID() const override { return FVariable->GetObjectID(); }
  void SetObjectID(const std::string& id) override { FVariable->SetObjectID(id); }

  Variant GetValue() const override { return Internals().GetValue(); }
  void SetValue(const Variant& value) override { Internals().SetValue(value); }
  Variant GetDefaultVariantValue() const override { return Internals().GetDefaultVariantValue(); }
  void SetDefaultVariantValue(const Variant& value) override { Internals().SetDefaultVariantValue(value); }
  TVariableExpanderFunc GetExpander() const override { return FExpanderFunc; }
  void InternalSetValue(const Variant& value) override { Internals().InternalSetValue(value); }
  Variant InternalGetValue() const override { return Internals().InternalGetValue(); }

  // The immediate target, which may be a proxy itself.
  const std::shared_ptr<IVariable>& Variable() const { return FVariable; }
  std::shared_ptr<IVariable> Proxify();

private:
  // Requires a target that implements IVariableInternals, and asserts otherwise.
  IVariableInternals& Internals() const;
  // Common to both variant reads without an expander argument: null starts a new evaluation, a
  // given guard joins the one in progress.
  Variant ReadThrough(IVariableAntiRecursion* antiRecursion, bool raiseExceptions);

  // Shared ownership keeps the variable alive as long as a proxy refers to it.
  std::shared_ptr<IVariable> FVariable;
  TVariableScope FVariableScope = vtProject;
  // ReadThrough asserts that this is set before it reads a macro.
  TVariableExpanderFunc FExpanderFunc;
  std::weak_ptr<IVariableNameSpace> FVariableNamespace;
};

// The lock that guards a variable's value (recursive: the variable's own reads and sets take it
// too). A proxy shares the lock of the variable it stands for.
std::recursive_mutex& ValueLockOf(const IVariable& variable);

class TVariableFactory {
public:
  // A new variable from the service container.
  static std::shared_ptr<IVariable> Create();
};

} // namespace Orvel

namespace Orvel::Variable {

// Registers TVariable with the container and the class registry, with its former names.
void RegisterTypes();

} // namespace Orvel::Variable
