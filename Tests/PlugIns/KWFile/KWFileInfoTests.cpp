// Attributes, touch, existence, size and disk space; random numbers and sorted lists.
#include "KWFileFixture.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"

namespace {

// Fixture for actions that report through variables or file metadata. AddVar and Var set up and
// read the variables an action writes to, and Shell runs system tools whose answers serve as an
// independent reference.
class KWFileInfoTest : public KWFileTest {
protected:
  void AddVar(const std::string& name, const std::string& value = "") {
    NS->AddVariable(name, "", btString, "", value, false, false, false, "", "");
  }
  // The variable has to exist already, normally through AddVar.
  std::string Var(const std::string& name) { return NS->GetVariable(name)->GetAsString(); }
  // True when at least one of the three write bits is set, so false means that nobody has write
  // permission by mode.
  static bool Writable(const fs::path& p) {
    return (fs::status(p).permissions() & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) !=
           fs::perms::none;
  }
  // Text a shell command prints, without its final line break.
  static std::string Shell(const std::string& command) {
    std::string out;
    // If the shell cannot be started the pointer is null, the loop is skipped and the result is
    // empty text.
    FILE* p = ::popen(command.c_str(), "r");
    char buf[256];
    while (p && std::fgets(buf, sizeof buf, p)) out += buf;
    if (p) ::pclose(p);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
};

// The first half sets and clears the read-only state on real files. The second half shows which
// requests Linux files cannot meet and which pass because they already hold.
TEST_F(KWFileInfoTest, AttributesFollowTheLinuxMeaningAndRefuseWhatAFileCannotTake) {
  WriteFile(Dir / "a.txt", "A");
  WriteFile(Dir / "b.txt", "B");
  WriteFile(Dir / "sub" / "c.txt", "C");
  WriteFile(Dir / ".hid", "H");
  auto a = Make("action.file.setattributes", {{"FileSpec", S(Dir / "*.txt")}, {"ReadOnly", "asSet"}, {"Recurse", "True"}});
  ASSERT_TRUE(Run(a)) << Dump();
  for (const char* f : {"a.txt", "b.txt", "sub/c.txt"}) EXPECT_FALSE(Writable(Dir / f)) << f;
  EXPECT_TRUE(Logged("Attributes for files successfully changed", TStatusTag::Success));

  // Without a wildcard only the first match is processed; clearing gives the owner write again.
  SetPropAsString(*a, "FileSpec", "\"" + S(Dir / "a.txt") + "\"");
  SetPropAsString(*a, "ReadOnly", "asClear");
  SetPropAsString(*a, "Recurse", "False");
  ASSERT_TRUE(Run(a)) << Dump();
  EXPECT_TRUE(Writable(Dir / "a.txt"));
  // b.txt is still read-only from the first run, because this run named only a.txt.
  EXPECT_FALSE(Writable(Dir / "b.txt"));

  struct Case {
    const char* prop;
    const char* value;
    const char* file;
  };
  const std::string unsupported = std::strerror(ENOTSUP);
  // Hidden depends on the leading dot of the name, so a.txt cannot be hidden and .hid cannot be
  // shown while they keep their names. Archive and SystemFile cannot be set on a file at all.
  for (const Case& c : {Case{"Archive", "asSet", "a.txt"}, Case{"SystemFile", "asSet", "a.txt"},
                        Case{"Hidden", "asSet", "a.txt"}, Case{"Hidden", "asClear", ".hid"}}) {
    auto bad = Make("action.file.setattributes", {{"FileSpec", S(Dir / c.file)}, {c.prop, c.value}});
    EXPECT_FALSE(Run(bad)) << c.prop;
    EXPECT_TRUE(Logged("Error Processing File " + S(Dir / c.file) + ": " + unsupported, TStatusTag::Error)) << Dump();
  }
  // These succeed because the file is already in the requested state: no archive mark to clear,
  // and a name that is hidden already.
  for (const Case& c : {Case{"Archive", "asClear", "a.txt"}, Case{"Hidden", "asSet", ".hid"}}) {
    auto fine = Make("action.file.setattributes", {{"FileSpec", S(Dir / c.file)}, {c.prop, c.value}});
    EXPECT_TRUE(Run(fine)) << c.prop << Dump();
  }

  auto none = Make("action.file.setattributes", {{"FileSpec", S(Dir / "*.none")}, {"ReadOnly", "asSet"},
                                                 {"FailIfFileNotFound", "False"}});
  // FailIfFileNotFound changes only the result; the line about the missing files keeps its Error
  // tag.
  EXPECT_TRUE(Run(none));
  EXPECT_TRUE(Logged("No files were found matching the file pattern.", TStatusTag::Error));
  // The file exists, but no attribute is chosen, and that fails by itself.
  auto nothing = Make("action.file.setattributes", {{"FileSpec", S(Dir / "a.txt")}});
  EXPECT_FALSE(Run(nothing));
  EXPECT_TRUE(Logged("No attributes were specified to change.", TStatusTag::Error));
}

// Both files start at 2020-05-17 08:30:00 local time and the stamp is 2001-01-02 13:45:37. With
// TouchDate off only the time of day is taken, and its seconds are lowered to an even number, so
// a.txt ends at 2020-05-17 13:45:36.
TEST_F(KWFileInfoTest, TouchTimeOnlyKeepsTheDateOnEvenSecondsAndEveryFailureCounts) {
  WriteFile(Dir / "a.txt", "A");
  WriteFile(Dir / "ro.txt", "R");
  fs::permissions(Dir / "ro.txt", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const TDateTime old = EncodeDateTime(2020, 5, 17, 8, 30, 0, 0);
  const TDateTime stamp = EncodeDateTime(2001, 1, 2, 13, 45, 37, 0);
  for (const char* f : {"a.txt", "ro.txt"}) {
    // UTIME_OMIT leaves the access time as it is. The local time is converted to UTC first,
    // because file times count from the epoch in UTC; localOf below goes the opposite way.
    struct timespec t[2] = {{0, UTIME_OMIT}, {DateTimeToUnix(LocalToUTC(old)), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (Dir / f).c_str(), t, 0), 0);
  }
  auto a = Make("action.files.touch", {{"FileSpec", S(Dir / "*.txt")}, {"TouchDate", "False"},
                                       {"DateTime", std::to_string(stamp)}});
  ASSERT_TRUE(Run(a)) << Dump();
  EXPECT_EQ(GetPropAsString(*a, "FileCount"), "1") << "the read-only file is skipped";
  EXPECT_TRUE(Logged("Processed 1 file(s)", TStatusTag::Success));
  auto localOf = [&](const char* f) {
    struct stat st {};
    ::stat((Dir / f).c_str(), &st);
    return UTCToLocal(UnixToDateTime(st.st_mtim.tv_sec));
  };
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", localOf("a.txt")), "2020-05-17 13:45:36");
  // Still the old time, which confirms that the skipped file was not changed.
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", localOf("ro.txt")), "2020-05-17 08:30:00");

  SetPropAsString(*a, "TouchReadOnly", "True");
  ASSERT_TRUE(Run(a)) << Dump();
  EXPECT_EQ(GetPropAsString(*a, "FileCount"), "2");
  // The file has to become writable for the touch and must be read-only again afterwards.
  EXPECT_FALSE((fs::status(Dir / "ro.txt").permissions() & fs::perms::owner_write) != fs::perms::none)
      << "the read-only bit comes back";

  // An entry that cannot be opened (a pipe nobody reads) fails the run, even when a later
  // folder succeeds, in both modes.
  ASSERT_EQ(::mkfifo((Dir / "f1.txt").c_str(), 0666), 0);
  WriteFile(Dir / "sub" / "f2.txt", "Z");
  auto b = Make("action.files.touch", {{"FileSpec", S(Dir / "f*.txt")}, {"Recurse", "True"}});
  EXPECT_FALSE(Run(b));
  EXPECT_TRUE(Logged("Error touching file: " + S(Dir / "f1.txt"), TStatusTag::Error)) << Dump();
  // The one file is sub/f2.txt. The count covers the whole run, including files handled after the
  // failure, and a.txt and ro.txt do not match f*.txt.
  EXPECT_TRUE(Logged("Processed 1 file(s) before error occurred", TStatusTag::Error)) << Dump();
}

TEST_F(KWFileInfoTest, FileExistsModesAndTheirLevels) {
  WriteFile(Dir / "a.txt", "A");
  WriteFile(Dir / "b.txt", "B");
  AddVar("FOUND");
  struct Case {
    std::string pattern;
    const char* mode;
    bool ok;
    std::string line;
    TStatusTag tag;
    // What the variable must hold after the run; it tells whether something was found and not
    // whether the action succeeded.
    const char* found;
  };
  // The mode decides how a finding is tagged. A match is Success under feFailIfMissing, Error
  // under feFailIfExists and Information under feIgnore; a missing file is Error under the first
  // and Success under the second.
  const Case cases[] = {
      {S(Dir), "feFailIfMissing", true, "Found directory \"" + S(Dir) + "\"", TStatusTag::Success, "True"},
      {S(Dir / "a.txt"), "feFailIfExists", false, "Found file \"" + S(Dir / "a.txt") + "\"", TStatusTag::Error, "True"},
      {S(Dir / "*.txt"), "feIgnore", true, "Found a match (b.txt) for the File Pattern (" + S(Dir / "*.txt") + ")",
       TStatusTag::Information, "True"},
      {S(Dir / "*.doc"), "feFailIfMissing", false, "No match found for File Pattern (" + S(Dir / "*.doc") + ")",
       TStatusTag::Error, "False"},
      {S(Dir / "*.doc"), "feFailIfExists", true, "No match found for File Pattern (" + S(Dir / "*.doc") + ")",
       TStatusTag::Success, "False"},
  };
  for (const auto& c : cases) {
    auto a = Make("action.file.exists", {{"FileOrDirectory", c.pattern}, {"ExistsMode", c.mode}, {"Variable", "FOUND"}});
    EXPECT_EQ(Run(a), c.ok) << c.pattern << " " << c.mode;
    if (std::string(c.line).find("Found a match") != std::string::npos) {
      // The name is the last one the search returned, whichever order the folder has.
      EXPECT_TRUE(LoggedContaining("Found a match (")) << Dump();
    } else {
      EXPECT_TRUE(Logged(c.line, c.tag)) << Dump();
    }
    EXPECT_EQ(Var("FOUND"), c.found) << c.pattern;
  }
  // Setting the boolean FailIfExists is carried over into ExistsMode, which can be read back
  // without running the action.
  auto legacy = Make("action.file.exists", {{"FailIfExists", "True"}});
  EXPECT_EQ(GetPropAsString(*legacy, "ExistsMode"), "feFailIfExists");
}

TEST_F(KWFileInfoTest, FileSizeFormatsAndSumsATree) {
  struct Case {
    int64_t size;
    const char* text;
  };
  // 1536 / 1024 gives 1.5 KB, and 5347738 / 1048576 gives 5.1 MB; gigabytes show two decimals. The
  // last size is 4294967396, which would turn into 100 if it were cut to 32 bits.
  for (const Case& c : {Case{1023, "1023 bytes"}, Case{1536, "1.5 KB"}, Case{5 * 1048576 + 104858, "5.1 MB"},
                        Case{5LL << 30, "5.00 GB"}, Case{(4LL << 30) + 100, "4.00 GB"}}) {
    const auto file = Dir / "sized.bin";
    { std::ofstream(file, std::ios::binary | std::ios::trunc); }
    fs::resize_file(file, static_cast<uintmax_t>(c.size)); // sparse
    AddVar("TEXT");
    AddVar("BYTES");
    auto a = Make("action.file.getsize", {{"FileName", S(file)}, {"FormattedSizeVariable", "TEXT"},
                                          {"ValueInBytesVariable", "BYTES"}});
    ASSERT_TRUE(Run(a)) << Dump();
    EXPECT_EQ(Var("TEXT"), c.text) << c.size;
    EXPECT_EQ(Var("BYTES"), std::to_string(c.size));
    fs::remove(file);
  }
  const auto tree = Dir / "tree";
  // The sizes 10, 200 and 3000 use different digits, so a wrong sum tells which level was missed:
  // 210 would mean that s/t was not entered.
  WriteFile(tree / "a", std::string(10, 'a'));
  WriteFile(tree / "s" / "b", std::string(200, 'b'));
  WriteFile(tree / "s" / "t" / "c", std::string(3000, 'c'));
  WriteFile(Dir / "outside" / "big", std::string(50000, 'x'));
  // Both links lead to the file of 50000 bytes outside the tree. Following either one would push
  // the sum far above 3210.
  fs::create_directory_symlink(Dir / "outside", tree / "s" / "link");
  fs::create_symlink(Dir / "outside" / "big", tree / "filelink");
  AddVar("BYTES");
  auto t = Make("action.file.getsize", {{"FileName", S(tree) + "/"}, {"ValueInBytesVariable", "BYTES"}});
  ASSERT_TRUE(Run(t)) << Dump();
  // With -type f, find does not count links or follow them, so it measures the same thing as the
  // action.
  const std::string find = Shell("find '" + S(tree) + "' -type f -printf '%s\\n' | awk '{s+=$1} END {print s}'");
  EXPECT_EQ(Var("BYTES"), find);
  // Checks the reference itself, so an empty or wrong answer from the shell cannot pass unnoticed.
  EXPECT_EQ(find, "3210");
  EXPECT_TRUE(Logged("Total Files : 3", TStatusTag::Information)) << Dump();
}

TEST_F(KWFileInfoTest, DriveCIsTheRootFolder) {
  AddVar("FREE");
  // The letter may be followed by a colon.
  AddVar("DRIVE", "C:");
  auto a = Make("action.disk.getfreespace", {{"KWVariable", "FREE"}, {"DriveVariable", "DRIVE"},
                                             {"DriveFromVariable", "True"}});
  ASSERT_TRUE(Run(a)) << Dump();
  const int64_t ours = std::stoll(Var("FREE"));
  // -B1 asks for bytes and tail drops the heading. The avail column is the space open to ordinary
  // users, which can be less than all free blocks.
  const int64_t df = std::stoll(Shell("df -B1 --output=avail / | tail -1"));
  // Both read the same counter; other builds on the machine may change it between the reads.
  EXPECT_LT(std::llabs(ours - df), 64LL << 20) << ours << " " << df;
  // Two letters are refused by their length, with a message of their own, while the single letter
  // Q gets as far as the query and fails there with -1.
  NS->GetVariable("DRIVE")->SetAsString("DD");
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("Drive letter must be a single character: DD", TStatusTag::Error));
  NS->GetVariable("DRIVE")->SetAsString("Q");
  EXPECT_FALSE(Run(a)) << "an unmapped letter has no free space";
  EXPECT_TRUE(Logged("Error getting drive info : -1", TStatusTag::Error)) << Dump();
}

TEST_F(KWFileInfoTest, RandomNumbersStayInTheirRange) {
  AddVar("N");
  struct Case {
    const char* lower;
    const char* upper;
    const char* only;
  };
  // The upper bound is not part of the range, so 5 to 6 can only give 5. Equal bounds are allowed
  // and give that number.
  for (const Case& c : {Case{"5", "5", "5"}, Case{"5", "6", "5"}}) {
    auto a = Make("action.randomnumber.generate", {{"Variable", "N"}, {"LowerRange", c.lower}, {"Range", c.upper}});
    for (int i = 0; i < 20; ++i) {
      ASSERT_TRUE(Run(a));
      EXPECT_EQ(Var("N"), c.only);
    }
  }
  // A span wider than 32 bits still lands inside it.
  auto wide = Make("action.randomnumber.generate",
                   {{"Variable", "N"}, {"LowerRange", "-2147483647"}, {"Range", "2147483647"}});
  // The span is 4294967294, more than a signed 32-bit integer can hold, so computing it in that
  // type would overflow.
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(Run(wide));
    const int64_t n = std::stoll(Var("N"));
    EXPECT_GE(n, -2147483647LL);
    EXPECT_LT(n, 2147483647LL);
  }
  // A known value goes in first, to show that a refused range leaves the variable untouched.
  NS->GetVariable("N")->SetAsString("kept");
  auto bad = Make("action.randomnumber.generate", {{"Variable", "N"}, {"LowerRange", "6"}, {"Range", "5"}});
  EXPECT_FALSE(Run(bad));
  EXPECT_TRUE(Logged("Lower range cannot be greater than Upper range", TStatusTag::Error));
  EXPECT_EQ(Var("N"), "kept");
}

TEST_F(KWFileInfoTest, SortOrders) {
  AddVar("OUT");
  struct Case {
    const char* type;
    bool ascending;
    const char* text;
    const char* sorted;
  };
  // In the case-sensitive order A comes before a, and a10 before a2, since the character 1 is less
  // than 2. The natural order compares the digits as numbers, so 2 comes before 10. The input has
  // plain line feeds, while the result is joined with CR LF and has none at the end.
  for (const Case& c : {Case{"stASCIICaseSensitive", true, "a10\na2\nA1", "A1\r\na10\r\na2"},
                        Case{"stNatural", true, "a10\na2\na1", "a1\r\na2\r\na10"},
                        Case{"stNatural", false, "a10\na2\na1", "a10\r\na2\r\na1"},
                        Case{"stASCII", true, "b\nA\nc", "A\r\nb\r\nc"}}) {
    auto a = Make("action.textlist.sort", {{"OutVariable", "OUT"}, {"SortType", c.type},
                                           {"Ascending", c.ascending ? "True" : "False"}, {"SourceText", c.text}});
    ASSERT_TRUE(Run(a)) << Dump();
    EXPECT_EQ(Var("OUT"), c.sorted) << c.type;
  }
  // The line break at the end of the file does not count as a fourth, empty line.
  WriteFile(Dir / "list.txt", "3\n1\n2\n");
  auto f = Make("action.textlist.sort", {{"OutVariable", "OUT"}, {"UseFile", "True"}, {"FileName", S(Dir / "list.txt")},
                                         {"SortType", "stRandom"}});
  ASSERT_TRUE(Run(f)) << Dump();
  auto lines = Var("OUT");
  // The order is random, so only the length can be checked: three digits and two CR LF pairs make
  // 7 characters.
  EXPECT_EQ(lines.size(), std::string("1\r\n2\r\n3").size());
  EXPECT_TRUE(Logged("Loaded text from " + S(Dir / "list.txt") + ", 3 lines found", TStatusTag::Information));
  EXPECT_TRUE(Logged("Text sorted randomly", TStatusTag::Success));
  // Neither a text nor a file is given, and the error has to name the missing field.
  auto empty = Make("action.textlist.sort", {{"OutVariable", "OUT"}});
  EXPECT_FALSE(Run(empty));
  EXPECT_TRUE(LoggedContaining("Source Text")) << Dump();
}

} // namespace

namespace {

// Only descriptions are built and no action runs, so the paths need not exist.
TEST_F(KWFileInfoTest, DescriptionsShowTheStoredValues) {
  struct Case {
    const char* stored;
    std::vector<std::pair<const char*, std::string>> props;
    std::string text;
  };
  const std::string longDir = "/a/very/long/folder/name/that/goes/on/and/on/";
  // Attributes that are not set are left out of the text. Cases with few properties also fix the
  // defaults: drive C:, a range of 0 to 100 and natural order. In the concat case the two long
  // source paths shrink to their file names, while the short /c.txt is shown whole.
  const Case cases[] = {
      {"action.file.setattributes", {{"FileSpec", "/x/*.txt"}, {"ReadOnly", "asClear"}, {"Archive", "asSet"}},
       "Set File Attributes [/x/*.txt - ReadOnly:Clear Archive:Set]"},
      {"action.files.touch", {{"FileSpec", "/x/*"}}, "Touch File(s) [/x/*]"},
      {"action.file.exists", {{"FileOrDirectory", "/x"}, {"ExistsMode", "feFailIfExists"}}, "Fail If [ /x ] Exists"},
      {"action.file.exists", {{"FileSet", "SRC"}, {"UseFileSpec", "False"}}, "Check If Any File in [ SRC ] Exists"},
      {"action.file.getsize", {{"FileSetName", "SRC"}, {"UseFileSet", "True"}}, "Get File Size [FileSet: SRC]"},
      {"action.disk.getfreespace", {{"DriveVariable", "D"}, {"DriveFromVariable", "True"}},
       "Get Disk Free Space [ Drive %D% ]"},
      {"action.disk.getfreespace", {}, "Get Disk Free Space [ Drive C: ]"},
      {"action.randomnumber.generate", {{"Variable", "N"}}, "Generate Random Number [ 0 to 100 -> N ]"},
      {"action.textlist.sort", {{"OutVariable", "OUT"}, {"Ascending", "False"}},
       "Sort text list in descending natural order, output to %OUT%"},
      {"action.directory.delete", {{"FileOrDirectory", "/x"}, {"DeleteTree", "True"}}, "Delete Tree [ /x ]"},
      {"action.directory.rename", {{"SourceDirectory", "/x"}, {"NewDirName", "y"}}, "Rename [ /x ] to [ y ]"},
      {"action.xcopy", {{"Source", "/s"}, {"Destination", "/d"}, {"XCopyMode", "mdDirStructure"}},
       "XCopy [ Create dir structure of /s in /d ]"},
      {"action.robocopy.move", {{"SourceDir", "/s"}, {"DestDir", "/d"}}, "Robocopy Move [ Move /s to /d ]"},
      {"action.mutex", {{"Mode", "mmGlobalMutex"}, {"MutexName", "m"}}, "Acquire Mutex [ m ]"},
      {"action.files.concat",
       {{"SourceFile1", longDir + "a.txt"}, {"SourceFile2", longDir + "b.txt"}, {"DestinationFile", "/c.txt"}},
       "Concatenate Files [a.txt + b.txt > /c.txt]"},
      {"action.fileset.copymove", {{"FileSetName", "SRC"}, {"Move", "True"}}, "FileSet Move [ SRC ]"},
  };
  for (const auto& c : cases) {
    auto a = Make(c.stored, {});
    // Make takes an initializer list, which cannot be built from a vector, so the properties are
    // set one by one afterwards.
    for (const auto& [name, value] : c.props) SetPropAsString(*a, name, value);
    EXPECT_EQ(a->GetFormattedDescription(), c.text) << c.stored;
  }
}

} // namespace
