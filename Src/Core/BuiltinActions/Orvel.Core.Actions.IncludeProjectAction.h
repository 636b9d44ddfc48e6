#pragma once
// Include Project: loads another project file into a second application instance and runs its
// start action list, or one named list, as a nested call; values go in as variables or list
// parameters and come back into out variables.
#include <memory>
#include <mutex>
#include <string>

#include "Core/BuiltinActions/Orvel.Core.Actions.IncludeProject.Interfaces.h"
#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {
struct ITargetDependencyRunner;
}

namespace Orvel {

class TCustomIncludeProjectAction : public TKWAction,
                                    public virtual IKWIncludeProjectAction,
                                    public virtual IActionSearchInternals,
                                    public virtual IActionRenameVariableReferences {
  ORVEL_CLASS(TCustomIncludeProjectAction, TKWAction)
public:
  TCustomIncludeProjectAction();
  ~TCustomIncludeProjectAction() override;

  // ---- Stored form: the parameters follow the child actions.
  void GetChildren(const TSerializeChildProc& proc) override;
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override;
  // The older "Parameters" lines become parameters.
  void Loaded() override;

  TKWActionType GetActionType() const override { return atIncludeProjectAction; }
  bool Execute() override;
  std::string GetFormattedDescription() const override;
  void GetPropertyHelp(TStringList& list) const override;
  void GetPropertyAlias(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "IncludeKWProject.html"; }
  int GetHelpTopicID() const override { return 501; }
  std::string GetErrors() const override;
  std::string GetErrorActionDescription() const override;
  // A stop or terminate of this action reaches the included project's run.
  void StopSignalled() override;
  void TerminateAction() override;

  // ProjectFile expanded, without raising.
  std::string GetProjectFileName() const override;
  void RenameVariableReference(const TStringList& renames) override;
  void DoInternalSearch(const TSearchTestStringFunc& test, const TSearchRegisterResultProc& registerResult) override;
  void DoInternalReplace(const std::string& searchText, const std::string& replaceText, bool caseSensitive) override;

  std::shared_ptr<IProjectParameterCollection> GetParameterCollection() const { return FParameters; }
  TStringList* GetOldParameters() const { return &FOldParameters; }

  std::string FProjectFile;
  bool FShareHostVariableNameSpace = true;
  std::string FRunActionList;
  bool FFailIfUndefinedVars = false;
  bool FLogParameters = false;

private:
  struct TRunValues;
  bool SplitParameters(const std::shared_ptr<ITarget>& list, const std::shared_ptr<IVariableNameSpace>& includedNS,
                       TRunValues& values);
  bool CopyOutVariables(const std::shared_ptr<ITarget>& list, const std::shared_ptr<IVariableNameSpace>& includedNS);
  void SetErrorsInfo(const std::string& errorActionDescription, const std::string& errors);

  std::shared_ptr<IProjectParameterCollection> FParameters;
  std::mutex FRunnerLock; // guards FRunner against the stop and terminate requests
  std::shared_ptr<ITargetDependencyRunner> FRunner;
  mutable TStringList FOldParameters; // the older stored form, read into FParameters by Loaded
  mutable std::mutex FErrorsLock;
  std::string FRunErrors;
  std::string FRunErrorActionDescription;
};

class TIncludeProjectAction : public TCustomIncludeProjectAction {
  ORVEL_CLASS(TIncludeProjectAction, TCustomIncludeProjectAction)
public:
  ~TIncludeProjectAction() override;
};

// Whether two project file names name one file: their canonical absolute paths are equal (a
// relative or differently spelled path to the same file counts as the same).
bool SameProjectFile(const std::string& a, const std::string& b);

// The file an Include Project opens: a relative name is taken from the including project's
// folder (the current folder for an unsaved host).
std::string ResolveIncludedProjectFile(const std::string& file, const std::string& hostFile);

} // namespace Orvel

namespace Orvel::Actions::IncludeProjectAction {

// Registers the action and, once, the two parameter classes with the serialization registry.
void RegisterActions();

} // namespace Orvel::Actions::IncludeProjectAction
