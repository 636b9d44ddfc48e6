/*
 * Stores, converts, resets and reads named values that may be typed, computed on demand or kept in
 * the process environment. A write lands in the field that matches the variable's type and is then
 * mirrored to the environment if the variable asks for it. Reset turns the default text into a
 * value through an expander function, and one anti-recursion guard travels through nested
 * evaluations to stop cycles. A macro is reset on each variant read, while an ordinary variable
 * returns what was last stored. The proxy runs the same variant read on another variable, with its
 * own expander and scope.
 */
#include "Core/Variables/Orvel.Core.Variable.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

#include "Core/Orvel.Core.IoC.h"
#include "Core/Contracts/Orvel.Core.Interfaces.h"
#include "Core/Orvel.Core.StartupTrace.h"
#include "Core/Utils/Orvel.Core.Platform.Com.h"
#include "Core/Utils/Orvel.Core.Platform.Environment.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Crypto.h"
#include "Core/Utils/Orvel.Core.Utils.Path.h"
#include "Core/Utils/Orvel.Core.Utils.Variants.h"
#include "Core/Variables/Orvel.Core.Variables.AntiRecursion.h"
#include "Core/Variables/Orvel.Core.Variables.Exceptions.h"
#include "Core/Variables/Orvel.Core.Variables.Utils.h"

namespace Orvel {

namespace {

bool CanConvertVariantToString(const Variant& v) { return TVariantUtils::VarCanConvertToString(v); }

// A script date object (getDate, getMonth, … through late binding) as a date-time.
bool TryScriptDate(const Variant& v, TDateTime& dt) {
  auto disp = std::dynamic_pointer_cast<IDispatch>(v.AsInterface());
  if (!disp) return false;
  // Looks up one parameterless method by name and calls it. Any failure ends the conversion, so an
  // object that lacks just one of the seven methods is not taken for a date.
  auto call = [&](const char* name, int& out) {
    std::vector<TDispID> ids;
    if (Failed(disp->GetIDsOfNames({name}, ids))) return false;
    TDispParams none;
    Variant r;
    if (Failed(disp->Invoke(ids[0], DISPATCH_METHOD, none, &r, nullptr))) return false;
    out = r.AsInteger();
    return true;
  };
  int d, m, y, h, n, s, ms;
  if (!call("getDate", d) || !call("getMonth", m) || !call("getFullYear", y) || !call("getHours", h) ||
      !call("getMinutes", n) || !call("getSeconds", s) || !call("getMilliseconds", ms))
    return false;
  TDateTime date, time;
  // getMonth counts from 0, so January arrives as 0 and is encoded as month 1. dt is written only
  // after both halves encode, so a failure leaves it as it was.
  if (!TryEncodeDate(y, m + 1, d, date) || !TryEncodeTime(h, n, s, ms, time)) return false;
  dt = date + time;
  return true;
}

// Every program the build starts inherits the environment: a password written there is handed
// out in the clear.
void WriteEnvironment(const std::string& name, TVariableType type, const Variant& value, bool raise) {
  HandOut(type, value);
  std::string text;
  bool ok;
  // An empty text, or a value with no text form, removes the name from the environment.
  if (CanConvertVariantToString(value) && !(text = VarToStr(value)).empty()) ok = TProcessEnvironment::Set(name, text);
  else ok = TProcessEnvironment::Unset(name);
  // Without raise a refused write is dropped here; the read and reset paths rely on that.
  if (!ok && raise)
    throw Exception("Unable to set environment variable " + name + "\r\n" + SysErrorMessage(errno ? errno : EINVAL) +
                    "\r\nNOTE : This may indicate that the value is too large to fit in an eviroment variable (the windows "
                    "error message is uninformative!");
}

// The environment's text of a name, "true"/"false" (any case) as Booleans.
Variant ReadEnvironment(const std::string& name) {
  std::string text = TProcessEnvironment::Get(name);
  // Only the comparison uses the lower-cased copy: "TRUE" becomes a Boolean, while "Hello" and "1"
  // come back as text in their own spelling.
  std::string lower = LowerCase(text);
  if (lower == "true") return Variant(true);
  if (lower == "false") return Variant(false);
  return Variant(text);
}

// The algorithm of the project that owns the namespace; Blowfish without one.
TCryptoAlgorithm CryptoAlgorithmOf(const std::shared_ptr<IVariableNameSpace>& ns) {
  if (ns)
    if (auto project = ns->GetProject()) return project->GetCryptoAlgorithm();
  return TCryptoAlgorithm::Blowfish;
}

} // namespace

// ---- TCustomVariable ---------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TCustomVariable, b) { (void)b; }

// Now() takes the place of the zero initialiser in the class, so a new date variable starts at its
// creation time. Value and default start as empty strings, not as null variants.
TCustomVariable::TCustomVariable() : FDateTimeValue(Now()), FDefaultValue(std::string()) { FValue = Variant(std::string()); }
namespace {
// One count for the whole process, hence atomic; relaxed order suits a number that guards no other
// data.
std::atomic<int> gLiveMacros{0};
} // namespace

TCustomVariable::~TCustomVariable() {
  // A macro that is destroyed must leave the count, or LiveMacroCount would never fall back to
  // zero.
  if (FIsMacro) gLiveMacros.fetch_sub(1, std::memory_order_relaxed);
}

void TCustomVariable::SetIsMacro(bool value) {
  // Repeated calls must not count twice: setting true, true, false moves the count by +1, 0 and
  // -1.
  if (value == FIsMacro) return;
  FIsMacro = value;
  gLiveMacros.fetch_add(value ? 1 : -1, std::memory_order_relaxed);
}

int TCustomVariable::LiveMacroCount() { return gLiveMacros.load(std::memory_order_relaxed); }

void TCustomVariable::CreateEx(const std::shared_ptr<ISerializable>& parentObject, const std::string& originalClass) {
  TSerializableObject::CreateEx(parentObject, originalClass);
  // With the binding in place, a later SetEncryptedValue decrypts with this project's algorithm
  // and not with the Blowfish fallback.
  if (auto project = std::dynamic_pointer_cast<IKWProject>(parentObject)) SetVariableNamespace(project->GetVariables());
}

std::string TCustomVariable::GetRenamedProperty(const std::string& name) {
  return SameText(name, "BasicType") ? "VariableType" : name;
}

void TCustomVariable::SetName(const std::string& value) {
  if (value == FName) return;
  // The new name is in place before the namespace is told, so its handler finds the new name on
  // the variable and gets the old one as an argument. An unbound variable just changes its name.
  std::string old = std::exchange(FName, value);
  if (auto ns = FVariableNamespace.lock()) ns->VariableRenamed(*this, old);
}

std::string TCustomVariable::GetDefaultValue() const { return FDefaultValue.IsEmptyOrNull() ? std::string() : VarToStr(FDefaultValue); }

std::string TCustomVariable::GetVariableTypeName() const { return TVariableTypeHelper::Name(FVariableType); }

bool TCustomVariable::CanConvertToString() const {
  // Only a variant's content can lack a text form, so only that case needs the lock and a look at
  // the value.
  if (FVariableType != btVariant) return true;
  std::lock_guard monitor(Monitor());
  return CanConvertVariantToString(FValue);
}

void TCustomVariable::SetVariableNamespace(const std::shared_ptr<IVariableNameSpace>& value) {
  FVariableNamespace = value;
  // Stays null without a namespace or a project, so unbinding a variable also clears its root
  // object.
  std::shared_ptr<ISerializable> root;
  if (value)
    if (auto project = value->GetProject()) root = std::dynamic_pointer_cast<ISerializable>(project);
  SetRootObject(root);
}

// Takes over definition and current values, but not the namespace prefix, the namespace binding or
// the expander. A copy must be given these before a default that needs expansion can be reset.
void TCustomVariable::CopyFrom(const TCustomVariable& o) {
  // Written straight to the field, as SetName would report a rename to a bound namespace.
  FName = o.FName;
  FGroupName = o.FGroupName;
  FDefaultValue = o.FDefaultValue;
  // Goes through the setter so that a copied macro enters the live count.
  SetIsMacro(o.FIsMacro);
  FVariableScope = o.FVariableScope;
  FMakeEnv = o.FMakeEnv;
  FIsPersistent = o.FIsPersistent;
  FComment = o.FComment;
  FVariableType = o.FVariableType;
  FValue = o.FValue;
  FStringValue = o.FStringValue;
  FIntValue = o.FIntValue;
  FDateTimeValue = o.FDateTimeValue;
  FDoubleValue = o.FDoubleValue;
  FBoolValue = o.FBoolValue;
  FFormatString = o.FFormatString;
  FCanonicalizePath = o.FCanonicalizePath;
}

void TCustomVariable::TypeError(const std::string& cause) const {
  throw EVariableTypeException("Variable " + FName + " Is of Type " + GetVariableTypeName() + "\r\nFailed to set the value : " + cause);
}

void TCustomVariable::InternalSetValue(const Variant& value) {
  // Parallel branches may set and read one variable at once: the value is kept under the
  // variable's monitor (recursive, as Reset holds it while it sets the value).
  std::lock_guard monitor(Monitor());
  try {
    // Only the field of the current type is written; the others keep whatever they held.
    switch (FVariableType) {
      case btVariant:
        FValue = value;
        break;
      case btString:
      case btPassword: {
        if (!CanConvertVariantToString(value)) TypeError("Cannot convert value to string");
        std::string text = VarToStr(value);
        // Compression applies to btString alone; a password keeps its exact characters.
        if (FVariableType == btString && FCanonicalizePath && !text.empty()) text = TPathUtils::CompressRelativePath(text);
        FStringValue = text;
        break;
      }
      case btInteger:
        FIntValue = value.AsInt64();
        break;
      case btDouble:
        FDoubleValue = value.AsDouble();
        break;
      case btDateTime: {
        TDateTime dt;
        // Tried first, because a script date arrives as an interface. One that cannot be read as a
        // date falls through to the tests below.
        if (value.IsInterface() && TryScriptDate(value, dt)) {
          FDateTimeValue = dt;
          break;
        }
        // A number is taken as a day count with the time as its fraction, so 2.25 is day 2 at
        // 06:00.
        if (value.VarType() == varDate || value.IsNumeric()) {
          FDateTimeValue = value.AsDouble();
          break;
        }
        std::string text = VarToStr(value);
        if (Trim(text).empty()) {
          FDateTimeValue = 0; // an empty default is the zero date, not a failure
          break;
        }
        // The T between date and time in ISO 8601 text gives way to a space, so a part such as
        // "T10:30" reaches StrToDateTime as " 10:30".
        if (text.find('T') != std::string::npos) {
          auto t = text.find_first_of("Tt");
          text[t] = ' ';
        }
        FDateTimeValue = StrToDateTime(text);
        break;
      }
      case btBoolean:
        FBoolValue = value.AsBoolean();
        break;
    }
  } catch (const EVariableTypeException&) {
    // Passed on untouched, so that the message TypeError built is not wrapped in a second one.
    throw;
  } catch (const Exception& e) {
    // Conversion errors surface as one exception type that names the variable. Each field is
    // assigned after its conversion succeeds, so the previous value survives a failure.
    TypeError(e.Message());
  }
}

// Gives the typed field with no format string, macro or environment step; TypedText is the
// formatted counterpart.
Variant TCustomVariable::InternalGetValue() const {
  std::lock_guard monitor(Monitor());
  switch (FVariableType) {
    case btVariant: return FValue;
    case btString:
    case btPassword: return Variant(FStringValue);
    case btInteger: return Variant(static_cast<long long>(FIntValue));
    case btDouble: return Variant(FDoubleValue);
    case btDateTime: return Variant::FromDate(FDateTimeValue);
    case btBoolean: return Variant(FBoolValue);
  }
  return FValue;
}

void TCustomVariable::MirrorToEnvironment(const Variant& value, bool raise) const {
  WriteEnvironment(FName, FVariableType, value, raise);
}

Variant TCustomVariable::GetAsVariant(const TVariableExpanderFunc& expander, IVariableAntiRecursion& antiRecursion,
                                      bool raiseExceptions) {
  // A macro is expanded anew on each read, and the result is then taken from the typed field: a
  // btInteger macro whose text expands to "12" yields the number 12.
  if (FIsMacro) {
    Reset(expander, antiRecursion, raiseExceptions);
    Variant v = InternalGetValue();
    if (FMakeEnv) MirrorToEnvironment(v, false);
    return v;
  }
  // The environment decides here, so a change made there directly is seen, and the stored value is
  // refreshed from it. The caller gets the environment's own form: "5" comes back as text even for
  // a btInteger variable.
  if (FMakeEnv || FVariableScope == vtEnvironment) {
    Variant v = ReadEnvironment(FName);
    InternalSetValue(v);
    return v;
  }
  return InternalGetValue();
}

Variant TCustomVariable::GetAsVariant(IVariableAntiRecursion& antiRecursion, bool raiseExceptions) {
  return GetAsVariant(FExpanderFunc, antiRecursion, raiseExceptions);
}

Variant TCustomVariable::GetAsVariant() {
  // A fresh guard starts a new evaluation. Nested reads must hand on the guard they were given, or
  // a cycle would go unnoticed.
  TVariableAntiRecursion guard;
  return GetAsVariant(FExpanderFunc, guard, true);
}

std::string TCustomVariable::TypedText(bool parameterless) const {
  std::lock_guard monitor(Monitor());
  switch (FVariableType) {
    case btVariant: return CanConvertVariantToString(FValue) ? VarToStr(FValue) : std::string();
    case btString: return FFormatString.empty() ? FStringValue : Format(FFormatString, {FStringValue});
    case btInteger: return FFormatString.empty() ? IntToStr(FIntValue) : Format(FFormatString, {static_cast<long long>(FIntValue)});
    case btDouble: return FFormatString.empty() ? FloatToStr(FDoubleValue) : Format(FFormatString, {FDoubleValue});
    // The format string is passed even when empty, unlike in the branches above, so FormatDateTime
    // settles the default form.
    case btDateTime: return FormatDateTime(FFormatString, FDateTimeValue);
    case btBoolean: return FBoolValue ? "True" : "False";
    // The parameterless read answers with the default text, the other reads with the stored value,
    // which an assignment may have changed since the last reset.
    case btPassword: return parameterless ? GetDefaultValue() : FStringValue;
  }
  return {};
}

std::string TCustomVariable::GetAsString(const TVariableExpanderFunc& expander, IVariableAntiRecursion& antiRecursion,
                                         bool raiseExceptions) {
  // Tested before the macro flag, the reverse of GetAsVariant: a macro with FMakeEnv returns its
  // mirrored text without being reset.
  if (FMakeEnv || FVariableScope == vtEnvironment) return TProcessEnvironment::Get(FName);
  if (FIsMacro) {
    Variant v = GetAsVariant(expander, antiRecursion, raiseExceptions);
    return v.IsEmptyOrNull() ? std::string() : VarToStr(v);
  }
  return TypedText(false);
}

std::string TCustomVariable::GetAsString(IVariableAntiRecursion& antiRecursion, bool raiseExceptions) {
  return GetAsString(FExpanderFunc, antiRecursion, raiseExceptions);
}

std::string TCustomVariable::GetAsString() {
  if (FMakeEnv || FVariableScope == vtEnvironment) return TProcessEnvironment::Get(FName);
  if (FIsMacro) {
    TVariableAntiRecursion guard;
    Variant v = GetAsVariant(FExpanderFunc, guard, true);
    return v.IsEmptyOrNull() ? std::string() : VarToStr(v);
  }
  return TypedText(true);
}

void TCustomVariable::SetAsVariant(const Variant& value) {
  // A macro's value comes from its default alone, so assignments are ignored without an error.
  if (FIsMacro) return;
  InternalSetValue(value);
  // The stored, converted value is mirrored, not the argument: "007" given to a btInteger variable
  // goes out as 7. If the write is refused this raises, although the variable already holds the
  // new value.
  if (FMakeEnv || FVariableScope == vtEnvironment) MirrorToEnvironment(InternalGetValue(), true);
}

void TCustomVariable::SetAsString(const std::string& value) {
  if (FIsMacro) return;
  if (FVariableType == btString || FVariableType == btPassword) {
    std::lock_guard monitor(Monitor());
    // Stored as given, without the path compression of InternalSetValue.
    FStringValue = value;
  } else {
    InternalSetValue(Variant(value));
  }
  if (FMakeEnv || FVariableScope == vtEnvironment) MirrorToEnvironment(InternalGetValue(), true);
}

void TCustomVariable::Reset(const TVariableExpanderFunc& expander, IVariableAntiRecursion& antiRecursion, bool raiseExceptions) {
  // Lower case makes "P.Dir" and "p.dir" the same entry in the guard.
  std::string key = LowerCase(GetFullName());
  // Fails when this variable is already being reset further up: if A refers to B and B to A, the
  // second push of A throws. The pop helper does not exist yet at this point, so the outer entry
  // stays in place.
  if (!antiRecursion.TryPushVariable(key)) throw Exception("Reset variable caught recursive variable reference " + FName);
  std::lock_guard monitor(Monitor());
  // Removes the key on normal return and on exceptions alike. Declared after the key and the lock,
  // it is destroyed while both still exist.
  struct TPop {
    IVariableAntiRecursion& guard;
    const std::string& key;
    ~TPop() { guard.TryPopVariable(key); }
  } pop{antiRecursion, key};
  try {
    if (FVariableType == btPassword && FVariableScope != vtEnvironment && FVariableScope != vtInvalid) {
      // A password's value is its default as written: it is never expanded, so a secret holding
      // "%" stays intact and never reaches an expansion error message.
      FValue = FDefaultValue;
      // Both fields are set, because InternalGetValue reads FStringValue for a password while
      // GetValue reads FValue.
      FStringValue = GetDefaultValue();
    } else if (FVariableScope >= vtLocal && FVariableScope <= vtSystem) {
      if (!expander) throw Exception("Variable " + FName + " has no expander to reset it with");
      // Guard and namespace go along with the call, so that variables referred to in the default
      // can be evaluated as part of the same chain.
      FValue = Variant(expander(false, FVariableNamespace.lock(), antiRecursion, GetDefaultValue(), raiseExceptions));
      // A btVariant variable keeps what CreateDefaultValue makes of the expanded text; the other
      // types need the text converted to their own field.
      if (FVariableType == btVariant) FValue = CreateDefaultValue(FValue);
      else if (FVariableType == btPassword) FStringValue = GetDefaultValue();
      else InternalSetValue(FValue);
    } else if (FVariableScope == vtEnvironment) {
      // In this scope the default is used without expansion.
      FValue = CreateDefaultValue(FDefaultValue);
      InternalSetValue(FValue);
    } else {
      throw Exception("Invalid variable scope.");
    }
  } catch (const Exception& e) {
    throw EVariableResetException(FName, e.Message());
  }
  if (FMakeEnv || FVariableScope == vtEnvironment) {
    try {
      // The new value is already stored, so trouble with the environment must not turn a finished
      // reset into a failure.
      MirrorToEnvironment(FValue, false);
    } catch (...) {
    }
  }
}

void TCustomVariable::Reset() {
  TVariableAntiRecursion guard;
  Reset(FExpanderFunc, guard, true);
}

std::string TCustomVariable::GetEncryptedValue() const {
  return TCryptoUtils::EncryptString(CryptoAlgorithmOf(FVariableNamespace.lock()), GetDefaultValue());
}

void TCustomVariable::SetEncryptedValue(const std::string& value) {
  // The algorithm is looked up at each call, so the text only comes back intact under the
  // algorithm it was encrypted with.
  SetDefaultValue(TCryptoUtils::DecryptString(CryptoAlgorithmOf(FVariableNamespace.lock()), value));
}

std::shared_ptr<IVariable> TCustomVariable::Proxify() {
  return MakeObject<TVariableProxy>(SharedAs<IVariable>());
}

// ---- TVariable ---------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TVariable, b) {
  b.ClassAttr<SerializeAsAttribute>("variable");
  b.Prop("Name", &TVariable::GetName, &TVariable::SetName);
  b.Prop("GroupName", &TVariable::GetGroupName, &TVariable::SetGroupName);
  // DefaultValue and EncryptedValue are two forms of one text, and their Stored conditions are
  // opposites: a password is stored encrypted, any other type in plain form.
  b.Prop("DefaultValue", &TVariable::GetDefaultValue, &TVariable::SetDefaultValue).Stored(&TVariable::IsDefaultValueStored);
  b.Prop("EncryptedValue", &TVariable::GetEncryptedValue, &TVariable::SetEncryptedValue).Stored(&TVariable::IsEncryptedValueStored);
  b.Prop("VariableScope", &TVariable::GetVariableScope, &TVariable::SetVariableScope);
  // The defaults given here repeat the field initialisers of TCustomVariable; change both
  // together.
  b.Prop("IsMacro", &TVariable::GetIsMacro, &TVariable::SetIsMacro).Default(false);
  b.Prop("MakeEnv", &TVariable::GetMakeEnv, &TVariable::SetMakeEnv).Default(false);
  b.Prop("IsPersistent", &TVariable::GetIsPersistent, &TVariable::SetIsPersistent).Default(false);
  b.Prop("Comment", &TVariable::GetComment, &TVariable::SetComment);
  b.Prop("VariableType", &TVariable::GetVariableType, &TVariable::SetVariableType).Default(btVariant);
  b.Prop("FormatString", &TVariable::GetFormatString, &TVariable::SetFormatString);
  b.Prop("CanonicalizePath", &TVariable::GetCanonicalizePath, &TVariable::SetCanonicalizePath).Default(false);
}

std::shared_ptr<IVariable> TVariable::Clone() const {
  auto copy = MakeObject<TVariable>();
  copy->CopyFrom(*this);
  return copy;
}

// ---- TVariableProxy ----------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TVariableProxy, b) { (void)b; }

TVariableProxy::TVariableProxy(std::shared_ptr<IVariable> variable) : FVariable(std::move(variable)) {
  // The forwarding methods use FVariable without a test, so null is refused here.
  if (!FVariable) throw EArgumentException("A variable proxy needs a variable");
  // Only a starting point; afterwards the two scopes change independently.
  FVariableScope = FVariable->GetVariableScope();
}

TVariableProxy::~TVariableProxy() = default;

TSerializableObject* TVariableProxy::GetImplementation() {
  auto* s = dynamic_cast<ISerializable*>(FVariable.get());
  // Passes through any depth of proxies to the real object. If the target is not serializable, the
  // proxy answers for itself.
  return s ? s->GetImplementation() : this;
}

void TVariableProxy::SetName(const std::string& value) {
  std::string old = FVariable->GetName();
  if (value == old) return;
  // The variable informs its own namespace first, then the proxy informs the one it stands in. The
  // old name had to be saved above, since GetName now returns the new one.
  FVariable->SetName(value);
  if (auto ns = FVariableNamespace.lock()) ns->VariableRenamed(*this, old);
}

IVariableInternals& TVariableProxy::Internals() const {
  auto* internals = dynamic_cast<IVariableInternals*>(FVariable.get());
  ORVEL_ASSERT(internals, "A proxied variable offers its internals");
  return *internals;
}

void TVariableProxy::Reset() {
  TVariableAntiRecursion guard;
  // The proxy's expander computes the value, but the result is stored in the shared variable.
  FVariable->Reset(FExpanderFunc, guard, true);
}

Variant TVariableProxy::ReadThrough(IVariableAntiRecursion* antiRecursion, bool raiseExceptions) {
  if (FVariable->GetIsMacro()) {
    ORVEL_ASSERT(static_cast<bool>(FExpanderFunc), "ExpanderFunc not assigned");
    TVariableAntiRecursion own;
    // A null antiRecursion means a top-level read, which gets a guard of its own; otherwise the
    // caller's guard must be used to keep the chain intact.
    FVariable->Reset(FExpanderFunc, antiRecursion ? *antiRecursion : own, raiseExceptions);
    Variant v = Internals().InternalGetValue();
    if (FVariable->GetMakeEnv()) WriteEnvironment(FVariable->GetName(), FVariable->GetVariableType(), v, false);
    return v;
  }
  // The flag comes from the variable but the scope from the proxy, so a proxy set to vtEnvironment
  // reads the environment even if its variable has another scope.
  if (FVariable->GetMakeEnv() || FVariableScope == vtEnvironment) {
    Variant v = ReadEnvironment(FVariable->GetName());
    Internals().InternalSetValue(v);
    return v;
  }
  return Internals().InternalGetValue();
}

Variant TVariableProxy::GetAsVariant() { return ReadThrough(nullptr, true); }

Variant TVariableProxy::GetAsVariant(IVariableAntiRecursion& antiRecursion, bool raiseExceptions) {
  return ReadThrough(&antiRecursion, raiseExceptions);
}

std::shared_ptr<IVariable> TVariableProxy::Clone() const {
  // The clone shares the variable and does not duplicate it. Its namespace binding is left for the
  // new owner to set.
  auto copy = MakeObject<TVariableProxy>(FVariable);
  copy->FVariableScope = FVariableScope;
  copy->FExpanderFunc = FExpanderFunc;
  return copy;
}

// Wraps this proxy, not its target, so chains can form; ValueLockOf follows them to the end.
std::shared_ptr<IVariable> TVariableProxy::Proxify() { return MakeObject<TVariableProxy>(SharedAs<IVariable>()); }

std::recursive_mutex& ValueLockOf(const IVariable& variable) {
  const IVariable* held = &variable;
  while (auto* proxy = dynamic_cast<const TVariableProxy*>(held)) held = proxy->Variable().get();
  auto* object = dynamic_cast<const TWeakReferencedObject*>(held);
  ORVEL_ASSERT(object, "A variable is a shared object with a monitor");
  // Belongs to the variable at the end of the chain, so the reference is valid only while that
  // variable lives.
  return object->Monitor();
}

std::shared_ptr<IVariable> TVariableFactory::Create() {
  // Made directly before the core registered its variables (tools and tests that skip InitCore).
  if (!TCoreIoCRegister::IsRegistered<IVariable>()) return MakeObject<TVariable>();
  return TCoreIoC::Resolve<IVariable>();
}

} // namespace Orvel

namespace Orvel::Variable {

void RegisterTypes() {
  TStartupTrace::Record("Orvel.Core.Variable.RegisterTypes");
  TCoreIoCRegister::RegisterType<IVariable, TVariable>();
  TSerializationRegistry::RegisterClass(&TVariable::StaticClassInfo());
  TSerializationRegistry::RegisterClassAlias(&TVariable::StaticClassInfo(), "TKWVariable");
  // The value names are the same under both type names, so the text is handed back unchanged.
  auto same = [](const std::string& s) { return s; };
  TSerializationRegistry::RegisterTypeConversion("TBasicType", "TVariableType", same);
  TSerializationRegistry::RegisterTypeConversion("TKWVariableType", "TVariableType", same);
  TSerializationRegistry::RegisterTypeConversion("TKWVariableScope", "TVariableScope", same);
}

} // namespace Orvel::Variable
