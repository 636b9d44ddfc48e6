#include "Core/BuiltinActions/Orvel.Core.Actions.DefineVariableAction.h"

#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.Interfaces.h"
#include "Core/Variables/Orvel.Core.Variables.Utils.h"

namespace Orvel {

namespace {

const char* BoolText(bool value) { return value ? "True" : "False"; }

bool HasProjectObjectNamed(const std::shared_ptr<IKWProject>& project, const std::string& name) {
  auto owner = std::dynamic_pointer_cast<IGetProjectObjListPriv>(project);
  auto list = owner ? owner->GetProjObjListPriv() : nullptr;
  if (!list) return false;
  for (const char* category : {"PropertySetObject", "FileSetObject", "ListObject"}) {
    std::shared_ptr<IProjectObject> object;
    if (list->GetObjectByName(name, category, object) >= 0) return true;
  }
  return false;
}

} // namespace

ORVEL_DEFINE_CLASS(TKWDefineVariableAction, b) {
  KWActionInfo(b, "Define Variable (Deprecated)");
  b.ClassAttr<SerializeAsAttribute>("action.variable.define");
  b.Prop("KWVariable", &TKWDefineVariableAction::FKWVariable);
  b.Prop("DefaultValue", &TKWDefineVariableAction::FDefaultValue);
  b.Prop("EnvironmentVariable", &TKWDefineVariableAction::FEnvironmentVariable);
  b.Prop("Macro", &TKWDefineVariableAction::FMacro);
  b.Prop("Persistent", &TKWDefineVariableAction::FPersistent);
  b.Prop("FailIfAlreadyDefined", &TKWDefineVariableAction::FFailIfAlreadyDefined);
  b.Prop("SetDefaultIfUndefined", &TKWDefineVariableAction::FSetDefaultIfUndefined);
  b.Prop("SetOptionsIfDefined", &TKWDefineVariableAction::FSetOptionsIfDefined);
  b.Prop("ExpandExpressionBeforeSetting", &TKWDefineVariableAction::FExpandExpressionBeforeSetting);
  b.Prop("BasicType", &TKWDefineVariableAction::FBasicType);
  b.Prop("FormatString", &TKWDefineVariableAction::FFormatString);
}

TKWDefineVariableAction::~TKWDefineVariableAction() = default;

bool TKWDefineVariableAction::Execute() {
  auto context = GetActionContext();
  std::shared_ptr<IKWProject> project = context ? context->GetProject() : nullptr;
  if (!project) project = GetProject();
  auto ns = project ? project->GetVariables() : nullptr;
  if (!ns) {
    SendMessage("No project to define the variable in.", TStatusTag::Error);
    return false;
  }
  std::string name;
  if (!TryExpandExpression("Variable Name", FKWVariable, name, true)) return false;
  std::string defaultValue = FDefaultValue;
  if (FExpandExpressionBeforeSetting && !TryExpandExpression("Default Value", FDefaultValue, defaultValue, false))
    return false;
  try {
    return AddVariableToProject(name, defaultValue, ns, project);
  } catch (const std::exception& e) {
    SendMessage(e.what(), TStatusTag::Error);
    return false;
  }
}

bool TKWDefineVariableAction::AddVariableToProject(const std::string& name, const std::string& defaultValue,
                                                   const std::shared_ptr<IVariableNameSpace>& ns,
                                                   const std::shared_ptr<IKWProject>& project) {
  if (HasProjectObjectNamed(project, name)) {
    SendMessage("A project object named " + name + " is already defined in this project.", TStatusTag::Error);
    return false;
  }
  if (IsVariableDefined(name)) {
    if (FFailIfAlreadyDefined) {
      SendMessage("Error: Variable " + name + " is already defined.", TStatusTag::Error);
      return false;
    }
    SendMessage("Warning: Variable " + name + " is already defined.", TStatusTag::Warning);
    if (FSetDefaultIfUndefined) {
      SendMessage("Setting default to " + defaultValue, TStatusTag::Information);
      Variant current = GetVariableValue(name);
      Variant present(GetVariableDefaultValue(name));
      if (present.VarType() != current.VarType()) present = CreateDefaultValue(present);
      if (current.IsNull() || current.VarType() != present.VarType() || current.IsInterface() ||
          (current.VarType() & 0x2000) != 0)
        current = present;
      if (current.Equals(present)) SetVariable(name, Variant(defaultValue));
      SetVariableDefaultValue(name, defaultValue);
    }
    if (FSetOptionsIfDefined) {
      SendMessage("Setting variable options...", TStatusTag::Information);
      auto variable = GetVariableNameSpace() ? GetVariableNameSpace()->ResolveVariable(name) : ns->ResolveVariable(name);
      SendMessage(std::string("Setting Macro to ") + BoolText(FMacro), TStatusTag::Information);
      SendMessage(std::string("Setting Persistent to ") + BoolText(FPersistent), TStatusTag::Information);
      SendMessage(std::string("Setting \"Make Available as Environment\" to ") + BoolText(FEnvironmentVariable),
                  TStatusTag::Information);
      if (variable) {
        variable->SetIsMacro(FMacro);
        variable->SetIsPersistent(FPersistent);
        variable->SetMakeEnv(FEnvironmentVariable);
      }
    }
    return true;
  }
  auto variable = ns->AddVariable(name, "Runtime Defined", FBasicType, FFormatString, defaultValue, FEnvironmentVariable,
                                  FMacro, FPersistent, "", "");
  ns->SetVariableValue(name, Variant(defaultValue));
  SendMessage("New project variable " + name + " defined.", TStatusTag::Success);
  if (!defaultValue.empty()) SendMessage("Default value : " + defaultValue, TStatusTag::Success);
  // An included project hands the variables defined while it ran back to its caller.
  if (project && project->GetIsIncluded())
    project->AddRuntimeDefinedVariable(name, FBasicType, FFormatString, defaultValue, FEnvironmentVariable, FMacro,
                                       FPersistent);
  return true;
}

std::string TKWDefineVariableAction::GetFormattedDescription() const {
  return GetActionName() + " [ Project : " + FKWVariable + "]";
}

void TKWDefineVariableAction::GetPropertyHelp(TStringList& list) const {
  TKWAction::GetPropertyHelp(list);
  for (const char* line :
       {"KWVariable=The name of the new variable to define", "DefaultValue=The default value to assign to the variable",
        "EnvironmentVariable=Make available as an Windows Environment Variable",
        "Macro=Macro variables are fully re-evaluated ever time they are used",
        "Persistent=The value of a persistent variable is automatically saved and loaded when the project is closed and "
        "opened",
        "FailIfAlreadyDefined=Fail the action if the variable is already defined",
        "SetDefaultIfUndefined=If the variable is already defined, then set it's value to the default value specified",
        "ExpandExpressionBeforeSetting=Determins if the variable value will be expanded or not"})
    list.Add(line);
}

void TKWDefineVariableAction::GetPropertyAlias(TStringList& list) const {
  TKWAction::GetPropertyAlias(list);
  for (const char* line : {"[Define Variable]", "KWVariable=New Variable Name", "DefaultValue=Default Value",
                           "EnvironmentVariable=Environment Variable", "Macro=Is Macro", "Persistent=Is Persistent",
                           "FailIfAlreadyDefined=Fail if already defined", "SetDefaultIfUndefined=Set default if defined",
                           "ExpandExpressionBeforeSetting=Expand expression before setting",
                           "VariableType=Variable Type"})
    list.Add(line);
}

} // namespace Orvel

namespace Orvel::Actions::DefineVariableAction {

void RegisterAction() { Orvel::RegisterAction<TKWDefineVariableAction>("Variables", "DEFINEVARIABLE"); }

} // namespace Orvel::Actions::DefineVariableAction
