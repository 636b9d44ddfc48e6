#pragma once
// Shared pieces of the log tests: a temporary folder per test, raw SQLite access to an archive
// (as another program would read it), and the receiver stand-ins.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Core/Logging/Orvel.Core.Logging.Archive.h"
#include "Core/Logging/Orvel.Core.Logging.ArchiveDB.h"
#include "Support/TestLogApplication.h"

namespace LogTest {

// A fresh folder below the temporary folder, removed with the fixture.
class TTempFolder {
public:
  TTempFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kwlogtest-XXXXXX").string();
    Path = mkdtemp(tmpl.data());
  }
  ~TTempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(Path, ec);
  }
  std::string File(const std::string& name) const { return Path + "/" + name; }
  std::string Path;
};

// Reads (or changes) an archive with SQLite alone.
class TRawDb {
public:
  explicit TRawDb(const std::string& file) { sqlite3_open(file.c_str(), &FDb); }
  ~TRawDb() { sqlite3_close(FDb); }
  void Exec(const std::string& sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(FDb, sql.c_str(), nullptr, nullptr, &err);
    std::string msg = err ? err : "";
    sqlite3_free(err);
    if (rc != SQLITE_OK) ADD_FAILURE() << sql << ": " << msg;
  }
  // Rows of the query, each row's columns joined with "|".
  std::vector<std::string> Rows(const std::string& sql) {
    std::vector<std::string> rows;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(FDb, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << sqlite3_errmsg(FDb);
      return rows;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::string row;
      for (int i = 0; i < sqlite3_column_count(st); ++i) {
        if (i) row += "|";
        const auto* t = sqlite3_column_text(st, i);
        row += t ? reinterpret_cast<const char*>(t) : "";
      }
      rows.push_back(row);
    }
    sqlite3_finalize(st);
    return rows;
  }
  std::string One(const std::string& sql) {
    auto rows = Rows(sql);
    return rows.empty() ? std::string("<none>") : rows.front();
  }

private:
  sqlite3* FDb = nullptr;
};

// Overwrites the page of a closed archive that `pageQuery` names with bytes no page holds: the
// file still opens, and the first statement that reads that page finds it damaged.
inline void DamagePage(const std::string& file, const std::string& pageQuery) {
  int64_t page = 0, size = 0;
  {
    TRawDb raw(file);
    page = std::stoll(raw.One(pageQuery));
    size = std::stoll(raw.One("PRAGMA page_size"));
  }
  std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
  out.seekp((page - 1) * size);
  out << std::string(static_cast<size_t>(size), '\xff');
}

// Whether a database has a write-ahead log SQLite would read frames from: the file, and the
// log header's magic number at its start.
inline bool HasLiveLog(const std::string& file) {
  FILE* log = fopen((file + "-wal").c_str(), "rb");
  if (!log) return false;
  unsigned char magic[4] = {};
  const bool read = fread(magic, 1, sizeof magic, log) == sizeof magic;
  fclose(log);
  return read && magic[0] == 0x37 && magic[1] == 0x7f && magic[2] == 0x06 && (magic[3] & 0xFE) == 0x82;
}

// The database file read alone, as a copy of the archive that misses its log would be read.
inline std::string AloneOne(const std::string& file, const std::string& sql) {
  const std::string copy = file + ".alone";
  for (const char* ext : {"", "-wal", "-shm"}) std::filesystem::remove(copy + ext);
  std::filesystem::copy_file(file, copy);
  TRawDb raw(copy);
  return raw.One(sql);
}

inline const std::string kListID = KWTest::TBuildPoster::kListID;

// Action IDs of the tests, in the registry form the engine uses.
inline std::string ActionID(int n) {
  char buf[64];
  snprintf(buf, sizeof buf, "{AAAAAAAA-0000-0000-0000-%012d}", n);
  return buf;
}

} // namespace LogTest
