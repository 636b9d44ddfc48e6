// The log database: creation, the writes of a running build and what they leave in the tables.
#include <sys/stat.h>

#include <atomic>
#include <functional>
#include <thread>

#include "Core/Logging/Orvel.Core.Logging.Checkpointer.h"
#include "Core/Logging/Orvel.Core.Logging.SqliteDB.h"
#include "Core/Utils/Orvel.Core.Rtl.Guid.h"
#include "LogTestSupport.h"

using namespace Orvel;
using namespace LogTest;

namespace {

class LogWriter : public ::testing::Test {
protected:
  std::string FileName() const { return Dir.File("build.kwl8"); }
  std::unique_ptr<TKWLogArchiveDBImpl> Open() { return std::make_unique<TKWLogArchiveDBImpl>(FileName(), nullptr, false); }
  void StartAction(TKWLogArchiveDBImpl& db, int n, int instance, const std::string& title = "step") {
    db.Receiver_StartAction(ActionID(n), ActionID(n), "", kListID, "Test Action", "TKWTestAction", title, instance, 0, 1,
                            bsRunning, Now(), false);
  }
  void StartBuildWithList(TKWLogArchiveDBImpl& db, const std::string& title = "demo") {
    db.Receiver_StartBuild(title, Now(), false, "", false, "tester");
    db.Receiver_StartActionList(kListID, "", "Main", 1, 0, Now());
  }
  TTempFolder Dir;
};

} // namespace

TEST_F(LogWriter, NewFileHoldsTheSchemaAndOneVersionRow) {
  Open().reset();
  TRawDb raw(FileName());
  EXPECT_EQ(raw.Rows("SELECT Property, IntValue FROM KWAdmin"), std::vector<std::string>{"Version|109"});
  for (const char* table : {"KWLog", "KWMessages", "KWBuildHistory"})
    EXPECT_EQ(raw.One(std::string("SELECT count(*) FROM ") + table), "0") << table;
  // Index names carry their table's name.
  EXPECT_EQ(raw.One("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'KWLog %'"), "4");
  EXPECT_EQ(raw.One("SELECT tbl_name FROM sqlite_master WHERE name = 'KWMessages ParentID Index'"), "KWMessages");
  // The lock file lives beside the archive while it is open and goes with it.
  EXPECT_FALSE(std::filesystem::exists(Dir.File("build.kw8lck")));
}

TEST_F(LogWriter, OpeningChecksNameVersionRowsAndLock) {
  EXPECT_THROW(
      {
        try {
          TKWLogArchiveDBImpl db(Dir.File("build.txt"), nullptr, false);
        } catch (const Exception& e) {
          EXPECT_STREQ(e.what(), "Log files must have extension : .kwl8");
          throw;
        }
      },
      Exception);

  // The name given is the one opened, dots, spaces and brackets kept.
  {
    TKWLogArchiveDBImpl db(Dir.File("a.b (1).kwl8"), nullptr, false);
    EXPECT_EQ(db.GetFileName(), Dir.File("a.b (1).kwl8"));
    EXPECT_TRUE(std::filesystem::exists(Dir.File("a.b (1).kw8lck")));
  }
  EXPECT_TRUE(std::filesystem::exists(Dir.File("a.b (1).kwl8")));
  EXPECT_FALSE(std::filesystem::exists(Dir.File("a_b _1_.kwl8")));

  auto db = Open();
  try {
    TKWLogArchiveDBImpl second(FileName(), nullptr, false);
    FAIL() << "a held archive opened twice";
  } catch (const ELogDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Log file is locked by another Kilnworth instance");
    EXPECT_FALSE(e.IsCorrupt());
  }
  db.reset();

  for (const char* change : {"INSERT INTO KWAdmin VALUES ('Version', 109)", "DELETE FROM KWAdmin"}) {
    std::filesystem::remove(FileName());
    Open().reset();
    TRawDb(FileName()).Exec(change);
    EXPECT_THROW(Open(), EAssertionFailed) << change;
  }
}

TEST_F(LogWriter, LoopRunsGetOneRowPerInstance) {
  auto db = Open();
  StartBuildWithList(*db);
  for (int i = 1; i <= 3; ++i) StartAction(*db, 1, i, "run " + std::to_string(i));
  int64_t third = db->GetLogIDofAction(ActionID(1), 3);
  int64_t second = db->GetLogIDofAction(ActionID(1), 2);
  EXPECT_GT(third, second);
  EXPECT_GT(second, 0);
  // Instance 2 is no longer cached but is found by its row.
  db->Receiver_LogMessage(ActionID(1), 2, "from the second run", TStatusTag::Information, Now());
  db->Receiver_EndBuild(true, Now(), 25, false, "", 0);
  db.reset();
  TRawDb raw(FileName());
  EXPECT_EQ(raw.Rows("SELECT Instance, ItemName FROM KWLog WHERE LogType = 3 ORDER BY LogID"),
            (std::vector<std::string>{"1|run 1", "2|run 2", "3|run 3"}));
  EXPECT_EQ(raw.One("SELECT L.Instance FROM KWMessages m JOIN KWLog L ON L.LogID = m.ParentID"), "2");
}

TEST_F(LogWriter, GroupEndTagReplacesTheStartTag) {
  auto db = Open();
  StartBuildWithList(*db);
  StartAction(*db, 1, 1);
  db->Receiver_StartMessageGroup(ActionID(1), 1, "outer", gtConsole, TStatusTag::Information);
  db->Receiver_StartMessageGroup(ActionID(1), 1, "inner", gtMessages, TStatusTag::Information);
  db->Receiver_LogMessage(ActionID(1), 1, "line", TStatusTag::Information, Now());
  db->Receiver_EndMessageGroup(ActionID(1), 1, TStatusTag::Warning);
  db->Receiver_EndMessageGroup(ActionID(1), 1, TStatusTag::Error);
  db->Receiver_EndBuild(false, Now(), 25, false, "", 0);
  db.reset();
  TRawDb raw(FileName());
  EXPECT_EQ(raw.Rows("SELECT Message, Tag FROM KWMessages ORDER BY MessageID"),
            (std::vector<std::string>{"@STARTGROUP@1@outer|3", "@STARTGROUP@0@inner|2", "line|0", "@ENDGROUP|2",
                                      "@ENDGROUP|3"}));
}

TEST_F(LogWriter, BuildEndCountsStatusesAndFailsTheList) {
  struct {
    TKWActionStatus status;
    bool result;
  } runs[] = {{bsCompleted, true}, {bsSkipped, true}, {bsCompletedSkipped, true}, {bsError, false},
              {bsErrorIgnored, true}, {bsRunning, true}};
  auto db = Open();
  StartBuildWithList(*db);
  int n = 0;
  for (const auto& r : runs) {
    ++n;
    StartAction(*db, n, 1, "action " + std::to_string(n));
    db->Receiver_LogMessage(ActionID(n), 1, "output of " + std::to_string(n), TStatusTag::Information, Now());
    db->Receiver_EndAction(ActionID(n), kListID, 1, 1, r.result, r.status, Now(), false);
  }
  // A group end neither counts nor fails the list.
  StartAction(*db, 99, 1, "group");
  db->Receiver_EndAction(ActionID(99), kListID, 1, 1, false, bsError, Now(), true);
  db->Receiver_EndActionList(kListID, 1, Now(), false);
  db->Receiver_EndBuild(false, Now(), 25, false, ActionID(4), 1);
  db.reset();

  TRawDb raw(FileName());
  EXPECT_EQ(raw.One("SELECT TotalActions, SuccessfulActions, SkippedActions, ErrorActions, IgnoredActions, Result, "
                    "ErrorActionID FROM KWBuildHistory"),
            "6|1|2|1|1|0|" + ActionID(4));
  EXPECT_EQ(raw.One("SELECT LastError FROM KWBuildHistory"), "Action \"action 4\" [Test Action] failed.\r\noutput of 4");
  EXPECT_EQ(raw.One("SELECT Result FROM KWLog WHERE LogType = 2"), "0");
  EXPECT_EQ(raw.One("SELECT Status, Result FROM KWLog WHERE ActionID = '" + ActionID(99) + "'"), "3|1");
}

TEST_F(LogWriter, FailedActionMarksItsListRunOnly) {
  auto db = Open();
  StartBuildWithList(*db);
  StartAction(*db, 1, 1);
  db->Receiver_EndAction(ActionID(1), kListID, 1, 1, true, bsCompleted, Now(), false);
  db->Receiver_EndBuild(true, Now(), 25, false, "", 0);
  db.reset();
  EXPECT_EQ(TRawDb(FileName()).One("SELECT Result FROM KWLog WHERE LogType = 2"), "1");
}

TEST_F(LogWriter, TerminationWritesItsMarkers) {
  auto db = Open();
  StartBuildWithList(*db);
  StartAction(*db, 1, 1);
  db->Receiver_TerminateBuildNOW();
  EXPECT_TRUE(db->GetCurrentBuildID().empty());
  db.reset();
  TRawDb raw(FileName());
  EXPECT_EQ(raw.One("SELECT EndTime, Result FROM KWLog WHERE LogType = 1"), "0.0|0");
  EXPECT_EQ(raw.One("SELECT EndTime, Result, BuildStopped, LastError FROM KWBuildHistory"), "2.0|0|1|BUILD TERMINATED");
}

TEST_F(LogWriter, AnOpenForWritingClosesOffBuildsWhoseProcessDied) {
  {
    auto db = Open();
    StartBuildWithList(*db, "finished");
    db->Receiver_EndBuild(true, Now(), 25, false, "", 0);
    // A build whose process goes without its end: what it committed stays.
    StartBuildWithList(*db, "dead");
    struct {
      int n;
      TKWActionStatus status;
      bool ends, group;
    } actions[] = {{1, bsCompleted, true, false}, {2, bsCompleted, true, false},     {3, bsSkipped, true, false},
                   {4, bsCompletedSkipped, true, false}, {5, bsError, true, false}, {6, bsErrorIgnored, true, false},
                   {7, bsCompleted, true, true},  {8, bsRunning, false, false}};
    for (const auto& a : actions) {
      StartAction(*db, a.n, 1);
      if (a.ends)
        db->Receiver_EndAction(ActionID(a.n), kListID, 1, 1, a.status != bsError, a.status, Now(), a.group);
    }
  }
  const std::string finished = "SELECT EndTime IS NULL, Result, BuildStopped FROM KWBuildHistory WHERE BuildTitle = "
                               "'finished'";
  const std::string dead = "SELECT EndTime, Result, BuildStopped, LastError, TotalActions, SuccessfulActions, "
                           "SkippedActions, ErrorActions, IgnoredActions FROM KWBuildHistory WHERE BuildTitle = 'dead'";
  // A reader changes nothing.
  TKWLogArchiveDBImpl(FileName(), nullptr, true);
  EXPECT_EQ(TRawDb(FileName()).One("SELECT EndTime IS NULL, Result FROM KWBuildHistory WHERE BuildTitle = 'dead'"),
            "1|1");
  for (int open = 1; open <= 2; ++open) {
    Open().reset();
    TRawDb raw(FileName());
    EXPECT_EQ(raw.One(dead), "2.0|0|1|BUILD TERMINATED|6|2|2|1|1") << open;
    EXPECT_EQ(raw.One("SELECT EndTime, Result FROM KWLog WHERE LogType = 1 AND ItemName = 'dead'"), "0.0|0");
    EXPECT_EQ(raw.One(finished), "0|1|0");
  }
  auto db = Open();
  int good = 0, bad = 0;
  db->GetBuildSuccessRatio(good, bad, 0, 0);
  EXPECT_EQ(good, 1);
  EXPECT_EQ(bad, 1);
  EXPECT_FALSE(db->GetLatestBuildHistoryItem()->GetResult());
}

TEST_F(LogWriter, BuildEndWithoutStartChangesNothing) {
  auto db = Open();
  EXPECT_NO_THROW(db->Receiver_EndBuild(true, Now(), 25, false, "", 0));
  EXPECT_NO_THROW(db->Receiver_TerminateBuildNOW());
  // A second end after a finished build is just as harmless.
  StartBuildWithList(*db);
  db->Receiver_EndBuild(true, Now(), 25, false, "", 0);
  EXPECT_NO_THROW(db->Receiver_EndBuild(false, Now(), 25, true, "", 0));
  db.reset();
  EXPECT_EQ(TRawDb(FileName()).One("SELECT count(*), Result, BuildStopped FROM KWBuildHistory"), "1|1|0");
}

TEST_F(LogWriter, ReadOnlyFileRecordsNothing) {
  Open().reset();
  ::chmod(FileName().c_str(), 0444);
  auto db = Open();
  StartBuildWithList(*db);
  StartAction(*db, 1, 1);
  db->Receiver_EndBuild(true, Now(), 25, false, "", 0);
  db.reset();
  ::chmod(FileName().c_str(), 0644);
  EXPECT_EQ(TRawDb(FileName()).One("SELECT count(*) FROM KWLog"), "0");
}

TEST_F(LogWriter, MessageForAnUnknownActionFailsWithItsText) {
  auto db = Open();
  StartBuildWithList(*db);
  try {
    db->Receiver_LogMessage(ActionID(7), 1, "lost", TStatusTag::Information, 0);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Unable to find parent id of action. ActionID: " + ActionID(7) +
                                              " Instance: 1 Message: lost DateTime: ",
                                          0),
              0u)
        << e.what();
  }
}

TEST_F(LogWriter, TitlesAreUpdatedForTheBuildAndActionRuns) {
  auto db = Open();
  StartBuildWithList(*db, "first");
  StartAction(*db, 1, 1);
  StartAction(*db, 1, 2);
  db->Receiver_SetLogTitle("it's renamed");
  db->Receiver_SetActionLogTitle(ActionID(1), 2, "second only");
  db->Receiver_EndBuild(true, Now(), 25, false, "", 0);
  db.reset();
  TRawDb raw(FileName());
  EXPECT_EQ(raw.One("SELECT BuildTitle FROM KWBuildHistory"), "it s renamed");
  EXPECT_EQ(raw.Rows("SELECT ItemName FROM KWLog WHERE LogType = 3 ORDER BY LogID"),
            (std::vector<std::string>{"step", "second only"}));
}

// The build's end and its title find the build's row by its LogID: in an archive of several
// builds, and after a restart, each changes its own build's row only.
TEST_F(LogWriter, BuildEndsAndTitlesChangeOnlyTheirOwnBuildRow) {
  auto db = Open();
  StartBuildWithList(*db, "first");
  db->Receiver_EndBuild(true, 100.0, 25, false, "", 0);
  StartBuildWithList(*db, "second");
  db->Receiver_SetLogTitle("second renamed");
  db->Receiver_EndBuild(false, 200.0, 25, false, "", 0);
  StartBuildWithList(*db, "third");
  db->Receiver_EndBuild(false, 300.0, 25, false, "", 0);
  db->Receiver_StartBuild("restart", Now(), true, "", false, "");
  db->Receiver_EndBuild(true, 400.0, 25, false, "", 0);
  db.reset();
  EXPECT_EQ(TRawDb(FileName()).Rows("SELECT ItemName, EndTime, Result FROM KWLog WHERE LogType = 1 ORDER BY LogID"),
            (std::vector<std::string>{"first|100.0|1", "second renamed|200.0|0", "third|400.0|1"}));
}

TEST_F(LogWriter, LogIdsNeverGoBack) {
  auto db = Open();
  StartBuildWithList(*db);
  StartAction(*db, 1, 1);
  int64_t last = db->GetLogIDofAction(ActionID(1), 1);
  db->Receiver_EndBuild(true, Now(), 25, false, "", 0);
  db->DeleteAllData();
  db->PackLogfile(nullptr);
  StartBuildWithList(*db);
  db.reset();
  EXPECT_GT(std::stoll(TRawDb(FileName()).One("SELECT min(LogID) FROM KWLog")), last);
}

TEST_F(LogWriter, RestartContinuesTheLatestBuild) {
  auto db = Open();
  EXPECT_THROW(db->Receiver_StartBuild("restart", Now(), true, "", false, ""), Exception);
  StartBuildWithList(*db, "first");
  std::string id = db->GetCurrentBuildID();
  StartAction(*db, 1, 1, "before");
  db->Receiver_EndBuild(false, Now(), 25, true, "", 0);
  db->Receiver_StartBuild("restart", Now(), true, "", false, "");
  EXPECT_EQ(db->GetCurrentBuildID(), id);
  db->Receiver_StartActionList(kListID, "", "Main", 2, 0, Now());
  db->Receiver_StartAction(ActionID(2), ActionID(2), "", kListID, "A", "T", "after", 1, 0, 2, bsRunning, Now(), false);
  db->Receiver_EndBuild(true, Now(), 25, false, "", 0);
  db.reset();
  TRawDb raw(FileName());
  EXPECT_EQ(raw.One("SELECT count(*), Result FROM KWBuildHistory"), "1|1");
  EXPECT_EQ(raw.One("SELECT count(DISTINCT BuildID), count(*) FROM KWLog"), "1|5");
}

TEST_F(LogWriter, PackingDuringABuildKeepsItWriting) {
  auto db = Open();
  StartBuildWithList(*db);
  StartAction(*db, 1, 1);
  std::vector<std::string> progress;
  db->PackLogfile([&](const std::string& t, int pct, bool close) {
    progress.push_back(t + "|" + std::to_string(pct) + (close ? "|close" : ""));
  });
  EXPECT_EQ(progress, (std::vector<std::string>{"Packing Log File...|0", "|100|close"}));
  db->Receiver_LogMessage(ActionID(1), 1, "after packing", TStatusTag::Information, Now());
  db->Receiver_EndBuild(true, Now(), 25, false, "", 0);
  db.reset();
  EXPECT_EQ(TRawDb(FileName()).One("SELECT Message FROM KWMessages"), "after packing");
}

TEST_F(LogWriter, ListMessagesChildErrorsAndTheLastErrorText) {
  auto db = Open();
  StartBuildWithList(*db);
  StartAction(*db, 1, 1, "parent");
  db->Receiver_LogTargetMessage("", 0, TStatusTag::Warning, "to the build");
  db->Receiver_LogTargetMessage(ActionID(1), 1, TStatusTag::Information, "to the parent action");
  db->Receiver_LogTargetMessage("{UNKNOWN}", 1, TStatusTag::Information, "falls back to the build");
  for (int i = 1; i <= 25; ++i)
    db->Receiver_LogMessage(ActionID(1), 1, "line " + std::to_string(i), TStatusTag::Error, Now());
  db->Receiver_ActionChildrenDone(kListID, 1, ActionID(1), 1, true);
  std::string text = db->GetLastActionErrorText(ActionID(1), 1);
  db->Receiver_EndBuild(false, Now(), 25, false, ActionID(1), 1);
  db.reset();

  // Only the 20 newest lines, oldest first, below the heading.
  std::string expected = "Action \"parent\" [Test Action] failed.\r\nline 6";
  for (int i = 7; i <= 25; ++i) expected += "\r\nline " + std::to_string(i);
  EXPECT_EQ(text, expected);
  TRawDb raw(FileName());
  EXPECT_EQ(raw.Rows("SELECT L.LogType, m.Message FROM KWMessages m JOIN KWLog L ON L.LogID = m.ParentID "
                     "WHERE m.Message NOT LIKE 'line%' ORDER BY m.MessageID"),
            (std::vector<std::string>{"1|to the build", "3|to the parent action", "1|falls back to the build"}));
  EXPECT_EQ(raw.Rows("SELECT LogType, HasChildErrors FROM KWLog ORDER BY LogID"),
            (std::vector<std::string>{"1|", "2|1", "3|1"}));
}

namespace {

// A build with more rows than one batch of held rows: loop instances, a child action, messages,
// groups, list messages, a failed action, child errors, a retitled run, a group end, a run whose
// output outgrows a batch (its row is written before its end) and a run that never ends. Fixed
// times, so two runs leave the same tables.
void WriteMixedBuild(TKWLogArchiveDBImpl& db) {
  TDateTime t = 46000.0;
  auto at = [&] { return t += 1.0 / 86400; };
  db.Receiver_StartBuild("mixed", at(), false, "", false, "tester");
  db.Receiver_StartActionList(kListID, "", "Main", 1, 0, at());
  for (int n = 1; n <= 150; ++n) {
    const int instance = n % 3 + 1;
    db.Receiver_StartAction(ActionID(n), ActionID(1000 + n), "", kListID, "Action", "TKWTestAction",
                            "run " + std::to_string(n), instance, 0, 1, bsRunning, at(), n % 7 == 0);
    for (int m = 0; m < n % 4; ++m)
      db.Receiver_LogMessage(ActionID(n), instance, "line " + std::to_string(m), TStatusTag::Information, at());
    if (n % 10 == 0) {
      db.Receiver_StartAction(ActionID(5000 + n), ActionID(5000 + n), ActionID(n), kListID, "Child", "TKWTestAction",
                              "child", 1, instance, 1, bsRunning, at(), false);
      db.Receiver_LogMessage(ActionID(5000 + n), 1, "from the child", TStatusTag::Warning, at());
      db.Receiver_EndAction(ActionID(5000 + n), kListID, 1, 1, true, bsCompleted, at(), false);
    }
    if (n % 25 == 0) {
      db.Receiver_StartMessageGroup(ActionID(n), instance, "group", gtMessages, TStatusTag::Information);
      db.Receiver_LogMessage(ActionID(n), instance, "grouped", TStatusTag::Information, at());
      db.Receiver_EndMessageGroup(ActionID(n), instance, TStatusTag::Error);
    }
    if (n % 30 == 0) db.Receiver_LogTargetMessage(ActionID(n), instance, TStatusTag::Warning, "to the list");
    if (n == 40) db.Receiver_SetActionLogTitle(ActionID(n), instance, "retitled");
    if (n == 120)
      for (int m = 0; m < 300; ++m)
        db.Receiver_LogMessage(ActionID(n), instance, "long output " + std::to_string(m), TStatusTag::Information, at());
    if (n == 150) break; // left running
    const bool failed = n == 77;
    db.Receiver_ActionChildrenDone(kListID, 1, ActionID(n), instance, n == 60);
    db.Receiver_EndAction(ActionID(n), kListID, instance, 1, !failed, failed ? bsError : bsCompleted, at(), n == 90);
  }
  db.Receiver_EndBuild(false, at(), 25, false, ActionID(77), 78 % 3 + 1);
}

// Everything but the build's own GUID.
std::vector<std::string> TablesOf(const std::string& file) {
  TRawDb raw(file);
  std::vector<std::string> rows;
  for (const char* sql :
       {"SELECT LogID, ParentID, ActionID, OriginalActionID, Instance, LogType, StartTime, EndTime, Result, ItemName, "
        "ActionName, ActionType, Status, Hidden, HasChildErrors FROM KWLog ORDER BY LogID",
        "SELECT * FROM KWMessages ORDER BY MessageID", "SELECT * FROM sqlite_sequence ORDER BY name",
        "SELECT LogID, StartTime, EndTime, Result, Deleted, BuildStopped, ErrorActionID, LastError, TotalActions, "
        "SuccessfulActions, ErrorActions FROM KWBuildHistory"})
    for (auto& row : raw.Rows(sql)) rows.push_back(row);
  return rows;
}

} // namespace

// Rows held back and written in batches leave the tables as writing each at once does (a commit
// after every write writes every row in the call that made it).
TEST_F(LogWriter, HeldRowsLeaveTheTablesAsWritingEachAtOnce) {
  const std::string atOnce = Dir.File("at-once.kwl8");
  TKWLogArchiveDBImpl::SetCommitInterval(0);
  {
    TKWLogArchiveDBImpl db(atOnce, nullptr, false);
    WriteMixedBuild(db);
  }
  TKWLogArchiveDBImpl::SetCommitInterval(3600 * 1000);
  {
    auto db = Open();
    WriteMixedBuild(*db);
  }
  TKWLogArchiveDBImpl::SetCommitInterval(2000);
  const auto expected = TablesOf(atOnce);
  EXPECT_EQ(TablesOf(FileName()), expected);
  TRawDb raw(FileName());
  EXPECT_EQ(raw.One("SELECT count(*), count(EndTime), sum(ParentID = 2) FROM KWLog WHERE LogType = 3"), "165|164|150");
  EXPECT_EQ(raw.One("SELECT count(*) FROM KWLog a JOIN KWLog b ON b.LogID = a.ParentID WHERE a.ActionName = 'Child' "
                    "AND b.ActionID = printf('{AAAAAAAA-0000-0000-0000-%012d}', substr(a.ActionID, 26, 12) - 5000)"),
            "15");
  EXPECT_EQ(raw.One("SELECT ItemName FROM KWLog WHERE ActionID = '" + ActionID(40) + "'"), "retitled");
  EXPECT_EQ(raw.One("SELECT Result FROM KWLog WHERE LogType = 2"), "0");
}

// Queries on the writer's connection (a log viewer's, an export's) see what is held, on any thread.
TEST_F(LogWriter, QueriesDuringTheBuildSeeTheRowsNotYetWritten) {
  auto db = Open();
  StartBuildWithList(*db, "running");
  StartAction(*db, 1, 1, "still running");
  db->Receiver_LogMessage(ActionID(1), 1, "first line", TStatusTag::Information, Now());
  const int64_t row = db->GetLogIDofAction(ActionID(1), 1);
  auto item = db->GetBuildLogByBuildID(db->GetCurrentBuildID());
  std::thread([&] {
    auto lines = item->GetMessagesForLogItem(static_cast<int32_t>(row));
    ASSERT_EQ(lines->GetCount(), 1);
    EXPECT_EQ(lines->GetLogMessageItem(0)->GetText(), "first line");
    auto runs = item->GetLogItems(static_cast<int32_t>(row) - 1, true);
    ASSERT_EQ(runs->GetCount(), 1);
    EXPECT_EQ(runs->GetLogItem(0)->GetLogTitle(), "still running");
    EXPECT_EQ(runs->GetLogItem(0)->GetStatus(), bsRunning);
  }).join();
  // Nothing is committed yet: another program sees no action.
  EXPECT_EQ(TRawDb(FileName()).One("SELECT count(*) FROM KWLog WHERE LogType = 3"), "0");
}

// A viewer reading on its own thread while the build writes sees the runs grow, never shrink,
// and every run it sees has the message written before the run's end.
TEST_F(LogWriter, AViewerReadingDuringTheBuildSeesItGrow) {
  const int runs = 300;
  auto db = Open();
  StartBuildWithList(*db, "watched");
  const int32_t list = static_cast<int32_t>(db->GetLogIDofAction(kListID, 1));
  auto item = db->GetBuildLogByBuildID(db->GetCurrentBuildID());
  std::atomic<bool> done{false};
  std::thread viewer([&] {
    int seen = 0;
    while (!done.load()) {
      auto items = item->GetLogItems(list, true); // none before the first run
      const int count = items ? items->GetCount() : 0;
      EXPECT_GE(count, seen);
      seen = count;
      if (seen > 0) {
        auto last = items->GetLogItem(seen - 1);
        if (last->GetStatus() == bsCompleted) {
          auto lines = item->GetMessagesForLogItem(last->GetLogID());
          EXPECT_EQ(lines ? lines->GetCount() : 0, 1);
        }
      }
    }
  });
  for (int n = 1; n <= runs; ++n) {
    StartAction(*db, n, 1, "run " + std::to_string(n));
    db->Receiver_LogMessage(ActionID(n), 1, "line", TStatusTag::Information, Now());
    db->Receiver_EndAction(ActionID(n), kListID, 1, 1, true, bsCompleted, Now(), false);
  }
  done.store(true);
  viewer.join();
  EXPECT_EQ(item->GetLogItems(list, true)->GetCount(), runs);
}

// A batch that cannot be written keeps the rows before the failing one and fails the writer's
// next write (once), also when a reader's query on another thread was the one that wrote it, or
// the batch writer's thread, to which a batch filled by a long output goes.
TEST_F(LogWriter, AFailedBatchKeepsTheRowsBeforeItAndFailsTheWriter) {
  enum TWrittenBy { wbWriter, wbReader, wbBatchWriter };
  for (TWrittenBy by : {wbWriter, wbReader, wbBatchWriter}) {
    SCOPED_TRACE(by == wbWriter ? "written by the writer" : by == wbReader ? "written by a reader" : "written by the batch writer");
    TTempFolder dir;
    const std::string file = dir.File("failed.kwl8");
    TKWLogArchiveDBImpl db(file, nullptr, false);
    StartBuildWithList(db);
    StartAction(db, 1, 1, "first");
    StartAction(db, 2, 1, "second");
    StartAction(db, 1, 1, "the same run again"); // the unique (build, action, instance) index refuses it
    int reported = 0;
    auto write = [&](const std::function<void()>& f) {
      try {
        f();
      } catch (const ELogDatabaseError& e) {
        ++reported;
        EXPECT_EQ(e.Code(), SQLITE_CONSTRAINT_UNIQUE) << e.what();
      }
    };
    if (by == wbReader) {
      std::thread([&] { EXPECT_NO_THROW(db.GetBuildCount()); }).join();
    }
    if (by == wbBatchWriter)
      for (int m = 0; m < 600; ++m)
        write([&] { db.Receiver_LogMessage(ActionID(2), 1, "line", TStatusTag::Information, Now()); });
    write([&] { db.Receiver_CommitLog(); });
    EXPECT_EQ(reported, 1) << "the failed batch is reported once";
    db.Receiver_CommitLog();
    EXPECT_EQ(TRawDb(file).Rows("SELECT ItemName FROM KWLog WHERE LogType = 3 ORDER BY LogID"),
              (std::vector<std::string>{"first", "second"}));
  }
}

// Outside a transaction every write commits by itself, so nothing may wait in memory.
TEST_F(LogWriter, AfterAnExplicitCommitEachWriteIsCommittedAtOnce) {
  auto db = Open();
  StartBuildWithList(*db);
  db->Receiver_CommitLog();
  StartAction(*db, 1, 1, "committed");
  db->Receiver_LogMessage(ActionID(1), 1, "visible", TStatusTag::Information, Now());
  TRawDb raw(FileName());
  EXPECT_EQ(raw.One("SELECT ItemName FROM KWLog WHERE LogType = 3"), "committed");
  EXPECT_EQ(raw.One("SELECT Message FROM KWMessages"), "visible");
}

namespace {

int64_t FileSize(const std::string& file) {
  std::error_code ec;
  auto size = std::filesystem::file_size(file, ec);
  return ec ? -1 : static_cast<int64_t>(size);
}

// Commits of `rows` rows of 1000 bytes each (about four rows a page).
void WriteRows(TSqliteDatabase& db, int rows) {
  db.Exec("BEGIN");
  const std::string text(1000, 'r');
  for (int i = 0; i < rows; ++i) db.Run("INSERT INTO T (V) VALUES (?)", text);
  db.Exec("COMMIT");
}

} // namespace

// The writer's commits hand the copy of the write-ahead log into the file to another thread: a
// commit that lets the log pass kPages pages asks for one checkpoint, a smaller one for none, and
// a detached connection checkpoints in its own commits again.
TEST(LogCheckpointer, LargeCommitsAreCopiedIntoTheFileOffTheWritersThread) {
  // Rows of 1,000 bytes, four to a page: enough of them pass the checkpoint's size.
  const int rows = TWalCheckpointer::kPages * 5;
  const int64_t logBytes = int64_t{TWalCheckpointer::kPages} * 4096;
  TTempFolder dir;
  const std::string file = dir.File("wal.kwl8");
  TSqliteDatabase db(file, false, true);
  db.Exec("PRAGMA journal_mode = WAL; CREATE TABLE T (V TEXT)");
  const int64_t empty = FileSize(file);
  {
    TWalCheckpointer checkpointer(file);
    checkpointer.Attach(db.Handle());
    WriteRows(db, 100);
    checkpointer.WaitIdle();
    EXPECT_EQ(checkpointer.Completed(), 0u) << "a small commit leaves the log as it is";
    EXPECT_EQ(FileSize(file), empty);

    // A build's commit of a few megabytes, far below what SQLite itself would wait for, is
    // copied as well: otherwise the build's end copies and syncs all of it while the host waits.
    WriteRows(db, TWalCheckpointer::kRequestPages * 5);
    checkpointer.WaitIdle();
    EXPECT_EQ(checkpointer.Completed(), 1u);
    EXPECT_GT(FileSize(file), int64_t{TWalCheckpointer::kRequestPages} * 4096);

    WriteRows(db, rows);
    checkpointer.WaitIdle();
    EXPECT_EQ(checkpointer.Completed(), 2u);
    EXPECT_GT(FileSize(file), logBytes) << "the rows were copied into the file";
  }
  // Detached (the checkpointer is gone): the connection's own commits checkpoint again.
  const int64_t before = FileSize(file);
  WriteRows(db, rows);
  EXPECT_GT(FileSize(file), before + logBytes);
  TRawDb raw(file);
  EXPECT_EQ(raw.One("SELECT count(*) FROM T"), std::to_string(100 + TWalCheckpointer::kRequestPages * 5 + 2 * rows));
}

// A build large enough to be checkpointed: its rows reach the file, and the archive closes (with
// the checkpointer running) to a file that holds them without its write-ahead log.
TEST_F(LogWriter, ALargeBuildIsCheckpointedAndClosesCleanly) {
  {
    auto db = Open();
    StartBuildWithList(*db);
    StartAction(*db, 1, 1);
    const std::string line(1000, 'm');
    for (int i = 0; i < 5000; ++i) db->Receiver_LogMessage(ActionID(1), 1, line, TStatusTag::Information, Now());
    db->Receiver_EndAction(ActionID(1), kListID, 1, 1, true, bsCompleted, Now(), false);
    db->Receiver_EndBuild(true, Now(), 10, false, "", 0);
    db->WaitForCheckpoints();
    EXPECT_GT(FileSize(FileName()), 4'000'000);
  }
  EXPECT_FALSE(HasLiveLog(FileName()));
  EXPECT_EQ(AloneOne(FileName(), "SELECT count(*) FROM KWMessages"), "5000");
  TRawDb raw(FileName());
  EXPECT_EQ(raw.One("SELECT count(*) FROM KWMessages"), "5000");
  EXPECT_EQ(raw.One("SELECT count(*) FROM KWBuildHistory WHERE Result = 1"), "1");
}

// However long the commit interval, a large build commits as it grows: another program sees most
// of its rows before the end, and all of them after it.
TEST_F(LogWriter, ALargeBuildCommitsAsItGrows) {
  TKWLogArchiveDBImpl::SetCommitInterval(3600 * 1000);
  struct TRestore {
    ~TRestore() { TKWLogArchiveDBImpl::SetCommitInterval(2000); }
  } restore;
  // One row an action: past the commit's row count by more than the rows that may follow a commit
  // not yet written.
  const int rows = int(TKWLogArchiveDBImpl::kRowsPerCommit),
            runs = rows + int(TKWLogArchiveDBImpl::kMostRowsPastCommit) + rows / 10;
  auto db = Open();
  StartBuildWithList(*db);
  for (int n = 1; n <= runs; ++n) {
    StartAction(*db, n, 1);
    db->Receiver_EndAction(ActionID(n), kListID, 1, 1, true, bsCompleted, Now(), false);
  }
  const int visible = std::stoi(TRawDb(FileName()).One("SELECT count(*) FROM KWLog WHERE LogType = 3"));
  EXPECT_GE(visible, rows - rows / 8);
  EXPECT_LT(visible, runs);
  db->Receiver_EndBuild(true, Now(), 25, false, "", 0);
  EXPECT_EQ(TRawDb(FileName()).One("SELECT count(*) FROM KWLog WHERE LogType = 3"), std::to_string(runs));
}

// The writer's cache starts small and grows for a build whose inserts read pages back: action IDs
// in random order (a project's stored ones) spread a build's rows over its part of the index on
// (BuildID, ActionID, Instance); time-ordered ones only append to it.
TEST_F(LogWriter, TheCacheGrowsOnlyForABuildWhoseInsertsReadPagesBack) {
  TKWLogArchiveDBImpl::SetCommitInterval(3600 * 1000);
  struct TRestore {
    ~TRestore() { TKWLogArchiveDBImpl::SetCommitInterval(2000); }
  } restore;
  // Past the small cache's worth of index entries (about 100 bytes each), over several commits.
  const int runs = TKWLogArchiveDBImpl::kCacheKB * 1024 / 100 * 2;
  for (bool ordered : {true, false}) {
    TKWLogArchiveDBImpl db(Dir.File(ordered ? "ordered.kwl8" : "random.kwl8"), nullptr, false);
    EXPECT_EQ(db.CacheKB(), TKWLogArchiveDBImpl::kCacheKB);
    StartBuildWithList(db);
    for (int n = 1; n <= runs; ++n) {
      const std::string id = GUIDToString(ordered ? CreateOrderedGUID() : CreateGUID());
      db.Receiver_StartAction(id, id, "", kListID, "Test Action", "TKWTestAction", "step", 1, 0, 1, bsRunning, Now(),
                              false);
      db.Receiver_EndAction(id, kListID, 1, 1, true, bsCompleted, Now(), false);
    }
    db.Receiver_EndBuild(true, Now(), 25, false, "", 0);
    EXPECT_EQ(db.CacheKB(), ordered ? TKWLogArchiveDBImpl::kCacheKB : TKWLogArchiveDBImpl::kLargeCacheKB)
        << (ordered ? "time-ordered IDs" : "random IDs");
  }
}

// The pages an old build's deletion reads back are not the new build's: deleting a large build
// while a small one runs leaves the small cache, which the small build needs.
TEST_F(LogWriter, DeletingAnOldBuildLeavesTheCacheAsTheBuildNeedsIt) {
  TKWLogArchiveDBImpl::SetCommitInterval(3600 * 1000);
  struct TRestore {
    ~TRestore() { TKWLogArchiveDBImpl::SetCommitInterval(2000); }
  } restore;
  // Several times the small cache's worth of pages, read back by the deletion.
  const int runs = TKWLogArchiveDBImpl::kCacheKB * 1024 / 100;
  auto db = Open();
  StartBuildWithList(*db, "old");
  for (int n = 1; n <= runs; ++n) {
    const std::string id = GUIDToString(CreateOrderedGUID());
    db->Receiver_StartAction(id, id, "", kListID, "Test Action", "TKWTestAction", "step", 1, 0, 1, bsRunning, Now(),
                             false);
    db->Receiver_EndAction(id, kListID, 1, 1, true, bsCompleted, Now(), false);
  }
  db->Receiver_EndBuild(true, Now(), 25, false, "", 0);
  ASSERT_EQ(db->CacheKB(), TKWLogArchiveDBImpl::kCacheKB);

  db->Receiver_StartBuild("new", Now(), false, "", false, "tester", 1);
  db->Receiver_StartActionList(kListID, "", "Main", 1, 0, Now());
  StartAction(*db, 1, 1);
  db->WaitForTrimming();
  EXPECT_EQ(db->GetBuildCount(), 1) << "the old build went while the new one ran";
  db->Receiver_EndAction(ActionID(1), kListID, 1, 1, true, bsCompleted, Now(), false);
  db->Receiver_EndBuild(true, Now(), 1, false, "", 0);
  EXPECT_EQ(db->CacheKB(), TKWLogArchiveDBImpl::kCacheKB);
  EXPECT_EQ(TRawDb(FileName()).One("SELECT count(*) FROM KWLog"), "3");
}

// Opening for writing makes the write-ahead log's first write (so no build waits for its header's
// sync) and leaves the header's values as they were.
TEST_F(LogWriter, OpeningForWritingStartsTheWriteAheadLog) {
  Open().reset();
  TRawDb(FileName()).Exec("PRAGMA user_version = 7");
  ASSERT_FALSE(std::filesystem::exists(FileName() + "-wal"));
  auto db = Open();
  EXPECT_GT(FileSize(FileName() + "-wal"), 32) << "the log holds its header and a frame";
  EXPECT_EQ(TRawDb(FileName()).One("PRAGMA user_version"), "7");
  db.reset();
  EXPECT_EQ(TRawDb(FileName()).One("PRAGMA integrity_check"), "ok");
}

// A build's end copies its log into the file even when the log is small: the file alone, read
// without its write-ahead log, holds the build once the checkpoints are done.
TEST_F(LogWriter, ABuildEndCopiesEvenASmallLogIntoTheFile) {
  auto db = Open();
  StartBuildWithList(*db, "small");
  StartAction(*db, 1, 1);
  db->Receiver_EndAction(ActionID(1), kListID, 1, 1, true, bsCompleted, Now(), false);
  db->Receiver_EndBuild(true, Now(), 25, false, "", 0);
  db->WaitForCheckpoints();
  sqlite3* fileOnly = nullptr;
  ASSERT_EQ(sqlite3_open_v2(("file:" + FileName() + "?immutable=1").c_str(), &fileOnly,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr),
            SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(fileOnly, "SELECT count(*) FROM KWLog WHERE LogType = 3", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), 1);
  sqlite3_finalize(st);
  sqlite3_close(fileOnly);
}
