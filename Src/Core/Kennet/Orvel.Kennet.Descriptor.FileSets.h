#pragma once
// A file set as expressions see it: '%FS.Count%', '%FS.IsEmpty%', '%FS.AllFiles(single,tab)%',
// '%FS.File(0)%' and the older member forms 'ALLFILES:quote=none:sep=space' and 'FILE0:quote=single'.
#include <memory>
#include <string>
#include <vector>

#include "Core/Contracts/Orvel.Core.FileSets.Interfaces.h"
#include "Core/Kennet/Orvel.Kennet.Descriptor.Base.h"

namespace Orvel {

struct IFileSetDescriptor : virtual IDescriptor {
  ORVEL_INTERFACE(IFileSetDescriptor);
  ~IFileSetDescriptor() override;
  virtual std::shared_ptr<IKWFileSet> GetFileSet() const = 0;
};

class TFileSetDescriptor : public TBaseDescriptor, public virtual IFileSetDescriptor {
public:
  explicit TFileSetDescriptor(std::shared_ptr<IKWFileSet> fileSet) : FFileSet(std::move(fileSet)) {}
  std::string GetObjectTypeName() const override { return "fileset"; }
  std::vector<std::string> GetMemberNames() const override { return {"Count", "IsEmpty", "AllFiles", "File"}; }
  // Every path followed by a carriage return and line feed.
  Variant GetValue() override;
  bool TryGetMember(std::string_view name, TDescriptorPtr& descriptor) override;
  std::shared_ptr<IKWFileSet> GetFileSet() const override { return FFileSet; }
  const char* DescriptorClassName() const override { return "TFileSetDescriptor"; }

  // The two functions, callable without an expression (they raise with the messages expressions show).
  static std::string AllFiles(IKWFileSet& set, const std::vector<std::string>& args);
  static std::string File(IKWFileSet& set, const std::vector<std::string>& args);

private:
  std::shared_ptr<IKWFileSet> FFileSet;
};

// Registers a descriptor for every file set under its name, unless the root has a member of that name.
void RegisterFileSetDescriptors(IRootDescriptor& root, const std::vector<std::pair<std::string, std::shared_ptr<IKWFileSet>>>& sets);

} // namespace Orvel
