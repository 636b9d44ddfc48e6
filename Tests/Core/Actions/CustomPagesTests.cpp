// Property pages, control events, options and property-set types of a package.
#include "Core/Orvel.Core.IoC.h"
#include "CustomActionTestSupport.h"

using namespace Orvel;
using KWCustomTest::CustomActionTest;

namespace {

// Builds property pages, options and property-set types in memory or reads them from short XML
// texts, then checks their XML, their defaults and their validation messages. A definition is
// usually written with GetXML or WriteXML and read by a new object with ReadXML, so both
// directions have to agree. Validate adds to the string list it is given and does not clear it, so
// tests that reuse one list depend on the earlier calls having added nothing.
class CustomPagesTest : public CustomActionTest {};

// Returns the parameter names in their order. The comparison is by position, so a script whose
// parameters change places fails as well.
std::vector<std::string> ParamsOf(const std::shared_ptr<IKWUserScriptDef>& script) {
  std::vector<std::string> names;
  for (int i = 0; i < script->GetParams()->GetCount(); ++i) names.push_back(script->GetParams()->GetParam(i)->GetName());
  return names;
}

} // namespace

TEST_F(CustomPagesTest, ANewPageWritesEmptyControlsAndItsThreeScripts) {
  auto page = MakeObject<TKWUserActionPropertyPageDef>();
  // Even a page with nothing in it writes its controls element and all three scripts. ReadData and
  // WriteData carry script type 1 and Validate carries 0.
  EXPECT_EQ(page->GetXML(), "<propertypage name=\"\"><controls/><scripts><script name=\"ReadData\" scripttype=\"1\"/>"
                            "<script name=\"WriteData\" scripttype=\"1\"/><script name=\"Validate\" scripttype=\"0\"/>"
                            "</scripts></propertypage>");
  // The three page classes give their scripts different parameters: the page with its own script
  // language has no Action, and a shared page has it last where an action's page has it first.
  // Scripts moved between the classes meet a different list.
  struct TCase {
    std::shared_ptr<IKWUserActionPropertyPageDef> Page;
    std::vector<std::string> Params;
  } cases[] = {{page, {"Action", "Page", "Properties"}},
               {MakeObject<TKWUserActionPropertyPageWithScriptDef>(), {"Page", "Properties"}},
               {MakeObject<TKWUserSharedPropertyPage>(), {"Page", "Properties", "Action"}}};
  for (const auto& c : cases) EXPECT_EQ(ParamsOf(c.Page->GetValidateScript()), c.Params);
}

TEST_F(CustomPagesTest, APageReadsItsControlsEventsAndScripts) {
  auto page = MakeObject<TKWUserActionPropertyPageWithScriptDef>();
  // The name is escaped twice: the parser turns &amp;amp; into &amp;, and the page turns that into
  // a plain ampersand. Inside CDATA the parser changes nothing, so the same text in the ReadData
  // script is undone only once and ends as &amp;.
  page->ReadXML(Element("<propertypage name=\"Main &amp;amp; More\" language=\"VBScript\">"
                        "<controls><edit name=\"Path\"/></controls>"
                        "<controlevents><controlevent name=\"OnChange\" controlname=\"Path\" parameters=\"Sender,Value\">"
                        "<scriptcode><![CDATA[x = 1]]></scriptcode></controlevent></controlevents>"
                        "<scripts><script name=\"ReadData\"><scriptcode><![CDATA[read &amp;amp;]]></scriptcode></script>"
                        "<script name=\"Validate\"><scriptcode>not cdata</scriptcode></script></scripts></propertypage>"));
  EXPECT_EQ(page->GetName(), "Main & More");
  EXPECT_EQ(page->GetScriptLanguage(), "VBScript");
  EXPECT_EQ(page->GetReadDataScript()->GetScript(), "read &amp;");
  // The XML has no WriteData script at all. The page still answers with a script object whose text
  // is empty, so callers need no null check here.
  EXPECT_EQ(page->GetWriteDataScript()->GetScript(), "");
  EXPECT_EQ(page->GetValidateScript()->GetScript(), "") << "a script without CDATA code is empty";
  ASSERT_EQ(page->GetControlEventCount(), 1);
  auto event = page->FindControlEvent("onchange");
  ASSERT_TRUE(event);
  EXPECT_EQ(event->GetParameters().CommaText(), "Sender,Value");
  auto doc = page->GetXMLDocument();
  // The controls are handed back as XML, with the edit element unchanged. The document is passed
  // in, and it is kept in a variable while the element is in use.
  auto controls = page->GetControlsElement(doc);
  ASSERT_TRUE(controls);
  EXPECT_EQ(controls->xml(), "<controls><edit name=\"Path\"/></controls>");

  // Each entry is an old name and a new name joined by an equals sign. The first one turns Path
  // into Folder; the second, which differs only in case, no longer changes the event.
  TStringList renames;
  renames.Add("Path=Folder");
  renames.Add("path=Other");
  page->RenameControls(renames);
  EXPECT_EQ(event->GetControlName(), "Folder");
}

TEST_F(CustomPagesTest, ControlEventsCheckTheirScriptsWithTheirLanguage) {
  auto page = MakeObject<TKWUserActionPropertyPageDef>();
  page->SetName("P");
  std::shared_ptr<IKWUserActionControlEventDef> event;
  // The new event comes back through the last argument, not as a result.
  page->AddControlEvent("Btn", "Click", "Sender", event);
  event->SetScript("oops");
  // The header joins the control name and the event name and puts the parameters in brackets: Btn
  // and Click give BtnClick(Sender).
  EXPECT_EQ(event->GetEventScriptHeader("CheckLang", "Btn"), "proc BtnClick(Sender)");
  TStringList errors;
  event->Validate(errors, "PowerShell");
  EXPECT_EQ(errors.Count(), 0) << "PowerShell events pass unchecked";
  auto other = MakeObject<TKWUserActionPropertyPageDef>();
  std::shared_ptr<IKWUserActionControlEventDef> second;
  other->AddControlEvent("Btn", "Click", "Sender", second);
  second->SetScript("oops");
  other->Validate(errors, "CheckLang");
  EXPECT_EQ(Lines(errors), (std::vector<std::string>{"Property Page name is blank",
                                                     "BtnClick script error at line 2, char 1: unexpected oops"}));
}

TEST_F(CustomPagesTest, AProxyStandsForASharedPageAndHasNothingOfItsOwn) {
  auto proxy = MakeObject<TKWUserActionPropertyPageProxyDef>();
  proxy->SetName("Shared");
  // A proxy writes its name and its marker and no controls or scripts, because the name is what
  // links it to the shared page.
  EXPECT_EQ(proxy->GetXML(), "<propertypage name=\"Shared\" sharedpageproxy=\"True\"/>");
  EXPECT_EQ(proxy->GetScriptLanguage(), "VBScript");
  // Unlike a real page, a proxy gives no script object. Code that walks over pages has to test for
  // null before it uses one.
  EXPECT_FALSE(proxy->GetReadDataScript());
  std::shared_ptr<IKWUserActionControlEventDef> event;
  // Adding an event to a proxy does not raise; it just yields no event. The caller can see this
  // only from the pointer.
  proxy->AddControlEvent("A", "B", "", event);
  EXPECT_FALSE(event);
  EXPECT_EQ(proxy->GetControlEventCount(), 0);
}

TEST_F(CustomPagesTest, OptionsReadTheirLocationExactlyAndValidatePagesOnlyWhenThereAreSome) {
  struct TCase {
    std::string Location;
    // Only the exact text USER selects the user location. Lower case, an empty value and MACHINE
    // all give the machine location.
    TKWOptionsSaveLocation Expected;
  } cases[] = {{"USER", olUser}, {"user", olMachine}, {"MACHINE", olMachine}, {"", olMachine}};
  for (const auto& c : cases) {
    auto options = MakeObject<TKWUserOptionsDef>();
    options->ReadXML(Element("<options optionslocation=\"" + c.Location + "\"/>"));
    EXPECT_EQ(options->GetOptionsLocation(), c.Expected) << c.Location;
  }
  auto options = MakeObject<TKWUserOptionsDef>();
  const std::string guid = options->GetOptionGUID();
  options->ReadXML(nullptr);
  EXPECT_EQ(options->GetOptionGUID(), guid) << "no element changes nothing";
  // A help topic that is not a number raises instead of reading as 0, so a caller of ReadXML must
  // be ready for an exception.
  EXPECT_THROW(options->ReadXML(Element("<options framehelptopic=\"x\"/>")), EConvertError);

  options->SetOptionTitle("");
  TStringList errors;
  options->Validate(errors);
  EXPECT_EQ(errors.Count(), 0) << "without option pages there are no title checks";
  std::shared_ptr<IKWUserPropPageWithScriptDef> page;
  // Adding two pages whose names differ only in case gives the second one the name page1. The same
  // variable receives both, so afterwards it refers to the second.
  options->AddOptionPage("Page", page);
  options->AddOptionPage("page", page);
  EXPECT_EQ(page->GetName(), "page1");
  // With pages present the title, the category and the key name all become required. The list was
  // still empty up to here, so it shows this call's messages only.
  options->Validate(errors);
  EXPECT_EQ(Lines(errors), (std::vector<std::string>{"Options title is blank", "Options category is blank",
                                                     "Options Key Name is blank"}));

  options->SetOptionsLocation(olUser);
  options->SetSearchKeyWords("a&b");
  TPropertyDefPtr p;
  options->AddProperty("Level", TKWUserActionPropertyType::ptInteger, false, p);
  auto doc = NewXMLDocument();
  // With no parent given, the options become the root of the document, which is what the read
  // below takes as its element.
  options->WriteXML(doc, nullptr);
  auto read = MakeObject<TKWUserOptionsDef>();
  read->ReadXML(doc->documentElement());
  EXPECT_EQ(read->GetOptionsLocation(), olUser);
  EXPECT_EQ(read->GetSearchKeyWords(), "a&b");
  EXPECT_EQ(read->GetOptionGUID(), guid);
  EXPECT_EQ(read->GetPropertyCount(), 1);
  EXPECT_EQ(read->GetOptionPageCount(), 2);
}

TEST_F(CustomPagesTest, PropertySetTypesNameTheirStoredTypeAndTheirFreeProperties) {
  auto set = MakeObject<TKWUserPropertySetDef>("pkg.kwap");
  set->SetTypeName("My Set.Two");
  // The stored name is the type name in lower case without its space and dot, behind a fixed
  // prefix. Type names that differ only in those characters would share one stored name.
  EXPECT_EQ(set->GetStoredTypeName(), "propertyset.mysettwo");
  TPropertyDefPtr p;
  set->AddProperty("Path", TKWUserActionPropertyType::ptString, false, p);
  set->AddProperty("path1", TKWUserActionPropertyType::ptString, false, p);
  set->AddProperty("Path", TKWUserActionPropertyType::ptString, true, p);
  // Path and path1 are taken, compared without regard to case, so the third property becomes
  // Path2.
  EXPECT_EQ(p->GetName(), "Path2");
  EXPECT_TRUE(p->GetRequired());
  // InsertProperty does not look for a free name as AddProperty does: a name already in use
  // raises. The count of 3 read back below shows that the refused property left nothing behind.
  EXPECT_THROW(set->InsertProperty(nullptr, "PATH", TKWUserActionPropertyType::ptString, false, p), Exception);

  auto read = MakeObject<TKWUserPropertySetDef>();
  read->ReadXML(Element(set->GetXML()));
  EXPECT_EQ(read->GetTypeName(), "My Set.Two");
  EXPECT_EQ(read->GetGUID(), set->GetGUID());
  EXPECT_EQ(read->GetPropertyCount(), 3);

  set->SetTypeName(" ");
  set->SetGUID("");
  // The first property is added a second time as a finished object, which goes around the naming
  // in AddProperty. This is how a duplicate can get into the list for Validate to find.
  set->AddPropertyDef(set->GetProperty(0));
  TStringList errors;
  set->Validate(errors);
  EXPECT_EQ(Lines(errors), (std::vector<std::string>{"PropertySet type name is blank", "PropertySet ID is blank",
                                                     "Duplicate property name: Path"}));
}

TEST_F(CustomPagesTest, TheServiceContainerMakesEveryDefinitionClass) {
  // The container is asked for an interface, and the cast shows which class it made. An interface
  // registered with another class would fail here though it resolves.
  EXPECT_TRUE(std::dynamic_pointer_cast<TKWUserActionPackageDef>(TCoreIoC::Resolve<IKWUserActionPackageDef>()));
  EXPECT_TRUE(std::dynamic_pointer_cast<TKWUserSharedPropertyPage>(TCoreIoC::Resolve<IKWUserSharedPropertyPage>()));
  EXPECT_TRUE(TCoreIoC::Resolve<IKWUserActionPropertyPageProxyDef>());
  EXPECT_NE(TCoreIoC::Resolve<IKWUserScriptDef>(), TCoreIoC::Resolve<IKWUserScriptDef>()) << "a new one each time";
  EXPECT_EQ(TCustomActionPackageDef::NewActionPackageDef("Named")->GetName(), "Named");
}
