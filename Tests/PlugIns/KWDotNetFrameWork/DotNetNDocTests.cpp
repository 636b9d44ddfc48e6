// The NDoc action: its three modes through the fake program standing in for NDocConsole.exe, the
// documenter lines that reach the tool, the names a stored list gains when read, and validation
// by the chosen console version.
#include "DotNetTestSupport.h"

#include "Packages/KWDotNetFrameWork/KWNDocAction.h"
#include "Packages/KWDotNetFrameWork/KWNDocOptions.h"
#include "Support/FakeTool.h"

using Orvel::Testing::TFakeTool;

namespace {

// Runs the action against a fake console that records its calls, so the tests can compare the
// exact arguments without NDoc being installed.
class NDocTest : public DotNetTest {
protected:
  void SetUp() override {
    DotNetTest::SetUp();
    // The base set-up must have run first, because the fake is placed in a folder of this test.
    Tool = std::make_unique<TFakeTool>(Folder("ndoc"), "NDocConsole.exe");
    NDocOptions()->SetNDocLocation(Tool->Path());
  }
  void TearDown() override {
    // The options outlast the test, so both locations are cleared, including the 1.3 one that
    // SetUp does not set; validation depends on it being empty.
    NDocOptions()->SetNDocLocation("");
    NDocOptions()->SetNDoc13Location("");
    DotNetTest::TearDown();
  }
  std::shared_ptr<TKWNDocAction> Action(const TProps& props) { return Made<TKWNDocAction>(props); }
  std::unique_ptr<TFakeTool> Tool;
};

TEST_F(NDocTest, CommandLinesOfTheThreeModes) {
  NS->AddVariable("OUT", "", btString, "", "/doc/out", false, false, false, "", "");
  const std::string project = P("p.ndoc");
  // A folder whose name ends in a backslash: the search folder loses it, the starting folder is it.
  const std::string search = Folder("bin\\");
  const struct {
    const char* Name;
    TProps Props;
    std::vector<std::string> Args;
  } cases[] = {
      {"project mode passes only the documenter, the project and verbosity",
       {{"ProjectFile", project}, {"Documenter", "docMSDN"}, {"Verbose", "True"}, {"NamespaceSummFile", "/ns.xml"},
        {"Assemblies", "a.dll=a.xml\n"}, {"MSDNProps", "Title=T\n"}},
       {"-documenter=MSDN", "-project=" + project, "-verbose"}},
      {"assemblies, with and without documentation, lines without a name skipped",
       {{"NDocMode", "ndocAssemblies"}, {"Assemblies", "a.dll=a.xml\nb.dll=\nnoequals\n=c.xml\n"}},
       {"a.dll,a.xml", "b.dll"}},
      {"a folder search with a depth and a documenter's valued lines, expanded",
       {{"NDocMode", "ndocFindAssemblies"}, {"FindDirectory", search.substr(0, search.size() - 1)}, {"MaximumDepth", "2"}, {"Documenter", "docXML"},
        {"XMLProps", "OutputFile=%OUT%/x.xml\nCopyrightText=\n"}, {"MSDNProps", "Title=Not mine\n"}, {"NamespaceSummFile", "/ns.xml"}},
       {"-recurse=" + P("bin") + ",2", "-documenter=XML", "-OutputFile=/doc/out/x.xml", "-namespacesummaries=/ns.xml"}},
      {"the default documenter adds none", {{"NDocMode", "ndocAssemblies"}, {"Assemblies", "a.dll=\n"}, {"XMLProps", "OutputFile=x\n"}},
       {"a.dll"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Forgets the calls of the former case; without this the count of one below would fail from
    // the second case on.
    Tool->Reset();
    ASSERT_TRUE(Run(Action(c.Props))) << Dump();
    ASSERT_EQ(Tool->Calls().size(), 1u);
    EXPECT_EQ(Tool->Calls()[0].Args, c.Args);
  }
}

TEST_F(NDocTest, ReadingAddsTheNamesAStoredListLacksAtItsEnd) {
  auto a = Action({});
  // A new action already holds every known name for its documenters. The lists differ in length
  // and content, so a name missing from one is not an error by itself.
  EXPECT_EQ(a->FMSDNProps.Count(), 59);
  EXPECT_EQ(a->FVSDotNet2003Props.Count(), 73);
  EXPECT_EQ(a->FJavaDocProps.IndexOfName("AssemblyVersionInfo"), -1) << "JavaDoc's block lacks it";
  // A project saved before BinaryTOC existed: its value lines stay, the name comes last.
  a->FMSDNProps.Delete(a->FMSDNProps.IndexOfName("BinaryTOC"));
  a->FMSDNProps.SetValueFromIndex(a->FMSDNProps.IndexOfName("Title"), "Mine");
  a->FMSDNProps.Add("Custom=1");
  // Loaded is the step that follows reading a stored action and fills the gaps. From 59 names, one
  // was deleted and "Custom=1" added, which is 59 again; restoring "BinaryTOC=" makes 60. It goes
  // after "Custom=1", so existing lines keep their places and values.
  a->Loaded();
  EXPECT_EQ(a->FMSDNProps.Count(), 60);
  EXPECT_EQ(a->FMSDNProps[a->FMSDNProps.Count() - 1], "BinaryTOC=");
  EXPECT_EQ(a->FMSDNProps[a->FMSDNProps.Count() - 2], "Custom=1");
  EXPECT_EQ(a->FMSDNProps.Values("Title"), "Mine");
}

TEST_F(NDocTest, ValidationFollowsTheChosenConsoleAndMode) {
  // The version defaults to 1.2, whose location SetUp provides, while the 1.3 location is empty.
  // That is why the first case fails and the second passes with the same project file name.
  const struct {
    const char* Name;
    TProps Props;
    std::vector<std::string> Errors;
  } cases[] = {
      {"1.3 without its location", {{"NDocVersion", "NDoc13"}, {"ProjectFile", "p.ndoc"}}, {"NDoc Options=Path to NDocConsole.exe not defined"}},
      {"1.2 with its location", {{"ProjectFile", "p.ndoc"}}, {}},
      {"no assemblies", {{"NDocMode", "ndocAssemblies"}}, {"Assemblies=Please specify at least one assembly"}},
      {"no folder", {{"NDocMode", "ndocFindAssemblies"}}, {"Directory=Search directory has not been set"}},
  };
  for (const auto& c : cases) EXPECT_EQ(ValidationErrors(Action(c.Props)), c.Errors) << c.Name;
}

} // namespace

namespace {

// Without its console the action says which tool is missing and where its path is set.
TEST_F(NDocTest, AMissingConsoleNamesTheToolAndItsSetting) {
  NDocOptions()->SetNDocLocation("");
  const std::string project = P("p.ndoc");
  // The project file really exists, so the missing console is what stops the run.
  WriteFile(project, "<project/>");
  EXPECT_FALSE(Run(Action({{"ProjectFile", project}})));
  EXPECT_TRUE(Logged("Target executable not specified.", TStatusTag::Error)) << Dump();
  // The second message adds what the general one lacks: the tool, the option page and the
  // setting's name.
  EXPECT_TRUE(Logged("NDoc (NDocConsole.exe) is not set: give its path on the option page Help Compilers\\NDoc "
                     "(setting NDocLocation)",
                     TStatusTag::Error))
      << Dump();
}

} // namespace
