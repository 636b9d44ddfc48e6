/*
 * Composes the MSBuild command line, picks the program to run and turns its output into log lines
 * and counts. Whether the structured logger is used depends on the setting and on the logger file
 * being present; AfterGetCommandLine fixes that answer for the run, and the output and failure
 * handlers rely on it. GetExecutable has to come before BeforeExecute, which examines the
 * remembered program. Warnings and errors gather in FOutput, and InterpretResult reports them as
 * metrics.
 */
#include "Packages/KWDotNetFrameWork/KWMSBuildAction.h"

#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Path.h"
#include "Packages/KWDotNetFrameWork/KWDotNetUtils.h"
#include "Packages/KWDotNetFrameWork/KWMSBuildXBuild.h"

namespace Orvel {

IKWMSBuildPropertyPage::~IKWMSBuildPropertyPage() = default;

namespace {

std::string NamePart(const std::string& line) {
  const auto eq = line.find('=');
  // A line without an equals sign is all name and has an empty value. Only the first sign splits,
  // so A=b=c gives the name A and the value b=c.
  return eq == std::string::npos ? line : line.substr(0, eq);
}

std::string ValuePart(const std::string& line) {
  const auto eq = line.find('=');
  return eq == std::string::npos ? std::string() : line.substr(eq + 1);
}

// The number just before `word` (with the one character between them dropped), 0 when none.
int CountBefore(const std::string& line, const char* word) {
  const auto at = line.find(word);
  // -1 tells that the word is absent, 0 that no number precedes it. For "3 Warning(s)" the word is
  // at 1 + 1 = 2, the text before it is cut to one character, "3", and the result is 3.
  if (at == std::string::npos) return -1;
  int value = 0;
  const std::string before = at > 0 ? line.substr(0, at - 1) : std::string();
  return TryStrToInt(Trim(before), value) ? value : 0;
}

// Clean;Build becomes "Clean";"Build".
std::string QuotedTargets(const std::string& targets) {
  std::string out = "\"";
  for (char c : targets) out += c == ';' ? std::string("\";\"") : std::string(1, c);
  return out + "\"";
}

} // namespace

std::string QuoteMSBuildArg(const std::string& value) {
  std::string text = value;
  if (text.size() >= 3 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
    text = text.substr(1, text.size() - 2);
  // A single backslash before the closing quote would escape it.
  if (!text.empty() && text.back() == '\\' && (text.size() < 2 || text[text.size() - 2] != '\\')) text += '\\';
  return "\"" + text + "\"";
}

ORVEL_DEFINE_CLASS(TMSBuildAction, b) {
  using C = TMSBuildAction;
  KWActionInfo(b, "MSBuild Project");
  b.ClassAttr<SerializeAsAttribute>("action.msbuild.execute");
  b.Prop("BuildFile", &C::FBuildFile);
  b.Strings("Properties", &C::FProperties);
  b.Prop("LogLevel", &C::FLogLevel).Default(llNormal);
  b.Prop("OutputToLog", &C::FOutputToLog);
  b.Prop("Targets", &C::FTargets);
  b.Prop("NoLogo", &C::FNoLogo).Default(true);
  b.Prop("StructuredLogging", &C::FStructuredLogging).Default(true);
  b.Prop("MaxCPUCount", &C::FMaxCPUCount).Default(0);
  b.Prop("DesignTimeShowAllTargets", &C::FDesignTimeShowAllTargets).Default(false);
  b.Prop("DesignTimeShowAllProperties", &C::FDesignTimeShowAllProperties).Default(false);
  b.Prop("DisableNodeReuse", &C::FDisableNodeReuse).Default(true);
  b.Prop("MSBuildVersion", &C::FMSBuildVersion).Default(vUnknown);
  b.Prop("WorkingDirectory", &C::FWorkingDirectory);
}

TMSBuildAction::TMSBuildAction() {
  InitSDKVersion();
  // The version check uses the default framework version.
  FOverrideSDKDefault = false;
}

TMSBuildAction::~TMSBuildAction() = default;

std::string TMSBuildAction::GetFormattedDescription() const { return GetActionName() + " [ " + FBuildFile + " ]"; }

bool TMSBuildAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  const bool ok = TKWDotNetAction::Validate(error);
  // The base check runs first and its result is combined last, so a missing project file is
  // reported even when the base has already failed.
  return Require(error, FBuildFile.empty(), "Project File", "Project file has not been set") && ok;
}

void TMSBuildAction::Loaded() {
  TKWDotNetAction::Loaded();
  // An action loaded without a version derives it from the SDK version; an explicit one is kept.
  // This must follow the base call, which finishes loading.
  if (FMSBuildVersion == vUnknown) FMSBuildVersion = TMSBuildLocator::GetMSBuildVersionFromName(GetSDKVersion());
}

std::string TMSBuildAction::LoggerAssembly() const {
  // The logger is looked up by MSBuild version, so changing the version can change whether a
  // structured run is possible.
  return TPathUtils::GetAppPath() + TKWMSBuildStructuredOutputHelper::GetLoggerAssembly(FMSBuildVersion);
}

bool TMSBuildAction::StructuredRun() const {
  return FStructuredLogging && KWDotNetUtils::FileExists(LoggerAssembly());
}

bool TMSBuildAction::GetLogProcessParameters() const {
  // In a structured run the process parameters are kept out of the log unless the level is
  // diagnostic.
  if (StructuredRun() && FLogLevel != llDiagnostic) return false;
  return TKWDotNetAction::GetLogProcessParameters();
}

bool TMSBuildAction::AddProperties(ICommandLineBuilder& builder) {
  std::vector<std::string> logged;
  for (int i = 0; i < FProperties.Count(); ++i) {
    const std::string name = Trim(NamePart(FProperties[i]));
    if (name.empty()) continue;
    // A repeated name takes the value of its first line.
    std::string raw;
    // With A=1 and a=2, both lines pass through here and both pass the value 1, because names are
    // compared without regard to case.
    for (int j = 0; j < FProperties.Count(); ++j)
      if (SameText(Trim(NamePart(FProperties[j])), name)) {
        raw = ValuePart(FProperties[j]);
        break;
      }
    std::string expandedName, value;
    if (!TryExpandExpression("Property name " + name, name, expandedName, true)) return false;
    if (!TryExpandExpression("Value of " + expandedName, raw, value, false)) return false;
    // A value from a password variable is passed but never shown.
    if (UsesPasswordVariable(raw)) {
      builder.AddPasswordArgument("/p:" + expandedName + "=", QuoteMSBuildArg(value), qtNone);
      logged.push_back(expandedName + " : ********");
    } else {
      builder.AddArgument("/p:" + expandedName + "=", QuoteMSBuildArg(value), qtNone);
      logged.push_back(expandedName + " : " + value);
    }
  }
  // The properties were already added to the command line above; this group only shows them.
  if (FStructuredLogging && !logged.empty()) {
    StartMessageGroup("Setting Project Properties", gtActionProperties, TStatusTag::Information);
    for (const auto& line : logged) SendMessage(line, TStatusTag::Information);
    EndMessageGroup();
  }
  return true;
}

bool TMSBuildAction::GetCommandLine(ICommandLineBuilder& builder) {
  builder.SetDefValueSep("");
  static const char* const levels[] = {"/v:quiet", "/v:minimal", "/v:normal", "/v:detailed", "/v:diagnostic"};
  // The level indexes the table directly, so the enum has to keep the order of the entries, from
  // quiet to diagnostic.
  builder.AddArgument(levels[FLogLevel], "", qtNone);
  const bool modern = FMSBuildVersion >= v35;
  if (FDisableNodeReuse && modern) builder.AddArgument("/nr:false", "", qtNone);
  if (!AddProperties(builder)) return false;
  if (FNoLogo) builder.AddArgument("/nologo", "", qtNone);
  std::string targets;
  if (!TryExpandExpression("Targets", FTargets, targets, false)) return false;
  // The targets are split after expansion, so a variable may itself hold several, separated by
  // semicolons.
  if (!targets.empty()) builder.AddArgument("/target:", QuotedTargets(targets), qtNone);
  if (FStructuredLogging && !StructuredRun())
    SendMessage("The structured logger " + LoggerAssembly() +
                    " is not installed; MSBuild's console output is logged instead",
                TStatusTag::Warning);
  if (StructuredRun()) {
    const std::string assembly = LoggerAssembly();
    builder.AddArgument("/logger:", "KilnworthLogger,\"" + assembly + "\"", qtNone);
    if (FLogLevel == llQuiet) builder.AddArgument("/logger:", "NullLogger,\"" + assembly + "\"", qtNone);
    // MSBuild's own console logger is switched off, leaving the attached loggers as the source of
    // output.
    builder.AddArgument("/noconlog", "", qtNone);
  }
  std::string project;
  if (!TryExpandExpression("Project File", FBuildFile, project, true)) return false;
  // Quotes typed by the user are removed before the file check, and the argument is quoted again
  // when it is added at the end.
  project = KWDotNetUtils::StripDoubleQuotes(Trim(project));
  if (!KWDotNetUtils::FileExists(project)) {
    SendMessage("Project file does not exist : " + project, TStatusTag::Error);
    return false;
  }
  if (modern) {
    // Zero gives a bare /m, which leaves the number of processes to MSBuild; 4 gives /m:"4".
    if (FMaxCPUCount == 0) builder.AddArgument("/m", "", qtNone);
    else builder.AddArgument("/m:", "\"" + std::to_string(FMaxCPUCount) + "\"", qtNone);
  }
  builder.AddArgument("", project, qtDouble);
  return true;
}

bool TMSBuildAction::AfterGetCommandLine() {
  // The answer is stored because the logger file is checked on disk each time; the handlers must
  // agree for the whole run. The remaining lines clear what the previous run left behind.
  FStructuredThisRun = StructuredRun();
  FOutput.Start(FBuildFile, FStructuredThisRun);
  FPending.clear();
  FUsingLogged = false;
  FLeftOut.clear();
  return true;
}

std::string TMSBuildAction::GetExecutable() {
  const std::string path = TMSBuildLocator::Locate(FArchitecture, FMSBuildVersion);
  // The failure report asks for the program again; the run names it once.
  if (!path.empty() && !FUsingLogged) SendMessage("Using : " + path, TStatusTag::Information);
  FUsingLogged = FUsingLogged || !path.empty();
  // The path is kept even when it is empty, so BeforeExecute does not judge by the program of an
  // earlier run.
  FProgram = path;
  return path;
}

void TMSBuildAction::BeforeExecute(ICommandLineBuilder& builder) {
  TKWDotNetAction::BeforeExecute(builder);
  // Switches that xbuild rejects are taken out of the finished command line, and their list is
  // kept for the note in GetParametersStrToLog.
  if (XBuildCommandLine::IsXBuild(FProgram)) FLeftOut = XBuildCommandLine::LeaveOutRejected(builder);
}

std::string TMSBuildAction::GetParametersStrToLog(ICommandLineBuilder& builder) {
  return TKWDotNetAction::GetParametersStrToLog(builder) + XBuildCommandLine::LeftOutNote(FLeftOut);
}

std::string TMSBuildAction::GetStartingDir(const std::string& /*programFile*/) {
  // A working directory set by the user wins. Otherwise the folder of the project file is used,
  // and an expansion that fails gives an empty result.
  if (!Trim(FWorkingDirectory).empty()) return ExpandExpression(FWorkingDirectory, true);
  std::string project;
  if (!TryExpandExpression("Project File", FBuildFile, project, true)) return {};
  const std::string folder = KWDotNetUtils::FolderOf(KWDotNetUtils::StripDoubleQuotes(Trim(project)));
  SendMessage("Working Folder : " + folder, TStatusTag::Information);
  return folder;
}

void TMSBuildAction::ScanSummary(const std::string& line) {
  // Both words are looked for in each line, and zero or negative results add nothing to the
  // totals.
  if (int n = CountBefore(line, "Warning(s)"); n > 0) FOutput.AddWarnings(n);
  if (int n = CountBefore(line, "Error(s)"); n > 0) FOutput.AddErrors(n);
}

void TMSBuildAction::OnStdOutData(const std::shared_ptr<IProcess>& process, const std::string& text) {
  // In a plain run the base class gets the whole text for logging, and the loop then only looks
  // for the summary counts. In a structured run FOutput handles the lines instead.
  if (!FStructuredThisRun) TKWDotNetAction::OnStdOutData(process, text);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // Text after the last line break is treated as a line of its own. A carriage return at the end
    // is dropped, so "a\r\nb" gives a and b.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (FStructuredThisRun) FOutput.ProcessLine(line);
    else ScanSummary(line);
    start = end + 1;
  }
}

bool TMSBuildAction::InterpretResult(uint32_t exitCode) {
  SendMetricInt("Compiler", "Warnings", FOutput.WarningCount(), false);
  SendMetricInt("Compiler", "Errors", FOutput.ErrorCount(), false);
  // Only the exit code decides success; counted errors do not fail the run by themselves.
  return exitCode == 0;
}

void TMSBuildAction::OnFailure(int64_t exitCode) {
  // With structured logging the logger's lines already carry the errors.
  if (!FStructuredThisRun) TKWDotNetAction::OnFailure(exitCode);
}

} // namespace Orvel
