/*
 * Writes expanded text to a file whose name is itself an expression, with folder creation,
 * overwriting, encoding and byte order mark set by published properties. Execute works in a fixed
 * order: expand the path, make the folder, lock the path, look for an existing file, expand the
 * contents, write. A step that fails returns false before the later ones run. Validate only asks
 * whether a name was entered, so a bad path shows up at run time.
 */
#include "KWCreateTextFileAction.h"

#include <filesystem>

#include "KWFileUtils.h"

namespace Orvel {

namespace fs = std::filesystem;

ORVEL_DEFINE_CLASS(TKWCreateTextFileAction, b) {
  KWActionInfo(b, "Create Text File", "New");
  b.ClassAttr<SerializeAsAttribute>("action.textfile.create");
  b.Prop("FileContents", &TKWCreateTextFileAction::FFileContents);
  b.Prop("OverwriteExisting", &TKWCreateTextFileAction::FOverwriteExisting);
  b.Prop("NewFileName", &TKWCreateTextFileAction::FNewFileName);
  b.Prop("CreateDirectory", &TKWCreateTextFileAction::FCreateDirectory);
  b.Prop("Encoding", &TKWCreateTextFileAction::FEncoding);
  b.Prop("WriteBOM", &TKWCreateTextFileAction::FWriteBOM);
}

TKWCreateTextFileAction::~TKWCreateTextFileAction() = default;

std::string TKWCreateTextFileAction::GetFormattedDescription() const {
  // The name appears unexpanded and without its folder: logs/a.txt gives "Create Text File [ a.txt
  // ]".
  return "Create Text File [ " + fs::path(FNewFileName).filename().string() + " ]";
}

bool TKWCreateTextFileAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  if (!FNewFileName.empty()) return true;
  error->AddError("New File Name", "New filename has not been set");
  return false;
}

void TKWCreateTextFileAction::GetPropertyAlias(TStringList& list) const {
  TKWAction::GetPropertyAlias(list);
  for (const char* line : {"[Create Text File]", "FileContents=File Contents", "OverwriteExisting=Overwrite Existing File",
                           "NewFileName=New Filename", "CreateDirectory=Create Directory if required"})
    list.Add(line);
}

void TKWCreateTextFileAction::GetPropertyHelp(TStringList& list) const {
  TKWAction::GetPropertyHelp(list);
  for (const char* line : {"FileContents=This text will be written to the file.  Any variables used will be expanded.",
                           "OverwriteExisting=Overwrite existing file if it already exists",
                           "NewFileName=The location and name of the new file",
                           "CreateDirectory=Automatically create any directories if required"})
    list.Add(line);
}

bool TKWCreateTextFileAction::Execute() {
  std::string path, contents;
  if (!TryExpandExpression("Text file path/name", FNewFileName, path, true)) return false;
  if (FCreateDirectory) {
    const fs::path folder = fs::path(path).parent_path();
    std::error_code ec;
    // A bare name such as a.txt has an empty parent path and needs no folder. An error from
    // is_directory counts as "not a directory"; create_directories then sets ec afresh, so the
    // test below sees only its result.
    if (!folder.empty() && !fs::is_directory(folder, ec)) {
      fs::create_directories(folder, ec);
      if (ec) {
        SendMessage("Failed to create directory \"" + folder.string() + "\": " + ec.message(), TStatusTag::Error);
        return false;
      }
    }
  }
  // Parallel branches that create one file take turns: the one that finds it made fails or
  // overwrites it, as it would after the other.
  KWFileUtils::TPathLock lock(path);
  std::error_code ec;
  // symlink_status does not follow links, so a link whose target is gone still counts as an
  // existing file. If the status cannot be read, the test is false and the write is tried.
  if (fs::exists(fs::symlink_status(path, ec))) {
    if (!FOverwriteExisting) {
      SendMessage("ERROR - File already exists: " + path, TStatusTag::Error);
      return false;
    }
    SendMessage("Existing file found and will be overwritten", TStatusTag::Information);
  }
  // Expanded only after the existence test, so a refused overwrite never evaluates the contents.
  if (!TryExpandExpression("File Contents", FFileContents, contents, false)) return false;
  try {
    // ANSI has no mark, so WriteBOM adds nothing to it.
    TFileWriter::SaveToFile(path, contents, FWriteBOM, EncodingOfType(FEncoding));
  } catch (const std::exception& e) {
    SendMessage(std::string("File creation failed: ") + e.what(), TStatusTag::Error);
    return false;
  }
  return true;
}

} // namespace Orvel
