// kwcmd's --var: it sets only variables the project defines. A name the project does not define
// (or a macro, whose value is its expression) is refused with one error line and the return code
// ERRORSETTINGVARIABLE before the log archive is opened; a malformed option is INVALIDARGS.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "Core/Actions/Core/Orvel.Core.Actions.TryExceptFinallyActions.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Project/Formats/Orvel.Core.Project.Reader.h"
#include "Core/Project/Orvel.Core.Project.h"

using namespace Orvel;
namespace fs = std::filesystem;

namespace {

struct TVarRun {
  int Status = -1;
  std::string Out;
  std::string Err;
};

std::vector<std::string> ErrLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class KWCmdVarTest : public testing::Test {
protected:
  static void SetUpTestSuite() { InitCore(); }
  void SetUp() override {
    char tmpl[] = "/tmp/kw-var-XXXXXX";
    ASSERT_TRUE(::mkdtemp(tmpl));
    Dir = tmpl;
    for (const char* sub : {"home", "config", "data", "tmp", "registry", "instances", "common"})
      fs::create_directories(Dir + "/" + sub);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(Dir, ec);
  }
  std::string Path(const std::string& name) const { return Dir + "/" + name; }

  // A project whose main list fails with "value=%WHO%"; WHO is a text variable, TOOL a macro.
  std::string Project() const {
    auto project = MakeObject<TKWProject>();
    project->GetVariables()->AddVariable("WHO", "", btString, "", "nobody", false, false, false, "", "");
    project->GetVariables()->AddVariable("TOOL", "", btString, "", "%WHO%-tool", false, true, false, "", "");
    auto root = project->GetActionLists()->GetStartActionList()->GetRootAction();
    auto raise = MakeObject<TKWRaiseExceptionAction>();
    raise->SetDescription("Show");
    raise->SetParent(root);
    raise->SetRootObject(root->GetRootObject());
    raise->ClassType().FindProperty("ExceptionMessage")->SetStr(*raise, "value=%WHO%");
    std::string file = Path("vars.kwp8");
    EXPECT_TRUE(TProjectWriterFactory::CreateWriter(file)->WriteToFile(project, file, TEncoding::UTF8()));
    return file;
  }

  // Runs the built kwcmd in the private folder with output and errors captured apart.
  TVarRun Kwcmd(const std::vector<std::string>& args) const {
    std::string program = std::string(KW_TEST_BIN_DIR) + "/kwcmd";
    std::vector<std::string> env = {"HOME=" + Path("home"),         "XDG_CONFIG_HOME=" + Path("config"),
                                    "XDG_DATA_HOME=" + Path("data"), "TMPDIR=" + Path("tmp"),
                                    "KW_REGISTRY_HOME=" + Path("registry"), "KW_INSTANCE_DIR=" + Path("instances"),
                                    "KW_COMMON_APPDATA=" + Path("common"), "PATH=/usr/bin:/bin", "TERM=dumb"};
    std::vector<std::string> argCopy = args;
    std::vector<char*> argv{program.data()};
    for (auto& a : argCopy) argv.push_back(a.data());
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
      if (::chdir(Dir.c_str()) != 0) ::_exit(126);
      ::execve(program.c_str(), argv.data(), envp.data());
      ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    TVarRun run;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    for (int open = 2; open > 0 && ::poll(fds, 2, -1) > 0;) {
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
        }
      }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
  }
  bool AnyArchive() const {
    for (const auto& e : fs::directory_iterator(Dir))
      if (e.path().extension() == ".kwl8") return true;
    return false;
  }

  std::string Dir;
};

TEST_F(KWCmdVarTest, ANameTheProjectDoesNotDefineIsRefusedBeforeTheArchiveOpens) {
  std::string project = Project();
  struct Case {
    std::vector<std::string> Args;
    int Status;
    std::string Error;
  } cases[] = {
      {{"--var", "NOPE=1", project}, 14, "kwcmd: unknown variable \"NOPE\" in " + project},
      {{"--var", "WHO=ann", "--var=NOPE=1", project}, 14, "kwcmd: unknown variable \"NOPE\" in " + project},
      // Variables of the machine and of the environment are not the project's to set.
      {{"--var", "KWPROJECTDIR=/elsewhere", project}, 14, "kwcmd: unknown variable \"KWPROJECTDIR\" in " + project},
      {{"--var", "PATH=/nowhere", project}, 14, "kwcmd: unknown variable \"PATH\" in " + project},
      {{"--var", "TOOL=x", project}, 14, "kwcmd: variable \"TOOL\" in " + project + " is a macro and cannot be set"},
      {{"--var", "=1", project}, 2, "kwcmd: --var expects NAME=VALUE, got \"=1\""},
      {{"--var", "NOPE", project}, 2, "kwcmd: --var expects NAME=VALUE, got \"NOPE\""},
  };
  for (const auto& c : cases) {
    auto run = Kwcmd(c.Args);
    EXPECT_EQ(run.Status, c.Status) << c.Error << "\n" << run.Out << run.Err;
    EXPECT_EQ(ErrLines(run.Err), std::vector<std::string>{c.Error});
    EXPECT_TRUE(run.Out.empty()) << c.Error << "\n" << run.Out;
  }
  EXPECT_FALSE(AnyArchive()) << "nothing is written for a refused variable";
}

TEST_F(KWCmdVarTest, AProjectVariableIsSetWhateverTheCaseOfItsName) {
  std::string project = Project();
  for (const std::string name : {"WHO", "who"}) {
    auto run = Kwcmd({"--var", name + "=tester", project});
    EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
    EXPECT_NE(run.Out.find("value=tester"), std::string::npos) << name << "\n" << run.Out;
    EXPECT_TRUE(run.Err.empty()) << run.Err;
  }
  // The last value given wins; an empty value is a value.
  auto run = Kwcmd({"--var", "WHO=first", "--var", "WHO=", project});
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  EXPECT_NE(run.Out.find("value=\n"), std::string::npos) << run.Out;
}

} // namespace
