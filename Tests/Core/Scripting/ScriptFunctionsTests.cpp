/*
 * Calls the functions and action members that scripts can use, by their script names, and checks
 * results, log lines, events and raised errors. Global functions go through the class table of the
 * wrapper, action members through the scripting service, and the last test takes the dispatch
 * route of an engine. The fixture starts an action in a recording context and makes it the
 * thread's script action, so global functions such as MessageBox log there. Hooks, the current
 * folder and the class registry are shared by the process, so a test that changes them puts them
 * back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Core/Actions/ActionTestSupport.h"
#include "Core/Actions/Orvel.Core.Actions.Root.h"
#include "Core/DesignSupport/Orvel.Core.DesignUtils.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Utils/Orvel.Core.Platform.Com.h"
#include "Core/Scripting/Orvel.Core.Scripting.DispatchBase.h"
#include "Core/Scripting/Orvel.Core.Scripting.Functions.h"
#include "Core/Scripting/Orvel.Core.Scripting.Service.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Crypto.h"
#include "Core/Utils/TempFolder.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"

using namespace Orvel;
using Orvel::Testing::TRecordingContext;
namespace fs = std::filesystem;

namespace {

// Calls a global function as a script would reach it: by its class-table name, arguments in the
// order written.
Variant CallGlobal(const std::string& name, std::vector<Variant> args = {}) {
  // One wrapper object serves the calls of all tests, so a test must not count on a fresh one.
  static auto functions = MakeObject<TGlobalScriptFunctionsWrapper>();
  const TMethodInfo* method = TGlobalScriptFunctionsWrapper::StaticClassInfo().FindMethod(name);
  // A misspelt or unregistered name raises with the name in the message, instead of ending in a
  // null pointer.
  if (!method) throw Exception("no global function " + name);
  return method->Invoke(*functions, args);
}

// Turns the result into text, so that one string comparison serves functions with different result
// types.
std::string CallText(const std::string& name, std::vector<Variant> args = {}) {
  return VarToStr(CallGlobal(name, std::move(args)));
}

// The message of what the call raised, or "<none>".
template <class F>
std::string Raised(F call) {
  try {
    call();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "<none>";
}

// Gives a test a started action below a root action. The variable WHO ("kiln") sits in the root's
// namespace, and the action expands it through its parent.
class ScriptFunctionsTest : public testing::Test {
protected:
  // Once for the suite, and before the first fixture object is constructed, so the members below
  // are made with the core in place.
  static void SetUpTestSuite() { InitCore(); }
  void SetUp() override {
    Root->SetVariableNameSpace(NS);
    NS->AddVariable("WHO", "", btString, "", "kiln", false, false, false, "", "");
    Action->SetParent(Root);
    // From here on the action's log lines and events land in Context, where Logged and Events read
    // them.
    Action->StartAction(Context);
    // Global functions get no action as an argument. MessageBox finds the one to log through by
    // way of the thread.
    SetScriptThreadAction(Action);
  }
  // These settings outlive the fixture. A hook set by a test may hold references to that test's
  // locals, so it must not stay in place for the next one.
  void TearDown() override {
    SetScriptThreadAction(nullptr);
    SetMessageBoxHook(nullptr);
    SetFileDialogHook(nullptr);
  }
  // Calls an action member by the name scripts use.
  Variant CallMember(const std::shared_ptr<TKWAction>& action, const std::string& scriptName, std::vector<Variant> args) {
    // Searches by script name from the action's own class, so members registered for a base class
    // are found too. The script name may differ from the method's: "SendLogMessage" leads to
    // SendMessageFromScript.
    const TMethodInfo* method = CoreScriptingService()->FindMethod(&action->ClassType(), scriptName);
    if (!method) throw Exception("no action member " + scriptName);
    return method->Invoke(*action, args);
  }
  // Reduces the recorded lines to text and tag, the two parts the tests compare. It reads the
  // fixture's Context, not one that a test starts the action with later.
  std::vector<std::pair<std::string, TStatusTag>> Logged() const {
    std::vector<std::pair<std::string, TStatusTag>> out;
    for (const auto& l : Context->Lines()) out.emplace_back(l.Text, l.Tag);
    return out;
  }

  std::shared_ptr<TRecordingContext> Context = std::make_shared<TRecordingContext>();
  std::shared_ptr<IVariableNameSpace> NS = NewVariableNamespace();
  std::shared_ptr<TRootAction> Root = MakeObject<TRootAction>();
  std::shared_ptr<TKWAction> Action = MakeObject<TKWAction>();
};

using TLog = std::vector<std::pair<std::string, TStatusTag>>;

// Any action type: the members are registered on the base.
class TDerivedAction : public TKWAction {
  ORVEL_CLASS(TDerivedAction, TKWAction)
};

} // namespace

// The empty body registers nothing for this class, so whatever is found on it comes from
// TKWAction.
ORVEL_DEFINE_CLASS(TDerivedAction, b) { (void)b; }

// Major and minor count only when a dot follows them, so "1" has no major and "1.2" no minor. The
// release needs no dot after it: "1.2.3" gives "3". The build is all that follows the third dot,
// hence "4.5" for "1.2.3.4.5". In "10.20.." the release lies between two adjacent dots and is
// empty.
TEST(ScriptFunctionsVersionTest, PartsOfAVersionText) {
  struct TCase {
    std::string Value, Major, Minor, Release, Build;
  };
  const TCase cases[] = {
      {"1", "", "", "", ""},
      {"1.2", "1", "", "", ""},
      {"1.2.3", "1", "2", "3", ""},
      {"1.2.3.4", "1", "2", "3", "4"},
      {"1.2.3.4.5", "1", "2", "3", "4.5"},
      {"10.20..", "10", "20", "", ""},
      {"", "", "", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CallText("ExtractMajorVer", {Variant(c.Value)}), c.Major) << c.Value;
    EXPECT_EQ(CallText("ExtractMinorVer", {Variant(c.Value)}), c.Minor) << c.Value;
    EXPECT_EQ(CallText("ExtractReleaseVer", {Variant(c.Value)}), c.Release) << c.Value;
    EXPECT_EQ(CallText("ExtractBuildVer", {Variant(c.Value)}), c.Build) << c.Value;
  }
}

// One argument logs with the tag Information, and a second one gives the tag by number, 2 being
// Warning. With none or three the call does nothing and raises nothing.
TEST_F(ScriptFunctionsTest, SendLogMessageLogsForOneOrTwoArgumentsOnly) {
  struct TCase {
    std::vector<Variant> Args;
    TLog Expected;
  };
  const TCase cases[] = {
      {{Variant("built")}, {{"built", TStatusTag::Information}}},
      {{Variant("careful"), Variant(2)}, {{"careful", TStatusTag::Warning}}},
      {{Variant("a"), Variant(3), Variant("extra")}, {}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    // A context for each case, so that the lines of one case do not show up in the next.
    auto context = std::make_shared<TRecordingContext>();
    Action->StartAction(context);
    CallMember(Action, "SendLogMessage", c.Args);
    TLog logged;
    for (const auto& l : context->Lines()) logged.emplace_back(l.Text, l.Tag);
    EXPECT_EQ(logged, c.Expected) << c.Args.size() << " arguments";
  }
}

TEST_F(ScriptFunctionsTest, ExpandExpressionTakesOneOrTwoArguments) {
  EXPECT_EQ(VarToStr(CallMember(Action, "ExpandExpression", {Variant("by %WHO%")})), "by kiln");
  // Also shows that member names are matched without regard to case.
  EXPECT_EQ(VarToStr(CallMember(Action, "expandexpression", {Variant("a"), Variant("b"), Variant("c")})), "")
      << "any other count gives an empty text";
  // With one argument an unknown variable raises. A second argument of false turns that off, as
  // the next line shows.
  EXPECT_THROW(CallMember(Action, "ExpandExpression", {Variant("%NOSUCHVARIABLE%")}), std::exception);
  EXPECT_NO_THROW(CallMember(Action, "ExpandExpression", {Variant("%NOSUCHVARIABLE%"), Variant(false)}));
}

// Pairs the name a script writes with the method that must answer it. Renaming either side breaks
// scripts or this table.
TEST_F(ScriptFunctionsTest, EveryActionShowsItsThirteenMembersUnderTheirScriptNames) {
  const std::pair<const char*, const char*> members[] = {
      {"SendLogMessage", "SendMessageFromScript"}, {"ExpandExpression", "ExpandExpressionFromScript"},
      {"SetLogTitle", "SetLogTitle"},              {"SetVariable", "SetVariable"},
      {"ChildActions", "GetChildAction"},          {"Parent", "GetParent"},
      {"SendProgress", "SendProgress"},            {"Sleep", "Sleep"},
      {"Echo", "Echo"},                            {"SendIntegerMetric", "SendMetricInt"},
      {"SendStringMetric", "SendMetricString"},    {"EncryptString", "EncryptString"},
      {"DecryptString", "DecryptString"},
  };
  for (const auto& [scriptName, methodName] : members) {
    // The search starts at the subclass and has to climb to TKWAction to find the member.
    const TMethodInfo* method = CoreScriptingService()->FindMethod(&TDerivedAction::StaticClassInfo(), scriptName);
    // Stops the test here, because the next check reads through the pointer.
    ASSERT_NE(method, nullptr) << scriptName << " on a subclass of the action base";
    EXPECT_EQ(method->Name, methodName);
  }
}

TEST_F(ScriptFunctionsTest, ActionMembersReachTheRunContext) {
  auto child = MakeObject<TKWAction>();
  // Setting the parent also enters the child in the action's list, where ChildActions finds it at
  // index 0.
  child->SetParent(Action);
  CallMember(Action, "Echo", {Variant("hello")});
  CallMember(Action, "SendIntegerMetric", {Variant("Build"), Variant("Files"), Variant(5), Variant(true)});
  CallMember(Action, "SendStringMetric", {Variant("Build"), Variant("Tag"), Variant("v1"), Variant(false)});
  CallMember(Action, "SetLogTitle", {Variant("Nightly")});
  // Echo alone writes a log line. Metrics and the title are recorded as events, in the order of
  // the calls.
  EXPECT_EQ(Logged(), (TLog{{"hello", TStatusTag::Information}}));
  EXPECT_EQ(Context->Events(),
            (std::vector<std::string>{"metric Build.Files=5", "metric Build.Tag=v1", "build title Nightly"}));

  EXPECT_EQ(CallMember(Action, "ChildActions", {Variant(0)}).AsInterface(), std::dynamic_pointer_cast<IInterface>(child));
  // An index past the last child answers an empty object instead of raising.
  EXPECT_EQ(CallMember(Action, "ChildActions", {Variant(1)}).AsInterface(), nullptr);
  EXPECT_EQ(CallMember(child, "Parent", {}).AsInterface(), std::dynamic_pointer_cast<IInterface>(Action));

  // The text is checked to have changed and to come back whole, not against a fixed value.
  const std::string secret = VarToStr(CallMember(Action, "EncryptString", {Variant("s3cret")}));
  EXPECT_NE(secret, "s3cret");
  EXPECT_EQ(VarToStr(CallMember(Action, "DecryptString", {Variant(secret)})), "s3cret");

  // Written as "who" and read as "WHO": the existing variable changes, since names are matched
  // without regard to case.
  CallMember(Action, "SetVariable", {Variant("who"), Variant("oven")});
  EXPECT_EQ(VarToStr(NS->GetVariableValue("WHO")), "oven");
}

// The second call has no text and the same 50 percent, so nothing is sent. The third repeats the
// 50 but brings a new text, which counts as a change. The call made as a console host leaves no
// event at all, although both its values are new.
TEST_F(ScriptFunctionsTest, ProgressIsSentWhenItChangesAndNeverInAConsole) {
  CallMember(Action, "SendProgress", {Variant("half"), Variant(50)});
  CallMember(Action, "SendProgress", {Variant(""), Variant(50)});
  CallMember(Action, "SendProgress", {Variant("still half"), Variant(50)});
  TKWAction::SetConsoleHost(true);
  CallMember(Action, "SendProgress", {Variant("console"), Variant(80)});
  // The switch is static and TearDown does not touch it. Left on, it would silence the progress of
  // later tests.
  TKWAction::SetConsoleHost(false);
  EXPECT_EQ(Context->Events(), (std::vector<std::string>{"progress half 50", "progress still half 50"}));
}

// Scripts use these names and values as they are, odd spellings included. The variant type is
// checked as well as the number, as a text "2" would also read as 2.
TEST_F(ScriptFunctionsTest, ConstantsAreRegisteredAsIntegers) {
  const std::pair<const char*, int> constants[] = {
      {"lfText", 2},       {"mbYESNOCANCEL", 3}, {"mbRETRYCANCEL", 5},  {"mbICONASTERISK", 64},
      {"mbDEFBUTTON4", 768}, {"mrCLOSE", 8},     {"mrHELP", 9},         {"btSelectedAndChilren", 3},
      {"ForAppending", 8}, {"TristateTrue", -1}, {"TristateUseDefault", 2}, {"stDebug", 4},
  };
  for (const auto& [name, value] : constants) {
    Variant found;
    ASSERT_TRUE(CoreScriptingService()->FindConstant(name, found)) << name;
    EXPECT_EQ(found.VarType(), VT_I4) << name;
    EXPECT_EQ(found.AsInteger(), value) << name;
  }
  Variant none;
  // The C++ constant mbYESNO exists and is used further down, but scripts cannot find it by name.
  EXPECT_FALSE(CoreScriptingService()->FindConstant("mbYESNO", none)) << "the yes/no set has no constant";
}

// The style is a sum of a button set, an icon and a default button, and the answer is the button
// that the default points at. Yes, No, Cancel with mbDEFBUTTON2 gives No. With a single OK button
// there is no second one, so the answer stays OK; mbHELP adds a Help button, which then is the
// second.
TEST_F(ScriptFunctionsTest, MessageBoxWithoutAHostLogsAndAnswersTheDefaultButton) {
  struct TCase {
    int Style, Answer;
  };
  const TCase cases[] = {
      {mbOK, mrOK},
      {mbOKCANCEL, mrOK},
      {mbOKCANCEL + mbDEFBUTTON2, mrCANCEL},
      {mbYESNOCANCEL + mbDEFBUTTON2, mrNO},
      {mbYESNOCANCEL + mbICONQUESTION + mbDEFBUTTON3, mrCANCEL},
      {mbABORTRETRYIGNORE + mbDEFBUTTON2, mrRETRY},
      {mbRETRYCANCEL, mrRETRY},
      {mbYESNO + mbDEFBUTTON2, mrNO},
      {mbOK + mbDEFBUTTON2, mrOK},
      {mbOK + mbHELP + mbDEFBUTTON2, mrHELP},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CallGlobal("MessageBox", {Variant("Go on?"), Variant("Build"), Variant(c.Style)}).AsInteger(), c.Answer)
        << "style " << c.Style;
  // One line for each call, so a box that nobody can see still leaves its question in the log.
  EXPECT_EQ(Logged().size(), std::size(cases));
  EXPECT_EQ(Logged().front(), std::make_pair(std::string("Go on?"), TStatusTag::Information));

  // Without a thread action the call still answers, here with the first button of the set, and
  // does not raise.
  SetScriptThreadAction(nullptr);
  EXPECT_EQ(CallGlobal("MessageBox", {Variant("nobody"), Variant(""), Variant(mbYESNOCANCEL)}).AsInteger(), mrYES)
      << "outside a script run there is nobody to log through";
}

// The hook's answer is passed on as it is: mrCLOSE comes back although the set is Yes, No, Cancel.
// An alert goes through the same hook with a fixed caption and style 0.
TEST_F(ScriptFunctionsTest, MessageBoxAndAlertGoToTheHostHook) {
  std::vector<std::string> shown;
  SetMessageBoxHook([&](const std::string& text, const std::string& caption, int style) {
    shown.push_back(text + "|" + caption + "|" + std::to_string(style));
    return mrCLOSE;
  });
  EXPECT_EQ(CallGlobal("MessageBox", {Variant("Save?"), Variant("Editor"), Variant(mbYESNOCANCEL)}).AsInteger(), mrCLOSE);
  CallGlobal("alert", {Variant(42)});
  // An object has no text form. The alert then shows the conversion error as its text and does not
  // raise.
  CallGlobal("alert", {Variant(std::shared_ptr<IInterface>(MakeObject<TKWAction>()))});
  EXPECT_EQ(shown, (std::vector<std::string>{"Save?|Editor|3", "42|Kilnworth|0",
                                             "Error converting Variant value to string|Kilnworth|0"}));
  EXPECT_TRUE(Logged().empty()) << "what the host shows is not logged";
}

// The first loop needs the three hooks empty, so it runs before they are set.
TEST_F(ScriptFunctionsTest, HookFunctionsThatMustAnswerRaiseWithoutTheirHook) {
  const std::pair<const char*, std::vector<Variant>> calls[] = {
      {"SaveProject", {}}, {"GetClipBoardText", {}}, {"CopyToClipBoard", {Variant("x")}}};
  for (const auto& [name, args] : calls)
    EXPECT_EQ(Raised([&] { CallGlobal(name, args); }), "This function is not available when running from the command line.")
        << name;

  std::vector<std::string> calledWith;
  SaveProjectFromScriptMethod = [&] { calledWith.push_back("save"); };
  KWCopyToClipBoardMethod = [&](const std::string& v) { calledWith.push_back("copy " + v); };
  KWGetClipBoardTextMethod = [] { return std::string("clip"); };
  CallGlobal("SaveProject");
  CallGlobal("CopyToClipBoard", {Variant("text")});
  EXPECT_EQ(CallText("GetClipBoardText"), "clip");
  EXPECT_EQ(calledWith, (std::vector<std::string>{"save", "copy text"}));
  // Cleared here because TearDown leaves these hooks alone, and two of them hold a reference to
  // calledWith.
  SaveProjectFromScriptMethod = nullptr;
  KWCopyToClipBoardMethod = nullptr;
  KWGetClipBoardTextMethod = nullptr;
}

// Unlike the functions of the test before, these only report a status, so without a hook they do
// nothing. The same calls run twice, first with empty hooks, then with set ones.
TEST_F(ScriptFunctionsTest, StatusHooksAreSkippedWhenEmptyAndCalledWhenSet) {
  const std::pair<const char*, std::vector<Variant>> calls[] = {
      {"KWSetCaption", {Variant("cap")}},
      {"SetEstimatedProgressTotal", {Variant(12)}},
      {"SetBuildStatusMethod", {Variant("st")}},
      {"SetBuildStatusMethodEx", {Variant("ex"), Variant(true), Variant(255), Variant(false), Variant(true)}},
  };
  for (const auto& [name, args] : calls) EXPECT_NO_THROW(CallGlobal(name, args)) << name;

  std::vector<std::string> received;
  SetCaptionMethod = [&](const std::string& v) { received.push_back("caption " + v); };
  SetEstimatedProgressTotalMethod = [&](int v) { received.push_back("total " + std::to_string(v)); };
  SetBuildStatusMethod = [&](const std::string& v) { received.push_back("status " + v); };
  SetBuildStatusMethodEx = [&](const std::string& v, bool setColour, int32_t colour, bool setBold, bool isBold) {
    received.push_back("statusex " + v + " " + std::to_string(setColour) + " " + std::to_string(colour) + " " +
                       std::to_string(setBold) + " " + std::to_string(isBold));
  };
  for (const auto& [name, args] : calls) CallGlobal(name, args);
  // The flags are written as numbers: true, 255, false, true becomes "1 255 0 1", which also shows
  // that the arguments keep their order.
  EXPECT_EQ(received, (std::vector<std::string>{"caption cap", "total 12", "status st", "statusex ex 1 255 0 1"}));
  // Cleared by hand, as the lambdas refer to received and TearDown does not reset them.
  SetCaptionMethod = nullptr;
  SetEstimatedProgressTotalMethod = nullptr;
  SetBuildStatusMethod = nullptr;
  SetBuildStatusMethodEx = nullptr;
}

// An empty text is what a script sees when no dialog is there to ask. With the hook set, the
// request's kind tells a folder dialog from a file dialog.
TEST_F(ScriptFunctionsTest, BrowseFunctionsAnswerEmptyWithoutADialog) {
  EXPECT_EQ(CallText("BrowseForDirectory", {Variant("/tmp"), Variant("Pick")}), "");
  EXPECT_EQ(CallText("BrowseForFile", {Variant("/tmp/a.txt"), Variant("Text|*.txt"), Variant("Open"), Variant("")}), "");

  SetFileDialogHook([](TFileDialogRequest& request) {
    request.Files = {request.Kind == TFileDialogRequest::dkPickFolder ? "/picked" : "/picked/b"};
    // True stands for a confirmed dialog, so the entry put in Files is used as the answer.
    return true;
  });
  EXPECT_EQ(CallText("BrowseForDirectory", {Variant("/tmp"), Variant("Pick")}), "/picked");
  // The hook answers "/picked/b". The filter "Text|*.txt" supplies ".txt", giving "/picked/b.txt".
  EXPECT_EQ(CallText("BrowseForFile", {Variant("/tmp/a.txt"), Variant("Text|*.txt"), Variant("Open"), Variant("")}),
            "/picked/b.txt")
      << "a name without extension takes the chosen filter's";
}

// Semicolon and $HOME come back unchanged, which a shell would have split and expanded. The line
// end of the output arrives as CR LF, whatever the program wrote.
TEST_F(ScriptFunctionsTest, RunProcessAnswersTheOutputAndRaisesForAFailingExit) {
  EXPECT_EQ(CallText("RunProcess", {Variant("/bin/echo"), Variant("a;b $HOME"), Variant(true), Variant(true), Variant("")}),
            "a;b $HOME\r\n")
      << "the parameters are arguments, never a shell's text";
  // The quotes keep "exit 3" together as one argument after -c, so the shell ends with code 3 and
  // the call raises with that number.
  EXPECT_EQ(Raised([] {
              CallGlobal("RunProcess", {Variant("/bin/sh"), Variant("-c \"exit 3\""), Variant(true), Variant(true), Variant("")});
            }),
            "Error running process, exit code: 3");
  EXPECT_EQ(Raised([] {
              CallGlobal("ScriptRunProcess",
                         {Variant("/bin/sh"), Variant("-c \"exit 7\""), Variant(true), Variant(true), Variant("")});
            }),
            "Error running process, exit code: 7");
  const fs::path dir = fs::temp_directory_path();
  // The last argument is the working folder. The temporary folder may be reached through a link
  // and pwd answers the resolved path, so the expected one is made canonical.
  EXPECT_EQ(CallText("ScriptRunProcess", {Variant("/bin/pwd"), Variant(""), Variant(true), Variant(true), Variant(dir.string())}),
            fs::canonical(dir).string() + "\r\n");
}

namespace Orvel {
void RegisterActionContextClasses(); // the core's own classes, as start-up registers them
} // namespace Orvel

TEST_F(ScriptFunctionsTest, ActionContextObjectsComeFromTheClassRegistry) {
  const KWTest::TTempFolder dir;
  const fs::path file = dir / "strings-object.txt";
  // The stream is a temporary, so the file is written and closed before the next statement reads
  // it.
  std::ofstream(file) << "one\ntwo\n";
  const std::string missing = dir / "no-such-file.txt";
  try {
    CallGlobal("FileToStringsObject", {Variant(missing)});
    // Reached only if nothing was raised. ADD_FAILURE records the failure and goes on, so the
    // catch below cannot swallow it.
    ADD_FAILURE() << "a missing file raises";
  } catch (const EFileNotFoundException& e) {
    EXPECT_EQ(e.Message(), "File [" + missing + "] not found");
  }
  TComClassRegistry::Unregister(CLASS_StringsImpl);
  TComClassRegistry::Unregister(CLASS_FileReaderImpl);
  for (const char* name : {"FileToStringsObject", "CreateFileReader"}) {
    try {
      // CreateFileReader takes no argument, FileToStringsObject the path of an existing file, so
      // the missing class is what makes both raise.
      CallGlobal(name, std::string(name) == "CreateFileReader" ? std::vector<Variant>{} : std::vector<Variant>{Variant(file.string())});
      ADD_FAILURE() << name << " creates a class nobody registered";
    } catch (const EOleSysError& e) {
      EXPECT_EQ(e.ErrorCode(), REGDB_E_CLASSNOTREG) << name;
    }
  }

  // A registered strings class is loaded from the file.
  struct TStrings : TKWInterfacedDispatchWrapper {
    std::string Loaded;
    TDispID GetIDOfName(const std::string& name) override { return SameText(name, "LoadFromFile") ? 1 : DISPID_UNKNOWN; }
    bool InvokeMethodOrGet(TDispID id, Variant& result, int, std::vector<Variant>& args) override {
      if (id != 1) return false;
      Loaded = VarToStr(args.at(0));
      result = Variant(true);
      return true;
    }
  };
  auto strings = std::make_shared<TStrings>();
  // The factory hands out the same object every time, so the result can be compared with it by
  // identity.
  TComClassRegistry::Register(CLASS_StringsImpl, "", [strings] { return std::static_pointer_cast<IInterface>(strings); });
  const Variant made = CallGlobal("FileToStringsObject", {Variant(file.string())});
  // Taken out at once. The object lives on, as both strings and made refer to it.
  TComClassRegistry::Unregister(CLASS_StringsImpl);
  EXPECT_EQ(made.VarType(), VT_DISPATCH);
  EXPECT_EQ(made.AsInterface(), std::static_pointer_cast<IInterface>(strings));
  EXPECT_EQ(strings->Loaded, file.string());
  // With the core's own classes again, the file's lines.
  RegisterActionContextClasses();
  auto loaded = std::dynamic_pointer_cast<IStringsObject>(CallGlobal("FileToStringsObject", {Variant(file.string())}).AsInterface());
  ASSERT_NE(loaded, nullptr);
  // The file has bare LF ends, while the strings object gives its text with CR LF.
  EXPECT_EQ(loaded->GetText(), "one\r\ntwo\r\n");
}

// Sealed by the script function and opened by the utility class, so both must use the same
// algorithm and key. A round trip through script functions alone would not show that.
TEST_F(ScriptFunctionsTest, EncryptionUsesTheConfiguredKeysAndTheGivenAlgorithm) {
  const std::string blowfish = CallText("EncryptString", {Variant("pw")});
  EXPECT_EQ(TCryptoUtils::DecryptString(TCryptoAlgorithm::Blowfish, blowfish), "pw");
  EXPECT_EQ(CallText("DecryptString", {Variant(blowfish)}), "pw");

  // Scripts pass the algorithm as a number, which is the position in TCryptoAlgorithm. The 7 below
  // matches none and is refused, not replaced by a default.
  for (int algorithm : {0, 1}) {
    const std::string sealed = CallText("_EncryptStringWithKey", {Variant(algorithm), Variant("pw"), Variant("key")});
    EXPECT_EQ(TCryptoUtils::DecryptStringWithKey(static_cast<TCryptoAlgorithm>(algorithm), sealed, "key"), "pw");
    EXPECT_EQ(CallText("_DecryptStringWithKey", {Variant(algorithm), Variant(sealed), Variant("key")}), "pw");
  }
  EXPECT_THROW(CallGlobal("_EncryptStringWithKey", {Variant(7), Variant("pw"), Variant("key")}), EArgumentException);
}

TEST_F(ScriptFunctionsTest, DatesAreReadInTheUserFormatAndRefusedWhenInvalid) {
  // The month comes first: 3/14/2024 is the 14th of March.
  const Variant date = CallGlobal("StrToDate", {Variant("3/14/2024")});
  EXPECT_EQ(date.VarType(), varDate);
  EXPECT_EQ(date.AsDateTime(), EncodeDate(2024, 3, 14));
  const Variant moment = CallGlobal("StrToDateTime", {Variant("3/14/2024 6:30:00 PM")});
  // A date is a count of days, the time its fraction: 6:30 PM is 18.5 hours, so 18.5 / 24 is
  // added. The comparison allows for rounding in the last digits.
  EXPECT_DOUBLE_EQ(moment.AsDateTime(), EncodeDate(2024, 3, 14) + 18.5 / 24);
  EXPECT_EQ(Raised([] { CallGlobal("StrToDate", {Variant("not a date")}); }), "'not a date' is not a valid date");
  // Month 14 does not exist, and the text is not read with day and month swapped.
  EXPECT_THROW(CallGlobal("StrToDateTime", {Variant("14/14/2024")}), EConvertError);
  // "nn" stands for minutes, as "mm" is the month.
  EXPECT_EQ(CallText("KWFormatDateTime", {Variant("yyyy-mm-dd hh:nn"), moment}), "2024-03-14 18:30");
}

// A dot in a folder name is not an extension: "/src.d/app" has none, and ChangeFileExt appends
// ".o" instead of cutting at "src.d". Of "app.tar.gz" only ".gz" counts. Adding a trailing
// delimiter twice changes nothing, and a path without a drive gives an empty drive.
TEST_F(ScriptFunctionsTest, FileNameFunctionsLookAtTheLastElementOnly) {
  struct TCase {
    const char* Function;
    std::vector<Variant> Args;
    std::string Result;
  };
  const TCase cases[] = {
      {"ExtractFilePath", {Variant("/src/app.cpp")}, "/src/"},
      {"ExtractFilePath", {Variant("app.cpp")}, ""},
      {"ExtractFileName", {Variant("/src/app.cpp")}, "app.cpp"},
      {"ExtractFileExt", {Variant("/src/app.tar.gz")}, ".gz"},
      {"ExtractFileExt", {Variant("/src.d/app")}, ""},
      {"ExtractFileDrive", {Variant("/src/app.cpp")}, ""},
      {"ChangeFileExt", {Variant("/src/app.cpp"), Variant(".o")}, "/src/app.o"},
      {"ChangeFileExt", {Variant("/src.d/app"), Variant(".o")}, "/src.d/app.o"},
      {"IncludeTrailingPathDelimiter", {Variant("/src")}, "/src/"},
      {"IncludeTrailingPathDelimiter", {Variant("/src/")}, "/src/"},
      {"ExcludeTrailingPathDelimiter", {Variant("/src/")}, "/src"},
      {"CanonicalizePath", {Variant("/a/b/../c/./d")}, "/a/c/d"},
      {"CanonicalizePathWithBase", {Variant("/a/b"), Variant("c/../d")}, "/a/b/d"},
      {"ExpandRelativePath", {Variant("../c/x.txt"), Variant("/a/b")}, "/a/c/x.txt"},
      {"ExtractRelativePath", {Variant("/a/b/c.txt"), Variant("/a/")}, "b/c.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(CallText(c.Function, c.Args), c.Result) << c.Function << " " << VarToStr(c.Args[0]);
}

TEST_F(ScriptFunctionsTest, CurrentFolderAndFilesOfTheProcess) {
  // The current folder belongs to the process, so it is kept here and set again at the end.
  const std::string before = CallText("GetCurrentDir");
  // GetCurrentDir answers the resolved path, so links are resolved here before comparing.
  const fs::path dir = fs::canonical(fs::temp_directory_path());
  ASSERT_TRUE(CallGlobal("SetCurrentDir", {Variant(dir.string())}).AsBoolean());
  EXPECT_EQ(CallText("GetCurrentDir"), dir.string());
  // A relative name is completed with the current folder and "x/.." falls away.
  EXPECT_EQ(CallText("ExpandFileName", {Variant("x/../y.txt")}), (dir / "y.txt").string());
  EXPECT_EQ(CallText("ExpandUNCFileName", {Variant("y.txt")}), (dir / "y.txt").string());
  // A folder that cannot be entered gives False and no exception.
  EXPECT_FALSE(CallGlobal("SetCurrentDir", {Variant("/no/such/folder")}).AsBoolean());
  EXPECT_FALSE(CallGlobal("FileExists", {Variant(dir.string())}).AsBoolean()) << "a folder is not a file";
  EXPECT_TRUE(CallGlobal("FileExists", {Variant("/bin/sh")}).AsBoolean());
  CallGlobal("SetCurrentDir", {Variant(before)});
}

TEST_F(ScriptFunctionsTest, IniValuesAreWrittenAndReadBack) {
  const KWTest::TTempFolder dir;
  const std::string ini = dir / "script-functions.ini";
  // The file does not exist yet, so the given default comes back and nothing is raised.
  EXPECT_EQ(CallText("GetValueFromIniFile", {Variant(ini), Variant("Build"), Variant("Number"), Variant("none")}), "none");
  CallGlobal("SetValueInIniFile", {Variant(ini), Variant("Build"), Variant("Number"), Variant("42")});
  // Read with other case than written: section and key names are matched without regard to case.
  EXPECT_EQ(CallText("GetValueFromIniFile", {Variant(ini), Variant("build"), Variant("number"), Variant("none")}), "42");
}

// Error 2 is the system's "no such file". The GUID must parse, and a second one must differ. An
// empty variant and a negative sleep are accepted without raising.
TEST_F(ScriptFunctionsTest, SmallFunctions) {
  EXPECT_EQ(CallText("GetErrorMessage", {Variant(2)}), "No such file or directory");
  const std::string guid = CallText("NewGUIDString");
  TGUID parsed;
  EXPECT_TRUE(TryStringToGUID(guid, parsed)) << guid;
  EXPECT_NE(CallText("NewGUIDString"), guid);
  EXPECT_NO_THROW(CallGlobal("SetImpersonationLevel", {Variant()}));
  EXPECT_NO_THROW(CallGlobal("Sleep", {Variant(-5)}));
}

// As an engine calls: names to identifiers, then Invoke on the dispatch objects the scripting
// service hands out.
TEST_F(ScriptFunctionsTest, AnEngineReachesTheGlobalFunctionsAndTheActionMembersByName) {
  // Made through the class record's factory, without naming a constructor, and then used through
  // IDispatch alone.
  auto functions = std::dynamic_pointer_cast<IDispatch>(
      TGlobalScriptFunctionsWrapper::StaticClassInfo().CreateInstance());
  ASSERT_NE(functions, nullptr);
  EXPECT_EQ(VarToStr(DispatchCall(*functions, "extractminorver", {Variant("1.2.3")})), "2");
  EXPECT_EQ(DispatchCall(*functions, "MessageBox", {Variant("Deploy?"), Variant("Build"), Variant(mbYESNOCANCEL + mbDEFBUTTON2)})
                .AsInteger(),
            mrNO);
  // Behind Invoke the native exception arrives as EOleException, but its message is the same as in
  // the direct call.
  try {
    DispatchCall(*functions, "SaveProject");
    ADD_FAILURE() << "SaveProject without a host raises";
  } catch (const EOleException& e) {
    EXPECT_EQ(e.Message(), "This function is not available when running from the command line.");
  }
  std::vector<TDispID> ids;
  // The lookup fails as a whole with an error code, so a script cannot reach what the base classes
  // define.
  EXPECT_EQ(functions->GetIDsOfNames({"TObject"}, ids), DISP_E_UNKNOWNNAME) << "no member of the bases is shown";

  auto child = MakeObject<TKWAction>();
  child->SetParent(Action);
  // The wrapper stands for the native action towards an engine. Calls on it must have the same
  // effect as CallMember has on the action itself.
  const Variant wrapped = CoreScriptingService()->GetDispatchWrapper(Action, false);
  auto action = std::dynamic_pointer_cast<IDispatch>(wrapped.AsInterface());
  ASSERT_NE(action, nullptr);
  DispatchCall(*action, "SendLogMessage", {Variant("from script"), Variant(static_cast<int>(TStatusTag::Warning))});
  // Three arguments are too many, and the call leaves no line, as in the direct test.
  DispatchCall(*action, "sendlogmessage", {Variant("ignored"), Variant(1), Variant(2)});
  DispatchCall(*action, "Echo", {Variant("echoed")});
  EXPECT_EQ(VarToStr(DispatchCall(*action, "ExpandExpression", {Variant("%WHO% ran")})), "kiln ran");
  // "Deploy?" comes first because MessageBox, with no hook set, logged through the same thread
  // action. The call with three arguments is missing from the list.
  EXPECT_EQ(Logged(), (TLog{{"Deploy?", TStatusTag::Information},
                            {"from script", TStatusTag::Warning},
                            {"echoed", TStatusTag::Information}}));

  // The child comes back as a dispatch object of its own, so a script can go on calling members on
  // it.
  const Variant first = DispatchCall(*action, "ChildActions", {Variant(0)});
  auto childDispatch = std::dynamic_pointer_cast<IDispatch>(first.AsInterface());
  ASSERT_NE(childDispatch, nullptr);
  // Leads from the variant back to the native object. Comparing pointers shows that the wrapper
  // stands for the child itself, not for a copy.
  EXPECT_EQ(CoreScriptingService()->ObjectFromVar(first), std::static_pointer_cast<TObject>(child));
  // Going down to the child and up again by Parent must end at the action the test started from.
  EXPECT_EQ(CoreScriptingService()->ObjectFromVar(DispatchCall(*childDispatch, "Parent")),
            std::static_pointer_cast<TObject>(Action));
}
