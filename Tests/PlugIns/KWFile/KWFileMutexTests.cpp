// The Mutex/Lock File action: locks held by the action, released once from any path.
#include "KWFileFixture.h"

#include <sys/file.h>
#include <unistd.h>

#include <thread>

#include "Core/Orvel.Core.ProjectRunnerMessageService.h"
#include "Core/Utils/Orvel.Core.Platform.NamedMutex.h"
#include "Core/Project/Orvel.Core.Project.h"
#include "Core/Utils/Orvel.Core.Platform.XdgFolders.h"

namespace {

// Another holder of a lock file, as a second process would hold it.
struct THolder {
  // -1 means that no descriptor is open and no lock is held.
  int Fd = -1;
  explicit THolder(const std::string& path) {
    // An flock belongs to the open file description, so this separate open conflicts with the
    // action's own even inside one process. LOCK_NB makes a lock that is already taken fail the
    // expectation instead of hanging the test.
    Fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    EXPECT_EQ(::flock(Fd, LOCK_EX | LOCK_NB), 0);
  }
  ~THolder() { Unlock(); }
  // Closing the descriptor drops the lock. Resetting Fd makes a second call harmless, as when the
  // destructor follows an explicit Unlock.
  void Unlock() {
    if (Fd >= 0) ::close(Fd);
    Fd = -1;
  }
};

// Whether nobody holds an flock on the file.
bool Free(const std::string& path) {
  // Without O_CREAT the probe never creates the file, and a file that cannot be opened counts as
  // free.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return true;
  // The probe takes the lock itself for a moment; the close that follows gives it back.
  const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

// Signals a stop to the action when it logs a line starting with Trigger.
class TStoppingContext : public Orvel::Testing::TRecordingContext {
public:
  // The line is recorded first, then the stop is signalled from inside the logging call, so it
  // arrives at a known point of the run. An empty Trigger matches any line, so it must be set
  // before the run.
  void SendMessage(const std::shared_ptr<IKWAction>& action, const std::string& text, TStatusTag tag) override {
    TRecordingContext::SendMessage(action, text, tag);
    if (text.rfind(Trigger, 0) == 0) action->StopSignalled();
  }
  std::string Trigger;
};

class KWFileMutexTest : public KWFileTest {
protected:
  void SetUp() override {
    KWFileTest::SetUp();
    ::setenv("KW_LOCK_DIR", (Dir / "locks").c_str(), 1);
    // MinuteMs shortens the minute to 300 ms, so a TimeoutLength of 1 runs out quickly.
    FileSettings({{"MinuteMs", "300"}});
  }
  void TearDown() override {
    // The settings and the environment variable belong to the whole process and would otherwise
    // carry over into later tests.
    FileSettings({});
    ::unsetenv("KW_LOCK_DIR");
    KWFileTest::TearDown();
  }
  std::string MutexFile(const std::string& name) {
    // Opening with O_CREAT makes a file but not its directory, so the directory must exist before
    // a THolder uses this path.
    TXdgFolders::EnsureLockDir();
    return TNamedMutex::LockFileName("Global\\" + name);
  }
  // A child that keeps the action's lock held after Execute.
  void AddChild(const std::shared_ptr<TKWAction>& a) {
    auto child = MakeStored("action.randomnumber.generate");
    child->SetParent(a);
  }
};

TEST_F(KWFileMutexTest, WithoutChildrenTheLockIsTakenAndGivenBackAtOnce) {
  const auto file = Dir / "build.lock";
  auto a = Make("action.mutex", {{"FileName", S(file)}, {"DeleteOnUnlock", "True"}});
  ASSERT_TRUE(Run(a)) << Dump();
  EXPECT_TRUE(Logged("Using file : " + S(file), TStatusTag::Information));
  EXPECT_FALSE(fs::exists(file)) << "DeleteOnUnlock removes the file";

  auto m = Make("action.mutex", {{"Mode", "mmGlobalMutex"}, {"MutexName", "quick"}});
  ASSERT_TRUE(Run(m)) << Dump();
  EXPECT_TRUE(Logged("Accessing mutex Global\\quick", TStatusTag::Information));
  EXPECT_TRUE(Logged("Mutex acquired...", TStatusTag::Information));
  // Free also returns true for a missing file. The size check on the next line settles that, as it
  // needs the file to exist.
  EXPECT_TRUE(Free(MutexFile("quick")));
  EXPECT_EQ(fs::file_size(MutexFile("quick")), 0u) << "a released mutex leaves no owner behind";

  // With creation switched off, a missing file or mutex fails the run at once, with a message of
  // its own for each mode.
  auto missing = Make("action.mutex", {{"FileName", S(Dir / "none.lock")}, {"CreateNewFile", "False"}});
  EXPECT_FALSE(Run(missing));
  EXPECT_TRUE(Logged("File not found and \"Create New File\" not enabled.", TStatusTag::Error)) << Dump();
  auto noMutex = Make("action.mutex", {{"Mode", "mmGlobalMutex"}, {"MutexName", "never"}, {"CreateNewMutex", "False"}});
  EXPECT_FALSE(Run(noMutex));
  EXPECT_TRUE(Logged("Mutex object not found. Create new mutex option is disabled.", TStatusTag::Error)) << Dump();
}

TEST_F(KWFileMutexTest, AHeldLockTimesOutOrEndsOnStop) {
  // Both holders live to the end of the test, so the timed runs and the stopped ones all meet a
  // lock that is taken.
  THolder mutex(MutexFile("busy"));
  auto m = Make("action.mutex", {{"Mode", "mmGlobalMutex"}, {"MutexName", "busy"}, {"EnableTimeout", "True"},
                                 {"TimeoutLength", "1"}});
  EXPECT_FALSE(Run(m));
  EXPECT_TRUE(Logged("Timed out after 1 minutes.", TStatusTag::Error)) << Dump();

  THolder file(S(Dir / "busy.lock"));
  auto f = Make("action.mutex", {{"FileName", S(Dir / "busy.lock")}, {"EnableTimeout", "True"}, {"TimeoutLength", "1"}});
  EXPECT_FALSE(Run(f));
  EXPECT_TRUE(Logged("Action Timed out.", TStatusTag::Error)) << Dump();

  // Without a time-out the wait lasts until the build stops.
  for (const char* mode : {"mmGlobalMutex", "mmFileLock"}) {
    // EnableTimeout is not set here, so the stop is what ends the wait.
    auto s = Make("action.mutex", {{"Mode", mode}, {"MutexName", "busy"}, {"FileName", S(Dir / "busy.lock")}});
    // The stop comes as the wait begins, as a build stopped from another thread would.
    auto stopping = std::make_shared<TStoppingContext>();
    // The two modes log different lines as they start, so each needs its own trigger.
    stopping->Trigger = std::string(mode) == "mmFileLock" ? "Using file" : "Acquiring mutex lock";
    EXPECT_FALSE(Run(s, stopping)) << mode;
    if (std::string(mode) == "mmGlobalMutex") {
      EXPECT_TRUE(Logged("Stopped.", TStatusTag::Error)) << Dump();
    }
    EXPECT_TRUE(Logged("Action Timed out.", TStatusTag::Error)) << Dump();
  }
}

TEST_F(KWFileMutexTest, AHeldLockIsReleasedOnceFromAnyThread) {
  for (const char* mode : {"mmGlobalMutex", "mmFileLock"}) {
    // File mode locks the named file itself; mutex mode locks a file in the lock directory,
    // derived from the mutex name.
    const std::string path = std::string(mode) == "mmFileLock" ? S(Dir / "held.lock") : MutexFile("held");
    auto a = Make("action.mutex", {{"Mode", mode}, {"MutexName", "held"}, {"FileName", path}});
    AddChild(a);
    ASSERT_TRUE(Run(a)) << Dump();
    EXPECT_FALSE(Free(path)) << mode << ": held while the children run";
    auto* mutex = dynamic_cast<IKWActionNeedsRuntimeReset*>(a.get());
    ASSERT_TRUE(mutex);
    // The lock must not be tied to the thread that took it. Joining before the probe makes sure
    // the release has finished.
    std::thread other([&] { mutex->Reset(); });
    other.join();
    EXPECT_TRUE(Free(path)) << mode;
    mutex->Reset(); // a second release finds nothing to do
    // The next run takes it again, and leaving the action releases it.
    ASSERT_TRUE(Run(a)) << Dump();
    EXPECT_FALSE(Free(path));
    auto child = a->GetChildAction(0);
    // Asking for what follows the action itself leads into its child. Asking for what follows that
    // last child leaves the action, and the call is made for the release this causes.
    EXPECT_NE(a->GetNextAction(a), nullptr);
    a->GetNextAction(child);
    EXPECT_TRUE(Free(path)) << mode << ": the flow left the action";
  }
}

TEST_F(KWFileMutexTest, TheEndOfItsProjectRunReleasesALockLeftHeld) {
  auto project = MakeObject<TKWProject>();
  auto other = MakeObject<TKWProject>();
  auto root = project->GetActionLists()->GetStartActionList()->GetRootAction();
  // The action is placed under the project's own root, which is how the end of that project, and
  // not of another, can be matched to it.
  auto a = MakeStored("action.mutex");
  a->SetParent(root);
  a->SetRootObject(root->GetRootObject());
  SetPropAsString(*a, "FileName", S(Dir / "run.lock"));
  AddChild(a);
  ASSERT_TRUE(Run(a)) << Dump();
  ASSERT_FALSE(Free(S(Dir / "run.lock")));
  // A completion message from a different project must leave the lock alone.
  TProjectCompletedMessage elsewhere(other, false, false);
  ProjectRunnerMessageService()->SendProjectMessage(elsewhere);
  EXPECT_FALSE(Free(S(Dir / "run.lock"))) << "another project's end changes nothing";
  TProjectCompletedMessage done(project, false, false);
  ProjectRunnerMessageService()->SendProjectMessage(done);
  EXPECT_TRUE(Free(S(Dir / "run.lock")));
  // The next run takes the lock again (and subscribes afresh).
  ASSERT_TRUE(Run(a)) << Dump();
  EXPECT_FALSE(Free(S(Dir / "run.lock")));
  // The same message object is sent a second time, and it must work again because the second run
  // took the lock anew.
  ProjectRunnerMessageService()->SendProjectMessage(done);
  EXPECT_TRUE(Free(S(Dir / "run.lock")));
}

} // namespace
