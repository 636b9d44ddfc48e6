#pragma once
// The XML and text exports of one build's log, and the buffered text-file writer they write
// through. The log rows are walked depth first with one open statement per depth, each row
// written as it is read, so memory follows the nesting depth, never the size of the build.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/Logging/Orvel.Core.Logging.HistoryItem.h"
#include "Core/Logging/Orvel.Core.Logging.SqliteDB.h"
#include "Core/Orvel.Core.Types.h"

namespace Orvel {

// A text file written through a large buffer, encoded on the way out.
struct IBufferedTextFileBuilder : virtual IInterface {
  ORVEL_INTERFACE(IBufferedTextFileBuilder);
  ~IBufferedTextFileBuilder() override;
  virtual void Write(const std::string& text) = 0;
  virtual void WriteLine(const std::string& text) = 0; // text + CR LF
  virtual void WriteChar(char c) = 0;
  // Nothing written after the byte-order mark.
  virtual bool IsEmpty() = 0;
  virtual std::string GetFileName() const = 0;
  // The file's size while open, else the size at the last flush or close.
  virtual int64_t GetFileSize() = 0;
  // "File is Closed!" after Close.
  virtual int64_t GetPosition() = 0;
  virtual void SetPosition(int64_t position) = 0;
  virtual void Flush() = 0;
  virtual void Close() = 0;
};

// The file-open modes the writer knows: a new, empty file, an existing one opened for writing, or
// a replacement, written into a temporary beside the file and renamed over it by Close (a writer
// dropped before Close, or a failed write, leaves the file as it was and no temporary).
enum class TBufferedFileMode { Create, OpenWrite, Replace };

// Opens the file (EOSError when it cannot be). `encoding` is "UTF-8" (written with its byte-order
// mark), "UTF-16" (little-endian, with its mark), another iconv name, or empty for the system
// default (UTF-8 without a mark). With delete-on-close the file is removed when the writer goes.
std::shared_ptr<IBufferedTextFileBuilder> CreateBufferedTextFileBuilder(const std::string& AFileName,
                                                                        TBufferedFileMode AMode, int ABufferSize,
                                                                        bool ADeleteOnClose,
                                                                        const std::string& AEncoding = "");

// "Running", "Skipped", "Error", "Error Ignored" or "Completed" for a stored action status.
std::string LogActionStatusText(int status);
// "Information", "Success", "Warning", "Error", "Debug" or "Unknown" for a stored message tag.
std::string LogMessageTagText(int tag);
// A date-time value as the 14 digits yyyymmddhhnnss.
std::string LogXMLTime(TDateTime value);

// One export run over the rows of one build.
class TKWLogExporter {
public:
  TKWLogExporter(std::shared_ptr<TSqliteDatabase> db, const TBuildHistoryRow& build);

  // An empty target or action ID exports the whole build. The XML export replaces an empty
  // output name by a new temporary file's name.
  bool DoXMLExport(const std::string& logTitle, const std::string& projectFileName, const std::string& actionID,
                   const std::string& targetID, bool recurse, std::string& outputFileName, TKWLogExportOptions options);
  bool DoTextExport(const std::string& logTitle, const std::string& projectFileName, const std::string& actionID,
                    const std::string& targetID, bool recurse, const std::string& outputFileName,
                    TKWLogExportOptions options);

  // The value of the computer-name and address attributes (the system's by default).
  void SetHostFacts(std::string computerName, std::string ipAddress);

private:
  struct TRow;
  static void ReadRow(const TSqliteStatement& st, TRow& r);
  std::vector<int32_t> StartPoints(const std::string& actionID, const std::string& targetID, bool xml, bool& isAction);
  void PrepareOutput(const std::string& fileName);
  void ExportPoints(bool xml, const std::vector<int32_t>& points, TKWLogExportOptions options, bool isAction,
                    bool recurse);
  // Writes the rows under `point` (or the row `point` itself) and, depth first, theirs.
  void ExportRange(bool xml, TSqliteStatement& st, int level, size_t depth, TKWLogExportOptions options, bool recurse);
  // The statement reading the rows under a parent at one depth of the walk.
  TSqliteStatement& ChildrenAt(size_t depth, int32_t parent);
  void WriteXMLElement(const TRow& row, int level, TKWLogExportOptions options);
  void WriteTextElement(const TRow& row, int level);
  void MessagesXML(int32_t logID, int level);
  void MessagesText(int32_t logID, int level);

  std::shared_ptr<TSqliteDatabase> FDb;
  std::vector<std::unique_ptr<TSqliteStatement>> FLevels;
  TBuildHistoryRow FBuild;
  std::shared_ptr<IBufferedTextFileBuilder> FWriter;
  std::string FComputerName, FIPAddress;
  bool FHostFactsSet = false;
};

} // namespace Orvel
