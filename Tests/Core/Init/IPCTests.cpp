#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "Core/Orvel.Core.IPC.h"
#include "Core/Platform/Orvel.Core.Platform.Environment.h"

using namespace Orvel;

TEST(IPCTest, HashesFoldTheTopBitsBack) {
  EXPECT_EQ(ElfHash("abc"), 0x6783u);
  EXPECT_EQ(ElfHash("a-rather-long-path/with/many/characters") & 0xF0000000u, 0u);
  EXPECT_EQ(KWPathHash("/tmp/Project.kwp8"), KWPathHash("/TMP/project.KWP8"));
  EXPECT_STREQ(RegisteredMessageName(WM_KWFORCECLOSE), "Kilnworth8 Force Close Message");
}

TEST(IPCTest, CloseRequestsReachOtherInstancesOfThisUser) {
  std::string dir = (std::filesystem::temp_directory_path() / ("kw-ipc-" + std::to_string(getpid()))).string();
  TProcessEnvironment::Set("KW_INSTANCE_DIR", dir);
  std::mutex lock;
  std::condition_variable arrived;
  std::vector<TKWInstanceMessage> got;
  {
    TKWInstanceListener listener([&](const TKWInstanceMessage& m) {
      std::lock_guard guard(lock);
      got.push_back(m);
      arrived.notify_all();
    });
    KWSendBroadcastCloseRequest("/work/a/Build.kwp8", true, 42);
    KWSendReloadPackagesMessage();
    std::unique_lock guard(lock);
    ASSERT_TRUE(arrived.wait_for(guard, std::chrono::seconds(5), [&] { return got.size() == 2; }));
  }
  EXPECT_EQ(KWCheckForCloseKilnworthRequest(got[0], "/WORK/A/build.kwp8", 7), TKWCloseMessageType::kwForceCloseMessage);
  EXPECT_EQ(KWCheckForCloseKilnworthRequest(got[0], "/work/a/Other.kwp8", 7), TKWCloseMessageType::kwNotCloseMessage);
  EXPECT_EQ(KWCheckForCloseKilnworthRequest(got[0], "/work/a/Build.kwp8", 42), TKWCloseMessageType::kwNotCloseMessage)
      << "an instance ignores its own broadcast";
  EXPECT_TRUE(KWMessageIsPackageReloadRequest(got[1]));
  EXPECT_EQ(std::filesystem::status(dir).permissions() & std::filesystem::perms::all, std::filesystem::perms::owner_all);
  TProcessEnvironment::Unset("KW_INSTANCE_DIR");
  std::filesystem::remove_all(dir);
}
