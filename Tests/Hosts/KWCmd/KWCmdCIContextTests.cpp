// kwcmd's --ci-context: the CI server's context is loaded before the build, its changed files
// become the trigger files the trigger-files iterator walks, and with autoLoadVariables its
// variables become project variables. A context that cannot be used ends the run before anything
// is written.
#include "KWCmdFixture.h"

#include "Core/BuiltinActions/Orvel.Core.Actions.SetVariableAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.TriggerFilesIteratorAction.h"

namespace {

class KWCmdCIContextTest : public KWCmdTest {
protected:
  // Main list: "Changed files" loops over the trigger files into FILE, then "Show" sets OUT to
  // `value` (expanded) and logs it.
  std::string Project(const std::string& value, bool whoIsMacro = false, const std::string& name = "ci.kwp8") const {
    auto project = MakeObject<TKWProject>();
    for (const char* name : {"FILE", "OUT"})
      project->GetVariables()->AddVariable(name, "", btString, "", "", false, false, false, "", "");
    project->GetVariables()->AddVariable("WHO", "", btString, "", "nobody", false, whoIsMacro, false, "", "");
    auto root = project->GetActionLists()->GetStartActionList()->GetRootAction();
    auto loop = MakeObject<TTrigerFilesIteratorAction>();
    loop->SetDescription("Changed files");
    loop->SetFileNameVariable("FILE");
    auto show = MakeObject<TSetVariableAction>();
    show->SetDescription("Show");
    show->FVariableName = "OUT";
    show->SetNewValue(value);
    auto add = [&](const auto& action) {
      action->SetParent(root);
      action->SetRootObject(root->GetRootObject());
    };
    add(loop);
    add(show);
    std::string file = Path(name);
    EXPECT_TRUE(TProjectWriterFactory::CreateWriter(file)->WriteToFile(project, file, TEncoding::UTF8()));
    return file;
  }

  // A context of one change set with two files, and the variables WHO and BRANCH.
  std::string Context(bool autoLoad) const {
    std::string file = Path(autoLoad ? "context-auto.xml" : "context.xml");
    std::ofstream(file) << "<context context-major-version='2'><build><build-number>7</build-number>"
                           "<started-at>2024-03-05 10:00:00</started-at><changesets><changeset>"
                           "<repo-changeset-id>r9</repo-changeset-id><created>2024-03-05 09:00:00</created><files>"
                           "<file><relative-path-to-file>src/a.pas</relative-path-to-file><date>2024-03-05 09:00:00</date></file>"
                           "<file><relative-path-to-file>src/b.pas</relative-path-to-file><date>2024-03-05 09:00:00</date></file>"
                           "</files></changeset></changesets></build><variables autoLoadVariables='"
                        << (autoLoad ? "true" : "false")
                        << "'><variable name='WHO'>ci-bot</variable><variable name='BRANCH'>main</variable></variables>"
                           "</context>";
    return file;
  }
  static std::string Fixture(const std::string& name) { return std::string(KW_TEST_FIXTURES_DIR) + "/TidewellContext/" + name; }
};

TEST_F(KWCmdCIContextTest, TheChangedFilesAreTheTriggerFilesAndTheVariablesComeAlong) {
  struct Case {
    bool AutoLoad;
    std::string Value;
    std::vector<std::string> Vars;
    std::string Out;
  } cases[] = {
      {true, "%BRANCH%/%WHO%", {}, "main/ci-bot"},
      // The command line still has the last word.
      {true, "%BRANCH%/%WHO%", {"--var", "WHO=cmd"}, "main/cmd"},
      {true, "%WHO%", {"--var", "BRANCH=x"}, "ci-bot"},
      {false, "%WHO%", {}, "nobody"},
  };
  for (const auto& c : cases) {
    const std::string context = Context(c.AutoLoad);
    std::vector<std::string> args = {"--ci-context", context};
    args.insert(args.end(), c.Vars.begin(), c.Vars.end());
    args.push_back(Project(c.Value));
    auto run = Kwcmd(args);
    EXPECT_EQ(run.Status, 0) << c.Value << "\n" << run.Out << run.Err;
    auto lines = Lines(run.Out);
    auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has("CI context: " + context + " (2 changed files)")) << run.Out;
    EXPECT_TRUE(has("[Running] Information Changed files: 2 items in Trigger Files")) << run.Out;
    EXPECT_TRUE(has("[Running] Information Changed files: Variable FILE set to src/a.pas")) << run.Out;
    EXPECT_TRUE(has("[Running] Information Changed files: Variable FILE set to src/b.pas")) << run.Out;
    EXPECT_TRUE(has("[Running] Information Show: Variable OUT set to: " + c.Out)) << run.Out;
  }
  // Without a context the list is empty and the loop runs no iteration.
  auto run = Kwcmd({Project("%WHO%")});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_NE(run.Out.find("Changed files: 0 items in Trigger Files"), std::string::npos) << run.Out;
  EXPECT_EQ(run.Out.find("CI context"), std::string::npos) << run.Out;
}

TEST_F(KWCmdCIContextTest, AContextThatCannotBeUsedEndsTheRunBeforeTheBuild) {
  std::string project = Project("%WHO%");
  std::string macro = Project("%WHO%", true, "macro.kwp8");
  std::string folder = Path("folder");
  fs::create_directories(folder);
  struct Case {
    std::vector<std::string> Args;
    int Status;
    std::string Error;
  } cases[] = {
      {{"--ci-context", Path("none.xml"), project}, 3, "kwcmd: CI context " + Path("none.xml") + " does not exist"},
      {{"--ci-context", folder, project}, 10, "kwcmd: unable to load the CI context " + folder + ": not a regular file"},
      {{"--ci-context", Fixture("not-well-formed.xml"), project}, 10,
       "kwcmd: unable to load the CI context " + Fixture("not-well-formed.xml") + ": it cannot be read as XML"},
      {{"--ci-context", Fixture("major-2.0.xml"), project}, 10,
       "kwcmd: unable to load the CI context " + Fixture("major-2.0.xml") +
           ": Expected Tidewell Context version [2] but file is version [2.0]."},
      {{"--ci-context", Fixture("no-major.xml"), project}, 10,
       "kwcmd: unable to load the CI context " + Fixture("no-major.xml") +
           ": Unknown contextVersion - possibly a tidewell/kilnworth version mismatch"},
      {{"--ci-context", Fixture("nameless-variable.xml"), project}, 10,
       "kwcmd: unable to load the CI context " + Fixture("nameless-variable.xml") + ": name attribute missing from variable"},
      {{"--ci-context", Context(true), macro}, 14,
       "kwcmd: variable \"WHO\" of the CI context is a macro in " + macro + " and cannot be set"},
      {{project, "--ci-context"}, 2, "kwcmd: option --ci-context needs a value"},
      {{"--ci-context=", project}, 2, "kwcmd: option --ci-context needs a file name"},
  };
  for (const auto& c : cases) {
    auto run = Kwcmd(c.Args);
    EXPECT_EQ(run.Status, c.Status) << c.Error << "\n" << run.Out << run.Err;
    EXPECT_EQ(Lines(run.Err), std::vector<std::string>{c.Error});
    EXPECT_TRUE(run.Out.empty()) << c.Error << "\n" << run.Out;
  }
  EXPECT_TRUE(Archives().empty()) << "nothing is written for a refused context";
}

TEST_F(KWCmdCIContextTest, TheHelpNamesTheOption) {
  auto run = Kwcmd({"--help"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_NE(run.Out.find("  --ci-context FILE        load the CI server's context FILE before the run"), std::string::npos)
      << run.Out;
}

} // namespace
