/*
 * Holds the registry of option classes and the live list of option objects built from it.
 * Registrations go into the service; the first OptionsList call creates one object for each, loads
 * it from the user or machine file and keeps the list until ResetRegisteredOptionsList drops it.
 * Saving runs over the same objects through staging images. The registry and the current list
 * share OptionsListLock, a list's own entries have FLock, and the replaceable hooks have
 * gHookLock. The last part expands variables for option pages.
 */
#include "Core/Options/Orvel.Core.Options.Def.h"

#include "Core/Options/Orvel.Core.Options.Crypto.h"
#include "Core/Options/Orvel.Core.Options.General.h"
#include "Core/Options/Orvel.Core.Options.Logging.h"

#include <fcntl.h>
#include <unistd.h>

#include "Core/Options/Orvel.Core.Options.Crypto.h"
#include "Core/Options/Orvel.Core.Options.General.h"
#include "Core/Options/Orvel.Core.Options.Logging.h"
#include "Core/Options/Orvel.Core.Options.Store.h"
#include "Core/Orvel.Core.IoC.h"
#include "Core/Orvel.Core.StartupTrace.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.h"
#include "Core/Variables/Orvel.Core.Variables.GlobalNamespaceManager.h"
#include "Core/Contracts/Orvel.Core.Variables.Interfaces.h"

namespace Orvel {

IKWOptionsList::~IKWOptionsList() = default;
IOptionsService::~IOptionsService() = default;
IKWOptionsDef::~IKWOptionsDef() = default;
ICustomOptionsService::~ICustomOptionsService() = default;
IKWOptionPage::~IKWOptionPage() = default;
IKWOptionPageOwner::~IKWOptionPageOwner() = default;

namespace {

std::shared_ptr<TKWOptionsList> gOptionsList; // guarded by OptionsListLock

// Guards the hooks that other units install: the two below, the option-set lookup and the
// expander.
std::mutex gHookLock;
std::function<bool()> gMachineWritable;
std::function<std::shared_ptr<IVariableNameSpace>()> gNamespaceSource;
TCustomOptionsLookup& CustomOptionsLookup() {
  static TCustomOptionsLookup lookup;
  return lookup;
}

// The hook is copied under the lock and called after its release, so the lookup may take its time
// or come back to the hooks. Without a lookup this raises; it does not return empty facts.
TCustomOptionsFacts CustomOptionsFactsOf(const std::string& optionTypeID) {
  TCustomOptionsLookup lookup;
  {
    std::lock_guard guard(gHookLock);
    lookup = CustomOptionsLookup();
  }
  if (!lookup) throw EKWOptionsException("No option set is defined for " + optionTypeID);
  return lookup(optionTypeID);
}

// Set from other units' static initialisers, so made on first use.
TOptionStringExpand::TOptionExpander& Expander() {
  static TOptionStringExpand::TOptionExpander expander;
  return expander;
}

// Whether the machine-wide option file opens for writing, asked once per process (again only when
// the file's location is changed). A file that does not exist is not writable.
bool MachineFileWritable() {
  std::function<bool()> check;
  {
    std::lock_guard guard(gHookLock);
    check = gMachineWritable;
  }
  // An installed check is asked on each call and its answer is not cached.
  if (check) return check();
  static std::mutex lock;
  static std::optional<std::string> askedFor;
  static bool writable = false;
  std::string path = TKWOptionsStore::FileName(ktMachine);
  std::lock_guard guard(lock);
  // `askedFor` starts without a value, so the first call probes the file. Later calls with the
  // same path reuse the answer, even if the file's permissions have changed since; another path
  // probes again.
  if (askedFor != path) {
    // Without O_CREAT the probe creates nothing, which is why a missing file counts as not
    // writable.
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    writable = fd >= 0;
    if (fd >= 0) ::close(fd);
    askedFor = path;
  }
  return writable;
}

// Ignores case. An empty `sub` is found in every text.
bool ContainsText(const std::string& text, const std::string& sub) {
  return UpperCase(text).find(UpperCase(sub)) != std::string::npos;
}

// The key that the registry and the option list share: category `Kilnworth` and name `Encryption`
// give `Kilnworth\Encryption`. Both sides have to build it here, or lookups miss.
std::string RegistrationName(const std::string& category, const std::string& name) { return category + "\\" + name; }

// Returns a copy, so the caller's bitmap may go afterwards. An icon of another size is left out,
// not scaled.
std::optional<TKWBitmap> SizedIcon(const TKWBitmap* icon) {
  if (!icon || icon->Width != TKWImageList::ImageSize || icon->Height != TKWImageList::ImageSize) return std::nullopt;
  return *icon;
}

// The concrete class is needed for Registrations, which OptionsList builds from; null when the
// resolved service is of another class.
std::shared_ptr<TOptionsService> Service() {
  return std::dynamic_pointer_cast<TOptionsService>(TCoreIoC::Resolve<IOptionsService>());
}

} // namespace

// Recursive because the holders call each other: RegisterOptions resets the list while holding it,
// and OptionsList reads the registrations. Made on first use, so it also works during static
// initialisation.
std::recursive_mutex& OptionsListLock() {
  static std::recursive_mutex lock;
  return lock;
}

// ---- Options service ---------------------------------------------------------------------------

TOptionsService::~TOptionsService() = default;

// Ignores case; the first match wins. The caller holds OptionsListLock.
std::shared_ptr<TOptionInfo> TOptionsService::Find(const std::string& name) const {
  for (const auto& info : FOptions)
    if (SameText(info->Name, name)) return info;
  return nullptr;
}

// The vector is copied but the entries are shared, so a caller can walk it without the lock and
// still sees pages added later.
std::vector<std::shared_ptr<TOptionInfo>> TOptionsService::Registrations() {
  std::lock_guard guard(OptionsListLock());
  return FOptions;
}

void TOptionsService::RegisterOptions(const TKWOptionsObjectClass& optionClass, const std::string& iconResourceName) {
  std::lock_guard guard(OptionsListLock());
  std::string name = RegistrationName(optionClass.Category, optionClass.Name);
  // A name already registered keeps its first class, icon and key words; the new ones are ignored.
  if (!Find(name)) {
    auto info = std::make_shared<TOptionInfo>();
    info->OptionClass = optionClass;
    info->Name = name;
    info->Category = optionClass.Category;
    info->SearchKeyWords = optionClass.SearchKeyWords;
    if (_ISIDE() && !iconResourceName.empty()) {
      auto icon = ActionImageResources::Find(iconResourceName);
      if (icon) info->Bitmap = SizedIcon(&*icon);
    }
    FOptions.push_back(info);
  }
  // The list was built from the earlier registrations, so it is dropped, even for a repeated name,
  // and the next OptionsList call builds and loads a new one. Values changed but not saved in the
  // old objects do not carry over.
  ResetRegisteredOptionsList();
}

void TOptionsService::AddPages(const std::string& name, const TOptionPages& pages) {
  std::lock_guard guard(OptionsListLock());
  // Pages for a name not yet registered are dropped without an error, so the option class has to
  // be registered first.
  if (auto info = Find(name)) info->AddPageClasses(pages);
}

void TOptionsService::RegisterOptionPages(const TKWOptionsObjectClass& optionClass, const TOptionPages& pages) {
  AddPages(RegistrationName(optionClass.Category, optionClass.Name), pages);
}

void TOptionsService::RegisterObjectOptionPages(const std::shared_ptr<IKWOptionsObject>& options, const TOptionPages& pages) {
  if (options) AddPages(RegistrationName(options->GetOptionsCategory(), options->GetOptionsName()), pages);
}

std::shared_ptr<IKWOptionsObject> TOptionsService::GetOptionsObject(const std::string& category, const std::string& name) {
  return OptionsList()->GetOptionsObject(category, name);
}

std::shared_ptr<IKWOptionsObject> TOptionsService::FindOptionsObject(const std::string& text) {
  return OptionsList()->FindOptionsObject(text);
}

std::shared_ptr<IStringExpand> TOptionsService::NewStringExpand() { return std::make_shared<TOptionStringExpand>(); }

std::shared_ptr<const TOptionInfo> TOptionsService::GetOptionInfo(int index) {
  std::lock_guard guard(OptionsListLock());
  if (index < 0 || index >= static_cast<int>(FOptions.size())) return nullptr;
  return FOptions[static_cast<size_t>(index)];
}

std::shared_ptr<const TOptionInfo> TOptionsService::GetOptionInfoFor(const std::shared_ptr<IKWOptionsObject>& options) {
  if (!options) return nullptr;
  std::lock_guard guard(OptionsListLock());
  return Find(RegistrationName(options->GetOptionsCategory(), options->GetOptionsName()));
}

int TOptionsService::GetOptionInfoCount() {
  std::lock_guard guard(OptionsListLock());
  return static_cast<int>(FOptions.size());
}

void TOptionsService::RegisterCustomOptions(const std::string& optionTypeID, const std::string& /*title*/,
                                            const TKWBitmap* icon, const std::string& searchKeyWords) {
  std::lock_guard guard(OptionsListLock());
  // The definition supplies the title, category, location and factory; the title passed in is not
  // used. The lookup comes first because the key is made from its answer, and when it raises
  // nothing has been registered. It runs with OptionsListLock held.
  const TCustomOptionsFacts def = CustomOptionsFactsOf(optionTypeID);
  std::string name = RegistrationName(def.Category, def.Title);
  if (Find(name)) return;
  auto info = std::make_shared<TOptionInfo>();
  info->OptionClass.Name = def.Title;
  info->OptionClass.Category = def.Category;
  info->OptionClass.SearchKeyWords = searchKeyWords;
  info->OptionClass.Create = def.Create;
  info->Name = name;
  info->Category = def.Category;
  info->SearchKeyWords = searchKeyWords;
  info->OptionTypeID = optionTypeID;
  info->OptionType = def.Location;
  info->Bitmap = SizedIcon(icon);
  FOptions.push_back(info);
}

void SetCustomOptionsLookup(TCustomOptionsLookup lookup) {
  std::lock_guard guard(gHookLock);
  CustomOptionsLookup() = std::move(lookup);
}

// ---- Option list -------------------------------------------------------------------------------

TKWOptionsList::~TKWOptionsList() = default;

void TKWOptionsList::SetMachineFileWritableCheck(std::function<bool()> check) {
  std::lock_guard guard(gHookLock);
  gMachineWritable = std::move(check);
}

// The name and its object sit at the same index of two parallel lists, and GetOptionsObject
// depends on that. Both are therefore changed together under FLock, and a repeated name adds to
// neither.
void TKWOptionsList::Add(const std::string& name, const std::shared_ptr<IKWOptionsObject>& options) {
  std::lock_guard guard(FLock);
  if (FOptionsList.IndexOf(name) >= 0) return;
  FOptionsList.Add(name);
  FOptionsLookup.push_back(options);
}

void TKWOptionsList::ClearOptions() {
  std::lock_guard guard(FLock);
  FOptionsList.Clear();
  FOptionsLookup.clear();
}

std::shared_ptr<IKWOptionsObject> TKWOptionsList::GetOptionsObject(const std::string& category, const std::string& name) {
  std::lock_guard guard(FLock);
  int i = FOptionsList.IndexOf(RegistrationName(category, name));
  return i < 0 ? nullptr : FOptionsLookup[static_cast<size_t>(i)];
}

int TKWOptionsList::GetOptionsCount() {
  std::lock_guard guard(FLock);
  return static_cast<int>(FOptionsLookup.size());
}

std::shared_ptr<IKWOptionsObject> TKWOptionsList::GetItem(int index) {
  std::lock_guard guard(FLock);
  if (index < 0 || index >= static_cast<int>(FOptionsLookup.size())) return nullptr;
  return FOptionsLookup[static_cast<size_t>(index)];
}

// Goes object by object and tries both tests on each before the next, so an earlier object whose
// key contains the text wins over a later one with the exact script name. The bars make the first
// test match whole names: `Log` is found in `|Log|Trace|` but not in `|Logging|`. The key test
// accepts any part, so `encrypt` finds `Kilnworth\Encryption`.
std::shared_ptr<IKWOptionsObject> TKWOptionsList::FindOptionsObject(const std::string& text) {
  std::vector<std::shared_ptr<IKWOptionsObject>> objects;
  {
    std::lock_guard guard(FLock);
    objects = FOptionsLookup;
  }
  for (const auto& o : objects) {
    if (ContainsText(o->GetScriptOptionsName(), "|" + text + "|")) return o;
    if (ContainsText(o->GetOptionKey(), text)) return o;
  }
  return nullptr;
}

bool TKWOptionsList::IsModified() {
  // The objects are called on a copy of the list with FLock released, here and in loading and
  // saving, so an object may use the list meanwhile.
  std::vector<std::shared_ptr<IKWOptionsObject>> objects;
  {
    std::lock_guard guard(FLock);
    objects = FOptionsLookup;
  }
  for (const auto& o : objects)
    if (o->IsModified()) return true;
  return false;
}

void TKWOptionsList::LoadOptions() {
  std::vector<std::shared_ptr<IKWOptionsObject>> objects;
  {
    std::lock_guard guard(FLock);
    objects = FOptionsLookup;
  }
  // One reader serves all objects of a kind, so each file is opened through one store, and the
  // section has to be set anew before each object loads.
  for (TKWOptionType kind : {ktUser, ktMachine}) {
    auto store = NewOptionsReader(kind);
    for (const auto& o : objects) {
      if (o->GetOptionType() != kind) continue;
      std::string section = o->GetOptionKey();
      std::string old = o->GetOldVersionOptionKey();
      // The old section is read only when the current one is absent. The flag tells the next save
      // that this object came from there.
      if (!store->HasKey(section) && !old.empty() && store->HasKey(old)) {
        section = old;
        o->SetWasUpgraded(true);
      }
      store->SetKey(section, false);
      o->LoadOptions(store);
    }
  }
}

// Saves the user's objects, then the machine's, then the version if asked. User objects that fail,
// and machine objects that cannot be written, are collected by name, so the others are still saved
// before anything is reported.
void TKWOptionsList::SaveOptions(bool force, bool writeVersion) {
  std::vector<std::shared_ptr<IKWOptionsObject>> objects;
  {
    std::lock_guard guard(FLock);
    objects = FOptionsLookup;
  }
  std::string errors;
  // Each object writes into a staging image first; its sections replace those of the shared image
  // only when it saved without failing, so a failing object leaves its stored values as they were.
  auto saveOne = [](const std::shared_ptr<IKWOptionsObject>& o, TKWOptionsStore& target) {
    auto staging = TKWOptionsStore::NewStagingStore(target.GetOptionType());
    // The old section is opened first and the current one last, so that SaveOptions writes into
    // the current one.
    if (o->GetWasUpgraded() && !o->GetOldVersionOptionKey().empty()) staging->SetKey(o->GetOldVersionOptionKey(), true);
    staging->SetKey(o->GetOptionKey(), true);
    o->SaveOptions(staging);
    TKWOptionsStore::ApplyStaged(*staging, target);
  };

  {
    TKWOptionsStore user(ktUser);
    for (const auto& o : objects) {
      if (o->GetOptionType() != ktUser) continue;
      // One failing user object adds its name to the report and the loop goes on; the others are
      // still committed below.
      try {
        saveOne(o, user);
      } catch (...) {
        errors += "\r\n" + o->GetOptionsName() + " (failed writing to Kilnworth User INI)";
      }
    }
    user.Commit();
  }
  {
    TKWOptionsStore machine(ktMachine);
    // `force` skips the check and tries to write regardless.
    bool writable = force || MachineFileWritable();
    for (const auto& o : objects) {
      if (o->GetOptionType() != ktMachine) continue;
      if (writable) saveOne(o, machine);
      else errors += "\r\n" + o->GetOptionsName() + " (failed writing to Kilnworth INI)";
    }
    // Nothing is written to a machine file that cannot be written; the objects are reported.
    if (writable) machine.Commit();
  }
  // Uses a new store, made after the machine objects have been committed. A failure to write the
  // version is dropped and does not enter the report.
  if (writeVersion) {
    try {
      TKWOptionsStore machine(ktMachine);
      machine.SetKey("Kilnworth", false);
      machine.WriteString("KWVersion", "7.0.0.2101");
      machine.Commit();
    } catch (...) {
    }
  }
  // Raised last, when all that could be written has been. With `force` the collected names are
  // discarded and the caller learns nothing of them.
  if (!force && !errors.empty()) throw EKWOptionsException("\r\nThe following options could not be saved: " + errors);
}

// ---- Accessors ---------------------------------------------------------------------------------

std::shared_ptr<IOptionsService> OptionsService() { return TCoreIoC::Resolve<IOptionsService>(); }
// The same service object seen through another interface; null when it does not implement that
// one.
std::shared_ptr<IKWOptionsDef> OptionsDef() { return std::dynamic_pointer_cast<IKWOptionsDef>(OptionsService()); }
std::shared_ptr<ICustomOptionsService> CustomOptionsService() {
  return std::dynamic_pointer_cast<ICustomOptionsService>(OptionsService());
}

// Returns the current list or builds it. The lock is held for the whole build, so threads that
// arrive together wait and get the same list.
std::shared_ptr<IKWOptionsList> OptionsList() {
  std::lock_guard guard(OptionsListLock());
  if (gOptionsList) return gOptionsList;
  auto service = Service();
  if (!service) throw EKWOptionsException("The options service is not registered");
  auto list = std::make_shared<TKWOptionsList>();
  for (const auto& info : service->Registrations()) {
    auto o = info->OptionClass.Create();
    // An option set's object learns its type ID and its file here, before LoadOptions, which uses
    // the option type to choose the file and the key to choose the section.
    if (!info->OptionTypeID.empty()) {
      if (auto configure = std::dynamic_pointer_cast<ICustomOptionsObjectConfigure>(o)) {
        configure->SetOptionTypeID(info->OptionTypeID);
        configure->SetOptionType(info->OptionType);
      }
    }
    list->Add(info->Name, o);
  }
  // The list is published only after loading. If loading raises, gOptionsList stays empty and the
  // next call starts over.
  list->LoadOptions();
  gOptionsList = list;
  return list;
}

void ResetRegisteredOptionsList() {
  std::lock_guard guard(OptionsListLock());
  if (!gOptionsList) return;
  // Emptied before it is released, because callers may still hold the old list; they then find no
  // objects in it. An object that someone holds directly lives on.
  gOptionsList->ClearOptions();
  gOptionsList.reset();
}

// Does nothing unless RegisterTypes has run before it, as there would be no service to register
// with.
void InitOptionsService() {
  TStartupTrace::Record("InitOptionsService");
  // The core's own option objects: script, variable and validation settings, logging, crypto.
  if (TCoreIoCRegister::IsRegistered<IOptionsService>()) {
    RegisterGeneralOptions();
    RegisterLogOptions();
    RegisterOptionsCrypto();
  }
}

void ShutDownOptionsService() {
  TStartupTrace::Record("ShutDownOptionsService");
  ResetRegisteredOptionsList();
}

// ---- String expansion for option pages ---------------------------------------------------------

TOptionStringExpand::~TOptionStringExpand() = default;

void TOptionStringExpand::SetNamespaceSource(std::function<std::shared_ptr<IVariableNameSpace>()> source) {
  std::lock_guard guard(gHookLock);
  gNamespaceSource = std::move(source);
}

// An installed source replaces the whole chain. Otherwise system variables are looked up first and
// the environment's behind them.
std::shared_ptr<IVariableNameSpace> TOptionStringExpand::Chain() {
  {
    std::lock_guard guard(gHookLock);
    if (gNamespaceSource) return gNamespaceSource();
  }
  auto manager = TCoreGlobalVariableNamespaceManager::Service();
  // Clones are linked, since setting the parent on the shared namespaces would change them for
  // everyone else.
  auto system = manager->GetSystemVariableNamespace()->ThreadSafeClone();
  auto environment = manager->GetEnvironmentVariableNamespace()->ThreadSafeClone();
  system->SetParentNamespace(environment);
  return system;
}

void TOptionStringExpand::SetExpander(TOptionExpander expander) {
  std::lock_guard guard(gHookLock);
  Expander() = std::move(expander);
}

std::string TOptionStringExpand::Expand(bool defaultMode, const std::string& s, bool raiseExceptions) {
  TOptionExpander expander;
  {
    std::lock_guard guard(gHookLock);
    expander = Expander();
  }
  // Without an expander the text comes back unchanged, and no namespaces are cloned for it.
  return expander ? expander(defaultMode, Chain(), s, raiseExceptions) : s;
}

std::string TOptionStringExpand::ExpandString(const std::string& s, bool raiseExceptions) {
  // Empty text returns at once; the variant with default values passes it on to the expander.
  if (s.empty()) return {};
  return Expand(false, s, raiseExceptions);
}

std::string TOptionStringExpand::ExpandStringWithDefaultValues(const std::string& s, bool raiseExceptions) {
  return Expand(true, s, raiseExceptions);
}

// Appends to `list` without clearing it. The scopes matter only with `editableVarsOnly`, where an
// empty set stands for local, parameter, project and environment variables and macros are left
// out. An empty type filter lets all types through. With type information a line reads `NAME=` and
// the type's name.
void TOptionStringExpand::GetVariablesList(TStringList& list, bool editableVarsOnly, TVariableScopes updatableScopes,
                                           bool includeTypeInfo, TVariableTypes typeFilter) {
  TVariableScopes editable = updatableScopes;
  if (editable.IsEmpty()) editable = TVariableScopes{vtLocal, vtParameters, vtProject, vtEnvironment};
  auto ns = Chain();
  if (!ns) return;
  for (const auto& v : ns->AllVariables({})) {
    if (editableVarsOnly && (!editable.Contains(v->GetVariableScope()) || v->GetIsMacro())) continue;
    if (!typeFilter.IsEmpty() && !typeFilter.Contains(v->GetVariableType())) continue;
    list.Add(includeTypeInfo ? v->GetName() + "=" + EnumName(v->GetVariableType()) : v->GetName());
  }
}

void TOptionStringExpand::GetVariablesNameDefaultValuePairs(TStringList& list) {
  // The lines are gathered apart and then assigned, so the caller's earlier content is replaced;
  // with no namespace the result is empty.
  TStringList lines(true, TDuplicates::dupIgnore);
  if (auto ns = Chain())
    for (const auto& v : ns->AllVariables({}))
      // Pages show these lines: a secret reads as the mask.
      lines.Add(v->GetName() + "=" + (v->GetIsPassword() ? std::string("*****") : v->GetDefaultValue()));
  list.Assign(lines);
}

} // namespace Orvel

namespace Orvel::Options::Def {

// A singleton, because the registrations live in the service object and each resolve has to reach
// the same ones.
void RegisterTypes() { TCoreIoCRegister::RegisterSingleton<IOptionsService, TOptionsService>(); }

} // namespace Orvel::Options::Def
