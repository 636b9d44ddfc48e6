#include <gtest/gtest.h>

#include <sstream>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Project/Formats/Orvel.Core.ZipStreams.h"
#include "Core/Project/Legacy/Orvel.Core.Project.Reader.OVXML.h"
#include "Core/Project/Legacy/Orvel.Core.Project.Writer.OVXML.h"
#include "Core/Project/Legacy/Orvel.Core.Serialization.OVXML.h"
#include "Core/Utils/Orvel.Core.Diagnostics.h"
#include "Core/Utils/Orvel.Core.Rtl.Streams.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"
#include "Core/Utils/TempFolder.h"
#include "Core/Contracts/Orvel.Core.Variables.Interfaces.h"

using namespace Orvel;

namespace Orvel {

// The action the old-version fixtures hold: it runs like any other action and has a secret.
class TLegacyTestAction : public TKWAction {
  ORVEL_CLASS(TLegacyTestAction, TKWAction)
public:
  std::string GetCommand() const {
    if (FailWriting) throw Exception("cannot write");
    return Command;
  }
  void SetCommand(const std::string& value) { Command = value; }
  std::string Command, Secret;
  bool FailWriting = false;
};

ORVEL_DEFINE_CLASS(TLegacyTestAction, b) {
  KWActionInfo(b, "Legacy Test Action");
  b.ClassAttr<SerializeAsAttribute>("action.test.legacy");
  b.Prop("Command", &TLegacyTestAction::GetCommand, &TLegacyTestAction::SetCommand);
  b.Prop("Secret", &TLegacyTestAction::Secret).Attr<SerializeEncryptedAttribute>("");
}

} // namespace Orvel

namespace {

const std::string kFixtures = std::string(KW_TEST_FIXTURES_DIR) + "/ProjectLegacy/";

class OldProjectReaderTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    InitCore();
    RegisterAction<TLegacyTestAction>("Tests");
  }

  std::shared_ptr<IKWProject> Load(const std::string& fixture, TProjectFileVersion version) {
    TOVXMLProjectReader reader(version);
    EXPECT_TRUE(reader.GetIsModified());
    EXPECT_EQ(reader.GetProjectVersion(), version);
    auto project = reader.LoadFromFile(kFixtures + fixture);
    Warnings = reader.GetWarnings();
    return project;
  }

  static std::vector<std::string> ListNames(const std::shared_ptr<IKWProject>& project) {
    std::vector<std::string> names;
    auto lists = project->GetActionLists();
    for (int i = 0; i < lists->GetCount(); ++i) {
      auto list = lists->GetListByIndex(i);
      names.push_back(list->GetListName() + (list->GetIsMain() ? "*" : ""));
    }
    return names;
  }

  // The tree below a list's root: class names, with children in braces and "-" for disabled.
  static std::string Tree(const std::shared_ptr<IKWAction>& action) {
    std::string s;
    for (int i = 0; i < action->GetChildActionCount(); ++i) {
      auto child = action->GetChildAction(i);
      if (!s.empty()) s += " ";
      s += child->GetImplementation()->ClassName() + (child->GetEnabled() ? "" : "-");
      if (child->GetChildActionCount() > 0) s += "{" + Tree(child) + "}";
    }
    return s;
  }

  static std::string RunTarget(const std::shared_ptr<IKWAction>& block) {
    return GetPropAsString(*block->GetChildAction(0)->GetImplementation(), "ActionListID");
  }

  std::vector<std::string> Warnings;
};

using Names = std::vector<std::string>;

// Keeps the warnings that reach the diagnostics log.
class TWarningLog : public TNullLogger {
public:
  void Warn(std::string_view message) override { Lines.emplace_back(message); }
  std::vector<std::string> Lines;
};

TEST_F(OldProjectReaderTest, MainAndOnFailureRunFromANewDefaultListInsideTryAndExcept) {
  auto project = Load("v7-main-onfailure.kwp7", kw7);
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(project->GetName(), "Seven");
  EXPECT_EQ(ListNames(project), (Names{"Default*", "Main", "OnFailure"}));
  EXPECT_TRUE(Warnings.empty());

  auto lists = project->GetActionLists();
  auto start = lists->GetStartActionList();
  ASSERT_NE(start, nullptr);
  auto root = start->GetRootAction();
  EXPECT_EQ(Tree(root),
            "TKWTryAction{TRunActionListAction} TKWExceptAction{TRunActionListAction TKWStopBuildAction} TKWEndBlockAction");
  EXPECT_EQ(RunTarget(root->GetChildAction(0)), "{T-MAIN}");
  EXPECT_EQ(RunTarget(root->GetChildAction(1)), "{T-FAIL}");
  EXPECT_EQ(lists->GetListByName("Main")->GetTargetID(), "{T-MAIN}");
  EXPECT_EQ(Tree(lists->GetListByName("Main")->GetRootAction()), "TLegacyTestAction TLegacyTestAction");
  auto run = root->GetChildAction(1)->GetChildAction(0);
  EXPECT_EQ(run->GetRootObject(), std::dynamic_pointer_cast<ISerializable>(project));
  EXPECT_NE(start->GetTargetID(), "");
  EXPECT_TRUE(project->GetProjectHasActions());
}

TEST_F(OldProjectReaderTest, AnEmptyOnFailureListLeavesMainAsTheDefaultList) {
  auto project = Load("v7-empty-onfailure.kwp7", kw7);
  EXPECT_EQ(ListNames(project), (Names{"Default"}));
  auto start = project->GetActionLists()->GetStartActionList();
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->GetTargetID(), "{T-MAIN}");
  EXPECT_EQ(Tree(start->GetRootAction()), "TLegacyTestAction TLegacyTestAction");
}

TEST_F(OldProjectReaderTest, OnFailureWithOnlyDisabledActionsGetsADisabledRunAction) {
  auto project = Load("v7-disabled-onfailure.kwp7", kw7);
  EXPECT_EQ(Tree(project->GetActionLists()->GetStartActionList()->GetRootAction()),
            "TKWTryAction{TRunActionListAction} TKWExceptAction{TRunActionListAction- TKWStopBuildAction} TKWEndBlockAction");
}

TEST_F(OldProjectReaderTest, AnExistingDefaultListIsRenamedBesideTheNewOne) {
  auto project = Load("v7-with-default.kwp7", kw7);
  EXPECT_EQ(ListNames(project), (Names{"Default*", "Default_", "Main", "OnFailure"}));
  EXPECT_EQ(project->GetActionLists()->GetListByName("Default_")->GetTargetID(), "{T-DEF}");
}

TEST_F(OldProjectReaderTest, WithoutMainOrOnFailureTheListsStayAsTheyAreWithAWarning) {
  struct Case {
    const char* fixture;
    Names lists;
    const char* missing;
  } cases[] = {
      {"v7-main-only.kwp7", {"Main"}, "\"OnFailure\""},
      {"v7-other-lists.kwp7", {"Build", "Deploy"}, "\"Main\""},
  };
  auto log = std::make_shared<TWarningLog>();
  TDiagnostics::SetLog(log);
  for (const auto& c : cases) {
    log->Lines.clear();
    auto project = Load(c.fixture, kw7);
    ASSERT_NE(project, nullptr) << c.fixture;
    EXPECT_EQ(ListNames(project), c.lists) << c.fixture;
    ASSERT_EQ(Warnings.size(), 1u) << c.fixture;
    EXPECT_NE(Warnings[0].find(c.missing), std::string::npos) << Warnings[0];
    EXPECT_EQ(log->Lines, Warnings);
  }
  TDiagnostics::SetLog(nullptr);
}

TEST_F(OldProjectReaderTest, VersionsTwoToSixReadTheirVariables) {
  for (auto version : {kw2, kw3, kw6}) {
    auto project = Load("v3-variable-scopes.kwp3", version);
    ASSERT_NE(project, nullptr);
    auto vars = project->GetVariables();
    for (const char* name : {"LOCALVAR", "PROJVAR"}) {
      auto v = vars->GetVariable(name);
      ASSERT_NE(v, nullptr) << name;
      EXPECT_EQ(v->GetVariableType(), btString) << name; // the older "BasicType"
      EXPECT_EQ(v->GetVariableScope(), vtProject) << name; // a project variable whatever was stored
    }
    EXPECT_EQ(vars->GetVariable("LOCALVAR")->GetDefaultValue(), "localvar");
  }
}

TEST_F(OldProjectReaderTest, VersionsFourAndFiveTurnGlobalScriptPropertiesIntoScripts) {
  EXPECT_EQ(Load("v4-empty-global-script.kwp4", kw4)->GetProjectGlobalScriptCount(), 0);

  auto project = Load("v5-global-scripts.kwp5", kw5);
  ASSERT_EQ(project->GetProjectGlobalScriptCount(), 2);
  EXPECT_EQ(project->GetProjectGlobalScript(0)->GetScriptLanguage(), "JavaScript");
  EXPECT_EQ(project->GetProjectGlobalScript(0)->GetScript(), "function hello() { return 1 < 2; }");
  EXPECT_EQ(project->GetProjectGlobalScript(1)->GetScriptLanguage(), "VBScript");
  EXPECT_NE(project->GetProjectGlobalScript(1)->GetScript().find("Log \"hi\""), std::string::npos);

  // Version 6 has no such properties any more: they are not converted.
  EXPECT_EQ(Load("v5-global-scripts.kwp5", kw6)->GetProjectGlobalScriptCount(), 0);
}

TEST_F(OldProjectReaderTest, AFirstVersionFileBecomesMainAndOnFailureAndIsUpgraded) {
  auto project = Load("v1-three-actions.kwp", kw1);
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(project->GetName(), "Imported KW1 Project");
  EXPECT_EQ(ListNames(project), (Names{"Default*", "Main", "OnFailure"}));
  auto lists = project->GetActionLists();
  auto first = lists->GetListByName("Main")->GetRootAction()->GetChildAction(0);
  EXPECT_EQ(GetPropAsString(*first->GetImplementation(), "Command"), "first");
  auto second = lists->GetListByName("OnFailure")->GetRootAction()->GetChildAction(0);
  EXPECT_EQ(GetPropAsString(*second->GetImplementation(), "Command"), "second");
  EXPECT_EQ(lists->GetListByName("OnFailure")->GetRootAction()->GetChildActionCount(), 1);

  struct Expected {
    const char* name;
    const char* value;
    bool makeEnv;
  } expected[] = {{"OUTDIR", "/tmp/out", false}, {"VERSION", "1.2", true}, {"NOENV", "", true}};
  auto vars = project->GetVariables();
  for (const auto& e : expected) {
    auto v = vars->GetVariable(e.name);
    ASSERT_NE(v, nullptr) << e.name;
    EXPECT_EQ(v->GetDefaultValue(), e.value) << e.name;
    EXPECT_EQ(v->GetMakeEnv(), e.makeEnv) << e.name;
    EXPECT_EQ(v->GetVariableScope(), vtProject) << e.name;
  }
}

TEST_F(OldProjectReaderTest, AFirstVersionFileWithOneActionKeepsItsMainList) {
  auto project = Load("v1-no-namespace.kwp", kw1);
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(ListNames(project), (Names{"Main"}));
  EXPECT_EQ(project->GetActionLists()->GetStartActionList(), nullptr);
  EXPECT_EQ(Warnings.size(), 1u);
}

TEST_F(OldProjectReaderTest, FilesThatHoldNoProjectFailWithAReason) {
  struct Case {
    const char* fixture;
    TProjectFileVersion version;
    const char* message;
  } cases[] = {
      {"truncated.kwp7", kw7, "\r\nLine : "},
      {"not-a-project.kwp7", kw7, "holds no project"},
      {"v7-main-onfailure.kwp7", kw1, "holds no actions"}, // no top-level action object
      {"v7-main-onfailure.kwp7", pfInvalid, "Unknown project version"},
      {"v7-main-onfailure.kwp7", kw8, "Cannot load KW8 project using TOVXMLProjectReader"},
  };
  for (const auto& c : cases) {
    try {
      Load(c.fixture, c.version);
      ADD_FAILURE() << c.fixture << ": no exception";
    } catch (const Exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(TOVXMLProjectReader(kw7).LoadFromFile(kFixtures + "missing.kwp7"), EFOpenError);
}

TEST_F(OldProjectReaderTest, AStreamIsReadFromItsStart) {
  std::istringstream stream(KWTest::ReadAll(kFixtures + "v7-main-onfailure.kwp7"));
  stream.seekg(20);
  auto project = TOVXMLProjectReader(kw7).LoadFromStream(stream);
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(project->GetName(), "Seven");
}

TEST_F(OldProjectReaderTest, TheOVXMLWriterEncryptsSecretsAndNeverLeavesHalfAFile) {
  KWTest::TTempFolder dir;
  auto project = Load("v7-main-onfailure.kwp7", kw7);
  auto action = std::dynamic_pointer_cast<TLegacyTestAction>(
      project->GetActionLists()->GetListByName("Main")->GetRootAction()->GetChildAction(0));
  ASSERT_NE(action, nullptr);
  action->Secret = "s3cret-value";

  const std::string file = dir / "export.ovxml";
  TOVXMLProjectWriter writer;
  ASSERT_TRUE(writer.WriteToFile(project, file, nullptr));
  TOVXMLReader reader;
  ASSERT_TRUE(reader.LoadFile(file)) << reader.GetErrorString();
  const std::string xml = reader.GetXMLDocument()->xml();
  EXPECT_EQ(xml.find("s3cret-value"), std::string::npos);
  auto secret = reader.GetXMLDocument()->selectSingleNode("//Property[@name='Secret']");
  ASSERT_NE(secret, nullptr);
  EXPECT_EQ(PropertyDecryptor(static_cast<int>(project->GetCryptoAlgorithm()))(secret->text(), ""), "s3cret-value");
  EXPECT_NE(xml.find("Class=\"TKWTryAction\""), std::string::npos);

  std::ostringstream stream;
  ASSERT_TRUE(writer.WriteToStream(project, stream, nullptr, false));
  EXPECT_EQ(stream.str().find("s3cret-value"), std::string::npos);

  // A project that fails half-way leaves the file and the stream as they were.
  const std::string before = KWTest::ReadAll(file);
  action->FailWriting = true;
  EXPECT_FALSE(writer.WriteToFile(project, file, nullptr));
  EXPECT_EQ(KWTest::ReadAll(file), before);
  std::ostringstream untouched;
  EXPECT_FALSE(writer.WriteToStream(project, untouched, nullptr, true));
  EXPECT_EQ(untouched.str(), "");
  action->FailWriting = false;
}

TEST_F(OldProjectReaderTest, TheFormatsAreRegisteredWithTheProjectFileFactories) {
  auto makeReader = TProjectFormatRegistry::OldVersionReader();
  ASSERT_TRUE(makeReader);
  auto reader = makeReader(kw5);
  ASSERT_NE(std::dynamic_pointer_cast<TOVXMLProjectReader>(reader), nullptr);
  EXPECT_EQ(reader->GetProjectVersion(), kw5);
  auto makeWriter = TProjectFormatRegistry::OVXMLWriter();
  ASSERT_TRUE(makeWriter);
  EXPECT_NE(std::dynamic_pointer_cast<TOVXMLProjectWriter>(makeWriter()), nullptr);
}

} // namespace

namespace {

TEST_F(OldProjectReaderTest, OldExtensionsReadThroughTheFactoryZippedOrNot) {
  KWTest::TTempFolder dir;
  const std::string content = KWTest::ReadAll(kFixtures + "v7-main-onfailure.kwp7");
  struct Case {
    const char* name;
    TProjectFileVersion version;
    bool zipped;
  } cases[] = {
      {"a.kwp7", kw7, false}, {"b.KWP7", kw7, false}, {"c.kwx7", kw7, false}, {"d.kwz7", kw7, true}, {"e.kwz5", kw5, true},
  };
  for (const auto& c : cases) {
    const std::string file = dir / c.name;
    if (c.zipped)
      ASSERT_TRUE(NewProjectZipStream()->ZipToFile(file, content, false));
    else
      KWTest::WriteAll(file, content);
    auto reader = TProjectReaderFactory::CreateReader(file);
    EXPECT_EQ(reader->GetProjectVersion(), c.version) << c.name;
    EXPECT_TRUE(reader->GetIsModified()) << c.name;
    auto project = reader->LoadFromFile(file);
    ASSERT_NE(project, nullptr) << c.name;
    EXPECT_EQ(ListNames(project), (Names{"Default*", "Main", "OnFailure"})) << c.name;
  }
  EXPECT_NE(std::dynamic_pointer_cast<TOVXMLProjectWriter>(TProjectWriterFactory::CreateWriter(dir / "x.OVXML")), nullptr);
}

} // namespace
