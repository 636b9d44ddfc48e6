#pragma once
// The interfaces that cross subsystems, declared here so that their users do not depend on the
// units that implement them. Each grows its operations with the unit that implements it.
#include <memory>
#include <string>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Interface.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Utils.Crypto.h"
#include "Core/Variables/Orvel.Core.Variables.Interfaces.h"

namespace Orvel {

struct IVariableNameSpace;
struct IProjectObjectService;
struct IPropertySetService;
struct IFileSetService;

struct IStepper : virtual IInterface {
  ORVEL_INTERFACE(IStepper);
  ~IStepper() override;
};

struct IStepperTarget : virtual IInterface {
  ORVEL_INTERFACE(IStepperTarget);
  ~IStepperTarget() override;
};

struct ITargetRunnerStateSetter : virtual IInterface {
  ORVEL_INTERFACE(ITargetRunnerStateSetter);
  ~ITargetRunnerStateSetter() override;
};

struct ISteppingTargetStateSetter : virtual IInterface {
  ORVEL_INTERFACE(ISteppingTargetStateSetter);
  ~ISteppingTargetStateSetter() override;
};

struct ISteppingTargetState : virtual IInterface {
  ORVEL_INTERFACE(ISteppingTargetState);
  ~ISteppingTargetState() override;
};

struct IKWActionExceptionBlockStack : virtual IInterface {
  ORVEL_INTERFACE(IKWActionExceptionBlockStack);
  ~IKWActionExceptionBlockStack() override;
};

struct IKWExceptionFrame : virtual IInterface {
  ORVEL_INTERFACE(IKWExceptionFrame);
  ~IKWExceptionFrame() override;
};

struct ITargetStatusNotifier : virtual IInterface {
  ORVEL_INTERFACE(ITargetStatusNotifier);
  ~ITargetStatusNotifier() override;
};

struct IKWApplicationInstance : virtual IInterface {
  ORVEL_INTERFACE(IKWApplicationInstance);
  ~IKWApplicationInstance() override;
  // Marks the running project as changed (actions that change their own stored properties).
  virtual void SetModified(bool /*value*/) {}
};

// One file of the changes that started a build.
struct IKWTriggerFileInfo : virtual IInterface {
  ORVEL_INTERFACE(IKWTriggerFileInfo);
  ~IKWTriggerFileInfo() override;
  virtual std::string GetFileName() const = 0;
  virtual std::string GetVersion() const = 0;
  virtual std::string GetUserName() const = 0;
  virtual std::string GetComment() const = 0;
  virtual std::string GetAction() const = 0;
  // File name, action, user name and comment joined with "|".
  virtual std::string ToString() const = 0;
  virtual std::string ToXMLString() const = 0;
};

struct ITidewellContext;

// The files whose changes started the build.
struct IKWTriggerFiles : virtual IInterface {
  ORVEL_INTERFACE(IKWTriggerFiles);
  ~IKWTriggerFiles() override;
  virtual int GetCount() const = 0;
  // False for a missing or unreadable file (a missing one leaves the list as it was).
  virtual bool LoadFromFile(const std::string& fileName) = 0;
  virtual bool LoadFromTidewellContext(const std::shared_ptr<ITidewellContext>& context) = 0;
  // Nothing outside the list.
  virtual std::shared_ptr<IKWTriggerFileInfo> GetItem(int index) const = 0;
  virtual void Add(const std::string& fileName, const std::string& version, const std::string& userName,
                   const std::string& action, const std::string& comment) = 0;
  virtual std::string ToString() const = 0;
  virtual std::string GetFileName() const = 0;
  virtual std::string GetTriggerName() const = 0;
};

struct IKWApplicationBuildNotifier : virtual IInterface {
  ORVEL_INTERFACE(IKWApplicationBuildNotifier);
  ~IKWApplicationBuildNotifier() override;
};

struct IKWProject;
struct IKWAction;
struct IKWActionValidateErrorList;
struct IProjectObjectList;
struct IActionBreakPointList;
struct IKWFileSet;
struct IKWFileSetList;
struct ITarget;
struct ITargetCollection;
struct IProjectDebuggingInfo;

// A project stands in for another during a run (runs of selected actions, asynchronous action
// lists); asking for this interface tells whether one holds a proxy and reaches the real project.
struct IKWProjectProxy : virtual IInterface {
  ORVEL_INTERFACE(IKWProjectProxy);
  static constexpr const char* kIID = "{10CAD021-9AEC-491A-BB7E-EF71BDE04181}";
  ~IKWProjectProxy() override;
  virtual std::shared_ptr<IKWProject> RootProject() = 0;
};

// The script text shared by every script of one language in a project.
struct IKWProjectGlobalScript : virtual IInterface {
  ORVEL_INTERFACE(IKWProjectGlobalScript);
  static constexpr const char* kIID = "{06A3D301-0085-428C-A537-CACA1D2A1031}";
  ~IKWProjectGlobalScript() override;
  virtual std::string GetScriptLanguage() const = 0;
  virtual std::string GetScript() const = 0;
  virtual void SetScriptLanguage(const std::string& value) = 0;
  virtual void SetScript(const std::string& value) = 0;
};

// The file sets among a project's objects.
struct IKWFileSetService : virtual IInterface {
  ORVEL_INTERFACE(IKWFileSetService);
  static constexpr const char* kIID = "{645FD313-9BAB-4B0E-836A-9C0D67631314}";
  ~IKWFileSetService() override;
  // A new list, in project-object order.
  virtual std::shared_ptr<IKWFileSetList> GetFileSetList() = 0;
  virtual std::shared_ptr<IKWFileSet> GetFileSetByName(const std::string& name) = 0;
  // -1 when there is none.
  virtual int GetFileSetIndex(const std::string& name) = 0;
  // Nothing outside the list or for an object that is no file set.
  virtual std::shared_ptr<IKWFileSet> GetFileSetByIndex(int index) = 0;
};

// The open project as every other part sees it. The operations past the first few have
// defaults so that small stand-ins (tests, hosts) implement only what they use.
struct IKWProject : virtual IInterface {
  ORVEL_INTERFACE(IKWProject);
  static constexpr const char* kIID = "{3B12441F-CE26-4D17-AFA7-708570206835}";
  ~IKWProject() override;
  virtual std::string GetName() const = 0;
  virtual void SetName(const std::string& name) = 0;
  virtual std::string GetFileName() const = 0;
  virtual std::shared_ptr<IVariableNameSpace> GetVariables() = 0;
  virtual TCryptoAlgorithm GetCryptoAlgorithm() const = 0;
  virtual void SetCryptoAlgorithm(TCryptoAlgorithm algorithm) = 0;

  // Also names the side files beside the project file.
  virtual void SetFileName(const std::string& /*fileName*/) {}
  virtual void SetModified(bool /*value*/) {}
  // The project's own flag, or changes of its side files.
  virtual bool GetModified() const { return false; }
  virtual void SetIsIncluded(bool /*value*/) {}
  virtual bool GetIsIncluded() const { return false; }
  // Kept encrypted with the project's algorithm; an empty value clears it.
  virtual void SetEditPassword(const std::string& /*value*/) {}
  virtual std::string GetEditPassword() const { return {}; }
  // The script of that language (without regard to case), made on first request.
  virtual std::shared_ptr<IKWProjectGlobalScript> GetProjectGlobalScript(const std::string& /*scriptLanguage*/) {
    return nullptr;
  }
  virtual std::shared_ptr<IKWProjectGlobalScript> GetProjectGlobalScript(int /*index*/) { return nullptr; }
  virtual int GetProjectGlobalScriptCount() const { return 0; }
  // Makes action-list IDs and object IDs unique; one line per repair, none when all were unique.
  virtual std::unique_ptr<TStringList> ValidateProjectIDs() { return std::make_unique<TStringList>(); }
  virtual std::shared_ptr<ITargetCollection> GetActionLists() { return nullptr; }

  // The project's services; none until the project model provides them.
  virtual std::shared_ptr<IProjectObjectService> GetProjectObjectService() { return nullptr; }
  virtual std::shared_ptr<IProjectObjectList> GetProjectObjectList() { return nullptr; }
  virtual std::shared_ptr<IPropertySetService> GetPropertySetService() { return nullptr; }
  virtual std::shared_ptr<IFileSetService> GetFileSetService() { return nullptr; }
  virtual std::shared_ptr<IKWFileSetService> GetFileSetAPI() { return nullptr; }
  // Variables that an including project defines for this one while it runs.
  virtual std::shared_ptr<IVariableNameSpace> GetRuntimeDefinedVariables() { return nullptr; }

  virtual std::string GetProjectAuthor() const { return {}; }
  virtual std::string GetProjectNotes() const { return {}; }
  virtual void SetProjectAuthor(const std::string& /*value*/) {}
  virtual void SetProjectNotes(const std::string& /*value*/) {}
  virtual std::string GetProjectID() const { return {}; }
  // An empty value is ignored.
  virtual void SetProjectID(const std::string& /*value*/) {}

  virtual void ReloadAllCustomActionsFromPackageDefs() {}
  // Whether the start action list ("Default") has actions to run.
  virtual bool GetProjectHasActions() { return false; }
  virtual void ResetBuildStatus() {}
  virtual int GetMyRefCount() const { return 0; }
  virtual std::shared_ptr<IKWActionValidateErrorList> ValidateProject(const std::shared_ptr<IInterface>& /*appInstance*/) {
    return nullptr;
  }
  virtual std::shared_ptr<IKWActionValidateErrorList>
  ValidateSelectedActions(const std::shared_ptr<IInterface>& /*appInstance*/,
                          const std::vector<std::shared_ptr<IKWAction>>& /*actions*/, bool /*includeChildren*/) {
    return nullptr;
  }
  virtual void ResetProjectObjects() {}
  virtual void ResetLocalVariables() {}
  // The breakpoint side file, made on first request.
  virtual std::shared_ptr<IProjectDebuggingInfo> ProjectDebuggingInfo() { return nullptr; }
  virtual std::shared_ptr<IKWAction> FindActionByOriginalID(const std::string& /*actionID*/) { return nullptr; }
  // Raises on a project that is not included.
  virtual std::shared_ptr<IVariable> AddRuntimeDefinedVariable(const std::string& /*name*/, TVariableType /*type*/,
                                                               const std::string& /*formatString*/,
                                                               const std::string& /*defaultValue*/, bool /*makeEnv*/,
                                                               bool /*isMacro*/, bool /*isPersistent*/) {
    return nullptr;
  }
  virtual void AddRuntimeDefinedVariable(const std::shared_ptr<IVariable>& /*variable*/) {}

  // The project information side file.
  virtual void ProjectInfoGetWatchesList(TStringList& /*list*/) {}
  virtual void ProjectInfoSetWatchesList(const TStringList& /*list*/) {}
  virtual void ProjectInfoUpdatePersistentVariables(const std::shared_ptr<IVariableNameSpace>& /*ns*/) {}
  virtual void ProjectInfoSavePersistentVariables(const std::shared_ptr<IVariableNameSpace>& /*ns*/) {}
  virtual void ProjectInfoLoadPersistentVariables(const std::shared_ptr<IVariableNameSpace>& /*ns*/) {}
  virtual void ProjectInfoSetCollapsedNodeStates(const TStringList& /*list*/) {}
  virtual void ProjectInfoGetCollapsedNodeStates(TStringList& /*list*/) {}
  // Values an action keeps from one build to the next, under its original ID and a name.
  virtual void ProjectInfoActionPersistValue(const std::string& /*actionID*/, const std::string& /*name*/,
                                             const std::string& /*value*/) {}
  // An empty text when nothing is stored.
  virtual std::string ProjectInfoActionRetrieveValue(const std::string& /*actionID*/, const std::string& /*name*/) {
    return {};
  }
  virtual void ProjectInfoActionClearPersistValues(const std::string& /*actionID*/) {}
  virtual void ProjectInfoPropertySetPersistValue(const std::string& /*propSetName*/, const std::string& /*name*/,
                                                  const std::string& /*value*/) {}
  virtual std::string ProjectInfoPropertySetRetrieveValue(const std::string& /*propSetName*/, const std::string& /*name*/) {
    return {};
  }
  virtual void ProjectInfoPropertySetClearValues(const std::string& /*propSetName*/) {}
  virtual bool ProjectInfoPropertySetSectionExists(const std::string& /*propSetName*/) { return false; }
  virtual void ProjectInfoPropertySetGetNames(const std::string& /*propSetName*/, TStringList& /*names*/) {}
  // Stores the project's author and notes with the last build's facts.
  virtual void ProjectInfoApplyProjectProperties(TDateTime /*lastBuildStart*/, TDateTime /*lastBuildRun*/,
                                                 bool /*lastBuildState*/, int /*lastBuildID*/) {}
  virtual void SaveProjectInfo() {}
  virtual void LoadProjectInfo(bool /*attemptToUpgrade*/) {}
  virtual std::string GetProjectInfoFilename() const { return {}; }
};

// What a project file can hand to an included project's parameters.
struct IKWProjectParameters : virtual IInterface {
  ORVEL_INTERFACE(IKWProjectParameters);
  ~IKWProjectParameters() override;
};

struct IKWPluginLoaderService : virtual IInterface {
  ORVEL_INTERFACE(IKWPluginLoaderService);
  ~IKWPluginLoaderService() override;
};

struct IKWAntiRecursionStack : virtual IInterface {
  ORVEL_INTERFACE(IKWAntiRecursionStack);
  ~IKWAntiRecursionStack() override;
};

// The breakpoint side file of a project.
struct IProjectDebuggingInfo : virtual IInterface {
  ORVEL_INTERFACE(IProjectDebuggingInfo);
  static constexpr const char* kIID = "{1D063C9D-8898-4C7F-B1D6-0EA8252B1106}";
  ~IProjectDebuggingInfo() override;
  virtual void Save() = 0;
  virtual void Load() = 0;
  virtual void SetProjectFilename(const std::string& projectFileName) = 0;
  virtual bool GetModified() const = 0;
  virtual void SetBreakpoints(const std::shared_ptr<IActionBreakPointList>& list) = 0;
  virtual std::shared_ptr<IActionBreakPointList> GetBreakpoints() = 0;
};

struct ITargetCollection : virtual IInterface {
  ORVEL_INTERFACE(ITargetCollection);
  ~ITargetCollection() override;
};

struct ITarget : virtual IInterface {
  ORVEL_INTERFACE(ITarget);
  ~ITarget() override;
};

struct ITargetDependencies : virtual IInterface {
  ORVEL_INTERFACE(ITargetDependencies);
  ~ITargetDependencies() override;
};

struct ITargetDependency : virtual IInterface {
  ORVEL_INTERFACE(ITargetDependency);
  ~ITargetDependency() override;
};

struct ITargetParamValue : virtual IInterface {
  ORVEL_INTERFACE(ITargetParamValue);
  static constexpr const char* kIID = "{B4808350-4612-40A5-AC81-4CCB87AF8222}";
  ~ITargetParamValue() override;
  virtual std::string GetVariableName() const = 0;
  virtual void SetVariableName(const std::string& value) = 0;
  virtual std::string GetValue() const = 0;
  virtual void SetValue(const std::string& value) = 0;
  virtual std::string GetOutVariableName() const = 0;
  virtual void SetOutVariableName(const std::string& value) = 0;
};

// The values one action list passes to another, and the variables that receive values back.
struct ITargetParamValueList : virtual IInterface {
  ORVEL_INTERFACE(ITargetParamValueList);
  static constexpr const char* kIID = "{D0785748-5FC9-45FF-84BA-B3A8099866D7}";
  ~ITargetParamValueList() override;
  virtual int GetCount() const = 0;
  // EListError "List index out of bounds (%d)" outside the list.
  virtual std::shared_ptr<ITargetParamValue> GetParameterValueItem(int index) const = 0;
  virtual void AddParamValue(const std::string& name, const std::string& value) = 0;
  virtual void Add(const std::shared_ptr<ITargetParamValue>& value) = 0;
  virtual void Remove(const std::shared_ptr<ITargetParamValue>& value) = 0;
  // The first item whose name equals `name` exactly (letter case counts), else -1.
  virtual int IndexOfName(const std::string& name) const = 0;
  virtual void Clear() = 0;
  virtual std::vector<std::shared_ptr<ITargetParamValue>> ToList() const = 0;
  // Takes the source's items (shared, not copied).
  virtual void Apply(const std::shared_ptr<ITargetParamValueList>& source) = 0;
};

struct ITargetParametersCollection : virtual IInterface {
  ORVEL_INTERFACE(ITargetParametersCollection);
  ~ITargetParametersCollection() override;
};

struct ITargetParameter : virtual IInterface {
  ORVEL_INTERFACE(ITargetParameter);
  ~ITargetParameter() override;
};

// Expansion of texts by whoever sees variables (every action).
struct IStringExpand : virtual IInterface {
  ORVEL_INTERFACE(IStringExpand);
  ~IStringExpand() override;
  virtual std::string ExpandString(const std::string& s, bool raiseExceptions) = 0;
  virtual std::string ExpandStringWithDefaultValues(const std::string& s, bool raiseExceptions) = 0;
  virtual void GetVariablesList(TStringList& list, bool editableVarsOnly, TVariableScopes updatableScopes, bool includeTypeInfo,
                                TVariableTypes typeFilter) = 0;
  // Lines name=value (defaults for empty non-macro values), sorted, passwords masked.
  virtual void GetVariablesNameDefaultValuePairs(TStringList& list) = 0;
};

// Raised by the application object when loading a project fails; carries the underlying message.
ORVEL_DECLARE_EXCEPTION(EKWProjectLoadException, Exception);
// Raised by a namespace reset whose dependency ordering does not end.
ORVEL_DECLARE_EXCEPTION(EKWVariableRecursionException, Exception);

// Makes the application object (with or without a log file) and returns it.
std::shared_ptr<IKWApplicationInstance> NewApplicationInstance(bool useLogFile);

} // namespace Orvel
