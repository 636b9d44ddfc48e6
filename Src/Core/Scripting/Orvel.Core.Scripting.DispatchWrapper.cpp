/*
 * Answers late-bound script calls on native objects. GetIDsOfNames turns a member name into an
 * identifier, and Invoke looks that identifier up in the same dispatch table to reach a property,
 * a method or an indexed property. Arguments are converted to native types on the way in, and
 * results become script values on the way out, with native objects wrapped through the registry.
 * Objects handed out from inside a source share its owner, or the wrapper itself when there is
 * none. Setup has to run before a wrapper can answer; the constructors call it, and CreateWrapper
 * calls it again for wrappers that show themselves.
 */
#include "Core/Scripting/Orvel.Core.Scripting.DispatchWrapper.h"

#include <algorithm>
#include <initializer_list>

#include "Core/Orvel.Core.Attributes.h"
#include "Core/Scripting/Orvel.Core.Scripting.DispatchWrapper.Classes.h"
#include "Core/Scripting/Orvel.Core.Scripting.DispatchWrapper.Registry.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Variables/Orvel.Core.Variables.Utils.h"

namespace Orvel {

// The builder goes unused here, so these two classes add no members of their own; the cast only
// keeps the compiler quiet about the parameter.
ORVEL_DEFINE_CLASS(TDispatchWrapper, b) { (void)b; }
ORVEL_DEFINE_CLASS(TBaseWrapper, b) { (void)b; }
ORVEL_DEFINE_CLASS(TGlobalWrapper, b) {
  b.ClassAttr<ExposeMethodsAttribute>(false, false, false, "");
  b.ClassAttr<ExposePropertiesAttribute>(false, false, false, "");
}

IDispatchWrapper::~IDispatchWrapper() = default;

namespace {

bool IsOneOf(TVarType t, std::initializer_list<TVarType> set) { return std::find(set.begin(), set.end(), t) != set.end(); }

// Whether an argument of automation type `arg` may be passed where `expected` is wanted.
bool IsCompatible(TVarType arg, TVarType expected) {
  // VT_VARIANT as the wanted type accepts every argument, but a VT_VARIANT argument gets no such
  // freedom.
  if (arg == expected || expected == VT_VARIANT) return true;
  // Types within one group stand in for each other, in both directions; across groups nothing
  // matches. VT_BOOL passes for VT_I4, and VT_EMPTY for VT_DISPATCH, but VT_R8 is refused where
  // VT_I4 is wanted. A type in no group, such as VT_UI1, needs an exact match or a VT_VARIANT
  // target.
  for (auto group : {std::initializer_list<TVarType>{VT_I2, VT_I4, VT_BOOL, VT_I1, VT_I8},
                     std::initializer_list<TVarType>{VT_EMPTY, VT_DISPATCH, VT_UNKNOWN},
                     std::initializer_list<TVarType>{VT_R4, VT_R8, VT_DATE}})
    if (IsOneOf(arg, group) && IsOneOf(expected, group)) return true;
  return false;
}

bool IsStringKind(TTypeKind k) {
  return k == TTypeKind::tkString || k == TTypeKind::tkLString || k == TTypeKind::tkWString || k == TTypeKind::tkUString;
}

bool IsCharKind(TTypeKind k) { return k == TTypeKind::tkChar || k == TTypeKind::tkWChar; }

// Enumeration metadata may be null, so the declared type name serves as a second way to recognise
// a Boolean.
bool IsBooleanType(TTypeKind kind, const TEnumInfo* e, const std::string& typeName) {
  return kind == TTypeKind::tkEnumeration && ((e && e->IsBoolean()) || typeName == "Boolean");
}

// A variant as the value of a target type: numbers become text for texts and characters, a
// bridge wrapper becomes the object it shows, ordinals fit Booleans, enumerations and sets.
// What cannot be converted here is passed on for the callee's own conversion to refuse.
Variant ConvertArgument(const Variant& arg, TTypeKind kind, const TEnumInfo* enumInfo, const std::string& typeName) {
  // By-reference variants are followed first, so the tests below see the type of the value and not
  // of the reference.
  const Variant& v = arg.Deref();
  const TVarType vt = v.VarType();
  if (IsStringKind(kind) && IsOneOf(vt, {VT_I2, VT_I4, VT_I1, VT_UI1, VT_UI2, VT_I8, VT_UI8}))
    return Variant(IntToStr(v.AsInt64()));
  if (IsCharKind(kind) && IsOneOf(vt, {VT_I2, VT_I4, VT_UI1, VT_UI2}))
    return Variant(std::string(1, static_cast<char>(v.AsInt64() & 0xFFFF)));
  // This test comes before the tkVariant one, so a bridge wrapper is unwrapped even for a variant
  // target. A wrapper with no object, such as a class-level one, turns into an empty variant; an
  // interface that is not a bridge wrapper passes unchanged.
  if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
    if (auto wrapper = std::dynamic_pointer_cast<TDispatchWrapper>(v.AsInterface())) {
      auto obj = wrapper->GetObject();
      return obj ? Variant(std::dynamic_pointer_cast<IInterface>(obj)) : Variant();
    }
    return v;
  }
  if (kind == TTypeKind::tkVariant) return v;
  if (v.IsOrdinal()) {
    if (IsBooleanType(kind, enumInfo, typeName)) return Variant(v.AsInt64() != 0);
    // Sets keep the low 32 bits as an unsigned pattern: -1 becomes 4294967295.
    if (kind == TTypeKind::tkSet) return Variant(static_cast<long long>(v.AsInt64() & 0xFFFFFFFFll));
  }
  return v;
}

std::shared_ptr<IDispatch> DispatchOf(const std::shared_ptr<IInterface>& intf) {
  return std::dynamic_pointer_cast<IDispatch>(intf);
}

// A method's value as the script receives it, by the declared result type.
Variant ResultToVariant(const TParamInfo& type, const Variant& value, bool owned) {
  // The declared type picks the conversion, not the type the variant happens to carry. An
  // enumeration therefore reaches the script as a number, unless it is a Boolean.
  switch (type.Kind) {
    case TTypeKind::tkInteger: return Variant(static_cast<int>(value.AsInt64()));
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString: return Variant(VarToStr(value));
    case TTypeKind::tkEnumeration:
      return IsBooleanType(type.Kind, type.Enum, type.TypeName) ? Variant(value.AsBoolean()) : Variant(value.AsInteger());
    case TTypeKind::tkFloat: return Variant(value.AsDouble()); // a date-time too: scripts get a number
    case TTypeKind::tkInt64: return Variant(static_cast<long long>(value.AsInt64()));
    // An empty value is reported as Null, which scripts tell apart from an undefined value.
    case TTypeKind::tkVariant: return value.IsEmpty() ? Variant::Null() : value;
    // A native object is wrapped, with `owned` passed on to the registry. An interface that is no
    // TObject goes out as it is, and a missing one becomes Null.
    case TTypeKind::tkClass: {
      if (!value.IsInterface() || !value.AsInterface()) return Variant::Null();
      auto obj = std::dynamic_pointer_cast<TObject>(value.AsInterface());
      if (!obj) return Variant(value.AsInterface());
      auto wrapped = TDispatchWrapperRegistry::GetDispatchWrapper(obj, owned);
      return wrapped ? Variant(std::static_pointer_cast<IInterface>(wrapped)) : Variant::Null();
    }
    case TTypeKind::tkInterface: {
      if (!value.IsInterface() || !value.AsInterface()) return Variant::Null();
      // An object that already speaks IDispatch is handed out directly; wrapping it again would
      // show the wrapper's view instead of its own. Only a plain TObject gets a wrapper, and that
      // one is not owned.
      if (auto d = DispatchOf(value.AsInterface())) return Variant(std::static_pointer_cast<IInterface>(d));
      auto obj = std::dynamic_pointer_cast<TObject>(value.AsInterface());
      if (!obj) return Variant::Null();
      auto wrapped = TDispatchWrapperRegistry::GetDispatchWrapper(obj, false);
      return wrapped ? Variant(std::static_pointer_cast<IInterface>(wrapped)) : Variant::Null();
    }
    default: return Variant::Null(); // sets, records, arrays, pointers
  }
}

// Turns a missing dispatch object into Null, so callers can pass on a registry result without
// testing it.
Variant DispatchVariant(const std::shared_ptr<IDispatch>& d) {
  return d ? Variant(std::static_pointer_cast<IInterface>(d)) : Variant::Null();
}

} // namespace

// ---- TDispatchWrapper --------------------------------------------------------------------------

TDispatchWrapper::TDispatchWrapper() { Setup(TInstanceRef(), nullptr, false); }

TDispatchWrapper::TDispatchWrapper(const TInstanceRef& source, TMemberListPtr members, bool isClass) {
  Setup(source, std::move(members), isClass);
}

TDispatchWrapper::~TDispatchWrapper() = default;

// Points the wrapper at a source and its members. It may run more than once: the default
// constructor sets up an empty list, and CreateWrapper later replaces it.
void TDispatchWrapper::Setup(const TInstanceRef& source, TMemberListPtr members, bool isClass) {
  FSource = source;
  FIsClass = isClass;
  // A null list is replaced by an empty one, so FTable is set in every case and lookups simply
  // find nothing.
  FMembers = members ? std::move(members) : std::make_shared<TMemberList>();
  // FTable points into the list held by FMembers. Replace the two together, or the pointer would
  // refer to a table whose list may be gone.
  FTable = &FMembers->DispatchTable(isClass);
}

std::shared_ptr<TObject> TDispatchWrapper::GetObject() {
  if (!FSource.Object) return nullptr;
  // The returned pointer addresses the object but shares the owner's reference count, so holding
  // it keeps the owner alive and no second deleter is created.
  if (FSource.Owner) return std::shared_ptr<TObject>(FSource.Owner, FSource.Object);
  // Without an owner the wrapper's own count is shared. This requires that the wrapper is already
  // held by a shared_ptr, so it can't be called from a constructor.
  return std::shared_ptr<TObject>(shared_from_this(), FSource.Object);
}

std::shared_ptr<void> TDispatchWrapper::SourceOwner() {
  if (FSource.Owner) return FSource.Owner;
  return shared_from_this();
}

HRESULT TDispatchWrapper::GetIDsOfNames(const std::vector<std::string>& names, std::vector<TDispID>& ids) {
  if (names.empty()) return E_INVALIDARG;
  // Every slot starts as unknown, so the output has one entry for each name even when the lookup
  // fails.
  ids.assign(names.size(), DISPID_UNKNOWN);
  // The table is searched with the lower-case name, which makes member names case-insensitive for
  // scripts.
  auto it = FTable->DispIDs.find(LowerCase(names[0]));
  if (it == FTable->DispIDs.end()) return DISP_E_UNKNOWNNAME;
  // The member's identifier is filled in even when further names make the call fail: two names
  // with a known first one give {id, DISPID_UNKNOWN} and DISP_E_UNKNOWNNAME.
  ids[0] = it->second;
  // Named arguments are not supported: their names stay unknown.
  return names.size() == 1 ? S_OK : DISP_E_UNKNOWNNAME;
}

TDispMemberKind TDispatchWrapper::GetMemberKind(TDispID id) {
  auto it = FTable->Members.find(id);
  return it == FTable->Members.end() ? TDispMemberKind::dmkUnknown : it->second->Kind();
}

// Splits a call by its flags into a property put or a method call or read. The work runs inside
// GuardedInvoke because conversions, accessors and the Execute methods may throw.
HRESULT TDispatchWrapper::Invoke(TDispID id, uint16_t flags, TDispParams& params, Variant* result, TExcepInfo* excepInfo) {
  if (id == DISPID_UNKNOWN) return DISP_E_MEMBERNOTFOUND;
  const TInvokePath path = InvokePathOf(flags);
  if (path == TInvokePath::ipNone) return DISP_E_MEMBERNOTFOUND;
  return GuardedInvoke(excepInfo, [&]() -> HRESULT {
    // The put branch comes before the test for named arguments, since automation passes the new
    // value of a put as a named argument. Args[0] is that value; the remaining arguments are the
    // index.
    if (path == TInvokePath::ipPut) {
      if (params.Args.empty()) return E_FAIL;
      return InvokePropertyPut(id, params.Args[0].Deref(), PutIndexArgs(params));
    }
    if (!params.NamedArgs.empty()) return DISP_E_NONAMEDARGS;
    std::vector<Variant> args = SourceOrderArgs(params);
    Variant value;
    // The caller's result is copied in and replaced only on success, so a failed call leaves both
    // it and the script's variables as they were.
    if (result) value = *result;
    const HRESULT hr = InvokeMethodOrGet(id, value, args);
    if (Failed(hr)) return hr;
    // Var parameters: the script's variables get what the method left for them.
    WriteBackByRefArgs(params, args);
    if (result) *result = std::move(value);
    return S_OK;
  });
}

namespace {

// Reads a property through the first accessor that is present, so the order of the tests matters
// where a property has several. With no accessor at all the script gets Null.
Variant ReadProperty(const TPropInfo& p, TObject& obj, const std::shared_ptr<void>& owner) {
  if (p.GetStrings) {
    TStringList* list = p.GetStrings(obj);
    if (!list) return Variant::Null();
    // The list belongs to `obj`, so the pointer shares `owner` instead of owning the list. A
    // script that keeps only the list's wrapper thereby keeps the parent alive too.
    return DispatchVariant(TDispatchWrapperRegistry::GetDispatchWrapper(std::shared_ptr<TStringList>(owner, list), false));
  }
  if (p.GetObj) {
    TObject* child = p.GetObj(obj);
    if (!child) return Variant::Null();
    return DispatchVariant(TDispatchWrapperRegistry::GetDispatchWrapper(std::shared_ptr<TObject>(owner, child), false));
  }
  if (p.GetIntf) {
    auto d = DispatchOf(p.GetIntf(obj));
    return d ? Variant(std::static_pointer_cast<IInterface>(d)) : Variant::Null();
  }
  if (p.GetVar) return p.GetVar(obj);
  if (p.GetStr) return Variant(p.GetStr(obj));
  // A TDateTime property stays a date here, whereas ResultToVariant gives a method's date result
  // as a plain number.
  if (p.GetFloat) return p.TypeName == "TDateTime" ? Variant::FromDate(p.GetFloat(obj)) : Variant(p.GetFloat(obj));
  if (p.GetOrd) {
    const int64_t v = p.GetOrd(obj);
    if (IsBooleanType(p.Kind, p.Enum, p.TypeName)) return Variant(v != 0);
    if (IsCharKind(p.Kind)) return Variant(std::string(1, static_cast<char>(v)));
    if (p.Kind == TTypeKind::tkInt64) return Variant(static_cast<long long>(v));
    return Variant(static_cast<int>(v));
  }
  return Variant::Null();
}

// False when the value does not fit the property (the put is then a type mismatch).
bool WriteProperty(const TPropInfo& p, TObject& obj, const Variant& raw) {
  const Variant v = ConvertArgument(raw, p.Kind, p.Enum, p.TypeName);
  // Empty and Null are accepted only for variant and interface properties; for an interface they
  // clear the reference by storing null. For other kinds the put is refused before a setter runs.
  const bool takesNothing = p.Kind == TTypeKind::tkVariant || p.Kind == TTypeKind::tkInterface;
  if (v.IsEmptyOrNull() && !takesNothing) return false;
  if (p.SetVar) p.SetVar(obj, v);
  else if (p.SetIntf) p.SetIntf(obj, v.IsInterface() ? v.AsInterface() : nullptr);
  else if (p.SetStr) p.SetStr(obj, VarToStr(v));
  else if (p.SetFloat) p.SetFloat(obj, v.AsDouble());
  else if (p.SetOrd) {
    if (IsCharKind(p.Kind) && v.IsString()) {
      const std::string t = v.AsString();
      // Only the first byte of the text is stored, and an empty text stores 0. The unsigned cast
      // keeps bytes above 127 from becoming negative ordinals.
      p.SetOrd(obj, t.empty() ? 0 : static_cast<unsigned char>(t[0]));
    } else {
      p.SetOrd(obj, v.AsInt64());
    }
  } else if (p.GetStrings) {
    // Reached only when the property has no setter. The existing list is then changed in place,
    // from another list or from text, and is not replaced.
    TStringList* list = p.GetStrings(obj);
    if (!list) return false;
    auto source = std::dynamic_pointer_cast<TStrings_Wrapper>(v.IsInterface() ? v.AsInterface() : nullptr);
    if (source) list->Assign(source->List());
    else list->SetText(VarToStr(v));
  } else {
    return false;
  }
  return true;
}

} // namespace

HRESULT TDispatchWrapper::InvokeMethodOrGet(TDispID id, Variant& result, std::vector<Variant>& args) {
  if (!IsValidDispID(id)) return DISP_E_MEMBERNOTFOUND;
  auto it = FTable->Members.find(id);
  if (it == FTable->Members.end()) return DISP_E_MEMBERNOTFOUND;
  const TMemberData& member = *it->second;
  // A plain property ignores any arguments passed with the read.
  if (const TPropInfo* prop = member.Property()) {
    if (!SourceObject()) return DISP_E_MEMBERNOTFOUND;
    result = ReadProperty(*prop, *SourceObject(), SourceOwner());
    HandOutProperty(*prop, result);
    return S_OK;
  }
  if (member.Method()) {
    result = Variant::Null();
    if (member.MemberType() == mtRttiMember) {
      const TParamTypeList* params = member.ParamList();
      // A non-empty argument list must match the parameter count exactly, which also guarantees
      // that `params` is not null in the loop below. Two arguments for three parameters give
      // DISP_E_BADPARAMCOUNT; an empty list skips this test.
      if (!args.empty() && (!params || params->Count() != args.size())) return DISP_E_BADPARAMCOUNT;
      for (size_t i = 0; i < args.size(); ++i)
        if (!IsCompatible(AutomationVarType(args[i]), (*params)[i].VarType)) return DISP_E_TYPEMISMATCH;
      result = ExecuteMethod(member, args);
    } else {
      // The argument array maps to VT_DISPATCH, which takes an empty variant.
      const TParamTypeList* params = member.ParamList();
      if (!params || !IsCompatible(VT_EMPTY, (*params)[0].VarType)) return DISP_E_TYPEMISMATCH;
      result = ExecuteScriptMethod(member, args);
    }
    return S_OK;
  }
  // An indexed property.
  if (!member.Accessor()) return DISP_E_TYPEMISMATCH;
  // An indexed read uses the first argument as its index, so a read without one finds no member.
  if (args.empty()) return DISP_E_MEMBERNOTFOUND;
  if (!SourceObject()) return DISP_E_MEMBERNOTFOUND;
  result = member.Accessor()->GetValue(*SourceObject(), args[0]);
  return S_OK;
}

// Calls a native method on converted copies of the arguments. It relies on InvokeMethodOrGet for
// the count and type checks: with arguments present, `params` has an entry for each.
Variant TDispatchWrapper::ExecuteMethod(const TMemberData& member, std::vector<Variant>& args) {
  const TMethodInfo& method = *member.Method();
  std::vector<Variant> values;
  values.reserve(args.size());
  const TParamTypeList* params = member.ParamList();
  for (size_t i = 0; i < args.size(); ++i) {
    const TParamInfo& p = *(*params)[i].RttiType;
    values.push_back(ConvertArgument(args[i], p.Kind, p.Enum, p.TypeName));
  }
  if (method.IsStatic()) {
    if (!method.InvokeStatic) throw Exception("No RTTI for method : " + method.Name);
    TReflectedValue r = method.InvokeStatic(values);
    // By-reference results travel in two steps: from the converted copies into `args` here, then
    // from `args` into the script's variables in Invoke. Parameters not marked ByRef keep the
    // value the script passed.
    for (size_t i = 0; i < args.size() && i < method.Params.size(); ++i)
      if (method.Params[i].ByRef) args[i] = values[i];
    // A returned instance is wrapped before the result type is considered. The second argument is
    // true for constructors only, so other static methods returning an instance pass false.
    if (r.Object)
      return DispatchVariant(TDispatchWrapperRegistry::WrapInstance(r.Object, method.Kind == TMethodKind::mkConstructor));
    return method.IsFunction() ? ResultToVariant(method.Result, r.Value, false) : Variant::Null();
  }
  if (!SourceObject()) throw Exception("No instance for method : " + method.Name);
  Variant value = method.Invoke(*SourceObject(), values);
  for (size_t i = 0; i < args.size() && i < method.Params.size(); ++i)
    if (method.Params[i].ByRef) args[i] = values[i];
  return method.IsFunction() ? ResultToVariant(method.Result, value, false) : Variant::Null();
}

Variant TDispatchWrapper::ExecuteScriptMethod(const TMemberData& member, std::vector<Variant>& args) {
  const TMethodInfo& method = *member.Method();
  if (!SourceObject()) throw Exception("No instance for method : " + method.Name);
  // Script methods get the argument array as it came, without the count check and conversion that
  // ExecuteMethod relies on.
  Variant value = method.Invoke(*SourceObject(), args);
  // Only a member registered as mtScriptFunc hands its value back; for others the value is
  // dropped.
  if (member.MemberType() != mtScriptFunc) return Variant::Null();
  return value.IsEmptyOrNull() ? Variant::Null() : value;
}

HRESULT TDispatchWrapper::InvokePropertyPut(TDispID id, const Variant& value, const std::vector<Variant>& indexArgs) {
  // Unknown identifiers, methods and incomplete index calls answer E_FAIL, while a property that
  // is read-only or refuses the value answers DISP_E_TYPEMISMATCH.
  if (!IsValidDispID(id)) return E_FAIL;
  auto it = FTable->Members.find(id);
  if (it == FTable->Members.end()) return E_FAIL;
  const TMemberData& member = *it->second;
  if (const TPropInfo* prop = member.Property()) {
    if (!prop->IsWritable() || !SourceObject()) return DISP_E_TYPEMISMATCH;
    return WriteProperty(*prop, *SourceObject(), value) ? S_OK : DISP_E_TYPEMISMATCH;
  }
  if (member.Method()) return E_FAIL;
  if (!member.Accessor() || indexArgs.empty() || !SourceObject()) return E_FAIL;
  // Only the first index argument reaches the accessor.
  member.Accessor()->SetValue(*SourceObject(), indexArgs[0], value);
  return S_OK;
}

// ---- TBaseWrapper, TGlobalWrapper --------------------------------------------------------------

TBaseWrapper::~TBaseWrapper() = default;

void TBaseWrapper::CreateWrapper(const TInstanceRef& instance, const TMemberListFilter& filter, bool ownsObject) {
  // Holding the reference, with its owner, keeps the wrapped instance alive; calls from scripts go
  // to the wrapper itself, through `self` below.
  FWrapped = instance;
  FOwnsObject = ownsObject;
  TInstanceRef self;
  self.Instance = this;
  self.Object = this;
  self.Class = &ClassType();
  // No owner: a wrapper that held itself would never be freed.
  Setup(self, TDispatchWrapperData::GetMemberListForClass(&ClassType(), filter), false);
}

TGlobalWrapper::~TGlobalWrapper() = default;

void TGlobalWrapper::CreateGlobalWrapper() {
  // There is no native instance to wrap, so an empty reference is passed and only public members
  // of the class are collected.
  CreateWrapper(TInstanceRef(), VisibilityFilter(VisibilityBit(TMemberVisibility::mvPublic), 0), false);
}

} // namespace Orvel
