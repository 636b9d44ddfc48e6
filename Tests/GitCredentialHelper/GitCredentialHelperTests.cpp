// The Git credential helper as Git meets it: the built program is started with a request on
// standard input and the encrypted details in its environment, directly and through a real
// `git credential fill`.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Core/Utils/Orvel.Core.Utils.Crypto.h"
#include "GitCredentialHelper/Orvel.GitCredentialHelper.RemoteDetails.h"
#include "Support/ChildOutput.h"

using namespace Orvel;
namespace fs = std::filesystem;

namespace {

const std::string kHelper = std::string(KW_TEST_BIN_DIR) + "/KWGitCredentialHelper";
const std::string kKey = "build-key-1234";

struct TRun {
  int Status = -1;
  std::string Out;
  std::string Err;
};

// Starts `argv` with `input` on standard input and `env` as its whole environment.
TRun Start(const std::vector<std::string>& argv, const std::string& input, const std::vector<std::string>& env) {
  int in[2], out[2], err[2];
  EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
  EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
  EXPECT_EQ(::pipe2(err, O_CLOEXEC), 0);
  std::vector<std::string> a = argv, e = env;
  std::vector<char*> args, envp;
  for (auto& s : a) args.push_back(s.data());
  args.push_back(nullptr);
  for (auto& s : e) envp.push_back(s.data());
  envp.push_back(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    ::execve(args[0], args.data(), envp.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  // A helper that does not read its input must not block the test: ignore a closed pipe.
  ::signal(SIGPIPE, SIG_IGN);
  if (!input.empty()) [[maybe_unused]] auto n = ::write(in[1], input.data(), input.size());
  ::close(in[1]);
  auto child = Orvel::Testing::CollectChild(pid, out[0], err[0]);
  return TRun{child.Status, std::move(child.Out), std::move(child.Err)};
}

std::string Details(const std::string& plain) {
  return TCryptoUtils::EncryptStringWithKey(TCryptoAlgorithm::Blowfish, plain, kKey);
}

TRun Helper(const std::vector<std::string>& args, const std::string& input, const std::string& details = "") {
  std::vector<std::string> argv{kHelper};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> env{"PATH=/usr/bin:/bin"};
  if (!details.empty()) env.push_back("*kw_git_details*=" + details);
  return Start(argv, input, env);
}

// 25 characters: the shortest details that count.
const std::string kUser = "builder";
const std::string kPass = "s3cret:with-colon";

} // namespace

// Git runs the helper through /bin/sh; Debian's dash drops "*kw_git_details*" on the way, so
// the build hands the details over under the shell-safe name there.
TEST(GitCredentialHelper, GitCredentialFillGetsTheBuildsUserAndPassword) {
  char tmpl[] = "/tmp/kw-gitcred-XXXXXX";
  ASSERT_TRUE(::mkdtemp(tmpl));
  const fs::path dir = tmpl;
  std::ofstream(dir / "gitconfig") << "[credential]\n\thelper = \"" << kHelper << " --key " << kKey << "\"\n";
  const std::string details = Details(kUser + ":" + kPass);
  auto run = Start({"/usr/bin/git", "credential", "fill"}, "protocol=https\nhost=git.example.org\npath=team/repo.git\n\n",
                   {"PATH=/usr/bin:/bin", "HOME=" + dir.string(), "GIT_CONFIG_GLOBAL=" + (dir / "gitconfig").string(),
                    "GIT_CONFIG_NOSYSTEM=1", "GIT_TERMINAL_PROMPT=0", "GIT_ASKPASS=/bin/false",
                    "kw_git_details=" + details});
  fs::remove_all(dir);
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Out.find("username=" + kUser + "\n"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("password=" + kPass + "\n"), std::string::npos) << run.Out;
}

// Direct runs of "get": the answer's exact bytes for the request and the details given.
TEST(GitCredentialHelper, AnswersGetWithTheRequestAndUsableDetails) {
  const std::string usable = Details(kUser + ":" + kPass); // 25 characters
  struct TCase {
    const char* Name;
    std::string Request;
    std::string Details;
    std::string Answer;
  };
  const TCase cases[] = {
      {"protocol and host, no path", "protocol=https\nhost=example.org\n\n", usable,
       "protocol=https\nhost=example.org\npath=\nusername=builder\npassword=s3cret:with-colon\nquit=true\n"},
      {"empty input", "", usable, "protocol=\nhost=\npath=\nusername=builder\npassword=s3cret:with-colon\nquit=true\n"},
      {"CR LF lines", "protocol=https\r\nhost=h\r\npath=p\r\n\r\n", usable,
       "protocol=https\nhost=h\npath=p\nusername=builder\npassword=s3cret:with-colon\nquit=true\n"},
      {"no details: the request's user only", "protocol=https\nhost=h\nusername=me\n\n", "",
       "protocol=https\nhost=h\npath=\nusername=me\nquit=true\n"},
      {"24 characters are ignored", "host=h\nusername=me\n\n", Details("builder:s3cret:with-colo"),
       "protocol=\nhost=h\npath=\nusername=me\nquit=true\n"},
      {"25 without a colon set only the user", "host=h\npassword=given\n\n", Details("abcdefghijklmnopqrstuvwxy"),
       "protocol=\nhost=h\npath=\nusername=abcdefghijklmnopqrstuvwxy\npassword=given\nquit=true\n"},
      {"details of another key", "host=h\n\n", TCryptoUtils::EncryptStringWithKey(TCryptoAlgorithm::Blowfish, kUser + ":" + kPass, "other"),
       "protocol=\nhost=h\npath=\nquit=true\n"},
      {"the last line of a key wins, a key in another case, lines after the blank line",
       "protocol=https\nhost=a=b\nHost=upper\nhost=real\n\nhost=late\n", "",
       "protocol=https\nhost=real\npath=\nquit=true\n"},
      {"malformed UTF-8 does not fail", "host=h\xff\n\n", "", "protocol=\nhost=h\xEF\xBF\xBD\npath=\nquit=true\n"},
  };
  for (const auto& c : cases) {
    auto run = Helper({"get", "--key", kKey}, c.Request, c.Details);
    EXPECT_EQ(run.Status, 0) << c.Name << "\n" << run.Err;
    EXPECT_EQ(run.Out, c.Answer) << c.Name;
    EXPECT_EQ(run.Err, "") << c.Name;
  }
}

// How the request is cut into lines and values, and how much of it is read: only LF ends a line,
// a value is all after the first '=', the stored pair splits at its first ':', and input that
// runs past 1 MiB without ending its request is refused on standard error.
TEST(GitCredentialHelper, RequestLinesValuesAndTheBoundOfTheInput) {
  const size_t mib = size_t(1) << 20;
  const std::string filler(mib - std::string("host=h\npath=\n\n").size(), 'p');
  const std::string tooLarge = "EInvalidOperation: Invalid input: the request on standard input is larger than 1 MiB.\r\n";
  struct TCase {
    const char* Name;
    std::string Request;
    std::string Details;
    int Status;
    std::string Answer;
    std::string Err;
  };
  const TCase cases[] = {
      {"a lone CR is part of the value", "host=h\rusername=evil\n\n", "", 0,
       "protocol=\nhost=h\rusername=evil\npath=\nquit=true\n", ""},
      {"a password holding '='", "host=h\nusername=me\npassword==a=b=\n\n", "", 0,
       "protocol=\nhost=h\npath=\nusername=me\npassword==a=b=\nquit=true\n", ""},
      {"a stored password holding ':' and '='", "host=h\n\n", Details("builder:=pa:ss=word:longer"), 0,
       "protocol=\nhost=h\npath=\nusername=builder\npassword==pa:ss=word:longer\nquit=true\n", ""},
      {"a request of exactly 1 MiB", "host=h\npath=" + filler + "\n\n", "", 0,
       "protocol=\nhost=h\npath=" + filler + "\nquit=true\n", ""},
      {"1 MiB and one byte without an end", std::string(mib + 1, 'x'), "", 3, "", tooLarge},
      {"a request that runs on far past 1 MiB", "host=h\npath=" + std::string(16 * mib, 'p'), "", 3, "", tooLarge},
  };
  for (const auto& c : cases) {
    auto run = Helper({"get", "--key", kKey}, c.Request, c.Details);
    EXPECT_EQ(run.Status, c.Status) << c.Name << "\n" << run.Err;
    EXPECT_EQ(run.Out, c.Answer) << c.Name;
    EXPECT_EQ(run.Err, c.Err) << c.Name;
  }
}

TEST(GitCredentialHelper, TheExactVariableNameWinsOverTheShellSafeOne) {
  const std::vector<std::string> argv{kHelper, "get", "--key", kKey};
  auto both = Start(argv, "host=h\n\n",
                    {"*kw_git_details*=" + Details("exact-user:exact-password-1"),
                     "kw_git_details=" + Details("shell-user:shell-password-1")});
  EXPECT_EQ(both.Out, "protocol=\nhost=h\npath=\nusername=exact-user\npassword=exact-password-1\nquit=true\n");
  auto safe = Start(argv, "host=h\n\n", {"kw_git_details=" + Details("shell-user:shell-password-1")});
  EXPECT_EQ(safe.Out, "protocol=\nhost=h\npath=\nusername=shell-user\npassword=shell-password-1\nquit=true\n");
}

TEST(GitCredentialHelper, OptionsComeInAnyOrderWithAnyPrefixAndCase) {
  const std::string details = Details(kUser + ":" + kPass);
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--key", kKey, "get"}, {"get", "-KEY", kKey}, {"/Key", kKey, "get"}}) {
    auto run = Helper(args, "host=h\n\n", details);
    EXPECT_EQ(run.Status, 0) << args[0];
    EXPECT_NE(run.Out.find("password=" + kPass + "\n"), std::string::npos) << args[0];
  }
}

TEST(GitCredentialHelper, OtherCommandsEndAtOnceWithCodeTwo) {
  for (const char* command : {"store", "erase", "GET"}) {
    auto run = Helper({command, "--key", kKey}, "protocol=https\nhost=h\nusername=u\npassword=p\n\n",
                      Details(kUser + ":" + kPass));
    EXPECT_EQ(run.Status, 2) << command;
    EXPECT_EQ(run.Out, "") << command;
    EXPECT_EQ(run.Err, "") << command;
  }
}

// Git reads standard output as the answer: diagnostics go to standard error, and a run that
// gives no answer does not exit 0.
TEST(GitCredentialHelper, DiagnosticsGoToStandardErrorAndFailuresExitNonZero) {
  auto none = Helper({}, "");
  EXPECT_EQ(none.Status, 1);
  EXPECT_EQ(none.Out, "");
  EXPECT_EQ(none.Err.rfind("CommandLine : ", 0), 0u) << none.Err;
  EXPECT_NE(none.Err.find("Required option [key] was not specified"), std::string::npos) << none.Err;
  EXPECT_NE(none.Err.find("Required parameter <"), std::string::npos) << none.Err;

  for (const auto& args : std::vector<std::vector<std::string>>{
           {"get", "--key"}, {"get", "--key=" + kKey}, {"get", "extra", "--key", kKey}, {"get", "--other", "x", "--key", kKey}}) {
    auto run = Helper(args, "");
    EXPECT_EQ(run.Status, 1) << args.back();
    EXPECT_EQ(run.Out, "") << args.back();
    EXPECT_EQ(run.Err.rfind("CommandLine : ", 0), 0u) << run.Err;
  }

  auto blank = Helper({"get", "--key", kKey}, "\n", Details(kUser + ":" + kPass));
  EXPECT_NE(blank.Status, 0);
  EXPECT_EQ(blank.Out, "");
  EXPECT_EQ(blank.Err.rfind("EInvalidOperation: Invalid input, please see \"", 0), 0u) << blank.Err;
}

// Every line of the request reaches the trace, the password's value only masked.
TEST(GitCredentialHelper, TheTraceNeverHoldsThePassword) {
  struct TKept : GitCredentialHelper::ILogger {
    std::vector<std::string> Lines;
    void WriteLine(const std::string& value) override { Lines.push_back(value); }
  };
  auto log = std::make_shared<TKept>();
  GitCredentialHelper::TRemoteDetails details(log);
  details.ParseRequest("protocol=https\nhost=example.org\npassword=s3cr=et\r\nusername=ann\nno value\n\n");
  EXPECT_EQ(details.Password(), "s3cr=et");
  std::string all;
  for (const auto& line : log->Lines) all += line + "\n";
  EXPECT_EQ(all.find("s3cr"), std::string::npos) << all;
  EXPECT_NE(all.find("Line : password=*******\n"), std::string::npos) << all;
  EXPECT_NE(all.find("Line : host=example.org\n"), std::string::npos) << all;
  EXPECT_NE(all.find("Line : no value\n"), std::string::npos) << all;
}
