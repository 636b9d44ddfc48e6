#include <gtest/gtest.h>

#include "Core/Logging/Orvel.Core.Logging.IdCache.h"
#include "Core/Logging/Orvel.Core.Logging.Utils.h"

using namespace Orvel;

TEST(LogUtils, FileNamesAreCleanedInTheBaseNameOnly) {
  struct {
    const char* in;
    const char* log;
    const char* text;
    const char* old;
  } cases[] = {
      {"/p/a.b (1).kwl8", "/p/a_b _1_.kwl8", "/p/a_b _1_", "/p/a_b__1_"},
      {"/p.d/my-proj x.kwl8", "/p.d/my-proj x.kwl8", "/p.d/my-proj x", "/p.d/my_proj_x"},
      {"/p/na\xC3\xAFve!.kwl7", "/p/na_ve_.kwl7", "/p/na_ve_", "/p/na_ve_"},
      {"plain", "plain", "plain", "plain"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SanitiseLogFileName(c.in), c.log) << c.in;
    EXPECT_EQ(SanitiseText(c.in), c.text) << c.in;
    EXPECT_EQ(SanitiseTextOld(c.in), c.old) << c.in;
  }
}

TEST(LogUtils, ExtensionsAndLockFile) {
  EXPECT_TRUE(IsKWLogArchiveDB("/a/b.KWL8"));
  EXPECT_TRUE(IsKWLogArchiveDB("b.kwl7"));
  EXPECT_FALSE(IsKWLogArchiveDB("/a.kwl8/b.txt"));
  EXPECT_FALSE(IsKWLogArchiveDB("/a/b.kwl8.bak"));
  EXPECT_EQ(LogLockFileName("/a/build.kwl8"), "/a/build.kw8lck");
}

TEST(LogUtils, SafeSqlStringAndLikeEscapes) {
  EXPECT_EQ(SafeSQLString("it's \"x\"\r\nnext\nline"), "it s  x  next\nline");
  std::string esc(1, kLikeEscape);
  EXPECT_EQ(EscapeLikeText("50%_a"), "50" + esc + "%" + esc + "_a");
}

TEST(LogIdCache, KeepsOnlyTheLatestRunOfAnAction) {
  TLogIdCache cache;
  cache.Add("{A}", 1, 10);
  cache.Add("{A}", 2, 20);
  EXPECT_EQ(cache.TestCache("{A}", 2), 20);
  EXPECT_EQ(cache.TestCache("{A}", 1), -1);
  EXPECT_EQ(cache.TestCache("{a}", 2), -1); // IDs compare exactly
  cache.Clear();
  EXPECT_EQ(cache.TestCache("{A}", 2), -1);
}

// Lookups of the entries used last and of older ones agree, also after an entry's new run and
// after a clear.
TEST(LogIdCache, RecentAndOlderEntriesAnswerAlike) {
  TLogIdCache cache;
  for (int n = 0; n < 100; ++n) cache.Add("{" + std::to_string(n) + "}", 1, n);
  for (int n : {99, 98, 0, 99, 50, 50, 98}) EXPECT_EQ(cache.TestCache("{" + std::to_string(n) + "}", 1), n) << n;
  cache.Add("{50}", 2, 500);
  EXPECT_EQ(cache.TestCache("{50}", 1), -1);
  EXPECT_EQ(cache.TestCache("{50}", 2), 500);
  EXPECT_EQ(cache.TestCache("{0}", 1), 0);
  EXPECT_EQ(cache.TestCache("{50}", 2), 500);
  cache.Clear();
  EXPECT_EQ(cache.TestCache("{50}", 2), -1);
  cache.Add("{7}", 1, 7);
  EXPECT_EQ(cache.TestCache("{50}", 2), -1);
  EXPECT_EQ(cache.TestCache("{7}", 1), 7);
}

// A build of many actions: the cache holds what was used lately, not every action. An entry in
// use (an action list, a group's parent row) stays however many others come and go.
TEST(LogIdCache, HoldsTheEntriesInUseNotTheWholeBuild) {
  TLogIdCache cache;
  cache.Add("{list}", 1, 1);
  cache.Add("{idle}", 1, 2);
  const int actions = 5 * int(TLogIdCache::kGeneration);
  for (int n = 0; n < actions; ++n) {
    cache.Add("{" + std::to_string(n) + "}", 1, n + 10);
    ASSERT_EQ(cache.TestCache("{list}", 1), 1) << n;
    ASSERT_EQ(cache.TestCache("{" + std::to_string(n) + "}", 1), n + 10) << n;
  }
  EXPECT_LE(cache.Size(), 2 * TLogIdCache::kGeneration);
  EXPECT_EQ(cache.TestCache("{idle}", 1), -1);
  EXPECT_EQ(cache.TestCache("{" + std::to_string(actions - 1) + "}", 1), actions + 9);
  // One from the generation before is still found, and moves up.
  const std::string older = "{" + std::to_string(actions - int(TLogIdCache::kGeneration) - 1) + "}";
  EXPECT_EQ(cache.TestCache(older, 1), actions - int(TLogIdCache::kGeneration) + 9);
  for (int n = 0; n < int(TLogIdCache::kGeneration); ++n) cache.Add("{new" + std::to_string(n) + "}", 1, n);
  EXPECT_EQ(cache.TestCache(older, 1), actions - int(TLogIdCache::kGeneration) + 9);
}
