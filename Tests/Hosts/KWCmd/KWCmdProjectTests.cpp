// Projects that show the flow-control, variable and file actions at work, each written into the
// private folder and run by the built kwcmd; the tests read its output, its exit status, the files
// the run leaves and the log archive.
#include <sqlite3.h>
#include <sys/stat.h>

#include "Core/CoreActions/ProjectText.h"
#include "KWCmdFixture.h"

using namespace KWProjectText;

namespace {

// The tests share one pattern: the helpers below build the actions, Write puts the project into
// the private folder, Kwcmd runs it, and Has or Completed reads the captured output. Both work on
// whole lines of standard output, so a change to the console's line format touches nearly all of
// these tests.
class KWCmdProjectTest : public KWCmdTest {
protected:
  // Returns the full path, ready to be passed to Kwcmd. A name may hold a folder, such as
  // lib/b.kwp8; the test that uses one creates the folder first.
  std::string Write(const std::string& name, const std::string& text) const {
    Save(Path(name), text);
    return Path(name);
  }
  // The whole line has to match, with its phase, status and description. A test that knows just a
  // part of the text searches run.Out itself.
  static bool Has(const TRun& run, const std::string& line) {
    auto lines = Lines(run.Out);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // The descriptions of the actions that completed, in order.
  static std::vector<std::string> Completed(const TRun& run) {
    // What follows the prefix is the description: "[Completed] Success then" gives "then". An
    // action that completes twice is listed twice, so the tests can see repeated passes of a loop.
    std::vector<std::string> names;
    const std::string prefix = "[Completed] Success ";
    for (const auto& line : Lines(run.Out))
      if (line.rfind(prefix, 0) == 0) names.push_back(line.substr(prefix.size()));
    return names;
  }
  // An action that only marks that it ran: it sets MARK, and completes under its description.
  static TNode Mark(const std::string& name) {
    // The projects that use it declare the variable MARK. The description and the value are the
    // same text, so a mark can be recognised by its completion line.
    return A("action.variable.set", {{"description", name}, {"variablename", "MARK"}, {"newvalue", name}});
  }
  // The three common properties go in front of `more`, so a property given there comes later in
  // the text. The tests rely on the later one taking effect: a description passed in `more`, such
  // as "B sets GREETING", is the one expected in the output instead of "Set GREETING".
  static TNode SetVar(const std::string& name, const std::string& value, std::vector<std::pair<std::string, std::string>> more = {}) {
    more.insert(more.begin(), {{"description", "Set " + name}, {"variablename", name}, {"newvalue", value}});
    return A("action.variable.set", more);
  }
  static TNode Raise(const std::string& text) { return A("action.raise", {{"description", "Raise"}, {"exceptionmessage", text}}); }
};

TEST_F(KWCmdProjectTest, IfElseAndSwitchTakeTheBranchTheValueSelects) {
  // The If with its Else and the Switch test the same variable, so one run shows both decisions.
  // The second case is a regular expression, and the Switch's own Else catches what no case takes.
  auto project = Write(
      "decide.kwp8",
      ProjectText({{"Default",
                {A("action.ifthen", {{"description", "If V is a"}, {"value1", "%V%"}, {"operator", "coEqual"}, {"value2", "a"}},
                   {Mark("then")}),
                 A("action.else", {{"description", "Else"}}, {Mark("else")}),
                 A("action.switch", {{"description", "Switch"}, {"switchvalue", "%V%"}},
                   {A("action.case", {{"description", "Case a"}, {"casevalue", "a"}}, {Mark("case a")}),
                    A("action.case", {{"description", "Case b*"}, {"casevalue", "b.*"}, {"useregex", "true"}}, {Mark("case b")}),
                    A("action.else", {{"description", "No case"}}, {Mark("no case")})})}}},
              {{"V", ""}, {"MARK", ""}}));
  // Traced for "bee": it is not equal to "a", so the Else runs; Case a does not match, and b.*
  // does. "c" fails both cases and falls to the Else inside the Switch.
  struct Case {
    std::string Value;
    std::vector<std::string> Marks;
  } cases[] = {{"a", {"then", "case a"}}, {"bee", {"else", "case b"}}, {"c", {"else", "no case"}}};
  for (const auto& c : cases) {
    // V is stored empty and gets its value from the command line, so one project file serves the
    // three cases.
    auto run = Kwcmd({"--var", "V=" + c.Value, project});
    EXPECT_EQ(run.Status, 0) << c.Value << "\n" << run.Out << run.Err;
    // The filter keeps the marks and drops other completed actions. Its comparison is
    // case-sensitive, which keeps the action "Case a" apart from its child mark "case a".
    std::vector<std::string> marks;
    for (const auto& name : Completed(run))
      if (name == "then" || name == "else" || name.rfind("case", 0) == 0 || name == "no case") marks.push_back(name);
    EXPECT_EQ(marks, c.Marks) << c.Value << "\n" << run.Out;
  }
}

TEST_F(KWCmdProjectTest, ForFromOneToTenStepThreeGivesOneFourSevenTen) {
  // Each pass adds a comma and the loop value to SEEN, which starts empty: ",1", then ",1,4" and
  // so on. The next value after 10 would be 13, past the end, so the list stops there; the end
  // value itself is included.
  auto project = Write("for.kwp8", ProjectText({{"Default",
                                             {A("action.forloop", {{"description", "For"}, {"fromvalue", "1"}, {"tovalue", "10"},
                                                                   {"stepvalue", "3"}, {"kwvariable", "I"}},
                                                {SetVar("SEEN", "%SEEN%,%I%")}),
                                              SetVar("RESULT", "%SEEN%")}}},
                                           {{"I", "0", "btInteger"}, {"SEEN", ""}, {"RESULT", ""}}));
  auto run = Kwcmd({project});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  // RESULT is set after the loop and so shows the collected text in one line. The comma in front
  // comes from the first pass, when SEEN was still empty.
  EXPECT_TRUE(Has(run, "[Running] Information Set RESULT: Variable RESULT set to: ,1,4,7,10")) << run.Out;
}

TEST_F(KWCmdProjectTest, ExitLoopInsideATryRunsTheFinallyFirst) {
  // The marks stand at the places the exit has to pass or skip: behind it in the Try, in the
  // Finally, after the End but still inside the loop, and after the loop.
  auto project = Write(
      "exit.kwp8",
      ProjectText({{"Default",
                {A("action.forloop", {{"description", "Loop"}, {"fromvalue", "1"}, {"tovalue", "3"}, {"kwvariable", "I"}},
                   {A("action.try", {{"description", "Try"}}, {Mark("before exit"), A("action.loop.exit", {{"description", "Exit Loop"}}), Mark("never")}),
                    A("action.finally", {{"description", "Finally"}}, {Mark("finally ran")}),
                    A("action.end", {{"description", "End"}}),
                    Mark("after the block")}),
                 Mark("after the loop")}}},
              {{"I", "0", "btInteger"}, {"MARK", ""}}));
  auto run = Kwcmd({project});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  // The loop could run three times, so a mark that came from a second pass would be in this list
  // twice and break the comparison below.
  std::vector<std::string> marks;
  for (const auto& name : Completed(run))
    if (name == "before exit" || name == "never" || name == "finally ran" || name == "after the block" || name == "after the loop")
      marks.push_back(name);
  // "never" and "after the block" are absent because the exit leaves the Try and then the loop,
  // not just the block. The Finally in between still runs, and the main list goes on behind the
  // loop.
  EXPECT_EQ(marks, (std::vector<std::string>{"before exit", "finally ran", "after the loop"})) << run.Out;
}

TEST_F(KWCmdProjectTest, RunActionListPassesParametersAndOutVariables) {
  // The call finds its list by this ID, not by the name "Sub", so the same text has to be in the
  // list and in the call's actionlistid.
  const std::string subID = "{3C1E64B0-7D5B-4F55-9F3A-2B8C0D6A1E01}";
  // The list changes its own parameter P, so the value handed back differs from the one handed in:
  // "sent" becomes "sent, checked".
  TList sub{"Sub", {SetVar("P", "%P%, checked")}, {A("target.arg", {{"name", "P"}, {"paramtype", "paString"}})}, subID};
  // The one argument works in both directions: P receives the expanded %IN%, and after the call
  // OUT receives P's final value. RESULT is set afterwards, which shows that OUT keeps it in the
  // calling list.
  TList main{"Default",
             {A("action.target.execute", {{"description", "Call Sub"}, {"actionlistid", subID}},
                {A("target.argvalues", {}, {A("target.argvalue", {{"variablename", "P"}, {"value", "%IN%"}, {"outvariablename", "OUT"}})})}),
              SetVar("RESULT", "%OUT%")}};
  auto project = Write("call.kwp8", ProjectText({main, sub}, {{"IN", "sent"}, {"OUT", ""}, {"RESULT", ""}}));
  auto run = Kwcmd({project});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_TRUE(Has(run, "[Running] Success Call Sub: Out variable [OUT] was set to [sent, checked].")) << run.Out;
  EXPECT_TRUE(Has(run, "[Running] Information Set RESULT: Variable RESULT set to: sent, checked")) << run.Out;
}

// A project read from a file keeps its main list unless the file has one: the named list runs,
// and a run that nothing can start still ends.
TEST_F(KWCmdProjectTest, ANamedListRunsInAProjectWithoutAMainList) {
  // The project's single list is named Other, so nothing in the file is called Default and the run
  // depends on --list to name its start.
  auto project = Write("other.kwp8", ProjectText({{"Other", {SetVar("RESULT", "ran")}}}, {{"RESULT", ""}}));
  auto run = Kwcmd({"--list", "Other", project});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_TRUE(Has(run, "[Running] Information Set RESULT: Variable RESULT set to: ran")) << run.Out;
  // The status and the variable's line would not reveal a stray message with this text, so both
  // streams are searched for it.
  EXPECT_EQ(run.Out.find("FRunFromActionList"), std::string::npos) << run.Out;
  EXPECT_EQ(run.Err.find("FRunFromActionList"), std::string::npos) << run.Err;
}

TEST_F(KWCmdProjectTest, IncludeProjectRunsAnotherProjectAndRefusesARecursion) {
  // The self-include and the ring of two projects below are expected to give this same message.
  const std::string recursion =
      "Recursion detected, a project cannot include itself. Use Run Target to run a different target.";
  fs::create_directories(Path("lib"));
  // This project declares no variables. %GREETING% therefore has to come from the including
  // project, and the changed value has to be visible there after the include: "hello" becomes
  // "hello from b".
  Write("lib/b.kwp8", ProjectText({{"Default", {SetVar("GREETING", "%GREETING% from b", {{"description", "B sets GREETING"}})}}}));
  auto a = Write("a.kwp8", ProjectText({{"Default",
                                     {A("action.project.include", {{"description", "Include B"}, {"projectfile", "lib/b.kwp8"}}),
                                      SetVar("RESULT", "%GREETING%")}}},
                                   {{"GREETING", "hello"}, {"RESULT", ""}}));
  auto run = Kwcmd({a});
  // The four lines checked below cover the include from start to end: its announcement, an action
  // inside the included project, its result, and the variable as the next action of the host sees
  // it.
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_TRUE(Has(run, "[Running] Information Include B: Including Project: lib/b.kwp8")) << run.Out;
  EXPECT_TRUE(Has(run, "[Completed] Success B sets GREETING")) << "the included project's actions are in the output\n" << run.Out;
  EXPECT_TRUE(Has(run, "[Running] Success Include B: Included project successfully run")) << run.Out;
  EXPECT_TRUE(Has(run, "[Running] Information Set RESULT: Variable RESULT set to: hello from b")) << "the namespace is shared\n"
                                                                                                 << run.Out;

  // Itself, through a relative spelling.
  auto self = Write("self.kwp8", ProjectText({{"Default", {A("action.project.include", {{"description", "Include me"}, {"projectfile", "./sub/../self.kwp8"}})}}}));
  // No folder "sub" exists, so the path could not be opened as it is spelled. The recursion has to
  // be recognised from the normalised path.
  run = Kwcmd({self});
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  EXPECT_TRUE(Has(run, "[Running] Error Include me: " + recursion)) << run.Out;

  // A includes B, B includes A.
  Write("lib/c.kwp8", ProjectText({{"Default", {A("action.project.include", {{"description", "C includes D"}, {"projectfile", "../d.kwp8"}})}}}));
  // From c.kwp8, "../d.kwp8" leads back to this file only when it is taken from lib, the folder of
  // the project that names it. The ring thus also covers how relative project paths are resolved.
  auto d = Write("d.kwp8", ProjectText({{"Default", {A("action.project.include", {{"description", "D includes C"}, {"projectfile", "lib/c.kwp8"}})}}}));
  run = Kwcmd({d});
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  // The first include is no recursion and has to start normally. The error belongs to the second
  // one, inside the included project, and still makes the outer build fail.
  EXPECT_TRUE(Has(run, "[Running] Information D includes C: Including Project: lib/c.kwp8")) << run.Out;
  EXPECT_TRUE(Has(run, "[Running] Error C includes D: " + recursion)) << run.Out;
  EXPECT_EQ(Lines(run.Out).back(), "Build failed (RUNFAILED)");
}

// A project included twice in one build, whose action has the ID of one of its host's (a copied
// action): each run of it is logged in rows of its own, under the stored ID as its original one.
TEST_F(KWCmdProjectTest, AProjectIncludedTwiceLogsEachRunOfItsActions) {
  // The ID is stored in two separate files, in the action "In A" of the host and in "In B" of the
  // included project. With the include run twice, three logged actions share it.
  const std::string id = "{0C9A51B2-7E3D-4F6A-8B21-5D4C3B2A1F00}";
  Write("b.kwp8", ProjectText({{"Default", {SetVar("R", "from b", {{"description", "In B"}, {"id", id}})}}}, {{"R", ""}}));
  // Both includes name the same file and differ in their description, which tells their rows apart
  // in the archive.
  auto include = [](const std::string& description) {
    return A("action.project.include", {{"description", description}, {"projectfile", "b.kwp8"}});
  };
  auto a = Write("twice.kwp8", ProjectText({{"Default", {SetVar("R", "from a", {{"description", "In A"}, {"id", id}}),
                                                         include("First"), include("Second")}}},
                                           {{"R", ""}}));
  auto run = Kwcmd({"-q", a});
  EXPECT_EQ(run.Status, 0) << run.Err;
  // The shared ID is in two project files, not twice in one, and is expected to give no warning on
  // standard error.
  EXPECT_TRUE(run.Err.empty()) << run.Err;
  const std::string archive = Path("twice.kwl8");
  // Ordered by LogID, the row of an include comes before the row of the action it runs, so "In B"
  // appears once behind each of its two includes.
  EXPECT_EQ(ArchiveRows(archive, "SELECT ItemName FROM KWLog WHERE LogType = 3 ORDER BY LogID"),
            (std::vector<std::string>{"In A", "First", "In B", "Second", "In B"}));
  // Five rows need five IDs although three of them come from one stored ID. Were the stored ID
  // used as it is, the count would be three.
  EXPECT_EQ(ArchiveRows(archive, "SELECT COUNT(DISTINCT ActionID) FROM KWLog WHERE LogType = 3"), std::vector<std::string>{"5"});
  // Both runs of "In B" can be traced back to the action in the file: their own IDs differ, and
  // the original one is kept beside them.
  EXPECT_EQ(ArchiveRows(archive, "SELECT OriginalActionID FROM KWLog WHERE ItemName = 'In B'"), (std::vector<std::string>{id, id}));
}

// Every row of every table of the archive, as text.
std::string ArchiveText(const std::string& file) {
  sqlite3* db = nullptr;
  std::string text;
  // An archive that cannot be opened gives an empty text. A caller that looks for the absence of
  // something therefore first has to make sure that the text holds what is expected.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // SQLite usually hands out a handle even when opening fails, and that handle has to be closed
    // too. Closing a null pointer does nothing.
    sqlite3_close(db);
    return text;
  }
  std::vector<std::string> tables;
  // The callbacks capture nothing, as sqlite3_exec takes a plain C function pointer; the result
  // goes through the void pointer instead. The names are collected completely before the tables
  // are read.
  sqlite3_exec(
      db, "SELECT name FROM sqlite_master WHERE type = 'table'",
      [](void* out, int, char** values, char**) {
        static_cast<std::vector<std::string>*>(out)->push_back(values[0] ? values[0] : "");
        // A result other than 0 would make sqlite3_exec stop after this row.
        return 0;
      },
      &tables, nullptr);
  for (const auto& table : tables)
    sqlite3_exec(
        db, ("SELECT * FROM \"" + table + "\"").c_str(),
        [](void* out, int n, char** values, char**) {
          // A bar ends each value and a NULL counts as empty, so the values a, NULL and b become
          // "a||b|". Without the bars, neighbouring columns could join into a text that is in
          // neither of them.
          for (int i = 0; i < n; ++i) *static_cast<std::string*>(out) += std::string(values[i] ? values[i] : "") + "|";
          *static_cast<std::string*>(out) += "\n";
          return 0;
        },
        &text, nullptr);
  sqlite3_close(db);
  return text;
}

// Reads in binary, so the bytes are compared as stored. A file that cannot be opened gives an
// empty string, which is why a search for something absent is guarded by a check that the file
// exists.
std::string FileBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(KWCmdProjectTest, SetVariableOfAPasswordNeverWritesItInClear) {
  // The secret is put together from two parts, so the full text "s3cr3t-value" is not in the
  // project file. Wherever it turned up, it would have come from expanding the variable during the
  // run. The three actions cover a password variable, a plain variable with a forced password
  // type, and a copy from one password variable to another.
  auto project = Write("secret.kwp8",
                       ProjectText({{"Default",
                                 {SetVar("SECRET", "s3cr3t-%SUFFIX%"), SetVar("PLAIN", "%SECRET%", {{"forcetype", "ftPassword"}}),
                                  SetVar("COPY", "%SECRET%")}}},
                               {{"SECRET", "", "btPassword"}, {"PLAIN", ""}, {"COPY", "", "btPassword"}, {"SUFFIX", "value"}}));
  auto run = Kwcmd({project});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  // The two masks differ: a password variable shows five asterisks, a forced password type names
  // the type and shows four. Neither gives the length of the value, which has twelve characters.
  EXPECT_TRUE(Has(run, "[Running] Information Set SECRET: Variable SECRET set to: *****")) << run.Out;
  EXPECT_TRUE(Has(run, "[Running] Information Set PLAIN: Variable PLAIN set to (password): ****")) << run.Out;
  EXPECT_EQ((run.Out + run.Err).find("s3cr3t-value"), std::string::npos) << run.Out;
  const std::string archive = Path("secret.kwl8");
  ASSERT_TRUE(fs::exists(archive));
  const std::string rows = ArchiveText(archive);
  // This comes before the search for the secret: an empty or unread archive would pass that search
  // without proving anything.
  EXPECT_NE(rows.find("Variable SECRET set to: *****"), std::string::npos) << "the archive holds the run\n" << rows;
  EXPECT_EQ(rows.find("s3cr3t-value"), std::string::npos) << rows;
  // The raw bytes are searched as well, since SQLite can keep text in freed pages that no query
  // returns. Recent changes may still be in the write-ahead log beside the archive, so that file
  // is read too when it exists.
  for (const std::string& file : {archive, archive + "-wal"})
    if (fs::exists(file)) { EXPECT_EQ(FileBytes(file).find("s3cr3t-value"), std::string::npos) << file; }
}

TEST_F(KWCmdProjectTest, CopyFilesCopiesATreeAndKeepsModificationTimes) {
  WithFilePackage();
  // Each file holds its own relative path as content, so a copy that ended up under the wrong name
  // would be noticed. The .log file lies in the source folder but does not match the filter.
  for (const char* f : {"src/a.txt", "src/sub/b.txt", "src/sub/deeper/c.txt", "src/skip.log"}) {
    fs::create_directories(fs::path(Path(f)).parent_path());
    std::ofstream(Path(f)) << f;
  }
  // The first entry is the access time, left alone by UTIME_OMIT; the second sets the modification
  // time to a moment in 2001. A copy that took the current time could not match it by chance.
  struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
  ::utimensat(AT_FDCWD, Path("src/sub/deeper/c.txt").c_str(), times, 0);
  auto project = Write("copy.kwp8", ProjectText({{"Default",
                                              {A("action.files.copy", {{"description", "Copy the tree"},
                                                                       {"filespec", "%KWPROJECTDIR%/src/*.txt"},
                                                                       {"target", "%KWPROJECTDIR%/out/"},
                                                                       {"recurse", "true"},
                                                                       {"force", "true"}})}}}));
  auto run = Kwcmd({project});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  // Three of the four files match *.txt, one on each level of the tree, so the count shows both
  // that the copy went into subfolders and that it kept to the filter.
  EXPECT_TRUE(Has(run, "[Running] Success Copy the tree: 3 files copied")) << run.Out;
  for (const char* f : {"a.txt", "sub/b.txt", "sub/deeper/c.txt"})
    EXPECT_EQ(FileBytes(Path(std::string("out/") + f)), std::string("src/") + f) << f;
  EXPECT_FALSE(fs::exists(Path("out/skip.log")));
  struct stat s {};
  ASSERT_EQ(::stat(Path("out/sub/deeper/c.txt").c_str(), &s), 0);
  EXPECT_EQ(s.st_mtim.tv_sec, 1000000000);

  // A folder into itself is refused.
  auto into = Write("into.kwp8", ProjectText({{"Default",
                                           {A("action.files.copy", {{"description", "Copy into itself"},
                                                                    {"filespec", "%KWPROJECTDIR%/src/*.txt"},
                                                                    {"target", "%KWPROJECTDIR%/src/sub/"},
                                                                    {"recurse", "true"}})}}}));
  // The target src/sub lies inside the tree being copied with recurse on, so the copies would
  // themselves be found as sources.
  run = Kwcmd({into});
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  EXPECT_TRUE(Has(run, "[Error] Error Copy into itself")) << run.Out;
}

// A copy that runs into the file-size limit ("ulimit -f 1000") fails as a write error: kwcmd is
// not ended by the signal, and neither the copy's temporary nor the project's lock stays.
TEST_F(KWCmdProjectTest, ACopyPastTheFileSizeLimitFailsWithoutKillingKwcmd) {
  WithFilePackage();
  fs::create_directories(Path("src"));
  // The file has 3 << 20 = 3,145,728 bytes and the limit below is 1000 * 1024 = 1,024,000, so the
  // copy reaches the limit after about a third of the data.
  std::ofstream(Path("src/big.bin"), std::ios::binary) << std::string(3 << 20, 'b');
  auto project = Write("limit.kwp8", ProjectText({{"Default",
                                               {A("action.files.copy", {{"description", "Copy big"},
                                                                        {"filespec", "%KWPROJECTDIR%/src/big.bin"},
                                                                        {"target", "%KWPROJECTDIR%/out/"},
                                                                        {"force", "true"}})}}}));
  FileSizeLimit = 1000 * 1024;
  auto run = Kwcmd({project});
  // By default the signal for an exceeded file size ends a process. When it is ignored or handled,
  // the write fails instead with the system's "File too large", which the next check looks for in
  // the output.
  EXPECT_EQ(run.Status, 1) << "an exit code, not a signal\n" << run.Out << run.Err;
  EXPECT_NE(run.Out.find("File too large"), std::string::npos) << run.Out << run.Err;
  EXPECT_FALSE(fs::exists(Path("out"))) << "the folder the copy made goes with it";
  // The whole private folder is searched, not just the target, so a temporary file or a lock left
  // in any of its subfolders is found.
  for (const auto& e : fs::recursive_directory_iterator(Dir)) {
    const std::string name = e.path().filename().string();
    EXPECT_EQ(name.find(".kwcopy."), std::string::npos) << e.path();
    EXPECT_NE(e.path().extension(), ".kw8lck") << e.path();
  }
}

TEST_F(KWCmdProjectTest, ExecuteProgramShowsItsOutputAndJudgesTheExitCode) {
  WithFilePackage();
  // The program that fails is in a list of its own, so the first run can succeed and the second
  // starts it by name from the same file.
  auto project = Write("exec.kwp8", ProjectText({{"Default",
                                              {A("action.process.execute", {{"description", "Echo"}, {"programname", "/bin/echo"},
                                                                            {"params", "hello from echo"}})}},
                                             {"Fail",
                                              {A("action.process.execute", {{"description", "Exit 3"}, {"programname", "/bin/sh"},
                                                                            {"params", "-c \"echo before; exit 3\""}})}}}));
  auto run = Kwcmd({project});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_TRUE(Has(run, "[Running] Information Echo: hello from echo")) << run.Out;

  run = Kwcmd({"--list", "Fail", project});
  // The status is kwcmd's own 1 for a failed build, not the program's 3. The program's code is
  // found in the error line checked below.
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  // The output written before the exit has to be in the log even though the program ends with a
  // failure.
  EXPECT_TRUE(Has(run, "[Running] Information Exit 3: before")) << run.Out;
  EXPECT_TRUE(Has(run, "[Running] Error Exit 3: Program returned code  : 3")) << run.Out;
}

TEST_F(KWCmdProjectTest, RunDosCommandRunsAPipe) {
  WithFilePackage();
  // The doubled backslashes leave a backslash and an n in the command, and printf in the shell
  // turns them into line breaks. The words are given in the wrong order on purpose: without the
  // sort, pear would come first.
  auto project = Write("pipe.kwp8", ProjectText({{"Default",
                                              {A("action.doscmd.execute", {{"description", "Sort"},
                                                                           {"command", "printf 'pear\\napple\\n' | sort"}})}}}));
  auto run = Kwcmd({project});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  auto lines = Lines(run.Out);
  auto apple = std::find(lines.begin(), lines.end(), "[Running] Information Sort: apple");
  auto pear = std::find(lines.begin(), lines.end(), "[Running] Information Sort: pear");
  // Both lines have to be found before their places are compared. If pear were missing, its
  // iterator would be the end of the list, and apple would count as earlier.
  ASSERT_NE(apple, lines.end()) << run.Out;
  ASSERT_NE(pear, lines.end()) << run.Out;
  EXPECT_LT(apple, pear) << "sorted by the second command of the pipe\n" << run.Out;
}

TEST_F(KWCmdProjectTest, AParallelGroupOfTwoThreadsRunsFiveChildrenTwoAtATime) {
  // Five children for two threads means that some have to wait for a free one, so a limit that is
  // not kept shows in the count below.
  std::vector<TNode> children;
  for (int i = 1; i <= 5; ++i)
    children.push_back(A("action.delay", {{"description", "Child " + std::to_string(i)}, {"delay", "100"}}));
  auto project = Write("parallel.kwp8",
                       ProjectText({{"Default", {A("action.group.parallel", {{"description", "Parallel"}, {"limitthreads", "true"},
                                                                         {"maxthreads", "2"}},
                                                 children)}}}));
  auto run = Kwcmd({project});
  // A run without a branch runner says so in its output. The test is then skipped, since the limit
  // cannot be judged.
  if (run.Out.find("No parallel branch runner is available") != std::string::npos)
    GTEST_SKIP() << "this build has no parallel branch runner wired to the engine yet";
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  // The output is replayed as a count: a start line adds one, a completion takes one away, and
  // `most` keeps the highest count. A line "[Running] Information Child 1" is a start; one with a
  // colon is a message of a child already running and is not counted.
  int running = 0, most = 0, done = 0;
  for (const auto& line : Lines(run.Out)) {
    if (line.rfind("[Running] Information Child ", 0) == 0 && line.find(':') == std::string::npos) most = std::max(most, ++running);
    if (line.rfind("[Completed] Success Child ", 0) == 0) {
      --running;
      ++done;
    }
  }
  EXPECT_EQ(done, 5) << run.Out;
  // Exactly two is required: one would mean that the children ran one after another, three or more
  // that the limit was not kept.
  EXPECT_EQ(most, 2) << "two at a time\n" << run.Out;
}

// Eight branches append to one project variable and increment another, 1,000 times each: every
// append and every increment is kept.
TEST_F(KWCmdProjectTest, EightParallelBranchesAppendingToOneVariableKeepEveryItem) {
  // A branch appends its own number as a single digit, and the checks below count characters. The
  // number of branches therefore has to stay below ten.
  constexpr int kBranches = 8, kTimes = 1000;
  // Each pass makes two changes that depend on the old value, an append to ACC and an increment of
  // COUNT. If the reading and the writing were not one step, two branches could start from the
  // same value and one change would be lost.
  std::vector<TNode> branches;
  for (int b = 1; b <= kBranches; ++b)
    branches.push_back(A("action.forloop", {{"description", "Branch " + std::to_string(b)}, {"fromvalue", "1"},
                                            {"tovalue", std::to_string(kTimes)}, {"loopvalueinlogtitle", "false"}},
                         {A("action.variable.append", {{"description", "Append " + std::to_string(b)}, {"variablename", "ACC"},
                                                       {"newvalue", std::to_string(b)}}),
                          SetVar("COUNT", "", {{"modifier", "smIncrement"}, {"applytoexisting", "true"}})}));
  // RESULT and TOTAL are set behind the group, so they show the values after all branches have
  // ended. The forced type of RESULT puts "(string)" into its message, which the search below
  // relies on.
  auto project = Write("append.kwp8",
                       ProjectText({{"Default", {A("action.group.parallel", {{"description", "Parallel"}}, branches),
                                                 SetVar("RESULT", "%ACC%", {{"forcetype", "ftString"}}),
                                                 SetVar("TOTAL", "%COUNT%")}}},
                                   {{"ACC", ""}, {"COUNT", "0", "btInteger"}, {"RESULT", ""}, {"TOTAL", ""}}));
  auto run = Kwcmd({project});
  EXPECT_EQ(run.Status, 0) << run.Err;
  const std::string prefix = "Variable RESULT set to (string): ";
  std::string result;
  for (const auto& line : Lines(run.Out))
    if (auto at = line.find(prefix); at != std::string::npos) result = line.substr(at + prefix.size());
  // An append adds one character, so 8 branches of 1,000 passes have to give 8,000 characters. A
  // shorter text means a lost append.
  ASSERT_EQ(result.size(), static_cast<size_t>(kBranches * kTimes)) << run.Out.substr(0, 2000);
  // The order of the digits depends on how the branches interleave and is not checked, just that
  // each digit occurs 1,000 times. Together with the length this leaves no room for a digit lost
  // in one branch and doubled in another.
  for (char b = '1'; b < '1' + kBranches; ++b) EXPECT_EQ(std::count(result.begin(), result.end(), b), kTimes) << b;
  EXPECT_NE(run.Out.find("Variable TOTAL set to: " + std::to_string(kBranches * kTimes)), std::string::npos);
}

// Eight parallel branches write into one file that does not exist yet, through each file action
// that looks at the file, reads it and writes it anew: every branch's every write is in the file.
TEST_F(KWCmdProjectTest, EightParallelBranchesWritingOneNewFileKeepEveryWrite) {
  constexpr int kBranches = 8;
  // The branch's loop value is I<b>; each action writes one item that names the branch and the pass.
  struct Case {
    const char* Name;
    // The passes of each branch. With 8 branches the file has to hold 8,000 items for 1,000
    // passes, and 200 for 25.
    int Times;
    std::function<TNode(const std::string& file, int branch)> Action;
    // The items the file holds.
    std::function<std::vector<std::string>(const std::string& text)> Items;
  };
  // A carriage return at the end of a line and empty lines are dropped, so the items compare equal
  // whichever line break the action writes.
  auto lines = [](const std::string& text) {
    std::vector<std::string> items;
    for (std::string line : Lines(text)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty()) items.push_back(line);
    }
    return items;
  };
  // Leaves out the section headers and keeps the entries. The helper `lines` is captured by value,
  // so the copy stored in a case does not depend on the local variable.
  auto iniEntries = [lines](const std::string& text) {
    std::vector<std::string> items;
    for (const auto& line : lines(text))
      if (line.front() != '[') items.push_back(line);
    return items;
  };
  // Keeps the headers and cuts off their brackets: "[3-7]" has five characters, and three from the
  // second on give "3-7".
  auto iniSections = [lines](const std::string& text) {
    std::vector<std::string> items;
    for (const auto& line : lines(text))
      if (line.front() == '[') items.push_back(line.substr(1, line.size() - 2));
    return items;
  };
  // The loop variable is expanded when the action runs: for branch 3 the text is "3-%I3%", which
  // becomes "3-7" on pass 7. No two passes write the same item, so a lost write can be told from
  // the others.
  auto item = [](int branch) { return std::to_string(branch) + "-%I" + std::to_string(branch) + "%"; };
  const Case cases[] = {
      {"Write Text File, appending", 1000,
       [&](const std::string& file, int b) {
         return A("action.textfile.write", {{"description", "Write " + std::to_string(b)}, {"filename", file},
                                            {"newcontent", item(b)}, {"createifnotexists", "true"}});
       },
       lines},
      {"Write Text File, at the start", 50,
       [&](const std::string& file, int b) {
         // The same action as in the case before, but each write goes in front of what is there,
         // so the earlier content has to be moved or written again.
         return A("action.textfile.write", {{"description", "Write " + std::to_string(b)}, {"filename", file},
                                            {"newcontent", item(b)}, {"createifnotexists", "true"},
                                            {"writetoposition", "toStart"}});
       },
       lines},
      {"Write Ini File", 25,
       [&](const std::string& file, int b) {
         // The item is the name of an entry in the one section S, so all branches change the same
         // section of the file.
         return A("action.ini.write", {{"description", "Ini " + std::to_string(b)}, {"inifile", file}, {"section", "S"},
                                       {"valuename", item(b)}, {"newvalue", "x"}, {"allowcreate", "true"}});
       },
       [iniEntries](const std::string& text) {
         auto items = iniEntries(text);
         // An entry such as "3-7=x" is cut at the equals sign, which leaves the item "3-7".
         for (auto& entry : items) entry = entry.substr(0, entry.find('='));
         return items;
       }},
      {"Save Variables to INI", 25,
       [&](const std::string& file, int b) {
         // Here the item is the name of the section, so each pass adds a section of its own, and
         // the sections are what is counted.
         return A("action.variables.savetoini", {{"description", "Save " + std::to_string(b)}, {"inifile", file},
                                                 {"sectionname", item(b)}, {"variables", "I" + std::to_string(b)},
                                                 {"erasesection", "false"}});
       },
       iniSections},
      {"Concatenate Files, appending", 25,
       [&](const std::string& file, int b) {
         // The source is the branch's own small file, made before the runs. As it does not change
         // between passes, the items of one branch are equal and are told apart by their number
         // alone.
         return A("action.files.concat", {{"description", "Concat " + std::to_string(b)}, {"sourcefile1", Path("part" + std::to_string(b))},
                                          {"destinationfile", file}, {"destexistsaction", "AppendIfExists"}});
       },
       lines},
  };
  WithPackages({{"KWFile.so", "File actions"}});
  for (int b = 1; b <= kBranches; ++b) Save(Path("part" + std::to_string(b)), std::to_string(b) + "\n");
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new name for each case, so the branches also compete to create the file. A file left by
    // the case before would hide that and bring its old items along.
    const std::string file = Path("new" + std::to_string(++number) + ".txt");
    std::vector<TNode> branches;
    std::vector<TVar> variables;
    std::vector<std::string> expected;
    for (int b = 1; b <= kBranches; ++b) {
      // Each branch counts in a variable of its own. With a shared one, the loops would overwrite
      // each other's value and the items would no longer name the right pass.
      const std::string counter = "I" + std::to_string(b);
      branches.push_back(A("action.forloop", {{"description", "Branch " + std::to_string(b)}, {"fromvalue", "1"},
                                              {"tovalue", std::to_string(c.Times)}, {"kwvariable", counter},
                                              {"loopvalueinlogtitle", "false"}},
                           {c.Action(file, b)}));
      variables.push_back({counter, ""});
      // Builds the full list of items: "3-1" to "3-1000" for branch 3 in the first case, and the
      // plain "3" repeated 25 times for the concatenation.
      for (int i = 1; i <= c.Times; ++i)
        // Concatenation copies the branch's own file, the same each pass.
        expected.push_back(std::string(c.Name).rfind("Concatenate", 0) == 0 ? std::to_string(b)
                                                                            : std::to_string(b) + "-" + std::to_string(i));
    }
    auto project = Write("parallel-file.kwp8",
                         ProjectText({{"Default", {A("action.group.parallel", {{"description", "Parallel"}}, branches)}}}, variables));
    auto run = Kwcmd({"-q", project});
    EXPECT_EQ(run.Status, 0) << run.Out.substr(0, 4000) << run.Err;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    auto found = c.Items(text.str());
    // The order in the file depends on the branches, so both lists are sorted. Duplicates stay in
    // them, so an item written twice fails the comparison just as a missing one does.
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    // The sizes are compared first, as they show how many items are missing. The lists are then
    // compared as a plain condition, so a failure prints the start of the file and not thousands
    // of items.
    EXPECT_EQ(found.size(), expected.size());
    EXPECT_TRUE(found == expected) << text.str().substr(0, 2000);
  }
}

// A project of 100,000 variables resets them and runs; a ring of references still stops the
// build before its first action.
TEST_F(KWCmdProjectTest, AProjectOfAHundredThousandVariablesRuns) {
  constexpr int kCount = 100000;
  std::vector<TVar> variables;
  variables.reserve(kCount + 1);
  // An even variable holds "x", an odd one refers to the variable before it. V99999 thus expands
  // to %V99998% and that to "x": half of the variables need one step of expansion, and no chain is
  // longer.
  for (int i = 0; i < kCount; ++i) variables.push_back({"V" + std::to_string(i), i % 2 ? "%V" + std::to_string(i - 1) + "%" : "x"});
  variables.push_back({"RESULT", ""});
  auto project = Write("many.kwp8", ProjectText({{"Default", {SetVar("RESULT", "%V99999%")}}}, variables));
  auto run = Kwcmd({project});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_TRUE(Has(run, "[Running] Information Set RESULT: Variable RESULT set to: x")) << run.Out;

  // Three variables that refer to each other in a ring.
  project = Write("ring.kwp8", ProjectText({{"Default", {SetVar("RESULT", "%A%")}}},
                                           {{"A", "%C%"}, {"B", "%A%"}, {"C", "%B%"}, {"RESULT", ""}}));
  run = Kwcmd({project});
  // A refers to C, C to B, and B to A again, so no order of expansion comes to an end. The failure
  // comes from resetting the variables, before the list starts, and its status differs from the 1
  // that a failed action gives in the tests above.
  EXPECT_EQ(run.Status, 14) << run.Out << run.Err;
  EXPECT_NE(run.Err.find("Infinite loop in TKWVariablesNameSpace.ResetVariables - probably a recursive variable reference!"),
            std::string::npos)
      << run.Err;
  // The action would be named in the output had it started, so the absence of its description
  // shows that the build stopped before it.
  EXPECT_EQ(run.Out.find("Set RESULT"), std::string::npos) << "no action ran\n" << run.Out;
}

TEST_F(KWCmdProjectTest, AForLoopWithAStepOfZeroFailsAtOnce) {
  // From 1 with a step of 0 the value would stay at 1 and not pass 3. The error has to come before
  // the first pass, which the last check confirms: the body's action is not in the output.
  auto project = Write("step0.kwp8", ProjectText({{"Default", {A("action.forloop", {{"description", "Forever"}, {"fromvalue", "1"},
                                                                                   {"tovalue", "3"}, {"stepvalue", "0"}},
                                                                {SetVar("SEEN", "%SEEN%.")})}}},
                                                 {{"SEEN", ""}}));
  auto run = Kwcmd({project});
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  EXPECT_TRUE(Has(run, "[Running] Error Forever: For Loop \"Forever\" has a step of 0: it would never end.")) << run.Out;
  EXPECT_EQ(run.Out.find("Set SEEN"), std::string::npos) << run.Out;
}

} // namespace

namespace {

// Within one source file a reopened unnamed namespace is the same one, so the fixture and its
// helpers above can be used here.
TEST_F(KWCmdProjectTest, ExportLogWritesTheBuildSoFarAndAListFragment) {
  // The list carries this ID, and the second export names it to select its fragment. The list
  // therefore exports itself while it is still running.
  const std::string listID = "{6B1F3C2A-0D4E-4F5A-9B8C-7D6E5F4A3B2C}";
  // GREETING is set first so that both exports have an earlier message to contain. The first
  // writes the whole log as text, the second writes this one list as XML.
  TList main{"Default",
             {SetVar("GREETING", "hello from the build"),
              A("action.log.export", {{"description", "Export all"}, {"outputfile", "%KWPROJECTDIR%/full.txt"},
                                      {"exportformat", "efText"}}),
              A("action.log.export", {{"description", "Export the list"}, {"outputfile", "%KWPROJECTDIR%/list.xml"},
                                      {"exportformat", "efXML"}, {"exportfragment", "expActionList"},
                                      {"actionlistid", listID}})},
             {},
             listID};
  auto project = Write("export.kwp8", ProjectText({main}, {{"GREETING", ""}}));
  auto run = Kwcmd({project});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_TRUE(Has(run, "[Running] Success Export all: Success")) << run.Out;
  EXPECT_TRUE(Has(run, "[Running] Success Export the list: Success")) << run.Out;
  // What ran before the export is in the files: the receiver wrote it before the export read.
  auto read = [](const std::string& file) {
    // A file that was not written gives an empty string, so the searches below fail and do not
    // pass by accident.
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string full = read(Path("full.txt"));
  EXPECT_NE(full.find("Variable GREETING set to: hello from the build"), std::string::npos) << full;
  const std::string list = read(Path("list.xml"));
  EXPECT_NE(list.find("Variable GREETING set to: hello from the build"), std::string::npos) << list;
  // A UTF-8 byte-order mark takes three bytes, so the declaration starts at 3, or at 0 without a
  // mark. If it is not found, npos is far above 4 and the check fails.
  EXPECT_LT(list.find("<?xml"), 4u) << "an XML document (after the byte-order mark)\n" << list.substr(0, 200);
}

} // namespace
