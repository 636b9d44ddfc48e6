// The file-set actions and the trigger-files iterator: projects written to a file, loaded through
// the application object and run by the project runner, as a host runs them, over a small tree of
// files each test makes; their stored forms in the text and XML formats.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "Core/BuiltinActions/Orvel.Core.Actions.AppendToVariableAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.FileSetDefineAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.FileSetDeleteAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.FileSetLogFilesAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.FileSetRefreshAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.FileSetToVariableAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.TriggerFilesIteratorAction.h"
#include "Core/Actions/FileSetTestSupport.h"
#include "Core/Application/Orvel.Core.Application.h"
#include "Core/Messaging/Orvel.Core.Messaging.Messages.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Project/Formats/Orvel.Core.Project.Reader.h"
#include "Core/Project/Orvel.Core.Project.h"
#include "Core/Scripting/Orvel.Core.TriggerFiles.h"
#include "Core/Stepping/Orvel.Core.Stepping.Project.Runner.h"
#include "Core/Stepping/Orvel.Core.Stepping.Stepper.h"
#include "Core/Utils/Orvel.Core.Rtl.MainThread.h"
#include "Core/Utils/Orvel.Core.Utils.h"
#include "Support/ProjectBuild.h"

using namespace Orvel;
using Orvel::Testing::AddInclude;
namespace fs = std::filesystem;

namespace {

using KWTest::Lines;

using TBuild = KWTest::TProjectBuild;

// Each test builds a project in memory with Define, ToVariable and Record, then hands it to Run,
// which saves it under Dir and runs the saved file, so the checks see what survived storing and
// loading. Tree is the folder the sets scan; the project file and whatever must stay out of a scan
// lie beside it in Dir. The checks read build.Result, the end value of a variable through
// build.Var, the messages of one action through build.Of with that action's description, and the
// error list in build.Log.
class FileSetActionTest : public KWTest::TProjectBuildTest {
public:
  static void SetUpTestSuite() {
    TProjectBuildTest::SetUpTestSuite();
    // The setting is static, so it holds for the delete actions of the whole suite, including
    // those that come out of a loaded project file and cannot be reached from a test.
    TKWFileSetDeleteAction::SetDirectoryRetryPauseMs(1);
  }
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "kw-filesets-XXXXXX").string();
    // mkdtemp replaces the six X in the buffer itself, so it needs a writable string, and Dir can
    // be copied from it only after the call.
    ASSERT_TRUE(::mkdtemp(tmpl.data()));
    Dir = tmpl;
    Tree = Dir + "/tree";
    // tree/a.txt (1 byte), b.txt (3 bytes), sub/c.txt (2 bytes), sub/d.log
    fs::create_directories(Tree + "/sub");
    Write(Tree + "/a.txt", "a");
    Write(Tree + "/b.txt", "bbb");
    Write(Tree + "/sub/c.txt", "cc");
    // The one file "*.txt" leaves out. Tests use it to show that a pattern filters and that
    // deleting a set spares its neighbours.
    Write(Tree + "/sub/d.log", "d");
  }
  // The static line limit goes back to 0 because some tests change it and it would carry over into
  // the next one. The error_code overload keeps a failed cleanup from throwing. One test calls
  // TearDown and SetUp itself in the middle of its body, so the pair must stay repeatable.
  void TearDown() override {
    TKWFileSetDefineAction::SetLinesPerMessage(0);
    std::error_code ec;
    fs::remove_all(Dir, ec);
  }

  static void Write(const std::string& file, const std::string& text) {
    // The stream closes when the function returns, so the file is complete on disk before any
    // project scans it.
    std::ofstream out(file, std::ios::binary);
    out << text;
  }
  // A file that cannot be opened gives an empty string, not an exception, so a test sees it as
  // wrong content.
  static std::string ReadFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Declares the variables the helper actions and the trigger-files loop write to, all with an
  // empty value. An empty SEEN after a run therefore means that no Record action ran.
  static std::shared_ptr<TKWProject> NewProject() {
    auto project = MakeObject<TKWProject>();
    for (const char* name : {"FILES", "SEEN", "FILE", "VER", "WHO", "NOTE", "WHAT"})
      project->GetVariables()->AddVariable(name, "", btString, "", "", false, false, false, "", "");
    return project;
  }
  // A define of `name` over the tree: the files matching `pattern` in every folder, sorted by name.
  std::shared_ptr<TKWFileSetDefineAction> Define(const std::shared_ptr<IKWAction>& parent, const std::string& name,
                                                 const std::string& pattern = "*.txt",
                                                 TIncludedAttributes kind = TIncludedAttributes::FilesOnly,
                                                 bool recurse = true) {
    auto define = Add<TKWFileSetDefineAction>(parent, "Define " + name);
    // The action already hangs in the project when it gets its name, so a name that is taken is
    // changed at this point: a second "X" becomes "Copy_of_X". The description keeps the name as
    // asked for. A test that needs the real name has to read it back from the action.
    define->SetFileSetName(name);
    auto set = define->GetFileSetObject();
    set->SetBaseDirectory(Tree);
    // File systems promise no order when a folder is listed, so a fixed sort is what lets the
    // tests compare whole lists.
    set->SetSortBy(TFileSetSorting::fsNameASCII);
    set->SetSortAscending(true);
    AddInclude(*set, pattern, recurse, kind);
    return define;
  }
  // The set's names, unquoted and joined by ";", into FILES.
  static std::shared_ptr<TKWFileSetToVariableAction> ToVariable(const std::shared_ptr<IKWAction>& parent,
                                                                const std::string& name,
                                                                const std::string& description = "To variable") {
    auto action = Add<TKWFileSetToVariableAction>(parent, description);
    action->SetFileSetName(name);
    action->FKWVariable = "FILES";
    // The quote and separator chosen here count only while FUseDefaultQuote and
    // FUseDefaultSeparator are off; with a switch on, the set's own setting wins.
    action->FQuoteType = TFileSetQuoteType::qtNone;
    action->FSeparatorType = TFileSetSepType::spSemiColon;
    return action;
  }
  // Variables in the text are expanded when the action runs, so a record of "[%FILES%]" is a
  // snapshot of FILES at that place in the list. As the texts are appended, SEEN also shows which
  // records ran, how often and in what order.
  static void Record(const std::shared_ptr<IKWAction>& parent, const std::string& text) {
    auto record = Add<TAppendToVariableAction>(parent, "Record " + text);
    record->FVariableName = "SEEN";
    record->FNewValue = text;
  }

  // The extension picks the stored format. The file goes into Dir and not into Tree, so that a set
  // with a wide pattern does not pick it up. The project in the returned build is the one loaded
  // from that file, with other objects than the project passed in.
  TBuild Run(const std::shared_ptr<IKWProject>& project, const std::string& extension = ".kwp8") {
    std::string file = Dir + "/build" + extension;
    KWTest::WriteProjectFile(project, file);
    return KWTest::RunProjectFile(file);
  }


  // Searches the tree below the action depth first, a parent before its children and siblings in
  // list order; the action passed in is not part of the result. Tests rely on this order when they
  // take loaded[1] for the second define of the list.
  template <class T>
  static std::vector<std::shared_ptr<T>> Find(const std::shared_ptr<IKWAction>& action) {
    std::vector<std::shared_ptr<T>> found;
    for (int i = 0; i < action->GetChildActionCount(); ++i) {
      auto child = action->GetChildAction(i);
      if (auto t = std::dynamic_pointer_cast<T>(child)) found.push_back(t);
      // The search goes on below a child that matched as well, so nested actions of the same type
      // are found too.
      auto below = Find<T>(child);
      found.insert(found.end(), below.begin(), below.end());
    }
    return found;
  }
  // Gives null when nothing is registered under the name, and also when the object found is no
  // file set. Tests use the null to check that a name is free.
  static std::shared_ptr<IKWFileSet> SetOf(const std::shared_ptr<IKWProject>& project, const std::string& name) {
    return std::dynamic_pointer_cast<IKWFileSet>(
        project->GetProjectObjectService()->GetRegisteredObject(name, "FileSetObject"));
  }

  std::string Dir;
  std::string Tree;
};

// ---- Define, list, to variable -----------------------------------------------------------------

TEST_F(FileSetActionTest, ADefinedSetListsItsFilesInOrderInBothFormats) {
  for (const std::string extension : {".kwp8", ".kwx8"}) {
    auto project = NewProject();
    Define(Root(project), "SRC");
    ToVariable(Root(project), "SRC");
    Add<TKWFileSetLogFilesAction>(Root(project), "Log")->SetFileSetName("SRC");
    auto build = Run(project, extension);
    ASSERT_TRUE(build.Result) << extension << build.Texts();
    const std::string a = Tree + "/a.txt", b = Tree + "/b.txt", c = Tree + "/sub/c.txt";
    EXPECT_EQ(build.Var("FILES"), a + ";" + b + ";" + c) << extension;

    const Lines define = build.Of("Define SRC");
    // The size must be asserted before the elements are read, since an index past the end of the
    // vector is undefined behaviour.
    ASSERT_EQ(define.size(), 4u) << build.Texts();
    EXPECT_EQ(define[0], "Fileset Base directory is : " + Tree);
    // One message holds the found files with their sizes and dates.
    EXPECT_EQ(define[1].rfind(a + ", Size:1, Date:", 0), 0u) << define[1];
    // The line break in front shows that this file starts its own line inside the same message.
    // The text after "Date:" depends on when the test runs, so the comparison ends there.
    EXPECT_NE(define[1].find("\r\n" + b + ", Size:3, Date:"), std::string::npos) << define[1];
    EXPECT_NE(define[1].find("\r\n" + c + ", Size:2, Date:"), std::string::npos) << define[1];
    EXPECT_EQ(define[2], "Files ASCII sorted by name");
    EXPECT_EQ(define[3], "FileSet SRC defined.");

    EXPECT_EQ(build.Of("To variable"),
              (Lines{"Using FileSet: SRC", "Setting variable: FILES", "Success"}));
    // The log action puts a line break after the last name too. The define's listing only puts
    // breaks between names, as the exact texts in the next test show.
    EXPECT_EQ(build.Of("Log"),
              (Lines{"Using FileSet: SRC", a + "\r\n" + b + "\r\n" + c + "\r\n", "Logged 3 files"}));
  }
}

TEST_F(FileSetActionTest, TheListIsSplitIntoMessagesOfAFixedNumberOfLines) {
  // The limit has to be set before the run, since the define that does the listing is made by
  // loading the file.
  TKWFileSetDefineAction::SetLinesPerMessage(2);
  for (const char* name : {"e.txt", "f.txt"}) Write(Tree + "/" + name, "x");
  auto project = NewProject();
  auto define = Define(Root(project), "SRC");
  // Without dates the messages are the same in every run and can be compared whole.
  define->SetIncludeDateSizeInLog(false);
  // Replaces the ascending order set by Define. The whole path is compared, not the bare file
  // name: "sub/c.txt" sorts after "f.txt" and so leads the descending list, although "c" alone
  // would come after "e".
  define->GetFileSetObject()->SetSortAscending(false);
  auto build = Run(project);
  ASSERT_TRUE(build.Result) << build.Texts();
  // Five files descending: two, two and one line.
  EXPECT_EQ(build.Of("Define SRC"),
            (Lines{"Fileset Base directory is : " + Tree, Tree + "/sub/c.txt\r\n" + Tree + "/f.txt", Tree + "/e.txt\r\n" + Tree + "/b.txt", Tree + "/a.txt",
                   "Files ASCII sorted by name (Descending)", "FileSet SRC defined."}));
}

TEST_F(FileSetActionTest, TheTextFormFollowsTheQuoteAndSeparatorChoices) {
  const std::string a = Tree + "/a.txt", b = Tree + "/b.txt";
  // Where a default switch is on, Quote and Separator still get values that differ from the set's
  // own. The first case asks for single quotes and a tab but expects double quotes and a comma, so
  // it fails if the action looks at its own fields in spite of the switches.
  struct Case {
    bool DefaultQuote;
    bool DefaultSeparator;
    TFileSetQuoteType Quote;
    TFileSetSepType Separator;
    std::string Other;
    std::string Expected;
  } cases[] = {
      // The set's own settings: double quotes and commas.
      {true, true, TFileSetQuoteType::qtSingle, TFileSetSepType::spTab, "", "\"" + a + "\",\"" + b + "\""},
      {true, false, TFileSetQuoteType::qtNone, TFileSetSepType::spSpace, "", "\"" + a + "\" \"" + b + "\""},
      {false, true, TFileSetQuoteType::qtSingle, TFileSetSepType::spTab, "", "'" + a + "','" + b + "'"},
      {false, false, TFileSetQuoteType::qtSingle, TFileSetSepType::spCRLF, "", "'" + a + "'\r\n'" + b + "'"},
      {false, false, TFileSetQuoteType::qtNone, TFileSetSepType::spOther, " | ", a + " | " + b},
      {true, false, TFileSetQuoteType::qtNone, TFileSetSepType::spOther, "%SEEN%", "\"" + a + "\"<>\"" + b + "\""},
  };
  for (const auto& c : cases) {
    auto project = NewProject();
    // Used by the last case, whose separator is the text "%SEEN%". It is expanded before use, so
    // the two names are joined by "<>".
    project->GetVariables()->GetVariable("SEEN")->SetDefaultValue("<>");
    // Without recursion the set holds just a.txt and b.txt, which keeps the expected texts to one
    // separator.
    Define(Root(project), "SRC", "*.txt", TIncludedAttributes::FilesOnly, false);
    auto action = ToVariable(Root(project), "SRC");
    action->FUseDefaultQuote = c.DefaultQuote;
    action->FUseDefaultSeparator = c.DefaultSeparator;
    action->FQuoteType = c.Quote;
    action->FSeparatorType = c.Separator;
    action->FSeparatorChar = c.Other;
    auto build = Run(project);
    EXPECT_TRUE(build.Result) << c.Expected << build.Texts();
    EXPECT_EQ(build.Var("FILES"), c.Expected);
  }
}

// ---- Failures ----------------------------------------------------------------------------------

TEST_F(FileSetActionTest, MistakesFailTheirActionWithTheirMessage) {
  // Build adds the faulty actions below the root, and Errors is the full list of error messages in
  // order, so an extra or repeated error fails the case as well.
  struct Case {
    std::string What;
    std::function<void(FileSetActionTest&, const std::shared_ptr<IKWAction>&)> Build;
    Lines Errors;
  } cases[] = {
      {"a set name with a blank",
       [](FileSetActionTest& t, const std::shared_ptr<IKWAction>& root) { t.Define(root, "MY SET"); },
       {"File Set names cannot contain spaces."}},
      {"no files when files are required",
       [](FileSetActionTest& t, const std::shared_ptr<IKWAction>& root) {
         // The same pattern without the switch is a success; NoFilesIsNotAFailureUnlessAskedFor
         // covers that side.
         t.Define(root, "SRC", "*.none")->SetFailIfNoFiles(true);
       },
       {"Unable to define fileset, no files found."}},
      {"an empty include pattern",
       [](FileSetActionTest& t, const std::shared_ptr<IKWAction>& root) { t.Define(root, "SRC", "  "); },
       {"Include pattern \"  \" is empty", "Failed to define file set:", "Failed to prepare FileSet."}},
      {"a set nobody defined",
       [](FileSetActionTest&, const std::shared_ptr<IKWAction>& root) { ToVariable(root, "NOPE"); },
       {"File set object not found: NOPE"}},
      {"no set name",
       [](FileSetActionTest&, const std::shared_ptr<IKWAction>& root) { Add<TKWFileSetRefreshAction>(root, "R"); },
       {"File set name is not set"}},
      {"no variable",
       [](FileSetActionTest& t, const std::shared_ptr<IKWAction>& root) {
         // The set is defined properly first, so the lookup by name succeeds and the missing
         // variable is the only mistake left.
         t.Define(root, "SRC");
         ToVariable(root, "SRC")->FKWVariable.clear();
       },
       {"Error: Variable not set"}},
      {"an empty separator of its own",
       [](FileSetActionTest& t, const std::shared_ptr<IKWAction>& root) {
         t.Define(root, "SRC");
         // With spOther the separator comes from FSeparatorChar, which this case leaves unset.
         ToVariable(root, "SRC")->FSeparatorType = TFileSetSepType::spOther;
       },
       {"Separator is empty"}},
  };
  for (const auto& c : cases) {
    auto project = NewProject();
    // The lambdas capture nothing, so the fixture is passed in for them to reach Define and the
    // tree.
    c.Build(*this, Root(project));
    // Stands behind the faulty action as a witness: if the list went on after the failure, SEEN
    // would read "after".
    Record(Root(project), "after");
    auto build = Run(project);
    EXPECT_FALSE(build.Result) << c.What;
    EXPECT_EQ(build.Log->Errors, c.Errors) << c.What << build.Texts();
    EXPECT_EQ(build.Var("SEEN"), "") << c.What << ": the failure ends the list";
  }
}

TEST_F(FileSetActionTest, NoFilesIsNotAFailureUnlessAskedFor) {
  auto project = NewProject();
  // The tree has files but none that match, so the define logs "No files found" in place of the
  // listing and still goes on to sort and register the set.
  Define(Root(project), "SRC", "*.none");
  ToVariable(Root(project), "SRC");
  auto build = Run(project);
  EXPECT_TRUE(build.Result) << build.Texts();
  EXPECT_EQ(build.Of("Define SRC"),
            (Lines{"Fileset Base directory is : " + Tree, "No files found", "Files ASCII sorted by name", "FileSet SRC defined."}));
  EXPECT_EQ(build.Var("FILES"), "");
}

// A define that signals stop when it logs its first file, as a user's stop arriving then would.
class TStoppedWhileListing : public TKWFileSetDefineAction {
public:
  Lines Messages;
  // Keeps the text in Messages and does not call the inherited method. The text is stored before
  // the stop is signalled, so the file's line comes ahead of "Stop signalled." in the list. The
  // check of GetStopSignalled keeps a further file line from signalling a second time.
  void SendMessage(const std::string& text, TStatusTag tag) override {
    Messages.push_back(text);
    if (tag == TStatusTag::Information && text.find(".txt") != std::string::npos && !GetStopSignalled()) StopSignalled();
  }
};

TEST_F(FileSetActionTest, AStopWhileTheFilesAreListedFailsTheDefine) {
  // One file per message leaves messages still to come when the stop arrives after a.txt. If the
  // three files shared one message, the listing would be over before the stop could cut it short.
  TKWFileSetDefineAction::SetLinesPerMessage(1);
  auto project = NewProject();
  // This class exists only in the test, so the action is not sent through a project file. It is
  // tied to the project by hand, parent and root object first, and Execute is called directly.
  auto define = std::make_shared<TStoppedWhileListing>();
  define->SetParent(Root(project));
  define->SetRootObject(Root(project)->GetRootObject());
  define->SetFileSetName("SRC");
  define->SetIncludeDateSizeInLog(false);
  auto set = define->GetFileSetObject();
  set->SetBaseDirectory(Tree);
  set->SetSortBy(TFileSetSorting::fsNameASCII);
  set->SetSortAscending(true);
  AddInclude(*set, "*.txt", true);
  EXPECT_FALSE(define->Execute());
  // The listing ends at the stop, and the set is not reported as defined.
  EXPECT_EQ(define->Messages, (Lines{"Fileset Base directory is : " + Tree, Tree + "/a.txt", "Stop signalled.", "Stop Requested"}));
}

// ---- Delete and refresh ------------------------------------------------------------------------

TEST_F(FileSetActionTest, LaterActionsSeeTheDefinedFilesUntilARefresh) {
  // The define takes its list of files once, when it runs. After the delete the three paths are
  // still in the set, so the first conversion gives all of them; the refresh scans again, finds 0
  // files, and the second conversion gives an empty text.
  auto project = NewProject();
  Define(Root(project), "SRC");
  auto del = Add<TKWFileSetDeleteAction>(Root(project), "Delete");
  del->SetFileSetName("SRC");
  del->FLogEachFileDelete = true;
  ToVariable(Root(project), "SRC", "Before refresh");
  Add<TKWFileSetRefreshAction>(Root(project), "Refresh")->SetFileSetName("SRC");
  // Both records have the same text but are expanded at different times: this one adds the three
  // paths in brackets, the later one adds "[]".
  Record(Root(project), "[%FILES%]");
  ToVariable(Root(project), "SRC", "After refresh");
  Record(Root(project), "[%FILES%]");
  auto build = Run(project);
  ASSERT_TRUE(build.Result) << build.Texts();
  const std::string a = Tree + "/a.txt", b = Tree + "/b.txt", c = Tree + "/sub/c.txt";
  EXPECT_EQ(build.Of("Delete"),
            (Lines{"Using FileSet: SRC", "Deleted: " + a, "Deleted: " + b, "Deleted: " + c, "Deleted 3 files."}));
  EXPECT_EQ(build.Of("Refresh"), (Lines{"Using FileSet: SRC", "Fileset Base directory is : " + Tree, "Files found: 0", "FileSet SRC refreshed"}));
  EXPECT_EQ(build.Var("SEEN"), "[" + a + ";" + b + ";" + c + "][]");
  EXPECT_FALSE(fs::exists(a));
  EXPECT_FALSE(fs::exists(c));
  EXPECT_TRUE(fs::exists(Tree + "/sub/d.log")) << "only the set's files go";
}

TEST_F(FileSetActionTest, PurgingAFolderCountsTheFilesInsideIt) {
  // Brings the folder to three files: c.txt, d.log and e.txt. The count in the log is 3, so the
  // folder itself is not counted.
  Write(Tree + "/sub/e.txt", "e");
  auto project = NewProject();
  // The set holds a single entry, the folder "sub". Purging then removes whatever is inside, d.log
  // included, without regard to any file pattern.
  Define(Root(project), "DIRS", "sub", TIncludedAttributes::DirectoriesOnly, false);
  auto del = Add<TKWFileSetDeleteAction>(Root(project), "Delete");
  del->SetFileSetName("DIRS");
  del->FPurgeFolders = true;
  auto build = Run(project);
  ASSERT_TRUE(build.Result) << build.Texts();
  EXPECT_EQ(build.Of("Delete"), (Lines{"Using FileSet: DIRS", "Deleted 3 files."}));
  EXPECT_FALSE(fs::exists(Tree + "/sub"));
  EXPECT_TRUE(fs::exists(Tree + "/a.txt"));
}

TEST_F(FileSetActionTest, PurgingNeverDeletesThroughALink) {
  // sub/outside is a link to a folder beside the tree, sub/deep/ holds a file and a link to a file
  // beside the tree: the links go, what they point at stays.
  fs::create_directories(Dir + "/keep");
  Write(Dir + "/keep/precious.txt", "p");
  fs::create_directory_symlink(Dir + "/keep", Tree + "/sub/outside");
  fs::create_directories(Tree + "/sub/deep");
  Write(Tree + "/sub/deep/f.txt", "f");
  fs::create_symlink(Dir + "/keep/precious.txt", Tree + "/sub/deep/link.txt");
  auto project = NewProject();
  Define(Root(project), "DIRS", "sub", TIncludedAttributes::DirectoriesOnly, false);
  auto del = Add<TKWFileSetDeleteAction>(Root(project), "Delete");
  del->SetFileSetName("DIRS");
  del->FPurgeFolders = true;
  del->FLogEachFileDelete = true;
  auto build = Run(project);
  ASSERT_TRUE(build.Result) << build.Texts();
  // symlink_status looks at the name itself and does not follow a link, so a link left behind in
  // place of the folder would be noticed too.
  EXPECT_FALSE(fs::exists(fs::symlink_status(Tree + "/sub")));
  EXPECT_EQ(ReadFile(Dir + "/keep/precious.txt"), "p");
  const Lines log = build.Of("Delete");
  // The five are c.txt, d.log, deep/f.txt and the two links outside and deep/link.txt. A link
  // counts as one deleted file; the folders sub and deep do not count.
  EXPECT_EQ(log.back(), "Deleted 5 files.") << build.Texts();
  EXPECT_NE(std::find(log.begin(), log.end(), "Recursing directory [" + Tree + "/sub/deep]"), log.end()) << build.Texts();
  // The real subfolder is announced as entered and the linked one is not, which shows that the
  // link was removed without looking inside it.
  EXPECT_EQ(std::find(log.begin(), log.end(), "Recursing directory [" + Tree + "/sub/outside]"), log.end());
}

TEST_F(FileSetActionTest, AFailedDeleteStopsUnlessFailuresAreIgnored) {
  // Without purging, a folder of the list cannot be deleted as a file.
  for (bool ignore : {false, true}) {
    // The first round deletes a.txt and b.txt, so the second needs a new tree. Dir and Tree change
    // here, which is why the expected failure text is built inside the loop.
    if (ignore) {
      TearDown();
      SetUp();
    }
    auto project = NewProject();
    // Without recursion "*" gives a.txt, b.txt and the folder sub, in that order.
    Define(Root(project), "ALL", "*", TIncludedAttributes::FilesAndDirectories, false);
    auto del = Add<TKWFileSetDeleteAction>(Root(project), "Delete");
    del->SetFileSetName("ALL");
    del->FIgnoreDeleteFailures = ignore;
    Record(Root(project), "after");
    auto build = Run(project);
    const std::string failure = "Delete failed (Is a directory) : " + Tree + "/sub";
    if (ignore) {
      EXPECT_TRUE(build.Result) << build.Texts();
      // Only real deletions are counted, 2 of the 3 entries. The failure still appears among the
      // action's messages, while the error list stays empty.
      EXPECT_EQ(build.Of("Delete"), (Lines{"Using FileSet: ALL", failure, "Deleted 2 files."}));
      EXPECT_TRUE(build.Log->Errors.empty()) << build.Texts();
      EXPECT_EQ(build.Var("SEEN"), "after");
    } else {
      EXPECT_FALSE(build.Result);
      EXPECT_EQ(build.Log->Errors, Lines{failure});
      EXPECT_EQ(build.Var("SEEN"), "");
    }
    // The folder is sorted last, so both files are gone before it fails, and this holds in the
    // round that stops on the failure as well.
    EXPECT_FALSE(fs::exists(Tree + "/a.txt")) << ignore;
    EXPECT_TRUE(fs::exists(Tree + "/sub/c.txt")) << ignore;
  }
}

// ---- Names and stored forms --------------------------------------------------------------------

TEST_F(FileSetActionTest, ASecondSetOfTheSameNameIsRenamedAndKeepsItsNameThroughSaving) {
  for (const std::string extension : {".kwp8", ".kwx8"}) {
    auto project = NewProject();
    auto first = Define(Root(project), "X");
    auto second = Define(Root(project), "X", "*.log");
    auto third = Define(Root(project), "X", "*.none");
    EXPECT_EQ(first->GetFileSetName(), "X");
    EXPECT_EQ(second->GetFileSetName(), "Copy_of_X");
    // The prefix is put on again until the name is free: "X" is taken, "Copy_of_X" is taken by the
    // second set, so the third ends up with two prefixes.
    EXPECT_EQ(third->GetFileSetName(), "Copy_of_Copy_of_X");
    EXPECT_EQ(second->GetFileSetObject()->Get_Name(), "Copy_of_X");
    // Asks for the second set by its changed name. Its pattern "*.log" matches d.log alone, so the
    // result tells it apart from the other two sets.
    ToVariable(Root(project), "Copy_of_X");
    auto build = Run(project, extension);
    ASSERT_TRUE(build.Result) << build.Texts();
    EXPECT_EQ(build.Var("FILES"), Tree + "/sub/d.log") << extension;
    auto loaded = Find<TKWFileSetDefineAction>(Root(build.App->GetProject()));
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(loaded[1]->GetFileSetName(), "Copy_of_X");
    EXPECT_EQ(loaded[2]->GetFileSetName(), "Copy_of_Copy_of_X");
    // Compares the pointers: the name in the loaded project must lead to the very object its
    // define owns, not to an equal copy.
    EXPECT_EQ(SetOf(build.App->GetProject(), "X"), loaded[0]->GetFileSetObject());
  }
}

TEST_F(FileSetActionTest, TheDefineRegistersOnlyItsOwnSetAndTakesItOutAgain) {
  auto project = NewProject();
  auto first = Define(Root(project), "X");
  // Kept to compare by identity, so the checks below show that a rename registers the same set
  // object under the new name and makes no new one.
  auto owned = first->GetFileSetObject();
  EXPECT_EQ(SetOf(project, "X"), owned);
  // A new name moves the set: the old name is free again.
  first->SetFileSetName("Y");
  EXPECT_EQ(SetOf(project, "Y"), owned);
  EXPECT_EQ(owned->Get_Name(), "Y");
  EXPECT_FALSE(SetOf(project, "X"));
  auto second = Define(Root(project), "X");
  EXPECT_EQ(second->GetFileSetName(), "X");
  // Setting the name it has already changes nothing.
  second->SetFileSetName("X");
  EXPECT_EQ(second->GetFileSetName(), "X");
  // Deleting the action takes its set out of the project; the other set stays.
  first->BeforeDeletion();
  // The test still holds the action in a shared pointer, so its getters can be called after
  // BeforeDeletion; the set it owned is gone from the action and from the project.
  EXPECT_FALSE(SetOf(project, "Y"));
  EXPECT_FALSE(first->GetFileSetObject());
  EXPECT_EQ(SetOf(project, "X"), second->GetFileSetObject());
}

TEST_F(FileSetActionTest, StoredFormsReadBackWithEveryProperty) {
  for (const std::string extension : {".kwp8", ".kwx8"}) {
    auto project = NewProject();
    auto define = Define(Root(project), "SRC");
    define->SetFailIfNoFiles(true);
    define->SetIncludeDateSizeInLog(false);
    auto tv = ToVariable(Root(project), "SRC");
    tv->FQuoteType = TFileSetQuoteType::qtSingle;
    tv->FSeparatorType = TFileSetSepType::spOther;
    tv->FSeparatorChar = "+";
    // Makes the single quotes chosen above ineffective, yet that choice must still be stored and
    // read back. The run shows the mix: double quotes from the set and the action's own "+"
    // between the names.
    tv->FUseDefaultQuote = true;
    auto del = Add<TKWFileSetDeleteAction>(Root(project), "Delete");
    del->SetFileSetName("SRC");
    del->FIgnoreDeleteFailures = del->FLogEachFileDelete = del->FPurgeFolders = true;
    // Only the stored form of this action matters. Run executes the project after loading it, and
    // an enabled delete would remove the files.
    del->SetEnabled(false);
    auto loop = Add<TTrigerFilesIteratorAction>(Root(project), "Loop");
    loop->SetFileNameVariable("FILE");
    loop->FVersionVariable = "VER";
    loop->FUserNameVariable = "WHO";
    loop->FCommentVariable = "NOTE";
    loop->FActionVariable = "WHAT";
    // Empties the shared trigger list. The loop then has nothing to iterate over, which counts as
    // a success here, so the build result still tells whether loading and running worked.
    ShutDownTriggerFiles();
    auto build = Run(project, extension);
    ASSERT_TRUE(build.Result) << extension << build.Texts();
    // The names are ASCII: the zero bytes of a UTF-16 file are taken out to find them.
    std::string text = ReadFile(Dir + "/build" + extension);
    std::erase(text, '\0');
    for (const char* stored : {"action.fileset.define", "action.fileset.tovariable", "action.fileset.deletefiles",
                               "action.kwserver.triggerfiles.iterate"})
      EXPECT_NE(text.find(stored), std::string::npos) << extension << " " << stored;

    auto root = Root(build.App->GetProject());
    auto d = Find<TKWFileSetDefineAction>(root).at(0);
    EXPECT_TRUE(d->GetFailIfNoFiles());
    EXPECT_FALSE(d->GetIncludeDateSizeInLog());
    EXPECT_EQ(d->GetBaseDirectory(), Tree);
    // Exactly one pattern: a count of 2 would mean that loading added the stored pattern to one
    // already there.
    EXPECT_EQ(d->GetFileSetObject()->GetPatternList()->GetCount(), 1);
    EXPECT_EQ(d->GetFileSetObject()->GetSortBy(), TFileSetSorting::fsNameASCII);
    auto t = Find<TKWFileSetToVariableAction>(root).at(0);
    EXPECT_EQ(t->FQuoteType, TFileSetQuoteType::qtSingle);
    EXPECT_EQ(t->FSeparatorType, TFileSetSepType::spOther);
    EXPECT_EQ(t->FSeparatorChar, "+");
    EXPECT_TRUE(t->FUseDefaultQuote);
    EXPECT_FALSE(t->FUseDefaultSeparator);
    EXPECT_EQ(t->FKWVariable, "FILES");
    auto x = Find<TKWFileSetDeleteAction>(root).at(0);
    EXPECT_TRUE(x->FIgnoreDeleteFailures && x->FLogEachFileDelete && x->FPurgeFolders);
    auto l = Find<TTrigerFilesIteratorAction>(root).at(0);
    // The loop variable is not stored apart: the file name variable names it.
    const TPropInfo* loopVariable = l->ClassType().FindProperty("KWVariable");
    // Has to be an assertion that ends the test, because the next line dereferences the pointer.
    ASSERT_TRUE(loopVariable);
    EXPECT_FALSE(loopVariable->IsStored(*l));
    EXPECT_EQ(l->GetFileNameVariable(), "FILE");
    EXPECT_EQ(l->GetKWVariable(), "FILE");
    EXPECT_EQ(l->FVersionVariable, "VER");
    EXPECT_EQ(l->FUserNameVariable, "WHO");
    EXPECT_EQ(l->FCommentVariable, "NOTE");
    EXPECT_EQ(l->FActionVariable, "WHAT");
    EXPECT_EQ(build.Var("FILES"), "\"" + Tree + "/a.txt\"+\"" + Tree + "/b.txt\"+\"" + Tree + "/sub/c.txt\"");
  }
}

// ---- Trigger files -----------------------------------------------------------------------------

TEST_F(FileSetActionTest, TheTriggerFilesIteratorRunsItsChildrenOncePerFile) {
  // The trigger list is shared by the whole process, so what an earlier test left in it must go
  // before the two files are added.
  ShutDownTriggerFiles();
  // The order of the arguments is file, version, user, action, comment. The record below prints
  // the comment before the action, so "modified" and "fix" appear the other way round and a mix-up
  // of the two would show.
  TriggerFiles()->Add("src/a.pas", "12", "ann", "modified", "fix");
  TriggerFiles()->Add("src/b.pas", "13", "bob", "added", "new");
  auto project = NewProject();
  auto loop = Add<TTrigerFilesIteratorAction>(Root(project), "Loop");
  loop->SetFileNameVariable("FILE");
  loop->FVersionVariable = "VER";
  loop->FUserNameVariable = "WHO";
  loop->FCommentVariable = "NOTE";
  loop->FActionVariable = "WHAT";
  // A child of the loop, so it runs once per trigger file with the five variables set for that
  // file; the record added to the root runs once, after the loop.
  Record(loop, "[%FILE%|%VER%|%WHO%|%NOTE%|%WHAT%]");
  Record(Root(project), "end");
  auto build = Run(project);
  // Cleared before the first assertion, which may leave the test early and would otherwise hand
  // the two files on to the next test.
  ShutDownTriggerFiles();
  ASSERT_TRUE(build.Result) << build.Texts();
  EXPECT_EQ(build.Var("SEEN"), "[src/a.pas|12|ann|fix|modified][src/b.pas|13|bob|new|added]end");
  const Lines log = build.Of("Loop");
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "2 items in Trigger Files");
  EXPECT_NE(std::find(log.begin(), log.end(), "Variable FILE set to src/b.pas"), log.end()) << build.Texts();
}

TEST_F(FileSetActionTest, TheTriggerFilesIteratorWithoutFilesOrVariable) {
  // Seen tells how far the run came: "end" alone means the loop made no pass but let the list go
  // on, and an empty text means that neither the child nor the action after the loop ran.
  struct Case {
    bool HasFile;
    bool FailIfNone;
    std::string FileVariable;
    bool Result;
    Lines Errors;
    std::string Seen;
  } cases[] = {
      {false, false, "FILE", true, {}, "end"},
      {false, true, "FILE", false, {"Failing because there are no iterations to perform."}, ""},
      {true, false, "", false, {"No variable has been set for the iterator."}, ""},
  };
  for (const auto& c : cases) {
    ShutDownTriggerFiles();
    // The case without a variable needs a file in the list, so that the missing variable is the
    // reason for the failure and not the missing iterations.
    if (c.HasFile) TriggerFiles()->Add("a", "1", "u", "a", "c");
    auto project = NewProject();
    auto loop = Add<TTrigerFilesIteratorAction>(Root(project), "Loop");
    loop->SetFileNameVariable(c.FileVariable);
    loop->SetFailIfNoIterations(c.FailIfNone);
    Record(loop, "[%FILE%]");
    Record(Root(project), "end");
    auto build = Run(project);
    EXPECT_EQ(build.Result, c.Result) << c.FailIfNone << build.Texts();
    EXPECT_EQ(build.Log->Errors, c.Errors) << build.Texts();
    EXPECT_EQ(build.Var("SEEN"), c.Seen);
  }
  ShutDownTriggerFiles();
}

} // namespace
