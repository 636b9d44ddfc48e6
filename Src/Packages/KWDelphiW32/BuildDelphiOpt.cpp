/*
 * Turns the options of one compile into the switch lines of a compiler configuration file.
 * GenerateCFG drives the work and appends to the caller's list: EffectiveLibraryPath first builds
 * the library path from the options, the registry, the settings file and a script, then the
 * switches follow, many of them depending on compiler version and platform. Text with variables is
 * expanded through the action, output folders are created on the way, and long lists are cut by
 * Chunk. Where project settings must win, they are loaded into a throwaway options object, so the
 * caller's options stay unchanged.
 */
#include "Packages/KWDelphiW32/BuildDelphiOpt.h"

#include <filesystem>
#include <mutex>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Utils/Orvel.Core.Platform.XdgFolders.h"
#include "Core/Scripting/Orvel.Core.Scripting.Service.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.MiniReg.h"
#include "Core/Utils/Orvel.Core.Utils.Strings.h"
#include "Packages/KWDelphiW32/KWDelphiOptions.h"
#include "Packages/KWDelphiW32/KWDelphiSettingsLoader.h"
#include "Packages/KWDelphiW32/KWDelphiUtils.h"
#include "Packages/KWDelphiW32/Orvel.Delphi.PlatformSDKSupport.h"
#include "Packages/KWDelphiW32/Orvel.Delphi.Variables.h"

namespace Orvel {

namespace fs = std::filesystem;

// ---- The options object ---------------------------------------------------------------------------

TCustomDelphiCompilerOptions::TCustomDelphiCompilerOptions() {
  // These lines use the stored form that GenerateCFG parses at its end: the state after the last
  // "=" decides the switch, so the 0 here turns each of the three warnings off.
  FCompilerWarnings.Add("-w-UNSAFE_TYPE=0");
  FCompilerWarnings.Add("-w-UNSAFE_CODE=0");
  FCompilerWarnings.Add("-w-UNSAFE_CAST=0");
  auto options = DelphiOptions();
  // Without a global options object the version falls back to Delphi10_3, so the library path
  // below can still be looked up.
  TCompilerVersion version = options ? options->GetDefaultCompilerVersion() : Delphi10_3;
  FLibraryPath = UseRegistryForLibraryPath() ? GetLibraryPathFromRegistry(version, Win32)
                                             : GetDelphiLibraryPath(version, Win32);
}

// The base class publishes nothing, and the cast only silences the unused builder. The properties
// are published by the derived class below.
ORVEL_DEFINE_CLASS(TCustomDelphiCompilerOptions, b) { (void)b; }

// The property name is the text of the table entry, so renaming an entry also renames what is
// stored in projects. The default is not passed on here; it only initializes the field.
#define KW_DELPHI_OPTION_PUBLISH(Type, Name, Default)                                                          \
  b.Prop(#Name, &TDelphiCompilerOptions::Get##Name, &TDelphiCompilerOptions::Set##Name);

ORVEL_DEFINE_CLASS(TDelphiCompilerOptions, b) {
  KW_DELPHI_OPTION_PROPERTIES(KW_DELPHI_OPTION_PUBLISH)
  b.Strings("CompilerWarnings", &TDelphiCompilerOptions::CompilerWarningsList);
}

// The constructor has already filled in the library path and three warning lines when this
// returns. Code that loads project settings into such an object must therefore read only the
// values it asked the loader for.
std::shared_ptr<IDelphiCompilerOptions> NewDelphiCompilerOptions() { return MakeObject<TDelphiCompilerOptions>(); }

// ---- Library settings of the IDE registry ---------------------------------------------------------

std::string LibraryRegistryKey(TCompilerVersion v, TPlatform p) {
  // Indexed by the platform's enumerator value, so the order must follow TPlatform. A platform
  // added there needs an entry here, as a slot without one would be a null pointer.
  static const char* const kPlatformKeys[kPlatformCount] = {"\\Win32", "\\Win64", "\\Win64x", "\\OSX32",
                                                            "\\Linux64", "\\OSX64", "\\OSXArm64"};
  // The table is read before the version is tested, so it needs an entry for each version passed
  // in, even for those whose branch below ignores it.
  std::string reg = TCompilerVersionToBDSVersionString[v];
  // The product number is computed from the enumerator, so these versions must stay consecutive:
  // an enumerator value of 4 gives "7.0".
  if (v <= Delphi7) return "Software\\Borland\\Delphi\\" + IntToStr(v + 3) + ".0\\Library";
  // Counted from BCB3, which gives "3.0"; the next enumerator gives "4.0".
  if (VersionIn(v, BCB3, BCB6)) return "Software\\Borland\\C++Builder\\" + IntToStr(v - BCB3 + 3) + ".0\\Library";
  // No key is known for this version. The empty result makes ReadLibraryValue return before it
  // touches the registry.
  if (v == BCB7) return {};
  if (v <= Delphi2007) return "Software\\Borland\\BDS\\" + reg + "\\Library";
  if (v <= Delphi2010) return "Software\\CodeGear\\BDS\\" + reg + "\\Library";
  if (v == DelphiXE) return "Software\\Embarcadero\\BDS\\8.0\\Library";
  // Only the versions that reach this line keep a separate key for each platform; for the earlier
  // ones the platform argument has no effect.
  return "Software\\Embarcadero\\BDS\\" + reg + "\\Library" + kPlatformKeys[p];
}

namespace {

std::string ReadLibraryValue(TCompilerVersion v, TPlatform p, const std::string& name) {
  std::string key = LibraryRegistryKey(v, p), value;
  // A version without a key and a value that cannot be read look the same to the callers: both
  // give an empty string, and nothing is raised.
  if (key.empty() || !RegGetString(HKEY::HKEY_CURRENT_USER, key + "\\" + name, value)) return {};
  return value;
}

} // namespace

std::string GetLibraryPathFromRegistry(TCompilerVersion v, TPlatform p) {
  // Delphi3 spells the value name as one word, the other versions as two.
  return ReadLibraryValue(v, p, v == Delphi3 ? "SearchPath" : "Search Path");
}

std::string GetDebugDCUPathFromRegistry(TCompilerVersion v, TPlatform p) {
  return ReadLibraryValue(v, p, "Debug DCU Path");
}

std::string GetTranslatedLibraryPathFromRegistry(TCompilerVersion v, TPlatform p) {
  // Outside this range the value is not looked up at all. A compiler version added after Delphi13
  // stays without translated paths until the upper bound is raised.
  if (v < Delphi2010 || v > Delphi13) return {};
  return ReadLibraryValue(v, p, "Translated Library Path");
}

// ---- Configuration lines --------------------------------------------------------------------------

namespace {

// Counts the entry and the chunk but not the ";" between them. A chunk of 500 and an entry of 498
// still join, giving 999 characters, and GenerateCFG adds a closing ";" after that.
constexpr size_t kPathChunkLimit = 998;
// Used with the strict comparison in Chunk, so entry and chunk together reach at most 249
// characters, or 250 with the ";" that joins them.
constexpr size_t kDefineChunkLimit = 250;

const TReplaceFlags kAllIgnoreCase{rfReplaceAll, rfIgnoreCase};

// Trimmed, one pair of enclosing quotes removed, quoted again only around a blank: single
// quotes from DelphiXE3 on, double before.
std::string Quoted(const std::string& text, TCompilerVersion v) {
  // Stripping first makes repeated calls harmless. The library path is quoted in
  // EffectiveLibraryPath and once more in GenerateCFG, and the second pass must not add a second
  // pair of quotes.
  std::string t = StripQuotes(Trim(text));
  if (t.find(' ') == std::string::npos) return t;
  return v >= DelphiXE3 ? "'" + t + "'" : "\"" + t + "\"";
}

// Split at every ";": empty entries between separators stay, an empty rest gives none.
std::vector<std::string> SplitEntries(const std::string& text) {
  // For example "a;;b" gives "a", "" and "b", while "a;" gives only "a". A caller that needs the
  // trailing separator has to restore it, as EffectiveLibraryPath does.
  std::vector<std::string> entries;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) {
      entries.push_back(text.substr(start));
      break;
    }
    entries.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return entries;
}

std::string PM(bool value) { return value ? "+" : "-"; }

std::string Absolute(const std::string& dir, const std::string& projectFile) {
  fs::path p(dir);
  // A relative folder is taken from the project file's folder and not from the current directory
  // of the process, which can differ.
  if (p.is_relative()) p = fs::path(projectFile).parent_path() / p;
  return p.lexically_normal().string();
}

std::string WithoutTrailingSeparator(std::string dir) {
  while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  // The loop stops at one character, so a root such as "/" is kept and does not become an empty
  // path.
  return dir;
}

void CreateFolder(const std::string& dir, const char* message) {
  std::error_code ec;
  // The error code is ignored on purpose of the check that follows: what counts is whether the
  // folder exists afterwards, so one that was already there is fine.
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir)) throw Exception(Format(message, {dir}));
}

// The directory options: expanded (raising), made absolute against the project's folder.
std::string OutputFolder(TKWAction& action, const std::string& value, const std::string& projectFile, bool strip) {
  std::string dir = action.ExpandExpression(value, true);
  // Stripping comes before Absolute, because lexical normalization keeps a trailing separator. The
  // callers that ask for it are those that always put the folder between double quotes.
  if (strip) dir = WithoutTrailingSeparator(dir);
  return Absolute(dir, projectFile);
}

bool LoadDirectories(TCompilerVersion v, const std::string& settingsFile, const std::string& platformName,
                     const std::string& configName, TKWUseProjectSettings groups, IDelphiCompilerOptions& into) {
  // A version without a loader gives false, just like a failed load, and the error text is
  // dropped. Callers then go on with an empty value.
  auto loader = CreateSettingsLoader(v);
  std::string error;
  return loader && loader->LoadSettings(settingsFile, groups, configName, platformName, into, error);
}

// Joins entries into chunks while an entry's length plus the chunk's stays within the limit; an
// entry that fits no chunk is a chunk of its own, with a warning, so that the lines always end.
template <class Emit>
void Chunk(const std::vector<std::string>& entries, size_t limit, bool inclusive, TKWAction& action,
           const char* what, const Emit& emit) {
  std::string chunk;
  bool started = false;
  // The separator is not counted, so a joined chunk can be one character longer than the limit
  // test suggests.
  auto fits = [&](const std::string& e, size_t used) { return inclusive ? e.size() + used <= limit : e.size() + used < limit; };
  for (const auto& entry : entries) {
    if (started && fits(entry, chunk.size())) {
      chunk += ";" + entry;
      continue;
    }
    // The entry did not fit, so the chunk collected so far has to go out first to keep the entries
    // in their order.
    if (started) emit(chunk);
    // Tests the entry against an empty chunk. If it fits, it starts the next chunk; if not,
    // started stays false, so nothing is emitted twice and no later entry is joined to it.
    started = fits(entry, 0);
    if (started) {
      chunk = entry;
      continue;
    }
    action.SendMessage(Format("%s of %d characters does not fit a configuration line; it is written on a line of its own.",
                              {what, static_cast<int>(entry.size())}),
                       TStatusTag::Warning);
    emit(entry);
  }
  // The last chunk is still held back here. After an oversized last entry, or with no entries at
  // all, there is none to emit.
  if (started) emit(chunk);
}

// The action's "OnGenerateCFG" event may replace the path through its "LibraryPath" parameter.
std::string RunGenerateCFGScript(TKWAction& action, const std::string& path) {
  auto script = action.GetScriptByName("OnGenerateCFG");
  // Without a script, with an empty one or with one that takes no parameters, the path comes back
  // as it was and nothing runs.
  if (!script || script->GetScript().empty()) return path;
  auto params = script->GetParams();
  if (!params || params->GetCount() < 1) return path;
  if (auto p = params->GetParamByName("Action"))
    p->SetValue(CoreScriptingService()->GetDispatchWrapper(std::static_pointer_cast<TObject>(action.shared_from_this()), false));
  auto libraryPath = params->GetParamByName("LibraryPath");
  // The parameter carries the path in both directions: it is set before the script runs and read
  // back afterwards. A script without this parameter still runs but cannot change the path.
  if (libraryPath) libraryPath->SetValue(Variant(path));
  Variant result;
  action.ExecuteScript(script->GetName(), result);
  if (!libraryPath) return path;
  std::string changed = VarToStr(libraryPath->GetValue());
  return changed != path ? changed : path;
}

std::string EffectiveLibraryPath(const IDelphiCompilerOptions& options, TKWAction& action,
                                 const std::string& settingsFile, TCompilerVersion v, TPlatform p,
                                 const std::string& platformName, const std::string& configName) {
  // The parts end up in the order translated, debug, library, search path. Each of the first two
  // is put in front of what is there already, so the order of the steps below matters.
  std::string path;
  if (options.GetAlwaysUseDelphiLibraryPath())
    path = UseRegistryForLibraryPath() ? GetLibraryPathFromRegistry(v, p) : GetDelphiLibraryPath(v, p);
  else
    path = options.GetLibraryPath();
  if (options.GetUseDebugDCU()) {
    std::string debug = GetDebugDCUPathFromRegistry(v, p);
    if (!debug.empty()) {
      // Derives the release folder from the debug one, so "lib\debug" gives "lib\release;". That
      // text is taken out of the path, with its separator, before the debug folder goes in front.
      std::string release = action.ExpandExpression(StringReplace(debug, "debug", "release", kAllIgnoreCase) + ";", true);
      path = StringReplace(path, release, "", kAllIgnoreCase);
      // The registry value may or may not end in a separator. Adding it only when missing avoids
      // an empty entry between the debug folders and the rest.
      if (debug.back() != ';') debug += ";";
      path = debug + path;
    }
  }
  // A LANGDIR that does not resolve counts as empty.
  std::string langDir;
  try {
    langDir = action.ExpandExpression("%LANGDIR%", true);
  } catch (const std::exception&) {
  }
  if (!langDir.empty()) {
    std::string translated = GetTranslatedLibraryPathFromRegistry(v, Win32);
    if (!translated.empty()) {
      if (translated.back() != ';') translated += ";";
      path = translated + path;
    }
  }
  std::string search;
  if (options.GetAlwaysUseDOFSearchPath()) {
    // The project's search path is read into a fresh object, so the compile action's own options
    // are not overwritten. If loading fails, no search path is added.
    auto fresh = NewDelphiCompilerOptions();
    if (LoadDirectories(v, settingsFile, platformName, configName, SettingBit(usDirectories), *fresh))
      search = fresh->GetSearchPath();
  } else {
    search = options.GetSearchPath();
  }
  if (!Trim(search).empty()) path += ";" + Trim(search);
  // The parts are joined unexpanded and expanded here in one go. The exception is raised again
  // with a prefix, so the user can tell which setting held the bad variable.
  try {
    path = action.ExpandExpression(path, true);
  } catch (const std::exception& e) {
    throw Exception(std::string("Error expanding variables in Library Path : ") + e.what());
  }
  path = RunGenerateCFGScript(action, path);
  // The value must stay on one configuration line, so line breaks, which the script may have
  // introduced, are removed after it has run.
  path = StringReplace(path, "\r\n", "", TReplaceFlags{rfReplaceAll});
  // Quotes are dropped everywhere and set again for each entry below, as an entry needs them only
  // when it contains a blank.
  path = StringReplace(path, "\"", "", TReplaceFlags{rfReplaceAll});
  if (path.empty()) return path;
  std::string requoted;
  auto entries = SplitEntries(path);
  // SplitEntries drops the empty rest after a final ";". Adding it back lets "a;" come out as "a;"
  // again.
  if (!path.empty() && path.back() == ';') entries.push_back("");
  for (size_t i = 0; i < entries.size(); ++i) requoted += (i ? ";" : "") + Quoted(entries[i], v);
  return requoted;
}

} // namespace

std::string EnsureNamespaces(const std::string& prefixes, TFrameWorkType framework, TPlatform platform) {
  TStringList list;
  SplitDelimited(prefixes, list);
  auto add = [&](std::initializer_list<const char*> names) {
    for (const char* n : names) {
      bool found = false;
      // The comparison ignores case, so a given "system" keeps "System" from being added. Names
      // that are already there keep their place and spelling, and missing ones go to the end.
      for (int i = 0; i < list.Count() && !found; ++i) found = SameText(list[i], n);
      if (!found) list.Add(n);
    }
  };
  // These come first for each platform. With empty prefixes, Linux64 and no framework the list has
  // seven names: these six and "Posix".
  add({"System", "Xml", "Data", "Datasnap", "Web", "Soap"});
  switch (platform) {
  case Win32: add({"Winapi", "System.Win", "Data.Win", "Web.Win", "Soap.Win", "Bde"}); break;
  case Win64: add({"Winapi", "System.Win", "Data.Win", "Web.Win", "Soap.Win"}); break;
  case OSX32:
  case OSX64: add({"System.Mac", "Macapi", "Posix"}); break;
  case Linux64: add({"Posix"}); break;
  default: break;
  }
  if (framework == TFrameWorkType::VCL) add({"Vcl", "Vcl.Imaging", "Vcl.Touch", "Vcl.Samples", "Vcl.Shell"});
  else if (framework == TFrameWorkType::FMX) add({"FMX"});
  return JoinDelimited(list);
}

bool GeneratePlatformSDKOptions(TKWAction& action, const IKWPlatformSDKSettings& sdk, const std::string& /*projectFile*/,
                                const std::string& settingsFile, TStringList& lines, TCompilerVersion v,
                                TPlatform p, const std::string& configName) {
  // Returns false without adding a line for a version or target that takes no SDK switches.
  if (v < DelphiXE5 || !(p == OSX32 || p == Linux64 || p == OSX64 || p == OSXARM64)) return false;
  std::string platformName = PlatformToString(p);
  std::string sysRoot, frameworks, libs;
  TPlatformSDKType type = sdk.GetPlatformSDKType();
  if (type == CustomSDK) {
    sysRoot = action.ExpandExpression(sdk.GetPlatformSDKSysRoot(), true);
    libs = action.ExpandExpression(sdk.GetPlatformSDKLibPath(), true);
    frameworks = action.ExpandExpression(sdk.GetPlatformSDKFrameworkPath(), true);
  } else {
    std::string file;
    if (type == ProjectSDK) {
      auto fresh = NewDelphiCompilerOptions();
      std::string name;
      // No settings group is requested; only the SDK name stored for this platform is read from
      // the loaded object.
      if (LoadDirectories(v, settingsFile, platformName, configName, 0, *fresh)) name = fresh->GetPlatformSDK(p);
      // A project that names no SDK, or whose settings cannot be loaded, falls back to the default
      // SDK of the IDE. If that is empty too, no lines are written.
      if (name.empty()) name = TDelphiVariables::GetVariable(v, "SDK_Default_" + platformName);
      if (name.empty()) return false;
      file = AppendWindowsTail(TXdgFolders::UserConfigHome(), std::string("\\Embarcadero\\BDS\\") +
                                                                  TCompilerVersionToBDSVersionString[v] + "\\" + name);
    } else {
      file = action.ExpandExpression(sdk.GetPlatformSDKFile(), true);
    }
    auto loaded = TPlatformSDK::LoadFromFile(file);
    sysRoot = action.ExpandExpression(loaded->GetSystemRoot(), true);
    // The form with two closing parentheses has to go first. Replacing the shorter one first would
    // leave a stray ")" at the start of the path.
    std::string fw = StringReplace(loaded->GetFrameworkPaths(), "$(SDKROOT))", "", kAllIgnoreCase);
    fw = StringReplace(fw, "$(SDKROOT)", "", kAllIgnoreCase);
    frameworks = action.ExpandExpression(fw, true);
    libs = action.ExpandExpression(loaded->GetLibPaths(), true);
  }
  lines.Add("--syslibroot:" + sysRoot);
  // Linux64 takes library paths, the other targets let through above take framework paths. The
  // value not written has still been expanded, so a bad variable in it raises as well.
  if (p == Linux64) lines.Add("--libpath:" + libs);
  else lines.Add("--frameworkpath:" + frameworks);
  return true;
}

void GenerateCFG(const IDelphiCompilerOptions& o, TKWAction& action, const IKWPlatformSDKSettings& sdk,
                 const std::string& projectFile, const std::string& settingsFile, TStringList& lines,
                 TCompilerVersion v, TPlatform p, const std::string& configName) {
  // Versions before DelphiXE2 get an empty platform name, which is passed on when their settings
  // are loaded.
  std::string platformName = v < DelphiXE2 ? std::string() : PlatformToString(p);
  // Library, object, include and resource paths share each chunk.
  std::string path = EffectiveLibraryPath(o, action, settingsFile, v, p, platformName, configName);
  auto entries = SplitEntries(path);
  if (entries.empty()) {
    // An empty path still writes the four switches, each without a value.
    for (const char* s : {"-U", "-O", "-I", "-R"}) lines.Add(s);
  } else {
    for (auto& e : entries) e = Quoted(e, v);
    Chunk(entries, kPathChunkLimit, true, action, "A library path entry", [&](const std::string& chunk) {
      // Each chunk is written four times, once for each switch, and ends in ";". Two chunks thus
      // give eight lines.
      for (const char* s : {"-U", "-O", "-I", "-R"}) lines.Add(s + Trim(chunk + ";"));
    });
  }

  if (VersionIn(v, Delphi3, Delphi5) || VersionIn(v, BCB3, BCB5)) {
    // These versions know alignment only as on or off, so each value other than fa1 becomes "+".
    lines.Add(o.GetRecordFieldAlign() == fa1 ? "-$A-" : "-$A+");
  } else {
    static const char* const kAlign[] = {"-$A1", "-$A2", "-$A4", "-$A8", "-$A16"};
    // The enumerator is used directly as index, so TFieldAlign must keep the order of this array
    // and stay within its five entries.
    lines.Add(kAlign[o.GetRecordFieldAlign()]);
  }
  lines.Add("-$B" + PM(o.GetBoolEval()));
  lines.Add("-$C" + PM(o.GetAssertions()));
  lines.Add("-$D" + PM(o.GetDebugInfo()));
  lines.Add("-$E-");
  lines.Add("-$F-");
  lines.Add("-$G+");
  lines.Add("-$H" + PM(o.GetHugeStrings()));
  lines.Add("-$I" + PM(o.GetIOChecking()));
  lines.Add("-$J" + PM(o.GetAssignableConst()));
  lines.Add("-$K-");
  lines.Add("-$L" + PM(o.GetLocalSymbols()));
  // The option counts only from Delphi2010 to DelphiXE2; for other versions the switch is written
  // as off, whatever the option says.
  lines.Add(VersionIn(v, Delphi2010, DelphiXE2) ? "-$M" + PM(o.GetEmitRuntimeTypeInformation()) : "-$M-");
  lines.Add("-$N+");
  lines.Add("-$O" + PM(o.GetOptimisation()));
  lines.Add("-$P" + PM(o.GetOpenStrings()));
  lines.Add("-$Q" + PM(o.GetOverflowChecking()));
  lines.Add("-$R" + PM(o.GetRangeChecking()));
  lines.Add("-$S-");
  lines.Add("-$T" + PM(o.GetTypedPointers()));
  lines.Add("-$U" + PM(o.GetSafeDivide()));
  lines.Add("-$V" + PM(o.GetVarStringChecks()));
  lines.Add("-$W" + PM(o.GetStackFrames()));
  lines.Add("-$X" + PM(o.GetExtendedSyntax()));
  // ReferenceInfo decides first: when it is off, DefinitionsOnly has no effect.
  lines.Add(!o.GetReferenceInfo() ? "-$Y-" : o.GetDefinitionsOnly() ? "-$YD" : "-$Y");
  if (v != Delphi3 && v != BCB3) lines.Add("-$Z1");
  lines.Add(o.GetConsoleApp() ? "-cc" : "-cg");
  if ((p == Win32 || p == Win64 || p == Win64x) && o.GetIncludeTD32()) {
    lines.Add("-vn");
    // The separate debug file is asked for only together with "-vn", so ExternalTD32, which is on
    // by default, does nothing by itself.
    if (v >= DelphiXE && o.GetExternalTD32()) lines.Add("-vt");
  }
  if (p != Linux64 && o.GetIncludeRemoteSymbols()) lines.Add("-vr");
  lines.Add("-A" + o.GetUnitAliases());
  lines.Add("-H" + PM(o.GetShowHints()));
  // The error level takes the place of the plain switch, so ShowWarnings is not looked at then.
  if (v >= Delphi2009 && o.GetWarningsLevel() == wsError) lines.Add("-W^");
  else lines.Add("-W" + PM(o.GetShowWarnings()));
  lines.Add("-$M" + IntToStr(o.GetMinStackSize()) + "," + IntToStr(o.GetMaxStackSize()));
  if (p == Win32) {
    // The older compilers get the address in decimal, the later ones in hexadecimal after "$": the
    // default 4194304 gives "-K4194304" or "-K$00400000".
    if (VersionIn(v, Delphi3, Delphi5) || v == BCB5) lines.Add("-K" + IntToStr(o.GetImageBase()));
    else if (v == Delphi6 || v == Delphi7 || v == BCB6 || v >= Delphi2005) lines.Add("-K$" + IntToHex(o.GetImageBase(), 8));
  }
  if (VersionIn(v, Delphi2009, DelphiXE)) {
    // Cuts the two-letter prefix off the enumerator name, so inOn becomes "on".
    lines.Add("--inline:" + LowerCase(EnumName(o.GetInlining()).substr(2)));
    if (v <= Delphi2010) lines.Add(std::string("--string-checks:") + (o.GetStringChecks() ? "on" : "off"));
  }
  if (!Trim(o.GetOutputDir()).empty()) {
    std::string dir = OutputFolder(action, o.GetOutputDir(), projectFile, false);
    CreateFolder(dir, "Unable to create the output directory [%s].");
    lines.Add("-E" + Quoted(dir, v));
  }
  if (!Trim(o.GetUnitOutputDir()).empty()) {
    std::string dir = OutputFolder(action, o.GetUnitOutputDir(), projectFile, false);
    CreateFolder(dir, "Unable to create the unit output directory [%s].");
    // The switch was renamed twice: "-N" before Delphi2007, "-N0" up to DelphiXE2 and "-NU" after
    // it.
    lines.Add((v < Delphi2007 ? "-N" : v <= DelphiXE2 ? "-N0" : "-NU") + Quoted(dir, v));
  }
  if (o.GetUsePackages()) {
    std::string packages;
    try {
      packages = action.ExpandExpression(o.GetPackages(), true);
    } catch (const std::exception&) {
      // A variable that does not resolve is no reason to fail here; the package list is then
      // written unexpanded.
      packages = o.GetPackages();
    }
    while (packages.size() > 1020) {
      // Cuts after the last ";" within the first 1020 characters: with 1500 characters and that
      // ";" at index 1000, the first line takes 1001 and 499 remain. Without a ";" it cuts at
      // 1020, so each pass shortens the text and the loop ends.
      size_t cut = packages.rfind(';', 1019);
      size_t headLength = cut == std::string::npos ? 1020 : cut + 1;
      lines.Add("-LU" + Trim(packages.substr(0, headLength)));
      packages.erase(0, headLength);
    }
    if (!packages.empty()) lines.Add("-LU" + Trim(packages));
  }
  std::string defines;
  if (o.GetAlwaysUseConditionalsFromDOF()) {
    auto fresh = NewDelphiCompilerOptions();
    if (LoadDirectories(v, settingsFile, platformName, configName, SettingBit(usDirectories), *fresh))
      defines = fresh->GetConditionals();
  } else if (!Trim(o.GetConditionals()).empty()) {
    defines = action.ExpandExpression(o.GetConditionals(), true);
  }
  if (!Trim(defines).empty()) {
    TStringList list;
    // Semicolons become commas before the split, so both work as separators: "A;B,C" gives three
    // items, written as "A;B;C".
    list.SetCommaText(StringReplace(defines, ";", ",", TReplaceFlags{rfReplaceAll}));
    std::vector<std::string> items;
    for (int i = 0; i < list.Count(); ++i) items.push_back(list[i]);
    Chunk(items, kDefineChunkLimit, false, action, "A conditional define",
          [&](const std::string& chunk) { lines.Add("-D\"" + Trim(chunk) + "\""); });
  }
  if (!Trim(o.GetBPLOutputDir()).empty()) {
    std::string dir = OutputFolder(action, o.GetBPLOutputDir(), projectFile, true);
    CreateFolder(dir, "Unable to create the output directory [%s].");
    lines.Add("-LE\"" + dir + "\"");
  }
  std::string dcpDir;
  if (!Trim(o.GetDCPOutputDir()).empty()) {
    // Kept beyond this block because the object, BPI and HPP folders below fall back to it.
    dcpDir = OutputFolder(action, o.GetDCPOutputDir(), projectFile, true);
    lines.Add("-LN\"" + dcpDir + "\"");
    CreateFolder(dcpDir, "Unable to create the output directory [%s].");
  }
  if (v >= Delphi2006 && !VersionIn(v, BCB3, BCB7)) {
    auto folder = [&](const std::string& value, const std::string& fallback) {
      // The fallback is already absolute and is used as it is; only a value from the options goes
      // through OutputFolder.
      return Trim(value).empty() ? fallback : OutputFolder(action, value, projectFile, true);
    };
    auto write = [&](const char* sw, const std::string& dir) {
      if (dir.empty()) return;
      lines.Add(sw + ("\"" + dir + "\""));
      CreateFolder(dir, "Unable to create the output directory [%s].");
    };
    std::string obj = folder(o.GetOBJOutputDir(), dcpDir);
    write("-NO", obj);
    std::string bpi = folder(o.GetBPIOutputDir(), dcpDir);
    write("-NB", bpi);
    // Falls back to the BPI folder, which may itself be the DCP folder. With only the DCP folder
    // set, all three lines name it; with only the BPI folder set, "-NB" and "-NH" do and "-NO" is
    // left out.
    write("-NH", folder(o.GetHPPOutputDir(), bpi));
  }
  if (v >= DelphiXE5) GeneratePlatformSDKOptions(action, sdk, projectFile, settingsFile, lines, v, p, configName);
  switch (o.GetMapfile()) {
  case 1: lines.Add("-GS"); break;
  case 2: lines.Add("-GP"); break;
  case 3: lines.Add("-GD"); break;
  default: break;
  }
  switch (o.GetLinkerOutput()) {
  case 1: lines.Add("-J"); break;
  case 2:
    // The letters are appended in a fixed order: GenerateHPP and ExportAllSymbols without
    // IncludeNamespaces give "-JPHE".
    lines.Add(std::string("-JP") + (o.GetGenerateHPP() ? "H" : "") + (o.GetIncludeNamespaces() ? "N" : "") +
              (o.GetExportAllSymbols() ? "E" : ""));
    break;
  case 3:
    if (v >= Delphi2006) {
      lines.Add("-JL");
      if (v >= Delphi12 && p == Win64x) lines.Add("-JF:COFFI");
    }
    break;
  default: break;
  }
  if (v == Delphi7 || v >= Delphi2005) {
    const auto& warnings = o.GetCompilerWarnings();
    for (int i = 0; i < warnings.Count(); ++i) {
      const std::string& line = warnings[i];
      size_t eq = line.rfind('=');
      int state = 1;
      // A line without "=" or with a state that is no number counts as state 1, so the warning is
      // turned on.
      if (eq == std::string::npos || !TryStrToInt(line.substr(eq + 1), state)) state = 1;
      std::string prefix = state == 0 ? "-w-" : state == 2 ? "-w^" : "-w+";
      // Skips the three characters of the stored prefix and stops before the "=":
      // "-w-UNSAFE_TYPE=0" gives the name "UNSAFE_TYPE" and, with state 0, the line
      // "-w-UNSAFE_TYPE".
      std::string name = line.size() > 3 ? line.substr(3, eq == std::string::npos ? std::string::npos : eq - 3) : "";
      lines.Add(prefix + name);
    }
  }
  if (v >= Delphi2005) {
    std::string prefixes = o.GetNamespacePrefixes().empty() ? std::string()
                                                            : action.ExpandExpression(o.GetNamespacePrefixes(), false);
    // From DelphiXE2 on the result is never empty, because common names are added, so "-NS" is
    // then written even when the options give no prefixes.
    if (v >= DelphiXE2) prefixes = EnsureNamespaces(prefixes, o.GetFrameworkType(), p);
    if (!prefixes.empty()) lines.Add("-NS" + prefixes);
    std::string ns;
    if (!o.GetDefaultNamespace().empty() &&
        action.TryExpandExpression("Default Namespace", o.GetDefaultNamespace(), ns, false))
      lines.Add("--default-namespace:" + ns);
  }
}

} // namespace Orvel

namespace Orvel::BuildDelphiOpt {

void UnitInitialization() {
  static std::once_flag once;
  // The class table must be registered before stored options of this class are looked up by the
  // registry. Repeated or concurrent calls find the flag set and do nothing.
  std::call_once(once, [] { TSerializationRegistry::RegisterClass(&TDelphiCompilerOptions::StaticClassInfo()); });
}

} // namespace Orvel::BuildDelphiOpt
