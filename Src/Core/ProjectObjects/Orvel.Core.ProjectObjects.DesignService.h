#pragma once
// The design-time view of one project's objects, for a host that shows a project; the host
// installs it with SetKWProjectObjectDesignServices.
#include <memory>
#include <string>
#include <vector>

#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.Interfaces.h"
#include "Core/Scripting/Orvel.Core.Scripting.DispatchBase.h"

namespace Orvel {

class TKWProjectObjectDesignServiceImpl : public TKWInterfacedDispatchWrapper,
                                          public virtual IProjectObjectDesignService,
                                          public virtual IKWProjectObjectServiceImpl {
  ORVEL_CLASS(TKWProjectObjectDesignServiceImpl, TKWInterfacedDispatchWrapper)
public:
  explicit TKWProjectObjectDesignServiceImpl(std::shared_ptr<IKWProject> AProject);
  ~TKWProjectObjectDesignServiceImpl() override;

  // Through the project's project-object service; nothing without a project.
  std::shared_ptr<IProjectObject> GetRegisteredObject(const std::string& name, const std::string& category) override;
  // Exception "FProject is nil in TKWProjectObjectDesignServiceImpl.GetObjectList" without a project.
  std::shared_ptr<IProjectObjectList> GetObjectList(const std::string& category) override;
  void SetProject(const std::shared_ptr<IKWProject>& project) override;

protected:
  // "GetObjectList" 200, "GetRegisteredObject" 201.
  TDispID GetIDOfName(const std::string& name) override;
  bool InvokeMethodOrGet(TDispID id, Variant& result, int argCount, std::vector<Variant>& args) override;
  TDispMemberKind MemberKind(TDispID id) override;

private:
  std::shared_ptr<IKWProject> FProject;
};

} // namespace Orvel
