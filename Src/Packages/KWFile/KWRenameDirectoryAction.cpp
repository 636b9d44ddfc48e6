#include "KWRenameDirectoryAction.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>

#include "Core/Utils/Orvel.Core.Utils.Path.h"
#include "KWFileUtils.h"

namespace Orvel {

using namespace KWFileUtils;

ORVEL_DEFINE_CLASS(TCustomRenameDirAction, b) { (void)b; }

ORVEL_DEFINE_CLASS(TRenameDirAction, b) {
  using C = TCustomRenameDirAction;
  KWActionInfo(b, "Rename File or Directory");
  b.ClassAttr<SerializeAsAttribute>("action.directory.rename");
  b.Prop("SourceDirectory", &C::FSourceDirectory);
  b.Prop("NewDirName", &C::FNewDirName);
  b.Prop("SourceFile", &C::FSourceFile);
  b.Prop("RenameDir", &C::FRenameDir);
  b.Prop("OverWriteExisting", &C::FOverWriteExisting);
}

TCustomRenameDirAction::~TCustomRenameDirAction() = default;
TRenameDirAction::~TRenameDirAction() = default;

bool TCustomRenameDirAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = FRenameDir ? Require(error, FSourceDirectory.empty(), "Directory", "The existing directory has not been set")
                       : Require(error, FSourceFile.empty(), "File", "The existing file name has not been set");
  return Require(error, FNewDirName.empty(), "New name", "The new name of the directory or file has not been set") && ok;
}

bool TCustomRenameDirAction::Execute() {
  auto quoted = [](const std::string& s) { return "\"" + s + "\""; };
  const std::string kind = FRenameDir ? "Directory " : "File ";
  std::string source, newName;
  if (FRenameDir) {
    if (!TryExpandExpression("Directory Name", FSourceDirectory, source, true)) return false;
    if (!DirectoryExists(source)) {
      SendMessage("Directory " + quoted(source) + " doesn't exist", TStatusTag::Error);
      return false;
    }
  } else {
    if (!TryExpandExpression("File Name", FSourceFile, source, true)) return false;
    if (!FileExists(source)) {
      SendMessage("File " + quoted(source) + " doesn't exist", TStatusTag::Error);
      return false;
    }
  }
  if (!TryExpandExpression("New Name", FNewDirName, newName, true)) return false;
  std::string target;
  if (FRenameDir) {
    // A new name is a name only: no folder of either form and no drive.
    if (newName.find_first_of("\\:/") != std::string::npos) {
      SendMessage("Error: New name contains illegal characters", TStatusTag::Error);
      SendMessage("Make sure new name does not contain path or drive information", TStatusTag::Error);
      return false;
    }
    target = WithTrailingDelimiter(TPathUtils::GetParentDir(WithoutTrailingDelimiter(source))) + newName;
  } else {
    target = DirectoryPart(newName).empty() ? DirectoryPart(source) + newName : newName;
  }
  const unsigned flags = !FRenameDir && FOverWriteExisting ? 0 : RENAME_NOREPLACE;
  if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), flags) == 0) {
    SendMessage(kind + quoted(source) + " renamed to " + quoted(newName), TStatusTag::Success);
    return true;
  }
  const int error = errno;
  SendMessage("Unable to rename " + kind + quoted(source) + " to " + quoted(newName), TStatusTag::Error);
  SendMessage(ErrorText(error), TStatusTag::Error);
  return false;
}

void TCustomRenameDirAction::GetPropertyAlias(TStringList& list) const {
  TKWAction::GetPropertyAlias(list);
  AddLines(list, {"[Rename File or Directory]", "SourceDirectory=Source Directory", "NewDirName=New Name",
                           "SourceFile=Source File", "RenameDir=Rename Directory"});
}

void TCustomRenameDirAction::GetPropertyHelp(TStringList& list) const {
  TKWAction::GetPropertyHelp(list);
  AddLines(list, {"SourceDirectory=The name of the source directory if renaming a directory",
                           "NewDirName=The new name of the file or directory",
                           "SourceFile=The name of the file if renaming a file",
                           "RenameDir=Choose to rename a file or a directory"});
}

} // namespace Orvel
