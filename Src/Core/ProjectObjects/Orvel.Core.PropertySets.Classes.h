#pragma once
// The base class of property sets and the four built-in version kinds.
#include <vector>

#include "Core/ProjectObjects/Orvel.Core.PropertySets.Interfaces.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"

namespace Orvel {

class TKWPropertySetObject : public TSerializableObject, public virtual IPropertySet, public virtual IPropertySetPrivate {
  ORVEL_CLASS(TKWPropertySetObject, TSerializableObject)
public:
  TKWPropertySetObject();
  ~TKWPropertySetObject() override;
  void Init(); // resets the values once the object is made

  // IProjectObject and IPropertySet.
  std::string Get_Category() override { return "PropertySetObject"; }
  std::string Get_Name() override { return FName; }
  void Set_Name(const std::string& name) override { FName = name; }
  void Reset() override { InternalReset(); }
  std::string TypeName() override { return InternalGetTypeName(); }
  std::string GetPropertyAsString(const std::string& name, bool raiseExceptions) override {
    return InternalGetPropertyAsString(name, raiseExceptions);
  }
  bool HasProperty(const std::string& name) override { return InternalHasProperty(name); }
  void SetPropertyAsString(const std::string& name, const std::string& value, bool raiseExceptions) override {
    InternalSetPropertyAsString(name, value, raiseExceptions);
  }
  Variant GetObject() override { return GetDispatchObject(); }
  std::string GetPropertyList() override { return GetObjectPropertyList(); }
  bool CanAcceptValue(const std::string& name, const std::string& value, std::string& typeName) override {
    return InternalCanAcceptValue(name, value, typeName);
  }
  std::string ToString() override;
  std::shared_ptr<IStringsObject> Get_ExcludedProperties() override { return FExcluded; }
  std::shared_ptr<IStringsObject> Get_GetMemberNames() override;
  std::string GetPropertyAlias(const std::string& name) override { return name; }
  std::string GetPropertyListEx(bool excludeOptions) override;

  // IPropertySetPrivate.
  TSerializableObject* GetImplementation() override { return this; }
  std::shared_ptr<IPropertyStore> GetPropertyStore() override { return nullptr; }

  const std::string& GetName() const { return FName; }
  void SetName(const std::string& name) { FName = name; }
  void HideProperty(const std::string& name);

  // For scripts: the interface operations, raising on failure.
  std::string TypeNameForScripting() { return TypeName(); }
  std::string GetPropertyAsStringForScripting(const std::string& name, bool raise) { return GetPropertyAsString(name, raise); }
  bool HasPropertyForScripting(const std::string& name) { return HasProperty(name); }
  void SetPropertyAsStringForScripting(const std::string& name, const std::string& value, bool raise) {
    SetPropertyAsString(name, value, raise);
  }

  // The kind's own type name ("Win32 Version Numbers").
  virtual std::string GetTypeName() const { return {}; }

protected:
  virtual std::string GetObjectPropertyList();
  virtual Variant GetDispatchObject();
  virtual bool InternalCanAcceptValue(const std::string& name, const std::string& value, std::string& typeName);
  virtual std::string InternalGetTypeName() { return GetTypeName(); }
  virtual bool InternalHasProperty(const std::string& name);
  virtual std::string InternalGetPropertyAsString(const std::string& name, bool raiseExceptions);
  virtual void InternalSetPropertyAsString(const std::string& name, const std::string& value, bool raiseExceptions);
  virtual void InternalReset() {}
  virtual void ExcludeOptions(std::vector<std::string>& /*names*/) {}
  // Published names without events, excluded and hidden ones, sorted by name.
  std::vector<std::string> VisibleNames(bool excludeOptions);
  bool IsExcluded(const std::string& name);
  const TPropInfo* VisibleProperty(const std::string& name);

private:
  std::string FName;
  std::shared_ptr<IStringsObject> FExcluded;
  std::vector<std::string> FHidden;
};

class TKWWin32VersionNumberPropertySetObject : public TKWPropertySetObject {
  ORVEL_CLASS(TKWWin32VersionNumberPropertySetObject, TKWPropertySetObject)
public:
  std::string GetTypeName() const override { return "Win32 Version Numbers"; }
  std::string ToString() override;
  int MajorVersion = 0, MinorVersion = 0, ReleaseVersion = 0, BuildVersion = 0;
  bool LinkProductVersion = true, AutoUpdateFileVersionString = true, AutoUpdateProductVersionString = true;

protected:
  void InternalReset() override;
  void ExcludeOptions(std::vector<std::string>& names) override;
};

class TKWWin32VersionInfoPropertySet : public TKWWin32VersionNumberPropertySetObject {
  ORVEL_CLASS(TKWWin32VersionInfoPropertySet, TKWWin32VersionNumberPropertySetObject)
public:
  std::string GetTypeName() const override { return "Win32 Version Info"; }
  std::string GetPropertyAlias(const std::string& name) override;
  // The four numbers while LinkProductVersion, else the stored text.
  std::string GetProductVersion() const;
  void SetProductVersion(const std::string& v) { FProductVersion = v; }
  std::string CompanyName, FileDescription, InternalName, LegalCopyright, LegalTrademarks, OriginalFilename, ProductName,
      CompileDate, FileVersionString, ProductVersionString, SpecialBuildDetails;
  bool FileFlagDebug = false, FileFlagSpecial = false, FileFlagPrivate = false, FileFlagPreRelease = false, FileTypeDRV = false,
       FileTypeDLL = false, FileTypeVXD = false;
  uint32_t FileSubType = 0;
  bool IncludeCompileDate = true;

protected:
  void InternalReset() override;

private:
  std::string FProductVersion;
};

class TKWDotNetVersionNumberPropertySetObject : public TKWPropertySetObject {
  ORVEL_CLASS(TKWDotNetVersionNumberPropertySetObject, TKWPropertySetObject)
public:
  std::string GetTypeName() const override { return ".Net Assembly Numbers"; }
  std::string ToString() override;
  // Setting a number also sets its File… twin while LinkFileVersion.
  int GetMajorVersion() const { return FMajor; }
  void SetMajorVersion(int v);
  int GetMinorVersion() const { return FMinor; }
  void SetMinorVersion(int v);
  int GetBuildVersion() const { return FBuild; }
  void SetBuildVersion(int v);
  int GetRevisionVersion() const { return FRevision; }
  void SetRevisionVersion(int v);
  int FileMajorVersion = 0, FileMinorVersion = 0, FileBuildVersion = 0, FileRevisionVersion = 0;
  bool LinkFileVersion = true;

protected:
  void InternalReset() override;

private:
  int FMajor = 0, FMinor = 0, FBuild = 0, FRevision = 0;
};

class TKWDotNetVersionInfoPropertySetObject : public TKWDotNetVersionNumberPropertySetObject {
  ORVEL_CLASS(TKWDotNetVersionInfoPropertySetObject, TKWDotNetVersionNumberPropertySetObject)
public:
  std::string GetTypeName() const override { return ".Net Assembly Info"; }
  std::string Title, Description, Company, Product, Copyright, Trademark, InformationalVersion;

protected:
  void InternalReset() override;
};

} // namespace Orvel
