// The project information and breakpoint side files: what they keep, how they read back, and
// that a save never leaves half a file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "Core/Actions/Orvel.Core.Actions.BreakPoint.h"
#include "Core/Project/Orvel.Core.Project.DebuggingInfo.h"
#include "Core/Project/Orvel.Core.Project.Info.h"
#include "Core/Utils/KilledSave.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "Core/Utils/TempFolder.h"
#include "Core/Variables/Orvel.Core.Variables.AntiRecursion.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"

using namespace Orvel;

namespace {

class SideFiles : public ::testing::Test {
protected:
  KWTest::TTempFolder Folder;
  std::string ProjectFile = Folder / "demo.kwp8";
  std::string InfoFile = Folder / "demo.kwpInf";
  std::string BreakFile = Folder / "demo.kwpbrk";
};

std::shared_ptr<TVariableNamespace> ProjectNamespace() {
  auto ns = MakeObject<TVariableNamespace>();
  ns->SetName("Project");
  ns->SetNameSpaceScope(vtProject);
  return ns;
}

} // namespace

TEST_F(SideFiles, WithoutProjectFileNothingIsReadOrWritten) {
  TKWProjectInfo info;
  TProjectDebuggingInfo breakpoints("");
  EXPECT_EQ(info.GetProjectInfoFilename(), "");
  EXPECT_EQ(breakpoints.GetFilename(), "");
  info.ActionPersistValue("{A}", "x", "1");
  info.Save();
  info.Load(true);
  breakpoints.Save();
  breakpoints.Load();
  EXPECT_TRUE(info.GetModified());
  EXPECT_EQ(info.ActionRetrieveValue("{A}", "x"), "1");
}

TEST_F(SideFiles, SideFileNamesFollowTheProjectFile) {
  TKWProjectInfo info(ProjectFile);
  TProjectDebuggingInfo breakpoints(ProjectFile);
  EXPECT_EQ(info.GetProjectInfoFilename(), InfoFile);
  EXPECT_EQ(breakpoints.GetFilename(), BreakFile);
}

TEST_F(SideFiles, PersistedValueSavedTwiceKeepsOneEntryWithTheLastValue) {
  TKWProjectInfo info(ProjectFile);
  info.ActionPersistValue("{A1}", "Count", "1");
  info.ActionPersistValue("{a1}", "count", "2");
  info.PropertySetPersistValue("Versions", "Major", "3");
  info.PropertySetPersistValue("versions", "MAJOR", "4");
  info.Save();
  EXPECT_FALSE(info.GetModified());

  const std::string text = KWTest::ReadAll(InfoFile);
  EXPECT_EQ(text.find("<Count>"), text.rfind("<Count>")) << text;
  EXPECT_NE(text.find("<Count>2</Count>"), std::string::npos) << text;

  TKWProjectInfo loaded(ProjectFile);
  loaded.Load(false);
  EXPECT_EQ(loaded.ActionRetrieveValue("{A1}", "COUNT"), "2");
  EXPECT_EQ(loaded.PropertySetRetrieveValue("Versions", "major"), "4");
  TStringList names;
  loaded.PropertySetGetNames("Versions", names);
  EXPECT_EQ(names.ToVector(), std::vector<std::string>{"Major"});
  EXPECT_FALSE(loaded.GetModified());
}

TEST_F(SideFiles, ClearingAndMissingValues) {
  TKWProjectInfo info(ProjectFile);
  EXPECT_EQ(info.ActionRetrieveValue("{none}", "x"), "");
  info.ActionClearPersistValues("{none}");
  EXPECT_TRUE(info.GetModified()) << "clearing marks the information changed even without an entry";

  info.PropertySetPersistValue("Set", "a", "1");
  EXPECT_TRUE(info.PropertySetSectionExists("SET"));
  info.PropertySetClearValues("set");
  EXPECT_FALSE(info.PropertySetSectionExists("Set"));
  TStringList names{"stale"};
  info.PropertySetGetNames("Set", names);
  EXPECT_EQ(names.Count(), 0);
}

TEST_F(SideFiles, EverythingRoundTrips) {
  TKWProjectInfo info(ProjectFile);
  info.SetWatchesList(TStringList{"%A%", "B < C & D", "  spaced  "});
  info.SetCollapsedNodeStates(TStringList{"{N1}", "{N2}"});
  info.ActionPersistValue("{A1}", "Last", "x < y & \"z\"");
  info.ApplyProjectProperties("Ann", "Notes <b>&amp; more</b>", EncodeDateTime(2024, 3, 5, 14, 30, 0, 0),
                              EncodeTime(1, 2, 3, 0), true, 7);
  info.Save();

  const std::string text = KWTest::ReadAll(InfoFile);
  EXPECT_EQ(text.rfind("<project>", 0), 0u) << "no declaration: " << text;
  EXPECT_NE(text.find("<LastBuildRun>01:02:03</LastBuildRun>"), std::string::npos) << text;
  EXPECT_NE(text.find("<LastBuildState>True</LastBuildState>"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\n  <watches>"), std::string::npos) << "indented by two: " << text;

  TKWProjectInfo loaded(ProjectFile);
  loaded.Load(false);
  TStringList watches;
  loaded.GetWatchesList(watches);
  EXPECT_EQ(watches.ToVector(), (std::vector<std::string>{"%A%", "B < C & D", "  spaced  "}));
  TStringList collapsed;
  loaded.GetCollapsedNodeStates(collapsed);
  EXPECT_EQ(collapsed.ToVector(), (std::vector<std::string>{"{N1}", "{N2}"}));
  EXPECT_EQ(loaded.ActionRetrieveValue("{A1}", "Last"), "x < y & \"z\"");
  EXPECT_EQ(loaded.GetProjectAuthor(), "Ann");
  EXPECT_EQ(loaded.GetProjectNotes(), "Notes <b>&amp; more</b>");
  EXPECT_NEAR(loaded.GetLastBuildStart(), EncodeDateTime(2024, 3, 5, 14, 30, 0, 0), 1e-6);
  EXPECT_NEAR(loaded.GetLastBuildRun(), EncodeTime(1, 2, 3, 0), 1e-6);
  EXPECT_TRUE(loaded.GetLastBuildState());
}

TEST_F(SideFiles, EmptyWatchListStillWritesItsElement) {
  TKWProjectInfo info(ProjectFile);
  info.Save();
  const std::string text = KWTest::ReadAll(InfoFile);
  EXPECT_TRUE(text.find("<watches/>") != std::string::npos || text.find("<watches></watches>") != std::string::npos)
      << text;
}

TEST_F(SideFiles, NamesThatAreNoXMLNamesRoundTrip) {
  const std::vector<std::string> names = {"1st", "ProgramFiles(x86)", "two words", "a:b", "_x0041_", "Größe", "-dash", ""};
  TKWProjectInfo info(ProjectFile);
  for (const auto& name : names) {
    if (name.empty()) continue;
    info.ActionPersistValue("{A}", name, "v-" + name);
    info.SetPersistentVariableValue(name, "p-" + name);
  }
  ASSERT_NO_THROW(info.Save());
  TKWProjectInfo loaded(ProjectFile);
  loaded.Load(false);
  for (const auto& name : names) {
    if (name.empty()) continue;
    EXPECT_EQ(loaded.ActionRetrieveValue("{A}", name), "v-" + name) << name;
    EXPECT_EQ(loaded.GetPersistentVariableValue(name), "p-" + name) << name;
  }
  for (const auto& name : names) EXPECT_EQ(DecodeXMLElementName(EncodeXMLElementName(name)), name) << name;
  EXPECT_EQ(EncodeXMLElementName("Plain.Name-1"), "Plain.Name-1");
}

TEST_F(SideFiles, OlderFileWithPlainNamesReadsAsWritten) {
  KWTest::WriteAll(InfoFile, "<project><actions><action id=\"{A}\"><Old_Name>5</Old_Name></action></actions>"
                             "<variables><MYVAR><![CDATA[a &amp; b]]></MYVAR></variables></project>");
  TKWProjectInfo info(ProjectFile);
  info.Load(false);
  EXPECT_EQ(info.ActionRetrieveValue("{A}", "Old_Name"), "5");
  EXPECT_EQ(info.GetPersistentVariableValue("myvar"), "a & b");
}

TEST_F(SideFiles, UnreadableBuildFactsReadAsNothing) {
  struct Case {
    std::string state, start, run;
    bool expectState;
    TDateTime expectStart, expectRun;
  };
  const std::vector<Case> cases = {
      {"maybe", "not a date", "later", false, 0, 0},
      {"", "", "", false, 0, 0},
      {"True", "2024-03-05T14:30:00", "00:00:10", true, EncodeDateTime(2024, 3, 5, 14, 30, 0, 0), EncodeTime(0, 0, 10, 0)},
      {"false", "3/5/2024 2:30:00 PM", "01:00:00", false, EncodeDateTime(2024, 3, 5, 14, 30, 0, 0), EncodeTime(1, 0, 0, 0)},
  };
  for (const auto& c : cases) {
    KWTest::WriteAll(InfoFile, "<project><properties><LastBuildRun>" + c.run + "</LastBuildRun><LastBuildStart>" + c.start +
                                   "</LastBuildStart><LastBuildState>" + c.state + "</LastBuildState></properties></project>");
    TKWProjectInfo info(ProjectFile);
    info.Load(false);
    EXPECT_EQ(info.GetLastBuildState(), c.expectState) << c.state;
    EXPECT_NEAR(info.GetLastBuildStart(), c.expectStart, 1e-6) << c.start;
    EXPECT_NEAR(info.GetLastBuildRun(), c.expectRun, 1e-6) << c.run;
  }
}

TEST_F(SideFiles, MalformedFilesRaiseWithTheirPath) {
  KWTest::WriteAll(InfoFile, "<project><watches>");
  KWTest::WriteAll(BreakFile, "<project><breakpoints>");
  TKWProjectInfo info(ProjectFile);
  try {
    info.Load(false);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Error loading project information file (" + InfoFile + "): ", 0), 0u) << e.what();
  }
  TProjectDebuggingInfo breakpoints(ProjectFile);
  try {
    breakpoints.Load();
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Error loading project debugging information file (" + BreakFile + "): ", 0), 0u)
        << e.what();
  }
}

TEST_F(SideFiles, SaveFailureKeepsTheModifiedFlagAndTheOldFile) {
  TKWProjectInfo info(Folder / "missing/demo.kwp8");
  info.ActionPersistValue("{A}", "x", "1");
  try {
    info.Save();
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Error saving project info file : " + info.GetProjectInfoFilename() + "\r\n", 0), 0u)
        << e.what();
  }
  EXPECT_TRUE(info.GetModified());
}

TEST_F(SideFiles, PasswordVariablesNeverAppearInClear) {
  const std::string secret = "s3cr3t<&>%x%";
  for (bool viaUpdate : {false, true}) {
    SCOPED_TRACE(viaUpdate ? "update" : "save");
    auto ns = ProjectNamespace();
    ns->AddVariable("Pwd", "", btPassword, "", "default-pw", false, false, true, "", "")->SetAsString(secret);
    ns->AddVariable("Plain", "", btString, "", "", false, false, true, "", "")->SetAsString("visible");
    ns->AddVariable("Transient", "", btString, "", "", false, false, false, "", "")->SetAsString("gone");
    TKWProjectInfo info(ProjectFile);
    if (viaUpdate)
      info.UpdatePersistentVariables(TCryptoAlgorithm::AES256, ns);
    else
      info.SavePersistentVariables(TCryptoAlgorithm::AES256, ns);
    EXPECT_NE(info.GetPersistentVariableValue("Pwd"), secret);
    EXPECT_FALSE(info.PersistentVariableExists("Transient"));
    info.Save();

    const std::string text = KWTest::ReadAll(InfoFile);
    EXPECT_EQ(text.find("s3cr3t"), std::string::npos) << text;
    EXPECT_NE(text.find("visible"), std::string::npos) << text;

    auto fresh = ProjectNamespace();
    auto pwd = fresh->AddVariable("Pwd", "", btPassword, "", "default-pw", false, false, true, "", "");
    auto plain = fresh->AddVariable("Plain", "", btString, "", "", false, false, true, "", "");
    TKWProjectInfo loaded(ProjectFile);
    loaded.Load(false);
    loaded.LoadPersistentVariables(TCryptoAlgorithm::AES256, fresh);
    TVariableAntiRecursion guard;
    EXPECT_EQ(pwd->GetAsString(guard, false), secret);
    EXPECT_EQ(plain->GetAsString(guard, false), "visible");
  }
}

TEST_F(SideFiles, PasswordThatDoesNotDecryptLeavesTheVariableAlone) {
  TKWProjectInfo info(ProjectFile);
  info.SetPersistentVariableValue("Pwd", "not cipher text!");
  auto ns = ProjectNamespace();
  auto pwd = ns->AddVariable("Pwd", "", btPassword, "", "default-pw", false, false, true, "", "");
  for (auto algorithm : {TCryptoAlgorithm::AES256, TCryptoAlgorithm::Blowfish}) {
    ASSERT_NO_THROW(info.LoadPersistentVariables(algorithm, ns));
    TVariableAntiRecursion guard;
    EXPECT_EQ(pwd->GetAsString(guard, false), "default-pw");
  }
}

TEST_F(SideFiles, OnlyProjectScopePersistentVariablesAreLoaded) {
  TKWProjectInfo info(ProjectFile);
  info.SetPersistentVariableValue("Local", "stored");
  info.SetPersistentVariableValue("NotPersistent", "stored");
  auto ns = MakeObject<TVariableNamespace>();
  ns->SetNameSpaceScope(vtLocal);
  auto local = ns->AddVariable("Local", "", btString, "", "orig", false, false, true, "", "");
  auto projectNs = ProjectNamespace();
  auto notPersistent = projectNs->AddVariable("NotPersistent", "", btString, "", "orig", false, false, false, "", "");
  info.LoadPersistentVariables(TCryptoAlgorithm::Blowfish, ns);
  info.LoadPersistentVariables(TCryptoAlgorithm::Blowfish, projectNs);
  TVariableAntiRecursion guard;
  EXPECT_EQ(local->GetAsString(guard, false), "orig");
  EXPECT_EQ(notPersistent->GetAsString(guard, false), "orig");
  EXPECT_THROW(info.LoadPersistentVariables(TCryptoAlgorithm::Blowfish, nullptr), Exception);
}

TEST_F(SideFiles, UpgradeReadsTheOlderFiles) {
  KWTest::WriteAll(Folder / "demo.kwv", "<vars><OldVar><![CDATA[1 &lt; 2]]></OldVar></vars>");
  KWTest::WriteAll(Folder / "demo.kwd", "[{1234-ABCD}]\r\nRuns=3\r\n[BuildNumbers]\r\nMinor=9\r\n");
  TKWProjectInfo info(ProjectFile);
  info.Load(false);
  EXPECT_EQ(info.ActionRetrieveValue("{1234-ABCD}", "Runs"), "");
  info.Load(true);
  EXPECT_EQ(info.GetPersistentVariableValue("OldVar"), "1 < 2");
  EXPECT_EQ(info.ActionRetrieveValue("{1234-ABCD}", "Runs"), "3");
  EXPECT_EQ(info.PropertySetRetrieveValue("BuildNumbers", "Minor"), "9");
  EXPECT_EQ(info.ActionRetrieveValue("BuildNumbers", "Minor"), "");
}

TEST_F(SideFiles, BreakpointsRoundTrip) {
  TProjectDebuggingInfo info(ProjectFile);
  auto list = std::make_shared<TActionBreakPointList>();
  auto first = list->AddNewBreakPoint();
  first->SetActionID("{B1}");
  first->SetCondition("  a < b && c & \"d\" ");
  first->SetConditionLang("JavaScript");
  first->SetPassCount(3);
  auto second = list->AddNewBreakPoint();
  second->SetActionID("{B2}");
  second->SetEnabled(false);
  info.SetBreakpoints(list);
  EXPECT_TRUE(info.GetModified());
  EXPECT_EQ(info.GetBreakpoints()->GetByIndex(0), first) << "the same breakpoint objects";
  info.Save();
  EXPECT_FALSE(info.GetModified());
  const std::string text = KWTest::ReadAll(BreakFile);
  EXPECT_NE(text.find("<enabled>-1</enabled>"), std::string::npos) << text;
  EXPECT_NE(text.find("<enabled>0</enabled>"), std::string::npos) << text;

  TProjectDebuggingInfo loaded(ProjectFile);
  loaded.Load();
  auto bps = loaded.GetBreakpoints();
  ASSERT_EQ(bps->GetCount(), 2);
  EXPECT_EQ(bps->GetByIndex(0)->GetActionID(), "{B1}");
  EXPECT_EQ(bps->GetByIndex(0)->GetCondition(), "  a < b && c & \"d\" ");
  EXPECT_EQ(bps->GetByIndex(0)->GetConditionLang(), "JavaScript");
  EXPECT_EQ(bps->GetByIndex(0)->GetPassCount(), 3);
  EXPECT_TRUE(bps->GetByIndex(0)->GetEnabled());
  EXPECT_FALSE(bps->GetByIndex(1)->GetEnabled());
}

TEST_F(SideFiles, IncompleteBreakpointElements) {
  KWTest::WriteAll(BreakFile, "<project><breakpoints>"
                              "<breakpoint><enabled>0</enabled></breakpoint>"
                              "<breakpoint><actionid>{X}</actionid><enabled>what</enabled><passcount>many</passcount></breakpoint>"
                              "</breakpoints></project>");
  TProjectDebuggingInfo info(ProjectFile);
  info.Load();
  auto bps = info.GetBreakpoints();
  ASSERT_EQ(bps->GetCount(), 1) << "a breakpoint without an action is skipped";
  EXPECT_EQ(bps->GetByIndex(0)->GetActionID(), "{X}");
  EXPECT_TRUE(bps->GetByIndex(0)->GetEnabled());
  EXPECT_EQ(bps->GetByIndex(0)->GetPassCount(), 0);
  EXPECT_EQ(bps->GetByIndex(0)->GetConditionLang(), "JavaScript");
}

// A writer killed at any moment of its saves leaves a file that holds one complete save.
TEST_F(SideFiles, KillDuringSaveLeavesOldOrNewFile) {
  auto fill = [](TKWProjectInfo& info, const std::string& mark) {
    for (int i = 0; i < 400; ++i) info.ActionPersistValue("{A" + std::to_string(i) + "}", "Value", mark + std::to_string(i));
  };
  {
    TKWProjectInfo first(ProjectFile);
    fill(first, "old");
    first.Save();
  }
  for (int round = 0; round < 3; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      TKWProjectInfo info(ProjectFile);
      for (int n = 0;; ++n) {
        fill(info, n % 2 ? "old" : "new");
        info.Save();
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + round * 7));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);

    TKWProjectInfo loaded(ProjectFile);
    ASSERT_NO_THROW(loaded.Load(false));
    const std::string last = loaded.ActionRetrieveValue("{A399}", "Value");
    EXPECT_TRUE(last == "old399" || last == "new399") << last;
    const std::string mark = last.substr(0, 3);
    EXPECT_EQ(loaded.ActionRetrieveValue("{A0}", "Value"), mark + "0");
  }
}

// A save killed just before its rename leaves its temporary; the next save of that side file
// removes it, as the project file's own save does.
TEST_F(SideFiles, TheNextSaveRemovesTheTemporaryOfAKilledSave) {
  TKWProjectInfo info(ProjectFile);
  info.ActionPersistValue("{A}", "x", "1");
  TProjectDebuggingInfo breakpoints(ProjectFile);
  auto list = std::make_shared<TActionBreakPointList>();
  list->AddNewBreakPoint()->SetActionID("{A}");
  breakpoints.SetBreakpoints(list);
  const struct {
    std::string File;
    std::function<void()> Save;
  } sideFiles[] = {{InfoFile, [&] { info.Save(); }}, {BreakFile, [&] { breakpoints.Save(); }}};
  for (const auto& side : sideFiles) {
    side.Save();
    ASSERT_TRUE(KWTest::SaveKilledBeforeRename(side.Save)) << side.File;
    EXPECT_EQ(KWTest::TemporariesBeside(side.File).size(), 1u) << side.File;
    side.Save();
    EXPECT_EQ(KWTest::TemporariesBeside(side.File), std::vector<std::string>{}) << side.File;
  }
  TKWProjectInfo loaded(ProjectFile);
  loaded.Load(false);
  EXPECT_EQ(loaded.ActionRetrieveValue("{A}", "x"), "1");
}
