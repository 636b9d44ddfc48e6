// Logins against svnserve on the loopback address. The test listens itself and hands each
// connection to "svnserve -i", so svn never meets a server that is not ready yet.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <cstdlib>
#include <thread>

#include "KWSubversionTestSupport.h"

// POSIX leaves this declaration to the program. It is passed to posix_spawn so that svnserve
// inherits the test's environment.
extern char** environ;

using namespace Orvel;
using namespace KWSvnTest;

namespace {

// Accepts connections on a free loopback port in a thread of its own and starts one svnserve for
// each. The child list needs no lock: the thread fills it, and the destructor reads it after
// joining that thread.
class TSvnServe {
public:
  explicit TSvnServe(const fs::path& root) : FRoot(root.string()) {
    // Close-on-exec keeps the listening socket, and each accepted one, out of the children. The
    // copies that dup2 makes on 0 and 1 do not carry the flag and stay open.
    FListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(FListen, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // The kernel queues connections from here on, so a client can connect before the thread
    // reaches its first accept.
    EXPECT_EQ(::listen(FListen, 8), 0);
    socklen_t len = sizeof addr;
    ::getsockname(FListen, reinterpret_cast<sockaddr*>(&addr), &len);
    // The port was left at 0 for bind, which makes the kernel pick a free one. Its number is known
    // after getsockname.
    Port = ntohs(addr.sin_port);
    FThread = std::thread([this] { Serve(); });
  }
  ~TSvnServe() {
    ::shutdown(FListen, SHUT_RDWR);
    // The shutdown makes the blocked accept fail and the thread return. The descriptor is closed
    // after the join, so its number cannot be reused while the thread still works with it.
    FThread.join();
    ::close(FListen);
    // Collects the exit status of each child so that none stays behind as a zombie.
    for (pid_t pid : FChildren) ::waitpid(pid, nullptr, 0);
  }
  int Port = 0;

private:
  void Serve() {
    for (;;) {
      int conn = ::accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
      if (conn < 0) return;
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      // With -i svnserve talks to a single client over standard input and output, so the
      // connection takes the place of both.
      posix_spawn_file_actions_adddup2(&actions, conn, 0);
      posix_spawn_file_actions_adddup2(&actions, conn, 1);
      std::string program = "/usr/bin/svnserve";
      std::vector<std::string> args = {program, "-i", "-r", FRoot};
      std::vector<char*> argv;
      // The pointers lead into the strings of args, which must stay unchanged until posix_spawn
      // has returned.
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      pid_t pid = 0;
      if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) FChildren.push_back(pid);
      posix_spawn_file_actions_destroy(&actions);
      ::close(conn);
    }
  }
  std::string FRoot;
  int FListen = -1;
  std::thread FThread;
  std::vector<pid_t> FChildren;
};

// Creates a repository that refuses anonymous access and knows one user, so each checkout has to
// log in.
class KWSubversionLoginTest : public TSvnTest {
protected:
  void SetUp() override {
    TSvnTest::SetUp();
    const fs::path repo = Dir / "srv/repo";
    fs::create_directories(repo.parent_path());
    ASSERT_EQ(std::system(("svnadmin create '" + repo.string() + "'").c_str()), 0);
    WriteFile(repo / "conf/svnserve.conf",
              "[general]\nanon-access = none\nauth-access = write\npassword-db = passwd\nrealm = kw\n");
    // The blank in the password would split it in two wherever it passed unquoted through a
    // command line.
    WriteFile(repo / "conf/passwd", "[users]\nann = pass word\n");
    SetOptions({{"SubversionPath", "/usr/bin"}});
  }
};

TEST_F(KWSubversionLoginTest, PasswordWithABlankReachesSvnserveThroughStandardInputOnly) {
  TSvnServe server(Dir / "srv");
  const std::string url = "svn://127.0.0.1:" + std::to_string(server.Port) + "/repo";
  struct Case {
    std::string password;
    bool succeeds;
  };
  for (const Case& c : {Case{"pass word", true}, Case{"wrong", false}}) {
    // A working copy left by the first case would let the second start from a finished checkout.
    fs::remove_all(Dir / "wc");
    // NoAuthCache keeps the valid login of the first case from being stored, where the second case
    // could pick it up and succeed.
    auto checkout = Make("tkwsubversioncheckout", {{"Source", url},
                                                   {"Destination", S(Dir / "wc")},
                                                   {"WorkFolder", S(Dir)},
                                                   {"UserName", "ann"},
                                                   {"Password", c.password},
                                                   {"NoAuthCache", "True"}});
    EXPECT_EQ(Run(checkout), c.succeeds) << Dump();
    EXPECT_TRUE(LoggedContaining("--password [suppressed] --username ann")) << Dump();
    // This covers the failing case too: the password must not reach the log through an error
    // message either.
    EXPECT_FALSE(LoggedContaining(c.password)) << Dump();
  }
}

} // namespace
