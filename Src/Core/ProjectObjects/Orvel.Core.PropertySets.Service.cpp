/*
 * Answers list, name and index queries about a project's property sets, for C++ callers with
 * status codes and for scripts through dispatch ids. The list query covers the project's own
 * objects, while lookups by name and by index also take in the root project. The public queries
 * turn standard exceptions into status codes, and the script entry turns failed codes back into
 * exceptions. Two free functions collect and filter the sets, and they need no service instance.
 */
#include "Core/ProjectObjects/Orvel.Core.PropertySets.Service.h"

#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.Collect.h"
#include "Core/ProjectObjects/Orvel.Core.PropertySets.List.h"
#include "Core/Orvel.Core.IoC.Register.h"
#include "Core/Orvel.Core.IoC.h"
#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

namespace {
// The design service asks for its objects with the same text, so the two have to stay equal.
constexpr const char* kCategory = "PropertySetObject";

std::shared_ptr<IPropertySetList> NewList() {
  // A list type registered with the container takes precedence; the direct creation below serves
  // callers that run before any registration.
  if (TCoreIoCRegister::IsRegistered<IPropertySetList>()) return TCoreIoC::Resolve<IPropertySetList>();
  return MakeObject<TKWPropertySetList>();
}
} // namespace

void AppendPropertySets(const std::shared_ptr<IInterface>& objectList, std::vector<std::shared_ptr<IPropertySet>>& sets) {
  AppendProjectObjectsOf<IPropertySet>(objectList, kCategory, sets);
}

std::shared_ptr<IPropertySetList> PropertySetListOfKinds(const std::vector<std::shared_ptr<IPropertySet>>& sets,
                                                         const std::string& typeNames) {
  auto list = NewList();
  auto adder = Supports<IKWPropertySetListPrivate>(list);
  TStringList filter;
  // An empty text gives no filter entries, and then every set passes. The two quoted names from
  // GetWin32PropertySetsStrs give two entries, so sets of either kind pass, in their original
  // order.
  filter.SetCommaText(typeNames);
  for (const auto& set : sets)
    if (filter.Count() == 0 || filter.IndexOf(set->TypeName()) >= 0) adder->Add(set);
  return list;
}

ORVEL_DEFINE_CLASS(TKWPropertySetServiceImpl, b) { (void)b; }

TKWPropertySetServiceImpl::TKWPropertySetServiceImpl(std::shared_ptr<IKWProjectObjectListPrvIntf> objectList,
                                                     std::shared_ptr<IKWProject> rootProject)
    : FObjectList(std::move(objectList)), FRootProject(std::move(rootProject)) {}

TKWPropertySetServiceImpl::~TKWPropertySetServiceImpl() = default;

std::vector<std::shared_ptr<IPropertySet>> TKWPropertySetServiceImpl::CombinedList() const {
  // The list is built anew on each call. GetPropertySetIndex and GetPropertySetByIndex both use
  // it, so an index from one fits the other as long as the objects of the two projects do not
  // change in between.
  return ProjectAndRootObjectsOf<IPropertySet>(FObjectList, FRootProject, kCategory);
}

int32_t TKWPropertySetServiceImpl::GetPropertySetList(const std::string& typeNames, std::shared_ptr<IPropertySetList>& list) {
  try {
    std::vector<std::shared_ptr<IPropertySet>> own;
    // Only the project's own sets are taken, so positions in this list need not match the indexes
    // of the combined list.
    AppendPropertySets(FObjectList, own);
    list = PropertySetListOfKinds(own, typeNames);
    return S_OK;
  } catch (const std::exception& e) {
    return SafeCallException(e);
  }
}

int32_t TKWPropertySetServiceImpl::GetPropertySetByName(const std::string& name, std::shared_ptr<IPropertySet>& set) {
  try {
    // Cleared first, so a lookup that fails does not leave the caller with an earlier set.
    set.reset();
    std::shared_ptr<IProjectObject> object;
    if (FObjectList) FObjectList->GetObjectByName(name, kCategory, object);
    // The root project is asked only when the project itself has no such object, so a project's
    // own set hides one of the same name in the root.
    if (!object && FRootProject)
      if (auto service = FRootProject->GetProjectObjectService()) object = service->GetRegisteredObject(name, kCategory);
    // Finding nothing is not an error: the set is null and the status is still S_OK, so callers
    // have to test the pointer.
    set = Supports<IPropertySet>(object);
    return S_OK;
  } catch (const std::exception& e) {
    return SafeCallException(e);
  }
}

int32_t TKWPropertySetServiceImpl::GetPropertySetIndex(const std::string& name, int& index) {
  try {
    index = IndexOfProjectObject(CombinedList(), name);
    return S_OK;
  } catch (const std::exception& e) {
    return SafeCallException(e);
  }
}

int32_t TKWPropertySetServiceImpl::GetPropertySetByIndex(int index, std::shared_ptr<IPropertySet>& set) {
  try {
    set = ProjectObjectAt(CombinedList(), index);
    return S_OK;
  } catch (const std::exception& e) {
    return SafeCallException(e);
  }
}

TDispMemberKind TKWPropertySetServiceImpl::MemberKind(TDispID id) {
  return id >= 101 && id <= 104 ? TDispMemberKind::dmkMethod : TDispMemberKind::dmkUnknown;
}

TDispID TKWPropertySetServiceImpl::GetIDOfName(const std::string& name) {
  if (SameText(name, "GetPropertySetList")) return 101;
  if (SameText(name, "GetPropertySetByName")) return 102;
  if (SameText(name, "GetPropertySetIndex")) return 103;
  if (SameText(name, "GetPropertySetByIndex")) return 104;
  return DISPID_UNKNOWN;
}

bool TKWPropertySetServiceImpl::InvokeMethodOrGet(TDispID id, Variant& result, int argCount, std::vector<Variant>& args) {
  // All four methods take exactly one argument, so this one test also covers each use of args[0]
  // below. With the id limited to 101 to 104, the last branch can only mean 102 or 104.
  if (argCount != 1 || id < 101 || id > 104) return false;
  auto check = [](int32_t hr) {
    TErrorInfo info;
    // The description recorded for the failure is preferred; the general text is used only when
    // there is none.
    if (Failed(hr)) throw Exception(GetErrorInfo(info) ? info.Description : std::string("Property-set service call failed"));
  };
  if (id == 101) {
    std::shared_ptr<IPropertySetList> list;
    check(GetPropertySetList(VarToStr(args[0]), list));
    result = Variant(std::shared_ptr<IInterface>(list));
  } else if (id == 103) {
    int index = -1;
    check(GetPropertySetIndex(VarToStr(args[0]), index));
    result = Variant(index);
  } else {
    std::shared_ptr<IPropertySet> set;
    // By name the argument is read as text, by index as an integer.
    check(id == 102 ? GetPropertySetByName(VarToStr(args[0]), set) : GetPropertySetByIndex(args[0].AsInteger(), set));
    result = Variant(std::shared_ptr<IInterface>(set));
  }
  return true;
}

} // namespace Orvel
