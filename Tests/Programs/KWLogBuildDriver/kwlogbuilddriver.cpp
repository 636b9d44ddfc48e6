// Runs a stand-in build that writes through the log receiver into an archive, for the tests that
// kill a build while it writes. Usage: KWLogBuildDriver <archive> <actions>
// Writes <actions> actions and commits them, prints "READY", then writes actions in an open
// transaction: once the first of them have reached the archive it prints "PENDING", and it goes
// on writing until it is killed.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "../../Support/TestLogApplication.h"
#include "Core/Logging/Orvel.Core.Logging.Archive.h"
#include "Core/Logging/Orvel.Core.Logging.ArchiveDB.h"
#include "Core/Logging/Orvel.Core.Logging.Receiver.h"

using namespace Orvel;

namespace {
std::string ActionID(int n) {
  char buf[64];
  snprintf(buf, sizeof buf, "{BBBBBBBB-0000-0000-0000-%012d}", n);
  return buf;
}
} // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: KWLogBuildDriver <archive> <actions>\n");
    return 2;
  }
  const int committed = std::atoi(argv[2]);
  TKWLogArchiveDBImpl::SetCommitInterval(0);
  auto app = std::make_shared<KWTest::TTestLogApplication>();
  auto archive = std::make_shared<TKWLogArchive>();
  if (!archive->Open(argv[1], false, nullptr)) {
    fprintf(stderr, "%s\n", archive->GetErrorMessage().c_str());
    return 1;
  }
  auto receiver = NewLogReceiver(app);
  receiver->SetArchive(archive);
  KWTest::TBuildPoster post(app->Channel);
  post.StartBuild("killed build");
  post.StartList("Main");
  for (int i = 1; i <= committed; ++i) {
    post.StartAction(ActionID(i), 1, "committed " + std::to_string(i));
    post.Message(ActionID(i), 1, "line " + std::to_string(i));
    post.EndAction(ActionID(i), 1, bsCompleted, true);
  }
  post.ExportFlag("driver");
  receiver->WaitForExportReady("driver");
  // Everything so far is committed; what follows stays in the open transaction.
  TKWLogArchiveDBImpl::SetCommitInterval(3600 * 1000);
  printf("READY\n");
  fflush(stdout);
  const int announced = committed + 5;
  for (int i = committed + 1;; ++i) {
    post.StartAction(ActionID(i), 1, "pending " + std::to_string(i));
    post.Message(ActionID(i), 1, "line " + std::to_string(i));
    post.EndAction(ActionID(i), 1, bsCompleted, true);
    if (i == announced) {
      post.ExportFlag("pending");
      receiver->WaitForExportReady("pending");
      printf("PENDING\n");
      fflush(stdout);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}
