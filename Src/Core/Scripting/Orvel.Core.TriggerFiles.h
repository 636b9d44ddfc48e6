#pragma once
// The trigger files: the list of files whose changes started a build, read from the XML file a
// continuous-integration server writes or from its context object, and offered to actions,
// scripts and references ('%KWTriggerFiles.File(0).FileName%').
#include <memory>
#include <string>
#include <vector>

#include "Core/Contracts/Orvel.Core.Interfaces.h"
#include "Core/Scripting/Orvel.Core.Scripting.DispatchBase.h"

namespace Orvel {

class TKWTriggerFileInfo : public TKWInterfacedDispatchWrapper, public virtual IKWTriggerFileInfo {
public:
  TKWTriggerFileInfo(std::string fileName, std::string version, std::string userName, std::string action, std::string comment);
  std::string GetFileName() const override { return FFileName; }
  std::string GetVersion() const override { return FVersion; }
  std::string GetUserName() const override { return FUserName; }
  std::string GetComment() const override { return FComment; }
  std::string GetAction() const override { return FAction; }
  std::string ToString() const override;
  std::string ToXMLString() const override;

protected:
  TDispID GetIDOfName(const std::string& name) override;
  bool InvokeMethodOrGet(TDispID id, Variant& result, int argCount, std::vector<Variant>& args) override;
  TDispMemberKind MemberKind(TDispID id) override;

private:
  std::string FFileName, FVersion, FUserName, FComment, FAction;
};

class TKWTriggerFiles : public TKWInterfacedDispatchWrapper, public virtual IKWTriggerFiles {
public:
  int GetCount() const override { return static_cast<int>(FItems.size()); }
  bool LoadFromFile(const std::string& fileName) override;
  bool LoadFromTidewellContext(const std::shared_ptr<ITidewellContext>& context) override;
  std::shared_ptr<IKWTriggerFileInfo> GetItem(int index) const override;
  void Add(const std::string& fileName, const std::string& version, const std::string& userName, const std::string& action,
           const std::string& comment) override;
  std::string ToString() const override;
  std::string GetFileName() const override { return FFileName; }
  std::string GetTriggerName() const override { return FTriggerName; }

protected:
  TDispID GetIDOfName(const std::string& name) override;
  bool InvokeMethodOrGet(TDispID id, Variant& result, int argCount, std::vector<Variant>& args) override;
  TDispMemberKind MemberKind(TDispID id) override;

private:
  std::vector<std::shared_ptr<IKWTriggerFileInfo>> FItems;
  std::string FFileName;
  std::string FTriggerName;
};

// The one list of the process, made on first use; ShutDown lets it go.
std::shared_ptr<IKWTriggerFiles> TriggerFiles();
void ShutDownTriggerFiles();

} // namespace Orvel
