// Archives of older schema versions, made here with SQLite alone, are brought to the latest one.
#include "LogTestSupport.h"

using namespace Orvel;
using namespace LogTest;

namespace {

// Builds archives with the table layout of an older version, opens them through
// TKWLogArchiveDBImpl or TKWLogArchive and checks what the upgrade to version 109 leaves behind.
// MakeOld writes the same two builds each time; the test picks the starting version and extra
// columns and may change rows before it opens the file. Results are mostly read back over a
// separate SQLite connection, which sees committed data only. The two constants tie the inserted
// builds to the checks: A succeeded, B failed.
const char* const kBuildA = "{00000000-0000-0000-0000-00000000000A}";
const char* const kBuildB = "{00000000-0000-0000-0000-00000000000B}";

class LogUpgrade : public ::testing::Test {
protected:
  std::string File() const { return Dir.File("old.kwl8"); }

  // An archive as an older version wrote it: the log table with the given extra columns, messages
  // and the version row; the history table only from version 7 on.
  void MakeOld(int version, const std::string& extraColumns, bool withHistory) {
    TRawDb raw(File());
    // extraColumns is pasted straight behind the last column, so it is either empty or starts with
    // a comma.
    raw.Exec("CREATE TABLE KWLog (LogID INTEGER PRIMARY KEY AUTOINCREMENT, ParentID INTEGER, BuildID TEXT, ActionID TEXT, "
             "Instance INTEGER, LogType INTEGER, StartTime REAL, EndTime REAL, Result BOOLEAN, ItemName TEXT, "
             "ActionName TEXT, ActionType TEXT, Status INTEGER, Hidden BOOLEAN" + extraColumns + ")");
    raw.Exec("CREATE TABLE KWMessages (MessageID INTEGER PRIMARY KEY AUTOINCREMENT, ParentID INTEGER, Message TEXT, Tag INTEGER)");
    raw.Exec("CREATE TABLE KWAdmin (Property TEXT, IntValue INTEGER)");
    raw.Exec("INSERT INTO KWAdmin VALUES ('Version', " + std::to_string(version) + ")");
    if (withHistory)
      raw.Exec("CREATE TABLE KWBuildHistory (BuildID TEXT NOT NULL, LogID INTEGER, StartTime REAL, EndTime REAL, "
               "Result BOOLEAN, Deleted BOOLEAN, BuildAutoStarted BOOLEAN, BuildStopped BOOLEAN, StartedBy TEXT, "
               "BuildTitle TEXT, UserNotes TEXT, ErrorActionID TEXT, LastError TEXT, TotalActions INTEGER, "
               "SuccessfulActions INTEGER, SkippedActions INTEGER, ErrorActions INTEGER, IgnoredActions INTEGER)");
    // Build A succeeded; build B failed in its second action.
    raw.Exec(std::string("INSERT INTO KWLog (LogID, ParentID, BuildID, LogType, StartTime, EndTime, Result, ItemName, Status) "
                         "VALUES (1, NULL, '") + kBuildA + "', 1, 46000, 46000.1, 1, 'build A', 5), (2, 1, '" + kBuildA +
             "', 3, 46000, 46000.1, 1, 'compile', 5), (3, NULL, '" + kBuildB +
             "', 1, 46001, 46001.1, 0, 'build B', 6)");
    raw.Exec(std::string("INSERT INTO KWLog (LogID, ParentID, BuildID, ActionID, Instance, LogType, Result, ItemName, ActionName, "
                         "Status) VALUES (4, 3, '") + kBuildB + "', '{C1}', 2, 3, 1, 'prepare', 'Copy', 5), (5, 3, '" +
             kBuildB + "', '{C2}', 3, 3, 0, 'link', 'Run Program', 6)");
    raw.Exec("INSERT INTO KWMessages (ParentID, Message, Tag) VALUES (5, 'undefined symbol', 3), (5, 'exit 1', 3), (2, 'ok', 0)");
  }

  TTempFolder Dir;
};

} // namespace

TEST_F(LogUpgrade, VersionOneKeepsInstancesAndResetsStatus) {
  MakeOld(1, "", false);
  std::vector<std::string> progress;
  TKWLogArchiveDBImpl db(File(), [&](const std::string& text, int pct, bool close) {
    progress.push_back(text + " " + std::to_string(pct) + (close ? " close" : ""));
  }, false);
  EXPECT_EQ(db.GetTableVersion(), 109);
  ASSERT_GE(progress.size(), 2u);
  EXPECT_EQ(progress.front(), "Upgrading Log File... 0");
  EXPECT_EQ(progress.back(), "Upgrading Log File... 100 close");
  TRawDb raw(File());
  // Row 5 was stored with status 6 and comes out with 5, while instances 2 and 3 are kept. The old
  // table had no column for the original ID, so it is filled from ActionID.
  EXPECT_EQ(raw.Rows("SELECT LogID, Instance, Status, OriginalActionID FROM KWLog WHERE LogType = 3 AND BuildID = '" +
                     std::string(kBuildB) + "' ORDER BY LogID"),
            (std::vector<std::string>{"4|2|5|{C1}", "5|3|5|{C2}"}));
  EXPECT_EQ(raw.One("SELECT count(*) FROM KWBuildHistory"), "2");
}

TEST_F(LogUpgrade, VersionSixGetsItsBuildHistory) {
  MakeOld(6, "", false);
  { TKWLogArchiveDBImpl db(File(), nullptr, false); }
  TRawDb raw(File());
  // The counts take in the build's own row as well: build A has rows 1 and 2, both with status 5,
  // hence 2 in total and 2 successful; build B has rows 3, 4 and 5 with status 6, 5 and 6, hence 3
  // in total, 1 successful and 2 failed.
  EXPECT_EQ(raw.Rows("SELECT BuildID, LogID, BuildTitle, Result, Deleted, TotalActions, SuccessfulActions, ErrorActions "
                     "FROM KWBuildHistory ORDER BY LogID"),
            (std::vector<std::string>{std::string(kBuildA) + "|1|build A|1|0|2|2|0",
                                      std::string(kBuildB) + "|3|build B|0|0|3|1|2"}));
  // The failed action, row 5, supplies the ID. Its ActionName column appears as the type and its
  // ItemName as the name, followed by its messages in stored order, joined by CR LF.
  EXPECT_EQ(raw.One("SELECT ErrorActionID, LastError FROM KWBuildHistory WHERE BuildID = '" + std::string(kBuildB) + "'"),
            "{C2}|Action Type: Run Program, Action Name: link\r\nError Details:\r\nundefined symbol\r\nexit 1");
  EXPECT_EQ(raw.One("SELECT IntValue FROM KWAdmin"), "109");
  // Every field of the latest layout is there, and the rows can be read as history items.
  TKWLogArchiveDBImpl db(File(), nullptr, false);
  auto item = db.GetBuildLogByBuildID(kBuildB);
  EXPECT_EQ(item->GetErrorActions(), 2);
  EXPECT_EQ(item->GetLastErrorAction()->GetLogItem(0)->GetLogTitle(), "link");
}

TEST_F(LogUpgrade, OriginalIdsSurviveTheLastSteps) {
  MakeOld(108, ", OrginalActionID TEXT, HasChildErrors BOOLEAN DEFAULT 0", true);
  // Gives each row a value unlike its ActionID: had the upgrade filled the column anew, row 5
  // would show {C2} instead of {ORIG-5}.
  TRawDb(File()).Exec("UPDATE KWLog SET OrginalActionID = '{ORIG-' || LogID || '}'");
  { TKWLogArchiveDBImpl db(File(), nullptr, false); }
  TRawDb raw(File());
  EXPECT_EQ(raw.One("SELECT OriginalActionID FROM KWLog WHERE LogID = 5"), "{ORIG-5}");
  EXPECT_EQ(raw.One("SELECT count(*) FROM pragma_table_info('KWLog') WHERE name = 'OrginalActionID'"), "0");
  // Steps before 108 did not run: no history rows were made from the build rows.
  EXPECT_EQ(raw.One("SELECT count(*) FROM KWBuildHistory"), "0");
}

TEST_F(LogUpgrade, AnInterruptedUpgradeResumes) {
  // An older upgrader added both columns and stopped before it wrote the version.
  MakeOld(106, ", OrginalActionID TEXT, HasChildErrors BOOLEAN DEFAULT 0", true);
  // SQLite refuses to add a column that exists, so a step that blindly repeated the addition would
  // fail here. The original IDs are still null, and row 4 gets its ActionID, {C1}.
  TKWLogArchiveDBImpl db(File(), nullptr, false);
  EXPECT_EQ(db.GetTableVersion(), 109);
  EXPECT_EQ(TRawDb(File()).One("SELECT OriginalActionID FROM KWLog WHERE LogID = 4"), "{C1}");
}

TEST_F(LogUpgrade, LogIdsStayAboveEveryEarlierId) {
  MakeOld(108, "", true);
  // sqlite_sequence holds the highest ID that AUTOINCREMENT has given out, which may lie above the
  // rows still there. The highest row here is 5, so if the upgrade lost the 500, the new build
  // would get 6.
  TRawDb(File()).Exec("UPDATE sqlite_sequence SET seq = 500 WHERE name = 'KWLog'");
  TKWLogArchiveDBImpl db(File(), nullptr, false);
  db.Receiver_StartBuild("after upgrade", Now(), false, "", false, "");
  db.Receiver_EndBuild(true, Now(), 25, false, "", 0);
  EXPECT_GT(std::stoi(TRawDb(File()).One("SELECT max(LogID) FROM KWLog")), 500);
}

TEST_F(LogUpgrade, NewerVersionsAreUsedUnchanged) {
  { TKWLogArchiveDBImpl db(File(), nullptr, false); }
  TRawDb(File()).Exec("UPDATE KWAdmin SET IntValue = 110");
  TKWLogArchiveDBImpl db(File(), nullptr, false);
  // 110 is above the version a new archive gets, and opening it does not set the number back to
  // 109.
  EXPECT_EQ(db.GetTableVersion(), 110);
}

TEST_F(LogUpgrade, SeventhVersionArchiveKeepsItsKwl7Name) {
  std::string file = Dir.File("old.kwl7");
  std::filesystem::path from = File();
  MakeOld(6, "", false);
  // MakeOld writes only to old.kwl8, so the file gets its other name afterwards, when MakeOld's
  // connection is already closed.
  std::filesystem::rename(from, file);
  TKWLogArchive archive;
  ASSERT_TRUE(archive.Open(file, false, nullptr)) << archive.GetErrorMessage();
  EXPECT_EQ(archive.GetFileName(), file);
  EXPECT_EQ(archive.GetLogCount(), 2);
  archive.Close();
  EXPECT_EQ(TRawDb(file).One("SELECT IntValue FROM KWAdmin"), "109");
}

TEST_F(LogUpgrade, AFailedStepLeavesTheFileAsItWas) {
  MakeOld(5, "", false);
  // Two runs of one action with the same instance cannot share the unique index.
  TRawDb(File()).Exec("UPDATE KWLog SET ActionID = '{C1}', Instance = 2 WHERE LogID = 5");
  try {
    TKWLogArchiveDBImpl db(File(), nullptr, false);
    FAIL();
  } catch (const ELogDatabaseError& e) {
    // Searching backwards from position 0 can match only at the start, so this tests the prefix;
    // the detail after the blank line is not compared.
    EXPECT_EQ(std::string(e.what()).rfind("Could not upgrade table index : \r\n\r\n", 0), 0u) << e.what();
    EXPECT_FALSE(e.IsCorrupt());
  }
  // Still 5, so a later open begins the upgrade from the same version, and the archive service
  // below meets the same failure again.
  EXPECT_EQ(TRawDb(File()).One("SELECT IntValue FROM KWAdmin"), "5");
  // The archive service reports the failure and keeps the file where it is.
  TKWLogArchive archive;
  EXPECT_FALSE(archive.Open(File(), false, nullptr));
  EXPECT_NE(archive.GetErrorMessage().find("Could not upgrade table index"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(File()));
  EXPECT_FALSE(std::filesystem::exists(Dir.File("old.1.kwl8")));
}
