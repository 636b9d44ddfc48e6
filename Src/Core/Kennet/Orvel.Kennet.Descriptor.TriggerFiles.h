#pragma once
// The trigger files as expressions see them: '%KWTriggerFiles.Count%', '%KWTriggerFiles.FileName%'
// and '%KWTriggerFiles.File(1).UserName%'.
#include <memory>
#include <string>
#include <vector>

#include "Core/Kennet/Orvel.Kennet.Descriptor.Base.h"
#include "Core/Kennet/Orvel.Kennet.Descriptor.Values.h"
#include "Core/Contracts/Orvel.Core.Interfaces.h"

namespace Orvel {

class TTriggerFilesDescriptor : public TBaseDescriptor {
public:
  explicit TTriggerFilesDescriptor(std::shared_ptr<IKWTriggerFiles> triggerFiles) : FTriggerFiles(std::move(triggerFiles)) {}
  std::string GetObjectTypeName() const override { return "TriggerFiles"; }
  std::vector<std::string> GetMemberNames() const override { return {"Count", "FileName", "File"}; }
  // The file loaded last.
  Variant GetValue() override { return Variant(FTriggerFiles->GetFileName()); }
  bool TryGetMember(std::string_view name, TDescriptorPtr& descriptor) override;
  const char* DescriptorClassName() const override { return "TTriggerFilesDescriptor"; }

private:
  std::shared_ptr<IKWTriggerFiles> FTriggerFiles;
};

// The function File(index): selects an entry, whose FileName, UserName, Action and Comment are
// its members. The members are the same descriptors before and after the call, so one taken
// before the arguments are set shows the entry chosen later.
class TTriggerFileInfoDescriptor : public TBaseDescriptor, public virtual IFunctionDescriptor {
public:
  explicit TTriggerFileInfoDescriptor(std::shared_ptr<IKWTriggerFiles> triggerFiles);
  std::string GetObjectTypeName() const override { return {}; }
  std::vector<std::string> GetMemberNames() const override { return {"FileName", "UserName", "Action", "Comment"}; }
  Variant GetValue() override { return Variant(FInfo ? FInfo->GetFileName() : std::string()); }
  bool TryGetMember(std::string_view name, TDescriptorPtr& descriptor) override;
  void SetParameters(std::vector<std::string> parameters) override;
  const char* DescriptorClassName() const override { return "TTriggerFileInfoDescriptor"; }

private:
  std::shared_ptr<IKWTriggerFiles> FTriggerFiles;
  std::vector<std::string> FParameters;
  std::shared_ptr<IKWTriggerFileInfo> FInfo;
  std::shared_ptr<TTextDescriptor> FFileNameDesc, FUserNameDesc, FActionDesc, FCommentDesc;
};

} // namespace Orvel
