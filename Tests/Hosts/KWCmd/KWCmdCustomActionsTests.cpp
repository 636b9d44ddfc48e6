// kwcmd runs script-implemented custom actions from the packages of --action-defs: standard,
// iterator, decision and program-running definitions in each script language, with what the
// scripts see through their context and what they log.
#include <sys/stat.h>

#include "Core/BuiltinActions/Orvel.Core.Actions.CommentAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.GroupAction.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.BaseUserAction.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.ComAction.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.Service.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.Types.h"
#include "Core/Application/Orvel.Core.Application.h"
#include "Core/Options/Orvel.Core.Options.Interfaces.h"
#include "Core/Orvel.Core.IoC.h"
#include "Core/Utils/Orvel.Core.Utils.Crypto.h"
#include "KWCmdFixture.h"
#include "Support/FileEncodingScope.h"

namespace {

// Describes one custom action for Package() to turn into a definition. It is an aggregate filled
// by position, so the order of the members matters to each initialiser in the tests. The members
// from Com onward have defaults, which lets a plain script action stop after Scripts.
struct TDefinition {
  std::string Name;
  TKWUserActionBaseType Base;
  std::vector<std::pair<std::string, TCustomPropertyType>> Properties;
  std::vector<std::pair<std::string, std::string>> Scripts; // event name, text
  // A COM-implemented definition names its object's programmatic identifier.
  bool Com = false;
  std::string ProgID = {};
  // Decides how a program's output bytes become text. The default of 1 leaves that to the process;
  // RunLatin uses 1252, where the byte E9 is read as é.
  unsigned CodePage = 1;
  // Properties marked Encrypted (passwords): stored encrypted, masked wherever they are shown.
  std::vector<std::string> Encrypted = {};
};

// Builds packages and projects in the test process and lets kwcmd run them from disk. The calls go
// in one order: Package() saves and loads the definitions, NewProject() starts a project, Add()
// puts actions below Root(), Save() writes the file and Run() hands it to kwcmd together with the
// "defs" folder.
class KWCmdCustomActionsTest : public KWCmdTest {
protected:
  void SetUp() override {
    KWCmdTest::SetUp();
    // The services object is a singleton of the test process and would carry definitions over from
    // an earlier test. Releasing it here means that Add() looks up what this test's own Package()
    // calls have loaded.
    TCoreIoC::ReleaseSingleton<IKWCustomActionServices>();
    fs::create_directories(Path("defs"));
  }
  void TearDown() override {
    // Released before the base class tears down, so definitions loaded from this test's folder do
    // not outlast it.
    TCoreIoC::ReleaseSingleton<IKWCustomActionServices>();
    KWCmdTest::TearDown();
  }

  // A package of the definitions in one language, saved into the "defs" folder and loaded here as
  // kwcmd will load it; answers each definition's type ID by name.
  // `options` fills the package's option set.
  std::map<std::string, std::string> Package(const std::string& name, const std::string& language,
                                             const std::vector<TDefinition>& definitions, const std::string& bpl = {},
                                             const std::function<void(IKWUserOptionsDef&)>& options = nullptr) {
    auto package = MakeObject<TKWUserActionPackageDef>();
    package->SetName(name);
    package->SetAssociatedBPL(bpl);
    // The callback edits the package's own option set in place. It has to run before SaveToFile(),
    // or its title and properties would be absent from the file kwcmd loads.
    if (options) options(*package->GetOptions());
    std::map<std::string, std::string> ids;
    for (const auto& d : definitions) {
      auto def = package->NewAction(d.Name);
      // A definition is either backed by an object or by scripts. ProgID and the script language
      // are set in both cases, so a script definition simply carries an empty ProgID.
      def->SetActionImplType(d.Com ? atComObject : atScript);
      def->SetProgID(d.ProgID);
      def->SetCodePage(d.CodePage);
      def->SetScriptLanguage(language);
      def->SetBaseType(d.Base);
      // Comes after SetBaseType() and before FindScript(), because the events differ by base type:
      // an iterator is scripted through OnInitialiseIterator, a standard action through OnExecute.
      // The scripts are then filled into the events that exist.
      def->RecreateScriptEvents();
      // This is the name under which an action of the type stands in a project file. Package "Js"
      // with definition "Say" gives "action.test.js.say", which later tests search for and replace
      // in the saved text.
      def->SetSerializeAs("action.test." + LowerCase(name + "." + d.Name));
      // A property is encrypted when its name also stands in d.Encrypted. With Secret in both
      // lists the property is encrypted; a name that stands in Encrypted alone creates no
      // property.
      for (const auto& [prop, type] : d.Properties)
        def->NewProperty(prop, type, false)->SetEncrypted(std::find(d.Encrypted.begin(), d.Encrypted.end(), prop) != d.Encrypted.end());
      for (const auto& [event, text] : d.Scripts) {
        std::shared_ptr<IKWUserScriptDef> script;
        // An event name the base type does not have leaves `script` null. That is recorded as a
        // failed expectation naming the event, and the rest of the package is still built.
        def->FindScript(event, false, script);
        EXPECT_TRUE(script) << event;
        if (script) script->SetScript(text);
      }
      ids[d.Name] = def->GetActionID();
    }
    // One file per package name, such as defs/Js.kwap. Tests that call Package() several times use
    // different names so that the packages lie side by side in the folder.
    const std::string file = Path("defs/" + name + ".kwap");
    EXPECT_TRUE(package->SaveToFile(file, false));
    // kwcmd is a process of its own and reads the folder itself. This load is for the test
    // process: without it Add() would find no definition for the type ID and could not fill the
    // properties.
    TCoreCustomActions::Services()->LoadActionPackages(Path("defs"), false, false, file);
    return ids;
  }

  // A project with the variables SAID and ITEM; actions go under Root().
  std::shared_ptr<TKWProject> NewProject() {
    // Replaces the project held by the fixture, so Root() and Save() work on the new one from here
    // on. Loops call this per case to avoid piling up the actions of earlier cases.
    FProject = MakeObject<TKWProject>();
    // SAID is written by the "Say" scripts and ITEM by the iterator of the loop test. Both start
    // empty, so a value seen in the log was set during the run.
    for (const char* name : {"SAID", "ITEM"})
      FProject->GetVariables()->AddVariable(name, "", btString, "", "", false, false, false, "", "");
    return FProject;
  }
  // Needs NewProject() first, since FProject is null until then.
  std::shared_ptr<IKWAction> Root() const { return FProject->GetActionLists()->GetStartActionList()->GetRootAction(); }

  // Creates an action for the type ID, fills its properties and hangs it below `parent`. The
  // result can itself be the parent of further actions, which is how children of iterators and
  // decisions are built.
  static std::shared_ptr<TKWBaseUserAction> Add(const std::shared_ptr<IKWAction>& parent, const std::string& id,
                                                const std::string& description,
                                                const std::vector<std::pair<std::string, std::string>>& values = {}) {
    auto def = TCoreCustomActions::Services()->FindActionDef(id);
    std::shared_ptr<TKWBaseUserAction> action;
    // The class has to match the way the definition is implemented. An ID without a definition
    // takes the script class too, as `def` is null then.
    if (def && def->GetActionImplType() == atComObject) action = MakeObject<TKWComBasedAction>();
    else action = MakeObject<TKWScriptBasedAction>();
    // The type ID goes in before the values, because the property names used below are those of
    // its definition.
    action->SetActionTypeID(id);
    EXPECT_TRUE(action->GetIsValid()) << id;
    action->SetDescription(description);
    // Each name must be a property of the definition, as the item found is used without a check.
    // Values of every type go in as text, so a Boolean is written "True" or "False".
    for (const auto& [name, value] : values) action->GetPropertyStore()->ItemByName(name)->SetValueAsText(value);
    action->SetParent(parent);
    action->SetRootObject(parent->GetRootObject());
    return action;
  }

  // The writer is chosen from the file name, so the extension decides the format: .kwx8 gives XML,
  // .kwp8 the text form. The project is written as it stands now, and actions added later need
  // another Save().
  std::string Save(const std::string& name) const {
    const std::string file = Path(name);
    EXPECT_TRUE(TProjectWriterFactory::CreateWriter(file)->WriteToFile(FProject, file, TEncoding::UTF8()));
    return file;
  }

  TRun Run(const std::string& project) { return Kwcmd({"--action-defs", Path("defs"), project}); }

  // Counts matches that do not overlap, since the search goes on behind the match: "aa" is found
  // twice in "aaaa". `part` must not be empty, or the position would not advance and the loop
  // would not end.
  static int CountOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
  }

  // The project under construction, shared by NewProject(), Root() and Save().
  std::shared_ptr<TKWProject> FProject;
};

// A standard action reading its message through the context, logging it expanded and keeping it
// in SAID; its decision sibling answers its Boolean property.
const char* kJsSay =
    "var text = Context.ExpandExpression(Context.Properties.GetStringValue(\"Message\"), true);\n"
    "Context.SendLogMessage(\"Before: \" + Context.GetVariable(\"SAID\"), 0);\n"
    "Context.SetVariable(\"SAID\", text);\n"
    "Context.SendLogMessage(\"Said: \" + text, 0);\n"
    "return true;";
// The answer is the decision itself: the children run when it is true and are skipped when it is
// false.
const char* kJsDecide = "return Context.Properties.GetBooleanValue(\"Answer\");";

// Gives each language the same pair of definitions with the same properties, so tests can look up
// "Say" and "Decide" whatever the language and only the script texts differ.
std::vector<TDefinition> SayAndDecide(const std::string& say, const std::string& decide) {
  return {{"Say", StandardAction, {{"Message", TCustomPropertyType::ptString}}, {{"OnExecute", say}}},
          {"Decide", DecisionAction, {{"Answer", TCustomPropertyType::ptBoolean}}, {{"OnExecute", decide}}}};
}

} // namespace

// The second action proves that a variable set by one script is seen by the next. It logs "Before:
// hello" from SAID, and its message "%SAID% again" expands to "hello again".
TEST_F(KWCmdCustomActionsTest, JavaScriptStandardActionReadsLogsAndSetsAVariable) {
  auto ids = Package("Js", "JavaScript", SayAndDecide(kJsSay, kJsDecide));
  NewProject();
  Add(Root(), ids["Say"], "First", {{"Message", "hello"}});
  Add(Root(), ids["Say"], "Second", {{"Message", "%SAID% again"}});
  // One project is written and run in both file formats. Each run is a new process that starts
  // from the saved, empty SAID, so the second pass gains nothing from the first.
  for (const char* name : {"say.kwp8", "say.kwx8"}) {
    SCOPED_TRACE(name);
    TRun run = Run(Save(name));
    EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
    EXPECT_NE(run.Out.find("First: Said: hello"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("Second: Before: hello"), std::string::npos) << "the variable the first one set\n" << run.Out;
    EXPECT_NE(run.Out.find("Second: Said: hello again"), std::string::npos) << run.Out;
  }
}

// OnInitialiseIterator fills IteratorList, and OnGetCurrentValue hands out one item per round for
// the variable named by "Variable". CurrentIteration counts from 1 and the list from 0, hence the
// - 1. The script tests for "" itself because splitting an empty string in JavaScript gives one
// empty part, which would make one round instead of none.
TEST_F(KWCmdCustomActionsTest, JavaScriptIteratorRunsItsChildrenOncePerItem) {
  auto ids = Package(
      "Loop", "JavaScript",
      {{"Each",
        IteratorAction,
        {{"Variable", TCustomPropertyType::ptString},
         {"FailIfNoIterations", TCustomPropertyType::ptBoolean},
         {"Items", TCustomPropertyType::ptString}},
        {{"OnInitialiseIterator",
          "var items = Context.Properties.GetStringValue(\"Items\");\n"
          "if (items != \"\") { var parts = items.split(\",\"); for (var i = 0; i < parts.length; i++) IteratorList.Add(parts[i]); }\n"
          "return true;"},
         {"OnGetCurrentValue", "return IteratorList.Item(CurrentIteration - 1);"},
         {"IsVariableCompulsory", "return false;"}}},
       {"Say", StandardAction, {{"Message", TCustomPropertyType::ptString}}, {{"OnExecute", kJsSay}}}});
  // Items "a,b,c" give three rounds. Without items the result depends on FailIfNoIterations:
  // "False" ends with status 0 and "True" with status 1, and the child runs in neither case.
  const struct {
    const char* Items;
    const char* Fail;
    int Status;
    int Children;
    const char* Line;
  } cases[] = {
      {"a,b,c", "False", 0, 3, "Each: Iterator initialised with 3 items"},
      {"", "False", 0, 0, "Each: Iterator initialised with 0 items"},
      {"", "True", 1, 0, "Each: Failing because there are no iterations to perform."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    NewProject();
    auto each = Add(Root(), ids["Each"], "Each", {{"Variable", "ITEM"}, {"FailIfNoIterations", c.Fail}, {"Items", c.Items}});
    // Added below `each` and not below the root, so it runs once per round. %ITEM% is expanded
    // anew every time, giving "item a", "item b" and "item c".
    Add(each, ids["Say"], "Child", {{"Message", "item %ITEM%"}});
    TRun run = Run(Save("loop.kwp8"));
    EXPECT_EQ(run.Status, c.Status) << run.Out << run.Err;
    EXPECT_EQ(CountOf(run.Out, "Child: Said: item"), c.Children) << run.Out;
    EXPECT_NE(run.Out.find(c.Line), std::string::npos) << run.Out;
    // The count alone would also accept the same item three times, so the three values are checked
    // one by one.
    if (c.Children == 3) {
      for (const char* item : {"Child: Said: item a", "Child: Said: item b", "Child: Said: item c"})
        EXPECT_NE(run.Out.find(item), std::string::npos) << item << "\n" << run.Out;
    }
  }
}

// A false answer is not a failure: the build still ends with status 0, and the action after the
// decision runs in both cases.
TEST_F(KWCmdCustomActionsTest, ADecisionThatAnswersFalseRunsNoChildrenAndSucceeds) {
  auto ids = Package("Js", "JavaScript", SayAndDecide(kJsSay, kJsDecide));
  for (const char* answer : {"True", "False"}) {
    SCOPED_TRACE(answer);
    NewProject();
    auto decide = Add(Root(), ids["Decide"], "Decide", {{"Answer", answer}});
    Add(decide, ids["Say"], "Inside", {{"Message", "inside"}});
    Add(Root(), ids["Say"], "After", {{"Message", "after"}});
    TRun run = Run(Save("decide.kwp8"));
    EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
    // Comparing the two Booleans covers both directions in one check: the child's line must be
    // there for "True" and must be missing for "False".
    EXPECT_EQ(run.Out.find("Inside: Said: inside") != std::string::npos, std::string(answer) == "True") << run.Out;
    EXPECT_NE(run.Out.find("After: Said: after"), std::string::npos) << run.Out;
  }
}

// The languages hand back their result differently: VBScript assigns to the event's name, Python
// assigns to Result, while the JavaScript tests use return. "Second" logging "hi there" shows that
// setting a variable and expanding it work from the language under test.
TEST_F(KWCmdCustomActionsTest, StandardAndDecisionInEachLanguage) {
  const struct {
    const char* Language;
    const char* Say;
    const char* Decide;
  } languages[] = {
      {"VBScript",
       "text = Context.ExpandExpression(Context.Properties.GetStringValue(\"Message\"), True)\n"
       "Context.SetVariable \"SAID\", text\n"
       "Context.SendLogMessage \"Said: \" & text, 0\n"
       "OnExecute = True",
       "OnExecute = Context.Properties.GetBooleanValue(\"Answer\")"},
      {"Python",
       "text = Context.ExpandExpression(Context.Properties.GetStringValue('Message'), True)\n"
       "Context.SetVariable('SAID', text)\n"
       "Context.SendLogMessage('Said: ' + text, 0)\n"
       "Result = True",
       "Result = Context.Properties.GetBooleanValue('Answer')"},
  };
  for (const auto& l : languages) {
    SCOPED_TRACE(l.Language);
    // Naming the package after the language keeps the passes apart. They leave two files in "defs"
    // and type names such as action.test.vbscript.say and action.test.python.say, and the second
    // run loads both packages.
    auto ids = Package(l.Language, l.Language, SayAndDecide(l.Say, l.Decide));
    NewProject();
    Add(Root(), ids["Say"], "First", {{"Message", "hi"}});
    Add(Root(), ids["Say"], "Second", {{"Message", "%SAID% there"}});
    auto no = Add(Root(), ids["Decide"], "No", {{"Answer", "False"}});
    Add(no, ids["Say"], "Skipped", {{"Message", "never"}});
    auto yes = Add(Root(), ids["Decide"], "Yes", {{"Answer", "True"}});
    Add(yes, ids["Say"], "Taken", {{"Message", "taken"}});
    TRun run = Run(Save("langs.kwp8"));
    EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
    EXPECT_NE(run.Out.find("Second: Said: hi there"), std::string::npos) << run.Out;
    EXPECT_EQ(run.Out.find("Skipped: Said"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("Taken: Said: taken"), std::string::npos) << run.Out;
  }
}

// A custom action's password property (marked Encrypted, stored encrypted in the project) and a
// password value of its package's options (marked Encrypted, stored encrypted in the option file),
// read by the action's script in each language through different routes and logged: both join the
// build's secrets as the script reads them, so the console, the export and the archive show them
// masked.
TEST_F(KWCmdCustomActionsTest, PasswordPropertiesAndOptionValuesReadByScriptsAreMasked) {
  // Two different texts, so a failed search tells whether the property or the option value showed
  // up.
  constexpr const char* kProperty = "Prop-s3cret-8812";
  constexpr const char* kOption = "Opt-t0ken-4471";
  const struct {
    const char* Language;
    const char* Script;
  } languages[] = {
      {"JavaScript",
       "var o = Context.ActionInfo.PrivateGetOptionsObject('Secrets', 'Secret Tools JavaScript');\n"
       "Context.SendLogMessage('property ' + Context.Properties.Secret + ' option ' + o.Properties.GetStringValue('Token'), 0);\n"
       "return true;"},
      {"VBScript",
       "Set o = Context.ActionInfo.PrivateGetOptionsObject(\"Secrets\", \"Secret Tools VBScript\")\n"
       "Context.SendLogMessage \"property \" & Context.Properties.GetStringValue(\"Secret\") & \" option \" & o.Properties.Token, 0\n"
       "OnExecute = True"},
      {"Python",
       "o = Context.ActionInfo.PrivateGetOptionsObject('Secrets', 'Secret Tools Python')\n"
       "Context.SendLogMessage('property ' + Context.Properties.FindProperty('Secret').Value + ' option ' + "
       "o.Properties.GetValue('Token'), 0)\n"
       "Result = True"},
  };
  // Collects one section per package while the loop runs; the file is written once, after the last
  // package.
  std::string optionFile;
  NewProject();
  int n = 0;
  for (const auto& l : languages) {
    // Has to equal the second argument of PrivateGetOptionsObject() in the script of this
    // language, and it is also the section name in the option file.
    const std::string title = std::string("Secret Tools ") + l.Language;
    // The values false, {} and 1 repeat the defaults of Com, ProgID and CodePage, because a
    // positional initialiser cannot reach Encrypted without them.
    auto ids = Package(l.Language, l.Language,
                       {{"Use", StandardAction, {{"Secret", TCustomPropertyType::ptString}}, {{"OnExecute", l.Script}}, false, {}, 1, {"Secret"}}},
                       {}, [&](IKWUserOptionsDef& options) {
                         options.SetOptionTitle(title);
                         options.SetCategory("Secrets");
                         // Each option set gets an identifier of its own, ending in 1, 2 or 3. The
                         // last group is complete with exactly one more digit, so this scheme
                         // serves at most nine packages.
                         options.SetOptionGUID("{6A1D7C3E-0000-4000-8000-00000000000" + std::to_string(++n) + "}");
                         TPropertyDefPtr token;
                         options.AddProperty("Token", TCustomPropertyType::ptString, false, token);
                         token->SetEncrypted(true);
                       });
    // The value is given in plain text here. It is the writer's work to encrypt it, which the
    // search through the project file below confirms.
    Add(Root(), ids["Use"], l.Language, {{"Secret", kProperty}});
    // The option file is put together by hand, so the value must be encrypted here with the
    // algorithm the options use by default; kwcmd has to turn it back into the plain text for the
    // script.
    optionFile += "[" + title + "]\r\nToken=" + TCryptoUtils::EncryptString(TKWOptionsObject::DefaultCryptoAlgorithm(), kOption) + "\r\n";
  }
  fs::create_directories(Path("common/Orvel/Kilnworth8"));
  // The stream is a temporary that is closed at the end of this statement, so the file is complete
  // before kwcmd starts. A stream does not create folders, which is why they are made first.
  std::ofstream(Path("common/Orvel/Kilnworth8/Kilnworth8.ini"), std::ios::binary) << optionFile;
  const std::string project = Save("secrets.kwp8");
  // Calls Kwcmd() directly because Run() passes no export option.
  TRun run = Kwcmd({"--action-defs", Path("defs"), "--export-log", "text:" + Path("log.txt"), project});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  for (const auto& l : languages)
    EXPECT_NE(run.Out.find(std::string(l.Language) + ": property ***** option *****\n"), std::string::npos) << l.Language << "\n" << run.Out;
  // The checks cover the export, the archive with its write-ahead file and the project itself. A
  // name with no file behind it reads as empty and passes.
  for (const std::string& file : {Path("log.txt"), Path("secrets.kwl8"), Path("secrets.kwl8-wal"), project}) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* secret : {kProperty, kOption}) EXPECT_EQ(bytes.find(secret), std::string::npos) << secret << " in " << file;
  }
  for (const char* secret : {kProperty, kOption}) {
    EXPECT_EQ(run.Out.find(secret), std::string::npos) << run.Out;
    EXPECT_EQ(run.Err.find(secret), std::string::npos) << run.Err;
  }
}

// The package can be built and loaded without an engine for its language. The failure comes under
// the action's own name in the log and ends the build with status 1.
TEST_F(KWCmdCustomActionsTest, APowerShellDefinitionSaysThereIsNoEngine) {
  auto ids = Package("Shell", "PowerShell", {{"Say", StandardAction, {}, {{"OnExecute", "Write-Host hi"}}}});
  NewProject();
  Add(Root(), ids["Say"], "Shell");
  TRun run = Run(Save("shell.kwp8"));
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  EXPECT_NE(run.Out.find("Shell: Error loading Script Engine : No script engine registered for language : PowerShell"),
            std::string::npos)
      << run.Out;
}

// OnLoaded belongs to loading the definition, not to running the action. Its error goes to
// standard error exactly once, while OnExecute of the same definition still runs and the status
// stays 0.
TEST_F(KWCmdCustomActionsTest, AnOnLoadedThatRaisesPrintsOneErrorLineAndTheBuildGoesOn) {
  auto ids = Package("Loaded", "JavaScript",
                     {{"Say", StandardAction, {{"Message", TCustomPropertyType::ptString}},
                       {{"OnExecute", kJsSay}, {"OnLoaded", "throw new Error(\"not ready\");"}}}});
  NewProject();
  Add(Root(), ids["Say"], "Say", {{"Message", "still"}});
  TRun run = Run(Save("loaded.kwp8"));
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_EQ(CountOf(run.Err, "Error occured in OnLoaded action event:"), 1) << run.Err;
  EXPECT_NE(run.Err.find("not ready"), std::string::npos) << run.Err;
  EXPECT_NE(run.Out.find("Say: Said: still"), std::string::npos) << run.Out;
}

namespace {

// Reads the bytes unchanged, line ends included, so texts can be compared exactly. A file that
// cannot be opened gives an empty string.
std::string FileText(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// `text` without the first line or element that holds `part`.
std::string WithoutLineOf(std::string text, const std::string& part) {
  const size_t at = text.find(part);
  if (at == std::string::npos) return text;
  // For a part in the first line rfind() finds nothing, and npos + 1 wraps to 0, the start of the
  // text. With "a\nkey=1\nb\n" and "key", start is 2 and end is 7, so six characters go and
  // "a\nb\n" remains.
  const size_t start = text.rfind('\n', at) + 1, end = text.find('\n', at);
  return text.erase(start, end - start + 1);
}

// The block of `text` that starts with the line or element of `head` and ends with the first
// line or element after it that starts as `tail` at the same indentation.
std::string BlockOf(const std::string& text, const std::string& head, const std::string& tail) {
  const size_t at = text.find(head);
  if (at == std::string::npos) return {};
  const size_t start = text.rfind('\n', at) + 1;
  // Whatever stands before `head` on its line is taken as the indentation, so `head` should be the
  // first thing there after the blanks.
  const std::string indent = text.substr(start, at - start);
  // The line break and the indentation are part of the search, so the end of a nested block is
  // passed over: for a block indented by two blanks, "\n    end" does not match "\n  end".
  const size_t end = text.find("\n" + indent + tail, at);
  // The closing line belongs to the result, with its line break. A block without an end gives an
  // empty string, which callers have to test for.
  return end == std::string::npos ? std::string() : text.substr(start, text.find('\n', end + 1) - start + 1);
}

} // namespace

// A project holding actions whose type is not registered does not run: one line per type with
// what it needs, exit REQUIREDPACKAGENOTLOADED.
TEST_F(KWCmdCustomActionsTest, ActionsOfTypesNotRegisteredStopTheRunNamingTheirType) {
  // Two actions of one type are saved, and the cases are made by editing that text. The edits
  // touch the first action only, so in the first two cases the second one still has a known type.
  auto ids = Package("Js", "JavaScript", SayAndDecide(kJsSay, kJsDecide));
  NewProject();
  Add(Root(), ids["Say"], "First", {{"Message", "hello"}});
  Add(Root(), ids["Say"], "Second", {{"Message", "again"}});
  const std::string saved = FileText(Save("say.kwp8"));
  struct TCase {
    const char* Name;
    std::string Text;
    std::string Line;
  };
  // The file package is not among the known packages here.
  std::string fileAction = WithoutLineOf(WithoutLineOf(saved, "actiontypeid"), "customactionname");
  // 18 is the length of "action.test.js.say". Only the first occurrence is replaced; its
  // actiontypeid and customactionname lines are already gone, so the block looks like an action
  // that is not a custom one.
  fileAction.replace(fileAction.find("action.test.js.say"), 18, "action.files.copy");
  // The last case runs after the package file is gone.
  const TCase cases[] = {
      {"package not loaded", fileAction, "kwcmd: action type \"action.files.copy\" is not registered (is its package loaded?)"},
      {"no actiontypeid", WithoutLineOf(saved, "actiontypeid"),
       "kwcmd: action type \"action.test.js.say\" is stored without its actiontypeid: Action Definition Missing for this "
       "Action!"},
      {"definition missing", saved,
       "kwcmd: action type \"action.test.js.say\" is not registered: its action definition " + ids["Say"] +
           " (\"Say\") is not loaded"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Nothing puts the package back, so this case must stay the last: the other two need the
    // definition to be loaded.
    if (std::string(c.Name) == "definition missing") fs::remove(Path("defs/Js.kwap"));
    std::ofstream(Path("case.kwp8"), std::ios::binary) << c.Text;
    TRun run = Kwcmd({"--action-defs", Path("defs"), Path("case.kwp8")});
    EXPECT_EQ(run.Status, 13) << run.Out << run.Err;
    const auto lines = Lines(run.Err);
    // In the last case both actions lack their definition, and one line is still expected, because
    // the report is per type and not per action.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), c.Line), 1) << "one line per type\n" << run.Err;
    // No line of the running phase may appear: the check of the types comes before the first
    // action is executed.
    EXPECT_EQ(run.Out.find("[Running]"), std::string::npos) << run.Out;
  }
}

// The packages of the folder given are loaded on every run, whether the folder is given relative
// to the working folder or not, and nothing of them is remembered: after a move the new place
// loads them without a word about the old one.
TEST_F(KWCmdCustomActionsTest, TheActionDefsFolderLoadsItsPackageOnEveryRunAndNothingIsKept) {
  auto ids = Package("Js", "JavaScript", SayAndDecide(kJsSay, kJsDecide));
  NewProject();
  Add(Root(), ids["Say"], "First", {{"Message", "hello"}});
  Save("say.kwp8");
  // Runs the same project several times against one folder. The project is named relative to the
  // folder kwcmd works in, and so is "defs", while the moved folder is given by its full path.
  auto runs = [&](const std::string& folder, int times) {
    for (int i = 1; i <= times; ++i) {
      SCOPED_TRACE(folder + " run " + std::to_string(i));
      TRun run = Kwcmd({"--action-defs", folder, "say.kwp8"});
      EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
      // Standard error must be quite empty, so even a mere warning about the earlier place of the
      // folder would fail the test.
      EXPECT_EQ(run.Err, "");
      EXPECT_NE(run.Out.find("First: Said: hello"), std::string::npos) << run.Out;
    }
  };
  // Several runs in a row show that loading a package again does not change the outcome, then the
  // folder is moved away and back to try a place that is new and one that was used before.
  runs("defs", 5);
  fs::rename(Path("defs"), Path("moved"));
  runs(Path("moved"), 2);
  fs::rename(Path("moved"), Path("defs"));
  runs("defs", 2);
}

// Loading and saving through the application object keeps the block of an action of a package
// that is not loaded and of a custom action stored without its actiontypeid as they were read.
TEST_F(KWCmdCustomActionsTest, SavingKeepsTheBlocksOfActionsWhoseTypeIsNotRegistered) {
  auto ids = Package("Js", "JavaScript", SayAndDecide(kJsSay, kJsDecide));
  // XML files in UTF-8, so that the test can edit them in place.
  KWTest::TFileEncodingScope utf8("UTF-8");
  // Both formats go through the same steps; only the texts to search for differ, as XML has tags
  // where the other form has a bare name and a closing "end".
  for (const std::string extension : {".kwp8", ".kwx8"}) {
    SCOPED_TRACE(extension);
    const bool xml = extension == ".kwx8";
    NewProject();
    auto group = MakeObject<TGroupAction>();
    group->SetDescription("Outer");
    group->SetParent(Root());
    group->SetRootObject(Root()->GetRootObject());
    // Must come before "Typed" in the file: WithoutLineOf() removes the first actiontypeid it
    // meets, and that has to be this action's.
    Add(group, ids["Say"], "Untyped", {{"Message", "kept"}});
    auto comment = MakeObject<TCommentAction>();
    comment->SetDescription("Foreign");
    comment->SetParent(group);
    comment->SetRootObject(Root()->GetRootObject());
    // Keeps its actiontypeid and stays bound to its definition, so the file mixes actions of known
    // and unknown types.
    Add(Root(), ids["Say"], "Typed", {{"Message", "bound"}});
    std::string text = FileText(Save("keep" + extension));
    text = WithoutLineOf(text, xml ? "<actiontypeid>" : "actiontypeid");
    const std::string comments = xml ? "<action.comment>" : "action.comment";
    text.replace(text.find(comments), comments.size(), xml ? "<action.nowhere.tool>" : "action.nowhere.tool");
    // 17 is the length of "</action.comment>". The closing tag has to be renamed along with the
    // opening one, or the file would no longer be well-formed XML.
    if (xml) text.replace(text.find("</action.comment>"), 17, "</action.nowhere.tool>");
    const std::string file = Path("edited" + extension);
    std::ofstream(file, std::ios::binary) << text;
    // The expected blocks are cut from the edited text before it is loaded. Both stand inside the
    // group, so their indentation has to survive as well.
    const std::string foreign = xml ? BlockOf(text, "<action.nowhere.tool>", "</action.nowhere.tool>")
                                    : BlockOf(text, "action.nowhere.tool", "end");
    const std::string untyped = xml ? BlockOf(text, "<action.test.js.say>", "</action.test.js.say>")
                                    : BlockOf(text, "action.test.js.say", "end");
    // An empty string is found in any text, so without these two checks the searches below would
    // succeed even if no block had been cut out.
    ASSERT_NE(foreign, "");
    ASSERT_NE(untyped, "");

    auto app = std::make_shared<TKWApplication>(false);
    ASSERT_TRUE(app->LoadProject(file, TProjectLogMode::DontLoad));
    // Saved under another name, which leaves the file that was read untouched for comparison.
    ASSERT_TRUE(app->SaveProject(Path("again" + extension), false));
    const std::string again = FileText(Path("again" + extension));
    EXPECT_NE(again.find(foreign), std::string::npos) << again;
    EXPECT_NE(again.find(untyped), std::string::npos) << again;
    // The two searches above tell which block was changed; this comparison covers the rest of the
    // file, the bound action included.
    EXPECT_EQ(again, text) << "nothing else changed either";
    app->CloseProject();
  }
}

namespace {

// A program-running definition driven by its properties: the program, its mode, the live-capture
// and wait choices of BeforeExecute; each output script logs what it gets.
TDefinition ProgramDefinition(const std::string& name, bool withStdErr) {
  // Mode and Fifo become the program's first and second argument. The environment script starts
  // from the current environment and adds KW_EXTRA. BeforeExecute first logs the five choices it
  // is offered and then assigns LiveCapture and WaitForCompletion from the properties. Without
  // withStdErr the OnStdErr script stays empty.
  return {name,
          ExecuteProgramAction,
          {{"Exe", TCustomPropertyType::ptString},
           {"Mode", TCustomPropertyType::ptString},
           {"Fifo", TCustomPropertyType::ptString},
           {"Live", TCustomPropertyType::ptBoolean},
           {"Wait", TCustomPropertyType::ptBoolean}},
          {{"GetExecutablePath", "return Context.Properties.GetStringValue(\"Exe\");"},
           {"GetStartDir", "return \"\";"},
           {"GetEnvironmentBlock",
            "EnvironmentBlock.LoadCurrentEnvironmentBlock();\n"
            "EnvironmentBlock.AddOrSet(\"KW_EXTRA\", \"from-block\");\nreturn true;"},
           {"GetCommandLine",
            "CommandLine.AddArgument(\"\", Context.Properties.GetStringValue(\"Mode\"));\n"
            "CommandLine.AddArgument(\"\", Context.Properties.GetStringValue(\"Fifo\"));\nreturn true;"},
           {"BeforeExecute",
            "Context.SendLogMessage(\"offered \" + RedirectStdOut + RedirectStdErr + HideWindow + WaitForCompletion + LiveCapture, 0);\n"
            "LiveCapture = Context.Properties.GetBooleanValue(\"Live\");\n"
            "WaitForCompletion = Context.Properties.GetBooleanValue(\"Wait\");\nreturn true;"},
           {"OnInterpretResult", "Context.SendLogMessage(\"exit \" + iRes, 0);\nreturn iRes == 0;"},
           {"OnSuccess", "return true;"},
           {"OnFailure", "return false;"},
           {"OnStdOut", "Context.SendLogMessage(\"stdout[\" + Data + \"]\", 0);"},
           {"OnStdErr", withStdErr ? "Context.SendLogMessage(\"stderr[\" + Data + \"]\", 0);" : ""}}};
}

// Runs a small shell script through program-running definitions. The script's first argument
// selects what it does, and a named pipe lets the test hold it in the middle of its output.
class KWCmdProgramActionTest : public KWCmdCustomActionsTest {
protected:
  void SetUp() override {
    KWCmdCustomActionsTest::SetUp();
    // The same definition as "Run" except for its name and code page, so a difference in the
    // decoded output comes from the code page.
    TDefinition latin = ProgramDefinition("RunLatin", true);
    latin.CodePage = 1252;
    Ids = Package("Program", "JavaScript", {ProgramDefinition("Run", true), ProgramDefinition("RunQuiet", false), latin});
    Tool = Path("tool.sh");
    std::ofstream(Tool) << "#!/bin/sh\n"
                           "case \"$1\" in\n"
                           // The second line waits for the test, which writes only once the first
                           // one was logged: so that line reached the script while this still ran.
                           "live) echo out-one; echo err-one >&2; reply=$(timeout 20 cat \"$2\"); echo \"out-two $reply\";;\n"
                           "env) echo \"extra=$KW_EXTRA\";;\n"
                           "nowait) echo never;;\n"
                           "latin) printf 'caf\\351\\n';;\n"
                           "esac\n";
    ::chmod(Tool.c_str(), 0755);
    // The script's cat waits on this pipe until the test has written and closed it, for at most 20
    // seconds. If the first line is not logged in that time, the reply stays empty and "out-two
    // ack" does not appear.
    Fifo = Path("fifo");
    ::mkfifo(Fifo.c_str(), 0600);
  }
  // A project of one program-running action.
  std::string Project(const std::string& definition, const std::vector<std::pair<std::string, std::string>>& values) {
    // The action is described as "Run" whichever definition it uses, so the log lines in the tests
    // begin with "Run:".
    NewProject();
    Add(Root(), Ids[definition], "Run", values);
    return Save("program.kwp8");
  }
  // Runs kwcmd, answering the program's wait once "out-one" was logged.
  TRun RunLive(const std::string& project) {
    // Lets the answer be given once. Opening a pipe for writing waits for a reader, and after the
    // first answer the script has no further read, so a second attempt would hang.
    bool answered = false;
    return Kwcmd({"--action-defs", Path("defs"), project}, [&](pid_t, const std::string& out) {
      if (answered || out.find("stdout[out-one") == std::string::npos) return;
      answered = true;
      // The temporary stream closes the pipe at the end of the statement. That gives cat its end
      // of input, and the script goes on with "ack" as its reply.
      std::ofstream(Fifo) << "ack\n";
    });
  }
  std::map<std::string, std::string> Ids;
  std::string Tool, Fifo;
};

} // namespace

// An empty path and a path with no file behind it are told apart by their messages. Both fail the
// build with status 1.
TEST_F(KWCmdProgramActionTest, AnEmptyOrMissingExecutableFailsWithItsText) {
  const struct {
    std::string Exe;
    std::string Line;
  } cases[] = {
      {"", "Run: No path to the executable has been provided."},
      {"/nowhere/tool", "Run: File not found at the provided executable path (/nowhere/tool)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    TRun run = Run(Project("Run", {{"Exe", c.Exe}, {"Mode", "env"}, {"Wait", "True"}}));
    EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
    EXPECT_NE(run.Out.find(c.Line), std::string::npos) << run.Out;
  }
}

// "out-two ack" can be printed only if "out-one" was in kwcmd's output while the program was still
// waiting. If the lines were handed over at the end, the wait would run out and "ack" would be
// missing.
TEST_F(KWCmdProgramActionTest, LiveCaptureHandsLinesOverWhileTheProgramRuns) {
  TRun run = RunLive(Project("Run", {{"Exe", Tool}, {"Mode", "live"}, {"Fifo", Fifo}, {"Live", "True"}, {"Wait", "True"}}));
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  // The five values are, in order, RedirectStdOut, RedirectStdErr, HideWindow, WaitForCompletion
  // and LiveCapture as they stand before the script changes them. Live capture is offered as
  // false, and the script turns it on.
  EXPECT_NE(run.Out.find("Run: offered truetruetruetruefalse"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("stdout[out-two ack"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("stderr[err-one"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("Run: exit 0"), std::string::npos) << run.Out;
}

// The script still writes err-one to its standard error. With an empty OnStdErr the text must not
// appear in the output in any form, while standard output is handed over as before.
TEST_F(KWCmdProgramActionTest, WithoutAnOnStdErrScriptErrorOutputIsDropped) {
  TRun run = RunLive(Project("RunQuiet", {{"Exe", Tool}, {"Mode", "live"}, {"Fifo", Fifo}, {"Live", "True"}, {"Wait", "True"}}));
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_NE(run.Out.find("stdout[out-two ack"), std::string::npos) << run.Out;
  EXPECT_EQ(run.Out.find("err-one"), std::string::npos) << run.Out;
}

// Without live capture the output comes in one piece, so OnStdOut is called once. The value
// "from-block" can come only from the block filled by the GetEnvironmentBlock script.
TEST_F(KWCmdProgramActionTest, TheEnvironmentBlockReachesTheProgramAndCapturedOutputComesOnce) {
  TRun run = Run(Project("Run", {{"Exe", Tool}, {"Mode", "env"}, {"Live", "False"}, {"Wait", "True"}}));
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_EQ(CountOf(run.Out, "stdout["), 1) << run.Out;
  EXPECT_NE(run.Out.find("stdout[extra=from-block"), std::string::npos) << run.Out;
}

TEST_F(KWCmdProgramActionTest, AProgramNotWaitedForGivesNoOutput) {
  TRun run = Run(Project("Run", {{"Exe", Tool}, {"Mode", "nowait"}, {"Live", "True"}, {"Wait", "False"}}));
  // The program writes to kwcmd's own output; nothing of it reaches the scripts.
  EXPECT_EQ(run.Out.find("stdout["), std::string::npos) << run.Out;
  // OnInterpretResult answers iRes == 0, so 259 counts as a failure there. The exit status of
  // kwcmd is not checked in this test.
  EXPECT_NE(run.Out.find("Run: exit 259"), std::string::npos) << "the code of a program still running\n" << run.Out;
}

namespace {

// COM-implemented definitions whose objects come from the test plug-in that the package names,
// and a script iterator that runs an action twice.
class KWCmdComActionTest : public KWCmdCustomActionsTest {
protected:
  // Creates two packages: one whose definitions name objects of the plug-in, and one with a script
  // iterator. The second needs no plug-in, so it is packed on its own.
  void SetUp() override {
    KWCmdCustomActionsTest::SetUp();
    const std::string plugin = std::string(KW_TEST_BIN_DIR) + "/KWTestComActionsPackage.so";
    // Fills the definition by position: no properties, no scripts, Com set and the identifier of
    // the object. An empty identifier is allowed here, as one of the tests needs it.
    auto com = [](const std::string& name, TKWUserActionBaseType base, const std::string& progId) {
      TDefinition d{name, base, {}, {}, true, progId};
      // An iterator needs the same two properties whether it is a script or an object: the
      // variable for the current item and the choice to fail without items.
      if (base == IteratorAction)
        d.Properties = {{"Variable", TCustomPropertyType::ptString}, {"FailIfNoIterations", TCustomPropertyType::ptBoolean}};
      return d;
    };
    Ids = Package("Com", "JavaScript",
                  {com("NoProgID", StandardAction, ""), com("Standard", StandardAction, "KWTest.Standard"),
                   com("Unknown", StandardAction, "KWTest.Missing"), com("Plain", ExecuteProgramAction, "KWTest.Plain"),
                   com("Program", ExecuteProgramAction, "KWTest.Program"), com("Iterator", IteratorAction, "KWTest.Iterator")},
                  plugin);
    auto loop = Package("Twice", "JavaScript",
                        {{"Twice",
                          IteratorAction,
                          {{"Variable", TCustomPropertyType::ptString}, {"FailIfNoIterations", TCustomPropertyType::ptBoolean}},
                          {{"OnInitialiseIterator", "IteratorList.Add(\"1\"); IteratorList.Add(\"2\"); return true;"},
                           {"OnGetCurrentValue", "return IteratorList.Item(CurrentIteration - 1);"},
                           {"IsVariableCompulsory", "return false;"}}}});
    // Joins the iterator to the other type IDs, so tests find the definitions of both packages in
    // one map.
    Ids["Twice"] = loop["Twice"];
  }
  // The definition's name serves as the action's description too, so the expected lines start with
  // it, as in "Standard: standard object ran".
  TRun RunOne(const std::string& definition) {
    NewProject();
    Add(Root(), Ids[definition], definition);
    return Run(Save("com.kwp8"));
  }
  std::map<std::string, std::string> Ids;
};

} // namespace

// The three cases stop at different points: no identifier is given, the identifier is not known,
// or the object exists but lacks the interface a program-running action needs.
TEST_F(KWCmdComActionTest, FailuresBeforeTheObjectRunsHaveTheirTexts) {
  const struct {
    const char* Definition;
    const char* Line;
  } cases[] = {
      {"NoProgID", "NoProgID: ProgID not set in Action definition!"},
      {"Plain", "Plain: Action does not implement IKWCustomExecuteAction interface!"},
      {"Unknown", "Unknown: Error executing action : Invalid class string"},
  };
  // What the run says; validation would stop each one before it.
  SetValidateOnRun(false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    TRun run = RunOne(c.Definition);
    EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
    EXPECT_NE(run.Out.find(c.Line), std::string::npos) << run.Out;
  }
}

// The project and the package file name the object only by its identifier. The run succeeds
// because kwcmd loads the plug-in the package is associated with.
TEST_F(KWCmdComActionTest, TheStandardObjectOfTheAssociatedPluginRuns) {
  TRun run = RunOne("Standard");
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_NE(run.Out.find("Standard: standard object ran"), std::string::npos) << run.Out;
}

// The script iterator runs the same action twice within one build. Live capture is offered as 0
// the first time and as 1 the second time, so the choice made by the object is kept between the
// runs.
TEST_F(KWCmdComActionTest, AProgramObjectGetsOutputOnlyAndItsLiveCaptureIsOfferedAgain) {
  NewProject();
  // No variable is given, which this iterator permits by answering false in IsVariableCompulsory.
  // Its two items serve only to repeat the child.
  auto twice = Add(Root(), Ids["Twice"], "Twice", {{"FailIfNoIterations", "False"}});
  Add(twice, Ids["Program"], "Program");
  TRun run = Run(Save("twice.kwp8"));
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_NE(run.Out.find("Program: offered out=1 err=0 live=0 hide=1 wait=1"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("Program: offered out=1 err=0 live=1 hide=1 wait=1"), std::string::npos)
      << "the second run is offered the first one's choice\n" << run.Out;
  // Two matches for two rounds: each run hands its output over once, although the first was
  // offered no live capture and the second was.
  EXPECT_EQ(CountOf(run.Out, "Program: out[out-line"), 2) << run.Out;
  EXPECT_EQ(run.Out.find("err["), std::string::npos) << "standard error is not redirected\n" << run.Out;
  // It inherits kwcmd's standard error, which is the build's while it runs: a line of the action's
  // log, as an error.
  EXPECT_EQ(CountOf(run.Out, "[Running] Error Program: err-line\n"), 2) << run.Out;
  EXPECT_EQ(run.Err.find("err-line"), std::string::npos) << run.Err;
}

// The iterator announces 2 items but raises when asked for the value of the second. One failure
// gives two lines, one for the update of the iterator and one for setting the variable, and the
// build ends with status 1.
TEST_F(KWCmdComActionTest, AnIteratorObjectThatRaisesOnAdvanceGivesTwoErrorLines) {
  TRun run = RunOne("Iterator");
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  EXPECT_NE(run.Out.find("Iterator: Iterator initialised with 2 items"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("[Running] Error Iterator: Error updating iterator status after iteration #2 : "), std::string::npos)
      << run.Out;
  EXPECT_NE(run.Out.find("[Running] Error Iterator: Error Setting Variable: Error calling OnGetCurrentValue: no value for 2"),
            std::string::npos)
      << run.Out;
}

TEST_F(KWCmdProgramActionTest, ACodePageOtherThanOneDecodesTheOutput) {
  // The script prints the byte E9, written as octal 351. Read as code page 1252 it is é, which
  // kwcmd prints in UTF-8 as the two bytes C3 A9.
  TRun latin = Run(Project("RunLatin", {{"Exe", Tool}, {"Mode", "latin"}, {"Wait", "True"}}));
  EXPECT_NE(latin.Out.find("stdout[caf\xC3\xA9"), std::string::npos) << latin.Out;
  // Code page 1 keeps the process's own decoding, in which that byte is no character.
  TRun own = Run(Project("Run", {{"Exe", Tool}, {"Mode", "latin"}, {"Wait", "True"}}));
  EXPECT_NE(own.Out.find("stdout[caf"), std::string::npos) << own.Out;
  // The same program and mode as above without a code page of its own. The letters before the byte
  // arrive, but é must not, which shows that the first result was due to the code page.
  EXPECT_EQ(own.Out.find("caf\xC3\xA9"), std::string::npos) << own.Out;
}
