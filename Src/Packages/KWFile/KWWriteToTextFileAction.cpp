/*
 * Writes expanded text to the start or end of a file, over its content, or into a new file.
 * Execute settles the path and content first, then picks the way of writing while holding a lock
 * on the path. Adding to a file that has content follows the encoding found in its bytes; an
 * empty, new or overwritten file uses the configured one. The helpers report trouble by throwing,
 * and Execute turns that into log messages and a false result.
 */
#include "KWWriteToTextFileAction.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Core/Utils/Orvel.Core.Rtl.Encoding.h"
#include "KWFileUtils.h"

namespace Orvel {

namespace fs = std::filesystem;

namespace KWTextFiles {

// A byte order mark decides first: FF FE 41 00 is taken as Unicode. Without a mark the bytes are
// examined for UTF-8, and any result other than 1 means ANSI.
const TEncoding* EncodingOfBytes(const std::string& bytes) {
  for (const TEncoding* e : {TEncoding::UTF8(), TEncoding::Unicode(), TEncoding::BigEndianUnicode()}) {
    // An empty mark has to be skipped, since comparing zero bytes succeeds for every file.
    const auto mark = e->GetPreamble();
    if (!mark.empty() && bytes.compare(0, mark.size(), mark) == 0) return e;
  }
  return TByteInfo::DetectUTF8Encoding(bytes) == 1 ? TEncoding::UTF8() : TEncoding::ANSI();
}

// Swaps the extension for a numbered one: "notes.txt" gives "notes.temp0", or "notes.temp1" if
// that is taken. The name stays in the same directory, so the file can be renamed to it and back.
// Using symlink_status makes a dangling link count as taken too.
std::string PrependTemporaryName(const std::string& path) {
  fs::path base(path);
  for (int i = 0;; ++i) {
    fs::path candidate = base;
    candidate.replace_extension(".temp" + std::to_string(i));
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(candidate, ec))) return candidate.string();
  }
}

} // namespace KWTextFiles

namespace {

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Exception("Could not open target file for writing : " + std::string(std::strerror(errno)));
  std::stringstream s;
  // An empty file inserts nothing and sets the fail bit of `s`, yet str() still returns the empty
  // string that the callers test for.
  s << in.rdbuf();
  return s.str();
}

void WriteAll(int fd, const std::string& bytes) {
  // One write may take fewer bytes than asked: if 4 of 10 are taken, the next call sends the other
  // 6 from offset 4. A call interrupted by a signal has written nothing and is repeated.
  for (size_t off = 0; off < bytes.size();) {
    ssize_t n = ::write(fd, bytes.data() + off, bytes.size() - off);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Exception(std::strerror(errno));
    off += static_cast<size_t>(n);
  }
}

} // namespace

ORVEL_DEFINE_CLASS(TKWWriteToTextFileAction, b) {
  KWActionInfo(b, "Write to Text File", "append");
  b.ClassAttr<SerializeAsAttribute>("action.textfile.write");
  b.Prop("FileName", &TKWWriteToTextFileAction::FFileName);
  b.Prop("NewContent", &TKWWriteToTextFileAction::FNewContent);
  b.Prop("CreateIfNotExists", &TKWWriteToTextFileAction::FCreateIfNotExists);
  b.Prop("WriteToPosition", &TKWWriteToTextFileAction::FWriteToPosition).Default(static_cast<int>(toEnd));
  // Goes through a getter and setter, is not stored, and is hidden from the user by
  // GetHiddenProperties.
  b.Prop("Unicode", &TKWWriteToTextFileAction::GetUnicode, &TKWWriteToTextFileAction::SetUnicode).Stored(false);
  b.Prop("IgnoreNoContent", &TKWWriteToTextFileAction::FIgnoreNoContent).Default(true);
  b.Prop("ExpandVariables", &TKWWriteToTextFileAction::FExpandVariables).Default(true);
  b.Prop("Encoding", &TKWWriteToTextFileAction::FEncoding);
  b.Prop("WriteBOM", &TKWWriteToTextFileAction::FWriteBOM).Default(true);
}

TKWWriteToTextFileAction::~TKWWriteToTextFileAction() = default;

bool TKWWriteToTextFileAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  if (!FFileName.empty()) return true;
  error->AddError("File Name", "New filename has not been set");
  return false;
}

void TKWWriteToTextFileAction::GetHiddenProperties(TStringList& list) const {
  TKWAction::GetHiddenProperties(list);
  list.Add("Unicode");
}

void TKWWriteToTextFileAction::GetPropertyAlias(TStringList& list) const {
  TKWAction::GetPropertyAlias(list);
  for (const char* line : {"[Write to Text File]", "NewContent=New content", "CreateIfNotExists=Create file missing",
                           "FileName=Filename", "WriteToPosition=Write Position"})
    list.Add(line);
}

void TKWWriteToTextFileAction::GetPropertyHelp(TStringList& list) const {
  TKWAction::GetPropertyHelp(list);
  for (const char* line : {"NewContent=This text will be written to the file.  Any variables used will be expanded.",
                           "CreateIfNotExists=Create the file if it doesn't exist",
                           "FileName=The location and name of the file",
                           "WriteToPosition=Specify either Start or End to write the new content to"})
    list.Add(line);
}

void TKWWriteToTextFileAction::Append(const std::string& path, const std::string& content) {
  // The old content is read in full, both to see whether there is any and to find its encoding.
  const std::string old = ReadBytes(path);
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) throw Exception("Could not open target file for writing : " + std::string(std::strerror(errno)));
  try {
    if (old.empty()) {
      WriteAll(fd, EncodingOfType(FEncoding)->GetBytes(content));
    } else {
      // The file's own encoding wins over FEncoding, so one file does not end up in two. The line
      // break goes before the new text: "one" plus "two" becomes "one\r\ntwo".
      const TEncoding* e = KWTextFiles::EncodingOfBytes(old);
      WriteAll(fd, e->GetBytes("\r\n" + content));
    }
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
}

void TKWWriteToTextFileAction::Prepend(const std::string& path, const std::string& content) {
  const std::string old = ReadBytes(path);
  const TEncoding* e = old.empty() ? EncodingOfType(FEncoding) : KWTextFiles::EncodingOfBytes(old);
  std::string temp;
  // The old file is moved aside, not copied, so from here on `path` does not exist until the new
  // file is opened. If the rename fails, the old file is still in place.
  if (!old.empty()) {
    temp = KWTextFiles::PrependTemporaryName(path);
    if (::rename(path.c_str(), temp.c_str()) != 0)
      throw Exception("Could not create temporary file when writing file. " + std::string(std::strerror(errno)));
  }
  // Runs after success and failure alike and tells them apart by whether `path` exists. If it
  // does, the new file is complete and the moved one is deleted; if not, the moved one is renamed
  // back.
  auto restore = [&] {
    std::error_code ec;
    if (temp.empty() || !fs::exists(temp, ec)) return;
    if (fs::exists(path, ec)) fs::remove(temp, ec);
    else fs::rename(temp, path, ec);
  };
  try {
    std::string bytes(e->GetPreamble());
    bytes += e->GetBytes(content);
    if (!temp.empty()) {
      const TEncoding* oldEncoding = nullptr;
      // The old text is decoded and then encoded again behind the new content, so the whole file
      // is written in one encoding.
      const std::string oldText = TFileReader::LoadFromFile(temp, oldEncoding);
      if (!oldText.empty()) bytes += e->GetBytes("\r\n" + oldText);
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw Exception(std::strerror(errno));
    try {
      WriteAll(fd, bytes);
    } catch (...) {
      ::close(fd);
      // The partial file must go before restore() runs in the outer handler, which would take it
      // for a finished one and delete the old text.
      std::error_code ec;
      fs::remove(path, ec); // half a file is no new file: the old one comes back
      throw;
    }
    ::close(fd);
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

bool TKWWriteToTextFileAction::Execute() {
  std::string path, content;
  if (!TryExpandExpression("File location", FFileName, path, true)) return false;
  if (FExpandVariables) {
    if (!TryExpandExpression("Content", FNewContent, content, false)) return false;
  } else {
    content = FNewContent;
  }
  // Tested after expansion, so a content of variables that are all empty counts as nothing. The
  // action ends before the file is touched: even overwriting does not empty it, and a missing file
  // is not created. FIgnoreNoContent sets both the log level and the result.
  if (content.empty()) {
    SendMessage("Nothing to write", FIgnoreNoContent ? TStatusTag::Warning : TStatusTag::Error);
    return FIgnoreNoContent;
  }
  std::string position;
  try {
    // Whether the file is there and what it holds decide how it is written: the look and the
    // write are one step for parallel branches, or two of them would each create the file.
    KWFileUtils::TPathLock lock(path);
    std::error_code ec;
    if (fs::exists(path, ec)) {
      switch (FWriteToPosition) {
        case toEnd:
          position = "end";
          Append(path, content);
          break;
        case toOverwrite:
          // Written beside the file and renamed over it, so a failed write leaves the old text.
          position = "beginning";
          TFileWriter::SaveToFile(path, content, FWriteBOM, EncodingOfType(FEncoding));
          break;
        case toStart:
          position = "beginning";
          Prepend(path, content);
          break;
      }
    } else {
      if (!FCreateIfNotExists) {
        SendMessage("ERROR - File doesn't exist: " + path, TStatusTag::Error);
        return false;
      }
      SendMessage("New file will be created because it currently does not exist", TStatusTag::Information);
      // For a new file the write position makes no difference, as there is no old text to place
      // the content against.
      TFileWriter::SaveToFile(path, content, FWriteBOM, EncodingOfType(FEncoding));
    }
  } catch (const std::exception& e) {
    SendMessage("Error writing to text file:", TStatusTag::Error);
    SendMessage(e.what(), TStatusTag::Error);
    return false;
  }
  SendMessage("Written new content to " + position + " of text file " + path, TStatusTag::Success);
  return true;
}

} // namespace Orvel
