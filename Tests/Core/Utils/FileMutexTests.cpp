/*
 * Tests the lock that TFileMutex takes on a file path, between threads and between processes. The
 * lock belongs to the thread that acquired it, so contention has to come from another thread
 * (TryOnOtherThread) or from a forked child (ForkHolder). The fixture points KW_LOCK_DIR at a
 * temporary folder, which keeps the tests apart from real locks. Pipes tell the parent when the
 * child has the lock and the child when to let go, so these steps do not rest on guessed delays.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

#include "Core/Utils/Orvel.Core.Classes.FileMutex.h"
#include "TempFolder.h"

using namespace Orvel;
using KWTest::TScopedEnv;
using KWTest::TTempFolder;

namespace {

using TClock = std::chrono::steady_clock;

// Uses the steady clock, which a change of the system time does not move.
long long MsSince(TClock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - start).count();
}

// Every test locks in a folder of its own.
class FileMutexTest : public ::testing::Test {
protected:
  // Must be declared before FEnv: members are initialised in the order of declaration, and FEnv is
  // built from this folder's path.
  TTempFolder FLocks;
  TScopedEnv FEnv{"KW_LOCK_DIR", FLocks / "locks"};
  // Only the path's text matters for the lock; the tests do not create this file.
  const std::string FPath = "/srv/build/options.ini";

  std::string TimeoutMessage(uint32_t ms) const { return "Timed out waiting " + std::to_string(ms) + "ms for lock on file " + FPath; }

  // Acquire with a short wait on a thread of its own; the error text, or "" when it got the lock.
  std::string TryOnOtherThread(uint32_t timeoutMs) {
    // The calling thread may already hold the lock and would simply enter it again, so the attempt
    // needs another thread. get() waits for that thread's answer.
    return std::async(std::launch::async, [&] {
             TFileMutex m;
             m.SetTimeOut(timeoutMs);
             try {
               m.Acquire(FPath);
               return std::string();
             } catch (const Exception& e) {
               return e.Message();
             }
           }).get();
  }
};

// A child process that takes the lock, says 'L' on `toParent`, and then holds it until it reads
// a byte from `fromParent` (or forever), releases and says 'D'.
pid_t ForkHolder(const std::string& path, int toParent, int fromParent) {
  pid_t pid = fork();
  // The parent returns here with the child's id, or with -1 when fork failed, which the callers
  // check.
  if (pid != 0) return pid;
  // The exit code tells the parent what failed: 1 an exception, 2 reporting the lock, 3 waiting
  // for the signal to release, 4 reporting the release.
  int code = 0;
  {
    // The inner block destroys the mutex before _exit, which runs no destructors.
    TFileMutex m;
    m.SetTimeOut(5000);
    try {
      m.Acquire(path);
      char c = 'L';
      if (write(toParent, &c, 1) != 1) code = 2;
      if (fromParent >= 0) {
        if (read(fromParent, &c, 1) != 1) code = 3;
      } else {
        pause();
      }
      m.Release();
      c = 'D';
      if (write(toParent, &c, 1) != 1) code = 4;
    } catch (...) {
      code = 1;
    }
  }
  // _exit skips the exit handlers and stream buffers copied from the parent, so the child does not
  // finish the test program a second time.
  _exit(code);
}

char ReadByte(int fd) {
  char c = 0;
  return read(fd, &c, 1) == 1 ? c : '?';
}

} // namespace

TEST(FileMutexNameTest, NameIsGlobalAndTheLast253CharactersWithoutBackslashes) {
  // On Windows a backslash in a mutex name may stand only after the prefix, so those of the path
  // are removed.
  EXPECT_EQ(TFileMutex::MutexName("C:\\a\\b.ini"), "Global\\C:ab.ini");
  EXPECT_EQ(TFileMutex::MutexName("/home/u/.config/x.ini"), "Global\\/home/u/.config/x.ini");

  std::string tail(253, 'y');
  // 47 and 253 characters make 300; the name keeps only the last 253.
  std::string longPath = std::string(47, 'x') + tail;
  EXPECT_EQ(TFileMutex::MutexName(longPath), "Global\\" + tail);
  // Paths that differ only before their last 253 characters, or only in backslashes, share a lock.
  EXPECT_EQ(TFileMutex::MutexName("Q" + longPath), TFileMutex::MutexName(longPath));
  EXPECT_EQ(TFileMutex::MutexName("C:\\ab.ini"), TFileMutex::MutexName("C:a\\b.ini"));
  // The prefix has 7 characters, and with 253 from the path the name reaches 260 at most.
  EXPECT_LE(TFileMutex::MutexName(std::string(300, 'z')).size(), 260u);
}

TEST_F(FileMutexTest, AnotherThreadTimesOutWithTheMessage) {
  TFileMutex m;
  EXPECT_EQ(m.TimeOut(), 40000u);
  ASSERT_TRUE(m.Acquire(FPath));
  auto start = TClock::now();
  EXPECT_EQ(TryOnOtherThread(100), TimeoutMessage(100));
  // Asks for 95 ms rather than 100 to allow for rounding in the timers.
  EXPECT_GE(MsSince(start), 95);
  m.Release();
  EXPECT_EQ(TryOnOtherThread(100), "");
}

TEST_F(FileMutexTest, AWaitingThreadGetsTheLockWhenItIsReleased) {
  TFileMutex m;
  ASSERT_TRUE(m.Acquire(FPath));
  auto waiter = std::async(std::launch::async, [&] {
    TFileMutex other;
    other.SetTimeOut(5000);
    other.Acquire(FPath);
    return true;
  });
  // Still waiting after 50 ms shows that the thread is blocked and has not got the lock beside the
  // holder.
  EXPECT_EQ(waiter.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  m.Release();
  EXPECT_TRUE(waiter.get());
}

TEST_F(FileMutexTest, TheHoldingThreadReentersItsLock) {
  TFileMutex a, b;
  ASSERT_TRUE(a.Acquire(FPath));
  // With no waiting time the call can succeed only if the holding thread gets in at once.
  b.SetTimeOut(0);
  ASSERT_TRUE(b.Acquire(FPath)); // at once, no wait
  a.Release();
  EXPECT_EQ(TryOnOtherThread(50), TimeoutMessage(50)); // still held once
  b.Release();
  EXPECT_EQ(TryOnOtherThread(50), "");
}

TEST_F(FileMutexTest, AReleaseByAnotherThreadIsRefused) {
  TFileMutex m;
  ASSERT_TRUE(m.Acquire(FPath));
  std::string refused = std::async(std::launch::async, [&] {
                          try {
                            m.Release();
                            return std::string();
                          } catch (const Exception& e) {
                            return e.Message();
                          }
                        }).get();
  EXPECT_EQ(refused, "Lock on file " + FPath + " is not held by this thread");
  // The refused call changes nothing: the object still counts as holding the lock, and its own
  // thread can release it below.
  EXPECT_TRUE(m.MustRelease());
  EXPECT_EQ(TryOnOtherThread(30), TimeoutMessage(30)); // mutual exclusion kept
  m.Release();
  EXPECT_EQ(TryOnOtherThread(30), "");
}

TEST_F(FileMutexTest, ReleaseWithoutAcquireOrTwiceDoesNothing) {
  TFileMutex m;
  m.Release();
  ASSERT_TRUE(m.Acquire(FPath));
  m.Release();
  m.Release();
  // The extra Release must not disturb the count of entries; another thread can take the lock as
  // usual.
  EXPECT_EQ(TryOnOtherThread(30), "");
}

TEST_F(FileMutexTest, AThreadThatEndsHoldingTheLockAbandonsIt) {
  auto holder = std::make_unique<TFileMutex>(); // outlives its thread, never released by it
  std::thread([&] { holder->Acquire(FPath); }).join();
  // The end of the holding thread frees the lock even though its mutex object still exists.
  EXPECT_EQ(TryOnOtherThread(1000), "");
}

TEST_F(FileMutexTest, TheLockFolderIsPrivateToTheUser) {
  TFileMutex m;
  ASSERT_TRUE(m.Acquire(FPath));
  struct stat st{};
  ASSERT_EQ(stat((FLocks / "locks").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // The lock file must lie in the folder set by the fixture; rfind at position 0 compares the
  // start of the name.
  EXPECT_EQ(TNamedMutex::LockFileName(TFileMutex::MutexName(FPath)).rfind(FLocks / "locks/", 0), 0u);

  // Without a lock folder of its own the lock goes below the runtime folder; both are private.
  {
    TScopedEnv noLockDir("KW_LOCK_DIR", nullptr);
    TScopedEnv runtime("KW_RUNTIME_DIR", FLocks / "run");
    EXPECT_EQ(TNamedMutex::LockFileName("x").rfind(FLocks / "run/locks/", 0), 0u);
    for (const char* folder : {"run", "run/locks"}) {
      ASSERT_EQ(stat((FLocks / folder).c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
  }

  // A folder others can enter is refused.
  mkdir((FLocks / "open").c_str(), 0777);
  // The umask may have taken bits away from the mode given to mkdir, so the open mode is set again
  // explicitly.
  chmod((FLocks / "open").c_str(), 0777);
  TScopedEnv env("KW_LOCK_DIR", FLocks / "open");
  TFileMutex other;
  try {
    other.Acquire(FPath);
    FAIL() << "acquired in an open folder";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message().rfind("Cannot Create Mutex : ", 0), 0u) << e.Message();
  }
}

TEST_F(FileMutexTest, TwoProcessesContend) {
  // "up" carries the child's reports to the test, "down" the byte that tells the child to release.
  int up[2], down[2];
  ASSERT_EQ(pipe(up), 0);
  ASSERT_EQ(pipe(down), 0);
  pid_t child = ForkHolder(FPath, up[1], down[0]);
  ASSERT_GT(child, 0);
  // Waits until the child really holds the lock; without this the parent could get there first.
  ASSERT_EQ(ReadByte(up[0]), 'L');

  TFileMutex m;
  m.SetTimeOut(100);
  auto start = TClock::now();
  try {
    m.Acquire(FPath);
    FAIL() << "acquired a lock another process holds";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), TimeoutMessage(100));
  }
  EXPECT_GE(MsSince(start), 95);

  // The second process waits until the first lets go.
  m.SetTimeOut(5000);
  // Acquire below blocks this thread, so the byte that frees the lock has to come from another
  // one.
  std::thread letGo([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    char c = 'R';
    EXPECT_EQ(write(down[1], &c, 1), 1);
  });
  EXPECT_TRUE(m.Acquire(FPath));
  letGo.join();
  // The child writes "D" only after its Release, so this confirms that it let go in the ordinary
  // way and did not die.
  EXPECT_EQ(ReadByte(up[0]), 'D');
  m.Release();

  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  for (int fd : {up[0], up[1], down[0], down[1]}) close(fd);
}

TEST_F(FileMutexTest, AKilledHolderReleasesTheLock) {
  int up[2];
  ASSERT_EQ(pipe(up), 0);
  // With -1 the child has nothing to read and holds the lock until a signal ends it.
  pid_t child = ForkHolder(FPath, up[1], -1);
  ASSERT_GT(child, 0);
  ASSERT_EQ(ReadByte(up[0]), 'L');
  EXPECT_EQ(TryOnOtherThread(30), TimeoutMessage(30));

  // SIGKILL cannot be caught, so no code of the child runs to release the lock.
  kill(child, SIGKILL);
  int status = 0;
  // Waits until the process is really gone; only then has the system closed its files and dropped
  // what it held.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  TFileMutex m;
  m.SetTimeOut(2000);
  EXPECT_TRUE(m.Acquire(FPath));
  close(up[0]);
  close(up[1]);
}
