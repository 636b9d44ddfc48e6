// The application object: project variables of a load, the choice of the log archive (beside the
// project, through the log-location file, or temporary), save-as moving the archive, and the log
// exports' edges.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Core/BuiltinActions/Orvel.Core.Actions.TryExceptFinallyActions.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.BaseUserAction.h"
#include "Core/Application/Orvel.Core.Application.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Utils/Orvel.Core.Platform.Xml.h"
#include "Core/Project/Formats/Orvel.Core.Project.Reader.h"
#include "Core/Project/Orvel.Core.Project.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "Core/Utils/Orvel.Core.Utils.Windows.h"

using namespace Orvel;
namespace fs = std::filesystem;

namespace {

// A custom action: read without a definition it has no type ID.
class TAppUserAction : public TKWBaseUserAction {
  ORVEL_CLASS(TAppUserAction, TKWBaseUserAction)
public:
  bool Execute() override { return true; }
};

} // namespace

ORVEL_DEFINE_CLASS(TAppUserAction, b) {
  // This is the name the failed load quotes when the host refuses an action without a definition.
  KWActionInfo(b, "Custom (test)");
  b.ClassAttr<SerializeAsAttribute>("action.test.appuser");
}

namespace {

// Gives each test a temporary folder of its own, where project, archive and settings files lie
// side by side, and a fresh application in App. Tests that must show what survives on disk, or
// that need other settings, make further applications beside it.
class ApplicationTest : public testing::Test {
protected:
  static void SetUpTestSuite() {
    InitCore();
    // The suite's set-up can run again in the same process, for example when GoogleTest repeats
    // the tests, while the registration lasts; the flag keeps the class from being registered
    // twice.
    static bool registered = false;
    if (!registered) RegisterAction<TAppUserAction>("Tests");
    registered = true;
  }
  void SetUp() override {
    // mkdtemp writes the real name over the six X's in place, so it needs a writable buffer, and
    // tmpl holds the folder's path afterwards.
    std::string tmpl = (fs::temp_directory_path() / "kw-app-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(tmpl.data()));
    Dir = tmpl;
  }
  void TearDown() override {
    // The application may still hold an archive in the folder open, so it is released before the
    // folder is deleted.
    App.reset();
    // With an error code remove_all does not throw, so a clean-up that fails does not fail the
    // test.
    std::error_code ec;
    fs::remove_all(Dir, ec);
  }
  std::string Path(const std::string& name) const { return Dir + "/" + name; }
  static std::string FileText(const std::string& file) {
    // Binary mode leaves line ends as they are, so two files compared through this text are
    // compared byte for byte.
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // A small project file with one action, written in the format of its extension.
  std::string WriteProject(const std::string& name) {
    auto project = MakeObject<TKWProject>();
    auto root = project->GetActionLists()->GetStartActionList()->GetRootAction();
    auto raise = MakeObject<TKWRaiseExceptionAction>();
    raise->SetParent(root);
    raise->SetRootObject(root->GetRootObject());
    std::string file = Path(name);
    // An ASSERT returns without a value and so cannot be used in a function that returns the path;
    // after a failed write the caller still gets the name.
    EXPECT_TRUE(TProjectWriterFactory::CreateWriter(file)->WriteToFile(project, file, TEncoding::UTF8()));
    return file;
  }
  std::string Var(const std::string& name) {
    return App->GetVariableNameSpace()->ResolveVariable(name)->GetAsString();
  }
  // Returns the message instead of passing the exception on. If nothing is thrown, the marker text
  // matches no expected message, so the comparison fails and shows why.
  std::string ErrorOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "(no error)";
  }
  // Opening the stream creates the file, and empties one that already exists.
  void Touch(const std::string& file) { std::ofstream(file) << ""; }

  std::string Dir;
  std::shared_ptr<TKWApplication> App = std::make_shared<TKWApplication>(true);
};

TEST_F(ApplicationTest, LoadSetsTheProjectVariables) {
  struct Case {
    // In the third name the extension occurs twice: cutting the first one out of x.kwp8-copy.kwp8
    // leaves x-copy.kwp8, while KWPROJECTEXT is still .kwp8.
    std::string File, FileVar;
  } cases[] = {{"proj.kwp8", "proj"}, {"My Build.kwx8", "My Build"}, {"x.kwp8-copy.kwp8", "x-copy.kwp8"}};
  for (const auto& c : cases) {
    std::string file = WriteProject(c.File);
    ASSERT_TRUE(App->LoadProject(file, TProjectLogMode::DontLoad)) << c.File;
    EXPECT_TRUE(App->GetProjectLoaded());
    EXPECT_EQ(Var("KWPROJECTDIR"), Dir) << "no trailing delimiter";
    EXPECT_EQ(Var("KWPROJECT"), file);
    EXPECT_EQ(Var("KWPROJECTFILENAME"), c.File);
    EXPECT_EQ(Var("KWPROJECTFILE"), c.FileVar) << "the first occurrence of the extension goes";
    EXPECT_EQ(Var("KWPROJECTEXT"), fs::path(c.File).extension().string());
    EXPECT_EQ(App->GetVariableDefaultValue("KWPROJECT"), file);
    EXPECT_EQ(App->ExpandExpression("%KWPROJECTFILE%", true), c.FileVar);
    // App is used again in the next round, which thereby also shows that a later load replaces the
    // values of the earlier one.
    App->CloseProject();
    EXPECT_FALSE(App->GetProjectLoaded());
  }
}

TEST_F(ApplicationTest, LoadFailuresNameTheFile) {
  std::string missing = Path("missing.kwp8");
  EXPECT_EQ(ErrorOf([&] { App->LoadProject(missing, TProjectLogMode::Load); }),
            "File : " + missing + " - does not exist!");
  std::string bad = Path("bad.kwp8");
  // The unnamed stream is closed at the end of the statement, so the text is on disk before the
  // load reads it.
  std::ofstream(bad) << "not a project";
  EXPECT_THROW(App->LoadProject(bad, TProjectLogMode::Load), EKWProjectLoadException);
  EXPECT_FALSE(App->GetProjectLoaded());
}

TEST_F(ApplicationTest, ProjectFileVersionFollowsTheExtension) {
  // The version comes from the name alone, as none of these files exists. The case of the
  // extension does not matter, kwz counts like kwp, and an unknown or missing extension, as in
  // a.kwp9 and a, gives kw8.
  struct Case {
    const char* File;
    TProjectFileVersion Version;
  } cases[] = {{"a.kwp", kw1}, {"a.KWZ", kw1}, {"a.kwp2", kw2}, {"a.kwz5", kw5}, {"a.kwp7", kw7},
               {"a.kwp8", kw8}, {"a.kwx8", kw8}, {"a.kwp9", kw8}, {"a", kw8}};
  for (const auto& c : cases) {
    App->SetProjectFileName(c.File);
    EXPECT_EQ(App->GetProjectFileVersion(), c.Version) << c.File;
  }
}

TEST_F(ApplicationTest, ArchiveNameBesideTheProject) {
  App->SetProjectFileName(Path("My Build.kwp8"));
  // With pfInvalid the project's own version decides, here kw8 and so .kwl8. A version given
  // outright overrides it, and kw5 leads to .kwl7.
  EXPECT_EQ(App->GetLogFileName(pfInvalid, TProjectLogMode::Load), Path("My Build.kwl8"));
  EXPECT_EQ(App->GetLogFileName(kw5, TProjectLogMode::Load), Path("My Build.kwl7"));
  // Up to here the space in the name was kept. The same call now answers with the underscore name,
  // only because that file exists.
  Touch(Path("My_Build.kwl8"));
  EXPECT_EQ(App->GetLogFileName(pfInvalid, TProjectLogMode::Load), Path("My_Build.kwl8"))
      << "an archive cleaned by the older rule is kept";
  App->SetProjectFileName("");
  // Without a project name there is no folder or name to build the archive's name from, so the
  // answer is empty and not an error.
  EXPECT_EQ(App->GetLogFileName(pfInvalid, TProjectLogMode::Load), "");
}

TEST_F(ApplicationTest, LogLocationFileChoosesTheFolder) {
  const std::string machine = TWindowsUtils::MachineName();
  const std::string user = TWindowsUtils::WindowsUserID();
  // A plain file, so a folder below it cannot be created; the cases use blocker/x as a location
  // that has to fail.
  Touch(Path("blocker"));
  // The cases show the order of choice: the machine's section goes before [default], and within a
  // section the user's entry goes before default. A folder that cannot be created is passed over,
  // so blocker/x for the user leads to md. When no entry is usable, or only an unrelated section
  // exists, the archive lies beside the project.
  struct Case {
    std::string Ini;
    std::string Expected;
  } cases[] = {
      {"[default]\ndefault=" + Path("logs/deep") + "\n", Path("logs/deep/p.kwl8")},
      {"[default]\ndefault=" + Path("d") + "\n[" + machine + "]\ndefault=" + Path("m") + "\n", Path("m/p.kwl8")},
      {"[default]\ndefault=" + Path("d") + "\n" + user + "=" + Path("u") + "\n", Path("u/p.kwl8")},
      {"[" + machine + "]\n" + user + "=" + Path("blocker/x") + "\ndefault=" + Path("md") + "\n", Path("md/p.kwl8")},
      {"[default]\ndefault=" + Path("blocker/x") + "\n", Path("p.kwl8")},
      {"[other]\ndefault=" + Path("o") + "\n", Path("p.kwl8")},
  };
  App->SetProjectFileName(Path("p.kwp8"));
  for (const auto& c : cases) {
    // Opening the stream empties the file, so no entry of the case before can influence this one.
    std::ofstream(Path("p.kwlcfg")) << c.Ini;
    EXPECT_EQ(App->GetLogFileName(pfInvalid, TProjectLogMode::UseConfig), c.Expected) << c.Ini;
    EXPECT_EQ(App->GetLogFileName(pfInvalid, TProjectLogMode::Load), Path("p.kwl8")) << "only UseConfig reads it";
  }
  EXPECT_TRUE(fs::is_directory(Path("logs/deep"))) << "a missing folder is created";
}

TEST_F(ApplicationTest, LogModesChooseTheArchive) {
  std::string file = WriteProject("p.kwp8");
  ASSERT_TRUE(App->LoadProject(file, TProjectLogMode::Load));
  ASSERT_TRUE(App->GetLogFile() && App->GetLogFile()->GetIsOpen());
  EXPECT_EQ(App->GetLogFile()->GetFileName(), Path("p.kwl8"));
  EXPECT_TRUE(App->GetTmpFile().empty());
  App->CloseProject();

  ASSERT_TRUE(App->LoadProject(file, TProjectLogMode::UseTemp));
  std::string tmp = App->GetTmpFile();
  // Searching backwards from position 0 can only match at the start, so this checks the prefix.
  EXPECT_EQ(fs::path(tmp).filename().string().rfind("KWTempLog-", 0), 0u) << tmp;
  EXPECT_EQ(fs::path(tmp).extension(), ".kwl8");
  EXPECT_EQ(App->GetLogFile()->GetFileName(), tmp);
  EXPECT_TRUE(fs::exists(tmp));
  App->CloseProject();
  // SQLite keeps the -wal and -shm files beside a database in write-ahead mode; they have to go
  // together with the archive.
  for (const std::string& file : {tmp, tmp + "-wal", tmp + "-shm"})
    EXPECT_FALSE(fs::exists(file)) << "the temporary archive goes with the project: " << file;
  EXPECT_TRUE(App->GetTmpFile().empty());

  for (bool disable : {false, true}) {
    auto app = std::make_shared<TKWApplication>(true);
    app->SetDisableSaveLogtoArchive(disable);
    // The first load above left this file behind; unless it is removed, finding it later would say
    // nothing about this load.
    fs::remove(Path("p.kwl8"));
    // Two ways to do without an archive: the load asks for none, or saving to the archive is
    // switched off, which wins even when the load asks for one.
    ASSERT_TRUE(app->LoadProject(file, disable ? TProjectLogMode::Load : TProjectLogMode::DontLoad));
    EXPECT_FALSE(app->GetLogFile() && app->GetLogFile()->GetIsOpen()) << disable;
    EXPECT_FALSE(fs::exists(Path("p.kwl8"))) << disable;
  }
}

TEST_F(ApplicationTest, OldVersionProjectGetsATemporaryArchive) {
  std::string file = Path("old.kwp7");
  // The load works on a copy, so files it might create beside the project land in the test's
  // folder and not among the fixtures.
  fs::copy_file(std::string(KW_TEST_FIXTURES_DIR) + "/ProjectLegacy/v7-with-default.kwp7", file);
  // An archive beside the project is asked for, yet a project of version 7 gets a temporary one,
  // and neither the new nor the old archive name appears in the folder.
  ASSERT_TRUE(App->LoadProject(file, TProjectLogMode::Load));
  EXPECT_FALSE(App->GetTmpFile().empty());
  EXPECT_FALSE(fs::exists(Path("old.kwl8")));
  EXPECT_FALSE(fs::exists(Path("old.kwl7")));
}

TEST_F(ApplicationTest, ReadOnlyArchiveFailsTheLoadAndTheProjectIsNotLoaded) {
  std::string file = WriteProject("ro.kwp8");
  std::string archive = Path("ro.kwl8");
  Touch(archive);
  ::chmod(archive.c_str(), 0444);
  // The archive is checked before the project is taken over, so a log that cannot be written stops
  // the whole load.
  EXPECT_EQ(ErrorOf([&] { App->LoadProject(file, TProjectLogMode::Load); }), "Log file is read only: " + archive);
  EXPECT_FALSE(App->GetProjectLoaded()) << "variables and project information were never read";

  std::string error;
  // The check can also be made without a load and gives the same message. On success it clears the
  // text: error still holds the message when the next call starts and is empty after it. A file
  // that does not exist yet and an empty name both pass.
  EXPECT_FALSE(App->PreCheckProjectLogfile(archive, error));
  EXPECT_EQ(error, "Log file is read only: " + archive);
  EXPECT_TRUE(App->PreCheckProjectLogfile(Path("none.kwl8"), error));
  EXPECT_EQ(error, "");
  EXPECT_TRUE(App->PreCheckProjectLogfile("", error));
}

TEST_F(ApplicationTest, SaveAsMovesTheArchiveUnlessOnlyTheExtensionChanges) {
  std::string file = WriteProject("p.kwp8");
  ASSERT_TRUE(App->LoadProject(file, TProjectLogMode::Load));
  // p.kwp8 and p.kwx8 share the archive name p.kwl8, so there is nothing to move and the open
  // archive stays in use.
  ASSERT_TRUE(App->SaveProject(Path("p.kwx8"), true));
  EXPECT_EQ(App->GetLogFile()->GetFileName(), Path("p.kwl8"));
  EXPECT_EQ(Var("KWPROJECTEXT"), ".kwx8");

  // Another base name means another archive name, so the application goes on with q.kwl8.
  ASSERT_TRUE(App->SaveProject(Path("q.kwp8"), true));
  EXPECT_TRUE(fs::exists(Path("q.kwl8")));
  EXPECT_EQ(App->GetLogFile()->GetFileName(), Path("q.kwl8"));
  EXPECT_EQ(App->GetProjectFileName(), Path("q.kwp8"));
  EXPECT_EQ(Var("KWPROJECT"), Path("q.kwp8"));
  EXPECT_EQ(Var("KWPROJECTDIR"), Dir);
  EXPECT_EQ(Var("KWPROJECTFILENAME"), "p.kwp8") << "kept until the next load";

  // A temporary archive becomes the saved project's own.
  auto fresh = std::make_shared<TKWApplication>(true);
  // A new project has no file to put an archive beside, so it begins with a temporary one.
  fresh->NewProject();
  std::string tmp = fresh->GetTmpFile();
  ASSERT_FALSE(tmp.empty());
  ASSERT_TRUE(fresh->SaveProject(Path("new.kwp8"), true));
  EXPECT_FALSE(fs::exists(tmp));
  EXPECT_TRUE(fresh->GetTmpFile().empty());
  EXPECT_EQ(fresh->GetLogFile()->GetFileName(), Path("new.kwl8"));
}

TEST_F(ApplicationTest, CustomActionsWithoutDefinitionAreKeptUnlessTheHostFails) {
  auto project = MakeObject<TKWProject>();
  auto root = project->GetActionLists()->GetStartActionList()->GetRootAction();
  auto add = [&](const std::shared_ptr<IKWAction>& parent, const std::string& typeID) {
    auto a = MakeObject<TAppUserAction>();
    // The description is stored with the action, so after the load it still tells which actions
    // had no type ID.
    a->SetDescription(typeID.empty() ? "missing" : "defined");
    a->SetActionTypeID(typeID);
    a->SetParent(parent);
    a->SetRootObject(parent->GetRootObject());
    return a;
  };
  // Five actions, three of them without a type ID: two below the first defined one and one beside
  // it. That gives the 3 children of the root and the 3 questions to the host expected below.
  auto outer = add(root, "{DEFINED}");
  add(outer, "");
  add(outer, "");
  add(root, "");
  add(root, "{DEFINED}");
  std::string file = Path("custom.kwp8");
  ASSERT_TRUE(TProjectWriterFactory::CreateWriter(file)->WriteToFile(project, file, TEncoding::UTF8()));

  std::vector<std::string> asked;
  // Called for each action without a definition. The second argument is left as it came, which
  // lets the load go on and keep the action.
  App->SetKWAPDefnNotFoundProc([&](const std::string& name, bool&) { asked.push_back(name); });
  ASSERT_TRUE(App->LoadProject(file, TProjectLogMode::DontLoad));
  auto loaded = App->GetProject()->GetActionLists()->GetStartActionList()->GetRootAction();
  ASSERT_EQ(loaded->GetChildActionCount(), 3);
  EXPECT_EQ(loaded->GetChildAction(0)->GetChildActionCount(), 2) << "both missing children stay";
  EXPECT_EQ(loaded->GetChildAction(1)->GetDescription(), "missing");
  EXPECT_EQ(asked.size(), 3u);
  ASSERT_TRUE(App->SaveProject(Path("again.kwp8"), false));
  EXPECT_EQ(FileText(Path("again.kwp8")), FileText(file)) << "a save writes them back";

  auto strict = std::make_shared<TKWApplication>(true);
  // Setting the flag turns a missing definition into a failed load.
  strict->SetKWAPDefnNotFoundProc([](const std::string&, bool& fail) { fail = true; });
  std::string error;
  // Only this exception type is caught; another one would leave the test and fail it.
  try {
    strict->LoadProject(file, TProjectLogMode::DontLoad);
  } catch (const EKWProjectLoadException& e) {
    error = e.Message();
  }
  EXPECT_EQ(error, "KWAP Definition not found for action: Custom (test)");
  EXPECT_FALSE(strict->GetProjectLoaded());
}

// Collapsed nodes are not stored in the project: the side file keeps them and a load sets them
// again, on the actions it names only.
TEST_F(ApplicationTest, ALoadRestoresTheCollapsedNodesASaveKept) {
  std::string file = WriteProject("p.kwp8");
  ASSERT_TRUE(App->LoadProject(file, TProjectLogMode::DontLoad));
  auto root = App->GetProject()->GetActionLists()->GetStartActionList()->GetRootAction();
  // The second action stays expanded, so the test can tell a restored state from one that is
  // applied to every node.
  auto second = MakeObject<TKWRaiseExceptionAction>();
  second->SetParent(root);
  second->SetRootObject(root->GetRootObject());
  root->GetChildAction(0)->SetNodeCollapsed(true);
  ASSERT_TRUE(App->SaveProject(file, false));

  // A new application shares no objects with App, so a collapsed node seen here can only have come
  // from the disk.
  auto again = std::make_shared<TKWApplication>(true);
  ASSERT_TRUE(again->LoadProject(file, TProjectLogMode::DontLoad));
  auto loaded = again->GetProject()->GetActionLists()->GetStartActionList()->GetRootAction();
  ASSERT_EQ(loaded->GetChildActionCount(), 2);
  EXPECT_TRUE(loaded->GetChildAction(0)->GetNodeCollapsed());
  EXPECT_FALSE(loaded->GetChildAction(1)->GetNodeCollapsed());
}

TEST_F(ApplicationTest, ProjectExportsAsObjectXML) {
  ASSERT_TRUE(App->LoadProject(WriteProject("p.kwp8"), TProjectLogMode::DontLoad));
  auto plain = App->ExportProjectAsXML(false, false);
  ASSERT_TRUE(plain);
  auto full = App->ExportProjectAsXML(true, true);
  ASSERT_TRUE(full);
  EXPECT_NE(plain->xml().find("p.kwp8"), std::string::npos) << "named after the file";
  EXPECT_EQ(plain->xml().find("KWPROJECTDIR"), std::string::npos);
  EXPECT_NE(full->xml().find("KWPROJECTDIR"), std::string::npos) << "the system namespace is added";
  EXPECT_GT(full->xml().size(), plain->xml().size());
}

TEST_F(ApplicationTest, FirstVersionConversion) {
  std::ifstream in(std::string(KW_TEST_FIXTURES_DIR) + "/ProjectLegacy/v1-three-actions.kwp", std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  // The conversion takes the content of the file, not its path, and is static, so it needs no
  // loaded project.
  std::string converted = TKWApplication::ConvertKW1Project(bytes.str());
  EXPECT_NE(converted.find("Main"), std::string::npos) << converted;
  EXPECT_EQ(converted.find("orvel:"), std::string::npos) << converted;
  // Being well-formed XML is not enough: this text parses, but it is still refused.
  EXPECT_EQ(ErrorOf([] { TKWApplication::ConvertKW1Project("<?xml version=\"1.0\"?><project/>"); }),
            "Not a kilnworth 1 project file");
}

TEST_F(ApplicationTest, IncludedProjectSharesTheParentsChannelsAndReceiver) {
  ASSERT_TRUE(App->LoadProject(WriteProject("parent.kwp8"), TProjectLogMode::Load));
  // Both rounds include the child in the same loaded parent; only the last argument of the load
  // differs.
  for (bool hook : {true, false}) {
    auto child = std::make_shared<TKWApplication>(true);
    ASSERT_TRUE(child->LoadProject(WriteProject("child.kwp8"), TProjectLogMode::Load, App, hook));
    EXPECT_EQ(child->GetActionMessageChannel(), App->GetActionMessageChannel());
    EXPECT_EQ(child->GetLogReceiver(), App->GetLogReceiver());
    EXPECT_NE(child->GetVariableMessageChannel(), App->GetVariableMessageChannel()) << "a proxy of the parent's";
    EXPECT_EQ(child->GetVariableMessageChannel()->GetIncludeParentID(), hook);
    // One comparison serves both rounds: the same object when hooked, two different ones when not.
    EXPECT_EQ(child->GetEnvironmentVariables() == App->GetEnvironmentVariables(), hook)
        << "hooked, the including run's environment namespace is shared";
    EXPECT_FALSE(child->GetBuildHistoryCollection());
    EXPECT_FALSE(fs::exists(Path("child.kwl8"))) << "the parent's archive takes the included build";
    // Each application keeps its own project variables, so loading the child must not overwrite
    // the parent's file name.
    EXPECT_EQ(child->GetVariableNameSpace()->ResolveVariable("KWPROJECTFILENAME")->GetAsString(), "child.kwp8");
    EXPECT_EQ(Var("KWPROJECTFILENAME"), "parent.kwp8");
  }
}

TEST_F(ApplicationTest, ExportsWithoutABuildRaise) {
  std::string file = WriteProject("p.kwp8");
  ASSERT_TRUE(App->LoadProject(file, TProjectLogMode::Load));
  // The archive is open, but no build has been recorded in it, so there is no build ID to return
  // and nothing to export.
  EXPECT_EQ(ErrorOf([&] { App->GetCurrentBuildID(); }), "Unable to open current log.");
  EXPECT_EQ(ErrorOf([&] {
              App->ExportCurrentLog(nullptr, Path("out.xml"), efXML, TLogExportHTMLStyle::Flat,
                                    TLogExportHtmlTheme::Unset, {}, "", "", "", false);
            }),
            "Unable to open current log.");
}

TEST_F(ApplicationTest, HtmlExportLeavesNoXmlBehind) {
  std::string file = WriteProject("p.kwp8");
  ASSERT_TRUE(App->LoadProject(file, TProjectLogMode::Load));
  auto archive = App->GetLogFile();
  // The export needs a build, so one is recorded by calling the archive's start and end directly,
  // without running the project.
  archive->Receiver_StartBuild("p", Now(), false, "", false, "tester");
  archive->Receiver_EndBuild(true, Now(), false, "", 0);
  ASSERT_FALSE(App->GetCurrentBuildID().empty());

  // The path of the intermediate XML file as the transformer received it; it stays empty if the
  // transformer was not called, and the checks below depend on that difference.
  std::string seenXml;
  for (bool transformed : {true, false}) {
    // Takes the place of the real transformation: it notes the XML's path, writes the HTML only in
    // the round that is to succeed, and reports which of the two happened.
    TKWApplication::SetLogTransformer([&](const std::shared_ptr<IStringExpand>&, const std::string& out,
                                          const std::string& xml, TExportFormat, TLogExportHTMLStyle,
                                          TLogExportHtmlTheme, TKWLogExportOptions, const std::string&,
                                          const std::string&) {
      seenXml = xml;
      if (transformed) std::ofstream(out) << "<html/>";
      return transformed;
    });
    seenXml.clear();
    bool ok = App->ExportCurrentLog(nullptr, Path("out.html"), efHTML, TLogExportHTMLStyle::Flat,
                                    TLogExportHtmlTheme::Unset, {}, "", "", "", false);
    if (!seenXml.empty()) {
      EXPECT_EQ(ok, transformed);
      EXPECT_FALSE(fs::exists(seenXml)) << "the XML of an HTML export is deleted";
    } else {
      EXPECT_FALSE(ok) << "the XML export failed, so no transformation ran";
    }
  }
  // The transformer is static and holds references to this test's locals, so it must not stay set
  // once they are gone.
  TKWApplication::SetLogTransformer(nullptr);
  // Looks through the whole folder, which also finds an XML file left under a name the transformer
  // never received.
  for (const auto& e : fs::directory_iterator(Dir)) EXPECT_NE(e.path().extension(), ".xml") << e.path();
}

} // namespace
