/*
 * Exercises property sets from creation to lookup: the built-in version kinds, a user-defined kind
 * with typed entries, the design-time list of a project's sets, and the run-time service that
 * finds sets by name or position. The fixture releases the singletons and registers the types anew
 * around each test, and the tests then create sets through the type registry by type name. For the
 * list and service tests the sets are named and added to project lists, whose order decides the
 * positions expected later. The design-service test also installs a global service and clears it
 * again at its end.
 */
#include <gtest/gtest.h>

#include "Core/CustomActions/Orvel.Core.Actions.Custom.Types.h"
#include "Core/Orvel.Core.IoC.h"
#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.DesignService.h"
#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.List.h"
#include "Core/ProjectObjects/Orvel.Core.PropertySets.Custom.h"
#include "Core/ProjectObjects/Orvel.Core.PropertySets.Design.h"
#include "Core/ProjectObjects/Orvel.Core.PropertySets.Service.h"
#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.Service.h"
#include "Support/TestProject.h"
#include "Core/ProjectObjects/Orvel.Core.PropertySets.Registry.h"
#include "Core/ProjectObjects/Orvel.VersionInfo.h"

using namespace Orvel;

namespace {

// Records each written property as one line of name, type and value, in call order, so that a
// single vector comparison checks all four. An integer Count of 7 becomes "Count:ptInteger=7".
struct TCollectingWriter : ICustomPropertyWriter {
  std::vector<std::string> Lines;
  void WriteProperty(const std::string& name, TCustomPropType type, const std::string& value) override {
    Lines.push_back(name + ":" + EnumName(type) + "=" + value);
  }
};

class PropertySetTest : public testing::Test {
protected:
  void SetUp() override {
    // Releasing comes before registering, so the registrations below go into a fresh container
    // whatever ran earlier in the process. Doing it after them would throw them away.
    TCoreIoC::ReleaseSingletons();
    PropertySets::Registry::RegisterTypes();
    PropertySets::Registry::RegisterPropertySetTypes();
  }
  void TearDown() override { TCoreIoC::ReleaseSingletons(); }
};

} // namespace

TEST_F(PropertySetTest, VersionKindsTheirTextsAndLinks) {
  auto registry = TPropertySetServices::TypeRegistry();
  TStringList names;
  registry->GetTypeNames(names);
  // The vectors are compared element by element, so the order of the names counts too, and it is
  // not alphabetical.
  EXPECT_EQ(names.ToVector(), (std::vector<std::string>{"Win32 Version Numbers", "Win32 Version Info", ".Net Assembly Numbers",
                                                         ".Net Assembly Info"}));
  // Type names are found without regard to case: this spelling gives the kind listed as "Win32
  // Version Numbers".
  auto win = registry->CreatePropertySet("win32 version numbers");
  ASSERT_TRUE(win);
  EXPECT_EQ(win->ToString(), "0.0.0.0");
  // The numbers are set in the order the text joins them. Only the first pair is spelled out as
  // std::pair, because the braced list deduces its element type from it and the others convert to
  // that type.
  for (auto [n, v] : {std::pair{"MajorVersion", "1"}, {"MinorVersion", "2"}, {"ReleaseVersion", "3"}, {"BuildVersion", "4"}})
    win->SetPropertyAsString(n, v, true);
  EXPECT_EQ(win->ToString(), "1.2.3.4");
  // True asks for the short list, sorted by name: the four numbers and Name. False brings the
  // linking properties such as LinkProductVersion as well.
  EXPECT_EQ(win->GetPropertyListEx(true), "BuildVersion,MajorVersion,MinorVersion,Name,ReleaseVersion");
  EXPECT_NE(win->GetPropertyListEx(false).find("LinkProductVersion"), std::string::npos);
  std::string type;
  EXPECT_TRUE(win->CanAcceptValue("MajorVersion", "12", type));
  // The refusal also fills the out parameter: after "1.5" is turned down for MajorVersion, type
  // holds "Integer", the type that was expected.
  EXPECT_FALSE(win->CanAcceptValue("MajorVersion", "1.5", type));
  EXPECT_EQ(type, "Integer");
  EXPECT_TRUE(win->CanAcceptValue("LinkProductVersion", "", type));

  auto net = registry->CreatePropertySet(".Net Assembly Numbers");
  // The .Net kind orders its parts differently: the build number is third and the revision fourth,
  // where the Win32 kind has release and build.
  for (auto [n, v] : {std::pair{"MajorVersion", "1"}, {"MinorVersion", "2"}, {"BuildVersion", "3"}, {"RevisionVersion", "4"}})
    net->SetPropertyAsString(n, v, true);
  EXPECT_EQ(net->ToString(), "1.2.3.4");
  // FileBuildVersion was not set by the test; it reads 3 because the file version follows the
  // assembly version while the two are linked.
  EXPECT_EQ(net->GetPropertyAsString("FileBuildVersion", true), "3");
  // Switching the link off keeps the file numbers as they are: BuildVersion then goes to 7, but
  // FileBuildVersion still reads 3.
  net->SetPropertyAsString("LinkFileVersion", "False", true);
  net->SetPropertyAsString("BuildVersion", "7", true);
  EXPECT_EQ(net->GetPropertyAsString("FileBuildVersion", true), "3");

  auto info = registry->CreatePropertySet("Win32 Version Info");
  info->SetPropertyAsString("MajorVersion", "5", true);
  EXPECT_EQ(info->GetPropertyAsString("ProductVersion", true), "5.0.0.0");
  // Without the link the property gives its own text, and none has been set, hence the empty
  // result.
  info->SetPropertyAsString("LinkProductVersion", "False", true);
  EXPECT_EQ(info->GetPropertyAsString("ProductVersion", true), "");
  EXPECT_EQ(info->GetPropertyAlias("filetypedll"), "DLL");

  // Excluded and unknown names.
  info->Get_ExcludedProperties()->Add("CompanyName");
  EXPECT_FALSE(info->HasProperty("CompanyName"));
  // The exception is caught by hand because its message is compared too. Passing false does not
  // silence the error here: an excluded property throws either way.
  try {
    info->GetPropertyAsString("CompanyName", false);
    FAIL();
  } catch (const EPropertySetException& e) {
    EXPECT_EQ(e.Message(), "Property CompanyName is excluded from this property set.");
  }
  // For a name the set does not know, the flag decides: false gives an empty text, true throws.
  EXPECT_EQ(info->GetPropertyAsString("Nope", false), "");
  EXPECT_THROW(info->GetPropertyAsString("Nope", true), EPropertySetException);

  // The version reader reads a version set through the same interface.
  TVersionInfoContainer vi;
  TVersionInfo::LoadFromPropertySet(*win, vi);
  EXPECT_EQ(vi.GetFileVersion(), "1.2.3.4");
}

TEST_F(PropertySetTest, CustomSetsRoundTripTheirTypedValues) {
  auto def = MakeObject<TKWUserPropertySetDef>();
  def->SetTypeName("My Version.Set");
  for (auto [name, value, type] : {std::tuple{"Count", "3", TCustomPropertyType::ptInteger},
                                   std::tuple{"Flag", "True", TCustomPropertyType::ptBoolean},
                                   std::tuple{"Label", "x", TCustomPropertyType::ptString}}) {
    // AddProperty hands the new entry back through p, and the default is given to it afterwards.
    // Sets created from this definition start with these values.
    TPropertyDefPtr p;
    def->AddProperty(name, type, false, p);
    p->SetDefaultValue(value);
  }
  auto registry = TPropertySetServices::TypeRegistry();
  // Has to come before the set is created: it makes the type name known to the registry and also
  // registers a serialization name.
  registry->RegisterCustomPropertySetType(def);
  // The blank, the dot and the capitals of "My Version.Set" drop out of the serialization name,
  // which leads to the class used for custom sets.
  EXPECT_EQ(TSerializationRegistry::FindClass("propertyset.myversionset"), &TKWCustomPropertySetObject::StaticClassInfo());

  auto set = registry->CreatePropertySet("my version.set");
  ASSERT_TRUE(set);
  EXPECT_EQ(set->TypeName(), "My Version.Set");
  EXPECT_EQ(set->GetPropertyList(), "Count,Flag,Label");
  EXPECT_EQ(set->GetPropertyAsString("Count", true), "3");
  std::string type;
  EXPECT_FALSE(set->CanAcceptValue("Count", "abc", type));
  set->SetPropertyAsString("Count", "7", true);
  EXPECT_THROW(set->SetPropertyAsString("Missing", "1", true), EPropertySetException);

  // A plain pointer into the object that set owns, so it may be used only while set is alive.
  auto* impl = dynamic_cast<TKWCustomPropertySetObject*>(set.get());
  ASSERT_NE(impl, nullptr);
  impl->SetName("PS");
  EXPECT_EQ(GetSerializeName(*impl), "propertyset.myversionset");
  TCollectingWriter writer;
  impl->WriteProperties(writer);
  // Count shows the 7 assigned above and not its default 3. Flag is declared as ptBoolean but is
  // written with the type ptString, so only the integer keeps its own type here.
  EXPECT_EQ(writer.Lines, (std::vector<std::string>{"Count:ptInteger=7", "Flag:ptString=True", "Label:ptString=x"}));

  // A reader rebuilds the store from the type name and then takes the stored values.
  auto back = MakeObject<TKWCustomPropertySetObject>();
  // The type name must be read first, because it creates the entries that the next call stores
  // into. Label is not read at all and therefore keeps its default "x".
  ASSERT_TRUE(ReadStoredProperty(*back, "CustomPropertySetTypeName", "My Version.Set", nullptr));
  ASSERT_TRUE(ReadStoredProperty(*back, "Count", "7", nullptr));
  EXPECT_EQ(back->GetPropertyAsString("Count", true), "7");
  EXPECT_EQ(back->GetPropertyAsString("Label", true), "x");

  // Scripts see the entries as members.
  auto disp = std::dynamic_pointer_cast<IDispatch>(set->GetObject().AsInterface());
  ASSERT_TRUE(disp);
  std::vector<TDispID> ids;
  // A member is read in two steps: its name is turned into an ID, without regard to case, and the
  // ID is then invoked as a property get.
  ASSERT_EQ(disp->GetIDsOfNames({"label"}, ids), S_OK);
  std::vector<Variant> args;
  Variant result;
  ASSERT_EQ(DispatchInvoke(*disp, ids[0], DISPATCH_PROPERTYGET, args, &result, nullptr), S_OK);
  EXPECT_EQ(result.AsString(), "x");
}

namespace {

class TListProject : public KWTest::TListProject {
public:
  // Creates a set of the given kind, names it and adds it to the project's list. The kind must be
  // registered already, as the new set is used without a check.
  void AddSet(const char* name, const char* kind) {
    auto set = TPropertySetServices::TypeRegistry()->CreatePropertySet(kind);
    set->Set_Name(name);
    List->AddObject(set);
  }
};

} // namespace

TEST_F(PropertySetTest, DesignServiceListsTheProjectsSetsOfTheKindsAsked) {
  PropertySets::List::UnitInitialization();
  PropertySets::Design::RegisterTypes();
  auto service = PropertySetDesignService();
  ASSERT_TRUE(service);
  // The service answers with a list object even when no project is at hand, so callers can ask for
  // its count straight away.
  EXPECT_EQ(service->GetPropertySetList("")->Count(), 0) << "no design services: an empty list";

  auto project = MakeObject<TListProject>();
  auto registry = TPropertySetServices::TypeRegistry();
  // The order fixes the positions checked below: Win is 0, Net is 1 and Info is 2.
  const char* kinds[][2] = {{"Win", "Win32 Version Numbers"}, {"Net", ".Net Assembly Numbers"}, {"Info", "Win32 Version Info"}};
  for (auto& [name, kind] : kinds) {
    auto set = registry->CreatePropertySet(kind);
    set->Set_Name(name);
    project->List->AddObject(set);
  }
  SetKWProjectObjectDesignServices(MakeObject<TKWProjectObjectDesignServiceImpl>(project));
  // An empty filter asks for every kind. Names are then looked up without regard to case, an
  // unknown name gives null, and position 3 is one past the last of three sets and throws.
  auto all = service->GetPropertySetList("");
  ASSERT_EQ(all->Count(), 3);
  EXPECT_EQ(all->PropertySets(2)->Get_Name(), "Info");
  EXPECT_EQ(all->FindPropertySetByName("NET")->TypeName(), ".Net Assembly Numbers");
  EXPECT_FALSE(all->FindPropertySetByName("none"));
  EXPECT_THROW(all->PropertySets(3), EListError);
  // Filtering closes the gaps: with Net left out, Info moves from position 2 to position 1.
  auto win32 = service->GetPropertySetList(GetWin32PropertySetsStrs());
  ASSERT_EQ(win32->Count(), 2);
  EXPECT_EQ(win32->PropertySets(0)->Get_Name(), "Win");
  EXPECT_EQ(win32->PropertySets(1)->Get_Name(), "Info");
  // The filter is comma text: a name with blanks is quoted, as the ready-made filters are.
  EXPECT_EQ(service->GetPropertySetList("\".net assembly numbers\"")->Count(), 1);
  // The design services are global, so they are taken away again and this test's project is not
  // offered to later code.
  SetKWProjectObjectDesignServices(nullptr);
}

TEST_F(PropertySetTest, ServiceFindsOwnSetsFirstThenTheRootProjects) {
  // Own exists in both the root project and the project's own list, but with different kinds, so
  // the type name of a result tells which of the two was found.
  auto root = MakeObject<TListProject>();
  root->AddSet("Shared", "Win32 Version Numbers");
  root->AddSet("Own", ".Net Assembly Numbers");
  auto own = MakeObject<TKWProjectObjectList>();
  for (const char* name : {"Own", "Second"}) {
    auto set = TPropertySetServices::TypeRegistry()->CreatePropertySet("Win32 Version Info");
    set->Set_Name(name);
    own->AddObject(set);
  }
  auto service = MakeObject<TKWPropertySetServiceImpl>(own, root);

  std::shared_ptr<IPropertySet> set;
  ASSERT_EQ(service->GetPropertySetByName("own", set), S_OK);
  EXPECT_EQ(set->TypeName(), "Win32 Version Info") << "the project's own set comes first";
  ASSERT_EQ(service->GetPropertySetByName("Shared", set), S_OK);
  ASSERT_TRUE(set) << "the root project's set when the project has none";
  EXPECT_EQ(set->TypeName(), "Win32 Version Numbers");
  // A miss is no error: the call returns S_OK and clears set, which still held the Shared set.
  // Callers have to test the pointer, not only the result code.
  ASSERT_EQ(service->GetPropertySetByName("none", set), S_OK);
  EXPECT_FALSE(set);

  // Positions run over the project's own sets, then the root project's.
  struct Case {
    const char* name;
    int index;
    const char* found;
  };
  for (const Case& c : {Case{"OWN", 0, "Own"}, Case{"Second", 1, "Second"}, Case{"Shared", 2, "Shared"}, Case{"none", -1, "-"}}) {
    // Starts at a value no case expects, so a call that leaves index alone cannot pass. For "none"
    // it must become -1.
    int index = 99;
    ASSERT_EQ(service->GetPropertySetIndex(c.name, index), S_OK);
    EXPECT_EQ(index, c.index) << c.name;
    // The position just found is fed back in, so both calls must count alike. Position -1 again
    // gives S_OK with a null set, shown as "-".
    ASSERT_EQ(service->GetPropertySetByIndex(index, set), S_OK);
    EXPECT_EQ(set ? set->Get_Name() : std::string("-"), c.found) << c.name;
  }
  std::shared_ptr<IPropertySetList> list;
  ASSERT_EQ(service->GetPropertySetList("", list), S_OK);
  EXPECT_EQ(list->Count(), 2) << "lists hold only the project's own sets";
}
