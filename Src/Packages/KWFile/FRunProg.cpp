/*
 * Builds the command line for running a program or a shell command, and judges the exit code
 * afterwards. GetCommandLine expands the parameters and hands them to AddParams, which masks them
 * when they refer to a password variable; InterpretResult later turns the exit code into success
 * or failure. The shell variant reuses this path, but puts "-c" in front and passes its whole
 * command as one quoted argument. FReturnCode holds a placeholder from GetCommandLine until
 * InterpretResult stores the real code.
 */
#include "FRunProg.h"

#include <sys/stat.h>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

namespace FRunProg {

// Backslashes are special only before a double quote, so they are counted and written once the
// next character is known. Before a quote they are doubled and one more escapes the quote: one
// backslash and a quote become three backslashes and a quote. Before any other character they stay
// as they are.
std::string QuoteAsOneArgument(const std::string& text) {
  std::string out = "\"";
  size_t backslashes = 0;
  for (char c : text) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  // Trailing backslashes stand before the closing quote and are doubled, so that the last one does
  // not escape it.
  out.append(backslashes * 2, '\\');
  out += '"';
  return out;
}

} // namespace FRunProg

namespace {

// The value FReturnCode holds from the building of the command line until the program's own code
// arrives.
constexpr uint32_t kBuildingReturnCode = 2147483647;
// The exit code that InterpretResult takes as a successful start when the program is not waited
// for.
constexpr uint32_t kStillRunning = 259;

// An empty path is no file, and neither is a directory, since only regular files count.
bool IsFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The properties both actions share, kept in one place so that the two published sets stay alike.
void PublishCommon(auto& b) {
  using C = TCustomRunProgramAction;
  b.Prop("StartInDir", &C::GetStartInDir, &C::SetStartInDir);
  b.Prop("LogOutput", &C::GetLogOutput, &C::SetLogOutput);
  b.Prop("WaitForCompletion", &C::GetWaitForCompletion, &C::SetWaitForCompletion);
  b.Prop("HideWindow", &C::GetHideWindow, &C::SetHideWindow);
  // Setting this changes the three return code check settings through SetSuccessRC; it has no
  // value of its own there.
  b.Prop("SuccessRC", &C::GetSuccessRC, &C::SetSuccessRC).Stored(false);
  b.Prop("ReturnCode", &C::GetReturnCode);
  b.Prop("RedirectStdErr", &C::GetRedirectStdErr, &C::SetRedirectStdErr);
  b.Prop("EnableLiveCapture", &C::GetEnableLiveCapture, &C::SetEnableLiveCapture);
  // A second name for LogOutput with the same getter and setter; GetHiddenProperties hides it.
  b.Prop("CaptureOutput", &C::GetLogOutput, &C::SetLogOutput);
  b.Prop("InputFile", &C::GetInputFile, &C::SetInputFile);
}

} // namespace

// Publishes nothing itself; the properties are listed by TRunProgramAction and TRunDosCMDAction.
ORVEL_DEFINE_CLASS(TCustomRunProgramAction, b) { (void)b; }

ORVEL_DEFINE_CLASS(TRunProgramAction, b) {
  using C = TCustomRunProgramAction;
  KWActionInfo(b, "Execute Program", "Run Launch Application Executable");
  b.ClassAttr<SerializeAsAttribute>("action.process.execute");
  b.Prop("ProgramName", &C::GetProgramName, &C::SetProgramName);
  b.Prop("Params", &C::GetParams, &C::SetParams);
  PublishCommon(b);
  // The default of 1 is the value for which BeforeExecute leaves the output encoding alone.
  b.Prop("OutputCodePage", &C::GetOutputCodePage, &C::SetOutputCodePage).Default(1);
  b.Prop("EnableReturnCodeCheck", &C::GetEnableReturnCodeCheck, &C::SetEnableReturnCodeCheck);
  b.Prop("ReturnCodeToCheck", &C::GetReturnCodeToCheck, &C::SetReturnCodeToCheck).Default(0);
  b.Prop("ReturnCodeComparator", &C::GetReturnCodeComparator, &C::SetReturnCodeComparator).Default(rcEqualTo);
  b.Prop("ProcessID", &C::GetProcessID);
}

ORVEL_DEFINE_CLASS(TCustomRunDosCMDAction, b) { (void)b; }

ORVEL_DEFINE_CLASS(TRunDosCMDAction, b) {
  using C = TCustomRunProgramAction;
  KWActionInfo(b, "Run DOS Command / Batch File");
  b.ClassAttr<SerializeAsAttribute>("action.doscmd.execute");
  b.Prop("Params", &C::GetParams, &C::SetParams);
  PublishCommon(b);
  b.Prop("ProcessID", &C::GetProcessID);
  b.Prop("EnableReturnCodeCheck", &C::GetEnableReturnCodeCheck, &C::SetEnableReturnCodeCheck);
  b.Prop("ReturnCodeToCheck", &C::GetReturnCodeToCheck, &C::SetReturnCodeToCheck).Default(0);
  b.Prop("ReturnCodeComparator", &C::GetReturnCodeComparator, &C::SetReturnCodeComparator).Default(rcEqualTo);
  b.Prop("OutputCodePage", &C::GetOutputCodePage, &C::SetOutputCodePage).Default(1);
  b.Prop("Command", &TRunDosCMDAction::GetCommand, &TRunDosCMDAction::SetCommand);
}

// Output capture starts switched on together with waiting, since GetCommandLine warns that nothing
// is captured without the wait.
TCustomRunProgramAction::TCustomRunProgramAction() {
  FTimeoutLength = 0;
  FEnableTimeout = false;
  FRedirectOutput = true;
  FUseOutputCallback = true;
  FRedirectStdErr = true;
  FWaitForCompletion = true;
  FHideWindow = true;
}
TCustomRunProgramAction::~TCustomRunProgramAction() = default;
TRunProgramAction::~TRunProgramAction() = default;
TCustomRunDosCMDAction::~TCustomRunDosCMDAction() = default;
TRunDosCMDAction::~TRunDosCMDAction() = default;

// Expresses a highest accepted code through the general check: with 3, the codes 0 to 3 pass and 4
// fails. It replaces any comparator set before and switches the check on.
void TCustomRunProgramAction::SetSuccessRC(uint32_t value) {
  FReturnCodeToCheck = value;
  FReturnCodeComparator = rcLessThanEqualTo;
  FEnableReturnCodeCheck = true;
}

bool TCustomRunProgramAction::Execute() {
  bool result = TKWExecuteAbstractAction::Execute();
  // The id of the last program started without waiting stays until the next such start.
  if (!FWaitForCompletion && FProcessID != 0) FStartedProcessID = FProcessID;
  return result;
}

std::string TCustomRunProgramAction::GetCommandLineParams() { return Trim(ExpandExpression(FParams, true)); }

std::string TCustomRunProgramAction::GetExecutable() {
  std::string program;
  if (!TryExpandExpression("Program Name", FProgramName, program, true)) return {};
  // Quotes around the whole path are removed. The size test matters for a lone quote character,
  // where front and back are the same and size minus 2 would wrap around.
  if (program.size() >= 2 && program.front() == '"' && program.back() == '"') program = program.substr(1, program.size() - 2);
  return program;
}

// Searches the unexpanded FParams, because the variable names are gone once the values are filled
// in. One password variable is enough for the whole parameter string to be masked.
bool TCustomRunProgramAction::ParamsUsePassword() {
  // Variables are referenced as %NAME% or $(NAME).
  auto isPassword = [this](const std::string& name) {
    // An empty, undefined or unreadable name counts as no password, so a stray "%%" does not end
    // the search.
    try {
      return !name.empty() && IsVariableDefined(name) && GetVariableType(name) == btPassword;
    } catch (const std::exception&) {
      return false;
    }
  };
  for (size_t pos = 0; (pos = FParams.find('%', pos)) != std::string::npos;) {
    size_t end = FParams.find('%', pos + 1);
    if (end == std::string::npos) break;
    if (isPassword(FParams.substr(pos + 1, end - pos - 1))) return true;
    // Continues behind the closing sign, so that it is not taken as the opening of the next name:
    // "%USER% %PIN%" gives USER, then PIN.
    pos = end + 1;
  }
  for (size_t pos = 0; (pos = FParams.find("$(", pos)) != std::string::npos;) {
    size_t end = FParams.find(')', pos + 2);
    if (end == std::string::npos) break;
    if (isPassword(FParams.substr(pos + 2, end - pos - 2))) return true;
    pos = end + 1;
  }
  return false;
}

void TCustomRunProgramAction::AddParams(ICommandLineBuilder& builder, const std::string& params) {
  // A parameter string holding a password shows masked in the log; the program gets it whole.
  if (ParamsUsePassword()) builder.AddPasswordArgument(params, "", qtNone);
  else builder.AddArgument(params, "", qtNone);
}

bool TCustomRunProgramAction::GetCommandLine(ICommandLineBuilder& builder) {
  // Only a warning: the program is still started, without its output being captured.
  if (!FWaitForCompletion && FRedirectOutput)
    SendMessage("WARNING: To Capture Output you must enable Wait For Completion. No output will be captured.",
                TStatusTag::Warning);
  FReturnCode = kBuildingReturnCode;
  std::string params;
  try {
    // The start directory is expanded here only to bring out an error before the launch;
    // GetStartingDir expands it again for use.
    params = GetCommandLineParams();
    (void)ExpandExpression(FStartInDir, true);
  } catch (const std::exception& e) {
    SendMessage("Unable to Execute Program  : ", TStatusTag::Error);
    SendMessage(std::string("--> ") + e.what(), TStatusTag::Error);
    return false;
  }
  AddParams(builder, params);
  return true;
}

// An empty result stands both for no directory set and for one that could not be expanded.
std::string TCustomRunProgramAction::GetStartingDir(const std::string& /*programFile*/) {
  if (FStartInDir.empty()) return {};
  std::string dir;
  if (!TryExpandExpression("Start In Directory", FStartInDir, dir, false)) return {};
  return dir;
}

void TCustomRunProgramAction::BeforeExecute(ICommandLineBuilder& builder) {
  TKWExecuteAbstractAction::BeforeExecute(builder);
  // 1 keeps the encoding as it is, 0 selects code page 1252, and any other value is used as the
  // code page number itself.
  if (FOutputCodePage != 1) SetOutputEncoding(TTextEncoding(FOutputCodePage == 0 ? 1252 : FOutputCodePage));
}

// Without waiting there is no final code to compare, so only the start itself is judged and the
// return code check is passed over.
bool TCustomRunProgramAction::InterpretResult(uint32_t exitCode) {
  FReturnCode = exitCode;
  // The code is unsigned here and in the comparisons, so a program's -1 shows as 4294967295 and
  // fails a check for at most 3.
  const std::string code = std::to_string(static_cast<int64_t>(exitCode));
  if (!FWaitForCompletion) {
    if (exitCode == kStillRunning) {
      SendMessage("Program started.", TStatusTag::Information);
      return true;
    }
    SendMessage("Program execution failed with error code " + code, TStatusTag::Error);
    return false;
  }
  bool result = true;
  if (FEnableReturnCodeCheck) {
    const uint32_t v = FReturnCodeToCheck;
    switch (FReturnCodeComparator) {
    case rcLessThan: result = exitCode < v; break;
    case rcLessThanEqualTo: result = exitCode <= v; break;
    case rcEqualTo: result = exitCode == v; break;
    case rcNotEqual: result = exitCode != v; break;
    case rcGreaterThanEqualTo: result = exitCode >= v; break;
    case rcGreaterThan: result = exitCode > v; break;
    }
  }
  // The script sees the outcome of the check and has the last word: its answer is what gets logged
  // and returned.
  result = OnInterpretResultScript(result);
  // A passed check stays silent when output is redirected; a failure, or a run without the check,
  // goes on to log the code.
  if (result && FRedirectOutput && FEnableReturnCodeCheck) return result;
  SendMessage("Program returned code  : " + code,
              !result ? TStatusTag::Error : FEnableReturnCodeCheck ? TStatusTag::Success : TStatusTag::Information);
  // A timeout is left out here, so that a program stopped by its time limit is not reported as
  // ended by the user.
  if (exitCode == 999 && !(FEnableTimeout && GetTimedOut())) SendMessage("Terminated by user", TStatusTag::Error);
  return result;
}

std::string TCustomRunProgramAction::GetFormattedDescription() const {
  return GetActionName() + " [ " + FProgramName + " ]";
}

bool TCustomRunProgramAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  if (!FProgramName.empty()) return true;
  error->AddError("Program", "The program to execute has not been set");
  return false;
}

// The base class list comes first and is added to, a pattern the alias and help methods follow
// too.
void TCustomRunProgramAction::GetHiddenProperties(TStringList& list) const {
  TKWExecuteAbstractAction::GetHiddenProperties(list);
  list.Add("ReturnCode");
  list.Add("CaptureOutput");
  list.Add("SuccessRC");
}

void TCustomRunProgramAction::GetPropertyAlias(TStringList& list) const {
  TKWExecuteAbstractAction::GetPropertyAlias(list);
  // The name left of each equals sign is one published with b.Prop, so renaming a property means
  // changing it here and in the help list.
  for (const char* line :
       {"[Program]", "ProgramName=Program File", "Params=Parameters", "StartInDir=Start In Directory",
        "WaitForCompletion=Wait For Completion", "LogOutput=Log Output", "EnableLiveCapture=Live Output Capture",
        "HideWindow=Hide Window", "[Return Code]", "EnableReturnCodeCheck=Check Return Code",
        "ReturnCodeToCheck=Value", "ReturnCodeComparator=Comparator"})
    list.Add(line);
}

void TCustomRunProgramAction::GetPropertyHelp(TStringList& list) const {
  TKWExecuteAbstractAction::GetPropertyHelp(list);
  for (const char* line :
       {"ProgramName=Fully qualified path to the Program File", "Params=Command line Parameters to pass to the program",
        "StartInDir=Start In Directory",
        "LogOutput=Capture Output and send to action log. (Wait For Completion must be enabled for this option to work.)",
        "HideWindow=Hide program's Window while running",
        "WaitForCompletion=Wait For program to terminate before continuing build.",
        "EnableReturnCodeCheck=Enable this option to check the return code from the program (Wait For Completion must be "
        "enabled.)",
        "EnableLiveCapture=Enable this option to capture output \"Live\" from the program. (Both Wait For Completion and "
        "Capture Output must be enabled for this option to work.)"})
    list.Add(line);
}

// ---- Run DOS Command

std::string TCustomRunDosCMDAction::GetExecutable() { return ExpandExpression("%DOSCMD%", true); }

bool TCustomRunDosCMDAction::GetCommandLine(ICommandLineBuilder& builder) {
  // Has to come before the base call, which adds the command text that "-c" applies to.
  builder.AddArgument("-c", "", qtNone);
  return TCustomRunProgramAction::GetCommandLine(builder);
}

// The shell takes its command from the single argument after "-c", so the text is quoted as a
// whole; unquoted, "echo one two" would fall apart into three arguments.
void TCustomRunDosCMDAction::AddParams(ICommandLineBuilder& builder, const std::string& params) {
  if (ParamsUsePassword()) builder.AddPasswordArgument(FRunProg::QuoteAsOneArgument(params), "", qtNone);
  else builder.AddArgument(FRunProg::QuoteAsOneArgument(params), "", qtNone);
}

std::string TCustomRunDosCMDAction::GetCommandLineParams() {
  std::string params = TCustomRunProgramAction::GetCommandLineParams();
  // Only text that ends in ".bat" and holds no quotes qualifies, so a batch file followed by
  // parameters is left as typed.
  const bool batch = params.size() >= 4 && params.compare(params.size() - 4, 4, ".bat") == 0 &&
                     params.find_first_of("\"'") == std::string::npos;
  if (batch) {
    std::string joined = FStartInDir.empty() ? params : FStartInDir + (FStartInDir.back() == '/' ? "" : "/") + params;
    // The file is looked for as given and below the start directory. Quoting keeps a name such as
    // "my build.bat" one word for the shell; AddParams later escapes these inner quotes inside its
    // own.
    if (IsFile(params) || IsFile(joined)) params = "\"" + params + "\"";
  }
  return params;
}

std::string TCustomRunDosCMDAction::GetFormattedDescription() const { return GetActionName() + " [ " + FParams + " ]"; }

// Replaces the base check, which asks for a program name: here the shell is the program and the
// command text is what must be present.
bool TCustomRunDosCMDAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  if (!FParams.empty()) return true;
  error->AddError("DOS Command", "The DOS command has not been set");
  return false;
}

void TCustomRunDosCMDAction::GetHiddenProperties(TStringList& list) const {
  TCustomRunProgramAction::GetHiddenProperties(list);
  // The program is fixed by GetExecutable, so ProgramName is of no use to this action's user.
  list.Add("ProgramName");
  list.Add("Params");
  list.Add("SuccessRC");
}

void TCustomRunDosCMDAction::GetPropertyAlias(TStringList& list) const {
  TCustomRunProgramAction::GetPropertyAlias(list);
  for (const char* line :
       {"[Dos Command]", "StartInDir=Start In Directory", "LogOutput=Capture Output", "HideWindow=Hide Window",
        "Command=DOS Command or batch file to run (including parameters)", "WaitForCompletion=Wait For Completion",
        "EnableLiveCapture=Live Output Capture"})
    list.Add(line);
}

void TCustomRunDosCMDAction::GetPropertyHelp(TStringList& list) const {
  TCustomRunProgramAction::GetPropertyHelp(list);
  list.Add("Command=DOS Command to execute");
  list.Add("SuccessRC=Minimum return code to be considered a successfull execution");
}

} // namespace Orvel
