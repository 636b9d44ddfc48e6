// File sets as project objects: their stored form, copies, property access, preparing through the
// refreshing action, script registration and the design services.
#include <gtest/gtest.h>

#include "Support/StoredTree.h"
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ActionTestSupport.h"
#include "Core/FileSets/Orvel.Core.FileSets.Filters.h"
#include "Core/Actions/Orvel.Core.Actions.Root.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"
#include "Core/FileSets/Orvel.Core.FileSets.List.h"
#include "Core/FileSets/Orvel.Core.FileSets.Objects.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Orvel.Core.IoC.h"
#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.List.h"
#include "Core/Scripting/Orvel.Core.Scripting.Service.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "FileSetTestSupport.h"

using namespace Orvel;
using namespace Orvel::Testing;
namespace fs = std::filesystem;

namespace {

using TNode = KWTest::TStoredNode;

// Both helpers go through a stored node tree instead of text, so tests can compare two whole
// objects with one EXPECT_EQ or build a node by hand and read it back.
TNode Write(const std::shared_ptr<ISerializable>& obj) { return KWTest::WriteStored(obj, nullptr); }

std::shared_ptr<TSerializableObject> Read(const TNode& node, const std::shared_ptr<ISerializable>& parent = nullptr) {
  return KWTest::ReadStored(node, parent, nullptr, nullptr);
}

// The fixture gives a test its own small directory tree. Expected lists in the tests depend on
// these exact names and sizes, so a file added in SetUp changes the results of several tests.
class FileSetStorageTest : public testing::Test {
protected:
  static void SetUpTestSuite() { InitCore(); }
  void SetUp() override {
    // The process id keeps test processes running at the same time apart, and the test name does
    // the same for tests within one process.
    Root = fs::temp_directory_path() / ("kw-fsstore-" + std::to_string(::getpid()) + "-" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that ended before TearDown may have left a directory with the same name, and a
    // leftover file would show up in the found entries.
    fs::remove_all(Root);
    // These four files hold one byte each. Together with the 1024 and 1025 byte files below they
    // give three distinct sizes, which the size filter and the sort by size rely on.
    for (const char* f : {"a.txt", "b.log", "bin/x.dll", "obj/c.txt"}) File(f, 1);
    File("kb.txt", 1024);
    File("big.txt", 1025);
  }
  void TearDown() override { fs::remove_all(Root); }
  void File(const std::string& rel, size_t size) {
    // An output stream does not create missing directories, so "bin" and "obj" must exist before
    // their files are opened.
    fs::create_directories((Root / rel).parent_path());
    // The stream is a temporary and closes at the end of the statement, so the full size is on
    // disk before a file set looks at it.
    std::ofstream(Root / rel) << std::string(size, 'x');
  }
  // Returns paths relative to Root in the order the set reports them. Comparisons against the
  // result therefore check the order as well as the selection.
  std::vector<std::string> Found(IKWFileSet& set) {
    std::vector<std::string> out;
    for (const auto& e : set.GetFileList()) out.push_back(fs::path(e.Path).lexically_relative(Root).string());
    return out;
  }
  // Text files anywhere but below "obj", exactly 1 KB, not hidden, sorted by name.
  std::shared_ptr<TKWFileSetObject> Configured() {
    auto set = MakeObject<TKWFileSetObject>();
    set->Set_Name("Texts");
    set->SetBaseDirectory(Root.string());
    AddInclude(*set, "*.txt", true)->SetComment("text files");
    AddExclude(*set, "obj\\");
    auto size = MakeObject<TKWFileSetFilterSize>();
    // One unit of KB with an equal comparison means exactly 1024 bytes: kb.txt passes and big.txt
    // with 1025 bytes does not, so sizes are not rounded to whole KB before they are compared.
    size->SetSize(1);
    size->SetUnits(fsuKBs);
    size->SetCompareBy(scEqual);
    set->GetFilterList()->AddFileSetFilter(size);
    auto visible = MakeObject<TKWFileSetFilterAttribs>();
    // A single letter is enough here. The stored form spells the same setting as "..h.", with a
    // dot for each attribute that is not given.
    visible->SetAttribs("h");
    set->GetFilterList()->AddFileSetFilter(visible);
    set->SetOutputSeparator(TFileSetSepType::spSemiColon);
    set->SetOutputQuoting(TFileSetQuoteType::qtSingle);
    set->SetSortBy(TFileSetSorting::fsNameASCII);
    set->SetSortAscending(true);
    set->SetRecurseHiddenSystem(true);
    return set;
  }

  fs::path Root;
};

TEST_F(FileSetStorageTest, StoredFormHoldsTheSettingsAndTheThreeListsAsChildren) {
  auto set = Configured();
  // Refreshing first fills the run-time values, such as the expanded directory and the found
  // entries. The absence checks below would prove little on a set that had never been refreshed.
  set->RefreshFileSet(NewFileSetAction());
  TNode node = Write(set);
  EXPECT_EQ(node.Type, "fileset");
  EXPECT_EQ(node.Value("Name"), "Texts");
  EXPECT_EQ(node.Value("BaseDirectory"), Root.string());
  EXPECT_EQ(node.Value("OutputSeparator"), "spSemiColon");
  EXPECT_EQ(node.Value("OutputQuoting"), "qtSingle");
  EXPECT_EQ(node.Value("SortBy"), "fsNameASCII");
  EXPECT_EQ(node.Value("SortAscending"), "true");
  EXPECT_EQ(node.Value("RecurseHiddenSystem"), "true");
  // These names can be read from the object but must not reach the stored form, because they are
  // either computed by a refresh or are script views of lists that are stored as children.
  for (const char* runTime : {"ExpandedBaseDirectory", "Count", "PatternList", "IncludePatterns", "Filters"})
    EXPECT_EQ(node.Value(runTime), "<absent>") << runTime;

  // ASSERT instead of EXPECT, since the lines below index into the children and would read past
  // the end if one were missing. The order is includes, excludes, filters.
  ASSERT_EQ(node.Children.size(), 3u);
  EXPECT_EQ(node.Children[0].Type, "fileset.patternlist");
  EXPECT_EQ(node.Children[0].Value("Name"), "PATTERNLIST");
  EXPECT_EQ(node.Children[1].Value("Name"), "EXCLUDEPATTERNLIST");
  EXPECT_EQ(node.Children[2].Type, "fileset.filterlist");
  ASSERT_EQ(node.Children[0].Children.size(), 1u);
  const TNode& pattern = node.Children[0].Children[0];
  EXPECT_EQ(pattern.Type, "fileset.pattern");
  EXPECT_EQ(pattern.Value("Item"), "*.txt");
  EXPECT_EQ(pattern.Value("Comment"), "text files");
  EXPECT_EQ(pattern.Value("Recurse"), "true");
  EXPECT_EQ(pattern.Value("IncludedAttributes"), "FilesOnly");
  EXPECT_EQ(pattern.Value("DirectoriesOnly"), "<absent>") << "only older files carry it";
  ASSERT_EQ(node.Children[2].Children.size(), 2u);
  EXPECT_EQ(node.Children[2].Children[0].Type, "fileset.filter.size");
  // Enum values are stored by identifier and not by number, so renaming an enumerator changes the
  // stored form even when its value stays the same.
  EXPECT_EQ(node.Children[2].Children[0].Value("Units"), "fsuKBs");
  EXPECT_EQ(node.Children[2].Children[1].Type, "fileset.filter.attribs");
  EXPECT_EQ(node.Children[2].Children[1].Value("Attribs"), "..h.");
}

TEST_F(FileSetStorageTest, RoundTripThroughTheSerializationFramework) {
  auto original = Configured();
  TNode stored = Write(original);
  auto read = std::dynamic_pointer_cast<TKWFileSetObject>(Read(stored));
  ASSERT_TRUE(read);
  // Writing the object that was read must give an equal tree. This covers the stored properties
  // and nested lists at once, including ones that the checks below do not name.
  EXPECT_EQ(Write(read), stored);
  EXPECT_EQ(read->Get_Name(), "Texts");
  ASSERT_EQ(read->GetExcludePatternList()->GetCount(), 1);
  EXPECT_EQ(read->GetExcludePatternList()->GetFileSetPattern(0)->GetItem(), "obj\\");

  // The copy selects what the original selects: kb.txt passes the 1 KB filter, big.txt and
  // obj/c.txt do not, and the hidden .kb.txt is dropped by the attribute filter.
  File(".kb.txt", 1024);
  // The hidden file matches "*.txt" and has exactly 1024 bytes, so the attribute filter is the one
  // setting that can keep it out. Both sets are refreshed after it exists and so see the same
  // directory.
  original->RefreshFileSet(NewFileSetAction());
  read->RefreshFileSet(NewFileSetAction());
  EXPECT_EQ(Found(*read), std::vector<std::string>{"kb.txt"});
  EXPECT_EQ(read->GetFileListAsString(), original->GetFileListAsString());
  // With a single entry no separator appears, so the text is just the full path in the single
  // quotes chosen by qtSingle.
  EXPECT_EQ(read->GetFileListAsString(), "'" + (Root / "kb.txt").string() + "'");
}

TEST_F(FileSetStorageTest, ReaderSortsChildListsByNameAndReadsOlderPatterns) {
  // Lists in any order: the one named "PATTERNLIST" (any case) is the include list. Older files
  // say DirectoriesOnly: false means files only, true directories only.
  TNode include{"fileset.patternlist",
                {{"Name", "patternlist"}},
                {{"fileset.pattern", {{"Item", "*"}, {"DirectoriesOnly", "false"}}, {}},
                 {"fileset.pattern", {{"Item", "none"}, {"DirectoriesOnly", "true"}}, {}}}};
  // This list has an unrelated name and is placed first among the children below. It must still
  // become the exclude list, which shows that the name decides and the position does not.
  TNode exclude{"fileset.patternlist", {{"Name", "Other"}}, {{"fileset.pattern", {{"Item", "*.log"}}, {}}}};
  TNode node{"fileset", {{"Name", "Files"}, {"BaseDirectory", Root.string()}}, {exclude, include, {"fileset.filterlist", {}, {}}}};
  auto set = std::dynamic_pointer_cast<TKWFileSetObject>(Read(node));
  ASSERT_TRUE(set);
  ASSERT_EQ(set->GetPatternList()->GetCount(), 2);
  // The first pattern was stored with DirectoriesOnly "false" and the second with "true", and the
  // old flag is translated into the newer three-way attribute setting when it is read.
  EXPECT_EQ(set->GetPatternList()->GetFileSetPattern(0)->GetIncludedAttributes(), TIncludedAttributes::FilesOnly);
  EXPECT_EQ(set->GetPatternList()->GetFileSetPattern(1)->GetIncludedAttributes(), TIncludedAttributes::DirectoriesOnly);
  set->RefreshFileSet(NewFileSetAction());
  // The pattern "*" carries no Recurse value, so bin/x.dll and obj/c.txt are not reached. The
  // directories themselves are missing because the pattern takes files only, and b.log falls to
  // the exclude list.
  EXPECT_EQ(Found(*set), (std::vector<std::string>{"a.txt", "big.txt", "kb.txt"})) << "files only, no .log";
}

TEST_F(FileSetStorageTest, CloneAndAssignCopyEverythingButTheFoundEntries) {
  auto original = Configured();
  original->RefreshFileSet(NewFileSetAction());
  auto copy = original->Clone();
  // A clone is an object in its own right, so it gets a new id although its stored form equals
  // that of the original.
  EXPECT_NE(copy->GetObjectID(), original->GetObjectID());
  // The original holds kb.txt at this point. The copy starts with no entries and needs a refresh
  // of its own before it can list anything.
  EXPECT_EQ(copy->GetCount(), 0);
  EXPECT_EQ(Write(copy), Write(original));
  // The copy is changed in both a pattern and the filter list, and then the original is examined.
  // If the two shared a list or a pattern object, the edit would show up there.
  copy->GetPatternList()->GetFileSetPattern(0)->SetItem("*.log");
  copy->GetFilterList()->Clear();
  EXPECT_EQ(original->GetPatternList()->GetFileSetPattern(0)->GetItem(), "*.txt") << "the lists are copies, not shared";
  EXPECT_EQ(original->GetFilterList()->GetCount(), 2);

  auto target = MakeObject<TKWFileSetObject>();
  target->Assign(*original);
  EXPECT_EQ(Write(target), Write(original));
  // The refresh puts one entry into the target, so that the second Assign below has something to
  // discard. Without it the count of 0 afterwards would prove nothing.
  target->RefreshFileSet(NewFileSetAction());
  EXPECT_EQ(Found(*target), std::vector<std::string>{"kb.txt"});
  // Assign replaces the lists instead of adding to them: the pattern at index 0 is now the "*.log"
  // that came from the changed copy.
  target->Assign(*copy);
  EXPECT_EQ(target->GetCount(), 0);
  EXPECT_EQ(target->GetPatternList()->GetFileSetPattern(0)->GetItem(), "*.log");
}

TEST_F(FileSetStorageTest, PropertiesAsTextAndUnknownNames) {
  auto set = Configured();
  // The table mixes letter case on purpose, since "basedirectory" must find BaseDirectory.
  // Booleans read as "True" here although the stored form writes "true", and Count is "0" because
  // the set has not been refreshed.
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {{"Name", "Texts"}, {"basedirectory", Root.string()}, {"OutputSeparator", "spSemiColon"},
               {"SortAscending", "True"}, {"Count", "0"}};
  for (const auto& c : cases) {
    EXPECT_TRUE(set->HasProperty(c.name)) << c.name;
    EXPECT_EQ(set->GetPropertyAsString(c.name, true), c.text) << c.name;
  }
  EXPECT_FALSE(set->HasProperty("NoSuchProperty"));
  EXPECT_FALSE(set->HasProperty("GetFile")) << "a method is not a property";
  // The second argument decides what an unknown name does: with false the result is an empty text,
  // with true the call raises and names the property as it was asked for.
  EXPECT_EQ(set->GetPropertyAsString("NoSuchProperty", false), "");
  try {
    set->GetPropertyAsString("NoSuchProperty", true);
    FAIL() << "an unknown name with the flag set must raise";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Object does not have a property named : NoSuchProperty");
  }
}

TEST_F(FileSetStorageTest, PrepareExpandsThroughTheActionAndReportsTheBaseDirectory) {
  auto set = MakeObject<TKWFileSetObject>();
  set->SetBaseDirectory("%ROOT%");
  AddInclude(*set, "%MASK%", true);
  AddExclude(*set, "%SKIP%");
  auto action = NewFileSetAction();
  action->Expand = [this](const std::string& text) {
    if (text == "%ROOT%") return Root.string();
    // The explicit std::string is needed because a lambda without a stated return type must return
    // the same type everywhere. A plain literal here would not compile next to Root.string().
    if (text == "%MASK%") return std::string("*.txt");
    if (text == "%SKIP%") return std::string("obj\\");
    return text;
  };
  set->RefreshFileSet(action);
  // The comparison covers the whole message list, so a successful refresh reports the base
  // directory once and says nothing about the patterns it expanded.
  EXPECT_EQ(action->Texts(), std::vector<std::string>{"Fileset Base directory is : " + Root.string()});
  EXPECT_EQ(set->GetExpandedBaseDirectory(), Root.string());
  EXPECT_EQ(set->GetPatternList()->GetFileSetPattern(0)->GetExpandedItem(), "*.txt");
  // No size filter is set here, so obj/c.txt is missing solely because of the expanded exclude
  // pattern. The include pattern is recursive and would otherwise have found it.
  EXPECT_EQ(Found(*set), (std::vector<std::string>{"a.txt", "big.txt", "kb.txt"}));

  // A rescan reuses what the last prepare expanded.
  fs::remove(Root / "a.txt");
  // Refresh takes no action, so nothing could expand "%ROOT%" or "%MASK%" again. It walks the
  // directory with the expanded values kept from RefreshFileSet and picks up that a.txt is gone.
  set->Refresh();
  EXPECT_EQ(Found(*set), (std::vector<std::string>{"big.txt", "kb.txt"}));
}

// The action that refreshes the set expands its texts with its own variables and logs through
// its own channel.
TEST_F(FileSetStorageTest, RefreshedByAnActionWithItsVariables) {
  auto root = MakeObject<TRootAction>();
  auto ns = NewVariableNamespace();
  // The variables live on the root action, not on the action that does the refresh. That action
  // reaches them through its parent, which is why SetParent comes before it is used.
  ns->AddVariable("SRC", "", btString, "", Root.string(), false, false, false, "", "");
  ns->AddVariable("MASK", "", btString, "", "k*.txt", false, false, false, "", "");
  root->SetVariableNameSpace(ns);
  auto action = MakeObject<TScriptedAction>();
  action->SetParent(root);
  auto context = std::make_shared<TRecordingContext>();
  // The action must be started on a context before the refresh, because the message about the base
  // directory is looked for in that context's lines.
  action->StartAction(context);

  auto set = MakeObject<TKWFileSetObject>();
  set->SetBaseDirectory("%SRC%");
  // The directory uses the %NAME% form and the mask the $(NAME) form, so both notations are
  // covered. The mask becomes "k*.txt", which leaves kb.txt alone.
  AddInclude(*set, "$(MASK)");
  set->RefreshFileSet(action);
  EXPECT_EQ(Found(*set), std::vector<std::string>{"kb.txt"});
  auto texts = context->Texts();
  // The line is searched for and not compared with the whole log, since the context may also hold
  // lines that the action wrote for itself.
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Fileset Base directory is : " + Root.string()), texts.end());

  set->SetBaseDirectory("%UNDEFINED_DIR%");
  EXPECT_THROW(set->RefreshFileSet(action), Exception);
  // The set held kb.txt from the refresh above. A failed prepare leaves it empty, so a caller that
  // catches the exception does not go on with entries of the previous directory.
  EXPECT_EQ(set->GetCount(), 0);
}

TEST_F(FileSetStorageTest, FailedPrepareNamesWhatIsEmpty) {
  // The cases show how a pattern is named in the message. Its comment is used when there is one,
  // as in "text files"; otherwise the text before expansion is shown, so "%NOTHING%" appears and
  // not its empty result. An item of blanks counts as empty.
  struct Case {
    const char* base;
    const char* item;
    const char* comment;
    bool exclude;
    std::string message;
  } cases[] = {
      {"", "*.txt", "", false, "BaseDirectory is empty"},
      {"%ROOT%", "", "", false, "Include pattern \"\" is empty"},
      {"%ROOT%", "  ", "text files", false, "Include pattern \"text files\" is empty"},
      {"%ROOT%", "%NOTHING%", "", true, "Exclude pattern \"%NOTHING%\" is empty"},
  };
  for (const auto& c : cases) {
    auto set = MakeObject<TKWFileSetObject>();
    set->SetBaseDirectory(c.base);
    // For the exclude case the include pattern is made valid, so that the exclude pattern is the
    // one thing left that can stop the prepare.
    AddInclude(*set, c.exclude ? "*.txt" : c.item)->SetComment(c.exclude ? "" : c.comment);
    if (c.exclude) AddExclude(*set, c.item);
    auto action = NewFileSetAction();
    action->Expand = [this](const std::string& text) {
      if (text == "%ROOT%") return Root.string();
      return text == "%NOTHING%" ? std::string() : text;
    };
    try {
      set->RefreshFileSet(action);
      // ADD_FAILURE records the problem and goes on, while FAIL would leave the test and skip the
      // remaining cases.
      ADD_FAILURE() << c.message;
    } catch (const Exception& e) {
      // The exception carries a general text only. The reason is in the message sent to the
      // action, so both have to be checked.
      EXPECT_EQ(e.Message(), "Failed to prepare FileSet.");
    }
    // Calling back() on an empty vector is undefined, so this guard has to stop the test. The last
    // message is the one that counts, as the line about the base directory may come before it.
    ASSERT_FALSE(action->Messages.empty());
    EXPECT_EQ(action->Messages.back().first, c.message);
    EXPECT_EQ(action->Messages.back().second, TStatusTag::Error);
    EXPECT_EQ(set->GetCount(), 0);
  }
}

// Without a base directory there is nothing to walk: never the file-system root.
TEST_F(FileSetStorageTest, NoBaseDirectoryFindsNothing) {
  auto set = MakeObject<TKWFileSetObject>();
  AddInclude(*set, "*", true);
  set->Refresh();
  EXPECT_EQ(set->GetCount(), 0) << "never prepared";
  // Three ways to run an unprepared set behave differently: Refresh quietly leaves it empty,
  // Prepare returns false, and RefreshFileSet raises even when there is no action to report to.
  EXPECT_FALSE(set->Prepare());
  EXPECT_THROW(set->RefreshFileSet(nullptr), Exception);
}

TEST_F(FileSetStorageTest, WithoutAnActionTheTextsAreTakenAsTheyAreAndTheListIsSorted) {
  auto set = MakeObject<TKWFileSetObject>();
  set->SetBaseDirectory(Root.string());
  AddInclude(*set, "*.txt");
  // Sort direction is left untouched, and the result is largest first: 1025, 1024 and 1 bytes. A
  // change of the default direction would reverse the expected list.
  set->SetSortBy(TFileSetSorting::fsSize);
  set->RefreshFileSet(nullptr);
  EXPECT_EQ(Found(*set), (std::vector<std::string>{"big.txt", "kb.txt", "a.txt"}));
}

// A Contains filter that cannot read the entry named "zz-unreadable.txt".
class TUnreadableFilter : public TKWFileSetFilterContains {
public:
  bool TestMatch(const TKWSearchRec& rec, const std::string& dir) override {
    // Throwing here gives the same failure on every machine. Taking read permission away from a
    // real file would not stop a test that runs with full rights.
    if (rec.Name == "zz-unreadable.txt") throw EOSError("Cannot open file \"" + dir + rec.Name + "\".");
    return TKWFileSetFilterContains::TestMatch(rec, dir);
  }
};

// A filter that cannot read an entry ends the refresh; what was found before stays, unsorted.
TEST_F(FileSetStorageTest, FailureDuringTheWalkKeepsWhatWasFound) {
  // The name puts this file behind the other three in the walk, so they have been accepted by the
  // time the filter raises.
  std::ofstream(Root / "zz-unreadable.txt") << "x";
  auto set = MakeObject<TKWFileSetObject>();
  set->SetBaseDirectory(Root.string());
  AddInclude(*set, "*.txt");
  auto contains = MakeObject<TUnreadableFilter>();
  // The fixture fills its files with the letter x, so the real content check accepts a.txt,
  // big.txt and kb.txt.
  contains->SetCompareText("x");
  set->GetFilterList()->AddFileSetFilter(contains);
  // Sorting by size would give big.txt, kb.txt, a.txt, as in the test without an action. Finding
  // a.txt first below shows that the sort was not reached.
  set->SetSortBy(TFileSetSorting::fsSize);
  EXPECT_ANY_THROW(set->RefreshFileSet(NewFileSetAction()));
  EXPECT_EQ(Found(*set), (std::vector<std::string>{"a.txt", "big.txt", "kb.txt"}));
  // The total grows with the entries as they are accepted: 1 + 1025 + 1024 = 2050, without the
  // byte of the file that failed.
  EXPECT_EQ(set->GetTotalSize(), 1 + 1025 + 1024);
  EXPECT_ANY_THROW(set->Refresh());
  // The second walk fails at the same file. The count stays 3 and does not become 6, so a rescan
  // drops the old entries before it starts.
  EXPECT_EQ(set->GetCount(), 3);
}

// The stored form tells the lists apart by name, so a list handed over is named to read back
// in its place.
TEST_F(FileSetStorageTest, ListsHandedOverKeepTheirPlaceInTheStoredForm) {
  auto set = MakeObject<TKWFileSetObject>();
  auto mine = MakeObject<TKWFileSetPatternList>();
  mine->SetName("Mine");
  AddPattern(mine, "*.txt");
  auto excludes = MakeObject<TKWFileSetPatternList>();
  // The names are chosen to mislead: stored as they are, "patternlist" would be read as the
  // include list and "Mine" as the exclude list. Handing the lists over must therefore rename
  // them.
  excludes->SetName("patternlist");
  AddPattern(excludes, "*.log");
  set->SetPatternList(mine);
  set->SetExcludePatternList(excludes);
  // Passing null does not leave the set without a filter list; the getter still has one to return,
  // so callers can add filters without a check.
  set->SetFilterList(nullptr);
  ASSERT_NE(set->GetFilterList(), nullptr);
  auto read = std::dynamic_pointer_cast<TKWFileSetObject>(Read(Write(set)));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->GetPatternList()->GetFileSetPattern(0)->GetItem(), "*.txt");
  EXPECT_EQ(read->GetExcludePatternList()->GetFileSetPattern(0)->GetItem(), "*.log");
}

TEST(FileSetStartup, StoredClassesContainerAndScriptRegistrations) {
  InitCore();
  struct Stored {
    const char* name;
    const TClassInfo* cls;
  } stored[] = {{"fileset", &TKWFileSetObject::StaticClassInfo()},
                {"fileset.pattern", &TKWFileSetPattern::StaticClassInfo()},
                {"fileset.patternlist", &TKWFileSetPatternList::StaticClassInfo()}};
  // The class found under a stored name must be the very same class object, so the pointers are
  // compared. These names are written into stored projects, and changing one would keep older
  // files from being read.
  for (const auto& s : stored) EXPECT_EQ(TSerializationRegistry::FindClass(s.name), s.cls) << s.name;

  // File sets and patterns are created anew by each resolve, while the design service and the
  // filter registry are shared. Mixing these up would let two users edit one file set.
  auto a = TCoreIoC::Resolve<IKWFileSet>(), b = TCoreIoC::Resolve<IKWFileSet>();
  EXPECT_NE(a, b) << "a new file set per resolve";
  EXPECT_EQ(a->GetPatternList()->GetName(), "PATTERNLIST");
  EXPECT_EQ(a->GetExcludePatternList()->GetName(), "EXCLUDEPATTERNLIST");
  EXPECT_NE(TCoreIoC::Resolve<IKWFileSetPattern>(), TCoreIoC::Resolve<IKWFileSetPattern>());
  EXPECT_EQ(TCoreFileSets::DesignService(), TCoreFileSets::DesignService()) << "one design service";
  EXPECT_EQ(TCoreFileSets::FilterRegistry(), TCoreIoC::Resolve<IKWFileSetFilterRegistry>());

  auto scripting = CoreScriptingService();
  const TMethodInfo* file = scripting->FindMethod(&TKWFileSetObject::StaticClassInfo(), "file");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Name, "GetFile");
  EXPECT_EQ(scripting->FindMethod(&TKWFileSetObject::StaticClassInfo(), "GetFile"), nullptr) << "only under its alias";
  for (const char* m : {"AddPattern", "Clear", "Delete", "IndexOf", "GetPattern"})
    EXPECT_NE(scripting->FindMethod(&TKWFileSetPatternList::StaticClassInfo(), m), nullptr) << m;
  for (const char* m : {"AddFilter", "Clear", "Delete", "IndexOf", "GetFilter"})
    EXPECT_NE(scripting->FindMethod(&TKWFileSetFilterList::StaticClassInfo(), m), nullptr) << m;

  // Scripts see these constants as plain numbers. Inserting or reordering enumerators would change
  // what existing scripts compare against, so the values are spelled out here and not taken from
  // the enums.
  struct Constant {
    const char* name;
    int value;
  } constants[] = {{"spCRLF", 0},      {"spSemiColon", 7}, {"spNone", 9},  {"fsNone", 0},   {"fsDate", 4},
                   {"fsqtDouble", 0},  {"fsqtNone", 2},    {"swEqual", 2}, {"daCreated", 0}, {"daAccessed", 2},
                   {"scMore", 1},      {"fsuBytes", 0},    {"fsuGBs", 3}};
  for (const auto& c : constants) {
    Variant v;
    ASSERT_TRUE(scripting->FindConstant(c.name, v)) << c.name;
    EXPECT_EQ(v.AsInteger(), c.value) << c.name;
  }
  Variant none;
  EXPECT_FALSE(scripting->FindConstant("qtDouble", none)) << "quote types are registered with their prefix";
}

TEST(FileSetScriptObjects, ListsAsScriptObjectsAndScriptMethodsCalledThroughTheirTables) {
  InitCore();
  auto set = MakeObject<TKWFileSetObject>();
  auto scripting = CoreScriptingService();
  // The script objects are bridge wrappers of the lists.
  auto patterns = std::dynamic_pointer_cast<IKWFileSetPatternList>(scripting->ObjectFromVar(set->GetIncludePatterns()));
  // Unwrapping the script object must lead back to the same list object and not to a copy,
  // otherwise a script would edit patterns that the file set does not use.
  EXPECT_EQ(patterns, set->GetPatternList());
  EXPECT_EQ(std::dynamic_pointer_cast<IKWFileSetFilterList>(scripting->ObjectFromVar(set->GetFilters())), set->GetFilterList());

  // What a script's call of IncludePatterns.AddPattern() reaches.
  auto* list = dynamic_cast<TKWFileSetPatternList*>(set->GetPatternList().get());
  ASSERT_NE(scripting->FindMethod(&list->ClassType(), "AddPattern"), nullptr);
  auto script = std::dynamic_pointer_cast<IDispatch>(set->GetIncludePatterns().AsInterface());
  ASSERT_TRUE(script);
  Variant added = DispatchCall(*script, "AddPattern");
  EXPECT_EQ(set->GetPatternList()->GetCount(), 1);
  // The Variant returned by AddPattern is passed straight back in. IndexOf gives 0 only if the
  // argument is unwrapped to the pattern that was added, as the list compares native objects.
  EXPECT_EQ(DispatchCall(*script, "IndexOf", {added}).AsInteger(), 0) << "the pattern's script object arrives native";
}

// A design service standing in for a host's: lists whatever the test put in.
class TFakeDesignService : public TWeakReferencedObject, public virtual IProjectObjectDesignService {
public:
  std::shared_ptr<TKWProjectObjectList> List = MakeObject<TKWProjectObjectList>();
  std::shared_ptr<IProjectObject> GetRegisteredObject(const std::string&, const std::string&) override { return nullptr; }
  // The requested category is ignored and the whole list is returned, so the file-set design
  // service has to pick out the file sets by itself.
  std::shared_ptr<IProjectObjectList> GetObjectList(const std::string&) override { return List; }
};

// An object that is not a file set. It is placed between the two file sets, so the expected count
// of 2 also shows that it is skipped without ending the search.
class TOtherObject : public TWeakReferencedObject, public virtual IProjectObject {
public:
  std::string Get_Category() override { return "PropertySetObject"; }
  std::string Get_Name() override { return "Version"; }
  void Set_Name(const std::string&) override {}
  void Reset() override {}
};

TEST(FileSetDesignServices, ListsTheFileSetsOfTheEditedProject) {
  InitCore();
  auto design = TCoreFileSets::DesignService();
  // The design service is global to the process, and another test may have set one. Clearing it
  // first makes the empty result independent of the order in which tests run.
  SetKWProjectObjectDesignServices(nullptr);
  EXPECT_EQ(design->GetFileSets()->GetCount(), 0) << "no design service set";

  auto fake = MakeObject<TFakeDesignService>();
  auto first = MakeObject<TKWFileSetObject>(), second = MakeObject<TKWFileSetObject>();
  first->Set_Name("First");
  second->Set_Name("Second");
  fake->List->AddObject(first);
  fake->List->AddObject(MakeObject<TOtherObject>());
  fake->List->AddObject(second);
  SetKWProjectObjectDesignServices(fake);
  auto sets = design->GetFileSets();
  // Cleared before the first ASSERT, because a failing ASSERT returns at once and would leave the
  // fake in place for later tests. The list in sets was filled earlier and keeps its two entries.
  SetKWProjectObjectDesignServices(nullptr);
  ASSERT_EQ(sets->GetCount(), 2);
  EXPECT_EQ(sets->GetFileSet(0)->Get_Name(), "First");
  // The name is given in lower case and must still find "Second". The explicit conversion gives
  // both sides of the comparison the same pointer type.
  EXPECT_EQ(sets->FindFileSet("second"), std::shared_ptr<IKWFileSet>(second));
  EXPECT_NE(design->GetFileSets(), sets) << "a new list per call";
}

TEST(FileSetCodeCompletion, HidesTheEditingMembers) {
  EXPECT_TRUE(TFileSetCodeCompletion::IsFileSetClass(&TKWFileSetObject::StaticClassInfo()));
  EXPECT_FALSE(TFileSetCodeCompletion::IsFileSetClass(&TKWFileSetPatternList::StaticClassInfo()));
  // A null class is a valid question with the answer false, so callers need not check before
  // asking.
  EXPECT_FALSE(TFileSetCodeCompletion::IsFileSetClass(nullptr));
  // Letter case does not matter for the hidden names. The lists stay reachable for scripts under
  // other names, such as IncludePatterns, which the second loop expects to be shown.
  for (const char* hidden : {"BaseDirectory", "patternlist", "EXCLUDEPATTERNLIST", "FilterList"})
    EXPECT_FALSE(TFileSetCodeCompletion::ShowInCodeCompletion(hidden)) << hidden;
  for (const char* shown : {"Count", "File", "ExpandedBaseDirectory", "IncludePatterns"})
    EXPECT_TRUE(TFileSetCodeCompletion::ShowInCodeCompletion(shown)) << shown;
}

} // namespace
