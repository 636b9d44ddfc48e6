#include "Packages/KWDelphiW32/KWDelphiSettingsLoader.h"

#include <filesystem>
#include <iterator>

#include "Core/Utils/Orvel.Core.Classes.IniFile.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Packages/KWDelphiW32/KWCodeGearSettingsLoader.h"
#include "Packages/KWDelphiW32/KWDelphiXMLUtils.h"

namespace Orvel {

namespace {

const TDelphiWarning kWarnings[] = {
    {"SYMBOL_DEPRECATED", "SymbolDeprecated", true},
    {"SYMBOL_LIBRARY", "SymbolLibrary", true},
    {"SYMBOL_PLATFORM", "SymbolPlatform", true},
    {"SYMBOL_EXPERIMENTAL", "SymbolExperimental", false},
    {"UNIT_LIBRARY", "UnitLibrary", true},
    {"UNIT_PLATFORM", "UnitPlatform", true},
    {"UNIT_DEPRECATED", "UnitDeprecated", true},
    {"UNIT_EXPERIMENTAL", "UnitExperimental", false},
    {"HRESULT_COMPAT", "HResultCompat", true},
    {"HIDING_MEMBER", "HidingMember", true},
    {"HIDDEN_VIRTUAL", "HiddenVirtual", true},
    {"GARBAGE", "Garbage", true},
    {"BOUNDS_ERROR", "BoundsError", true},
    {"ZERO_NIL_COMPAT", "ZeroNilCompat", true},
    {"STRING_CONST_TRUNCED", "StringConstTruncated", true},
    {"FOR_LOOP_VAR_VARPAR", "ForLoopVarVarPar", true},
    {"TYPED_CONST_VARPAR", "TypedConstVarPar", true},
    {"ASG_TO_TYPED_CONST", "AsgToTypedConst", true},
    {"CASE_LABEL_RANGE", "CaseLabelRange", true},
    {"FOR_VARIABLE", "ForVariable", true},
    {"CONSTRUCTING_ABSTRACT", "ConstructingAbstract", true},
    {"COMPARISON_FALSE", "ComparisonFalse", true},
    {"COMPARISON_TRUE", "ComparisonTrue", true},
    {"COMPARING_SIGNED_UNSIGNED", "ComparingSignedUnsigned", true},
    {"COMBINING_SIGNED_UNSIGNED", "CombiningSignedUnsigned", true},
    {"UNSUPPORTED_CONSTRUCT", "UnsupportedConstruct", true},
    {"FILE_OPEN", "FileOpen", true},
    {"FILE_OPEN_UNITSRC", "FileOpenUnitSrc", true},
    {"BAD_GLOBAL_SYMBOL", "BadGlobalSymbol", true},
    {"DUPLICATE_CTOR_DTOR", "DuplicateConstructorDestructor", true},
    {"INVALID_DIRECTIVE", "InvalidDirective", true},
    {"PACKAGE_NO_LINK", "PackageNoLink", true},
    {"PACKAGED_THREADVAR", "PackageThreadVar", true},
    {"IMPLICIT_IMPORT", "ImplicitImport", true},
    {"HPPEMIT_IGNORED", "HPPEMITIgnored", true},
    {"NO_RETVAL", "NoRetVal", true},
    {"USE_BEFORE_DEF", "UseBeforeDef", true},
    {"FOR_LOOP_VAR_UNDEF", "ForLoopVarUndef", true},
    {"UNIT_NAME_MISMATCH", "UnitNameMismatch", true},
    {"NO_CFG_FILE_FOUND", "NoCFGFileFound", true},
    {"MESSAGE_DIRECTIVE", "MessageDirective", true},
    {"IMPLICIT_VARIANTS", "ImplicitVariants", true},
    {"UNICODE_TO_LOCALE", "UnicodeToLocale", true},
    {"LOCALE_TO_UNICODE", "LocaleToUnicode", true},
    {"IMAGEBASE_MULTIPLE", "ImagebaseMultiple", true},
    {"SUSPICIOUS_TYPECAST", "SuspiciousTypecast", true},
    {"PRIVATE_PROPACCESSOR", "PrivatePropAccessor", true},
    {"UNSAFE_TYPE", "UnsafeType", true},
    {"UNSAFE_CODE", "UnsafeCode", true},
    {"UNSAFE_CAST", "UnsafeCast", true},
    {"OPTION_TRUNCATED", "OptionTruncated", false},
    {"WIDECHAR_REDUCED", "WideCharReduced", false},
    {"DUPLICATES_IGNORED", "DuplicatesIgnored", false},
    {"UNIT_INIT_SEQ", "UnitInitSeq", false},
    {"LOCAL_PINVOKE", "LocalPInvoke", false},
    // Repeats row 41, so a differing setting gives its line twice.
    {"MESSAGE_DIRECTIVE", "MessageDirective", false},
    {"TYPEINFO_IMPLICITLY_ADDED", "", false},
    {"XML_WHITESPACE_NOT_ALLOWED", "", false},
    {"XML_UNKNOWN_ENTITY", "", false},
    {"XML_INVALID_NAME_START", "", false},
    {"XML_INVALID_NAME", "", false},
    {"XML_EXPECTED_CHARACTER", "", false},
    {"XML_CREF_NO_RESOLVE", "", false},
    {"XML_NO_PARM", "", false},
    {"XML_NO_MATCHING_PARM", "", false},
    {"RLINK_WARNING", "", false},
    {"CVT_ACHAR_TO_WCHAR", "", false},
    {"CVT_WIDENING_STRING_LOST", "", false},
    {"CVT_NARROWING_STRING_LOST", "", false},
    {"CVT_WCHAR_TO_ACHAR", "", false},
    {"EXPLICIT_STRING_CAST", "", false},
    {"EXPLICIT_STRING_CAST_LOSS", "", false},
    {"IMPLICIT_STRING_CAST", "", false},
    {"IMPLICIT_STRING_CAST_LOSS", "", false},
    {"UNSAFE_VOID_POINTER", "", false},
    {"UNKNOWN_CUSTOM_ATTRIBUTE", "", false},
    {"COMBINING_SIGNED_UNSIGNED64", "", false},
    {"IMPLICIT_CONVERSION_LOSS", "", false},
    {"NON_PORTABLE_TYPECAST", "", false},
    {"IMPLICIT_INTEGER_CAST_LOSS", "", false},
};
static_assert(std::size(kWarnings) == 80);

const char* const kDofUnitAliases = "WinTypes=Windows;WinProcs=Windows;DbiTypes=BDE;DbiProcs=BDE;DbiErrs=BDE;";
const char* const kBdsUnitAliases =
    "WinTypes=Borland.Vcl.Windows;WinProcs=Borland.Vcl.Windows;DbiTypes=BDE;DbiProcs=BDE;DbiErrs=BDE;";

std::string WithExtension(const std::string& file, const char* ext) {
  return std::filesystem::path(file).replace_extension(ext).string();
}

// The Booleans "B" to "X" of the .dof and .bdsproj compiler sections, with their defaults.
template <class Read>
void ReadCompilerSwitches(IDelphiCompilerOptions& o, const Read& read) {
  o.SetBoolEval(read("B", false));
  o.SetAssertions(read("C", true));
  o.SetDebugInfo(read("D", true));
  o.SetHugeStrings(read("H", true));
  o.SetIOChecking(read("I", true));
  o.SetAssignableConst(read("J", false));
  o.SetLocalSymbols(read("L", true));
  o.SetOptimisation(read("O", true));
  o.SetOpenStrings(read("P", true));
  o.SetOverflowChecking(read("Q", false));
  o.SetRangeChecking(read("R", false));
  o.SetTypedPointers(read("T", false));
  o.SetSafeDivide(read("U", false));
  o.SetVarStringChecks(read("V", true));
  o.SetStackFrames(read("W", false));
  o.SetExtendedSyntax(read("X", true));
}

// Rows 48 to 50 default to off in the XML formats: on gives their line.
bool IsUnsafeRow(int row) { return row >= 47 && row <= 49; }

} // namespace

const TDelphiWarning* DelphiWarnings(int& count) {
  count = static_cast<int>(std::size(kWarnings));
  return kWarnings;
}

void DecodeCBuilderOutput(const std::string& v, IDelphiCompilerOptions& o) {
  auto set = [&](int output, bool ns, bool exports, bool hpp) {
    o.SetLinkerOutput(output);
    o.SetIncludeNamespaces(ns);
    o.SetExportAllSymbols(exports);
    o.SetGenerateHPP(hpp);
  };
  if (LowerCase(v) == "all") set(3, true, true, true);
  else if (v.empty()) set(0, false, false, false);
  else if (v == "J") set(1, false, false, false);
  else if (v.find("JP") != std::string::npos)
    set(2, v.find('N') != std::string::npos, v.find('E') != std::string::npos, v.find('H') != std::string::npos);
}

void ApplyReferenceInfo(int value, IDelphiCompilerOptions& o) {
  if (value == 0) {
    o.SetReferenceInfo(false);
    o.SetDefinitionsOnly(false);
  } else if (value == 1) {
    o.SetReferenceInfo(true);
    o.SetDefinitionsOnly(true);
  } else if (value == 2) {
    o.SetReferenceInfo(true);
    o.SetDefinitionsOnly(false);
  }
}

void ApplyAlignment(int value, IDelphiCompilerOptions& o) {
  switch (value) {
  case 1: o.SetRecordFieldAlign(fa1); break;
  case 2: o.SetRecordFieldAlign(fa2); break;
  case 4: o.SetRecordFieldAlign(fa4); break;
  case 8: o.SetRecordFieldAlign(fa8); break;
  default: break;
  }
}

std::shared_ptr<IXMLDOMDocument2> TKWDelphiSettingsLoaderBase::LoadDocument(const std::string& fileName,
                                                                          bool msbuild) const {
  if (!std::filesystem::exists(fileName)) return nullptr;
  return LoadXMLDocument(fileName, "Error loading settings file : ", msbuild);
}

// ---- .dof -----------------------------------------------------------------------------------------

bool TKWDelphiSettingsLoaderDOF::LoadSettings(const std::string& projectFile, TKWUseProjectSettings settings,
                                              const std::string&, const std::string&, IDelphiCompilerOptions& o,
                                              std::string& errorMsg) {
  try {
    TOrvelIniFile ini(WithExtension(projectFile, ".dof"));
    auto str = [&](const char* section, const char* key, const char* def) { return ini.ReadString(section, key, def); };
    auto num = [&](const char* section, const char* key, int def) { return ini.ReadInteger(section, key, def); };
    auto flag = [&](const char* section, const char* key, bool def) { return ini.ReadBool(section, key, def); };
    if (HasSetting(settings, usPackages)) {
      o.SetPackages(LowerCase(str("Directories", "Packages", "")));
      o.SetUsePackages(flag("Directories", "UsePackages", false));
    }
    if (HasSetting(settings, usCompiler)) {
      o.SetRecordFieldAlign(fa8);
      if (FCompilerVersion == Delphi6 || FCompilerVersion == Delphi7) {
        int a = num("Compiler", "A", 8);
        o.SetAlignFields(a != 1);
        o.SetRecordFieldAlign(a == 1 ? fa1 : a == 2 ? fa2 : a == 4 ? fa4 : fa8);
      } else {
        o.SetAlignFields(flag("Compiler", "A", true));
        o.SetRecordFieldAlign(o.GetAlignFields() ? fa8 : fa1);
      }
      ReadCompilerSwitches(o, [&](const char* key, bool def) { return flag("Compiler", key, def); });
      ApplyReferenceInfo(num("Compiler", "Y", 1), o);
      o.SetShowHints(flag("Compiler", "Showhints", true));
      o.SetShowWarnings(flag("Compiler", "ShowWarnings", true));
    }
    if (HasSetting(settings, usDirectories)) o.SetUnitAliases(str("Compiler", "UnitAliases", kDofUnitAliases));
    if (HasSetting(settings, usLinker)) {
      o.SetMapfile(num("Linker", "MapFile", 0));
      o.SetConsoleApp(!flag("Linker", "ConsoleApp", true));
      // Decoded as the .bdsproj "OutputObjs" value: the bit tests of the old loader never
      // reach output 2.
      int linker = num("Linker", "Linker", 0);
      if (linker == 0 || linker == 9 || linker == 44) {
        o.SetLinkerOutput(linker == 0 ? 0 : linker == 9 ? 1 : 3);
        bool all = linker == 44;
        o.SetIncludeNamespaces(all);
        o.SetExportAllSymbols(all);
      } else {
        o.SetLinkerOutput(2);
        o.SetIncludeNamespaces((linker & 4) != 0);
        o.SetExportAllSymbols((linker & 16) != 0);
      }
      o.SetIncludeTD32(flag("Linker", "DebugInfo", false));
      o.SetIncludeRemoteSymbols(flag("Linker", "RemoteSymbols", false));
      o.SetMinStackSize(static_cast<uint32_t>(num("Linker", "MinStackSize", 16384)));
      o.SetMaxStackSize(static_cast<uint32_t>(num("Linker", "MaxStackSize", 1048576)));
      o.SetImageBase(static_cast<uint32_t>(num("Linker", "ImageBase", 4194304)));
      o.SetExeDescription(str("Linker", "ExeDescription", ""));
    }
    if (HasSetting(settings, usDirectories)) {
      o.SetSearchPath(str("Directories", "SearchPath", ""));
      o.SetConditionals(str("Directories", "Conditionals", ""));
      o.SetOutputDir(str("Directories", "OutputDir", ""));
      o.SetUnitOutputDir(str("Directories", "UnitOutputDir", ""));
      o.SetBPLOutputDir(str("Directories", "PackageDLLOutputDir", ""));
      o.SetDCPOutputDir(str("Directories", "PackageDCPOutputDir", ""));
    }
    if (HasSetting(settings, usCompiler)) {
      o.ClearCompilerWarnings();
      for (const auto& w : kWarnings)
        if (w.InDof && !flag("Compiler", w.Key, true)) o.AddCompilerWarning(std::string("-w-") + w.Name + "=0");
    }
    return true;
  } catch (const std::exception& e) {
    errorMsg = e.what();
    return false;
  }
}

// ---- .bdsproj -------------------------------------------------------------------------------------

bool TKWDelphiSettingsLoaderBDSPROJ::LoadSettings(const std::string& projectFile, TKWUseProjectSettings settings,
                                                  const std::string&, const std::string&, IDelphiCompilerOptions& o,
                                                  std::string& errorMsg) {
  try {
    auto doc = LoadDocument(WithExtension(projectFile, ".bdsproj"), false);
    errorMsg.clear();
    if (!doc) return true;
    const std::string format = "/BorlandProject/Delphi.Personality/%s[@Name=\"%s\"]";
    const std::string compiler = "Compiler/Compiler", linker = "Linker/Linker", dirs = "Directories/Directories";
    auto path = [&](const std::string& section, const char* key) { return GetXPath(format, section, key); };
    auto flag = [&](const std::string& s, const char* key, bool def) { return GetBooleanNodeValue(doc, path(s, key), def); };
    auto num = [&](const std::string& s, const char* key, int def) { return GetIntNodeValue(doc, path(s, key), def); };
    auto str = [&](const std::string& s, const char* key, const char* def) {
      return GetStringNodeValue(doc, path(s, key), def);
    };
    if (HasSetting(settings, usCompiler)) {
      ApplyAlignment(num(compiler, "A", 8), o);
      ReadCompilerSwitches(o, [&](const char* key, bool def) { return flag(compiler, key, def); });
      o.SetReferenceInfo(flag(compiler, "Y", true));
      ApplyReferenceInfo(num(compiler, "Y", 1), o);
      o.SetShowHints(flag(compiler, "ShowHints", true));
      o.SetShowWarnings(flag(compiler, "ShowWarnings", true));
      o.SetUnitAliases(str(compiler, "UnitAliases", kBdsUnitAliases));
      o.SetNamespacePrefixes(str(compiler, "NamespacePrefix", ""));
      o.SetGenerateDocumentation(flag(compiler, "GenerateDocumentation", false));
      o.SetDefaultNamespace(str(compiler, "DefaultNamespace", ""));
    }
    if (HasSetting(settings, usLinker)) {
      o.SetMapfile(num(linker, "MapFile", 0));
      int objs = num(linker, "OutputObjs", 0);
      if (objs == 0 || objs == 9 || objs == 44) {
        bool all = objs == 44;
        o.SetLinkerOutput(objs == 0 ? 0 : objs == 9 ? 1 : 3);
        o.SetIncludeNamespaces(all);
        o.SetExportAllSymbols(all);
        o.SetGenerateHPP(all);
      } else {
        o.SetLinkerOutput(2);
        o.SetIncludeNamespaces((objs & 4) != 0);
        o.SetExportAllSymbols((objs & 16) != 0);
        o.SetGenerateHPP(flag(linker, "GenerateHpps", false));
      }
      o.SetIncludeTD32(flag(linker, "DebugInfo", false));
      o.SetIncludeRemoteSymbols(flag(linker, "RemoteSymbols", false));
      o.SetMinStackSize(static_cast<uint32_t>(num(linker, "MinStackSize", 16384)));
      o.SetMaxStackSize(static_cast<uint32_t>(num(linker, "MaxStackSize", 1048576)));
      o.SetImageBase(static_cast<uint32_t>(num(linker, "ImageBase", 4194304)));
      o.SetExeDescription(str(linker, "ExeDescription", ""));
      o.SetConsoleApp(((num(linker, "ConsoleApp", 0) & 0xFF) ^ 1) != 0);
    }
    if (HasSetting(settings, usDirectories)) {
      o.SetSearchPath(str(dirs, "SearchPath", ""));
      o.SetConditionals(str(dirs, "Conditionals", ""));
      o.SetOutputDir(str(dirs, "OutputDir", ""));
      o.SetUnitOutputDir(str(dirs, "UnitOutputDir", ""));
      o.SetBPLOutputDir(str(dirs, "PackageDLLOutputDir", ""));
      o.SetDCPOutputDir(str(dirs, "PackageDCPOutputDir", ""));
    }
    if (HasSetting(settings, usPackages)) {
      o.SetUsePackages(flag(dirs, "UsePackages", false));
      o.SetPackages(LowerCase(str(dirs, "Packages", "")));
    }
    if (HasSetting(settings, usCompiler)) {
      o.ClearCompilerWarnings();
      for (int row = 0; row < 56; ++row) {
        const auto& w = kWarnings[row];
        bool unsafe = IsUnsafeRow(row);
        if (flag(compiler, w.Key, !unsafe) != !unsafe) o.AddCompilerWarning(std::string("-w-") + w.Name + "=0");
      }
    }
    return true;
  } catch (const std::exception& e) {
    errorMsg = e.what();
    return false;
  }
}

// ---- Delphi 2007 .dproj ---------------------------------------------------------------------------

bool TKWDelphiSettingsLoaderCGPROJ::LoadSettings(const std::string& projectFile, TKWUseProjectSettings settings,
                                                 const std::string& configName, const std::string&,
                                                 IDelphiCompilerOptions& o, std::string& errorMsg) {
  try {
    auto doc = LoadDocument(WithExtension(projectFile, ".dproj"), true);
    if (!doc) return false;
    errorMsg.clear();
    const std::string format =
        "/def:Project/def:PropertyGroup[@Condition=\" '$(Configuration)|$(Platform)' == '%s|AnyCPU' \"]/def:DCC_%s";
    auto path = [&](const char* name) { return GetXPath(format, configName, name); };
    auto flag = [&](const char* name, bool def) { return GetBooleanNodeValue(doc, path(name), def); };
    auto num = [&](const char* name, int def) { return GetIntNodeValue(doc, path(name), def); };
    auto str = [&](const char* name, const char* def) { return GetStringNodeValue(doc, path(name), def); };
    if (HasSetting(settings, usCompiler)) {
      ApplyAlignment(num("Alignment", 8), o);
      o.SetBoolEval(flag("FullBooleanEvaluations", false));
      o.SetAssertions(flag("AssertionsAtRuntime", true));
      o.SetDebugInfo(flag("DebugInformation", true));
      ReadDProjSwitches(o, flag, num);
      o.SetShowHints(flag("Hints", true));
      o.SetShowWarnings(flag("Warnings", true));
      o.SetUnitAliases(str("UnitAlias", kDofUnitAliases));
      o.SetNamespacePrefixes(str("Namespace", ""));
      o.SetGenerateDocumentation(flag("OutputXMLDocumentation", false));
      o.SetDefaultNamespace(str("DefaultNamespace", ""));
    }
    if (HasSetting(settings, usLinker)) {
      o.SetMapfile(num("MapFile", 0));
      DecodeCBuilderOutput(str("CBuilderOutput", ""), o);
      o.SetIncludeTD32(flag("DebugInfoInExe", false));
      o.SetIncludeRemoteSymbols(flag("RemoteDebug", false));
      std::string stack = str("StackSize", "16384,1048576");
      size_t comma = stack.find(',');
      if (comma != std::string::npos) {
        o.SetMinStackSize(static_cast<uint32_t>(StrToIntDef(stack.substr(0, comma), 16384)));
        o.SetMaxStackSize(static_cast<uint32_t>(StrToIntDef(stack.substr(comma + 1), 1048576)));
      }
      o.SetImageBase(static_cast<uint32_t>(StrToIntDef("$" + str("ImageBase", "00400000"), 0)));
      o.SetExeDescription(str("Description", ""));
      o.SetConsoleApp(flag("ConsoleTarget", false));
    }
    if (HasSetting(settings, usDirectories)) {
      o.SetSearchPath(str("UnitSearchPath", ""));
      o.SetConditionals(str("Define", ""));
      o.SetOutputDir(str("ExeOutput", ""));
      o.SetUnitOutputDir(str("DcuOutput", ""));
      o.SetBPLOutputDir(str("BplOutput", ""));
      o.SetDCPOutputDir(str("DcpOutput", ""));
    }
    if (HasSetting(settings, usPackages)) {
      const std::string any = "/def:Project/def:PropertyGroup/def:DCC_%s";
      o.SetUsePackages(GetBooleanNodeValue(doc, GetXPath(any, "EnabledPackages", ""), false));
      o.SetPackages(LowerCase(GetStringNodeValue(doc, GetXPath(any, "UsePackage", ""), "")));
    }
    if (HasSetting(settings, usCompiler)) {
      o.ClearCompilerWarnings();
      for (int row = 0; row < 65; ++row) {
        const auto& w = kWarnings[row];
        bool unsafe = IsUnsafeRow(row);
        if (flag(w.Name, !unsafe) != !unsafe) o.AddCompilerWarning(std::string("-w-") + w.Name + "=0");
      }
    }
    return true;
  } catch (const std::exception& e) {
    errorMsg = e.what();
    return false;
  }
}

// ---- Factories ------------------------------------------------------------------------------------

std::shared_ptr<IKWDelphiSettingsLoader> CreateSettingsLoader(TCompilerVersion v) {
  if (v <= Delphi7) return std::make_shared<TKWDelphiSettingsLoaderDOF>(v);
  if (VersionIn(v, BCB3, BCB7)) return nullptr;
  if (v <= Delphi2006) return std::make_shared<TKWDelphiSettingsLoaderBDSPROJ>(v);
  if (v == Delphi2007) return std::make_shared<TKWDelphiSettingsLoaderCGPROJ>(v);
  return std::make_shared<TKWCodeGearDelphiSettingsLoader>(v);
}

std::shared_ptr<IKWDelphiRIDLLocator> CreateRIDLLocator(TCompilerVersion v) {
  if (v < Delphi2009) throw Exception("No RIDL Locator registered for Delphi version");
  return std::make_shared<TKWCodeGearDelphiSettingsLoader>(v);
}

std::shared_ptr<IKWDelphiProjectResourcesLoader> CreateProjectResourceLoader(TCompilerVersion v) {
  if (v < Delphi2009) throw Exception("No Project Resource Locator registered for Delphi version");
  return std::make_shared<TKWCodeGearDelphiSettingsLoader>(v);
}

} // namespace Orvel
