#pragma once
// The fixture of the kwcmd tests: the built program is started on small projects in a private
// folder (home, configuration, data and temporary folders all point into it) and its exit status,
// its output and the files it leaves are checked.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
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

#include "Core/BuiltinActions/Orvel.Core.Actions.TryExceptFinallyActions.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Project/Formats/Orvel.Core.Project.Reader.h"
#include "Core/Project/Orvel.Core.Project.h"
#include "Core/Logging/LogTestSupport.h"
#include "Support/ChildOutput.h"

using namespace Orvel;
namespace fs = std::filesystem;

namespace {

struct TRun {
  int Status = -1;
  std::string Out;
  std::string Err;
};

[[maybe_unused]] std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// An archive's rows as SQLite alone reads them, each row's columns joined with "|".
[[maybe_unused]] std::vector<std::string> ArchiveRows(const std::string& archive, const std::string& sql) {
  return LogTest::TRawDb(archive).Rows(sql);
}

// The messages of an archive as "item|tag|message", the build's own under "Build", in the order
// they came (tag 0 information, 3 error).
[[maybe_unused]] std::vector<std::string> ArchiveMessages(const std::string& archive) {
  return ArchiveRows(archive, "SELECT CASE l.LogType WHEN 1 THEN 'Build' ELSE l.ItemName END, m.Tag, m.Message "
                              "FROM KWMessages m JOIN KWLog l ON l.LogID = m.ParentID ORDER BY m.MessageID");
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
  // kwcmd loads these packages of the build (file name, description).
  void WithPackages(const std::vector<std::pair<std::string, std::string>>& packages) const {
    fs::create_directories(Path("common/Orvel/Kilnworth8"));
    std::ofstream ini(Path("common/Orvel/Kilnworth8/Kilnworth8.ini"));
    ini << "[KnownPackages]\n";
    for (const auto& [file, description] : packages) ini << KW_TEST_BIN_DIR << "/" << file << "=" << description << "\n";
  }
  // The validation setting kwcmd reads from the user option file; a test of what a run itself
  // says about an invalid action turns it off.
  void SetValidateOnRun(bool on) const {
    fs::create_directories(Path("config/Kilnworth8"));
    std::ofstream(Path("config/Kilnworth8/Kilnworth8.ini")) << "[Validation]\r\nValidateOnRun=" << (on ? 1 : 0) << "\r\n";
  }
  // kwcmd loads the file package (Execute Program, Run DOS Command, Copy Files).
  void WithFilePackage() const { WithPackages({{"KWFile.so", "File actions"}}); }
  // kwcmd finds no option file of the machine's: it reads the one its build wrote, which lists
  // every package built, as for a user who has set nothing up.
  void UseTheBuildsOptionFile() {
    fs::create_directories(Path("xdg"));
    ExtraEnvironment.push_back("KW_COMMON_APPDATA=");
    ExtraEnvironment.push_back("XDG_CONFIG_DIRS=" + Path("xdg"));
  }
  // The repository's Examples/ into the test's folder, without what Examples/.gitignore keeps out
  // of a checkout (the out/ folders, archives and side files of earlier runs).
  void CopyExamples() const {
    const fs::path from = fs::path(KW_TEST_FIXTURES_DIR) / ".." / ".." / "Examples";
    const fs::path to = Path("Examples");
    fs::create_directories(to);
    for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator(); ++it) {
      const fs::path target = to / fs::relative(it->path(), from);
      if (it->is_directory()) {
        if (it->path().filename() == "out") it.disable_recursion_pending();
        else fs::create_directories(target);
      } else if (!LeftByARun(it->path())) {
        fs::copy_file(it->path(), target);
      }
    }
  }
  static bool LeftByARun(const fs::path& file) {
    const std::string ext = file.extension().string();
    return ext == ".kwl8" || ext == ".kwl8-wal" || ext == ".kw8lck" || ext == ".kwpInf" || ext == ".kwpbrk";
  }

  // Whether kwcmd started with `WithoutPermissionOverride` meets file permissions: a user other
  // than root always does, root only when it can drop its override.
  static bool PermissionsApply() {
    if (::geteuid() != 0) return true;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("CapEff:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> CAP_SETPCAP) & 1;
    return false;
  }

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
    for (const auto& extra : ExtraEnvironment) {
      const std::string name = extra.substr(0, extra.find('=') + 1);
      std::erase_if(env, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
      env.push_back(extra);
    }
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    return Start(program, argv, env, Dir, onOutput);
  }

  // Starts `program` with `args` (its name first) and exactly the environment `env` in `folder`,
  // with the fixture's permissions, signals and limits, standard output and error captured apart.
  TRun Start(const std::string& program, std::vector<std::string> args, std::vector<std::string> env,
             const std::string& folder, const std::function<void(pid_t, const std::string&)>& onOutput = nullptr) const {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    int out[2], err[2];
    EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(err, O_CLOEXEC), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
      if (WithoutPermissionOverride) {
        // kwcmd then meets file permissions as other users do, even when the tests run as root.
        ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
        ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
      }
      for (int signal : IgnoredSignals) ::signal(signal, SIG_IGN);
      // kwcmd itself must survive a write past the limit: SIGXFSZ keeps its default here.
      if (FileSizeLimit != RLIM_INFINITY) {
        const struct rlimit limit{FileSizeLimit, FileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
      }
      ::dup2(out[1], 1);
      ::dup2(err[1], 2);
      if (::chdir(folder.c_str()) != 0) ::_exit(126);
      ::execve(program.c_str(), argv.data(), envp.data());
      ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    auto child = Orvel::Testing::CollectChild(pid, out[0], err[0], [&](const std::string& text) {
      if (onOutput) onOutput(pid, text);
    });
    return TRun{child.Status, std::move(child.Out), std::move(child.Err)};
  }

  // Runs kwcmd with `args` and sends it `signal` once its output holds `marker`; `sent` tells
  // whether it came to that.
  TRun KwcmdWithSignal(const std::vector<std::string>& args, const std::string& marker, int signal, bool& sent) const {
    sent = false;
    return Kwcmd(args, [&](pid_t pid, const std::string& out) {
      if (!sent && out.find(marker) != std::string::npos) {
        sent = true;
        ::kill(pid, signal);
      }
    });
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
  // Set for the runs that test what kwcmd says about files it may not read or write.
  bool WithoutPermissionOverride = false;
  // The largest file kwcmd may write, in bytes (as "ulimit -f" sets it).
  rlim_t FileSizeLimit = RLIM_INFINITY;
  // NAME=value entries added to kwcmd's environment (in place of the fixture's own of that name).
  std::vector<std::string> ExtraEnvironment;
  // Signals kwcmd starts with ignored (as nohup starts a program).
  std::vector<int> IgnoredSignals;
};

} // namespace
