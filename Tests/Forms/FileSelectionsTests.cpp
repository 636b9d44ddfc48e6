#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Forms/FileSelections.h"

using namespace Orvel;
using namespace Orvel::KWForms;
namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string Raised(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(nothing raised)";
}

class FileSelectionsTest : public testing::Test {
protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kw-selections-XXXXXX";
    ASSERT_TRUE(::mkdtemp(tmpl));
    Dir = tmpl;
  }
  void TearDown() override { fs::remove_all(Dir); }
  void Touch(const std::string& relative) {
    fs::create_directories(fs::path(Dir + "/" + relative).parent_path());
    std::ofstream(Dir + "/" + relative) << "x";
  }
  // The files a folder walk finds, without the temporary folder, sorted.
  std::vector<std::string> Walk(bool includeHidden, bool isRegExpr, bool recurse, const std::string& pattern) {
    TStringList found;
    TFileSelection::ProcessFolder(&found, Dir, includeHidden, isRegExpr, recurse, pattern);
    std::vector<std::string> names;
    for (int i = 0; i < found.Count(); ++i) names.push_back(found[i].substr(Dir.size() + 1));
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string Dir;
};

TEST_F(FileSelectionsTest, LinesReadAndWriteAsTheStoredFormatSays) {
  struct Case {
    const char* line;
    const char* written;  // the line AsString gives back
    const char* selection;
  } cases[] = {
      {R"("FOLDER","","C:\Src","*.txt","YES","\Docs","NO")", R"("FOLDER","","C:\Src","*.txt","YES","\Docs","NO")",
       R"(C:\Src <*.txt>)"},
      {R"("FILE","12 KB","C:\a.txt","","NO","\","NO")", R"("FILE","12 KB","C:\a.txt","","NO","\","NO")", R"(C:\a.txt)"},
      // A file loses a stored pattern; a folder without one gets "*.*".
      {R"("FILE","","C:\a.txt","*.txt","NO","\","NO")", R"("FILE","","C:\a.txt","","NO","\","NO")", R"(C:\a.txt)"},
      {R"("FOLDER","","C:\x","","NO","\","NO")", R"("FOLDER","","C:\x","*.*","NO","\","NO")", R"(C:\x <*.*>)"},
      // Only "FOLDER" makes a folder; yes counts in any case.
      {R"("folder","","C:\x","","yes","\","Yes")", R"("FILE","","C:\x","","YES","\","YES")", R"(C:\x)"},
      // A path holding a double quote is written with it doubled, so it reads back.
      {R"("FILE","","/srv/say ""hi"".txt","","NO","\","NO")", R"("FILE","","/srv/say ""hi"".txt","","NO","\","NO")",
       R"(/srv/say "hi".txt)"},
      // Blanks outside quotes separate fields too.
      {R"( "FILE" "" "/a b" "" "NO" "\" "NO")", R"("FILE","","/a b","","NO","\","NO")", "/a b"},
      {"", R"("FILE","","","","NO","\","NO")", ""},
  };
  for (const auto& c : cases) {
    TFileSelection selection(c.line);
    EXPECT_EQ(selection.AsString(), c.written) << c.line;
    EXPECT_EQ(selection.GetSelection(), c.selection) << c.line;
    TFileSelection again(selection.AsString());
    EXPECT_EQ(again.AsString(), c.written) << "read back: " << c.line;
  }
  TFileSelection quoted(R"("FILE","","/srv/say ""hi"".txt","","NO","\","NO")");
  EXPECT_EQ(quoted.Path, R"(/srv/say "hi".txt)");

  for (const char* bad : {R"("FILE","","C:\a.txt","","NO","\")", R"("FILE","","a","","NO","\","NO","extra")"})
    EXPECT_EQ(Raised([&] { TFileSelection{bad}; }), std::string("Invalid data, expecting 7 strings: \"") + bad + "\"");
}

TEST_F(FileSelectionsTest, TheSelectionFileExampleRoundTrips) {
  const std::string fixture = KW_TEST_FIXTURES_DIR "/Forms/selections.txt";
  TFileSelectionList list(fixture);
  ASSERT_EQ(list.GetSelectionCount(), 2);
  EXPECT_EQ(list.GetSelectionAtIndex(1).Size, "12 KB");
  EXPECT_TRUE(list.DoesSelectionExist(R"(C:\Src <*.txt>)", R"(\Docs)"));
  EXPECT_FALSE(list.DoesSelectionExist(R"(C:\Src <*.txt>)", R"(\docs)")) << "destinations compare with case";
  EXPECT_FALSE(list.DoesSelectionExist("", "\\"));
  list.SaveSelectionsToFile(Dir + "/saved.txt");
  EXPECT_EQ(ReadBytes(Dir + "/saved.txt"), ReadBytes(fixture));

  TFileSelectionList empty;
  empty.SaveSelectionsToFile(Dir + "/empty.txt");
  EXPECT_EQ(ReadBytes(Dir + "/empty.txt"), "\xFF\xFE");

  // Without a mark the file is read as UTF-8; a lone LF ends a line too.
  std::ofstream(Dir + "/plain.txt") << "\"FILE\",\"\",\"/t\xC3\xA9st\",\"\",\"NO\",\"\\\",\"NO\"\n\n";
  TFileSelectionList plain(Dir + "/plain.txt");
  ASSERT_EQ(plain.GetSelectionCount(), 2) << "an empty line is a default selection";
  EXPECT_EQ(plain.GetSelectionAtIndex(0).Path, "/t\xC3\xA9st");
  EXPECT_EQ(Raised([&] { plain.GetSelectionAtIndex(2); }), "Index out of bounds");
}

TEST_F(FileSelectionsTest, ListsCloneFindAndDelete) {
  TStringList lines{R"("FOLDER","","/a","","NO","\","NO")", R"("FILE","","/b","","NO","\x","NO")",
                    R"("FOLDER","","/a","","NO","\","NO")"};
  TFileSelectionList list(lines);
  auto clone = list.Clone();
  EXPECT_EQ(clone->GetSelectionAtIndex(0).RegExprPattern, "*.*") << "a clone is rebuilt from the lines";
  std::unique_ptr<TFileSelection> removed = list.DeleteSelection("/a <*.*>", "\\");
  ASSERT_TRUE(removed);
  EXPECT_EQ(list.GetSelectionCount(), 2);
  EXPECT_EQ(list.GetSelectionAtIndex(0).Path, "/b") << "later selections move up";
  EXPECT_TRUE(list.DoesSelectionExist("/a <*.*>", "\\")) << "only the first match goes";
  EXPECT_FALSE(list.DeleteSelection("/nothing", "\\"));
  TStringList saved;
  clone->SaveSelections(saved);
  EXPECT_EQ(saved.Count(), 3);

  TStringList broken{R"("FILE","","/b","","NO","\","NO")", R"("FILE")"};
  EXPECT_EQ(Raised([&] { TFileSelectionList{broken}; }), "Invalid data, expecting 7 strings: \"\"FILE\"\"");
}

TEST_F(FileSelectionsTest, FolderWalksMatchNamesAndNeverFollowFolderLinks) {
  for (const char* f : {"a.TXT", "b.txt", "c.txt.bak", ".hidden.txt", "sub/d.txt", ".secret/e.txt", "ro/f.txt"}) Touch(f);
  fs::permissions(Dir + "/ro", fs::perms::owner_write, fs::perm_options::remove);
  fs::create_directory_symlink(Dir, Dir + "/sub/loop");
  fs::create_symlink(Dir + "/b.txt", Dir + "/sub/link.txt");

  struct Case {
    bool hidden, regExpr, recurse;
    const char* pattern;
    std::vector<std::string> found;
  } cases[] = {
      {false, true, false, R"(\.txt$)", {"a.TXT", "b.txt"}},
      {true, true, false, R"(\.txt$)", {".hidden.txt", "a.TXT", "b.txt"}},
      {false, true, true, R"(\.txt$)", {"a.TXT", "b.txt", "ro/f.txt", "sub/d.txt", "sub/link.txt"}},
      {true, true, true, R"(\.txt$)",
       {".hidden.txt", ".secret/e.txt", "a.TXT", "b.txt", "ro/f.txt", "sub/d.txt", "sub/link.txt"}},
      {false, false, false, "*.txt", {"a.TXT", "b.txt"}},
      {false, false, false, "*.*", {"a.TXT", "b.txt", "c.txt.bak"}},
      {false, false, true, "?.txt", {"a.TXT", "b.txt", "ro/f.txt", "sub/d.txt"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Walk(c.hidden, c.regExpr, c.recurse, c.pattern), c.found)
        << c.pattern << " hidden " << c.hidden << " recurse " << c.recurse;

  // A folder selection takes hidden entries; a file selection its existing file only.
  TStringList found;
  TFileSelection folder(R"("FOLDER","",")" + Dir + R"(","\.txt$","NO","\","YES")");
  folder.ProcessSelection(&found);
  EXPECT_EQ(found.Count(), 3);
  found.Clear();
  TFileSelection(R"("FILE","",")" + Dir + R"(/b.txt","","NO","\","NO")").ProcessSelection(&found);
  TFileSelection(R"("FILE","",")" + Dir + R"(/gone.txt","","NO","\","NO")").ProcessSelection(&found);
  EXPECT_EQ(found.ToVector(), std::vector<std::string>{Dir + "/b.txt"});
  found.Clear();
  TFileSelection::ProcessFolder(&found, Dir + "/missing", true, false, true, "*.*");
  EXPECT_EQ(found.Count(), 0) << "a folder that cannot be read is passed over";
  EXPECT_THROW(TFileSelection().ProcessSelection(nullptr), EAssertionFailed);
}

TEST(DestinationTest, TheDialogsRulesAndTheCheckOfCodeThatPlacesFiles) {
  const std::string start = "The destination must start with a \"\\\"";
  const std::string chars = "The destination directory can't contain the following characters:  / : * ? \" < > |";
  struct Case {
    const char* destination;
    std::string dialog;  // the dialog's reason, empty when it accepts
    bool placeable;      // ValidateDestination
  } cases[] = {
      {"\\", "", true},          {"\\Docs\\Api", "", true},    {"Docs", start, false}, {"", start, false},
      {"\\C:\\x", chars, false}, {"\\a/b", chars, false},      {"\\a|b", chars, false},
      {"\\..\\..\\etc", "", false}, {"\\a\\..", "", false},    {"\\a..b\\c", "", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DestinationError(c.destination), c.dialog) << c.destination;
    std::string reason;
    EXPECT_EQ(ValidateDestination(c.destination, reason), c.placeable) << c.destination;
    EXPECT_EQ(reason.empty(), c.placeable) << c.destination;
  }
}

} // namespace
