/*
 * Expands the directory name, passes the directory to a TTreeDeleter and turns the outcome into
 * messages and a success flag.
 */
#include "KWCleanDirectoryAction.h"

#include "KWDirectoryActions.h"
#include "KWFileUtils.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TCleanDirectoryAction, b) {
  using C = TCleanDirectoryAction;
  KWActionInfo(b, "Clean Directory", "Folder Directory Clean");
  b.ClassAttr<SerializeAsAttribute>("action.directory.clean");
  b.Prop("Directory", &C::FDirectory);
  b.Prop("FailIfNoDirectory", &C::FFailIfNoDirectory);
  b.Prop("EnableDelay", &C::FEnableDelay);
}

TCleanDirectoryAction::~TCleanDirectoryAction() = default;

bool TCleanDirectoryAction::Execute() {
  std::string dir;
  if (!TryExpandExpression("Directory", FDirectory, dir, true)) return false;
  if (!KWFileUtils::DirectoryExists(dir)) {
    SendMessage("Directory not found : " + dir, FFailIfNoDirectory ? TStatusTag::Error : TStatusTag::Information);
    // With FFailIfNoDirectory off, a missing directory counts as success, since there is nothing
    // to empty; with it on, the default, the action fails.
    return !FFailIfNoDirectory;
  }
  try {
    SendMessage("Cleaning directory : " + dir, TStatusTag::Information);
    KWDirectoryActions::TTreeDeleter deleter{*this};
    deleter.CleanErrors = true;
    deleter.EnableDelay = FEnableDelay;
    // Failure is noticed here only as an exception. Anything derived from std::exception becomes
    // two error messages and a false result; other types pass through to the caller.
    deleter.Delete(dir);
    SendMessage("Directory Cleaned", TStatusTag::Success);
    return true;
  } catch (const std::exception& e) {
    SendMessage("Unable to clean directory : " + dir, TStatusTag::Error);
    SendMessage(e.what(), TStatusTag::Error);
    return false;
  }
}

} // namespace Orvel
