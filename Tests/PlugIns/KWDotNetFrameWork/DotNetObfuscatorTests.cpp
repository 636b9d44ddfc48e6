// The Dotfuscator and Demeanor actions: command lines through the fake program standing in for
// each tool, the folders Demeanor's output needs, and how their exit codes are reported.
#include "DotNetTestSupport.h"

#include "Packages/KWDotNetFrameWork/KWDotfuscatorOptions.h"
#include "Packages/KWDotNetFrameWork/KWObfuscatorActions.h"
#include "Support/FakeTool.h"

using Orvel::Testing::TFakeTool;

namespace {

class ObfuscatorTest : public DotNetTest {
protected:
  void SetUp() override {
    DotNetTest::SetUp();
    Dotfuscator = std::make_unique<TFakeTool>(Folder("dotf"), "dotfuscator.exe");
    Demeanor = std::make_unique<TFakeTool>(Folder("dem"), "Demeanor.exe");
    DotfuscatorOptions()->SetDotfuscatorExe(Dotfuscator->Path());
    DemeanorOptions()->SetDemeanorExe(Demeanor->Path());
    Config = P("app.xml");
    WriteFile(Config, "<dotfuscator/>");
  }
  void TearDown() override {
    DotfuscatorOptions()->SetDotfuscatorExe("");
    DemeanorOptions()->SetDemeanorExe("");
    DotNetTest::TearDown();
  }
  template <class T>
  std::shared_ptr<T> Action(const TProps& props) {
    return Made<T>(props);
  }
  static std::vector<std::string> Last(const TFakeTool& tool) {
    auto calls = tool.Calls();
    return calls.empty() ? std::vector<std::string>{} : calls.back().Args;
  }
  std::unique_ptr<TFakeTool> Dotfuscator, Demeanor;
  std::string Config;
};

TEST_F(ObfuscatorTest, DotfuscatorCommandLines) {
  const struct {
    const char* Name;
    TProps Props;
    std::vector<std::string> Args;
  } cases[] = {
      {"plain", {}, {Config}},
      {"quiet, investigating, properties with a quoted value and short lines skipped",
       {{"Verbosity", "dvQuiet"}, {"InvestigateOnly", "True"}, {"Properties", "out=/o d\nab\nk=v\n"}},
       {"/q", "/i", "/p=out=/o d,k=v", Config}},
      {"verbose", {{"Verbosity", "dvVerbose"}}, {"/v", Config}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto props = c.Props;
    props.emplace_back("ConfigurationFile", Config);
    auto a = Action<TKWDotfuscatorAction>(props);
    ASSERT_TRUE(Run(a)) << Dump();
    EXPECT_EQ(Last(*Dotfuscator), c.Args);
  }
  auto quoted = Action<TKWDotfuscatorAction>({{"ConfigurationFile", Config}, {"Properties", "out=/o d\n"}});
  ASSERT_TRUE(Run(quoted));
  EXPECT_EQ(quoted->LastCommandLine(), "/p=out=\"/o d\" \"" + Config + "\"");
}

TEST_F(ObfuscatorTest, DotfuscatorReportsItsExitCode) {
  const struct {
    const char* Verbosity;
    int Exit;
    std::string Line;
    TStatusTag Tag;
    bool LogsCommandLine;
  } cases[] = {
      {"dvQuiet", 0, "Done", TStatusTag::Success, false},
      {"dvNormal", 0, "Return value is: $00000000", TStatusTag::Success, true},
      {"dvNormal", 2, "Return value is: $00000002", TStatusTag::Error, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    Dotfuscator->SetExitCode(c.Exit);
    EXPECT_EQ(Run(Action<TKWDotfuscatorAction>({{"ConfigurationFile", Config}, {"Verbosity", c.Verbosity}})), c.Exit == 0);
    EXPECT_TRUE(Logged(c.Line, c.Tag)) << Dump();
    EXPECT_EQ(LoggedStart("Using commandline: "), c.LogsCommandLine) << Dump();
  }
  EXPECT_FALSE(Run(Action<TKWDotfuscatorAction>({{"ConfigurationFile", P("none.xml")}})));
  EXPECT_TRUE(Logged("Error: Configuration file does not exists or not specified", TStatusTag::Error)) << Dump();
}

TEST_F(ObfuscatorTest, DemeanorCommandLines) {
  const std::string out = (Dir / "new out").string(), report = (Dir / "rep" / "r.xml").string();
  const struct {
    const char* Name;
    TProps Props;
    std::vector<std::string> Args;
  } cases[] = {
      {"every category obfuscated", {{"AssemblyName", "a.dll"}}, {"/names:alpha", "a.dll"}},
      {"no category: all eight switches",
       {{"AssemblyName", "a.dll"}, {"ObfuscateCategories", "[]"}},
       {"/names:alpha", "/noEnumerations", "/noEvents", "/noFields", "/noMethods", "/noParameters", "/noProperties", "/noTypes",
        "/noResources", "a.dll"}},
      {"switches, exclusions, folders",
       {{"AssemblyName", "a.dll"}, {"ObfuscateAll", "True"}, {"InSitu", "True"}, {"Exclude", "N.A\nN.B c\n"},
        {"RegularExpressions", "^X.*\n"}, {"Naming", "dnoUnicode"}, {"OutputFolder", out}, {"ReportFile", report},
        {"ForceParameters", "True"}, {"IsEnterprise", "True"}},
       {"/all", "/insitu", "/x:N.A,N.B c", "/xr:^X.*", "/names:unicode", "/out:" + out, "/report:" + report, "/forceparameters",
        "a.dll"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(Run(Action<TKWDemeanorAction>(c.Props))) << Dump();
    EXPECT_EQ(Last(*Demeanor), c.Args);
  }
  EXPECT_TRUE(fs::is_directory(out));
  EXPECT_TRUE(fs::is_directory(Dir / "rep"));
  Demeanor->SetExitCode(255);
  EXPECT_FALSE(Run(Action<TKWDemeanorAction>({{"AssemblyName", "a.dll"}})));
  EXPECT_TRUE(Logged("ReturnValue is $000000FF", TStatusTag::Error)) << Dump();
}

// Each name an action's alias list adds after its own heading is a stored property of the action
// and has a help line: a misspelt name would leave its property unnamed in the editor.
TEST_F(ObfuscatorTest, AliasesNameStoredPropertiesThatHaveHelp) {
  const std::pair<std::shared_ptr<TKWAction>, const char*> cases[] = {
      {Action<TKWDotfuscatorAction>({}), "[Dotfuscator]"}, {Action<TKWDemeanorAction>({}), "[Demeanor (All Versions)]"}};
  for (const auto& [action, heading] : cases) {
    TStringList aliases, help;
    action->GetPropertyAlias(aliases);
    action->GetPropertyHelp(help);
    // The base list already holds a heading of the action's name; its own part follows the last.
    int from = aliases.Count() - 1;
    while (from >= 0 && aliases[from] != heading) --from;
    ASSERT_GE(from, 0) << heading;
    int named = 0;
    for (int i = from + 1; i < aliases.Count(); ++i) {
      const std::string line = aliases[i];
      if (line.starts_with("[")) continue;
      const std::string name = line.substr(0, line.find('='));
      EXPECT_TRUE(action->ClassType().FindProperty(name)) << heading << " " << name;
      EXPECT_FALSE(help.Values(name).empty()) << heading << " " << name;
      ++named;
    }
    EXPECT_GT(named, 0) << heading;
  }
}

} // namespace
