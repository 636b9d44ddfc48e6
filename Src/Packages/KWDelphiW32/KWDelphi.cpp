/*
 * Registers the Delphi compile action with the host and runs it. Execute takes a project through
 * fixed stages: paths and names are expanded, project settings and version information are loaded,
 * the compiler is chosen, resources and a type library are built, and RunCompile writes a cfg file
 * and starts the compiler. A TRun carries the expanded values and the clean-up flags from stage to
 * stage, while output callbacks add to counters that decide the final result. Scripts can step in
 * between stages through named events whose parameters are filled before the call and read back
 * after it. Files of the user that are replaced for the compile are put back by CleanUp.
 */
#include "Packages/KWDelphiW32/KWDelphi.h"

#include <tuple>

#include "Packages/KWDelphiW32/KWDelphiPropertyEditors.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "Core/Actions/Orvel.Core.Packages.Context.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.Registration.h"
#include "Core/Process/Orvel.Core.Process.Interfaces.h"
#include "Core/Scripting/Orvel.Core.Scripting.DispatchWrapper.Registry.h"
#include "Core/Utils/Orvel.Core.Rtl.SyncObjs.h"
#include "Core/Utils/Orvel.Core.Utils.AnsiCodePage.h"
#include "Core/Utils/Orvel.Core.Utils.Path.h"
#include "Core/Variables/Orvel.Core.Variables.AntiRecursion.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"
#include "Packages/KWDelphiW32/EurekaLogPaths.h"
#include "Packages/KWDelphiW32/KWDelphiOptions.h"
#include "Packages/KWDelphiW32/KWDelphiSettingsLoader.h"
#include "Packages/KWDelphiW32/KWDelphiUtils.h"
#include "Packages/KWDelphiW32/KWDelphiVersionInfoFiler.h"
#include "Packages/KWDelphiW32/Orvel.Delphi.Variables.h"
#include "Core/Scripting/Orvel.Core.Scripting.Service.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Packages/KWDelphiW32/KWDelphiIDEVariables.h"
#include "Packages/KWDelphiW32/KWDelphiTypes.h"

namespace Orvel {

namespace {

// Looks a version up by its enum name. Callers take a negative result as an unknown name, so it
// must be tested before any comparison with a version constant.
int VersionOrdinal(const std::string& name) { return EnumInfoOf<TCompilerVersion>().ValueOf(name); }

} // namespace

// Cuts the six letters of "Delphi" from the enum name and turns the first underscore into a dot:
// "DelphiXE2" gives "XE2" and "Delphi10_3" gives "10.3". The three releases whose names end in a
// word need the switch, because cutting alone would give "10Seattle". An unknown name gives an
// empty string, but a known version before XE2 raises.
std::string TDelphiGlobalWrapper::DelphiToKestrumCompilerVersionString(const std::string& value) {
  int v = VersionOrdinal(value);
  if (v < 0) return {};
  if (v < DelphiXE2) throw Exception("Invalid Delphi Compiler Version : " + value);
  switch (v) {
  case Delphi10Seattle: return "10.0";
  case Delphi10Berlin: return "10.1";
  case Delphi10Tokyo: return "10.2";
  default: break;
  }
  std::string rest = EnumName(static_cast<TCompilerVersion>(v)).substr(6);
  size_t underscore = rest.find('_');
  if (underscore != std::string::npos) rest[underscore] = '.';
  return rest;
}

// The way back from the short form. The "10.x" texts are listed one by one because putting
// "Delphi" in front of "10.3" gives "Delphi10.3", which is not the enum name Delphi10_3; a text
// such as "XE2" or "12" works by the prefix alone. An unknown text comes back as whatever
// VersionOrdinal gives for a name it cannot find.
int TDelphiGlobalWrapper::KestrumCompilerToDelphiCompilerVersion(const std::string& value) {
  if (value == "10.0") return Delphi10Seattle;
  if (value == "10.1") return Delphi10Berlin;
  if (value == "10.2") return Delphi10Tokyo;
  if (value == "10.3") return Delphi10_3;
  if (value == "10.4") return Delphi10_4;
  return VersionOrdinal("Delphi" + value);
}

int TDelphiGlobalWrapper::StringToDelphiCompilerVersion(const std::string& value) { return VersionOrdinal(value); }

// Takes the platform's enum name, such as "Win32", and returns its ordinal, so scripts can set the
// platform without knowing the numbers.
int TDelphiGlobalWrapper::StringToDelphiPlatform(const std::string& value) {
  return EnumInfoOf<TPlatform>().ValueOf(value);
}

ORVEL_DEFINE_CLASS(TDelphiGlobalWrapper, b) {
  b.Method("DelphiToKestrumCompilerVersionString", &TDelphiGlobalWrapper::DelphiToKestrumCompilerVersionString)
      .Params({"value"});
  b.Method("KestrumCompilerToDelphiCompilerVersion", &TDelphiGlobalWrapper::KestrumCompilerToDelphiCompilerVersion)
      .Params({"value"});
  b.Method("StringToDelphiCompilerVersion", &TDelphiGlobalWrapper::StringToDelphiCompilerVersion).Params({"value"});
  b.Method("StringToDelphiPlatform", &TDelphiGlobalWrapper::StringToDelphiPlatform).Params({"value"});
}

} // namespace Orvel

namespace Orvel::KWDelphi {

// Sets up the system variables first, then the action, then the script constants. The constants
// are ordinals and not sizes: "fa8" is 3, the index at which PackageDirective finds "8" in its
// alignment table.
void RegisterActions(IPackageLoadContext* context) {
  InitSystemVariables(context);
  auto scripting = CoreScriptingService();
  const std::pair<const char*, int> constants[] = {{"mfNone", 0},        {"mfSegments", 1},     {"mfPublics", 2},
                                                   {"mfDetailed", 3},    {"fa1", 0},            {"fa2", 1},
                                                   {"fa4", 2},           {"fa8", 3},            {"loGenerateDCU", 0},
                                                   {"loGenerateCOBJ", 1}, {"loGenerateCPlusObj", 2}};
  RegisterAction<TDelphiCompilerAction>("Compilers", "DELPHI");
  // Property editors serve the design-time forms, so they are registered just when the host is the
  // IDE; a command-line host goes straight on to the constants.
  if (context->GetIsIDE()) {
    const std::type_info* text = &typeid(std::string);
    const std::type_info* number = &typeid(int);
    const TClassInfo* folder = &TSelectDirectoryEditor::StaticClassInfo();
    // Each row ties an editor to a value type and a property name of the action. The name has to
    // match the one the property is published under in the class table, so a renamed property must
    // be changed in both places.
    const std::tuple<const std::type_info*, const TClassInfo*, const char*> editors[] = {
        {text, folder, "StartingDir"},
        {text, &TDelphiFileNameEdit::StaticClassInfo(), "ProjectFile"},
        {text, &TDelphiProjectIconEdit::StaticClassInfo(), "IconFile"},
        {&typeid(TCompilerVersion), &TDelphiCompilerVersionEditor::StaticClassInfo(), "DelphiVersion"},
        {number, &TDelphiCompilerLocaleEditor::StaticClassInfo(), "Locale"},
        {text, &TDelphiSearchPathEditor::StaticClassInfo(), "LibraryPath"},
        {text, &TDelphiSearchPathEditor::StaticClassInfo(), "SearchPath"},
        {text, folder, "DCPOutputDir"},
        {text, folder, "OutputDir"},
        {text, folder, "UnitOutputDir"},
        {text, folder, "BPLOutputDir"},
        {number, &TDelphiMapFileEditor::StaticClassInfo(), "MapFile"},
        {number, &TDelphiLinkerOutputEditor::StaticClassInfo(), "LinkerOutput"},
    };
    for (const auto& [type, editor, property] : editors)
      ActionService()->RegisterActionPropertyEditor(type, &TDelphiCompilerAction::StaticClassInfo(), property, editor);
  }
  for (const auto& [name, value] : constants) scripting->RegisterConstant(name, Variant(value));
}

} // namespace Orvel::KWDelphi

// ---- The compile action -------------------------------------------------------------------------

namespace Orvel {

namespace {

namespace fs = std::filesystem;

const char* const kHyphens = "-----------------------";

// The extension comes back with its dot and in its original case, which is why Execute lowers it
// before comparing it with ".dpr".
std::string Ext(const std::string& path) { return fs::path(path).extension().string(); }
// An empty extension removes the old one: "App.dproj" becomes "App". DoCompileProjectResources
// builds its script name on that.
std::string WithExt(const std::string& path, const std::string& ext) { return fs::path(path).replace_extension(ext).string(); }
// A bare file name has no folder and gives an empty string. Execute and RunCompile test for that
// and fall back to another folder.
std::string FolderOf(const std::string& path) { return fs::path(path).parent_path().string(); }
std::string NameOf(const std::string& path) { return fs::path(path).filename().string(); }
// An empty folder stays empty, so joining it with "App.rc" gives the relative "App.rc" and not
// "/App.rc" at the root of the file system.
std::string WithSlash(const std::string& folder) {
  return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}
// An empty path counts as missing, and an error from the file system is swallowed by the error
// code instead of being thrown, so callers can use this in plain conditions.
bool Exists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::exists(path, ec);
}
std::string QuotedIfBlank(const std::string& text) {
  return text.find(' ') != std::string::npos ? "\"" + text + "\"" : text;
}
// Keeps the low 16 bits and pads to four digits, the form the resource compilers get after "-l":
// locale 1033 becomes "0409".
std::string Hex4(int value) { return IntToHex(static_cast<unsigned>(value) & 0xFFFFu, 4); }
// Every "\" doubled, as a resource script's string needs.
std::string DoubledBackslashes(const std::string& path) {
  // The path C:\art\app.ico comes out as C:\\art\\app.ico; characters other than the backslash
  // pass through unchanged.
  std::string out;
  for (char c : path) {
    out += c;
    if (c == '\\') out += c;
  }
  return out;
}

// Every occurrence of `what` (ASCII letters in any case) replaced.
std::string ReplaceNoCase(const std::string& text, const std::string& what, const std::string& with) {
  // The search runs on an upper-case copy and the pieces are cut from the original, so both must
  // have the same length and offsets. The search goes on behind each match and never looks at the
  // inserted text, so a replacement that contains the key cannot loop. An empty key leaves the
  // text as it is.
  std::string out, upper = UpperCase(text), key = UpperCase(what);
  size_t from = 0;
  for (size_t at; !key.empty() && (at = upper.find(key, from)) != std::string::npos; from = at + key.size())
    out += text.substr(from, at - from) + with;
  return out + text.substr(from);
}

// The first occurrence of `what` (any case) replaced; false when there is none.
bool ReplaceFirstNoCase(std::string& text, const std::string& what, const std::string& with) {
  // The offset is found in the upper-case copy and used on the original. When nothing matches, the
  // text is untouched, and FillResourceTemplate uses the false result to try the next spelling.
  std::string upper = UpperCase(text), key = UpperCase(what);
  size_t at = upper.find(key);
  if (at == std::string::npos) return false;
  text.replace(at, what.size(), with);
  return true;
}

// The group opened on construction is closed on every way out.
class TMessageGroup {
public:
  // Holds the action by reference, so an instance must not outlive it. It is meant as a local
  // variable: its scope decides which messages land in the group, also when an exception or an
  // early return ends the block.
  TMessageGroup(TKWAction& action, const std::string& name) : FAction(action) {
    FAction.StartMessageGroup(name, gtMessages, TStatusTag::Information);
  }
  ~TMessageGroup() { FAction.EndMessageGroup(); }

private:
  TKWAction& FAction;
};

// Builds the name of the variable that holds the compiler's path. C++Builder versions use their
// number, so BCB3 gives "%BCB3DCC%". Delphi versions use their prefix, followed from XE2 on by a
// word for the platform, and from Delphi 12 on by "_x64" when the 64-bit compiler is wanted for a
// Windows target. SelectCompiler expands the result.
std::string VariableReference(TCompilerVersion v, TPlatform p, bool use64) {
  std::string ref;
  if (VersionIn(v, BCB3, BCB7)) {
    ref = "%BCB" + IntToStr(v - BCB3 + 3) + "DCC";
  } else {
    ref = "%" + CompilerVersionToVariablePrefix(v);
    if (v >= DelphiXE2) {
      // Indexed by the platform's ordinal, so the order here must follow TPlatform. Two
      // neighbouring platforms share the word WIN64 and therefore the same compiler variable.
      static const char* const kWords[kPlatformCount] = {"WIN32", "WIN64", "WIN64", "OSX32", "LINUX64", "OSX64", "OSXARM64"};
      ref += kWords[p];
      if (v >= Delphi12 && use64 && (p == Win32 || p == Win64 || p == Win64x)) ref += "_x64";
    }
  }
  return ref + "%";
}

} // namespace

// Classifies one line of compiler output by fixed phrases in English, French and German. Each
// phrase counts once at most, and the leading ")" ties it to the end of a source position:
// "Unit1.pas(12) Warning: W1000" adds one warning, while a bare "Warning:" in some other text adds
// none. Errors also need the letter that starts their code, E or F.
TCompilerLineCounts CountCompilerLine(const std::string& line, bool countImplicitImports) {
  TCompilerLineCounts c;
  auto has = [&](const char* text) { return line.find(text) != std::string::npos ? 1 : 0; };
  if (countImplicitImports) c.ImplicitImports = has("implicitly imported into package");
  c.Warnings = has(") Warning: ") + has(") Avertissement: ") + has(") Warnung: ");
  c.Hints = has(") Hint: ") + has(") Conseil: ") + has(") Hinweis: ");
  c.Errors = has(") Error: E") + has(") Fatal: F") + has(") Fehler: E") + has(") Fataler: F");
  // The closing summary starts with the number of lines: "1250 lines, 0.20 seconds" gives 1250.
  // Text that is no number in front of " lines, " gives 0, and a line without either phrase leaves
  // Lines at its initial value, which HandleOutputLine tests for.
  size_t at = line.find(" lines, ");
  if (at == std::string::npos) at = line.find(" zeilen, ");
  if (at != std::string::npos) {
    int value = 0;
    c.Lines = TryStrToInt(line.substr(0, at), value) ? value : 0;
  }
  return c;
}

// What one run works on; the clean-up reads it.
struct TCustomDelphiCompilerAction::TRun {
  // These strings hold expanded values, unlike the properties of the action, which may still
  // contain variable references. Code that runs after the preparation in Execute should read them
  // from here.
  std::string ProjectFile, SettingsFile, ConfigName, StartingDir, ExtraCommandline;
  std::string CompilerExe, DelphiCompilerExe, NotFoundText, ExtraFastDCC;
  std::string CfgFile;
  // Whether version information is written back to the settings file. It starts as UpdateDofFile
  // and can be changed for one run by the OnAfterCompileResource script, without touching the
  // property.
  bool UpdateSettings = false;
  // True once the user's own cfg file has been renamed to ".cfb"; CleanUp renames it back just in
  // that case.
  bool CfgBackedUp = false;
  // The permissions the user's cfg file had before OutputCFG made it writable, so that a read-only
  // file is read-only again after the run.
  fs::perms CfgPerms = fs::perms::none;
  // Marks that the file at CfgFile belongs to this run. CleanUp deletes that file, so the flag
  // must not be set while the user's own file may still be there.
  bool CfgStarted = false;
  // Set after the package source was rewritten with success, which tells CleanUp to bring the
  // ".bak" copy back.
  bool PackageUpdated = false;
};

// Starts with empty options, a local variable namespace and version information that expands its
// values through this action. The callback captures this, which holds because FVersionInfo is a
// member and ends with the action. Version, locale and code page come from the installed Delphi
// options, or from fixed fallbacks when there are none.
TCustomDelphiCompilerAction::TCustomDelphiCompilerAction()
    : FOptions(NewDelphiCompilerOptions()),
      FVersionInfo([this](const std::string& prop, const std::string& value, std::string& result, bool failIfBlank) {
        return TryExpandExpression(prop, value, result, failIfBlank);
      }),
      FNameSpace(NewVariableNamespace()) {
  FNameSpace->SetName("Local");
  FNameSpace->SetNameSpaceScope(vtLocal);
  auto options = DelphiOptions();
  FDelphiVersion = options ? options->GetDefaultCompilerVersion() : Delphi10_3;
  FVersionInfo.SetIncludeVerInfo(false);
  FVersionInfo.SetLocale(options ? options->GetDefaultLocale() : 1033);
  FVersionInfo.SetCodePage(options ? options->GetDefaultCodePage() : GetAnsiCodePage());
  FVersionInfo.SetVersionInfoKeys("CompanyName=\nFileDescription=\nFileVersion=0.0.0.0\nInternalName=\nLegalCopyright=\n"
                                  "LegalTrademarks=\nOriginalFilename=\nProductName=\nProductVersion=0.0.0.0\nComments=\n");
  FVersionInfo.SetAutoIncBuild(false);
  SetCanTerminate(true);
}

// Undoes the link made by UpdateNamespaceParent, so the local namespace no longer refers to the
// parent's variables once the action is gone.
TCustomDelphiCompilerAction::~TCustomDelphiCompilerAction() {
  if (FNameSpace) FNameSpace->SetParentNamespace(nullptr);
}

// Adds the eight script events after those of the base class. The names must be spelled as in the
// table of InitialiseScriptParams and in the EventParams calls, since they are matched as plain
// text.
void TCustomDelphiCompilerAction::AddActionScripts() {
  TKWAction::AddActionScripts();
  for (const char* name : {"OnSetVersionNumbers", "OnGenerateResourceScript", "OnBeforeCompileResource",
                           "OnAfterCompileResource", "OnGenerateCFG", "OnCFGGenerated", "OnBeforeCompile", "OnAfterCompile"})
    InitialiseScriptParams(AddScript(name));
}

// Gives a script its parameter list: "Action" first, then the names from the table. Events the
// table does not know go to the base class. The list is cleared first, so a second call does not
// add the same parameters twice. Code that fills an event looks the parameters up by the names
// given here.
void TCustomDelphiCompilerAction::InitialiseScriptParams(const std::shared_ptr<IKWActionScript>& script) {
  static const std::map<std::string, std::vector<const char*>> kParams = {
      {"OnSetVersionNumbers", {"MajorVersion", "MinorVersion", "ReleaseVersion", "BuildVersion"}},
      {"OnGenerateResourceScript", {"SkipResource", "FileVersion", "ProductVersion"}},
      {"OnBeforeCompileResource", {"SkipResource"}},
      {"OnAfterCompileResource", {"UpdateDOF"}},
      {"OnGenerateCFG", {"LibraryPath"}},
      {"OnCFGGenerated", {"CFGStrings"}},
      {"OnBeforeCompile", {"SkipCompile"}},
      {"OnAfterCompile", {"CompilerResult"}}};
  if (!script) return;
  auto it = kParams.find(script->GetName());
  if (it == kParams.end()) {
    TKWAction::InitialiseScriptParams(script);
    return;
  }
  auto params = script->GetParams();
  params->Clear();
  params->AddParam("Action", ptConst);
  // Parameters are variable so that a script can assign a result to them. The one of
  // OnCFGGenerated is constant: it refers to a string list, and the script changes the contents of
  // that list, not the parameter.
  const bool input = script->GetName() == "OnCFGGenerated";
  for (const char* name : it->second) params->AddParam(name, input ? ptConst : ptVar);
}

// Returns null when there is nothing to run: no such script, a script of blanks, or no parameters.
// Callers take null as "go on with the defaults" and skip filling in values. Otherwise the pattern
// is to set the inputs, call RunEvent, then read the same parameters back.
std::shared_ptr<IKWActionScriptParams> TCustomDelphiCompilerAction::EventParams(const char* name) {
  auto script = GetScriptByName(name);
  if (!script || Trim(script->GetScript()).empty()) return nullptr;
  auto params = script->GetParams();
  if (!params || params->GetCount() == 0) return nullptr;
  return params;
}

// Hands the script a wrapper of this action for the time of the call and clears the parameter
// afterwards, so that the parameter list does not keep referring to it. The action must be owned
// by a shared pointer, since shared_from_this is used. What the script decides comes back through
// its parameters; the result value is not looked at.
void TCustomDelphiCompilerAction::RunEvent(const char* name, const std::shared_ptr<IKWActionScriptParams>& params) {
  if (auto p = params->GetParamByName("Action"))
    p->SetValue(CoreScriptingService()->GetDispatchWrapper(std::static_pointer_cast<TObject>(shared_from_this()), false));
  Variant result;
  ExecuteScript(name, result);
  if (auto p = params->GetParamByName("Action")) p->SetValue(Variant());
}

// ---- Properties -----------------------------------------------------------------------------------

void TCustomDelphiCompilerAction::SetDelphiVersion(TCompilerVersion value) {
  // Setting the same version again does nothing, so local variables keep their values. A real
  // change renews the variables that depend on the version. While the action is being loaded the
  // reset is left out, because the other properties are not all there yet.
  if (value == FDelphiVersion) return;
  FDelphiVersion = value;
  UpdateVariableNameSpace();
  if (!FLoading) ResetLocalVariables();
}

void TCustomDelphiCompilerAction::SetPlatform(TPlatform value) {
  // Works like SetDelphiVersion: the PLATFORM variable gets its new default first, then the local
  // variables are reset to their defaults.
  if (value == FPlatform) return;
  FPlatform = value;
  UpdateVariableNameSpace();
  if (!FLoading) ResetLocalVariables();
}

// After the reset, the configuration variable gets the new name directly. Any "%CONFIG%" inside
// the name is cut out first, because the variable would otherwise refer to itself:
// "%CONFIG%Release" is stored as "Release". The property itself keeps the text as it was given, so
// Validate can still report it.
void TCustomDelphiCompilerAction::SetConfigName(const std::string& value) {
  if (value == FConfigName) return;
  FConfigName = value;
  UpdateVariableNameSpace();
  if (FLoading) return;
  ResetLocalVariables();
  if (auto v = std::dynamic_pointer_cast<IVariableInternals>(FNameSpace->GetVariable("Config")))
    v->SetValue(Variant(ReplaceNoCase(value, "%CONFIG%", "")));
}

// The numeric view of the version is the enum ordinal, except for Delphi 13, which is shown 7
// higher. SetCompilerVersion takes the 7 off again, so both methods have to be changed together.
int TCustomDelphiCompilerAction::GetCompilerVersion() const {
  return FDelphiVersion == Delphi13 ? Delphi13 + 7 : static_cast<int>(FDelphiVersion);
}

// Numbers above 30 are lowered by 7 and capped at 30: 37 becomes 30, and so does 45. After that
// step just a negative number can still fail the range check. The final call goes through
// SetDelphiVersion so that the variables are renewed too.
void TCustomDelphiCompilerAction::SetCompilerVersion(int value) {
  if (value > 30) value = std::min(30, value - 7);
  if (value < 0 || value > 30) throw EArgumentOutOfRangeException("Invalid compiler version : " + IntToStr(value));
  SetDelphiVersion(static_cast<TCompilerVersion>(value));
}

// Switching the update off also clears the update of the keys, which has an effect in RunCompile
// just together with it. Switching it on again does not bring the keys flag back.
void TCustomDelphiCompilerAction::SetUpdateDofFile(bool value) {
  FUpdateDofFile = value;
  if (!value) FUpdateVersionInfoKeys = false;
}

// The Microsoft compiler takes its command line from a template, and "%1%" is where the script
// path goes. Blank options would leave the path out, so they are filled in here; options that
// already hold text are kept.
void TCustomDelphiCompilerAction::SetResourceCompilerType(TKWDelphiResourceCompiler value) {
  FResourceCompilerType = value;
  if (value == rcMicrosoft && Trim(FResourceCompilerOptions).empty()) FResourceCompilerOptions = "%1%";
}

// While this is on, RunCompile raises the build number after a successful compile, and
// BuildVersion is registered as a dynamic property for as long.
void TCustomDelphiCompilerAction::SetAutoIncBuild(bool value) {
  FVersionInfo.SetAutoIncBuild(value);
  if (value) RegisterDynamicProperty("BuildVersion");
  else UnRegisterDynamicProperty("BuildVersion");
}

// Zero stands for "use the default": the code page from the Delphi options, or the system's ANSI
// code page when there are no options.
void TCustomDelphiCompilerAction::SetCodePage(int value) {
  if (value == 0) {
    auto options = DelphiOptions();
    value = options ? options->GetDefaultCodePage() : GetAnsiCodePage();
  }
  FVersionInfo.SetCodePage(value);
}

// The name under which settings loaders and version filers look for a platform. From XE2 on it is
// the chosen platform, XE has just "Win32", and older versions get an empty string. The PLATFORM
// variable differs here, since it is "Win32" for all versions before XE2.
std::string TCustomDelphiCompilerAction::GetPlatformName() const {
  if (FDelphiVersion >= DelphiXE2) return EnumName(FPlatform);
  return FDelphiVersion == DelphiXE ? "Win32" : "";
}

// The pointer is null when the options are not a TObject, and it stays owned by FOptions.
// AddChildObject can replace the options, so a caller should fetch it again instead of keeping it.
TObject* TCustomDelphiCompilerAction::GetOptionsObject() const { return dynamic_cast<TObject*>(FOptions.get()); }

// A missing key and a key with a blank value both give an empty string; a caller that needs to
// tell them apart has to look at the key list.
std::string TCustomDelphiCompilerAction::GetVersionInfoKey(const std::string& name) const {
  const TStringList& keys = FVersionInfo.Keys();
  int index = keys.IndexOfName(name);
  return index < 0 ? std::string() : keys.ValueFromIndex(index);
}

// ---- Description, validation, lists --------------------------------------------------------------

std::string TCustomDelphiCompilerAction::GetFormattedDescription() const {
  // Shows the project file as it was typed, with variable references unexpanded, since the
  // description is wanted outside a run too.
  if (FDelphiVersion < DelphiXE2) return GetActionName() + " Win32 [ " + FProjectFile + " ]";
  return GetActionName() + " " + EnumName(FPlatform) + " [ " + FProjectFile + " ]";
}

// Goes through both checks without stopping at the first, so the user sees all problems at once.
// It looks at the raw text: a project file given as a variable that turns out blank passes here
// and is stopped by the extension check in Execute.
bool TCustomDelphiCompilerAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = true;
  if (FProjectFile.empty()) {
    error->AddError("Project File", "Project file has not been set");
    ok = false;
  }
  if (FConfigName.find("%CONFIG%") != std::string::npos) {
    error->AddError("Config Name", "Config Name cannot contain %CONFIG% as it would cause recursion, CONFIG is a "
                                   "reserved variable name in the Delphi Action");
    ok = false;
  }
  return ok;
}

void TCustomDelphiCompilerAction::GetHiddenProperties(TStringList& list) const {
  // Hiding concerns the listing alone. CompilerVersion, CodePage and VersionInfoKeys, for example,
  // are in this list and are still published by the class table, so scripts can use them.
  TKWAction::GetHiddenProperties(list);
  for (const char* name : {"CompilerOpt", "VersionInfoKeys", "CodePage", "Options", "AutoIncBuild", "IncludeVerInfo",
                           "MajorVersion", "MinorVersion", "ReleaseVersion", "BuildVersion", "IsDebug", "IsPreRelease",
                           "IsSpecial", "IsPrivate", "IsDLL", "Locale", "VersionInfoPropertySetName", "CompilerVersion"})
    list.Add(name);
}

void TCustomDelphiCompilerAction::GetPropertyAlias(TStringList& list) const {
  TKWAction::GetPropertyAlias(list);
  // Kept apart as the middle block of the alias list and built once, on the first call.
  static const std::vector<const char*> kGroups = [] {
    return std::vector<const char*>{
        "[Code Generation]", "Optimisation", "AlignFields", "StackFrames", "SafeDivide", "[Syntax Options]",
        "VarStringChecks", "BoolEval", "ExtendedSyntax", "TypedPointers", "OpenStrings", "HugeStrings",
        "AssignableConst", "[Runtime Errors]", "RangeChecking", "IOChecking", "OverflowChecking", "[Debugging]",
        "DebugInfo", "LocalSymbols", "ReferenceInfo", "DefinitionsOnly", "Assertions", "UseDebugDCU", "[Messages]",
        "ShowHints", "ShowWarnings", "[Map File]", "Mapfile", "[Exe/DLL Options]", "ConsoleApp", "IncludeTD32",
        "IncludeRemoteSymbols", "[Linker Output]", "LinkerOutput", "IncludeNamespaces", "ExportAllSymbols",
        "GenerateHPP", "[Memory Sizes]", "MinStackSize", "MaxStackSize", "ImageBase", "[Directories]", "OutputDir",
        "UnitOutputDir", "BPLOutputDir", "DCPOutputDir", "Conditionals", "SearchPath", "LibraryPath", "UnitAliases"};
  }();
  // A line in brackets is a heading for the names after it, and "Name=Label" shows a property
  // under another label, so the order of the lines matters. The list is put together from three
  // parts: build and project, the compiler options of kGroups, then messages, resource compiler
  // and RIDL.
  for (const char* line : {"[Build Options]", "DelphiVersion", "BuildAll= Build All", "ExtraCommandline",
                           "RegenerateResource=Regenerate Resource", "UseEurekaLogCompiler", "[Project]",
                           "ProjectFile=Delphi Project", "IconFile=Icon", "StartingDir=Starting Directory",
                           "ExeDescription", "Packages", "UsePackages", "AlwaysUseDOFSearchPath",
                           "AlwaysUseDelphiLibraryPath", "AlwaysUseConditionalsFromDOF",
                           "UseVersionFromDOF=AlwaysUseVersionFromDOF"})
    list.Add(line);
  for (const char* line : kGroups) list.Add(line);
  for (const char* line : {"[Messages]", "WarningsAsError", "HintsAsError", "AllowImplicitImport", "[Resource Compiler]",
                           "ResourceCompilerType", "ResourceCompilerPath", "ResourceCompilerOptions", "[RIDL]",
                           "CompileRIDL", "RIDLOutputSameFolder"})
    list.Add(line);
}

void TCustomDelphiCompilerAction::GetPropertyHelp(TStringList& list) const {
  TKWAction::GetPropertyHelp(list);
  // Each line has the form "Name=text", with the property name in front of the first equals sign.
  for (const char* line :
       {"CompilerVersion=Select the Delphi Compiler version you wish to use.", "BuildAll=Build All",
        "ExtraCommandline=Add Extra command line options you wish to pass to the Delphi compiler here.",
        "ProjectFile=Delphi Project File", "IconFile=Select the Icon file to be used as the projects main icon.",
        "RegenerateResource=Regenerate Resource before compiling. This is needed if you wish to update the version info.",
        "StartingDir=Starting Directory for the compiler.", "WarningsAsError=Treat Warnings as Errors",
        "HintsAsError=Treat Hints as Errors",
        "UseEurekaLogCompiler=Use the EurekaLog Compiler (ecc32.exe) instead of the delphi command line compiler"})
    list.Add(line);
}

// ---- Children and variables ------------------------------------------------------------------------

void TCustomDelphiCompilerAction::GetChildren(const TSerializeChildProc& proc) {
  // The options are handed over as a child object, so they are stored in an element of their own.
  // That is why the option properties in the class table are marked as not stored.
  TKWAction::GetChildren(proc);
  if (auto s = std::dynamic_pointer_cast<ISerializable>(FOptions)) proc(s);
}

// The counterpart of GetChildren: a loaded options object takes the place of the one made in the
// constructor, as a whole. Other children belong to the base class.
void TCustomDelphiCompilerAction::AddChildObject(const std::shared_ptr<ISerializable>& child) {
  if (auto options = std::dynamic_pointer_cast<IDelphiCompilerOptions>(child)) {
    FOptions = options;
    return;
  }
  TKWAction::AddChildObject(child);
}

void TCustomDelphiCompilerAction::Loaded() {
  // The setters skip the reset of the variables during loading, so the namespace is brought up to
  // date once here, when version, platform and configuration are known.
  TKWAction::Loaded();
  UpdateVariableNameSpace();
}

void TCustomDelphiCompilerAction::UpdateNamespaceParent() {
  // Lets names that are not found locally be looked up in the variables of the parent action.
  // Without a parent the link is cleared.
  auto parent = GetParent();
  FNameSpace->SetParentNamespace(parent ? parent->GetVariableNameSpace() : nullptr);
}

void TCustomDelphiCompilerAction::SetParent(const std::shared_ptr<IKWAction>& value) {
  // The base class must store the new parent first, because UpdateNamespaceParent asks for it with
  // GetParent.
  TKWAction::SetParent(value);
  UpdateNamespaceParent();
  UpdateVariableNameSpace();
}

void TCustomDelphiCompilerAction::UpdateVariableNameSpace() {
  // Refreshes the Delphi variables of the version, then sets CONFIG and PLATFORM. An existing
  // variable gets a new default value and is not added again, which makes repeated calls harmless.
  // "%CONFIG%" is removed from the configuration name so that expanding the variable cannot lead
  // back to itself.
  TDelphiVariables::UpdateVariableNameSpace(FDelphiVersion, FNameSpace);
  auto set = [&](const char* name, const std::string& value) {
    if (auto v = FNameSpace->GetVariable(name)) v->SetDefaultValue(value);
    else FNameSpace->AddVariable(name, "Delphi", btString, "", value, false, false, false, "", "");
  };
  set("CONFIG", ReplaceNoCase(FConfigName, "%CONFIG%", ""));
  set("PLATFORM", FDelphiVersion >= DelphiXE2 ? EnumName(FPlatform) : "Win32");
}

void TCustomDelphiCompilerAction::ResetLocalVariables() {
  // An action without a parent is not part of a project yet, so there is nothing its variables
  // could be expanded against. The guard and the expander live on this stack frame and are used
  // during the call; the guard keeps variables that refer to each other from being expanded
  // without end.
  if (!GetParent()) return;
  TVariableAntiRecursion guard;
  TVariableExpanderFunc expander = [this](bool useDefaults, const std::shared_ptr<IVariableNameSpace>& ns,
                                          IVariableAntiRecursion& antiRecursion, const std::string& text, bool raise) {
    return ExpandExpressionFunc(useDefaults, ns, antiRecursion, text, raise);
  };
  FNameSpace->ResetVariables(expander, guard, false, TVariableScopes{}, true);
}

bool TCustomDelphiCompilerAction::IsVariableDefined(const std::string& name) {
  // Variables of the chosen Delphi version come first and the action's own after them. The two
  // value getters below use the same order, so a name found here gets its value from the same
  // source.
  return TDelphiVariables::IsVariableDefined(FDelphiVersion, name) || TKWAction::IsVariableDefined(name);
}

bool TCustomDelphiCompilerAction::GetLocalVariableValue(const std::string& name, Variant& value) {
  if (!TDelphiVariables::IsVariableDefined(FDelphiVersion, name)) return TKWAction::GetLocalVariableValue(name, value);
  // The stored text may itself hold variable references, so it is expanded before it is handed
  // out. The string variant below does the same without the detour through a Variant.
  value = Variant(ExpandExpression(TDelphiVariables::GetVariable(FDelphiVersion, name), false));
  return true;
}

bool TCustomDelphiCompilerAction::GetLocalVariableValueAsString(const std::string& name, std::string& value) {
  if (!TDelphiVariables::IsVariableDefined(FDelphiVersion, name))
    return TKWAction::GetLocalVariableValueAsString(name, value);
  value = ExpandExpression(TDelphiVariables::GetVariable(FDelphiVersion, name), false);
  return true;
}

std::string TCustomDelphiCompilerAction::ActionExpandExpression(const std::string& value) {
  // Puts in the two MSBuild names that project files from Delphi XE on may use, in any case:
  // "bin/$(Platform)/$(Config)" with Win32 and Release gives "bin/Win32/Release". For older
  // versions the text is returned as it is.
  if (FDelphiVersion <= Delphi2010) return value;
  std::string text = ReplaceNoCase(value, "$(CONFIG)", FConfigName);
  return ReplaceNoCase(text, "$(PLATFORM)", EnumName(FPlatform));
}

void TCustomDelphiCompilerAction::SetDelphiVariable(int version, const std::string& name, const std::string& value) {
  // The version comes from a script as a plain number, so it is checked before the cast; the
  // highest value allowed is kCompilerVersionCount - 1. The variable belongs to the version and
  // not to this action, so other actions for the same version work with it too.
  if (version < 0 || version >= kCompilerVersionCount) throw EArgumentOutOfRangeException("Invalid compiler version : " + IntToStr(version));
  TDelphiVariables::RegisterOrSetVariable(static_cast<TCompilerVersion>(version), name, value);
}

// Reads just the package list of the project. The loader fills a temporary options object from
// which the packages are copied, so other options of the action stay untouched even if the loader
// sets more. Without a settings file the project file itself is passed. A version without a loader
// raises, while a failed load is reported as a message and leaves the old list in place.
void TCustomDelphiCompilerAction::ReloadPackageList() {
  std::string project, settings, config;
  if (!TryExpandExpression("Projectfile", FProjectFile, project, true)) return;
  if (!TryExpandExpression("Settingsfile", FSettingsFile, settings, false)) return;
  if (!TryExpandExpression("ConfigName", FConfigName, config, false)) return;
  if (settings.empty()) settings = project;
  auto loader = CreateSettingsLoader(FDelphiVersion);
  if (!loader) throw Exception("The package list of " + std::string(TCompilerVersionString[FDelphiVersion]) +
                               " projects cannot be loaded: there is no settings loader for the version");
  auto options = NewDelphiCompilerOptions();
  std::string error;
  if (loader->LoadSettings(settings, SettingBit(usPackages), config, GetPlatformName(), *options, error))
    FOptions->SetPackages(options->GetPackages());
  else
    SendMessage("Error loading package list from projectsettings : " + error, TStatusTag::Error);
}

// ---- Compiler output -----------------------------------------------------------------------------

void TCustomDelphiCompilerAction::HandleOutputLine(const std::string& line) {
  // Implicit imports are counted just when they are not allowed. The line count is replaced and
  // not added up, so the last summary the compiler prints is the one that is reported.
  TCompilerLineCounts c = CountCompilerLine(line, !FAllowImplicitImport);
  FImplicitImports += c.ImplicitImports;
  FWarnings += c.Warnings;
  FHints += c.Hints;
  FErrors += c.Errors;
  if (c.Lines >= 0) FLines = c.Lines;
  SendMessage(line, TStatusTag::Information);
}

void TCustomDelphiCompilerAction::OnStdOutData(const std::shared_ptr<IProcess>&, const std::string& text) {
  // Cuts a piece of output into lines at "\r\n", a lone "\r" or a lone "\n": "a\r\nb" gives "a"
  // and "b". Text after the last break is handled as a line too, and blank lines in between are
  // passed on so that the log keeps its layout.
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    HandleOutputLine(text.substr(start, end - start));
    // Steps over the second half of "\r\n". Without it each Windows line end would bring an extra
    // blank line.
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
}

void TCustomDelphiCompilerAction::OnStdErrData(const std::shared_ptr<IProcess>&, const std::string& text) {
  // Each piece of text on the error stream counts as one error, however many lines it has, and is
  // logged in one message.
  if (!FAllowImplicitImport && text.find("implicitly imported into package") != std::string::npos) ++FImplicitImports;
  SendMessage(text, TStatusTag::Error);
  ++FErrors;
}

// Turns a successful exit code into a failure when the user asked for it. The checks run in order
// and each needs a code of 0, so the first that applies wins: with two warnings, one hint and both
// options set, the result is 998 and the hints are not mentioned. A code the compiler itself set
// is never replaced.
int TCustomDelphiCompilerAction::ApplyResultChecks(int code) {
  auto fail = [&](const char* text, int newCode) {
    SendMessage(kHyphens, TStatusTag::Error);
    SendMessage(text, TStatusTag::Error);
    code = newCode;
  };
  if (code == 0 && !FAllowImplicitImport && FImplicitImports > 0)
    fail("Units implicitly imported into package and AllowImplicitImport not checked", 997);
  if (code == 0 && FWarningsAsError && FWarnings > 0) fail("WarningsAsError set and Warnings found.", 998);
  if (code == 0 && FHintsAsError && FHints > 0) fail("HintsAsError set and Hints found.", 997);
  return code;
}

void TCustomDelphiCompilerAction::SendCompilerMetrics() {
  // Sent for failed compiles as well, since RunCompile calls this before it looks at the exit
  // code.
  SendMetricInt("Compiler", "Warnings", FWarnings, false);
  SendMetricInt("Compiler", "Hints", FHints, false);
  SendMetricInt("Compiler", "Errors", FErrors, false);
  SendMetricInt("Compiler", "Lines", FLines, false);
}

// ---- Running tools --------------------------------------------------------------------------------

uint32_t TCustomDelphiCompilerAction::RunTool(const std::string& exe, const std::string& params, const std::string& dir,
                                              bool fullTimeout, bool& timedOut) {
  // Starts a tool, waits for it and returns its exit code. The action is its own callback, so
  // output arrives in OnStdOutData and OnStdErrData while Execute waits here. The counters are
  // cleared once per Execute, so the output of resource compiler and type library generator goes
  // into the same totals as that of the compiler.
  auto process = TProcess::NewProcess();
  process->SetExecutable(exe);
  process->SetParams(params);
  process->SetHideWindow(true);
  process->SetWaitForCompletion(true);
  process->SetStartDir(dir);
  process->SetRedirectStdOut(true);
  process->SetRedirectStdErr(true);
  process->SetTerminateEvent(TerminateEvent());
  process->SetCallBack(std::dynamic_pointer_cast<IStdIOCallback>(shared_from_this()));
  if (FEnableTimeout) {
    // The limit is for the whole action and is given in minutes. A step normally gets what is left
    // of it: with 5 minutes set and 2 used, 300000 - 120000 leaves 180000 milliseconds. With
    // fullTimeout the elapsed time is not taken off. The calculation is done in 64 bits so that it
    // can go below zero.
    int64_t limit = static_cast<int64_t>(FTimeoutLength) * 60000;
    if (!fullTimeout)
      limit -= std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - FStarted).count();
    // A limit that is used up may be negative and would turn into a huge unsigned number, so at
    // least 1 millisecond is passed and the tool ends almost at once.
    process->SetTimeout(static_cast<uint32_t>(std::max<int64_t>(limit, 1)));
    process->SetTerminateOnTimeout(true);
  }
  uint32_t code = process->Execute();
  timedOut = process->GetTimedOut();
  return code;
}

void TCustomDelphiCompilerAction::LogTimeout(bool timedOut) {
  // Adds the reason to the log; the exit code still decides whether the step failed.
  if (FEnableTimeout && timedOut)
    SendMessage("Action timed out after " + IntToStr(static_cast<int>(FTimeoutLength)) + " minutes.", TStatusTag::Error);
}

// Runs one helper tool in a message group of its own and turns its exit code into success or
// failure, where just 0 is success. Exceptions from the start of the process go on to the caller,
// which adds the name of the tool to its message.
bool TCustomDelphiCompilerAction::RunStep(const std::string& group, const std::string& exe, const std::string& params,
                                          const std::string& dir, bool logParams, const char* okText,
                                          const char* failText) {
  // Clears a signal left from before. RunTool hands this event to the process, so an old signal
  // could end the new tool as soon as it starts.
  if (auto* event = TerminateEvent()) event->ResetEvent();
  TMessageGroup messages(*this, group);
  if (logParams) SendMessage(params, TStatusTag::Information);
  bool timedOut = false;
  uint32_t code = RunTool(exe, params, dir, false, timedOut);
  LogTimeout(timedOut);
  if (code == 0) {
    SendMessage(okText, TStatusTag::Success);
    return true;
  }
  SendMessage(failText, TStatusTag::Error);
  return false;
}

// Decides which executable runs. The Delphi compiler's path comes from a variable; the EurekaLog
// and FastDCC compilers are expected in the same folder. When both options are set, EurekaLog
// wins. The plain Delphi path is kept in DelphiCompilerExe in each case, because the EurekaLog
// command line may need it.
bool TCustomDelphiCompilerAction::SelectCompiler(TRun& run) {
  std::string path = Trim(ExpandExpression(VariableReference(FDelphiVersion, FPlatform, FUse64bitCompiler), false));
  run.DelphiCompilerExe = path;
  std::string folder = path.empty() ? std::string() : WithSlash(FolderOf(path));
  if (FUseEurekaLogCompiler) {
    run.CompilerExe = folder + "ecc32.exe";
    run.NotFoundText = "EurekaLog command-line compiler not found. Please make sure you have specified the correct "
                       "Delphi compiler version and that EurekaLog is correctly installed for that version.";
  } else if (FUseFastDCCCompiler) {
    // FastDCC has one executable for each of these two platforms, so others are refused before a
    // file name is made up for them.
    if (FPlatform != Win32 && FPlatform != Win64) {
      SendMessage("FastDCC only supported on Win32 & Win64 Platforms", TStatusTag::Error);
      return false;
    }
    run.CompilerExe = folder + (FPlatform == Win32 ? "fastdcc32.exe" : "fastdcc64.exe");
    if (!TryExpandExpression("FastDCCOptions", FFastDCCOptions, run.ExtraFastDCC, false)) return false;
    run.NotFoundText = "FastDCC command-line compiler not found. Please make sure you have specified the correct "
                       "Delphi compiler version and that FastDCC is correctly installed for that version.";
  } else {
    run.CompilerExe = path;
    run.NotFoundText = "Delphi compiler not found. Please make sure you have specified the correct Delphi compiler version";
  }
  // The compiler is named once it is found: a version that is not installed names none.
  auto selected = [&](const std::string& exe) {
    run.CompilerExe = exe;
    SendMessage("Compiler selected is : " + exe, TStatusTag::Information);
    return true;
  };
  // A network path starting with two backslashes is taken as it is, because the check for a local
  // file does not apply to it. Other paths must exist.
  if (run.CompilerExe.rfind("\\\\", 0) == 0 || Exists(run.CompilerExe)) return selected(run.CompilerExe);
  if (!FUseEurekaLogCompiler) {
    SendMessage(run.NotFoundText, TStatusTag::Error);
    return false;
  }
  // EurekaLog has two more places to look: the folder of its newest installed version, then the
  // PATH variable of the project. The other compilers end with the error above, as their location
  // is fixed by the Delphi version.
  std::string el = ELCompiler(GetHighestInstalledEurekalogVersion(), CompilerToEurekaCompilerVersion(FDelphiVersion), ipDelphi);
  if (Exists(el)) return selected(el);
  std::string found;
  if (TPathUtils::SearchPath(GetVariableAsString("PATH"), "ecc32.exe", found)) return selected(found);
  SendMessage(run.NotFoundText, TStatusTag::Error);
  return false;
}

// Builds the line from the project name outwards. With BuildAll, NoConfig on XE2 or later and
// quiet output, "App.dpr" becomes " --no-config /B App.dpr /Q". Extra options go behind the
// project and in front of "/Q". Each part brings its own leading blank, which keeps the parts
// apart in any combination.
std::string TCustomDelphiCompilerAction::GetCompilerCommandLine(const std::string& projectFile, const std::string& extra,
                                                                const std::string& eurekaDelphiCompiler) const {
  std::string line = QuotedIfBlank(projectFile);
  line = (FBuildAll ? " /B " : " /M ") + line;
  if (FOptions->GetNoConfig() && FDelphiVersion >= DelphiXE2) line = " --no-config" + line;
  if (!extra.empty()) line += " " + extra;
  if (!FVerboseOutput) line += " /Q";
  // For Win64 the EurekaLog compiler is told which Delphi compiler to call. The path is quoted
  // because it may contain blanks.
  if (FUseEurekaLogCompiler && FPlatform == Win64) line += " --el_compiler=\"" + eurekaDelphiCompiler + "\"";
  if (FUseEurekaLogCompiler && FEurekalogVerboseLogging) line += " --el_verbose";
  return line;
}

// An output directory that was not set is fine, as the compiler then uses its default. One that
// was set but expands to nothing is an error: "%OUT%" with a blank OUT would send the files to an
// unexpected place without notice. The raw text is shown, so the user can see which variable is
// meant. An exception from the expansion is left to Execute.
bool TCustomDelphiCompilerAction::ValidateOutputDirectories() {
  struct TRow {
    std::string Value;
    const char* Text;
  };
  const TRow rows[] = {{FOptions->GetOutputDir(), "Error: Output directory variable is blank [%s]."},
                       {FOptions->GetUnitOutputDir(), "Error: Unit output directory variable is blank [%s]."},
                       {FOptions->GetBPLOutputDir(), "Error: Bpl output directory variable is blank [%s]."},
                       {FOptions->GetDCPOutputDir(), "Error: Dcp output directory variable is blank [%s]."}};
  for (const auto& row : rows) {
    if (row.Value.empty() || !ExpandExpression(row.Value, true).empty()) continue;
    SendMessage(Format(row.Text, {row.Value}), TStatusTag::Error);
    return false;
  }
  return true;
}

// ---- Execute --------------------------------------------------------------------------------------

bool TCustomDelphiCompilerAction::Execute() {
  // Clears the totals of an earlier run and takes the start time that RunTool measures the timeout
  // from. The stages below build on each other, and each failure is logged where it occurs and
  // ends the action with false.
  FWarnings = FHints = FErrors = FLines = FImplicitImports = 0;
  FStarted = std::chrono::steady_clock::now();
  TRun run;
  run.UpdateSettings = FUpdateDofFile;
  SendProgress("Preparing project files...", 5);
  try {
    run.ProjectFile = TPathUtils::CompressRelativePath(ExpandExpression(FProjectFile, true));
    std::string ext = LowerCase(Ext(run.ProjectFile));
    if (ext != ".dpr" && ext != ".dpk" && ext != ".pas") {
      SendMessage("Invalid file extension: " + Ext(run.ProjectFile), TStatusTag::Error);
      SendMessage("The Delphi compiler requires either .dpr, .dpk or .pas files", TStatusTag::Error);
      return false;
    }
    // An explicit settings file wins. Otherwise the name follows from the project file and the
    // version: for "App.dpr" it is "App.bdsproj" with Delphi 2005 and 2006, "App.dproj" from 2007
    // on, and "App.dof" for the others, C++Builder included. Whether the file exists is not
    // checked here.
    if (!FSettingsFile.empty()) run.SettingsFile = TPathUtils::CompressRelativePath(ExpandExpression(FSettingsFile, true));
    else if (FDelphiVersion == Delphi2005 || FDelphiVersion == Delphi2006) run.SettingsFile = WithExt(run.ProjectFile, ".bdsproj");
    else if (VersionIn(FDelphiVersion, Delphi2007, Delphi13)) run.SettingsFile = WithExt(run.ProjectFile, ".dproj");
    else run.SettingsFile = WithExt(run.ProjectFile, ".dof");
  } catch (const std::exception& e) {
    SendMessage(std::string("Error in Project File property : ") + e.what(), TStatusTag::Error);
    return false;
  }
  // From Delphi 2007 on, settings belong to a named configuration. An empty name gets through just
  // when all project settings are in use.
  if (FDelphiVersion >= Delphi2007) {
    if (!TryExpandExpression("ConfigName", FConfigName, run.ConfigName, false)) return false;
    if (run.ConfigName.empty() && FUseProjectSettings != AllProjectSettings) {
      SendMessage("No configuration specified, unable to load settings from project.", TStatusTag::Error);
      return false;
    }
  }
  if (!Exists(run.ProjectFile)) {
    SendMessage("Error : Project file not found : " + run.ProjectFile, TStatusTag::Error);
    return false;
  }
  try {
    run.ExtraCommandline = ExpandExpression(FExtraCommandline, true);
  } catch (const std::exception& e) {
    SendMessage(std::string("Error in ExtraCommandline property : ") + e.what(), TStatusTag::Error);
    return false;
  }
  try {
    run.StartingDir = TPathUtils::CompressRelativePath(ExpandExpression(FStartingDir, true));
  } catch (const std::exception& e) {
    SendMessage(std::string("Error in StartingDir property : ") + e.what(), TStatusTag::Error);
    return false;
  }
  // Tools run in the project's folder unless another one is given. For a project named without a
  // folder this stays empty.
  if (run.StartingDir.empty()) run.StartingDir = FolderOf(run.ProjectFile);
  try {
    if (!ValidateOutputDirectories()) return false;
  } catch (const std::exception& e) {
    SendMessage(std::string("Error in output directories : ") + e.what(), TStatusTag::Error);
    return false;
  }
  const bool cbuilder = VersionIn(FDelphiVersion, BCB3, BCB7);
  const std::string versionName = TCompilerVersionString[FDelphiVersion];
  if (FUseProjectSettings != 0) {
    auto loader = CreateSettingsLoader(FDelphiVersion);
    if (!loader) {
      SendMessage("Error loading settings from project : " + versionName + " projects have no settings loader",
                  TStatusTag::Error);
      return false;
    }
    std::string error;
    // The loader writes straight into the action's options, so the values from the project replace
    // those of the action and stay there after the run.
    if (!loader->LoadSettings(run.SettingsFile, FUseProjectSettings, run.ConfigName, GetPlatformName(), *FOptions, error)) {
      SendMessage("Error loading settings from project : " + error, TStatusTag::Error);
      return false;
    }
    // Once the directories come from the project, its search path, library path and conditionals
    // are to be used as well. The flags are set after loading, so the loaded values cannot switch
    // them off again.
    if (HasSetting(FUseProjectSettings, usDirectories)) {
      FOptions->SetAlwaysUseDOFSearchPath(true);
      FOptions->SetAlwaysUseDelphiLibraryPath(true);
      FOptions->SetAlwaysUseConditionalsFromDOF(true);
    }
  }
  // C++Builder projects keep no package-manager settings.
  if (!cbuilder) {
    // These settings are optional: a failure is logged and the build goes on. Values found are
    // registered for the Delphi version, and the namespace is refreshed so that expansions later
    // in this run see them.
    auto loader = CreateSettingsLoader(FDelphiVersion);
    TStringList values;
    std::string error;
    if (loader && loader->LoadKestrumSettings(run.SettingsFile, GetPlatformName(), values, error)) {
      for (int i = 0; i < values.Count(); ++i)
        TDelphiVariables::RegisterOrSetVariable(FDelphiVersion, values.Names(i), values.ValueFromIndex(i));
      UpdateVariableNameSpace();
    } else if (!error.empty()) {
      SendMessage("Error loading Kestrum settings from project : " + error, TStatusTag::Error);
    } else {
      // The project has no such settings. As the variable belongs to the version and not to the
      // project, a value left by another project would otherwise still be used here.
      TDelphiVariables::RegisterOrSetVariable(FDelphiVersion, "KestrumSearch", "");
    }
  }
  // Version information comes from the project when either option asks for it. The filer expands
  // values through this action, so variables may be used in the project's version fields. A
  // version without a filer ends the action, because the numbers the user asked for cannot be
  // read.
  if (FUseVersionFromDOF || HasSetting(FUseProjectSettings, usVersionInfo)) {
    auto filer = CreateVersionInfoFiler(FDelphiVersion, GetPlatformName(), run.ConfigName,
                                        [this](const std::string& text) { return ExpandExpression(text, true); });
    if (!filer) {
      SendMessage(versionName + " projects keep no version information that can be read", TStatusTag::Error);
      return false;
    }
    std::string error;
    if (!filer->LoadVersionInfo(run.SettingsFile, FVersionInfo, error, !HasSetting(FUseProjectSettings, usVersionInfo))) {
      SendMessage(error, TStatusTag::Error);
      return false;
    }
    // From here on the numbers of this run lead: the file version text follows them, while the
    // product version text is left as it was loaded. The compile date is taken out together with
    // its key.
    FVersionInfo.SetAutoUpdateProductVersionString(false);
    FVersionInfo.SetAutoUpdateFileVersionString(true);
    FVersionInfo.SetLinkFileAndProductVersion(true);
    FVersionInfo.SetIncludeCompileDate(false);
    FVersionInfo.RemoveVersionInfoKey("CompileDate");
  }
  // Chosen before any resource script is written, so a compiler that is not installed ends the run
  // without new files in the project folder.
  if (!SelectCompiler(run)) return false;
  // A property set is a source of its own and is skipped when the project already supplied the
  // version information; otherwise it would overwrite what was just loaded.
  if (FVersionInfo.GetIncludeVerInfo() && FUsePropertySet && !HasSetting(FUseProjectSettings, usVersionInfo)) {
    if (FVersionInfoPropertySetName.empty()) {
      SendMessage("PropertySet name is blank", TStatusTag::Error);
      return false;
    }
    std::shared_ptr<IPropertySet> set;
    auto service = GetPropertySetService();
    if (!service || service->GetPropertySetByName(FVersionInfoPropertySetName, set) != 0 || !set) {
      SendMessage("Unable to find property set: " + FVersionInfoPropertySetName, TStatusTag::Error);
      return false;
    }
    TVersionInfo::LoadFromPropertySet(*set, FVersionInfo);
  }
  // Comes after all sources of version numbers and before the resource script is written, so the
  // script event has the last word on the numbers that go into the program.
  if (!DoSetVersionNumbersEvent()) return false;
  if (FRegenerateResource && Ext(run.ProjectFile) != ".pas") {
    try {
      SendProgress("Generating Resource File...", 10);
      if (!GenerateResource(run.ProjectFile, run.StartingDir)) return false;
      SendProgress("Running Resource Compiler...", 15);
      // Has to be the same path that GenerateResource writes to. The file goes to the starting
      // directory, not to the project's folder: with "/w" and "src/App.dpr" it is "/w/App.rc".
      std::string script = WithSlash(run.StartingDir) + WithExt(NameOf(run.ProjectFile), ".rc");
      bool skip = false;
      if (auto params = EventParams("OnBeforeCompileResource")) {
        // Preset before each call, because the parameter would otherwise keep the value of an
        // earlier run when the script does not assign it.
        params->GetParamByName("SkipResource")->SetValue(Variant(false));
        RunEvent("OnBeforeCompileResource", params);
        skip = params->GetParamByName("SkipResource")->GetValue().AsBoolean();
      }
      if (skip) {
        SendMessage("Skipped Running Resource compiler due to OnBeforeCompileResource script", TStatusTag::Information);
      } else {
        if (!CompileResource(run.StartingDir, script, "")) return false;
        // Lets the script decide whether RunCompile writes the version information back. The
        // answer goes into the TRun and holds for this run alone.
        if (auto params = EventParams("OnAfterCompileResource")) {
          params->GetParamByName("UpdateDOF")->SetValue(Variant(run.UpdateSettings));
          RunEvent("OnAfterCompileResource", params);
          run.UpdateSettings = params->GetParamByName("UpdateDof")->GetValue().AsBoolean();
        }
      }
    } catch (const std::exception& e) {
      SendMessage("Unable to Execute Program  : " + run.CompilerExe, TStatusTag::Error);
      SendMessage(std::string("--> ") + e.what(), TStatusTag::Error);
      return false;
    }
  }
  // Project resources and type libraries are read from the ".dproj" of Delphi 2009 and later. Both
  // steps come before the compile because their output is input for it.
  if (FDelphiVersion >= Delphi2009 && !cbuilder) {
    if (FCompileProjectResources && !run.SettingsFile.empty() && !DoCompileProjectResources(run.StartingDir, run.SettingsFile))
      return false;
    if (FCompileRIDL && !run.SettingsFile.empty() && !DoTypeLibGen(run.StartingDir, run.SettingsFile)) return false;
  }
  return RunCompile(run);
}

// Writes the cfg file, updates the package source if asked, compiles and stores the version
// information. The work is done in a lambda so that each early return and each exception still
// passes through CleanUp, which restores the files of the user.
bool TCustomDelphiCompilerAction::RunCompile(TRun& run) {
  std::string cfgBase = run.ProjectFile;
  // The cfg file belongs beside the project. A project without a folder is taken to be in the
  // starting directory: "App.dpr" with "/w" leads to "/w/App.cfg". Delphi 3 and C++Builder 3 use
  // one common name, "dcc32.cfg", for all projects in a folder.
  if (FolderOf(cfgBase).empty()) cfgBase = WithSlash(run.StartingDir) + cfgBase;
  run.CfgFile = FDelphiVersion == Delphi3 || FDelphiVersion == BCB3 ? WithSlash(FolderOf(cfgBase)) + "dcc32.cfg"
                                                                     : WithExt(cfgBase, ".cfg");
  bool result = false;
  try {
    result = [&] {
      try {
        if (!OutputCFG(run)) return false;
      } catch (const std::exception& e) {
        SendMessage("Error creating cfg file : " + run.CfgFile, TStatusTag::Error);
        SendMessage(std::string("--> ") + e.what(), TStatusTag::Error);
        return false;
      }
      if (LowerCase(Ext(run.ProjectFile)) == ".dpk" && FUpdatePackageSource) {
        if (!DoUpdatePackageSource(run.ProjectFile)) return false;
        // Set after the success alone, as CleanUp swaps the package with its backup when it sees
        // the flag.
        run.PackageUpdated = true;
      }
      try {
        std::string params = GetCompilerCommandLine(run.ProjectFile, run.ExtraCommandline, run.DelphiCompilerExe);
        if (FUseFastDCCCompiler) params += " " + run.ExtraFastDCC;
        if (auto p = EventParams("OnBeforeCompile")) {
          p->GetParamByName("SkipCompile")->SetValue(Variant(false));
          RunEvent("OnBeforeCompile", p);
          // A skipped compile counts as success and is marked as skipped. The version information
          // is not written and the build number is not raised, since nothing was built; the cfg
          // file is still cleaned up.
          if (p->GetParamByName("SkipCompile")->GetValue().AsBoolean()) {
            SendMessage("Compile Skipped due to OnBeforeCompile script", TStatusTag::Information);
            SetActionStatus(bsSkipped);
            return true;
          }
        }
        SendProgress("Running Delphi Compiler...", 20);
        SendMessage("Running Delphi compiler....", TStatusTag::Information);
        SendMessage("Using Command Line : " + params, TStatusTag::Information);
        bool timedOut = false;
        int code = static_cast<int>(RunTool(run.CompilerExe, params, run.StartingDir, false, timedOut));
        LogTimeout(timedOut);
        // The checks come before the OnAfterCompile event, so the script sees 997 or 998 and not
        // the compiler's own 0.
        code = ApplyResultChecks(code);
        SendCompilerMetrics();
        // Runs the compiler a second time with "/M" after a first pass without errors. This pass
        // leaves out the extra command-line options and gets the full timeout instead of the rest.
        // Its exit code replaces the first one, and the checks on warnings and hints are not
        // repeated.
        if (FDelphiVersion == Delphi5 && FWorkAroundD5Bug && code == 0) {
          params = " /M " + QuotedIfBlank(run.ProjectFile) + (FVerboseOutput ? "" : " /Q");
          const std::string stars(54, '*');
          SendMessage(stars, TStatusTag::Information);
          SendMessage("Working around D5 Compiler Bug", TStatusTag::Information);
          SendMessage(std::string(30, '='), TStatusTag::Information);
          SendMessage("Using Command Line : " + params, TStatusTag::Information);
          if (auto* event = TerminateEvent()) event->ResetEvent();
          code = static_cast<int>(RunTool(run.CompilerExe, params, run.StartingDir, true, timedOut));
          LogTimeout(timedOut);
          SendMessage(stars, TStatusTag::Information);
        }
        if (auto p = EventParams("OnAfterCompile")) {
          // The script may change the result in both directions: setting 0 lets a failed compile
          // pass, and any other number fails a good one.
          p->GetParamByName("CompilerResult")->SetValue(Variant(code));
          RunEvent("OnAfterCompile", p);
          code = p->GetParamByName("CompilerResult")->GetValue().AsInteger();
        }
        if (code != 0) return false;
        if (FVersionInfo.GetIncludeVerInfo()) {
          // The program just built carries the old number and the raised one is for the next
          // build: after build 7 was compiled, 8 is stored. A failed compile has already returned
          // above, so it uses up no number.
          if (FVersionInfo.GetAutoIncBuild()) FVersionInfo.SetBuildVersion(FVersionInfo.GetBuildVersion() + 1);
          // C++Builder projects have no filer: nothing is written back.
          auto filer = CreateVersionInfoFiler(FDelphiVersion, GetPlatformName(), run.ConfigName,
                                              [this](const std::string& text) { return ExpandExpression(text, true); });
          // Written back when the user asked for it, or when the numbers come from the project and
          // count up by themselves. In the second case the next run would read the old number
          // again if it were not saved.
          if (filer && Exists(run.SettingsFile) &&
              (run.UpdateSettings || (FUseVersionFromDOF && FVersionInfo.GetAutoIncBuild()))) {
            // Shown when the filer fails without giving a reason.
            std::string error = "(Unknown Error)";
            if (!filer->SaveVersionInfo(run.SettingsFile, FVersionInfo, error, !(run.UpdateSettings && FUpdateVersionInfoKeys))) {
              SendMessage(error, TStatusTag::Error);
              return false;
            }
          }
        }
        SendProgress("Project compiled OK!", 100);
        return true;
      } catch (const std::exception& e) {
        SendMessage("Unable to Execute Program  : " + run.CompilerExe, TStatusTag::Error);
        SendMessage(std::string("--> ") + e.what(), TStatusTag::Error);
        return false;
      }
    }();
  } catch (...) {
    // Reached by exceptions the handlers inside do not take. The files are restored first and the
    // exception then goes on unchanged.
    CleanUp(run);
    throw;
  }
  CleanUp(run);
  return result;
}

bool TCustomDelphiCompilerAction::OutputCFG(TRun& run) {
  std::error_code ec;
  // Moves the user's cfg file out of the way and writes one for this run. Everything up to the
  // start flag can throw without a loss, because until then the user's file is either untouched or
  // already kept under its backup name.
  const std::string backup = WithExt(run.CfgFile, ".cfb");
  if (Exists(run.CfgFile)) {
    // A backup left by an interrupted run is the only copy of the user's file: stop before
    // anything is touched.
    if (Exists(backup)) throw Exception("The backup " + backup + " of an earlier run is in the way; it is left as it is");
    run.CfgPerms = fs::status(run.CfgFile).permissions();
    // Write permission is added before the renaming and CleanUp sets the old permissions again
    // from CfgPerms.
    fs::permissions(run.CfgFile, run.CfgPerms | fs::perms::owner_write);
    fs::rename(run.CfgFile, backup);
    run.CfgBackedUp = true;
  }
  // Set after the renaming and not before it. If the backup fails, CleanUp finds the flag off and
  // leaves the user's cfg file alone.
  run.CfgStarted = true;
  TMessageGroup group(*this, "Generating compiler configuration file...");
  TStringList lines;
  GenerateCFG(*FOptions, *this, *this, run.ProjectFile, run.SettingsFile, lines, FDelphiVersion, FPlatform, run.ConfigName);
  if (auto params = EventParams("OnCFGGenerated")) {
    // The script works on a shared copy of the lines, which is copied back afterwards, so added,
    // removed and changed lines all reach the file. The parameter is cleared after the event so
    // that it does not hold on to the list.
    auto wrapped = std::make_shared<TStringList>();
    wrapped->Assign(lines);
    params->GetParamByName("CFGStrings")->SetValue(Variant(TDispatchWrapperRegistry::GetDispatchWrapper(wrapped, false)));
    RunEvent("OnCFGGenerated", params);
    params->GetParamByName("CFGStrings")->SetValue(Variant());
    lines.Assign(*wrapped);
  }
  SendMessage("Saving compiler configuration file : " + run.CfgFile, TStatusTag::Information);
  // The whole text is converted before the file is opened. A character outside the ANSI code page
  // stops the run with the line in the message, since a replaced character in a path would lead
  // the compiler to a wrong folder. Line ends are "\r\n", and binary mode keeps them as they are.
  std::string bytes;
  for (int i = 0; i < lines.Count(); ++i) {
    std::string ansi;
    if (!TryUtf8ToAnsi(lines[i], ansi))
      throw Exception("the line \"" + lines[i] + "\" holds characters the ANSI code page cannot hold");
    bytes += ansi + "\r\n";
  }
  std::ofstream out(run.CfgFile, std::ios::binary | std::ios::trunc);
  out << bytes;
  // Output is buffered, so a full disk may show up just when it is flushed. Without this check the
  // compiler could start with a cut-off cfg file.
  if (!out.flush()) throw Exception("the file could not be written");
  return true;
}

void TCustomDelphiCompilerAction::CleanUp(TRun& run) {
  // File errors go into an error code and are not thrown, because this also runs while another
  // exception is on its way. A step that fails does not keep the later independent ones from
  // running.
  std::error_code ec;
  if (run.CfgStarted) {
    // For "App.cfg" the order is: delete the old "App.used", copy the current file there if
    // KeepCFG is set, delete "App.cfg", rename "App.cfb" back. The copy has to come before the
    // deletion. An old ".used" file goes away even without KeepCFG, so one that exists is from the
    // latest run.
    const std::string used = WithExt(run.CfgFile, ".used");
    fs::remove(used, ec);
    if (FKeepCFG) fs::copy_file(run.CfgFile, used, fs::copy_options::overwrite_existing, ec);
    fs::remove(run.CfgFile, ec);
    if (run.CfgBackedUp) {
      fs::rename(WithExt(run.CfgFile, ".cfb"), run.CfgFile, ec);
      // Permissions are restored just when the user's file is back under its own name.
      if (!ec) fs::permissions(run.CfgFile, run.CfgPerms, ec);
    }
  }
  const std::string bak = run.ProjectFile + ".bak";
  if (run.PackageUpdated && Exists(bak)) {
    // The changed package source is meant for the compile alone. It is kept as "App.dpk.modified"
    // for reference and the original returns from "App.dpk.bak". The second renaming waits for the
    // first to succeed, so the backup does not overwrite a package that could not be moved.
    const std::string modified = run.ProjectFile + ".modified";
    fs::remove(modified, ec);
    fs::rename(run.ProjectFile, modified, ec);
    if (!ec) fs::rename(bak, run.ProjectFile, ec);
  }
}

// ---- Resources, type library, package source -------------------------------------------------------

bool TCustomDelphiCompilerAction::DoSetVersionNumbersEvent() {
  // Without a script the numbers stay as they are and the action goes on. With one, the four
  // numbers are handed over, the script runs, and all four are read back as integers. An exception
  // from the script or from the conversion is logged and ends the action.
  auto params = EventParams("OnSetVersionNumbers");
  if (!params) return true;
  try {
    params->GetParamByName("MajorVersion")->SetValue(Variant(FVersionInfo.GetMajorVersion()));
    params->GetParamByName("MinorVersion")->SetValue(Variant(FVersionInfo.GetMinorVersion()));
    params->GetParamByName("ReleaseVersion")->SetValue(Variant(FVersionInfo.GetReleaseVersion()));
    params->GetParamByName("BuildVersion")->SetValue(Variant(FVersionInfo.GetBuildVersion()));
    RunEvent("OnSetVersionNumbers", params);
    FVersionInfo.SetMajorVersion(params->GetParamByName("MajorVersion")->GetValue().AsInteger());
    FVersionInfo.SetMinorVersion(params->GetParamByName("MinorVersion")->GetValue().AsInteger());
    FVersionInfo.SetReleaseVersion(params->GetParamByName("ReleaseVersion")->GetValue().AsInteger());
    FVersionInfo.SetBuildVersion(params->GetParamByName("BuildVersion")->GetValue().AsInteger());
  } catch (const std::exception& e) {
    SendMessage(std::string("Error during OnSetVersionNumbers event : ") + e.what(), TStatusTag::Error);
    return false;
  }
  return true;
}

bool TCustomDelphiCompilerAction::GenerateResource(const std::string& projectFile, const std::string& startingDir) {
  TMessageGroup group(*this, "Generating Resource File....");
  std::string manifest;
  // A manifest that was asked for has to have a name: the last argument makes a blank expansion a
  // failure.
  if (FIncludeManifest && !TryExpandExpression("Manifest File", FManifestFile, manifest, true)) return false;
  const std::string resourceName = fs::path(projectFile).stem().string();
  const std::string script = WithSlash(startingDir) + WithExt(NameOf(projectFile), ".rc");
  std::error_code ec;
  // Removes the script of an earlier run first, so that a failure further down cannot leave an old
  // one behind that looks current.
  fs::remove(script, ec);
  // Tells whether backslashes in the icon and manifest paths must be doubled. The one case where
  // they are not is the Borland compiler before Delphi 2010.
  const bool doubled = FDelphiVersion >= Delphi2010 || FResourceCompilerType != rcBorland;
  TStringList lines;
  std::string icon;
  try {
    icon = ExpandExpression(FIconFile, true);
  } catch (const std::exception& e) {
    SendMessage(e.what(), TStatusTag::Error);
    return false;
  }
  if (!icon.empty()) {
    // Without an icon the script simply has no MAINICON line. The path is changed before it is
    // logged, so the message shows it as it stands in the script.
    if (doubled) icon = DoubledBackslashes(icon);
    SendMessage("Including ICON File :" + icon, TStatusTag::Information);
    lines.Add("MAINICON ICON \"" + icon + "\"");
  }
  if (!manifest.empty()) {
    SendMessage("Including Manifest File :" + manifest, TStatusTag::Information);
    lines.Add("/*");
    lines.Add("Include manifest xml for XP/Vista");
    lines.Add("*/");
    lines.Add("1 24 \"" + (doubled ? DoubledBackslashes(manifest) : manifest) + "\"");
  }
  const std::string styles = Trim(FOptions->GetCustomVCLStyles());
  if (FDelphiVersion >= DelphiXE2 && !styles.empty()) {
    std::vector<std::string> entries;
    // Splits the list at semicolons: "a.vsf;b.vsf" gives two entries. The last piece has no
    // semicolon behind it and ends the loop after it was added.
    for (size_t from = 0;;) {
      size_t at = styles.find(';', from);
      entries.push_back(styles.substr(from, at == std::string::npos ? std::string::npos : at - from));
      if (at == std::string::npos) break;
      from = at + 1;
    }
    for (const auto& entry : entries) {
      std::string style;
      if (!TryExpandExpression("Custom VCL Style", entry, style, true)) return false;
      // The resource is named after the style file without its extension: "Carbon.vsf" gives a
      // line that starts with Carbon VCLSTYLE. The backslashes are doubled without asking, since
      // this branch needs XE2 and versions from 2010 on use doubled ones anyway.
      lines.Add(fs::path(style).stem().string() + " VCLSTYLE \"" + DoubledBackslashes(style) + "\"");
    }
  }
  if (FVersionInfo.GetIncludeVerInfo()) {
    SendMessage("Generating Version Info...", TStatusTag::Information);
    // Called while the version block is being written. It lets the script replace both version
    // texts or leave the block out; when it is skipped, the texts are not read back. Without a
    // script the arguments stay as they came in.
    auto callback = [this](std::string& fileVersion, std::string& productVersion, bool& skip) {
      auto params = EventParams("OnGenerateResourceScript");
      if (!params) return;
      params->GetParamByName("SkipResource")->SetValue(Variant(false));
      params->GetParamByName("FileVersion")->SetValue(Variant(fileVersion));
      params->GetParamByName("ProductVersion")->SetValue(Variant(productVersion));
      RunEvent("OnGenerateResourceScript", params);
      if (params->GetParamByName("SkipResource")->GetValue().AsBoolean()) {
        skip = true;
        return;
      }
      fileVersion = VarToStr(params->GetParamByName("FileVersion")->GetValue());
      productVersion = VarToStr(params->GetParamByName("ProductVersion")->GetValue());
    };
    if (!TVersionInfo::GenerateVersionInfoRC(FVersionInfo, lines, resourceName, true, callback)) return false;
  }
  SendMessage("Saving Resource file : " + script, TStatusTag::Information);
  std::string bytes;
  // Written in the code page of the version information. The Borland and Microsoft command lines
  // name the same number after "-c", so the compiler reads the bytes as they were written here.
  for (int i = 0; i < lines.Count(); ++i) bytes += Utf8ToCodePage(FVersionInfo.GetCodePage(), lines[i]) + "\r\n";
  std::ofstream(script, std::ios::binary | std::ios::trunc) << bytes;
  return true;
}

void TCustomDelphiCompilerAction::GetBorlandResourceCompiler(std::string& exe, std::string& params,
                                                             const std::string& resFile, const std::string& script) {
  // The path of the compiler comes from a variable of the Delphi version. With code page 1252,
  // locale 1033 and "App.rc" the parameters are "-v -c1252 -l0409 App.rc".
  exe = Trim(ExpandExpression("%" + CompilerVersionToVariablePrefix(FDelphiVersion) + "_BRCC32%", true));
  params = "-v -c" + IntToStr(FVersionInfo.GetCodePage()) + " -l" + Hex4(FVersionInfo.GetLocale()) + " ";
  if (FDelphiVersion == Delphi13) params += " -= ..\\bin64\\resinator.exe ";
  params += QuotedIfBlank(script);
  // Just the file name is passed, so the output lands in the directory the tool is started in,
  // which is the starting directory.
  if (!resFile.empty()) params += " -fo" + NameOf(resFile);
}

namespace {

// The template of a Microsoft or other compiler with the script and the resource file put in.
std::string FillResourceTemplate(std::string text, const std::string& script, const std::string& resFile,
                                 bool addMissingOutput) {
  // Puts the script in place of "%1%" and adds "-v" in front: "%1%" with "App.rc" and no resource
  // file gives "-v App.rc". A template without the mark gets neither, which leaves the command
  // line wholly to the user.
  if (ReplaceFirstNoCase(text, "%1%", QuotedIfBlank(script))) text = " -v " + text;
  if (!resFile.empty()) {
    const std::string name = NameOf(resFile);
    ReplaceFirstNoCase(text, "%2%", name);
    // The Microsoft template may lack a place for the output file; the name is then added with
    // "-fo". The search for the name in the text keeps it from being given twice.
    if (addMissingOutput && text.find(name) == std::string::npos) text = " -fo" + name + " " + text;
  } else if (!ReplaceFirstNoCase(text, "-fo%2%", "") && !ReplaceFirstNoCase(text, "-fo %2%", "")) {
    ReplaceFirstNoCase(text, "%2%", "");
  }
  return Trim(text);
}

} // namespace

void TCustomDelphiCompilerAction::GetMicrosoftResourceCompiler(std::string& exe, std::string& params,
                                                               const std::string& resFile, const std::string& script) {
  exe = ExpandExpression(FResourceCompilerPath, true);
  std::string text = FResourceCompilerOptions.empty() ? "%1%" : FResourceCompilerOptions;
  // The marks are filled in before the variables are expanded. The other way round, "%1%" and
  // "%2%" would reach the expander looking like variable references.
  text = ExpandExpression(FillResourceTemplate(text, script, resFile, true), true);
  // Code page and locale are added in front, so the user's template does not have to repeat them.
  params = "-c" + IntToStr(FVersionInfo.GetCodePage()) + " -l" + Hex4(FVersionInfo.GetLocale()) + " " + text;
}

void TCustomDelphiCompilerAction::GetOtherResourceCompiler(std::string& exe, std::string& params,
                                                           const std::string& resFile, const std::string& script) {
  // For other compilers neither code page, locale nor a missing output switch is added, as their
  // options are not known here; what the tool needs has to be in the template.
  exe = ExpandExpression(FResourceCompilerPath, true);
  std::string text = FResourceCompilerOptions.empty() ? "%1%" : FResourceCompilerOptions;
  params = ExpandExpression(FillResourceTemplate(text, script, resFile, false), true);
}

bool TCustomDelphiCompilerAction::CompileResource(const std::string& startingDir, const std::string& script,
                                                  const std::string& resFile) {
  // Used for the main script and for the project resources. An empty resFile leaves the choice of
  // the output name to the compiler. Setup and run have handlers of their own, so the log tells a
  // bad path or variable from a tool that could not be started.
  std::string exe, params;
  try {
    switch (FResourceCompilerType) {
    case rcBorland: GetBorlandResourceCompiler(exe, params, resFile, script); break;
    case rcMicrosoft: GetMicrosoftResourceCompiler(exe, params, resFile, script); break;
    case rcOther: GetOtherResourceCompiler(exe, params, resFile, script); break;
    }
  } catch (const std::exception& e) {
    SendMessage("Error setting up Resource compiler", TStatusTag::Error);
    SendMessage(e.what(), TStatusTag::Error);
    return false;
  }
  // A variable that is defined but blank gives no exception, so it is caught here before a process
  // is started without a name.
  if (Trim(exe).empty()) {
    SendMessage("Resource Compiler exe not found!", TStatusTag::Error);
    return false;
  }
  if (params.empty()) {
    SendMessage("Resource Compiler Parameters not set!", TStatusTag::Error);
    return false;
  }
  try {
    std::string groupName = FResourceCompilerType == rcBorland     ? "Running Borland Resource compiler...."
                            : FResourceCompilerType == rcMicrosoft ? "Running Microsoft Resource compiler...."
                                                                   : "Running Custom Resource compiler [" + exe + "]....";
    return RunStep(groupName, exe, params, startingDir, true, "Resource Compiled OK.", "Resource Compile Failed.");
  } catch (const std::exception& e) {
    SendMessage("Error running Resource Compiler : " + exe + "\r\n" + e.what(), TStatusTag::Error);
    return false;
  }
}

bool TCustomDelphiCompilerAction::DoCompileProjectResources(const std::string& startingDir, const std::string& settingsFile) {
  // Without a settings file there are no project resources, which is not an error. The same goes
  // for a loader that returns false and gives no reason; a version without a loader and a load
  // with an error text end the action.
  if (!Exists(settingsFile)) return true;
  auto loader = CreateProjectResourceLoader(FDelphiVersion);
  std::string script;
  {
    // The group closes with this block, before CompileResource opens its own, so the two stand
    // side by side in the log. An empty script name after the block means there is nothing to
    // compile.
    TMessageGroup group(*this, "Generating Project Resources");
    SendMessage("Loding resources from file : " + settingsFile, TStatusTag::Information);
    TStringList items;
    std::string error;
    if (!loader || !loader->GetProjectResources(settingsFile, items, error)) {
      if (!error.empty() || !loader) {
        SendMessage("Error loading RCItem from settings file : " + settingsFile + "\r\n" + error, TStatusTag::Error);
        return false;
      }
    }
    if (items.Count() > 0) {
      SendMessage("Found [" + IntToStr(items.Count()) + "] Project resources.", TStatusTag::Information);
      // For "App.dproj" the script is "AppResource.rc" and the compiled file "App.dres", both
      // different from the "App.rc" that GenerateResource writes, so the two steps do not
      // overwrite each other.
      script = WithExt(settingsFile, "").append("Resource.rc");
      SendMessage("Generating Project resources file : " + script, TStatusTag::Information);
      std::error_code ec;
      // A script that cannot be removed is reported here with the system's reason, before anything
      // is written to it.
      if (Exists(script) && !fs::remove(script, ec)) {
        SendMessage("Error replacing project resources file : " + ec.message(), TStatusTag::Error);
        return false;
      }
      std::string bytes;
      for (int i = 0; i < items.Count(); ++i) bytes += Utf8ToAnsi(items[i]) + "\r\n";
      std::ofstream(script, std::ios::binary | std::ios::trunc) << bytes;
    }
  }
  if (script.empty()) return true;
  SendMessage("Compiling project resources file : " + script, TStatusTag::Information);
  return CompileResource(startingDir, script, WithExt(settingsFile, ".dres"));
}

bool TCustomDelphiCompilerAction::DoTypeLibGen(const std::string& startingDir, const std::string& settingsFile) {
  // Projects without a settings file or without a RIDL entry have no type library to build, and
  // the action goes on. An error text from the locator is a real failure and ends it.
  if (!Exists(settingsFile)) return true;
  auto locator = CreateRIDLLocator(FDelphiVersion);
  std::string ridl, error;
  if (!locator || !locator->GetRIDLFileName(settingsFile, ridl, error)) {
    if (!error.empty()) {
      SendMessage("Error loading RIDL filename from settings file : " + settingsFile + "\r\n" + error, TStatusTag::Error);
      return false;
    }
  }
  if (Trim(ridl).empty()) return true;
  // The generator is looked for below the root folder of the Delphi version. A blank root gives a
  // blank path and not one that starts at "\bin".
  const std::string root = ExpandExpression("%" + CompilerVersionToVariablePrefix(FDelphiVersion) + "DIR%", false);
  std::string generator = Trim(root).empty() ? std::string() : AppendWindowsTail(root, "\\bin\\gentlb.exe");
  if (Trim(generator).empty()) SendMessage("Error detecting path to typlib generator gentlb.exe", TStatusTag::Error);
  std::string options = Trim(FGenTLBOptions);
  if (options.empty()) options = "-P";
  std::string tlb = WithExt(ridl, ".tlb");
  // The type library goes beside the RIDL file, or by its bare name into the directory the tool
  // runs in. For "src/App.ridl" in "/w" with default options the parameters are -P -Tsrc/App.tlb
  // -D"/w" src/App.ridl, and with the other setting "-TApp.tlb" takes the place of the second one.
  if (!FRIDLOutputSameFolder) tlb = NameOf(tlb);
  std::string params = options + " -T" + tlb;
  if (FPlatform == Win64) params += " -E64";
  params += " -D\"" + startingDir + "\" " + ridl;
  try {
    return RunStep("Running TypeLib Generator....", generator, params, startingDir, false, "Type Library Generated OK.",
                   "Type Library Generation Failed.");
  } catch (const std::exception& e) {
    SendMessage("Error running TypeLib Generator : " + generator + "\r\n" + e.what(), TStatusTag::Error);
    return true;
  }
}

// Returns the full directive for an upper-case name, with the value of the current options. An
// empty result means the name is not covered, and DoUpdatePackageSource then keeps the line as it
// is.
std::string TCustomDelphiCompilerAction::PackageDirective(const std::string& name) const {
  const IDelphiCompilerOptions& o = *FOptions;
  auto onOff = [&](const char* directive, bool on) { return std::string("{$") + directive + (on ? " ON}" : " OFF}"); };
  if (name == "ALIGN") {
    // The early versions know alignment just as on or off. Later ones take a size, found by the
    // ordinal of the option: 3 gives "{$ALIGN 8}".
    if (VersionIn(FDelphiVersion, Delphi3, Delphi5) || FDelphiVersion == BCB3 || FDelphiVersion == BCB4)
      return onOff("ALIGN", o.GetAlignFields());
    static const char* const kAlign[] = {"1", "2", "4", "8", "16"};
    return std::string("{$ALIGN ") + kAlign[o.GetRecordFieldAlign()] + "}";
  }
  // Two directives describe one setting with three states, so either name may be replaced by the
  // other. With reference info and definitions only, both become "{$DEFINITIONINFO ON}"; in the
  // other cases both become REFERENCEINFO, on or off.
  if (name == "REFERENCEINFO" || name == "DEFINITIONINFO") {
    if (o.GetReferenceInfo() && o.GetDefinitionsOnly()) return "{$DEFINITIONINFO ON}";
    return onOff("REFERENCEINFO", o.GetReferenceInfo());
  }
  // Written as eight hexadecimal digits behind the Delphi "$" sign: 4194304 gives "{$IMAGEBASE
  // $00400000}".
  if (name == "IMAGEBASE") return "{$IMAGEBASE $" + IntToHex(o.GetImageBase(), 8) + "}";
  // Maps directive names to options whose names may differ, such as LONGSTRINGS to HugeStrings and
  // TYPEDADDRESS to TypedPointers. A directive to be updated in packages needs a row here.
  const std::pair<const char*, bool> flags[] = {
      {"ASSERTIONS", o.GetAssertions()},         {"BOOLEVAL", o.GetBoolEval()},
      {"DEBUGINFO", o.GetDebugInfo()},           {"EXTENDEDSYNTAX", o.GetExtendedSyntax()},
      {"IOCHECKS", o.GetIOChecking()},           {"LOCALSYMBOLS", o.GetLocalSymbols()},
      {"LONGSTRINGS", o.GetHugeStrings()},       {"OPENSTRINGS", o.GetOpenStrings()},
      {"OPTIMIZATION", o.GetOptimisation()},     {"OVERFLOWCHECKS", o.GetOverflowChecking()},
      {"RANGECHECKS", o.GetRangeChecking()},     {"SAFEDIVIDE", o.GetSafeDivide()},
      {"STACKFRAMES", o.GetStackFrames()},       {"TYPEDADDRESS", o.GetTypedPointers()},
      {"VARSTRINGCHECKS", o.GetVarStringChecks()}, {"WRITEABLECONST", o.GetAssignableConst()}};
  for (const auto& [directive, on] : flags)
    if (name == directive) return onOff(directive, on);
  return {};
}

bool TCustomDelphiCompilerAction::DoUpdatePackageSource(const std::string& packageFile) {
  std::error_code ec;
  // Asked for before the backup is made, so a read-only package, as version control often leaves
  // it, is refused without creating any file.
  if (::access(packageFile.c_str(), W_OK) != 0) {
    SendMessage("Cannot update package source - file is read only", TStatusTag::Error);
    return false;
  }
  try {
    SendMessage("Updating package source with compiler settings.", TStatusTag::Information);
    const std::string bak = packageFile + ".bak";
    // An old ".bak" may be the only original of the package: never replace it.
    if (Exists(bak)) throw Exception("the backup " + bak + " of an earlier run is in the way; it is left as it is");
    // The original must be on disk under another name before the package is rewritten; CleanUp
    // renames it back after the compile.
    fs::copy_file(packageFile, bak);
    std::ifstream in(packageFile, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {}), out;
    in.close();
    // Goes through the source line by line. Line ends are taken off and written again as "\r\n",
    // so a file with bare "\n" comes out with Windows line ends for the time of the compile.
    for (size_t from = 0; from < text.size();) {
      size_t end = text.find('\n', from);
      std::string line = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
      from = end == std::string::npos ? text.size() : end + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // Looks at lines that have a directive in the first column. From "{$RANGECHECKS OFF}" the
      // name RANGECHECKS is cut at the blank and the whole line is replaced by the current
      // setting. "{$R *.res}" gives the name R, which PackageDirective does not know, so it stays.
      if (line.rfind("{$", 0) == 0) {
        std::string name = line.substr(2);
        size_t stop = name.find_first_of(" }");
        if (stop != std::string::npos) name.resize(stop);
        std::string replacement = PackageDirective(UpperCase(name));
        if (!replacement.empty()) line = replacement;
      }
      out += line + "\r\n";
    }
    std::ofstream(packageFile, std::ios::binary | std::ios::trunc) << out;
    return true;
  } catch (const std::exception& e) {
    SendMessage(std::string("Error updating package source : ") + e.what(), TStatusTag::Error);
    return false;
  }
}

// ---- Class tables ---------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TCustomDelphiCompilerAction, b) { (void)b; }

// The names given here are the ones used by stored projects, scripts and the property editors, so
// renaming one breaks them all. Properties with a getter and a setter go through methods that keep
// related state in step; the others write the field directly.
ORVEL_DEFINE_CLASS(TDelphiCompilerAction, b) {
  using A = TDelphiCompilerAction;
  KWActionInfo(b, "Build Delphi");
  b.ClassAttr<SerializeAsAttribute>("TDelphiCompilerAction");
  b.Prop("ProjectFile", &A::FProjectFile);
  b.Prop("SettingsFile", &A::FSettingsFile);
  b.Prop("StartingDir", &A::FStartingDir);
  b.Prop("ConfigName", &A::GetConfigName, &A::SetConfigName);
  b.Prop("DelphiVersion", &A::GetDelphiVersion, &A::SetDelphiVersion);
  // A second, numeric view of DelphiVersion. It is not stored, so a saved action holds the version
  // once and cannot contradict itself.
  b.Prop("CompilerVersion", &A::GetCompilerVersion, &A::SetCompilerVersion).Stored(false);
  b.Prop("Platform", &A::GetPlatform, &A::SetPlatform).Default(Win32);
  b.Prop("FrameWorkType", &A::FFrameWorkType).Default(TFrameWorkType::VCL);
  b.Prop("UseProjectSettings", &A::GetUseProjectSettingsSet, &A::SetUseProjectSettingsSet);
  b.Prop("BuildAll", &A::FBuildAll).Default(true);
  b.Prop("ExtraCommandline", &A::FExtraCommandline);
  b.Prop("VerboseOutput", &A::FVerboseOutput).Default(false);
  // Belongs to the options object, which GetChildren stores by itself. Storing it here too would
  // write the value twice; CustomVCLStyles and the option properties at the end of the table
  // follow the same rule.
  b.Prop("NoConfig", &A::GetNoConfig, &A::SetNoConfig).Stored(false);
  b.Prop("UseEurekaLogCompiler", &A::FUseEurekaLogCompiler).Default(false);
  b.Prop("EurekalogVerboseLogging", &A::FEurekalogVerboseLogging).Default(false);
  b.Prop("UseFastDCCCompiler", &A::FUseFastDCCCompiler).Default(false);
  b.Prop("FastDCCOptions", &A::FFastDCCOptions);
  b.Prop("Use64bitCompiler", &A::FUse64bitCompiler).Default(false);
  b.Prop("WorkAroundD5Bug", &A::FWorkAroundD5Bug).Default(false);
  b.Prop("KeepCFG", &A::FKeepCFG).Default(false);
  b.Prop("EnableTimeout", &A::FEnableTimeout).Default(false);
  b.Prop("TimeoutLength", &A::FTimeoutLength).Default(1u);
  b.Prop("WarningsAsError", &A::FWarningsAsError).Default(false);
  b.Prop("HintsAsError", &A::FHintsAsError).Default(false);
  b.Prop("AllowImplicitImport", &A::FAllowImplicitImport).Default(true);
  // The three counters have no setter: scripts can read them after a run, and they change through
  // the compiler output alone.
  b.Prop("ErrorCount", &A::GetErrorCount);
  b.Prop("WarningCount", &A::GetWarningCount);
  b.Prop("HintCount", &A::GetHintCount);
  b.Prop("RegenerateResource", &A::FRegenerateResource).Default(true);
  b.Prop("IconFile", &A::FIconFile);
  b.Prop("IncludeManifest", &A::FIncludeManifest).Default(false);
  b.Prop("ManifestFile", &A::FManifestFile);
  b.Prop("CustomVCLStyles", &A::GetCustomVCLStyles, &A::SetCustomVCLStyles).Stored(false);
  b.Prop("ResourceCompilerType", &A::GetResourceCompilerType, &A::SetResourceCompilerType).Default(rcBorland);
  b.Prop("ResourceCompilerPath", &A::FResourceCompilerPath);
  b.Prop("ResourceCompilerOptions", &A::FResourceCompilerOptions);
  b.Prop("CompileProjectResources", &A::FCompileProjectResources).Default(false);
  b.Prop("CompileRIDL", &A::FCompileRIDL).Default(true);
  b.Prop("RIDLOutputSameFolder", &A::FRIDLOutputSameFolder).Default(true);
  b.Prop("GenTLBOptions", &A::FGenTLBOptions);
  b.Prop("UpdatePackageSource", &A::FUpdatePackageSource).Default(false);
  b.Prop("UseVersionFromDOF", &A::FUseVersionFromDOF).Default(false);
  b.Prop("UpdateDofFile", &A::GetUpdateDofFile, &A::SetUpdateDofFile).Default(false);
  b.Prop("UpdateVersionInfoKeys", &A::GetUpdateVersionInfoKeys, &A::SetUpdateVersionInfoKeys).Default(false);
  b.Prop("UsePropertySet", &A::FUsePropertySet).Default(false);
  b.Prop("VersionInfoPropertySetName", &A::FVersionInfoPropertySetName);
  b.Prop("DebugVersionNumbers", &A::FDebugVersionNumbers).Default(false);
  b.Prop("PlatformSDKType", &A::FPlatformSDKType).Default(ProjectSDK);
  b.Prop("PlatformSDKFile", &A::FPlatformSDKFile);
  b.Prop("PlatformSDKSysRoot", &A::FPlatformSDKSysRoot);
  b.Prop("PlatformSDKLibPath", &A::FPlatformSDKLibPath);
  b.Prop("PlatformSDKFrameworkPath", &A::FPlatformSDKFrameworkPath);
  // Set through the action and not directly in the version information, so that BuildVersion is
  // registered as a dynamic property along with it.
  b.Prop("AutoIncBuild", &A::GetAutoIncBuild, &A::SetAutoIncBuild).Default(false);
  b.Prop("CodePage", &A::GetCodePage, &A::SetCodePage);
  b.Prop("VersionInfoKeys", &A::GetVersionInfoKeys, &A::SetVersionInfoKeys);
// Publishes one property for each row of the version information table, with accessors whose names
// are formed from the row. A field added to the table appears here without further code, provided
// its two accessors exist.
#define KW_DELPHI_VI_PUBLISH(Type, Name, Getter, Setter) b.Prop(#Name, &A::GetVI##Name, &A::SetVI##Name);
  KW_DELPHI_VERSION_INFO(KW_DELPHI_VI_PUBLISH)
#undef KW_DELPHI_VI_PUBLISH
#define KW_DELPHI_ACTION_PUBLISH(Type, Name, OptName) b.Prop(#Name, &A::GetOpt##Name, &A::SetOpt##Name).Stored(false);
  KW_DELPHI_ACTION_OPTIONS(KW_DELPHI_ACTION_PUBLISH)
#undef KW_DELPHI_ACTION_PUBLISH
  b.Method("SetVersionInfoKey", &A::SetVersionInfoKey).Params({"Name", "Value"});
  b.Method("GetVersionInfoKey", &A::GetVersionInfoKey).Params({"Name"});
  b.Method("ReloadPackageList", &A::ReloadPackageList);
  b.Method("SetDelphiVariable", &A::SetDelphiVariable).Params({"Version", "Name", "Value"});
}

} // namespace Orvel
