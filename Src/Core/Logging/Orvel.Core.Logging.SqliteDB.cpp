/*
 * Wraps a SQLite connection that hands out statements in two kinds: Prepare gives one that
 * finalises itself, Cached lends one that the connection keeps and the wrapper only resets. Either
 * way values are bound, Step or Execute runs the statement, and a failing result code ends in
 * Fail, which throws. A statement points back to its connection and must not outlive it. Separate
 * locks guard the hook and the caches, while SQLite's own mutex guards the connection.
 */
#include "Core/Logging/Orvel.Core.Logging.SqliteDB.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <mutex>

#include "Core/Logging/Orvel.Core.Logging.SqliteLogVfs.h"

namespace Orvel {

namespace {

std::atomic<int> gFailingPrepares{0};

// SQLite's memory statistics take a global mutex on every allocation; nothing here reads them.
void ConfigureSqliteOnce() {
  static std::once_flag once;
  std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

} // namespace

TSqliteStatement::TSqliteStatement(TSqliteDatabase& db, sqlite3_stmt* stmt, bool owned)
    : FDb(&db), FStmt(stmt), FOwned(owned) {}

TSqliteStatement::TSqliteStatement(TSqliteStatement&& other) noexcept
    : FDb(other.FDb), FStmt(other.FStmt), FOwned(other.FOwned) {
  // Leaves the source with nothing to release; otherwise both destructors would finalise or reset
  // the same statement.
  other.FStmt = nullptr;
}

TSqliteStatement::~TSqliteStatement() {
  if (!FStmt) return;
  if (FOwned) {
    sqlite3_finalize(FStmt);
  } else {
    // Ends the run of a lent statement and drops its bindings, so the cache keeps no pointers to
    // texts that were bound in place.
    Reset();
  }
}

void TSqliteStatement::Bind(int index, const TSqlValue& value, bool copy) {
  int rc = SQLITE_OK;
  if (std::holds_alternative<std::nullptr_t>(value)) rc = sqlite3_bind_null(FStmt, index);
  else if (auto* i = std::get_if<int64_t>(&value)) rc = sqlite3_bind_int64(FStmt, index, *i);
  else if (auto* d = std::get_if<double>(&value)) rc = sqlite3_bind_double(FStmt, index, *d);
  else {
    std::string_view s = std::holds_alternative<std::string>(value) ? std::string_view(std::get<std::string>(value))
                                                                      : std::get<std::string_view>(value);
    // An owned text in the value itself dies with the value: always copied.
    bool inPlace = !copy && std::holds_alternative<std::string_view>(value);
    // A view whose data pointer is null binds SQL NULL, while an empty std::string binds an empty
    // text.
    rc = sqlite3_bind_text(FStmt, index, s.data(), static_cast<int>(s.size()), inPlace ? SQLITE_STATIC : SQLITE_TRANSIENT);
  }
  Check(rc);
}

void TSqliteStatement::Check(int rc) const {
  if (rc != SQLITE_OK) FDb->Fail(rc, Sql());
}

void TSqliteStatement::BindInPlace(int index, int64_t v) { Check(sqlite3_bind_int64(FStmt, index, v)); }
void TSqliteStatement::BindInPlace(int index, double v) { Check(sqlite3_bind_double(FStmt, index, v)); }
void TSqliteStatement::BindInPlace(int index, std::string_view v) {
  Check(sqlite3_bind_text(FStmt, index, v.data(), static_cast<int>(v.size()), SQLITE_STATIC));
}
void TSqliteStatement::BindInPlace(int index, std::nullptr_t) { Check(sqlite3_bind_null(FStmt, index)); }

bool TSqliteStatement::Step() {
  int rc = sqlite3_step(FStmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  FDb->Fail(rc, Sql());
}

int TSqliteStatement::Execute() {
  while (Step()) {
  }
  // SQLite counts only INSERT, UPDATE and DELETE here; after another kind of statement this is
  // still the count of the last such change on the connection.
  return sqlite3_changes(FDb->Handle());
}

void TSqliteStatement::Reset() {
  // The result is ignored because it only repeats the failure of the last step, which Step has
  // already raised. A reset keeps the bindings, hence the separate call to clear them.
  sqlite3_reset(FStmt);
  sqlite3_clear_bindings(FStmt);
}

int TSqliteStatement::ColumnCount() const { return sqlite3_column_count(FStmt); }
std::string TSqliteStatement::ColumnName(int col) const {
  const char* n = sqlite3_column_name(FStmt, col);
  return n ? n : "";
}
// Ignores ASCII case, and the first match wins when two columns share a name.
int TSqliteStatement::ColumnIndex(const std::string& name) const {
  for (int i = 0, n = ColumnCount(); i < n; ++i)
    if (sqlite3_stricmp(sqlite3_column_name(FStmt, i), name.c_str()) == 0) return i;
  return -1;
}
// Ask this before reading the column as another type, since SQLite leaves the type undefined after
// a conversion. A NULL reads as 0 through Int and as an empty string through Text.
bool TSqliteStatement::IsNull(int col) const { return sqlite3_column_type(FStmt, col) == SQLITE_NULL; }
int64_t TSqliteStatement::Int(int col) const { return sqlite3_column_int64(FStmt, col); }
double TSqliteStatement::Double(int col) const { return sqlite3_column_double(FStmt, col); }
std::string TSqliteStatement::Text(int col) const {
  const auto* p = sqlite3_column_text(FStmt, col);
  if (!p) return {};
  // The byte count is taken after the text call, which may convert the value: the integer 42
  // becomes "42" with 2 bytes. Using the count also keeps zero bytes inside the text.
  return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(FStmt, col)));
}
std::string TSqliteStatement::Sql() const {
  const char* s = FStmt ? sqlite3_sql(FStmt) : nullptr;
  return s ? s : "";
}

TSqliteDatabase::TSqliteDatabase(const std::string& fileName, bool readOnly, bool create) : FFileName(fileName) {
  // Must come before ArchiveVfsName, whose VFS lookup initialises SQLite; after that
  // sqlite3_config is refused.
  ConfigureSqliteOnce();
  int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
  if (create && !readOnly) flags |= SQLITE_OPEN_CREATE;
  // Serialises calls on the connection, which several threads may share, and provides the mutex
  // THold enters.
  flags |= SQLITE_OPEN_FULLMUTEX;
  int rc = sqlite3_open_v2(fileName.c_str(), &FDb, flags, ArchiveVfsName());
  if (rc != SQLITE_OK) {
    // The text belongs to the connection, so it is copied before the close. The destructor does
    // not run when the constructor throws, so the handle is closed here.
    std::string msg = FDb ? sqlite3_errmsg(FDb) : sqlite3_errstr(rc);
    int code = FDb ? sqlite3_extended_errcode(FDb) : rc;
    sqlite3_close_v2(FDb);
    FDb = nullptr;
    throw ELogDatabaseError(msg, code);
  }
  sqlite3_extended_result_codes(FDb, 1);
  // A second connection (the command-line tool, a reader) may hold the file for a moment.
  sqlite3_busy_timeout(FDb, 2000);
}

TSqliteDatabase::~TSqliteDatabase() {
  // Statements go before the connection they belong to. FLiteralCache points to the same
  // statements, so it is only cleared; finalising through it too would free them twice.
  for (auto& [sql, stmt] : FCache) sqlite3_finalize(stmt);
  FCache.clear();
  FLiteralCache.clear();
  if (FDb) {
    // Autocommit is off while a transaction is open, and closing the connection would roll that
    // transaction back.
    if (!sqlite3_get_autocommit(FDb)) sqlite3_exec(FDb, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close_v2(FDb);
  }
}

void TSqliteDatabase::Fail(int code, const std::string& context) const {
  int ext = FDb ? sqlite3_extended_errcode(FDb) : code;
  // The extended code is kept only if it refines the given one: 261 has the low byte 5 and fits
  // code 5, but a connection reporting 1 does not, and then 5 is used.
  if ((ext & 0xff) != (code & 0xff)) ext = code;
  std::string reason = FDb ? sqlite3_errmsg(FDb) : sqlite3_errstr(code);
  if (reason.empty() || reason == "not an error") reason = sqlite3_errstr(code);
  // SQLite's "disk I/O error" alone does not say what the system refused (a file too large, ...).
  const int primary = ext & 0xff;
  const int systemError = FDb ? sqlite3_system_errno(FDb) : 0;
  if (systemError != 0 && (primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_CANTOPEN))
    reason += " (" + std::string(std::strerror(systemError)) + ")";
  throw ELogDatabaseError(context.empty() ? reason : reason + " : " + context, ext, reason);
}

void TSqliteDatabase::Exec(const std::string& sql) {
  int rc = sqlite3_exec(FDb, sql.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) Fail(rc, sql);
}

void TSqliteDatabase::SetBeforeRead(std::function<void()> hook) {
  std::lock_guard<std::mutex> g(FHookLock);
  FBeforeRead = std::move(hook);
}

void TSqliteDatabase::FailNextPreparesForTests(int count) { gFailingPrepares.store(count); }

TSqliteStatement TSqliteDatabase::Prepare(const std::string& sql) {
  // The plain load spares the usual case the decrement. If two threads both see 1, fetch_sub gives
  // them 1 and 0, so only one fails; the counter ends at -1, which counts as none.
  if (gFailingPrepares.load(std::memory_order_relaxed) > 0 && gFailingPrepares.fetch_sub(1) > 0)
    throw ELogDatabaseError("disk I/O error : " + sql, SQLITE_IOERR_READ, "disk I/O error");
  {
    std::lock_guard<std::mutex> g(FHookLock);
    // Runs with FHookLock held, so the hook must not call Prepare or SetBeforeRead on this
    // database: the mutex is not recursive.
    if (FBeforeRead) FBeforeRead();
  }
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(FDb, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) Fail(rc, sql);
  return TSqliteStatement(*this, stmt, true);
}

TSqliteStatement TSqliteDatabase::Cached(const std::string& sql) {
  std::lock_guard<std::mutex> g(FCacheLock);
  auto it = FCache.find(sql);
  if (it == FCache.end()) {
    sqlite3_stmt* stmt = nullptr;
    // Prepared under the lock, so two threads asking for the same new text cannot both compile it.
    int rc = sqlite3_prepare_v3(FDb, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) Fail(rc, sql);
    it = FCache.emplace(sql, stmt).first;
  }
  return TSqliteStatement(*this, it->second, false);
}

TSqliteStatement TSqliteDatabase::CachedLiteral(const char* sql, size_t length) {
  {
    std::lock_guard<std::mutex> g(FCacheLock);
    auto it = FLiteralCache.find(sql);
    if (it != FLiteralCache.end()) return TSqliteStatement(*this, it->second, false);
  }
  // Called with the lock released, because Cached takes the same mutex. If two threads both miss,
  // each gets the one statement from FCache and the second emplace changes nothing. Equal texts at
  // different addresses share a statement in the same way.
  TSqliteStatement st = Cached(std::string(sql, length));
  std::lock_guard<std::mutex> g(FCacheLock);
  FLiteralCache.emplace(sql, st.FStmt);
  return st;
}

// SQLite's connection mutex is recursive, so calls made under the hold enter it again without
// blocking; it must be left on the thread that entered it.
TSqliteDatabase::THold::THold(const TSqliteDatabase& db) : FDb(db.FDb) { sqlite3_mutex_enter(sqlite3_db_mutex(FDb)); }
TSqliteDatabase::THold::~THold() { sqlite3_mutex_leave(sqlite3_db_mutex(FDb)); }

int64_t TSqliteDatabase::LastInsertRowId() const { return sqlite3_last_insert_rowid(FDb); }
bool TSqliteDatabase::InTransaction() const { return sqlite3_get_autocommit(FDb) == 0; }

bool TSqliteDatabase::TableExists(const std::string& name) {
  // Matches the name with its exact case and does not count views, unlike the column test below,
  // which ignores case.
  auto st = Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
  st.BindAll(name);
  return st.Step();
}

bool TSqliteDatabase::ColumnExists(const std::string& table, const std::string& column) {
  auto st = Prepare("SELECT 1 FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE");
  st.BindAll(table, column);
  return st.Step();
}

} // namespace Orvel
