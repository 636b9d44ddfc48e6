#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "Core/Actions/ActionTestSupport.h"
#include "Core/Actions/Orvel.Core.Actions.Root.h"
#include "Core/Actions/Orvel.Core.Actions.Service.h"
#include "Core/Actions/Orvel.Core.Packages.LoaderService.h"
#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Core/Options/Orvel.Core.Options.Store.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Platform/Orvel.Core.Platform.CredentialStore.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"
#include "KWSubversionTestSupport.h"

using namespace Orvel;
using namespace KWSvnTest;
namespace fs = std::filesystem;

namespace {

class KWSubversionTest : public TSvnTest {};

// ---- Command lines, read from the log and from the argument vector a stand-in svn records

TEST_F(KWSubversionTest, CommandLinesFollowTheSwitchTableAndEachActionsPaths) {
  // The same command is checked twice: logged is the text after "Parameters: ", with its quoting
  // and spacing, and argv is what the process received after splitting.
  struct Case {
    const char* stored;
    std::vector<std::pair<const char*, std::string>> props;
    std::map<std::string, std::string> options;
    std::string logged;
    std::vector<std::string> argv;
  };
  const std::string work = S(Dir);
  // The log has two blanks between the switches and the paths, which leave no empty argument in
  // argv. A comment with quotes is escaped in the log but arrives as one plain argument, and the
  // path "my dir" b arrives as two. The action's own user name ann wins over the default bob,
  // import leaves its Path out, and generic puts the path ahead of its free command line.
  const std::vector<Case> cases = {
      {"tkwsubversioncommit", {{"Comment", "fix"}, {"Path", "src"}}, {},
       "commit --force-log --message fix --non-interactive  src",
       {"commit", "--force-log", "--message", "fix", "--non-interactive", "src"}},
      {"tkwsubversioncommit", {{"Comment", "fix"}, {"Path", "src"}}, {{"Quiet", "1"}},
       "commit --force-log --message fix --non-interactive --quiet  src",
       {"commit", "--force-log", "--message", "fix", "--non-interactive", "--quiet", "src"}},
      {"tkwsubversioncheckout", {{"Source", "file:///r"}}, {{"DefaultUser", "bob"}},
       "checkout --non-interactive --username bob  file:///r",
       {"checkout", "--non-interactive", "--username", "bob", "file:///r"}},
      {"tkwsubversioncheckout", {{"Source", "file:///r"}, {"UserName", "ann"}}, {{"DefaultUser", "bob"}},
       "checkout --non-interactive --username ann  file:///r",
       {"checkout", "--non-interactive", "--username", "ann", "file:///r"}},
      {"tkwsubversioncommit", {{"Comment", "say \"hi\" now"}, {"ForceLog", "False"}, {"Path", "src"}}, {},
       "commit --message \"say \\\"hi\\\" now\" --non-interactive  src",
       {"commit", "--message", "say \"hi\" now", "--non-interactive", "src"}},
      {"tkwsubversionadd", {{"Path", "\"my dir\" b"}}, {}, "add  \"my dir\" b", {"add", "my dir", "b"}},
      {"tkwsubversionupdate", {{"Path", "src"}, {"UseAbsolutePaths", "True"}, {"ExtraCmdLineParamsAtEnd", "--depth=empty"}},
       {}, "update --non-interactive  src --depth=empty " + work,
       {"update", "--non-interactive", "src", "--depth=empty", work}},
      {"tkwsubversiongeneric", {{"SubVersionCommand", "log"}, {"CommandLine", "--limit 1 --verbose"}, {"Path", "."}},
       {}, "log . --limit 1 --verbose", {"log", ".", "--limit", "1", "--verbose"}},
      {"tkwsubversionimport", {{"Path", "ignored"}, {"Source", "src"}, {"Destination", "file:///r/x"}, {"Comment", "m"}},
       {}, "import --force-log --message m --non-interactive  src file:///r/x",
       {"import", "--force-log", "--message", "m", "--non-interactive", "src", "file:///r/x"}},
      {"tkwsubversionswitch", {{"Relocate", "True"}, {"Source", "file:///a"}, {"Destination", "file:///b"}}, {},
       "switch --non-interactive  --relocate file:///a file:///b",
       {"switch", "--non-interactive", "--relocate", "file:///a", "file:///b"}},
  };
  for (const auto& c : cases) {
    // The table is const, so the options are copied before the extra key goes in. The empty
    // ConfigDir replaces the fixture's default folder, which the expected lines do not contain;
    // emplace would keep a value that a case had set itself.
    auto options = c.options;
    options.emplace("ConfigDir", "");
    SetOptions(options);
    auto a = Make(c.stored, c.props);
    ASSERT_TRUE(a) << c.stored;
    // Set here for all cases, as the folder depends on the running test. The update case expects
    // it as its last argument.
    SetPropAsString(*a, "WorkFolder", work);
    EXPECT_TRUE(Run(a)) << c.logged << "\n" << Dump();
    EXPECT_TRUE(Logged("Parameters: " + c.logged, TStatusTag::Information)) << Dump();
    EXPECT_EQ(Fake.Args(), c.argv) << c.logged;
  }
}

TEST_F(KWSubversionTest, MissingSwitchFileFailsBeforeSvnStarts) {
  auto a = Make("tkwsubversioncommit", {{"Path", "src"}, {"Targets", S(Dir / "none.txt")}, {"WorkFolder", S(Dir)}});
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("Error: Targets file (" + S(Dir / "none.txt") + ") does not exist", TStatusTag::Error)) << Dump();
  EXPECT_FALSE(Fake.Started());
}

TEST_F(KWSubversionTest, UnbalancedQuotesInAPathFailTheAction) {
  // The opening quote has no partner, so the path cannot be split into arguments. The action has
  // to fail instead of passing a guess on to svn.
  auto a = Make("tkwsubversionadd", {{"Path", "\"open b"}, {"WorkFolder", S(Dir)}});
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(LoggedContaining("EXPTokenMissingDelimiter")) << Dump();
  EXPECT_FALSE(Fake.Started());
}

// ---- Passwords: standard input only, and masked wherever a command line is logged

TEST_F(KWSubversionTest, PasswordsGoToStandardInputAndAreMaskedInTheLog) {
  // An empty stdinText means that nothing may arrive on standard input, and it also turns off the
  // argument check in the loop.
  struct Case {
    const char* stored;
    std::vector<std::pair<const char*, std::string>> props;
    std::map<std::string, std::string> options;
    std::string stdinText;
  };
  // The cases cover a password on the action, one from the options, one on the generic action, and
  // two typed straight into the extra arguments. The first and third contain a blank, so a mask
  // that stopped at the blank would leave the rest in the log.
  const std::vector<Case> cases = {
      {"tkwsubversioncheckout", {{"Source", "file:///r"}, {"UserName", "ann"}, {"Password", "se cret"}}, {}, "se cret\n"},
      {"tkwsubversioncheckout", {{"Source", "file:///r"}}, {{"DefaultUser", "ann"}, {"DefaultPassword", "dflt"}},
       "dflt\n"},
      {"tkwsubversiongeneric", {{"SubVersionCommand", "info"}, {"UserName", "ann"}, {"Password", "gen pw"}}, {},
       "gen pw\n"},
      {"tkwsubversionupdate",
       {{"ExtraCommandLineArgs", "--password=xx"}, {"ExtraCmdLineParamsAtStart", "--password=yy"}},
       {},
       ""},
  };
  for (const auto& c : cases) {
    SetOptions(c.options);
    auto a = Make(c.stored, c.props);
    SetPropAsString(*a, "WorkFolder", S(Dir));
    EXPECT_TRUE(Run(a)) << Dump();
    // Each run is searched for all five secrets, not just its own, so a password carried over from
    // an earlier case would show up as well.
    for (const auto& secret : {"se cret", "dflt", "gen pw", "xx", "yy"}) {
      EXPECT_FALSE(LoggedContaining(secret)) << secret << "\n" << Dump();
      // Passwords typed as extra arguments are held to the log check alone. For the other cases no
      // argument may contain the secret, not even as part of a longer one.
      if (c.stdinText.empty()) continue;
      for (const auto& arg : Fake.Args()) EXPECT_EQ(arg.find(secret), std::string::npos) << arg;
    }
    // The password is followed by one line break, and nothing else may be written.
    EXPECT_EQ(Fake.Stdin(), c.stdinText);
    EXPECT_TRUE(LoggedContaining("--password [suppressed]")) << Dump();
  }
}

// ---- Status lines, fail conditions, conflicts and info on recorded output

TEST_F(KWSubversionTest, StatusLinesCountIntoTheCounters) {
  // newer16 sets SubVersion16OrHigher on the action and so decides which column is read for the
  // newer-revision marker.
  struct Case {
    std::string line;
    bool newer16;
    std::vector<const char*> counters;  // each grows by one; every other stays 0
  };
  // Column 1 gives the item's state, column 2 the property's and column 3 the lock; a blank counts
  // too, as unmodified or unlocked. So "A  +    src/b.pas" counts as added, property unmodified
  // and unlocked, and its plus sign in column 4 as history. In "CC  S   x" the S in column 5
  // counts as switched.
  const std::vector<Case> cases = {
      {"M       src/a.pas", false, {"TotalItemsModified", "TotalPropUnModified", "TotalItemsUnlocked"}},
      {"A  +    src/b.pas", false,
       {"TotalItemsAdded", "TotalPropUnModified", "TotalItemsUnlocked", "TotalItemsWithHistoryWithCommit"}},
      {" ML    src", false, {"TotalItemsUnmodified", "TotalPropModified", "TotalItemsLocked"}},
      {"?       new.txt", false, {"TotalItemsNotUnderVCS", "TotalPropUnModified", "TotalItemsUnlocked"}},
      {"CC  S   x", false, {"TotalItemsInConflict", "TotalPropConflict", "TotalItemsUnlocked", "TotalItemsSwitched"}},
      {"       *        3   src/c", false,
       {"TotalItemsUnmodified", "TotalPropUnModified", "TotalItemsUnlocked", "TotalItemsWithNewerRevisions"}},
      // With 1.6 and later the marker stands in column 9, so column 8 does not count.
      {"       *        3   src/c", true, {"TotalItemsUnmodified", "TotalPropUnModified", "TotalItemsUnlocked"}},
      {"        *       3   src/c", true,
       {"TotalItemsUnmodified", "TotalPropUnModified", "TotalItemsUnlocked", "TotalItemsWithNewerRevisions"}},
      {"!   ", false, {}},  // four characters: too short to read
  };
  // Lists the counters that must stay 0 as well as those that grow, so a line counted in a wrong
  // place fails the test. A new counter has to be added here to be covered.
  const char* all[] = {"TotalItemsModified", "TotalItemsUnmodified", "TotalItemsAdded", "TotalItemsDeleted",
                       "TotalItemsInConflict", "TotalItemsWithExtDefinition", "TotalItemsIgnored",
                       "TotalItemsNotUnderVCS", "TotalItemsMissing", "TotalItemsWithTypeMismatch",
                       "TotalPropModified", "TotalPropUnModified", "TotalPropConflict", "TotalItemsUnlocked",
                       "TotalItemsLocked", "TotalItemsWithHistoryWithCommit", "TotalItemsSwitched",
                       "TotalItemsWithNewerRevisions"};
  for (const auto& c : cases) {
    Fake.SetOutput(c.line + "\n");
    // A new action for each line, so its counters hold that line's share and no sum over the
    // cases.
    auto a = Make("tkwsubversionstatus", {{"WorkFolder", S(Dir)}, {"SubVersion16OrHigher", c.newer16 ? "True" : "False"}});
    EXPECT_TRUE(Run(a)) << Dump();
    for (const char* name : all) {
      // The names are C strings, so they are compared through std::string; comparing the pointers
      // would not reliably match equal text.
      bool grows = std::find_if(c.counters.begin(), c.counters.end(),
                                [&](const char* n) { return std::string(n) == name; }) != c.counters.end();
      EXPECT_EQ(GetPropAsString(*a, name), grows ? "1" : "0") << "'" << c.line << "' " << name;
    }
  }
  // Reads the log of the last case. Its line starts with an exclamation mark but is too short to
  // count, so the total for missing items stays 0.
  EXPECT_TRUE(Logged("Total Items Missing : 0", TStatusTag::Information)) << Dump();
}

TEST_F(KWSubversionTest, FailConditionsCombineWithAndOrOr) {
  struct Case {
    std::string output;
    bool andLogic;
    bool fails;
  };
  // Both conditions ask for a count above 0. One modified line gives modified 1 and added 0, which
  // fails the action with OR but not with AND; adding an A line makes both true. The unversioned
  // file leaves both counts at 0, so even OR lets it pass.
  const std::vector<Case> cases = {
      {"M       a\n", true, false},           // modified but nothing added
      {"M       a\nA       b\n", true, true},  // both above 0
      {"M       a\n", false, true},           // either suffices
      {"?       a\n", false, false},
  };
  for (const auto& c : cases) {
    Fake.SetOutput(c.output);
    auto a = Make("tkwsubversionstatus",
                  {{"WorkFolder", S(Dir)}, {"FailCond1", "fcTotalItemsModified"}, {"FailLogic1", "flGT"},
                   {"FailCondCount1", "0"}, {"FailCond2", "fcTotalItemsAdded"}, {"FailLogic2", "flGT"},
                   {"FailCondCount2", "0"}, {"FailComparisonLogicAND", c.andLogic ? "True" : "False"}});
    EXPECT_EQ(Run(a), !c.fails) << c.output << Dump();
    EXPECT_EQ(Logged("Action failed due to \"Fail Action If\" conditions", TStatusTag::Error), c.fails) << Dump();
  }
}

TEST_F(KWSubversionTest, UpdateConflictsFailOnlyWithFailOnConflicts) {
  // Set once for both runs, because Reset keeps the output. The two actions read the same conflict
  // and differ just in FailOnConflicts.
  Fake.SetOutput(ReadFile(Fixture("update-conflict.txt")));
  auto flagged = Make("tkwsubversionupdate", {{"WorkFolder", S(Dir)}, {"FailOnConflicts", "True"}});
  EXPECT_FALSE(Run(flagged));
  EXPECT_TRUE(Logged("Conflicting updates in \"src/a.pas\"", TStatusTag::Error)) << Dump();
  // Without the flag the conflict does not stop the action, which still counts the files and
  // reports success.
  auto plain = Make("tkwsubversionupdate", {{"WorkFolder", S(Dir)}});
  EXPECT_TRUE(Run(plain)) << Dump();
  EXPECT_TRUE(Logged("2 files processed", TStatusTag::Success)) << Dump();
  EXPECT_TRUE(Logged("Subversion update successful", TStatusTag::Success)) << Dump();
}

TEST_F(KWSubversionTest, InfoSetsVariablesFromTheFirstEntryAndReportsAnUndefinedOne) {
  // SVN_MISSING is left out on purpose, while the action below is told to store the revision in
  // it.
  for (const char* v : {"SVN_URL", "SVN_ROOT", "SVN_AUTHOR", "SVN_CHANGED", "SVN_KIND"}) DefineVariable(v);
  Fake.SetOutput(ReadFile(Fixture("info.xml")));
  auto a = Make("tkwsubversioninfo", {{"WorkFolder", S(Dir)},
                                      {"URLTargetVariable", "SVN_URL"},
                                      {"RootTargetVariable", "SVN_ROOT"},
                                      {"AuthorTargetVariable", "SVN_AUTHOR"},
                                      {"ChangedRevisionTargetVariable", "SVN_CHANGED"},
                                      {"NodeTargetVariable", "SVN_KIND"},
                                      {"RevisionTargetVariable", "SVN_MISSING"}});
  // The undefined variable fails the action, yet the values checked below must still have been
  // stored, so one bad name does not discard the rest.
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("Revision: Variable 'SVN_MISSING' is not defined.", TStatusTag::Error)) << Dump();
  EXPECT_EQ(VarToStr(NS->GetVariableValue("SVN_URL")), "file:///srv/repo/trunk");
  EXPECT_EQ(VarToStr(NS->GetVariableValue("SVN_ROOT")), "file:///srv/repo");
  EXPECT_EQ(VarToStr(NS->GetVariableValue("SVN_AUTHOR")), "ann");
  EXPECT_EQ(VarToStr(NS->GetVariableValue("SVN_CHANGED")), "5");
  EXPECT_EQ(VarToStr(NS->GetVariableValue("SVN_KIND")), "dir");
  EXPECT_TRUE(Logged("URL: file:///srv/repo/trunk", TStatusTag::Information)) << Dump();
  // The action reads its values from XML, so it must ask svn for that form; the switch is expected
  // as the last argument.
  EXPECT_EQ(Fake.Args().back(), "--xml");
}

TEST_F(KWSubversionTest, InfoOutputThatIsNotXmlFails) {
  DefineVariable("SVN_URL");
  Fake.SetOutput("svn: E155007: not a working copy\n");
  auto a = Make("tkwsubversioninfo", {{"WorkFolder", S(Dir)}, {"URLTargetVariable", "SVN_URL"}});
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(LoggedContaining("Failed to load Subversion output as XML: svn: E155007")) << Dump();
  // The variable keeps the empty value it was defined with, as nothing may be stored from output
  // that could not be read.
  EXPECT_EQ(VarToStr(NS->GetVariableValue("SVN_URL")), "");
}

TEST_F(KWSubversionTest, FailureReportsTheMaskedCommandLine) {
  // The code lies in a file in this test's own folder, which SetUp of the next test replaces, so
  // it cannot leak into other tests.
  Fake.SetExitCode(1);
  auto a = Make("tkwsubversioncheckout",
                {{"WorkFolder", S(Dir)}, {"Source", "file:///r"}, {"UserName", "u"}, {"Password", "pw1"}});
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("Subversion checkout failed with return code 1", TStatusTag::Error)) << Dump();
  // The command line is checked in two parts, which leaves open what stands between the command
  // and --non-interactive.
  EXPECT_TRUE(LoggedContaining("Command line was : svn checkout ")) << Dump();
  EXPECT_TRUE(LoggedContaining("--non-interactive --password [suppressed] --username u  file:///r")) << Dump();
  EXPECT_FALSE(LoggedContaining("pw1")) << Dump();
}

// ---- Validation

TEST_F(KWSubversionTest, ValidationNamesWhatIsMissing) {
  // Each error reads "name=message". The lists are compared whole, so the order and the absence of
  // further errors count as well.
  struct Case {
    const char* stored;
    std::vector<std::pair<const char*, std::string>> props;
    std::vector<std::string> errors;
  };
  // The order is part of the result: switch reports Destination before Source, copy the other way
  // round. With ServerSideCopy the copy action does not ask for a work folder; without it, the
  // work folder is the one thing missing once both ends are given.
  const std::vector<Case> cases = {
      {"tkwsubversionswitch", {{"Relocate", "True"}, {"WorkFolder", "w"}},
       {"Destination=Destination has not been set", "Source=Source has not been set"}},
      {"tkwsubversiondelete", {}, {"Path=A path to the file to delete must be specified"}},
      {"tkwsubversioncopy", {{"ServerSideCopy", "True"}}, {"Source=Source has not been set",
                                                           "Destination=Destination has not been set"}},
      {"tkwsubversioncopy", {{"Source", "a"}, {"Destination", "b"}}, {"Work Folder=Work Folder has not been set"}},
      {"tkwsubversiongeneric", {}, {"SubVersion Command=SubVersion command has not been set"}},
  };
  for (const auto& c : cases) {
    auto a = Make(c.stored, c.props);
    auto error = std::make_shared<TKWActionValidationError>("", "", "", "", 0);
    // The return value is not looked at here, as the collected errors say more. The check after
    // the loop covers the false result.
    a->Validate(error);
    std::vector<std::string> got;
    for (int i = 0; i < error->GetErrors().Count(); ++i) got.push_back(error->GetErrors()[i]);
    EXPECT_EQ(got, c.errors) << c.stored;
  }
  SetOptions({{"SubversionPath", ""}});
  auto a = Make("tkwsubversioncleanup", {{"WorkFolder", "w"}});
  auto error = std::make_shared<TKWActionValidationError>("", "", "", "", 0);
  EXPECT_FALSE(a->Validate(error));
  EXPECT_EQ(error->GetErrors()[0],
            "Subversion Location=Subversion location has not been set, please check location in Tools->Options (the "
            "machine-wide option file, [Subversion] SubversionPath)");
}

} // namespace
