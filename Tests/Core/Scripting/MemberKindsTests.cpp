// The hand-written dispatch objects say what each of their identifiers is, so that an engine that
// cannot tell a call from a read (a JavaScript property access) calls the methods, reads the
// properties and passes the index of indexed ones.
#include <gtest/gtest.h>

#include "Core/Contracts/KW80CustomActionInterfaces_TLB.h"
#include "Core/FileSets/Orvel.Core.FileSets.Service.h"
#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.DesignService.h"
#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.List.h"
#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.Service.h"
#include "Core/ProjectObjects/Orvel.Core.PropertySets.Custom.h"
#include "Core/ProjectObjects/Orvel.Core.PropertySets.Design.h"
#include "Core/ProjectObjects/Orvel.Core.PropertySets.List.h"
#include "Core/ProjectObjects/Orvel.Core.PropertySets.Service.h"
#include "Core/Scripting/Orvel.Core.TriggerFiles.h"

using namespace Orvel;

namespace {

constexpr auto M = TDispMemberKind::dmkMethod;
constexpr auto P = TDispMemberKind::dmkProperty;
constexpr auto I = TDispMemberKind::dmkIndexedProperty;

// Each row pairs an object with its member names and the kind expected for each. The kind belongs
// to the object and not to the name: FileName is a plain property of TKWTriggerFileInfo but an
// indexed one of TKWFileSetWrapperImpl. A member added to one of these objects needs an entry in
// its row to be checked.
TEST(MemberKindsTest, EveryMemberOfTheHandWrittenObjectsHasItsKind) {
  auto store = CoPropertyStoreImpl::Create();
  // Gives the store one property of its own, so that the wrapper built over it has a member that
  // comes from data. The table expects Shade to be a plain property next to the wrapper's fixed
  // members.
  std::dynamic_pointer_cast<IPropertyStoreBuilder>(store)->Add("Shade", 0, Variant("red"));
  // Only names and identifiers are asked: the objects need nothing behind them.
  const std::pair<std::shared_ptr<IDispatch>, std::vector<std::pair<std::string, TDispMemberKind>>> objects[] = {
      {std::make_shared<TKWTriggerFileInfo>("f", "v", "u", "a", "c"),
       {{"ToString", M}, {"FileName", P}, {"Version", P}, {"UserName", P}, {"Comment", P}, {"Action", P}}},
      {std::make_shared<TKWTriggerFiles>(), {{"Item", I}, {"Count", P}, {"ToString", M}, {"FileName", P}, {"TriggerName", P}}},
      {std::make_shared<TKWFileSetWrapperImpl>(nullptr),
       {{"Refresh", M}, {"ExpandedBaseDirectory", M}, {"GetFileListEx", M}, {"GetTotalSize", M}, {"GetFileList", M},
        {"OutputSeparatorType", P}, {"OutputQuoteType", P}, {"Name", P}, {"Count", P}, {"FileName", I}, {"IsEmpty", P}}},
      {MakeObject<TKWFileSetListImpl>(), {{"Count", P}, {"FindFileSetByName", M}, {"FileSets", I}}},
      {std::make_shared<TKWFileSetServiceImpl>(nullptr, nullptr, nullptr),
       {{"GetFileSetList", M}, {"GetFileSetByName", M}, {"GetFileSetByIndex", M}, {"GetFileSetIndex", M}}},
      {MakeObject<TKWPropertySetList>(), {{"Count", P}, {"FindPropertySetByName", M}, {"PropertySets", I}}},
      {std::make_shared<TKWPropertySetServiceImpl>(nullptr, nullptr),
       {{"GetPropertySetList", M}, {"GetPropertySetByName", M}, {"GetPropertySetIndex", M}, {"GetPropertySetByIndex", M}}},
      {MakeObject<TPropertySetDesignService>(), {{"GetPropertySetList", M}}},
      {std::make_shared<TKWCustomPropertySetDispatchWrapper>(store, "Colours"),
       {{"HasProperty", M}, {"GetPropertyAsString", M}, {"SetPropertyAsString", M}, {"GetPropertyList", M},
        {"TypeName", P}, {"Shade", P}}},
      {MakeObject<TKWProjectObjectList>(), {{"Count", P}, {"Get_Count", P}, {"FindObjectByName", M}, {"ProjectObjects", I}}},
      {std::make_shared<TKWProjectObjectServiceImpl>(nullptr, nullptr),
       {{"RegisterObject", M}, {"UnRegisterObject", M}, {"GetRegisteredObject", M}, {"IsDuplicateObject", M},
        {"AquireProjectObject", M}, {"ReleaseObject", M}}},
      {std::make_shared<TKWProjectObjectDesignServiceImpl>(nullptr), {{"GetObjectList", M}, {"GetRegisteredObject", M}}},
  };
  // Goes the way an engine goes: the name is turned into an identifier first, and the kind is then
  // asked by identifier alone.
  for (const auto& [object, members] : objects) {
    // Collects the identifiers this object gave out, for the check of unknown ones after the loop.
    std::vector<TDispID> taken;
    for (const auto& [name, kind] : members) {
      std::vector<TDispID> ids;
      // Must stop the test on failure, since the next lines read ids[0], which need not exist when
      // the name was not found.
      ASSERT_EQ(object->GetIDsOfNames({name}, ids), S_OK) << name;
      EXPECT_EQ(object->GetMemberKind(ids[0]), kind) << name;
      taken.push_back(ids[0]);
    }
    // An identifier the object never gave out is of no kind.
    for (TDispID id : {DISPID_UNKNOWN, 7777}) {
      // An object may number its members as it likes, so a probe that happens to be one of its
      // real identifiers is passed over instead of being reported as an error.
      if (std::find(taken.begin(), taken.end(), id) != taken.end()) continue;
      // The dispatch interface has no name to print, so the first member of the row, with the
      // identifier, tells which object failed.
      EXPECT_EQ(object->GetMemberKind(id), TDispMemberKind::dmkUnknown) << members.front().first << " " << id;
    }
  }
}

} // namespace
