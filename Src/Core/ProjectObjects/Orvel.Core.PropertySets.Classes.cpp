#include "Core/ProjectObjects/Orvel.Core.PropertySets.Classes.h"

#include <algorithm>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"
#include "Core/Utils/Orvel.Core.Utils.Strings.h"

namespace Orvel {

ORVEL_DEFINE_EXCEPTION(EPropertySetException);
IPropertySetPrivate::~IPropertySetPrivate() = default;
IKWCustomPropertySet::~IKWCustomPropertySet() = default;
IKWPropertySetTypeRegistry::~IKWPropertySetTypeRegistry() = default;

// ---- Base --------------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWPropertySetObject, b) {
  b.Prop("Name", &TKWPropertySetObject::GetName, &TKWPropertySetObject::SetName);
  b.Method("TypeNameForScripting", &TKWPropertySetObject::TypeNameForScripting).Public();
  b.Method("GetPropertyAsStringForScripting", &TKWPropertySetObject::GetPropertyAsStringForScripting)
      .Params({"APropertyName", "RaiseExceptions"})
      .Public();
  b.Method("HasPropertyForScripting", &TKWPropertySetObject::HasPropertyForScripting).Params({"APropertyName"}).Public();
  b.Method("SetPropertyAsStringForScripting", &TKWPropertySetObject::SetPropertyAsStringForScripting)
      .Params({"AName", "Value", "RaiseExceptions"})
      .Public();
}

TKWPropertySetObject::TKWPropertySetObject() : FExcluded(CoStringsImpl::Create()) {}
TKWPropertySetObject::~TKWPropertySetObject() = default;

void TKWPropertySetObject::Init() { InternalReset(); }

std::string TKWPropertySetObject::ToString() { throw EPropertySetException("ToString not implemented"); }

void TKWPropertySetObject::HideProperty(const std::string& name) {
  if (std::none_of(FHidden.begin(), FHidden.end(), [&](const std::string& h) { return SameText(h, name); }))
    FHidden.push_back(name);
}

bool TKWPropertySetObject::IsExcluded(const std::string& name) { return FExcluded->IndexOf(name) >= 0; }

std::vector<std::string> TKWPropertySetObject::VisibleNames(bool excludeOptions) {
  std::vector<std::string> names;
  for (const TPropInfo* p : GetPropInfoList(*this, true)) {
    if (IsExcluded(p->Name)) continue;
    if (std::any_of(FHidden.begin(), FHidden.end(), [&](const std::string& h) { return SameText(h, p->Name); })) continue;
    names.push_back(p->Name);
  }
  if (excludeOptions) ExcludeOptions(names);
  return names;
}

const TPropInfo* TKWPropertySetObject::VisibleProperty(const std::string& name) {
  const TPropInfo* p = ClassType().FindProperty(name);
  if (!p || !p->IsPublished() || p->Kind == TTypeKind::tkMethod) return nullptr;
  return p;
}

std::string TKWPropertySetObject::GetObjectPropertyList() {
  TStringList list;
  for (auto& n : VisibleNames(false)) list.Add(n);
  return list.CommaText();
}

std::string TKWPropertySetObject::GetPropertyListEx(bool excludeOptions) {
  TStringList list;
  for (auto& n : VisibleNames(excludeOptions)) list.Add(n);
  return list.CommaText();
}

std::shared_ptr<IStringsObject> TKWPropertySetObject::Get_GetMemberNames() {
  auto s = CoStringsImpl::Create();
  for (auto& n : VisibleNames(false)) s->Add(n);
  return s;
}

Variant TKWPropertySetObject::GetDispatchObject() { return Variant(SharedAs<IInterface>()); }

bool TKWPropertySetObject::InternalHasProperty(const std::string& name) {
  return VisibleProperty(name) != nullptr && !IsExcluded(name);
}

std::string TKWPropertySetObject::InternalGetPropertyAsString(const std::string& name, bool raiseExceptions) {
  if (IsExcluded(name)) throw EPropertySetException("Property " + name + " is excluded from this property set.");
  if (const TPropInfo* p = VisibleProperty(name)) return GetPropAsString(*this, p);
  if (raiseExceptions) throw EPropertySetException("Object does not have a property named : " + name);
  return {};
}

void TKWPropertySetObject::InternalSetPropertyAsString(const std::string& name, const std::string& value, bool) {
  if (IsExcluded(name)) return;
  if (const TPropInfo* p = VisibleProperty(name); p && p->IsWritable()) SetPropAsString(*this, p, value);
}

bool TKWPropertySetObject::InternalCanAcceptValue(const std::string& name, const std::string& value, std::string& typeName) {
  typeName.clear();
  if (IsExcluded(name)) return false;
  const TPropInfo* p = VisibleProperty(name);
  if (!p) return false;
  switch (p->Kind) {
    case TTypeKind::tkInteger: typeName = "Integer"; return StrIsInt(value);
    case TTypeKind::tkInt64: typeName = "Int64"; return StrIsInt(value);
    case TTypeKind::tkChar: typeName = "Char"; return StrIsChr(value);
    case TTypeKind::tkWChar: typeName = "Wide Char"; return StrIsChr(value);
    case TTypeKind::tkEnumeration:
      if (IsBoolType(p)) {
        typeName = "Boolean";
        return value.empty() || StrIsBool(value);
      }
      return false;
    case TTypeKind::tkFloat: typeName = "Float"; return StrIsFloat(value);
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString: typeName = "String"; return true;
    case TTypeKind::tkVariant: return true;
    default: return false;
  }
}

// ---- Win32 -------------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWWin32VersionNumberPropertySetObject, b) {
  using T = TKWWin32VersionNumberPropertySetObject;
  b.ClassAttr<SerializeAsAttribute>("propertyset.win32.numbers");
  b.Prop("MajorVersion", &T::MajorVersion).Default(0);
  b.Prop("MinorVersion", &T::MinorVersion).Default(0);
  b.Prop("ReleaseVersion", &T::ReleaseVersion).Default(0);
  b.Prop("BuildVersion", &T::BuildVersion).Default(0);
  b.Prop("LinkProductVersion", &T::LinkProductVersion).Default(true);
  b.Prop("AutoUpdateFileVersionString", &T::AutoUpdateFileVersionString).Default(true);
  b.Prop("AutoUpdateProductVersionString", &T::AutoUpdateProductVersionString).Default(true);
}

std::string TKWWin32VersionNumberPropertySetObject::ToString() {
  return Format("%d.%d.%d.%d", {MajorVersion, MinorVersion, ReleaseVersion, BuildVersion});
}

void TKWWin32VersionNumberPropertySetObject::InternalReset() {
  MajorVersion = MinorVersion = ReleaseVersion = BuildVersion = 0;
  LinkProductVersion = AutoUpdateFileVersionString = AutoUpdateProductVersionString = true;
}

void TKWWin32VersionNumberPropertySetObject::ExcludeOptions(std::vector<std::string>& names) {
  std::erase_if(names, [](const std::string& n) {
    return SameText(n, "LinkProductVersion") || SameText(n, "AutoUpdateFileVersionString") ||
           SameText(n, "AutoUpdateProductVersionString");
  });
}

ORVEL_DEFINE_CLASS(TKWWin32VersionInfoPropertySet, b) {
  using T = TKWWin32VersionInfoPropertySet;
  b.ClassAttr<SerializeAsAttribute>("propertyset.win32.info");
  b.Prop("ProductVersion", &T::GetProductVersion, &T::SetProductVersion);
  b.Prop("CompanyName", &T::CompanyName);
  b.Prop("FileDescription", &T::FileDescription);
  b.Prop("InternalName", &T::InternalName);
  b.Prop("LegalCopyright", &T::LegalCopyright);
  b.Prop("LegalTrademarks", &T::LegalTrademarks);
  b.Prop("OriginalFilename", &T::OriginalFilename);
  b.Prop("ProductName", &T::ProductName);
  b.Prop("CompileDate", &T::CompileDate);
  b.Prop("FileVersionString", &T::FileVersionString);
  b.Prop("ProductVersionString", &T::ProductVersionString);
  b.Prop("SpecialBuildDetails", &T::SpecialBuildDetails);
  b.Prop("FileFlagDebug", &T::FileFlagDebug).Default(false);
  b.Prop("FileFlagSpecial", &T::FileFlagSpecial).Default(false);
  b.Prop("FileFlagPrivate", &T::FileFlagPrivate).Default(false);
  b.Prop("FileFlagPreRelease", &T::FileFlagPreRelease).Default(false);
  b.Prop("FileTypeDRV", &T::FileTypeDRV).Default(false);
  b.Prop("FileTypeDLL", &T::FileTypeDLL).Default(false);
  b.Prop("FileTypeVXD", &T::FileTypeVXD).Default(false);
  b.Prop("FileSubType", &T::FileSubType).Default(0);
  b.Prop("IncludeCompileDate", &T::IncludeCompileDate).Default(true);
}

std::string TKWWin32VersionInfoPropertySet::GetProductVersion() const {
  if (LinkProductVersion) return Format("%d.%d.%d.%d", {MajorVersion, MinorVersion, ReleaseVersion, BuildVersion});
  return FProductVersion;
}

std::string TKWWin32VersionInfoPropertySet::GetPropertyAlias(const std::string& name) {
  if (SameText(name, "FileTypeDLL")) return "DLL";
  if (SameText(name, "FileFlagDebug")) return "DebugBuild";
  if (SameText(name, "FileFlagSpecial")) return "SpecialBuild";
  if (SameText(name, "FileFlagPrivate")) return "PrivateBuild";
  if (SameText(name, "FileFlagPreRelease")) return "PreReleaseBuild";
  return name;
}

void TKWWin32VersionInfoPropertySet::InternalReset() {
  TKWWin32VersionNumberPropertySetObject::InternalReset();
  FProductVersion.clear();
  for (std::string* s : {&CompanyName, &FileDescription, &InternalName, &LegalCopyright, &LegalTrademarks, &OriginalFilename,
                         &ProductName, &CompileDate, &FileVersionString})
    s->clear();
  FileFlagDebug = FileFlagSpecial = FileFlagPrivate = FileFlagPreRelease = FileTypeDRV = FileTypeDLL = FileTypeVXD = false;
  FileSubType = 0;
  IncludeCompileDate = true;
}

// ---- .NET --------------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWDotNetVersionNumberPropertySetObject, b) {
  using T = TKWDotNetVersionNumberPropertySetObject;
  b.ClassAttr<SerializeAsAttribute>("propertyset.dotnet.numbers");
  b.Prop("MajorVersion", &T::GetMajorVersion, &T::SetMajorVersion).Default(0);
  b.Prop("MinorVersion", &T::GetMinorVersion, &T::SetMinorVersion).Default(0);
  b.Prop("BuildVersion", &T::GetBuildVersion, &T::SetBuildVersion).Default(0);
  b.Prop("RevisionVersion", &T::GetRevisionVersion, &T::SetRevisionVersion).Default(0);
  b.Prop("FileMajorVersion", &T::FileMajorVersion).Default(0);
  b.Prop("FileMinorVersion", &T::FileMinorVersion).Default(0);
  b.Prop("FileBuildVersion", &T::FileBuildVersion).Default(0);
  b.Prop("FileRevisionVersion", &T::FileRevisionVersion).Default(0);
  b.Prop("LinkFileVersion", &T::LinkFileVersion).Default(true);
}

std::string TKWDotNetVersionNumberPropertySetObject::ToString() {
  return Format("%d.%d.%d.%d", {FMajor, FMinor, FBuild, FRevision});
}

void TKWDotNetVersionNumberPropertySetObject::SetMajorVersion(int v) {
  FMajor = v;
  if (LinkFileVersion) FileMajorVersion = v;
}
void TKWDotNetVersionNumberPropertySetObject::SetMinorVersion(int v) {
  FMinor = v;
  if (LinkFileVersion) FileMinorVersion = v;
}
void TKWDotNetVersionNumberPropertySetObject::SetBuildVersion(int v) {
  FBuild = v;
  if (LinkFileVersion) FileBuildVersion = v;
}
void TKWDotNetVersionNumberPropertySetObject::SetRevisionVersion(int v) {
  FRevision = v;
  if (LinkFileVersion) FileRevisionVersion = v;
}

void TKWDotNetVersionNumberPropertySetObject::InternalReset() {
  FMajor = FMinor = FBuild = FRevision = 0;
  FileMajorVersion = FileMinorVersion = FileBuildVersion = FileRevisionVersion = 0;
  LinkFileVersion = true;
}

ORVEL_DEFINE_CLASS(TKWDotNetVersionInfoPropertySetObject, b) {
  using T = TKWDotNetVersionInfoPropertySetObject;
  b.ClassAttr<SerializeAsAttribute>("propertyset.dotnet.info");
  b.Prop("Title", &T::Title);
  b.Prop("Description", &T::Description);
  b.Prop("Company", &T::Company);
  b.Prop("Product", &T::Product);
  b.Prop("Copyright", &T::Copyright);
  b.Prop("Trademark", &T::Trademark);
  b.Prop("InformationalVersion", &T::InformationalVersion);
}

void TKWDotNetVersionInfoPropertySetObject::InternalReset() {
  TKWDotNetVersionNumberPropertySetObject::InternalReset();
  for (std::string* s : {&Title, &Description, &Company, &Product, &Copyright, &Trademark, &InformationalVersion}) s->clear();
}

} // namespace Orvel
