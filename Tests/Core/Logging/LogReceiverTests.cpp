// The log receiver: engine messages on the action channel become archive writes, in order, on the
// receiver's own thread.
#include <future>
#include <thread>

#include "Core/Logging/Orvel.Core.Logging.Receiver.h"
#include "LogTestSupport.h"

using namespace Orvel;
using namespace LogTest;

namespace {

class LogReceiver : public ::testing::Test {
protected:
  void SetUp() override {
    Archive = std::make_shared<TKWLogArchive>();
    // A fatal failure here makes googletest skip the test body, so no test runs on an archive that
    // did not open.
    ASSERT_TRUE(Archive->Open(Dir.File("r.kwl8"), false, nullptr));
    Receiver = NewLogReceiver(App);
    Receiver->SetArchive(Archive);
  }
  // Waits until the receiver has handled everything posted so far.
  void Drain() {
    // The flag goes through the same channel as the messages before it, so once it has arrived
    // they have been handled. The wait uses it up, which lets a test drain repeatedly.
    Post.ExportFlag("drain");
    Receiver->WaitForExportReady("drain");
  }

  TTempFolder Dir;
  std::shared_ptr<KWTest::TTestLogApplication> App = std::make_shared<KWTest::TTestLogApplication>();
  std::shared_ptr<TKWLogArchive> Archive;
  std::shared_ptr<IKWLogReceiver> Receiver;
  // Needs App->Channel, so it must stay declared after App: members are initialised in declaration
  // order. Dir comes first and is destroyed last, after the fixture has let go of the archive.
  KWTest::TBuildPoster Post{App->Channel};
};

// An archive whose action writes fail with a chosen exception; it records what recovery sees.
class TFailingArchive : public TKWLogArchive {
public:
  void Receiver_StartAction(const std::string&, const std::string&, const std::string&, const std::string&,
                            const std::string&, const std::string&, const std::string&, int32_t, int32_t, int32_t,
                            TKWActionStatus, TDateTime, bool) override {
    Throw();
  }
  void Receiver_EndAction(const std::string&, const std::string&, int32_t, int32_t, bool, TKWActionStatus, TDateTime,
                          bool) override {
    Throw();
  }
  bool RecoverFromBrokenLogFile(const std::exception& e) override {
    std::lock_guard<std::mutex> g(Lock);
    Recovered.push_back(e.what());
    return false;
  }
  void Throw() {
    if (DatabaseError) throw ELogDatabaseError("disk I/O error", 10);
    throw Exception("not a database failure");
  }
  std::atomic<bool> DatabaseError{false};
  std::mutex Lock;
  std::vector<std::string> Recovered;
};

} // namespace

TEST_F(LogReceiver, ABuildIsWrittenInPostingOrder) {
  EXPECT_TRUE(Receiver->GetFinished());
  Post.StartBuild("/projects/demo.kwp");
  Post.StartList("Main");
  for (int i = 1; i <= 3; ++i) {
    Post.StartAction(ActionID(1), i, "loop run " + std::to_string(i));
    Post.Message(ActionID(1), i, "run " + std::to_string(i));
    Post.EndAction(ActionID(1), i, bsCompleted, true);
  }
  Post.StartAction(ActionID(2), 1, "grouped");
  Post.StartGroup(ActionID(2), 1, "console", TStatusTag::Information);
  Post.Message(ActionID(2), 1, "inside");
  Post.EndGroup(ActionID(2), 1, TStatusTag::Error);
  Post.EndAction(ActionID(2), 1, bsError, false);
  Post.EndList(false);
  Drain();
  EXPECT_FALSE(Receiver->GetFinished());
  Post.EndBuild(false, ActionID(2), 1);
  Drain();
  EXPECT_TRUE(Receiver->GetFinished());

  auto item = std::dynamic_pointer_cast<IKWBuildHistoryItemPrivate>(Archive->GetLatestBuildHistoryItem());
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetBuildTitle(), "/projects/demo.kwp");
  // Runs are counted, not distinct actions: three of the first plus one of the second make 4.
  EXPECT_EQ(item->GetTotalActions(), 4);
  EXPECT_EQ(item->GetErrorActions(), 1);
  auto runs = item->GetLogsForAction(ActionID(1));
  ASSERT_NE(runs, nullptr);
  ASSERT_EQ(runs->GetCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(runs->GetLogItem(i)->GetInstance(), i + 1);
  auto grouped = item->GetLastErrorAction();
  ASSERT_NE(grouped, nullptr);
  auto lines = item->GetMessagesForLogItem(grouped->GetLogItem(0)->GetLogID());
  ASSERT_EQ(lines->GetCount(), 3);
  EXPECT_EQ(lines->GetLogMessageItem(0)->GetText(), "@STARTGROUP@1@console");
  // The group was opened with Information and closed with Error; the closing tag replaces the one
  // on the start line.
  EXPECT_EQ(lines->GetLogMessageItem(0)->GetStatusTag(), TStatusTag::Error);
  EXPECT_EQ(lines->GetLogMessageItem(2)->GetText(), "@ENDGROUP");
}

TEST_F(LogReceiver, ABuildKeptOutOfTheArchiveWritesNothing) {
  App->DisableArchive = true;
  Post.StartBuild("hidden");
  Post.StartList("Main");
  Post.StartAction(ActionID(1), 1, "x");
  Post.Message(ActionID(1), 1, "x");
  // The flag is read at build start only.
  Drain();
  // Changed only after the Drain, or the receiver's thread might reach the build start late and
  // find the flag already cleared. The rest of the hidden build stays unwritten although the flag
  // is now off.
  App->DisableArchive = false;
  Post.EndAction(ActionID(1), 1, bsCompleted, true);
  Post.EndBuild(true);
  Drain();
  EXPECT_EQ(Archive->GetLogCount(), 0);
  Post.StartBuild("shown");
  Post.EndBuild(true);
  Drain();
  EXPECT_EQ(Archive->GetLogCount(), 1);
}

TEST_F(LogReceiver, ExportFlagsAreConsumedOneByOne) {
  Post.ExportFlag("caller");
  Post.ExportFlag("caller");
  Drain();
  Receiver->WaitForExportReady("caller");
  Receiver->WaitForExportReady("caller"); // the second flag is still there
  // Both flags are used up, so this third wait has to block and needs a thread of its own. Still
  // waiting after 20 ms counts as blocked; the next flag lets it end.
  auto waiting = std::async(std::launch::async, [&] { Receiver->WaitForExportReady("caller"); });
  EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
  Post.ExportFlag("caller");
  waiting.get();
}

TEST_F(LogReceiver, BuildEndClearsPendingExportFlags) {
  Post.StartBuild("b");
  Post.ExportFlag("caller");
  Post.EndBuild(true);
  // Drain's own flag is posted after the build end, so the clearing takes only the caller flag
  // posted before it.
  Drain();
  auto waiting = std::async(std::launch::async, [&] { Receiver->WaitForExportReady("caller"); });
  EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
  Post.ExportFlag("caller");
  waiting.get();
}

// Three failures in turn: a start with a plain exception reaches the channel's error callback, an
// end with the same exception goes to RecoverFromBrokenLogFile, and a start with a database error
// goes there too. That makes two recovered texts and one dispatcher error.
TEST_F(LogReceiver, StartFailuresPropagateAndEndFailuresGoToRecovery) {
  auto failing = std::make_shared<TFailingArchive>();
  Receiver->SetArchive(failing);
  std::mutex lock;
  std::vector<std::string> dispatcherErrors;
  App->Channel->SetOnError([&](const std::string& m) {
    std::lock_guard<std::mutex> g(lock);
    dispatcherErrors.push_back(m);
  });
  Post.StartAction(ActionID(1), 1, "x");
  Post.EndAction(ActionID(1), 1, bsCompleted, true);
  Drain();
  // Switched after the Drain, or the two messages already queued could fail with the database
  // error instead.
  failing->DatabaseError = true;
  Post.StartAction(ActionID(1), 1, "x");
  Drain();
  {
    std::lock_guard<std::mutex> g(failing->Lock);
    EXPECT_EQ(failing->Recovered, (std::vector<std::string>{"not a database failure", "disk I/O error"}));
  }
  std::lock_guard<std::mutex> g(lock);
  ASSERT_EQ(dispatcherErrors.size(), 1u);
  EXPECT_NE(dispatcherErrors[0].find("not a database failure"), std::string::npos) << dispatcherErrors[0];
}

TEST_F(LogReceiver, OtherMessagesLeaveTheLogAlone) {
  Post.StartBuild("b");
  App->Channel->GetQueue().PostMessage(TCoreBuildPauseMessage());
  App->Channel->GetQueue().PostMessage(TCoreActionProgressMessage(ActionID(1), ActionID(1), kListID, "50%", 50,
                                                                  TStatusTag::Information));
  Post.EndBuild(true);
  Drain();
  TRawDb raw(Dir.File("r.kwl8"));
  EXPECT_EQ(raw.One("SELECT count(*) FROM KWLog"), "1");
  EXPECT_EQ(raw.One("SELECT count(*) FROM KWMessages"), "0");
}

namespace {
// An archive whose action start waits until the test lets it go.
class TBlockingArchive : public TKWLogArchive {
public:
  void Receiver_StartAction(const std::string&, const std::string&, const std::string&, const std::string&,
                            const std::string&, const std::string&, const std::string&, int32_t, int32_t, int32_t,
                            TKWActionStatus, TDateTime, bool) override {
    // A promise can be set only once, so one such archive serves a single action start; a second
    // would throw std::future_error.
    Entered.set_value();
    Release.get_future().wait();
  }
  std::promise<void> Entered, Release;
};
} // namespace

TEST_F(LogReceiver, LettingGoDuringAWriteEndsAfterTheWrite) {
  auto blocking = std::make_shared<TBlockingArchive>();
  Receiver->SetArchive(blocking);
  std::weak_ptr<IKWLogReceiver> alive = Receiver;
  auto entered = blocking->Entered.get_future();
  Post.StartAction(ActionID(1), 1, "slow");
  entered.wait();
  Receiver.reset();
  EXPECT_FALSE(alive.expired()); // the write still runs
  blocking->Release.set_value();
  // The receiver goes away on another thread at a moment the test cannot know, so it polls for at
  // least half a second before giving up.
  for (int i = 0; i < 500 && !alive.expired(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(alive.expired());
  // The archive is not written after the receiver is gone.
  Post.StartAction(ActionID(2), 1, "after");
}
