/*
 * Gives callers and scripts access to the project's file sets through wrapper objects.
 * TKWFileSetServiceImpl finds the native sets by name or index and wraps them; its lookup methods
 * catch exceptions and hand back status codes. For late-bound calls, each of the three classes
 * turns a name into an id with GetIDOfName and runs that id in InvokeMethodOrGet, where Check
 * turns a failed status back into an exception. The Aquire methods also register the use with the
 * object service, and ReleaseFileSet gives it back.
 */
#include "Core/FileSets/Orvel.Core.FileSets.Service.h"

#include "Core/FileSets/Orvel.Core.FileSets.Objects.h"
#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.Collect.h"
#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

namespace {
constexpr const char* kCategory = "FileSetObject";

// Null stays null, so a failed lookup reaches the caller as a null pointer and not as a wrapper
// without a set.
std::shared_ptr<IFileSet> Wrap(const std::shared_ptr<IKWFileSet>& set) {
  return set ? std::shared_ptr<IFileSet>(MakeObject<TKWFileSetWrapperImpl>(set)) : nullptr;
}

// Late-bound calls report a failure status as an automation exception.
void Check(int32_t hr, const char* what) {
  // The recorded error description is preferred; when there is none, the text is, for example,
  // "Refresh failed".
  TErrorInfo info;
  if (Failed(hr)) throw Exception(GetErrorInfo(info) ? info.Description : std::string(what) + " failed");
}

// Callers pass plain numbers. Values from 0 to qtNone are accepted, so a quote type numbered above
// qtNone would be refused until this limit changes.
TFileSetQuoteType QuoteOf(int value) {
  if (value < 0 || value > static_cast<int>(TFileSetQuoteType::qtNone)) throw Exception(Format("Invalid quote type %d", {value}));
  return static_cast<TFileSetQuoteType>(value);
}

TFileSetSepType SepOf(int value) {
  if (value < 0 || value > static_cast<int>(TFileSetSepType::spNone)) throw Exception(Format("Invalid separator type %d", {value}));
  return static_cast<TFileSetSepType>(value);
}
} // namespace

void AppendFileSets(const std::shared_ptr<IInterface>& objectList, std::vector<std::shared_ptr<IKWFileSet>>& sets) {
  AppendProjectObjectsOf<IKWFileSet>(objectList, kCategory, sets);
}

// ---- The automation object ---------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWFileSetWrapperImpl, b) { (void)b; }

// fileSet must not be null: the methods use it without a check, and Wrap is what ensures that.
TKWFileSetWrapperImpl::TKWFileSetWrapperImpl(std::shared_ptr<IKWFileSet> fileSet) : FFileSet(std::move(fileSet)) {}

TKWFileSetWrapperImpl::~TKWFileSetWrapperImpl() = default;

int32_t TKWFileSetWrapperImpl::Refresh() {
  try {
    FFileSet->Refresh();
    return S_OK;
  } catch (const std::exception& e) {
    return SafeCallException(e);
  }
}

std::string TKWFileSetWrapperImpl::ExpandedBaseDirectory() { return FFileSet->GetExpandedBaseDirectory(); }

std::string TKWFileSetWrapperImpl::GetFileListEx(int quoteType, int sepType) {
  return FFileSet->GetFileListAsString(QuoteOf(quoteType), SepOf(sepType));
}

// A bad number throws before the set is touched, so the previous separator stays in force.
void TKWFileSetWrapperImpl::Set_OutputSeparatorType(int value) { FFileSet->SetOutputSeparator(SepOf(value)); }

void TKWFileSetWrapperImpl::Set_OutputQuoteType(int value) { FFileSet->SetOutputQuoting(QuoteOf(value)); }

// Refresh to GetFileList are methods, FileName is read with its index, the rest are properties.
TDispMemberKind TKWFileSetWrapperImpl::MemberKind(TDispID id) {
  if (id >= 201 && id <= 205) return TDispMemberKind::dmkMethod;
  // This has to come before the range test, which also covers 210.
  if (id == 210) return TDispMemberKind::dmkIndexedProperty;
  return id >= 206 && id <= 211 ? TDispMemberKind::dmkProperty : TDispMemberKind::dmkUnknown;
}

TDispID TKWFileSetWrapperImpl::GetIDOfName(const std::string& name) {
  // The position sets the id: "Refresh" at 0 gives 201 and "Count" at 8 gives 209. MemberKind and
  // both invoke methods rely on these numbers, so inserting a name in the middle would shift the
  // ids after it.
  static const char* const kNames[] = {"Refresh",         "ExpandedBaseDirectory", "GetFileListEx", "GetTotalSize",
                                       "GetFileList",     "OutputSeparatorType",   "OutputQuoteType", "Name",
                                       "Count",           "FileName",              "IsEmpty"};
  for (int i = 0; i < static_cast<int>(std::size(kNames)); ++i)
    if (SameText(name, kNames[i])) return 201 + i;
  return DISPID_UNKNOWN;
}

// Returns false for an unknown id or a wrong argument count; a failure inside the member itself
// comes out as an exception. The count is checked before args is indexed, so args must hold at
// least argCount values.
bool TKWFileSetWrapperImpl::InvokeMethodOrGet(TDispID id, Variant& result, int argCount, std::vector<Variant>& args) {
  auto wants = [&](int n) { return argCount == n; };
  switch (id) {
  case 201:
    if (!wants(0)) return false;
    Check(Refresh(), "Refresh");
    result = Variant();
    return true;
  case 202:
    if (!wants(0)) return false;
    result = Variant(ExpandedBaseDirectory());
    return true;
  case 203:
    if (!wants(2)) return false;
    result = Variant(GetFileListEx(args[0].AsInteger(), args[1].AsInteger()));
    return true;
  case 204:
    if (!wants(0)) return false;
    result = Variant(static_cast<long long>(GetTotalSize()));
    return true;
  case 205:
    if (!wants(0)) return false;
    result = Variant(GetFileList());
    return true;
  case 206:
    if (!wants(0)) return false;
    result = Variant(Get_OutputSeparatorType());
    return true;
  case 207:
    if (!wants(0)) return false;
    result = Variant(Get_OutputQuoteType());
    return true;
  case 208:
    if (!wants(0)) return false;
    result = Variant(Name());
    return true;
  case 209:
    if (!wants(0)) return false;
    result = Variant(Count());
    return true;
  case 210:
    if (!wants(1)) return false;
    result = Variant(FileName(args[0].AsInteger()));
    return true;
  case 211:
    if (!wants(0)) return false;
    result = Variant(Count() == 0);
    return true;
  default:
    return false;
  }
}

// Only the two output settings can be written; a put to another id, such as 208 for Name, returns
// false.
bool TKWFileSetWrapperImpl::InvokePropertyPut(TDispID id, const Variant& value, const std::vector<Variant>& /*indexArgs*/) {
  if (id == 206) {
    Set_OutputSeparatorType(value.AsInteger());
    return true;
  }
  if (id == 207) {
    Set_OutputQuoteType(value.AsInteger());
    return true;
  }
  return false;
}

// ---- The list ----------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWFileSetListImpl, b) { (void)b; }

TKWFileSetListImpl::~TKWFileSetListImpl() = default;

std::shared_ptr<IFileSet> TKWFileSetListImpl::FindFileSetByName(const std::string& name) {
  // The first match wins. Items are used without a null check, so the list must hold only real
  // wrappers.
  for (const auto& set : FItems)
    if (SameText(set->Name(), name)) return set;
  return nullptr;
}

std::shared_ptr<IFileSet> TKWFileSetListImpl::FileSets(int index) {
  return index >= 0 && index < Count() ? FItems[static_cast<size_t>(index)] : nullptr;
}

TDispMemberKind TKWFileSetListImpl::MemberKind(TDispID id) {
  switch (id) {
  case 201: return TDispMemberKind::dmkProperty;
  case 202: return TDispMemberKind::dmkMethod;
  case 203: return TDispMemberKind::dmkIndexedProperty;
  default: return TDispMemberKind::dmkUnknown;
  }
}

// Ids are private to each class: 201 is Count here but Refresh on the file-set wrapper.
TDispID TKWFileSetListImpl::GetIDOfName(const std::string& name) {
  if (SameText(name, "Count")) return 201;
  if (SameText(name, "FindFileSetByName")) return 202;
  if (SameText(name, "FileSets")) return 203;
  return DISPID_UNKNOWN;
}

bool TKWFileSetListImpl::InvokeMethodOrGet(TDispID id, Variant& result, int argCount, std::vector<Variant>& args) {
  if (id == 201 && argCount == 0) {
    result = Variant(Count());
    return true;
  }
  if (id == 202 && argCount == 1) {
    result = Variant(std::shared_ptr<IInterface>(FindFileSetByName(VarToStr(args[0]))));
    return true;
  }
  if (id == 203 && argCount == 1) {
    result = Variant(std::shared_ptr<IInterface>(FileSets(args[0].AsInteger())));
    return true;
  }
  return false;
}

// ---- The service -------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWFileSetServiceImpl, b) { (void)b; }

// FObjectService is locked at each use and may be gone by then; acquiring and releasing then skip
// the registration but still return normally.
TKWFileSetServiceImpl::TKWFileSetServiceImpl(std::shared_ptr<IKWProjectObjectListPrvIntf> objectList,
                                             std::shared_ptr<IKWProject> rootProject,
                                             const std::shared_ptr<IProjectObjectService>& objectService)
    : FObjectList(std::move(objectList)), FRootProject(std::move(rootProject)), FObjectService(objectService) {}

TKWFileSetServiceImpl::~TKWFileSetServiceImpl() = default;

// Built anew on each call. Name lookup, index lookup and GetFileSetIndex all use it, so an index
// from one fits the others as long as the project's objects do not change in between.
std::vector<std::shared_ptr<IKWFileSet>> TKWFileSetServiceImpl::CombinedList() const {
  return ProjectAndRootObjectsOf<IKWFileSet>(FObjectList, FRootProject, kCategory);
}

std::shared_ptr<IKWFileSet> TKWFileSetServiceImpl::FindByName(const std::string& name) const {
  const auto sets = CombinedList();
  return ProjectObjectAt(sets, IndexOfProjectObject(sets, name));
}

// A null set is never registered. Registration comes before wrapping, so if it throws, the caller
// gets no wrapper.
std::shared_ptr<IFileSet> TKWFileSetServiceImpl::Aquire(const std::shared_ptr<IKWFileSet>& found) {
  if (!found) return nullptr;
  if (auto service = FObjectService.lock()) service->AquireProjectObject(found->Get_Name(), kCategory);
  return Wrap(found);
}

int32_t TKWFileSetServiceImpl::GetFileSetList(std::shared_ptr<IFileSetList>& list) {
  try {
    std::vector<std::shared_ptr<IKWFileSet>> own;
    // Only FObjectList is read here, not the combined list, so a set found by name may be absent
    // from this list, and positions in it need not match those of GetFileSetByIndex.
    AppendFileSets(FObjectList, own);
    auto result = MakeObject<TKWFileSetListImpl>();
    for (const auto& set : own) result->Add(Wrap(set));
    list = result;
    return S_OK;
  } catch (const std::exception& e) {
    return SafeCallException(e);
  }
}

// An unknown name is not reported as a failure: callers must test the pointer as well as the
// status.
int32_t TKWFileSetServiceImpl::GetFileSetByName(const std::string& name, std::shared_ptr<IFileSet>& fileSet) {
  try {
    fileSet = Wrap(FindByName(name));
    return S_OK;
  } catch (const std::exception& e) {
    return SafeCallException(e);
  }
}

int32_t TKWFileSetServiceImpl::GetFileSetByIndex(int index, std::shared_ptr<IFileSet>& fileSet) {
  try {
    fileSet = Wrap(ProjectObjectAt(CombinedList(), index));
    return S_OK;
  } catch (const std::exception& e) {
    return SafeCallException(e);
  }
}

int32_t TKWFileSetServiceImpl::GetFileSetIndex(const std::string& name, int& index) {
  try {
    index = IndexOfProjectObject(CombinedList(), name);
    return S_OK;
  } catch (const std::exception& e) {
    return SafeCallException(e);
  }
}

// Unlike GetFileSetByName, this also registers the use with the object service, so a successful
// call is to be matched by ReleaseFileSet.
int32_t TKWFileSetServiceImpl::AquireFileSetByName(const std::string& name, std::shared_ptr<IFileSet>& fileSet) {
  try {
    fileSet = Aquire(FindByName(name));
    return S_OK;
  } catch (const std::exception& e) {
    return SafeCallException(e);
  }
}

int32_t TKWFileSetServiceImpl::AquireFileSetByIndex(int index, std::shared_ptr<IFileSet>& fileSet) {
  try {
    fileSet = Aquire(ProjectObjectAt(CombinedList(), index));
    return S_OK;
  } catch (const std::exception& e) {
    return SafeCallException(e);
  }
}

int32_t TKWFileSetServiceImpl::ReleaseFileSet(const std::shared_ptr<IFileSet>& fileSet) {
  try {
    auto wrapper = std::dynamic_pointer_cast<TKWFileSetWrapperImpl>(fileSet);
    // A null pointer or an IFileSet of another class is ignored with S_OK.
    if (!wrapper) return S_OK;
    // Releasing goes by the native object, while acquiring goes by name and category. Plain
    // lookups return the same kind of wrapper, so nothing here tells whether this one was
    // acquired; pass only acquired sets.
    if (auto service = FObjectService.lock()) service->ReleaseObject(wrapper->FileSet());
    return S_OK;
  } catch (const std::exception& e) {
    return SafeCallException(e);
  }
}

TDispMemberKind TKWFileSetServiceImpl::MemberKind(TDispID id) {
  return id >= 200 && id <= 203 ? TDispMemberKind::dmkMethod : TDispMemberKind::dmkUnknown;
}

// The Aquire methods and ReleaseFileSet have no id, so late-bound callers cannot reach them.
TDispID TKWFileSetServiceImpl::GetIDOfName(const std::string& name) {
  if (SameText(name, "GetFileSetList")) return 200;
  if (SameText(name, "GetFileSetByName")) return 201;
  if (SameText(name, "GetFileSetByIndex")) return 202;
  if (SameText(name, "GetFileSetIndex")) return 203;
  return DISPID_UNKNOWN;
}

bool TKWFileSetServiceImpl::InvokeMethodOrGet(TDispID id, Variant& result, int argCount, std::vector<Variant>& args) {
  if (id == 200 && argCount == 0) {
    std::shared_ptr<IFileSetList> list;
    Check(GetFileSetList(list), "GetFileSetList");
    result = Variant(std::shared_ptr<IInterface>(list));
    return true;
  }
  // The remaining ids, 201 to 203, take exactly one argument. Id 200 with arguments also ends here
  // with false.
  if (argCount != 1 || id < 201 || id > 203) return false;
  if (id == 203) {
    int index = -1;
    Check(GetFileSetIndex(VarToStr(args[0]), index), "GetFileSetIndex");
    result = Variant(index);
    return true;
  }
  std::shared_ptr<IFileSet> set;
  Check(id == 201 ? GetFileSetByName(VarToStr(args[0]), set) : GetFileSetByIndex(args[0].AsInteger(), set), "File-set lookup");
  result = set ? Variant(std::shared_ptr<IInterface>(set)) : Variant();
  return true;
}

} // namespace Orvel
