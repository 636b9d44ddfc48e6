#pragma once
// The two namespaces that exist once per process and end every variable chain: "Environment"
// (the process environment as it was when the core first needed it) and "Application" (the
// system variables). Runs work on thread-safe clones of them.
#include <memory>
#include <string>

#include "Core/Utils/Orvel.Core.Classes.WeakReference.h"
#include "Core/Contracts/Orvel.Core.Variables.Interfaces.h"

namespace Orvel {

struct IGlobalVariableNameSpaceManager : virtual IInterface {
  ORVEL_INTERFACE(IGlobalVariableNameSpaceManager);
  static constexpr const char* kIID = "{D04B0114-EA3B-4A78-89BC-1CF9028747B7}";
  ~IGlobalVariableNameSpaceManager() override;
  virtual std::shared_ptr<IVariableNameSpace> GetSystemVariableNamespace() = 0;
  virtual std::shared_ptr<IVariableNameSpace> GetEnvironmentVariableNamespace() = 0;
  // Clears the namespace and fills it with clones of the environment as it was at the start.
  virtual void ReloadEnvironmentVariables(const std::shared_ptr<IVariableNameSpace>& nameSpace) = 0;
  // Clears the namespace and fills it with clones of the system variables.
  virtual void ReloadSystemVariables(const std::shared_ptr<IVariableNameSpace>& nameSpace) = 0;
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
};

class TGlobalVariablesNamespaceManager : public TWeakReferencedObject, public virtual IGlobalVariableNameSpaceManager {
public:
  TGlobalVariablesNamespaceManager();
  ~TGlobalVariablesNamespaceManager() override;

  std::shared_ptr<IVariableNameSpace> GetSystemVariableNamespace() override { return FSystemVariables; }
  std::shared_ptr<IVariableNameSpace> GetEnvironmentVariableNamespace() override { return FEnvironmentVariables; }
  void ReloadEnvironmentVariables(const std::shared_ptr<IVariableNameSpace>& nameSpace) override;
  void ReloadSystemVariables(const std::shared_ptr<IVariableNameSpace>& nameSpace) override;
  void Lock() override { Monitor().lock(); }
  void Unlock() override { Monitor().unlock(); }

  const TStringList& EnvironmentStartValues() const { return FEnvironmentStartValues; }

private:
  void LoadEnvironmentStartValues();
  void FillEnvironmentNamespace();
  void AddBuiltInSystemVariables();

  TStringList FEnvironmentStartValues;
  std::shared_ptr<IVariableNameSpace> FEnvironmentVariables;
  std::shared_ptr<IVariableNameSpace> FSystemVariables;
};

class TCoreGlobalVariableNamespaceManager {
public:
  static std::shared_ptr<IGlobalVariableNameSpaceManager> Service();
};

// The system variables whose values the engine maintains during a run.
bool IsProtectedVariable(const std::string& name);
// "Environment", "Application", "Project" and "Local".
bool IsReservedWord(const std::string& name);

} // namespace Orvel

namespace Orvel::Variables::GlobalNamespaceManager {

// Registers the manager as a singleton.
void UnitInitialization();

} // namespace Orvel::Variables::GlobalNamespaceManager
