/*
 * Reads and writes per-configuration settings in MSBuild project files, where each configuration
 * key has its own PropertyGroup and inherits from a parent key. LoadProjectSettingsFile parses the
 * file and fills the name, key and parent lists, which the later lookups depend on. The typed
 * getters walk from a key up through its parents, while HasNode and the setters touch only the
 * key's own group. The Delphi loader adds parent tables per platform and copies the values found
 * into an IDelphiCompilerOptions. Its public loaders return false when there is nothing to read
 * and also when an exception is caught, whose text then goes to errorMsg.
 */
#include "Packages/KWDelphiW32/KWCodeGearSettingsLoader.h"

#include <filesystem>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Strings.h"
#include "Packages/KWDelphiW32/KWDelphiUtils.h"
#include "Packages/KWDelphiW32/KWDelphiXMLUtils.h"
#include "Packages/KWDelphiW32/Orvel.Delphi.NamespacePrefix.h"

namespace Orvel {

namespace {

// The places are filled with key, prefix and name in that order. For Cfg_1, DCC_ and Define the
// path ends in PropertyGroup[@Condition="'$(Cfg_1)'!=''"]/def:DCC_Define.
const char* const kValuePath = "/def:Project/def:PropertyGroup[@Condition=\"'$(%s)'!=''\"]/def:%s%s";
const char* const kGroupPath = "/def:Project/def:PropertyGroup[@Condition=\"'$(%s)'!=''\"]";

// Must spell the condition exactly as the two paths above do, or a group created with it would not
// be found again.
std::string GroupCondition(const std::string& key) { return "'$(" + key + ")'!=''"; }

bool Seen(const std::vector<std::string>& seen, const std::string& key) {
  for (const auto& k : seen)
    if (SameText(k, key)) return true;
  return false;
}

// A missing child and an empty one both give an empty string.
std::string ChildText(const std::shared_ptr<IXMLDOMNode>& node, const std::string& path) {
  auto child = node->selectSingleNode(path);
  return child ? child->text() : std::string();
}

// present tells a missing attribute from an empty one.
std::string Attribute(const std::shared_ptr<IXMLDOMNode>& node, const std::string& name, bool& present) {
  auto element = std::dynamic_pointer_cast<IXMLDOMElement>(node);
  auto attr = element ? element->getAttributeNode(name) : nullptr;
  present = attr != nullptr;
  return attr ? attr->value() : std::string();
}

} // namespace

// ---- The configuration reader ---------------------------------------------------------------------

std::shared_ptr<IXMLDOMDocument2> TKWCodeGearSettingsLoader::LoadProjectSettingsFile(const std::string& projectFile) {
  // The settings file is the project file with its extension replaced. When it does not exist the
  // result is null, which callers treat as "nothing to load" and not as an error.
  std::string file = std::filesystem::path(projectFile).replace_extension(GetFileExt()).string();
  if (!std::filesystem::exists(file)) return nullptr;
  auto doc = LoadXMLDocument(file, "Error loading settings file : ", true);
  LoadConfigs(doc);
  return doc;
}

// Fills FConfigKeys with name=key and FConfigParents with key=parent. A configuration Release with
// key Cfg_1 and parent Base gives Release=Cfg_1, Cfg_1=Base and, for each suffix, lines such as
// Cfg_1_Win32=Base_Win32.
void TKWCodeGearSettingsLoader::LoadConfigs(const std::shared_ptr<IXMLDOMNode>& doc) {
  auto configs = doc->selectNodes("/def:Project/def:ItemGroup/def:BuildConfiguration");
  for (int i = 0; configs && i < configs->length(); ++i) {
    auto config = configs->item(i);
    bool present;
    std::string name = Attribute(config, "Include", present);
    std::string key = ChildText(config, "def:Key");
    std::string parent = ChildText(config, "def:CfgParent");
    FConfigKeys.Add(name + "=" + key);
    FConfigParents.Add(key + "=" + parent);
    if (key != "Base" && !parent.empty())
      for (const char* suffix : {"_Win32", "_Win64", "_OSX32", "_Linux64", "_OSX64"})
        FConfigParents.Add(key + suffix + "=" + parent + suffix);
  }
}

std::string TKWCodeGearSettingsLoader::GetConfigKeyFromName(const std::string& configName) const {
  return FConfigKeys.Values(configName);
}

// Base ends the chain. A key missing from the list loses its platform suffix: with platform Win32,
// Base_Win32 leads to Base. A key without that suffix comes back unchanged, so a walk has to guard
// against a key that is its own parent.
std::string TKWCodeGearSettingsLoader::BaseConfigParent(const std::string& key) const {
  if (key == "Base") return {};
  std::string parent = FConfigParents.Values(key);
  if (parent.empty() && !FCurrentPlatform.empty())
    parent = StringReplace(key, "_" + FCurrentPlatform, "", TReplaceFlags{rfIgnoreCase});
  return parent;
}

std::string TKWCodeGearSettingsLoader::GetConfigParent(const std::string& key) { return BaseConfigParent(key); }

// Takes one step up and ends the walk with an empty string when there is no parent or the parent
// was already visited. The key is recorded before the test, so a key that is its own parent stops
// at once instead of looping.
std::string TKWCodeGearSettingsLoader::ParentOnWalk(const std::string& key, std::vector<std::string>& seen) {
  seen.push_back(key);
  std::string parent = GetConfigParent(key);
  return parent.empty() || Seen(seen, parent) ? std::string() : parent;
}

// Looks in the key's own group only, without inheritance.
std::shared_ptr<IXMLDOMNode> TKWCodeGearSettingsLoader::OwnElement(const std::shared_ptr<IXMLDOMNode>& doc,
                                                                   const std::string& prefix, const std::string& key,
                                                                   const std::string& name) const {
  return SelectElement(doc, FillPath(kValuePath, {key, prefix, name}));
}

// The nearest element wins, even one with empty text; parents are asked only while no element is
// found.
std::shared_ptr<IXMLDOMNode> TKWCodeGearSettingsLoader::FindUpChain(const std::shared_ptr<IXMLDOMNode>& doc,
                                                                    const std::string& prefix, const std::string& key,
                                                                    const std::string& name) {
  std::vector<std::string> seen;
  for (std::string k = key; !k.empty(); k = ParentOnWalk(k, seen))
    if (auto element = OwnElement(doc, prefix, k, name)) return element;
  return nullptr;
}

// def applies only when no key on the chain has the element.
bool TKWCodeGearSettingsLoader::GetCGBooleanNodeValue(const std::shared_ptr<IXMLDOMNode>& doc, const std::string& prefix,
                                                      const std::string& key, const std::string& name, bool def) {
  auto element = FindUpChain(doc, prefix, key, name);
  return element ? XMLTextIsTrue(element->text()) : def;
}

TCodeGearTriState TKWCodeGearSettingsLoader::GetCGTriStateNodeValue(const std::shared_ptr<IXMLDOMNode>& doc,
                                                                    const std::string& prefix, const std::string& key,
                                                                    const std::string& name, TCodeGearTriState def) {
  auto element = FindUpChain(doc, prefix, key, name);
  if (!element) return def;
  std::string text = LowerCase(element->text());
  if (text == "1" || text == "true") return wsTrue;
  if (text == "error") return wsError;
  // Any other text, an empty one included, counts as false and not as def.
  return wsFalse;
}

int TKWCodeGearSettingsLoader::GetCGIntNodeValue(const std::shared_ptr<IXMLDOMNode>& doc, const std::string& prefix,
                                                 const std::string& key, const std::string& name, int def) {
  auto element = FindUpChain(doc, prefix, key, name);
  int value;
  // Text that is no integer gives def; the walk does not go on to a parent that may hold a valid
  // number.
  return element && TryStrToInt(element->text(), value) ? value : def;
}

// Text that contains a reference to its own property extends the parent's value, and text without
// one replaces it. With A in Base and DEBUG;$(DCC_Define) in Cfg_1, the reference is removed, the
// inherited A; is put in front, and the final semicolon is dropped: A;DEBUG. The inherited part
// comes first wherever the reference stood.
std::string TKWCodeGearSettingsLoader::ReadString(const std::shared_ptr<IXMLDOMNode>& doc, const std::string& prefix,
                                                  const std::string& key, const std::string& name,
                                                  const std::string& def, std::vector<std::string>& seen) {
  const std::string self = "$(" + prefix + name + ")";
  std::string result;
  // A key without the element inherits just like one that refers to itself.
  bool consult = true;
  if (auto element = OwnElement(doc, prefix, key, name)) {
    result = element->text();
    consult = result.find(self) != std::string::npos;
  }
  if (consult) {
    result = StringReplace(result, self, "", TReplaceFlags{rfIgnoreCase});
    std::string parent = ParentOnWalk(key, seen);
    if (!parent.empty()) {
      // def travels up as well, so when the top of the chain has no value the default is what gets
      // inherited and extended. The shared seen list ends the recursion on circular parents.
      std::string inherited = ReadString(doc, prefix, parent, name, def, seen);
      if (!inherited.empty() && inherited.back() != ';') inherited += ";";
      result = inherited + result;
    } else {
      result = StringReplace(result, self, "", TReplaceFlags{rfIgnoreCase});
    }
  }
  // An element with empty text and no reference gives def here, not the parent's value.
  if (result.empty()) result = def;
  // Drops one closing semicolon, so a default that ends in one is returned without it.
  if (!result.empty() && result.back() == ';') result.pop_back();
  return result;
}

std::string TKWCodeGearSettingsLoader::GetCGStringNodeValue(const std::shared_ptr<IXMLDOMNode>& doc,
                                                            const std::string& prefix, const std::string& key,
                                                            const std::string& name, const std::string& def) {
  // The visited keys belong to one lookup; a list kept between calls would cut later walks short.
  std::vector<std::string> seen;
  return ReadString(doc, prefix, key, name, def, seen);
}

// Tells whether the key itself sets the value; an inherited one does not count.
bool TKWCodeGearSettingsLoader::HasNode(const std::shared_ptr<IXMLDOMNode>& doc, const std::string& prefix,
                                        const std::string& key, const std::string& name) {
  return OwnElement(doc, prefix, key, name) != nullptr;
}

// Adds the key's PropertyGroup at the end of the project when it is missing; a second call changes
// nothing.
void TKWCodeGearSettingsLoader::EnsureConfigNode(const std::shared_ptr<IXMLDOMNode>& doc, const std::string& key) {
  if (SelectElement(doc, FillPath(kGroupPath, {key}))) return;
  auto document = std::dynamic_pointer_cast<IXMLDOMDocument>(doc);
  // doc may be the document or a node inside it. A document has no owner document, so the cast has
  // to be tried first.
  if (!document) document = doc->ownerDocument();
  // Without the MSBuild namespace the def: paths would not match the new group.
  auto group = std::dynamic_pointer_cast<IXMLDOMElement>(document->createNode(NODE_ELEMENT, "PropertyGroup", kMSBuildNamespace));
  group->setAttribute("Condition", Variant(GroupCondition(key)));
  document->documentElement()->appendChild(group);
}

// Writes to the key's own group, so a parent's value is overridden and stays as it was. Only the
// document in memory changes.
bool TKWCodeGearSettingsLoader::SetCGNodeStringValue(const std::shared_ptr<IXMLDOMNode>& doc, const std::string& prefix,
                                                     const std::string& key, const std::string& name,
                                                     const std::string& value) {
  EnsureConfigNode(doc, key);
  auto group = SelectElement(doc, FillPath(kGroupPath, {key}));
  if (!group) return false;
  // An existing element is reused, so setting a value twice does not leave two elements.
  if (auto element = OwnElement(doc, prefix, key, name)) {
    element->set_text(value);
    return true;
  }
  auto document = std::dynamic_pointer_cast<IXMLDOMDocument>(doc);
  if (!document) document = doc->ownerDocument();
  auto element = document->createNode(NODE_ELEMENT, prefix + name, kMSBuildNamespace);
  element->set_text(value);
  group->appendChild(element);
  return true;
}

bool TKWCodeGearSettingsLoader::SetCGBooleanNodeValue(const std::shared_ptr<IXMLDOMNode>& doc, const std::string& prefix,
                                                      const std::string& key, const std::string& name, bool value) {
  return SetCGNodeStringValue(doc, prefix, key, name, value ? "True" : "False");
}

bool TKWCodeGearSettingsLoader::SetCGIntNodeValue(const std::shared_ptr<IXMLDOMNode>& doc, const std::string& prefix,
                                                  const std::string& key, const std::string& name, int value) {
  return SetCGNodeStringValue(doc, prefix, key, name, IntToStr(value));
}

// ---- The Delphi 2009+ loader ----------------------------------------------------------------------

TKWCodeGearDelphiSettingsLoader::TKWCodeGearDelphiSettingsLoader(TCompilerVersion version) {
  FCompilerVersion = version;
}

// Once a platform is set, only its table is consulted. BuildPlatformConfigParents has to run
// first, since without a table every key is without a parent and inherits nothing.
std::string TKWCodeGearDelphiSettingsLoader::GetConfigParent(const std::string& key) {
  if (FCurrentPlatform.empty()) return BaseConfigParent(key);
  for (const auto& [name, table] : FPlatforms)
    if (SameText(name, FCurrentPlatform)) return table->Values(key);
  return {};
}

// Builds a chain that alternates between platform and plain keys. For Cfg_1 with parent Base on
// Win32 the walk goes Cfg_1_Win32, Cfg_1, Base_Win32, Base, so a platform value overrides the
// plain one of the same configuration. It reads FConfigKeys, so the project must be loaded before.
void TKWCodeGearDelphiSettingsLoader::BuildPlatformConfigParents(const std::string& p) {
  // A platform that already has a table keeps it.
  for (const auto& entry : FPlatforms)
    if (entry.first == p) return;
  auto table = std::make_shared<TStringList>();
  for (int i = 0; i < FConfigKeys.Count(); ++i) {
    std::string k = FConfigKeys.ValueFromIndex(i);
    std::string r = BaseConfigParent(k);
    table->Add(k + "_" + p + "=" + k);
    if (!r.empty()) {
      table->Add(k + "=" + r + "_" + p);
      table->Add(r + "_" + p + "=" + r);
    }
  }
  FPlatforms.emplace_back(p, table);
}

// Keeps the first spelling of each prefix and the order of the list, ignoring case: of System, Vcl
// and system the first two remain.
std::string TKWCodeGearDelphiSettingsLoader::DeDupeNamespacePrefixes(const std::string& text) {
  TStringList items, kept;
  SplitDelimited(text, items);
  for (int i = 0; i < items.Count(); ++i) {
    bool found = false;
    for (int j = 0; j < kept.Count() && !found; ++j) found = SameText(kept[j], items[i]);
    if (!found) kept.Add(items[i]);
  }
  return JoinDelimited(kept);
}

// Replaces the warnings in the options with those that differ from their default state, so a
// project that changes none yields an empty list.
bool TKWCodeGearDelphiSettingsLoader::LoadWarningsFromCGProj(const std::shared_ptr<IXMLDOMNode>& doc,
                                                             const std::string& key, IDelphiCompilerOptions& o) {
  o.ClearCompilerWarnings();
  int count = 0;
  const auto* rows = DelphiWarnings(count);
  for (int row = 1; row <= count; ++row) {
    // Rows are counted from 1 and identify warnings by their position in the DelphiWarnings table,
    // so inserting or moving a row there means adjusting these numbers and the test for row 2
    // below.
    bool offByDefault = (row >= 48 && row <= 50) || (row >= 67 && row <= 72) || row == 75 || row == 77 || row == 78 ||
                        row == 80;
    TCodeGearTriState def = offByDefault ? wsFalse : wsTrue;
    TCodeGearTriState value = GetCGTriStateNodeValue(doc, "DCC_", key, rows[row - 1].Name, def);
    // value is the inherited result, so a configuration that sets a warning back to its default
    // adds no entry.
    if (value == def) continue;
    if (row == 2 && value == wsError) continue;
    o.AddCompilerWarning(PrefixFromTriState(value) + rows[row - 1].Name + "=" + IntToStr(value));
  }
  return true;
}

// Loads the groups chosen in settings into o. When the settings file does not exist the result is
// false and errorMsg keeps its old text. When an exception interrupts the reading, o keeps what
// was set up to that point.
bool TKWCodeGearDelphiSettingsLoader::LoadSettings(const std::string& projectFile, TKWUseProjectSettings settings,
                                                   const std::string& configName, const std::string& platformName,
                                                   IDelphiCompilerOptions& o, std::string& errorMsg) {
  std::shared_ptr<IXMLDOMDocument2> doc;
  try {
    doc = LoadProjectSettingsFile(projectFile);
  } catch (const std::exception& e) {
    errorMsg = e.what();
    return false;
  }
  if (!doc) return false;
  // Set before any value is read, because GetConfigParent chooses its table by it.
  FCurrentPlatform = platformName;
  std::string key = GetConfigKeyFromName(configName);
  if (!platformName.empty()) {
    BuildPlatformConfigParents(platformName);
    // The reads start at the platform's key, such as Cfg_1_Win32, and reach the plain key through
    // the table just built.
    key += "_" + platformName;
  }
  errorMsg.clear();
  try {
    auto str = [&](const char* prefix, const char* name, const std::string& def) {
      return GetCGStringNodeValue(doc, prefix, key, name, def);
    };
    auto flag = [&](const char* name, bool def) { return GetCGBooleanNodeValue(doc, "DCC_", key, name, def); };
    auto num = [&](const char* name, int def) { return GetCGIntNodeValue(doc, "DCC_", key, name, def); };
    if (FCompilerVersion >= DelphiXE2) {
      o.SetProjectIcon(str("", "Icon_MainIcon", "$(BDS)\\bin\\delphi_PROJECTICON.ico"));
      std::string styles = str("", "Custom_Styles", "");
      // VCL_Custom_Styles is asked only when Custom_Styles gives nothing.
      if (styles.empty()) styles = str("", "VCL_Custom_Styles", "");
      TStringList items, taken;
      SplitDelimited(styles, items);
      for (int i = 0; i < items.Count(); ++i) {
        size_t at = items[i].find("VCLSTYLE|");
        // 9 is the length of the marker, so X|VCLSTYLE|Y gives Y. Items without the marker are
        // dropped.
        if (at != std::string::npos) taken.Add(items[i].substr(at + 9));
      }
      o.SetCustomVCLStyles(JoinDelimited(taken));
    }
    // A starting value that also holds when the compiler group is not requested.
    o.SetWarningsLevel(wsTrue);
    if (HasSetting(settings, usCompiler)) {
      ApplyAlignment(num("Alignment", 8), o);
      o.SetBoolEval(flag("FullBooleanEvaluations", false));
      o.SetAssertions(flag("AssertionsAtRuntime", true));
      // From XE7 on the setting is read as a number, where anything above 0 means on; before that
      // it is a boolean.
      o.SetDebugInfo(FCompilerVersion >= DelphiXE7 ? num("DebugInformation", 2) > 0 : flag("DebugInformation", true));
      o.SetUseDebugDCU(flag("DebugDCUs", false));
      ReadDProjSwitches(o, flag, num);
      // A text that names no inlining mode keeps the previous value.
      int inlining = EnumInfoOf<TKWInlining>().ValueOf("in" + str("DCC_", "Inlining", "On"));
      if (inlining >= 0) o.SetInlining(static_cast<TKWInlining>(inlining));
      o.SetStringChecks(flag("StringChecks", true));
      o.SetShowHints(flag("Hints", true));
      o.SetShowWarnings(flag("Warnings", true));
      o.SetWarningsLevel(GetCGTriStateNodeValue(doc, "DCC_", key, "Warnings", wsTrue));
      o.SetUnitAliases(str("DCC_", "UnitAlias", "WinTypes=Windows;WinProcs=Windows;DbiTypes=BDE;DbiProcs=BDE;DbiErrs=BDE;"));
      o.SetNamespacePrefixes(str("DCC_", "Namespace", ""));
      std::string defaults;
      if (FCompilerVersion >= DelphiXE2) {
        static const std::pair<const char*, TPlatform> kIndexes[] = {{"Win32", Win32},   {"Win64", Win64},
                                                                    {"Win64x", Win64x}, {"OSX32", OSX32},
                                                                    {"OSX64", OSX64},   {"OSXARM64", OSXARM64},
                                                                    {"LINUX64", Linux64}};
        // An empty or unlisted platform name is treated as Win32.
        TPlatform platform = Win32;
        for (const auto& [name, value] : kIndexes)
          if (SameText(name, platformName)) platform = value;
        // Read from the whole project, not along the configuration chain.
        std::string framework = GetStringNodeValue(doc, "/def:Project/def:PropertyGroup/def:FrameworkType", "None");
        // A text that names no framework keeps the previous value.
        int fw = EnumInfoOf<TFrameWorkType>().ValueOf(framework);
        if (fw >= 0) o.SetFrameworkType(static_cast<TFrameWorkType>(fw));
        // The framework is taken back from o, so a value kept from before also decides the
        // defaults.
        defaults = TNamespacePrefix::GetNamespacePrefixes(FCompilerVersion, platform, o.GetFrameworkType());
      }
      std::string prefixes = o.GetNamespacePrefixes();
      if (!prefixes.empty()) prefixes += ";";
      // The project's own prefixes come first and the defaults after them, so on a duplicate the
      // project's spelling and position win. Below XE2 defaults is empty.
      o.SetNamespacePrefixes(DeDupeNamespacePrefixes(prefixes + defaults));
      o.SetGenerateDocumentation(flag("OutputXMLDocumentation", false));
      o.SetDefaultNamespace(str("DCC_", "DefaultNamespace", ""));
    }
    if (HasSetting(settings, usLinker)) {
      o.SetMapfile(num("MapFile", 0));
      DecodeCBuilderOutput(str("DCC_", "CBuilderOutput", ""), o);
      o.SetIncludeTD32(flag("DebugInfoInExe", false));
      o.SetExternalTD32(flag("DebugInfoInTds", false));
      o.SetIncludeRemoteSymbols(flag("RemoteDebug", false));
      o.SetMinStackSize(static_cast<uint32_t>(num("MinStackSize", 16384)));
      o.SetMaxStackSize(static_cast<uint32_t>(num("MaxStackSize", 1048576)));
      // The project holds the address as hexadecimal digits, and the $ makes the conversion read
      // them so: 00400000 becomes 4194304. Text that is not valid hexadecimal gives 0.
      o.SetImageBase(static_cast<uint32_t>(StrToIntDef("$" + str("DCC_", "ImageBase", "00400000"), 0)));
      o.SetExeDescription(str("DCC_", "Description", ""));
      o.SetConsoleApp(flag("ConsoleTarget", false));
    }
    if (HasSetting(settings, usDirectories)) {
      o.SetSearchPath(str("DCC_", "UnitSearchPath", ""));
      o.SetConditionals(str("DCC_", "Define", ""));
      o.SetOutputDir(str("DCC_", "ExeOutput", ""));
      o.SetUnitOutputDir(str("DCC_", "DcuOutput", ""));
      o.SetBPLOutputDir(str("DCC_", "BplOutput", ""));
      o.SetDCPOutputDir(str("DCC_", "DcpOutput", ""));
      o.SetOBJOutputDir(str("DCC_", "ObjOutput", ""));
      o.SetBPIOutputDir(str("DCC_", "BpiOutput", ""));
      o.SetHPPOutputDir(str("DCC_", "HppOutput", ""));
    }
    if (HasSetting(settings, usPackages)) {
      // This element has no DCC_ prefix, so the flag helper cannot read it. The list of packages
      // below does have the prefix and is named UsePackage, without the s.
      o.SetUsePackages(GetCGBooleanNodeValue(doc, "", key, "UsePackages", false));
      o.SetPackages(LowerCase(str("DCC_", "UsePackage", "")));
    }
    // Read whatever groups were requested, and from the whole project. A platform without an
    // element keeps its value in o.
    if (FCompilerVersion >= DelphiXE6)
      for (TPlatform p : {OSX32, Linux64, OSX64, OSXARM64}) {
        auto element = SelectElement(
            doc, "/def:Project/def:PropertyGroup/def:PlatformSDK[@Condition=\"'$(Platform)'=='" + PlatformToString(p) + "'\"]");
        if (element) o.SetPlatformSDK(p, element->text());
      }
    if (HasSetting(settings, usCompiler)) LoadWarningsFromCGProj(doc, key, o);
    return true;
  } catch (const std::exception& e) {
    errorMsg = e.what();
    return false;
  }
}

// Once the file is loaded, false with an empty errorMsg means that the project has no Kestrum
// element, and false with a text means an incomplete entry or an exception. When only the search
// element is missing, values already holds the first two lines.
bool TKWCodeGearDelphiSettingsLoader::LoadKestrumSettings(const std::string& projectFile, const std::string& platformName,
                                                          TStringList& values, std::string& errorMsg) {
  try {
    auto doc = LoadProjectSettingsFile(projectFile);
    if (!doc) return false;
    errorMsg.clear();
    auto kestrum = SelectElement(doc, "/def:Project/def:PropertyGroup/def:Kestrum");
    if (!kestrum) return false;
    // The cache and search elements must be in the same PropertyGroup as the Kestrum element.
    auto group = kestrum->parentNode();
    auto cache = SelectElement(group, "def:KestrumCache[@Condition != '']");
    if (!cache) {
      errorMsg = "KestrumCache element missing";
      return false;
    }
    values.Add("KestrumCache=" + cache->text());
    values.Add("Kestrum=" + kestrum->text());
    auto search = SelectElement(group, "def:KestrumSearch[@Condition=\"'$(Platform)'=='" + platformName + "'\"]");
    if (!search) {
      errorMsg = "KestrumSearch element missing";
      return false;
    }
    values.Add("KestrumSearch=" + search->text());
    return true;
  } catch (const std::exception& e) {
    errorMsg = e.what();
    return false;
  }
}

// Adds one resource script line per RcItem. Include res\a.png with id LOGO and type RCDATA gives
// LOGO RCDATA "res\\a.png". A project without such items still succeeds; errorMsg is written only
// when an exception is caught.
bool TKWCodeGearDelphiSettingsLoader::GetProjectResources(const std::string& projectFile, TStringList& resources,
                                                          std::string& errorMsg) {
  try {
    auto doc = LoadProjectSettingsFile(projectFile);
    if (!doc) return false;
    auto items = doc->selectNodes("/def:Project/def:ItemGroup/def:RcItem");
    for (int i = 0; items && i < items->length(); ++i) {
      auto item = items->item(i);
      bool present;
      std::string include = Attribute(item, "Include", present);
      auto id = item->selectSingleNode("def:ResourceId");
      auto type = item->selectSingleNode("def:ResourceType");
      // An item that lacks its path, id or type is skipped without a message.
      if (!present || !id || !type) continue;
      // The backslashes are doubled because a quoted string in a resource script treats a single
      // one as an escape.
      resources.Add(id->text() + " " + type->text() + " " +
                    DoubleQuoteString(StringReplace(include, "\\", "\\\\", TReplaceFlags{rfReplaceAll})));
    }
    return true;
  } catch (const std::exception& e) {
    errorMsg = e.what();
    return false;
  }
}

// ridlFile changes only on success and receives the path as the project writes it, not resolved
// against the project's folder. A project without a RidlCompile item gives false and leaves
// errorMsg as it was.
bool TKWCodeGearDelphiSettingsLoader::GetRIDLFileName(const std::string& projectFile, std::string& ridlFile,
                                                      std::string& errorMsg) {
  try {
    auto doc = LoadProjectSettingsFile(projectFile);
    if (!doc) return false;
    auto ridl = SelectElement(doc, "/def:Project/def:ItemGroup/def:RidlCompile");
    if (!ridl) return false;
    bool present;
    std::string include = Attribute(ridl, "Include", present);
    if (!present) return false;
    ridlFile = include;
    return true;
  } catch (const std::exception& e) {
    errorMsg = e.what();
    return false;
  }
}

} // namespace Orvel
