#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.Service.h"

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

namespace {

const char* const kMembers[] = {"RegisterObject",      "UnRegisterObject",    "GetRegisteredObject",
                                "IsDuplicateObject",   "AquireProjectObject", "ReleaseObject"};

std::shared_ptr<IProjectObject> ObjectArgument(const Variant& v) {
  return v.IsInterface() ? std::dynamic_pointer_cast<IProjectObject>(v.AsInterface()) : nullptr;
}

} // namespace

ORVEL_DEFINE_CLASS(TKWProjectObjectServiceImpl, b) { (void)b; }

TKWProjectObjectServiceImpl::TKWProjectObjectServiceImpl(std::shared_ptr<IKWProjectObjectListPrvIntf> AProjectObjectList,
                                                         std::shared_ptr<IKWProject> ARootProject)
    : FProjObjList(std::move(AProjectObjectList)), FRootProject(std::move(ARootProject)) {}

TKWProjectObjectServiceImpl::~TKWProjectObjectServiceImpl() = default;

std::shared_ptr<IProjectObjectService> TKWProjectObjectServiceImpl::RootService() const {
  return FRootProject ? FRootProject->GetProjectObjectService() : nullptr;
}

void TKWProjectObjectServiceImpl::RegisterObject(const std::shared_ptr<IProjectObject>& object) { FProjObjList->AddObject(object); }

void TKWProjectObjectServiceImpl::UnRegisterObject(const std::shared_ptr<IProjectObject>& object) {
  if (object) FProjObjList->DeleteObject(object->Get_Name(), object->Get_Category());
}

std::shared_ptr<IProjectObject> TKWProjectObjectServiceImpl::GetRegisteredObject(const std::string& name, const std::string& category) {
  std::shared_ptr<IProjectObject> object;
  FProjObjList->GetObjectByName(name, category, object);
  if (!object)
    if (auto root = RootService()) object = root->GetRegisteredObject(name, category);
  return object;
}

bool TKWProjectObjectServiceImpl::IsDuplicateObject(const std::string& name, const std::string& category) {
  return FProjObjList->IsDuplicateObject(name, category);
}

std::shared_ptr<IProjectObject> TKWProjectObjectServiceImpl::AquireProjectObject(const std::string& name, const std::string& category) {
  std::shared_ptr<IProjectObject> object = FProjObjList->AquireObject(name, category);
  if (!object)
    if (auto root = RootService()) object = root->AquireProjectObject(name, category);
  return object;
}

void TKWProjectObjectServiceImpl::ReleaseObject(const std::shared_ptr<IProjectObject>& object) {
  // Releasing in both lists would give up two holds for one acquisition when an object is
  // listed in both: the root is asked only when the own list released nothing.
  if (FProjObjList->ReleaseObject(object)) return;
  if (auto root = RootService()) root->ReleaseObject(object);
}

TDispMemberKind TKWProjectObjectServiceImpl::MemberKind(TDispID id) {
  return id >= 201 && id <= 206 ? TDispMemberKind::dmkMethod : TDispMemberKind::dmkUnknown;
}

TDispID TKWProjectObjectServiceImpl::GetIDOfName(const std::string& name) {
  for (int i = 0; i < 6; ++i)
    if (SameText(name, kMembers[i])) return 201 + i;
  return DISPID_UNKNOWN;
}

bool TKWProjectObjectServiceImpl::InvokeMethodOrGet(TDispID id, Variant& result, int argCount, std::vector<Variant>& args) {
  switch (id) {
  case 201:
  case 202:
  case 206: {
    if (argCount != 1) return false;
    auto object = ObjectArgument(args[0]);
    if (!object) return false;
    if (id == 201) RegisterObject(object);
    else if (id == 202) UnRegisterObject(object);
    else ReleaseObject(object);
    return true;
  }
  case 203:
  case 205: {
    if (argCount != 2) return false;
    std::string name = VarToStr(args[0]), category = VarToStr(args[1]);
    auto object = id == 203 ? GetRegisteredObject(name, category) : AquireProjectObject(name, category);
    result = Variant(std::shared_ptr<IInterface>(object));
    return true;
  }
  case 204:
    if (argCount != 2) return false;
    result = Variant(IsDuplicateObject(VarToStr(args[0]), VarToStr(args[1])));
    return true;
  default:
    return false;
  }
}

} // namespace Orvel
