// The command lines of the README's "Running a project" section, run as a new user runs them: from
// a copy of the repository's Examples beside a "build/bin" that is this build's, with a fresh
// home and no option file of kwcmd's anywhere but the build's own. A command added to the README,
// changed or gone, fails here until the table below says what it must give.
#include "KWCmdFixture.h"

namespace {

std::string ReadmeSection(const std::string& heading) {
  std::ifstream in(std::string(KW_TEST_FIXTURES_DIR) + "/../../README.md");
  std::string section, line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line.rfind("## ", 0) == 0) {
      if (inside) break;
      inside = line == "## " + heading;
      continue;
    }
    if (inside) section += line + "\n";
  }
  return section;
}

// The indented lines of a section that start kwcmd, without their indentation.
std::vector<std::string> KwcmdCommands(const std::string& section) {
  std::vector<std::string> commands;
  for (const auto& line : Lines(section))
    if (line.rfind("    build/bin/kwcmd", 0) == 0) commands.push_back(line.substr(4));
  return commands;
}

class KWCmdReadmeTest : public KWCmdTest {
protected:
  // Runs `command` through the shell in `folder`, with nothing of kwcmd's set in the environment.
  TRun Shell(const std::string& command, const std::string& folder) const {
    std::vector<std::string> env = {"HOME=" + Path("home"), "PATH=/usr/bin:/bin", "TERM=dumb",
                                    // No machine-wide option file but the build's.
                                    "XDG_CONFIG_DIRS=" + Path("xdg")};
    return Start("/bin/sh", {"sh", "-c", command}, env, folder);
  }
};

} // namespace

TEST_F(KWCmdReadmeTest, TheCommandsOfRunningAProjectWorkAsWritten) {
  struct Expected {
    std::string Command;
    int Status;
    std::string LastLine;
  };
  const std::vector<Expected> expected = {
      {"build/bin/kwcmd Examples/hello.kwp8", 0, "Build succeeded (OK)"},
      {"build/bin/kwcmd --list Fail --var WHO=ann Examples/hello.kwp8", 1, "Build failed (RUNFAILED)"},
      {"build/bin/kwcmd --log build/hello.kwl8 --export-log text:build/hello.txt Examples/hello.kwp8", 0,
       "Build succeeded (OK)"},
      {"build/bin/kwcmd Examples/c-program/greet.kwp8", 0, "Build succeeded (OK)"},
      {"build/bin/kwcmd --var WHO=ann Examples/c-program/greet.kwp8", 0, "Build succeeded (OK)"},
  };
  const auto commands = KwcmdCommands(ReadmeSection("Running a project"));
  std::vector<std::string> known;
  for (const auto& e : expected) known.push_back(e.Command);
  EXPECT_EQ(commands, known) << "the README's commands and this table differ";

  // The repository as a user has it after `make build`: Examples and build/bin side by side.
  const std::string root = Dir;
  CopyExamples();
  fs::create_directories(Path("build"));
  fs::create_directories(Path("xdg"));
  fs::create_directory_symlink(KW_TEST_BIN_DIR, Path("build/bin"));

  for (const auto& e : expected) {
    if (std::find(commands.begin(), commands.end(), e.Command) == commands.end()) continue;
    auto run = Shell(e.Command, root);
    EXPECT_EQ(run.Status, e.Status) << e.Command << "\n" << run.Out << run.Err;
    auto lines = Lines(run.Out);
    EXPECT_EQ(lines.empty() ? std::string() : lines.back(), e.LastLine) << e.Command << "\n" << run.Err;
    EXPECT_EQ(run.Err.find("warning"), std::string::npos) << e.Command << "\n" << run.Err;
  }
  EXPECT_TRUE(fs::is_regular_file(Path("build/hello.kwl8")));
  EXPECT_TRUE(fs::is_regular_file(Path("build/hello.txt")));
  EXPECT_FALSE(fs::exists(Path("home/.config/Kilnworth8/Kilnworth8.ini"))) << "a run writes no option file of the user";
}

TEST_F(KWCmdReadmeTest, TheHelpNamesEveryExitCodeAndTheOptionFiles) {
  auto run = Kwcmd({"--help"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  for (const char* line : {"  0 OK", "  1 RUNFAILED", "  2 INVALIDARGS", "  3 FILENOTFOUND", "  5 LOGFILEPROBLEM",
                           "  9 PROJECTLOADERROR", "  10 INITERROR", "  11 VALIDATIONERROR", "  13 REQUIREDPACKAGENOTLOADED",
                           "  14 ERRORSETTINGVARIABLE", "  255 TERMINATED"})
    EXPECT_NE(run.Out.find(std::string("\n") + line + " "), std::string::npos) << line << "\n" << run.Out;
  EXPECT_NE(run.Out.find("read here: " + Path("common") + "/Orvel/Kilnworth8/Kilnworth8.ini\n"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("read here: " + Path("config") + "/Kilnworth8/Kilnworth8.ini\n"), std::string::npos) << run.Out;
}
