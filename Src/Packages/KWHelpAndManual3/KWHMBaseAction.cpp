/*
 * Runs the external help compiler for a project and judges the result. Execute resolves the tool
 * and project paths, lets the derived class produce the parameter lines through GenerateHMIni,
 * passes them through the user's script event, writes them to a file and starts the process. From
 * hm53 on, the tool's output arrives through the two callbacks and gathers in FCaptured; for
 * earlier versions the error log file is read after the run. Either way ProcessOutput scans the
 * lines for warnings and statistics, and its verdict is combined with the exit code.
 */
#include "Packages/KWHelpAndManual3/KWHMBaseAction.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Core/Scripting/Orvel.Core.Scripting.DispatchWrapper.Registry.h"
#include "Core/Scripting/Orvel.Core.Scripting.Service.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.AnsiCodePage.h"
#include "Core/Utils/Orvel.RegularExpression.h"
#include "Packages/KWHelpAndManual3/KWHM3Options.h"

namespace Orvel::KWHelpAndManual3 {

namespace fs = std::filesystem;

// FWebSkinFileName, FVSSkinFileName and FMMSkinFileName are declared in this class but not
// registered here; TKWHM4Action registers them itself.
ORVEL_DEFINE_CLASS(TCustomHMAction, b) {
  using C = TCustomHMAction;
  b.Prop("HMVersion", &C::FHMVersion);
  b.Prop("ProjectFile", &C::FProjectFile);
  b.Prop("CompileDocxHelp", &C::FCompileDocxHelp);
  b.Prop("CompileMobiHelp", &C::FCompileMobiHelp);
  b.Prop("CompileWinHelp", &C::FCompileWinHelp);
  b.Prop("CompileHTMLHelp", &C::FCompileHTMLHelp);
  b.Prop("CompileMSHelp2", &C::FCompileMSHelp2);
  b.Prop("CompileBrowserhlp", &C::FCompileBrowserhlp);
  b.Prop("CompilePDF", &C::FCompilePDF);
  b.Prop("CompileRTF", &C::FCompileRTF);
  b.Prop("CompileMMH", &C::FCompileMMH);
  b.Prop("CompileEPub", &C::FCompileEPub);
  b.Prop("MobiHelpFile", &C::FMobiHelpFile);
  b.Prop("DocxHelpFile", &C::FDocxHelpFile);
  b.Prop("WinHelpFile", &C::FWinHelpFile);
  b.Prop("HTMLHelpFile", &C::FHTMLHelpFile);
  b.Prop("MSHelp2File", &C::FMSHelp2File);
  b.Prop("BrowserHelpFile", &C::FBrowserHelpFile);
  b.Prop("PDFFile", &C::FPDFFile);
  b.Prop("RTFFile", &C::FRTFFile);
  b.Prop("MMHFile", &C::FMMHFile);
  b.Prop("EPubFile", &C::FEPubFile);
  b.Prop("SkinFileName", &C::FSkinFileName);
  b.Prop("DontClose", &C::FDontClose);
  b.Prop("ErrorLogFile", &C::FErrorLogFile);
  b.Prop("PDFTemplateFile", &C::FPDFTemplateFile);
  b.Prop("DocxTemplateFile", &C::FDocxTemplateFile);
  b.Prop("VariablesFile", &C::FVariablesFile);
  b.Prop("KeepTemp", &C::FKeepTemp);
  b.Prop("FailOnWarnings", &C::FFailOnWarnings);
  // Bound to the getter and marked as not stored, since the value is the result of a run: Execute
  // resets it to 0 at the start and sets it when the process ends.
  b.Prop("ExitCode", &C::GetExitCode).Stored(false);
}

// Goes with Execute, which hands TerminateEvent() to the process so that a running compile can be
// stopped.
TCustomHMAction::TCustomHMAction() { SetCanTerminate(true); }
TCustomHMAction::~TCustomHMAction() = default;

void TCustomHMAction::AddActionScripts() {
  TKWAction::AddActionScripts();
  InitialiseScriptParams(AddScript("OnGenerateParametersFile"));
}

// Handles a null script and scripts of other names by leaving them to the base class. Each
// parameter is added only when it is absent, so repeated calls for the same script create no
// duplicates.
void TCustomHMAction::InitialiseScriptParams(const std::shared_ptr<IKWActionScript>& script) {
  TKWAction::InitialiseScriptParams(script);
  if (!script || script->GetName() != "OnGenerateParametersFile") return;
  auto params = script->GetParams();
  if (!params->GetParamByName("Action")) params->AddParam("Action", ptConst);
  if (!params->GetParamByName("Settings")) params->AddParam("Settings", ptConst)->SetTypeInfo("TStringList");
}

std::string TCustomHMAction::GetFormattedDescription() const { return GetActionName() + " [ " + FProjectFile + " ]"; }

// Empty when the options are not registered yet or no location is known, which Validate reports as
// an error.
std::string TCustomHMAction::ToolLocation() const {
  auto options = HMOptions();
  if (!options) return {};
  // Indexed by the position in THelpAndManualVersion, so both must change together. hm5 and hm53
  // share the location of version 5, which is why hm6, at index 4, maps to 6.
  static const int kToolVersion[] = {3, 4, 5, 5, 6, 7, 8, 9, 10};
  return options->GetLocation(kToolVersion[FHMVersion]);
}

bool TCustomHMAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool result = TKWAction::Validate(error);
  if (ToolLocation().empty()) {
    error->AddError("Help & Manual Options", "Path to HelpMan.exe not defined", HMOptions());
    result = false;
  }
  // Require stands to the left of && so that the project check also runs after a missing location;
  // the user then sees both errors at once.
  return Require(error, FProjectFile.empty(), "Project File", "Project file has not been set") && result;
}

void TCustomHMAction::GetPropertyAlias(TStringList& list) const {
  TKWAction::GetPropertyAlias(list);
  for (const char* line :
       {"[Project]", "ProjectFile=Project File", "DontClose=Dont Close", "ErrorLogFile=Error LogFile",
        "VariablesFile=Variables File", "[WinHelp]", "CompileWinHelp=Compile WinHelp", "WinHelpFile=WinHelp File",
        "[HTMLHelp]", "CompileHTMLHelp=Compile HTMLHelp", "HTMLHelpFile=HTMLHelp File", "[BrowserHelp]",
        "CompileBrowserhlp=Compile BrowserHelp", "BrowserHelpFile=BrowserHelp Dir", "[MSHelp2]",
        "CompileMSHelp2=Compile MSHelp2", "MSHelp2File=MSHelp2 File", "[PDF]", "CompilePDF=Compile PDF",
        "PDFFile=PDF File", "PDFTemplateFile=Template File", "[RTF]", "CompileRTF=Compile RTF", "RTFFile=RTF File",
        "[MM Help]", "CompileMMH=Compile MMH", "MMHFile=MMH File", "[ePub]", "CompileEPub=Compile ePub",
        "EPubFile=ePub File"})
    list.Add(line);
}

void TCustomHMAction::GetPropertyHelp(TStringList& list) const {
  TKWAction::GetPropertyHelp(list);
  for (const char* line : {"ProjectFile=Project File",
                           "CompileWinHelp=Output a Windows Help(.hlp) File",
                           "CompileHTMLHelp=Output an HTMLHelp (.chm) File",
                           "CompileMSHelp2=Output an MSHelp2 File (not available yet)",
                           "CompileBrowserhlp=Output Browser based (.html) Help",
                           "CompilePDF=Output Adobe Acrobat(.pdf) File",
                           "CompileRTF=Output Manual (.rtf)",
                           "CompileMMH=Output Multi-Media Help (.exe)",
                           "CompileEPub=Output ePub Help (.epub)",
                           "WinHelpFile=The WinHelp output file.",
                           "HTMLHelpFile=The HTMLHelp output file.",
                           "MSHelp2File=The MSHelp2 output file",
                           "BrowserHelpFile=The BrowserHelp output directory",
                           "PDFFile=The PDF output file.",
                           "RTFFile=The RTF output file.",
                           "MMHFile=The Multi-Media Help output file",
                           "EPubFile=The ePub output file.",
                           "DontClose=Don't close Help && Manual after compiling completes",
                           "ErrorLogFile=Location of the output Error Log File",
                           "PDFTemplateFile=The template file(.mnl) for the pdf file",
                           "VariablesFile=Variables File"})
    list.Add(line);
}

// "C:\docs\manual.hmxz" gives "C:\docs\manualKW.ini". Projects in one folder that differ only in
// their extension therefore share one parameters file.
std::string TCustomHMAction::ParametersFileName(const std::string& project) {
  return fs::path(project).replace_extension().string() + "KW.ini";
}

// For "C:\my docs\a.hmx" the result is "C:\my docs\a.hmx" "C:\my docs\aKW.ini", both in quotes;
// without the blank in the path, only the second would be quoted.
std::string TCustomHMAction::ToolParameters(const std::string& project, const std::string& parametersFile) {
  const bool blank = project.find(' ') != std::string::npos;
  return (blank ? "\"" + project + "\"" : project) + " \"" + parametersFile + "\" ";
}

void TCustomHMAction::AddFileLine(TStringList& lines, const std::string& key, const std::string& file) {
  const std::string expanded = ExpandExpression(file, true);
  lines.Add(expanded.empty() ? key : key + "=" + expanded);
}

void TCustomHMAction::AddTemplateLine(TStringList& lines, const std::string& file) {
  const std::string expanded = ExpandExpression(file, true);
  if (!expanded.empty()) lines.Add("Template=" + expanded);
}

namespace {

// The error_code overload turns a failing file system query into false instead of an exception. A
// directory also gives false.
bool FileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

// Text in the ANSI code page unless it is valid UTF-8.
std::string ReadText(const std::string& path) {
  // Read in binary so that the UTF-8 test sees the bytes as they are on disk. A file that cannot
  // be opened gives an empty string.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  std::string text = s.str();
  return IsValidUtf8(text) ? text : AnsiToUtf8(text);
}

// Returns the text for a nonzero exit code and sets the tag to show it with. Codes 2 and 3 keep
// the Warning tag, but this affects only the message: Execute fails the action for any code other
// than 0. For an unknown code the result is null and the caller builds a text with the number in
// it.
const char* ExitCodeMessage(int code, TStatusTag& tag) {
  tag = TStatusTag::Warning;
  switch (code) {
  case 1:
    tag = TStatusTag::Error;
    return "An error occurred, compilation could not be finished.";
  case 2:
    return "A serious warning occurred, compilation might be finished but the result is not ok (this concerns, for "
           "instance, dead links, missing images, etc.)";
  case 3:
    return "An error occurred, compilation could be completed but the resulting help file might not work (missing "
           "child projects, failed image conversion, incomplete full-text index, etc.)";
  default:
    tag = TStatusTag::Error;
    return nullptr;
  }
}

} // namespace

// Every check that can stop the run comes before the process starts, and each one reports its own
// message or leaves that to the helper it calls. ToolLocation and the project must both name
// existing files after expansion.
bool TCustomHMAction::Execute() {
  FExitCode = 0;
  std::string location;
  if (!TryExpandExpression("HMLocation", ToolLocation(), location, false)) return false;
  if (!FileExists(location)) {
    SendMessage("HM location not set, please check options.", TStatusTag::Error);
    return false;
  }
  // Emptied before the run because the output callbacks only append; otherwise warnings of an
  // earlier run would be counted again.
  FCaptured.Clear();
  std::string project, errorLog, variables;
  try {
    project = ExpandExpression(FProjectFile, true);
  } catch (const std::exception& e) {
    SendMessage("Error expanding ProjectFile", TStatusTag::Error);
    SendMessage(e.what(), TStatusTag::Error);
    return false;
  }
  if (!FileExists(project)) {
    SendMessage("Project File : " + project + " - does not exist!", TStatusTag::Error);
    return false;
  }
  try {
    errorLog = ExpandExpression(FErrorLogFile, true);
  } catch (const std::exception& e) {
    SendMessage("Error expanding ErrorLogFile", TStatusTag::Error);
    SendMessage(e.what(), TStatusTag::Error);
    return false;
  }
  if (!TryExpandExpression("VariablesFile", FVariablesFile, variables, false)) return false;

  const std::string parametersFile = ParametersFileName(project);
  const std::string parameters = ToolParameters(project, parametersFile);
  TStringList lines;
  GenerateHMIni(lines, variables);
  if (!DoOnGenerateParametersScriptEvent(lines)) return false;
  // Added after the script event, so the script neither sees nor can remove the log line, and the
  // tool writes to the log that was expanded above.
  if (!Trim(errorLog).empty()) lines.Add("L=" + Trim(errorLog));
  std::error_code ec;
  // The error is ignored on purpose, since on a first run there is no file to remove. A file that
  // cannot be replaced shows up when writing below.
  fs::remove(parametersFile, ec);
  {
    // The inner scope closes the file before the tool is started and has to read it.
    std::ofstream out(parametersFile, std::ios::binary | std::ios::trunc);
    out << Utf8ToAnsi(lines.Text());
    // Also catches a failed open, because the stream then stays in its failed state.
    if (!out.flush()) {
      SendMessage("Failed to write " + parametersFile, TStatusTag::Error);
      return false;
    }
  }

  // Decides both how the process is started and where the results come from. hm5 and hm53 use the
  // same tool location but differ here: hm5 runs with a visible window and is judged by its log,
  // hm53 runs hidden with its output redirected.
  const bool captured = FHMVersion >= hm53;
  auto process = TProcess::NewProcess();
  process->SetExecutable(location);
  process->SetParams(parameters);
  process->SetHideWindow(captured);
  process->SetWaitForCompletion(true);
  process->SetTerminateEvent(TerminateEvent());
  process->SetRedirectStdOut(captured);
  process->SetRedirectStdErr(captured);
  if (captured) process->SetCallBack(std::dynamic_pointer_cast<IStdIOCallback>(SharedAs<TObject>()));
  const uint32_t code = process->Execute();
  // Detaches the action from the process once the run is over; FCaptured is complete at this
  // point.
  process->SetCallBack(nullptr);
  // The code arrives unsigned, so 0xFFFFFFFF is kept and reported as -1.
  FExitCode = static_cast<int>(code);
  bool result = code == 0;
  if (code != 0) {
    TStatusTag tag;
    const char* text = ExitCodeMessage(FExitCode, tag);
    SendMessage(text ? std::string(text) : "An unknown error occured, compiled exit code : " + std::to_string(FExitCode),
                tag);
  }
  if (captured) {
    // ProcessOutput comes first in the && so that metrics are sent even when the exit code has
    // already failed the run. It can turn a success into a failure but never the reverse.
    result = ProcessOutput(FCaptured) && result;
  } else if (!errorLog.empty() && FileExists(errorLog)) {
    // Without a log file this branch is skipped for the earlier versions, so no metrics are sent
    // and FFailOnWarnings has no effect.
    TStringList log;
    log.SetText(ReadText(errorLog));
    result = ProcessOutput(log) && result;
    SendMessage(log.Text(), result ? TStatusTag::Information : TStatusTag::Error);
  }
  return result;
}

// Returns true without touching the lines when there is no script, it has no parameters or its
// text is blank. On an error the lines also stay as they were, since they are replaced only after
// a successful run.
bool TCustomHMAction::DoOnGenerateParametersScriptEvent(TStringList& lines) {
  auto script = GetScriptByName("OnGenerateParametersFile");
  if (!script || script->GetParams()->GetCount() < 1 || Trim(script->GetScript()).empty()) return true;
  try {
    auto params = script->GetParams();
    // The script edits a list of its own; the lines come back from it after the run.
    auto settings = std::make_shared<TStringList>();
    settings->AddStrings(lines);
    if (auto p = params->GetParamByName("Action"))
      p->SetValue(CoreScriptingService()->GetDispatchWrapper(SharedAs<TObject>(), false));
    if (auto p = params->GetParamByName("Settings"))
      p->SetValue(Variant(std::static_pointer_cast<IInterface>(TDispatchWrapperRegistry::GetDispatchWrapper(settings, false))));
    Variant result;
    const bool ran = ExecuteScript("OnGenerateParametersFile", result);
    // Both parameters are emptied before the outcome is looked at, so a script that reports
    // failure does not leave them referring to the action and the list.
    if (auto p = params->GetParamByName("Action")) p->SetValue(Variant());
    if (auto p = params->GetParamByName("Settings")) p->SetValue(Variant());
    // Raised here so that a failure reported by the return value ends in the same message as one
    // thrown by the script engine.
    if (!ran) throw Exception(VarToStr(result));
    lines.Clear();
    lines.AddStrings(*settings);
  } catch (const std::exception& e) {
    SendMessage(std::string("Error during OnGenerateParametersFile event : ") + e.what(), TStatusTag::Error);
    return false;
  }
  return true;
}

namespace {

// Pairs a regular expression with the metric it feeds; group 1 of the expression must be the
// number.
struct TStatistic {
  const char* Pattern;
  const char* Metric;
};

// The patterns are tried separately against one line, so a single line can feed several metrics: "
// 12<tab>Topics 3<tab>Local links" gives Topics 12 and Local_Links 3. The blank before the group
// keeps the greedy ".*" from swallowing the leading digits.
const TStatistic kHTMLHelp[] = {{".* (\\d+)\\tTopics", "Topics"},
                                {".* (\\d+)\\tLocal links", "Local_Links"},
                                {".* (\\d+)\\tInternet links", "Internet_Links"},
                                {".* (\\d+)\\tGraphics", "Graphics"},
                                {".* ([\\d,]+) bytes", "File_Size"}};
// Notes and warnings are counted with every digit (and thousands separator) they have.
const TStatistic kWinHelp[] = {{"Topics\\s([^\\c^\\s^\\t]+)", "Topics"},
                               {"Jumps\\s([^\\c^\\s^\\t]+)", "Local_Links"},
                               {"Keywords\\s([^\\c^\\s^\\t]+)", "Keywords"},
                               {"Bitmaps\\s([^\\c^\\s^\\t]+)", "Graphics"},
                               {".*\\s([^\\c^\\s^\\t]+)\\sbytes", "File_Size"},
                               {".* ([\\d,]+)\\snotes, ", "Notes"},
                               {"([\\d,]+)\\swarnings", "Warnings"}};
// Each pattern needs a blank after the number, so a figure at the very end of the line is not
// matched.
const TStatistic kIndex[] = {{"Files indexed: ([\\d,]+) ", "Files_Indexed"},
                             {"Files skipped: ([\\d,]+) ", "Files_Skipped"},
                             {"Files filtered: ([\\d,]+) ", "Files_Filtered"},
                             {"Files downloaded: ([\\d,]+) ", "Files_Downloaded"},
                             {"Unique words found: ([\\d,]+) ", "Unique_Words"},
                             {"Total words found: ([\\d,]+) ", "Total_Words"},
                             {"Avg. unique words per page: ([\\d,]+) ", "Ave_Unique_Words_Per_Page"},
                             {"Avg. words per page: ([\\d,]+) ", "Ave_Words_Per_Page"},
                             {"Errors: ([\\d,]+) ", "Errors"},
                             {"Total bytes scanned/downloaded: ([\\d,]+) ", "Total_Bytes"}};

// A pattern that does not match sends nothing, whereas a match whose text is not a usable number
// sends 0. "1,234" loses its comma and is sent as 1234; "12a" gives 0 because stoi stops after two
// of three characters, and an empty or too large number gives 0 through the exception.
template <size_t N>
void ApplyStatistics(TKWAction& action, const std::string& line, const TStatistic (&set)[N]) {
  for (const auto& stat : set) {
    try {
      auto match = RegEx::Match(line, stat.Pattern, RegExOptions{RegExOption::IgnoreCase});
      if (!match || !match->Success()) continue;
      std::string digits = match->Groups()->Item(Variant(1))->Value();
      std::erase(digits, ',');
      int value = 0;
      try {
        size_t used = 0;
        value = std::stoi(digits, &used);
        if (used != digits.size()) value = 0;
      } catch (const std::exception&) {
        value = 0;
      }
      action.SendMetricInt("Help_Compilers", stat.Metric, value, false);
    } catch (const std::exception&) {
      action.SendMetricInt("Help_Compilers", stat.Metric, 0, false);
    }
  }
}

} // namespace

// Looks at each line on its own, so a statistics set applies only when the marker text and the
// figures are on the same line. A line counts as one warning however many "[Warning]" marks it
// holds, and the match is case-sensitive.
bool TCustomHMAction::ProcessOutput(const TStringList& lines) {
  int warnings = 0;
  for (int i = 0; i < lines.Count(); ++i) {
    const std::string& line = lines[i];
    if (line.find("[Warning]") != std::string::npos) ++warnings;
    if (line.find("Microsoft HTML Help Compiler") != std::string::npos) ApplyStatistics(*this, line, kHTMLHelp);
    if (line.find("Microsoft (R) Help Compiler HCRTF") != std::string::npos) ApplyStatistics(*this, line, kWinHelp);
    if (line.find("[Compiler Results] Start indexing (offline mode) Indexing completed INDEX SUMMARY") != std::string::npos)
      ApplyStatistics(*this, line, kIndex);
  }
  // Sent even when the count is 0. The WinHelp set may already have sent a "Warnings" metric with
  // the compiler's own figure; only the count made here decides whether FFailOnWarnings fails the
  // run.
  SendMetricInt("Help_Compilers", "Warnings", warnings, false);
  if (FFailOnWarnings && warnings > 0) {
    SendMessage("Warnings found - failing", TStatusTag::Error);
    return false;
  }
  return true;
}

// Shows each line as it arrives and keeps it for ProcessOutput after the run. Every call splits
// its text separately, so the counting relies on the process delivering whole lines.
void TCustomHMAction::Capture(const std::string& text, TStatusTag tag) {
  TStringList lines;
  lines.SetText(text);
  for (int i = 0; i < lines.Count(); ++i) {
    SendMessage(lines[i], tag);
    FCaptured.Add(lines[i]);
  }
}

void TCustomHMAction::OnStdOutData(const std::shared_ptr<IProcess>&, const std::string& text) {
  Capture(text, TStatusTag::Information);
}

// The Error tag goes only to the message. FCaptured keeps no tag, so ProcessOutput treats these
// lines like those from standard output.
void TCustomHMAction::OnStdErrData(const std::shared_ptr<IProcess>&, const std::string& text) {
  Capture(text, TStatusTag::Error);
}

} // namespace Orvel::KWHelpAndManual3
