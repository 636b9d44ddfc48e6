/*
 * Gives expressions the number of trigger files, the file loaded last and the single entries.
 * Looking up File creates a new function descriptor on the same shared list; SetParameters then
 * picks the entry and writes its details into four text descriptors that exist from construction.
 */
#include "Core/Kennet/Orvel.Kennet.Descriptor.TriggerFiles.h"

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

bool TTriggerFilesDescriptor::TryGetMember(std::string_view name, TDescriptorPtr& descriptor) {
  if (SameText(name, "count")) {
    descriptor = std::make_shared<TIntegerDescriptor>(FTriggerFiles->GetCount());
    return true;
  }
  // Must be tested before the prefix check below, since "FileName" also begins with "File".
  if (SameText(name, "FileName")) {
    descriptor = std::make_shared<TTextDescriptor>(FTriggerFiles->GetFileName());
    return true;
  }
  if (name.starts_with("File")) {
    descriptor = std::make_shared<TTriggerFileInfoDescriptor>(FTriggerFiles);
    return true;
  }
  return false;
}

TTriggerFileInfoDescriptor::TTriggerFileInfoDescriptor(std::shared_ptr<IKWTriggerFiles> triggerFiles)
    : FTriggerFiles(std::move(triggerFiles)), FFileNameDesc(std::make_shared<TTextDescriptor>("")),
      FUserNameDesc(std::make_shared<TTextDescriptor>("")), FActionDesc(std::make_shared<TTextDescriptor>("")),
      FCommentDesc(std::make_shared<TTextDescriptor>("")) {}

bool TTriggerFileInfoDescriptor::TryGetMember(std::string_view name, TDescriptorPtr& descriptor) {
  if (SameText(name, "FileName")) descriptor = FFileNameDesc;
  else if (SameText(name, "UserName")) descriptor = FUserNameDesc;
  else if (SameText(name, "Action")) descriptor = FActionDesc;
  else if (SameText(name, "Comment")) descriptor = FCommentDesc;
  else return false;
  return true;
}

void TTriggerFileInfoDescriptor::SetParameters(std::vector<std::string> parameters) {
  FParameters = std::move(parameters);
  if (FParameters.size() != 1)
    throw Exception(Format("No known definition of File takes [%d] argument(s). File function is defined as File(index : integer).",
                           {static_cast<int>(FParameters.size())}));
  // Text that is not a number counts as 0 and so selects the first entry.
  const int index = StrToIntDef(Trim(FParameters[0]), 0);
  const int count = FTriggerFiles->GetCount();
  if (index >= 0 && index < count) {
    FInfo = FTriggerFiles->GetItem(index);
    // The texts are changed in place, not replaced, because TryGetMember may already have handed
    // these descriptors out.
    FFileNameDesc->SetTextValue(FInfo->GetFileName());
    FUserNameDesc->SetTextValue(FInfo->GetUserName());
    FActionDesc->SetTextValue(FInfo->GetAction());
    FCommentDesc->SetTextValue(FInfo->GetComment());
    return;
  }
  // With no trigger files at all, every index is accepted and the members keep their present text,
  // which is empty on a new descriptor.
  if (count == 0) return;
  // With three entries, File(3) and File(-1) end here; the earlier selection is left untouched.
  throw Exception(Format("Invalid File index. The trigger files contains [%d] items, the requested index [%s] is invalid.",
                         {count, FParameters[0]}));
}

} // namespace Orvel
