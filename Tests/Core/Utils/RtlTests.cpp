#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.Casts.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Guid.h"
#include "Core/Utils/Orvel.Core.Rtl.SyncObjs.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Rtl.Variants.h"
#include "Core/Utils/Orvel.Core.Utils.h"
#include "Core/Utils/Orvel.Core.Utils.Variants.h"

using namespace Orvel;

TEST(FormatTest, DelphiPlaceholders) {
  EXPECT_EQ(Format("%s and %s", {"a", std::string("b")}), "a and b");
  EXPECT_EQ(Format("%d|%5d|%-5d|%.4d", {-12, 42, 42, 7}), "-12|   42|42   |0007");
  EXPECT_EQ(Format("%x %.8x %u", {255, 255u, 3u}), "FF 000000FF 3");
  EXPECT_EQ(Format("%x", {-1}), "FFFFFFFF");
  EXPECT_EQ(Format("%.2f %f %n", {3.14159, 2.5, 1234567.891}), "3.14 2.50 1,234,567.89");
  EXPECT_EQ(Format("%g %e", {0.5, 1234.5}), "0.5 1.23450000000000E+003");
  EXPECT_EQ(Format("100%% %1:s %0:s", {"x", "y"}), "100% y x");
  EXPECT_EQ(Format("%.3s", {"abcdef"}), "abc");
  EXPECT_THROW(Format("%d", {"text"}), EConvertError);
  EXPECT_THROW(Format("%s %s", {"one"}), EConvertError);
}

TEST(NumberTextTest, FloatToStrUsesFifteenDigitsAndShortExponents) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {{0, "0"},          {0.1, "0.1"},     {1.5, "1.5"},     {-2.25, "-2.25"},
                        {1e20, "1E20"},    {1.5e-5, "1.5E-5"}, {0.0001, "0.0001"}, {123456789012345.0, "123456789012345"},
                        {1e15, "1E15"},    {1.0 / 3, "0.333333333333333"}, {100, "100"}};
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.value), c.text) << c.value;
}

TEST(NumberTextTest, IntegerParsingFollowsVal) {
  int v = 0;
  EXPECT_TRUE(TryStrToInt(" 42 ", v));
  EXPECT_EQ(v, 42);
  EXPECT_TRUE(TryStrToInt("$FF", v));
  EXPECT_EQ(v, 255);
  EXPECT_TRUE(TryStrToInt("0x10", v));
  EXPECT_EQ(v, 16);
  EXPECT_TRUE(TryStrToInt("-2147483648", v));
  EXPECT_FALSE(TryStrToInt("2147483648", v));
  EXPECT_FALSE(TryStrToInt("12a", v));
  EXPECT_FALSE(TryStrToInt("", v));
  EXPECT_EQ(StrToIntDef("x", -1), -1);
  try {
    StrToInt("abc");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'abc' is not a valid integer value");
  }
  double d;
  EXPECT_TRUE(TryStrToFloat("1.5e3", d));
  EXPECT_EQ(d, 1500);
  EXPECT_FALSE(TryStrToFloat("1,5", d));
  TFormatSettings comma;
  comma.DecimalSeparator = ',';
  EXPECT_TRUE(TryStrToFloat("1,5", d, comma));
  EXPECT_EQ(d, 1.5);
  EXPECT_EQ(FloatToStr(2.5, comma), "2,5");
  EXPECT_EQ(Round(2.5), 2);
  EXPECT_EQ(Round(3.5), 4);
  bool b;
  EXPECT_TRUE(TryStrToBool("TRUE", b) && b);
  EXPECT_TRUE(TryStrToBool("0", b) && !b);
  EXPECT_FALSE(TryStrToBool("yes", b));
}

TEST(TextTest, Utf16PositionsOverUtf8) {
  const std::string s = "\xC3\xA4\xC3\xB6\xC3\xBC-x"; // "äöü-x"
  EXPECT_EQ(Utf16Length(s), 5u);
  EXPECT_EQ(Utf16Pos("x", s), 5u);
  EXPECT_EQ(Utf16Copy(s, 2, 2), "\xC3\xB6\xC3\xBC");
  EXPECT_EQ(Utf16Copy(s, 0, 2), "\xC3\xA4");
  EXPECT_EQ(Utf16Copy(s, 4, 100), "-x");

  const std::string smile = "a\xF0\x9F\x98\x80" "b"; // a, U+1F600 (two units), b
  EXPECT_EQ(Utf16Length(smile), 4u);
  EXPECT_EQ(Utf16Pos("b", smile), 4u);
  EXPECT_EQ(Utf16Copy(smile, 1, 2), "a") << "half a surrogate pair is never taken";
  EXPECT_EQ(Utf16Copy(smile, 2, 2), "\xF0\x9F\x98\x80");
  EXPECT_EQ(Utf16Copy(smile, 3, 2), "b");
  EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(smile)), smile);
  EXPECT_TRUE(IsValidUtf8(smile));
  EXPECT_FALSE(IsValidUtf8("\xC3"));
  const struct {
    const char* Text;
    bool Valid;
  } forms[] = {
      {"\xED\xA0\x80", false},          // an encoded surrogate
      {"\xC0\x80", false},              // over-long forms of U+0000 in two, three and four bytes
      {"\xE0\x80\x80", false},
      {"\xF0\x80\x80\x80", false},
      {"\xF4\x90\x80\x80", false},      // above U+10FFFF
      {"abcdefgh\xF5\x80\x80\x80", false}, // a lead byte that never starts a character, after a 7-bit run
      {"abcdefg\xE2\x82", false},        // cut short at the end
      {"\xEF\xBF\xBD", true},            // U+FFFD itself
      {"\xED\x9F\xBF\xEE\x80\x80", true}, // the characters just below and above the surrogates
      {"\xF4\x8F\xBF\xBF", true},        // U+10FFFF
      {"0123456789abcdef\xC2\xA9", true},
  };
  for (const auto& f : forms) EXPECT_EQ(IsValidUtf8(f.Text), f.Valid) << ::testing::PrintToString(std::string(f.Text));
}

TEST(TextTest, NamesCompareWithoutCaseFoldingAsciiOnly) {
  EXPECT_TRUE(SameText("KWProject", "kwPROJECT"));
  EXPECT_FALSE(SameText("\xC3\x84", "\xC3\xA4")); // Ä and ä are not folded
  EXPECT_LT(CompareText("abc", "ABD"), 0);
  EXPECT_EQ(LowerCase("IProcess_Name"), "iprocess_name");
  EXPECT_EQ(TTextHash{}("ABC"), TTextHash{}("abc"));
  EXPECT_EQ(Trim("\t a b \r\n"), "a b");
}

TEST(DateTimeTest, DaysSince18991230) {
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
  EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
  EXPECT_EQ(EncodeDate(2000, 1, 1), 36526);
  EXPECT_EQ(UnixToDateTime(0), 25569);
  TDateTime dt = EncodeDateTime(2024, 2, 29, 13, 5, 9, 250);
  int y, mo, d, h, mi, s, ms;
  DecodeDateTime(dt, y, mo, d, h, mi, s, ms);
  EXPECT_EQ((std::vector<int>{y, mo, d, h, mi, s, ms}), (std::vector<int>{2024, 2, 29, 13, 5, 9, 250}));
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 2, 29)), 5); // a Thursday
  EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
  EXPECT_EQ(DateTimeToUnix(UnixToDateTime(1700000000)), 1700000000);
  // Before 1899-12-30 the time of day still counts forward from midnight.
  DecodeDateTime(-1.25, y, mo, d, h, mi, s, ms);
  EXPECT_EQ((std::vector<int>{y, mo, d, h}), (std::vector<int>{1899, 12, 29, 6}));
}

TEST(DateTimeTest, FormatsInTheProcessSettings) {
  TDateTime dt = EncodeDateTime(2026, 3, 7, 14, 5, 9, 42);
  EXPECT_EQ(DateTimeToStr(dt), "3/7/2026 2:05:09 PM");
  EXPECT_EQ(DateTimeToStr(EncodeDate(2026, 3, 7)), "3/7/2026");
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", dt), "2026-03-07 14:05:09.042");
  EXPECT_EQ(FormatDateTime("mmddyyhhnnsszzz", dt), "030726140509042");
  EXPECT_EQ(FormatDateTime("dddd, mmmm d 'at' h:mm am/pm", dt), "Saturday, March 7 at 2:05 pm");
  EXPECT_EQ(FormatDateTime("h:mm AM/PM", EncodeTime(0, 30, 0, 0)), "12:30 AM");
}

TEST(VariantTest, TypeCodesAndConversions) {
  EXPECT_EQ(Variant().VarType(), varEmpty);
  EXPECT_EQ(Variant::Null().VarType(), varNull);
  EXPECT_EQ(Variant(1).VarType(), varInteger);
  EXPECT_EQ(Variant(1.5).VarType(), varDouble);
  EXPECT_EQ(Variant(true).VarType(), varBoolean);
  EXPECT_EQ(Variant("x").VarType(), varUString);
  EXPECT_EQ(Variant::FromDate(1).VarType(), varDate);

  EXPECT_EQ(Variant(true).AsInteger(), -1);
  EXPECT_EQ(Variant(true).AsString(), "True");
  EXPECT_EQ(Variant(2.5).AsString(), "2.5");
  EXPECT_EQ(Variant("42").AsInteger(), 42);
  EXPECT_EQ(Variant("2.5").AsInteger(), 2);
  EXPECT_TRUE(Variant("true").AsBoolean());
  EXPECT_EQ(Variant(TCurrency::FromDouble(1.25)).AsString(), "1.25");
  EXPECT_EQ(VarToStr(Variant::Null()), "");
  try {
    Variant::Null().AsString();
    FAIL();
  } catch (const EVariantTypeCastError& e) {
    EXPECT_EQ(e.Message(), "Could not convert variant of type (Null) into type (UnicodeString)");
  }
  EXPECT_THROW(Variant("abc").AsInteger(), EVariantTypeCastError);
  EXPECT_EQ(Variant(1), Variant(1.0));
  EXPECT_EQ(Variant("5"), Variant(5));
  EXPECT_FALSE(Variant::Null() == Variant());
  EXPECT_EQ(VarAsType(Variant("12"), varInt64).VarType(), varInt64);
}

TEST(VariantTest, VarTypeNameTable) {
  struct Case {
    TVarType code;
    const char* name;
  };
  const Case cases[] = {{0, "Integer"},  {3, "Integer"},  {4, "Single"},  {5, "Double"}, {6, "Currency"},
                        {7, "Date"},     {8, "String"},   {9, "Object"},  {10, "Error"}, {11, "Boolean"},
                        {12, "Variant"}, {13, "Variant"}, {14, "Double"}, {16, "Integer"}, {17, "Byte"},
                        {18, "Word"},    {19, "Cardinal"}, {20, "Int64"}, {21, "OleVariant"}, {0x100, "String"},
                        {0x102, "String"}, {0x2003, "Integer"}, {0x101, "OleVariant"}};
  for (const auto& c : cases) EXPECT_EQ(TVariantUtils::VarTypeName(c.code), c.name) << c.code;
  EXPECT_EQ(VarToInt(Variant::Null()), 0);
}

namespace {
struct TCastBase {
  virtual ~TCastBase() = default;
};
struct TCastWanted {
  virtual ~TCastWanted() = default;
};
struct TCastLacking : TCastBase {};
struct TCastHaving : TCastBase, TCastWanted {};
struct TCastAlsoLacking : TCastBase {};
} // namespace

TEST(CastTest, ARememberedLackingClassHidesNoOtherClass) {
  // Runs of one class and changes between classes, as a walk over a project's actions meets them.
  const std::vector<std::shared_ptr<TCastBase>> objects = {
      std::make_shared<TCastLacking>(), std::make_shared<TCastLacking>(),     std::make_shared<TCastHaving>(),
      std::make_shared<TCastLacking>(), std::make_shared<TCastAlsoLacking>(), std::make_shared<TCastHaving>(),
      std::make_shared<TCastHaving>(),  std::make_shared<TCastAlsoLacking>(), std::make_shared<TCastLacking>()};
  for (int pass = 0; pass < 2; ++pass)
    for (const auto& object : objects)
      EXPECT_EQ(CastUnlessKnownToFail<TCastWanted>(object) != nullptr, dynamic_cast<TCastHaving*>(object.get()) != nullptr)
          << typeid(*object).name() << " in pass " << pass;
}

TEST(GuidTest, RegistryFormRoundTrips) {
  std::string s = NewGUIDString();
  ASSERT_EQ(s.size(), 38u);
  EXPECT_EQ(s.front(), '{');
  EXPECT_EQ(s.back(), '}');
  EXPECT_EQ(s, UpperCase(s));
  EXPECT_EQ(GUIDToString(StringToGUID(s)), s);
  EXPECT_NE(NewGUIDString(), s);
  EXPECT_EQ(GUIDToString(StringToGUID("{3d7f9cb5-27f2-41bf-8c5f-f6195c578755}")), "{3D7F9CB5-27F2-41BF-8C5F-F6195C578755}");
  EXPECT_THROW(StringToGUID("3D7F9CB5-27F2-41BF-8C5F-F6195C578755"), EConvertError);
}

namespace {

// The GUID `make` gives in a child forked from this process (empty when the child gave none).
std::string MadeInAForkedChild(std::string (*make)()) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {};
  pid_t pid = ::fork();
  if (pid == 0) {
    std::string child = make();
    (void)!::write(pipeFds[1], child.data(), child.size());
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  char buf[64] = {};
  ssize_t got = ::read(pipeFds[0], buf, sizeof buf - 1);
  ::close(pipeFds[0]);
  ::waitpid(pid, nullptr, 0);
  return got > 0 ? std::string(buf, static_cast<size_t>(got)) : std::string();
}

} // namespace

TEST(GuidTest, VersionFourAndNeverRepeatedAcrossThreadsOrAFork) {
  // GUIDs come from a per-thread pool of random bytes: threads and a forked child must not
  // hand out what another already did.
  std::vector<std::string> seen;
  std::mutex lock;
  std::vector<std::jthread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      std::vector<std::string> mine;
      for (int i = 0; i < 2000; ++i) mine.push_back(NewGUIDString());
      std::lock_guard guard(lock);
      seen.insert(seen.end(), mine.begin(), mine.end());
    });
  threads.clear();
  (void)NewGUIDString(); // the pool of this thread is filled before the fork
  seen.push_back(MadeInAForkedChild([] { return NewGUIDString(); }));
  seen.push_back(NewGUIDString());
  for (const auto& g : seen) {
    ASSERT_EQ(g.size(), 38u) << g;
    ASSERT_EQ(g[15], '4') << g;
    ASSERT_NE(std::string("89AB").find(g[20]), std::string::npos) << g;
  }
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
}

TEST(GuidTest, OrderedGUIDsAreVersionSevenAndIncreaseInTheOrderMade) {
  // Each thread's GUIDs increase as text (what the archive's indexes compare); none repeats
  // across threads or a fork; the first 48 bits are the time they were made.
  const auto nowMs = [] {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count());
  };
  const uint64_t before = nowMs();
  std::vector<std::string> seen;
  std::mutex lock;
  bool inOrder = true;
  std::vector<std::jthread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      std::vector<std::string> mine;
      for (int i = 0; i < 5000; ++i) mine.push_back(GUIDToString(CreateOrderedGUID()));
      std::lock_guard guard(lock);
      inOrder = inOrder && std::adjacent_find(mine.begin(), mine.end(), std::greater_equal<>()) == mine.end();
      seen.insert(seen.end(), mine.begin(), mine.end());
    });
  threads.clear();
  EXPECT_TRUE(inOrder);
  seen.push_back(MadeInAForkedChild([] { return GUIDToString(CreateOrderedGUID()); }));
  seen.push_back(GUIDToString(CreateOrderedGUID()));
  EXPECT_LT(seen[seen.size() - 3], seen.back());
  const uint64_t after = nowMs();
  for (const auto& g : seen) {
    ASSERT_EQ(g.size(), 38u) << g;
    ASSERT_EQ(g[15], '7') << g;
    ASSERT_NE(std::string("89AB").find(g[20]), std::string::npos) << g;
    const TGUID v = StringToGUID(g);
    const uint64_t ms = uint64_t(v.D1) << 16 | v.D2;
    ASSERT_GE(ms, before) << g;
    ASSERT_LE(ms, after) << g;
  }
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
}

TEST(EventTest, ManualAndAutoReset) {
  TEvent manual(true, false);
  EXPECT_EQ(manual.WaitFor(0), TWaitResult::wrTimeout);
  manual.SetEvent();
  EXPECT_EQ(manual.WaitFor(0), TWaitResult::wrSignaled);
  EXPECT_EQ(manual.WaitFor(0), TWaitResult::wrSignaled);
  manual.ResetEvent();
  EXPECT_EQ(manual.WaitFor(10), TWaitResult::wrTimeout);
  // Sets and resets that change nothing are no-ops; one reset ends any number of sets.
  manual.ResetEvent();
  manual.SetEvent();
  manual.SetEvent();
  EXPECT_EQ(manual.WaitFor(0), TWaitResult::wrSignaled);
  manual.ResetEvent();
  EXPECT_EQ(manual.WaitFor(0), TWaitResult::wrTimeout);
  // Sets and resets racing from two threads leave the event in a state that the next set and
  // the next reset still change.
  {
    std::jthread setter([&] {
      for (int i = 0; i < 2000; ++i) manual.SetEvent();
    });
    for (int i = 0; i < 2000; ++i) manual.ResetEvent();
  }
  manual.ResetEvent();
  EXPECT_EQ(manual.WaitFor(0), TWaitResult::wrTimeout);
  manual.SetEvent();
  EXPECT_EQ(manual.WaitFor(0), TWaitResult::wrSignaled);

  TEvent autoReset(false, true);
  EXPECT_EQ(autoReset.WaitFor(0), TWaitResult::wrSignaled);
  EXPECT_EQ(autoReset.WaitFor(0), TWaitResult::wrTimeout);

  std::jthread setter([&] { autoReset.SetEvent(); });
  EXPECT_EQ(autoReset.WaitFor(5000), TWaitResult::wrSignaled);
}

// A wait times out no sooner than asked: the part of a millisecond left once the wait begins is
// waited for, so a caller that waits out a deadline in steps never spins on time-outs of 0.
TEST(EventTest, AShortWaitLastsItsWholeTimeOut) {
  TEvent unset(true, false);
  for (int i = 0; i < 20; ++i) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(unset.WaitFor(1), TWaitResult::wrTimeout);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1)) << "wait " << i;
  }
}

// The payload is a plain int: a wait that orders nothing after the set is a data race that
// ThreadSanitizer reports whatever the timing.
TEST(EventTest, AWaiterSeesWhatTheSetterWroteBeforeSetting) {
  struct TCase {
    const char* Name;
    bool ManualReset;
    bool AmongOthers;
  };
  const TCase cases[] = {{"manual reset, WaitFor", true, false},
                         {"auto reset, WaitFor", false, false},
                         {"manual reset, WaitForAny", true, true},
                         {"auto reset, WaitForAny", false, true}};
  for (const auto& c : cases) {
    TEvent event(c.ManualReset, false);
    TEvent other;
    int payload = 0;
    int seen = -1;
    bool woke = false;
    {
      std::jthread waiter([&] {
        woke = c.AmongOthers ? WaitForAny({&other, &event}, {}, 5000) == 1
                             : event.WaitFor(5000) == TWaitResult::wrSignaled;
        seen = payload;
      });
      payload = 42;
      event.SetEvent();
    }
    EXPECT_TRUE(woke) << c.Name;
    EXPECT_EQ(seen, 42) << c.Name;
  }
}

TEST(EventTest, WaitsTogetherWithDescriptorsAndCancellationClears) {
  TEvent a, b;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  EXPECT_EQ(WaitForAny({&a, &b}, {fds[0]}, 0), -1);
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  EXPECT_EQ(WaitForAny({&a, &b}, {fds[0]}, 0), 2);
  b.SetEvent();
  EXPECT_EQ(WaitForAny({&a, &b}, {}, 0), 1);
  close(fds[0]);
  close(fds[1]);

  TCancellationSignal signal;
  EXPECT_FALSE(signal.WaitFor(0));
  std::jthread canceller([&] { signal.Cancel(); });
  EXPECT_TRUE(signal.WaitFor(5000));
  canceller.join();
  signal.Clear();
  EXPECT_FALSE(signal.IsCancelled());
  EXPECT_FALSE(signal.WaitFor(0));
}

// Runs `body` in a forked child whose descriptor `fd` writes into a pipe: the child's wait status
// and what it wrote there.
static std::pair<int, std::string> InChild(int fd, const std::function<void()>& body) {
  int out[2];
  if (pipe(out) != 0) return {-1, "no pipe"};
  pid_t child = fork();
  if (child < 0) return {-1, "no fork"};
  if (child == 0) {
    dup2(out[1], fd);
    body();
    _exit(0);
  }
  close(out[1]);
  std::string text;
  char buffer[256];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  if (waitpid(child, &status, 0) != child) return {-1, text};
  return {status, text};
}

// A call of a pure virtual function ends in the core's handler (the loader finds it before the C++
// library's), which does what the library's does: it says so on standard error and terminates.
TEST(PureVirtualTest, TheCoresHandlerIsTheOneFoundAndTerminatesWithTheLibrarysWords) {
  void* found = dlsym(RTLD_DEFAULT, "__cxa_pure_virtual");
  ASSERT_NE(found, nullptr);
  Dl_info where{};
  ASSERT_NE(dladdr(found, &where), 0);
  EXPECT_NE(std::string(where.dli_fname).find("libOrvel.Core.so"), std::string::npos) << where.dli_fname;

  auto [status, text] = InChild(STDERR_FILENO, [found] {
    reinterpret_cast<void (*)()>(found)();
    _exit(0);
  });
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << status;
  EXPECT_NE(text.find("pure virtual method called"), std::string::npos) << text;
}

// A host may load the core on demand: a program without it opens the core with dlopen. (Its
// thread-locals must stay out of the static TLS block for that, which has room for a few bytes.)
TEST(CoreLibraryTest, AProgramWithoutTheCoreOpensItWithDlopen) {
  const std::string loader = std::string(KW_TEST_BIN_DIR) + "/KWOpenLibrary";
  const std::string core = std::string(KW_TEST_BIN_DIR) + "/libOrvel.Core.so";
  auto [status, text] = InChild(STDOUT_FILENO, [&] {
    execl(loader.c_str(), loader.c_str(), core.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
  EXPECT_EQ(text, "opened\n");
}
