// kwcmd loads the action-definition packages of a folder before it reads the project: a project
// may then hold property sets of a package's type; a missing or clashing package is a warning.
#include "Core/BuiltinActions/Orvel.Core.Actions.PropertySets.DefineAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.PropertySets.LogAction.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.Service.h"
#include "Core/ProjectObjects/Orvel.Core.PropertySets.Interfaces.h"
#include "KWCmdFixture.h"

namespace {

class KWCmdActionDefsTest : public KWCmdTest {
protected:
  static std::string Fixture(const std::string& name) { return std::string(KW_TEST_FIXTURES_DIR) + "/ActionDefs/" + name; }

  // A project that defines the set "Info" of the package's type "Build Info", with Version
  // changed, and logs its values. Written here with the package loaded as kwcmd will load it.
  std::string BuildInfoProject() const {
    TCoreCustomActions::Services()->LoadActionPackages(Fixture("BuildInfo"), false, false,
                                                       Fixture("BuildInfo/BuildInfo.kwap"));
    auto set = TPropertySetServices::TypeRegistry()->CreatePropertySet("Build Info");
    EXPECT_TRUE(set);
    if (!set) return {};
    set->SetPropertyAsString("Version", "2.5", true);
    auto project = MakeObject<TKWProject>();
    auto root = project->GetActionLists()->GetStartActionList()->GetRootAction();
    auto define = MakeObject<TKWPropertySetDefineAction>();
    define->SetDescription("Define Info");
    define->SetPropertySetName("Info");
    define->SetPropertySetObject(set);
    auto log = MakeObject<TKWPropertySetLogAction>();
    log->SetDescription("Log Info");
    log->SetPropertySetName("Info");
    for (const std::shared_ptr<TKWAction>& action : std::vector<std::shared_ptr<TKWAction>>{define, log}) {
      action->SetParent(root);
      action->SetRootObject(root->GetRootObject());
    }
    const std::string file = Path("info.kwp8");
    EXPECT_TRUE(TProjectWriterFactory::CreateWriter(file)->WriteToFile(project, file, TEncoding::UTF8()));
    return file;
  }
};

} // namespace

TEST_F(KWCmdActionDefsTest, APropertySetOfAPackagesTypeLoadsAndLogsItsValues) {
  const std::string project = BuildInfoProject();
  ASSERT_FALSE(project.empty());
  // The packages are the run's: neither option file learns of them.
  WithPackages({});
  SetValidateOnRun(true);
  auto bytes = [](const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string machine = Path("common/Orvel/Kilnworth8/Kilnworth8.ini"), user = Path("config/Kilnworth8/Kilnworth8.ini");
  const std::string machineBefore = bytes(machine), userBefore = bytes(user);
  TRun run = Kwcmd({"--action-defs", Fixture("BuildInfo"), project});
  EXPECT_EQ(bytes(machine), machineBefore);
  EXPECT_EQ(bytes(user), userBefore);
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_NE(run.Out.find("Loading new package from " + Fixture("BuildInfo") + "/BuildInfo.kwap..."), std::string::npos)
      << run.Out;
  EXPECT_NE(run.Out.find("Property Version is set to 2.5"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("Property Count is set to 3"), std::string::npos) << "the type's default\n" << run.Out;
  EXPECT_EQ(run.Err, "");

  TRun quiet = Kwcmd({"--quiet", "--action-defs", Fixture("BuildInfo"), project});
  EXPECT_EQ(quiet.Out.find("Loading"), std::string::npos) << quiet.Out;
}

TEST_F(KWCmdActionDefsTest, WithoutThePackageTheSetIsLeftOutWithAWarning) {
  const std::string project = BuildInfoProject();
  ASSERT_FALSE(project.empty());
  fs::create_directories(Path("empty"));
  TRun run = Kwcmd({"--action-defs", Path("empty"), project});
  EXPECT_NE(run.Err.find("warning: \"propertyset.buildinfo\" is not registered (is its package loaded?); it is not used, and a save keeps it"),
            std::string::npos)
      << run.Err;
  EXPECT_EQ(run.Out.find("Property Version is set to"), std::string::npos) << run.Out;
}

TEST_F(KWCmdActionDefsTest, ADuplicatePackageIsAWarningAndTheRunGoesOn) {
  // A project of core actions only: the example's other packages are not loaded here.
  const std::string project = Path("plain.kwp8");
  std::ofstream(project) << "project\r\nbegin\r\n  target\r\n  begin\r\n    name = Default\r\n    rootaction\r\n"
                         << "    begin\r\n      action.comment\r\n      begin\r\n      end\r\n    end\r\n  end\r\nend\r\n";
  TRun run = Kwcmd({"--action-defs", Fixture("Duplicate"), project});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_NE(run.Err.find("kwcmd: WARNING : " + Fixture("Duplicate") + "/DupB.kwap contains actions which are already loaded."),
            std::string::npos)
      << run.Err;
  EXPECT_NE(run.Out.find("Build"), std::string::npos) << run.Out;
}

TEST_F(KWCmdActionDefsTest, TheOptionNeedsAFolder) {
  TRun run = Kwcmd({"--action-defs=", Example()});
  EXPECT_NE(run.Status, 0);
  EXPECT_NE(run.Err.find("option --action-defs needs a folder"), std::string::npos) << run.Err;
}

TEST_F(KWCmdActionDefsTest, AFolderThatIsNotThereIsFileNotFound) {
  TRun run = Kwcmd({"--action-defs", Path("absent"), Example()});
  EXPECT_EQ(run.Status, 3) << run.Out << run.Err;
  EXPECT_EQ(run.Err, "kwcmd: action-definition folder " + Path("absent") + " does not exist\n");
  EXPECT_EQ(run.Out, "");
}
