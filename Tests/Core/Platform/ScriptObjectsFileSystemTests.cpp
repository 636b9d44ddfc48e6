/*
 * Exercises Scripting.FileSystemObject against real files: text streams, copying, moving and
 * deleting, file and folder objects, and path helpers. The fixture gives each test a fresh object
 * and a temporary folder, and within a test later steps rely on the files left by earlier ones.
 * Members are called by name, and Obj unwraps results that are objects themselves. Written content
 * is mostly checked by reading the bytes directly, so an error in writing cannot be hidden by a
 * matching one in reading.
 */
#include <sys/stat.h>
#include <unistd.h>

#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "ScriptObjectsTestSupport.h"

using namespace Orvel;
using namespace KWTest;
namespace fs = std::filesystem;

namespace {

// These are the values scripts pass as the open mode. There is no mode 3, which the failure table
// uses as its unknown mode.
constexpr int ForReading = 1, ForWriting = 2, ForAppending = 8;
// True selects UTF-16 and False UTF-8. UseDefault follows the file's mark when reading or
// appending and writes UTF-8 when a file is rewritten.
constexpr int TristateTrue = -1, TristateFalse = 0, TristateUseDefault = -2;

// GoogleTest constructs a new fixture for each test, so both the object and the folder start anew
// and no files carry over.
class ScriptObjectsFileSystemTest : public testing::Test {
protected:
  std::shared_ptr<IDispatch> Fso = Create("Scripting.FileSystemObject");
  TTempFolder Dir;

  // The defaults open an existing file for reading as UTF-8. A refused open raises, so the failure
  // cases wrap this call in ErrorNumber.
  std::shared_ptr<IDispatch> Open(const std::string& file, int mode = ForReading, bool create = false, int format = TristateFalse) {
    return Obj(DispatchCall(*Fso, "OpenTextFile", {Variant(file), Variant(mode), Variant(create), Variant(format)}));
  }
  // Names come back in enumeration order, and the callers compare whole lists, so a change in that
  // order fails their tests.
  std::vector<std::string> Names(const Variant& collection) {
    std::vector<std::string> out;
    for (const auto& item : Enumerated(*Obj(collection))) out.push_back(DispatchGet(*Obj(item), "Name").AsString());
    return out;
  }
};

} // namespace

TEST_F(ScriptObjectsFileSystemTest, AFileWrittenIsReadBackLineByLineAndItsWordsCounted) {
  auto out = Obj(DispatchCall(*Fso, "CreateTextFile", {Variant(Dir / "words.txt")}));
  DispatchCall(*out, "WriteLine", {Variant("the quick fox")});
  // Write adds no line break, so this and the next call together form the second line, "the lazy
  // dog".
  DispatchCall(*out, "Write", {Variant("the lazy ")});
  DispatchCall(*out, "WriteLine", {Variant("dog")});
  DispatchCall(*out, "WriteLine", {Variant("the end")});
  // The text must be in the file before it is opened again below, and Close is what puts it there.
  DispatchCall(*out, "Close");

  auto in = Open(Dir / "words.txt");
  auto counts = Create("Scripting.Dictionary");
  std::vector<int> lineNumbers;
  // The end is tested before each read because ReadLine at the end of the stream raises 62.
  while (!DispatchGet(*in, "AtEndOfStream").AsBoolean()) {
    // Taken before ReadLine, so it is the number of the line about to be read: 1, 2, 3.
    lineNumbers.push_back(DispatchGet(*in, "Line").AsInteger());
    std::istringstream words(DispatchCall(*in, "ReadLine").AsString());
    // Reading Item for a new word adds it as Empty, which starts its count at 1; a known word gets
    // its old count plus 1. The three lines hold six different words, and "the" occurs in each
    // line.
    for (std::string w; words >> w;)
      DispatchPut(*counts, "Item", Variant(DispatchGet(*counts, "Item", {Variant(w)}).IsEmpty() ? 1 : DispatchGet(*counts, "Item", {Variant(w)}).AsInteger() + 1), {Variant(w)});
  }
  DispatchCall(*in, "Close");
  EXPECT_EQ(lineNumbers, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(DispatchGet(*counts, "Count").AsInteger(), 6);
  EXPECT_EQ(DispatchGet(*counts, "Item", {Variant("the")}).AsInteger(), 3);
  EXPECT_EQ(DispatchGet(*counts, "Item", {Variant("dog")}).AsInteger(), 1);
}

TEST_F(ScriptObjectsFileSystemTest, FormatsRoundTripAndWriteTheirMark) {
  // The last character needs two units in UTF-16 and four bytes in UTF-8, so a conversion that
  // handles one unit at a time would not bring it back.
  const std::string text = "Grüße € 𝄞"; // a character beyond the 16-bit range as well
  struct TCase {
    const char* What;
    int WriteFormat, ReadFormat;
    std::string Bytes; // what the file starts with
  } cases[] = {
      {"UTF-16 with mark", TristateTrue, TristateTrue, std::string("\xFF\xFE", 2) + std::string("G\0r\0", 4)},
      {"UTF-16 read by its mark", TristateTrue, TristateUseDefault, std::string("\xFF\xFE", 2)},
      {"UTF-8 without mark", TristateFalse, TristateFalse, "Gr\xC3\xBC"},
      {"default writes UTF-8", TristateUseDefault, TristateUseDefault, "Gr\xC3\xBC"},
  };
  for (const auto& c : cases) {
    // Every case rewrites the same file. The last one leaves it in UTF-8, which the append after
    // the loop relies on.
    const std::string file = Dir / "f.txt";
    auto w = Open(file, ForWriting, true, c.WriteFormat);
    DispatchCall(*w, "Write", {Variant(text)});
    DispatchCall(*w, "Close");
    // Only the start of the file is compared. The UTF-16 prefixes are built with explicit lengths
    // because they contain zero bytes.
    EXPECT_EQ(ReadBytes(file).substr(0, c.Bytes.size()), c.Bytes) << c.What;
    auto r = Open(file, ForReading, false, c.ReadFormat);
    EXPECT_EQ(DispatchCall(*r, "ReadAll").AsString(), text) << c.What;
  }
  // Appending in the default format follows the file: UTF-8 stays UTF-8, UTF-16 stays UTF-16.
  auto a = Open(Dir / "f.txt", ForAppending, false, TristateUseDefault);
  DispatchCall(*a, "Write", {Variant("!")});
  DispatchCall(*a, "Close");
  EXPECT_EQ(ReadBytes(Dir / "f.txt"), text + "!");
  auto u = Open(Dir / "u.txt", ForWriting, true, TristateTrue);
  DispatchCall(*u, "Write", {Variant("a")});
  DispatchCall(*u, "Close");
  auto a16 = Open(Dir / "u.txt", ForAppending, false, TristateUseDefault);
  DispatchCall(*a16, "Write", {Variant("b")});
  DispatchCall(*a16, "Close");
  // The appended b takes two bytes and brings no second mark: 2 for the mark, 2 for a and 2 for b
  // make 6.
  EXPECT_EQ(ReadBytes(Dir / "u.txt"), std::string("\xFF\xFE" "a\0b\0", 6));
}

TEST_F(ScriptObjectsFileSystemTest, ReadingTracksLineAndColumnOverEveryLineBreak) {
  // The text uses CR LF, a lone LF and a lone CR once each, which makes four lines.
  WriteBytes(Dir / "r.txt", "ab\r\ncd\nef\rgh");
  auto s = Open(Dir / "r.txt");
  EXPECT_EQ(DispatchCall(*s, "Read", {Variant(1)}).AsString(), "a");
  // Column is one-based and names the next character to read, so it is 2 after one character.
  EXPECT_EQ(DispatchGet(*s, "Column").AsInteger(), 2);
  EXPECT_FALSE(DispatchGet(*s, "AtEndOfLine").AsBoolean());
  EXPECT_EQ(DispatchCall(*s, "Read", {Variant(1)}).AsString(), "b");
  EXPECT_TRUE(DispatchGet(*s, "AtEndOfLine").AsBoolean());
  EXPECT_EQ(DispatchCall(*s, "ReadLine").AsString(), "") << "the rest of line 1";
  EXPECT_EQ(DispatchGet(*s, "Line").AsInteger(), 2);
  DispatchCall(*s, "SkipLine");
  EXPECT_EQ(DispatchCall(*s, "ReadLine").AsString(), "ef") << "a lone CR ends a line";
  EXPECT_EQ(DispatchGet(*s, "Line").AsInteger(), 4);
  // Asking for 10 characters with 2 left returns those 2 without an error; only a read that starts
  // at the end raises 62.
  EXPECT_EQ(DispatchCall(*s, "Read", {Variant(10)}).AsString(), "gh");
  EXPECT_TRUE(DispatchGet(*s, "AtEndOfStream").AsBoolean());
  EXPECT_EQ(ErrorNumber([&] { DispatchCall(*s, "ReadLine"); }), 62);
  EXPECT_EQ(ErrorNumber([&] { DispatchCall(*s, "ReadAll"); }), 62);

  auto w = Obj(DispatchCall(*Fso, "CreateTextFile", {Variant(Dir / "w.txt"), Variant(true)}));
  DispatchCall(*w, "Write", {Variant("xyz")});
  DispatchCall(*w, "WriteBlankLines", {Variant(2)});
  DispatchCall(*w, "Write", {Variant("q")});
  EXPECT_EQ(DispatchGet(*w, "Line").AsInteger(), 3);
  EXPECT_EQ(DispatchGet(*w, "Column").AsInteger(), 2);
  DispatchCall(*w, "Close");
  EXPECT_EQ(ReadBytes(Dir / "w.txt"), "xyz\r\n\r\nq");
}

TEST_F(ScriptObjectsFileSystemTest, AFileBeingRewrittenKeepsItsOldContentUntilClose) {
  WriteBytes(Dir / "keep.txt", "old");
  auto w = Open(Dir / "keep.txt", ForWriting);
  DispatchCall(*w, "Write", {Variant("new")});
  // Written text is held back until Close, so anyone reading the file meanwhile still gets the old
  // content.
  EXPECT_EQ(ReadBytes(Dir / "keep.txt"), "old");
  DispatchCall(*w, "Close");
  EXPECT_EQ(ReadBytes(Dir / "keep.txt"), "new");
  // A stream dropped without Close still lands its text.
  {
    // The inner block drops the only reference held here before the file is read again.
    auto a = Open(Dir / "keep.txt", ForAppending);
    DispatchCall(*a, "Write", {Variant("+")});
  }
  EXPECT_EQ(ReadBytes(Dir / "keep.txt"), "new+");
  // A new file exists from the moment it is created.
  auto n = Obj(DispatchCall(*Fso, "CreateTextFile", {Variant(Dir / "new.txt")}));
  // The stream n is still open at this point, so the file's existence does not wait for Close.
  EXPECT_TRUE(DispatchCall(*Fso, "FileExists", {Variant(Dir / "new.txt")}).AsBoolean());
}

TEST_F(ScriptObjectsFileSystemTest, FailuresCarryTheNumbersScriptsKnow) {
  WriteBytes(Dir / "there.txt", "x");
  WriteBytes(Dir / "locked.txt", "x");
  // Mode 0444 takes away write permission, which is what makes the file read-only for the cases
  // below.
  chmod((Dir / "locked.txt").c_str(), 0444);
  fs::create_directory(Dir / "sub");
  // Both streams stay open for the whole table, because two cases use them in the wrong direction
  // and expect 54.
  auto reader = Open(Dir / "there.txt");
  auto writer = Open(Dir / "w.txt", ForWriting, true);
  // The numbers are the classic runtime errors: 53 file not found, 76 path not found, 58 file
  // already exists, 70 permission denied, 54 bad file mode and 5 invalid call. The cases share one
  // folder and run in order, so a call that wrongly succeeded could upset those after it.
  struct TCase {
    const char* What;
    std::function<void()> Call;
    int32_t Number;
  } cases[] = {
      {"open a missing file", [&] { Open(Dir / "missing.txt"); }, 53},
      {"create in a missing folder", [&] { Open(Dir / "no/such.txt", ForWriting, true); }, 76},
      {"create over a file without overwrite", [&] { DispatchCall(*Fso, "CreateTextFile", {Variant(Dir / "there.txt"), Variant(false)}); }, 58},
      {"create a folder that is there", [&] { DispatchCall(*Fso, "CreateFolder", {Variant(Dir / "sub")}); }, 58},
      {"get a missing file", [&] { DispatchCall(*Fso, "GetFile", {Variant(Dir / "missing.txt")}); }, 53},
      {"get a missing folder", [&] { DispatchCall(*Fso, "GetFolder", {Variant(Dir / "nope")}); }, 76},
      {"delete a read-only file without force", [&] { DispatchCall(*Fso, "DeleteFile", {Variant(Dir / "locked.txt")}); }, 70},
      {"write a read-only file", [&] { Open(Dir / "locked.txt", ForAppending); }, 70},
      {"delete a missing folder", [&] { DispatchCall(*Fso, "DeleteFolder", {Variant(Dir / "nope")}); }, 76},
      {"copy a missing file", [&] { DispatchCall(*Fso, "CopyFile", {Variant(Dir / "missing.txt"), Variant(Dir / "x.txt")}); }, 53},
      {"wildcards matching nothing", [&] { DispatchCall(*Fso, "DeleteFile", {Variant(Dir / "*.none")}); }, 53},
      {"move onto a file that is there", [&] { DispatchCall(*Fso, "MoveFile", {Variant(Dir / "there.txt"), Variant(Dir / "locked.txt")}); }, 58},
      {"write to a stream for reading", [&] { DispatchCall(*reader, "Write", {Variant("x")}); }, 54},
      {"read from a stream for writing", [&] { DispatchCall(*writer, "ReadLine"); }, 54},
      {"an unknown open mode", [&] { Open(Dir / "there.txt", 3); }, 5},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorNumber(c.Call), c.Number) << c.What;
  EXPECT_TRUE(fs::exists(Dir / "locked.txt"));
  // The second argument is the force flag, which lifts the refusal seen in the table.
  DispatchCall(*Fso, "DeleteFile", {Variant(Dir / "locked.txt"), Variant(true)});
  EXPECT_FALSE(fs::exists(Dir / "locked.txt")) << "force deletes it";

  // The record a script engine reads: the number as the code, the runtime source, the text.
  Variant result;
  TExcepInfo info;
  std::vector<TDispID> ids;
  // The lower-case spelling shows that member names are found regardless of case.
  ASSERT_EQ(Fso->GetIDsOfNames({"getfile"}, ids), S_OK);
  // With a record to fill, the failure comes back as a result code plus details instead of being
  // thrown.
  EXPECT_EQ(DispatchInvoke(*Fso, ids[0], DISPATCH_METHOD, {Variant(Dir / "missing.txt")}, &result, &info), DISP_E_EXCEPTION);
  // The low part is the script error number: 0x35 is 53. Since scode carries the error, wCode has
  // to stay 0.
  EXPECT_EQ(info.scode, static_cast<HRESULT>(0x800A0035u));
  EXPECT_EQ(info.wCode, 0);
  EXPECT_EQ(info.Description, "File not found");
  EXPECT_EQ(info.Source, "VBScript runtime error");
}

TEST_F(ScriptObjectsFileSystemTest, CopiesMovesAndDeletesHonourWildcardsAndOverwrite) {
  fs::create_directories(Dir / "src/inner");
  WriteBytes(Dir / "src/a.txt", "a");
  WriteBytes(Dir / "src/b.txt", "b");
  WriteBytes(Dir / "src/c.log", "c");
  WriteBytes(Dir / "src/inner/d.txt", "d");
  fs::create_directory(Dir / "dst");
  WriteBytes(Dir / "dst/a.txt", "old");

  // The target is an existing folder, so the matches go into it under their own names; c.log does
  // not match the pattern.
  DispatchCall(*Fso, "CopyFile", {Variant(Dir / "src/*.txt"), Variant(Dir / "dst")});
  EXPECT_EQ(ReadBytes(Dir / "dst/a.txt"), "a") << "overwrite is the default";
  EXPECT_TRUE(fs::exists(Dir / "dst/b.txt"));
  EXPECT_FALSE(fs::exists(Dir / "dst/c.log"));
  WriteBytes(Dir / "dst/a.txt", "mine");
  // The final false forbids overwriting, and the content "mine" shows that the refused copy left
  // the target alone.
  EXPECT_EQ(ErrorNumber([&] { DispatchCall(*Fso, "CopyFile", {Variant(Dir / "src/a.txt"), Variant(Dir / "dst/"), Variant(false)}); }), 58);
  EXPECT_EQ(ReadBytes(Dir / "dst/a.txt"), "mine");
  // No folder has this name, so the last part is taken as the new name of the file.
  DispatchCall(*Fso, "CopyFile", {Variant(Dir / "src/c.log"), Variant(Dir / "dst/renamed.log")});
  EXPECT_EQ(ReadBytes(Dir / "dst/renamed.log"), "c");

  // As "copy" does not exist yet, it becomes the copy itself, with inner directly below it and no
  // src level between.
  DispatchCall(*Fso, "CopyFolder", {Variant(Dir / "src"), Variant(Dir / "copy")});
  EXPECT_EQ(ReadBytes(Dir / "copy/inner/d.txt"), "d");
  // A folder copied into itself would never end.
  EXPECT_EQ(ErrorNumber([&] { DispatchCall(*Fso, "CopyFolder", {Variant(Dir / "src"), Variant(Dir / "src/inner/again")}); }), 70);

  // The target holds only d.txt so far, so neither a.txt nor b.txt collides with a file there,
  // which MoveFile would refuse with 58.
  DispatchCall(*Fso, "MoveFile", {Variant(Dir / "dst/*.txt"), Variant(Dir / "copy/inner/")});
  EXPECT_TRUE(fs::exists(Dir / "copy/inner/b.txt"));
  EXPECT_FALSE(fs::exists(Dir / "dst/b.txt"));
  DispatchCall(*Fso, "MoveFolder", {Variant(Dir / "copy"), Variant(Dir / "moved")});
  EXPECT_TRUE(fs::exists(Dir / "moved/inner/b.txt"));
  EXPECT_FALSE(fs::exists(Dir / "copy"));

  // A read-only file inside keeps a folder unless forced; links are removed, never followed.
  chmod((Dir / "moved/inner/b.txt").c_str(), 0444);
  // The link points at src, so a.txt surviving there after the forced delete proves that only the
  // link was removed.
  fs::create_directory_symlink(Dir / "src", Dir / "moved/link");
  EXPECT_EQ(ErrorNumber([&] { DispatchCall(*Fso, "DeleteFolder", {Variant(Dir / "moved")}); }), 70);
  DispatchCall(*Fso, "DeleteFolder", {Variant(Dir / "moved"), Variant(true)});
  EXPECT_FALSE(fs::exists(Dir / "moved"));
  EXPECT_TRUE(fs::exists(Dir / "src/a.txt"));
  DispatchCall(*Fso, "DeleteFile", {Variant(Dir / "src/*.txt")});
  EXPECT_FALSE(fs::exists(Dir / "src/a.txt"));
  EXPECT_TRUE(fs::exists(Dir / "src/c.log"));
}

TEST_F(ScriptObjectsFileSystemTest, FilesAndFoldersShowTheirFacts) {
  fs::create_directories(Dir / "top/child");
  WriteBytes(Dir / "top/one.txt", "12345");
  WriteBytes(Dir / "top/.hidden", "");
  WriteBytes(Dir / "top/child/two.txt", "12");
  // A TDateTime counts days, so this is one hour ago, which leaves slack for the resolution of
  // file times.
  const TDateTime before = Now() - 1.0 / 24;

  auto folder = Obj(DispatchCall(*Fso, "GetFolder", {Variant(Dir / "top")}));
  EXPECT_EQ(DispatchGet(*folder, "Path").AsString(), Dir / "top");
  EXPECT_EQ(DispatchGet(*folder, "Name").AsString(), "top");
  // The size includes subfolders: 5 for one.txt, 0 for .hidden and 2 for child/two.txt.
  EXPECT_EQ(DispatchGet(*folder, "Size").AsInteger(), 7) << "the files below it";
  // 16 is the directory attribute.
  EXPECT_EQ(DispatchGet(*folder, "Attributes").AsInteger(), 16);
  EXPECT_EQ(DispatchGet(*Obj(DispatchGet(*folder, "ParentFolder")), "Path").AsString(), Dir.Path);
  // Files whose names start with a dot are listed too, while those in subfolders are not.
  EXPECT_EQ(Names(DispatchGet(*folder, "Files")), (std::vector<std::string>{".hidden", "one.txt"}));
  EXPECT_EQ(Names(DispatchGet(*folder, "SubFolders")), (std::vector<std::string>{"child"}));
  auto files = Obj(DispatchGet(*folder, "Files"));
  EXPECT_EQ(DispatchGet(*files, "Count").AsInteger(), 2);
  auto one = Obj(DispatchGet(*files, "Item", {Variant("one.txt")}));
  // two.txt lies in child, and the collection covers only the files directly in the folder.
  EXPECT_EQ(ErrorNumber([&] { DispatchGet(*files, "Item", {Variant("two.txt")}); }), 53);

  EXPECT_EQ(DispatchGet(*one, "Size").AsInteger(), 5);
  EXPECT_EQ(DispatchGet(*one, "Attributes").AsInteger(), 0);
  EXPECT_GT(DispatchGet(*one, "DateLastModified").AsDateTime(), before);
  EXPECT_GT(DispatchGet(*one, "DateCreated").AsDateTime(), before);
  std::vector<TDispID> ids;
  EXPECT_EQ(one->GetIDsOfNames({"Files"}, ids), DISP_E_UNKNOWNNAME) << "a file has no Files";
  // Attribute 1 is read-only, so the unforced delete below is refused with 70 until the attribute
  // is cleared again.
  DispatchPut(*one, "Attributes", Variant(1));
  EXPECT_EQ(DispatchGet(*one, "Attributes").AsInteger(), 1);
  EXPECT_EQ(ErrorNumber([&] { DispatchCall(*Fso, "DeleteFile", {Variant(Dir / "top/one.txt")}); }), 70);
  DispatchPut(*one, "Attributes", Variant(0));
  // 2 is the hidden attribute, which follows from the leading dot of the name.
  EXPECT_EQ(DispatchGet(*Obj(DispatchCall(*Fso, "GetFile", {Variant(Dir / "top/.hidden")})), "Attributes").AsInteger(), 2);
  // Folder number 2 is the temporary folder. The expected path is worked out from TMPDIR so that
  // the check holds wherever the tests run.
  EXPECT_EQ(DispatchGet(*Obj(DispatchCall(*Fso, "GetSpecialFolder", {Variant(2)})), "Path").AsString(),
            fs::path(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp").string());
  EXPECT_TRUE(DispatchCall(*Fso, "DriveExists", {Variant("/")}).AsBoolean());
  // An existing folder is not enough to count as a drive, though the root does.
  EXPECT_FALSE(DispatchCall(*Fso, "DriveExists", {Variant(Dir / "top")}).AsBoolean());
  EXPECT_TRUE(DispatchCall(*Fso, "FolderExists", {Variant(Dir / "top")}).AsBoolean());
  EXPECT_FALSE(DispatchCall(*Fso, "FileExists", {Variant(Dir / "top")}).AsBoolean());
}

TEST_F(ScriptObjectsFileSystemTest, PathHelpersTakePathsApart) {
  // These helpers work on the text of a path, so none of the paths has to exist. Only the last dot
  // splits a name: c.tar.gz gives c.tar and gz, and the dot in the folder a.d does not count.
  // BuildPath leaves exactly one slash at the joint, and in /a/./b/../c/ the two dots cancel b,
  // giving /a/c.
  struct TCase {
    const char* Member;
    std::vector<Variant> Args;
    std::string Expected;
  } cases[] = {
      {"GetFileName", {Variant("/a/b/c.tar.gz")}, "c.tar.gz"},
      {"GetFileName", {Variant("/a/b/")}, "b"},
      {"GetBaseName", {Variant("/a/b/c.tar.gz")}, "c.tar"},
      {"GetBaseName", {Variant("noext")}, "noext"},
      {"GetExtensionName", {Variant("/a/b/c.tar.gz")}, "gz"},
      {"GetExtensionName", {Variant("/a.d/noext")}, ""},
      {"GetParentFolderName", {Variant("/a/b/c.txt")}, "/a/b"},
      {"GetParentFolderName", {Variant("/a")}, "/"},
      {"GetParentFolderName", {Variant("c.txt")}, ""},
      {"BuildPath", {Variant("/a"), Variant("b")}, "/a/b"},
      {"BuildPath", {Variant("/a/"), Variant("/b")}, "/a/b"},
      {"GetAbsolutePathName", {Variant("/a/./b/../c/")}, "/a/c"},
  };
  for (const auto& c : cases) EXPECT_EQ(DispatchCall(*Fso, c.Member, c.Args).AsString(), c.Expected) << c.Member << " " << VarToStr(c.Args[0]);
  char cwd[4096];
  // An ASSERT, because the buffer is used right below to build the path expected for a relative
  // name.
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  EXPECT_EQ(DispatchCall(*Fso, "GetAbsolutePathName", {Variant("x/y")}).AsString(), std::string(cwd) + "/x/y");
  const std::string temp = DispatchCall(*Fso, "GetTempName").AsString();
  // The name differs from call to call, so only its shape is checked: 3 characters of prefix, 5 in
  // the middle and 4 of extension make 12.
  EXPECT_TRUE(temp.starts_with("rad") && temp.ends_with(".tmp") && temp.size() == 12) << temp;
}
