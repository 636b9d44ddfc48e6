// kwcmd as users run it: the built program is started on small projects in a private folder
// (home, configuration, data and temporary folders all point into it) and its exit status, its
// output and the files it leaves are checked.
#include "KWCmdFixture.h"

namespace {

TEST_F(KWCmdTest, ExampleRunsAndSucceeds) {
  std::string project = Path("hello.kwp8");
  fs::copy_file(Example(), project);
  WithFilePackage();
  auto run = Kwcmd({project});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  auto lines = Lines(run.Out);
  auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(has("Build started: " + project)) << run.Out;
  EXPECT_TRUE(has("[Running] Error Raise the greeting: Hello, world!")) << "project variables expanded\n" << run.Out;
  EXPECT_TRUE(has("[Running] Error Raise in the nested block: Built from hello.kwp8 in " + Dir)) << run.Out;
  EXPECT_TRUE(has("[Completed] Success Catch the nested failure")) << run.Out;
  EXPECT_TRUE(has("[Completed] Success Always run the finally block")) << run.Out;
  // Programs, a loop and a copy, all writing below the project's "out" folder.
  EXPECT_TRUE(has("[Running] Information Show the system: Linux")) << run.Out;
  EXPECT_TRUE(has("[Running] Success Copy the notes: 3 files copied")) << run.Out;
  // A stack gives back the newest text first, a queue's iterator takes its texts in order.
  EXPECT_TRUE(has("[Running] Information Show the popped text: popped: second, from world")) << run.Out;
  std::vector<std::string> steps;
  for (const auto& line : lines)
    if (line.rfind("[Running] Information Show the step: step: ", 0) == 0) steps.push_back(line.substr(43));
  EXPECT_EQ(steps, (std::vector<std::string>{"build", "test", "package"})) << run.Out;
  // Stop Run with a successful result ends the build there, and the build succeeds.
  EXPECT_TRUE(has("[Running] Success Stop the run, successfully: Run Stopped")) << run.Out;
  EXPECT_EQ(run.Out.find("Never reached"), std::string::npos) << "nothing runs after Stop Run\n" << run.Out;
  for (const char* note : {"note-1.txt", "note-2.txt", "note-3.txt"}) {
    EXPECT_TRUE(fs::exists(Path(std::string("out/copies/") + note))) << note;
    // The loop over the copied files visits each one, in the order the notes were written.
    EXPECT_TRUE(has("[Running] Information Show the copy: copied " + Path(std::string("out/copies/") + note))) << run.Out;
  }
  EXPECT_EQ(run.Out.find("\033["), std::string::npos) << "no colour when the output is not a terminal";
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Build succeeded (OK)");
  EXPECT_TRUE(run.Err.empty()) << run.Err;
  EXPECT_EQ(Archives(), std::vector<std::string>{Path("hello.kwl8")}) << "the build went into the project's archive";

  auto quiet = Kwcmd({"--quiet", project});
  EXPECT_EQ(quiet.Status, 0);
  EXPECT_EQ(Lines(quiet.Out),
            (std::vector<std::string>{"[Running] Error Raise the greeting: Hello, world!", "[Error] Error Raise the greeting",
                                      "[Running] Error Raise in the nested block: Built from hello.kwp8 in " + Dir,
                                      "[Error] Error Raise in the nested block", "Build succeeded (OK)"}))
      << "only errors, warnings and the result";

  auto other = Kwcmd({"--list", "Fail", "--var", "WHO=ann", project});
  EXPECT_EQ(other.Status, 1) << other.Out << other.Err;
  EXPECT_NE(other.Out.find("[Running] Error Fail the run: ann asked for a failing run"), std::string::npos) << other.Out;
  EXPECT_EQ(other.Out.find("Raise the greeting"), std::string::npos) << "only the named list runs\n" << other.Out;
}

TEST_F(KWCmdTest, FailingActionExitsRunFailedAndVariablesReachTheProject) {
  std::string project = FailingProject("fails.kwp8", "value=%WHO%");
  auto plain = Kwcmd({project});
  EXPECT_EQ(plain.Status, 1) << plain.Out << plain.Err;
  EXPECT_NE(plain.Out.find("value=nobody"), std::string::npos) << plain.Out;
  ASSERT_FALSE(plain.Out.empty());
  EXPECT_EQ(Lines(plain.Out).back(), "Build failed (RUNFAILED)");

  for (const auto& args : {std::vector<std::string>{"--var", "WHO=tester", project},
                           std::vector<std::string>{"--var=WHO=tester", project}}) {
    auto run = Kwcmd(args);
    EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
    EXPECT_NE(run.Out.find("value=tester"), std::string::npos) << run.Out;
  }
  // The build went into the archive beside the project.
  EXPECT_TRUE(fs::exists(Path("fails.kwl8")));
}

TEST_F(KWCmdTest, BadInputGivesOneErrorLineAndItsCode) {
  std::string project = FailingProject("p.kwp8", "x");
  struct Case {
    std::vector<std::string> Args;
    int Status;
    std::string Error;
  } cases[] = {
      {{Path("missing.kwp8")}, 3, "kwcmd: File : " + Path("missing.kwp8") + " - does not exist!"},
      {{}, 2, "kwcmd: no project file given (see --help)"},
      {{project, project}, 2, "kwcmd: one project file expected, got 2"},
      {{"--bogus", project}, 2, "kwcmd: unknown option --bogus (see --help)"},
      {{"--var", "WHO", project}, 2, "kwcmd: --var expects NAME=VALUE, got \"WHO\""},
      {{"--export-log", "pdf:out.pdf", project}, 2, "kwcmd: unknown log export format \"pdf\" (use xml, html or text)"},
      {{"--export-log", "xml", project}, 2, "kwcmd: --export-log expects FORMAT:FILE, got \"xml\""},
      {{project, "--list"}, 2, "kwcmd: option --list needs a value"},
      {{"--list", "Nope", project}, 2, "kwcmd: unknown action list \"Nope\" in " + project},
  };
  for (const auto& c : cases) {
    auto run = Kwcmd(c.Args);
    EXPECT_EQ(run.Status, c.Status) << c.Error;
    EXPECT_EQ(Lines(run.Err), std::vector<std::string>{c.Error});
    EXPECT_TRUE(run.Out.empty()) << c.Error << "\n" << run.Out;
  }
  EXPECT_TRUE(Archives().empty()) << "an unknown list is found before the archive is opened";
}

TEST_F(KWCmdTest, LogGoesWhereAskedAndIsExportedAfterTheRun) {
  std::string project = FailingProject("p.kwp8", "x");
  std::string archive = Path("elsewhere.kwl8");
  std::string exported = Path("p.txt");
  auto run = Kwcmd({"--log", archive, "--export-log", "text:" + exported, project});
  EXPECT_TRUE(fs::exists(archive));
  EXPECT_EQ(Archives(), std::vector<std::string>{archive}) << "nothing beside the project";
  EXPECT_EQ(run.Status, 1) << "the run's failure wins over the export's\n" << run.Out << run.Err;
  if (!fs::exists(exported)) {
    EXPECT_EQ(Lines(run.Err), std::vector<std::string>{"kwcmd: unable to export the log to " + exported});
  } else {
    EXPECT_TRUE(run.Err.empty()) << run.Err;
  }
}

TEST_F(KWCmdTest, InterruptTerminatesTheRunAndNamesTheCode) {
  // A known package's action that runs until it is terminated.
  WithFilePackage();
  std::ofstream(Path("wait.kwp8")) << "project\r\nbegin\r\n  target\r\n  begin\r\n    name = Default\r\n"
                                   << "    rootaction\r\n    begin\r\n      action.doscmd.execute\r\n      begin\r\n"
                                   << "        command = \"sleep 30\"\r\n        description = Wait\r\n"
                                   << "      end\r\n    end\r\n  end\r\nend\r\n";
  bool sent = false;
  auto run = Kwcmd({Path("wait.kwp8")}, [&](pid_t pid, const std::string& out) {
    if (!sent && out.find("[Running] Information Wait\n") != std::string::npos) {
      sent = true;
      ::kill(pid, SIGINT);
    }
  });
  ASSERT_TRUE(sent) << run.Out << run.Err;
  EXPECT_EQ(run.Status, 255) << "9999 does not fit an exit status\n" << run.Out << run.Err;
  ASSERT_FALSE(Lines(run.Err).empty());
  EXPECT_EQ(Lines(run.Err).back(), "kwcmd: exit code 9999 (TERMINATED)");
  EXPECT_EQ(Lines(run.Out).back(), "Build failed (TERMINATED)");
}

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
  std::string archive = Path("ro.kwl8");
  { std::ofstream(archive) << ""; }
  ::chmod(archive.c_str(), 0444);
  auto run = Kwcmd({project});
  EXPECT_EQ(run.Status, 5) << run.Out << run.Err;
  EXPECT_EQ(Lines(run.Err), std::vector<std::string>{"kwcmd: Log file is read only: " + archive});
  EXPECT_EQ(fs::file_size(archive), 0u);
}

TEST_F(KWCmdTest, OldVersionProjectUsesATemporaryArchive) {
  std::string project = Path("old.kwp7");
  // The fixture's actions are a test class; kwcmd refuses classes it cannot load, so they become
  // comments here.
  std::ifstream in(std::string(KW_TEST_FIXTURES_DIR) + "/ProjectLegacy/v7-with-default.kwp7");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  text = std::regex_replace(text, std::regex("TLegacyTestAction"), "TCommentAction");
  std::ofstream(project) << text;
  auto run = Kwcmd({project});
  std::smatch m;
  std::string out = run.Out;
  static const std::regex logLine(
      "Log: (.*/kilnworth-[0-9]+/KWTempLog-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.kwl8)\n");
  ASSERT_TRUE(std::regex_search(out, m, logLine)) << run.Out << run.Err;
  EXPECT_EQ(m[1].str().rfind(Path("tmp") + "/", 0), 0u) << "in the user's temporary folder: " << m[1];
  EXPECT_FALSE(fs::exists(m[1].str())) << "the temporary archive goes with the project";
  EXPECT_TRUE(Archives().empty()) << "nothing beside an old project";
}

} // namespace

TEST_F(KWCmdTest, AnActionWhosePackageIsNotLoadedIsLeftOutWithAWarning) {
  // Without the file package the program action cannot be made: the project loads without it,
  // and kwcmd says so.
  std::ofstream(Path("nopkg.kwp8")) << "project\r\nbegin\r\n  target\r\n  begin\r\n    name = Default\r\n"
                                    << "    rootaction\r\n    begin\r\n      action.doscmd.execute\r\n      begin\r\n"
                                    << "        command = \"echo ran\"\r\n      end\r\n    end\r\n  end\r\nend\r\n";
  auto run = Kwcmd({Path("nopkg.kwp8")});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_EQ(Lines(run.Err), std::vector<std::string>{"kwcmd: warning: \"action.doscmd.execute\" is not registered "
                                                     "(is its package loaded?); it is left out"});
  EXPECT_EQ(run.Out.find("ran"), std::string::npos) << run.Out;
  WithFilePackage();
  auto loaded = Kwcmd({Path("nopkg.kwp8")});
  EXPECT_EQ(loaded.Status, 0) << loaded.Out << loaded.Err;
  EXPECT_TRUE(loaded.Err.empty()) << loaded.Err;
  EXPECT_NE(loaded.Out.find("ran"), std::string::npos) << loaded.Out;
}
