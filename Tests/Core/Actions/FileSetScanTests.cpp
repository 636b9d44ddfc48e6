/*
 * Checks the folder scan and the helpers around it: splitting a pattern, matching a mask, sorting
 * entries and turning them into text and back. The scan takes a request with a base directory,
 * includes, excludes and filters, and fills a result with entries, total size and warnings. The
 * fixture builds a small tree in which folders named bin occur at two depths, so rooted and
 * floating patterns give different answers. Most expectations compare whole lists, so discovery
 * order is tested along with the selection.
 */
#include <gtest/gtest.h>

#include "Core/FileSets/Orvel.Core.FileSets.Filters.h"
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Core/FileSets/Orvel.Core.FileSets.Scan.h"

using namespace Orvel;
namespace fs = std::filesystem;

namespace {

class FileSetScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Root = fs::temp_directory_path() / ("kw-fsscan-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Root);
    // Each file holds one byte, so a total size equals the number of files as long as a test adds
    // no larger ones.
    for (const char* f : {"a.txt", "b.log", "bin/x.dll", "src/bin/y.dll", "src/bin/sub/z.dll", "obj/c.txt"}) Write(f, "x");
  }
  void TearDown() override { fs::remove_all(Root); }

  void Write(const std::string& rel, const std::string& content) {
    fs::path p = Root / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << content;
  }

  // Relative paths found for the include pattern (and excludes), in discovery order.
  std::vector<std::string> Scan(const std::string& pattern, bool recurse, std::vector<std::string> exclude = {},
                                TIncludedAttributes attrs = TIncludedAttributes::FilesOnly) {
    TScanRequest req;
    req.BaseDirectory = Root.string();
    req.Include.push_back({pattern, recurse, attrs});
    req.Exclude = std::move(exclude);
    TScanResult res;
    ScanFileSet(req, res);
    return Relative(res);
  }

  std::vector<std::string> Relative(const TScanResult& res) {
    std::vector<std::string> out;
    std::string base = Root.string() + "/";
    // A path outside the base is kept whole, so a wrong hit shows up in full in the failure text.
    for (const auto& e : res.Entries) out.push_back(e.Path.substr(0, base.size()) == base ? e.Path.substr(base.size()) : e.Path);
    return out;
  }

  fs::path Root;
};

using V = std::vector<std::string>;

TEST_F(FileSetScanTest, IncludePatternsWrittenEitherWay) {
  // A leading separator ties the folder part to the base directory; without one it matches at any
  // depth, even when recurse is off. So "bin\*.dll" finds src/bin/y.dll and "\bin\*.dll" does not.
  // Recurse then adds folders below a matched one, such as src/bin/sub. Both slash styles and
  // either letter case give the same result.
  struct Case {
    std::string pattern;
    bool recurse;
    V expected;
  };
  const std::vector<Case> cases = {
      {"*.txt", false, {"a.txt"}},
      {"*.txt", true, {"a.txt", "obj/c.txt"}},
      {"bin\\*.dll", false, {"bin/x.dll", "src/bin/y.dll"}},
      {"bin\\*.dll", true, {"bin/x.dll", "src/bin/y.dll", "src/bin/sub/z.dll"}},
      {"\\bin\\*.dll", false, {"bin/x.dll"}},
      {"\\bin\\*.dll", true, {"bin/x.dll"}},
      {"\\*.txt", false, {"a.txt"}},
      {"bin/*.dll", false, {"bin/x.dll", "src/bin/y.dll"}},
      {"/bin/*.dll", false, {"bin/x.dll"}},
      {"src\\bin\\", false, {"src/bin/y.dll"}},
      {"*.DLL", true, {"bin/x.dll", "src/bin/y.dll", "src/bin/sub/z.dll"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Scan(c.pattern, c.recurse), c.expected) << c.pattern << " recurse=" << c.recurse;
}

TEST_F(FileSetScanTest, ExcludePatterns) {
  EXPECT_EQ(Scan("*.txt", true, {"obj\\"}), V{"a.txt"});
  EXPECT_EQ(Scan("*.txt", true, {"/obj/"}), V{"a.txt"});
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(Scan("*.dll", true, {"\\bin\\*.dll"}), (V{"src/bin/y.dll", "src/bin/sub/z.dll"}));
  // A floating exclude also covers subfolders of the matched folder: src/bin/sub/z.dll is dropped
  // together with the two files directly in a bin folder.
  EXPECT_EQ(Scan("*.dll", true, {"bin\\*.dll"}), V{});
  EXPECT_EQ(Scan("*", true, {"*.dll", "*.log"}), (V{"a.txt", "obj/c.txt"}));
  // A directory exclusion only stops the walk; the directory entry itself may still be listed.
  EXPECT_EQ(Scan("*", false, {"obj\\"}, TIncludedAttributes::DirectoriesOnly), (V{"bin", "obj", "src"}));
}

TEST_F(FileSetScanTest, AttributesOrderAndDuplicates) {
  EXPECT_EQ(Scan("*", false, {}, TIncludedAttributes::FilesAndDirectories), (V{"a.txt", "b.log", "bin", "obj", "src"}));
  TScanRequest req;
  req.BaseDirectory = Root.string();
  // Both patterns match a.txt, which is listed once, at the place the first pattern gave it. The
  // second pattern then adds only b.log, making three one-byte files.
  req.Include = {{"*.txt", true, TIncludedAttributes::FilesOnly}, {"*", false, TIncludedAttributes::FilesOnly}};
  TScanResult res;
  ScanFileSet(req, res);
  EXPECT_EQ(Relative(res), (V{"a.txt", "obj/c.txt", "b.log"}));
  for (size_t i = 0; i < res.Entries.size(); ++i) EXPECT_EQ(res.Entries[i].Rec.OriginalOrder, int64_t(i));
  EXPECT_EQ(res.TotalSize, 3);
}

TEST_F(FileSetScanTest, HiddenDirectoriesAndMissingBase) {
  Write(".git/h.txt", "x");
  Write(".hidden.txt", "x");
  // A hidden file is listed in either mode; only entering a hidden folder such as .git depends on
  // RecurseHiddenSystem. In both lists a folder's own files come before those of its subfolders.
  EXPECT_EQ(Scan("*.txt", true), (V{".hidden.txt", "a.txt", "obj/c.txt"}));
  TScanRequest req;
  req.BaseDirectory = Root.string();
  req.Include = {{"*.txt", true, TIncludedAttributes::FilesOnly}};
  req.RecurseHiddenSystem = true;
  TScanResult res;
  ScanFileSet(req, res);
  EXPECT_EQ(Relative(res), (V{".hidden.txt", "a.txt", ".git/h.txt", "obj/c.txt"}));
  req.BaseDirectory = (Root / "missing").string();
  // The result still holds the four entries of the previous scan, so this also shows that a scan
  // starts by emptying it. A missing base directory gives an empty list and no exception.
  ScanFileSet(req, res);
  EXPECT_TRUE(res.Entries.empty());
}

TEST_F(FileSetScanTest, SymbolicLinkLoopEndsTheScan) {
  // One link leads back to the root and the other to a sibling folder. Following either would
  // reach the same files again under new paths, and the first would do so without end.
  fs::create_directory_symlink(Root, Root / "src" / "loop");
  fs::create_directory_symlink(Root / "src", Root / "obj" / "back");
  auto found = Scan("*.dll", true);
  EXPECT_EQ(found, (V{"bin/x.dll", "src/bin/y.dll", "src/bin/sub/z.dll"}));
  // The link itself is an entry, not a folder to enter.
  auto all = Scan("loop", true, {}, TIncludedAttributes::FilesAndDirectories);
  EXPECT_EQ(all, V{"src/loop"});
}

// Names equal but for case are two files; a link counts at its target's size (in the total too),
// and one that leads nowhere is left out with a warning.
TEST_F(FileSetScanTest, CaseDistinctNamesAndLinksAtTheirTargetsSize) {
  Write("set/a.txt", "x");
  Write("set/A.TXT", "x");
  Write("set/big.bin", std::string(5000, 'b'));
  fs::create_symlink(Root / "set" / "big.bin", Root / "set" / "link.bin");
  fs::create_symlink(Root / "set" / "gone", Root / "set" / "dangling.bin");
  TScanRequest req;
  // The base is the subfolder, but Relative strips only Root, so the expected names keep their
  // "set/" prefix.
  req.BaseDirectory = (Root / "set").string();
  req.Include = {{"*.TXT", false, TIncludedAttributes::FilesOnly}, {"*.bin", false, TIncludedAttributes::FilesOnly}};
  TScanResult res;
  ScanFileSet(req, res);
  // This has to be an ASSERT, because the checks below index up to entry 3.
  ASSERT_EQ(Relative(res), (V{"set/A.TXT", "set/a.txt", "set/big.bin", "set/link.bin"}));
  EXPECT_EQ(res.Entries[3].Rec.Size, 5000);
  EXPECT_EQ(res.Entries[3].Rec.Time, res.Entries[2].Rec.Time);
  // The two text files count one byte each, and big.bin and the link to it 5000 each.
  EXPECT_EQ(res.TotalSize, 2 + 10000);
  EXPECT_EQ(res.Warnings, V{"Skipping dangling link : " + (Root / "set" / "dangling.bin").string()});
}

TEST_F(FileSetScanTest, StopEndsEarlyAndKeepsWhatWasFound) {
  TScanRequest req;
  req.BaseDirectory = Root.string();
  req.Include = {{"*", true, TIncludedAttributes::FilesOnly}};
  TScanResult res;
  // The signal reads the same result the scan is filling, so it turns true once two entries are
  // in. The lambda holds a reference, so res must outlive the scan.
  req.StopSignalled = [&res] { return res.Entries.size() >= 2; };
  ScanFileSet(req, res);
  EXPECT_TRUE(res.Stopped);
  EXPECT_EQ(Relative(res), (V{"a.txt", "b.log"}));
}

TEST(FileSetPatterns, SplitAndMask) {
  struct Case {
    std::string text;
    bool include;
    std::string rooted, fragment, mask;
  };
  // A leading separator puts the folder into Rooted, without a trailing slash; otherwise it goes
  // into Fragment, with a slash at both ends so that only whole folder names match. A missing mask
  // becomes "*.*" for an include but stays empty for an exclude, which marks it as one for the
  // whole folder.
  const std::vector<Case> cases = {
      {"  *.txt ", true, "", "", "*.txt"},
      {"", true, "", "", "*.*"},
      {"src\\", true, "", "/src/", "*.*"},
      {"obj\\", false, "", "/obj/", ""},
      {"\\bin\\x64\\*.pdb", false, "/bin/x64", "", "*.pdb"},
      {"obj/debug/*.cs", true, "", "/obj/debug/", "*.cs"},
  };
  for (const auto& c : cases) {
    auto s = SplitFileSetPattern(c.text, c.include);
    EXPECT_EQ(s.Rooted, c.rooted) << c.text;
    EXPECT_EQ(s.Fragment, c.fragment) << c.text;
    EXPECT_EQ(s.Mask, c.mask) << c.text;
  }
  struct M {
    const char* mask;
    const char* name;
    bool match;
  };
  // The less obvious rows concern the star. "ab*b" fails on "ab" because one b cannot serve both
  // sides of it, while "a*.c" and "*ab" must not settle for the first place where the rest fits:
  // in "abab" only the second "ab" reaches the end.
  for (const M& m : std::vector<M>{{"*.TMP", "a.tmp", true}, {"?.c", "ab.c", false}, {"[a-c]x", "Bx", true},
                                   {"[!a-c]x", "bx", false}, {"[!a-c]x", "dx", true}, {"*", "", true},
                                   {"a*b*c", "aXbYc", true}, {"a*b*c", "aXbY", false}, {"*.cpp", "x.cpp", true},
                                   {"*.cpp", ".cpp", true}, {"*.cpp", "cpp", false}, {"*.cpp", "a.cpp.h", false},
                                   {"*.cpp", "a.CPP", true}, {"a*.c", "a.c.c", true}, {"ab*b", "ab", false},
                                   {"*ab", "abab", true}, {"x*.cpp", "y.cpp", false}})
    EXPECT_EQ(MatchFileMask(m.mask, m.name), m.match) << m.mask << " vs " << m.name;
}

TEST(FileSetText, SortingAndTextForms) {
  // The numbers in each record are time, size and original order, as the sorts by date, size and
  // none below bear out.
  std::vector<TFileSetEntry> e = {{"/p/f10", {30, 5, 0}}, {"/p/F2", {10, 50, 1}}, {"/p/f1", {20, 1, 2}}};
  auto paths = [&] {
    V out;
    for (auto& x : e) out.push_back(x.Path);
    return out;
  };
  SortFileSetEntries(e, TFileSetSorting::fsNameNatural, true);
  EXPECT_EQ(paths(), (V{"/p/f1", "/p/F2", "/p/f10"}));
  // The engine's one natural order: a name that ends first sorts after the longer one, and "_"
  // sorts after letters (a-z folded to upper case).
  std::vector<TFileSetEntry> n = {{"/p/file", {}}, {"/p/file1", {}}, {"/p/b", {}}, {"/p/_", {}}};
  SortFileSetEntries(n, TFileSetSorting::fsNameNatural, true);
  EXPECT_EQ(n[0].Path, "/p/b");
  EXPECT_EQ(n[1].Path, "/p/file1");
  EXPECT_EQ(n[2].Path, "/p/file");
  EXPECT_EQ(n[3].Path, "/p/_");
  // Digits compare as characters here, so f10 comes before F2, and case is ignored, or the capital
  // F would sort first.
  SortFileSetEntries(e, TFileSetSorting::fsNameASCII, true);
  EXPECT_EQ(paths(), (V{"/p/f1", "/p/f10", "/p/F2"}));
  SortFileSetEntries(e, TFileSetSorting::fsSize, false);
  EXPECT_EQ(paths(), (V{"/p/F2", "/p/f10", "/p/f1"}));
  SortFileSetEntries(e, TFileSetSorting::fsDate, true);
  EXPECT_EQ(paths(), (V{"/p/F2", "/p/f1", "/p/f10"}));
  // With no sorting the entries return to their original order 0, 1, 2, and the descending flag
  // has no effect.
  SortFileSetEntries(e, TFileSetSorting::fsNone, false);
  EXPECT_EQ(paths(), (V{"/p/f10", "/p/F2", "/p/f1"}));

  std::string text = FileSetEntriesAsString(e, TFileSetQuoteType::qtDouble, FileSetSeparatorText(TFileSetSepType::spComma));
  EXPECT_EQ(text, "\"/p/f10\",\"/p/F2\",\"/p/f1\"");
  EXPECT_EQ(FileSetEntriesAsString(e, TFileSetQuoteType::qtSingle, FileSetSeparatorText(TFileSetSepType::spNone)),
            "'/p/f10''/p/F2''/p/f1'");
  EXPECT_EQ(FileSetEntriesAsString({}, TFileSetQuoteType::qtDouble, ","), "");
  // Parsing undoes the quoted form. Quotes of either kind protect a comma inside a name, and an
  // unquoted item loses the blanks around it.
  EXPECT_EQ(ParseFileSetText(text), paths());
  EXPECT_EQ(ParseFileSetText("\"a, b.txt\", 'c', d "), (V{"a, b.txt", "c", "d"}));
}

} // namespace

namespace {

// Records what the walk hands to a filter and accepts only what its test allows.
class TRecordingFilter : public virtual IKWFileSetFilter {
 public:
  explicit TRecordingFilter(std::function<bool(const TKWSearchRec&)> test) : Test(std::move(test)) {}
  bool TestMatch(const TKWSearchRec& rec, const std::string& dir) override {
    // The directory arrives with its trailing separator, so plain joining gives the full path.
    Seen.push_back(dir + rec.Name);
    return Test(rec);
  }
  std::string GetTypeName() const override { return "Recording"; }
  std::string GetFilterInfo() const override { return {}; }
  bool Prepare(const std::shared_ptr<IKWActionInternal>&) override { return true; }
  Variant GetDispatch() override { return {}; }
  std::function<bool(const TKWSearchRec&)> Test;
  std::vector<std::string> Seen;
};

TEST_F(FileSetScanTest, EveryFilterMustAcceptAndSeesOnlyEntriesThatPassedExcludes) {
  Write("big.txt", "0123456789");
  // The new big.txt has 10 bytes and fails this filter, while the folders pass it and are left for
  // the second filter to reject.
  TRecordingFilter small([](const TKWSearchRec& r) { return r.Size < 5; });
  TRecordingFilter files([](const TKWSearchRec& r) { return (r.Attr & faDirectory) == 0; });
  TScanRequest req;
  req.BaseDirectory = Root.string();
  req.Include = {{"*", false, TIncludedAttributes::FilesAndDirectories}};
  req.Exclude = {"*.log"};
  // The request holds plain pointers, so both filters must live until the scan returns.
  req.Filters = {&small, &files};
  TScanResult res;
  ScanFileSet(req, res);
  EXPECT_EQ(Relative(res), V{"a.txt"});
  const std::string b = Root.string() + "/";
  // b.log is missing because the exclude removed it before any filter ran. big.txt is missing from
  // the second list because filters run in order and the first rejection ends the chain.
  EXPECT_EQ(small.Seen, (V{b + "a.txt", b + "big.txt", b + "bin", b + "obj", b + "src"}));
  EXPECT_EQ(files.Seen, (V{b + "a.txt", b + "bin", b + "obj", b + "src"}));
}

} // namespace
