// History items, searches, statistics and maintenance of the log database.
#include "LogTestSupport.h"

using namespace Orvel;
using namespace LogTest;

namespace {

// Each test gets an archive file of its own in a fresh folder, filled through the same Receiver
// calls a running build makes and read back through the query methods or a raw connection. Db is
// declared after Dir and so destroyed before it: the archive lets go of its file while the folder
// object still exists.
class LogQueries : public ::testing::Test {
protected:
  void SetUp() override { Db = std::make_unique<TKWLogArchiveDBImpl>(Dir.File("q.kwl8"), nullptr, false); }

  // One build with the given action titles; returns its ID. Actions fail where `fail` says so.
  std::string Build(const std::vector<std::string>& titles, TDateTime start = 0, bool result = true,
                    const std::vector<TKWActionStatus>& statuses = {}) {
    // A start of 0 stands for the present moment. Tests that depend on the order or the date of
    // builds pass their own.
    if (start == 0) start = Now();
    Db->Receiver_StartBuild("build", start, false, "", false, "tester");
    std::string id = Db->GetCurrentBuildID();
    Db->Receiver_StartActionList(kListID, "", "Main", 1, 0, start);
    for (size_t i = 0; i < titles.size(); ++i) {
      // Action IDs count from 1, so titles[0] belongs to ActionID(1). Every build uses the same
      // action and list IDs; the build ID tells their rows apart.
      int n = static_cast<int>(i) + 1;
      // A status list shorter than the titles leaves the remaining actions completed.
      TKWActionStatus status = i < statuses.size() ? statuses[i] : bsCompleted;
      // The last argument hides the row. Completed actions at odd indexes are hidden, so the
      // second and fourth titles are, unless their status is something else; tests that list rows
      // count on this.
      Db->Receiver_StartAction(ActionID(n), ActionID(n), "", kListID, "Test Action", "TKWTestAction", titles[i], 1, 0, 1,
                               bsRunning, start, status == bsCompleted && i % 2 == 1);
      // One message per action, so message totals in the tests equal action totals.
      Db->Receiver_LogMessage(ActionID(n), 1, "output of " + titles[i], TStatusTag::Information, start);
      // Only bsError ends an action as not successful; a skipped one still passes true here.
      bool ok = status != bsError;
      Db->Receiver_EndAction(ActionID(n), kListID, 1, 1, ok, status, start, false);
    }
    // The end lies 0.01 day, about 14 minutes, after the start. The history length of 25 is more
    // than any test builds, so ending a build here trims nothing.
    Db->Receiver_EndBuild(result, start + 0.01, 25, false, "", 0);
    return id;
  }

  // A null collection gives an empty list, so a test that cares about null rather than empty must
  // check the pointer itself.
  static std::vector<std::string> Titles(const std::shared_ptr<IKWLogItemCollection>& items) {
    std::vector<std::string> out;
    if (!items) return out;
    for (int i = 0; i < items->GetCount(); ++i) out.push_back(items->GetLogItem(i)->GetLogTitle());
    return out;
  }

  TTempFolder Dir;
  std::unique_ptr<TKWLogArchiveDBImpl> Db;
};

} // namespace

// In an SQL LIKE pattern % and _ are wildcards: unescaped, "50%" would also find "copy 500 files"
// and "a_b" would also find "axb". The quote in "it's" must not break the statement either.
// Prefixes and titles match in any case, and an action whose title and message both match is
// listed once. The second and fourth actions are hidden rows, and the search finds them all the
// same.
TEST_F(LogQueries, SearchMatchesWildcardsLiterally) {
  std::string id = Build({"copy 50% of files", "copy 500 files", "a_b", "axb"});
  auto item = Db->GetBuildLogByBuildID(id);
  struct {
    const char* search;
    std::vector<std::string> titles;
  } cases[] = {
      {"50%", {"copy 50% of files"}},
      {"Action:50%", {"copy 50% of files"}},
      {"ACTION:500", {"copy 500 files"}},
      {"action:a_b", {"a_b"}},
      {"message:output of a_", {"a_b"}},
      {"it's", {}},
      {"output of axb", {"axb"}},
      {"COPY", {"copy 50% of files", "copy 500 files"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Titles(item->FindActionsWithDescription(c.search)), c.titles) << c.search;
  // No match answers null, not an empty collection. Titles would hide that difference.
  EXPECT_EQ(item->FindActionsWithDescription("nothing like it"), nullptr);
}

TEST_F(LogQueries, LogItemsOfARow) {
  std::string id = Build({"one", "two hidden", "three"}, 0, false, {bsCompleted, bsCompleted, bsError});
  auto item = Db->GetBuildLogByBuildID(id);
  // The build's own row is the root of the tree: its children are the action lists, whose children
  // are the actions.
  auto lists = item->GetLogItems(item->GetLogID(), false);
  ASSERT_EQ(Titles(lists), std::vector<std::string>{"Main"});
  EXPECT_EQ(lists->GetLogItem(0)->GetLogItemType(), liActionList);
  int32_t listID = lists->GetLogItem(0)->GetLogID();
  // With false, hidden rows are left out: the second action is completed and at an odd index, so
  // Build hid it.
  EXPECT_EQ(Titles(item->GetLogItems(listID, false)), (std::vector<std::string>{"one", "three"}));
  auto all = item->GetLogItems(listID, true);
  EXPECT_EQ(Titles(all), (std::vector<std::string>{"one", "two hidden", "three"}));
  for (int i = 0; i < all->GetCount(); ++i) {
    EXPECT_TRUE(all->GetLogItem(i)->GetHasMessages());
    EXPECT_FALSE(all->GetLogItem(i)->GetHasChildActions());
    EXPECT_EQ(all->GetLogItem(i)->GetParentLogID(), listID);
  }
  // Looking a row up by its ID gives the status the action ended with. The next two lines set
  // apart an unknown ID, which answers null, and a parent of 0, which is a caller's error and
  // throws.
  EXPECT_EQ(item->GetLogItem(all->GetLogItem(2)->GetLogID())->GetStatus(), bsError);
  EXPECT_EQ(item->GetLogItem(999999), nullptr);
  EXPECT_THROW(item->GetLogItems(0, true), EAssertionFailed);
}

// All three rows are started as hidden. The completed one stays out of the list, while an error or
// an ignored error brings its row back, so that a hidden action cannot conceal a failure.
TEST_F(LogQueries, HiddenRowsWithErrorStatusAreShown) {
  Db->Receiver_StartBuild("b", Now(), false, "", false, "");
  std::string id = Db->GetCurrentBuildID();
  Db->Receiver_StartActionList(kListID, "", "Main", 1, 0, Now());
  TKWActionStatus statuses[] = {bsCompleted, bsError, bsErrorIgnored};
  for (int n = 1; n <= 3; ++n) {
    Db->Receiver_StartAction(ActionID(n), ActionID(n), "", kListID, "A", "T", "hidden " + std::to_string(n), 1, 0, 1,
                             bsRunning, Now(), true);
    // The third action ends as not successful with bsErrorIgnored, a pair Build cannot produce,
    // hence the calls written out here.
    Db->Receiver_EndAction(ActionID(n), kListID, 1, 1, n == 1, statuses[n - 1], Now(), false);
  }
  Db->Receiver_EndBuild(false, Now(), 25, false, "", 0);
  auto item = Db->GetBuildLogByBuildID(id);
  int32_t listID = item->GetLogItems(item->GetLogID(), false)->GetLogItem(0)->GetLogID();
  EXPECT_EQ(Titles(item->GetLogItems(listID, false)), (std::vector<std::string>{"hidden 2", "hidden 3"}));
  EXPECT_EQ(Titles(item->GetIgnoredActionsInError()), std::vector<std::string>{"hidden 3"});
}

TEST_F(LogQueries, ActionsInErrorByLimit) {
  std::string id = Build({"f1", "ok", "f2", "f3", "skipped", "f4"}, 0, false,
                         {bsError, bsCompleted, bsError, bsError, bsSkipped, bsError});
  auto item = Db->GetBuildLogByBuildID(id);
  // A limit of 1 answers the last error, but a larger limit counts from the first: of f1 to f4, 1
  // gives f4 and 3 gives f1, f2, f3. A limit of 0 means no limit. The skipped action is not an
  // error.
  EXPECT_EQ(Titles(item->GetActionsInError(1)), std::vector<std::string>{"f4"});
  EXPECT_EQ(Titles(item->GetLastErrorAction()), std::vector<std::string>{"f4"});
  EXPECT_EQ(Titles(item->GetActionsInError(3)), (std::vector<std::string>{"f1", "f2", "f3"}));
  EXPECT_EQ(Titles(item->GetActionsInError(0)), (std::vector<std::string>{"f1", "f2", "f3", "f4"}));
  // The second action is hidden, yet asking for it by its action ID finds it.
  EXPECT_EQ(Titles(item->GetLogsForAction(ActionID(2))), std::vector<std::string>{"ok"});
  EXPECT_EQ(item->GetLogsForAction(ActionID(77)), nullptr);
}

TEST_F(LogQueries, MessagesSplitIntoLines) {
  Db->Receiver_StartBuild("b", Now(), false, "", false, "");
  std::string id = Db->GetCurrentBuildID();
  Db->Receiver_StartActionList(kListID, "", "Main", 1, 0, Now());
  Db->Receiver_StartAction(ActionID(1), ActionID(1), "", kListID, "A", "T", "t", 1, 0, 1, bsRunning, Now(), false);
  int64_t row = Db->GetLogIDofAction(ActionID(1), 1);
  // A lone CR and a lone LF each end a line, so this message becomes three, all with its status.
  Db->Receiver_LogMessage(ActionID(1), 1, "one\rtwo\nthree", TStatusTag::Warning, Now());
  Db->Receiver_LogMessage(ActionID(1), 1, "", TStatusTag::Error, Now());
  // CR LF counts as one break: "last" and one empty line after it. Counted as two, it would leave
  // a second empty line.
  Db->Receiver_LogMessage(ActionID(1), 1, "last\r\n", TStatusTag::Success, Now());
  Db->Receiver_EndBuild(true, Now(), 25, false, "", 0);
  auto msgs = Db->GetBuildLogByBuildID(id)->GetMessagesForLogItem(static_cast<int32_t>(row));
  std::vector<std::string> lines;
  for (int i = 0; i < msgs->GetCount(); ++i)
    lines.push_back(msgs->GetLogMessageItem(i)->GetText() + "/" +
                    std::to_string(int(msgs->GetLogMessageItem(i)->GetStatusTag())));
  // The number after the slash is the status tag: 2 for Warning, 3 for Error, 1 for Success. The
  // empty message still gives one line.
  EXPECT_EQ(lines, (std::vector<std::string>{"one/2", "two/2", "three/2", "/3", "last/1", "/1"}));
  // An unknown row has an empty collection of messages, not null as with the item searches.
  EXPECT_EQ(Db->GetBuildLogByBuildID(id)->GetMessagesForLogItem(424242)->GetCount(), 0);
}

// Five builds on successive days, cut to three: the builds at index 0 and 1 go. Their history rows
// stay, marked deleted and with LogID 0, while their log rows are removed.
TEST_F(LogQueries, TrimmingKeepsTheNewestBuilds) {
  std::vector<std::string> ids;
  for (int i = 0; i < 5; ++i) ids.push_back(Build({"a", "b"}, EncodeDate(2026, 1, 1 + i)));
  Db->CheckMaximumBuilds(3);
  TRawDb raw(Dir.File("q.kwl8"));
  for (int i = 0; i < 5; ++i) {
    std::string deleted = i < 2 ? "1|0" : "0|";
    std::string row = raw.One("SELECT Deleted, LogID FROM KWBuildHistory WHERE BuildID = '" + ids[i] + "'");
    // Only the Deleted flag and the separator are compared, since the LogID of a kept build
    // varies.
    EXPECT_EQ(row.substr(0, 2), deleted.substr(0, 2)) << i;
    std::string logRows = raw.One("SELECT count(*) FROM KWLog WHERE BuildID = '" + ids[i] + "'");
    // Four rows for a kept build: the build, its list and two actions.
    EXPECT_EQ(logRows, i < 2 ? "0" : "4") << i;
  }
  EXPECT_EQ(raw.One("SELECT LogID FROM KWBuildHistory WHERE BuildID = '" + ids[0] + "'"), "0");
  TStringList listed;
  Db->GetBuildIDs(false, listed, false, true);
  ASSERT_EQ(listed.Count(), 3);
  // The newest build comes first.
  EXPECT_EQ(listed[0], ids[4]);
  Db->GetBuildIDs(true, listed, false, false);
  // The deleted builds are listed too this time. The count of 5 also shows that the list is
  // refilled: appended to the three already there, it would be 8.
  EXPECT_EQ(listed.Count(), 5);
  EXPECT_EQ(Db->GetBuildCount(), 3);
  // Messages of the kept builds stay; those of the deleted ones are gone.
  EXPECT_EQ(raw.One("SELECT count(*) FROM KWMessages"), "6");
}

// Once the history is full, the builds past its length go while the next build runs, piece by
// piece between its rows; the build's end deletes what is left of them. Either way the archive
// ends as the end's deletion alone left it.
TEST_F(LogQueries, BuildsPastTheHistoryGoWhileTheNextBuildRuns) {
  for (bool waitForTrimming : {true, false}) {
    SCOPED_TRACE(waitForTrimming ? "trimmed during the build" : "build ended at once");
    // The archive must be closed before its file is removed and a new one opened under the same
    // name.
    Db.reset();
    std::filesystem::remove(Dir.File("q.kwl8"));
    Db = std::make_unique<TKWLogArchiveDBImpl>(Dir.File("q.kwl8"), nullptr, false);
    // Pieces of one row split the trimming as finely as it goes, giving it the most chances to
    // stop between rows that belong together.
    Db->SetTrimPieceRows(1);
    std::vector<std::string> ids;
    for (int i = 0; i < 4; ++i) ids.push_back(Build({"a", "b", "c"}, EncodeDate(2026, 1, 1 + i)));

    // The last argument is the history length. Four old builds and this one make five, so a length
    // of 3 sends the two oldest away.
    Db->Receiver_StartBuild("next", EncodeDate(2026, 2, 1), false, "", false, "tester", 3);
    const std::string next = Db->GetCurrentBuildID();
    Db->Receiver_StartActionList(kListID, "", "Main", 1, 0, EncodeDate(2026, 2, 1));
    Db->Receiver_StartAction(ActionID(1), ActionID(1), "", kListID, "Test Action", "TKWTestAction", "n", 1, 0, 1,
                             bsRunning, EncodeDate(2026, 2, 1), false);
    Db->Receiver_LogMessage(ActionID(1), 1, "output of n", TStatusTag::Information, EncodeDate(2026, 2, 1));
    if (waitForTrimming) {
      Db->WaitForTrimming();
      // The two oldest are gone before the build's end: the three newest remain, this one counted.
      EXPECT_EQ(Db->GetBuildCount(), 3);
      TStringList listed;
      Db->GetBuildIDs(false, listed, false, true);
      ASSERT_EQ(listed.Count(), 3);
      EXPECT_EQ(listed[0], next);
      EXPECT_EQ(listed[2], ids[2]);
    }
    Db->Receiver_EndAction(ActionID(1), kListID, 1, 1, true, bsCompleted, EncodeDate(2026, 2, 1), false);
    // The same length is given again at the end, which deletes whatever the trimming had not
    // reached.
    Db->Receiver_EndBuild(true, EncodeDate(2026, 2, 2), 3, false, "", 0);

    TRawDb raw(Dir.File("q.kwl8"));
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(raw.One("SELECT Deleted, LogID FROM KWBuildHistory WHERE BuildID = '" + ids[i] + "'").substr(0, 2),
                i < 2 ? "1|" : "0|")
          << i;
      // Five rows for a kept build: the build, its list and three actions.
      EXPECT_EQ(raw.One("SELECT count(*) FROM KWLog WHERE BuildID = '" + ids[i] + "'"), i < 2 ? "0" : "5") << i;
    }
    EXPECT_EQ(raw.One("SELECT count(*) FROM KWBuildHistory WHERE Deleted = 1 AND LogID = 0"), "2");
    // Three messages each for the two kept old builds, one for the new build; none without its row.
    EXPECT_EQ(raw.One("SELECT count(*) FROM KWMessages"), "7");
    EXPECT_EQ(raw.One("SELECT count(*) FROM KWMessages WHERE ParentID NOT IN (SELECT LogID FROM KWLog)"), "0");
    EXPECT_EQ(raw.One("PRAGMA integrity_check"), "ok");
  }
}

// Deleting the messages of a build by the span of its row IDs would take those of another build's
// row inside that span. Here a2 is handed to build b while its ID still lies between a1 and a3,
// and its message must survive the deletion of a.
TEST_F(LogQueries, DeletingABuildKeepsMessagesOfRowsBetweenItsIds) {
  std::string a = Build({"a1", "a2", "a3"});
  std::string b = Build({"b1"});
  {
    // A row of build b whose ID lies inside build a's range, as rows of builds written side by
    // side would.
    TRawDb raw(Dir.File("q.kwl8"));
    std::string mid = raw.One("SELECT LogID FROM KWLog WHERE BuildID = '" + a + "' AND ItemName = 'a2'");
    raw.Exec("UPDATE KWLog SET BuildID = '" + b + "' WHERE LogID = " + mid);
  }
  Db->DeleteBuildLog(a);
  TRawDb raw(Dir.File("q.kwl8"));
  EXPECT_EQ(raw.Rows("SELECT m.Message FROM KWMessages m JOIN KWLog L ON L.LogID = m.ParentID ORDER BY m.MessageID"),
            (std::vector<std::string>{"output of a2", "output of b1"}));
  // Counted without the join, so messages of a1 and a3 left behind without their rows would show
  // up.
  EXPECT_EQ(raw.One("SELECT count(*) FROM KWMessages"), "2");
  EXPECT_EQ(raw.One("SELECT Deleted, LogID FROM KWBuildHistory WHERE BuildID = '" + a + "'"), "1|0");
}

TEST_F(LogQueries, DeleteAllKeepsHistoryRowsMarkedDeleted) {
  Build({"a"});
  Build({"b"});
  Db->DeleteAllData();
  TRawDb raw(Dir.File("q.kwl8"));
  // Both history rows remain, both marked deleted, and their LogIDs add up to 0.
  EXPECT_EQ(raw.One("SELECT count(*), sum(Deleted), sum(LogID) FROM KWBuildHistory"), "2|2|0");
  EXPECT_EQ(raw.One("SELECT count(*) FROM KWLog"), "0");
  EXPECT_EQ(raw.One("SELECT count(*) FROM KWMessages"), "0");
  // Rows marked deleted do not count as the latest build.
  EXPECT_EQ(Db->GetLatestBuildHistoryItem(), nullptr);
}

TEST_F(LogQueries, LatestBuildRatioAndLastGoodCount) {
  Build({"a", "b", "c"}, EncodeDate(2026, 3, 1), true);
  std::string bad = Build({"x"}, EncodeDate(2026, 3, 2), false, {bsError});
  EXPECT_EQ(Db->GetLatestBuildHistoryItem()->GetBuildID(), bad);
  // The newer build failed, so the count comes from the one before it: three actions, the hidden
  // second one included.
  EXPECT_EQ(Db->GetActionCountOfLastGoodBuild(), 3);
  int good = -1, badCount = -1;
  // A bound of 0 means no bound on that side.
  Db->GetBuildSuccessRatio(good, badCount, 0, 0);
  EXPECT_EQ(good, 1);
  EXPECT_EQ(badCount, 1);
  Db->GetBuildSuccessRatio(good, badCount, 1.0, EncodeDate(2026, 3, 1));
  EXPECT_EQ(good, 1);
  EXPECT_EQ(badCount, 0);
  // The lower bound is noon of March 1. The good build started at midnight that day and falls out,
  // so the time of day in the bound counts.
  Db->GetBuildSuccessRatio(good, badCount, EncodeDate(2026, 3, 1) + 0.5, 0);
  EXPECT_EQ(good, 0);
  EXPECT_EQ(badCount, 1);
}

TEST_F(LogQueries, StatisticsBuckets) {
  // 2020-12-31 is in ISO week 53, 2021-01-04 in week 1; 2021-01-02 (a Saturday) in week 53 too.
  Build({"a"}, EncodeDateTime(2020, 12, 31, 9, 30, 0, 0), true);
  // Logged before the build of January 2, so that the order of logging differs from the order of
  // dates.
  Build({"a"}, EncodeDateTime(2021, 1, 4, 23, 0, 0, 0), false);
  Build({"a"}, EncodeDateTime(2021, 1, 2, 9, 0, 0, 0), true);
  // Answers "successes/failures". A label that is absent gives "missing", which tells it from a
  // bucket that is there with "0/0".
  auto bucket = [](const std::unique_ptr<TStatsList>& l, const std::string& label) {
    int i = l->IndexOf(label);
    return i < 0 ? std::string("missing") : std::to_string(l->GetStatObject(i)->Success) + "/" +
                                                std::to_string(l->GetStatObject(i)->Fail);
  };
  // The two flags choose successes and failures, and with both false nothing is filtered out.
  // Weeks are pooled across years: December 31, 2020 and January 2, 2021 share bucket 53.
  auto weeks = Db->GetBuildHistoryStats(bsByWeek, false, false, 0, 0);
  EXPECT_EQ(weeks->Count(), 53);
  EXPECT_EQ(bucket(weeks, "53"), "2/0");
  EXPECT_EQ(bucket(weeks, "1"), "0/1");
  auto hours = Db->GetBuildHistoryStats(bsTimeOfDay, true, false, 0, 0);
  EXPECT_EQ(hours->Strings(0), "0:00");
  // The builds of 9:30 and 9:00 fall in the same hour.
  EXPECT_EQ(bucket(hours, "9:00"), "2/0");
  // The bucket exists, but its one build failed and only successes were asked for.
  EXPECT_EQ(bucket(hours, "23:00"), "0/0");
  auto days = Db->GetBuildHistoryStats(bsDayOfWeek, false, true, 0, 0);
  EXPECT_EQ(days->Strings(0), "Monday");
  EXPECT_EQ(bucket(days, "Monday"), "0/1");
  // December 31, 2020 was a Thursday, but its build succeeded and only failures are counted here.
  EXPECT_EQ(bucket(days, "Thursday"), "0/0");
  auto months = Db->GetBuildHistoryStats(bsByMonth, true, true, 0, 0);
  EXPECT_EQ(bucket(months, "December"), "1/0");
  EXPECT_EQ(bucket(months, "January"), "1/1");
  auto byDay = Db->GetBuildHistoryStats(bsByDay, false, false, 0, 0);
  // Unlike weeks, days without a build get no bucket.
  ASSERT_EQ(byDay->Count(), 3);
  EXPECT_EQ(byDay->Strings(0), DateToStr(EncodeDate(2020, 12, 31)));
  // Days come in the order the builds were logged, so January 4 stands before January 2.
  EXPECT_EQ(byDay->Strings(1), DateToStr(EncodeDate(2021, 1, 4)));
  // The upper bound takes in its whole day: the build of January 2 started at 9:00, after the
  // midnight the bound names.
  auto bounded = Db->GetBuildHistoryStats(bsByDay, false, false, EncodeDate(2021, 1, 1), EncodeDate(2021, 1, 2));
  ASSERT_EQ(bounded->Count(), 1);
  EXPECT_EQ(bounded->Strings(0), DateToStr(EncodeDate(2021, 1, 2)));
}

TEST_F(LogQueries, HistoryItemOfAMissingBuildFails) {
  try {
    Db->GetBuildLogByBuildID("{00000000-0000-0000-0000-000000000000}");
    // Without this, a call that returned normally would let the test pass.
    FAIL();
  } catch (const Exception& e) {
    // The text is compared whole: it must name the build asked for and the number of records
    // found.
    EXPECT_STREQ(e.what(), "Invalid record count loading history item. BuildID:{00000000-0000-0000-0000-000000000000} "
                           "RecordCount: 0");
  }
}
