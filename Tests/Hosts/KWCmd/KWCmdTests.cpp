// kwcmd as users run it: the built program is started on small projects in a private folder
// (home, configuration, data and temporary folders all point into it) and its exit status, its
// output and the files it leaves are checked.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>

#include <algorithm>
#include <functional>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "Core/Actions/Core/Orvel.Core.Actions.TryExceptFinallyActions.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Project/Formats/Orvel.Core.Project.Reader.h"
#include "Core/Project/Orvel.Core.Project.h"

using namespace Orvel;
namespace fs = std::filesystem;

namespace {

struct TRun {
  int Status = -1;
  std::string Out;
  std::string Err;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class KWCmdTest : public testing::Test {
protected:
  static void SetUpTestSuite() { InitCore(); }
  void SetUp() override {
    char tmpl[] = "/tmp/kw-host-XXXXXX";
    ASSERT_TRUE(::mkdtemp(tmpl));
    Dir = tmpl;
    for (const char* sub : {"home", "config", "data", "tmp", "registry", "instances", "common"}) fs::create_directories(Dir + "/" + sub);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(Dir, ec);
  }
  std::string Path(const std::string& name) const { return Dir + "/" + name; }
  static std::string Example() { return std::string(KW_TEST_FIXTURES_DIR) + "/../../Examples/hello.kwp8"; }

  // Runs kwcmd with `args`, standard output and error captured apart; `onOutput` sees the
  // process and its output so far after every read.
  TRun Kwcmd(const std::vector<std::string>& args,
             const std::function<void(pid_t, const std::string&)>& onOutput = nullptr) const {
    std::string program = std::string(KW_TEST_BIN_DIR) + "/kwcmd";
    std::vector<std::string> env = {"HOME=" + Path("home"),         "XDG_CONFIG_HOME=" + Path("config"),
                                    "XDG_DATA_HOME=" + Path("data"), "TMPDIR=" + Path("tmp"),
                                    "KW_REGISTRY_HOME=" + Path("registry"), "KW_INSTANCE_DIR=" + Path("instances"),
                                    "KW_COMMON_APPDATA=" + Path("common"),
                                    "PATH=/usr/bin:/bin",           "TERM=dumb"};
    std::vector<char*> argv{program.data()};
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    int out[2], err[2];
    EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(err, O_CLOEXEC), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
      ::dup2(out[1], 1);
      ::dup2(err[1], 2);
      ::chdir(Dir.c_str());
      ::execve(program.c_str(), argv.data(), envp.data());
      ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    TRun run;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open = 2;
    while (open > 0 && ::poll(fds, 2, -1) > 0) {
      for (int i = 0; i < 2; ++i) {
        if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
        char buf[4096];
        ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
        if (n <= 0) {
          ::close(fds[i].fd);
          fds[i].fd = -1;
          --open;
        } else {
          (i == 0 ? run.Out : run.Err).append(buf, static_cast<size_t>(n));
          if (onOutput) onOutput(pid, run.Out);
        }
      }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
  }

  // A project whose main list raises an error with the text given (variables expanded).
  std::string FailingProject(const std::string& name, const std::string& message) const {
    auto project = MakeObject<TKWProject>();
    project->GetVariables()->AddVariable("WHO", "", btString, "", "nobody", false, false, false, "", "");
    auto root = project->GetActionLists()->GetStartActionList()->GetRootAction();
    auto raise = MakeObject<TKWRaiseExceptionAction>();
    raise->SetDescription("Fail on purpose");
    raise->SetParent(root);
    raise->SetRootObject(root->GetRootObject());
    raise->ClassType().FindProperty("ExceptionMessage")->SetStr(*raise, message);
    std::string file = Path(name);
    EXPECT_TRUE(TProjectWriterFactory::CreateWriter(file)->WriteToFile(project, file, TEncoding::UTF8()));
    return file;
  }

  std::vector<std::string> Archives() const {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(Dir))
      if (e.path().extension() == ".kwl8") found.push_back(e.path().string());
    return found;
  }

  std::string Dir;
};

TEST_F(KWCmdTest, ExampleRunsAndSucceeds) {
  std::string project = Path("hello.kwp8");
  fs::copy_file(Example(), project);
  auto run = Kwcmd({project});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  auto lines = Lines(run.Out);
  auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(has("Build started: " + project)) << run.Out;
  EXPECT_TRUE(has("[Running] Error Raise the greeting: Hello, world!")) << "project variables expanded\n" << run.Out;
  EXPECT_TRUE(has("[Running] Error Raise in the nested block: Built from hello.kwp8 in " + Dir)) << run.Out;
  EXPECT_TRUE(has("[Completed] Success Catch the nested failure")) << run.Out;
  EXPECT_TRUE(has("[Completed] Success Always run the finally block")) << run.Out;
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

  auto stopped = Kwcmd({"--list", "Stop", project});
  EXPECT_NE(stopped.Out.find("[Running] Success Stop the run: Run Stopped"), std::string::npos) << stopped.Out;
  EXPECT_EQ(stopped.Out.find("Never reached"), std::string::npos) << "nothing runs after Stop Run\n" << stopped.Out;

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
  fs::create_directories(Path("common/Orvel/Kilnworth8"));
  std::ofstream(Path("common/Orvel/Kilnworth8/Kilnworth8.ini"))
      << "[KnownPackages]\n" << KW_TEST_BIN_DIR << "/KWFile.so=File actions\n";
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
  fs::copy_file(std::string(KW_TEST_FIXTURES_DIR) + "/ProjectLegacy/v7-with-default.kwp7", project);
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
