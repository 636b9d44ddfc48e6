/*
 * Describes native classes for code completion, as objects and as declaration text. ClassInfoCache
 * hands out the singleton that UnitInitialization registers; its GetClassInfo builds a description
 * on the first request for a class and returns the same object afterwards. Building copies names,
 * types and flags out of the dispatch stores at once, so a description is a snapshot: a method
 * registered later shows up once RemoveClassInfo has dropped the entry and the class is asked for
 * again.
 */
#include "Core/Scripting/Orvel.Core.Scripting.DispatchWrapper.RTTI.h"

#include "Core/Orvel.Core.Attributes.h"
#include "Core/Orvel.Core.IoC.Register.h"
#include "Core/Orvel.Core.IoC.h"
#include "Core/Orvel.Core.StartupTrace.h"
#include "Core/Scripting/Orvel.Core.Scripting.DispatchWrapper.Data.h"

namespace Orvel {

ITypeInfo::~ITypeInfo() = default;
IParameterInfo::~IParameterInfo() = default;
IMethodInfo::~IMethodInfo() = default;
IPropertyInfo::~IPropertyInfo() = default;
IClassInfo::~IClassInfo() = default;
IClassInfoCache::~IClassInfoCache() = default;
TClassInfoCache::~TClassInfoCache() = default;

namespace {

// A plain char pointer cannot be added to a string literal, so texts that use it have to start
// from a std::string.
const char* const kCRLF = "\r\n";

// Several kinds share one name: an enumeration shows as Int32, a set as Byte. For a class the
// record's own name wins and the declared name steps in when there is no record. A kind without a
// case becomes Object. A method type gives an empty name, so a property OnRun of that kind reads
// "Property OnRun : ;".
std::string TypeNameOfKind(TTypeKind kind, const TClassInfo* cls, const std::string& declared) {
  switch (kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkEnumeration: return "Int32";
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar: return "Char";
    case TTypeKind::tkFloat: return "Double";
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString: return "String";
    case TTypeKind::tkSet: return "Byte";
    case TTypeKind::tkClass: return cls ? cls->Name() : declared;
    case TTypeKind::tkMethod: return "";
    default: return "Object";
  }
}

class TTypeInfoImpl : public virtual ITypeInfo {
public:
  TTypeInfoImpl(const TClassInfo* cls, std::string name) : FClass(cls), FName(std::move(name)) {}
  std::string GetName() const override { return FName; }
  const TClassInfo* GetClassAddress() const override { return FClass; }
  // False also for a class type whose record was not found; the name is stored separately and
  // still tells the type.
  bool GetIsClass() const override { return FClass != nullptr; }
  std::string ToString() const override { return FName; }

private:
  const TClassInfo* FClass;
  std::string FName;
};

class TParameterInfoImpl : public virtual IParameterInfo {
public:
  // A var parameter counts as both in and out, pfOut by itself as out, and a parameter without
  // flags as in. One whose flags include none of const, var and out is neither.
  explicit TParameterInfoImpl(const TParamInfo& p)
      : FName(p.Name), FInParam(p.HasFlag(TParamFlag::pfConst) || p.HasFlag(TParamFlag::pfVar) || p.Flags == 0),
        FOutParam(p.HasFlag(TParamFlag::pfOut) || p.HasFlag(TParamFlag::pfVar)), FTypeName(CodeCompletionTypeName(p)),
        FClassAddress(p.Kind == TTypeKind::tkClass ? p.ClassOf() : nullptr) {}
  std::string GetName() const override { return FName; }
  std::string GetTypeName() const override { return FTypeName; }
  bool GetIsInParam() const override { return FInParam; }
  bool GetIsOutParam() const override { return FOutParam; }
  const TClassInfo* GetClassAddress() const override { return FClassAddress; }
  // Out is tested first, so out and var parameters both print "var". A by-value parameter is an in
  // parameter as well and prints "const": an integer Count without flags gives "const Count :
  // Int32".
  std::string ToString() const override {
    return std::string(FOutParam ? "var " : FInParam ? "const " : "") + FName + " : " + FTypeName;
  }

private:
  std::string FName;
  bool FInParam, FOutParam;
  std::string FTypeName;
  const TClassInfo* FClassAddress;
};

class TMethodInfoImpl : public virtual IMethodInfo {
public:
  // Self is left out, so the list shows what a caller writes between the brackets. FReturnType
  // stays null for a procedure, and ToString relies on that to choose both the keyword and the
  // ending.
  TMethodInfoImpl(const TMethodInfo& m, std::string name) : FName(std::move(name)) {
    for (const TParamInfo& p : m.Params)
      if (p.Name != "Self") FParameters.push_back(std::make_shared<TParameterInfoImpl>(p));
    if (m.IsFunction())
      FReturnType = std::make_shared<TTypeInfoImpl>(m.Result.Kind == TTypeKind::tkClass ? m.Result.ClassOf() : nullptr,
                                                    CodeCompletionTypeName(m.Result));
  }
  std::string GetName() const override { return FName; }
  std::vector<std::shared_ptr<IParameterInfo>> GetParameters() const override { return FParameters; }
  std::shared_ptr<ITypeInfo> GetReturnType() const override { return FReturnType; }
  // One string parameter and an integer result give "function Find(const Name : String) : Int32;".
  // Without parameters the brackets go too, as in "procedure Clear;".
  std::string ToString() const override {
    std::string out = (FReturnType ? "function " : "procedure ") + FName;
    if (!FParameters.empty()) {
      out += "(";
      for (size_t i = 0; i < FParameters.size(); ++i) out += (i ? ", " : "") + FParameters[i]->ToString();
      out += ")";
    }
    return out + (FReturnType ? " : " + FReturnType->GetName() + ";" : ";");
  }

private:
  std::vector<std::shared_ptr<IParameterInfo>> FParameters;
  std::shared_ptr<ITypeInfo> FReturnType;
  std::string FName;
};

class TPropertyInfoImpl : public virtual IPropertyInfo {
public:
  // TypeNameOfKind gets no class record here, so a property of a class type shows its declared
  // type name whether or not FindClassInfo finds that class.
  TPropertyInfoImpl(const TPropInfo& p, std::string name)
      : FCanSet(p.IsWritable()), FCanGet(p.IsReadable()), FClassAddress(nullptr),
        FTypeName(TypeNameOfKind(p.Kind, nullptr, p.TypeName)), FName(std::move(name)),
        FIsDefault(p.Default != 0) {
    if (p.Kind == TTypeKind::tkClass) FClassAddress = FindClassInfo(p.TypeName);
  }
  bool GetCanSet() const override { return FCanSet; }
  bool GetCanGet() const override { return FCanGet; }
  std::string GetTypeName() const override { return FTypeName; }
  const TClassInfo* GetClassAddress() const override { return FClassAddress; }
  std::string GetName() const override { return FName; }
  bool GetIsDefault() const override { return FIsDefault; }
  std::string ToString() const override { return "Property " + FName + " : " + FTypeName + ";"; }

private:
  bool FCanSet, FCanGet;
  const TClassInfo* FClassAddress;
  std::string FTypeName, FName;
  bool FIsDefault;
};

class TClassInfoImpl : public virtual IClassInfo {
public:
  // The class must not be null: its name is read without a check. GetClassInfo turns null away
  // before it gets here.
  explicit TClassInfoImpl(const TClassInfo* cls) : FClass(cls) {
    for (const TMemberDataPtr& m : TDispatchWrapperData::GetRegisteredMethodsForClass(cls)) {
      const TMethodInfo& method = *m->Method();
      // The attribute names a second method of the owning class, which is listed under the
      // attribute's alias just before the method that carries it. Without an owner, or when the
      // owner has no such method, the overload is left out and the method itself is still listed.
      if (const auto* extra = method.GetAttribute<DotNetAddOverLoadAttribute>())
        if (const TMethodInfo* overload = method.Owner ? method.Owner->FindMethod(extra->OverloadName) : nullptr)
          FMethods.push_back(std::make_shared<TMethodInfoImpl>(*overload, extra->Alias));
      FMethods.push_back(std::make_shared<TMethodInfoImpl>(method, m->Alias()));
    }
    // Property() is dereferenced unchecked, so this list must hold real properties; an indexed
    // property has a null one and would crash here.
    for (const TMemberDataPtr& m : TDispatchWrapperData::GetPropertiesForClass(cls)) {
      auto p = std::make_shared<TPropertyInfoImpl>(*m->Property(), m->Alias());
      if (p->GetIsDefault()) FDefaultPropName = p->GetName();
      FProperties.push_back(std::move(p));
    }
  }
  std::vector<std::shared_ptr<IPropertyInfo>> GetProperties() const override { return FProperties; }
  std::vector<std::shared_ptr<IMethodInfo>> GetMethods() const override { return FMethods; }
  std::string GetDefaultPropName() const override { return FDefaultPropName; }
  const TClassInfo* GetDescribedClass() const override { return FClass; }
  std::string GetDescribedClassName() const override { return FClass->Name(); }
  // Both section headings are printed even when nothing follows them, so a class without members
  // still gives a complete declaration from "type" to "end;".
  std::string ToString() const override {
    std::string out = std::string("type") + kCRLF + " " + FClass->Name() + " = class" + kCRLF + " public" + kCRLF;
    for (const auto& m : FMethods) out += "  " + m->ToString() + kCRLF;
    out += std::string(" published") + kCRLF;
    for (const auto& p : FProperties) out += "  " + p->ToString() + kCRLF;
    return out + " end;" + kCRLF;
  }

private:
  const TClassInfo* FClass;
  std::vector<std::shared_ptr<IPropertyInfo>> FProperties;
  std::vector<std::shared_ptr<IMethodInfo>> FMethods;
  std::string FDefaultPropName;
};

} // namespace

// ClassOf is asked for whatever the kind, but its answer counts for class kinds alone.
std::string CodeCompletionTypeName(const TParamInfo& type) {
  return TypeNameOfKind(type.Kind, type.ClassOf(), type.TypeName);
}

// The key is the class asked for, while the description may be of its wrapper class, so
// GetDescribedClass can differ from the argument. Two classes with a common wrapper class get a
// description object each.
std::shared_ptr<IClassInfo> TClassInfoCache::GetClassInfo(const TClassInfo* cls) {
  if (!cls) return nullptr;
  // Held while the description is built, so a second thread asking for the same class waits and
  // receives the same object instead of building another.
  std::lock_guard guard(FLock);
  auto& slot = FCache[cls];
  // If building throws, the slot stays in the map but empty, and the next call tries again.
  if (!slot) {
    const TClassInfo* wrapper = TDispatchWrapperData::GetWrapperClass(cls);
    slot = std::make_shared<TClassInfoImpl>(wrapper ? wrapper : cls);
  }
  return slot;
}

// Callers that still hold the old description keep it alive and unchanged. A class without an
// entry is no error.
void TClassInfoCache::RemoveClassInfo(const TClassInfo* cls) {
  std::lock_guard guard(FLock);
  FCache.erase(cls);
}

// Testing first lets callers run before UnitInitialization: they get null, which they have to
// check, rather than a Resolve of something unregistered.
std::shared_ptr<IClassInfoCache> ClassInfoCache() {
  if (!TCoreIoCRegister::IsRegistered<IClassInfoCache>()) return nullptr;
  return TCoreIoC::Resolve<IClassInfoCache>();
}

} // namespace Orvel

namespace Orvel::Scripting::DispatchWrapper::RTTI {

void UnitInitialization() {
  TStartupTrace::Record("Orvel.Core.Scripting.DispatchWrapper.RTTI.UnitInitialization");
  // A cache registered earlier is kept, so a repeated call does not register a second one.
  if (!TCoreIoCRegister::IsRegistered<IClassInfoCache>()) TCoreIoCRegister::RegisterSingleton<IClassInfoCache, TClassInfoCache>();
}

} // namespace Orvel::Scripting::DispatchWrapper::RTTI
