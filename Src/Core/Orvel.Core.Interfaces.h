#pragma once
// The interfaces that cross subsystems, declared here so that their users do not depend on the
// units that implement them. Each grows its operations with the unit that implements it.
#include <memory>
#include <string>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.Interface.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Utils.Crypto.h"
#include "Core/Variables/Orvel.Core.Variables.Interfaces.h"

namespace Orvel {

struct IVariableNameSpace;
struct IMessageChannel;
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
  // The channel on which the engine reports a build (the log receiver listens on it).
  virtual std::shared_ptr<IMessageChannel> GetActionMessageChannel() { return nullptr; }
  // Builds of this instance are kept out of the log archive.
  virtual bool GetDisableSaveLogtoArchive() { return false; }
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

struct IKWProjectProxy : virtual IInterface {
  ORVEL_INTERFACE(IKWProjectProxy);
  ~IKWProjectProxy() override;
};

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
  // The project's services; none until the project model provides them.
  virtual std::shared_ptr<IProjectObjectService> GetProjectObjectService() { return nullptr; }
  virtual std::shared_ptr<IPropertySetService> GetPropertySetService() { return nullptr; }
  virtual std::shared_ptr<IFileSetService> GetFileSetService() { return nullptr; }
  // Values an action keeps from one build to the next, under its original ID and a name.
  virtual void ProjectInfoActionPersistValue(const std::string& /*actionID*/, const std::string& /*name*/,
                                             const std::string& /*value*/) {}
  // An empty text when nothing is stored.
  virtual std::string ProjectInfoActionRetrieveValue(const std::string& /*actionID*/, const std::string& /*name*/) {
    return {};
  }
  virtual void ProjectInfoActionClearPersistValues(const std::string& /*actionID*/) {}
};

struct IKWProjectGlobalScript : virtual IInterface {
  ORVEL_INTERFACE(IKWProjectGlobalScript);
  ~IKWProjectGlobalScript() override;
};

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

struct IProjectDebuggingInfo : virtual IInterface {
  ORVEL_INTERFACE(IProjectDebuggingInfo);
  ~IProjectDebuggingInfo() override;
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
