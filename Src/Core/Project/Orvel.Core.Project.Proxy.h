#pragma once
// A stand-in for a project during a run of selected actions or of an asynchronous action list:
// it forwards to the real (root) project, but keeps project objects of its own, so that the
// property sets, file sets, lists and XML objects that actions define through it disappear with
// it while the root project's stay visible. An object of the proxy hides a root object of the
// same name and category. Never stored.
#include <memory>
#include <string>
#include <vector>

#include "Core/Contracts/Orvel.Core.Interfaces.h"
#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.Interfaces.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"

namespace Orvel {

class TKWProjectObjectList;

class TProjectProxy : public TSerializableObject,
                      public virtual IKWProjectProxy,
                      public virtual IKWProject,
                      public virtual IKWFileSetService,
                      public virtual IGetProjectObjListPriv {
public:
  explicit TProjectProxy(std::shared_ptr<IKWProject> project);
  ~TProjectProxy() override;
  // Makes the proxy's own services (they hold the proxy's root project).
  void Init();
  static std::shared_ptr<TProjectProxy> CreateProxy(const std::shared_ptr<IKWProject>& project);

  std::shared_ptr<IKWProject> RootProject() override { return FProject; }

  // Answered by the proxy itself.
  int GetMyRefCount() const override { return GetRefCount(); }
  std::shared_ptr<IProjectObjectService> GetProjectObjectService() override { return FProjectObjectService; }
  std::shared_ptr<IPropertySetService> GetPropertySetService() override { return FPropertySetService; }
  std::shared_ptr<IFileSetService> GetFileSetService() override { return FFileSetService; }
  std::shared_ptr<IKWProjectObjectListPrvIntf> GetProjObjListPriv() override;
  std::shared_ptr<IKWFileSetService> GetFileSetAPI() override { return SharedAs<IKWFileSetService>(); }
  // A new list: the proxy's objects, then the root's objects that none of them hides.
  std::shared_ptr<IProjectObjectList> GetProjectObjectList() override;
  void ResetProjectObjects() override;
  std::shared_ptr<IKWFileSetList> GetFileSetList() override;
  std::shared_ptr<IKWFileSet> GetFileSetByName(const std::string& name) override;
  // Indexes past the merged list continue into the root project's.
  int GetFileSetIndex(const std::string& name) override;
  std::shared_ptr<IKWFileSet> GetFileSetByIndex(int index) override;

  // Forwarded to the root project.
  std::string GetName() const override { return FProject->GetName(); }
  void SetName(const std::string& name) override { FProject->SetName(name); }
  std::string GetFileName() const override { return FProject->GetFileName(); }
  void SetFileName(const std::string& fileName) override { FProject->SetFileName(fileName); }
  void SetModified(bool value) override { FProject->SetModified(value); }
  bool GetModified() const override { return FProject->GetModified(); }
  void SetIsIncluded(bool value) override { FProject->SetIsIncluded(value); }
  bool GetIsIncluded() const override { return FProject->GetIsIncluded(); }
  void SetEditPassword(const std::string& value) override { FProject->SetEditPassword(value); }
  std::string GetEditPassword() const override { return FProject->GetEditPassword(); }
  std::shared_ptr<IKWProjectGlobalScript> GetProjectGlobalScript(const std::string& scriptLanguage) override {
    return FProject->GetProjectGlobalScript(scriptLanguage);
  }
  std::shared_ptr<IKWProjectGlobalScript> GetProjectGlobalScript(int index) override {
    return FProject->GetProjectGlobalScript(index);
  }
  int GetProjectGlobalScriptCount() const override { return FProject->GetProjectGlobalScriptCount(); }
  std::unique_ptr<TStringList> ValidateProjectIDs() override { return FProject->ValidateProjectIDs(); }
  std::shared_ptr<ITargetCollection> GetActionLists() override { return FProject->GetActionLists(); }
  std::shared_ptr<IVariableNameSpace> GetVariables() override { return FProject->GetVariables(); }
  std::shared_ptr<IVariableNameSpace> GetRuntimeDefinedVariables() override { return FProject->GetRuntimeDefinedVariables(); }
  std::string GetProjectAuthor() const override { return FProject->GetProjectAuthor(); }
  std::string GetProjectNotes() const override { return FProject->GetProjectNotes(); }
  void SetProjectAuthor(const std::string& value) override { FProject->SetProjectAuthor(value); }
  void SetProjectNotes(const std::string& value) override { FProject->SetProjectNotes(value); }
  std::string GetProjectID() const override { return FProject->GetProjectID(); }
  void SetProjectID(const std::string& value) override { FProject->SetProjectID(value); }
  TCryptoAlgorithm GetCryptoAlgorithm() const override { return FProject->GetCryptoAlgorithm(); }
  void SetCryptoAlgorithm(TCryptoAlgorithm algorithm) override { FProject->SetCryptoAlgorithm(algorithm); }
  void ReloadAllCustomActionsFromPackageDefs() override { FProject->ReloadAllCustomActionsFromPackageDefs(); }
  bool GetProjectHasActions() override { return FProject->GetProjectHasActions(); }
  void ResetBuildStatus() override { FProject->ResetBuildStatus(); }
  std::shared_ptr<IKWActionValidateErrorList> ValidateProject(const std::shared_ptr<IInterface>& appInstance) override {
    return FProject->ValidateProject(appInstance);
  }
  std::shared_ptr<IKWActionValidateErrorList> ValidateSelectedActions(const std::shared_ptr<IInterface>& appInstance,
                                                                      const std::vector<std::shared_ptr<IKWAction>>& actions,
                                                                      bool includeChildren) override {
    return FProject->ValidateSelectedActions(appInstance, actions, includeChildren);
  }
  void ResetLocalVariables() override { FProject->ResetLocalVariables(); }
  std::shared_ptr<IProjectDebuggingInfo> ProjectDebuggingInfo() override { return FProject->ProjectDebuggingInfo(); }
  std::shared_ptr<IKWAction> FindActionByOriginalID(const std::string& actionID) override {
    return FProject->FindActionByOriginalID(actionID);
  }
  std::shared_ptr<IVariable> AddRuntimeDefinedVariable(const std::string& name, TVariableType type,
                                                       const std::string& formatString, const std::string& defaultValue,
                                                       bool makeEnv, bool isMacro, bool isPersistent) override {
    return FProject->AddRuntimeDefinedVariable(name, type, formatString, defaultValue, makeEnv, isMacro, isPersistent);
  }
  void AddRuntimeDefinedVariable(const std::shared_ptr<IVariable>& variable) override {
    FProject->AddRuntimeDefinedVariable(variable);
  }
  void ProjectInfoGetWatchesList(TStringList& list) override { FProject->ProjectInfoGetWatchesList(list); }
  void ProjectInfoSetWatchesList(const TStringList& list) override { FProject->ProjectInfoSetWatchesList(list); }
  void ProjectInfoUpdatePersistentVariables(const std::shared_ptr<IVariableNameSpace>& ns) override {
    FProject->ProjectInfoUpdatePersistentVariables(ns);
  }
  void ProjectInfoSavePersistentVariables(const std::shared_ptr<IVariableNameSpace>& ns) override {
    FProject->ProjectInfoSavePersistentVariables(ns);
  }
  void ProjectInfoLoadPersistentVariables(const std::shared_ptr<IVariableNameSpace>& ns) override {
    FProject->ProjectInfoLoadPersistentVariables(ns);
  }
  void ProjectInfoSetCollapsedNodeStates(const TStringList& list) override { FProject->ProjectInfoSetCollapsedNodeStates(list); }
  void ProjectInfoGetCollapsedNodeStates(TStringList& list) override { FProject->ProjectInfoGetCollapsedNodeStates(list); }
  void ProjectInfoActionPersistValue(const std::string& actionID, const std::string& name, const std::string& value) override {
    FProject->ProjectInfoActionPersistValue(actionID, name, value);
  }
  std::string ProjectInfoActionRetrieveValue(const std::string& actionID, const std::string& name) override {
    return FProject->ProjectInfoActionRetrieveValue(actionID, name);
  }
  void ProjectInfoActionClearPersistValues(const std::string& actionID) override {
    FProject->ProjectInfoActionClearPersistValues(actionID);
  }
  void ProjectInfoPropertySetPersistValue(const std::string& propSetName, const std::string& name,
                                          const std::string& value) override {
    FProject->ProjectInfoPropertySetPersistValue(propSetName, name, value);
  }
  std::string ProjectInfoPropertySetRetrieveValue(const std::string& propSetName, const std::string& name) override {
    return FProject->ProjectInfoPropertySetRetrieveValue(propSetName, name);
  }
  void ProjectInfoPropertySetClearValues(const std::string& propSetName) override {
    FProject->ProjectInfoPropertySetClearValues(propSetName);
  }
  bool ProjectInfoPropertySetSectionExists(const std::string& propSetName) override {
    return FProject->ProjectInfoPropertySetSectionExists(propSetName);
  }
  void ProjectInfoPropertySetGetNames(const std::string& propSetName, TStringList& names) override {
    FProject->ProjectInfoPropertySetGetNames(propSetName, names);
  }
  void ProjectInfoApplyProjectProperties(TDateTime lastBuildStart, TDateTime lastBuildRun, bool lastBuildState,
                                         int lastBuildID) override {
    FProject->ProjectInfoApplyProjectProperties(lastBuildStart, lastBuildRun, lastBuildState, lastBuildID);
  }
  void SaveProjectInfo() override { FProject->SaveProjectInfo(); }
  void LoadProjectInfo(bool attemptToUpgrade) override { FProject->LoadProjectInfo(attemptToUpgrade); }
  std::string GetProjectInfoFilename() const override { return FProject->GetProjectInfoFilename(); }

private:
  std::shared_ptr<IKWProject> FProject;
  std::shared_ptr<IProjectObjectService> FProjectObjectService;
  std::shared_ptr<IPropertySetService> FPropertySetService;
  std::shared_ptr<IFileSetService> FFileSetService;
  std::shared_ptr<TKWProjectObjectList> FProjObjList;
};

} // namespace Orvel
