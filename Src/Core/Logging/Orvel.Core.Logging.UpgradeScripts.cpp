/*
 * Moves a log database forward through a chain of numbered schema steps. Each step goes through
 * one helper that commits its changes together with the version number it reaches, so a failure
 * leaves the file at the last step that committed. The early steps re-type or replace single
 * columns of the log table; the later ones restructure it, derive the build history from it and
 * add columns.
 */
#include "Core/Logging/Orvel.Core.Logging.UpgradeScripts.h"

#include <functional>

#include "Core/Logging/Orvel.Core.Logging.SqliteDB.h"
#include "Core/Logging/Orvel.Core.Logging.TableGenerator.h"

namespace Orvel {

namespace {

void SetVersion(TSqliteDatabase& db, int version) {
  db.Run("UPDATE KWAdmin SET IntValue = ? WHERE Property = 'Version'", version);
}

// One step: its changes and the version it reaches commit together or not at all.
void Step(TSqliteDatabase& db, int reaches, const std::function<void()>& body) {
  // BEGIN stands outside the try because ROLLBACK would have no transaction to end if it failed. A
  // failing body, version update or COMMIT is rolled back and thrown on, which also keeps the
  // later steps from running.
  db.Exec("BEGIN IMMEDIATE");
  try {
    body();
    SetVersion(db, reaches);
    db.Exec("COMMIT");
  } catch (...) {
    db.Exec("ROLLBACK");
    throw;
  }
}

bool IndexOnColumn(TSqliteDatabase& db, const std::string& index, const std::string& column) {
  auto st = db.Prepare("SELECT 1 FROM pragma_index_info(?) WHERE name = ?");
  st.BindAll(index, column);
  return st.Step();
}

// Drops the indices of the log table that hold the column, so that the column can be dropped.
void DropIndicesOn(TSqliteDatabase& db, const std::string& column) {
  std::vector<std::string> names;
  {
    // Indices SQLite makes itself for UNIQUE and PRIMARY KEY constraints have a null sql and
    // cannot be dropped, so they are left out. The block closes this query first, since SQLite
    // refuses DROP INDEX while a read is open.
    auto st = db.Prepare("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'KWLog' AND sql IS NOT NULL");
    while (st.Step()) names.push_back(st.Text(0));
  }
  for (const auto& n : names)
    if (IndexOnColumn(db, n, column)) {
      std::string quoted;
      // Doubles embedded quotes for the quoted identifier: a"b is dropped as "a""b".
      for (char c : n) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
      db.Exec("DROP INDEX \"" + quoted + "\"");
    }
}

// Re-types a column keeping its values (the first two steps of the old schema's history).
void Retype(TSqliteDatabase& db, const std::string& column, const std::string& type) {
  const std::string tmp = column + "New";
  DropIndicesOn(db, column);
  // SQLite cannot change a column's type in place, so the values travel through a second column:
  // Status is copied to StatusNew, dropped, added again and filled back. If only StatusNew exists,
  // the values come from there.
  if (!db.ColumnExists(cLogTable, tmp)) db.Exec("ALTER TABLE KWLog ADD COLUMN " + tmp + " " + type);
  if (db.ColumnExists(cLogTable, column)) {
    db.Exec("UPDATE KWLog SET " + tmp + " = " + column);
    db.Exec("ALTER TABLE KWLog DROP COLUMN " + column);
  }
  db.Exec("ALTER TABLE KWLog ADD COLUMN " + column + " " + type);
  db.Exec("UPDATE KWLog SET " + column + " = " + tmp);
  db.Exec("ALTER TABLE KWLog DROP COLUMN " + tmp);
}

void AddColumnIfMissing(TSqliteDatabase& db, const std::string& column, const std::string& decl) {
  if (!db.ColumnExists(cLogTable, column)) db.Exec("ALTER TABLE KWLog ADD COLUMN " + column + " " + decl);
}

int64_t Count(TSqliteDatabase& db, const std::string& buildID, int status) {
  auto st = db.Prepare("SELECT Count(*) FROM KWLog WHERE BuildID = ? AND Status = ?");
  st.BindAll(buildID, status);
  return st.Step() ? st.Int(0) : 0;
}

// Fills each history row's counters and, for failed builds, the last failed action's text.
void FillHistoryRows(TSqliteDatabase& db) {
  struct TRow {
    int64_t rowid;
    std::string buildID;
    bool result;
  };
  // The rows are gathered first so that the updates below do not change the table while it is
  // being read. A null Result counts as a failed build.
  std::vector<TRow> rows;
  {
    auto st = db.Prepare("SELECT rowid, BuildID, Result FROM KWBuildHistory");
    while (st.Step()) rows.push_back({st.Int(0), st.Text(1), st.IsNull(2) ? false : st.Bool(2)});
  }
  for (const auto& r : rows) {
    int64_t ok = Count(db, r.buildID, bsCompleted), err = Count(db, r.buildID, bsError),
            skipped = Count(db, r.buildID, bsSkipped), ignored = Count(db, r.buildID, bsErrorIgnored);
    // The total is the sum of these four statuses: 7 completed, 1 error, 2 skipped and 0 ignored
    // give 10. Rows with another status are not counted.
    db.Run("UPDATE KWBuildHistory SET TotalActions = ?, SuccessfulActions = ?, ErrorActions = ?, SkippedActions = ?, "
           "IgnoredActions = ? WHERE rowid = ?",
           ok + err + skipped + ignored, ok, err, skipped, ignored, r.rowid);
    if (r.result) continue;
    // The highest LogID is taken as the last failure. A failed build without an error row keeps
    // its counters but gets no error text.
    auto st = db.Prepare("SELECT ActionID, ItemName, ActionName, LogID FROM KWLog WHERE BuildID = ? AND Status = ? "
                         "ORDER BY LogID DESC LIMIT 1");
    st.BindAll(r.buildID, int(bsError));
    if (!st.Step()) continue;
    std::string text = "Action Type: " + st.Text(2) + ", Action Name: " + st.Text(1) + "\r\nError Details:";
    auto msgs = db.Prepare("SELECT Message FROM KWMessages WHERE ParentID = ? ORDER BY MessageID ASC");
    msgs.BindAll(st.Int(3));
    while (msgs.Step()) text += "\r\n" + msgs.Text(0);
    db.Run("UPDATE KWBuildHistory SET ErrorActionID = ?, LastError = ? WHERE rowid = ?", st.Text(0), text, r.rowid);
  }
}

} // namespace

int GetTableVersion(TSqliteDatabase& db) {
  auto st = db.Prepare("SELECT IntValue FROM KWAdmin WHERE Property = 'Version'");
  int rows = 0;
  int version = 0;
  while (st.Step()) {
    if (++rows == 1) version = static_cast<int>(st.Int(0));
  }
  ORVEL_ASSERT(rows == 1, "Orvel.Core.Logging.ArchiveDB: the log file must hold exactly one version row");
  return version;
}

// The conditions test the version passed in, which must be the file's current one. A file at 5
// skips the first three steps and runs 6, 7, 107 and on.
void UpgradeDatabase(int version, TSqliteDatabase& db, const TDBProgressCallback& progressCallback) {
  if (version < 2) Step(db, 2, [&] { Retype(db, "Status", "TEXT"); });
  if (version < 3) Step(db, 3, [&] { Retype(db, "Instance", "INTEGER"); });
  if (version < 4)
    Step(db, 4, [&] {
      DropIndicesOn(db, "Status");
      if (db.ColumnExists(cLogTable, "Status")) db.Exec("ALTER TABLE KWLog DROP COLUMN Status");
      // Old statuses are not carried over: existing rows all read 5 after this.
      db.Exec("ALTER TABLE KWLog ADD COLUMN Status INTEGER DEFAULT 5");
    });
  if (version <= 5)
    Step(db, 6, [&] {
      db.Exec("DROP INDEX IF EXISTS \"KWLog Xref BuildID ActionID Instance\"");
      try {
        // Fails when two rows share the same three values; the rollback then brings the dropped
        // index back too.
        db.Exec("CREATE UNIQUE INDEX \"KWLog Xref BuildID ActionID Instance\" ON KWLog (Instance, ActionID, BuildID)");
      } catch (const ELogDatabaseError& e) {
        throw ELogDatabaseError("Could not upgrade table index : \r\n\r\n" + std::string(e.what()), e.Code());
      }
    });
  if (version < 7)
    Step(db, 7, [&] {
      RestructureLogTable(db, progressCallback);
      // Builds that already have a history row are left out, so none is entered twice.
      db.Run("INSERT INTO KWBuildHistory (BuildID, LogID, StartTime, EndTime, Result, BuildTitle, Deleted) "
             "SELECT BuildID, LogID, StartTime, EndTime, Result, ItemName, 0 FROM KWLog WHERE LogType = 1 "
             "AND BuildID NOT IN (SELECT BuildID FROM KWBuildHistory)");
      FillHistoryRows(db);
    });
  if (version < 107)
    Step(db, 107, [&] {
      AddColumnIfMissing(db, "OrginalActionID", "TEXT");
      db.Exec("UPDATE KWLog SET OrginalActionID = ActionID WHERE OrginalActionID IS NULL");
    });
  if (version < 108) Step(db, 108, [&] { AddColumnIfMissing(db, "HasChildErrors", "BOOLEAN DEFAULT 0"); });
  if (version < cLatestLogVersion) Step(db, cLatestLogVersion, [&] { RestructureLogTable(db, progressCallback); });
}

} // namespace Orvel
