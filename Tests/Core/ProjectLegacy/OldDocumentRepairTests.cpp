#include <gtest/gtest.h>

#include "Core/Project/Legacy/Orvel.Core.Project.Reader.OVXML.h"
#include "Core/Utils/TempFolder.h"

using namespace Orvel;

namespace {

const std::string kFixtures = std::string(KW_TEST_FIXTURES_DIR) + "/ProjectLegacy/";

std::shared_ptr<IXMLDOMDocument2> Parse(const std::string& text) {
  auto doc = CoFreeThreadedDOMDocument60::Create();
  EXPECT_TRUE(doc->loadXML(text)) << doc->parseError().reason;
  return doc;
}

std::string Attr(const std::shared_ptr<IXMLDOMNode>& node, const std::string& name) {
  auto e = std::dynamic_pointer_cast<IXMLDOMElement>(node);
  return e ? VarToStr(e->getAttribute(name)) : std::string("<no element>");
}

std::string Text(const std::shared_ptr<IXMLDOMNode>& from, const std::string& xpath) {
  auto node = from->selectSingleNode(xpath);
  return node ? node->text() : std::string("<none>");
}

const std::string kDeclaration = "<OVXML xmlns:orvel=\"urn:kilnworth:schemas:project:1\">";

TEST(OldDocumentRepairTest, FirstVersionTextFixupsRewriteNamesClassesAndScriptCalls) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"<?xml version=\"1.0\"?>", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>"},
      {"<orvel:Property orvel:PropertyName=\"F\" orvel:PropertyType=\"TExportFormat\">HTML</orvel:Property>",
       "<Property name=\"F\" type=\"TExportFormat\">efHTML</Property>"},
      {"\"TExportFormat\">xml<|\"TExportFormat\">Text<", "\"TExportFormat\">efXML<|\"TExportFormat\">efText<"},
      {"Class=\"TBuildAction\" Class=\"TVSDotNetBuildAction\"", "Class=\"TKWAction\" Class=\"TVSDotNetBuildAction\""},
      {"ExpandExpression(x); SetRunTitle(y); setlogtitle(z)",
       "Action.ExpandExpression(x); Action.SetLogTitle(y); Action.SetLogTitle(z)"},
      {"ExportLogFile(a)\nExportLogRunFile(b)",
       "'- ExportLogFile not available in KW2(a)\n'- ExportLogRunFile not available in KW2(b)"},
      {"caf\xE9 \x81 bytes", "caf\xE9 \x81 bytes"},
  };
  const std::string head = kDeclaration;
  for (const auto& c : cases) EXPECT_EQ(ApplyFirstVersionTextFixups(head + c.in), "<OVXML>" + c.out) << c.in;
}

TEST(OldDocumentRepairTest, TextWithoutTheSchemaDeclarationIsLeftAsItIs) {
  for (const std::string text : {"<orvel:OVXML>TBuildAction</orvel:OVXML>",
                                 "<OVXML xmlns:orvel=\"urn:someone:else\">TBuildAction</OVXML>"})
    EXPECT_EQ(ApplyFirstVersionTextFixups(text), text);

  const std::string old = GetOVXMLSchemaNamespaceURI();
  SetOVXMLSchemaNamespaceURI("urn:someone:else");
  EXPECT_EQ(ApplyFirstVersionTextFixups("<OVXML xmlns:orvel=\"urn:someone:else\">TBuildAction</OVXML>"),
            "<OVXML>TKWAction</OVXML>");
  SetOVXMLSchemaNamespaceURI(old);
}

TEST(OldDocumentRepairTest, FirstVersionLayoutHoldsTheFirstTwoActionsAndTheVariables) {
  auto old = Parse(ApplyFirstVersionTextFixups(KWTest::ReadAll(kFixtures + "v1-three-actions.kwp")));
  auto doc = ConvertFirstVersionDocument(old);
  ASSERT_NE(doc, nullptr);
  auto project = doc->selectSingleNode("/OVXML/Object");
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(Attr(project, "Class"), "TKWProject");
  EXPECT_EQ(Attr(project, "XMLID").size(), 38u);
  EXPECT_EQ(Text(project, "Property[@name='Name']"), "Imported KW1 Project");
  EXPECT_EQ(Attr(project->selectSingleNode("Property[@name='ProjectID']"), "type"), "String");

  auto lists = project->selectNodes("Object[@Class='TTargetCollection']/Object[@Class='TTarget']");
  ASSERT_EQ(lists->length(), 2);
  auto main = lists->item(0), failure = lists->item(1);
  EXPECT_EQ(Text(main, "Property[@name='Name']"), "Main");
  EXPECT_EQ(Text(main, "Property[@name='IsMain']"), "True");
  EXPECT_EQ(Text(main, "Property[@name='IsFailure']"), "False");
  EXPECT_EQ(Text(main, "Property[@name='ListID']").size(), 38u);
  EXPECT_EQ(Text(main, "Object[@Class='TKWAction']/Object/Property"), "first");
  EXPECT_EQ(Attr(failure, "XMLID"), "999996");
  EXPECT_EQ(Text(failure, "Property[@name='Name']"), "OnFailure");
  EXPECT_EQ(Text(failure, "Property[@name='IsMain']"), "False");
  EXPECT_EQ(Text(failure, "Property[@name='IsFailure']"), "True");
  EXPECT_EQ(Text(failure, "Object[@Class='TKWAction']/Object/Property"), "second");
  EXPECT_EQ(doc->selectNodes("//Property[text()='third']")->length(), 0); // the third action is dropped
  // Every object of the old document got a new ID.
  EXPECT_NE(Attr(main->selectSingleNode("Object"), "XMLID"), "1");

  auto vars = project->selectNodes("Object[@Class='TKWVariablesCollection']/Object");
  ASSERT_EQ(vars->length(), 3);
  struct Expected {
    const char *id, *name, *value, *makeEnv;
  } expected[] = {{"999994", "OUTDIR", "/tmp/out", "False"}, {"999993", "VERSION", "1.2", "True"}, {"999992", "NOENV", "", "True"}};
  for (int i = 0; i < 3; ++i) {
    auto v = vars->item(i);
    EXPECT_EQ(Attr(v, "Class"), "TKWVariable");
    EXPECT_EQ(Attr(v, "XMLID"), expected[i].id);
    EXPECT_EQ(Text(v, "Property[@name='Name']"), expected[i].name);
    EXPECT_EQ(Text(v, "Property[@name='DefaultValue']"), expected[i].value);
    EXPECT_EQ(Text(v, "Property[@name='MakeEnv']"), expected[i].makeEnv);
    EXPECT_EQ(Text(v, "Property[@name='IsMacro']"), "False");
    EXPECT_EQ(Attr(v->selectSingleNode("Property[@name='VariableType']"), "type"), "TKWVariableScope");
    EXPECT_EQ(Text(v, "Property[@name='VariableType']"), "vtProject");
  }
}

TEST(OldDocumentRepairTest, FirstVersionLayoutNeedsATopLevelAction) {
  EXPECT_EQ(ConvertFirstVersionDocument(Parse("<OVXML><Object Class=\"TOther\"/><projectvariable name=\"x\"/></OVXML>")), nullptr);
  auto single = ConvertFirstVersionDocument(Parse(KWTest::ReadAll(kFixtures + "v1-no-namespace.kwp")));
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(single->selectNodes("//Object[@Class='TTarget']")->length(), 1);
}

TEST(OldDocumentRepairTest, VariableTypePropertiesOfEveryObjectBecomeScopes) {
  auto doc = Parse(
      "<OVXML><Object Class=\"TKWProject\"><Object Class=\"TKWVariable\">"
      "<Property name=\"VariableType\" type=\"TKWVariableType\">vtProject</Property></Object>"
      "<Object Class=\"TSomeAction\"><Property name=\"VariableType\" type=\"Integer\">2</Property>"
      "<Property name=\"BasicType\" type=\"TBasicType\">btString</Property></Object></Object></OVXML>");
  RenameVariableScopeProperties(doc);
  EXPECT_EQ(doc->selectNodes("//Property[@name='VariableType']")->length(), 0);
  auto renamed = doc->selectNodes("//Property[@name='VariableScope' and @type='TKWVariableScope']");
  ASSERT_EQ(renamed->length(), 2);
  EXPECT_EQ(renamed->item(1)->text(), "2");
  EXPECT_EQ(Attr(doc->selectSingleNode("//Property[@name='BasicType']"), "type"), "TBasicType");
}

TEST(OldDocumentRepairTest, GlobalScriptPropertiesBecomeScriptObjectsAtTheEndOfTheProject) {
  auto doc = Parse(
      "<OVXML><Object Class=\"TKWProject\" XMLID=\"p\">"
      "<Property name=\"GlobalVBScript\" type=\"string\" MultiValue=\"1\"><![CDATA[Sub A\r\nEnd Sub]]></Property>"
      "<Property name=\"GlobalJScript\" type=\"string\" MultiValue=\"0\">var a = 1;</Property>"
      "<Property name=\"Name\" type=\"string\">p</Property><Object Class=\"TTargetCollection\"/></Object></OVXML>");
  ConvertGlobalScriptProperties(doc);
  auto project = doc->selectSingleNode("/OVXML/Object");
  EXPECT_EQ(project->selectNodes("Property[starts-with(@name, 'Global')]")->length(), 0);
  auto scripts = project->selectNodes("Object[@Class='TKWProjectGlobalScript']");
  ASSERT_EQ(scripts->length(), 2);
  EXPECT_EQ(Attr(project->lastChild(), "Class"), "TKWProjectGlobalScript");
  EXPECT_EQ(Attr(project->lastChild()->previousSibling(), "Class"), "TKWProjectGlobalScript");
  auto js = scripts->item(0), vb = scripts->item(1);
  EXPECT_EQ(Attr(js, "XMLID"), "");
  EXPECT_EQ(js->xml(),
            "<Object Class=\"TKWProjectGlobalScript\"><Property MultiValue=\"1\" name=\"Script\" type=\"string\">"
            "<![CDATA[var a = 1;]]></Property><Property name=\"ScriptLanguage\" type=\"string\">JavaScript</Property></Object>");
  EXPECT_EQ(Text(vb, "Property[@name='Script']"), "Sub A\nEnd Sub"); // the parser reads line ends as LF
  EXPECT_EQ(Text(vb, "Property[@name='ScriptLanguage']"), "VBScript");
}

TEST(OldDocumentRepairTest, AnEmptyGlobalScriptIsRemovedWithoutAScriptObject) {
  auto doc = Parse(
      "<OVXML><Object Class=\"TKWProject\"><Property name=\"GlobalJScript\" type=\"string\" MultiValue=\"0\"/>"
      "</Object></OVXML>");
  ConvertGlobalScriptProperties(doc);
  EXPECT_EQ(doc->selectSingleNode("/OVXML/Object")->hasChildNodes(), false);
  // A document without a project element is left alone.
  auto other = Parse("<OVXML><Object Class=\"TOther\"><Property name=\"GlobalJScript\">x</Property></Object></OVXML>");
  ConvertGlobalScriptProperties(other);
  EXPECT_EQ(other->selectNodes("//Property")->length(), 1);
}

} // namespace
