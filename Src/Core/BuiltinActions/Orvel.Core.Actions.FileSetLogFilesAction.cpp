/*
 * Logs a file set's paths as one message, then sends a second message with the number of files.
 */
#include "Core/BuiltinActions/Orvel.Core.Actions.FileSetLogFilesAction.h"

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TKWFileSetLogFilesAction, b) {
  b.ClassAttr<SerializeAsAttribute>("action.fileset.logfiles");
  KWActionInfo(b, "FileSet log files");
}

bool TKWFileSetLogFilesAction::DoFileSetOperation(const std::shared_ptr<IKWFileSet>& fileSet) {
  std::string text;
  // Each path gets its own line break, the last one too. An empty set gives an empty text, then
  // "Logged 0 files", and the action still succeeds.
  for (const auto& entry : fileSet->GetFileList()) text += entry.Path + "\r\n";
  SendMessage(text, TStatusTag::Information);
  SendMessage("Logged " + IntToStr(fileSet->GetCount()) + " files", TStatusTag::Success);
  return true;
}

} // namespace Orvel

namespace Orvel::Actions::FileSetLogFilesAction {

void RegisterAction() { Orvel::RegisterAction<TKWFileSetLogFilesAction>("File Sets", "FILESETLOG"); }

} // namespace Orvel::Actions::FileSetLogFilesAction
