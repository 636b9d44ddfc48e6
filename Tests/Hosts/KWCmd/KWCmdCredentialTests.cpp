// The credential-manager actions in a real build: kwcmd runs projects that write, read and delete
// credentials in a store below the run's private data folder.
#include "Core/BuiltinActions/Orvel.Core.Actions.SetVariableAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.WinCredDeleteAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.WinCredReadAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.WinCredWriteAction.h"
#include "KWCmdFixture.h"

namespace {

constexpr const char* kSecret = "Kw8-cred-hush-5519";

std::string ReadAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class KWCmdCredentialTest : public KWCmdTest {
protected:
  // A project of one list holding `actions`, with plain variables USER, SECRET, UP, COPY and EMPTY.
  std::string Project(const std::string& name, const std::vector<std::shared_ptr<TKWAction>>& actions) const {
    auto project = MakeObject<TKWProject>();
    for (const char* v : {"USER", "SECRET", "UP", "COPY", "EMPTY"})
      project->GetVariables()->AddVariable(v, "", btString, "", "", false, false, false, "", "");
    auto root = project->GetActionLists()->GetStartActionList()->GetRootAction();
    for (const auto& action : actions) {
      action->SetParent(root);
      action->SetRootObject(root->GetRootObject());
    }
    std::string file = Path(name);
    EXPECT_TRUE(TProjectWriterFactory::CreateWriter(file)->WriteToFile(project, file, TEncoding::UTF8()));
    return file;
  }
  static std::shared_ptr<TKWAction> Write(const std::string& target, const std::string& secret) {
    auto a = MakeObject<TWindowsCredentialWriteAction>();
    a->SetDescription("Store it");
    a->FApplication = target;
    a->FUserName = "builder";
    a->FSecret = secret;
    return a;
  }
  static std::shared_ptr<TKWAction> Read(const std::string& target, TWinCredentialType type = TWinCredentialType::Generic,
                                         const std::string& userVariable = "USER") {
    auto a = MakeObject<TWindowsCredentialReadAction>();
    a->SetDescription("Fetch it");
    a->FApplication = target;
    a->FUserNameVariable = userVariable;
    a->FSecretVariable = "SECRET";
    a->FCredentialType = type;
    return a;
  }
  static std::shared_ptr<TKWAction> Delete(const std::string& target) {
    auto a = MakeObject<TWindowsCredentialDeleteAction>();
    a->SetDescription("Forget it");
    a->FApplication = target;
    return a;
  }
  // Sets `variable` from the secret, which logs the new value.
  static std::shared_ptr<TKWAction> FromSecret(const std::string& variable, TKWSetVariableModifier modifier = smNone) {
    auto a = MakeObject<TSetVariableAction>();
    a->SetDescription("Use it");
    a->FVariableName = variable;
    a->FNewValue = "token %SECRET%";
    a->FModifier = modifier;
    return a;
  }
  std::string StoreFolder() const { return Path("data/Kilnworth8/Credentials"); }
};

TEST_F(KWCmdCredentialTest, WriteThenReadHandsTheBuildTheCredentialAndNoOutputHoldsTheSecret) {
  // Written by one build and read by another, so the reading build learns the secret only from the store.
  const std::string writer = Project("write.kwp8", {Write("kw/deploy", kSecret)});
  auto wrote = Kwcmd({writer});
  EXPECT_EQ(wrote.Status, 0) << wrote.Out << wrote.Err;
  EXPECT_NE(wrote.Out.find("Wrote credentials for [kw/deploy] to credential manager"), std::string::npos) << wrote.Out;
  EXPECT_EQ((wrote.Out + wrote.Err).find(kSecret), std::string::npos);

  const std::string project = Project("creds.kwp8", {Read("kw/deploy"), FromSecret("COPY"), FromSecret("UP", smUpperCase)});
  const std::string text = Path("log.txt");
  auto run = Kwcmd({"--export-log", "text:" + text, project});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_NE(run.Out.find("Credential retrevied : kw/deploy"), std::string::npos) << run.Out;
  // The build has the secret: in upper case it is another text, and shows; as it is, it is masked.
  EXPECT_NE(run.Out.find("TOKEN KW8-CRED-HUSH-5519"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("token *****"), std::string::npos) << run.Out;
  EXPECT_TRUE(fs::exists(StoreFolder() + "/credentials.kwcred"));

  auto holds = [](const std::string& what) { return what.find(kSecret) != std::string::npos; };
  EXPECT_FALSE(holds(run.Out)) << run.Out;
  EXPECT_FALSE(holds(run.Err)) << run.Err;
  ASSERT_TRUE(fs::exists(text)) << run.Err;
  const std::string archive = Path("creds.kwl8");
  ASSERT_TRUE(fs::exists(archive));
  for (const auto& file : {text, writer, Path("write.kwl8"), project, archive, archive + "-wal", archive + "-journal", StoreFolder() + "/credentials.kwcred"})
    if (fs::exists(file)) { EXPECT_FALSE(holds(ReadAll(file))) << file; }
  // The export is the build's log: the lines around the secret are there.
  EXPECT_NE(ReadAll(text).find("Credential retrevied : kw/deploy"), std::string::npos) << ReadAll(text);
}

TEST_F(KWCmdCredentialTest, FailuresOfTheThreeActions) {
  struct Case {
    const char* name;
    std::vector<std::shared_ptr<TKWAction>> actions;
    const char* shown;    // a text the run shows, or none
    const char* notShown; // a text it must not show
  };
  const Case cases[] = {
      // The other type is another credential: the read fails without a message of its own.
      {"othertype.kwp8",
       {Write("kw/typed", kSecret), Read("kw/typed", TWinCredentialType::DomainPassword)},
       nullptr,
       "Credential retrevied"},
      {"undefined.kwp8", {Read("kw/none", TWinCredentialType::Generic, "NOPE")}, "Variable not defined : NOPE", nullptr},
      {"delete.kwp8", {Delete("kw/never-written")}, "No such file or directory", "Deleted credentials"},
      {"emptysecret.kwp8", {Write("kw/empty", "%EMPTY%")}, "SecretVariable is empty", "Wrote credentials"},
  };
  for (const auto& c : cases) {
    auto run = Kwcmd({Project(c.name, c.actions)});
    EXPECT_EQ(run.Status, 1) << c.name << "\n" << run.Out << run.Err;
    const std::string all = run.Out + run.Err;
    if (c.shown) { EXPECT_NE(all.find(c.shown), std::string::npos) << c.name << "\n" << all; }
    if (c.notShown) { EXPECT_EQ(all.find(c.notShown), std::string::npos) << c.name << "\n" << all; }
    EXPECT_EQ(all.find(kSecret), std::string::npos) << c.name;
  }
}

TEST_F(KWCmdCredentialTest, AnUndefinedVariableIsReportedBeforeTheStoreIsOpened) {
  auto run = Kwcmd({Project("undefined.kwp8", {Read("kw/none", TWinCredentialType::Generic, "NOPE")})});
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  EXPECT_NE((run.Out + run.Err).find("Variable not defined : NOPE"), std::string::npos) << run.Out << run.Err;
  EXPECT_FALSE(fs::exists(StoreFolder())) << "the store was opened";
}

} // namespace
