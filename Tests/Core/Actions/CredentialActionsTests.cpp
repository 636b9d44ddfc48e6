// The credential-manager actions over a file credential store in a temporary folder: what each
// action reports, what reaches the store, and that a secret read into a plain variable shows as
// "*****" in the variable-change message.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>

#include <filesystem>

#include "Core/Actions/ActionTestSupport.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.WinCredDeleteAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.WinCredReadAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.WinCredWriteAction.h"
#include "Core/Actions/Orvel.Core.Actions.Root.h"
#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Core/Messaging/Orvel.Core.Messaging.Dispatchers.h"
#include "Core/Messaging/Orvel.Core.Messaging.Secrets.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Platform/Orvel.Core.Platform.CredentialStore.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Platform/Orvel.Windows.CredentialManager.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"

using namespace Orvel;
using Orvel::Testing::TRecordingContext;

namespace {

// The least a project needs here: a variable namespace of its own and fixed answers elsewhere. The
// setters drop their argument, so name and algorithm cannot change.
class TCredProject : public TWeakReferencedObject, public virtual IKWProject {
public:
  std::string GetName() const override { return "creds"; }
  void SetName(const std::string&) override {}
  std::string GetFileName() const override { return {}; }
  std::shared_ptr<IVariableNameSpace> GetVariables() override { return Variables; }
  TCryptoAlgorithm GetCryptoAlgorithm() const override { return TCryptoAlgorithm::AES256; }
  void SetCryptoAlgorithm(TCryptoAlgorithm) override {}
  std::shared_ptr<IVariableNameSpace> Variables = NewVariableNamespace();
};

// Replaces the base context's null project, so an action under test can reach the project's
// variables.
class TProjectContext : public TRecordingContext {
public:
  std::shared_ptr<IKWProject> GetProject() override { return Project; }
  std::shared_ptr<IKWProject> Project;
};

// The file store, with a count of the calls that reach it.
class TCountingStore : public TFileCredentialStore {
public:
  using TFileCredentialStore::TFileCredentialStore;
  void Write(const TCredentialRecord& record) override {
    // Counted before forwarding, so a call that the store refuses by throwing still counts.
    ++Calls;
    TFileCredentialStore::Write(record);
  }
  bool Read(std::string_view target, uint32_t type, TCredentialRecord& record) override {
    ++Calls;
    return TFileCredentialStore::Read(target, type, record);
  }
  void Delete(std::string_view target, uint32_t type) override {
    ++Calls;
    TFileCredentialStore::Delete(target, type);
  }
  int Calls = 0;
};

// Variable-change messages as "name=value".
class TChangeRecorder : public TMessageDispatcherBase {
public:
  void PostMessage(const std::shared_ptr<IMessage>& m) override {
    // The id must be tested before the cast: static_cast checks nothing, and another message's
    // record would be read as a variable change.
    if (MessageIdOf(m->MessagePtr()) != 5190) return;
    auto* rec = static_cast<const TCoreVariableChangeMessage*>(m->MessagePtr());
    Seen.push_back(rec->Name + "=" + VarToStr(rec->Value));
  }
  std::vector<std::string> Seen;
};

// Every test gets its own folder, project, root action and message channel, since gtest builds a
// new fixture object for each. Run joins them to one action, and Logged, Text, Store and Recorder
// then show the outcome.
class CredentialActionsTest : public testing::Test {
protected:
  void SetUp() override {
    InitCore();
    // mkdtemp overwrites the X characters with the name it picked, so this has to be a writable
    // array and not a pointer to a literal.
    char tmpl[] = "/tmp/kw-creds-XXXXXX";
    ASSERT_TRUE(::mkdtemp(tmpl));
    Dir = tmpl;
    Store = std::make_shared<TCountingStore>(Dir + "/store");
    SetCredentialStore(Store);
    // Root and the project share one namespace, so a lookup through the action tree and one
    // through the project see the same variables.
    Root->SetVariableNameSpace(Project->Variables);
    Project->Variables->SetMessageChannel(Channel);
    // The recorder listens on the channel the namespace has just been given, which is how variable
    // changes end up in Seen.
    Recorder->SetChannel(Channel);
  }
  void TearDown() override {
    // The credential store and the build secrets are not fixture members and would outlive the
    // test. They are reset here so that a later test starts without them.
    SetCredentialStore(nullptr);
    TBuildSecrets::Clear();
    std::filesystem::remove_all(Dir);
  }
  template <class T>
  std::shared_ptr<T> Make(const std::string& application) {
    auto a = MakeObject<T>();
    // Placing the action under Root puts it in the tree whose namespace SetUp assigned.
    a->SetParent(Root);
    a->FApplication = application;
    return a;
  }
  std::shared_ptr<TWindowsCredentialWriteAction> Writer(const std::string& target, const std::string& user,
                                                        const std::string& secret) {
    auto w = Make<TWindowsCredentialWriteAction>(target);
    w->FUserName = user;
    w->FSecret = secret;
    return w;
  }
  // The two fields hold variable names, not values. A test must Add both USER and SECRET first, or
  // the run fails with "Variable not defined".
  std::shared_ptr<TWindowsCredentialReadAction> Reader(const std::string& target) {
    auto r = Make<TWindowsCredentialReadAction>(target);
    r->FUserNameVariable = "USER";
    r->FSecretVariable = "SECRET";
    return r;
  }
  bool Run(const std::shared_ptr<TKWAction>& action) {
    // A new context for each run means Logged shows only the lines of the latest action, even when
    // the same action object is run again.
    Context = std::make_shared<TProjectContext>();
    Context->Project = Project;
    action->StartAction(Context);
    bool r = action->Execute();
    action->EndAction(r);
    return r;
  }
  void Add(const std::string& name, TVariableType type = btString) {
    // The variable starts with an empty value, which the %EMPTY% cases depend on.
    Project->Variables->AddVariable(name, "", type, "", "", false, false, false, "", "");
  }
  std::string Text(const std::string& name) { return VarToStr(Project->Variables->GetVariableValue(name)); }
  // The lines the action logged, as "[Tag] text".
  std::vector<std::string> Logged() const {
    std::vector<std::string> out;
    // Lines that start with "Properties" are left out so tests can compare the outcome messages
    // exactly. rfind with position 0 matches only at the start, so the word further along a line
    // does not hide it.
    for (const auto& l : Context->Lines())
      if (l.Text.rfind("Properties", 0) != 0) out.push_back("[" + EnumName(l.Tag) + "] " + l.Text);
    return out;
  }

  std::string Dir;
  std::shared_ptr<TCountingStore> Store;
  std::shared_ptr<TCredProject> Project = std::make_shared<TCredProject>();
  std::shared_ptr<TRootAction> Root = MakeObject<TRootAction>();
  std::shared_ptr<TProjectContext> Context = std::make_shared<TProjectContext>();
  std::shared_ptr<IMessageChannel> Channel = TMessageChannelFactory::CreateChannel();
  std::shared_ptr<TChangeRecorder> Recorder = MakeObject<TChangeRecorder>();
};

TEST_F(CredentialActionsTest, WriteThenReadFillsTheVariablesAndTheOtherTypeFindsNothing) {
  Add("USER");
  Add("SECRET");
  ASSERT_TRUE(Run(Writer("build/deploy", "deployer", "pa55-w0rd-9"))) << testing::PrintToString(Logged());
  EXPECT_EQ(Logged(), std::vector<std::string>{"[Success] Wrote credentials for [build/deploy] to credential manager"});

  auto read = Reader("build/deploy");
  ASSERT_TRUE(Run(read)) << testing::PrintToString(Logged());
  EXPECT_EQ(Text("USER"), "deployer");
  EXPECT_EQ(Text("SECRET"), "pa55-w0rd-9");
  EXPECT_EQ(Logged(), std::vector<std::string>{"[Success] Credential retrevied : build/deploy"});

  // The same target under the other type is another credential: a quiet failure.
  Project->Variables->SetVariableValue("SECRET", Variant(std::string("unchanged")));
  // Only the type changes on the same action object, so the different outcome can come from
  // nothing else.
  read->FCredentialType = TWinCredentialType::DomainPassword;
  EXPECT_FALSE(Run(read));
  EXPECT_TRUE(Logged().empty()) << testing::PrintToString(Logged());
  // The marker value set before the run shows that a read that finds nothing leaves the variable
  // alone and does not blank it.
  EXPECT_EQ(Text("SECRET"), "unchanged");
}

TEST_F(CredentialActionsTest, TypeAndPersistenceReachTheStoreAsItsCodesAndAWriteReplaces) {
  auto write = Writer("svc", "first", "one-secret");
  write->FCredentialType = TWinCredentialType::DomainPassword;
  write->FPersistence = TWinCredentialPersistence::Session;
  ASSERT_TRUE(Run(write));
  // Target and type stay the same, so this second write hits the same credential and its user name
  // and persistence must win.
  write->FUserName = "second";
  write->FPersistence = TWinCredentialPersistence::Enterprise;
  ASSERT_TRUE(Run(write));

  // A second store object opened on the same folder reads what was really saved, and its calls do
  // not go through the counting store.
  TFileCredentialStore store(Dir + "/store");
  TCredentialRecord record;
  ASSERT_TRUE(store.Read("svc", CRED_TYPE_DOMAIN_PASSWORD, record));
  EXPECT_EQ(record.UserName, "second");
  EXPECT_EQ(record.Persist, CRED_PERSIST_ENTERPRISE);
  // The type is part of a credential's identity, so writing the domain password creates nothing
  // under the generic type.
  EXPECT_FALSE(store.Read("svc", CRED_TYPE_GENERIC, record));
}

TEST_F(CredentialActionsTest, ASecretReadIntoAPlainVariableShowsMaskedInTheChangeMessage) {
  for (TVariableType type : {btString, btVariant, btPassword}) {
    // Clearing lets SECRET be defined again with the next type of the loop.
    Project->Variables->Clear();
    Add("USER");
    Add("SECRET", type);
    // Written past the actions, so only the read can know it as a secret.
    TCredentialManager::WriteCredential("masked", "someone", "k33p-it-quiet", TCredentialPersistence::LocalMachine);
    // Drops anything posted during the preparation, so the comparison covers just the read's own
    // changes.
    Recorder->Seen.clear();
    ASSERT_TRUE(Run(Reader("masked")));
    // The user name is set before the secret and stays legible; only the secret is masked. The
    // variable itself must still hold the real text, as the next check shows.
    EXPECT_EQ(Recorder->Seen, (std::vector<std::string>{"USER=someone", "SECRET=*****"})) << EnumName(type);
    EXPECT_EQ(Text("SECRET"), "k33p-it-quiet") << EnumName(type);
  }
}

TEST_F(CredentialActionsTest, AnUndefinedVariableFailsBeforeTheStoreIsTouched) {
  for (const char* defined : {"USER", "SECRET"}) {
    // Each round leaves exactly one of the two names undefined. With USER defined the message must
    // name SECRET, and the other way round.
    Project->Variables->Clear();
    Add(defined);
    const char* missing = std::string(defined) == "USER" ? "SECRET" : "USER";
    EXPECT_FALSE(Run(Reader("anything")));
    EXPECT_EQ(Logged(), std::vector<std::string>{std::string("[Error] Variable not defined : ") + missing});
  }
  // Zero after both rounds: the variables are checked before the credential is looked up, so a
  // secret is never fetched without a place to put it.
  EXPECT_EQ(Store->Calls, 0);
}

// A field that is blank from the start and one whose variable expands to nothing must end the same
// way: a single error line and no call to the store.
TEST_F(CredentialActionsTest, EmptyExpansionsFailWithTheTitleTheyAreNamedBy) {
  struct Case {
    // A factory and not a finished action, so each action is made only when its case runs.
    std::function<std::shared_ptr<TKWAction>()> make;
    const char* message;
  };
  Add("EMPTY");
  Add("USER");
  Add("SECRET");
  const Case cases[] = {
      {[&] { return Writer("", "u", "s"); }, "[Error] ApplicationName is empty"},
      {[&] { return Writer("t", "%EMPTY%", "s"); }, "[Error] UserNameVariable is empty"},
      {[&] { return Writer("t", "u", "%EMPTY%"); }, "[Error] SecretVariable is empty"},
      {[&] {
         // The variable name is itself expanded. One that comes out empty is reported as empty,
         // not as an undefined variable.
         auto r = Reader("t");
         r->FSecretVariable = "%EMPTY%";
         return r;
       },
       "[Error] SecretVariable is empty"},
      {[&] { return Make<TWindowsCredentialDeleteAction>("%EMPTY%"); }, "[Error] ApplicationName is empty"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(Run(c.make())) << c.message;
    EXPECT_EQ(Logged(), std::vector<std::string>{c.message});
  }
  EXPECT_EQ(Store->Calls, 0);
}

TEST_F(CredentialActionsTest, StoreRefusalsAreLoggedAsErrors) {
  // A target never written: the system's not-found text.
  auto del = Make<TWindowsCredentialDeleteAction>("never-written");
  // The message ends in the system's own text for ENOENT, so the expected line asks for that text
  // at run time and does not spell it out.
  EXPECT_FALSE(Run(del));
  // The log keeps the message's two lines.
  EXPECT_EQ(Logged(), std::vector<std::string>{"[Error] System Error.  Code: 2.\r\n" + SysErrorMessage(ENOENT)});

  // Written, deleted, then gone.
  ASSERT_TRUE(Run(Writer("short-lived", "u", "gone-soon")));
  // The assignment inside the call makes del point at the new action, so the later Run(del)
  // deletes "short-lived" a second time and fails because it is gone.
  ASSERT_TRUE(Run(del = Make<TWindowsCredentialDeleteAction>("short-lived")));
  EXPECT_EQ(Logged(), std::vector<std::string>{"[Success] Deleted credentials for [short-lived] from credential manager"});
  EXPECT_FALSE(Run(del));

  // The credential manager's own limit on the secret.
  EXPECT_FALSE(Run(Writer("big", "u", std::string(1281, 'x'))));
  EXPECT_EQ(Logged(), std::vector<std::string>{"[Error] The secret message has exceeded 2560 bytes."});
}

// Validation needs no context, store or variables, so this runs without the fixture. It must
// gather every missing field in one pass and not stop at the first.
TEST(CredentialActionsValidation, EveryMissingFieldIsReported) {
  InitCore();
  struct Case {
    std::shared_ptr<TKWAction> action;
    std::vector<std::string> errors;
  };
  auto write = MakeObject<TWindowsCredentialWriteAction>();
  auto read = MakeObject<TWindowsCredentialReadAction>();
  auto del = MakeObject<TWindowsCredentialDeleteAction>();
  auto fullWrite = MakeObject<TWindowsCredentialWriteAction>();
  fullWrite->FApplication = "a";
  fullWrite->FUserName = "u";
  fullWrite->FSecret = "s";
  auto partRead = MakeObject<TWindowsCredentialReadAction>();
  // Two of the three fields are filled, so the result must name the third alone.
  partRead->FApplication = "a";
  partRead->FUserNameVariable = "U";
  const Case cases[] = {
      {write,
       {"Application=Application is required", "UserName=UserName is required", "Secret=Secret is required"}},
      {read,
       {"Application=Application is required", "UserNameVariable=UserNameVariable is required",
        "SecretVariable=SecretVariable is required"}},
      {del, {"Application=Application is required"}},
      {fullWrite, {}},
      {partRead, {"SecretVariable=SecretVariable is required"}},
  };
  for (const auto& c : cases) {
    // Errors gather in this object, so each case needs a new one or it would inherit the lines of
    // the case before.
    auto error = std::make_shared<TKWActionValidationError>("", "", "", "", -1);
    // Validate must answer true exactly when the case expects no errors, so the return value and
    // the list cannot disagree.
    EXPECT_EQ(c.action->Validate(error), c.errors.empty()) << c.action->GetActionName();
    std::vector<std::string> got;
    for (int i = 0; i < error->GetErrors().Count(); ++i) got.push_back(error->GetErrors()[i]);
    EXPECT_EQ(got, c.errors) << c.action->GetActionName();
  }
}

} // namespace
