// The managed compiler base and the C#, VB.NET and J# compilers. The shared fake program stands in
// for csc.exe, vbc.exe and vjc.exe in a test framework folder; it keeps a copy of the response
// file it was handed, so each case reads the lines the action wrote.
#include "DotNetTestSupport.h"

#include <algorithm>
#include <functional>
#include <thread>

#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Core/Utils/Orvel.Core.Platform.NamedMutex.h"
#include "Packages/KWDotNetFrameWork/KWCSharpCompilerAction.h"
#include "Packages/KWDotNetFrameWork/KWJSharpDotNetCompilerAction.h"
#include "Packages/KWDotNetFrameWork/KWVBDotNetCompilerAction.h"
#include "Support/FakeTool.h"

using Orvel::Testing::TFakeTool;

namespace {

using TLines = std::vector<std::string>;

// Runs the compiler actions against a fake tool and checks what reached it and what was logged.
// Compiler installs the fake under a given name and returns an action with just enough set to run;
// after Run, the fake's recorded calls and its copy of the response file are compared with the
// expected text. Only CRLF ends a line here, so a bare line feed stays inside a line and shows up
// as a mismatch. The copy matters because the action deletes the file when the run ends. Other
// tests cover validation, the lock held during a run and the registered names.
TLines SplitCRLF(const std::string& text) {
  TLines lines;
  size_t start = 0;
  for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2) lines.push_back(text.substr(start, at - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

class CompilerTest : public DotNetTest {
protected:
  void SetUp() override {
    DotNetTest::SetUp();
    Fw = Folder("fw");
    // The fake tools are put in this folder, so the framework entry has to lead to it for an
    // action to find them.
    Frameworks->Add("v4.0", Fw);
    // The path ends with a slash: tests append file names straight to it, and the working
    // directory is compared after adding one.
    Project = Folder("project");
  }
  // The tool name is not derived from T, so the caller has to pair them correctly. Each call
  // replaces Tool, and the calls read afterwards are those of the latest fake only.
  template <class T>
  std::shared_ptr<T> Compiler(const char* tool) {
    Tool = std::make_unique<TFakeTool>(Fw, tool);
    // Arguments that start with @ name a file, and the fake copies it while it runs. After the run
    // the original is gone.
    Tool->CopyArgumentFiles("@");
    auto a = MakeObject<T>();
    a->SetParent(Root);
    a->FProjectDir = Project;
    // The same name serves the VB.NET and J# actions too, as the fake compiles nothing and never
    // looks at the extension.
    a->FFiles = "a.cs";
    return a;
  }
  // The lines of the response file of the last call (its argument is the last one).
  TLines ResponseLines() {
    auto calls = Tool->Calls();
    EXPECT_FALSE(calls.empty()) << Dump();
    // EXPECT does not stop the test, and RawResponse takes the last call without checking, so an
    // empty list has to end here.
    if (calls.empty()) return {};
    return SplitCRLF(RawResponse());
  }
  // Needs at least one recorded call. Argument files count from 1, so the number of arguments is
  // the index of the last one: with /noconfig, /nostdlib and the response file it is 3. A leading
  // byte order mark is dropped, or it would stick to the first option.
  std::string RawResponse() {
    auto calls = Tool->Calls();
    std::string text = Tool->ArgumentFile(static_cast<int>(calls.back().Args.size()));
    return text.rfind("\xEF\xBB\xBF", 0) == 0 ? text.substr(3) : text;
  }
  // The whole text has to match, so a count of 1 is not mistaken for 10.
  bool HasEvent(const std::string& e) const {
    for (const auto& x : Context->Events())
      if (x == e) return true;
    return false;
  }
  std::string Fw, Project;
  std::unique_ptr<TFakeTool> Tool;
};

TEST_F(CompilerTest, TheCSharpResponseFileHoldsTheOptionsInTheirOrder) {
  // Set changes a fresh action and is given the project folder for absolute paths. In Lines, @/
  // stands for that folder, which is known only at run time.
  struct Case {
    const char* Name;
    std::function<void(TKWCSharpCompilerAction&, const std::string& dir)> Set;
    TLines Lines;
  } cases[] = {
      {"defaults", [](auto&, auto&) {}, {"/checked-", "/warn:4", "/target:library", "/debug:full", "a.cs"}},
      {"debug off", [](auto& a, auto&) { a.FDebug = DebugOff; }, {"/checked-", "/warn:4", "/target:library", "a.cs"}},
      {"base address of an exe",
       [](auto& a, auto&) {
         // An executable drops its base address without failing the run, so these lines differ
         // from the defaults only in the target.
         a.FTarget = Exe;
         a.FBaseAddress = "0x400000";
       },
       {"/checked-", "/warn:4", "/target:exe", "/debug:full", "a.cs"}},
      {"base address of a module",
       [](auto& a, auto&) {
         // A module keeps the address, and its line stands after /debug and before the sources.
         a.FTarget = Module;
         a.FBaseAddress = "0x400000";
       },
       {"/checked-", "/warn:4", "/target:module", "/debug:full", "/baseaddress:0x400000", "a.cs"}},
      {"bare nologo", [](auto& a, auto&) { a.FNoLogo = true; },
       {"/checked-", "/warn:4", "/target:library", "/nologo", "/debug:full", "a.cs"}},
      {"two references",
       [](auto& a, auto& dir) { a.FReferences = "System.dll;" + dir + "my libs/Lib.dll"; },
       {"/checked-", "/warn:4", "/target:library", "/reference:System.dll", "/reference:\"@/my libs/Lib.dll\"",
        "/debug:full", "a.cs"}},
      {"recursion folder without separator",
       [](auto& a, auto&) {
         a.FFiles.clear();
         a.FRecurseDir = "src";
         a.FRecurseFiles = "*.cs";
       },
       {"/checked-", "/warn:4", "/target:library", "/debug:full", "/recurse:src/*.cs"}},
      {"recursion folder with separator",
       [](auto& a, auto&) {
         // The slash is already there and must not be doubled, so the result is the same as in the
         // case before.
         a.FFiles.clear();
         a.FRecurseDir = "src/";
         a.FRecurseFiles = "*.cs";
       },
       {"/checked-", "/warn:4", "/target:library", "/debug:full", "/recurse:src/*.cs"}},
      {"recursion mask alone",
       [](auto& a, auto&) {
         // With no folder the mask stands bare. A slash put before it would make it a path from
         // the root.
         a.FFiles.clear();
         a.FRecurseFiles = "*.cs";
       },
       {"/checked-", "/warn:4", "/target:library", "/debug:full", "/recurse:*.cs"}},
      {"recursion folder with a blank quoted before the mask",
       [](auto& a, auto&) {
         // Only the folder is quoted; the slash and the mask follow outside the quotes.
         a.FFiles.clear();
         a.FRecurseDir = "my src";
         a.FRecurseFiles = "*.cs";
       },
       {"/checked-", "/warn:4", "/target:library", "/debug:full", "/recurse:\"my src\"/*.cs"}},
      {"resources under a root namespace",
       [](auto& a, auto& dir) {
         // A path below the project folder gets an identifier made from the root namespace and its
         // relative path, with slashes as dots: Images/Logo.png becomes root.Images.Logo.png. An
         // identifier given by hand, App.Icon, is used without the root, and Strings.resources
         // gets none. The blank after the first comma is trimmed.
         a.FRootNameSpace = "root";
         a.FResources = dir + "Images/Logo.png, Strings.resources,Icons/App.ico=App.Icon";
       },
       {"/checked-", "/warn:4", "/target:library", "/debug:full", "/resource:@/Images/Logo.png,root.Images.Logo.png",
        "/resource:Strings.resources", "/resource:Icons/App.ico,App.Icon", "a.cs"}},
      {"resources without a root namespace",
       [](auto& a, auto&) { a.FResources = "Images/Logo.png"; },
       {"/checked-", "/warn:4", "/target:library", "/debug:full", "/resource:Images/Logo.png", "a.cs"}},
      {"link resources keep an empty entry",
       [](auto& a, auto&) { a.FLinkResources = "my file.txt,,b.txt=B"; },
       {"/checked-", "/warn:4", "/target:library", "/debug:full", "/linkresource:\"my file.txt\"", "/linkresource:",
        "/linkresource:b.txt,B", "a.cs"}},
      {"incremental drops the documentation file",
       [](auto& a, auto&) {
         // The incremental switch wins over the documentation file: FDocFile is set, but no /doc
         // line is expected.
         a.FIncremental = true;
         a.FDocFile = "doc.xml";
         a.FChecked = true;
       },
       {"/checked+", "/incremental+", "/warn:4", "/target:library", "/debug:full", "a.cs"}},
      {"documentation, library folders with a blank, a source with a blank",
       [](auto& a, auto&) {
         // The /lib line is quoted as a whole, while /reference and /recurse quote only the path.
         // Sources are parted by semicolons, one line each, and quoted when they hold a blank.
         a.FDocFile = "doc.xml";
         a.FLibLocations = "/opt/my libs";
         a.FWarningLevel = WarnLevel1;
         a.FFileAlign = fa4096;
         a.FFiles = "a.cs;sub dir/b.cs";
       },
       {"/filealign:4096", "/doc:doc.xml", "/checked-", "/warn:1", "\"/lib:/opt/my libs\"", "/target:library",
        "/debug:full", "a.cs", "\"sub dir/b.cs\""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new action for each case, so no option of an earlier case carries over.
    auto a = Compiler<TKWCSharpCompilerAction>("csc.exe");
    c.Set(*a, Project);
    ASSERT_TRUE(Run(a)) << Dump();
    TLines expected;
    for (std::string line : c.Lines) {
      // Only the first @/ is replaced, which is enough as no expected line has more than one.
      if (const auto at = line.find("@/"); at != std::string::npos) line.replace(at, 2, Project);
      expected.push_back(line);
    }
    // Comparing the whole list pins the order too, and catches an extra line as well as a missing
    // one.
    EXPECT_EQ(ResponseLines(), expected);
  }
}

TEST_F(CompilerTest, TheCommandLineHoldsOnlyTheResponseFileWrittenAsUTF8WithCRLF) {
  auto a = Compiler<TKWCSharpCompilerAction>("csc.exe");
  // The name has letters outside ASCII, so a wrong encoding would show in the raw text below.
  a->FFiles = "Grüße.cs";
  ASSERT_TRUE(Run(a)) << Dump();
  const std::string rsp = a->ResponseFileName();
  EXPECT_EQ(fs::path(rsp).filename(), "kwresp.rsp");
  EXPECT_EQ(fs::path(rsp).parent_path().parent_path(), fs::temp_directory_path()) << "a folder of its own in the temporary folder";
  // The action quotes the path on its command line, but the argument arrives without quotes, as
  // they are taken off when the line is split.
  EXPECT_EQ(a->LastCommandLine(), "@\"" + rsp + "\"");
  auto calls = Tool->Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Args, TLines{"@" + rsp});
  // Source names in the response file are relative, so the tool has to be started in the project
  // directory.
  EXPECT_EQ(calls[0].Cwd + "/", Project);
  const std::string raw = Tool->ArgumentFile(1);
  // The raw bytes are compared here because the helpers strip the mark and split the lines. The
  // last line ends with CRLF as well.
  EXPECT_EQ(raw, "\xEF\xBB\xBF/checked-\r\n/warn:4\r\n/target:library\r\n/debug:full\r\nGrüße.cs\r\n");
  EXPECT_TRUE(Logged("Using compiler response file : " + rsp, TStatusTag::Information)) << Dump();
  EXPECT_TRUE(Logged("Project Compiled OK.", TStatusTag::Success)) << Dump();
}

// The response file goes with its folder after every run, whatever its outcome and whatever an
// older project says of keeping it; nothing is written beside the sources.
TEST_F(CompilerTest, TheResponseFileGoesWithItsFolderAfterEveryRun) {
  struct Case {
    int ExitCode;
    bool Keep;
  } cases[] = {{0, false}, {1, false}, {0, true}, {1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.ExitCode) + (c.Keep ? " kept" : ""));
    auto a = Compiler<TKWCSharpCompilerAction>("csc.exe");
    Tool->SetExitCode(c.ExitCode);
    a->FKeepResponseFile = c.Keep;
    EXPECT_EQ(Run(a), c.ExitCode == 0) << Dump();
    // The fake's copy proves that the file was there during the run, so its absence below means
    // deletion and not that it was never written.
    EXPECT_FALSE(ResponseLines().empty());
    const fs::path rsp = a->ResponseFileName();
    EXPECT_FALSE(fs::exists(rsp.parent_path())) << rsp;
    EXPECT_FALSE(fs::exists(Project + "kwresp.rsp"));
  }
}

TEST_F(CompilerTest, WhatStopsTheRunBeforeTheCompiler) {
  // Message is only a part of the logged text; for the last two cases it is the name of the option
  // at fault.
  struct Case {
    const char* Name;
    std::function<void(TKWCSharpCompilerAction&)> Set;
    const char* Message;
  } cases[] = {
      {"no files", [](auto& a) { a.FFiles.clear(); }, "No Files to Compile!"},
      {"an option that does not expand", [](auto& a) { a.FDefines = "%NOSUCHVAR%"; }, "Define Preprocessor Symbols"},
      {"no project directory", [](auto& a) { a.FProjectDir.clear(); }, "Project Directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto a = Compiler<TKWCSharpCompilerAction>("csc.exe");
    c.Set(*a);
    EXPECT_FALSE(Run(a));
    EXPECT_TRUE(LoggedContaining(c.Message)) << Dump();
    // The check has to fail before the tool starts, not as a result of its exit code.
    EXPECT_TRUE(Tool->Calls().empty());
  }
}

TEST_F(CompilerTest, NoStdLibAndNoConfigStandBeforeTheResponseFile) {
  auto a = Compiler<TKWCSharpCompilerAction>("csc.exe");
  a->FNoSTDLib = true;
  a->FNoConfig = true;
  ASSERT_TRUE(Run(a)) << Dump();
  // The C# compiler ignores /noconfig inside a response file, so it has to be an argument of its
  // own. The exact list also pins that the response file comes last.
  EXPECT_EQ(Tool->Calls()[0].Args, (TLines{"/noconfig", "/nostdlib", "@" + a->ResponseFileName()}));
}

// Each line of the compiler's output is logged by what the language's patterns make of it, from
// standard error too: an error as an Error, a warning as a Warning, anything else as Information;
// errors and warnings are counted.
TEST_F(CompilerTest, OutputLinesAreLoggedAndCountedByTheLanguagesPatternsAlsoFromStandardError) {
  // The C# form has line and column and no blank before the colon, the VB.NET form has a line only
  // and a blank before it. The placeless form names no source position and still has to count.
  const std::string csharpError = "a.cs(3,1): error CS0246: type not found";
  const std::string vbError = "a.vb(3) : error BC30451: name not declared";
  const std::string warning = "a.cs(4,1): warning CS0168: unused";
  const std::string placeless = "error CS2001: Source file `Gone.cs' could not be found";
  constexpr auto E = TStatusTag::Error, W = TStatusTag::Warning, I = TStatusTag::Information;
  // Each compiler knows only its own form: vbError from csc.exe is plain Information and adds
  // nothing, and so is csharpError from vbc.exe, while vjc.exe reads the C# form. The summary line
  // with 2 error(s) is not counted either, so two error lines give 2 and not 3.
  struct Case {
    const char* Tool;
    std::string Out, Err;
    int Errors, Warnings;
    std::vector<std::pair<std::string, TStatusTag>> Logged;
  } cases[] = {
      {"csc.exe", csharpError + "\n" + warning + "\n", "", 1, 1, {{csharpError, E}, {warning, W}}},
      {"csc.exe", "Compilation failed: 2 error(s), 0 warnings\n", csharpError + "\n" + csharpError + "\n", 2, 0,
       {{csharpError, E}, {"Compilation failed: 2 error(s), 0 warnings", I}}},
      {"csc.exe", "", placeless + "\nwarning CS8001: placeless too\n", 1, 1, {{placeless, E}, {"warning CS8001: placeless too", W}}},
      {"csc.exe", vbError + "\nerror: no code\n", "", 0, 0, {{vbError, I}, {"error: no code", I}}},
      {"vbc.exe", csharpError + "\n", "", 0, 0, {{csharpError, I}}},
      {"vbc.exe", vbError + "\nx.vb(1) : warning BC4: w\r\n", "", 1, 1, {{vbError, E}, {"x.vb(1) : warning BC4: w", W}}},
      {"vjc.exe", csharpError + "\n", "", 1, 0, {{csharpError, E}}},
      {"vjc.exe", "", "", 0, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Tool) + " " + c.Out + c.Err);
    std::shared_ptr<TKWManagedCompilerAction> a;
    if (std::string(c.Tool) == "csc.exe") a = Compiler<TKWCSharpCompilerAction>(c.Tool);
    else if (std::string(c.Tool) == "vbc.exe") a = Compiler<TKWVBDotNetCompilerAction>(c.Tool);
    else a = Compiler<TKWJSharpCompilerAction>(c.Tool);
    Tool->SetOutput(c.Out);
    Tool->SetErrors(c.Err);
    // The fake fails whenever errors are expected, as a real compiler would, so the result of Run
    // and the error count agree in every case.
    Tool->SetExitCode(c.Errors ? 1 : 0);
    EXPECT_EQ(Run(a), c.Errors == 0) << Dump();
    // Both metrics are expected even at zero, as the last case with no output at all shows.
    EXPECT_TRUE(HasEvent("metric Compiler.Warnings=" + std::to_string(c.Warnings))) << Dump();
    EXPECT_TRUE(HasEvent("metric Compiler.Errors=" + std::to_string(c.Errors))) << Dump();
    // The expected text has no line ending, though one of the warnings comes with CRLF.
    for (const auto& [line, tag] : c.Logged) EXPECT_TRUE(Logged(line, tag)) << line << "\n" << Dump();
  }
}

TEST_F(CompilerTest, TheVBAndJSharpLinesLeadTheirResponseFiles) {
  {
    auto a = Compiler<TKWVBDotNetCompilerAction>("vbc.exe");
    a->FTargetCF = true;
    a->FOptionCompare = OptCompareText;
    a->FRootNameSpace = "Root";
    // VB.NET gets one /libpath line for each folder, quoted only where there is a blank. The J#
    // action below keeps its whole list in a single /lib line.
    a->FLibLocations = "/opt/a;/opt/my b";
    a->FWin32Resources = "app.res";
    ASSERT_TRUE(Run(a)) << Dump();
    EXPECT_EQ(ResponseLines(), (TLines{"/netcf", "/optioncompare:text", "/rootnamespace:Root", "/libpath:/opt/a",
                                       "/libpath:\"/opt/my b\"", "/win32resource:app.res", "/target:library",
                                       "/debug:full", "a.cs"}));
  }
  {
    auto a = Compiler<TKWJSharpCompilerAction>("vjc.exe");
    a->FLibLocations = "/opt/a;/opt/b";
    a->FDisableLangExt = true;
    // This text goes into a file of its own, jcpa.rsp in the project directory, and the response
    // file only points to it. Its line feed is written as CRLF behind a byte order mark.
    a->FJCPA.SetText("com.x=X.Y\n");
    ASSERT_TRUE(Run(a)) << Dump();
    const std::string jcpa = Project + "jcpa.rsp";
    EXPECT_EQ(ResponseLines(), (TLines{"/warn:4", "/x", "/jcpa:@\"" + jcpa + "\"", "/lib:/opt/a;/opt/b",
                                       "/target:library", "/debug:full", "a.cs"}));
    // The package file stays; the response file goes only when not kept.
    EXPECT_EQ(ReadFile(jcpa), "\xEF\xBB\xBF" "com.x=X.Y\r\n");
  }
}

TEST_F(CompilerTest, ValidationNamesTheMissingDirectoryAndFiles) {
  struct Case {
    const char* Tool;
    std::string Files, RecurseFiles;
    // A recursion mask stands in for files with the C# action, but not with the VB.NET action,
    // which still reports them missing when given *.vb.
    bool FilesMissing;
  } cases[] = {{"csc.exe", "", "*.cs", false}, {"csc.exe", "", "", true}, {"vbc.exe", "", "*.vb", true},
               {"vjc.exe", "a.jsl", "", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Tool) + " " + c.Files + c.RecurseFiles);
    std::shared_ptr<TKWManagedCompilerAction> a;
    if (std::string(c.Tool) == "csc.exe") a = Compiler<TKWCSharpCompilerAction>(c.Tool);
    else if (std::string(c.Tool) == "vbc.exe") a = Compiler<TKWVBDotNetCompilerAction>(c.Tool);
    else a = Compiler<TKWJSharpCompilerAction>(c.Tool);
    // With no project directory every case has to fail, so Validate is false throughout and the
    // error texts tell the cases apart.
    a->FProjectDir.clear();
    a->FFiles = c.Files;
    a->FRecurseFiles = c.RecurseFiles;
    auto error = std::make_shared<TKWActionValidationError>("", "", "", "", -1);
    EXPECT_FALSE(a->Validate(error));
    const std::string text = error->GetErrors().Text();
    EXPECT_NE(text.find("Project Directory=Project directory has not been set"), std::string::npos) << text;
    // Compared both ways: the files message must appear when they are missing and must be absent
    // when they are not.
    EXPECT_EQ(text.find("Files=Files to compile has not been set") != std::string::npos, c.FilesMissing) << text;
  }
}

// The lock on the response file's path is held while the compiler runs and given up after it.
TEST_F(CompilerTest, TheResponseFileIsLockedUntilTheCompilerEnds) {
  auto a = Compiler<TKWCSharpCompilerAction>("csc.exe");
  // The fake stays running until it is killed, which holds the action in the middle of its run
  // while the lock is probed.
  Tool->SetWaitUntilKilled();
  // The lock is named by a path in the project folder, although the response file itself is
  // written to a temporary one. Two runs on the same project therefore meet at the same lock.
  TNamedMutex probe(Project + "kwresp.rsp");
  // A wait of 0 returns at once, with wrTimeout if the lock is taken. A lock that is won is
  // released by the thread that took it, so the probe never keeps it from the action.
  auto tryLock = [&] {
    TWaitResult got = TWaitResult::wrError;
    std::thread([&] {
      got = probe.WaitFor(0);
      if (got == TWaitResult::wrSignaled) probe.Release();
    }).join();
    return got;
  };
  // Starts as true, so the false expected at the end can only come from the stopped run.
  bool result = true;
  std::thread run([&] { result = Run(a); });
  // Probing or stopping any sooner could come before the action has taken the lock and started the
  // tool.
  Tool->WaitStarted();
  EXPECT_EQ(tryLock(), TWaitResult::wrTimeout);
  a->TerminateAction();
  // Joining comes first because result is written by the other thread and the lock is given up
  // inside Run.
  run.join();
  EXPECT_FALSE(result);
  EXPECT_EQ(tryLock(), TWaitResult::wrSignaled);
}

} // namespace

namespace {

TEST_F(DotNetTest, TheCompilersRegisterInTableOrderUnderTheirStoredNames) {
  const std::vector<std::string> expected = {
      "Compilers/Microsoft C# Compiler", "Compilers/Microsoft C# Project Compiler", "Compilers/Microsoft VB.NET Compiler",
      "Compilers/Microsoft VB.Net Project Compiler", "Compilers/Microsoft J# Compiler", "Compilers/Microsoft J# Project Compiler",
      "Compilers/Build C# Builder Project"};
  // The recorder may hold other names as well. Filtering keeps the order of registration, so a
  // missing, repeated or moved compiler still makes the lists differ.
  std::vector<std::string> ours;
  for (const auto& name : gRecorder->Names)
    if (std::find(expected.begin(), expected.end(), name) != expected.end()) ours.push_back(name);
  EXPECT_EQ(ours, expected);
  // A stored name is a lookup key and has to stay letter for letter as it is, even where its form
  // differs from the others.
  for (const char* stored : {"action.donet.csharp", "action.dotnet.csproj", "action.vb.net", "action.vb.net.project",
                             "action.dotnet.jsharp", "action.dotnet.jsharp.proj", "action.borland.csharp.project"})
    EXPECT_TRUE(TSerializationRegistry::FindClass(stored)) << stored;
}

} // namespace
