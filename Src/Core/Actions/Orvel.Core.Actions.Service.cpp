#include "Core/Actions/Orvel.Core.Actions.Service.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <optional>

#include "Core/Actions/Orvel.Core.Actions.ClassRecord.h"
#include "Core/Orvel.Core.IoC.h"
#include "Core/Orvel.Core.StartupTrace.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.h"

namespace Orvel {

IActionRegistrationNotifier::~IActionRegistrationNotifier() = default;
ICoreActionService::~ICoreActionService() = default;
IBuildActionInfo::~IBuildActionInfo() = default;
IBuildActionCategory::~IBuildActionCategory() = default;
ICoreActionServiceEx::~ICoreActionServiceEx() = default;
IActionServiceInternal::~IActionServiceInternal() = default;
ICoreActionImageManager::~ICoreActionImageManager() = default;
ICoreCustomActionRegister::~ICoreCustomActionRegister() = default;

namespace {

// Counts changes to any service's types (and services made): a class's image index remembered
// at one count stands until the count moves. Bumped while the change's lock is still held.
std::atomic<uint64_t> gTypeGeneration{1};

struct TTypeChangeGuard {
  std::unique_lock<std::shared_mutex> Lock;
  ~TTypeChangeGuard() { gTypeGeneration.fetch_add(1, std::memory_order_release); }
};

} // namespace

namespace {

bool IsImageSized(const TKWBitmap& b) {
  return b.Width == TKWImageList::ImageSize && b.Height == TKWImageList::ImageSize &&
         b.Pixels.size() == std::size_t(b.Width) * std::size_t(b.Height);
}

// A bitmap narrower than an image is widened (blank columns on the right) before it is kept.
TKWBitmap WidenToImage(const TKWBitmap& b) {
  if (b.Width >= TKWImageList::ImageSize) return b;
  TKWBitmap wide = TKWBitmap::Blank(TKWImageList::ImageSize, b.Height);
  for (int y = 0; y < b.Height; ++y)
    for (int x = 0; x < b.Width; ++x) {
      std::size_t from = std::size_t(y) * b.Width + x;
      if (from < b.Pixels.size()) wide.Pixels[std::size_t(y) * wide.Width + x] = b.Pixels[from];
    }
  return wide;
}

class TBuildActionTestInfo : public IBuildActionInfo {
public:
  explicit TBuildActionTestInfo(const TKWActionTypeData& data) : FData(data) {}
  TKWActionClass GetActionClass() const override { return FData.ActionClass; }
  std::string GetActionClassName() const override { return FData.ActionClass ? FData.ActionClass->Name() : std::string(); }
  std::string GetName() const override { return FData.Name; }
  std::string GetCategory() const override { return FData.Category; }
  std::string GetActionTypeID() const override { return FData.ActionTypeID; }
  int GetImageIndex() const override { return FData.ImageIndex; }
  std::string GetPackage() const override { return FData.Package; }
  std::string GetKeywords() const override { return FData.Keywords; }

private:
  TKWActionTypeData FData;
};

class TBuildActionTestCategory : public IBuildActionCategory {
public:
  TBuildActionTestCategory(std::string name, std::vector<std::shared_ptr<IBuildActionInfo>> actions)
      : FName(std::move(name)), FActions(std::move(actions)) {}
  std::string GetName() const override { return FName; }
  std::vector<std::shared_ptr<IBuildActionInfo>> GetActions() const override { return FActions; }

private:
  std::string FName;
  std::vector<std::shared_ptr<IBuildActionInfo>> FActions;
};

// BeginUpdate, the call, EndUpdate; EndUpdate runs also when the call raises.
template <class F>
void InUpdate(IActionRegistrationNotifier& n, F&& call) {
  n.BeginUpdate();
  try {
    call();
  } catch (...) {
    n.EndUpdate();
    throw;
  }
  n.EndUpdate();
}

} // namespace

// ---- categories ----

TBuildActionCategory::TBuildActionCategory(std::string name) : FName(std::move(name)) {}
TBuildActionCategory::~TBuildActionCategory() = default;

void TBuildActionCategory::AddActionType(std::unique_ptr<TKWActionTypeData> actionType) {
  FBuildActionsList.push_back(std::move(actionType));
}

int TBuildActionCategory::RemoveActionType(const TKWActionTypeData* actionType) {
  auto it = std::find_if(FBuildActionsList.begin(), FBuildActionsList.end(),
                         [&](const auto& p) { return p.get() == actionType; });
  if (it == FBuildActionsList.end()) return -1;
  int index = (*it)->ImageIndex;
  FBuildActionsList.erase(it);
  return index;
}

const TKWActionTypeData* TBuildActionCategory::GetActionTypeByName(const std::string& name) const {
  for (const auto& t : FBuildActionsList)
    if (t->Name == name) return t.get();
  return nullptr;
}

const TKWActionTypeData* TBuildActionCategory::GetActionInfo(int index) const {
  return index >= 0 && index < ActionInfoCount() ? FBuildActionsList[std::size_t(index)].get() : nullptr;
}

// ---- the service ----

TCoreActionService::TCoreActionService() {
  // The built-in images take indexes 0 to 14 in TKWImageType order; the library carries them all,
  // so a missing one is a broken build.
  for (const auto& name : KWBuiltInImageResourceNames()) {
    auto image = ActionImageResources::Find(name);
    if (!image) throw Exception("Resource " + name + " not found");
    FImageList.Add(WidenToImage(*image));
  }
  gTypeGeneration.fetch_add(1, std::memory_order_release);
}

TCoreActionService::~TCoreActionService() = default;

TBuildActionCategory* TCoreActionService::FindOrCreateCategory(const std::string& category) {
  std::string key = LowerCase(category);
  if (auto it = FCategoriesByName.find(key); it != FCategoriesByName.end()) return it->second;
  auto pos = std::find_if(FCategories.begin(), FCategories.end(), [&](const auto& c) { return c->Name() >= category; });
  auto inserted = FCategories.insert(pos, std::make_unique<TBuildActionCategory>(category));
  FCategoriesByName[key] = inserted->get();
  return inserted->get();
}

std::vector<std::shared_ptr<IActionRegistrationNotifier>> TCoreActionService::NotifiersCopy() const {
  std::shared_lock guard(FLock);
  return FNotifiers;
}

void TCoreActionService::NotifyRegistered(const TKWActionTypeData& copy) const {
  for (const auto& n : NotifiersCopy()) InUpdate(*n, [&] { n->ActionTypeRegistered(copy); });
}

void TCoreActionService::RegisterActionClass(const std::string& category, TKWActionClass actionClass,
                                             const std::string& imageResourceName) {
  if (!actionClass) return;
  TKWActionTypeData copy;
  {
    TTypeChangeGuard guard{std::unique_lock(FLock)};
    std::string key = LowerCase(actionClass->Name());
    if (FTypesByKey.count(key)) return;
    TBuildActionCategory* cat = FindOrCreateCategory(category);
    const TKWActionClassRecord& rec = ActionClassRecordOf(*actionClass);
    auto data = std::make_unique<TKWActionTypeData>();
    data->ActionClass = actionClass;
    data->Name = rec.ActionName;
    data->Category = category;
    data->Package = FCurrentPackage;
    data->Keywords = rec.Keywords;
    if (_ISIDE() && !imageResourceName.empty()) {
      auto image = ActionImageResources::Find(imageResourceName);
      if (image && IsImageSized(*image)) data->ImageIndex = FImageList.Add(*image);
    }
    TKWActionTypeData* raw = data.get();
    cat->AddActionType(std::move(data));
    FTypesByName[LowerCase(raw->Name)] = raw;
    FTypesByKey[key] = raw;
    copy = *raw;
  }
  NotifyRegistered(copy);
  TSerializationRegistry::RegisterClass(actionClass);
}

void TCoreActionService::RegisterCustomAction(const TCustomActionRegoRec& rec) {
  if (!rec.ActionClass) throw Exception("Action [" + rec.Name + "] has no action class");
  TKWActionTypeData copy;
  {
    TTypeChangeGuard guard{std::unique_lock(FLock)};
    std::string key = LowerCase(rec.CustomActionID.empty() ? rec.ActionClass->Name() : rec.CustomActionID);
    if (FTypesByKey.count(key)) return;
    if (rec.SerializeAs.empty()) throw Exception("Action [" + rec.Name + "] had no serialize as value");
    TBuildActionCategory* cat = FindOrCreateCategory(rec.Category);
    auto data = std::make_unique<TKWActionTypeData>();
    data->ActionClass = rec.ActionClass;
    data->Name = rec.Name;
    data->Category = rec.Category;
    data->Package = rec.Package;
    data->ActionTypeID = rec.CustomActionID;
    data->Keywords = rec.SearchKeyWords;
    if (rec.Bitmap) {
      int slot = FFreeImageSlot;
      FFreeImageSlot = -1;
      if (IsImageSized(*rec.Bitmap)) {
        if (slot >= 0) {
          FImageList.Replace(slot, *rec.Bitmap);
          data->ImageIndex = slot;
        } else {
          data->ImageIndex = FImageList.Add(*rec.Bitmap);
        }
      }
    }
    TKWActionTypeData* raw = data.get();
    cat->AddActionType(std::move(data));
    FTypesByName[LowerCase(raw->Name)] = raw;
    FTypesByKey[key] = raw;
    copy = *raw;
  }
  NotifyRegistered(copy);
  TSerializationRegistry::RegisterClass(rec.ActionClass, rec.SerializeAs);
}

void TCoreActionService::UnregisterCustomAction(const std::string& name, const std::string& /*category*/,
                                                const std::string& typeKey) {
  // The record is removed by identity from the category that holds it, whatever category the
  // caller names, and freed once; a key or name that no type has changes nothing.
  bool found = false;
  {
    TTypeChangeGuard guard{std::unique_lock(FLock)};
    auto* t = const_cast<TKWActionTypeData*>(typeKey.empty() ? ByName(name) : ByKey(typeKey));
    if (t) {
      found = true;
      std::erase_if(FTypesByName, [&](const auto& kv) { return kv.second == t; });
      std::erase_if(FTypesByKey, [&](const auto& kv) { return kv.second == t; });
      auto cat = FCategoriesByName.find(LowerCase(t->Category));
      int image = cat == FCategoriesByName.end() ? -1 : cat->second->RemoveActionType(t);
      if (image != -1) FFreeImageSlot = image;
    }
  }
  if (!found) return;
  for (const auto& n : NotifiersCopy()) InUpdate(*n, [&] { n->ActionTypeUnregistered(typeKey); });
}

void TCoreActionService::BeginCustomActionRegistration() {
  for (const auto& n : NotifiersCopy()) n->BeginRegistration();
}

void TCoreActionService::EndCustomActionRegistration() {
  for (const auto& n : NotifiersCopy()) n->EndRegistration();
}

void TCoreActionService::RegisterActionPages(TKWActionClass actionClass, const std::vector<TPropertyPageClass>& pages) {
  std::unique_lock guard(FLock);
  auto& list = FPages[actionClass];
  list.insert(list.end(), pages.begin(), pages.end());
}

void TCoreActionService::GetActionPages(TKWActionClass actionClass, std::vector<TPropertyPageClass>& pages) const {
  std::shared_lock guard(FLock);
  auto it = FPages.find(actionClass);
  pages = it == FPages.end() ? std::vector<TPropertyPageClass>{} : it->second;
}

namespace {
std::mutex gEditorFrameworkLock;
std::shared_ptr<IKWPropertyEditorFramework> gEditorFramework;
} // namespace

IKWPropertyEditorFramework::~IKWPropertyEditorFramework() = default;

std::shared_ptr<IKWPropertyEditorFramework> SetPropertyEditorFramework(std::shared_ptr<IKWPropertyEditorFramework> framework) {
  std::lock_guard guard(gEditorFrameworkLock);
  std::swap(gEditorFramework, framework);
  return framework;
}

void TCoreActionService::RegisterActionPropertyEditor(const std::type_info* propertyType, const TClassInfo* componentClass,
                                                      const std::string& propertyName, const TClassInfo* editorClass) {
  // This engine has no property grid of its own; the interactive editor brings one.
  std::shared_ptr<IKWPropertyEditorFramework> framework;
  {
    std::lock_guard guard(gEditorFrameworkLock);
    framework = gEditorFramework;
  }
  if (framework) framework->RegisterPropertyEditor(propertyType, componentClass, propertyName, editorClass);
}

std::vector<std::shared_ptr<IBuildActionCategory>> TCoreActionService::GetCategories() const {
  std::shared_lock guard(FLock);
  std::vector<std::shared_ptr<IBuildActionCategory>> result;
  for (const auto& cat : FCategories) {
    std::vector<std::shared_ptr<IBuildActionInfo>> actions;
    for (int i = 0; i < cat->ActionInfoCount(); ++i) actions.push_back(std::make_shared<TBuildActionTestInfo>(*cat->GetActionInfo(i)));
    result.push_back(std::make_shared<TBuildActionTestCategory>(cat->Name(), std::move(actions)));
  }
  return result;
}

void TCoreActionService::AddRegistrationNotifier(const std::shared_ptr<IActionRegistrationNotifier>& notifier, bool replay) {
  if (!notifier) return;
  std::vector<TKWActionTypeData> types;
  {
    std::unique_lock guard(FLock);
    FNotifiers.push_back(notifier);
    if (replay)
      for (const auto& cat : FCategories)
        for (int i = 0; i < cat->ActionInfoCount(); ++i) types.push_back(*cat->GetActionInfo(i));
  }
  if (!replay) return;
  InUpdate(*notifier, [&] {
    for (const auto& t : types) notifier->ActionTypeRegistered(t);
  });
}

void TCoreActionService::RemoveRegistrationNotifier(const std::shared_ptr<IActionRegistrationNotifier>& notifier) {
  std::unique_lock guard(FLock);
  std::erase(FNotifiers, notifier);
}

const TKWActionTypeData* TCoreActionService::ByKey(const std::string& key) const {
  auto it = FTypesByKey.find(TLoweredName(key).View());
  return it == FTypesByKey.end() ? nullptr : it->second;
}

const TKWActionTypeData* TCoreActionService::ByName(const std::string& name) const {
  auto it = FTypesByName.find(TLoweredName(name).View());
  return it == FTypesByName.end() ? nullptr : it->second;
}

TKWActionClass TCoreActionService::FindActionClass(const std::string& actionName) const {
  std::shared_lock guard(FLock);
  auto* t = ByName(actionName);
  return t ? t->ActionClass : nullptr;
}

std::string TCoreActionService::GetActionPackage(const std::string& actionName) const {
  std::shared_lock guard(FLock);
  auto* t = ByName(actionName);
  return t ? t->Package : std::string();
}

std::string TCoreActionService::GetActionPackageByTypeID(const std::string& typeKey) const {
  std::shared_lock guard(FLock);
  auto* t = ByKey(typeKey);
  return t ? t->Package : std::string();
}

std::string TCoreActionService::GetCurrentPackage() const {
  std::shared_lock guard(FLock);
  return FCurrentPackage;
}

void TCoreActionService::SetCurrentPackage(const std::string& package) {
  std::unique_lock guard(FLock);
  FCurrentPackage = package;
}

std::string TCoreActionService::GetActionNameByTypeID(const std::string& typeKey) const {
  std::shared_lock guard(FLock);
  auto* t = ByKey(typeKey);
  return t ? t->Name : std::string();
}

int TCoreActionService::GetImageIndexByTypeID(const std::string& typeKey) const {
  std::shared_lock guard(FLock);
  auto* t = ByKey(typeKey);
  return t ? t->ImageIndex : -1;
}

int TCoreActionService::GetImageIndexByClass(TKWActionClass actionClass) const {
  if (!actionClass) return -1;
  // Every action made asks this: a project's actions are of few classes, so each thread keeps
  // the last answers by class and looks the type up again only after a change to the types.
  struct TKnown {
    const TCoreActionService* Service = nullptr;
    TKWActionClass Class = nullptr;
    uint64_t Generation = 0;
    int Index = -1;
  };
  thread_local std::array<TKnown, 16> known;
  const uint64_t generation = gTypeGeneration.load(std::memory_order_acquire);
  TKnown& slot = known[(reinterpret_cast<uintptr_t>(actionClass) >> 4) % known.size()];
  if (slot.Service == this && slot.Class == actionClass && slot.Generation == generation) return slot.Index;
  const int index = GetImageIndexByTypeID(actionClass->Name());
  slot = {this, actionClass, generation, index};
  return index;
}

int TCoreActionService::GetImageIndexByClassName(const std::string& typeKey) const { return GetImageIndexByTypeID(typeKey); }

void TCoreActionService::AssignImageIndex(const std::shared_ptr<IKWAction>& action) const {
  if (!action) return;
  if (auto* obj = action->GetObjectImplmentation()) action->SetimageIndex(GetImageIndexByClass(&obj->ClassType()));
}

std::shared_ptr<IKWAction> TCoreActionService::CreateAction(const std::string& nameOrTypeKey) const {
  TKWActionClass cls = nullptr;
  {
    std::shared_lock guard(FLock);
    auto* t = ByName(nameOrTypeKey);
    if (!t) t = ByKey(nameOrTypeKey);
    if (t) cls = t->ActionClass;
  }
  if (!cls || !cls->CanCreate()) return nullptr;
  return std::dynamic_pointer_cast<IKWAction>(cls->CreateInstance());
}

std::shared_ptr<ICoreActionService> ActionService() { return TCoreIoC::Resolve<ICoreActionService>(); }

std::shared_ptr<IActionServiceInternal> ActionServiceInternal() {
  auto result = std::dynamic_pointer_cast<IActionServiceInternal>(ActionService());
  if (!result) AssertionFailed("The action service does not support IActionServiceInternal", "Orvel.Core.Actions.Service.Internal", 0);
  return result;
}

// The service is cast to its image interface once, not once for every action made: the cast
// kept is used while the service it came from lives (held weakly, its address stays its own).
std::shared_ptr<ICoreActionImageManager> ActionImageManager() {
  thread_local const ICoreActionService* castFrom = nullptr;
  thread_local std::weak_ptr<ICoreActionImageManager> cast;
  auto service = ActionService();
  if (service && service.get() == castFrom)
    if (auto images = cast.lock()) return images;
  auto images = std::dynamic_pointer_cast<ICoreActionImageManager>(service);
  castFrom = images ? service.get() : nullptr;
  cast = images;
  return images;
}

} // namespace Orvel

namespace Orvel::Actions::Service {

void RegisterTypes() {
  TStartupTrace::Record("Orvel.Core.Actions.Service.RegisterTypes");
  TCoreIoCRegister::RegisterSingleton<ICoreActionService, TCoreActionService>();
}

void Shutdown() {
  TStartupTrace::Record("Orvel.Core.Actions.Service.Shutdown");
  TCoreIoC::ReleaseSingleton<ICoreActionService>();
}

} // namespace Orvel::Actions::Service
