/*
 * Two paths meet here. GetVersion copies what it finds in a program file into a plain TVersionRec,
 * which cannot be written back. The editable path runs through interfaces: LoadFromPropertySet
 * needs only the writable one, GenerateVersionInfoRC the full one, and TVersionInfoContainer
 * implements both, so the same container can be filled by the first call and passed to the second.
 * The container holds the numeric version parts and flags in fields of their own and the named
 * strings in one key list, which it also uses for the file and product version strings.
 */
#pragma once
// Version information of programs: reading the version resource of any PE file (our own parser
// of the resource section), an editable description of a version resource, filling it from a
// version property set, and writing it as the VERSIONINFO statement of a resource script.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Core/Contracts/KW80CustomActionInterfaces_TLB.h"
#include "Core/Contracts/Orvel.Core.Actions.Interfaces.h"
#include "Core/Utils/Orvel.Core.Classes.Base.h"
#include "Core/Utils/Orvel.Core.Utils.PEImage.h"
#include "Core/Utils/Orvel.Core.Rtl.Classes.h"

namespace Orvel {

// A self-contained copy: nothing in it refers back to the file. Loaded starts as false, so a
// record that nobody has filled does not pass for a program with version 0.0.0.0.
struct TVersionRec {
  std::string FileName;
  std::string FullFileName;
  std::string FileVersion;
  std::string Signature;
  // A version resource packs two parts into each 32-bit word, so a part has 16 bits and ends at
  // 65535. The container's setters take int, so a value from there may need a range check before
  // it fits here.
  uint16_t MajorVersion = 0;
  uint16_t MinorVersion = 0;
  uint16_t ReleaseVersion = 0;
  uint16_t BuildVersion = 0;
  std::string CompanyName;
  std::string FileDescription;
  std::string InternalName;
  std::string LegalCopyright;
  std::string LegalTrademarks;
  std::string OriginalFilename;
  std::string ProductName;
  std::string ProductVersion;
  std::string Comments;
  bool Loaded = false;
};

// Expands variable references in `value` for the property `propName`.
using TVersionExpandProc = std::function<bool(const std::string& propName, const std::string& value, std::string& result, bool flag)>;

// The write-only half: code that receives this type can set values but cannot read them back, so
// it cannot make a new value depend on an old one. The virtual base gives a class that combines
// several such interfaces a single IInterface part.
struct IWritableVersionInformation : virtual IInterface {
  ORVEL_INTERFACE(IWritableVersionInformation);
  ~IWritableVersionInformation() override;
  virtual void SetMajorVersion(int v) = 0;
  virtual void SetMinorVersion(int v) = 0;
  virtual void SetReleaseVersion(int v) = 0;
  virtual void SetBuildVersion(int v) = 0;
  virtual void SetProductVersion(const std::string& v) = 0;
  virtual void SetIsDebugFlag(bool v) = 0;
  virtual void SetIsPrivateFlag(bool v) = 0;
  virtual void SetIsPreReleaseFlag(bool v) = 0;
  virtual void SetIsSpecialFlag(bool v) = 0;
  virtual void SetIsDLLFileType(bool v) = 0;
  virtual void SetIsDriverFileType(bool v) = 0;
  virtual void SetIsVXDFileType(bool v) = 0;
  virtual void SetFileSubType(uint32_t v) = 0;
  virtual void SetLocale(int v) = 0;
  virtual void SetCodePage(int v) = 0;
  virtual void SetVersionInfoKeys(const std::string& text) = 0;
  virtual void SetIncludeCompileDate(bool v) = 0;
  virtual void SetLinkFileAndProductVersion(bool v) = 0;
  virtual void SetAutoUpdateFileVersionString(bool v) = 0;
  virtual void SetAutoUpdateProductVersionString(bool v) = 0;
  virtual void SetAutoIncBuild(bool v) = 0;
  virtual void SetIncludeVerInfo(bool v) = 0;
  virtual void SetProductVersionString(const std::string& v) = 0;
  virtual void SetFileVersionString(const std::string& v) = 0;
  virtual void SetVersionInfoKey(const std::string& name, const std::string& value) = 0;
  virtual void RemoveVersionInfoKey(const std::string& name) = 0;
};

// Adds reading to the writable half, so a reference to this type can also be passed where the
// writable one is wanted.
struct IVersionInformation : virtual IWritableVersionInformation {
  ORVEL_INTERFACE(IVersionInformation);
  ~IVersionInformation() override;
  virtual bool GetAutoIncBuild() const = 0;
  virtual bool GetIncludeVerInfo() const = 0;
  virtual std::string GetCompileDate() const = 0;
  virtual int GetMajorVersion() const = 0;
  virtual int GetMinorVersion() const = 0;
  virtual int GetReleaseVersion() const = 0;
  virtual int GetBuildVersion() const = 0;
  virtual std::string GetProductVersion() const = 0;
  virtual std::string GetFileVersion() const = 0;
  virtual std::string GetProductVersionString() const = 0;
  virtual std::string GetFileVersionString() const = 0;
  virtual bool GetIsDebugFlag() const = 0;
  virtual bool GetIsPrivateFlag() const = 0;
  virtual bool GetIsPreReleaseFlag() const = 0;
  virtual bool GetIsSpecialFlag() const = 0;
  virtual bool GetIsDLLFileType() const = 0;
  virtual bool GetIsDriverFileType() const = 0;
  virtual bool GetIsVXDFileType() const = 0;
  virtual uint32_t GetFileSubType() const = 0;
  virtual int GetLocale() const = 0;
  virtual int GetCodePage() const = 0;
  virtual std::string GetVersionInfoKeys() const = 0;
  virtual bool GetIncludeCompileDate() const = 0;
  virtual bool GetLinkFileAndProductVersion() const = 0;
  virtual bool GetAutoUpdateFileVersionString() const = 0;
  virtual bool GetAutoUpdateProductVersionString() const = 0;
  // Returns its text through `result` and its outcome as the bool. It is not const, unlike the
  // getters, so code that expands references needs a non-const interface.
  virtual bool TryExpandExpression(const std::string& propName, const std::string& value, std::string& result, bool flag) = 0;
};

// The editable description of a version resource; its creator owns it.
class TVersionInfoContainer : public TNonReferenceCountedObject, public virtual IVersionInformation {
public:
  // Without an argument FExpandProc is an empty std::function. Calling an empty one throws
  // std::bad_function_call, so test it before use.
  explicit TVersionInfoContainer(TVersionExpandProc expandProc = nullptr);
  ~TVersionInfoContainer() override;

  // The four numeric setters store what they get, with no range check and no change to the key
  // list. SetMajorVersion(3) alters FMajorVer and leaves a "FileVersion" key as it was.
  void SetMajorVersion(int v) override { FMajorVer = v; }
  void SetMinorVersion(int v) override { FMinorVer = v; }
  void SetReleaseVersion(int v) override { FReleaseVer = v; }
  void SetBuildVersion(int v) override { FBuildVer = v; }
  // Fills a field of its own, separate from the "ProductVersion" key that SetProductVersionString
  // writes. After SetProductVersion("2.0") the key still has its earlier text.
  void SetProductVersion(const std::string& v) override { FProductVersion = v; }
  void SetIsDebugFlag(bool v) override { FIsDebug = v; }
  void SetIsPrivateFlag(bool v) override { FIsPrivate = v; }
  void SetIsPreReleaseFlag(bool v) override { FIsPreRelease = v; }
  void SetIsSpecialFlag(bool v) override { FIsSpecial = v; }
  void SetIsDLLFileType(bool v) override;
  void SetIsDriverFileType(bool v) override;
  void SetIsVXDFileType(bool v) override;
  void SetFileSubType(uint32_t v) override { FFileSubType = v; }
  void SetLocale(int v) override { FLocale = v; }
  void SetCodePage(int v) override { FCodePage = v; }
  // Replaces the whole list, including the "FileVersion" and "ProductVersion" entries. Load the
  // text first and set single keys afterwards, or the single keys are lost.
  void SetVersionInfoKeys(const std::string& text) override { FVersionInfoKeys.SetText(text); }
  void SetIncludeCompileDate(bool v) override { FIncludeCompileDate = v; }
  void SetLinkFileAndProductVersion(bool v) override { FLinkFileAndProductVersion = v; }
  void SetAutoUpdateFileVersionString(bool v) override { FAutoUpdateFileVersionString = v; }
  void SetAutoUpdateProductVersionString(bool v) override { FAutoUpdateProductVersionString = v; }
  void SetAutoIncBuild(bool v) override { FAutoIncBuild = v; }
  void SetIncludeVerInfo(bool v) override { FIncludeVersionInfo = v; }
  // This setter and the next write to the key list and keep no second copy, so the strings cannot
  // drift apart from the keys. Because SetVersionInfoKey is virtual, a derived class that
  // overrides it also receives these writes.
  void SetProductVersionString(const std::string& v) override { SetVersionInfoKey("ProductVersion", v); }
  void SetFileVersionString(const std::string& v) override { SetVersionInfoKey("FileVersion", v); }
  void SetVersionInfoKey(const std::string& name, const std::string& value) override;
  void RemoveVersionInfoKey(const std::string& name) override;

  bool GetAutoIncBuild() const override { return FAutoIncBuild; }
  bool GetIncludeVerInfo() const override { return FIncludeVersionInfo; }
  std::string GetCompileDate() const override;
  int GetMajorVersion() const override { return FMajorVer; }
  int GetMinorVersion() const override { return FMinorVer; }
  int GetReleaseVersion() const override { return FReleaseVer; }
  int GetBuildVersion() const override { return FBuildVer; }
  std::string GetProductVersion() const override;
  std::string GetFileVersion() const override;
  std::string GetProductVersionString() const override;
  std::string GetFileVersionString() const override;
  bool GetIsDebugFlag() const override { return FIsDebug; }
  bool GetIsPrivateFlag() const override { return FIsPrivate; }
  bool GetIsPreReleaseFlag() const override { return FIsPreRelease; }
  bool GetIsSpecialFlag() const override { return FIsSpecial; }
  bool GetIsDLLFileType() const override { return FIsDLL; }
  bool GetIsDriverFileType() const override { return FIsDRV; }
  bool GetIsVXDFileType() const override { return FIsVXD; }
  uint32_t GetFileSubType() const override { return FFileSubType; }
  int GetLocale() const override { return FLocale; }
  int GetCodePage() const override { return FCodePage; }
  std::string GetVersionInfoKeys() const override { return FVersionInfoKeys.Text(); }
  bool GetIncludeCompileDate() const override { return FIncludeCompileDate; }
  bool GetLinkFileAndProductVersion() const override { return FLinkFileAndProductVersion; }
  bool GetAutoUpdateFileVersionString() const override { return FAutoUpdateFileVersionString; }
  bool GetAutoUpdateProductVersionString() const override { return FAutoUpdateProductVersionString; }
  bool TryExpandExpression(const std::string& propName, const std::string& value, std::string& result, bool flag) override;

  // Gives the live list, not a copy: the reference is valid as long as the container and shows
  // later key changes. It is not part of the interfaces, so only code that holds the container
  // type can use it.
  const TStringList& Keys() const { return FVersionInfoKeys; }

private:
  TVersionExpandProc FExpandProc;
  bool FAutoIncBuild = true;
  int FMajorVer = 0, FMinorVer = 0, FReleaseVer = 0, FBuildVer = 0;
  std::string FProductVersion;
  bool FIsDebug = false, FIsPreRelease = false, FIsSpecial = false, FIsPrivate = false;
  // Three separate flags instead of one enumerated type. All false, as in a new container, means
  // that none of the three kinds has been chosen.
  bool FIsDLL = false, FIsDRV = false, FIsVXD = false;
  uint32_t FFileSubType = 0;
  // Kept as plain numbers. A VERSIONINFO string block is named by locale and code page in
  // hexadecimal, so the defaults 1033 (0x0409) and 1252 (0x04E4) correspond to the block name
  // 040904E4.
  int FLocale = 1033;
  int FCodePage = 1252;
  TStringList FVersionInfoKeys;
  bool FIncludeCompileDate = false;
  // The version strings have separate update switches: a new container starts with the file
  // string's switch on and the product string's off.
  bool FLinkFileAndProductVersion = true;
  bool FAutoUpdateFileVersionString = true;
  bool FAutoUpdateProductVersionString = false;
  bool FIncludeVersionInfo = true;
};

// Called with the file and product versions before the script is written; setting `handled`
// stops the writing.

using TVersionInfoRCCallback = std::function<void(std::string& fileVersion, std::string& productVersion, bool& handled)>;

class TVersionInfo {
public:
  // Messages go to `action` (when given) at level `infoTag`; nothing is raised.
  static TVersionRec GetVersion(const std::string& fileName, IKWActionInternal* action = nullptr,
                                TStatusTag infoTag = TStatusTag::Warning);
  // Takes no action for messages and returns no status, so the string is all that the caller
  // learns.
  static std::string GetCustomValue(const std::string& fileName, const std::string& name);
  static std::string GetFileFlagString(IInterface* implementer);
  // Works on an object the caller already has; a value that it does not set keeps what was there
  // before, so start from a new container when no old values may remain.
  static void LoadFromPropertySet(IPropertySet& propertySet, IWritableVersionInformation& versionInfo);
  // The callback gets both version strings by non-const reference, so it can alter them as well as
  // stop the writing.
  static bool GenerateVersionInfoRC(IVersionInformation& versionInfo, TStringList& lines, const std::string& moduleName,
                                    bool includeHeader, const TVersionInfoRCCallback& callback = nullptr);
};

} // namespace Orvel
