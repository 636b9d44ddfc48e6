#pragma once
// Action lists (stored as "target"), their typed parameters ("target.arg", "target.args") and
// the collection of a project's action lists ("targets"). An action list owns an invisible root
// action whose children are its actions, a parameter namespace that is the root action's
// variable namespace, and its dependencies on other lists.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/Contracts/Orvel.Core.Actions.Interfaces.h"
#include "Core/Contracts/Orvel.Core.Interfaces.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"
#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Core/Variables/Orvel.Core.Variable.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"

namespace Orvel {

// Raised when the parameters of an action list cannot be filled in or copied back.
ORVEL_DECLARE_EXCEPTION(ETargetParameterException, Exception);

class TTargetParameter : public TCustomVariable, public virtual ITargetParameter {
  ORVEL_CLASS(TTargetParameter, TCustomVariable)
public:
  TTargetParameter();
  ~TTargetParameter() override;

  TVariableScope GetVariableScope() const override { return vtParameters; }
  // The scope of a parameter is always vtParameters, whatever is asked.
  void SetVariableScope(TVariableScope value) override;
  std::shared_ptr<IVariable> Clone() const override;

  TTargetParamType GetParamType() const override { return FParamType; }
  void SetParamType(TTargetParamType value) override;
  std::string GetReturnValueToVariable() const override { return FReturnValueTo; }
  void SetReturnValueToVariable(const std::string& value) override { FReturnValueTo = value; }
  int GetDisplayOrder() const override { return FDisplayOrder; }
  void SetDisplayOrder(int value) override { FDisplayOrder = value; }

private:
  TTargetParamType FParamType = paString;
  std::string FReturnValueTo;
  int FDisplayOrder = 0;
};

class TTargetParametersCollection : public TVariableNamespace, public virtual ITargetParametersCollection {
  ORVEL_CLASS(TTargetParametersCollection, TVariableNamespace)
public:
  ~TTargetParametersCollection() override;
  void GetChildren(const TSerializeChildProc& proc) override;
  // A parameter is added; other children are ignored.
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override;

  std::shared_ptr<ITargetParameter> AddNewParameter(const std::string& name) override;
  void AddExistingParameter(const std::shared_ptr<ITargetParameter>& value) override;
  void RemoveParam(const std::shared_ptr<ITargetParameter>& value) override;
  std::shared_ptr<ITargetParameter> GetParamByName(const std::string& name) override;
  std::vector<std::shared_ptr<ITargetParameter>> ToList() override;
  std::shared_ptr<ITargetParametersCollection> Clone() override;

protected:
  std::shared_ptr<IVariableNameSpace> DoThreadSafeClone() override { return Clone(); }
};

class TTarget : public TSerializableObject, public virtual ITarget {
  ORVEL_CLASS(TTarget, TSerializableObject)
public:
  TTarget();
  ~TTarget() override;
  // The second construction phase: the root action and the parameter namespace.
  void Init();
  // A pseudo action list (one per branch of a parallel group): its parameters hang below
  // `variableNamespace` and its root action counts as run once.
  static std::shared_ptr<TTarget> CreatePseudoTarget(const std::string& targetID,
                                                     const std::shared_ptr<IVariableNameSpace>& variableNamespace);

  // ---- ISerializable
  void GetChildren(const TSerializeChildProc& proc) override;
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override;
  void Loaded() override;

  // ---- ITarget
  std::string GetID() const override { return GetObjectID(); }
  void SetID(const std::string& value) override { SetObjectID(value); }
  std::string GetTargetID() const override;
  void SetTargetID(const std::string& value) override;
  std::string GetListName() const override;
  void SetListName(const std::string& value) override;
  std::shared_ptr<IKWAction> GetRootAction() const override;
  bool GetIsMain() const override { return FIsMain; }
  void SetIsMain(bool value) override { FIsMain = value; }
  bool ValidateActionList(const std::shared_ptr<IInterface>& applicationInstance,
                          const std::shared_ptr<IKWActionValidateErrorList>& errorList) override;
  int GetRunInstance() const override { return FRunInstance; }
  void SetRunInstance(int value) override { FRunInstance = value; }
  void IncRunInstance() override { ++FRunInstance; }
  void Reset() override;
  bool GetIsPseudoActionList() const override { return FIsPseudo; }
  bool GetIsIncluded() const override { return FIsIncluded; }
  void SetIsIncluded(bool value) override { FIsIncluded = value; }
  std::shared_ptr<ITarget> Clone(const std::shared_ptr<ISerializable>& newRoot,
                                 const std::shared_ptr<IVariableNameSpace>& variableNS) override;
  std::shared_ptr<ITargetDependencies> GetDependencies() const override;
  TTargetState GetStatus() const override { return FStatus; }
  void SetStatus(TTargetState value) override { FStatus = value; }
  int GetActionCount() const override;
  std::string GetParentID() const override { return FParentID; }
  void SetParentID(const std::string& value) override { FParentID = value; }
  // Every runner of the stored list sets it, parallel branches at the same time.
  std::string GetParentInstanceID() const override {
    std::lock_guard guard(FParentInstanceLock);
    return FParentInstanceID;
  }
  void SetParentInstanceID(const std::string& value) override {
    std::lock_guard guard(FParentInstanceLock);
    FParentInstanceID = value;
  }
  void ReloadAllCustomActionsFromPackageDefs() override;
  std::shared_ptr<ITargetParametersCollection> GetParameters() const override;
  bool HasActions() const override;
  std::shared_ptr<IKWAction> FindActionByID(const std::string& actionID) const override;
  std::shared_ptr<IKWAction> FindActionByOriginalID(const std::string& actionID) const override;
  std::shared_ptr<IKWAction> FindActionByDescription(const std::string& description) const override;
  void GenerateNewID() override;
  void ResetLocalVariablesForDesignTime() override;
  void Clear() override;
  void SetProject(const std::shared_ptr<IKWProject>& value) override;

  bool GetIsFailure() const { return FIsFailure; }
  void SetIsFailure(bool value) { FIsFailure = value; }
  // Copies the given dependencies into the list's own (the dependency objects are shared).
  void SetDependencies(const std::shared_ptr<ITargetDependencies>& value);
  // "UniqueID" of older files: read into the target ID, never written.
  std::string GetUniqueID() const { return GetTargetID(); }
  void SetUniqueID(const std::string& value) { SetTargetID(value); }

private:
  std::shared_ptr<IKWAction> FindAction(const std::function<bool(const IKWAction&)>& match) const;
  void LinkParameters(const std::shared_ptr<IKWProject>& project);

  std::string FTargetID;
  std::shared_ptr<ISerializable> FProxy; // a copy keeps its new root object alive
  std::shared_ptr<IRootAction> FRootAction;
  std::shared_ptr<IKWAction> FOldRoot;
  std::string FName;
  bool FIsMain = false;
  bool FIsFailure = false;
  TTargetState FStatus = asStopped;
  std::string FParentID, FParentInstanceID;
  mutable std::mutex FParentInstanceLock;
  std::shared_ptr<ITargetParametersCollection> FParameters;
  int FRunInstance = 0;
  bool FIsPseudo = false;
  bool FIsIncluded = false;
  std::shared_ptr<ITargetDependencies> FDependencies;
};

class TTargetCollection : public TSerializableObject, public virtual ITargetCollection {
  ORVEL_CLASS(TTargetCollection, TSerializableObject)
public:
  TTargetCollection();
  ~TTargetCollection() override;

  // Writes the stored lists, also where a run-time copy stands in for one.
  void GetChildren(const TSerializeChildProc& proc) override;
  // Raises "Attempting to add <class> to ActionListCollection" for a child that is not a list.
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override;

  void PushTarget(const std::shared_ptr<ITarget>& target) override;
  void PopTarget(const std::shared_ptr<ITarget>& target) override;
  int GetCount() const override { return FList.Count(); }
  std::shared_ptr<ITarget> AddNewActionList(const std::string& name) override;
  void Insert(const std::shared_ptr<ITarget>& value, int index) override;
  void RemoveActionList(const std::shared_ptr<ITarget>& value) override;
  std::shared_ptr<ITarget> GetListByIndex(int index) const override;
  std::shared_ptr<ITarget> GetListByName(const std::string& name) const override;
  std::shared_ptr<ITarget> GetListByTargetID(const std::string& id) const override;
  std::shared_ptr<ITarget> GetStartActionList() const override { return GetListByName("Default"); }
  void Swap(int index1, int index2) override { FList.Exchange(index1, index2); }
  void Reset() override;
  void SetProject(const std::shared_ptr<IKWProject>& value) override;
  void FixUpIds() override;
  void Add(const std::shared_ptr<ITarget>& value) override;
  TTargetDependencyList FindDependenciesOn(const std::string& targetID) const override;
  std::vector<std::shared_ptr<IKWAction>> FindActionsReferencing(const std::string& targetID) const override;
  int RemapTargetIDReferences(const TStringList& remap) override;

private:
  // The stored lists in order: where a copy is pushed, the list it stands in for.
  std::vector<std::shared_ptr<ITarget>> StoredLists() const;
  void ClearLists();
  // The first name "<name> (n)" that no list has.
  std::string FreeName(const std::string& name) const;

  TStringList FList;                                       // target IDs, objects: the lists
  std::map<std::string, std::shared_ptr<ITarget>> FPushedTargets; // lower-cased target ID -> stored list
  std::weak_ptr<IKWProject> FProject;
};

// The name of a project's start action list.
constexpr const char* cDefaultActionListName = "Default";

// The stored action lists of a project, in order: the lists among the project's children (and
// those of a collection stored as a child, as older files hold it). None for a project that is
// not a stored object.
std::vector<std::shared_ptr<ITarget>> ProjectActionLists(const std::shared_ptr<IKWProject>& project);
// The project's list with that target ID, or with that name; both ignore case. None when missing.
std::shared_ptr<ITarget> FindProjectActionListByID(const std::shared_ptr<IKWProject>& project, const std::string& targetID);
std::shared_ptr<ITarget> FindProjectActionListByName(const std::shared_ptr<IKWProject>& project, const std::string& name);

} // namespace Orvel

namespace Orvel::ActionLists::Target {

// Registers the four stored classes, the old parameter-type name and the container types (once).
void RegisterTypes();

} // namespace Orvel::ActionLists::Target
