#pragma once
// A thin layer over one SQLite connection for the log archive: statements with bound parameters
// only (values never enter SQL text), a cache of prepared statements for the writers' hot paths,
// and failures raised as ELogDatabaseError carrying SQLite's result code.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "Core/Logging/Orvel.Core.Logging.Interfaces.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Orvel {

// A value bound to a statement parameter. A view must outlive only the Bind call (SQLite copies
// the text), which is all BindAll needs.
using TSqlValue = std::variant<std::nullptr_t, int64_t, double, std::string, std::string_view>;

inline TSqlValue SqlValue(std::nullptr_t) { return nullptr; }
inline TSqlValue SqlValue(bool v) { return int64_t(v ? 1 : 0); }
inline TSqlValue SqlValue(int v) { return int64_t(v); }
inline TSqlValue SqlValue(unsigned v) { return int64_t(v); }
inline TSqlValue SqlValue(long v) { return int64_t(v); }
inline TSqlValue SqlValue(long long v) { return int64_t(v); }
inline TSqlValue SqlValue(double v) { return v; }
inline TSqlValue SqlValue(const char* v) { return std::string_view(v); }
inline TSqlValue SqlValue(const std::string& v) { return std::string_view(v); }
inline TSqlValue SqlValue(std::string_view v) { return v; }

class TSqliteDatabase;

// One statement. Owned statements are finalised on destruction; cached ones are only reset.
class TSqliteStatement {
public:
  TSqliteStatement(TSqliteDatabase& db, sqlite3_stmt* stmt, bool owned);
  TSqliteStatement(TSqliteStatement&& other) noexcept;
  TSqliteStatement(const TSqliteStatement&) = delete;
  TSqliteStatement& operator=(const TSqliteStatement&) = delete;
  ~TSqliteStatement();

  void Bind(int index, const TSqlValue& value) { Bind(index, value, true); }
  // Binds the values to the parameters after `index`, which it moves on; texts are read where
  // they lie, so the caller keeps them alive until the statement is reset.
  template <class... A>
  void BindInPlaceAfter(int& index, A&&... args) {
    (BindInPlace(++index, InPlaceArg(std::forward<A>(args))), ...);
  }
  template <class... A>
  TSqliteStatement& BindAll(A&&... args) {
    int i = 0;
    (Bind(++i, SqlValue(std::forward<A>(args)), true), ...);
    return *this;
  }
  // Runs to the next row: true while rows come.
  bool Step();
  // Runs a statement without rows to its end; the number of rows it changed.
  int Execute();
  // Back to before the first row with nothing bound, for another run.
  void Reset();

  int ColumnCount() const;
  std::string ColumnName(int col) const;
  int ColumnIndex(const std::string& name) const; // -1 when the statement has no such column
  bool IsNull(int col) const;
  int64_t Int(int col) const;
  double Double(int col) const;
  bool Bool(int col) const { return Int(col) != 0; }
  std::string Text(int col) const;
  std::string Sql() const;

private:
  friend class TSqliteDatabase;
  // Without a copy SQLite reads the text where it lies: only for values that outlive the
  // statement's run and reset, as the arguments of TSqliteDatabase::Run do.
  void Bind(int index, const TSqlValue& value, bool copy);
  // The writers bind a value by its own type, with no TSqlValue made and looked into per value.
  static int64_t InPlaceArg(bool v) { return v ? 1 : 0; }
  static int64_t InPlaceArg(int v) { return v; }
  static int64_t InPlaceArg(unsigned v) { return v; }
  static int64_t InPlaceArg(long v) { return v; }
  static int64_t InPlaceArg(long long v) { return v; }
  static double InPlaceArg(double v) { return v; }
  static std::string_view InPlaceArg(const char* v) { return v; }
  static std::string_view InPlaceArg(const std::string& v) { return v; }
  static std::string_view InPlaceArg(std::string_view v) { return v; }
  static std::nullptr_t InPlaceArg(std::nullptr_t) { return nullptr; }
  static const TSqlValue& InPlaceArg(const TSqlValue& v) { return v; }
  void BindInPlace(int index, int64_t v);
  void BindInPlace(int index, double v);
  void BindInPlace(int index, std::string_view v);
  void BindInPlace(int index, std::nullptr_t);
  void BindInPlace(int index, const TSqlValue& v) { Bind(index, v, false); }
  void Check(int rc) const;
  template <class... A>
  void BindAllInPlace(A&&... args) {
    int i = 0;
    BindInPlaceAfter(i, std::forward<A>(args)...);
  }

  TSqliteDatabase* FDb;
  sqlite3_stmt* FStmt;
  bool FOwned;
};

class TSqliteDatabase {
public:
  // Opens (and with create, makes) the file. Raises ELogDatabaseError.
  TSqliteDatabase(const std::string& fileName, bool readOnly, bool create);
  TSqliteDatabase(const TSqliteDatabase&) = delete;
  TSqliteDatabase& operator=(const TSqliteDatabase&) = delete;
  ~TSqliteDatabase();

  // Runs one or more statements without parameters or rows.
  void Exec(const std::string& sql);
  // A new statement of its own, finalised when it goes. Runs the before-read hook first.
  TSqliteStatement Prepare(const std::string& sql);
  // For tests: the next `count` statements Prepare makes, on any connection, fail as a read from
  // the disk that fails does (SQLITE_IOERR_READ). Every query is prepared so; the writers' own
  // statements are cached ones.
  static void FailNextPreparesForTests(int count);
  // Called before each Prepare, on the caller's thread: a writer that holds rows back hands them
  // to the connection, so every query sees them. Cleared with an empty function (waits for a
  // running call).
  void SetBeforeRead(std::function<void()> hook);
  // A statement kept prepared for the life of the connection; reset and unbound for this use.
  // The caller must finish with it before asking for the same text again.
  TSqliteStatement Cached(const std::string& sql);
  // The same for a string literal, found by its address: the writers run a handful of fixed
  // statements per message, and hashing their text each time cost more than binding them.
  template <size_t N>
  TSqliteStatement Cached(const char (&sql)[N]) {
    return CachedLiteral(sql, N - 1);
  }
  // The same for a text made once that stays where it is for the life of the connection.
  TSqliteStatement CachedFixed(const std::string& sql) { return CachedLiteral(sql.c_str(), sql.size()); }
  // Runs a cached statement; the arguments live until it is reset, so texts are bound in place.
  template <class S, class... A>
  int Run(const S& sql, A&&... args) {
    auto st = Cached(sql);
    st.BindAllInPlace(std::forward<A>(args)...);
    return st.Execute();
  }
  int64_t LastInsertRowId() const;
  bool InTransaction() const;
  bool TableExists(const std::string& name);
  bool ColumnExists(const std::string& table, const std::string& column);
  const std::string& FileName() const { return FFileName; }
  sqlite3* Handle() const { return FDb; }

  // Holds the connection for a run of calls on this thread: each call then enters the connection
  // it already holds, without the atomic operations of taking it. Take statements from the cache
  // first (the cache's lock comes before the connection's).
  class THold {
  public:
    explicit THold(const TSqliteDatabase& db);
    THold(const THold&) = delete;
    THold& operator=(const THold&) = delete;
    ~THold();

  private:
    sqlite3* FDb;
  };

  // Raises the connection's last failure (or `code` with `what` when SQLite has no text for it).
  [[noreturn]] void Fail(int code, const std::string& context) const;

private:
  TSqliteStatement CachedLiteral(const char* sql, size_t length);

  std::string FFileName;
  sqlite3* FDb = nullptr;
  std::mutex FHookLock;
  std::function<void()> FBeforeRead;
  // The caches are shared with a reader's thread, which writes held rows before its query.
  std::mutex FCacheLock;
  std::unordered_map<std::string, sqlite3_stmt*> FCache;
  std::unordered_map<const char*, sqlite3_stmt*> FLiteralCache; // statements of FCache, by literal
};

} // namespace Orvel
