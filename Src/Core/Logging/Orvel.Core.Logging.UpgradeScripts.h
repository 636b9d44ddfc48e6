#pragma once
// Brings a log database of an older schema version to the latest one, in place. Each step runs in
// one transaction together with the version it reaches, and every step can run again, so an
// interrupted upgrade resumes at the step it stopped in on the next open.
#include "Core/Logging/Orvel.Core.Logging.Interfaces.h"

namespace Orvel {

class TSqliteDatabase;

void UpgradeDatabase(int version, TSqliteDatabase& db, const TDBProgressCallback& progressCallback);

// The schema version of the admin table; exactly one version row must exist.
int GetTableVersion(TSqliteDatabase& db);

} // namespace Orvel
