#pragma once
// The schema of the log database (version 109) and its creation. The four logical tables live
// under fixed names, so an archive that is copied or renamed keeps working:
//   log table  -> "KWLog"        (one row per build, action-list run and action run)
//   messages   -> "KWMessages"   (one row per log line or message-group marker)
//   admin      -> "KWAdmin"      (the schema version)
//   history    -> "KWBuildHistory" (one summary row per build)
// Index names carry their table's name, since SQLite names indices per database.
#include <string>
#include <vector>

#include "Core/Logging/Orvel.Core.Logging.Interfaces.h"

namespace Orvel {

class TSqliteDatabase;

inline constexpr int cLatestLogVersion = 109;
inline constexpr const char* cLogTable = "KWLog";
inline constexpr const char* cMessageTable = "KWMessages";
inline constexpr const char* cAdminTable = "KWAdmin";
inline constexpr const char* cBuildHistoryTable = "KWBuildHistory";

// One column of a table of the schema: name and SQLite declaration.
struct TLogColumnDef {
  const char* Name;
  const char* Decl;
};

const std::vector<TLogColumnDef>& LogTableColumns();

// Creates every table and index of the latest schema and the version row, in one transaction.
void BuildDatabase(TSqliteDatabase& db);

// Creates the sub-tables (messages, admin, history) and their indices where they are missing.
void CreateMissingSubTables(TSqliteDatabase& db);

// Rebuilds the log table to the latest layout, carrying columns over by name (and the values of an
// older "OrginalActionID" column into OriginalActionID); adds missing sub-tables. Nothing is done
// when the table already has the latest layout. Runs inside the caller's transaction.
// Returns whether the table was rebuilt.
bool RestructureLogTable(TSqliteDatabase& db, const TDBProgressCallback& progressCallback);

} // namespace Orvel
