/*
 * Drives the loop actions over files, folders, text lines, INI entries and list items, and
 * compares the values they give pass by pass. A test builds an action by its stored name, with its
 * properties given as text, and hands it to Loop, which runs it again and again and collects the
 * loop variable after each pass. What an iterator has listed, and how far it has got, stays in the
 * action between passes, so a second loop over the same action needs a reset first. Test trees are
 * built under the test's own folder, and P turns a relative name into a path there.
 */
#include "KWFile3TestSupport.h"

#include <sys/stat.h>

#include <algorithm>
#include <functional>

#include "Core/Actions/Orvel.Core.Actions.BaseIterator.h"
#include "Core/Scripting/Orvel.Core.Scripting.Service.h"

using namespace Orvel;
using namespace Orvel::Testing;

namespace {

class KWIteratorTest : public TKWFile3Test {
protected:
  void SetUp() override {
    TKWFile3Test::SetUp();
    AddVar("V", btString);
  }
  // Runs the loop as the engine does without children: one execution per pass. The loop
  // variable's value of each pass, with `also` read alongside.
  std::vector<std::string> Loop(const std::shared_ptr<TKWAction>& a, const std::string& variable = "V",
                                const char* also = nullptr, std::vector<std::string>* alsoValues = nullptr) {
    // Passes are run through the action, but the end of the loop can only be asked of the iterator
    // base class.
    auto it = std::dynamic_pointer_cast<TKWBaseIterator>(a);
    EXPECT_TRUE(it);
    std::vector<std::string> values;
    // Each call replaces the context, so messages recorded by an earlier loop are not found in the
    // new one.
    Context = std::make_shared<TRecordingContext>();
    // Bounds an iterator that never reports its end. A test that expects 1000 values or more would
    // be cut short here.
    for (int guard = 0; guard < 1000; ++guard) {
      a->StartAction(Context);
      const bool ok = a->DoExecute();
      a->EndAction(ok);
      // The end shows only in a pass that finds nothing left, so two items take three passes. The
      // check stands before the variable is read, because that last pass has no value of its own
      // and would repeat the one before. A failed pass ends the loop in the same way, so an empty
      // result alone does not tell a failure from an empty list; tests of failures look at the log
      // as well.
      if (!ok || it->NoMoreIterations()) break;
      values.push_back(Var(variable));
      // Read in the same pass as the variable, before the next start can move the index on.
      if (also && alsoValues) alsoValues->push_back(GetPropAsString(*a, also));
    }
    return values;
  }
  // The names come by value, so the prefix is put on a copy and the caller's table stays relative.
  std::vector<std::string> Under(std::vector<std::string> names) const {
    for (auto& n : names) n = P(n);
    return names;
  }
};

// The files of a folder come first, by name, and then each subfolder with all that lies below it:
// sub1/deep/d.pas comes before sub2/e.pas. The file x.txt is there to be refused by the mask.
TEST_F(KWIteratorTest, FileSearchListsAFolderBeforeItsSubfoldersAndNeverEntersALink) {
  for (const char* f : {"top/b.pas", "top/a.pas", "top/x.txt", "top/sub1/c.pas", "top/sub1/deep/d.pas", "top/sub2/e.pas",
                        "outside/o.pas"})
    WriteBytes(P(f), "");
  // The linked folder holds a file that fits the mask, so a walk that entered the link would show
  // one value too many.
  fs::create_directory_symlink(P("outside"), P("top/link"));
  auto a = Make("action.file.iterator", {{"FileSpec", P("top/*.pas")}, {"Recurse", "True"}, {"KWVariable", "V"}});
  EXPECT_EQ(Loop(a), Under({"top/a.pas", "top/b.pas", "top/sub1/c.pas", "top/sub1/deep/d.pas", "top/sub2/e.pas"}));
}

// A tree wide and deep enough that its folders are listed ahead of the walk on other threads: the
// loops still give what a plain depth-first walk in name order gives, a link listed but not entered.
TEST_F(KWIteratorTest, RecursiveWalksOfAWideTreeKeepTheDepthFirstNameOrder) {
  std::vector<std::string> files, folders; // as a depth-first walk in name order meets them
  const std::vector<std::string> names = {"q", "b", "x1", "a", "x10", "m"};
  // Builds the tree and, on the way, the lists expected of it. With six subfolders at each of
  // three levels there are 1 + 6 + 36 + 216 = 259 folders with two .pas files each, so 518 files
  // are expected, which stays below the 1000 passes Loop allows.
  std::function<void(const std::string&, int)> make = [&](const std::string& folder, int depth) {
    for (const char* f : {"z.pas", "c.pas", "k.txt"}) WriteBytes(P(folder + "/" + f), "");
    for (const char* f : {"c.pas", "z.pas"}) files.push_back(P(folder + "/" + f));
    if (depth == 3) return;
    // Names sort as text: a, b, m, q, x1, x10.
    auto sorted = names;
    std::sort(sorted.begin(), sorted.end());
    for (const auto& n : sorted) {
      folders.push_back(P(folder + "/" + n));
      make(folder + "/" + n, depth + 1);
    }
  };
  make("w", 0);
  // An entered link would give the whole subtree of w/b a second time.
  fs::create_directory_symlink(P("w/b"), P("w/m/link"));
  // Within w/m the name link sorts after b and before m, so it belongs behind everything below
  // w/m/b and directly in front of w/m/m. It goes into the folder list alone, since the file loop
  // gets nothing from it.
  folders.insert(std::find(folders.begin(), folders.end(), P("w/m/m")), P("w/m/link"));

  auto fileLoop = Make("action.file.iterator", {{"FileSpec", P("w/*.pas")}, {"Recurse", "True"}, {"KWVariable", "V"}});
  EXPECT_EQ(Loop(fileLoop), files);
  auto folderLoop = Make("action.folder.iterator", {{"StartingFolder", P("w")}, {"Recurse", "True"}, {"VariableName", "V"}});
  EXPECT_EQ(Loop(folderLoop), folders);
}

TEST_F(KWIteratorTest, FileSearchKeepsEntriesByAttributes) {
  for (const char* f : {"d/file.htm", "d/file.html", "d/.hidden.htm", "d/dir.htm/inner", "d/.hdir.htm/inner"}) WriteBytes(P(f), "");
  struct Case {
    const char* attributes;
    bool anyFile;
    bool strict;
    std::vector<std::string> expected;
  };
  // A leading dot makes an entry hidden. FilesAndDirectories lists hidden entries even without
  // FindAnyFile, while FilesOnly and DirectoriesOnly list them only with it.
  for (const Case& c :
       {Case{"FilesAndDirectories", false, false, {"d/.hdir.htm", "d/.hidden.htm", "d/dir.htm", "d/file.htm", "d/file.html"}},
        Case{"FilesOnly", false, false, {"d/file.htm", "d/file.html"}},
        Case{"FilesOnly", true, false, {"d/.hidden.htm", "d/file.htm", "d/file.html"}},
        Case{"DirectoriesOnly", false, false, {"d/dir.htm"}},
        Case{"DirectoriesOnly", true, false, {"d/.hdir.htm", "d/dir.htm"}},
        Case{"FilesOnly", false, true, {"d/file.htm"}}}) {
    auto a = Make("action.file.iterator", {{"FileSpec", P("d/*.htm*")}, {"KWVariable", "V"}, {"IncludedAttributes", c.attributes},
                                           {"FindAnyFile", c.anyFile ? "True" : "False"},
                                           {"StrictExtensionMatch", c.strict ? "True" : "False"}});
    // The strict case needs a mask that ends in the bare extension: with *.htm, file.html has to
    // stay out, while *.htm* would ask for it.
    if (c.strict) SetPropAsString(*a, "FileSpec", P("d/*.htm"));
    EXPECT_EQ(Loop(a), Under(c.expected)) << c.attributes << " any=" << c.anyFile << " strict=" << c.strict;
  }
  // A folder named without wildcards is found itself.
  auto a = Make("action.file.iterator", {{"FileSpec", P("d/dir.htm")}, {"KWVariable", "V"}});
  EXPECT_EQ(Loop(a), Under({"d/dir.htm"}));
}

// A star before a plain tail compares the end of each name; every other mask takes the general
// match. Both ignore the case of A to Z, and a name shorter than the tail never matches.
TEST_F(KWIteratorTest, FileMasksMatchNamesWithoutRegardToCase) {
  const std::vector<std::string> all = {"B.PAS", "a.pas", "c.Pas", "d.pas.bak", "e.pa", "pas", "xpas"};
  for (const auto& f : all) WriteBytes(P("m/" + f), "");
  const std::vector<std::string> pas = {"m/B.PAS", "m/a.pas", "m/c.Pas"};
  struct Case {
    const char* mask;
    std::vector<std::string> expected;
  };
  // Two stars work as one, and a star may stand for nothing, so *pas also finds the file pas. A
  // question mark needs exactly one character: *.pA? refuses e.pa, and ?.pas takes one-letter
  // stems only.
  for (const Case& c : {Case{"*.pas", pas}, Case{"**.PAS", pas}, Case{"*.pA?", pas}, Case{"?.pas", pas},
                        Case{"*pas", {"m/B.PAS", "m/a.pas", "m/c.Pas", "m/pas", "m/xpas"}},
                        Case{"*s.bak", {"m/d.pas.bak"}}, Case{"*.pas.bakx", {}}, Case{"PAS", {"m/pas"}},
                        Case{"*", {}}, Case{"*.*", {}}}) {
    std::vector<std::string> expected = c.expected;
    // These two masks take every file, even pas, which has no dot. The list in `all` is already in
    // the order expected: capitals sort first, so B.PAS precedes a.pas although matching ignores
    // case.
    if (std::string(c.mask) == "*" || std::string(c.mask) == "*.*")
      for (const auto& f : all) expected.push_back("m/" + f);
    auto a = Make("action.file.iterator", {{"FileSpec", P(std::string("m/") + c.mask)}, {"KWVariable", "V"}});
    EXPECT_EQ(Loop(a), Under(expected)) << c.mask;
  }
}

TEST_F(KWIteratorTest, FileSearchWithoutAFolderYieldsBareNamesAndCountsFromZero) {
  WriteBytes(P("one.txt"), "");
  WriteBytes(P("two.txt"), "");
  const auto cwd = fs::current_path();
  // The working directory belongs to the whole process, so it is put back right after the loop.
  // The check in between is an EXPECT, which goes on after a mismatch and so still reaches that
  // line.
  fs::current_path(Dir);
  auto a = Make("action.file.iterator", {{"FileSpec", "*.txt"}, {"KWVariable", "V"}});
  std::vector<std::string> indexes;
  EXPECT_EQ(Loop(a, "V", "FileIndex", &indexes), (std::vector<std::string>{"one.txt", "two.txt"}));
  fs::current_path(cwd);
  // FileIndex starts at 0, unlike the LineIndex and ItemIndex of the text file and list iterators,
  // which start at 1.
  EXPECT_EQ(indexes, (std::vector<std::string>{"0", "1"}));
  EXPECT_TRUE(Logged("Found 2 Files.", TStatusTag::Information)) << Dump();
}

TEST_F(KWIteratorTest, PathOptionsAreCoupledAndValidated) {
  auto a = Make("action.file.iterator", {{"FileSpec", "*.x"}, {"Recurse", "True"}, {"IncludeRelativePath", "True"}});
  // Turning on the relative path switches off the full path and, with it, the recursion set just
  // before.
  EXPECT_EQ(GetPropAsString(*a, "IncludeFilePath"), "False");
  EXPECT_EQ(GetPropAsString(*a, "Recurse"), "False");
  auto error = std::make_shared<TKWActionValidationError>("", "", "", "", -1);
  EXPECT_TRUE(a->Validate(error));
  // Recurse after the relative path sets the full path again, beside it.
  SetPropAsString(*a, "Recurse", "True");
  EXPECT_FALSE(a->Validate(error));
  // Asserted rather than expected, because the next line reads the first entry.
  ASSERT_EQ(error->GetErrors().Count(), 1);
  EXPECT_EQ(error->GetErrors()[0], "Include Path=Can not include the path and relative path at the same time.");
}

TEST_F(KWIteratorTest, FolderIteratorWalksDepthFirstAndSkipsHiddenSubtrees) {
  for (const char* f : {"root/a/b/f", "root/c/f", "root/.h/inner/f"}) WriteBytes(P(f), "");
  fs::create_directory_symlink(P("root/c"), P("root/d"));
  auto a = Make("action.folder.iterator", {{"StartingFolder", P("root")}, {"Recurse", "True"}, {"VariableName", "V"}});
  // The link is listed as a folder but not entered.
  EXPECT_EQ(Loop(a), Under({"root/a", "root/a/b", "root/c", "root/d"}));
  SetPropAsString(*a, "IncludeHiddenSystem", "True");
  // The first loop ran this action to its end, so it is reset before it walks again with the
  // changed property.
  a->ResetBuildStatus();
  // The dot sorts before the letters, which puts the hidden folder and its subtree first.
  EXPECT_EQ(Loop(a), Under({"root/.h", "root/.h/inner", "root/a", "root/a/b", "root/c", "root/d"}));
  // Recursion depends on the full path, so taking the path away turns recursion off too.
  SetPropAsString(*a, "IncludeFolderPath", "False");
  EXPECT_EQ(GetPropAsString(*a, "Recurse"), "False");
}

TEST_F(KWIteratorTest, FileContentsIteratorYieldsEachLineOnce) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  // CR LF, a lone CR and a lone LF each end a line, so the second case gives three. A break at the
  // very end adds no empty line, but an empty line between two others counts. The UTF-8 mark is
  // not part of the first line.
  for (const Case& c : {Case{"a\r\nb\r\n", {"a", "b"}}, Case{"a\rb\nc", {"a", "b", "c"}}, Case{"", {}},
                        Case{"\xEF\xBB\xBFx\n\ny", {"x", "", "y"}}}) {
    WriteBytes(P("lines.txt"), c.bytes);
    auto a = Make("action.textfile.iterator", {{"TextFileName", P("lines.txt")}, {"KWVariable", "V"}});
    std::vector<std::string> indexes;
    EXPECT_EQ(Loop(a, "V", "LineIndex", &indexes), c.lines);
    // An empty file makes no pass, so there is no first index to look at.
    if (!c.lines.empty()) {
      EXPECT_EQ(indexes.front(), "1");
    }
  }
  auto missing = Make("action.textfile.iterator", {{"TextFileName", P("none.txt")}, {"KWVariable", "V"}});
  EXPECT_TRUE(Loop(missing).empty());
  // An empty file gives an empty list too; only this message shows that the missing one was an
  // error.
  EXPECT_TRUE(Logged("File doesn't exist", TStatusTag::Error));
}

TEST_F(KWIteratorTest, IniFileIteratorSetsItsOwnVariables) {
  AddVar("N", btString);
  AddVar("VAL", btString);
  AddVar("S", btString);
  // A line is split at its first equals sign, so the value of Path keeps the second one.
  WriteBytes(P("x.ini"), "[One]\nPath=C:\\a=b\nK=v\n[Two]\n");
  auto values = Make("action.inifile.iterator", {{"IniFilename", P("x.ini")}, {"IteratorMode", "iiValues"},
                                                 {"SectionName", "One"}, {"NameVariable", "N"}, {"ValueVariable", "VAL"}});
  std::vector<std::string> names;
  EXPECT_EQ(Loop(values, "VAL", nullptr, nullptr), (std::vector<std::string>{"C:\\a=b", "v"}));
  // Without the reset the finished iterator would have nothing left for the second loop, which
  // reads the names where the first read the values.
  values->ResetBuildStatus();
  EXPECT_EQ(Loop(values, "N"), (std::vector<std::string>{"Path", "K"}));

  // With no IteratorMode given, the action lists the sections, also those without entries such as
  // Two.
  auto sections = Make("action.inifile.iterator", {{"IniFilename", P("x.ini")}, {"SectionsVar", "S"}});
  EXPECT_EQ(Loop(sections, "S"), (std::vector<std::string>{"One", "Two"}));

  auto unset = Make("action.inifile.iterator", {{"IniFilename", P("x.ini")}});
  // S still holds Two from the loop before, so the empty result shows that the very first pass
  // ended without yielding a value.
  EXPECT_TRUE(Loop(unset, "S").empty());
  EXPECT_TRUE(Logged("Sections Variable not set", TStatusTag::Error)) << Dump();
}

TEST_F(KWIteratorTest, ListIteratorSplitsAsItsSeparatorSays) {
  struct Case {
    std::string items;
    const char* separator;
    bool skipBlank;
    std::vector<std::string> expected;
  };
  // Two semicolons in a row enclose an empty item, which is dropped or kept as SkipBlankLines
  // says. An empty text gives no pass at all.
  for (const Case& c : {Case{"a;b;;c", "lsCharacter", true, {"a", "b", "c"}},
                        Case{"a;b;;c", "lsCharacter", false, {"a", "b", "", "c"}},
                        // Without a tab, two lines are one item holding both.
                        Case{"x\r\ny", "lsTab", true, {"x\r\ny"}}, Case{"x\ty", "lsTab", true, {"x", "y"}},
                        Case{"p\r\n\r\nq", "lsCRLF", true, {"p", "q"}}, Case{"", "lsCRLF", true, {}}}) {
    auto a = Make("action.list.iterator", {{"ListOfItems", c.items}, {"ListSeparator", c.separator}, {"SeparatorChar", ";"},
                                           {"SkipBlankLines", c.skipBlank ? "True" : "False"}, {"KWVariable", "V"}});
    std::vector<std::string> indexes;
    EXPECT_EQ(Loop(a, "V", "ItemIndex", &indexes), c.expected) << c.items << " " << c.separator;
    if (!c.expected.empty()) {
      EXPECT_EQ(indexes.front(), "1");
    }
  }
}

TEST_F(KWIteratorTest, ScriptsCanResetEveryIterator) {
  for (const char* stored :
       {"action.file.iterator", "action.folder.iterator", "action.textfile.iterator", "action.inifile.iterator", "action.list.iterator"})
    EXPECT_NE(CoreScriptingService()->FindMethod(&Make(stored, {})->ClassType(), "Reset"), nullptr) << stored;
}

TEST_F(KWIteratorTest, ResetMakesTheNextRunStartAfresh) {
  WriteBytes(P("r/a"), "");
  WriteBytes(P("r/b"), "");
  auto a = Make("action.file.iterator", {{"FileSpec", P("r/*")}, {"KWVariable", "V"}});
  auto it = std::dynamic_pointer_cast<TKWBaseIterator>(a);
  // One run is one pass, so two runs use up the list of a and b.
  Run(a);
  EXPECT_EQ(Var("V"), P("r/a"));
  Run(a);
  EXPECT_EQ(Var("V"), P("r/b"));
  // The name 0 sorts before a. A list kept from before would be at its end by now and V would
  // still name r/b, so r/0 can only come from a new search.
  WriteBytes(P("r/0"), "");
  it->Reset();
  Run(a);
  EXPECT_EQ(Var("V"), P("r/0")) << "the list is built again";
}

} // namespace
