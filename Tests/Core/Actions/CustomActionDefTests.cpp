// Action definitions: their script events, the action element, the description format and
// validation.
#include "CustomActionTestSupport.h"

using namespace Orvel;
using KWCustomTest::CustomActionTest;

namespace {

// The helpers turn scripts and parameters into plain string lists, so one comparison checks names,
// order and count together.
class CustomActionDefTest : public CustomActionTest {
protected:
  static std::vector<std::string> ScriptNames(const IKWUserActionDef& def) {
    std::vector<std::string> names;
    for (int i = 0; i < def.GetScriptCount(); ++i) names.push_back(def.GetScript(i)->GetName());
    return names;
  }
  static std::vector<std::string> ParamNames(const std::shared_ptr<IKWUserScriptDef>& script) {
    std::vector<std::string> names;
    for (int i = 0; i < script->GetParams()->GetCount(); ++i) {
      auto p = script->GetParams()->GetParam(i);
      // An in-out parameter gets a suffix, as in "HideWindow (in-out)"; any other kind shows its
      // bare name.
      names.push_back(p->GetName() + (p->GetParamType() == ptInOut ? " (in-out)" : ""));
    }
    return names;
  }
  static std::shared_ptr<IKWUserScriptDef> Script(const IKWUserActionDef& def, const std::string& name) {
    std::shared_ptr<IKWUserScriptDef> script;
    // The answer of FindScript is not looked at. If it sets nothing the pointer stays null, and
    // since the tests dereference it directly, the name must exist.
    def.FindScript(name, false, script);
    return script;
  }
};

} // namespace

// Pins the starting values that other tests build on: a .NET kind with a standard base has no
// script events of its own.
TEST_F(CustomActionDefTest, ANewDefinitionHoldsOnlyTheCommonScript) {
  auto def = MakeObject<TKWUserActionDef>("pkg.kwap");
  EXPECT_EQ(def->GetActionImplType(), atDotNet);
  EXPECT_EQ(def->GetBaseType(), StandardAction);
  EXPECT_EQ(def->GetScriptLanguage(), "JavaScript");
  EXPECT_EQ(def->GetCodePage(), 1u);
  EXPECT_TRUE(def->GetEnabled());
  EXPECT_EQ(ScriptNames(*def), std::vector<std::string>{"CommonScript"});
  EXPECT_EQ(def->GetScript(0)->GetScriptType(), TKWScriptType::stStandalone);
  EXPECT_EQ(def->GetCommonScript(), "//Any script in here is available to the other script events for this action");
}

TEST_F(CustomActionDefTest, EachBaseTypeHasItsScriptEventsAndParameters) {
  auto def = MakeObject<TKWUserActionDef>();
  // The definition starts as .NET, which carries only the common script. A script kind is needed
  // before the base type's events appear.
  def->SetActionImplType(atScript);
  def->SetBaseType(IteratorAction);
  // The list is compared in order: the events of the base type come first and the common script
  // closes it.
  EXPECT_EQ(ScriptNames(*def), (std::vector<std::string>{"OnValidate", "OnInitialiseIterator", "OnGetCurrentValue",
                                                          "IsVariableCompulsory", "OnLoaded", "OnPropertiesChanged",
                                                          "OnRenameVariables", "CommonScript"}));
  EXPECT_EQ(ParamNames(Script(*def, "OnGetCurrentValue")),
            (std::vector<std::string>{"Context", "IteratorList", "CurrentIteration"}));
  EXPECT_EQ(Script(*def, "OnLoaded")->GetScriptType(), TKWScriptType::stProcedure);
  EXPECT_EQ(Script(*def, "OnValidate")->GetScript(),
            "// Checks the action's properties before a run: answer false when they are not usable.\nreturn true;")
      << "the default text of the language";

  def->SetBaseType(ExecuteProgramAction);
  // The suffix marks the values a BeforeExecute script can hand back. Context and CommandLine are
  // plain inputs.
  EXPECT_EQ(ParamNames(Script(*def, "BeforeExecute")),
            (std::vector<std::string>{"Context", "CommandLine", "RedirectStdOut (in-out)", "RedirectStdErr (in-out)",
                                      "LiveCapture (in-out)", "HideWindow (in-out)", "WaitForCompletion (in-out)"}));
  EXPECT_EQ(def->GetScriptCount(), 15);

  // The language is set before the kind and the base type, so the events looked at below belong to
  // a PowerShell definition. Its common script opens with "#", the comment sign of that language,
  // where JavaScript had "//".
  def->SetScriptLanguage("PowerShell");
  def->SetActionImplType(atRuntimeScript);
  def->SetBaseType(DecisionAction);
  EXPECT_EQ(Script(*def, "OnExecute")->GetScript(), "") << "no default texts for a language the file lacks";
  EXPECT_EQ(def->GetCommonScript(),
            "#Any script in here is available to the other script events for this action, however not the UI events!");

  def->SetActionImplType(atComObject);
  EXPECT_EQ(def->GetScriptCount(), 0) << "the COM kind drops every script, the common one too";
}

TEST_F(CustomActionDefTest, AnActionElementReadsItsDefaultsAndMergesFileScripts) {
  auto def = MakeObject<TKWUserActionDef>("p.kwap");
  // The name is escaped twice: the XML parser turns "&amp;amp;" into "&amp;", and reading the
  // definition must decode that once more to get "Run & Go". The other attributes try number and
  // flag spellings, including one that is no number.
  def->ReadXML(Element("<action name=\"Run &amp;amp; Go\" id=\"{ID}\" serialize-as=\"action.x\" typeenabled=\"0\" "
                       "type=\"script\" codepage=\"$FDE9\" version=\"0x10\" autoincver=\"TRUE\" helptopicid=\"abc\">"
                       "<scripts><script name=\"OnExecute\" scripttype=\"1\"><scriptcode><![CDATA[mine]]></scriptcode></script>"
                       "<script name=\"onexecute\" scripttype=\"0\"><scriptcode><![CDATA[lower]]></scriptcode></script>"
                       "</scripts></action>"));
  EXPECT_EQ(def->GetActionName(), "Run & Go");
  // The element gives no category, description format or base, so these three checks show the
  // defaults.
  EXPECT_EQ(def->GetCategory(), "Custom");
  EXPECT_EQ(def->GetDescriptionFormat(), "{Action Name}");
  EXPECT_EQ(def->GetBaseType(), StandardAction);
  EXPECT_FALSE(def->GetEnabled());
  // "$FDE9" is hexadecimal: 15*4096 + 13*256 + 14*16 + 9 = 65001. The version "0x10" uses the
  // other hexadecimal prefix and gives 16.
  EXPECT_EQ(def->GetCodePage(), 65001u);
  EXPECT_EQ(def->GetActionVersion(), 16);
  EXPECT_TRUE(def->GetAutoIncVer());
  // "abc" cannot be read as a number and becomes 0; it does not make the read fail.
  EXPECT_EQ(def->GetHelpTopicID(), 0);
  // The script in the element has the name of a standard event, so its text goes into the existing
  // script and no second one is added.
  EXPECT_EQ(Script(*def, "OnExecute")->GetScript(), "mine");
  EXPECT_EQ(Script(*def, "OnExecute")->GetScriptType(), TKWScriptType::stFunction) << "only the text is taken over";
  // Names are matched by case here: "onexecute" is not "OnExecute" and is appended as number
  // seven, at index 6, behind the six a standard script action already has.
  ASSERT_EQ(def->GetScriptCount(), 7);
  EXPECT_EQ(def->GetScript(6)->GetName(), "onexecute");
  // The element lists no parameters for the added script, yet it gets Context.
  EXPECT_EQ(ParamNames(def->GetScript(6)), std::vector<std::string>{"Context"});

  auto bare = MakeObject<TKWUserActionDef>();
  // An attribute that is present but empty differs from a missing one: the format stays "" and
  // does not become "{Action Name}". The formatted description still falls back to the action's
  // name.
  bare->ReadXML(Element("<action name=\"B\" descriptionformat=\"\"/>"));
  EXPECT_EQ(bare->GetActionImplType(), atDotNet);
  EXPECT_EQ(bare->GetDescriptionFormat(), "");
  EXPECT_EQ(bare->GetFormattedDescription(), "B");
  // A missing type means .NET, but an unknown one throws.
  EXPECT_THROW(MakeObject<TKWUserActionDef>()->ReadXML(Element("<action type=\"Java\"/>")), Exception);
}

TEST_F(CustomActionDefTest, TheWrittenElementReadsBackAsItWas) {
  auto def = MakeObject<TKWUserActionDef>();
  def->SetActionImplType(atScript);
  def->SetBaseType(DecisionAction);
  // The angle brackets here and the ampersand in the category must be escaped on writing and
  // restored on reading.
  def->SetActionName("A<B>");
  def->SetCategory("Cat & Dog");
  def->NewActionID();
  def->SetSerializeAs("action.ab");
  def->SetCodePage(1252);
  def->SetIconString("424D");
  def->SetActionDescription("two\r\nlines");
  def->NewProperty("Path", TKWUserActionPropertyType::ptString, true);
  def->NewEvent("OnThing")->AddParameter("Data", ptIn);
  def->NewPropertyPage("Main");
  def->NewSharedPageProxy("Shared");
  const std::string xml = def->GetXML();
  // The two flags are written differently: typeenabled as -1 for true, autoincver as a word.
  EXPECT_NE(xml.find("typeenabled=\"-1\""), std::string::npos);
  EXPECT_NE(xml.find("autoincver=\"False\""), std::string::npos);
  EXPECT_NE(xml.find("type=\"Script\" base=\"Decision Action\""), std::string::npos);

  auto read = MakeObject<TKWUserActionDef>();
  read->ReadXML(Element(xml));
  auto again = MakeObject<TKWUserActionDef>();
  again->ReadXML(Element(read->GetXML()));
  EXPECT_EQ(again->GetXML(), read->GetXML()) << "reading turns line breaks into CR LF, then nothing changes";
  EXPECT_EQ(read->GetActionDescription(), "two\r\nlines");
  EXPECT_EQ(read->GetCodePage(), 1252u);
  EXPECT_EQ(read->GetProperty(0)->GetRequired(), true);
  EXPECT_EQ(read->GetEvent(0)->GetParameter(0)->GetName(), "Data");
  EXPECT_EQ(read->GetActionName(), "A<B>");
  EXPECT_EQ(read->GetIconString(), "424D");
  // Own pages and proxies share one list, so both the order and the proxy mark have to survive the
  // round trip.
  EXPECT_TRUE(read->GetPropertyPage(1)->IsSharedPageProxy());
  EXPECT_FALSE(read->GetPropertyPage(0)->IsSharedPageProxy());
}

TEST_F(CustomActionDefTest, TheDescriptionShowsDefaultsOrTheEmptyValueOfTheType) {
  struct TCase {
    TKWUserActionPropertyType Type;
    std::string Default;
    std::string Expected;
  } cases[] = {{TKWUserActionPropertyType::ptString, "C:\\x", "Build: C:\\x"},
               {TKWUserActionPropertyType::ptInteger, "", "Build: 0"},
               {TKWUserActionPropertyType::ptBoolean, "", "Build: False"},
               {TKWUserActionPropertyType::ptDouble, "", "Build: 0.0"},
               {TKWUserActionPropertyType::ptStrings, "", "Build: "}};
  for (const auto& c : cases) {
    auto def = MakeObject<TKWUserActionDef>();
    def->SetActionName("Build");
    // The format asks for {Path} while the property is called "path", so each case also checks
    // that names in braces match without regard to case.
    def->SetDescriptionFormat("{Action Name}: {Path}");
    def->NewProperty("path", c.Type, false)->SetDefaultValue(c.Default);
    EXPECT_EQ(def->GetFormattedDescription(), c.Expected);
  }
  auto multi = MakeObject<TKWUserActionDef>();
  multi->SetActionName("X");
  // The line break of two characters comes out as one space, so the result is the single line "X v
  // and v". Both spellings of A find the same property.
  multi->SetDescriptionFormat("{action name}\r\n{A} and {a}");
  multi->NewProperty("A", TKWUserActionPropertyType::ptString, false)->SetDefaultValue("v");
  EXPECT_EQ(multi->GetFormattedDescription(), "X v and v");
}

TEST_F(CustomActionDefTest, ValidationChecksNamesFormatAndScripts) {
  struct TCase {
    std::string Format;
    std::vector<std::string> Lines;
  } cases[] = {{"{?Path}", {}},
               {"{Action Name} {Path", {"Unterminated property name in Format string : Path"}},
               {"{Nope}", {"Property not found from format string : Nope"}},
               {"{path} {ACTION NAME}", {}}};
  for (const auto& c : cases) {
    auto def = MakeObject<TKWUserActionDef>();
    def->SetActionName("A");
    // With the name and ID in place, the format string is the only thing left that can cause an
    // error.
    def->NewActionID();
    def->NewProperty("Path", TKWUserActionPropertyType::ptString, false);
    // The formats cover a name with a leading question mark, a brace that never closes, an unknown
    // name, and known names in the wrong case. Only the middle two are errors.
    def->SetDescriptionFormat(c.Format);
    TStringList errors;
    def->Validate(errors);
    EXPECT_EQ(Lines(errors), c.Lines) << c.Format;
  }

  auto def = MakeObject<TKWUserActionDef>();
  def->SetActionName(" ");
  def->SetActionImplType(atScript);
  def->SetScriptLanguage("CheckLang");
  // Rebuilds the events after kind and language are set. OnExecute must exist by the time it is
  // looked up below.
  def->RecreateScriptEvents();
  // NewProperty has already put the property in the list, so AddProperty enters the same object
  // again. That is how the duplicate arises, since NewProperty alone would pick a free name.
  def->AddProperty(def->NewProperty("Path", TKWUserActionPropertyType::ptString, false));
  def->NewProperty("path", TKWUserActionPropertyType::ptString, false);
  std::shared_ptr<IKWUserScriptDef> onExecute;
  def->FindScript("OnExecute", false, onExecute);
  onExecute->SetScript("x\r\noops");
  def->SetPropertyPageFactory("Factory");
  TStringList errors;
  def->Validate(errors);
  EXPECT_EQ(Lines(errors), (std::vector<std::string>{"Action name is blank", "Action ID is blank", "Duplicate property name: Path",
                                                     "OnExecute script error at line 3, char 1: unexpected oops"}));
  // Index 2, because Path takes both 0 and 1. The check also shows that the caller's lower case is
  // kept when the number is added.
  EXPECT_EQ(def->GetProperty(2)->GetName(), "path1") << "NewProperty takes a free name";
}

TEST_F(CustomActionDefTest, MembersAreAddedUnderFreeNamesAndInsertedByAnchor) {
  auto def = MakeObject<TKWUserActionDef>();
  def->NewProperty("Path", TKWUserActionPropertyType::ptString, false);
  def->NewProperty("Path1", TKWUserActionPropertyType::ptString, false);
  // Names clash regardless of case: "path" meets Path and "path1" meets Path1, so the first free
  // name is "path2".
  EXPECT_EQ(def->NewProperty("path", TKWUserActionPropertyType::ptString, false)->GetName(), "path2");
  TPropertyDefPtr inserted;
  def->InsertProperty(MakeObject<TKWUserActionPropertyDef>(), "Last", TKWUserActionPropertyType::ptString, false, inserted);
  EXPECT_EQ(def->IndexOfProperty(inserted), 3) << "an anchor not in the list appends";
  // An anchor that is in the list puts the new property in front of it, so First takes index 0 and
  // the others move up by one.
  def->InsertProperty(def->GetProperty(0), "First", TKWUserActionPropertyType::ptString, false, inserted);
  EXPECT_EQ(def->IndexOfProperty(inserted), 0);
  // Inserting under a taken name throws, where NewProperty would add a number. "FIRST" clashes
  // with First because case is ignored.
  EXPECT_THROW(def->InsertProperty(nullptr, "FIRST", TKWUserActionPropertyType::ptString, false, inserted), Exception);
  std::shared_ptr<IKWUserActionEventDef> event;
  def->NewEvent("E");
  EXPECT_THROW(def->InsertEvent(nullptr, "e", event), Exception);
  // An index past the end gives a null pointer and does not throw, so callers have to test the
  // result.
  EXPECT_FALSE(def->GetProperty(99));
}

TEST_F(CustomActionDefTest, SharedPageProxiesBecomeThePackagesPages) {
  auto package = Package("P");
  auto shared = package->NewSharedPage("Common");
  auto def = package->NewAction("A");
  def->NewPropertyPage("Own");
  // The proxy is spelled in lower case but must still find the shared page "Common".
  def->NewSharedPageProxy("common");
  def->NewSharedPageProxy("Missing");
  def->ResolveSharedPages(package);
  ASSERT_EQ(def->GetPropertyPageCount(), 2) << "a proxy without its shared page leaves no empty slot";
  // The proxy's slot now holds the package's own page object, not a copy: shared pointers compare
  // by address. Its place after Own is kept.
  EXPECT_EQ(def->GetPropertyPage(1), shared);
}

// A loaded step whose script is only comments is skipped; anything past them must still run.
TEST(CustomScriptCode, OnlyBlanksAndTheLanguagesCommentsCountAsNoCode) {
  struct TCase {
    const char* Language;
    std::string Text;
    bool HasCode;
  };
  // Doubtful text counts as code, so that nothing is skipped by mistake. A block comment left open
  // is code, "//" inside a string does not hide the statement before it, and "Rem" counts only as
  // a whole word, so "Remark = 1" is code. Language names ignore case. For CheckLang no comment
  // form is known, so only blanks count as empty.
  const std::vector<TCase> cases = {
      {"JavaScript", "", false},
      {"JavaScript", "  // Called once the action has been read with its project.\r\n", false},
      {"javascript", "/* one\r\n two */ // three", false},
      {"JavaScript", "// note\r\nx = 1;", true},
      {"JavaScript", "/* left open", true},
      {"JavaScript", "x = \"// not a comment\";", true},
      {"VBScript", "' note\r\n  Rem another\r\nREM\r\n", false},
      {"VBScript", "Remark = 1", true},
      {"VBScript", "' note\r\nx = 1 ' trailing", true},
      {"Python", "# note\n\n   # indented\n", false},
      {"Python", "# note\nx = 1", true},
      {"CheckLang", " \r\n\t", false},
      {"CheckLang", "// a language it does not know", true},
  };
  for (const auto& c : cases) EXPECT_EQ(ScriptHasCode(c.Text, c.Language), c.HasCode) << c.Language << ": " << c.Text;
}
