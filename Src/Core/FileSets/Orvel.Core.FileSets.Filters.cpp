#include "Core/FileSets/Orvel.Core.FileSets.Filters.h"
#include "Core/FileSets/Orvel.Core.FileSets.Patterns.h"

#include <cmath>

#include "Core/Orvel.Core.IoC.Register.h"
#include "Core/Orvel.Core.IoC.h"
#include "Core/Orvel.Core.StartupTrace.h"
#include "Core/Scripting/Orvel.Core.Scripting.Service.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Files.h"
#include "Core/Utils/Orvel.Core.Utils.Strings.h"
#include "Core/Utils/Orvel.RegularExpression.h"

namespace Orvel {

IKWFileSetFilter::~IKWFileSetFilter() = default;
IKWFileSetFilterContains::~IKWFileSetFilterContains() = default;
IKWFileSetFilterPathContains::~IKWFileSetFilterPathContains() = default;
IKWFileSetFilterAttribs::~IKWFileSetFilterAttribs() = default;
IKWFileSetFilterDate::~IKWFileSetFilterDate() = default;
IKWFileSetFilterSize::~IKWFileSetFilterSize() = default;
IKWFileSetFilterList::~IKWFileSetFilterList() = default;
IKWFileSetFilterFrame::~IKWFileSetFilterFrame() = default;
IKWFileSetFilterRegistry::~IKWFileSetFilterRegistry() = default;

namespace {

bool ContainsText(std::string_view text, std::string_view sub, bool caseSensitive) {
  return (caseSensitive ? FastPos(text, sub) : FastPosNoCase(text, sub)) > 0;
}

constexpr double kSecond = 1.0 / 86400.0;

// Whole seconds since the date-time epoch, rounded to the nearest. Once every time is rounded,
// "less than a second apart" means "the same second"; comparing counts of seconds keeps times
// exactly one second apart from reading as equal through floating-point error.
int64_t ToSeconds(TDateTime dt) { return std::llround(dt * 86400.0); }

} // namespace

// ---- Base ----------------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWFileSetFilter, b) { (void)b; }
TKWFileSetFilter::~TKWFileSetFilter() = default;

ORVEL_DEFINE_CLASS(TKWFileSetFilterBase, b) {
  b.Prop("FilterTypeName", &TKWFileSetFilterBase::GetFilterTypeName);
}
TKWFileSetFilterBase::~TKWFileSetFilterBase() = default;

Variant TKWFileSetFilterBase::GetDispatch() { return FileSetScriptObject(SharedAs<IInterface>()); }

// ---- Contains ------------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWFileSetFilterContains, b) {
  using T = TKWFileSetFilterContains;
  b.ClassAttr<SerializeAsAttribute>("fileset.filter.contains");
  b.Prop("CompareText", &T::GetCompareText, &T::SetCompareText);
  b.Prop("CaseSensitive", &T::GetCaseSensitive, &T::SetCaseSensitive);
}
TKWFileSetFilterContains::~TKWFileSetFilterContains() = default;

bool TKWFileSetFilterContains::Prepare(const std::shared_ptr<IKWActionInternal>& action) {
  FExpanded.clear();
  if (!action) {
    FExpanded = FCompareText;
    return true;
  }
  return action->TryExpandExpression("FilterContains, Search Text", FCompareText, FExpanded, false);
}

bool TKWFileSetFilterContains::TestMatch(const TKWSearchRec& rec, const std::string& dir) {
  if (FExpanded.empty()) return true;
  std::string text = TFileReader::LoadFromFile(dir + rec.Name);
  return ContainsText(text, FExpanded, FCaseSensitive);
}

// ---- Path Contains -------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWFileSetFilterPathContains, b) {
  using T = TKWFileSetFilterPathContains;
  b.ClassAttr<SerializeAsAttribute>("fileset.filter.pathcontains");
  b.Prop("CompareText", &T::GetCompareText, &T::SetCompareText);
  b.Prop("CaseSensitive", &T::GetCaseSensitive, &T::SetCaseSensitive);
  b.Prop("IsRegExp", &T::GetIsRegExp, &T::SetIsRegexp);
}
TKWFileSetFilterPathContains::~TKWFileSetFilterPathContains() = default;

bool TKWFileSetFilterPathContains::Prepare(const std::shared_ptr<IKWActionInternal>& action) {
  FExpanded.clear();
  FRegex.reset();
  if (!action) {
    FExpanded = FCompareText;
    return true;
  }
  return action->TryExpandExpression("FilterContains, Search Text", FCompareText, FExpanded, false);
}

bool TKWFileSetFilterPathContains::TestMatch(const TKWSearchRec& rec, const std::string& dir) {
  if (FExpanded.empty()) return true;
  std::string path = dir + rec.Name;
  if (FIsRegExp) {
    if (!FRegex || FRegexCaseSensitive != FCaseSensitive) {
      RegExOptions options;
      if (!FCaseSensitive) options.Include(RegExOption::IgnoreCase);
      FRegex = RegEx::NewRegularExpression(FExpanded, options);
      FRegexCaseSensitive = FCaseSensitive;
    }
    return FRegex->Match(path)->Success();
  }
  return ContainsText(path, FExpanded, FCaseSensitive);
}

// ---- Attributes ----------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWFileSetFilterAttribs, b) {
  using T = TKWFileSetFilterAttribs;
  b.ClassAttr<SerializeAsAttribute>("fileset.filter.attribs");
  b.Prop("Attribs", &T::GetAttribs, &T::SetAttribs);
}
TKWFileSetFilterAttribs::~TKWFileSetFilterAttribs() = default;

void TKWFileSetFilterAttribs::SetAttribs(const std::string& value) {
  std::string mask = "....";
  for (char c : value) {
    switch (c) {
      case 'R': case 'r': mask[0] = c; break;
      case 'S': case 's': mask[1] = c; break;
      case 'H': case 'h': mask[2] = c; break;
      case 'A': case 'a': mask[3] = c; break;
      default: break;
    }
  }
  FAttribs = mask;
}

bool TKWFileSetFilterAttribs::TestMatch(const TKWSearchRec& rec, const std::string& /*dir*/) {
  static constexpr uint32_t kFlags[4] = {faReadOnly, faSysFile, faHidden, faArchive};
  for (size_t i = 0; i < 4 && i < FAttribs.size(); ++i) {
    char c = FAttribs[i];
    bool set = (rec.Attr & kFlags[i]) != 0;
    if (c >= 'A' && c <= 'Z' && !set) return false;
    if (c >= 'a' && c <= 'z' && set) return false;
  }
  return true;
}

// ---- Date/Time -----------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWFileSetFilterDate, b) {
  using T = TKWFileSetFilterDate;
  b.ClassAttr<SerializeAsAttribute>("fileset.filter.date");
  b.DateTime("TheDateTime", &T::GetTheDateTime, &T::SetTheDateTime);
  b.Prop("TheDateTimeAsStr", &T::GetTheDateTimeAsStr, &T::SetTheDateTimeAsStr);
  b.Prop("When", &T::GetWhen, &T::SetWhen);
  b.Prop("Granularity", &T::GetGranularity, &T::SetGranularity);
  b.Prop("FileDateAttrib", &T::GetFileDateAttrib, &T::SetFileDateAttrib);
}
TKWFileSetFilterDate::~TKWFileSetFilterDate() = default;

bool TKWFileSetFilterDate::Prepare(const std::shared_ptr<IKWActionInternal>& action) {
  FExpanded = 0;
  std::string text = Trim(FTheDateTimeAsStr);
  if (!action) {
    // Nothing to expand through: a literal text is still converted, a failure only fails.
    if (text.empty()) return true;
    return TryStrToDateTime(text, FExpanded);
  }
  if (auto m = RegEx::Match(text, R"(^(?:%|\$\()([^%.!)]+)(?:%|\))$)", RegExOptions{RegExOption::IgnoreCase});
      m && m->Success()) {
    Variant value = action->GetVariableValue(m->Groups()->At(1)->Value());
    if (value.VarType() == varDate) {
      FExpanded = value.AsDateTime();
      return true;
    }
  }
  std::string expanded;
  if (!action->TryExpandExpression("Date/Time as string", FTheDateTimeAsStr, expanded, false)) return false;
  if (expanded.empty()) return true;
  TDateTime dt = 0;
  try {
    dt = StrToDateTime(expanded);
  } catch (const std::exception& e) {
    action->SendMessage(std::string("Error converting string to date/time: ") + e.what(), TStatusTag::Error);
    return false;
  }
  FExpanded = dt;
  action->SendMessage("Date filter using date: " + DateTimeToStr(dt), TStatusTag::Information);
  return true;
}

bool TKWFileSetFilterDate::TestMatch(const TKWSearchRec& rec, const std::string& /*dir*/) {
  TDateTime d = FExpanded != 0 ? FExpanded : FTheDateTime;
  int64_t lo = ToSeconds(d - FGranularity * kSecond);
  int64_t hi = ToSeconds(d + FGranularity * kSecond);
  TDateTime f = 0;
  switch (FFileDateAttrib) {
    case daCreated: f = rec.CreationTime; break;
    case daAccessed: f = rec.LastAccessTime; break;
    case daModified: f = rec.LastWriteTime; break;
  }
  int64_t fs = ToSeconds(f);
  bool notAfterHi = fs <= hi;
  bool notBeforeLo = fs >= lo;
  switch (FWhen) {
    case swBefore: return notAfterHi;
    case swAfter: return notBeforeLo;
    case swEqual: return notBeforeLo && notAfterHi;
  }
  return false;
}

// ---- Size ----------------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWFileSetFilterSize, b) {
  using T = TKWFileSetFilterSize;
  b.ClassAttr<SerializeAsAttribute>("fileset.filter.size");
  b.Prop("Size", &T::GetSize, &T::SetSize);
  b.Prop("CompareBy", &T::GetCompareBy, &T::SetCompareBy);
  b.Prop("Units", &T::GetUnits, &T::SetUnits);
}
TKWFileSetFilterSize::~TKWFileSetFilterSize() = default;

bool TKWFileSetFilterSize::TestMatch(const TKWSearchRec& rec, const std::string& /*dir*/) {
  double size = static_cast<double>(rec.Size);
  for (int i = 0; i < static_cast<int>(FUnits); ++i) size /= 1024.0;
  double wanted = static_cast<double>(FSize);
  switch (FCompareBy) {
    case scLess: return size < wanted;
    case scMore: return size > wanted;
    case scEqual: return size == wanted;
  }
  return false;
}

// ---- List ----------------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWFileSetFilterList, b) {
  using T = TKWFileSetFilterList;
  b.ClassAttr<SerializeAsAttribute>("fileset.filterlist");
  b.Prop("Count", &T::GetCount);
  b.Method("AddFilter", &T::AddFilter).Params({"ATypeName"}).Public();
  b.Method("Clear", &T::ClearForScripting).Public();
  b.Method("Delete", &T::Delete).Params({"AIndex"}).Public();
  b.Method("IndexOf", &T::IndexOf).Params({"AFilter"}).Public();
  b.Method("GetFilter", &T::GetFilter).Params({"AIndex"}).Public();
}
TKWFileSetFilterList::~TKWFileSetFilterList() = default;

std::shared_ptr<IKWFileSetFilter> TKWFileSetFilterList::AddFileSetFilter(const std::shared_ptr<IKWFileSetFilter>& filter) {
  if (filter) FItems.push_back(filter);
  return filter;
}

std::shared_ptr<IKWFileSetFilter> TKWFileSetFilterList::GetFileSetFilter(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return FItems[static_cast<size_t>(index)];
}

Variant TKWFileSetFilterList::GetDispatch() { return FileSetScriptObject(SharedAs<IInterface>()); }

void TKWFileSetFilterList::GetChildren(const TSerializeChildProc& proc) {
  for (const auto& f : FItems)
    if (auto s = std::dynamic_pointer_cast<ISerializable>(f)) proc(s);
}

void TKWFileSetFilterList::AddChildObject(const std::shared_ptr<ISerializable>& child) {
  if (auto f = std::dynamic_pointer_cast<IKWFileSetFilter>(child)) FItems.push_back(f);
}

Variant TKWFileSetFilterList::AddFilter(const std::string& typeName) {
  if (!TCoreIoCRegister::IsRegistered<IKWFileSetFilterRegistry>()) return {};
  auto filter = TCoreIoC::Resolve<IKWFileSetFilterRegistry>()->CreateFilter(typeName);
  if (!filter) return {};
  AddFileSetFilter(filter);
  return filter->GetDispatch();
}

void TKWFileSetFilterList::Delete(int index) {
  if (index < 0 || index >= GetCount()) return;
  FItems.erase(FItems.begin() + index);
}

int TKWFileSetFilterList::IndexOf(const Variant& filter) {
  auto f = std::dynamic_pointer_cast<IKWFileSetFilter>(FileSetNativeObject(filter));
  if (!f) return -1;
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i] == f) return static_cast<int>(i);
  return -1;
}

Variant TKWFileSetFilterList::GetFilter(int index) {
  auto f = GetFileSetFilter(index);
  return f ? f->GetDispatch() : Variant();
}

// ---- Registry ------------------------------------------------------------------------------------

namespace {
std::string FilterTypeNameOf(const TClassInfo* cls) {
  if (!cls) return {};
  auto obj = std::dynamic_pointer_cast<TKWFileSetFilter>(cls->CreateInstance());
  return obj ? obj->GetTypeName() : std::string();
}
} // namespace

const TKWFileSetFilterRegistry::TEntry* TKWFileSetFilterRegistry::Find(const std::vector<TEntry>& table, const std::string& name) {
  for (const auto& e : table)
    if (SameText(e.Name, name)) return &e;
  return nullptr;
}

void TKWFileSetFilterRegistry::GetFilterTypes(TStringList& list) {
  list.Clear();
  std::lock_guard guard(FLock);
  for (const auto& e : FFilters) list.AddObject(e.Name, std::make_shared<TFileSetFilterClassRef>(e.Class));
}

std::shared_ptr<IKWFileSetFilter> TKWFileSetFilterRegistry::CreateFilter(const std::string& typeName) {
  const TClassInfo* cls = nullptr;
  {
    std::lock_guard guard(FLock);
    if (const auto* e = Find(FFilters, typeName)) cls = e->Class;
  }
  if (!cls) return nullptr;
  return std::dynamic_pointer_cast<IKWFileSetFilter>(cls->CreateInstance());
}

const TClassInfo* TKWFileSetFilterRegistry::GetFilterFrameClass(const std::string& typeName) {
  std::lock_guard guard(FLock);
  const auto* e = Find(FFrames, typeName);
  return e ? e->Class : nullptr;
}

void TKWFileSetFilterRegistry::RegisterFilter(const TClassInfo* filterClass) {
  std::string name = FilterTypeNameOf(filterClass);
  if (name.empty()) return;
  std::lock_guard guard(FLock);
  if (!Find(FFilters, name)) FFilters.push_back(TEntry{name, filterClass});
}

void TKWFileSetFilterRegistry::RegisterFilterFrame(const TClassInfo* filterClass, const TClassInfo* frameClass) {
  std::string name = FilterTypeNameOf(filterClass);
  if (name.empty() || !frameClass) return;
  std::lock_guard guard(FLock);
  if (!Find(FFrames, name)) FFrames.push_back(TEntry{name, frameClass});
}

} // namespace Orvel

namespace Orvel::FileSets::Filters {

void RegisterTypes() {
  TStartupTrace::Record("Orvel.Core.FileSets.Filters.RegisterTypes");
  // Like the other file-set units, a second call leaves the first registrations in place.
  if (!TCoreIoCRegister::IsRegistered<IKWFileSetFilterList>())
    TCoreIoCRegister::RegisterType<IKWFileSetFilterList>([] { return MakeObject<TKWFileSetFilterList>(); });
  if (!TCoreIoCRegister::IsRegistered<IKWFileSetFilterRegistry>())
    TCoreIoCRegister::RegisterSingleton<IKWFileSetFilterRegistry, TKWFileSetFilterRegistry>();
  TSerializationRegistry::RegisterClasses({&TKWFileSetFilterList::StaticClassInfo(),
                                           &TKWFileSetFilterContains::StaticClassInfo(),
                                           &TKWFileSetFilterPathContains::StaticClassInfo(),
                                           &TKWFileSetFilterAttribs::StaticClassInfo(),
                                           &TKWFileSetFilterDate::StaticClassInfo(),
                                           &TKWFileSetFilterSize::StaticClassInfo()});
}

void RegisterFilterTypes() {
  TStartupTrace::Record("Orvel.Core.FileSets.Filters.RegisterFilterTypes");
  auto registry = TCoreIoC::Resolve<IKWFileSetFilterRegistry>();
  registry->RegisterFilter(&TKWFileSetFilterContains::StaticClassInfo());
  registry->RegisterFilter(&TKWFileSetFilterPathContains::StaticClassInfo());
  registry->RegisterFilter(&TKWFileSetFilterAttribs::StaticClassInfo());
  registry->RegisterFilter(&TKWFileSetFilterDate::StaticClassInfo());
  registry->RegisterFilter(&TKWFileSetFilterSize::StaticClassInfo());
}

void RegisterScriptFunctions() {
  TStartupTrace::Record("Orvel.Core.FileSets.Filters.RegisterScriptFunctions");
  // Nothing to register with once the container has been emptied (after a shut-down).
  if (!TCoreIoCRegister::IsRegistered<ICoreScriptingService>()) return;
  auto scripting = CoreScriptingService();
  for (const char* name : {"AddFilter", "Clear", "Delete", "IndexOf", "GetFilter"})
    scripting->RegisterMethod(&TKWFileSetFilterList::StaticClassInfo(), name, "");
}

} // namespace Orvel::FileSets::Filters
