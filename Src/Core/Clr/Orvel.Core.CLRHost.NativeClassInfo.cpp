#include "Core/Clr/Orvel.Core.CLRHost.NativeClassInfo.h"

#include <mutex>
#include <vector>

#include "Core/Scripting/Orvel.Core.Scripting.DispatchWrapper.RTTI.h"

namespace Orvel {

using MK = TDispMemberKind;

namespace {

std::mutex gClassLock;
std::vector<const TClassInfo*> gClasses;

Variant Of(const std::shared_ptr<IDispatch>& d) { return d ? Variant(std::static_pointer_cast<IInterface>(d)) : Variant(); }

// A description whose members are read-only values, in table order.
class TValueDescription : public TKWTableDispatch {
public:
  TValueDescription(const std::vector<TKWDispatchMember>& members, std::vector<Variant> values)
      : TKWTableDispatch(members, false), FValues(std::move(values)) {}

protected:
  bool InvokeMethodOrGet(TDispID id, Variant& result, int, std::vector<Variant>&) override {
    const int i = IndexOfID(id);
    if (i < 0) return false;
    result = FValues[static_cast<size_t>(i)];
    return true;
  }

private:
  std::vector<Variant> FValues;
};

const std::vector<TKWDispatchMember> kParameterMembers = {
    {"Name", MK::dmkProperty}, {"TypeName", MK::dmkProperty}, {"InParam", MK::dmkProperty},
    {"OutParam", MK::dmkProperty}, {"ClassAddr", MK::dmkProperty}};
const std::vector<TKWDispatchMember> kMethodMembers = {
    {"Name", MK::dmkProperty}, {"ResultTypeName", MK::dmkProperty}, {"Parameters", MK::dmkProperty},
    {"ResultClassAddr", MK::dmkProperty}};
const std::vector<TKWDispatchMember> kPropertyMembers = {
    {"Name", MK::dmkProperty}, {"TypeName", MK::dmkProperty}, {"CanGet", MK::dmkProperty},
    {"CanSet", MK::dmkProperty}, {"ClassAddr", MK::dmkProperty}};
const std::vector<TKWDispatchMember> kClassMembers = {
    {"ClassName", MK::dmkProperty}, {"Methods", MK::dmkProperty}, {"Properties", MK::dmkProperty}};

std::shared_ptr<IDispatch> MethodDescription(const IMethodInfo& m) {
  auto params = std::make_shared<TBridgeCollection>();
  for (const auto& p : m.GetParameters())
    params->Add(std::make_shared<TValueDescription>(
        kParameterMembers, std::vector<Variant>{p->GetName(), p->GetTypeName(), p->GetIsInParam(), p->GetIsOutParam(),
                                                NativeClassRef(p->GetClassAddress())}));
  auto result = m.GetReturnType();
  return std::make_shared<TValueDescription>(
      kMethodMembers, std::vector<Variant>{m.GetName(), result ? result->GetName() : std::string(), Of(params),
                                           result ? NativeClassRef(result->GetClassAddress()) : 0});
}

} // namespace

int NativeClassRef(const TClassInfo* cls) {
  if (!cls) return 0;
  std::lock_guard guard(gClassLock);
  for (size_t i = 0; i < gClasses.size(); ++i)
    if (gClasses[i] == cls) return static_cast<int>(i + 1);
  gClasses.push_back(cls);
  return static_cast<int>(gClasses.size());
}

const TClassInfo* NativeClassOf(int ref) {
  std::lock_guard guard(gClassLock);
  return ref >= 1 && static_cast<size_t>(ref) <= gClasses.size() ? gClasses[static_cast<size_t>(ref - 1)] : nullptr;
}

TNativeClassInfo::TNativeClassInfo(const TClassInfo* cls)
    : TKWTableDispatch(kClassMembers, false), FClass(cls), FMethods(std::make_shared<TBridgeCollection>()),
      FProperties(std::make_shared<TBridgeCollection>()) {
  auto info = ClassInfoCache()->GetClassInfo(cls);
  if (!info) return;
  for (const auto& m : info->GetMethods()) {
    if (!m) break;
    FMethods->Add(MethodDescription(*m));
  }
  for (const auto& p : info->GetProperties()) {
    if (!p) break;
    FProperties->Add(std::make_shared<TValueDescription>(
        kPropertyMembers, std::vector<Variant>{p->GetName(), p->GetTypeName(), p->GetCanGet(), p->GetCanSet(),
                                               NativeClassRef(p->GetClassAddress())}));
  }
}

TNativeClassInfo::~TNativeClassInfo() = default;

std::string TNativeClassInfo::Get_ClassName() const { return FClass ? std::string(FClass->Name()) : std::string(); }

bool TNativeClassInfo::InvokeMethodOrGet(TDispID id, Variant& result, int, std::vector<Variant>&) {
  switch (IndexOfID(id)) {
    case 0: result = Get_ClassName(); return true;
    case 1: result = Of(FMethods); return true;
    case 2: result = Of(FProperties); return true;
    default: return false;
  }
}

std::shared_ptr<TNativeClassInfo> GetNativeClassInfo(const TClassInfo* cls) {
  return cls ? std::make_shared<TNativeClassInfo>(cls) : nullptr;
}

} // namespace Orvel
