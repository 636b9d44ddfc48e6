/*
 * Covers XML objects as members of a project: what the base object keeps and stores, how classes
 * are registered under a type name, and how the design service lists a project's objects filtered
 * by those names. Small classes declared here supply a second type, a class competing for a taken
 * name and an object that only shares the category. The core and the base type are registered once
 * for the suite, while the global design services are removed after each test. The listing test
 * connects the parts: objects go into a small project through its service, and the installed
 * design service reads them back.
 */
#include <gtest/gtest.h>

#include "Core/Orvel.Core.Init.h"
#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.DesignService.h"
#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.List.h"
#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.Service.h"
#include "Core/ProjectObjects/Orvel.Core.XMLObject.Interfaces.h"
#include "Core/Utils/Orvel.Core.Utils.XML.h"

using namespace Orvel;

namespace {

// An XML-object type of a package.
class TReportXMLObject : public TKWXMLObject {
  ORVEL_CLASS(TReportXMLObject, TKWXMLObject)
};
// Another class that claims the base's type name.
class TImpostorXMLObject : public TKWXMLObject {
  ORVEL_CLASS(TImpostorXMLObject, TKWXMLObject)
};

// Reports the XML-object category without being derived from TKWXMLObject, so a listing that went
// by the category alone would include it.
class TPlainObject : public TWeakReferencedObject, public virtual IProjectObject {
public:
  std::string Get_Category() override { return "XMLObject"; }
  std::string Get_Name() override { return "plain"; }
  void Set_Name(const std::string&) override {}
  void Reset() override {}
};

// The least a project needs for the design service: an object service and a private list that both
// work on the same List.
class TXmlProject : public TWeakReferencedObject, public virtual IKWProject, public virtual IGetProjectObjListPriv {
public:
  TXmlProject() : List(MakeObject<TKWProjectObjectList>()), Service(std::make_shared<TKWProjectObjectServiceImpl>(List, nullptr)) {}
  std::string GetName() const override { return "xml"; }
  void SetName(const std::string&) override {}
  std::string GetFileName() const override { return {}; }
  std::shared_ptr<IVariableNameSpace> GetVariables() override { return nullptr; }
  TCryptoAlgorithm GetCryptoAlgorithm() const override { return TCryptoAlgorithm::Blowfish; }
  void SetCryptoAlgorithm(TCryptoAlgorithm) override {}
  std::shared_ptr<IProjectObjectService> GetProjectObjectService() override { return Service; }
  std::shared_ptr<IKWProjectObjectListPrvIntf> GetProjObjListPriv() override { return List; }
  // Declared before Service because members are built in this order and the constructor passes
  // List on. The other way round, the service would be handed a pointer that has not been
  // constructed yet.
  std::shared_ptr<TKWProjectObjectList> List;
  std::shared_ptr<TKWProjectObjectServiceImpl> Service;
};

template <class T>
std::shared_ptr<T> XmlObject(const std::string& name) {
  auto object = MakeObject<T>();
  object->SetName(name);
  return object;
}

class XMLObjectTest : public testing::Test {
protected:
  static void SetUpTestSuite() {
    // Runs once for the suite, and nothing here unregisters a class between the tests.
    // Expectations about the class registry therefore have to hold on top of these registrations.
    InitializeCoreUnits();
    XMLObject::Interfaces::RegisterXMLObjectTypes();
  }
  // Runs after each test, even one that stopped at a failed ASSERT, so the next test starts
  // without design services.
  void TearDown() override { SetKWProjectObjectDesignServices(nullptr); }
};

} // namespace

// The attribute supplies the type name that TypeName returns and that filters match.
ORVEL_DEFINE_CLASS(TReportXMLObject, b) { b.ClassAttr<XMLObjectTypeNameAttribute>("ReportXMLObject"); }
// No type-name attribute is set, so the class goes by the inherited "BaseXMLObject". The cast only
// marks b as used.
ORVEL_DEFINE_CLASS(TImpostorXMLObject, b) { (void)b; }

TEST_F(XMLObjectTest, TheBaseObjectAndItsStoredForm) {
  auto object = XmlObject<TKWXMLObject>("Doc1");
  EXPECT_EQ(object->Get_Category(), "XMLObject");
  EXPECT_EQ(object->TypeName(), "BaseXMLObject");
  EXPECT_EQ(XmlObject<TReportXMLObject>("r")->TypeName(), "ReportXMLObject");
  EXPECT_EQ(object->GetObject(), object.get());
  auto doc = GetEmptyXMLDoc();
  object->SetXMLObject(doc);
  object->SetSourceFile("/tmp/doc1.xml");
  object->Reset();
  EXPECT_EQ(object->GetXMLObject(), doc) << "Reset leaves the object as it is";
  EXPECT_EQ(object->GetSourceFile(), "/tmp/doc1.xml");

  EXPECT_EQ(TSerializationRegistry::FindClass("xmldoc"), &TKWXMLObject::StaticClassInfo());
  // The object has a document and a source file at this point, yet neither appears among the
  // stored properties.
  auto stored = StoredProperties(*object, nullptr);
  ASSERT_EQ(stored.size(), 1u) << "Name is the one stored property";
  EXPECT_EQ(stored[0].Prop->Name, "Name");
  EXPECT_EQ(stored[0].Text, "Doc1");
}

TEST_F(XMLObjectTest, TypeRegistryKeepsTheFirstClassOfAName) {
  TXMLObjectTypeRegistry::RegisterXMLObjectClass(&TReportXMLObject::StaticClassInfo());
  // The name is already taken by the base class, registered in the suite's set-up. The second
  // claim is dropped without an error, and the lookup below still gives the base class.
  TXMLObjectTypeRegistry::RegisterXMLObjectClass(&TImpostorXMLObject::StaticClassInfo());
  XMLObject::Interfaces::RegisterXMLObjectTypes(); // again: nothing changes
  EXPECT_EQ(TXMLObjectTypeRegistry::GetClass("basexmlobject"), &TKWXMLObject::StaticClassInfo());
  EXPECT_EQ(TXMLObjectTypeRegistry::GetClass("ReportXMLObject"), &TReportXMLObject::StaticClassInfo());
  EXPECT_EQ(TXMLObjectTypeRegistry::GetClass("Missing"), nullptr);
  TStringList names;
  TXMLObjectTypeRegistry::GetClassList(names);
  // Two entries remain after the repeated and the competing registrations. Each name carries a
  // class reference as its object, at the same index.
  ASSERT_EQ(names.Count(), 2);
  EXPECT_EQ(names[0], "BaseXMLObject");
  EXPECT_EQ(names.GetObjectAs<TXMLObjectClassRef>(1)->Class, &TReportXMLObject::StaticClassInfo());
}

TEST_F(XMLObjectTest, DesignServicesListAProjectsXMLObjectsByType) {
  // Relies on no design services being installed yet. The result is an empty list, not null.
  EXPECT_EQ(TXMLObjectDesignService::GetXMLObjectList("")->GetCount(), 0) << "no design service installed";

  auto project = std::make_shared<TXmlProject>();
  auto base1 = XmlObject<TKWXMLObject>("One"), base2 = XmlObject<TKWXMLObject>("Three");
  auto report = XmlObject<TReportXMLObject>("Two");
  // The registration order, One, Two, plain, Three, is the order the listings must keep. The
  // variable base2 is the object named "Three".
  project->Service->RegisterObject(base1);
  project->Service->RegisterObject(report);
  project->Service->RegisterObject(std::make_shared<TPlainObject>()); // in the category, but no XML object
  project->Service->RegisterObject(base2);
  SetKWProjectObjectDesignServices(std::make_shared<TKWProjectObjectDesignServiceImpl>(project));

  struct Case {
    const char* types;
    std::vector<std::string> names;
  } cases[] = {
      {"BaseXMLObject", {"One", "Three"}},
      {"", {"One", "Two", "Three"}},
      {"reportxmlobject", {"Two"}},
      {"ReportXMLObject,BaseXMLObject", {"One", "Two", "Three"}},
      {"Nothing", {}},
  };
  // The filter is a comma list of type names, matched without regard to case, and an empty one
  // admits every type. Its order does not matter: "ReportXMLObject,BaseXMLObject" still lists One,
  // Two, Three as registered. An unknown type gives an empty list.
  for (const auto& c : cases) {
    auto list = TXMLObjectDesignService::GetXMLObjectList(c.types);
    std::vector<std::string> names;
    for (int i = 0; i < list->GetCount(); ++i) names.push_back(list->GetXMLObject(i)->GetName());
    EXPECT_EQ(names, c.names) << c.types;
  }
  auto all = TXMLObjectDesignService::GetXMLObjectList("");
  EXPECT_EQ(all->FindXMLObjectByName("TWO"), report);
  // The plain object is registered in the project but was left out of the list, so its name finds
  // nothing here.
  EXPECT_EQ(all->FindXMLObjectByName("plain"), nullptr);
  EXPECT_THROW(all->GetXMLObject(3), EListError);
}
