/*
 * Registers the core's script engines, services, actions, script functions and wrappers by walking
 * one fixed table from top to bottom. RegisterCoreActions is the entry point: it takes a
 * process-wide flag, and only the call that finds it clear goes on to the table. For each step it
 * writes the name to the start-up trace and then calls the routine, so the trace shows how far
 * registration came. The table holds both the order and the names, so a new built-in action unit
 * is hooked in there and not in the loop.
 */
#include "Core/BuiltinActions/Orvel.Core.Actions.Registration.h"

#include <atomic>
#include <string>

#include "Core/BuiltinActions/Orvel.Core.Actions.AppendToVariableAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.CommentAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.DefineVariableAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.DelayAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.ExitActionListAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.ExitLoopAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.ExportLogAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.FileSetDefineAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.FileSetDeleteAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.FileSetLogFilesAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.FileSetRefreshAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.FileSetToVariableAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.ForLoopAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.GroupAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.IFVariableDefined.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.IfThenAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.IncludeProjectAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.ListDefineAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.ListTypeIteratorAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.ParallelActionGroupAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.PropertySets.DefineAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.PropertySets.IncAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.PropertySets.LoadAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.PropertySets.LogAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.PropertySets.SaveAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.PropertySets.SetValuesAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.PropertySets.ToVariableAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.ResetVariableAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.RunActionListAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.SaveProjectAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.SetStatusAndProgressActions.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.SetVariableAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.SwitchCaseActions.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.TriggerFilesIteratorAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.TryExceptFinallyActions.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.WhileAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.WinCredDeleteAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.WinCredReadAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.WinCredWriteAction.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.Service.h"
#include "Core/Contracts/Orvel.Core.FileSets.Interfaces.h"
#include "Core/Actions/Orvel.Core.Actions.ListBase.h"
#include "Core/Orvel.Core.StartupTrace.h"
#include "Core/Scripting/Orvel.Core.Scripting.ActiveScriptingEngine.h"
#include "Core/Scripting/Orvel.Core.Scripting.DispatchWrapper.Classes.h"
#include "Core/Scripting/Orvel.Core.Scripting.Functions.h"

namespace Orvel {

namespace {

// Shared by all callers and never set back to false. Its initial value is a constant, so it is in
// place before any dynamic initialisation runs, and a call made from another unit's static
// initialiser still finds it properly set up.
std::atomic<bool> gCoreActionsRegistered{false};

// One step of the core's registration: the unit and routine it names, and the routine once its
// unit is built. Every step is recorded in the start-up trace, built or not, so the order shows.
struct TCoreRegistrationStep {
  // Used only to build the trace text; nothing checks it against the routine that Run points to,
  // so the two must be kept in step by hand when an entry is copied or renamed.
  const char* Unit;
  // Also just trace text. The spelling varies with the unit, RegisterAction in some and
  // RegisterActions in others, so copy the name that the pointer in the same entry uses.
  const char* Routine;
  // A plain function pointer, so a routine must take no arguments and return nothing. It has no
  // result to report failure with; an exception is the only way a step can stop the ones after it.
  void (*Run)();
};

// The array order is the run order: script engines and custom action services come first, the
// general script functions follow the delay action, and the wrappers come last. Moving an entry
// changes both when its routine runs and where it appears in the trace. Being constexpr, the table
// is ready before any dynamic initialisation, like the flag above. A new entry needs its header
// included, its two names, its routine and a new count in the assertion below.
constexpr TCoreRegistrationStep kCoreRegistration[] = {
    {"Orvel.Core.Scripting.ActiveScriptingEngine", "RegScriptEngines", &RegScriptEngines},
    {"Orvel.Core.Actions.Custom.Service", "InitCustomActionServices", &InitCustomActionServices},
    {"Orvel.Core.Actions.CommentAction", "RegisterAction", &Actions::CommentAction::RegisterAction},
    {"Orvel.Core.Actions.GroupAction", "RegisterAction", &Actions::GroupAction::RegisterAction},
    {"Orvel.Core.Actions.ParallelActionGroupAction", "RegisterAction", &Actions::ParallelActionGroupAction::RegisterAction},
    {"Orvel.Core.Actions.WhileAction", "RegisterAction", &Actions::WhileAction::RegisterAction},
    {"Orvel.Core.Actions.ExitLoopAction", "RegisterAction", &Actions::ExitLoopAction::RegisterAction},
    {"Orvel.Core.Actions.IncludeProjectAction", "RegisterActions", &Actions::IncludeProjectAction::RegisterActions},
    {"Orvel.Core.Actions.RunActionListAction", "RegisterActions", &Actions::RunActionListAction::RegisterActions},
    {"Orvel.Core.Actions.ExitActionListAction", "RegisterAction", &Actions::ExitActionListAction::RegisterAction},
    {"Orvel.Core.Actions.ExportLogAction", "RegisterActions", &Actions::ExportLogAction::RegisterActions},
    {"Orvel.Core.Actions.TryExceptFinallyActions", "RegisterActions",
     &Actions::TryExceptFinallyActions::RegisterActions},
    {"Orvel.Core.Actions.IfThenAction", "RegisterAction", &Actions::IfThenAction::RegisterAction},
    {"Orvel.Core.Actions.SwitchCaseActions", "RegisterAction", &Actions::SwitchCaseActions::RegisterAction},
    {"Orvel.Core.Actions.DelayAction", "RegisterAction", &Actions::DelayAction::RegisterAction},
    {"Orvel.Core.Scripting.Functions", "RegisterScriptFunctions", &Scripting::Functions::RegisterScriptFunctions},
    {"Orvel.Core.Actions.AppendToVariableAction", "RegisterAction", &Actions::AppendToVariableAction::RegisterAction},
    {"Orvel.Core.Actions.SetVariableAction", "RegisterAction", &Actions::SetVariableAction::RegisterAction},
    {"Orvel.Core.Actions.PropertySets.DefineAction", "RegisterAction", &Actions::PropertySets::DefineAction::RegisterAction},
    {"Orvel.Core.Actions.PropertySets.LoadAction", "RegisterActions", &Actions::PropertySets::LoadAction::RegisterActions},
    {"Orvel.Core.Actions.PropertySets.SaveAction", "RegisterActions", &Actions::PropertySets::SaveAction::RegisterActions},
    {"Orvel.Core.Actions.PropertySets.IncAction", "RegisterAction", &Actions::PropertySets::IncAction::RegisterAction},
    {"Orvel.Core.Actions.PropertySets.LogAction", "RegisterAction", &Actions::PropertySets::LogAction::RegisterAction},
    {"Orvel.Core.Actions.PropertySets.SetValuesAction", "RegisterAction",
     &Actions::PropertySets::SetValuesAction::RegisterAction},
    {"Orvel.Core.Actions.PropertySets.ToVariableAction", "RegisterAction",
     &Actions::PropertySets::ToVariableAction::RegisterAction},
    {"Orvel.Core.Actions.ForLoopAction", "RegisterAction", &Actions::ForLoopAction::RegisterAction},
    {"Orvel.Core.Actions.IFVariableDefined", "RegisterAction", &Actions::IFVariableDefined::RegisterAction},
    {"Orvel.Core.Actions.ResetVariableAction", "RegisterAction", &Actions::ResetVariableAction::RegisterAction},
    {"Orvel.Core.Actions.DefineVariableAction", "RegisterAction", &Actions::DefineVariableAction::RegisterAction},
    {"Orvel.Core.Actions.SaveProjectAction", "RegisterAction", &Actions::SaveProjectAction::RegisterAction},
    {"Orvel.Core.Actions.FileSetDefineAction", "RegisterAction", &Actions::FileSetDefineAction::RegisterAction},
    {"Orvel.Core.Actions.FileSetToVariableAction", "RegisterAction", &Actions::FileSetToVariableAction::RegisterAction},
    {"Orvel.Core.Actions.FileSetLogFilesAction", "RegisterAction", &Actions::FileSetLogFilesAction::RegisterAction},
    {"Orvel.Core.Actions.FileSetRefreshAction", "RegisterAction", &Actions::FileSetRefreshAction::RegisterAction},
    {"Orvel.Core.Actions.FileSetDeleteAction", "RegisterAction", &Actions::FileSetDeleteAction::RegisterAction},
    {"Orvel.Core.FileSets.Interfaces", "RegisterScriptFunctions", &FileSets::Interfaces::RegisterScriptFunctions},
    {"Orvel.Core.Actions.SetStatusAndProgressActions", "RegisterAction",
     &Actions::SetStatusAndProgressActions::RegisterAction},
    {"Orvel.Core.Actions.ListDefineAction", "RegisterAction", &Actions::ListDefineAction::RegisterAction},
    {"Orvel.Core.Actions.ListBase", "RegisterActions", &Actions::ListBase::RegisterActions},
    {"Orvel.Core.Actions.ListTypeIteratorAction", "RegisterAction", &Actions::ListTypeIteratorAction::RegisterAction},
    {"Orvel.Core.Actions.TriggerFilesIteratorAction", "RegisterAction", &Actions::TriggerFilesIteratorAction::RegisterAction},
    {"Orvel.Core.Actions.WinCredReadAction", "RegisterAction", &Actions::WinCredReadAction::RegisterAction},
    {"Orvel.Core.Actions.WinCredWriteAction", "RegisterAction", &Actions::WinCredWriteAction::RegisterAction},
    {"Orvel.Core.Actions.WinCredDeleteAction", "RegisterAction", &Actions::WinCredDeleteAction::RegisterAction},
    {"Orvel.Core.Scripting.DispatchWrapper.Classes", "RegisterWrappers", &RegisterWrappers},
};
// Adding or dropping an entry without changing this number stops the build, so a step cannot
// vanish from the table unnoticed, for instance in a merge. It checks the count only, not the
// order or a duplicated entry.
static_assert(std::size(kCoreRegistration) == 45);

} // namespace

// The exchange returns the old value: the first caller gets false and runs the steps, and later
// ones get true and return at once. A caller that returns early has not waited, so another thread
// may still be working through the table. If a step throws, the flag stays set and a further call
// does not resume the remaining steps.
void RegisterCoreActions() {
  // Recorded before the flag is tested, so repeated calls show up in the trace too, while the
  // steps themselves are listed only for the call that runs them.
  TStartupTrace::Record("RegisterCoreActions");
  // Runs once per process: the flag is taken atomically, so two callers cannot both register.
  if (gCoreActionsRegistered.exchange(true)) return;
  // The core's own types register under the current package, "Core".
  for (const auto& step : kCoreRegistration) {
    // Written before the routine runs, so if a step throws or hangs, its name is the last one this
    // loop recorded. The comment action's step, for example, reads
    // Orvel.Core.Actions.CommentAction.RegisterAction.
    TStartupTrace::Record(std::string(step.Unit) + "." + step.Routine);
    // A step with a null routine would be traced and then passed over, so the loop accepts an
    // entry that has names but no routine.
    if (step.Run) step.Run();
  }
}

} // namespace Orvel
