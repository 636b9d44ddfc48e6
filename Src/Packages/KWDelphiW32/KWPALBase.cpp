/*
 * Builds and reports a palcmd run from two sources: the PAL options give the folder, and the
 * action's fields give the switches. The constructor copies the default compiler and quiet flag
 * once, while the folder is read afresh at each use, so a later change of folder reaches existing
 * actions but a change of defaults does not. PALOptions may return null, and the code that reads
 * it here falls back to an empty folder or a built-in default.
 */
#include "Packages/KWDelphiW32/KWPALBase.h"

#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Core/Process/Orvel.Core.Process.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Packages/KWDelphiW32/KWDelphiUtils.h"
#include "Packages/KWDelphiW32/KWPALOptions.h"

#include <filesystem>

namespace Orvel {

namespace {

std::string Location() {
  auto options = PALOptions();
  return options ? options->GetPALLocation() : std::string();
}

// Wraps the text in double quotes only when it holds a space: C:\Out stays bare, C:\My Out becomes
// "C:\My Out". GetCommandLine adds its arguments with qtNone, so the quoting has to be done here.
std::string QuotedIfBlank(const std::string& text) {
  return text.find(' ') != std::string::npos ? "\"" + text + "\"" : text;
}

} // namespace

TKWPALBaseAction::TKWPALBaseAction() {
  FRedirectStdErr = true;
  if (auto options = PALOptions()) {
    int compiler = options->GetDefaultCompiler();
    // The option is a plain integer from storage, so it is range-checked before the cast; a value
    // outside the range leaves FCompiler at CD11W32.
    if (compiler >= 0 && compiler < kPALCompilerCount) FCompiler = static_cast<TPALCompilerVersion>(compiler);
    FQuiet = options->GetQuiet();
  }
}

std::string TKWPALBaseAction::GetExecutable() { return AppendWindowsTail(Location(), "\\" + GetCommand() + ".exe"); }

std::string TKWPALBaseAction::GetStartingDir(const std::string&) { return Location(); }

bool TKWPALBaseAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = TKWExecuteAbstractAction::Validate(error);
  // An empty folder ends the check at once, since a file test on a path without its folder would
  // only add a second, misleading message.
  if (Location().empty()) {
    error->AddError("PAL Location", "PAL binary file location has not been set");
    return false;
  }
  // With an error_code, exists does not throw; a path that cannot be queried is reported as not
  // found.
  std::error_code ec;
  if (!std::filesystem::exists(GetExecutable(), ec)) {
    error->AddError("PAL Location", "PAL binary file not found at path specified in options");
    ok = false;
  }
  return ok;
}

void TKWPALBaseAction::GetPropertyHelp(TStringList& list) const {
  TKWExecuteAbstractAction::GetPropertyHelp(list);
  for (const char* line : {"Quiet=Quiet mode", "Compiler=Target compiler version",
                           "IncludeFormFiles=Whether the parse form (.DFM) as well as source files",
                           "ParseFiles=Sets the scope of source code analysis",
                           "ProjectFile=The Pascal Analyzer project or Delphi source files to analyze"})
    list.Add(line);
}

void TKWPALBaseAction::GetPropertyAlias(TStringList& list) const {
  TKWExecuteAbstractAction::GetPropertyAlias(list);
  for (const char* line : {"[Pascal Analyzer]", "Quiet=Quiet", "Compiler=Compiler", "IncludeFormFiles=IncludeFormFiles",
                           "ParseFiles=ParseFiles", "ProjectFile=ProjectFile"})
    list.Add(line);
}

// Adds the switches in a fixed order and returns false as soon as one expression fails to expand,
// so a partly filled builder may be left behind on failure.
bool TKWPALBaseAction::GetCommandLine(ICommandLineBuilder& builder) {
  auto add = [&](const std::string& text) { builder.AddArgument(text, "", qtNone); };
  add(FIncludeFormFiles ? "/A+" : "/A-");
  auto options = PALOptions();
  // Version 2 knows only two scopes: poMain gives /F- and the others give /F+. Any other version,
  // or absent options, uses three: /FA, /FM or /FR.
  if (options && options->GetPALVersion() == 2) add(FParseFiles == poMain ? "/F-" : "/F+");
  else add(FParseFiles == poAll ? "/FA" : FParseFiles == poMain ? "/FM" : "/FR");
  if (FQuiet) add("/Q");
  add("/" + PalCompilerToString(FCompiler));
  std::string value;
  if (!TryExpandExpression("ReportRoot", FReportRoot, value, false)) return false;
  // The test is on the expanded text, so an expression that expands to nothing adds no switch.
  if (!value.empty()) add("/R=" + QuotedIfBlank(value));
  if (FReportFormat != TPALReportFormat::Default)
    add(FReportFormat == TPALReportFormat::Text ? "/F=T" : FReportFormat == TPALReportFormat::HTML ? "/F=H" : "/F=X");
  const std::pair<const std::string*, const char*> lists[] = {{&FSearchFolders, "/S="}, {&FExcludeFolders, "/X="}};
  if (!FLimitsFile.empty()) {
    if (!TryExpandExpression("LimitsFile", FLimitsFile, value, false)) return false;
    if (!value.empty()) add("/L=" + QuotedIfBlank(value));
  }
  for (const auto& [raw, name] : lists) {
    if (raw->empty()) continue;
    // The second character of the switch tells the two lists apart: /S= is reported as
    // SearchFolders, /X= as ExcludeFolders.
    if (!TryExpandExpression(name[1] == 'S' ? "SearchFolders" : "ExcludeFolders", *raw, value, false)) return false;
    if (!value.empty()) add(std::string(name) + "\"" + value + "\"");
  }
  return true;
}

bool TKWPALBaseAction::BeforeGetCommandLine() {
  if (!TKWExecuteAbstractAction::BeforeGetCommandLine()) return false;
  auto options = PALOptions();
  // Without options the command is logged, which matches the field's initial value.
  FDebugLogging = !options || options->GetPALDebugLogging();
  return true;
}

void TKWPALBaseAction::BeforeExecute(ICommandLineBuilder& builder) {
  TKWExecuteAbstractAction::BeforeExecute(builder);
  if (FDebugLogging)
    SendMessage("Pascal Analyzer Command = " + GetExecutable() + " " + builder.GetAsLogString(), TStatusTag::Information);
}

void TKWPALBaseAction::OnSuccess(int64_t exitCode) {
  TKWExecuteAbstractAction::OnSuccess(exitCode);
  SendMessage("Pascal Analyzer successful", TStatusTag::Success);
}

void TKWPALBaseAction::OnFailure(int64_t exitCode) {
  TKWExecuteAbstractAction::OnFailure(exitCode);
  // A killed run gets the inherited handling only; the exit code and parameters are not logged as
  // an analyser error.
  if (exitCode == KILLED_EXIT_CODE) return;
  SendMessage("Pascal Analyzer Error: " + std::to_string(exitCode), TStatusTag::Error);
  SendMessage("Parms: " + LastCommandLine(), TStatusTag::Error);
}

void TKWPALBaseAction::OnExeNotFound(const std::string& programFile) {
  SendMessage("Error executing " + programFile + " - file does not exist!", TStatusTag::Error);
  SendMessage("Please make sure you have Peganze Pascal Analyzer installed, and that the PAL binaries path is "
              "configured correctly under Tools | Options | ???",
              TStatusTag::Error);
}

ORVEL_DEFINE_CLASS(TKWPALBaseAction, b) { (void)b; }

} // namespace Orvel
