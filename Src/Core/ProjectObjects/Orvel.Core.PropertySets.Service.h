#pragma once
// A project's property-set service: its sets by name or position, for custom actions and
// scripts. A project proxy's service also sees the sets of the project it stands for.
#include <memory>
#include <string>
#include <vector>

#include "Core/Contracts/KW80CustomActionInterfaces_TLB.h"
#include "Core/Contracts/Orvel.Core.Interfaces.h"
#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.Interfaces.h"
#include "Core/Scripting/Orvel.Core.Scripting.DispatchBase.h"

namespace Orvel {

class TKWPropertySetServiceImpl : public TKWInterfacedDispatchWrapper, public virtual IPropertySetService {
  ORVEL_CLASS(TKWPropertySetServiceImpl, TKWInterfacedDispatchWrapper)
public:
  TKWPropertySetServiceImpl(std::shared_ptr<IKWProjectObjectListPrvIntf> objectList, std::shared_ptr<IKWProject> rootProject);
  ~TKWPropertySetServiceImpl() override;

  int32_t GetPropertySetList(const std::string& typeNames, std::shared_ptr<IPropertySetList>& list) override;
  int32_t GetPropertySetByName(const std::string& name, std::shared_ptr<IPropertySet>& set) override;
  int32_t GetPropertySetIndex(const std::string& name, int& index) override;
  int32_t GetPropertySetByIndex(int index, std::shared_ptr<IPropertySet>& set) override;

  // Scripts: GetPropertySetList 101, GetPropertySetByName 102, GetPropertySetIndex 103,
  // GetPropertySetByIndex 104.
  TDispID GetIDOfName(const std::string& name) override;
  bool InvokeMethodOrGet(TDispID id, Variant& result, int argCount, std::vector<Variant>& args) override;
  TDispMemberKind MemberKind(TDispID id) override;

private:
  // The project's own sets in list order, then the root project's.
  std::vector<std::shared_ptr<IPropertySet>> CombinedList() const;

  std::shared_ptr<IKWProjectObjectListPrvIntf> FObjectList;
  std::shared_ptr<IKWProject> FRootProject;
};

// The property sets among a project-object list's objects, in order.
void AppendPropertySets(const std::shared_ptr<IInterface>& objectList, std::vector<std::shared_ptr<IPropertySet>>& sets);
// A new list of the sets whose type name is among `typeNames` (comma text; empty: all).
std::shared_ptr<IPropertySetList> PropertySetListOfKinds(const std::vector<std::shared_ptr<IPropertySet>>& sets,
                                                         const std::string& typeNames);

} // namespace Orvel
