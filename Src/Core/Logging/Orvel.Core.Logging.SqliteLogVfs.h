#pragma once
// The file layer the archive's connections open their files through. It hands every call to the
// system's own layer, except the writes to a write-ahead log: SQLite writes each frame of a
// commit as two writes (a 24-byte header, then the page), 4,120 bytes apart, so every page of
// the log's file is written in pieces, and the kernel's cost for a piece is nearly that of a
// whole page. This layer gathers a commit's frames and writes them as one.
//
// What it keeps, so that nothing committed is ever lost or seen too early:
// - The commit frame (the only frame whose header carries the database size) and everything
//   gathered before it reach the file inside the write of that header, before SQLite publishes
//   the commit to readers; a failed write fails the commit, as it would without this layer.
// - Every read, sync, truncation, size query or file control of the log first writes what is
//   gathered, so SQLite's own order of writes and syncs stays as it was.
// - A connection of this process that publishes a log (its shared-memory barrier) first has
//   what any connection gathered for that log written.
// Frames of a transaction not yet committed may wait in memory, as they may wait in SQLite's
// own page cache; at most kGatherBytes per open log.
//
// A log SQLite deletes (the last connection copied it all into the database file and synced
// that) stays as a file, up to kKeptLogBytes, with its header cleared: SQLite reads a log without
// a valid header as empty and writes its next log over it from the start. Freeing the blocks of
// a build's log (tens of MB) is a disk wait at the end of every build; the next build writes into
// blocks the file already has. A larger log is deleted as asked, never cut: a cut log whose
// header a kill left valid reads as its first commits only, older than the file's pages.

#include <cstddef>

namespace Orvel {

// The layer's registered name, for sqlite3_open_v2; null when it could not be registered (the
// connection then uses the system's layer as it is).
const char* ArchiveVfsName();

constexpr size_t kGatherBytes = size_t(1) << 20;
constexpr size_t kKeptLogBytes = size_t(64) << 20;

// For tests: the largest log kept (kKeptLogBytes unless set).
void SetKeptLogBytes(size_t bytes);
size_t KeptLogBytes();

} // namespace Orvel
