/*
 * Turns the elements of a project file, and a little of the source it names, into the option
 * fields of the language's compiler. GetCommandLine hands over to ProjectCommandLine, which loads
 * the project; the overrides here then receive the settings and configuration elements and copy
 * attributes or option texts into fields. DetectNameSpace works apart from that: it scans a source
 * file line by line for the full name of its first class. In VB.NET and J# it also reads a root
 * namespace field, so the settings must be loaded before it is called.
 */
#include "Packages/KWDotNetFrameWork/KWDotNetProjectCompilers.h"

#include <filesystem>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Files.h"

namespace Orvel {

namespace {

using TElement = TKWManagedCompilerAction::TElement;

std::string Attr(const char* name, const TElement& e) { return TKWManagedCompilerAction::GetAttributeValueString(name, e); }
bool Flag(const char* name, const TElement& e) { return TKWManagedCompilerAction::GetAttributeValueBoolean(name, e); }

// Lower-cased and with its dot, so "App.CSDPROJ" gives ".csdproj" and the comparisons below need
// one spelling only. A name without an extension gives an empty text.
std::string Extension(const std::string& file) { return LowerCase(std::filesystem::path(file).extension().string()); }

// The comparison is exact, case included. Whatever is not one of the three names, an absent or
// empty output type among them, becomes a library.
TDotNetTarget TargetOf(const std::string& outputType) {
  if (outputType == "Exe") return Exe;
  if (outputType == "Module") return Module;
  if (outputType == "WinExe") return WindowsExe;
  return Lib;
}

// Takes a single digit from 1 to 4 and uses it as the enum value, so "3" gives the member with
// value 3. An empty text, "0", "5" or "10" gives WarnOff. The members of TDotNetWarningLevels for
// levels 1 to 4 must therefore keep the values 1 to 4.
TDotNetWarningLevels WarningLevelOf(const std::string& text) {
  if (text.size() == 1 && text[0] >= '1' && text[0] <= '4') return static_cast<TDotNetWarningLevels>(text[0] - '0');
  return WarnOff;
}

// The lines of a source file, each trimmed, tabs as blanks.
std::vector<std::string> SourceLines(const std::string& file) {
  // The string list does the splitting into lines; the whole file is held in memory, which suits
  // the callers that walk it from the top.
  TStringList list;
  list.SetText(TFileReader::LoadFromFile(file));
  std::vector<std::string> lines;
  for (int i = 0; i < list.Count(); ++i) {
    std::string line = Trim(list[i]);
    // The searches below look for plain blanks, as in " class ". Without this replacement
    // "public<tab>class<tab>Form1" would not be found.
    for (char& c : line)
      if (c == '\t') c = ' ';
    lines.push_back(line);
  }
  return lines;
}

// The word that starts at `from` after blanks, up to a blank or one of `stops`; `from` moves past it.
std::string NextWord(const std::string& line, size_t& from, const char* stops = " ") {
  while (from < line.size() && line[from] == ' ') ++from;
  // A word that runs to the end of the line has no stop after it: find_first_of gives npos, which
  // min turns into the line's length. `from` may equal that length and then gives an empty word,
  // but must not exceed it, or substr throws.
  const size_t end = std::min(line.find_first_of(stops, from), line.size());
  std::string word = line.substr(from, end - from);
  from = end;
  return word;
}

// The settings both C# and J# projects share.
void LoadCommonConfig(TKWManagedCompilerAction& a, const TElement& config) {
  // Each field is assigned whether or not the attribute is there, so a value from an earlier load
  // does not survive. VB.NET does not use this function because its defines need merging with two
  // flags.
  a.FBaseAddress = Attr("BaseAddress", config);
  a.FDefines = Attr("DefineConstants", config);
  a.FDebug = Flag("DebugSymbols", config) ? DebugFull : DebugOff;
  a.FSupressWarnings = Attr("NoWarn", config);
  a.FOptimize = Flag("Optimize", config);
  a.FWarnAsError = Flag("TreatWarningsAsErrors", config);
}

// Sets NAME=True in the comma text, or appends it.
void SetDefine(TStringList& defines, const char* name) {
  // Replacing the value in place keeps a name from occurring twice: "DEBUG=False" becomes
  // "DEBUG=True", while a list without DEBUG gets "DEBUG=True" at its end.
  const int at = defines.IndexOfName(name);
  if (at >= 0) defines.SetValueFromIndex(at, "True");
  else defines.Add(std::string(name) + "=True");
}

// A form's resource name from its C# source: the namespace, a dot and the first class declared.
bool CSharpNameSpace(const std::string& sourceFile, std::string& name) {
  // Works on text, not on a parse: the first line holding "namespace" supplies the namespace and
  // later ones are not considered. "namespace Shop.UI {" followed by "public class Form1 : Form"
  // gives "Shop.UI.Form1".
  std::string nameSpace;
  bool found = false;
  for (const auto& line : SourceLines(sourceFile)) {
    if (line.rfind("//", 0) == 0) continue;
    if (!found && line.find("namespace") != std::string::npos) {
      // The first word is the keyword and is dropped; the second is the name, up to the next
      // blank.
      size_t at = 0;
      NextWord(line, at);
      nameSpace = NextWord(line, at);
      found = true;
      continue;
    }
    // Lower-casing keeps the length of the line for ASCII text, so the position found is used on
    // the original line, whose spelling the class name must keep.
    const auto hit = LowerCase(line).find(" class ");
    if (hit == std::string::npos) continue;
    // " class " has seven characters. In "public class Form1:Form" it is found at 6, so the name
    // starts at 13, and the colon as a stop ends it at "Form1".
    size_t at = hit + 7;
    const std::string className = NextWord(line, at, " :");
    name = nameSpace.empty() ? className : nameSpace + "." + className;
    return true;
  }
  // Without a class the result is false and `name` holds the namespace alone, or nothing when
  // there was none either.
  name = nameSpace;
  return false;
}

} // namespace

// ---- C#

ORVEL_DEFINE_CLASS(TKWCSProjCompilerAction, b) {
  using C = TKWCSProjCompilerAction;
  // Only what the user chooses is published here: the project, its configuration and the search
  // and tool settings. The compiler options themselves come from the project file at each run and
  // so are not listed.
  KWActionInfo(b, "Microsoft C# Project Compiler");
  b.ClassAttr<SerializeAsAttribute>("action.dotnet.csproj");
  b.Prop("ProjectFile", &C::FProjectFile);
  b.Prop("ConfigName", &C::FConfigName);
  b.Prop("LibLocations", &C::FLibLocations);
  b.Prop("CFResGen", &C::FCFResGen);
  b.Prop("CopyConfigFiles", &C::FCopyConfigFiles);
  b.Prop("SDKPath", &C::FSDKPath);
}

TKWCSProjCompilerAction::TKWCSProjCompilerAction() = default;
TKWCSProjCompilerAction::~TKWCSProjCompilerAction() = default;

void TKWCSProjCompilerAction::AddActionScripts() {
  // The language class declares its own scripts first; the project compiler then adds the event
  // that resolves references to other projects.
  TKWCustomCSharpCompilerAction::AddActionScripts();
  AddResolveReferenceScript();
}

std::string TKWCSProjCompilerAction::GetProjectFilter() const {
  return "C# Project Files (*.csproj)|*.csproj|C# CF Project Files(*.csdproj)|*.csdproj|All Files (*.*)|*.*";
}

std::string TKWCSProjCompilerAction::GetCompilerTypeInProjectFile(const std::string& projectFile) const {
  // The result is an element name of the project file, not a display text, so its spelling and
  // case must match the XML.
  return Extension(projectFile) == ".csdproj" ? "ECSHARP" : "CSHARP";
}

bool TKWCSProjCompilerAction::IsCompactFramework() const { return Extension(FProjectFile) == ".csdproj"; }

bool TKWCSProjCompilerAction::GetCommandLine(ICommandLineBuilder& builder) {
  // These switches go on the command line because csc ignores /noconfig inside a response file.
  return ProjectCommandLine(builder, {"/noconfig", "/nostdlib"});
}

void TKWCSProjCompilerAction::LoadSettingsFromProjFile(const TElement& settings) {
  FIcon = Attr("ApplicationIcon", settings);
  FOutputFile = Attr("AssemblyName", settings);
  FTarget = TargetOf(Attr("OutputType", settings));
  FRootNameSpace = Attr("RootNamespace", settings);
  FMainClass = Attr("StartupObject", settings);
}

void TKWCSProjCompilerAction::LoadConfigCompilerOptionsFromProjFile(const TElement& config) {
  LoadCommonConfig(*this, config);
  FCompileUnsafe = Flag("AllowUnsafeBlocks", config);
  FChecked = Flag("CheckForOverflowUnderflow", config);
  FDocFile = Attr("DocumentationFile", config);
  static const char* const aligns[] = {"512", "1024", "2048", "4096", "8192"};
  // The default stays unless the text equals a table entry exactly. Entry i gives enum value i +
  // 1, so "2048" at index 2 gives 3. The table must keep the order of TCSharpFileAlign.
  FFileAlign = faDefault;
  for (int i = 0; i < 5; ++i)
    if (Attr("FileAlignment", config) == aligns[i]) FFileAlign = static_cast<TCSharpFileAlign>(i + 1);
  FIncremental = Flag("IncrementalBuild", config);
  FNoSTDLib = Flag("NoStdLib", config);
  // Must follow the reading of NoStdLib: a Compact Framework project forces both switches,
  // whatever its attribute says.
  if (IsCompactFramework()) FNoSTDLib = FNoConfig = true;
  FWarningLevel = WarningLevelOf(Attr("WarningLevel", config));
}

bool TKWCSProjCompilerAction::DetectNameSpace(const std::string& sourceFile, std::string& name) {
  return CSharpNameSpace(sourceFile, name);
}

// ---- C# Builder

ORVEL_DEFINE_CLASS(TKWBorlandCSBuilderProjCompilerAction, b) {
  using C = TKWBorlandCSBuilderProjCompilerAction;
  // Differs from the C# project compiler in its published set: CopyConfigFiles is not offered
  // here.
  KWActionInfo(b, "Build C# Builder Project");
  b.ClassAttr<SerializeAsAttribute>("action.borland.csharp.project");
  b.Prop("ProjectFile", &C::FProjectFile);
  b.Prop("ConfigName", &C::FConfigName);
  b.Prop("LibLocations", &C::FLibLocations);
  b.Prop("CFResGen", &C::FCFResGen);
  b.Prop("SDKPath", &C::FSDKPath);
}

TKWBorlandCSBuilderProjCompilerAction::TKWBorlandCSBuilderProjCompilerAction() = default;
TKWBorlandCSBuilderProjCompilerAction::~TKWBorlandCSBuilderProjCompilerAction() = default;

bool TKWBorlandCSBuilderProjCompilerAction::DetectNameSpace(const std::string& sourceFile, std::string& name) {
  return CSharpNameSpace(sourceFile, name);
}

void TKWBorlandCSBuilderProjCompilerAction::LoadConfigCompilerOptionsFromProjFile(const TElement& set) {
  // Most values of an option set are child nodes rather than attributes, hence these two readers;
  // the fields read with Attr or Flag below come from attributes of the set itself.
  auto text = [&](const char* name) { return GetOptionValueString(name, set); };
  auto flag = [&](const char* name) { return GetOptionValueBoolean(name, set); };
  FWarningLevel = WarningLevelOf(text("Warning"));
  FIncremental = flag("Incremental");
  FDocFile = text("DocumentationFile");
  FRootNameSpace = text("DefaultNamespace");
  FDebug = Flag("DebugInformation", set) ? DebugFull : DebugOff;
  FOptimize = flag("Optimization");
  FChecked = flag("Overflow");
  FCompileUnsafe = flag("ivUnsafe");
  FWarnAsError = flag("WarningAsError");
  FDefines = text("Defines");
  FOutputFile = text("TargetName");
  const std::string type = text("TargetType");
  // The words differ from those TargetOf knows: a console program is "Console" here and "Exe"
  // there, a window program "Windows" and "WinExe". Anything else is a library.
  FTarget = type == "Console" ? Exe : type == "Module" ? Module : type == "Windows" ? WindowsExe : Lib;
  FMainClass = text("Main");
  FBaseAddress = Attr("BaseAddress", set);
}


// ---- VB.NET

ORVEL_DEFINE_CLASS(TKWVBProjCompilerAction, b) {
  using C = TKWVBProjCompilerAction;
  KWActionInfo(b, "Microsoft VB.Net Project Compiler", "Visual Basic");
  b.ClassAttr<SerializeAsAttribute>("action.vb.net.project");
  b.Prop("ProjectFile", &C::FProjectFile);
  b.Prop("ConfigName", &C::FConfigName);
  b.Prop("CFResGen", &C::FCFResGen);
  b.Prop("LibLocations", &C::FLibLocations);
  b.Prop("SDKPath", &C::FSDKPath);
  b.Prop("CopyConfigFiles", &C::FCopyConfigFiles);
}

TKWVBProjCompilerAction::TKWVBProjCompilerAction() = default;
TKWVBProjCompilerAction::~TKWVBProjCompilerAction() = default;

void TKWVBProjCompilerAction::AddActionScripts() {
  TKWCustomVBDotNetCompilerAction::AddActionScripts();
  AddResolveReferenceScript();
}

std::string TKWVBProjCompilerAction::GetProjectFilter() const {
  return "VB.Net Project Files (*.vbproj)|*.vbproj|VB.NET CF Project Files(*.vbdproj)|*.vbdproj|All Files (*.*)|*.*";
}

std::string TKWVBProjCompilerAction::GetCompilerTypeInProjectFile(const std::string& projectFile) const {
  // LoadCompilerOtherSettings builds its node path from this name, so a wrong spelling would make
  // it find no imports.
  return Extension(projectFile) == ".vbdproj" ? "EVisualBasic" : "VisualBasic";
}

bool TKWVBProjCompilerAction::IsCompactFramework() const { return Extension(FProjectFile) == ".vbdproj"; }

bool TKWVBProjCompilerAction::GetCommandLine(ICommandLineBuilder& builder) { return ProjectCommandLine(builder, {"/netcf"}); }

void TKWVBProjCompilerAction::LoadSettingsFromProjFile(const TElement& settings) {
  FKeyContainer = Attr("AssemblyKeyContainerName", settings);
  FIcon = Attr("ApplicationIcon", settings);
  FOutputFile = Attr("AssemblyName", settings);
  FTarget = TargetOf(Attr("OutputType", settings));
  FDelaySign = Flag("DelaySign", settings);
  // Only the exact text "Binary" selects binary comparison; any other value, an absent attribute
  // included, selects text comparison.
  FOptionCompare = Attr("OptionCompare", settings) == "Binary" ? OptCompareBinary : OptCompareText;
  FOptionExplicit = Flag("OptionExplicit", settings);
  FOptionStrict = Flag("OptionStrict", settings);
  FRootNameSpace = Attr("RootNamespace", settings);
  FMainClass = Attr("StartupObject", settings);
}

void TKWVBProjCompilerAction::LoadConfigCompilerOptionsFromProjFile(const TElement& config) {
  FBaseAddress = Attr("BaseAddress", config);
  FDebug = Flag("DebugSymbols", config) ? DebugFull : DebugOff;
  FSupressWarnings = Attr("NoWarn", config);
  FOptimize = Flag("Optimize", config);
  FWarnAsError = Flag("TreatWarningsAsErrors", config);
  FRemoveIntChecks = Flag("RemoveIntegerChecks", config);
  // The defines go through a list so that the two flags can override or extend them. "LEVEL=2"
  // with both flags set gives "LEVEL=2,DEBUG=True,TRACE=True".
  TStringList defines;
  defines.SetDelimitedText(Attr("DefineConstants", config));
  if (Flag("DefineDebug", config)) SetDefine(defines, "DEBUG");
  if (Flag("DefineTrace", config)) SetDefine(defines, "TRACE");
  FDefines = defines.DelimitedText();
}

bool TKWVBProjCompilerAction::LoadCompilerOtherSettings(const TElement& document) {
  // For a ".vbproj" file the path is "VisualBasic/Build/Imports/Import". With no such node the
  // method returns false and leaves FImports as it was.
  auto imports = document->selectNodes(GetCompilerTypeInProjectFile(FProjectFile) + "/Build/Imports/Import");
  if (!imports || imports->length() == 0) return false;
  FImports.clear();
  for (int i = 0; i < imports->length(); ++i) {
    auto e = std::dynamic_pointer_cast<IXMLDOMElement>(imports->item(i));
    // The comma goes before each entry but the first, so "System" and "System.Data" give
    // "System,System.Data".
    FImports += (i ? "," : "") + Attr("Namespace", e);
  }
  return true;
}

bool TKWVBProjCompilerAction::DetectNameSpace(const std::string& sourceFile, std::string& name) {
  std::string nameSpace;
  bool found = false;
  name.clear();
  for (const auto& line : SourceLines(sourceFile)) {
    if (line.rfind("'", 0) == 0) continue;
    const std::string lower = LowerCase(line);
    // VB.NET keywords may be written in any case, so the test uses the lower-cased line and the
    // name is cut from the original after the nine characters of the keyword. "End Namespace" does
    // not start with it and is passed over. A later Namespace line replaces an earlier one, so the
    // last before the class counts.
    if (lower.rfind("namespace", 0) == 0) {
      const std::string rest = Trim(line.substr(9));
      nameSpace = rest.substr(0, rest.find(' '));
      continue;
    }
    // The blank on both sides keeps "End Class" out: the line is trimmed, so nothing follows the
    // word.
    const auto hit = lower.find(" class ");
    if (hit == std::string::npos) continue;
    size_t at = hit + 7;
    const std::string className = NextWord(line, at);
    name = nameSpace.empty() ? className : nameSpace + "." + className;
    found = true;
    break;
  }
  // The VB.NET compiler puts the root namespace before the names declared in the source, so the
  // resource name needs it too. Root "Shop", namespace "UI" and class "Form1" give
  // "Shop.UI.Form1".
  if (!FRootNameSpace.empty()) name = FRootNameSpace + "." + name;
  return found;
}

// ---- J#

ORVEL_DEFINE_CLASS(TKWJSProjCompilerAction, b) {
  using C = TKWJSProjCompilerAction;
  KWActionInfo(b, "Microsoft J# Project Compiler");
  b.ClassAttr<SerializeAsAttribute>("action.dotnet.jsharp.proj");
  b.Prop("ProjectFile", &C::FProjectFile);
  b.Prop("ConfigName", &C::FConfigName);
  b.Prop("CFResGen", &C::FCFResGen);
  b.Prop("LibLocations", &C::FLibLocations);
  b.Prop("CopyConfigFiles", &C::FCopyConfigFiles);
}

TKWJSProjCompilerAction::TKWJSProjCompilerAction() = default;
TKWJSProjCompilerAction::~TKWJSProjCompilerAction() = default;

std::string TKWJSProjCompilerAction::GetProjectFilter() const {
  return "J# Project Files (*.vjsproj)|*.vjsproj|All Files (*.*)|*.*";
}

void TKWJSProjCompilerAction::LoadSettingsFromProjFile(const TElement& settings) {
  FOutputFile = Attr("AssemblyName", settings);
  FTarget = TargetOf(Attr("OutputType", settings));
  // Kept in a field of its own, which DetectNameSpace reads; this class does not fill
  // FRootNameSpace.
  FJSharpRootNameSpace = Attr("RootNamespace", settings);
}

void TKWJSProjCompilerAction::LoadConfigCompilerOptionsFromProjFile(const TElement& config) {
  LoadCommonConfig(*this, config);
  FWarningLevel = WarningLevelOf(Attr("WarningLevel", config));
  FAdditionalOptions = Attr("AdditionalOptions", config);
}

bool TKWJSProjCompilerAction::GenerateResponseFile(const std::string& projectDir, TStringList& lines) {
  // The text goes in as one line, unsplit, and ahead of the lines the language class writes.
  if (!FAdditionalOptions.empty()) lines.Add(FAdditionalOptions);
  return TKWCustomJSharpCompilerAction::GenerateResponseFile(projectDir, lines);
}

bool TKWJSProjCompilerAction::DetectNameSpace(const std::string& sourceFile, std::string& name) {
  std::string className;
  bool found = false;
  for (const auto& line : SourceLines(sourceFile)) {
    // The search is case-sensitive and wants the two words together. The words are then counted
    // from the start of the line: "public class Form1 extends Form" drops "public" and "class" and
    // keeps "Form1".
    if (line.rfind("//", 0) == 0 || line.find("public class ") == std::string::npos) continue;
    size_t at = 0;
    NextWord(line, at);
    NextWord(line, at);
    className = NextWord(line, at);
    found = true;
    break;
  }
  // The prefix is the project's root namespace; a package statement in the source is not read.
  // Root "Shop" and class "Form1" give "Shop.Form1".
  name = FJSharpRootNameSpace + "." + className;
  return found;
}

} // namespace Orvel
