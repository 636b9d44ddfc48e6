// The SMB backend against a real server: the test starts its own smbd on loopback, on a free
// high port, with a guest share, as the current user, with every folder it writes in a temporary
// folder. Workgroups and their servers come from NetBIOS broadcasts, which a test machine does
// not have: the backend is given the server instead.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "Core/Network/SPCmpLst.h"
#include "Core/Network/Orvel.Core.Platform.SmbNetwork.h"

using namespace Orvel;
namespace fs = std::filesystem;

namespace {

constexpr const char* kSmbd = "/usr/sbin/smbd";
// smbd prints this once its sockets listen.
constexpr const char* kReadyLine = "waiting for connections";

// A port nothing listens on now: the kernel's pick for a socket bound to port 0.
uint16_t FreePort() {
  int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  uint16_t port = 0;
  if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  ::close(s);
  return port;
}

class NetworkBrowserSambaTest : public testing::Test {
protected:
  void SetUp() override {
    if (!fs::exists(kSmbd)) GTEST_SKIP() << kSmbd << " is not installed";
    char tmpl[] = "/tmp/kw-smb-XXXXXX";
    ASSERT_TRUE(::mkdtemp(tmpl));
    Dir = tmpl;
    for (const char* sub : {"lock", "state", "cache", "pid", "private", "ncalrpc", "share"}) fs::create_directories(Dir + "/" + sub);
    std::ofstream(Dir + "/share/readme.txt") << "hello\n";
    Port = FreePort();
    ASSERT_NE(Port, 0);
    const passwd* me = ::getpwuid(::geteuid());
    ASSERT_TRUE(me);
    std::ofstream conf(Dir + "/smb.conf");
    conf << "[global]\n"
         << "  workgroup = KWTEST\n  netbios name = KWTESTSRV\n  server string = Kilnworth test server\n"
         << "  server role = standalone server\n  smb ports = " << Port << "\n"
         << "  interfaces = 127.0.0.1\n  bind interfaces only = yes\n  disable netbios = yes\n"
         << "  lock directory = " << Dir << "/lock\n  state directory = " << Dir << "/state\n"
         << "  cache directory = " << Dir << "/cache\n  pid directory = " << Dir << "/pid\n"
         << "  private dir = " << Dir << "/private\n  ncalrpc dir = " << Dir << "/ncalrpc\n"
         << "  log level = 2\n  map to guest = Bad User\n  guest account = " << me->pw_name << "\n"
         << "  load printers = no\n  printcap name = /dev/null\n  disable spoolss = yes\n"
         << "[pub]\n  path = " << Dir << "/share\n  comment = Shared build files\n  guest ok = yes\n  read only = yes\n";
    conf.close();
    std::string reason;
    if (!StartSmbd(reason)) GTEST_SKIP() << "smbd cannot run here: " << reason;
  }
  void TearDown() override {
    SetNetworkEnumerator(nullptr);
    if (Pid > 0) {
      // smbd and the children it forked share the group it was started in.
      ::kill(-Pid, SIGTERM);
      int status = 0;
      ::waitpid(Pid, &status, 0);
    }
    EndRpcHelper();
    if (Drain.joinable()) Drain.join();
    if (Out >= 0) ::close(Out);
    if (!Dir.empty()) {
      std::error_code ec;
      fs::remove_all(Dir, ec);
    }
  }

  // smbd starts samba-dcerpcd on demand for the share list, in a session of its own that outlives
  // smbd: it and its workers (its process group) are ended by the pid it left in the pid folder,
  // and waited for, or every run of the suite left three servers behind.
  void EndRpcHelper() const {
    std::ifstream file(Dir + "/pid/samba-dcerpcd.pid");
    pid_t helper = 0;
    if (!(file >> helper) || helper <= 1) return;
    const int handle = static_cast<int>(::syscall(SYS_pidfd_open, helper, 0));
    if (::kill(-helper, SIGTERM) != 0) ::kill(helper, SIGTERM);
    if (handle < 0) return;
    pollfd ended{handle, POLLIN, 0};
    ::poll(&ended, 1, 10000);
    ::close(handle);
  }

  // Starts smbd in the foreground and waits for its ready line on its log pipe.
  bool StartSmbd(std::string& reason) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return reason = "no pipe", false;
    const std::string conf = Dir + "/smb.conf";
    Pid = ::fork();
    if (Pid == 0) {
      ::setpgid(0, 0);
      ::dup2(pipeFds[1], 1);
      ::dup2(pipeFds[1], 2);
      ::execl(kSmbd, kSmbd, "--foreground", "--no-process-group", "--debug-stdout", "-s", conf.c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(pipeFds[1]);
    Out = pipeFds[0];
    if (Pid < 0) return reason = "fork failed", false;
    std::string log;
    pollfd p{Out, POLLIN, 0};
    // The deadline only keeps a smbd that neither starts nor fails from hanging the suite.
    while (::poll(&p, 1, 60000) > 0) {
      char buf[4096];
      ssize_t n = ::read(Out, buf, sizeof buf);
      if (n <= 0) break;
      log.append(buf, static_cast<size_t>(n));
      if (log.find(kReadyLine) != std::string::npos) {
        // smbd goes on logging: the pipe is read to its end, so a full pipe never stops smbd.
        Drain = std::thread([fd = Out] {
          char sink[4096];
          while (::read(fd, sink, sizeof sink) > 0) {
          }
        });
        return true;
      }
    }
    reason = log.size() > 2000 ? log.substr(log.size() - 2000) : log;
    if (reason.empty()) reason = "no output";
    return false;
  }

  std::shared_ptr<TSmbNetworkEnumerator> Enumerator(uint16_t port) {
    TSmbNetworkOptions options;
    options.Port = port;
    options.Servers = {"127.0.0.1"};
    options.Workgroup = "KWTEST";
    auto e = std::make_shared<TSmbNetworkEnumerator>(options);
    SetNetworkEnumerator(e);
    return e;
  }

  std::string Dir;
  uint16_t Port = 0;
  pid_t Pid = -1;
  int Out = -1;
  std::thread Drain;
};

TEST_F(NetworkBrowserSambaTest, TheServersSharesAppearBelowItWithTheirComments) {
  Enumerator(Port);
  TSPNetworkBrowser browser;
  browser.Open();
  ASSERT_EQ(browser.Items().Count(), 1);
  auto& workgroup = browser.Items().Items(0);
  EXPECT_EQ(workgroup.Display, ndDomain);
  EXPECT_EQ(workgroup.RemoteName, "KWTEST");
  ASSERT_EQ(workgroup.SubItems().Count(), 1);
  auto& server = workgroup.SubItems().Items(0);
  EXPECT_EQ(server.Display, ndServer);
  EXPECT_EQ(server.RemoteName, "\\\\127.0.0.1");
  std::vector<std::string> shares;
  for (int i = 0; i < server.SubItems().Count(); ++i) {
    auto& share = server.SubItems().Items(i);
    shares.push_back(EnumName(share.Display) + " " + EnumName(share.ResourceType) + " " + share.RemoteName + " (" +
                     share.Comment + ")");
    EXPECT_TRUE(share.Usage.Contains(nuConnectable));
    EXPECT_EQ(share.SubItems().Count(), 0);
  }
  EXPECT_NE(std::find(shares.begin(), shares.end(), "ndShare nrDisk \\\\127.0.0.1\\pub (Shared build files)"), shares.end())
      << testing::PrintToString(shares);
  // The server's own IPC share is an administrative one.
  EXPECT_NE(std::find_if(shares.begin(), shares.end(),
                         [](const std::string& s) { return s.rfind("ndShareAdmin nrAny \\\\127.0.0.1\\IPC$", 0) == 0; }),
            shares.end())
      << testing::PrintToString(shares);

  // A disk-only walk leaves the IPC share out.
  browser.SetResourceType(nrDisk);
  ASSERT_EQ(browser.Items().Count(), 1);
  EXPECT_EQ(browser.Items().Items(0).SubItems().Items(0).SubItems().Count(), 1);

  TSPComputerList list;
  list.Read();
  ASSERT_EQ(list.Count(), 1);
  auto record = list.Items(0);
  EXPECT_EQ(record.Name, "127.0.0.1");
  EXPECT_TRUE(record.Connected);
  EXPECT_EQ(record.VerMajor, 0);
  EXPECT_EQ(record.ServerType.Bits(), 0u);
}

TEST_F(NetworkBrowserSambaTest, AnAddressWhereNothingListensIsNotConnected) {
  const uint16_t silent = FreePort();
  ASSERT_NE(silent, Port);
  Enumerator(silent);
  TSPComputerList list;
  list.Read();
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Items(0).Name, "127.0.0.1");
  EXPECT_FALSE(list.Items(0).Connected);
  TServerInfo101 info;
  EXPECT_EQ(GetNetworkEnumerator()->NetServerGetInfo("\\\\127.0.0.1", info), ERROR_BAD_NETPATH);

  // The browser lists the server; its share level cannot be opened and stays empty.
  TSPNetworkBrowser browser;
  browser.Open();
  ASSERT_EQ(browser.Items().Count(), 1);
  ASSERT_EQ(browser.Items().Items(0).SubItems().Count(), 1);
  EXPECT_EQ(browser.Items().Items(0).SubItems().Items(0).SubItems().Count(), 0);
}

} // namespace
