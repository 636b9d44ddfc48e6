#include "Core/Actions/Orvel.Core.Actions.ExecuteBaseAction.h"

#include <exception>
#include <filesystem>

#include "Core/Process/Orvel.Core.Utils.RunProcess.h"
#include "Core/Scripting/Orvel.Core.Scripting.Service.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Path.h"
#include "Core/Variables/Orvel.Core.Variables.Exceptions.h"

namespace Orvel {

namespace {
bool FileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}
const std::string kScriptErrorRule(54, '-');
} // namespace

ORVEL_DEFINE_CLASS(TKWExecuteAbstractAction, b) {
  b.Prop("ExtraCmdLineParamsAtStart", &TKWExecuteAbstractAction::GetExtraCmdLineParamsAtStart,
         &TKWExecuteAbstractAction::SetExtraCmdLineParamsAtStart);
  b.Prop("ExtraCmdLineParamsAtEnd", &TKWExecuteAbstractAction::GetExtraCmdLineParamsAtEnd,
         &TKWExecuteAbstractAction::SetExtraCmdLineParamsAtEnd);
  b.Prop("LogProcessParameters", &TKWExecuteAbstractAction::GetLogProcessParameters,
         &TKWExecuteAbstractAction::SetLogProcessParameters);
  b.Strings("EnvironmentVariables", &TKWExecuteAbstractAction::GetEnvironmentVariablesList)
      .Stored(&TKWExecuteAbstractAction::IsEnvironmentVariablesStored);
}

TKWExecuteAbstractAction::TKWExecuteAbstractAction() : FOutputEncoding(TTextEncoding::OEM()) { SetCanTerminate(true); }
TKWExecuteAbstractAction::~TKWExecuteAbstractAction() = default;

void TKWExecuteAbstractAction::AddActionScripts() {
  // The run cycle's events with OnInterpretResult in place of OnRetry: a program action reads
  // its program's exit code there instead of deciding on retries. The parameters match the ones
  // the action base gives these events.
  auto add = [](const std::shared_ptr<IKWActionScript>& script, std::initializer_list<std::pair<const char*, TScriptParamType>> params,
                const char* typedParam = nullptr, const char* typeInfo = nullptr) {
    auto list = script->GetParams();
    list->Clear();
    for (const auto& [name, type] : params) {
      auto p = list->AddParam(name, type);
      if (typedParam && std::string(name) == typedParam) p->SetTypeInfo(typeInfo);
    }
  };
  add(AddScript("Condition"), {});
  add(AddScript("BeforeAction"), {{"Action", ptConst}, {"SkipAction", ptVar}});
  auto interpret = AddScript("OnInterpretResult");
  interpret->GetParams()->Clear();
  InitialiseScriptParams(interpret);
  add(AddScript("AfterAction"), {{"Action", ptConst}, {"ActionResult", ptVar}, {"Continue", ptVar}}, "Continue",
      "Boolean");
  add(AddScript("OnStatusMessage"), {{"Action", ptConst}, {"StatusMessage", ptConst}}, "StatusMessage",
      "TActionStatusMessageScriptImpl");
}

void TKWExecuteAbstractAction::InitialiseScriptParams(const std::shared_ptr<IKWActionScript>& script) {
  TKWMultiExecAction::InitialiseScriptParams(script);
  if (!script || script->GetName() != "OnInterpretResult") return;
  auto params = script->GetParams();
  if (!params->GetParamByName("Action")) params->AddParam("Action", ptConst);
  if (!params->GetParamByName("ActionResult")) params->AddParam("ActionResult", ptVar);
}

std::string TKWExecuteAbstractAction::GetStartingDir(const std::string& programFile) {
  auto slash = programFile.find_last_of('/');
  return slash == std::string::npos ? std::string() : programFile.substr(0, slash + 1);
}

void TKWExecuteAbstractAction::BeforeExecute(ICommandLineBuilder& /*builder*/) {
  FTimedOut = false;
  FProcessID = 0;
}

void TKWExecuteAbstractAction::OnFailure(int64_t exitCode) {
  if (exitCode == KILLED_EXIT_CODE) return;
  SendMessage("Action Failed\r\n" + GetExecutable() + " returned : " + std::to_string(exitCode), TStatusTag::Error);
}

void TKWExecuteAbstractAction::OnExeNotFound(const std::string& programFile) {
  SendMessage(MissingProgramText(programFile), TStatusTag::Error);
}

// The process hands over several lines at a time; each line of output is a message of its own.
void TKWExecuteAbstractAction::SendOutputLines(const std::string& text, TStatusTag tag) {
  SendOutputLines(text, [tag](const std::string&) { return tag; });
}

void TKWExecuteAbstractAction::SendOutputLines(const std::string& text,
                                               const std::function<TStatusTag(const std::string& line)>& tagOf) {
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
    const std::string line = text.substr(start, i - start);
    SendMessage(line, tagOf(line));
    if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
}

void TKWExecuteAbstractAction::OnStdOutData(const std::shared_ptr<IProcess>&, const std::string& text) {
  SendOutputLines(text, TStatusTag::Information);
}

void TKWExecuteAbstractAction::OnStdErrData(const std::shared_ptr<IProcess>&, const std::string& text) {
  SendOutputLines(text, TStatusTag::Error);
}

bool TKWExecuteAbstractAction::UsesPasswordVariable(const std::string& raw) {
  // Variables are referenced as %NAME%.
  size_t pos = 0;
  while ((pos = raw.find('%', pos)) != std::string::npos) {
    size_t end = raw.find('%', pos + 1);
    if (end == std::string::npos) break;
    std::string name = raw.substr(pos + 1, end - pos - 1);
    if (!name.empty()) {
      try {
        if (IsVariableDefined(name) && GetVariableType(name) == btPassword) return true;
      } catch (const std::exception&) {
      }
    }
    pos = end + 1;
  }
  return false;
}

bool TKWExecuteAbstractAction::AddExtraParams(ICommandLineBuilder& builder, const char* propName,
                                              const std::string& raw) {
  if (raw.empty()) return true;
  std::string value;
  if (!TryExpandExpression(propName, raw, value, false)) return false;
  if (value.empty()) return true;
  // The name is the whole text with an empty value: passed exactly as written.
  if (UsesPasswordVariable(raw)) builder.AddPasswordArgument(value, "", qtDouble);
  else builder.AddArgument(value, "", qtDouble);
  return true;
}

bool TKWExecuteAbstractAction::Execute() {
  bool result = false;
  TKWMultiExecAction::Execute();
  FTimedOut = false;
  const bool groups = LogWithGroups();

  if (!BeforeGetCommandLine()) return false;
  auto builder = NewCommandLineBuilder();
  if (!AddExtraParams(*builder, "ExtraCmdLineParamsAtStart", FExtraCmdLineParamsAtStart)) return false;
  try {
    if (!GetCommandLine(*builder)) return false;
  } catch (const EVariableException& e) {
    SendMessage(std::string("Failed to get command line : ") + e.what(), TStatusTag::Error);
    return false;
  }
  if (!AddExtraParams(*builder, "ExtraCmdLineParamsAtEnd", FExtraCmdLineParamsAtEnd)) return false;
  if (!AfterGetCommandLine()) return false;

  std::string programFile;
  try {
    programFile = ExpandExpression(GetExecutable(), true);
  } catch (const EVariableException& e) {
    SendMessage(std::string("Failed to get executable : ") + e.what(), TStatusTag::Error);
    return false;
  }
  if (programFile.empty()) {
    SendMessage("Target executable not specified.", TStatusTag::Error);
    if (const std::string setting = GetExecutableSetting(); !setting.empty()) SendMessage(setting, TStatusTag::Error);
    return false;
  }

  std::string startDir;
  try {
    startDir = Trim(GetStartingDir(programFile));
    if (!startDir.empty() && !TPathUtils::DirectoryExists(startDir)) {
      SendMessage("Error: The specified starting directory does not exist.", TStatusTag::Error);
      return false;
    }
  } catch (const std::exception& e) {
    SendMessage(std::string("Failed to get starting directory : ") + e.what(), TStatusTag::Error);
    OnFailure(-998);
    return false;
  }

  std::string fullPath = TPathUtils::ExpandRelativePath(programFile, startDir, false);
  if (FileExists(fullPath)) programFile = fullPath;
  // A bare name is left to the search path; a name with a folder part must exist.
  if (ProgramFileMissing(programFile)) {
    OnExeNotFound(programFile);
    return false;
  }

  std::string inputFile;
  if (!FInputFile.empty()) {
    if (!TryExpandExpression("InputFile", FInputFile, inputFile, false)) return false;
    if (!inputFile.empty() && !FileExists(inputFile)) {
      SendMessage("Input file doesn't exist: " + inputFile, TStatusTag::Error);
      return false;
    }
  }

  std::shared_ptr<IProcess> process;
  std::string userName;
  try {
    process = NewActionProcess();
    for (int i = 0; i < FEnvironmentVariables.Count(); ++i) {
      std::string line;
      try {
        line = ExpandExpression(FEnvironmentVariables[i], true);
      } catch (const std::exception& e) {
        SendMessage(std::string("Error expanding environment variables : ") + e.what(), TStatusTag::Error);
        return false;
      }
      if (line.find('=') != std::string::npos) process->GetEnvironmentVariables().Add(line);
    }
    BeforeExecute(*builder);
    process->SetExecutable(programFile);
    process->SetStartDir(startDir);
    process->SetTerminateEvent(TerminateEvent());
    process->SetParams(builder->GetAsString());
    FLastCommandLine = process->GetParams();
    process->SetWaitForCompletion(FWaitForCompletion);
    process->SetHideWindow(FHideWindow);
    process->SetInputFile(inputFile);
    if (FOutputEncoding) process->SetEncoding(*FOutputEncoding);
    if (GetImpersonateUser()) userName = process->GetImpersonateUserName();
  } catch (const std::exception& e) {
    SendMessage(e.what(), TStatusTag::Error);
    OnFailure(-998);
    return false;
  }

  if (groups) StartMessageGroup("Executing external process: " + programFile, gtMessages, TStatusTag::Information);
  if (GetLogProcessParameters()) {
    if (!startDir.empty()) SendMessage("Starting Directory: " + startDir, TStatusTag::Information);
    std::string params = GetParametersStrToLog(*builder);
    if (!params.empty()) SendMessage("Parameters: " + params, TStatusTag::Information);
    if (GetImpersonateUser()) SendMessage("Impersonating User: " + userName, TStatusTag::Information);
  }
  result = RunProcess(process, programFile);
  if (groups) EndMessageGroup(result ? TStatusTag::Information : TStatusTag::Error);
  return result;
}

bool TKWExecuteAbstractAction::RunProcess(const std::shared_ptr<IProcess>& process, const std::string& programFile) {
  bool result = false;
  std::string message;
  auto finish = [&](uint32_t exitCode) {
    if (!FWaitForCompletion) FProcessID = process->GetProcessID();
    if (result) OnSuccess(exitCode);
    else OnFailure(exitCode);
  };
  auto failRun = [&](const std::exception& e) {
    SendMessage(e.what(), TStatusTag::Error);
    OnFailure(-999);
  };
  const bool groups = LogWithGroups();

  if (FRedirectOutput && FUseOutputCallback) {
    process->SetRedirectStdOut(true);
    process->SetRedirectStdErr(FRedirectStdErr);
    process->SetCallBack(std::dynamic_pointer_cast<IStdIOCallback>(SharedAs<TObject>()));
    StartMessageGroup("Output from " + programFile, gtConsole, TStatusTag::Information);
    try {
      uint32_t exitCode = process->Execute();
      process->SetCallBack(nullptr);
      result = InterpretProcessResult(process, message);
      EndMessageGroup(result ? TStatusTag::Information : TStatusTag::Error);
      finish(exitCode);
    } catch (const std::exception& e) {
      process->SetCallBack(nullptr);
      EndMessageGroup(TStatusTag::Error);
      failRun(e);
    }
    if (!message.empty()) SendMessage(message, TStatusTag::Error);
  } else if (FRedirectOutput) {
    process->SetRedirectStdOut(true);
    process->SetRedirectStdErr(FRedirectStdErr);
    try {
      TStringList output;
      uint32_t exitCode = process->Execute(output);
      OnProcessOutput(output);
      result = InterpretProcessResult(process, message);
      if (groups) StartMessageGroup("Output from " + programFile, gtConsole, TStatusTag::Information);
      std::string text;
      for (int i = 0; i < output.Count(); ++i) text += output[i] + "\r\n";
      SendMessage(text, TStatusTag::Information);
      if (groups) EndMessageGroup(result ? TStatusTag::Information : TStatusTag::Error);
      finish(exitCode);
    } catch (const std::exception& e) {
      failRun(e);
    }
    if (!message.empty()) SendMessage(message, TStatusTag::Error);
  } else {
    try {
      uint32_t exitCode = process->Execute();
      result = InterpretProcessResult(process, message);
      if (!message.empty()) SendMessage(message, TStatusTag::Error);
      finish(exitCode);
    } catch (const std::exception& e) {
      failRun(e);
    }
  }
  return result;
}

bool TKWExecuteAbstractAction::InterpretProcessResult(const std::shared_ptr<IProcess>& process, std::string& message) {
  bool result;
  if (FWaitForCompletion) {
    FTimedOut = FEnableTimeout && process->GetTimedOut();
    result = CheckProcessCleanExit(process, message) && InterpretResult(process->GetLastReturn());
  } else {
    result = InterpretResult(process->GetLastReturn());
  }
  return OnInterpretResultScript(result);
}

bool TKWExecuteAbstractAction::OnInterpretResultScript(bool result) {
  auto script = MayHaveScript("OnInterpretResult") ? GetScriptByName("OnInterpretResult") : nullptr;
  if (!script || Trim(script->GetScript()).empty()) return result;
  auto params = script->GetParams();
  Variant action;
  if (auto scripting = CoreScriptingService())
    scripting->WrapObject(std::dynamic_pointer_cast<IInterface>(Self()), false, action);
  if (auto p = params->GetParamByName("Action")) p->SetValue(action);
  if (auto p = params->GetParamByName("ActionResult")) p->SetValue(Variant(result));
  Variant scriptResult;
  bool ran = false;
  std::string error;
  try {
    ran = ExecuteScript("OnInterpretResult", scriptResult);
    if (!ran) error = VarToStr(scriptResult);
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (auto p = params->GetParamByName("Action")) p->SetValue(Variant());
  if (ran) {
    auto p = params->GetParamByName("ActionResult");
    return p && p->GetValue().AsBoolean();
  }
  SendMessage(kScriptErrorRule, TStatusTag::Information);
  SendMessage("Error in OnInterpretResult : " + error, TStatusTag::Error);
  SendMessage(result ? "This Action did execute successfully however an error occurred in the OnInterpretResult script."
                     : "This Action did execute but failed, and an error occurred in the OnInterpretResult Script.",
              TStatusTag::Information);
  SendMessage(kScriptErrorRule, TStatusTag::Information);
  return false;
}

void TKWExecuteAbstractAction::GetPropertyAlias(TStringList& list) const {
  TKWMultiExecAction::GetPropertyAlias(list);
  for (const char* line :
       {"[MSBuild]", "BuildFile=Build File", "Properties=Properties", "LogLevel=Log Level", "OutputToLog=Output To Log",
        "Targets=Targets", "NoLogo=No Logo", "StructuredLogging=Structured Logging", "MaxCPUCount=Max CPU Count",
        "DesignTimeShowAllTargets=Design Time Show All Targets",
        "DesignTimeShowAllProperties=Design Time Show All Properties", "DisableNodeReuse=Disable Node Reuse",
        "MSBuildVersion=MSBuild Version", "WorkingDirectory=Working Directory"})
    list.Add(line);
}

void TKWExecuteAbstractAction::GetPropertyHelp(TStringList& list) const {
  TKWMultiExecAction::GetPropertyHelp(list);
  for (const char* line :
       {"ExtraCmdLineParamsAtStart=Allows you to specify additional command line parameters - they are added before any "
        "other command line parameters that are added by the action",
        "ExtraCmdLineParamsAtEnd=Allows you to specify additional command line parameters - they are added after all the "
        "other command line parameters that are added by the action",
        "LogProcessParameters=Allows you to disable logging the process parameters in the action output."})
    list.Add(line);
}

} // namespace Orvel
