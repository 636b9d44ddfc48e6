/*
 * Moves version information between a container and the settings file beside the project: an INI
 * file up to Delphi 7, XML from Delphi 2005 on. CreateVersionInfoFiler picks the class by compiler
 * version. Loads share ReadValues, which takes its values through two accessors, and then fetch
 * the keys as one text; numbersOnly cuts loads and saves short. The XML filers work on FXMLDoc, so
 * LoadDocument must run before any path is built or node touched. Their saves read the file again,
 * change nodes in memory and write once at the end, which keeps the rest of the project's
 * settings.
 */
#include "Packages/KWDelphiW32/KWDelphiVersionInfoFiler.h"

#include <cassert>
#include <filesystem>

#include "Core/Utils/Orvel.Core.Classes.IniFile.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Strings.h"
#include "Packages/KWDelphiW32/KWDelphiUtils.h"
#include "Packages/KWDelphiW32/KWDelphiXMLUtils.h"

namespace Orvel {

namespace fs = std::filesystem;

namespace {

// Stands in when an XE2 or later project has no "Keys" value, so the container still receives the
// usual names, with empty values apart from the two versions.
const char* const kDefaultXE2Keys =
    "CompanyName=;FileDescription=;FileVersion=1.0.0.0;InternalName=;LegalCopyright=;LegalTrademarks=;"
    "OriginalFilename=;ProductName=;ProductVersion=1.0.0.0;";

// Swaps the extension, so callers may pass the project under any of its file names.
std::string WithExtension(const std::string& file, const char* ext) { return fs::path(file).replace_extension(ext).string(); }

std::string VersionText(const IVersionInformation& info) {
  return IntToStr(info.GetMajorVersion()) + "." + IntToStr(info.GetMinorVersion()) + "." +
         IntToStr(info.GetReleaseVersion()) + "." + IntToStr(info.GetBuildVersion());
}

// The container's keys with "CompileDate" set when it is to be included (else removed, when asked).
void KeysToSave(const IVersionInformation& info, TStringList& keys, bool removeCompileDate) {
  // SetText replaces whatever the list held, so the container's keys are the starting point in
  // every case.
  keys.SetText(info.GetVersionInfoKeys());
  int index = keys.IndexOfName("CompileDate");
  if (info.GetIncludeCompileDate()) {
    if (index >= 0) keys.SetValueFromIndex(index, info.GetCompileDate());
    else keys.Add("CompileDate=" + info.GetCompileDate());
  } else if (removeCompileDate && index >= 0) {
    // Reached only when the date is not to be included and the caller asked for removal. The .dof
    // save passes false and so keeps a "CompileDate" the container already has.
    keys.Delete(index);
  }
}

// An existing key is changed in place and keeps its position; a new one goes to the end.
void SetKeyLine(TStringList& keys, const std::string& name, const std::string& value) {
  int index = keys.IndexOfName(name);
  if (index >= 0) keys.SetValueFromIndex(index, value);
  else keys.Add(name + "=" + value);
}

// Product version: the container's, the file version when linked or empty.
std::string ProductVersionToSave(const IVersionInformation& info, const std::string& fileVersion) {
  std::string product = info.GetProductVersion();
  if (info.GetLinkFileAndProductVersion() || product.empty()) product = fileVersion;
  return product;
}

// Ties a stored name to its setter and getter, so loads and saves run over the same table and a
// new flag needs one row.
struct TFlag {
  const char* Name;
  void (IWritableVersionInformation::*Set)(bool);
  bool (IVersionInformation::*Get)() const;
};

// IncludeVerInfo must stay the first row: the .dof and older XML saves write it on their own, even
// for numbersOnly, and start their flag loops at index 1. A flag placed before it would never be
// saved there.
const TFlag kFlags[] = {
    {"IncludeVerInfo", &IWritableVersionInformation::SetIncludeVerInfo, &IVersionInformation::GetIncludeVerInfo},
    {"AutoIncBuild", &IWritableVersionInformation::SetAutoIncBuild, &IVersionInformation::GetAutoIncBuild},
    {"Debug", &IWritableVersionInformation::SetIsDebugFlag, &IVersionInformation::GetIsDebugFlag},
    {"PreRelease", &IWritableVersionInformation::SetIsPreReleaseFlag, &IVersionInformation::GetIsPreReleaseFlag},
    {"Special", &IWritableVersionInformation::SetIsSpecialFlag, &IVersionInformation::GetIsSpecialFlag},
    {"Private", &IWritableVersionInformation::SetIsPrivateFlag, &IVersionInformation::GetIsPrivateFlag},
    {"DLL", &IWritableVersionInformation::SetIsDLLFileType, &IVersionInformation::GetIsDLLFileType},
};

// Reads the numbers, and unless numbersOnly the flags, locale and code page, through the accessors.
template <class ReadInt, class ReadBool>
void ReadValues(IWritableVersionInformation& info, bool numbersOnly, const ReadInt& readInt, const ReadBool& readBool) {
  info.SetMajorVersion(readInt("MajorVer", 1));
  info.SetMinorVersion(readInt("MinorVer", 0));
  info.SetReleaseVersion(readInt("Release", 0));
  info.SetBuildVersion(readInt("Build", 0));
  // After this return the container's flags, IncludeVerInfo among them, its locale and its code
  // page keep their former values.
  if (numbersOnly) return;
  for (const auto& f : kFlags) (info.*f.Set)(readBool(f.Name, false));
  info.SetLocale(readInt("Locale", 3081));
  info.SetCodePage(readInt("CodePage", 1252));
}

} // namespace

TKWBaseVersionInfoFiler::TKWBaseVersionInfoFiler(TCompilerVersion version, TExpandExpressionProc expand,
                                                 std::string configName, std::string platform)
    : FExpandProc(std::move(expand)), FCompilerVersion(version), FPlatform(std::move(platform)),
      FConfigName(std::move(configName)) {
  // Tests the member because the parameter has been moved from by now. The check exists only in
  // builds with assertions enabled.
  assert(FExpandProc && "KWDelphiVersionInfoFiler: an expansion routine is required");
}

// ---- .dof -----------------------------------------------------------------------------------------

bool TKWDOFVersionInfoFiler::LoadVersionInfo(const std::string& projectFile, IWritableVersionInformation& info,
                                             std::string& errorMsg, bool numbersOnly) {
  std::string file = WithExtension(projectFile, ".dof");
  if (!fs::exists(file)) {
    errorMsg = "Error loading version numbers from dof file\r\nSettings file does not exist : " + file;
    return false;
  }
  try {
    // Reading stays inside the try, so a failure becomes errorMsg and false. Values set before the
    // failure remain in the container, which may then be partly loaded.
    TOrvelIniFile ini(file);
    ReadValues(
        info, numbersOnly, [&](const char* n, int d) { return ini.ReadInteger("Version Info", n, d); },
        [&](const char* n, bool d) { return ini.ReadBool("Version Info", n, d); });
    if (!numbersOnly) {
      TStringList keys;
      // The whole section is taken as "name=value" lines, so keys with unfamiliar names are loaded
      // as well.
      ini.ReadSectionValues("Version Info Keys", keys);
      info.SetVersionInfoKeys(keys.Text());
    }
    return true;
  } catch (const std::exception& e) {
    errorMsg = std::string("Error loading version numbers from dof file : ") + e.what();
    return false;
  }
}

bool TKWDOFVersionInfoFiler::SaveVersionInfo(const std::string& projectFile, IVersionInformation& info,
                                             std::string&, bool numbersOnly) {
  // Nothing is caught here: an error while writing reaches the caller as an exception instead of
  // through errorMsg, unlike the write step of the XML saves.
  TOrvelIniFile ini(WithExtension(projectFile, ".dof"));
  ini.WriteBool("Version Info", "IncludeVerInfo", info.GetIncludeVerInfo());
  ini.WriteInteger("Version Info", "MajorVer", info.GetMajorVersion());
  ini.WriteInteger("Version Info", "MinorVer", info.GetMinorVersion());
  ini.WriteInteger("Version Info", "Release", info.GetReleaseVersion());
  ini.WriteInteger("Version Info", "Build", info.GetBuildVersion());
  if (info.GetAutoUpdateFileVersionString()) ini.WriteString("Version Info Keys", "FileVersion", VersionText(info));
  if (!numbersOnly) {
    // Starts at 1 because IncludeVerInfo, row 0, is already written above.
    for (size_t i = 1; i < std::size(kFlags); ++i) ini.WriteBool("Version Info", kFlags[i].Name, (info.*kFlags[i].Get)());
    // Without the erase, keys since removed from the container would stay in the file.
    ini.EraseSection("Version Info Keys");
    TStringList keys;
    KeysToSave(info, keys, false);
    for (int i = 0; i < keys.Count(); ++i)
      ini.WriteString("Version Info Keys", keys.Names(i), Expand(keys.Values(keys.Names(i))));
    ini.WriteInteger("Version Info", "Locale", info.GetLocale());
    ini.WriteInteger("Version Info", "CodePage", info.GetCodePage());
  }
  return true;
}

// ---- The older XML formats ------------------------------------------------------------------------

void TKWXMLVersionInfoFiler::Templates(std::string& value, std::string& section, std::string& keys,
                                       std::string& keysSection) const {
  // For Delphi2006 the value template, filled with the section and "MajorVer", gives
  // /BorlandProject/Delphi.Personality/VersionInfo/VersionInfo[@Name="MajorVer"]. The four results
  // belong together: section and keysSection carry the "def:" prefix exactly when the last steps
  // of base do.
  std::string base;
  if (FCompilerVersion == Delphi2005 || FCompilerVersion == Delphi2006) {
    base = "/BorlandProject/Delphi.Personality/";
    section = "VersionInfo/VersionInfo";
    keysSection = "VersionInfoKeys/VersionInfoKeys";
  } else if (FCompilerVersion == Delphi2007 && FUseAltXPath) {
    // Here the inner BorlandProject and everything below it are outside the namespace, so only the
    // outer steps are prefixed. The choice depends on FUseAltXPath, which LoadDocument sets, so
    // templates fetched before loading could be the wrong ones.
    base = "/def:Project/def:ProjectExtensions/def:BorlandProject/BorlandProject/Delphi.Personality/";
    section = "VersionInfo/VersionInfo";
    keysSection = "VersionInfoKeys/VersionInfoKeys";
  } else if (FCompilerVersion == Delphi2007) {
    base = "/def:Project/def:ProjectExtensions/def:BorlandProject/def:BorlandProject/def:Delphi.Personality/";
    section = "def:VersionInfo/def:VersionInfo";
    keysSection = "def:VersionInfoKeys/def:VersionInfoKeys";
  } else if (VersionIn(FCompilerVersion, Delphi2009, DelphiXE)) {
    base = "/def:Project/def:ProjectExtensions/def:BorlandProject/def:Delphi.Personality/";
    section = "def:VersionInfo/def:VersionInfo";
    keysSection = "def:VersionInfoKeys/def:VersionInfoKeys";
  } else {
    // Versions from DelphiXE2 on end here too, so the XE2 filer, though derived from this class,
    // must not use the Get and Update helpers below. Load and save call this outside a try, so the
    // exception reaches their caller.
    throw Exception("Invalid delphi version");
  }
  // The value template takes a section and then a name; the keys template takes just a section,
  // since the key list is read as a whole.
  value = base + "%s[@Name=\"%s\"]";
  keys = base + "%s";
}

// A missing file and a parser error both end as false with errorMsg set, so callers need no try
// around it.
bool TKWXMLVersionInfoFiler::LoadDocument(const std::string& fileName, std::string& errorMsg) {
  if (!fs::exists(fileName)) {
    errorMsg = "File does not exist : " + fileName;
    return false;
  }
  try {
    FXMLDoc = LoadXMLDocument(fileName, "Error loading dproj file : ", false);
    return true;
  } catch (const std::exception& e) {
    errorMsg = e.what();
    return false;
  }
}

bool TKWDProjVersionInfoFiler::LoadDocument(const std::string& fileName, std::string& errorMsg) {
  // The base version has to succeed first, as the properties below are set on the document it
  // creates.
  if (!TKWXMLVersionInfoFiler::LoadDocument(fileName, errorMsg)) return false;
  FXMLDoc->setProperty("SelectionLanguage", Variant(std::string("XPath")));
  // Binds the "def" prefix used in the templates to the MSBuild namespace. XPath matches
  // unprefixed names only to elements without a namespace, so without this binding the project's
  // elements would not be found.
  FXMLDoc->setProperty("SelectionNamespaces", Variant(std::string("xmlns:def='") + kMSBuildNamespace + "'"));
  // Delphi 2007 projects come in two shapes, told apart by whether the inner BorlandProject is in
  // the namespace. The query uses "def:" itself and must follow the namespace setting; a project
  // without that element also counts as the alternative shape.
  if (FCompilerVersion == Delphi2007)
    FUseAltXPath = !FXMLDoc->selectSingleNode("/def:Project/def:ProjectExtensions/def:BorlandProject/def:BorlandProject");
  return true;
}

// The templates are rebuilt on each call, so the path follows the current FUseAltXPath. Only the
// value template is used; the section comes from the caller, which lets the same helper serve the
// settings and the keys.
bool TKWXMLVersionInfoFiler::GetBoolValue(const std::string& section, const std::string& name, bool def) {
  std::string v, s, k, ks;
  Templates(v, s, k, ks);
  return GetBooleanNodeValue(FXMLDoc, GetXPath(v, section, name), def);
}

int TKWXMLVersionInfoFiler::GetIntValue(const std::string& section, const std::string& name, int def) {
  std::string v, s, k, ks;
  Templates(v, s, k, ks);
  return GetIntNodeValue(FXMLDoc, GetXPath(v, section, name), def);
}

std::string TKWXMLVersionInfoFiler::GetStringValue(const std::string& section, const std::string& name,
                                                   const std::string& def) {
  std::string v, s, k, ks;
  Templates(v, s, k, ks);
  return GetStringNodeValue(FXMLDoc, GetXPath(v, section, name), def);
}

void TKWXMLVersionInfoFiler::UpdateIntValue(const std::string& section, const std::string& name, int value) {
  std::string v, s, k, ks;
  Templates(v, s, k, ks);
  UpdateIntNode(FXMLDoc, v, section, name, value);
}

void TKWXMLVersionInfoFiler::UpdateBoolValue(const std::string& section, const std::string& name, bool value) {
  std::string v, s, k, ks;
  Templates(v, s, k, ks);
  UpdateBoolNode(FXMLDoc, v, section, name, value, false);
}

void TKWXMLVersionInfoFiler::UpdateStringValue(const std::string& section, const std::string& name,
                                               const std::string& value) {
  std::string v, s, k, ks;
  Templates(v, s, k, ks);
  UpdateStringNode(FXMLDoc, v, section, name, value);
}

bool TKWXMLVersionInfoFiler::LoadVersionInfo(const std::string& projectFile, IWritableVersionInformation& info,
                                             std::string& errorMsg, bool numbersOnly) {
  // Extension() and the virtual LoadDocument are what distinguish the two older XML formats here;
  // the reading itself is shared.
  std::string file = WithExtension(projectFile, Extension());
  if (!fs::exists(file)) {
    errorMsg = "Error loading Version numbers from settings file.\r\nSettings File does not exist : " + file;
    return false;
  }
  if (!LoadDocument(file, errorMsg)) return false;
  std::string v, section, keysTemplate, keysSection;
  // Comes after LoadDocument because the result depends on the shape of the loaded document.
  Templates(v, section, keysTemplate, keysSection);
  ReadValues(
      info, numbersOnly, [&](const char* n, int d) { return GetIntValue(section, n, d); },
      [&](const char* n, bool d) { return GetBoolValue(section, n, d); });
  if (!numbersOnly) {
    TStringList keys;
    // Replaces the container's keys as one text, so keys it held before don't survive a full load.
    GetStringListNodeValue(FXMLDoc, FillPath(keysTemplate, {keysSection}), keys);
    info.SetVersionInfoKeys(keys.Text());
  }
  return true;
}

bool TKWXMLVersionInfoFiler::SaveVersionInfo(const std::string& projectFile, IVersionInformation& info,
                                             std::string& errorMsg, bool numbersOnly) {
  // Decides the differences between the formats below: the message for a missing file, how the
  // version keys are merged, and how the document is written.
  bool dproj = std::string(Extension()) == ".dproj";
  std::string file = WithExtension(projectFile, Extension());
  if (!fs::exists(file)) {
    if (dproj) errorMsg = "File does not exist : " + file;
    return false;
  }
  // Loads the file afresh rather than reusing a document from an earlier load, so edits made to
  // the file in between are kept.
  if (!LoadDocument(file, errorMsg)) return false;
  std::string v, section, keysTemplate, keysSection;
  Templates(v, section, keysTemplate, keysSection);
  // Written even for numbersOnly, which is why the flag loop below starts at the second row.
  UpdateBoolValue(section, "IncludeVerInfo", info.GetIncludeVerInfo());
  UpdateIntValue(section, "MajorVer", info.GetMajorVersion());
  UpdateIntValue(section, "MinorVer", info.GetMinorVersion());
  UpdateIntValue(section, "Release", info.GetReleaseVersion());
  UpdateIntValue(section, "Build", info.GetBuildVersion());
  if (!dproj && info.GetAutoUpdateFileVersionString()) UpdateStringValue(keysSection, "FileVersion", VersionText(info));
  if (!numbersOnly) {
    for (size_t i = 1; i < std::size(kFlags); ++i) UpdateBoolValue(section, kFlags[i].Name, (info.*kFlags[i].Get)());
    TStringList keys;
    // Passing true drops "CompileDate" from the list when it is not to be included, so the loop
    // below doesn't write it.
    KeysToSave(info, keys, true);
    if (dproj) {
      // The versions are merged into the list before it is written, so they replace the
      // container's own lines and pass through Expand like any other key.
      if (info.GetAutoUpdateFileVersionString()) SetKeyLine(keys, "FileVersion", VersionText(info));
      if (info.GetAutoUpdateProductVersionString())
        SetKeyLine(keys, "ProductVersion", ProductVersionToSave(info, VersionText(info)));
    }
    for (int i = 0; i < keys.Count(); ++i)
      UpdateStringValue(keysSection, keys.Names(i), Expand(keys.ValueFromIndex(i)));
    UpdateIntValue(section, "Locale", info.GetLocale());
    // With numbersOnly the key list is never built, so the file version is the one key updated,
    // keeping it in step with the numbers just written.
    UpdateIntValue(section, "CodePage", info.GetCodePage());
  } else if (dproj && info.GetAutoUpdateFileVersionString()) {
    UpdateStringValue(keysSection, "FileVersion", VersionText(info));
  }
  try {
    // Until this point the changes exist only in memory, so an earlier failure leaves the file
    // untouched.
    if (dproj) WriteDocumentToFile(FXMLDoc, file, "UTF-8");
    else FXMLDoc->save(file);
    return true;
  } catch (const std::exception& e) {
    errorMsg = std::string("Error saving changes to settings file : ") + e.what();
    return false;
  }
}

// ---- .dproj from DelphiXE2 ------------------------------------------------------------------------

TKWDProjVersionInfoFilerXE2::TKWDProjVersionInfoFilerXE2(TCompilerVersion version, TExpandExpressionProc expand,
                                                         std::string configName, std::string platform)
    : TKWDProjVersionInfoFiler(version, std::move(expand), std::move(configName), platform),
      FSettingsLoader(std::make_unique<TKWCodeGearSettingsLoader>(platform)) {}

// Shared first step of load and save: it leaves the document in FXMLDoc and returns the key naming
// one configuration and platform. A configuration key "Cfg_2" with platform "Win32" gives
// "Cfg_2_Win32".
bool TKWDProjVersionInfoFilerXE2::Open(const std::string& projectFile, std::string& errorMsg, std::string& key) {
  std::string file = WithExtension(projectFile, ".dproj");
  if (!fs::exists(file)) {
    errorMsg = "Error loading Version numbers from settings file.\r\nSettings File does not exist : " + file;
    return false;
  }
  if (!LoadDocument(file, errorMsg)) return false;
  // The configurations must be read from this document before a name can be looked up among them
  // in the next statement.
  FSettingsLoader->LoadConfigs(FXMLDoc);
  key = FSettingsLoader->GetConfigKeyFromName(ConfigName()) + "_" + FPlatform;
  return true;
}

bool TKWDProjVersionInfoFilerXE2::LoadVersionInfo(const std::string& projectFile, IWritableVersionInformation& info,
                                                  std::string& errorMsg, bool numbersOnly) {
  std::string key;
  if (!Open(projectFile, errorMsg, key)) return false;
  auto& r = *FSettingsLoader;
  // Same reading as for the older formats, except that the accessors go through the settings
  // loader, which receives the "VerInfo_" prefix and the key along with each name.
  ReadValues(
      info, numbersOnly, [&](const char* n, int d) { return r.GetCGIntNodeValue(FXMLDoc, "VerInfo_", key, n, d); },
      [&](const char* n, bool d) { return r.GetCGBooleanNodeValue(FXMLDoc, "VerInfo_", key, n, d); });
  if (!numbersOnly) {
    TStringList keys;
    // Strict splitting keeps blanks inside an item, so "FileDescription=My Tool" remains one key;
    // otherwise the blank would divide it in two.
    SplitDelimited(r.GetCGStringNodeValue(FXMLDoc, "VerInfo_", key, "Keys", kDefaultXE2Keys), keys, true);
    info.SetVersionInfoKeys(keys.Text());
  }
  return true;
}

bool TKWDProjVersionInfoFilerXE2::SaveVersionInfo(const std::string& projectFile, IVersionInformation& info,
                                                  std::string& errorMsg, bool numbersOnly) {
  std::string key;
  if (!Open(projectFile, errorMsg, key)) return false;
  auto& w = *FSettingsLoader;
  w.SetCGIntNodeValue(FXMLDoc, "VerInfo_", key, "MajorVer", info.GetMajorVersion());
  w.SetCGIntNodeValue(FXMLDoc, "VerInfo_", key, "MinorVer", info.GetMinorVersion());
  w.SetCGIntNodeValue(FXMLDoc, "VerInfo_", key, "Release", info.GetReleaseVersion());
  w.SetCGIntNodeValue(FXMLDoc, "VerInfo_", key, "Build", info.GetBuildVersion());
  if (!numbersOnly) {
    // Runs over the whole table, IncludeVerInfo included, so here a numbersOnly save leaves that
    // flag alone, whereas the older formats write it.
    for (const auto& f : kFlags) w.SetCGBooleanNodeValue(FXMLDoc, "VerInfo_", key, f.Name, (info.*f.Get)());
    w.SetCGIntNodeValue(FXMLDoc, "VerInfo_", key, "Locale", info.GetLocale());
    w.SetCGIntNodeValue(FXMLDoc, "VerInfo_", key, "CodePage", info.GetCodePage());
    TStringList keys;
    KeysToSave(info, keys, true);
    // Takes the container's own file version text instead of composing it from the four numbers,
    // and the same text serves as the fallback for the product version.
    std::string fileVersion = info.GetFileVersionString();
    if (info.GetAutoUpdateFileVersionString()) SetKeyLine(keys, "FileVersion", fileVersion);
    if (info.GetAutoUpdateProductVersionString())
      SetKeyLine(keys, "ProductVersion", ProductVersionToSave(info, fileVersion));
    // JoinDelimited puts quotes around an item with a blank, as in "FileDescription=My Tool"; they
    // are removed because the stored form is a plain ";" list that the load splits strictly.
    // Quotes that belong to a value are removed with them.
    std::string text = StringReplace(JoinDelimited(keys), "\"", "", TReplaceFlags{rfReplaceAll});
    w.SetCGNodeStringValue(FXMLDoc, "VerInfo_", key, "Keys", text);
  }
  try {
    // The single write of the save; an exception from it is turned into errorMsg and false.
    WriteDocumentToFile(FXMLDoc, WithExtension(projectFile, ".dproj"), "UTF-8");
    return true;
  } catch (const std::exception& e) {
    errorMsg = std::string("Error saving changes to settings file : ") + e.what();
    return false;
  }
}

// The tests run in ordinal order and each relies on those before it: the Delphi2006 test would
// also accept the C++Builder versions if they had not been handled. For those the result is null,
// which the caller has to check before use.
std::shared_ptr<IKWDelphiVersionInfoFiler> CreateVersionInfoFiler(TCompilerVersion version,
                                                                  const std::string& platformName,
                                                                  const std::string& configName,
                                                                  TExpandExpressionProc expand) {
  if (version <= Delphi7) return std::make_shared<TKWDOFVersionInfoFiler>(version, expand, configName, platformName);
  if (VersionIn(version, BCB3, BCB7)) return nullptr;
  if (version <= Delphi2006)
    return std::make_shared<TKWBDSProjVersionInfoFiler>(version, expand, configName, platformName);
  if (version <= DelphiXE) return std::make_shared<TKWDProjVersionInfoFiler>(version, expand, configName, platformName);
  return std::make_shared<TKWDProjVersionInfoFilerXE2>(version, expand, configName, platformName);
}

} // namespace Orvel
