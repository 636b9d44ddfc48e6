#pragma once
// Files: text read with encoding detection and written in a chosen encoding, files replaced
// through a temporary beside them, file facts, unique temporary files, CRC-32, and a memory
// stream that copies another stream.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Encoding.h"
#include "Core/Utils/Orvel.Core.Rtl.Streams.h"

namespace Orvel {

// The text-file encoding that file actions publish as a property (the last name is spelled so).
enum class TEncodingType { ANSI, UTF8, UTF16, UFT16BE };
const TEncoding* EncodingOfType(TEncodingType type);

// A memory stream holding a copy of another stream's whole content; the source's position is
// put back where it was.
class TOrvelMemoryStream : public TMemoryStream {
public:
  explicit TOrvelMemoryStream(TStream& source);
  ~TOrvelMemoryStream() override;
};

class TFileInfo {
public:
  TFileInfo() = delete;
  // Last-write time as local date-time (links followed); 0 when the file cannot be read.
  static TDateTime GetFileDateTime(std::string_view fileName);
  // Last-write time in nanoseconds since the epoch (links followed), exact as the file system
  // keeps it; 0 when the file cannot be read. Compare two of these, never one with a clock.
  static int64_t GetFileStamp(std::string_view fileName);
  // What kind of file a mode of stat() names when it is no regular file: "a directory", "a FIFO",
  // "a character device", …; empty for a regular file.
  static std::string NonRegularKind(mode_t mode);
  // False when nothing matches the name (wildcards '*' and '?' allowed in the last element) or
  // the match is a folder; times are local, in the two-second file-date form.
  static bool GetFileInfo(std::string_view fileName, TDateTime& created, int64_t& size, TDateTime& modified);
  // Creates a new empty file named from the first three characters of Prefix, a hexadecimal
  // number and ".tmp", in TempPath or the temporary folder; the file stays.
  static std::string GetTemporaryFileName(std::string_view prefix, std::string_view tempPath = {});
  // Creates temp folder/Prefix+Ext exclusively, else Prefix+"1"+Ext, Prefix+"2"+Ext, …; empty
  // on a failure other than "exists".
  static std::string GetUniqueTempFile(std::string_view prefix, std::string_view ext);
  static bool IsFileSameExceptExt(std::string_view file1, std::string_view file2);
  // CRC-32 of the whole file as "$" and eight upper-case hexadecimal digits.
  static std::string GetFileCRC(std::string_view fileName);
};

// A folder of its own in the temporary folder ("<temp>/<prefix>XXXXXX", mode 0700) for the files
// of one run, removed with everything in it when the object goes.
class TTemporaryFolder {
public:
  // Raises Exception "Unable to create a temporary folder in <temp>: <reason>" when it cannot.
  explicit TTemporaryFolder(std::string_view prefix);
  ~TTemporaryFolder();
  TTemporaryFolder(const TTemporaryFolder&) = delete;
  TTemporaryFolder& operator=(const TTemporaryFolder&) = delete;
  // The folder, with its trailing "/".
  const std::string& Path() const { return FPath; }

private:
  std::string FPath;
};

class TByteInfo {
public:
  TByteInfo() = delete;
  // 0: every byte below 0x80; 1: valid UTF-8 with a multi-byte sequence; 2: not UTF-8.
  static int DetectUTF8Encoding(std::string_view bytes);
};

// Reads text files. Encoding is in and out: nullptr on entry asks for detection (byte-order
// mark, then UTF-8 detection: ASCII, UTF-8 or the ANSI code page) and hands the choice back;
// otherwise it decodes the bytes after any mark. The text comes back as UTF-8.
// A whole file's bytes in a buffer that was neither zero-filled nor copied after the read.
struct TFileBytes {
  std::unique_ptr<char[]> Data;
  size_t Size = 0;
  std::string_view View() const { return {Data.get(), Size}; }
};

// A whole file's text for a reader that searches it. 7-bit text without a mark (read as ASCII)
// stays in the bytes as read, neither decoded nor copied; other text is decoded into `Decoded`.
struct TFileText {
  TFileBytes Bytes;
  std::string Decoded;
  const TEncoding* Encoding = nullptr;
  bool HasBOM = false;
  bool InPlace = false; // the text is `Bytes`
  std::string_view Text() const { return InPlace ? Bytes.View() : std::string_view(Decoded); }
};

class TFileReader {
public:
  TFileReader() = delete;
  static constexpr TFileMode DefaultMode = fmOpenRead | fmShareDenyWrite;

  static std::string LoadFromFile(std::string_view fileName);
  static std::string LoadFromFile(std::string_view fileName, const TEncoding*& encoding);
  static std::string LoadFromFile(std::string_view fileName, TFileMode mode);
  static std::string LoadFromFile(std::string_view fileName, TFileMode mode, const TEncoding*& encoding);
  static std::string LoadFromFile(std::string_view fileName, const TEncoding*& encoding, bool& hasBOM);
  static std::string LoadFromFile(std::string_view fileName, TFileMode mode, const TEncoding*& encoding, bool& hasBOM);
  // The file's bytes as they stand, for a caller that reads them in place; a file that grows
  // while it is read is read to its end.
  static TFileBytes ReadBytes(std::string_view fileName, TFileMode mode = DefaultMode);
  // The file's text, with the encoding detected as LoadFromFile detects it.
  static TFileText ReadText(std::string_view fileName, TFileMode mode = DefaultMode);

  // From the stream's position to its end.
  static std::string LoadFromStream(TStream& stream);
  static std::string LoadFromStream(TStream& stream, const TEncoding*& encoding);
  static std::string LoadFromStream(TStream& stream, const TEncoding*& encoding, bool& hasBOM);
  static std::string Decode(std::string_view bytes, const TEncoding*& encoding, bool& hasBOM);
};

// A file replaced through a temporary beside it, ".<name>.kwtmp-XXXXXX" in the target's folder,
// that is written, flushed and renamed over the target, so the target holds the old or the new
// content and never half of one. The writer holds an flock on its temporary until the rename; a
// temporary dropped before Commit is removed. A writer killed inside that window leaves its
// temporary behind, so every replacement first removes the temporaries of its own target that no
// live writer holds (whose lock can be taken).
// Failures are errno values, which each caller raises in its own words.
class TFileReplacement {
public:
  // With `followLinks` a link is written through (the temporary goes beside the file it points
  // at); without, a link is replaced by the new file.
  explicit TFileReplacement(std::string_view fileName, bool followLinks = true);
  ~TFileReplacement();
  TFileReplacement(const TFileReplacement&) = delete;
  TFileReplacement& operator=(const TFileReplacement&) = delete;

  // Removes the stale temporaries of the target, then creates and locks this one.
  int Open();
  // ENOSPC when the file system takes nothing.
  int Write(std::string_view bytes);
  // Sets the mode (an existing target's own when `keepMode`, else `newMode`), flushes to disk and
  // renames over the target.
  int Commit(mode_t newMode, bool keepMode = true);

  // The file that is really written (the end of the link chain when links are followed).
  const std::string& Target() const { return FTarget; }
  const std::string& TemporaryName() const { return FTemp; }
  // The open temporary's descriptor (-1 before Open and after Commit); this object closes it.
  int Descriptor() const { return FFd; }

  // `mode` as a new file gets it under the process's umask.
  static mode_t UnderUmask(mode_t mode);
  // The mode of a new file under the process's umask.
  static mode_t NewFileMode() { return UnderUmask(0666); }
  // The temporaries of `target` that no live writer holds are removed; their number.
  static int RemoveStaleTemporaries(const std::string& target);
  // Runs once a temporary is complete and flushed, just before its rename (tests end a save
  // there); an empty function removes it.
  static void SetBeforeRenameHook(std::function<void(const std::string& temporary)> hook);

private:
  std::string FTarget, FTemp;
  int FFd = -1;
  bool FCommitted = false;
};

// Writes text files. Encoding nullptr means UTF-16 little-endian; the mark is written when
// WriteBOM is set and the encoding has one. In the create mode (the default) the file is
// replaced through a temporary file in the same folder and a rename, so a crash leaves the old
// file or the new one; a link is followed and the file keeps its permissions.
class TFileWriter {
public:
  TFileWriter() = delete;

  static void SaveToFile(std::string_view fileName, std::string_view text, bool writeBOM, const TEncoding* encoding = nullptr);
  static void SaveToFile(std::string_view fileName, std::string_view text, TFileMode mode, bool writeBOM,
                         const TEncoding* encoding = nullptr);
  // The body is the stream's bytes from its position to its end, unconverted; the encoding only
  // chooses the mark.
  static void SaveToFile(std::string_view fileName, TStream& stream, bool writeBOM, const TEncoding* encoding = nullptr);
  static void SaveToFile(std::string_view fileName, TStream& stream, TFileMode mode, bool writeBOM,
                         const TEncoding* encoding = nullptr);

  // Replaces the file's content with `bytes` atomically (temporary file, fsync, rename).
  static void SaveBytesToFile(std::string_view fileName, std::string_view bytes);
};

} // namespace Orvel
