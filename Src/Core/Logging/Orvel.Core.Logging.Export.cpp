/*
 * Exports the log of one build, or of one action or target in it, from the KWLog and KWMessages
 * tables to an XML or text file. An export opens a buffered writer in Replace mode, picks the rows
 * to start from, then walks the rows below them depth first by ParentID, writing each row and its
 * messages as they are read. The new file takes the old one's place when the writer is closed at
 * the very end; an exception before that drops the writer and leaves the old file. The writer and
 * the prepared statements, one per depth of the walk, belong to the exporter, so one exporter can
 * run only one export at a time.
 */
#include "Core/Logging/Orvel.Core.Logging.Export.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <thread>

#include "Core/Logging/Orvel.Core.Logging.SqliteDB.h"
#include "Core/Utils/Orvel.Core.Platform.Xml.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Utils.Files.h"
#include "Core/Utils/Orvel.Core.Utils.System.h"
#include "Core/Utils/Orvel.Core.Utils.XML.h"

namespace Orvel {

IBufferedTextFileBuilder::~IBufferedTextFileBuilder() = default;

namespace {

// Lines end in CR LF whatever the platform, in text and XML output alike.
const char* const kCRLF = "\r\n";

// Collects text in FBuffer and writes it to the descriptor when the buffer is full, on Flush,
// before a seek and on Close. FHandle is -1 once closed: writing and positioning then raise, while
// Flush and Close do nothing and GetFileSize still answers.
class TBufferedTextFileBuilder : public virtual IBufferedTextFileBuilder {
public:
  TBufferedTextFileBuilder(const std::string& fileName, TBufferedFileMode mode, int bufferSize, bool deleteOnClose,
                           const std::string& encoding)
      : FFileName(fileName), FDeleteOnClose(deleteOnClose), FEncoding(encoding),
        FBufferSize(bufferSize > 0 ? static_cast<size_t>(bufferSize) : 4096) {
    if (mode == TBufferedFileMode::Replace) {
      FReplacement = std::make_unique<TFileReplacement>(fileName);
      if (int err = FReplacement->Open()) RaiseLastOSError(err);
      // The descriptor is borrowed: the replacement owns it, so this class sets FHandle to -1 for
      // it and never closes it itself.
      FHandle = FReplacement->Descriptor();
    } else {
      // A mode that is neither Replace nor Create needs an existing file, keeps its content and
      // starts writing over it at offset 0; SetPosition moves elsewhere.
      int flags = O_WRONLY | O_CLOEXEC | (mode == TBufferedFileMode::Create ? O_CREAT | O_TRUNC : 0);
      FHandle = ::open(fileName.c_str(), flags, 0644);
      if (FHandle < 0) RaiseLastOSError(errno);
    }
    FBuffer.reserve(FBufferSize);
    // Encoding an empty text with the last argument true yields just what the encoding puts at the
    // start of a file. Its length is kept because those bytes count in GetPosition but must not
    // make IsEmpty false.
    std::string preamble;
    if (!FEncoding.empty()) preamble = XMLEncodeText("", FEncoding, true);
    FPreambleLength = static_cast<int64_t>(preamble.size());
    Append(preamble);
  }

  ~TBufferedTextFileBuilder() override {
    // An uncommitted replacement takes its temporary (and descriptor) with it.
    if (FReplacement) FHandle = -1;
    // Reached with an open handle only for a plain file that nobody closed. Text buffered for an
    // uncommitted replacement is dropped, not flushed.
    if (FHandle >= 0) {
      try {
        Flush();
      } catch (...) {
        // A destructor cannot report; Close is the place to see write failures.
      }
      ::close(FHandle);
      FHandle = -1;
    }
    if (FDeleteOnClose) {
      // Give a reader that has just been handed the file a moment to let it go.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      ::unlink(FFileName.c_str());
    }
  }

  // Text comes in as UTF-8 and passes through unchanged for that encoding or for none; for another
  // encoding each piece is converted by itself, without the preamble.
  void Write(const std::string& text) override {
    CheckOpen();
    if (FEncoding.empty() || FEncoding == "UTF-8" || FEncoding == "utf-8") Append(text);
    else Append(XMLEncodeText(text, FEncoding, false));
  }
  void WriteLine(const std::string& text) override { Write(text + kCRLF); }
  void WriteChar(char c) override { Write(std::string(1, c)); }
  bool IsEmpty() override { return GetPosition() == FPreambleLength; }
  std::string GetFileName() const override { return FFileName; }
  // After a SetPosition backwards the file is longer than the position, hence the larger of the
  // two. With 1000 bytes on disk, position 200 and 50 bytes buffered it returns 1000, not 250.
  // Once closed, it returns the length noted by the last Flush.
  int64_t GetFileSize() override {
    if (FHandle < 0) return FSize;
    return std::max(FFilePos + static_cast<int64_t>(FBuffer.size()), FileLength());
  }
  int64_t GetPosition() override {
    CheckOpen();
    return FFilePos + static_cast<int64_t>(FBuffer.size());
  }
  // The buffered bytes belong at the old position, so they are written before the seek; FFilePos
  // must follow the descriptor, as positions are computed from it.
  void SetPosition(int64_t position) override {
    CheckOpen();
    FlushBuffer();
    if (::lseek(FHandle, position, SEEK_SET) < 0) RaiseLastOSError(errno);
    FFilePos = position;
  }
  // Hands the buffer to the system and notes the length, which Close relies on for GetFileSize
  // afterwards. It does not sync the file to disk.
  void Flush() override {
    if (FHandle < 0) return;
    FlushBuffer();
    FSize = FileLength();
  }
  // The only place where a replacement takes over the target's name, and where late write errors
  // reach the caller. A second call does nothing.
  void Close() override {
    if (FHandle < 0) return;
    if (FReplacement) {
      Flush();
      // Cleared before the commit, so the object counts as closed even when the commit raises.
      FHandle = -1;
      if (int err = FReplacement->Commit(TFileReplacement::UnderUmask(0644))) RaiseLastOSError(err);
      return;
    }
    Flush();
    int rc = ::close(FHandle);
    // Cleared before the error is raised, or the destructor would close the same descriptor number
    // again.
    FHandle = -1;
    if (rc != 0) RaiseLastOSError(errno);
  }

private:
  void CheckOpen() const {
    if (FHandle < 0) throw Exception("File is Closed!");
  }
  int64_t FileLength() const {
    struct stat st {};
    return ::fstat(FHandle, &st) == 0 ? static_cast<int64_t>(st.st_size) : FSize;
  }
  // Flushes first when the new bytes would not fit, so the order of the output is kept; a piece as
  // large as the whole buffer then goes straight to the file. With a buffer of 4096 and 4000 bytes
  // held, 200 more bytes write the 4000 and leave 200 held.
  void Append(const std::string& bytes) {
    if (FBuffer.size() + bytes.size() > FBufferSize) FlushBuffer();
    if (bytes.size() >= FBufferSize) WriteAll(bytes.data(), bytes.size());
    else FBuffer += bytes;
  }
  void FlushBuffer() {
    if (FBuffer.empty()) return;
    WriteAll(FBuffer.data(), FBuffer.size());
    FBuffer.clear();
  }
  // A write may take only part of the data or be interrupted by a signal, so it loops until all is
  // written. FFilePos moves with each part and stays right even if a later part raises.
  void WriteAll(const char* data, size_t size) {
    while (size > 0) {
      ssize_t n = ::write(FHandle, data, size);
      if (n < 0) {
        if (errno == EINTR) continue;
        RaiseLastOSError(errno);
      }
      data += n;
      size -= static_cast<size_t>(n);
      FFilePos += n;
    }
  }

  std::unique_ptr<TFileReplacement> FReplacement;
  std::string FFileName;
  bool FDeleteOnClose;
  std::string FEncoding;
  size_t FBufferSize;
  int FHandle = -1;
  std::string FBuffer;
  // Offset of the descriptor in the file; bytes still in FBuffer are not counted.
  int64_t FFilePos = 0;
  // File length at the last Flush, used once the handle is closed or when fstat fails.
  int64_t FSize = 0;
  int64_t FPreambleLength = 0;
};

// Adds the value as it stands and ends with a space, so attributes can be chained. Values that may
// hold markup characters go through AttrEscaped.
std::string Attr(const char* name, const std::string& value) { return std::string(name) + "=\"" + value + "\" "; }
std::string AttrEscaped(const char* name, const std::string& value) { return Attr(name, EscapeForXML(value, true)); }
std::string Bool01(bool b) { return b ? "1" : "0"; }

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Hours (all of them, so a build over a day keeps its length), minutes and seconds of a span.
void SplitSpan(TDateTime span, int64_t& h, int64_t& m, int64_t& s) {
  // A TDateTime counts days, hence 86400 seconds to one. Rounding keeps a fraction just below a
  // whole second from losing that second. 3725 seconds give h = 1, m = 62 % 60 = 2 and s = 5.
  int64_t total = static_cast<int64_t>(std::llround(std::fabs(span) * 86400.0));
  h = total / 3600;
  m = (total / 60) % 60;
  s = total % 60;
}

// Pads to at least two digits and never cuts: 7 becomes 07, 123 stays 123.
std::string TwoDigits(int64_t v) {
  std::string t = std::to_string(v);
  return t.size() < 2 ? "0" + t : t;
}

constexpr int kExportBufferSize = 131072;

} // namespace

std::shared_ptr<IBufferedTextFileBuilder> CreateBufferedTextFileBuilder(const std::string& AFileName,
                                                                        TBufferedFileMode AMode, int ABufferSize,
                                                                        bool ADeleteOnClose,
                                                                        const std::string& AEncoding) {
  return std::make_shared<TBufferedTextFileBuilder>(AFileName, AMode, ABufferSize, ADeleteOnClose, AEncoding);
}

// Statuses 4 and 9 read the same, and a status without a case of its own reads as Completed.
// ExportRange treats 6 and 7, the two error texts here, as failed.
std::string LogActionStatusText(int status) {
  switch (status) {
    case 3: return "Running";
    case 4:
    case 9: return "Skipped";
    case 6: return "Error";
    case 7: return "Error Ignored";
    default: return "Completed";
  }
}

std::string LogMessageTagText(int tag) {
  switch (tag) {
    case 0: return "Information";
    case 1: return "Success";
    case 2: return "Warning";
    case 3: return "Error";
    case 4: return "Debug";
    default: return "Unknown";
  }
}

// Also used for spans: the last six digits are then the hours, minutes and seconds, and the first
// eight are TDateTime's day zero moved on by the whole days of the span.
std::string LogXMLTime(TDateTime value) { return FormatDateTime("yyyymmddhhnnss", value); }

// One KWLog row. LogType 2 is written as a target (an action list), 3 as an action; only type 3
// gets its messages exported.
struct TKWLogExporter::TRow {
  int32_t LogID = 0;
  int LogType = 0;
  std::string ActionID, OriginalActionID;
  int32_t Instance = 0;
  TDateTime StartTime = 0, EndTime = 0;
  bool Result = false;
  std::string ItemName, ActionName, ActionType;
  int Status = 0;
  bool Hidden = false;
  bool HasChildErrors = false;
};

namespace {

// ReadRow takes the columns by number, so a change of their order here must be made there too. The
// callers append their WHERE clause, which needs the trailing space.
const char* const kRowColumns =
    "SELECT LogID, LogType, ActionID, OriginalActionID, Instance, StartTime, EndTime, Result, ItemName, ActionName, "
    "ActionType, Status, Hidden, HasChildErrors FROM KWLog ";

} // namespace

// Sets every field, so ExportRange can reuse one TRow for a whole range without values left from
// the row before.
void TKWLogExporter::ReadRow(const TSqliteStatement& st, TRow& r) {
  r.LogID = static_cast<int32_t>(st.Int(0));
  r.LogType = static_cast<int>(st.Int(1));
  r.ActionID = st.Text(2);
  r.OriginalActionID = st.Text(3);
  r.Instance = static_cast<int32_t>(st.Int(4));
  r.StartTime = st.Double(5);
  r.EndTime = st.Double(6);
  r.Result = st.Bool(7);
  r.ItemName = st.Text(8);
  r.ActionName = st.Text(9);
  r.ActionType = st.Text(10);
  r.Status = static_cast<int>(st.Int(11));
  r.Hidden = st.Bool(12);
  r.HasChildErrors = st.Bool(13);
}

namespace {

// A row that has not ended yet runs until now.
TDateTime EndOr(TDateTime end) { return end == 0 ? Now() : end; }

} // namespace

TKWLogExporter::TKWLogExporter(std::shared_ptr<TSqliteDatabase> db, const TBuildHistoryRow& build)
    : FDb(std::move(db)), FBuild(build) {}

// Facts given here before an export are used as they are; otherwise the first XML export with a
// root looks them up and keeps them for later ones.
void TKWLogExporter::SetHostFacts(std::string computerName, std::string ipAddress) {
  FComputerName = std::move(computerName);
  FIPAddress = std::move(ipAddress);
  FHostFactsSet = true;
}

// Returns the statement of this depth, bound to the children of `parent`. Each depth has its own
// because the walk is still stepping the parent's range while it reads the children. Depths must
// be reached one after another from 0, since only the slot asked for is filled.
TSqliteStatement& TKWLogExporter::ChildrenAt(size_t depth, int32_t parent) {
  if (depth >= FLevels.size()) {
    // The vector may move its entries here while outer ranges still hold references to their
    // statements; those stay valid because the entries are pointers.
    FLevels.resize(depth + 1);
    FLevels[depth] = std::make_unique<TSqliteStatement>(
        FDb->Prepare(std::string(kRowColumns) + "WHERE ParentID = ? ORDER BY LogID"));
  }
  TSqliteStatement& st = *FLevels[depth];
  // SQLite refuses to bind a statement that has been stepped and not reset.
  st.Reset();
  st.BindAll(parent);
  return st;
}

// Finds the rows the export begins at. A target wins over an action when both are given, and with
// neither it is the build's own row. An ID that is not found gives no points, and so an export
// without rows. Except for an action, the walk begins with the children of each point.
std::vector<int32_t> TKWLogExporter::StartPoints(const std::string& actionID, const std::string& targetID, bool xml,
                                                 bool& isAction) {
  isAction = false;
  std::vector<int32_t> points;
  auto collect = [&](const char* sql, const std::string& id) {
    auto st = FDb->Prepare(sql);
    st.BindAll(FBuild.BuildID, id);
    while (st.Step()) {
      auto v = static_cast<int32_t>(st.Int(0));
      // A list that ran twice under one parent must not write that parent's rows twice.
      if (std::find(points.begin(), points.end(), v) == points.end()) points.push_back(v);
    }
  };
  if (!targetID.empty()) {
    // XML starts from the list's parent, so that the actionlist element itself is written, along
    // with whatever else hangs under that parent. Text starts from the list's own row and writes
    // only what is below it.
    collect(xml ? "SELECT ParentID FROM KWLog WHERE BuildID = ? AND ActionID = ? AND LogType = 2 ORDER BY LogID"
                : "SELECT LogID FROM KWLog WHERE BuildID = ? AND ActionID = ? AND LogType = 2 ORDER BY LogID",
            targetID);
  } else if (!actionID.empty()) {
    collect("SELECT LogID FROM KWLog WHERE BuildID = ? AND ActionID = ? AND LogType = 3 ORDER BY LogID", actionID);
    isAction = true;
  } else {
    points.push_back(FBuild.LogID);
  }
  return points;
}

void TKWLogExporter::PrepareOutput(const std::string& fileName) {
  // The export replaces an existing file only once it is complete: one that fails part way (a
  // full disk) leaves the old file, and no half of the new one.
  struct stat st {};
  // A directory under that name is refused at once, before the log is read.
  if (::stat(fileName.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    throw Exception("Unable to delete existing build history file: " + fileName);
  FWriter = CreateBufferedTextFileBuilder(fileName, TBufferedFileMode::Replace, kExportBufferSize, false, "UTF-8");
}

bool TKWLogExporter::DoXMLExport(const std::string& logTitle, const std::string& projectFileName,
                                 const std::string& actionID, const std::string& targetID, bool recurse,
                                 std::string& outputFileName, TKWLogExportOptions options) {
  // The caller gets the generated name back through this parameter.
  if (outputFileName.empty()) outputFileName = TFileInfo::GetTemporaryFileName("KW");
  PrepareOutput(outputFileName);
  // Drops the writer on every way out. After Close nothing is left to do; after an exception the
  // uncommitted temporary goes with it.
  struct TRelease {
    TKWLogExporter* E;
    ~TRelease() { E->FWriter.reset(); }
  } release{this};

  bool withRoot = options.Contains(eoIncludeXMLRoot);
  if (withRoot) {
    if (!FHostFactsSet) SetHostFacts(TSystemUtils::GetComputerName(), TSystemUtils::GetIPAddress());
    std::string times;
    if (FBuild.EndUnknown()) {
      // A build that never finished has no end to write.
      times = Attr("elapsedtime", "unknown");
    } else {
      // A build that is still running has 0 as its end, so its times are taken up to now.
      TDateTime end = EndOr(FBuild.EndTime);
      TDateTime elapsed = end - FBuild.StartTime;
      int64_t h, m, s;
      SplitSpan(elapsed, h, m, s);
      // A build of 3725 seconds gets the elapsed time 01h02m05s.
      times = Attr("endtime", LogXMLTime(end)) + Attr("runtime", LogXMLTime(elapsed)) +
              Attr("elapsedtime", TwoDigits(h) + "h" + TwoDigits(m) + "m" + TwoDigits(s) + "s");
    }
    std::string title = logTitle.empty() ? FBuild.BuildTitle : logTitle;
    FWriter->WriteLine("<?xml version = \"1.0\" encoding=\"UTF-8\"?>");
    FWriter->WriteLine("<kw6log " + AttrEscaped("computerName", FComputerName) + AttrEscaped("ipAddress", FIPAddress) +
                       Attr("datetime", LogXMLTime(DateOf(FBuild.StartTime))) +
                       Attr("starttime", LogXMLTime(FBuild.StartTime)) + times + Attr("result", Bool01(FBuild.Result)) +
                       AttrEscaped("filename", projectFileName) + "projectname=\"" + EscapeForXML(title, true) + "\">");
  }
  bool isAction = false;
  auto points = StartPoints(actionID, targetID, true, isAction);
  ExportPoints(true, points, options, isAction, recurse);
  if (withRoot) FWriter->WriteLine("</kw6log>");
  // Commits the file, so true is returned only for a complete export; failures are raised rather
  // than returned as false.
  FWriter->Close();
  return true;
}

// Differs from the XML export in that the title is not used and an output name must be given, as
// none is generated.
bool TKWLogExporter::DoTextExport(const std::string& logTitle, const std::string& projectFileName,
                                  const std::string& actionID, const std::string& targetID, bool recurse,
                                  const std::string& outputFileName, TKWLogExportOptions options) {
  (void)logTitle;
  PrepareOutput(outputFileName);
  struct TRelease {
    TKWLogExporter* E;
    ~TRelease() { E->FWriter.reset(); }
  } release{this};

  bool withRoot = options.Contains(eoIncludeXMLRoot);
  if (withRoot) {
    FWriter->WriteLine("Kilnworth Project : " + projectFileName);
    FWriter->WriteLine("Start Time : " + DateToStr(FBuild.StartTime) + " " + FormatDateTime("t", FBuild.StartTime));
  }
  bool isAction = false;
  auto points = StartPoints(actionID, targetID, false, isAction);
  ExportPoints(false, points, options, isAction, recurse);
  if (withRoot) {
    FWriter->WriteLine("");
    if (FBuild.EndUnknown()) {
      FWriter->WriteLine("End Time : unknown, the build did not finish (terminated, failed).");
    } else {
      int64_t h, m, s;
      // 3725 seconds are written as 1 hrs, 2 min, 5 sec.
      SplitSpan(EndOr(FBuild.EndTime) - FBuild.StartTime, h, m, s);
      FWriter->WriteLine(Format("Elapsed Time : %d hrs, %d min, %d sec.", {h, m, s}));
    }
  }
  FWriter->Close();
  return true;
}

void TKWLogExporter::ExportPoints(bool xml, const std::vector<int32_t>& points, TKWLogExportOptions options,
                                  bool isAction, bool recurse) {
  for (int32_t point : points) {
    if (isAction) {
      // An action export starts at the action's own row.
      auto st = FDb->Prepare(std::string(kRowColumns) + "WHERE LogID = ?");
      st.BindAll(point);
      // Depth 0 is still free, because this statement is not one of the shared ones.
      ExportRange(xml, st, 0, 0, options, recurse);
    } else {
      // The range itself uses the statement of depth 0, so its children must start at depth 1;
      // passing 0 would reset the statement being stepped.
      ExportRange(xml, ChildrenAt(0, point), 0, 1, options, recurse);
    }
  }
}

// Steps through the rows of `st`, writes those the options let through and calls itself for the
// children. `depth` is the statement slot the children use, `level` the indentation, which grows
// by 2 with each generation.
void TKWLogExporter::ExportRange(bool xml, TSqliteStatement& st, int level, size_t depth, TKWLogExportOptions options,
                                 bool recurse) {
  const bool errorsOnly = options.Contains(eoErrorActionsOnly);
  const bool includeHidden = options.Contains(eoIncludeHiddedActions);
  const bool includeOutput = options.Contains(eoIncludeActionOutput);
  TRow row;
  bool first = true;
  // The first row of a range decides for the hidden rows of the whole range.
  bool childErrors = false;
  while (st.Step()) {
    ReadRow(st, row);
    if (first) childErrors = row.HasChildErrors;
    first = false;
    bool hasText = true;
    if (row.LogType == 2) {
      // Without recursion, targets are left out altogether, and actions are written without their
      // children.
      if (!recurse) continue;
    } else {
      // A failed row is written even when it is hidden or when only errors are wanted.
      bool failed = row.Status == 6 || row.Status == 7;
      bool leftOut = (row.Hidden && !includeHidden && !failed && !childErrors) || (errorsOnly && !failed);
      // With errors only, a row left out still leads to its children.
      if (leftOut && !errorsOnly) continue;
      // Reached for a row left out only when errors alone are wanted: its tags and messages are
      // dropped, while its children keep their deeper indentation.
      hasText = !leftOut;
    }
    if (hasText) {
      if (xml) WriteXMLElement(row, level, options);
      else WriteTextElement(row, level);
      if (includeOutput && row.LogType == 3) {
        if (xml) MessagesXML(row.LogID, level);
        else MessagesText(row.LogID, level);
      }
    }
    // `row` belongs to this call, so it still describes the parent when the closing tag is chosen
    // after the children return.
    if (recurse) ExportRange(xml, ChildrenAt(depth, row.LogID), level + 2, depth + 1, options, recurse);
    if (hasText && xml)
      FWriter->WriteLine(std::string(static_cast<size_t>(level + 2), ' ') +
                         (row.LogType == 3 ? "</action>" : "</actionlist>"));
  }
}

void TKWLogExporter::WriteXMLElement(const TRow& row, int level, TKWLogExportOptions options) {
  TDateTime end = EndOr(row.EndTime);
  std::string s(static_cast<size_t>(level + 2), ' ');
  // The instance number is appended to the action ID, since the same action can run several times:
  // ID A, instance 3 gives A3.
  std::string instance = row.ActionID + std::to_string(row.Instance);
  if (row.LogType == 2) {
    s += "<actionlist " + AttrEscaped("name", row.ItemName) + Attr("datetime", LogXMLTime(DateOf(row.StartTime))) +
         Attr("starttime", LogXMLTime(row.StartTime)) + Attr("endtime", LogXMLTime(end)) +
         Attr("runtime", LogXMLTime(end - row.StartTime)) + AttrEscaped("instanceid", instance) +
         Attr("result", Bool01(row.Result)) + Attr("childerrors", Bool01(row.HasChildErrors)) + ">";
    FWriter->WriteLine(s);
    return;
  }
  // The options decide on an action's type and on its start, end and run times; a target above has
  // all its times written regardless. A row still running gets the present time as its end.
  s += "<action " + AttrEscaped("name", row.ItemName) + AttrEscaped("actionname", row.ActionName);
  if (options.Contains(eoIncludeActionType)) s += Attr("actiontype", row.ActionType);
  s += Attr("datetime", LogXMLTime(DateOf(row.StartTime)));
  if (options.Contains(eoIncludeActionStartTime)) s += Attr("starttime", LogXMLTime(row.StartTime));
  if (options.Contains(eoIncludeActionEndTime)) s += Attr("endtime", LogXMLTime(end));
  if (options.Contains(eoIncludeActionRunTime)) s += Attr("runtime", LogXMLTime(end - row.StartTime));
  s += Attr("status", std::to_string(row.Status)) + Attr("statusText", LogActionStatusText(row.Status)) +
       AttrEscaped("actionid", row.ActionID) + AttrEscaped("originalactionid", row.OriginalActionID) +
       AttrEscaped("instanceid", instance) + Attr("result", Bool01(row.Result)) +
       Attr("childerrors", Bool01(row.HasChildErrors)) + ">";
  FWriter->WriteLine(s);
}

// The time stamp comes before the indentation, so the stamps line up at the left edge whatever the
// level.
void TKWLogExporter::WriteTextElement(const TRow& row, int level) {
  std::string s = FormatDateTime("[hh:nn:ss]", row.StartTime) + std::string(static_cast<size_t>(level + 2), ' ');
  if (row.LogType == 2) FWriter->WriteLine(s + "Target : " + row.ItemName);
  else FWriter->WriteLine(s + "Action : " + row.ItemName + " [" + LogActionStatusText(row.Status) + "]");
}

// Joins successive plain messages into one message element, a line each, and turns the group
// markers into nested messagegroup elements. At level 0 a message outside a group is indented by
// 4, a group's tags by 4 and a message inside that group by 6.
void TKWLogExporter::MessagesXML(int32_t logID, int level) {
  auto st = FDb->Cached("SELECT Message, Tag FROM KWMessages WHERE ParentID = ? ORDER BY MessageID");
  st.BindAll(logID);
  int indent = level + 2;
  bool open = false;
  int lines = 0;
  int groups = 0;
  // An end marker without a start still lowers the indentation, which can fall below 0; a negative
  // count must not reach the string's constructor.
  auto spaces = [&] { return std::string(static_cast<size_t>(std::max(indent, 0)), ' '); };
  auto closeMessage = [&] {
    if (!open) return;
    // A single line is closed where it stands. After several, the end tag gets a line of its own,
    // indented like the start tag, which is why `indent` is lowered only afterwards.
    if (lines == 1) {
      FWriter->WriteLine("]]></message>");
    } else {
      FWriter->WriteLine("]]>");
      FWriter->WriteLine(spaces() + "</message>");
    }
    open = false;
    indent -= 2;
  };
  while (st.Step()) {
    std::string text = st.Text(0);
    int tag = static_cast<int>(st.Int(1));
    if (StartsWith(text, "@STARTGROUP@")) {
      closeMessage();
      indent += 2;
      // Skips the 12 characters of the marker and the two that follow it; a shorter text gives an
      // empty title.
      std::string title = text.size() > 14 ? text.substr(14) : std::string();
      // The id is made anew here, so two exports of the same log differ in it.
      FWriter->WriteLine(spaces() + "<messagegroup title=\"" + EscapeForXML(title, true) + "\" status=\"" +
                         std::to_string(tag) + "\" statusText=\"" + LogMessageTagText(tag) + "\"  id=\"" +
                         TSystemUtils::NewGUIDString() + "\" >");
      ++groups;
    } else if (StartsWith(text, "@ENDGROUP")) {
      closeMessage();
      // An end marker that has no open group writes no tag, as a stray end tag would make the XML
      // malformed.
      if (groups > 0) {
        FWriter->WriteLine(spaces() + "</messagegroup>");
        --groups;
      }
      indent -= 2;
    } else {
      if (!open) {
        indent += 2;
        // The status comes from the first message of the run; later messages joined to it do not
        // show their own tags.
        FWriter->Write(spaces() + "<message status=\"" + std::to_string(tag) + "\" statusText=\"" +
                       LogMessageTagText(tag) + "\"  ><![CDATA[");
        open = true;
        lines = 0;
      }
      // The break goes before every message but the first, so the CDATA section neither starts nor
      // ends with an added one.
      if (lines > 0) FWriter->Write(kCRLF);
      FWriter->Write(EscapeForXML(text, false, true));
      ++lines;
    }
  }
  closeMessage();
  // Groups without an end marker, as in an action still running, are closed here from the
  // innermost outwards to keep the elements balanced.
  while (groups > 0) {
    FWriter->WriteLine(spaces() + "</messagegroup>");
    --groups;
    indent -= 2;
  }
}

void TKWLogExporter::MessagesText(int32_t logID, int level) {
  auto st = FDb->Cached("SELECT Message FROM KWMessages WHERE ParentID = ? ORDER BY MessageID");
  st.BindAll(logID);
  // The time stamp takes 10 characters and the row's indentation level + 2; another 2 set the
  // messages in below the row's text.
  const std::string prefix(static_cast<size_t>(level + 14), ' ');
  while (st.Step()) {
    std::string text = st.Text(0);
    // A group's title is written as an ordinary line. An end marker leaves only what follows its 9
    // characters, and if that is nothing the row is skipped below.
    if (StartsWith(text, "@STARTGROUP@")) text = text.size() > 14 ? text.substr(14) : std::string();
    else if (StartsWith(text, "@ENDGROUP")) text = text.substr(9);
    if (text.empty()) continue;
    // CR, LF and CR LF each end a line.
    std::string line;
    // Runs one step past the end so that a last line without a break is written too. For a, CR,
    // LF, b, LF it writes a, steps over the LF of the pair, writes b at the last LF and stops
    // there: two lines. Empty lines within the text are kept.
    for (size_t i = 0; i <= text.size(); ++i) {
      if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
        FWriter->WriteLine(prefix + line);
        line.clear();
        if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        if (i + 1 == text.size()) break; // a final line break starts no further line
      } else {
        line += text[i];
      }
    }
  }
}

} // namespace Orvel
