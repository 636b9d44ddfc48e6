/*
 * Moves a directory by renaming it in a single system call. Validate checks the paths as typed,
 * while Execute expands both before it touches the disk. Nothing is copied, so a failed rename
 * leaves the source where it was.
 */
#include "KWMoveDirectoryAction.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>

#include "KWFileUtils.h"

namespace Orvel {

using namespace KWFileUtils;

ORVEL_DEFINE_CLASS(TKWMoveDirectoryAction, b) {
  KWActionInfo(b, "Move Directory", "Folder");
  b.ClassAttr<SerializeAsAttribute>("action.directory.move");
  b.Prop("Directory", &TKWMoveDirectoryAction::FDirectory);
  b.Prop("DestinationDirectory", &TKWMoveDirectoryAction::FDestinationDirectory);
}

TKWMoveDirectoryAction::~TKWMoveDirectoryAction() = default;

bool TKWMoveDirectoryAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  // Evaluated on its own line so that a missing source does not short-circuit the destination
  // check; both messages can appear together.
  const bool source = Require(error, FDirectory.empty(), "Source directory", "A source directory has not been specified");
  return Require(error, FDestinationDirectory.empty(), "Destination directory",
                 "A destination directory has not been specified") &&
         source;
}

// An existing destination makes the rename fail, and so does one on another file system. Relative
// paths start from the current working directory.
bool TKWMoveDirectoryAction::Execute() {
  std::string source, destination;
  if (!TryExpandExpression("Directory", FDirectory, source, true)) return false;
  if (!TryExpandExpression("DestinationDirectory", FDestinationDirectory, destination, true)) return false;
  // The plain move never replaces what is at the destination.
  if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0) {
    SendMessage("Directory : " + source + " moved to : " + destination, TStatusTag::Success);
    return true;
  }
  // Saved at once, because the message calls that follow may change errno.
  const int error = errno;
  SendMessage("Error moving Directory : " + source + " to : " + destination, TStatusTag::Error);
  SendMessage("Error : " + ErrorText(error), TStatusTag::Error);
  return false;
}

void TKWMoveDirectoryAction::GetPropertyAlias(TStringList& list) const {
  TKWAction::GetPropertyAlias(list);
  AddLines(list, {"[Move Directory]", "Directory=Source Directory", "DestinationDirectory=Destination Directory"});
}

void TKWMoveDirectoryAction::GetPropertyHelp(TStringList& list) const {
  TKWAction::GetPropertyHelp(list);
  list.Add("Directory=Source directory to move");
  list.Add("DestinationDirectory=New complete path for the directory");
}

} // namespace Orvel
