// kwcmd's --var: it sets only variables the project defines. A name the project does not define
// (or a macro, whose value is its expression) is refused with one error line and the return code
// ERRORSETTINGVARIABLE before the log archive is opened; a malformed option is INVALIDARGS.
#include "KWCmdFixture.h"

namespace {

class KWCmdVarTest : public KWCmdTest {
protected:
  // A project whose main list fails with "value=%WHO%"; WHO is a text variable, TOOL a macro.
  std::string Project() const {
    auto project = MakeObject<TKWProject>();
    project->GetVariables()->AddVariable("WHO", "", btString, "", "nobody", false, false, false, "", "");
    project->GetVariables()->AddVariable("TOOL", "", btString, "", "%WHO%-tool", false, true, false, "", "");
    auto root = project->GetActionLists()->GetStartActionList()->GetRootAction();
    auto raise = MakeObject<TKWRaiseExceptionAction>();
    raise->SetDescription("Show");
    raise->SetParent(root);
    raise->SetRootObject(root->GetRootObject());
    raise->ClassType().FindProperty("ExceptionMessage")->SetStr(*raise, "value=%WHO%");
    std::string file = Path("vars.kwp8");
    EXPECT_TRUE(TProjectWriterFactory::CreateWriter(file)->WriteToFile(project, file, TEncoding::UTF8()));
    return file;
  }
};

TEST_F(KWCmdVarTest, ANameTheProjectDoesNotDefineIsRefusedBeforeTheArchiveOpens) {
  std::string project = Project();
  struct Case {
    std::vector<std::string> Args;
    int Status;
    std::string Error;
  } cases[] = {
      {{"--var", "NOPE=1", project}, 14, "kwcmd: unknown variable \"NOPE\" in " + project},
      {{"--var", "WHO=ann", "--var=NOPE=1", project}, 14, "kwcmd: unknown variable \"NOPE\" in " + project},
      // Variables of the machine and of the environment are not the project's to set.
      {{"--var", "KWPROJECTDIR=/elsewhere", project}, 14, "kwcmd: unknown variable \"KWPROJECTDIR\" in " + project},
      {{"--var", "PATH=/nowhere", project}, 14, "kwcmd: unknown variable \"PATH\" in " + project},
      {{"--var", "TOOL=x", project}, 14, "kwcmd: variable \"TOOL\" in " + project + " is a macro and cannot be set"},
      {{"--var", "=1", project}, 2, "kwcmd: --var expects NAME=VALUE, got \"=1\""},
      {{"--var", "NOPE", project}, 2, "kwcmd: --var expects NAME=VALUE, got \"NOPE\""},
  };
  for (const auto& c : cases) {
    auto run = Kwcmd(c.Args);
    EXPECT_EQ(run.Status, c.Status) << c.Error << "\n" << run.Out << run.Err;
    EXPECT_EQ(Lines(run.Err), std::vector<std::string>{c.Error});
    EXPECT_TRUE(run.Out.empty()) << c.Error << "\n" << run.Out;
  }
  EXPECT_TRUE(Archives().empty()) << "nothing is written for a refused variable";
}

TEST_F(KWCmdVarTest, AProjectVariableIsSetWhateverTheCaseOfItsName) {
  std::string project = Project();
  for (const std::string name : {"WHO", "who"}) {
    auto run = Kwcmd({"--var", name + "=tester", project});
    EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
    EXPECT_NE(run.Out.find("value=tester"), std::string::npos) << name << "\n" << run.Out;
    EXPECT_EQ(Lines(run.Err), std::vector<std::string>{"kwcmd: the build failed: action \"Show\" failed: value=tester"});
  }
  // The last value given wins; an empty value is a value.
  auto run = Kwcmd({"--var", "WHO=first", "--var", "WHO=", project});
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  EXPECT_NE(run.Out.find("value=\n"), std::string::npos) << run.Out;
}

} // namespace
