#pragma once
// The project-object service: how actions and scripts register, find and take turns on a
// project's objects. A proxy's service falls back on its root project's service for objects
// defined there.
#include <memory>
#include <string>
#include <vector>

#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.Interfaces.h"
#include "Core/Scripting/Orvel.Core.Scripting.DispatchBase.h"

namespace Orvel {

class TKWProjectObjectServiceImpl : public TKWInterfacedDispatchWrapper, public virtual IProjectObjectService {
  ORVEL_CLASS(TKWProjectObjectServiceImpl, TKWInterfacedDispatchWrapper)
public:
  TKWProjectObjectServiceImpl(std::shared_ptr<IKWProjectObjectListPrvIntf> AProjectObjectList,
                              std::shared_ptr<IKWProject> ARootProject);
  ~TKWProjectObjectServiceImpl() override;

  void RegisterObject(const std::shared_ptr<IProjectObject>& object) override;
  void UnRegisterObject(const std::shared_ptr<IProjectObject>& object) override;
  // The own list's object, else the root project's.
  std::shared_ptr<IProjectObject> GetRegisteredObject(const std::string& name, const std::string& category) override;
  // The own list only.
  bool IsDuplicateObject(const std::string& name, const std::string& category) override;
  std::shared_ptr<IProjectObject> AquireProjectObject(const std::string& name, const std::string& category) override;
  // Releases in the own list, or, when that held nothing for the caller, through the root project.
  void ReleaseObject(const std::shared_ptr<IProjectObject>& object) override;

protected:
  // 201 "RegisterObject" … 206 "ReleaseObject"; object arguments must be project objects.
  TDispID GetIDOfName(const std::string& name) override;
  bool InvokeMethodOrGet(TDispID id, Variant& result, int argCount, std::vector<Variant>& args) override;
  TDispMemberKind MemberKind(TDispID id) override;

private:
  std::shared_ptr<IProjectObjectService> RootService() const;

  std::shared_ptr<IKWProjectObjectListPrvIntf> FProjObjList;
  std::shared_ptr<IKWProject> FRootProject;
};

} // namespace Orvel
