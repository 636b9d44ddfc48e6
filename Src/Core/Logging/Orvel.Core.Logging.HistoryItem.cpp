/*
 * Reads one build's history row and answers queries about its logged actions and messages straight
 * from SQLite. The row is held as a copy in FRow, while actions and messages are fetched again on
 * each call. Action queries share one column list and end in GetLogActions, which turns the rows
 * into items. The database is held weakly, so a query needs the log to be still open. Exports hand
 * the row and the database to a TKWLogExporter made for that one run.
 */
#include "Core/Logging/Orvel.Core.Logging.HistoryItem.h"

#include "Core/Logging/Orvel.Core.Logging.Export.h"
#include "Core/Logging/Orvel.Core.Logging.SqliteDB.h"
#include "Core/Logging/Orvel.Core.Logging.Utils.h"

namespace Orvel {

TKWLogItem::~TKWLogItem() = default;
TKWLogItemCollection::~TKWLogItemCollection() = default;
TKWLogMessageItem::~TKWLogMessageItem() = default;
TKWLogMessagesCollection::~TKWLogMessagesCollection() = default;
TKWBuildHistoryItem::~TKWBuildHistoryItem() = default;

// An index outside 0 to GetCount() - 1 gives null rather than an exception.
std::shared_ptr<IKWLogItem> TKWLogItemCollection::GetLogItem(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return FItems[static_cast<size_t>(index)];
}

std::shared_ptr<IKWLogMessageItem> TKWLogMessagesCollection::GetLogMessageItem(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return FItems[static_cast<size_t>(index)];
}

// ReadBuildHistoryRow reads these columns by position, so a change of order or a new column has to
// be made in both places.
const char* BuildHistoryColumns() {
  return "BuildID, LogID, StartTime, EndTime, Result, BuildTitle, Deleted, ErrorActions, IgnoredActions, "
         "SkippedActions, SuccessfulActions, TotalActions";
}

// Expects a statement already stepped onto a row whose select list is BuildHistoryColumns().
TBuildHistoryRow ReadBuildHistoryRow(const TSqliteStatement& st) {
  TBuildHistoryRow r;
  r.BuildID = st.Text(0);
  r.LogID = static_cast<int32_t>(st.Int(1));
  r.StartTime = st.Double(2);
  r.EndTime = st.Double(3);
  r.Result = st.Bool(4);
  r.BuildTitle = st.Text(5);
  r.Deleted = st.Bool(6);
  r.ErrorActions = static_cast<int32_t>(st.Int(7));
  r.IgnoredActions = static_cast<int32_t>(st.Int(8));
  r.SkippedActions = static_cast<int32_t>(st.Int(9));
  r.SuccessfulActions = static_cast<int32_t>(st.Int(10));
  r.TotalActions = static_cast<int32_t>(st.Int(11));
  return r;
}

TKWBuildHistoryItem::TKWBuildHistoryItem(const std::shared_ptr<TSqliteDatabase>& db, const std::string& buildID)
    : FDataBase(db) {
  auto st = db->Prepare(std::string("SELECT ") + BuildHistoryColumns() + " FROM KWBuildHistory WHERE BuildID = ?");
  st.BindAll(buildID);
  int count = 0;
  // Steps through the whole result instead of stopping at the first row, so that duplicates are
  // counted too. Zero rows or two rows both end in the exception below, which reports the count.
  while (st.Step()) {
    if (++count == 1) FRow = ReadBuildHistoryRow(st);
  }
  if (count != 1)
    throw Exception("Invalid record count loading history item. BuildID:" + buildID +
                    " RecordCount: " + std::to_string(count));
}

// Takes a row that was already read and runs no query, so unlike the other constructor it does not
// check that the build exists.
TKWBuildHistoryItem::TKWBuildHistoryItem(const std::shared_ptr<TSqliteDatabase>& db, const TBuildHistoryRow& row)
    : FDataBase(db), FRow(row) {}

TDateTime TKWBuildHistoryItem::GetRunTime() const {
  if (FRow.EndUnknown()) return 0;
  // A stored end of 0 is measured against the current time, so the result grows from call to call.
  // With a start of 100.25 and an end of 100.75 it is a constant 0.5.
  TDateTime end = FRow.EndTime == 0 ? Now() : FRow.EndTime;
  return end - FRow.StartTime;
}

// Locks the weak reference for one operation. The caller's shared pointer keeps the database alive
// while its statement runs, but the item itself does not keep the log open between calls.
std::shared_ptr<TSqliteDatabase> TKWBuildHistoryItem::Database() const {
  auto db = FDataBase.lock();
  ORVEL_ASSERT(db != nullptr, "Orvel.Core.Logging.HistoryItem: the log file of the item is closed");
  return db;
}

namespace {
// GetLogActions reads these columns by index 0 to 10, so the order must match there. The text ends
// in a space because callers append their WHERE clause directly.
const char* const kLogItemColumns =
    "SELECT LogID, ParentID, ActionID, LogType, Result, StartTime, EndTime, Instance, Status, ActionType, ItemName "
    "FROM KWLog ";
}

// Consumes a prepared and bound statement that selects kLogItemColumns. The collection is created
// on the first row, so a query without matches returns null, not an empty collection, and the
// public queries pass that null on to their callers.
std::shared_ptr<TKWLogItemCollection> TKWBuildHistoryItem::GetLogActions(TSqliteStatement& st) const {
  std::shared_ptr<TKWLogItemCollection> result;
  while (st.Step()) {
    if (!result) result = std::make_shared<TKWLogItemCollection>();
    auto item = std::make_shared<TKWLogItem>();
    item->FLogID = static_cast<int32_t>(st.Int(0));
    item->FParentLogID = static_cast<int32_t>(st.Int(1));
    item->FActionID = st.Text(2);
    item->FLogItemType = st.Int(3) == 2 ? liActionList : liAction;
    item->FResult = st.Bool(4);
    item->FStartTime = st.Double(5);
    item->FEndTime = st.Double(6);
    item->FInstance = static_cast<int32_t>(st.Int(7));
    int64_t status = st.Int(8);
    // A status outside the enum's range is read as bsReady, so the cast never yields a value past
    // bsCompletedSkipped.
    item->FStatus = status >= 0 && status <= bsCompletedSkipped ? static_cast<TKWActionStatus>(status) : bsReady;
    item->FActionType = st.Text(9);
    item->FLogTitle = st.Text(10);
    // Both flags are fixed values, not looked up: having messages or children has to be found out
    // with GetMessagesForLogItem or GetLogItems.
    item->FHasMessages = true;
    item->FHasChildActions = false;
    result->Add(std::move(item));
  }
  return result;
}

std::shared_ptr<IKWLogItemCollection> TKWBuildHistoryItem::GetLogItems(int32_t ParentLogID, bool IncludeHidden) {
  ORVEL_ASSERT(ParentLogID > 0, "Orvel.Core.Logging.HistoryItem: the parent log ID must be greater than 0");
  std::string sql = std::string(kLogItemColumns) + "WHERE ParentID = ? AND BuildID = ? AND LogType <> 1";
  // Hidden rows still appear when their status is 6 or 7. NULL needs its own test because in SQL a
  // comparison of NULL with 0 is not true, which would drop those rows.
  if (!IncludeHidden) sql += " AND ((Hidden = 0) OR (Hidden IS NULL) OR (Status = 7) OR (Status = 6))";
  sql += " ORDER BY LogID";
  auto db = Database();
  auto st = db->Prepare(sql);
  st.BindAll(ParentLogID, FRow.BuildID);
  return GetLogActions(st);
}

// Searches by LogID alone, without the BuildID condition that GetLogItems uses, and gives null
// when the ID is not found.
std::shared_ptr<IKWLogItem> TKWBuildHistoryItem::GetLogItem(int32_t ALogID) {
  auto db = Database();
  auto st = db->Prepare(std::string(kLogItemColumns) + "WHERE LogID = ?");
  st.BindAll(ALogID);
  auto items = GetLogActions(st);
  if (!items || items->GetCount() != 1) return nullptr;
  return items->GetLogItem(0);
}

// Splits each stored message into one item per line, and every line carries its message's tag.
// Without messages the result is an empty collection, never null, unlike the action queries.
std::shared_ptr<IKWLogMessagesCollection> TKWBuildHistoryItem::GetMessagesForLogItem(int32_t LogID) {
  auto db = Database();
  auto st = db->Prepare("SELECT Message, Tag FROM KWMessages WHERE ParentID = ? ORDER BY MessageID");
  st.BindAll(LogID);
  auto result = std::make_shared<TKWLogMessagesCollection>();
  while (st.Step()) {
    std::string text = st.Text(0);
    int64_t tagValue = st.Int(1);
    // A tag outside the enum is shown as Information instead of being cast to an undefined value.
    auto tag = tagValue >= 0 && tagValue <= static_cast<int64_t>(TStatusTag::Debug) ? static_cast<TStatusTag>(tagValue)
                                                                                   : TStatusTag::Information;
    // One item per line; CR, LF and CR LF each end a line.
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
      char c = text[i];
      if (c == '\r' || c == '\n') {
        result->Add(std::make_shared<TKWLogMessageItem>(line, tag));
        line.clear();
        // Skips the LF of a CR LF pair, which would otherwise end a second, empty line.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      } else {
        line += c;
      }
    }
    // Adds what follows the last line break, even if empty: "a", CR LF, "b" gives the two items
    // "a" and "b", while an empty message still gives one empty item.
    result->Add(std::make_shared<TKWLogMessageItem>(line, tag));
  }
  return result;
}

std::shared_ptr<IKWLogItemCollection> TKWBuildHistoryItem::GetActionsInError(int ALimit) {
  std::string sql = std::string(kLogItemColumns) +
                    "WHERE BuildID = ? AND Result = 0 AND LogType > 2 AND Status <> 4 AND Status <> 9 ORDER BY LogID";
  // A limit of 1 picks the error with the highest LogID, but a larger one counts from the lowest:
  // with errors at 5, 8 and 12, a limit of 1 gives 12 and a limit of 2 gives 5 and 8. Zero or a
  // negative limit returns all of them.
  if (ALimit == 1) sql += " DESC LIMIT 1";
  else if (ALimit > 1) sql += " ASC LIMIT " + std::to_string(ALimit);
  else sql += " ASC";
  auto db = Database();
  auto st = db->Prepare(sql);
  st.BindAll(FRow.BuildID);
  return GetLogActions(st);
}

std::shared_ptr<IKWLogItemCollection> TKWBuildHistoryItem::GetIgnoredActionsInError() {
  auto db = Database();
  auto st = db->Prepare(std::string(kLogItemColumns) + "WHERE BuildID = ? AND Status = 7 AND LogType > 2 ORDER BY LogID ASC");
  st.BindAll(FRow.BuildID);
  return GetLogActions(st);
}

std::shared_ptr<IKWLogItemCollection> TKWBuildHistoryItem::GetLogsForAction(const std::string& actionID) {
  auto db = Database();
  auto st = db->Prepare(std::string(kLogItemColumns) + "WHERE BuildID = ? AND LogType > 2 AND ActionID = ? ORDER BY LogID ASC");
  st.BindAll(FRow.BuildID, actionID);
  return GetLogActions(st);
}

// Searches item names after "action:", message texts after "message:", and both when neither
// prefix is present. Message searches first collect LogIDs and then load those rows, as the join
// does not select the columns GetLogActions needs.
std::shared_ptr<IKWLogItemCollection> TKWBuildHistoryItem::FindActionsWithDescription(const std::string& searchText) {
  // Folds only the ASCII capitals of the search text, so the prefix passed in must be lower case;
  // "Action:" and "ACTION:" both match "action:".
  auto startsWith = [&](const char* prefix) {
    size_t n = std::char_traits<char>::length(prefix);
    if (searchText.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
      char c = searchText[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != prefix[i]) return false;
    }
    return true;
  };
  const std::string esc(1, kLikeEscape);
  const std::string like = "LIKE ? ESCAPE '" + esc + "'";
  // Escapes the user's text before adding the outer percent signs, so that only those two act as
  // wildcards. The escape character must be the one named in the ESCAPE clause above.
  auto pattern = [&](const std::string& text) {
    std::string p(1, '%');
    return p.append(EscapeLikeText(text)).append(1, '%');
  };
  auto db = Database();
  if (startsWith("action:")) {
    auto st = db->Prepare(std::string(kLogItemColumns) + "WHERE BuildID = ? AND LogType > 2 AND ItemName " + like +
                          " ORDER BY LogID");
    // The 7 is the length of "action:", as the 8 further down is that of "message:". "action:copy"
    // therefore searches for names containing "copy"; a space after the colon would be part of the
    // search.
    st.BindAll(FRow.BuildID, pattern(searchText.substr(7)));
    return GetLogActions(st);
  }
  std::string ids;
  auto addIDs = [&](TSqliteStatement& st) {
    while (st.Step()) {
      if (!ids.empty()) ids += ',';
      ids += std::to_string(st.Int(0));
    }
  };
  const std::string inMessages = "SELECT DISTINCT L.LogID FROM KWMessages m, KWLog L WHERE m.ParentID = L.LogID AND "
                                 "L.BuildID = ? AND m.Message " + like;
  if (startsWith("message:")) {
    auto st = db->Prepare(inMessages);
    st.BindAll(FRow.BuildID, pattern(searchText.substr(8)));
    addIDs(st);
  } else {
    // UNION drops duplicates, so an action that matches by both its name and a message is listed
    // once. Each half has its own build and pattern placeholders, hence the four values bound
    // below.
    auto st = db->Prepare(inMessages + " UNION SELECT LogID FROM KWLog WHERE BuildID = ? AND LogType > 2 AND ItemName " + like);
    st.BindAll(FRow.BuildID, pattern(searchText), FRow.BuildID, pattern(searchText));
    addIDs(st);
  }
  // Returns null as GetLogActions does for no rows, and avoids building an empty IN list.
  if (ids.empty()) return nullptr;
  // The list holds only integers the database gave back.
  auto st = db->Prepare(std::string(kLogItemColumns) + "WHERE LogID IN (" + ids + ") ORDER BY LogID");
  return GetLogActions(st);
}

namespace {
// XML and text go to the exporter; HTML is made from the XML one level up.
bool RunExport(const std::shared_ptr<TSqliteDatabase>& db, const TBuildHistoryRow& row, TExportFormat format,
               const std::string& logTitle, const std::string& projectFileName, const std::string& actionID,
               const std::string& targetID, bool recurse, std::string& outputFileName, TKWLogExportOptions options) {
  // The exporter lives for this call only. The name is passed by reference because the XML export
  // may fill in an empty one; the text export takes it as const and leaves it unchanged.
  TKWLogExporter exporter(db, row);
  switch (format) {
    case efXML:
      return exporter.DoXMLExport(logTitle, projectFileName, actionID, targetID, recurse, outputFileName, options);
    case efText:
      return exporter.DoTextExport(logTitle, projectFileName, actionID, targetID, recurse, outputFileName, options);
    case efHTML: throw EArgumentOutOfRangeException("HTML not supported at this level!");
    default: throw EArgumentOutOfRangeException("Unexpected export format at this level!");
  }
}
} // namespace

bool TKWBuildHistoryItem::ExportBuildLog(TExportFormat exportFormat, const std::string& logTitle,
                                         const std::string& projectFileName, std::string& outputFileName,
                                         TKWLogExportOptions options) {
  // Empty action and target IDs select the whole build, always with its nested rows.
  return RunExport(Database(), FRow, exportFormat, logTitle, projectFileName, "", "", true, outputFileName, options);
}

bool TKWBuildHistoryItem::ExportBuildLogTarget(TExportFormat exportFormat, const std::string& logTitle,
                                               const std::string& projectFileName, const std::string& targetName,
                                               std::string& outputFileName, TKWLogExportOptions options) {
  return RunExport(Database(), FRow, exportFormat, logTitle, projectFileName, "", targetName, true, outputFileName,
                   options);
}

// The only export here that leaves recursion to the caller; the whole-build and target exports
// always pass true.
bool TKWBuildHistoryItem::ExportBuildLogAction(TExportFormat exportFormat, const std::string& logTitle,
                                               const std::string& projectFileName, const std::string& actionID,
                                               bool recurse, std::string& outputFileName, TKWLogExportOptions options) {
  return RunExport(Database(), FRow, exportFormat, logTitle, projectFileName, actionID, "", recurse, outputFileName,
                   options);
}

} // namespace Orvel
