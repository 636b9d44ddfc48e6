// The script functions that need the action class: the action members scripts call by a name
// of their own, and running a program that the running action's terminate ends.
#include "Core/Scripting/Orvel.Core.Scripting.Functions.h"

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/DesignSupport/Orvel.Core.DesignUtils.h"
#include "Core/Orvel.Core.IoC.h"
#include "Core/Process/Orvel.Core.CommandLine.Builder.h"
#include "Core/Process/Orvel.Core.Utils.RunProcess.h"
#include "Core/Scripting/Orvel.Core.Scripting.Service.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

using TFunctions = TGlobalScriptFunctionsWrapper;

std::string TFunctions::RunProcess(const std::string& appPath, const std::string& appParams, bool hideWin, bool mustWait,
                                   const std::string& startDir) {
  // A terminate of the running action ends the program instead of leaving the script waiting.
  TEvent* cancel = nullptr;
  auto action = ScriptThreadAction();
  if (auto own = std::dynamic_pointer_cast<TKWAction>(action)) cancel = own->TerminateEvent();
  TStringList output;
  // A program not waited for writes into the action's log.
  const int32_t code =
      Orvel::RunProcess(appPath, appParams, hideWin, mustWait, startDir, &output, cancel, ProgramOutputOf(action));
  if (code != 0) throw Exception("Error running process, exit code: " + IntToStr(code));
  return output.Text();
}

} // namespace Orvel

namespace Orvel::Scripting::Functions {

namespace {

// The action members scripts call by a name of their own: class-table name, script name.
const std::pair<const char*, const char*> kActionMethods[] = {
    {"SetLogTitle", "SetLogTitle"},       {"SetVariable", "SetVariable"},
    {"GetChildAction", "ChildActions"},   {"GetParent", "Parent"},
    {"SendProgress", "SendProgress"},     {"Sleep", "Sleep"},
    {"Echo", "Echo"},                     {"SendMetricInt", "SendIntegerMetric"},
    {"SendMetricString", "SendStringMetric"}, {"EncryptString", "EncryptString"},
    {"DecryptString", "DecryptString"},
};

const std::pair<const char*, int> kConstants[] = {
    {"lfXML", 0}, {"lfHTML", 1}, {"lfText", 2},
    {"mbOK", mbOK}, {"mbOKCANCEL", mbOKCANCEL}, {"mbABORTRETRYIGNORE", mbABORTRETRYIGNORE},
    {"mbYESNOCANCEL", mbYESNOCANCEL}, {"mbRETRYCANCEL", mbRETRYCANCEL},
    {"mbICONHAND", mbICONHAND}, {"mbICONQUESTION", mbICONQUESTION}, {"mbICONEXCLAMATION", mbICONEXCLAMATION},
    {"mbICONASTERISK", mbICONASTERISK},
    {"mbDEFBUTTON1", mbDEFBUTTON1}, {"mbDEFBUTTON2", mbDEFBUTTON2}, {"mbDEFBUTTON3", mbDEFBUTTON3},
    {"mbDEFBUTTON4", mbDEFBUTTON4},
    {"mrOK", mrOK}, {"mrCANCEL", mrCANCEL}, {"mrABORT", mrABORT}, {"mrRETRY", mrRETRY}, {"mrIGNORE", mrIGNORE},
    {"mrYES", mrYES}, {"mrNO", mrNO}, {"mrCLOSE", mrCLOSE}, {"mrHELP", mrHELP},
    {"btFull", 0}, {"btFromCurrent", 1}, {"btSelected", 2}, {"btSelectedAndChilren", 3},
    {"ForReading", 1}, {"ForWriting", 2}, {"ForAppending", 8},
    {"TristateTrue", -1}, {"TristateFalse", 0}, {"TristateUseDefault", 2},
    {"stInformation", static_cast<int>(TStatusTag::Information)}, {"stSuccess", static_cast<int>(TStatusTag::Success)},
    {"stWarning", static_cast<int>(TStatusTag::Warning)}, {"stError", static_cast<int>(TStatusTag::Error)},
    {"stDebug", static_cast<int>(TStatusTag::Debug)},
};

} // namespace

void RegisterScriptFunctions() {
  InitCmdLineScriptProcs();
  // Nothing to register with once the container has been emptied (after a shut-down).
  if (!TCoreIoCRegister::IsRegistered<ICoreScriptingService>()) return;
  auto scripting = CoreScriptingService();
  const TClassInfo* action = &TKWAction::StaticClassInfo();
  scripting->RegisterScriptProc(action, "SendMessageFromScript", "SendLogMessage");
  scripting->RegisterScriptFunction(action, "ExpandExpressionFromScript", "ExpandExpression");
  for (const auto& [method, name] : kActionMethods) scripting->RegisterMethod(action, method, name);
  scripting->RegisterGlobalWrapper(&TGlobalScriptFunctionsWrapper::StaticClassInfo());
  for (const auto& [name, value] : kConstants) scripting->RegisterConstant(name, Variant(value));
}

} // namespace Orvel::Scripting::Functions
