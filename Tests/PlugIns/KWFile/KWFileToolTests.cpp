// XCopy and the Robocopy actions run against the shared fake tool, installed in a system folder
// of the test's (KW_SYSTEM_DIR): what the tool receives is what the action built.
#include "KWFileFixture.h"

#include <cstdlib>

#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "Support/FakeTool.h"

using Orvel::Testing::TFakeTool;

namespace {

// Runs the XCopy and Robocopy actions against a fake tool and compares the arguments it received
// with the expected list. SetUp points KW_SYSTEM_DIR at a folder below the test's own, and a test
// places a TFakeTool there under the real tool's file name before it runs an action. The fake
// records arguments and working folder and answers with a chosen exit code, so both the command
// line and the handling of the result can be checked. OnlyCallArgs expects exactly one recorded
// call, so loops that use it call Reset before each run.
class KWFileToolTest : public KWFileTest {
protected:
  void SetUp() override {
    KWFileTest::SetUp();
    // Only the path is chosen here. A test that creates no TFakeTool has no tool in this folder,
    // which the last Robocopy test relies on at its start.
    SystemDir = Dir / "system";
    ::setenv("KW_SYSTEM_DIR", SystemDir.c_str(), 1);
  }
  // The environment belongs to the process, so a variable left set would point later tests at a
  // folder of this one.
  void TearDown() override {
    ::unsetenv("KW_SYSTEM_DIR");
    KWFileTest::TearDown();
  }
  std::vector<std::string> OnlyCallArgs(const TFakeTool& tool) {
    auto calls = tool.Calls();
    EXPECT_EQ(calls.size(), 1u) << Dump();
    // The check above does not stop the test, so an empty list is returned when nothing was
    // recorded; indexing calls[0] would then be undefined.
    return calls.empty() ? std::vector<std::string>{} : calls[0].Args;
  }
  fs::path SystemDir;
};

TEST(KWFakeTool, RecordsEachArgumentAsItArrivesAndAnswersAsTold) {
  // This test has no fixture to give it a folder. The process id keeps runs at the same time
  // apart, and the folder is removed first in case an earlier process with the same id left one
  // behind.
  const fs::path dir = fs::temp_directory_path() / ("kwfake-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  TFakeTool tool(dir, "tool.exe");
  tool.SetOutput("line one\nline two\n");
  tool.SetExitCode(3);
  // The shell passes three arguments: a, "b c" with its blank, and an empty one, which a careless
  // recorder would split or lose. The cd gives the call a known working folder to check.
  std::string command = "cd / && " + tool.Path() + " a \"b c\" '' > " + (dir / "out").string();
  // std::system returns a wait status and not the exit code itself, so the code has to be taken
  // out of it with WEXITSTATUS.
  EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 3);
  EXPECT_EQ(ReadFile(dir / "out"), "line one\nline two\n");
  auto calls = tool.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Args, (std::vector<std::string>{"a", "b c", ""}));
  EXPECT_EQ(calls[0].Cwd, "/");
  tool.Reset();
  EXPECT_TRUE(tool.Calls().empty());
  fs::remove_all(dir);
}

TEST_F(KWFileToolTest, XCopyPassesItsSwitchesInOrderAndRemovesTheExcludeList) {
  TFakeTool tool(SystemDir, "xcopy.exe");
  // Has the fake keep a copy of the file named behind this prefix while it runs. The action
  // deletes the list when the tool exits, so afterwards its text can only be read from the copy.
  tool.CopyArgumentFiles("/EXCLUDE:");
  const auto src = Dir / "src";
  WriteFile(src / "a.txt", "A");
  auto a = Make("action.xcopy", {{"Source", S(src)}, {"Destination", S(Dir / "out")}, {"XCopyMode", "mdRecursive"},
                                 {"XCopyLogMode", "logVerbose"}, {"CopyAttributes", "True"}});
  FindPropInfo(*a, "ExcludeFiles")->GetStrings(*a)->SetText("skip.me\n");
  ASSERT_TRUE(Run(a)) << Dump();
  auto args = OnlyCallArgs(tool);
  ASSERT_EQ(args.size(), 8u);
  // The list has a generated name, so it is cut out of the received argument and put back into the
  // expected ones. The size check above makes index 4 valid.
  const std::string list = args[4].substr(std::string("/EXCLUDE:").size());
  // The order matters as well as the content. The destination was given without a trailing
  // delimiter and arrives with one.
  EXPECT_EQ(args, (std::vector<std::string>{S(src), S(Dir / "out") + "/", "/Y", "/I", "/EXCLUDE:" + list, "/F", "/S",
                                            "/K"}));
  // The working folder is Dir, the one that contains src, and not src itself.
  EXPECT_EQ(tool.Calls()[0].Cwd, S(Dir)) << "the tool runs in the source's folder";
  // Arguments are counted from 1 here, so 5 is args[4]. The line break set as \n is written to the
  // list as \r\n.
  EXPECT_EQ(tool.ArgumentFile(5), "skip.me\r\n");
  EXPECT_FALSE(fs::exists(list)) << "the exclude list goes once the tool has exited";
  EXPECT_TRUE(LoggedContaining("Using command line: xcopy \"" + S(src) + "\"")) << Dump();

  // A failing exit code fails the action.
  tool.Reset();
  tool.SetExitCode(1);
  EXPECT_FALSE(Run(a));
}

TEST_F(KWFileToolTest, XCopyKeepsAnExcludeListInABlankFolderOneArgument) {
  TFakeTool tool(SystemDir, "xcopy.exe");
  tool.CopyArgumentFiles("/EXCLUDE:");
  const fs::path temp = Dir / "my temp";
  fs::create_directories(temp);
  const char* old = std::getenv("TMPDIR");
  // Copied because the pointer from getenv may no longer be valid once setenv has changed the
  // variable; below, old only tells whether there was a value.
  const std::string saved = old ? old : "";
  ::setenv("TMPDIR", temp.c_str(), 1);
  WriteFile(Dir / "a.txt", "A");
  auto a = Make("action.xcopy", {{"Source", S(Dir / "a.txt")}, {"Destination", S(Dir / "out")}});
  FindPropInfo(*a, "ExcludeFiles")->GetStrings(*a)->SetText("caf\xc3\xa9.txt\n");
  // Kept in a variable so that TMPDIR is restored before an assertion can leave the test.
  const bool ok = Run(a);
  if (old) ::setenv("TMPDIR", saved.c_str(), 1);
  else ::unsetenv("TMPDIR");
  ASSERT_TRUE(ok) << Dump();
  auto args = OnlyCallArgs(tool);
  ASSERT_EQ(args.size(), 5u);
  // Only the start is compared, since the rest of the name is generated. The blank in "my temp"
  // must not split the argument, which the count of five confirms.
  EXPECT_EQ(args[4].rfind("/EXCLUDE:" + S(temp) + "/xcp", 0), 0u) << args[4];
  EXPECT_EQ(tool.ArgumentFile(5), "caf?.txt\r\n") << "7-bit ASCII, one ? per character";
}

TEST_F(KWFileToolTest, XCopySwitchesFollowTheirProperties) {
  TFakeTool tool(SystemDir, "xcopy.exe");
  const std::string src = S(Dir / "a.txt"), dst = S(Dir / "out");
  WriteFile(src, "A");
  struct Case {
    std::vector<std::pair<const char*, std::string>> props;
    std::vector<std::string> tail; // after source, destination, "/Y", "/I"
  };
  // Some switches depend on two properties. TurnOffArchiveBit alone adds nothing, but turns /A
  // into /M when OnlyArchiveFiles is set. CopyEmptyDirectories adds /E with mdDirStructure, but
  // not in the default mode or with mdTest. The date is written month-day-year without leading
  // zeros, so 7 March 2014 becomes 3-7-2014. In the last row the order is the action's own:
  // CopyOwnershipAndACL is set early, yet its /O comes last.
  const Case cases[] = {
      {{}, {}},
      {{{"OnlyArchiveFiles", "True"}, {"TurnOffArchiveBit", "True"}}, {"/M"}},
      {{{"OnlyArchiveFiles", "True"}}, {"/A"}},
      {{{"TurnOffArchiveBit", "True"}}, {}},
      {{{"CopyEmptyDirectories", "True"}}, {}},
      {{{"CopyEmptyDirectories", "True"}, {"XCopyMode", "mdTest"}}, {"/L"}},
      {{{"CopyEmptyDirectories", "True"}, {"XCopyMode", "mdDirStructure"}}, {"/T", "/E"}},
      {{{"CopyNewerFiles", "True"}, {"CopyFilesChnagedAfter", "True"}, {"ChangedAfterDate", std::to_string(EncodeDate(2014, 3, 7))}},
       {"/D", "/D:3-7-2014"}},
      {{{"XCopyLogMode", "logQuiet"}, {"CopyOwnershipAndACL", "True"}, {"CopyUsingShortNames", "True"},
        {"CopyFileAuditSettings", "True"}, {"CopyEncryptedIfNotSupportedInDest", "True"}},
       {"/Q", "/N", "/X", "/G", "/O"}},
  };
  for (const auto& c : cases) {
    tool.Reset();
    // A new action for each row keeps the properties of one case out of the next. The destination
    // already ends in a delimiter, and must not get a second one.
    auto a = Make("action.xcopy", {{"Source", src}, {"Destination", dst + "/"}});
    for (const auto& [name, value] : c.props) SetPropAsString(*a, name, value);
    ASSERT_TRUE(Run(a)) << Dump();
    std::vector<std::string> expected = {src, dst + "/", "/Y", "/I"};
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(OnlyCallArgs(tool), expected) << GetPropAsString(*a, "XCopyMode");
  }
}

TEST_F(KWFileToolTest, XCopyExcludeLinesThatExpandToNothingMakeNoList) {
  TFakeTool tool(SystemDir, "xcopy.exe");
  NS->AddVariable("NOTHING", "", btString, "", "", false, false, false, "", "");
  WriteFile(Dir / "a.txt", "A");
  auto a = Make("action.xcopy", {{"Source", S(Dir / "a.txt")}, {"Destination", S(Dir / "out")}});
  // The first line expands to an empty string and the second is empty from the start. Neither
  // counts as an entry, so just source, destination, /Y and /I remain.
  FindPropInfo(*a, "ExcludeFiles")->GetStrings(*a)->SetText("%NOTHING%\n\n");
  ASSERT_TRUE(Run(a)) << Dump();
  EXPECT_EQ(OnlyCallArgs(tool).size(), 4u);
}

// Robocopy takes Windows paths as they are; only the delimiter rule and the quoting apply.
TEST_F(KWFileToolTest, RobocopyMirrorBuildsFoldersMasksAndRetries) {
  TFakeTool tool(SystemDir, "robocopy.exe");
  // Robocopy uses 2 to say that the destination held extra files, so a non-zero code has to count
  // as success here.
  tool.SetExitCode(2);
  auto a = Make("action.robocopy.mirror", {{"SourceDir", "C:\\My Src\\"}, {"DestDir", "D:\\Out\\"}});
  FindPropInfo(*a, "IncludeFiles")->GetStrings(*a)->SetText("*.txt\nmy file.doc\n");
  ASSERT_TRUE(Run(a)) << Dump();
  // The source contains a blank and is quoted, and under the Windows argument rules a backslash
  // before the closing quote would escape that quote. The source arrives without its trailing
  // backslash, while the unquoted destination keeps its own.
  EXPECT_EQ(OnlyCallArgs(tool), (std::vector<std::string>{"C:\\My Src", "D:\\Out\\", "*.txt", "my file.doc", "/NP",
                                                          "/R:10", "/W:30", "/MIR"}));
  EXPECT_TRUE(Logged("Done - Extra files", TStatusTag::Success)) << Dump();
  EXPECT_TRUE(LoggedContaining("Calling Robocopy with command line: \"C:\\My Src\" D:\\Out\\ *.txt \"my file.doc\" "))
      << Dump();
}

TEST_F(KWFileToolTest, RobocopyExitCodesBelowFourSucceed) {
  TFakeTool tool(SystemDir, "robocopy.exe");
  struct Case {
    int code;
    bool ok;
    const char* line; // nullptr: nothing is said
  };
  // The exit code is a sum of flags, and a line is logged only for the single values. 3 is 1 + 2
  // and succeeds in silence; 5 is 4 + 1 and fails in silence. From 4 upwards each code listed
  // fails.
  for (const Case& c : {Case{0, true, "Done - No changes"}, Case{1, true, "Done - Copy successful"},
                        Case{3, true, nullptr}, Case{4, false, "Done - Mismatches"}, Case{5, false, nullptr},
                        Case{8, false, "Done - Failed Copies"}, Case{16, false, "Done - Fatal Error"}}) {
    tool.SetExitCode(c.code);
    auto a = Make("action.robocopy.copy", {{"SourceDir", "/src"}, {"DestDir", "/dst"}});
    EXPECT_EQ(Run(a), c.ok) << c.code;
    // All six texts are tried for each code, so a wrong extra line fails as well as a missing one.
    // Lines of an earlier case must therefore not linger in the log. A null line is tested first,
    // as a std::string must not be built from it.
    for (const char* text : {"Done - No changes", "Done - Copy successful", "Done - Extra files", "Done - Mismatches",
                             "Done - Failed Copies", "Done - Fatal Error"})
      EXPECT_EQ(LoggedContaining(text), c.line && std::string(c.line) == text) << c.code << " " << text;
  }
}

TEST_F(KWFileToolTest, RobocopyLeafSwitches) {
  TFakeTool tool(SystemDir, "robocopy.exe");
  struct Case {
    const char* stored;
    std::vector<std::pair<const char*, std::string>> props;
    std::vector<std::string> tail; // after /src, /dst, /NP, /R:10, /W:30
  };
  // Properties can cancel or alter each other. IncludeEmptyDirs has no effect once IncludeSubDirs
  // is off, and an empty CopyFlags still gives a bare /COPY:. Each attribute gets a switch of its
  // own. PreserveSourceDirTree turns /MOVE into /MOV. ExcludeSmallFiles without a size adds
  // nothing. The size 4000000000 is above 2147483647, so it would come out wrong from a signed
  // 32-bit number. The date is written as year, month and day, 20140307.
  const Case cases[] = {
      {"action.robocopy.copy", {}, {"/S", "/COPY:DAT"}},
      {"action.robocopy.copy",
       {{"CopyFlags", "[cfData,cfAttrib,cfTimestamps,cfSecurity,cfOwnership,cfAuditing]"}, {"IncludeSubDirs", "False"},
        {"IncludeEmptyDirs", "True"}},
       {"/COPY:DATSOU"}},
      {"action.robocopy.copy",
       {{"CopyFlags", "[]"}, {"SetAttribInCopiedFiles", "[aReadOnly,aHidden]"}, {"FATFileTimes", "True"},
        {"RestartableMode", "True"}},
       {"/S", "/COPY:", "/A+:R", "/A+:H", "/FFT", "/Z"}},
      {"action.robocopy.move", {{"ExcludeOldFiles", "True"}, {"MaxAgeDate", std::to_string(EncodeDate(2014, 3, 7))}}, {"/MAXAGE:20140307", "/MOVE"}},
      {"action.robocopy.move", {{"PreserveSourceDirTree", "True"}, {"ExcludeFilesAttrib", "[aSystem,aEncrypted]"}},
       {"/XA:S", "/XA:E", "/MOV"}},
      {"action.robocopy.mirror",
       {{"ExcludeLargeFiles", "True"}, {"MaxFileSizeBytes", "4000000000"}, {"ExcludeSmallFiles", "True"},
        {"DelayToFreeUpBandwidth", "5"}, {"LogFile", "/my log"}, {"AppendToLogFile", "True"}},
       {"/LOG+:/my log", "/TEE", "/MAX:4000000000", "/IPG:5", "/MIR"}},
  };
  for (const auto& c : cases) {
    tool.Reset();
    auto a = Make(c.stored, {{"SourceDir", "/src"}, {"DestDir", "/dst"}});
    for (const auto& [name, value] : c.props) SetPropAsString(*a, name, value);
    ASSERT_TRUE(Run(a)) << Dump();
    std::vector<std::string> expected = {"/src", "/dst", "/NP", "/R:10", "/W:30"};
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(OnlyCallArgs(tool), expected) << c.stored;
  }

  // Excluded folders lose their trailing delimiter; files and folders with a blank are quoted.
  tool.Reset();
  auto m = Make("action.robocopy.mirror", {{"SourceDir", "/src"}, {"DestDir", "/dst"}});
  FindPropInfo(*m, "ExcludeDirs")->GetStrings(*m)->SetText("C:\\Temp\\\n/my dir/\n");
  FindPropInfo(*m, "ExcludeFiles")->GetStrings(*m)->SetText("a b.txt\n");
  ASSERT_TRUE(Run(m)) << Dump();
  EXPECT_EQ(OnlyCallArgs(tool), (std::vector<std::string>{"/src", "/dst", "/NP", "/R:10", "/W:30", "/XF", "a b.txt",
                                                          "/XD", "C:\\Temp", "/my dir", "/MIR"}));
}

TEST_F(KWFileToolTest, RobocopyWithoutAToolOrJobsSaysSo) {
  // Created before any fake tool exists, so that validation has a missing tool to report besides
  // the two missing folders.
  auto a = Make("action.robocopy.copy", {});
  auto error = std::make_shared<TKWActionValidationError>("", "", "", "", -1);
  EXPECT_FALSE(a->Validate(error));
  std::vector<std::string> lines;
  for (int i = 0; i < error->GetErrors().Count(); ++i) lines.push_back(error->GetErrors()[i]);
  // The whole list is compared, so the order of the three messages counts too; each is a field
  // name, an equals sign and the text.
  EXPECT_EQ(lines, (std::vector<std::string>{"Robocopy Options=The Robocopy.exe file path has not been specified",
                                             "Source Directory=The source directory must be specified",
                                             "Destination Directory=The destination directory must be specified"}));

  TFakeTool tool(SystemDir, "robocopy.exe");
  auto job = Make("action.robocopy.job.execute", {{"SourceDir", "/src"}, {"DestDir", "/dst"}});
  EXPECT_FALSE(Run(job));
  EXPECT_TRUE(Logged("Error : No Robocopy jobs have been specified. To run Robocopy without jobs, use the "
                     "\"Robocopy\" action.",
                     TStatusTag::Error))
      << Dump();
  // The action gave up before starting the tool, so the next run is the only call on record and
  // OnlyCallArgs can be used without a Reset.
  EXPECT_TRUE(tool.Calls().empty());
  FindPropInfo(*job, "JobFiles")->GetStrings(*job)->SetText("/jobs/a.rcj\n/my jobs/b.rcj\n");
  ASSERT_TRUE(Run(job)) << Dump();
  EXPECT_EQ(OnlyCallArgs(tool), (std::vector<std::string>{"/src", "/dst", "/NP", "/R:10", "/W:30", "/JOB:/jobs/a.rcj",
                                                          "/JOB:/my jobs/b.rcj"}));
}

} // namespace
