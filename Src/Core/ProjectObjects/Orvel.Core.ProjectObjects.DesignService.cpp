#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.DesignService.h"

#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.List.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TKWProjectObjectDesignServiceImpl, b) { (void)b; }

TKWProjectObjectDesignServiceImpl::TKWProjectObjectDesignServiceImpl(std::shared_ptr<IKWProject> AProject)
    : FProject(std::move(AProject)) {}

TKWProjectObjectDesignServiceImpl::~TKWProjectObjectDesignServiceImpl() = default;

std::shared_ptr<IProjectObject> TKWProjectObjectDesignServiceImpl::GetRegisteredObject(const std::string& name,
                                                                                       const std::string& category) {
  auto service = FProject ? FProject->GetProjectObjectService() : nullptr;
  return service ? service->GetRegisteredObject(name, category) : nullptr;
}

std::shared_ptr<IProjectObjectList> TKWProjectObjectDesignServiceImpl::GetObjectList(const std::string& category) {
  if (!FProject) throw Exception("FProject is nil in TKWProjectObjectDesignServiceImpl.GetObjectList");
  auto list = MakeObject<TKWProjectObjectList>();
  auto owner = Supports<IGetProjectObjListPriv>(FProject);
  auto source = owner ? Supports<IProjectObjectList>(owner->GetProjObjListPriv()) : nullptr;
  if (source) {
    int count = source->Get_Count();
    for (int i = 0; i < count; ++i) {
      auto object = source->ProjectObjects(i);
      if (SameText(object->Get_Category(), category)) list->AddObject(object);
    }
  }
  return list;
}

void TKWProjectObjectDesignServiceImpl::SetProject(const std::shared_ptr<IKWProject>& project) { FProject = project; }

TDispMemberKind TKWProjectObjectDesignServiceImpl::MemberKind(TDispID id) {
  return id == 200 || id == 201 ? TDispMemberKind::dmkMethod : TDispMemberKind::dmkUnknown;
}

TDispID TKWProjectObjectDesignServiceImpl::GetIDOfName(const std::string& name) {
  if (SameText(name, "GetObjectList")) return 200;
  if (SameText(name, "GetRegisteredObject")) return 201;
  return DISPID_UNKNOWN;
}

bool TKWProjectObjectDesignServiceImpl::InvokeMethodOrGet(TDispID id, Variant& result, int argCount, std::vector<Variant>& args) {
  if (id == 200 && argCount == 1) {
    result = Variant(std::shared_ptr<IInterface>(GetObjectList(VarToStr(args[0]))));
    return true;
  }
  if (id == 201 && argCount == 2) {
    result = Variant(std::shared_ptr<IInterface>(GetRegisteredObject(VarToStr(args[0]), VarToStr(args[1]))));
    return true;
  }
  return false;
}

} // namespace Orvel
