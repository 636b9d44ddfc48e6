/*
 * Makes a file set scan again and logs how many files it then holds; an exception from the scan
 * becomes an error message and a failed action.
 */
#include "Core/BuiltinActions/Orvel.Core.Actions.FileSetRefreshAction.h"

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TKWFileSetRefreshAction, b) {
  b.ClassAttr<SerializeAsAttribute>("action.fileset.refresh");
  KWActionInfo(b, "FileSet Refresh");
}

bool TKWFileSetRefreshAction::DoFileSetOperation(const std::shared_ptr<IKWFileSet>& fileSet) {
  try {
    fileSet->RefreshFileSet(std::dynamic_pointer_cast<IKWActionInternal>(Self()));
  } catch (const std::exception& e) {
    SendMessage(std::string("Failed to refresh FileSet: ") + e.what(), TStatusTag::Error);
    return false;
  }
  // The count is read after the refresh, so it is the new number of files. Finding none is still a
  // success.
  SendMessage("Files found: " + IntToStr(fileSet->GetCount()), TStatusTag::Information);
  SendMessage("FileSet " + GetFileSetName() + " refreshed", TStatusTag::Success);
  return true;
}

} // namespace Orvel

namespace Orvel::Actions::FileSetRefreshAction {

void RegisterAction() { Orvel::RegisterAction<TKWFileSetRefreshAction>("File Sets", "FILESETREFRESH"); }

} // namespace Orvel::Actions::FileSetRefreshAction
