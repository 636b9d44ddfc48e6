// kwcmd as users run it: the built program is started on small projects in a private folder
// (home, configuration, data and temporary folders all point into it) and its exit status, its
// output and the files it leaves are checked.
#include "KWCmdFixture.h"

namespace {

// Runs the example three times: in full, with --quiet, and with another list and variable value.
TEST_F(KWCmdTest, ExampleRunsAndSucceeds) {
  std::string project = Path("hello.kwp8");
  // The archive and the "out" folder are made beside the project, so a copy keeps them out of the
  // source tree.
  fs::copy_file(Example(), project);
  WithFilePackage();
  auto run = Kwcmd({project});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  auto lines = Lines(run.Out);
  // Compares whole lines, so a message with anything added before or after it does not count.
  auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(has("Build started: " + project)) << run.Out;
  EXPECT_TRUE(has("[Running] Error Raise the greeting: Hello, world!")) << "project variables expanded\n" << run.Out;
  EXPECT_TRUE(has("[Running] Error Raise in the nested block: Built from hello.kwp8 in " + Dir)) << run.Out;
  EXPECT_TRUE(has("[Completed] Success Catch the nested failure")) << run.Out;
  EXPECT_TRUE(has("[Completed] Success Always run the finally block")) << run.Out;
  // Programs, a loop and a copy, all writing below the project's "out" folder.
  EXPECT_TRUE(has("[Running] Information Show the system: Linux")) << run.Out;
  // The number must agree with the three notes looked for below.
  EXPECT_TRUE(has("[Running] Success Copy the notes: 3 files copied")) << run.Out;
  // A stack gives back the newest text first, a queue's iterator takes its texts in order.
  EXPECT_TRUE(has("[Running] Information Show the popped text: popped: second, from world")) << run.Out;
  // The prefix "[Running] Information Show the step: step: " is 43 characters long, so substr(43)
  // leaves just the step's name, such as "build". A change to the prefix needs a new number.
  std::vector<std::string> steps;
  for (const auto& line : lines)
    if (line.rfind("[Running] Information Show the step: step: ", 0) == 0) steps.push_back(line.substr(43));
  EXPECT_EQ(steps, (std::vector<std::string>{"build", "test", "package"})) << run.Out;
  // Stop Run with a successful result ends the build there, and the build succeeds.
  EXPECT_TRUE(has("[Running] Success Stop the run, successfully: Run Stopped")) << run.Out;
  // Looks for the text anywhere in the output, not as a whole line, so any trace of the later
  // action fails the test.
  EXPECT_EQ(run.Out.find("Never reached"), std::string::npos) << "nothing runs after Stop Run\n" << run.Out;
  for (const char* note : {"note-1.txt", "note-2.txt", "note-3.txt"}) {
    EXPECT_TRUE(fs::exists(Path(std::string("out/copies/") + note))) << note;
    // The loop over the copied files visits each one, in the order the notes were written.
    EXPECT_TRUE(has("[Running] Information Show the copy: copied " + Path(std::string("out/copies/") + note))) << run.Out;
  }
  EXPECT_EQ(run.Out.find("\033["), std::string::npos) << "no colour when the output is not a terminal";
  // Calling back() on an empty vector is undefined, so an empty output has to end the test here.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Build succeeded (OK)");
  EXPECT_TRUE(run.Err.empty()) << run.Err;
  // Comparing the whole list also shows that no second archive was made.
  EXPECT_EQ(Archives(), std::vector<std::string>{Path("hello.kwl8")}) << "the build went into the project's archive";

  // The same project again, over the files the first run left. Both errors are caught by the
  // project, so they are still printed while the exit status stays 0.
  auto quiet = Kwcmd({"--quiet", project});
  EXPECT_EQ(quiet.Status, 0);
  EXPECT_EQ(Lines(quiet.Out),
            (std::vector<std::string>{"[Running] Error Raise the greeting: Hello, world!", "[Error] Error Raise the greeting",
                                      "[Running] Error Raise in the nested block: Built from hello.kwp8 in " + Dir,
                                      "[Error] Error Raise in the nested block", "Build succeeded (OK)"}))
      << "only errors, warnings and the result";

  // "Fail" is a list in the same example that the runs above did not enter. Its error is not
  // caught, which gives status 1, and "ann" in the message shows that --var took effect.
  auto other = Kwcmd({"--list", "Fail", "--var", "WHO=ann", project});
  EXPECT_EQ(other.Status, 1) << other.Out << other.Err;
  EXPECT_NE(other.Out.find("[Running] Error Fail the run: ann asked for a failing run"), std::string::npos) << other.Out;
  EXPECT_EQ(other.Out.find("Raise the greeting"), std::string::npos) << "only the named list runs\n" << other.Out;
}

// The project's message is "value=%WHO%": it reads "value=nobody" from the project's own value and
// "value=tester" once --var replaces it.
TEST_F(KWCmdTest, FailingActionExitsRunFailedAndVariablesReachTheProject) {
  std::string project = FailingProject("fails.kwp8", "value=%WHO%");
  auto plain = Kwcmd({project});
  EXPECT_EQ(plain.Status, 1) << plain.Out << plain.Err;
  EXPECT_NE(plain.Out.find("value=nobody"), std::string::npos) << plain.Out;
  ASSERT_FALSE(plain.Out.empty());
  EXPECT_EQ(Lines(plain.Out).back(), "Build failed (RUNFAILED)");
  // The whole of standard error is compared, so the reason must come once, with the variable
  // already expanded and no other line beside it.
  EXPECT_EQ(Lines(plain.Err), std::vector<std::string>{"kwcmd: the build failed: action \"Fail on purpose\" failed: value=nobody"})
      << "the reason is on standard error";

  // The value may follow --var as an argument of its own or after an equals sign. In the second
  // form only the first "=" ends the option's name; the rest, WHO=tester, is split again.
  for (const auto& args : {std::vector<std::string>{"--var", "WHO=tester", project},
                           std::vector<std::string>{"--var=WHO=tester", project}}) {
    auto run = Kwcmd(args);
    EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
    EXPECT_NE(run.Out.find("value=tester"), std::string::npos) << run.Out;
  }
  // The build went into the archive beside the project.
  EXPECT_TRUE(fs::exists(Path("fails.kwl8")));
}

// Each case in the table is one start of kwcmd that must be refused before anything runs: the exit
// status and the error lines are given, standard output must stay empty, and no archive may
// appear.
TEST_F(KWCmdTest, BadInputGivesOneErrorLineAndItsCode) {
  // This project is sound, so the cases that use it can fail only through their options or the
  // path given.
  std::string project = FailingProject("p.kwp8", "x");
  // Files that are no readable project, and folders the log cannot go into.
  fs::create_directories(Path("adir.kwp8"));
  // Opening a FIFO for reading blocks until a writer comes. None ever does here, so a kwcmd that
  // opened it would hang.
  ASSERT_EQ(::mkfifo(Path("fifo.kwp8").c_str(), 0644), 0);
  // Copied first and locked afterwards: with mode 0 the file could not be read as a source.
  fs::copy_file(project, Path("locked.kwp8"));
  ::chmod(Path("locked.kwp8").c_str(), 0);
  fs::create_directories(Path("ro"));
  ::chmod(Path("ro").c_str(), 0555);
  // The length is given because the text starts with a NUL byte; without it the string would be
  // taken as empty.
  std::ofstream(Path("bytes.kwp8"), std::ios::binary) << std::string("\0\x1B[2J\xFF\xFE\r\nproject\0\n", 16);
  // A list under another name only (the project keeps its empty "Default" list), with a block of an
  // unregistered type whose name holds an escape sequence.
  std::ofstream(Path("nomain.kwp8")) << "project\r\nbegin\r\n  target\r\n  begin\r\n    name = Build\r\n"
                                     << "    target.dependencies.\x1B[2J\r\n    begin\r\n    end\r\n  end\r\nend\r\n";
  // Actions only in a list other than "Default": run without --list it would build nothing.
  std::ofstream(Path("other.kwp8")) << "project\r\nbegin\r\n  target\r\n  begin\r\n    name = Other\r\n    rootaction\r\n"
                                    << "    begin\r\n      action.variable.set\r\n      begin\r\n        variablename = V\r\n"
                                    << "      end\r\n    end\r\n  end\r\nend\r\n";
  // Nothing at all, and a slip in an action type's name.
  std::ofstream(Path("empty.kwp8")) << "project\r\nbegin\r\nend\r\n";
  // The type is one letter short of "action.ifthen", near enough for the error to suggest the
  // right name.
  std::ofstream(Path("typo.kwp8")) << "project\r\nbegin\r\n  target\r\n  begin\r\n    name = Default\r\n    rootaction\r\n"
                                   << "    begin\r\n      action.ifthn\r\n      begin\r\n      end\r\n    end\r\n  end\r\nend\r\n";
  // Control characters and invalid UTF-8 that kwcmd quotes come out escaped.
  const std::string escapedName = Path("a\x1B[2Jb.kwp8");
  // Errors must not be empty, since its last line labels the case, and its order is the order on
  // standard error. The two flags may be left out; as they are set by position, a case that needs
  // permissions has to write WholeLines too. The statuses used are 2 for a wrong command line or
  // nothing to run, 3 for a project not found, 5 for the log, 9 for a project that cannot be
  // loaded and 13 for an unregistered action type. The escaped texts keep printable characters:
  // byte 1B followed by [2J is expected as \x1B[2J.
  struct Case {
    std::vector<std::string> Args;
    int Status;
    std::vector<std::string> Errors;
    bool WholeLines = true; // else each line starts with the text given
    bool NeedsPermissions = false;
  } cases[] = {
      {{Path("missing.kwp8")}, 3, {"kwcmd: File : " + Path("missing.kwp8") + " - does not exist!"}},
      {{escapedName}, 3, {"kwcmd: File : " + Path("a\\x1B[2Jb.kwp8") + " - does not exist!"}},
      {{project + "/x.kwp8"}, 3, {"kwcmd: project file " + project + "/x.kwp8 cannot be found: Not a directory"}},
      {{}, 2, {"kwcmd: no project file given (see --help)"}},
      {{project, project}, 2, {"kwcmd: one project file expected, got 2"}},
      {{"--bogus", project}, 2, {"kwcmd: unknown option --bogus (see --help)"}},
      {{"--var", "WHO", project}, 2, {"kwcmd: --var expects NAME=VALUE, got \"WHO\""}},
      {{"--export-log", "pdf:out.pdf", project}, 2, {"kwcmd: unknown log export format \"pdf\" (use xml, html or text)"}},
      {{"--export-log", "xml", project}, 2, {"kwcmd: --export-log expects FORMAT:FILE, got \"xml\""}},
      {{project, "--list"}, 2, {"kwcmd: option --list needs a value"}},
      {{"--list", "Nope", project}, 2, {"kwcmd: unknown action list \"Nope\" in " + project}},
      {{"--list", "x\x1B[31m\xFF\x7F", project}, 2, {"kwcmd: unknown action list \"x\\x1B[31m\\xFF\\x7F\" in " + project}},
      {{"--list", "Nope", Path("nomain.kwp8")},
       2,
       {"kwcmd: warning: \"target.dependencies.\\x1B[2j\" is not registered (is its package loaded?); it is not used, and a save keeps it",
        "kwcmd: unknown action list \"Nope\" in " + Path("nomain.kwp8")}},
      {{Path("other.kwp8")},
       2,
       {"kwcmd: project " + Path("other.kwp8") +
        " has nothing to run: its main action list \"Default\" holds no enabled action; name the lists to run with --list"}},
      {{"--list", "Default", Path("other.kwp8")},
       2,
       {"kwcmd: project " + Path("other.kwp8") + " has nothing to run: action list \"Default\" holds no enabled action"}},
      // Nothing to run is found before an export could be asked of a log that was never written.
      {{"--export-log", "text:" + Path("empty.txt"), Path("empty.kwp8")},
       2,
       {"kwcmd: project " + Path("empty.kwp8") +
        " has nothing to run: its main action list \"Default\" holds no enabled action and neither does any other list"}},
      {{"--log", Path("build.log"), project}, 2, {"kwcmd: --log expects a log archive file ending in .kwl8, got \"" + Path("build.log") + "\""}},
      {{Path("typo.kwp8")},
       13,
       {"kwcmd: unknown action type \"action.ifthn\" (did you mean \"action.ifthen\"?)",
        "kwcmd: project " + Path("typo.kwp8") + " holds actions whose type is not registered; nothing was run"}},
      // Not a regular file; a FIFO is not opened, so kwcmd does not wait for a writer.
      {{Path("adir.kwp8")}, 9, {"kwcmd: unable to load project " + Path("adir.kwp8") + ": not a regular file (it is a directory)"}},
      {{Path("fifo.kwp8")}, 9, {"kwcmd: unable to load project " + Path("fifo.kwp8") + ": not a regular file (it is a FIFO)"}},
      {{"/dev/null"}, 9, {"kwcmd: unable to load project /dev/null: not a regular file (it is a character device)"}},
      {{Path("locked.kwp8")}, 9, {"kwcmd: unable to load project " + Path("locked.kwp8") + ": cannot open it: Permission denied"},
       true, true},
      {{Path("bytes.kwp8")}, 9, {"kwcmd: unable to load project " + Path("bytes.kwp8")}, false},
      {{"--log", Path("nowhere/x.kwl8"), project},
       5,
       {"kwcmd: unable to open log file " + Path("nowhere/x.kwl8") + ": " + Path("nowhere") + ": No such file or directory"}},
      {{"--log", Path("ro/x.kwl8"), project},
       5,
       {"kwcmd: unable to open log file " + Path("ro/x.kwl8") + ": " + Path("ro") + ": Permission denied"},
       true,
       true},
  };
  for (const auto& c : cases) {
    const std::string label = c.Errors.back();
    // File modes do not bind every user, root for one. Where they do not, a locked file would open
    // and the case would prove nothing.
    if (c.NeedsPermissions && !PermissionsApply()) continue;
    // Set anew for each case, so that the value from one case does not carry over into the next.
    WithoutPermissionOverride = c.NeedsPermissions;
    auto run = Kwcmd(c.Args);
    EXPECT_EQ(run.Status, c.Status) << label << "\n" << run.Err;
    auto lines = Lines(run.Err);
    if (c.WholeLines) {
      // Comparing the vectors checks the number of lines and their order as well as the text.
      EXPECT_EQ(lines, c.Errors);
    } else {
      // A wrong count is reported but does not stop the test, so the loop below runs only to the
      // shorter of the two lists and cannot read past either.
      EXPECT_EQ(lines.size(), c.Errors.size()) << run.Err;
      for (size_t i = 0; i < std::min(lines.size(), c.Errors.size()); ++i)
        EXPECT_EQ(lines[i].rfind(c.Errors[i], 0), 0u) << lines[i];
    }
    // The set has six bytes and begins with NUL, so its length must be given. A carriage return
    // counts as raw too, which matters for text quoted from a file with CRLF line ends.
    EXPECT_EQ(run.Err.find_first_of(std::string("\0\x1B\xFF\xFE\x7F\r", 6)), std::string::npos)
        << "no raw control character or invalid byte\n" << label << "\n" << run.Err;
    EXPECT_TRUE(run.Out.empty()) << label << "\n" << run.Out;
  }
  // Looked at once, after all the cases, so a single archive left by any of them fails the test.
  EXPECT_TRUE(Archives().empty()) << "each problem is found before the archive is opened";
}

// The build fails on purpose, which shows that the export is made after a failed run too.
TEST_F(KWCmdTest, LogGoesWhereAskedAndIsExportedAfterTheRun) {
  std::string project = FailingProject("p.kwp8", "x");
  std::string archive = Path("elsewhere.kwl8");
  std::string exported = Path("p.txt");
  auto run = Kwcmd({"--log", archive, "--export-log", "text:" + exported, project});
  EXPECT_TRUE(fs::exists(archive));
  // With --log the usual p.kwl8 must not appear; the one archive is the file named.
  EXPECT_EQ(Archives(), std::vector<std::string>{archive}) << "nothing beside the project";
  EXPECT_EQ(run.Status, 1) << "the run's failure wins over the export's\n" << run.Out << run.Err;
  EXPECT_TRUE(fs::exists(exported)) << run.Err;
  // One line only: the export itself must add nothing to standard error.
  EXPECT_EQ(Lines(run.Err), std::vector<std::string>{"kwcmd: the build failed: action \"Fail on purpose\" failed: x"});
}

// Whatever [KnownPackages] names that is no package is a warning naming it, and the build runs:
// a FIFO is never opened (it would wait for a writer for ever).
TEST_F(KWCmdTest, ThingsThatAreNoPackagesAreWarnedAboutAndTheBuildRuns) {
  // The raise needs no package, so the message "ran" can come out although nothing in the list
  // loads.
  std::string project = FailingProject("p.kwp8", "ran");
  ASSERT_EQ(::mkfifo(Path("fifo.so").c_str(), 0644), 0);
  // A folder with a library's file name: the name alone must not make it a package.
  fs::create_directories(Path("folder.so"));
  std::ofstream(Path("text.so")) << "no library\n";
  fs::create_directories(Path("common/Orvel/Kilnworth8"));
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before kwcmd starts. /dev/zero never ends, so reading it to the end would hang the run as the
  // FIFO would.
  std::ofstream(Path("common/Orvel/Kilnworth8/Kilnworth8.ini"))
      << "[KnownPackages]\n" << Path("fifo.so") << "=fifo\n/dev/zero=zero\n" << Path("folder.so") << "=folder\n"
      << Path("text.so") << "=text\n/etc/passwd=passwd\n";
  auto run = Kwcmd({project});
  EXPECT_EQ(run.Status, 1) << "the build ran to its raise\n" << run.Out << run.Err;
  EXPECT_NE(run.Out.find("ran"), std::string::npos) << run.Out;
  // Two wordings are expected. The three entries ending in .so give the reason the load failed;
  // /dev/zero and /etc/passwd, without that ending, are called neither kind of package.
  const std::vector<std::string> warnings = {
      "kwcmd: warning: package not loaded: " + Path("fifo.so") + ": Can't load package " + Path("fifo.so") +
          ": not a regular file (it is a FIFO)",
      "kwcmd: warning: package not loaded: /dev/zero: not a package (neither a shared library nor an action-definition package)",
      "kwcmd: warning: package not loaded: " + Path("folder.so") + ": Can't load package " + Path("folder.so") +
          ": not a regular file (it is a directory)",
      "kwcmd: warning: package not loaded: " + Path("text.so") + ": Can't load package " + Path("text.so") +
          ": not a shared library",
      "kwcmd: warning: package not loaded: /etc/passwd: not a package (neither a shared library nor an action-definition package)",
  };
  // Standard error also holds the line about the failed build, so each warning is counted by
  // itself: exactly once, in any order.
  auto lines = Lines(run.Err);
  for (const auto& warning : warnings) EXPECT_EQ(std::count(lines.begin(), lines.end(), warning), 1) << warning << "\n" << run.Err;
}

// A name with several dots, blanks or a capital extension must be used unchanged, not cut at a dot
// or given a second extension.
TEST_F(KWCmdTest, TheLogArchiveIsTheFileNamedAsGiven) {
  std::string project = FailingProject("p.kwp8", "x");
  for (const std::string name : {"my.build.kwl8", "with space-and.dots.v2.KWL8"}) {
    auto run = Kwcmd({"--log", Path(name), project});
    EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
    EXPECT_TRUE(fs::is_regular_file(Path(name))) << name << "\n" << run.Out;
    // The line break after the name is part of the search, so a log name with anything appended
    // would not match.
    EXPECT_NE(run.Out.find("Log: " + Path(name) + "\n"), std::string::npos) << run.Out;
  }
  std::vector<std::string> archives;
  // The comparison of extensions is case-sensitive, so both spellings are listed. extension()
  // gives only the part from the last dot: ".kwl8" for "my.build.kwl8".
  for (const auto& e : fs::directory_iterator(Dir))
    if (e.path().extension() == ".kwl8" || e.path().extension() == ".KWL8") archives.push_back(e.path().filename());
  // A directory is read in no fixed order, so the names are sorted before they are compared.
  std::sort(archives.begin(), archives.end());
  EXPECT_EQ(archives, (std::vector<std::string>{"my.build.kwl8", "with space-and.dots.v2.KWL8"})) << "no other name";
}

// Four exports in one run: two to files of their own, and two, text and then XML, to the same
// file.
TEST_F(KWCmdTest, EveryExportIsWrittenInTheOrderGiven) {
  std::string project = FailingProject("p.kwp8", "x");
  auto run = Kwcmd({"--export-log", "text:" + Path("a.txt"), "--export-log", "xml:" + Path("b.xml"), "--export-log",
                    "text:" + Path("same"), "--export-log", "xml:" + Path("same"), project});
  // A file that is missing reads as an empty string, so the checks below fail with a plain
  // message.
  auto read = [](const std::string& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  EXPECT_NE(read(Path("a.txt")).find("Fail on purpose"), std::string::npos) << "the first export is not dropped";
  EXPECT_NE(read(Path("b.xml")).find("<actionlist"), std::string::npos);
  // The tag belongs to the XML export. If the order were reversed, the text export would be the
  // one left and the tag would not be found.
  EXPECT_NE(read(Path("same")).find("<actionlist"), std::string::npos) << "the second export to one file is the one left";
  // The status is that of the failing project; four exports that worked do not change it.
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
}

TEST_F(KWCmdTest, ASucceededBuildWhoseExportFailedSaysSo) {
  auto passing = Path("passes.kwp8");
  // Setting a variable needs no package loaded, so this is a small build that passes without the
  // fixture's file package.
  std::ofstream(passing) << "project\r\nbegin\r\n  target\r\n  begin\r\n    name = Default\r\n    rootaction\r\n"
                         << "    begin\r\n      action.variable.set\r\n      begin\r\n        description = Mark\r\n"
                         << "        variablename = V\r\n        newvalue = x\r\n      end\r\n    end\r\n  end\r\n"
                         << "  variables\r\n  begin\r\n    variable\r\n    begin\r\n      name = V\r\n    end\r\n  end\r\nend\r\n";
  // The folder "nowhere" is never made, so the file cannot be created.
  const std::string missing = Path("nowhere/a.txt");
  auto run = Kwcmd({"--export-log", "text:" + missing, "--export-log", "xml:" + Path("c.xml"), passing});
  // Status 5 is also the code for a log that cannot be opened. Here it replaces the 0 that the
  // build alone would have given.
  EXPECT_EQ(run.Status, 5) << run.Out << run.Err;
  auto errors = Lines(run.Err);
  ASSERT_EQ(errors.size(), 1u) << run.Err;
  // Only the start is compared; what follows the colon is the reason, whose wording is left open.
  EXPECT_EQ(errors[0].rfind("kwcmd: unable to export the log to " + missing + ": ", 0), 0u) << errors[0];
  EXPECT_TRUE(fs::exists(Path("c.xml"))) << "a failed export does not stop the next";
  ASSERT_FALSE(run.Out.empty());
  // The last line has to name both outcomes, so that the failed export is not taken for a failed
  // build.
  EXPECT_EQ(Lines(run.Out).back(), "Build succeeded, log export failed (LOGFILEPROBLEM)");
}

// A project of one program action, "Wait", that says "started" and then runs `command`.
void WriteWaitingProject(const std::string& project, const std::string& command) {
  // The command is put inside a double-quoted value, so it must hold no double quote itself. The
  // description "Wait" is part of the line that kWaitRuns looks for; the two must change together.
  std::ofstream(project) << "project\r\nbegin\r\n  target\r\n  begin\r\n    name = Default\r\n"
                         << "    rootaction\r\n    begin\r\n      action.doscmd.execute\r\n      begin\r\n"
                         << "        command = \"echo started; " << command << "\"\r\n        description = Wait\r\n"
                         << "      end\r\n    end\r\n  end\r\nend\r\n";
}
// The program's own first line: it runs (the action's start line may come before the program does).
const char* const kWaitRuns = "[Running] Information Wait: started\n";

// Sends each signal to a build whose program is already running, then checks the exit status, both
// outputs and the history in the archive.
TEST_F(KWCmdTest, InterruptTerminatesTheRunAndNamesTheCode) {
  // A known package's action that runs until it is terminated.
  WithFilePackage();
  // Thirty seconds is far longer than the signal needs. A kwcmd that ignored it would finish the
  // sleep and report success, which the checks below would catch.
  WriteWaitingProject(Path("wait.kwp8"), "sleep 30");
  // A hang-up (the session or terminal gone) ends the build as an interrupt and a terminate do.
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    // Reset for each signal. If it is still false after the run, no signal went out and the
    // results would say nothing about an interrupt.
    bool sent = false;
    auto run = KwcmdWithSignal({Path("wait.kwp8")}, kWaitRuns, signal, sent);
    ASSERT_TRUE(sent) << run.Out << run.Err;
    // An exit status keeps only the low eight bits: 9999 would arrive as 15, since 9999 - 39 * 256
    // = 15. The expected value is therefore 255, and the full code is read from standard error.
    EXPECT_EQ(run.Status, 255) << "9999 does not fit an exit status; " << strsignal(signal) << "\n" << run.Out << run.Err;
    EXPECT_EQ(Lines(run.Err), std::vector<std::string>{"kwcmd: the build was interrupted; exit code 9999 (TERMINATED)"})
        << strsignal(signal);
    ASSERT_FALSE(run.Out.empty());
    EXPECT_EQ(Lines(run.Out).back(), "Build failed (TERMINATED)") << strsignal(signal);
    // The history says the build was stopped, not that it succeeded.
    ASSERT_EQ(Archives().size(), 1u);
    // All three runs share the archive wait.kwl8, so the newest row is the one that belongs to
    // this signal. "1|0|1" means that the end time is filled in, Result is 0 and BuildStopped is
    // 1.
    EXPECT_EQ(ArchiveRows(Archives()[0], "SELECT EndTime IS NOT NULL, Result, BuildStopped FROM KWBuildHistory "
                                         "ORDER BY StartTime DESC LIMIT 1"),
              std::vector<std::string>{"1|0|1"})
        << strsignal(signal);
  }
}

// The counterpart of the test above: a program started under nohup inherits SIGHUP as ignored, and
// kwcmd must leave it so.
TEST_F(KWCmdTest, AHangUpThatWasIgnoredAtTheStartLeavesTheBuildRunning) {
  WithFilePackage();
  // The program must still be running when the signal comes, yet end soon after, because this
  // build is meant to finish by itself.
  WriteWaitingProject(Path("nohup.kwp8"), "sleep 1");
  // Has to be set before the start, as the signal must already be ignored when kwcmd begins.
  IgnoredSignals = {SIGHUP};
  bool sent = false;
  auto run = KwcmdWithSignal({Path("nohup.kwp8")}, kWaitRuns, SIGHUP, sent);
  ASSERT_TRUE(sent) << run.Out << run.Err;
  // Status 0 and an empty standard error show that the hang-up neither stopped the build nor was
  // reported.
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_TRUE(run.Err.empty()) << run.Err;
  ASSERT_FALSE(run.Out.empty());
  EXPECT_EQ(Lines(run.Out).back(), "Build succeeded (OK)");
}

// Neither call names a project, which would otherwise give status 2. Only the start of each text
// is compared, so new options or another version number do not break the test.
TEST_F(KWCmdTest, HelpAndVersionExitZero) {
  auto help = Kwcmd({"--help"});
  EXPECT_EQ(help.Status, 0);
  EXPECT_EQ(help.Out.rfind("usage: kwcmd [options] PROJECT", 0), 0u) << help.Out;
  auto version = Kwcmd({"--version"});
  EXPECT_EQ(version.Status, 0);
  EXPECT_EQ(version.Out.rfind("kwcmd ", 0), 0u) << version.Out;
}

TEST_F(KWCmdTest, ReadOnlyArchiveIsRefused) {
  std::string project = FailingProject("ro.kwp8", "x");
  // The archive takes its name from the project, so ro.kwp8 leads kwcmd to this file. It is
  // written and closed first, and made read-only afterwards.
  std::string archive = Path("ro.kwl8");
  { std::ofstream(archive) << ""; }
  ::chmod(archive.c_str(), 0444);
  auto run = Kwcmd({project});
  EXPECT_EQ(run.Status, 5) << run.Out << run.Err;
  EXPECT_EQ(Lines(run.Err), std::vector<std::string>{"kwcmd: Log file is read only: " + archive});
  // The size is still 0, so nothing was written to the file before it was refused.
  EXPECT_EQ(fs::file_size(archive), 0u);
}

// A project with the older extension .kwp7 gets its archive in the temporary folder, and the
// archive must be gone once kwcmd has ended.
TEST_F(KWCmdTest, OldVersionProjectUsesATemporaryArchive) {
  std::string project = Path("old.kwp7");
  // The fixture's actions are a test class; kwcmd refuses classes it cannot load, so they become
  // comments here.
  std::ifstream in(std::string(KW_TEST_FIXTURES_DIR) + "/ProjectLegacy/v7-with-default.kwp7");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Replaces the class name wherever it occurs; the rest of the old project text stays as it was.
  text = std::regex_replace(text, std::regex("TLegacyTestAction"), "TCommentAction");
  std::ofstream(project) << text;
  auto run = Kwcmd({project});
  std::smatch m;
  // The match keeps iterators into the searched string, so this copy must live, unchanged, as long
  // as m is used.
  std::string out = run.Out;
  // The group in brackets takes the archive's full path. The name must carry an identifier of
  // 8-4-4-4-12 capital hexadecimal digits, inside a folder that ends in a number.
  static const std::regex logLine(
      "Log: (.*/kilnworth-[0-9]+/KWTempLog-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.kwl8)\n");
  ASSERT_TRUE(std::regex_search(out, m, logLine)) << run.Out << run.Err;
  // The slash after "tmp" matters: without it a neighbour such as "tmp2" would pass too.
  EXPECT_EQ(m[1].str().rfind(Path("tmp") + "/", 0), 0u) << "in the user's temporary folder: " << m[1];
  // -wal and -shm are the files SQLite keeps beside a database in write-ahead mode; they have to
  // go along with it.
  for (const std::string& file : {m[1].str(), m[1].str() + "-wal", m[1].str() + "-shm"})
    EXPECT_FALSE(fs::exists(file)) << "the temporary archive goes with the project: " << file;
  EXPECT_TRUE(Archives().empty()) << "nothing beside an old project";
}

} // namespace

// The same project is run twice, and only the package list differs. This shows that the refusal
// comes from the missing package and not from the project.
TEST_F(KWCmdTest, AnActionWhosePackageIsNotLoadedStopsTheRun) {
  // Without the file package the program action cannot be made: the project does not run, and
  // kwcmd says which type is missing.
  std::ofstream(Path("nopkg.kwp8")) << "project\r\nbegin\r\n  target\r\n  begin\r\n    name = Default\r\n"
                                    << "    rootaction\r\n    begin\r\n      action.doscmd.execute\r\n      begin\r\n"
                                    << "        command = \"echo ran\"\r\n      end\r\n    end\r\n  end\r\nend\r\n";
  // Must come before WithFilePackage, as this run depends on the package not being known.
  auto run = Kwcmd({Path("nopkg.kwp8")});
  EXPECT_EQ(run.Status, 13) << run.Out << run.Err;
  EXPECT_EQ(Lines(run.Err), (std::vector<std::string>{
                                "kwcmd: action type \"action.doscmd.execute\" is not registered (is its package loaded?)",
                                "kwcmd: project " + Path("nopkg.kwp8") +
                                    " holds actions whose type is not registered; nothing was run"}));
  // "ran" is printed only by the program itself, so its absence shows that no action was started.
  EXPECT_EQ(run.Out.find("ran"), std::string::npos) << run.Out;
  WithFilePackage();
  auto loaded = Kwcmd({Path("nopkg.kwp8")});
  EXPECT_EQ(loaded.Status, 0) << loaded.Out << loaded.Err;
  // Once the package is loaded, the warning about the type must be gone as well, not just the
  // failure.
  EXPECT_TRUE(loaded.Err.empty()) << loaded.Err;
  EXPECT_NE(loaded.Out.find("ran"), std::string::npos) << loaded.Out;
}
