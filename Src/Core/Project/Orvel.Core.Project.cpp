#include "Core/Project/Orvel.Core.Project.h"

#include <functional>
#include <unordered_map>

#include "Core/ActionLists/Orvel.Core.ActionLists.Target.h"
#include "Core/Contracts/Orvel.Core.FileSets.Interfaces.h"
#include "Core/FileSets/Orvel.Core.FileSets.List.h"
#include "Core/FileSets/Orvel.Core.FileSets.Service.h"
#include "Core/Contracts/Orvel.Core.Actions.Interfaces.h"
#include "Core/Kennet/Orvel.Kennet.Descriptor.FileSets.h"
#include "Core/Kennet/Orvel.Kennet.Descriptor.Objects.h"
#include "Core/Orvel.Core.IoC.h"
#include "Core/Orvel.Core.StartupTrace.h"
#include "Core/Project/Orvel.Core.Project.DebuggingInfo.h"
#include "Core/Project/Orvel.Core.Project.Info.h"
#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.Collect.h"
#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.List.h"
#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.Service.h"
#include "Core/ProjectObjects/Orvel.Core.PropertySets.Descriptor.h"
#include "Core/ProjectObjects/Orvel.Core.PropertySets.Service.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.h"

namespace Orvel {

namespace {

constexpr const char* kFileSetCategory = "FileSetObject";

// The children of an object, in writing order.
std::vector<std::shared_ptr<ISerializable>> ChildrenOf(ISerializable& obj) {
  std::vector<std::shared_ptr<ISerializable>> children;
  obj.GetChildren([&](const std::shared_ptr<ISerializable>& child) {
    if (child) children.push_back(child);
  });
  return children;
}

// Gives every object ID of the tree below `parent` that is already in use a new one.
void RepairObjectIDs(ISerializable& parent, std::vector<std::string>& used, TStringList& result) {
  for (const auto& child : ChildrenOf(parent)) {
    const std::string old = child->GetObjectID();
    if (std::find(used.begin(), used.end(), old) != used.end()) {
      child->ResetID();
      result.Add(Format("Duplicate action id [%s] found. Updated to [%s] so that it is unique.", {old, child->GetObjectID()}));
    }
    used.push_back(child->GetObjectID());
    RepairObjectIDs(*child, used, result);
  }
}

} // namespace

ORVEL_DEFINE_CLASS(TKWProjectGlobalScript, b) {
  b.ClassAttr<SerializeAsAttribute>("project.globalscript");
  b.Script("Script", &TKWProjectGlobalScript::GetScript, &TKWProjectGlobalScript::SetScript);
  b.Prop("ScriptLanguage", &TKWProjectGlobalScript::GetScriptLanguage, &TKWProjectGlobalScript::SetScriptLanguage);
}

TKWProjectGlobalScript::~TKWProjectGlobalScript() = default;

ORVEL_DEFINE_CLASS(TKWProject, b) {
  b.ClassAttr<SerializeAsAttribute>("project");
  b.Prop("CryptoLevel", &TKWProject::GetCryptoLevel, &TKWProject::SetCryptoLevel).Stored(&TKWProject::IsCryptoLevelStored);
  b.Prop("EncryptedEditPassword", &TKWProject::GetEncryptedEditPassword, &TKWProject::SetEncryptedEditPassword);
  b.Prop("Name", &TKWProject::GetName, &TKWProject::SetName);
  b.Prop("ProjectAuthor", &TKWProject::GetProjectAuthor, &TKWProject::SetProjectAuthor);
  b.Prop("ProjectID", &TKWProject::GetProjectID, &TKWProject::SetProjectID);
  b.Prop("ProjectNotes", &TKWProject::GetProjectNotes, &TKWProject::SetProjectNotes);
}

TKWProject::TKWProject() : FProjectInfo(std::make_unique<TKWProjectInfo>()) {}

void TKWProject::Init() {
  auto self = SharedAs<IKWProject>();
  FActionLists = TCoreIoC::Resolve<ITargetCollection>();
  FActionLists->SetProject(self);
  FVariables = TCoreIoC::Resolve<IVariableNameSpace>();
  FVariables->SetName("Project");
  FVariables->SetNameSpaceScope(vtProject);
  FVariables->SetProject(self);
  FProjectID = GetObjectID();

  FProjObjList = MakeObject<TKWProjectObjectList>();
  FCryptoAlgorithm = TCryptoAlgorithm::Blowfish;
  FProjectObjectService = std::make_shared<TKWProjectObjectServiceImpl>(FProjObjList, nullptr);
  FPropertySetService = std::make_shared<TKWPropertySetServiceImpl>(FProjObjList, nullptr);
  FFileSetService = std::make_shared<TKWFileSetServiceImpl>(FProjObjList, nullptr, FProjectObjectService);

  ResetToNew();
  FRuntimeDefinedVariable = TCoreIoC::Resolve<IVariableNameSpace>();
}

TKWProject::~TKWProject() {
  // Tearing down never fails: a half-built project is destroyed too.
  try {
    if (FActionLists) FActionLists->SetProject(nullptr);
    FActionLists.reset();
    if (FVariables) {
      FVariables->Clear();
      FVariables->SetParentNamespace(nullptr);
    }
    FVariables.reset();
    FFileSetService.reset();
    FPropertySetService.reset();
    FProjectObjectService.reset();
    FProjObjList.reset();
    FRuntimeDefinedVariable.reset();
    FProjectDebuggingInfo.reset();
    FGlobalScripts.clear();
  } catch (...) {
  }
}

void TKWProject::ResetToNew() {
  FActionLists->Reset();
  FPristineDefaultList = FActionLists->GetStartActionList();
  FVariables->Clear();
  FProjObjList->Clear();
  FProjectAuthor.clear();
  FProjectNotes.clear();
  SetObjectID(NewGUIDString());
  FProjectID = GetObjectID();
  FModified = true;
  FProjectInfo->SetProjectFilename("");
  FProjectDebuggingInfo.reset();
}

std::vector<std::shared_ptr<ITarget>> TKWProject::ActionListsInOrder() const {
  std::vector<std::shared_ptr<ITarget>> lists;
  if (!FActionLists) return lists;
  const int count = FActionLists->GetCount();
  for (int i = 0; i < count; ++i)
    if (auto list = FActionLists->GetListByIndex(i)) lists.push_back(list);
  return lists;
}

// ---- Serialization ----------------------------------------------------------------------------

void TKWProject::GetChildren(const TSerializeChildProc& proc) {
  TSerializableObject::GetChildren(proc);
  if (auto lists = Supports<ISerializable>(FActionLists)) lists->GetChildren(proc);
  if (auto variables = Supports<ISerializable>(FVariables)) variables->GetChildren(proc);
  std::vector<std::shared_ptr<IKWProjectGlobalScript>> scripts;
  {
    std::lock_guard guard(FGlobalScriptsLock);
    scripts = FGlobalScripts;
  }
  for (const auto& script : scripts)
    if (!Trim(script->GetScript()).empty())
      if (auto s = Supports<ISerializable>(script)) proc(s);
}

void TKWProject::AddChildObject(const std::shared_ptr<ISerializable>& child) {
  if (!child) return;
  if (auto list = Supports<ITarget>(child)) {
    // The empty "Default" list a new project starts with gives way to the file's "Default" list
    // only: a file without one keeps it, so the project still has its main list.
    if (auto pristine = FPristineDefaultList.lock(); pristine && SameText(list->GetListName(), cDefaultActionListName)) {
      FPristineDefaultList.reset();
      if (pristine->GetActionCount() == 0 && pristine != list) FActionLists->RemoveActionList(pristine);
    }
    if (auto lists = Supports<ISerializable>(FActionLists)) lists->AddChildObject(child);
  } else if (auto collection = Supports<ITargetCollection>(child)) {
    // Older files store the collection as an object of its own.
    if (FActionLists) FActionLists->SetProject(nullptr);
    FActionLists = collection;
    FPristineDefaultList.reset();
    FActionLists->SetProject(SharedAs<IKWProject>());
  } else if (auto ns = Supports<IVariableNameSpace>(child)) {
    FVariables->Clear();
    for (const auto& variable : ns->Variables()) FVariables->AddVariable(variable);
  } else if (auto variable = Supports<IVariable>(child)) {
    FVariables->AddVariable(variable);
  } else if (auto script = Supports<IKWProjectGlobalScript>(child)) {
    std::lock_guard guard(FGlobalScriptsLock);
    FGlobalScripts.push_back(script);
  }
}

void TKWProject::Loaded() {
  TSerializableObject::Loaded();
  FProjectInfo->SetProjectFilename(FFileName);
}

// ---- Simple state -----------------------------------------------------------------------------

void TKWProject::SetFileName(const std::string& fileName) {
  FFileName = fileName;
  FProjectInfo->SetProjectFilename(fileName);
  if (FProjectDebuggingInfo) FProjectDebuggingInfo->SetProjectFilename(fileName);
}

bool TKWProject::GetModified() const {
  return FModified || FProjectInfo->GetModified() || (FProjectDebuggingInfo && FProjectDebuggingInfo->GetModified());
}

void TKWProject::SetEditPassword(const std::string& value) {
  FEncryptedEditPassword = value.empty() ? std::string() : TCryptoUtils::EncryptString(FCryptoAlgorithm, value);
}

std::string TKWProject::GetEditPassword() const {
  return FEncryptedEditPassword.empty() ? std::string() : TCryptoUtils::DecryptString(FCryptoAlgorithm, FEncryptedEditPassword);
}

void TKWProject::SetProjectID(const std::string& value) {
  if (!value.empty()) FProjectID = value;
}

std::shared_ptr<IKWProjectGlobalScript> TKWProject::GetProjectGlobalScript(const std::string& scriptLanguage) {
  std::lock_guard guard(FGlobalScriptsLock);
  for (const auto& script : FGlobalScripts)
    if (SameText(script->GetScriptLanguage(), scriptLanguage)) return script;
  auto script = MakeObject<TKWProjectGlobalScript>(scriptLanguage, std::string());
  FGlobalScripts.push_back(script);
  return script;
}

std::shared_ptr<IKWProjectGlobalScript> TKWProject::GetProjectGlobalScript(int index) {
  std::lock_guard guard(FGlobalScriptsLock);
  if (index < 0 || index >= static_cast<int>(FGlobalScripts.size())) return nullptr;
  return FGlobalScripts[static_cast<size_t>(index)];
}

int TKWProject::GetProjectGlobalScriptCount() const {
  std::lock_guard guard(FGlobalScriptsLock);
  return static_cast<int>(FGlobalScripts.size());
}

// ---- IDs and validation -----------------------------------------------------------------------

std::unique_ptr<TStringList> TKWProject::ValidateProjectIDs() {
  auto result = std::make_unique<TStringList>();
  std::vector<std::string> usedListIDs;
  TStringList remap;
  for (const auto& list : ActionListsInOrder()) {
    if (std::find(usedListIDs.begin(), usedListIDs.end(), list->GetTargetID()) != usedListIDs.end()) {
      const std::string old = list->GetTargetID();
      list->GenerateNewID();
      remap.Add(old + "=" + list->GetTargetID());
      result->Add(Format("Duplicate target id [%s] found. Updated to [%s] so that it is unique.", {old, list->GetTargetID()}));
    }
    usedListIDs.push_back(list->GetTargetID());
  }
  if (remap.Count() > 0) {
    FActionLists->FixUpIds();
    FActionLists->RemapTargetIDReferences(remap);
  }

  std::vector<std::string> usedObjectIDs{GetObjectID()};
  RepairObjectIDs(*this, usedObjectIDs, *result);
  return result;
}

std::vector<std::string> TKWProject::RenewRepeatedActionIDs() {
  // The log archive keys an action's rows on its ID: two actions with one ID cannot both be
  // logged. Looked up by the ID itself, without its text, as a large project has many actions.
  struct TIDHash {
    size_t operator()(const TSerializableObject* object) const { return object->ObjectIDHash(); }
  };
  struct TIDEqual {
    bool operator()(const TSerializableObject* a, const TSerializableObject* b) const { return a->SameObjectID(*b); }
  };
  struct TFirst {
    IKWAction* Action;
    const ITarget* List;
  };
  std::unordered_map<const TSerializableObject*, TFirst, TIDHash, TIDEqual> seen;
  std::vector<std::string> renewed;
  auto name = [](IKWAction& action, const ITarget& list) {
    return "action \"" + action.GetDescription() + "\" in list \"" + list.GetListName() + "\"";
  };
  std::function<void(IKWAction&, const ITarget&)> walk = [&](IKWAction& parent, const ITarget& list) {
    for (int i = 0, count = parent.GetChildActionCount(); i < count; ++i) {
      auto child = parent.GetChildAction(i);
      if (!child) continue;
      if (TSerializableObject* object = child->GetImplementation()) {
        auto [first, added] = seen.try_emplace(object, TFirst{child.get(), &list});
        if (!added) {
          const std::string old = object->GetObjectID();
          object->AssignNewObjectID();
          seen.try_emplace(object, TFirst{child.get(), &list});
          std::string text = name(*child, list) + " had the ID " + old + " of " + name(*first->second.Action, *first->second.List) +
                             "; it has the new ID " + object->GetObjectID() + ".";
          text[0] = 'A';
          renewed.push_back(std::move(text));
        }
      }
      walk(*child, list);
    }
  };
  for (const auto& list : ActionListsInOrder())
    if (auto root = list->GetRootAction()) walk(*root, *list);
  if (!renewed.empty()) FModified = true;
  return renewed;
}

std::shared_ptr<IKWActionValidateErrorList> TKWProject::ValidateProject(const std::shared_ptr<IInterface>& appInstance) {
  auto errors = TCoreIoC::Resolve<IKWActionValidateErrorList>();
  const auto lists = ActionListsInOrder();
  // Without an action list there is no root action to attach a clash to: the entry then
  // stands for the project itself.
  std::shared_ptr<IKWAction> firstRoot = lists.empty() ? nullptr : lists.front()->GetRootAction();
  const int count = FProjObjList->Get_Count();
  for (int i = 0; i < count; ++i) {
    auto object = FProjObjList->ProjectObjects(i);
    if (!object || !FVariables->IsVariableDefined(object->Get_Name())) continue;
    const std::string quoted = "\"" + object->Get_Name() + "\"";
    errors->AddActionValidationError(firstRoot)
        ->AddError(quoted, object->Get_Category() + " " + quoted + "  has the same name as a Kilnworth variable.");
  }
  for (const auto& list : lists) {
    errors->SetActionList(list->GetTargetID(), list->GetListName());
    list->ValidateActionList(appInstance, errors);
  }
  return errors;
}

std::shared_ptr<IKWActionValidateErrorList>
TKWProject::ValidateSelectedActions(const std::shared_ptr<IInterface>& appInstance,
                                    const std::vector<std::shared_ptr<IKWAction>>& actions, bool includeChildren) {
  auto errors = TCoreIoC::Resolve<IKWActionValidateErrorList>();
  for (const auto& action : actions)
    if (action) action->InternalValidate(appInstance, errors, includeChildren);
  return errors;
}

// ---- Action lists -----------------------------------------------------------------------------

void TKWProject::ReloadAllCustomActionsFromPackageDefs() {
  for (const auto& list : ActionListsInOrder()) list->ReloadAllCustomActionsFromPackageDefs();
}

bool TKWProject::GetProjectHasActions() {
  auto start = FActionLists ? FActionLists->GetStartActionList() : nullptr;
  return start && start->HasActions();
}

void TKWProject::ResetBuildStatus() {
  for (const auto& list : ActionListsInOrder()) list->Reset();
}

void TKWProject::ResetLocalVariables() {
  for (const auto& list : ActionListsInOrder()) list->ResetLocalVariablesForDesignTime();
}

std::shared_ptr<IKWAction> TKWProject::FindActionByOriginalID(const std::string& actionID) {
  for (const auto& list : ActionListsInOrder())
    if (auto action = list->FindActionByOriginalID(actionID)) return action;
  return nullptr;
}

// ---- Variables defined by an including project ------------------------------------------------

std::shared_ptr<IVariable> TKWProject::AddRuntimeDefinedVariable(const std::string& name, TVariableType type,
                                                                 const std::string& formatString,
                                                                 const std::string& defaultValue, bool makeEnv, bool isMacro,
                                                                 bool isPersistent) {
  if (!FIsIncluded)
    throw Exception("AddRuntimeDefinedVariable should not be called on a project which is not include another project.");
  return FRuntimeDefinedVariable->AddVariable(name, "Runtime Defined", type, formatString, defaultValue, makeEnv, isMacro,
                                              isPersistent, "", "");
}

void TKWProject::AddRuntimeDefinedVariable(const std::shared_ptr<IVariable>& variable) {
  if (variable) FRuntimeDefinedVariable->AddVariable(variable);
}

// ---- Project objects ----------------------------------------------------------------------------

std::shared_ptr<IProjectObjectList> TKWProject::GetProjectObjectList() { return FProjObjList; }

std::shared_ptr<IKWProjectObjectListPrvIntf> TKWProject::GetProjObjListPriv() { return FProjObjList; }

std::shared_ptr<IKWFileSetService> TKWProject::GetFileSetAPI() { return SharedAs<IKWFileSetService>(); }

void TKWProject::ResetProjectObjects() { FProjObjList->ResetObjects(); }

std::shared_ptr<IKWFileSetList> FileSetListOf(const std::shared_ptr<IProjectObjectList>& objects) {
  auto list = TCoreIoC::Resolve<IKWFileSetList>();
  auto adder = Supports<IKWFileSetListPrivate>(list);
  const int count = objects ? objects->Get_Count() : 0;
  for (int i = 0; i < count && adder; ++i) {
    auto object = objects->ProjectObjects(i);
    if (!object || !SameText(object->Get_Category(), kFileSetCategory)) continue;
    if (auto fileSet = Supports<IKWFileSet>(object)) adder->Add(fileSet);
  }
  return list;
}

int FileSetIndexIn(const std::shared_ptr<IProjectObjectList>& objects, const std::string& name) {
  const int count = objects ? objects->Get_Count() : 0;
  for (int i = 0; i < count; ++i) {
    auto object = objects->ProjectObjects(i);
    if (object && SameText(object->Get_Name(), name) && Supports<IKWFileSet>(object)) return i;
  }
  return -1;
}

std::shared_ptr<IKWFileSet> FileSetAt(const std::shared_ptr<IProjectObjectList>& objects, int index) {
  if (!objects || index < 0 || index >= objects->Get_Count()) return nullptr;
  return Supports<IKWFileSet>(objects->ProjectObjects(index));
}

std::shared_ptr<IKWFileSetList> TKWProject::GetFileSetList() { return FileSetListOf(FProjObjList); }

std::shared_ptr<IKWFileSet> TKWProject::GetFileSetByName(const std::string& name) {
  std::shared_ptr<IProjectObject> object;
  FProjObjList->GetObjectByName(name, kFileSetCategory, object);
  return Supports<IKWFileSet>(object);
}

int TKWProject::GetFileSetIndex(const std::string& name) { return FileSetIndexIn(FProjObjList, name); }

std::shared_ptr<IKWFileSet> TKWProject::GetFileSetByIndex(int index) { return FileSetAt(FProjObjList, index); }

// ---- Side files -----------------------------------------------------------------------------------

std::shared_ptr<IProjectDebuggingInfo> TKWProject::ProjectDebuggingInfo() {
  if (!FProjectDebuggingInfo) FProjectDebuggingInfo = std::make_shared<TProjectDebuggingInfo>(FFileName);
  return FProjectDebuggingInfo;
}

void TKWProject::ProjectInfoGetWatchesList(TStringList& list) { FProjectInfo->GetWatchesList(list); }
void TKWProject::ProjectInfoSetWatchesList(const TStringList& list) { FProjectInfo->SetWatchesList(list); }
void TKWProject::ProjectInfoUpdatePersistentVariables(const std::shared_ptr<IVariableNameSpace>& ns) {
  FProjectInfo->UpdatePersistentVariables(FCryptoAlgorithm, ns);
}
void TKWProject::ProjectInfoSavePersistentVariables(const std::shared_ptr<IVariableNameSpace>& ns) {
  FProjectInfo->SavePersistentVariables(FCryptoAlgorithm, ns);
}
void TKWProject::ProjectInfoLoadPersistentVariables(const std::shared_ptr<IVariableNameSpace>& ns) {
  FProjectInfo->LoadPersistentVariables(FCryptoAlgorithm, ns);
}
void TKWProject::ProjectInfoSetCollapsedNodeStates(const TStringList& list) { FProjectInfo->SetCollapsedNodeStates(list); }
void TKWProject::ProjectInfoGetCollapsedNodeStates(TStringList& list) { FProjectInfo->GetCollapsedNodeStates(list); }
void TKWProject::ProjectInfoActionPersistValue(const std::string& actionID, const std::string& name, const std::string& value) {
  FProjectInfo->ActionPersistValue(actionID, name, value);
}
std::string TKWProject::ProjectInfoActionRetrieveValue(const std::string& actionID, const std::string& name) {
  return FProjectInfo->ActionRetrieveValue(actionID, name);
}
void TKWProject::ProjectInfoActionClearPersistValues(const std::string& actionID) {
  FProjectInfo->ActionClearPersistValues(actionID);
}
void TKWProject::ProjectInfoPropertySetPersistValue(const std::string& propSetName, const std::string& name,
                                                    const std::string& value) {
  FProjectInfo->PropertySetPersistValue(propSetName, name, value);
}
std::string TKWProject::ProjectInfoPropertySetRetrieveValue(const std::string& propSetName, const std::string& name) {
  return FProjectInfo->PropertySetRetrieveValue(propSetName, name);
}
void TKWProject::ProjectInfoPropertySetClearValues(const std::string& propSetName) {
  FProjectInfo->PropertySetClearValues(propSetName);
}
bool TKWProject::ProjectInfoPropertySetSectionExists(const std::string& propSetName) {
  return FProjectInfo->PropertySetSectionExists(propSetName);
}
void TKWProject::ProjectInfoPropertySetGetNames(const std::string& propSetName, TStringList& names) {
  FProjectInfo->PropertySetGetNames(propSetName, names);
}
void TKWProject::ProjectInfoApplyProjectProperties(TDateTime lastBuildStart, TDateTime lastBuildRun, bool lastBuildState,
                                                   int lastBuildID) {
  FProjectInfo->ApplyProjectProperties(FProjectAuthor, FProjectNotes, lastBuildStart, lastBuildRun, lastBuildState, lastBuildID);
}
void TKWProject::SaveProjectInfo() { FProjectInfo->Save(); }
void TKWProject::LoadProjectInfo(bool attemptToUpgrade) { FProjectInfo->Load(attemptToUpgrade); }
std::string TKWProject::GetProjectInfoFilename() const { return FProjectInfo->GetProjectInfoFilename(); }

} // namespace Orvel

namespace Orvel::Project {

namespace {

// Expressions name a project's property sets and file sets directly ('%Sources.Count%'); a
// proxy's list holds its own objects and then the root's it does not hide.
void AddPropertySetMembers(IRootDescriptor& root, const std::shared_ptr<IKWProject>& project) {
  std::vector<std::shared_ptr<IPropertySet>> sets;
  AppendProjectObjectsOf<IPropertySet>(project->GetProjectObjectList(), "PropertySetObject", sets);
  std::vector<std::pair<std::string, std::shared_ptr<IPropertySet>>> named;
  for (const auto& set : sets) named.emplace_back(set->Get_Name(), set);
  RegisterPropertySetDescriptors(root, named);
}

void AddFileSetMembers(IRootDescriptor& root, const std::shared_ptr<IKWProject>& project) {
  auto api = project->GetFileSetAPI();
  auto list = api ? api->GetFileSetList() : nullptr;
  std::vector<std::pair<std::string, std::shared_ptr<IKWFileSet>>> named;
  for (int i = 0; list && i < list->GetCount(); ++i) {
    auto set = list->GetFileSet(i);
    named.emplace_back(set->Get_Name(), set);
  }
  RegisterFileSetDescriptors(root, named);
}

} // namespace

void RegisterTypes() {
  TStartupTrace::Record("Orvel.Core.Project.RegisterTypes");
  TSerializationRegistry::RegisterClass(&TKWProject::StaticClassInfo());
  TSerializationRegistry::RegisterClass(&TKWProjectGlobalScript::StaticClassInfo());
  TCoreIoCRegister::RegisterType<IKWProject, TKWProject>();
  TRootDescriptorFactory::RegisterMemberProvider(10, AddPropertySetMembers);
  TRootDescriptorFactory::RegisterMemberProvider(20, AddFileSetMembers);
}

} // namespace Orvel::Project
