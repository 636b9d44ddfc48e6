/*
 * Creates the schema of the log database and rebuilds an older log table to the current columns.
 * One column list drives the CREATE statement, the layout check and the copy of old rows, so a
 * change to it reaches all three. BuildDatabase opens and ends its own transaction, while
 * RestructureLogTable starts none and needs the caller's, since it drops the old table part way.
 * Within the rebuild, the old columns and the old ID counter have to be read before that drop.
 */
#include "Core/Logging/Orvel.Core.Logging.TableGenerator.h"

#include "Core/Logging/Orvel.Core.Logging.SqliteDB.h"

namespace Orvel {

namespace {

// Order counts: HasLatestLayout compares names position by position, so moving or renaming an
// entry makes existing tables rebuild. A changed declaration alone is not noticed, apart from
// AUTOINCREMENT.
const std::vector<TLogColumnDef> kLogColumns = {
    {"LogID", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    {"ParentID", "INTEGER"},
    {"BuildID", "TEXT"},
    {"ActionID", "TEXT"},
    {"OriginalActionID", "TEXT"},
    {"Instance", "INTEGER"},
    {"LogType", "INTEGER"},
    {"StartTime", "REAL"},
    {"EndTime", "REAL"},
    {"Result", "BOOLEAN"},
    {"ItemName", "TEXT"},
    {"ActionName", "TEXT"},
    {"ActionType", "TEXT"},
    {"Status", "INTEGER"},
    {"Hidden", "BOOLEAN"},
    {"HasChildErrors", "BOOLEAN"},
};

// The primary key serves the original's "LogID Index" and the (LogID, ParentID) composite; every
// SQLite index ends in the row id, so "ParentID Index" also serves (ParentID, LogID).
const char* const kLogIndices[] = {
    "CREATE UNIQUE INDEX IF NOT EXISTS \"KWLog Xref BuildID ActionID Instance\" ON KWLog (BuildID, ActionID, Instance)",
    "CREATE INDEX IF NOT EXISTS \"KWLog BuildID Index\" ON KWLog (BuildID)",
    "CREATE INDEX IF NOT EXISTS \"KWLog ParentID Index\" ON KWLog (ParentID)",
    "CREATE INDEX IF NOT EXISTS \"KWLog Composite ParentID and BuildID\" ON KWLog (ParentID, BuildID)",
};

// A sub-table that already exists keeps whatever columns it has; IF NOT EXISTS looks at the name
// only.
const char* const kSubTables =
    "CREATE TABLE IF NOT EXISTS KWMessages (MessageID INTEGER PRIMARY KEY AUTOINCREMENT, ParentID INTEGER, "
    "Message TEXT, Tag INTEGER);"
    "CREATE INDEX IF NOT EXISTS \"KWMessages ParentID Index\" ON KWMessages (ParentID);"
    "CREATE TABLE IF NOT EXISTS KWAdmin (Property TEXT, IntValue INTEGER);"
    "CREATE TABLE IF NOT EXISTS KWBuildHistory (BuildID TEXT NOT NULL, LogID INTEGER, StartTime REAL, EndTime REAL, "
    "Result BOOLEAN, Deleted BOOLEAN, BuildAutoStarted BOOLEAN, BuildStopped BOOLEAN, StartedBy TEXT, BuildTitle TEXT, "
    "UserNotes TEXT, ErrorActionID TEXT, LastError TEXT, TotalActions INTEGER, SuccessfulActions INTEGER, "
    "SkippedActions INTEGER, ErrorActions INTEGER, IgnoredActions INTEGER);"
    "CREATE INDEX IF NOT EXISTS \"KWBuildHistory BuildID Index\" ON KWBuildHistory (BuildID);";

// The name is quoted because the rebuild uses one with a space, but not escaped, so it must hold
// no double quote. There is no IF NOT EXISTS: callers make sure the name is free first.
std::string CreateLogTableSql(const std::string& name) {
  std::string sql = "CREATE TABLE \"" + name + "\" (";
  for (size_t i = 0; i < kLogColumns.size(); ++i) {
    if (i) sql += ", ";
    sql += std::string(kLogColumns[i].Name) + " " + kLogColumns[i].Decl;
  }
  return sql + ")";
}

// The unique index can't be made while two rows share BuildID, ActionID and Instance. Rows with a
// NULL in one of these don't clash, as SQLite treats NULLs as distinct.
void CreateLogIndices(TSqliteDatabase& db) {
  for (const char* sql : kLogIndices) db.Exec(sql);
}

std::vector<std::string> ColumnsOf(TSqliteDatabase& db, const std::string& table) {
  std::vector<std::string> cols;
  auto st = db.Prepare("SELECT name FROM pragma_table_info(?) ORDER BY cid");
  st.BindAll(table);
  while (st.Step()) cols.push_back(st.Text(0));
  return cols;
}

bool HasLatestLayout(TSqliteDatabase& db) {
  auto cols = ColumnsOf(db, cLogTable);
  if (cols.size() != kLogColumns.size()) return false;
  for (size_t i = 0; i < cols.size(); ++i)
    if (cols[i] != kLogColumns[i].Name) return false;
  // Column names don't tell whether the key is AUTOINCREMENT, so the stored CREATE text is
  // searched. Without that keyword SQLite may give the ID of a deleted last row to a new one.
  auto st = db.Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'KWLog' AND sql LIKE '%AUTOINCREMENT%'");
  return st.Step();
}

} // namespace

const std::vector<TLogColumnDef>& LogTableColumns() { return kLogColumns; }

void CreateMissingSubTables(TSqliteDatabase& db) { db.Exec(kSubTables); }

void BuildDatabase(TSqliteDatabase& db) {
  // IMMEDIATE takes the write lock now, so no other connection can create the table between the
  // check and the CREATE.
  db.Exec("BEGIN IMMEDIATE");
  try {
    if (!db.TableExists(cLogTable)) db.Exec(CreateLogTableSql(cLogTable));
    CreateLogIndices(db);
    CreateMissingSubTables(db);
    // KWAdmin has no unique key on Property; without this delete each call would add another
    // version row.
    db.Run("DELETE FROM KWAdmin WHERE Property = 'Version'");
    db.Run("INSERT INTO KWAdmin (Property, IntValue) VALUES ('Version', ?)", cLatestLogVersion);
    db.Exec("COMMIT");
  } catch (...) {
    // SQLite ends the transaction itself after some errors, such as a full disk. A ROLLBACK would
    // then fail and hide the first exception.
    if (db.InTransaction()) db.Exec("ROLLBACK");
    throw;
  }
}

bool RestructureLogTable(TSqliteDatabase& db, const TDBProgressCallback& progressCallback) {
  CreateMissingSubTables(db);
  if (HasLatestLayout(db)) {
    // The layout check looks at columns only, so an index may still be missing here.
    CreateLogIndices(db);
    return false;
  }
  if (progressCallback) progressCallback("Upgrading Log File...", 10, false);
  auto oldCols = ColumnsOf(db, cLogTable);
  auto has = [&](const char* name) {
    for (const auto& c : oldCols)
      if (c == name) return true;
    return false;
  };
  // Dropping KWLog also removes its row in sqlite_sequence, so the counter is read now. If the
  // highest copied LogID is 900 but the counter stood at 950, the update at the end lifts it to
  // 950 and the next row gets 951.
  int64_t oldSeq = 0;
  // SQLite creates sqlite_sequence with the first AUTOINCREMENT table; before that, preparing the
  // query would fail.
  if (db.TableExists("sqlite_sequence")) {
    auto st = db.Prepare("SELECT seq FROM sqlite_sequence WHERE name = 'KWLog'");
    if (st.Step()) oldSeq = st.Int(0);
  }
  std::string into, from;
  for (const auto& col : kLogColumns) {
    std::string name = col.Name;
    std::string expr;
    if (name == "OriginalActionID" && has("OrginalActionID"))
      expr = has("OriginalActionID") ? "COALESCE(OriginalActionID, OrginalActionID)" : "OrginalActionID";
    else if (has(col.Name))
      expr = name;
    // A column the old table lacks is left out of both lists and stays NULL in the copied rows. An
    // old table with LogID and OrginalActionID gives "LogID, OriginalActionID" for into and
    // "LogID, OrginalActionID" for from.
    if (expr.empty()) continue;
    if (!into.empty()) {
      into += ", ";
      from += ", ";
    }
    into += name;
    from += expr;
  }
  // Indices of the old table go with it; the names are made again below.
  db.Exec("DROP TABLE IF EXISTS \"KWLog restructure\"");
  db.Exec(CreateLogTableSql("KWLog restructure"));
  // LogIDs are copied, not assigned anew, so references to them from other rows stay valid.
  db.Exec("INSERT INTO \"KWLog restructure\" (" + into + ") SELECT " + from + " FROM KWLog ORDER BY LogID");
  if (progressCallback) progressCallback("Upgrading Log File...", 60, false);
  db.Exec("DROP TABLE KWLog");
  // The rename also renames the table's row in sqlite_sequence, which is why the update below
  // looks for 'KWLog'.
  db.Exec("ALTER TABLE \"KWLog restructure\" RENAME TO KWLog");
  CreateLogIndices(db);
  // Log IDs never go back: keep the old table's high-water mark.
  if (db.Run("UPDATE sqlite_sequence SET seq = MAX(seq, ?) WHERE name = 'KWLog'", oldSeq) == 0 && oldSeq > 0)
    db.Run("INSERT INTO sqlite_sequence (name, seq) VALUES ('KWLog', ?)", oldSeq);
  if (progressCallback) progressCallback("Upgrading Log File...", 90, false);
  return true;
}

} // namespace Orvel
