// The type tables of the package file and the member definitions: properties, events,
// parameters and scripts.
#include "CustomActionTestSupport.h"

using namespace Orvel;
using KWCustomTest::CustomActionTest;

namespace {

class CustomMemberTest : public CustomActionTest {};

// Returns the message of a raised Exception, or an empty string when nothing was raised, so
// comparing with an expected message also fails if the call went through. Exceptions of other
// types pass on to the test framework.
std::string Raised(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.what();
  }
  return "";
}

} // namespace

TEST_F(CustomMemberTest, TypeTextsReadInAnyCaseAndUnknownOnesRaise) {
  struct TCase {
    std::string Text;
    int Impl;
  } impls[] = {{"script", atScript}, {"ComObject", atComObject}, {"DOTNET", atDotNet},
               {"RUNTIMESCRIPT", atRuntimeScript}, {"powershell", atRuntimeScript}};
  // Two texts, "runtimescript" and "powershell", read as atRuntimeScript. Only "PowerShell" is
  // ever written for it, so the type survives a round trip but the older text need not.
  for (const auto& c : impls) EXPECT_EQ(KWUserActionStringToType(c.Text), c.Impl) << c.Text;
  EXPECT_EQ(KWUserActionTypeToString(atRuntimeScript), "PowerShell");
  EXPECT_EQ(KWUserActionStringToType(KWUserActionTypeToString(atRuntimeScript)), atRuntimeScript);
  EXPECT_EQ(KWUserActionStringToBaseType("iterator action"), IteratorAction);
  EXPECT_EQ(KWUserActionBaseTypeToString(ExecuteProgramAction), "Execute Program Action");
  EXPECT_EQ(KWUserPropertyStringToType("Strings"), TKWUserActionPropertyType::ptStrings);
  EXPECT_EQ(KWUserActionPropertyTypeToString(TKWUserActionPropertyType::ptDateTime), "datetime");
  EXPECT_EQ(KWUserEventStringToType("InOut"), ptInOut);

  // Nothing is trimmed or guessed: "power shell" with a space is unknown although "powershell" is
  // not. The message repeats the text as it was given.
  for (const auto& [call, message] : std::vector<std::pair<std::function<void()>, std::string>>{
           {[] { KWUserActionStringToType("power shell"); }, "Unknown KWUserActionType : power shell"},
           {[] { KWUserActionStringToBaseType("Loop"); }, "Unknown KWUserActionBaseType : Loop"},
           {[] { KWUserPropertyStringToType("text"); }, "Unknown KWUserActionPropertyType : text"},
           {[] { KWUserEventStringToType("out"); }, "Unknown KWEventParamType : out"}})
    EXPECT_EQ(Raised(call), message);
}

TEST_F(CustomMemberTest, APropertyWritesOnlyWhatDiffersFromTheDefaults) {
  auto bare = MakeObject<TKWUserActionPropertyDef>();
  bare->SetName("Path");
  // The type is written even when it is the plain string type; all other attributes are left out
  // while they hold their defaults.
  EXPECT_EQ(bare->GetXML(), "<property name=\"Path\" type=\"string\"/>");

  auto folder = MakeObject<TKWUserActionPropertyDef>();
  folder->SetName("Dir");
  folder->SetStringPropertySubtype(TKWStringPropertySubtype::stFolderPath);
  folder->SetFileFilter("*.txt");
  // The filter is set but not written, because it applies only to the file-path subtype and this
  // property is a folder path.
  EXPECT_EQ(folder->GetXML(), "<property name=\"Dir\" type=\"string\" stringsubtype=\"2\"/>");

  auto count = MakeObject<TKWUserActionPropertyDef>();
  count->SetName("Count");
  count->SetPropertyType(TKWUserActionPropertyType::ptInteger);
  count->SetStringPropertySubtype(TKWStringPropertySubtype::stFilePath);
  count->SetFileFilter("*.txt");
  // Subtype and filter are both dropped for an integer. They belong to string properties, so
  // values left over from an earlier type do not reach the file.
  EXPECT_EQ(count->GetXML(), "<property name=\"Count\" type=\"integer\"/>");

  auto file = MakeObject<TKWUserActionPropertyDef>();
  file->SetName("A&B");
  file->SetStringPropertySubtype(TKWStringPropertySubtype::stFilePath);
  file->SetFileFilter("Text|*.txt");
  file->SetRequired(true);
  file->SetEncrypted(true);
  file->SetIsHidden(true);
  file->SetIsReadOnly(true);
  // Holds what XML treats specially: an unescaped CR LF would come back changed by the parser, and
  // an unescaped < would break the element.
  file->SetDefaultValue("line 1\r\nline <2>");
  file->SetCategory("Files");
  auto read = MakeObject<TKWUserActionPropertyDef>();
  // Gives the reader something to lose: reading must reset a field whose attribute is absent, not
  // leave the old value in place.
  read->SetPropertyDescription("set before");
  read->ReadXML(Element(file->GetXML()));
  EXPECT_EQ(read->GetName(), "A&B");
  EXPECT_EQ(read->GetStringPropertySubtype(), TKWStringPropertySubtype::stFilePath);
  EXPECT_EQ(read->GetFileFilter(), "Text|*.txt");
  EXPECT_TRUE(read->GetRequired() && read->GetEncrypted() && read->GetIsHidden() && read->GetIsReadOnly());
  EXPECT_EQ(read->GetDefaultValue(), "line 1\r\nline <2>");
  EXPECT_EQ(read->GetCategory(), "Files");
  EXPECT_EQ(read->GetPropertyDescription(), "") << "an absent description reads as empty";
}

TEST_F(CustomMemberTest, NamesAreValidatedWithOneLineEach) {
  struct TCase {
    std::string Name;
    std::vector<std::string> Lines;
  } cases[] = {{"", {"Property name is blank"}}, {"Two words", {"Property names cannot contain spaces"}}, {"Fine", {}}};
  // A blank name yields only the blank message and a good name yields no line at all, so an empty
  // list means valid.
  for (const auto& c : cases) {
    auto p = MakeObject<TKWUserActionPropertyDef>();
    p->SetName(c.Name);
    TStringList errors;
    p->Validate(errors);
    EXPECT_EQ(Lines(errors), c.Lines) << c.Name;
  }
  auto e = MakeObject<TKWUserActionEventDef>();
  e->SetName("On It");
  TStringList errors;
  e->Validate(errors);
  EXPECT_EQ(Lines(errors), std::vector<std::string>{"Event names cannot contain spaces"});
}

TEST_F(CustomMemberTest, EventParametersAreUniqueAndReadBackEscaped) {
  auto event = MakeObject<TKWUserActionEventDef>();
  event->SetName("OnFile");
  event->AddParameter("A&B", ptInOut);
  event->AddParameter("Name", ptIn);
  // The second spelling is refused because names are compared without case. The message shows the
  // new spelling, not the stored one.
  EXPECT_EQ(Raised([&] { event->AddParameter("name", ptIn); }), "Parameter : name - already exists!");
  std::shared_ptr<IKWUserActionScriptParamDef> inserted;
  // The list is A&B, Name. Inserting before Name puts First at 1 and moves Name to 2.
  event->InsertParameter(event->FindParameter("NAME"), "First", ptIn, inserted);
  EXPECT_EQ(event->IndexOfParameter(inserted), 1);
  // With no parameter to insert before, the new one goes to the end: after A&B, First and Name
  // that is index 3.
  event->InsertParameter(nullptr, "Last", ptIn, inserted);
  EXPECT_EQ(event->IndexOfParameter(inserted), 3);

  auto read = MakeObject<TKWUserActionEventDef>();
  read->ReadXML(Element(event->GetXML()));
  ASSERT_EQ(read->GetParameterCount(), 4);
  EXPECT_EQ(read->GetParameter(0)->GetName(), "A&B");
  EXPECT_EQ(read->GetParameter(0)->GetParamType(), ptInOut);

  auto skipped = MakeObject<TKWUserActionEventDef>();
  // A parameter without a type is skipped quietly and reading goes on, so only Ok is kept. A type
  // that is present but unknown raises, as the next check shows.
  skipped->ReadXML(Element("<event name=\"E\"><parameter name=\"NoType\"/><parameter name=\"Ok\" type=\"in\"/></event>"));
  EXPECT_EQ(skipped->GetParameterCount(), 1);
  EXPECT_EQ(Raised([] {
              MakeObject<TKWUserActionEventDef>()->ReadXML(Element("<event><parameter name=\"X\" type=\"out\"/></event>"));
            }),
            "Unknown KWEventParamType : out");
  // Reading applies the same rule on duplicates as AddParameter, so a file holding both X and x is
  // refused and not merged.
  EXPECT_EQ(Raised([] {
              MakeObject<TKWUserActionEventDef>()->ReadXML(
                  Element("<event><parameter name=\"X\" type=\"in\"/><parameter name=\"x\" type=\"in\"/></event>"));
            }),
            "Parameter : x - already exists!");
}

TEST_F(CustomMemberTest, AddingAParameterThatExistsOnlyChangesItsDirection) {
  auto params = MakeObject<TKWUserActionScriptParamsDef>();
  auto context = params->AddParam("context", ptIn);
  // Differs from an event's AddParameter, which raises here. The existing object is returned with
  // the new direction and keeps its first spelling, "context".
  auto again = params->AddParam("Context", ptInOut);
  EXPECT_EQ(again, context);
  EXPECT_EQ(params->GetCount(), 1);
  EXPECT_EQ(context->GetParamType(), ptInOut);
  EXPECT_EQ(context->GetName(), "context");
  // The clone has parameter objects of its own; if it shared them, renaming one would rename the
  // original as well.
  auto clone = params->Clone();
  clone->GetParam(0)->SetName("Other");
  EXPECT_EQ(context->GetName(), "context") << "a clone is independent";
}

TEST_F(CustomMemberTest, AScriptCheckReportsItsLineCountedFromTheHeader) {
  auto script = MakeObject<TKWUserScriptDef>("OnExecute");
  script->GetParams()->AddParam("Context", ptIn);
  EXPECT_EQ(script->BuildScriptHeader("CheckLang", ""), "function OnExecute(Context)");
  EXPECT_EQ(script->BuildScriptFooter("CheckLang"), "end function");
  script->SetScript("first line\r\noops here");
  TStringList errors;
  script->Validate(errors, "CheckLang");
  ASSERT_EQ(errors.Count(), 1);
  EXPECT_EQ(errors[0], "OnExecute script error at line 3, char 1: unexpected oops");
  EXPECT_FALSE(script->GetScriptIsValid());

  script->SetScript("first line\r\nfine");
  script->Validate(errors, "CheckLang");
  // Validate adds to the list and does not clear it. The count is still 1 because the earlier
  // error remains and the good text adds none.
  EXPECT_EQ(errors.Count(), 1);
  EXPECT_TRUE(script->GetScriptIsValid());
  script->SetScript("first line\r\nfine");
  EXPECT_TRUE(script->GetScriptIsValid()) << "the same text keeps the mark";
  // One trailing space makes it a different text, so the mark is lost and the script has to be
  // checked again.
  script->SetScript("first line\r\nfine ");
  EXPECT_FALSE(script->GetScriptIsValid());

  auto standalone = MakeObject<TKWUserScriptDef>("CommonScript");
  standalone->SetScriptType(TKWScriptType::stStandalone);
  standalone->SetScript("oops");
  // A standalone script gets no function around it, whatever is passed as the second argument.
  EXPECT_EQ(standalone->BuildScriptHeader("CheckLang", "x"), "");
  standalone->Validate(errors, "CheckLang");
  EXPECT_EQ(errors[1], "CommonScript script error at line 2, char 1: unexpected oops") << "an empty header line";
}

TEST_F(CustomMemberTest, ALanguageWithoutAnEngineAddsTheProvidersMessageAndPasses) {
  auto script = MakeObject<TKWUserScriptDef>("OnExecute");
  script->SetScript("oops");
  TStringList errors;
  // The text would fail under CheckLang, but no check can run here. The script is marked valid all
  // the same, so the added message is the only sign that nothing was checked.
  script->Validate(errors, "Klingon");
  EXPECT_EQ(Lines(errors), std::vector<std::string>{"No script engine registered for language : Klingon"});
  EXPECT_TRUE(script->GetScriptIsValid());
}

TEST_F(CustomMemberTest, ScriptElementsKeepNameTypeAndText) {
  auto script = MakeObject<TKWUserScriptDef>("On&Run");
  script->SetScriptType(TKWScriptType::stProcedure);
  // Contains "]]>", the sequence that ends a CDATA section, along with < and &, so the text
  // survives only if the writer handles all of them.
  script->SetScript("if (a < b && c) { x = \"]]>\"; }");
  auto doc = NewXMLDocument();
  // With no parent element given, the script's element becomes the root of the document.
  script->WriteXML(doc, nullptr);
  // The document object escapes names itself when it is turned into text. Escaping beforehand
  // would show up here as "On&amp;Run".
  EXPECT_EQ(doc->documentElement()->getAttribute("name").AsString(), "On&Run") << "the name is not escaped";
  auto read = MakeObject<TKWUserScriptDef>();
  read->ReadXML(doc->documentElement());
  EXPECT_EQ(read->GetName(), "On&Run");
  EXPECT_EQ(read->GetScriptType(), TKWScriptType::stProcedure);
  EXPECT_EQ(read->GetScript(), "if (a < b && c) { x = \"]]>\"; }");
  // The script type is stored as a number, so a word in its place fails to convert and raises.
  EXPECT_THROW(MakeObject<TKWUserScriptDef>()->ReadXML(Element("<script name=\"S\" scripttype=\"one\"/>")), EConvertError);
  auto empty = MakeObject<TKWUserScriptDef>("Empty");
  // An empty script writes no content, yet its type is written even when it is 0.
  EXPECT_EQ(CustomXML::ElementXML([&](const auto& d) { empty->WriteXML(d, nullptr); }), "<script name=\"Empty\" scripttype=\"0\"/>");
}
