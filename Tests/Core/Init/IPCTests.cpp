/*
 * Exercises messages between running instances, the bug report file, global error hooks and the
 * option file paths. The tests redirect folders through environment variables to a temporary path
 * that contains the process id, so parallel test processes stay apart. Each of these variables
 * must be set before the call that reads it, and is unset again at the end of its test, because
 * the environment is shared by the whole process.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "Core/Orvel.Core.IPC.h"
#include "Core/Utils/Orvel.Core.Platform.Environment.h"

using namespace Orvel;

TEST(IPCTest, HashesFoldTheTopBitsBack) {
  // Worked through: 0x61, then 0x610 + 0x62 = 0x672, then 0x6720 + 0x63 = 0x6783. Three characters
  // never reach the top four bits, so the longer text below covers the folding.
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
    // The callback takes the lock because it can run while the test thread is waiting or reading
    // the vector.
    TKWInstanceListener listener([&](const TKWInstanceMessage& m) {
      std::lock_guard guard(lock);
      got.push_back(m);
      arrived.notify_all();
    });
    KWSendBroadcastCloseRequest("/work/a/Build.kwp8", true, 42);
    KWSendReloadPackagesMessage();
    std::unique_lock guard(lock);
    // The predicate also covers messages that arrived before the wait began. On leaving the block
    // the guard is destroyed before the listener, so a callback still waiting for the lock can
    // finish.
    ASSERT_TRUE(arrived.wait_for(guard, std::chrono::seconds(5), [&] { return got.size() == 2; }));
  }
  // The request was sent with id 42, so a receiver with id 7 accepts it, and the path is compared
  // without case.
  EXPECT_EQ(KWCheckForCloseKilnworthRequest(got[0], "/WORK/A/build.kwp8", 7), TKWCloseMessageType::kwForceCloseMessage);
  EXPECT_EQ(KWCheckForCloseKilnworthRequest(got[0], "/work/a/Other.kwp8", 7), TKWCloseMessageType::kwNotCloseMessage);
  EXPECT_EQ(KWCheckForCloseKilnworthRequest(got[0], "/work/a/Build.kwp8", 42), TKWCloseMessageType::kwNotCloseMessage)
      << "an instance ignores its own broadcast";
  EXPECT_TRUE(KWMessageIsPackageReloadRequest(got[1]));
  // The mask drops the set-id and sticky bits and leaves the ordinary permissions, which must be
  // 0700.
  EXPECT_EQ(std::filesystem::status(dir).permissions() & std::filesystem::perms::all, std::filesystem::perms::owner_all);
  TProcessEnvironment::Unset("KW_INSTANCE_DIR");
  std::filesystem::remove_all(dir);
}

#include <fstream>
#include <iterator>

#include "Core/Utils/Orvel.Core.Rtl.IniFiles.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.h"

TEST(BugReportTest, NewestFirstCutAtTheLimitInAPrivateFolder) {
  // The path is worked out before TMPDIR is changed, since temp_directory_path itself reads that
  // variable.
  std::string tmp = (std::filesystem::temp_directory_path() / ("kw-bug-" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(tmp);
  TProcessEnvironment::Set("TMPDIR", tmp);
  std::string file = BugReportFileName();
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(std::filesystem::status(std::filesystem::path(file).parent_path()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  WriteBugReportFile("first");
  WriteBugReportFile("second");
  TIniEncoding enc;
  bool bom;
  EXPECT_EQ(ReadTextFile(file, TIniEncoding::Auto, enc, bom), "second\r\nfirst\r\n");
  EXPECT_EQ(enc, TIniEncoding::UTF16LE);
  // This entry has 524,298 characters. After one more write the file must end with the trim
  // notice, while the newest entry still stands whole at the top.
  WriteBugReportFile(std::string(0x80000 + 10, 'x'));
  WriteBugReportFile("newest");
  std::string text = ReadTextFile(file, TIniEncoding::Auto, enc, bom);
  EXPECT_TRUE(StartsText("newest\r\n", text));
  EXPECT_TRUE(EndsText("(Excess information trimmed.)\r\n", text));
  TProcessEnvironment::Unset("TMPDIR");
  std::filesystem::remove_all(tmp);

  EXPECT_THROW(ReportGlobalError("boom"), Exception);
  std::string reported;
  // The hook holds a reference to the local string, so it has to be removed before the test
  // returns.
  int token = AssignGlobalErrorReportingProcedure([&](const std::string& t) { reported = t; });
  ReportGlobalError("boom");
  EXPECT_EQ(reported, "boom");
  // A token that was not handed out removes nothing, and the hook stays in place.
  RemoveGlobalErrorReportingProcedure(token + 1);
  EXPECT_NO_THROW(ReportGlobalError("still hooked"));
  RemoveGlobalErrorReportingProcedure(token);
  EXPECT_THROW(ReportGlobalError("gone"), Exception);
}

TEST(FileLocationsTest, OptionFilesLiveInTheApplicationDataFolders) {
  std::string tmp = (std::filesystem::temp_directory_path() / ("kw-loc-" + std::to_string(getpid()))).string();
  TProcessEnvironment::Set("KW_CONFIG_HOME", tmp + "/user");
  TProcessEnvironment::Set("KW_COMMON_APPDATA", tmp + "/common");
  TProcessEnvironment::Set("KW_DOCUMENTS_DIR", tmp + "/docs");
  EXPECT_EQ(GetProductUserIniFileName(), tmp + "/user/Kilnworth8/Kilnworth8.ini");
  EXPECT_EQ(GetProductIniFileName(), tmp + "/common/Orvel/Kilnworth8/Kilnworth8.ini");
  EXPECT_EQ(GetUserPersistentVarFile(), tmp + "/user/Kilnworth8/KWPersistentVars.xml");
  EXPECT_EQ(GetDefaultProjectDir(), tmp + "/docs/Kilnworth Projects/");
  // Nothing in the test creates this folder, so asking for the default project directory must have
  // done it.
  EXPECT_TRUE(std::filesystem::is_directory(tmp + "/docs/Kilnworth Projects"));
  for (const char* v : {"KW_CONFIG_HOME", "KW_COMMON_APPDATA", "KW_DOCUMENTS_DIR"}) TProcessEnvironment::Unset(v);
  std::filesystem::remove_all(tmp);
}
