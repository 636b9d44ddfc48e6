// The managed bridge: Wrap gives a managed wrapper built from the native class's description,
// whose members call back into the native object; the description lists the class's members.
#include "ClrTestSupport.h"

#include "Core/BuiltinActions/Orvel.Core.Actions.SetVariableAction.h"
#include "Core/Clr/Orvel.Core.CLRHost.DotNetWrapperFactory.h"

using namespace Orvel;
using namespace KWClrTest;

TEST(WrapperFactory, AWrapperReadsAndWritesTheDescribedPropertiesOfTheNativeObject) {
  KW_REQUIRE_CLR();
  auto action = MakeObject<TSetVariableAction>();
  action->SetDescription("wrapped");
  const Variant wrapper = WrapperFactory()->Wrap(action);
  auto managed = TClrBridge::ManagedOf(wrapper);
  ASSERT_TRUE(managed) << "a managed object comes back";
  EXPECT_EQ(VarToStr(TClrBridge::Invoke(managed, "ClassName", DISPATCH_PROPERTYGET, {})), "TSetVariableAction");
  EXPECT_EQ(VarToStr(TClrBridge::Invoke(managed, "Get", DISPATCH_METHOD, {Variant("description")})), "wrapped");
  TClrBridge::Invoke(managed, "Set", DISPATCH_METHOD, {Variant("Description"), Variant("renamed by .NET")});
  EXPECT_EQ(action->GetDescription(), "renamed by .NET");
  EXPECT_THROW(TClrBridge::Invoke(managed, "Get", DISPATCH_METHOD, {Variant("NoSuchMember")}), ECLRException)
      << "only what the description lists";
}

TEST(WrapperFactory, TheDescriptionListsTheClassesMembers) {
  Setting(); // the core, whose class-information cache describes the class
  auto info = GetNativeClassInfo(&TSetVariableAction::StaticClassInfo());
  ASSERT_TRUE(info);
  EXPECT_EQ(info->Get_ClassName(), "TSetVariableAction");
  std::vector<std::string> names;
  for (int i = 0; i < info->Get_Properties()->Get_Count(); ++i)
    names.push_back(VarToStr(DispatchGet(*info->Get_Properties()->GetItem(i), "Name")));
  EXPECT_NE(std::find(names.begin(), names.end(), "Description"), names.end());
  EXPECT_EQ(NativeClassOf(NativeClassRef(&TSetVariableAction::StaticClassInfo())), &TSetVariableAction::StaticClassInfo());
  EXPECT_EQ(NativeClassOf(0), nullptr);
  EXPECT_THROW(info->Get_Methods()->GetItem(info->Get_Methods()->Get_Count()), EListError);
}
