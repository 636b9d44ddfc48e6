#include "Core/Project/Orvel.Core.Project.Proxy.h"

#include "Core/Contracts/Orvel.Core.FileSets.Interfaces.h"
#include "Core/FileSets/Orvel.Core.FileSets.Service.h"
#include "Core/Project/Orvel.Core.Project.h"
#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.List.h"
#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.Service.h"
#include "Core/ProjectObjects/Orvel.Core.PropertySets.Service.h"

namespace Orvel {

TProjectProxy::TProjectProxy(std::shared_ptr<IKWProject> project) : FProject(std::move(project)) {
  if (!FProject) throw Exception("A project proxy needs a project.");
}

void TProjectProxy::Init() {
  FProjObjList = MakeObject<TKWProjectObjectList>();
  FProjectObjectService = std::make_shared<TKWProjectObjectServiceImpl>(FProjObjList, FProject);
  FPropertySetService = std::make_shared<TKWPropertySetServiceImpl>(FProjObjList, FProject);
  FFileSetService = std::make_shared<TKWFileSetServiceImpl>(FProjObjList, FProject, FProjectObjectService);
}

std::shared_ptr<TProjectProxy> TProjectProxy::CreateProxy(const std::shared_ptr<IKWProject>& project) {
  return MakeObject<TProjectProxy>(project);
}

TProjectProxy::~TProjectProxy() {
  FFileSetService.reset();
  FPropertySetService.reset();
  FProjectObjectService.reset();
  FProject.reset();
  FProjObjList.reset();
}

std::shared_ptr<IKWProjectObjectListPrvIntf> TProjectProxy::GetProjObjListPriv() { return FProjObjList; }

std::shared_ptr<IProjectObjectList> TProjectProxy::GetProjectObjectList() {
  auto merged = MakeObject<TKWProjectObjectList>();
  const int own = FProjObjList->Get_Count();
  for (int i = 0; i < own; ++i) merged->AddObject(FProjObjList->ProjectObjects(i));
  if (auto rootList = FProject->GetProjectObjectList()) {
    const int count = rootList->Get_Count();
    for (int i = 0; i < count; ++i) {
      auto object = rootList->ProjectObjects(i);
      if (!object) continue;
      std::shared_ptr<IProjectObject> hidden;
      // AddObject keeps the first of one name and category, so the proxy's object wins.
      if (merged->GetObjectByName(object->Get_Name(), object->Get_Category(), hidden) < 0) merged->AddObject(object);
    }
  }
  return merged;
}

void TProjectProxy::ResetProjectObjects() {
  FProject->ResetProjectObjects();
  FProjObjList->ResetObjects();
}

std::shared_ptr<IKWFileSetList> TProjectProxy::GetFileSetList() { return FileSetListOf(GetProjectObjectList()); }

std::shared_ptr<IKWFileSet> TProjectProxy::GetFileSetByName(const std::string& name) {
  std::shared_ptr<IProjectObject> object;
  FProjObjList->GetObjectByName(name, "FileSetObject", object);
  if (auto fileSet = Supports<IKWFileSet>(object)) return fileSet;
  auto api = FProject->GetFileSetAPI();
  return api ? api->GetFileSetByName(name) : nullptr;
}

int TProjectProxy::GetFileSetIndex(const std::string& name) {
  auto merged = GetProjectObjectList();
  const int index = FileSetIndexIn(merged, name);
  if (index >= 0) return index;
  auto api = FProject->GetFileSetAPI();
  const int rootIndex = api ? api->GetFileSetIndex(name) : -1;
  return rootIndex < 0 ? -1 : rootIndex + merged->Get_Count();
}

std::shared_ptr<IKWFileSet> TProjectProxy::GetFileSetByIndex(int index) {
  auto merged = GetProjectObjectList();
  const int count = merged->Get_Count();
  if (index >= 0 && index < count) return FileSetAt(merged, index);
  auto api = FProject->GetFileSetAPI();
  return api ? api->GetFileSetByIndex(index - count) : nullptr;
}

} // namespace Orvel
