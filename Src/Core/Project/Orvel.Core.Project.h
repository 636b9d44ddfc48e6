#pragma once
// The open project: the root object of every project file and the owner of its action lists,
// project variables, global scripts, project objects (property sets, file sets, lists, XML
// objects) with their services, and its two side files. Stored as "project"; its children are
// the action lists, the variables and the global scripts that hold text.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/Contracts/Orvel.Core.Interfaces.h"
#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.Interfaces.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"

namespace Orvel {

class TKWProjectInfo;
class TProjectDebuggingInfo;
class TKWProjectObjectList;

// The script text that every script of one language in the project shares.
class TKWProjectGlobalScript : public TSerializableObject, public virtual IKWProjectGlobalScript {
  ORVEL_CLASS(TKWProjectGlobalScript, TSerializableObject)
public:
  TKWProjectGlobalScript() = default;
  TKWProjectGlobalScript(std::string language, std::string script)
      : FScript(std::move(script)), FScriptLanguage(std::move(language)) {}
  ~TKWProjectGlobalScript() override;
  std::string GetScriptLanguage() const override { return FScriptLanguage; }
  std::string GetScript() const override { return FScript; }
  void SetScriptLanguage(const std::string& value) override { FScriptLanguage = value; }
  void SetScript(const std::string& value) override { FScript = value; }

private:
  std::string FScript;
  std::string FScriptLanguage;
};

class TKWProject : public TSerializableObject,
                   public virtual IKWProject,
                   public virtual IKWFileSetService,
                   public virtual IGetProjectObjListPriv {
  ORVEL_CLASS(TKWProject, TSerializableObject)
public:
  TKWProject();
  ~TKWProject() override;
  // Links the action lists and variables to the project and sets it up as new.
  void Init();

  // ISerializable
  void GetChildren(const TSerializeChildProc& proc) override;
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override;
  void Loaded() override;

  // IKWProject
  std::string GetName() const override { return FName; }
  void SetName(const std::string& name) override { FName = name; }
  std::string GetFileName() const override { return FFileName; }
  void SetFileName(const std::string& fileName) override;
  void SetModified(bool value) override { FModified = value; }
  bool GetModified() const override;
  void SetIsIncluded(bool value) override { FIsIncluded = value; }
  bool GetIsIncluded() const override { return FIsIncluded; }
  void SetEditPassword(const std::string& value) override;
  std::string GetEditPassword() const override;
  std::shared_ptr<IKWProjectGlobalScript> GetProjectGlobalScript(const std::string& scriptLanguage) override;
  // Nothing outside the list.
  std::shared_ptr<IKWProjectGlobalScript> GetProjectGlobalScript(int index) override;
  int GetProjectGlobalScriptCount() const override;
  std::unique_ptr<TStringList> ValidateProjectIDs() override;
  std::vector<std::string> RenewRepeatedActionIDs() override;
  std::shared_ptr<ITargetCollection> GetActionLists() override { return FActionLists; }
  std::shared_ptr<IVariableNameSpace> GetVariables() override { return FVariables; }
  std::shared_ptr<IProjectObjectService> GetProjectObjectService() override { return FProjectObjectService; }
  std::shared_ptr<IProjectObjectList> GetProjectObjectList() override;
  std::shared_ptr<IPropertySetService> GetPropertySetService() override { return FPropertySetService; }
  std::shared_ptr<IFileSetService> GetFileSetService() override { return FFileSetService; }
  std::shared_ptr<IKWFileSetService> GetFileSetAPI() override;
  std::shared_ptr<IVariableNameSpace> GetRuntimeDefinedVariables() override { return FRuntimeDefinedVariable; }
  std::string GetProjectAuthor() const override { return FProjectAuthor; }
  std::string GetProjectNotes() const override { return FProjectNotes; }
  void SetProjectAuthor(const std::string& value) override { FProjectAuthor = value; }
  void SetProjectNotes(const std::string& value) override { FProjectNotes = value; }
  std::string GetProjectID() const override { return FProjectID; }
  void SetProjectID(const std::string& value) override;
  TCryptoAlgorithm GetCryptoAlgorithm() const override { return FCryptoAlgorithm; }
  void SetCryptoAlgorithm(TCryptoAlgorithm algorithm) override { FCryptoAlgorithm = algorithm; }
  void ReloadAllCustomActionsFromPackageDefs() override;
  bool GetProjectHasActions() override;
  void ResetBuildStatus() override;
  int GetMyRefCount() const override { return GetRefCount(); }
  // A project object named like a project variable is an error; on a project without action
  // lists it is reported on an entry of the project itself.
  std::shared_ptr<IKWActionValidateErrorList> ValidateProject(const std::shared_ptr<IInterface>& appInstance) override;
  std::shared_ptr<IKWActionValidateErrorList> ValidateSelectedActions(const std::shared_ptr<IInterface>& appInstance,
                                                                      const std::vector<std::shared_ptr<IKWAction>>& actions,
                                                                      bool includeChildren) override;
  void ResetProjectObjects() override;
  void ResetLocalVariables() override;
  std::shared_ptr<IProjectDebuggingInfo> ProjectDebuggingInfo() override;
  std::shared_ptr<IKWAction> FindActionByOriginalID(const std::string& actionID) override;
  // Raises "AddRuntimeDefinedVariable should not be called on a project which is not include
  // another project." unless the project is included.
  std::shared_ptr<IVariable> AddRuntimeDefinedVariable(const std::string& name, TVariableType type,
                                                       const std::string& formatString, const std::string& defaultValue,
                                                       bool makeEnv, bool isMacro, bool isPersistent) override;
  void AddRuntimeDefinedVariable(const std::shared_ptr<IVariable>& variable) override;

  void ProjectInfoGetWatchesList(TStringList& list) override;
  void ProjectInfoSetWatchesList(const TStringList& list) override;
  void ProjectInfoUpdatePersistentVariables(const std::shared_ptr<IVariableNameSpace>& ns) override;
  void ProjectInfoSavePersistentVariables(const std::shared_ptr<IVariableNameSpace>& ns) override;
  void ProjectInfoLoadPersistentVariables(const std::shared_ptr<IVariableNameSpace>& ns) override;
  void ProjectInfoSetCollapsedNodeStates(const TStringList& list) override;
  void ProjectInfoGetCollapsedNodeStates(TStringList& list) override;
  void ProjectInfoActionPersistValue(const std::string& actionID, const std::string& name, const std::string& value) override;
  std::string ProjectInfoActionRetrieveValue(const std::string& actionID, const std::string& name) override;
  void ProjectInfoActionClearPersistValues(const std::string& actionID) override;
  void ProjectInfoPropertySetPersistValue(const std::string& propSetName, const std::string& name,
                                          const std::string& value) override;
  std::string ProjectInfoPropertySetRetrieveValue(const std::string& propSetName, const std::string& name) override;
  void ProjectInfoPropertySetClearValues(const std::string& propSetName) override;
  bool ProjectInfoPropertySetSectionExists(const std::string& propSetName) override;
  void ProjectInfoPropertySetGetNames(const std::string& propSetName, TStringList& names) override;
  void ProjectInfoApplyProjectProperties(TDateTime lastBuildStart, TDateTime lastBuildRun, bool lastBuildState,
                                         int lastBuildID) override;
  void SaveProjectInfo() override;
  void LoadProjectInfo(bool attemptToUpgrade) override;
  std::string GetProjectInfoFilename() const override;

  // IKWFileSetService, answered from the project's objects.
  std::shared_ptr<IKWFileSetList> GetFileSetList() override;
  std::shared_ptr<IKWFileSet> GetFileSetByName(const std::string& name) override;
  int GetFileSetIndex(const std::string& name) override;
  std::shared_ptr<IKWFileSet> GetFileSetByIndex(int index) override;

  // IGetProjectObjListPriv
  std::shared_ptr<IKWProjectObjectListPrvIntf> GetProjObjListPriv() override;

  // Stored properties.
  int GetCryptoLevel() const { return FCryptoAlgorithm == TCryptoAlgorithm::AES256 ? 1 : 0; }
  void SetCryptoLevel(int value) { FCryptoAlgorithm = value == 1 ? TCryptoAlgorithm::AES256 : TCryptoAlgorithm::Blowfish; }
  bool IsCryptoLevelStored() const { return FCryptoAlgorithm == TCryptoAlgorithm::AES256; }
  std::string GetEncryptedEditPassword() const { return FEncryptedEditPassword; }
  void SetEncryptedEditPassword(const std::string& value) { FEncryptedEditPassword = value; }

  TKWProjectInfo& ProjectInfo() { return *FProjectInfo; }

private:
  // Empty lists (one "Default" list), no variables or objects, new IDs, modified.
  void ResetToNew();
  std::vector<std::shared_ptr<ITarget>> ActionListsInOrder() const;

  std::shared_ptr<ITargetCollection> FActionLists;
  // The list Reset made, until a reader adds the file's lists.
  std::weak_ptr<ITarget> FPristineDefaultList;
  std::shared_ptr<IVariableNameSpace> FVariables;
  std::string FName;
  std::string FProjectID;
  bool FModified = false;
  std::string FFileName;
  std::shared_ptr<TKWProjectObjectList> FProjObjList;
  std::string FEncryptedEditPassword;
  std::vector<std::shared_ptr<IKWProjectGlobalScript>> FGlobalScripts;
  mutable std::mutex FGlobalScriptsLock;
  std::string FProjectAuthor;
  std::string FProjectNotes;
  std::shared_ptr<IProjectObjectService> FProjectObjectService;
  std::shared_ptr<IPropertySetService> FPropertySetService;
  std::shared_ptr<IFileSetService> FFileSetService;
  std::unique_ptr<TKWProjectInfo> FProjectInfo;
  std::shared_ptr<TProjectDebuggingInfo> FProjectDebuggingInfo;
  bool FIsIncluded = false;
  std::shared_ptr<IVariableNameSpace> FRuntimeDefinedVariable;
  TCryptoAlgorithm FCryptoAlgorithm = TCryptoAlgorithm::Blowfish;
};

// The IKWFileSetService operations over one project-object list.
std::shared_ptr<IKWFileSetList> FileSetListOf(const std::shared_ptr<IProjectObjectList>& objects);
int FileSetIndexIn(const std::shared_ptr<IProjectObjectList>& objects, const std::string& name);
std::shared_ptr<IKWFileSet> FileSetAt(const std::shared_ptr<IProjectObjectList>& objects, int index);

} // namespace Orvel

namespace Orvel::Project {

// Registers the project and its global script with the class registry, and the project as the
// container's IKWProject (a new project per resolve).
void RegisterTypes();

} // namespace Orvel::Project
