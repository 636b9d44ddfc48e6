#pragma once
// The interfaces that cross subsystems, declared here so that their users do not depend on the
// units that implement them. Each grows its operations with the unit that implements it.
#include <memory>
#include <string>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.Interface.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Utils.Crypto.h"

namespace Orvel {

struct IVariableNameSpace;
struct IProjectObjectService;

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
};

struct IKWTriggerFiles : virtual IInterface {
  ORVEL_INTERFACE(IKWTriggerFiles);
  ~IKWTriggerFiles() override;
};

struct IKWTriggerFileInfo : virtual IInterface {
  ORVEL_INTERFACE(IKWTriggerFileInfo);
  ~IKWTriggerFileInfo() override;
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
  // The automation service over the project's objects; none until the project provides one.
  virtual std::shared_ptr<IProjectObjectService> GetProjectObjectService();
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

struct IStringExpand : virtual IInterface {
  ORVEL_INTERFACE(IStringExpand);
  ~IStringExpand() override;
};

// Raised by the application object when loading a project fails; carries the underlying message.
ORVEL_DECLARE_EXCEPTION(EKWProjectLoadException, Exception);
// Raised by a namespace reset whose dependency ordering does not end.
ORVEL_DECLARE_EXCEPTION(EKWVariableRecursionException, Exception);

// Makes the application object (with or without a log file) and returns it.
std::shared_ptr<IKWApplicationInstance> NewApplicationInstance(bool useLogFile);

} // namespace Orvel
