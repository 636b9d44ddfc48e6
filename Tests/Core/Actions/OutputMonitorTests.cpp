/*
 * Checks how output monitors judge the messages of a running action and how their verdict changes
 * its result. Some tests call a monitor directly with a text, a level and a suppress flag, all of
 * which it may rewrite. Others attach monitors to a scripted action that sends messages while it
 * works; the monitors handle a message before it reaches the recording context, and after the work
 * they can turn success into failure or the reverse. A monitor remembers matches and errors
 * between messages until it is reset. The closing tests store an action with its monitor, read it
 * back and resolve new monitors.
 */
#include <gtest/gtest.h>

#include "Support/StoredTree.h"

#include "ActionTestSupport.h"
#include "Core/Actions/Orvel.Core.Actions.OutputMonitor.h"
#include "Core/Actions/Orvel.Core.Actions.Root.h"
#include "Core/Orvel.Core.IoC.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"

using namespace Orvel;
using namespace Orvel::Testing;

namespace {

std::shared_ptr<TKWActionOutputMonitor> NewMonitor(TMonitorBehaviour behaviour, const std::string& text,
                                                   TMonitorMatchMode mode = mmString) {
  auto m = MakeObject<TKWActionOutputMonitor>();
  m->SetBehaviour(behaviour);
  m->SetMatchMode(mode);
  m->SetMatchString(text);
  return m;
}

const TMonitorExpandExpressionProc kSame = [](const std::string& t, bool) { return t; };

// Runs the monitor over one message on its own (no action) and answers the tag it leaves.
TStatusTag TagOf(TKWActionOutputMonitor& m, std::string text, TStatusTag incoming = TStatusTag::Warning) {
  // The text is a copy, so a rewritten message and the suppress flag are dropped here. The default
  // Warning shows that the monitor sets the level even where nothing matches.
  bool suppress = false;
  m.MonitorOutput(nullptr, kSame, text, incoming, suppress);
  return incoming;
}

class OutputMonitorTest : public testing::Test {
protected:
  void SetUp() override {
    InitTestActions();
    Root->SetVariableNameSpace(NS);
    Action->SetParent(Root);
  }
  // The action logs `lines` (each one message) while it runs, then answers `result`.
  bool Run(std::vector<std::pair<std::string, TStatusTag>> lines, bool result = true) {
    Action->Results = {result};
    Action->Work = [lines](TScriptedAction& a) {
      for (const auto& [text, tag] : lines) a.SendMessage(text, tag);
    };
    Action->StartAction(Context);
    bool r = Action->DoExecute();
    Action->EndAction(r);
    return r;
  }
  void Attach(const std::shared_ptr<TKWActionOutputMonitor>& m) { Action->GetOutputMonitors().push_back(m); }
  std::optional<TRecordingContext::TLine> Logged(const std::string& text) const {
    for (const auto& l : Context->Lines())
      if (l.Text == text) return l;
    return std::nullopt;
  }

  std::shared_ptr<TRecordingContext> Context = std::make_shared<TRecordingContext>();
  std::shared_ptr<IVariableNameSpace> NS = NewVariableNamespace();
  std::shared_ptr<TRootAction> Root = MakeObject<TRootAction>();
  std::shared_ptr<TScriptedAction> Action = MakeObject<TScriptedAction>();
};

// "error" finds "ERROR" because matching ignores case by default. One hit is enough to fail the
// action although its work succeeded, and only the matching line is raised to Error.
TEST_F(OutputMonitorTest, MatchingTextFailsTheActionAndMarksTheLineAsError) {
  Attach(NewMonitor(mbFailIfFound, "error"));
  EXPECT_FALSE(Run({{"Compiling unit", TStatusTag::Information}, {"Fatal ERROR in unit", TStatusTag::Information}}));
  ASSERT_TRUE(Logged("Fatal ERROR in unit"));
  EXPECT_EQ(Logged("Fatal ERROR in unit")->Tag, TStatusTag::Error);
  EXPECT_EQ(Logged("Compiling unit")->Tag, TStatusTag::Information);
  ASSERT_TRUE(Logged("Output Monitor : Failing because \"error\" found."));
  EXPECT_EQ(Logged("Output Monitor : Failing because \"error\" found.")->Tag, TStatusTag::Error);
  EXPECT_EQ(Action->GetActionStatus(), bsError);
}

TEST_F(OutputMonitorTest, EveryMonitorStartsFromInformationSoTheLastOneDecidesTheLevel) {
  // An incoming Error without a match comes out as Information.
  auto only = NewMonitor(mbFailIfFound, "zzz");
  EXPECT_EQ(TagOf(*only, "stderr: something", TStatusTag::Error), TStatusTag::Information);

  // The first monitor's verdict is replaced by the second's.
  Attach(NewMonitor(mbFailIfFound, "bad"));
  Attach(NewMonitor(mbSucceedIfFound, "good"));
  // "bad line" is marked Error by the first monitor, then set back to Information by the second,
  // which finds no "good" in it. The result is not checked here, only the levels.
  Run({{"bad line", TStatusTag::Warning}, {"good line", TStatusTag::Information}});
  EXPECT_EQ(Logged("bad line")->Tag, TStatusTag::Information);
  EXPECT_EQ(Logged("good line")->Tag, TStatusTag::Success);
}

TEST_F(OutputMonitorTest, FailIfNotFoundMarksLinesWhileRunningAndFailsWhenNeverFound) {
  auto m = NewMonitor(mbFailIfNotFound, "passed");
  EXPECT_EQ(TagOf(*m, "3 tests passed"), TStatusTag::Success);
  EXPECT_EQ(TagOf(*m, "running"), TStatusTag::Error);

  // A new monitor is needed because m has already found its text. Lines are marked one by one, so
  // "running" is an Error even before it is known whether "passed" will come.
  Attach(NewMonitor(mbFailIfNotFound, "passed"));
  EXPECT_FALSE(Run({{"running", TStatusTag::Information}}));
  EXPECT_EQ(Logged("running")->Tag, TStatusTag::Error);
  EXPECT_TRUE(Logged("Output Monitor : Failing because \"passed\" not found."));
}

TEST_F(OutputMonitorTest, SucceedBehavioursOverrideAFailedResult) {
  Attach(NewMonitor(mbSucceedIfNotFound, "fatal"));
  EXPECT_TRUE(Run({{"all fine", TStatusTag::Information}}, false));
  ASSERT_TRUE(Logged("Output Monitor : Succeeding because \"fatal\" not found"));
  EXPECT_EQ(Logged("Output Monitor : Succeeding because \"fatal\" not found")->Tag, TStatusTag::Success);
}

TEST(OutputMonitorPatterns, ModesEscapingCaseAndWholeWords) {
  struct TCase {
    TMonitorMatchMode Mode;
    std::string Text;
    bool CaseSensitive, WholeWords;
    std::string Line;
    bool Matches;
  };
  // Plain text is taken literally, so "a.b" does not find "axb". Wildcards may match anywhere in
  // the line: "build*" finds "BUILDING", while ? needs exactly one character, so "b?d" rejects
  // "bd". Whole words add boundaries, which is why "build*" is then not found inside "rebuild".
  const TCase cases[] = {
      {mmString, "a.b", false, false, "see a.b here", true},
      {mmString, "a.b", false, false, "see axb here", false},
      {mmString, "(x+1)*[y]", false, false, "value (x+1)*[y] ok", true},
      {mmString, "Error", true, false, "error", false},
      {mmString, "Error", false, false, "ERROR", true},
      {mmString, "warn", false, true, "forewarned", false},
      {mmString, "warn", false, true, "a warn here", true},
      {mmWildcard, "build*", false, false, "the BUILDING works", true},
      {mmWildcard, "b?d", false, false, "bad", true},
      {mmWildcard, "b?d", false, false, "bd", false},
      {mmWildcard, "build*", false, true, "rebuild all", false},
      {mmWildcard, "build*", false, true, "build all", true},
      {mmRegex, "^err\\d+$", false, false, "ERR42", true},
      {mmRegex, "^err\\d+$", false, false, "err42 x", false},
  };
  for (const auto& c : cases) {
    auto m = NewMonitor(mbFailIfFound, c.Text, c.Mode);
    m->SetCaseSensitive(c.CaseSensitive);
    m->SetWholeWords(c.WholeWords);
    EXPECT_EQ(TagOf(*m, c.Line) == TStatusTag::Error, c.Matches) << c.Text << " on " << c.Line;
  }
}

TEST(OutputMonitorPatterns, WholeWordsWrapsOnlyTextAndWildcardPatterns) {
  auto m = NewMonitor(mbFailIfFound, "a*", mmWildcard);
  m->SetWholeWords(true);
  // The pattern is read after a line has been monitored. The wildcard * turns into (.*) and the
  // whole gets a word boundary on both sides; the regular expression below stays as written
  // although whole words are on.
  TagOf(*m, "x");
  EXPECT_EQ(m->GetActualMatchString(), "\\ba(.*)\\b");
  auto r = NewMonitor(mbFailIfFound, "a+", mmRegex);
  r->SetWholeWords(true);
  TagOf(*r, "x");
  EXPECT_EQ(r->GetActualMatchString(), "a+");
}

TEST_F(OutputMonitorTest, MultiLineMessagesKeepOnlyTheLinesNotSuppressed) {
  Attach(NewMonitor(mbSuppress, "noise"));
  // The first message loses two of its three lines, and the kept one ends in a line break. A
  // message with nothing left, such as "noise single", is not logged at all, and a single line
  // such as "plain" gets no line break added.
  Run({{"noise 1\r\nkeep me\r\nnoise 2", TStatusTag::Information},
       {"noise a\r\nnoise b\r\n", TStatusTag::Information},
       {"noise single", TStatusTag::Information},
       {"plain", TStatusTag::Information}});
  // The trailing empty line of the second message is kept, so it is not wholly suppressed.
  EXPECT_EQ(Context->Texts(), (std::vector<std::string>{"keep me\r\n", "\r\n", "plain"}));
}

TEST(OutputMonitorLines, SuppressNonMatchingAndASharedStatusAcrossLines) {
  auto m = NewMonitor(mbSuppressNonMatching, "keep");
  // Both kinds of line break split the text, and each kept line is written back with \r\n, the
  // last one included. The flag starts as true to show that the monitor clears it when something
  // is kept.
  std::string text = "drop\nkeep this\r\ndrop too\r\nkeep that";
  TStatusTag tag = TStatusTag::Error;
  bool suppress = true;
  m->MonitorOutput(nullptr, kSame, text, tag, suppress);
  EXPECT_EQ(text, "keep this\r\nkeep that\r\n");
  EXPECT_FALSE(suppress);
  EXPECT_EQ(tag, TStatusTag::Information);

  auto all = NewMonitor(mbSuppressNonMatching, "nothing");
  text = "a\r\nb";
  all->MonitorOutput(nullptr, kSame, text, tag, suppress);
  EXPECT_TRUE(suppress);

  auto fail = NewMonitor(mbFailIfFound, "bad");
  // The lines of one message share one level: unlike a later monitor, the later line "fine" does
  // not take back the Error set by "bad".
  text = "bad\r\nfine";
  fail->MonitorOutput(nullptr, kSame, text, tag, suppress);
  EXPECT_EQ(tag, TStatusTag::Error);
}

TEST_F(OutputMonitorTest, VariableBehavioursStoreWhatWasFound) {
  struct TCase {
    TMonitorBehaviour Behaviour;
    TMonitorMatchMode Mode;
    std::string Expected;
    std::string Message;
  };
  // The three messages hold v1, v2 and v3, the first two in one line, so the count is 3 matches
  // and not 2 lines. A regular expression stores only the matched part, a wildcard the whole line.
  // An empty Message leaves the log text unchecked.
  const TCase cases[] = {
      {mbFirstMatchToVariable, mmRegex, "v1", "Output Monitor : Matching string for \"v\\d\" written to variable OUT"},
      {mbLastMatchToVariable, mmRegex, "v3", "Output Monitor : Matching string for \"v\\d\" written to variable OUT"},
      {mbAllMatchesToVariable, mmRegex, "v1\r\nv2\r\nv3", "Output Monitor : 3 matches for \"v\\d\" written to variable OUT"},
      {mbFirstMatchToVariable, mmWildcard, "take v1 v2", ""},
      {mbAllMatchesToVariable, mmWildcard, "take v1 v2\r\nthen v3", ""},
      {mbMatchCountToVariable, mmRegex, "3",
       "Output Monitor : 3 matches for \"v\\d\". Count written to variable OUT"},
  };
  NS->AddVariable("OUT", "", btString, "", "", false, false, false, "", "");
  for (const auto& c : cases) {
    Action->GetOutputMonitors().clear();
    auto m = NewMonitor(c.Behaviour, c.Mode == mmRegex ? "v\\d" : "v?", c.Mode);
    m->SetVariableName("OUT");
    Attach(m);
    Context = std::make_shared<TRecordingContext>();
    Run({{"take v1 v2", TStatusTag::Error}, {"then v3", TStatusTag::Information}, {"none", TStatusTag::Information}});
    EXPECT_EQ(VarToStr(NS->GetVariableValue("OUT")), c.Expected) << EnumName(c.Behaviour);
    EXPECT_EQ(Logged("take v1 v2")->Tag, TStatusTag::Information);
    if (!c.Message.empty()) { EXPECT_TRUE(Logged(c.Message)) << c.Message; }
  }
}

TEST_F(OutputMonitorTest, MatchCountWithoutMatchesWritesZero) {
  NS->AddVariable("N", "", btString, "", "", false, false, false, "", "");
  // A value other than 0 beforehand proves that the zero is really written when nothing matched.
  NS->SetVariableValue("N", Variant(std::string("unchanged")));
  auto m = NewMonitor(mbMatchCountToVariable, "absent");
  m->SetVariableName("N");
  Attach(m);
  EXPECT_TRUE(Run({{"text", TStatusTag::Information}}));
  EXPECT_EQ(VarToStr(NS->GetVariableValue("N")), "0");
  EXPECT_TRUE(Logged("Output Monitor : 0 matches for \"absent\". Count written to variable N"));
}

TEST_F(OutputMonitorTest, TerminateIfFoundTerminatesTheAction) {
  Attach(NewMonitor(mbTerminateIfFound, "hang"));
  Action->SetCanTerminate(true);
  EXPECT_FALSE(Run({{"tool may hang now", TStatusTag::Information}}));
  EXPECT_TRUE(Action->GetTerminated());
  ASSERT_TRUE(Logged("tool may hang now"));
  EXPECT_EQ(Logged("tool may hang now")->Tag, TStatusTag::Error);
  EXPECT_TRUE(Logged("Ouptut Monitor : Terminated because \"hang\" found."));
}

TEST_F(OutputMonitorTest, TerminateIfFoundOnAnActionThatCannotBeTerminated) {
  Attach(NewMonitor(mbTerminateIfFound, "hang"));
  Action->SetCanTerminate(false);
  EXPECT_FALSE(Run({{"hang 1", TStatusTag::Information}, {"hang 2", TStatusTag::Information}}));
  EXPECT_FALSE(Action->GetTerminated());
  int cannot = 0;
  // Two messages match, yet the complaint may appear only once; the second message is still marked
  // Error and the action fails.
  for (const auto& t : Context->Texts()) cannot += t == "Output Monitor Error : Cannot terminate this action.";
  EXPECT_EQ(cannot, 1);
  EXPECT_EQ(Logged("hang 2")->Tag, TStatusTag::Error);
  EXPECT_TRUE(Logged("Output Monitor : Failing because \"hang\" found. Unable to terminate action."));
}

TEST_F(OutputMonitorTest, TerminateIfFoundWithoutAMatchLeavesTheResultAndLogsNothing) {
  Attach(NewMonitor(mbTerminateIfFound, "hang"));
  Action->SetCanTerminate(true);
  EXPECT_TRUE(Run({{"all good", TStatusTag::Information}}));
  EXPECT_EQ(Context->Texts(), (std::vector<std::string>{"all good"}));
}

TEST_F(OutputMonitorTest, AnInvalidExpressionStopsMonitoringAndFailsTheAction) {
  Attach(NewMonitor(mbSucceedIfFound, "([unclosed", mmRegex));
  // The group and the character class are never closed, so the pattern cannot be compiled. The
  // message repeats it letter for letter to show that it is not tried as plain text either, and
  // the scripted success is turned into a failure.
  EXPECT_FALSE(Run({{"([unclosed", TStatusTag::Information}}, true));
  bool reported = false;
  for (const auto& l : Context->Lines())
    reported |= l.Tag == TStatusTag::Error &&
                l.Text.rfind("Output Monitor : An error occurred while monitoring output : ", 0) == 0;
  EXPECT_TRUE(reported);
}

TEST(OutputMonitorLifecycle, ExpressionFollowsTheExpandedTextAcrossResets) {
  std::string value = "alpha";
  // Ignores the given text and answers the current value, captured by reference, so changing value
  // acts like a variable that changes between two runs. The change is made after Reset, and the
  // next line is matched against the newly expanded text.
  TMonitorExpandExpressionProc expand = [&](const std::string&, bool) { return value; };
  auto m = NewMonitor(mbFailIfFound, "%NAME%");
  auto tagOf = [&](std::string line) {
    TStatusTag tag = TStatusTag::Information;
    bool s = false;
    m->MonitorOutput(nullptr, expand, line, tag, s);
    return tag;
  };
  EXPECT_EQ(tagOf("alpha"), TStatusTag::Error);
  m->Reset();
  value = "beta";
  EXPECT_EQ(tagOf("alpha"), TStatusTag::Information);
  EXPECT_EQ(tagOf("beta"), TStatusTag::Error);
  EXPECT_EQ(m->GetActualMatchString(), "beta");
}

TEST(OutputMonitorLifecycle, ResetForgetsMatchesAndErrors) {
  auto m = NewMonitor(mbFailIfFound, "x");
  TagOf(*m, "x");
  // The first argument is the result so far: the remembered match turns true into false, and after
  // Reset it passes through.
  EXPECT_FALSE(m->GetResult(true, nullptr));
  m->Reset();
  EXPECT_TRUE(m->GetResult(true, nullptr));

  auto bad = NewMonitor(mbFailIfFound, "(", mmRegex);
  TagOf(*bad, "x");
  EXPECT_FALSE(bad->GetResult(true, nullptr));
  bad->Reset();
  // Reset forgets the error, but the unclosed pattern would only raise it again, so a valid one is
  // set before the next line.
  bad->SetMatchString("ok");
  TagOf(*bad, "nothing here");
  EXPECT_TRUE(bad->GetResult(true, nullptr));
}

// Takes the place of the encryption of stored properties and changes nothing; writing and reading
// must use matching functions.
const TPropertyCryptFunc kPlain = [](const std::string& t, const std::string&) { return t; };

TEST(OutputMonitorRegistration, MonitorsAreStoredWithTheirActionAndReadBack) {
  InitTestActions();
  auto action = MakeObject<TScriptedAction>();
  // Mode, behaviour and both flags differ from the defaults checked in the next test, so a
  // property lost in storage would show.
  auto m = NewMonitor(mbLastMatchToVariable, "v(\\d+)", mmRegex);
  m->SetCaseSensitive(true);
  m->SetWholeWords(true);
  m->SetVariableName("OUT");
  action->GetOutputMonitors().push_back(m);
  auto back = std::dynamic_pointer_cast<TKWAction>(
      KWTest::ReadStored(KWTest::WriteStored(action, kPlain), nullptr, nullptr, kPlain));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->GetOutputMonitors().size(), 1u);
  auto read = back->GetOutputMonitors()[0];
  EXPECT_EQ(read->GetBehaviour(), mbLastMatchToVariable);
  EXPECT_EQ(read->GetMatchMode(), mmRegex);
  EXPECT_EQ(read->GetMatchString(), "v(\\d+)");
  EXPECT_TRUE(read->GetCaseSensitive());
  EXPECT_TRUE(read->GetWholeWords());
  EXPECT_EQ(read->GetVariableName(), "OUT");
}

TEST(OutputMonitorRegistration, ResolvesANewMonitorWithDefaultsEachTime) {
  InitTestActions();
  auto a = TCoreIoC::Resolve<IKWActionOutputMonitor>();
  auto b = TCoreIoC::Resolve<IKWActionOutputMonitor>();
  ASSERT_TRUE(a && b);
  // A monitor keeps its own record of matches, so two actions sharing one would mix up their
  // results.
  EXPECT_NE(a, b);
  EXPECT_EQ(a->GetBehaviour(), mbFailIfFound);
  EXPECT_EQ(a->GetMatchMode(), mmString);
  EXPECT_FALSE(a->GetCaseSensitive());
  EXPECT_FALSE(a->GetWholeWords());
}

} // namespace
