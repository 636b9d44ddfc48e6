#include "Packages/KWDelphiW32/KWDelphiIDEVariables.h"

#include "Core/Actions/Orvel.Core.Packages.Context.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.MiniReg.h"
#include "Packages/KWDelphiW32/KWDelphiOptions.h"
#include "Packages/KWDelphiW32/KWDelphiUtils.h"
#include "Packages/KWDelphiW32/Orvel.Delphi.Variables.h"

namespace Orvel {

namespace {

const HKEY kUser = HKEY::HKEY_CURRENT_USER;

std::string Bds(TCompilerVersion v) { return TCompilerVersionToBDSVersionString[v]; }

std::string UserKey(TCompilerVersion v, const char* tail) {
  std::string vendor = v <= Delphi2007 ? "Borland" : v <= Delphi2010 ? "CodeGear" : "Embarcadero";
  return "Software\\" + vendor + "\\BDS\\" + Bds(v) + tail;
}

std::string EnvironmentKey(TCompilerVersion v) {
  if (v == Delphi6) return "Software\\Borland\\Delphi\\6.0\\Environment Variables";
  if (v == Delphi7) return "Software\\Borland\\Delphi\\7.0\\Environment Variables";
  if (v < Delphi2005 || VersionIn(v, BCB3, BCB7)) return {};
  return UserKey(v, "\\Environment Variables");
}

// Every value of a key with its text, in the store's order.
template <class Visit>
void ForEachValue(const std::string& key, const Visit& visit) {
  std::string names;
  if (key.empty() || !RegEnumValues(kUser, key, names)) return;
  TStringList list;
  list.SetText(names);
  for (int i = 0; i < list.Count(); ++i) {
    std::string value;
    if (RegGetString(kUser, key + "\\" + list[i], value) || RegGetExpandString(kUser, key + "\\" + list[i], value))
      visit(list[i], value);
  }
}

void AddUserFolders(TCompilerVersion v) {
  auto set = [&](const char* name, const std::string& value) { TDelphiVariables::RegisterOrSetVariable(v, name, value); };
  std::string docs = UserDocumentsFolder(), common = PublicDocumentsFolder(), bds = Bds(v);
  if (v >= DelphiXE6) set("BDSPLATFORMSDKSDIR", GetPlatformSDKsDIR(v));
  if (v < DelphiXE6) {
    set("BDSUSERDIR", AppendWindowsTail(docs, "Rad Studio\\" + bds));
    set("BDSPROJECTSDIR", AppendWindowsTail(docs, "Rad Studio\\Projects"));
    set("BDSCOMMONDIR", AppendWindowsTail(common, "Rad Studio\\" + bds));
  } else {
    set("BDSUSERDIR", AppendWindowsTail(docs, "Embarcadero\\Studio\\" + bds));
    set("BDSPROJECTSDIR", AppendWindowsTail(docs, "Embarcadero\\Studio\\Projects"));
    set("BDSCOMMONDIR", AppendWindowsTail(common, "Embarcadero\\Studio\\" + bds));
    if (v >= DelphiXE8) set("BDSCatalogRepository", GetCatalogRepositoryPath(v));
    if (v >= Delphi10Tokyo) set("BDSCatalogRepositoryAllUsers", GetCatalogRepositoryAllUsersPath(v));
  }
  set("LANGDIR", "");
  if (v >= Delphi12) set("CC_SUFFIX", "");
}

} // namespace

void InitVersionVariables(IPackageLoadContext* context, TCompilerVersion v, bool readEnvironment) {
  std::string root;
  if (!RegGetString(HKEY::HKEY_LOCAL_MACHINE, IDERegistryKey(v) + "\\RootDir", root) || root.empty()) return;
  while (root.size() > 1 && (root.back() == '/' || root.back() == '\\')) root.pop_back();
  std::string p = CompilerVersionToVariablePrefix(v), d = TCompilerVersionString[v];
  auto tool = [&](const char* tail) { return AppendWindowsTail(root, tail); };
  auto add = [&](const std::string& name, const std::string& value, const std::string& comment) {
    context->AddSystemVariable(name, value, comment);
  };
  add(p + "DIR", root, "The directory where " + d + " is installed");
  add(p, tool("\\bin\\dcc32.exe"), "The path to the " + d + " command line compiler");
  add(p + "WIN32", tool("\\bin\\dcc32.exe"), "The path to the " + d + " Win32 command line compiler");
  const char* rc = v < Delphi2010 ? "\\bin\\brcc32.exe" : v <= DelphiXE ? "\\bin\\rc.exe" : "\\bin\\cgrc.exe";
  add(p + "_BRCC32", tool(rc), "The path to the " + d + " Resource compiler");
  if (v >= DelphiXE2) {
    add(p + "WIN64", tool("\\bin\\dcc64.exe"), "The path to the " + d + " Win64 command line compiler");
    add(p + "OSX32", tool("\\bin\\dccosx.exe"), "The path to the " + d + " OSX32 command line compiler");
  }
  if (v >= Delphi10Tokyo)
    add(p + "LINUX64", tool("\\bin\\dcclinux64.exe"), "The path to the " + d + " LINUX64 command line compiler");
  if (v >= Delphi10_3) {
    add(p + "OSX64", tool("\\bin\\dccosx64.exe"), "The path to the " + d + " OSX64 command line compiler");
    add(p + "OSXARM64", tool("\\bin\\dccosxarm64.exe"), "The path to the " + d + " OSX ARM 64 command line compiler");
  }
  if (v >= Delphi12) {
    add(p + "WIN32_x64", tool("\\bin64\\dcc32.exe"),
        "The path to the " + d + " Win32 command line compiler (x64 binary)");
    add(p + "WIN64_x64", tool("\\bin64\\dcc64.exe"), "The path to the " + d + " Win64 command line compiler(x64 binary)");
  }

  auto set = [&](const char* name, const std::string& value) { TDelphiVariables::RegisterOrSetVariable(v, name, value); };
  std::string dirRef = "%" + p + "DIR%";
  // The tails follow the root the reference stands for.
  auto under = [&](const char* tail) { return dirRef + AppendWindowsTail(root, tail).substr(root.size()); };
  set("DELPHI", dirRef);
  if (v >= Delphi2005) set("BDS", root);
  if (v >= DelphiXE) {
    set("BCB", dirRef);
    set("BDSLIB", under("\\lib"));
    set("BDSBIN", under("\\bin"));
    set("BDSINCLUDE", under("\\include"));
    if (v <= DelphiXE7)
      set("CG_BOOST_ROOOT", under(v == DelphiXE7 ? "\\include\\boost_1_55" : "\\include\\boost_1_39"));
  }
  if (v >= DelphiXE2) {
    set("KestrumCompiler", CompilerVersionToKestrumString(v));
    set("KestrumCache", "$(APPDATA)\\.kestrum\\packages");
    set("Kestrum", "$(KestrumCache)\\$(KestrumCompiler)\\$(Platform)");
    set("KestrumSearch", "");
  }
  if (v >= Delphi2005) AddUserFolders(v);

  if (readEnvironment)
    ForEachValue(EnvironmentKey(v), [&](const std::string& name, const std::string& value) {
      if (name.empty() || SameText(name, "Path")) return;
      add(name, value, Format("%s Environment variable: %s", {d, name}));
      TDelphiVariables::RegisterOrSetVariable(v, name, value);
    });
  if (v >= Delphi2010) {
    std::string lang;
    if (RegGetString(kUser, UserKey(v, "\\MUI\\Translated Library Directory"), lang) && !lang.empty()) {
      add("LANGDIR", lang, d + " RTL Language");
      set("LANGDIR", lang);
    }
  }
  if (v >= DelphiXE5)
    ForEachValue(UserKey(v, "\\PlatformSDKs"), [&](const std::string& name, const std::string& value) {
      if (!value.empty()) TDelphiVariables::RegisterOrSetVariable(v, "SDK_" + name, value);
    });
}

void InitSystemVariables(IPackageLoadContext* context) {
  for (auto v : {Delphi3, Delphi4, Delphi5}) InitVersionVariables(context, v, false);
  GetSomeOptions();
  // The C++Builder versions have no variables of their own.
  for (int v = Delphi6; v <= Delphi13; ++v) {
    auto version = static_cast<TCompilerVersion>(v);
    if (!VersionIn(version, BCB3, BCB7)) InitVersionVariables(context, version, ReadDelphiEnvVars[version]);
  }
}

} // namespace Orvel
