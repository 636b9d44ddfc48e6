#pragma once
// A project's file-set service: its file sets by name or position for custom actions and
// scripts, as automation objects, and taken for exclusive use through the project-object
// service. A project proxy's service also sees the file sets of the project it stands for.
#include <memory>
#include <string>
#include <vector>

#include "Core/Contracts/KW80CustomActionInterfaces_TLB.h"
#include "Core/Contracts/Orvel.Core.FileSets.Interfaces.h"
#include "Core/Contracts/Orvel.Core.Interfaces.h"
#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.Interfaces.h"
#include "Core/Scripting/Orvel.Core.Scripting.DispatchBase.h"

namespace Orvel {

// One file set as an automation object.
class TKWFileSetWrapperImpl : public TKWInterfacedDispatchWrapper, public virtual IFileSet {
  ORVEL_CLASS(TKWFileSetWrapperImpl, TKWInterfacedDispatchWrapper)
public:
  explicit TKWFileSetWrapperImpl(std::shared_ptr<IKWFileSet> fileSet);
  ~TKWFileSetWrapperImpl() override;

  int32_t Refresh() override;
  std::string ExpandedBaseDirectory() override;
  std::string GetFileListEx(int quoteType, int sepType) override;
  int64_t GetTotalSize() override { return FFileSet->GetTotalSize(); }
  std::string GetFileList() override { return FFileSet->GetFileListAsString(); }
  int Get_OutputSeparatorType() override { return static_cast<int>(FFileSet->GetOutputSeparator()); }
  void Set_OutputSeparatorType(int value) override;
  int Get_OutputQuoteType() override { return static_cast<int>(FFileSet->GetOutputQuoting()); }
  void Set_OutputQuoteType(int value) override;
  std::string Name() override { return FFileSet->Get_Name(); }
  int Count() override { return FFileSet->GetCount(); }
  std::string FileName(int index) override { return FFileSet->GetFileName(index); }

  const std::shared_ptr<IKWFileSet>& FileSet() const { return FFileSet; }

  // Scripts: Refresh 201, ExpandedBaseDirectory 202, GetFileListEx 203, GetTotalSize 204,
  // GetFileList 205, OutputSeparatorType 206, OutputQuoteType 207, Name 208, Count 209,
  // FileName 210, IsEmpty 211.
  TDispID GetIDOfName(const std::string& name) override;
  bool InvokeMethodOrGet(TDispID id, Variant& result, int argCount, std::vector<Variant>& args) override;
  TDispMemberKind MemberKind(TDispID id) override;
  bool InvokePropertyPut(TDispID id, const Variant& value, const std::vector<Variant>& indexArgs) override;

private:
  std::shared_ptr<IKWFileSet> FFileSet;
};

class TKWFileSetListImpl : public TKWInterfacedDispatchWrapper, public virtual IFileSetList, public virtual IFileSetListPrivate {
  ORVEL_CLASS(TKWFileSetListImpl, TKWInterfacedDispatchWrapper)
public:
  ~TKWFileSetListImpl() override;
  int Count() override { return static_cast<int>(FItems.size()); }
  std::shared_ptr<IFileSet> FindFileSetByName(const std::string& name) override;
  std::shared_ptr<IFileSet> FileSets(int index) override;
  void Add(const std::shared_ptr<IFileSet>& fileSet) override { FItems.push_back(fileSet); }

  // Scripts: Count 201, FindFileSetByName 202, FileSets 203.
  TDispID GetIDOfName(const std::string& name) override;
  bool InvokeMethodOrGet(TDispID id, Variant& result, int argCount, std::vector<Variant>& args) override;
  TDispMemberKind MemberKind(TDispID id) override;

private:
  std::vector<std::shared_ptr<IFileSet>> FItems;
};

class TKWFileSetServiceImpl : public TKWInterfacedDispatchWrapper, public virtual IFileSetService {
  ORVEL_CLASS(TKWFileSetServiceImpl, TKWInterfacedDispatchWrapper)
public:
  // The project owns both the list and the project-object service; the latter is held weakly.
  TKWFileSetServiceImpl(std::shared_ptr<IKWProjectObjectListPrvIntf> objectList, std::shared_ptr<IKWProject> rootProject,
                        const std::shared_ptr<IProjectObjectService>& objectService);
  ~TKWFileSetServiceImpl() override;

  int32_t GetFileSetList(std::shared_ptr<IFileSetList>& list) override;
  int32_t GetFileSetByName(const std::string& name, std::shared_ptr<IFileSet>& fileSet) override;
  int32_t GetFileSetByIndex(int index, std::shared_ptr<IFileSet>& fileSet) override;
  int32_t GetFileSetIndex(const std::string& name, int& index) override;
  int32_t AquireFileSetByName(const std::string& name, std::shared_ptr<IFileSet>& fileSet) override;
  int32_t AquireFileSetByIndex(int index, std::shared_ptr<IFileSet>& fileSet) override;
  int32_t ReleaseFileSet(const std::shared_ptr<IFileSet>& fileSet) override;

  // Scripts: GetFileSetList 200, GetFileSetByName 201, GetFileSetByIndex 202, GetFileSetIndex 203.
  TDispID GetIDOfName(const std::string& name) override;
  bool InvokeMethodOrGet(TDispID id, Variant& result, int argCount, std::vector<Variant>& args) override;
  TDispMemberKind MemberKind(TDispID id) override;

private:
  // The project's own file sets in list order, then the root project's.
  std::vector<std::shared_ptr<IKWFileSet>> CombinedList() const;
  std::shared_ptr<IKWFileSet> FindByName(const std::string& name) const;
  std::shared_ptr<IFileSet> Aquire(const std::shared_ptr<IKWFileSet>& found);

  std::shared_ptr<IKWProjectObjectListPrvIntf> FObjectList;
  std::shared_ptr<IKWProject> FRootProject;
  std::weak_ptr<IProjectObjectService> FObjectService;
};

// The file sets among a project-object list's objects, in order.
void AppendFileSets(const std::shared_ptr<IInterface>& objectList, std::vector<std::shared_ptr<IKWFileSet>>& sets);

} // namespace Orvel
