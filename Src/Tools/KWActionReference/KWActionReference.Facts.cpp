#include "KWActionReference.Facts.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Actions/Orvel.Core.Actions.Service.h"
#include "Core/Clr/Orvel.Core.CLROptions.h"
#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Core/Scripting/Orvel.Core.Scripting.DispatchWrapper.Data.h"
#include "Core/Scripting/Orvel.Core.Scripting.Provider.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Strings.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"

namespace Orvel::ActionReference {

namespace {

std::shared_ptr<TSerializableObject> NewInstance(const TClassInfo& cls) {
  auto object = TSerializationRegistry::CreateInstance(&cls);
  if (!object) throw Exception("an action of class " + cls.Name() + " cannot be made");
  return object;
}

// What the readers take and the writers may write: published, readable and writable, and of a
// kind that has a text (string lists by their text; never variants or interfaces).
std::string ValueText(const TObject& object, const TPropInfo& p);

bool HasStoredKind(const TPropInfo& p) {
  if (!p.IsPublished() || !p.IsReadable() || !p.IsWritable()) return false;
  switch (p.Kind) {
    case TTypeKind::tkMethod:
    case TTypeKind::tkVariant:
    case TTypeKind::tkInterface: return false;
    case TTypeKind::tkClass: return static_cast<bool>(p.GetStrings);
    default: return true;
  }
}

// Gives the property a value other than the one it has; false when it refuses.
bool ChangeValue(TObject& object, const TPropInfo& p) {
  try {
    if (p.Kind == TTypeKind::tkClass) {
      p.GetStrings(object)->Add("x");
    } else if (p.IsStringKind()) {
      p.SetStr(object, p.GetStr(object) + "x");
    } else if (p.Kind == TTypeKind::tkFloat) {
      p.SetFloat(object, p.GetFloat(object) + 1);
    } else if (p.Kind == TTypeKind::tkEnumeration && p.Enum && p.Enum->Count() > 0) {
      p.SetOrd(object, (p.GetOrd(object) + 1) % p.Enum->Count());
    } else if (p.Kind == TTypeKind::tkSet) {
      p.SetOrd(object, p.GetOrd(object) ^ 1);
    } else if (p.IsOrdinal()) {
      p.SetOrd(object, p.GetOrd(object) + 1);
    } else {
      return false;
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// How the writers treat a property the readers take, or nothing for one they leave alone: its stored
// condition holds for a new action, or for one whose value has been changed (a description is
// stored once it differs from the formatted one), or never. A property whose setter keeps the
// value it has takes nothing from a file either; nor does a hidden one that is never written (the
// editor's own state).
std::optional<TStorage> StorageOf(const TClassInfo& cls, const TPropInfo& p, const TObject& fresh, const TStringList& hidden) {
  if (!HasStoredKind(p)) return std::nullopt;
  if (p.IsStored(fresh)) return TStorage::Always;
  auto probe = NewInstance(cls);
  const std::string before = ValueText(*probe, p);
  if (!ChangeValue(*probe, p) || ValueText(*probe, p) == before) return std::nullopt;
  if (p.IsStored(*probe)) return TStorage::WhenChanged;
  if (hidden.IndexOf(p.Name) >= 0) return std::nullopt;
  return TStorage::ReadOnly;
}

std::string TypeOf(const TPropInfo& p) {
  switch (p.Kind) {
    case TTypeKind::tkEnumeration: return IsBoolType(&p) ? "Boolean" : "enumeration";
    case TTypeKind::tkSet: return "set";
    case TTypeKind::tkInteger: return p.TypeName;
    case TTypeKind::tkInt64: return "Int64";
    case TTypeKind::tkFloat: return p.TypeName == "TDateTime" ? "date-time" : "number";
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar: return "character";
    case TTypeKind::tkClass: return "lines";
    default: return p.TypeName == "TScriptProperty" ? "script" : "text";
  }
}

// The value as the writers write it (Booleans in lower case, a list's lines with CR LF).
std::string ValueText(const TObject& object, const TPropInfo& p) {
  if (p.Kind == TTypeKind::tkClass) {
    const TStringList* list = p.GetStrings(object);
    return list ? list->Text() : std::string();
  }
  std::string text = GetPropAsString(object, &p);
  return IsBoolType(&p) ? LowerCase(text) : text;
}

// The first paragraph of each property's help text, by property name (lower case).
std::map<std::string, std::string> HelpTexts(const TKWAction& action) {
  TStringList lines;
  action.GetPropertyHelp(lines);
  std::map<std::string, std::string> help;
  for (int i = 0; i < lines.Count(); ++i) {
    const std::string& line = lines[i];
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string text = line.substr(eq + 1);
    text = text.substr(0, text.find("\r\n\r\n"));
    text = StringReplace(text, "\r\n", " ", {rfReplaceAll});
    help.emplace(LowerCase(Trim(line.substr(0, eq))), Trim(text));
  }
  return help;
}

std::vector<TPropertyFact> PropertiesOf(const TClassInfo& cls) {
  auto fresh = NewInstance(cls);
  auto second = NewInstance(cls);
  const auto* action = dynamic_cast<const TKWAction*>(fresh.get());
  const auto help = action ? HelpTexts(*action) : std::map<std::string, std::string>{};
  TStringList hidden;
  if (action) action->GetHiddenProperties(hidden);
  std::vector<TPropertyFact> out;
  for (const TPropInfo* p : cls.Properties()) {
    const auto storage = StorageOf(cls, *p, *fresh, hidden);
    if (!storage) continue;
    TPropertyFact fact;
    fact.Name = p->Name;
    fact.Storage = *storage;
    fact.Type = TypeOf(*p);
    fact.Default = ValueText(*fresh, *p);
    fact.DefaultPerInstance = fact.Default != ValueText(*second, *p);
    // The time the action was made (or its day): no two runs give the same text.
    fact.DefaultIsNow = p->TypeName == "TDateTime" && std::fabs(p->GetFloat(*fresh) - Now()) < 2;
    if (p->Enum && !IsBoolType(p))
      for (int i = 0; i < p->Enum->Count(); ++i) fact.Values.push_back(p->Enum->Name(i));
    if (auto it = help.find(LowerCase(p->Name)); it != help.end()) fact.Help = it->second;
    fact.Encrypted = p->HasAttribute<SerializeEncryptedAttribute>();
    fact.Owner = p->Owner;
    out.push_back(std::move(fact));
  }
  return out;
}

std::vector<TEventFact> EventsOf(const TClassInfo& cls) {
  auto object = NewInstance(cls);
  auto* action = dynamic_cast<TKWAction*>(object.get());
  std::vector<TEventFact> out;
  if (!action) return out;
  for (int i = 0; i < action->GetScriptCount(); ++i) {
    auto script = action->GetScript(i);
    TEventFact event{script->GetName(), {}};
    auto params = script->GetParams();
    for (int k = 0; params && k < params->GetCount(); ++k) {
      auto param = params->GetParam(k);
      event.Params.emplace_back(param->GetName(), param->GetParamType() == ptVar);
    }
    out.push_back(std::move(event));
  }
  return out;
}

TActionFact ActionOf(const IBuildActionInfo& info) {
  const TClassInfo& cls = *info.GetActionClass();
  TActionFact fact;
  fact.StoredName = GetSerializeName(*NewInstance(cls));
  if (fact.StoredName.empty()) throw Exception("the action class " + cls.Name() + " has no stored name");
  const auto* declared = cls.GetAttribute<SerializeAsAttribute>();
  fact.DeclaredName = declared ? declared->Name : cls.Name();
  for (const auto* alias : cls.GetAttributes<SerializeAsAliasAttribute>())
    if (TSerializationRegistry::FindClass(alias->Name) == &cls) fact.Aliases.push_back(alias->Name);
  std::sort(fact.Aliases.begin(), fact.Aliases.end());
  fact.DisplayName = info.GetName();
  fact.Category = info.GetCategory();
  fact.ClassName = cls.Name();
  fact.Properties = PropertiesOf(cls);
  fact.Events = EventsOf(cls);
  return fact;
}

// ---- Option objects --------------------------------------------------------------------------

// Hands every read its default back and keeps what was asked, in order, with the section it was
// asked in; keeps what is written the same way. A text key whose name ends in "0" is answered with
// a value, so that an object that reads numbered entries until the first missing one goes on to
// the next number. Every key of a section is asked for as one read of the key "".
class TRecordingStore : public virtual IKWOptionsReader, public virtual IKWOptionsWriter {
public:
  struct TEntry {
    std::string Section, Key, Type, Value;
  };
  explicit TRecordingStore(TKWOptionType type) : FType(type) {}

  void SetKey(const std::string& name, bool) override { FSection = name; }
  void PushKey(const std::string& name, bool) override {
    FStack.push_back(FSection);
    FSection = FSection.empty() ? name : FSection + "_" + name;
  }
  void PopKey() override {
    FSection = FStack.empty() ? std::string() : FStack.back();
    if (!FStack.empty()) FStack.pop_back();
  }
  TKWOptionType GetOptionType() const override { return FType; }
  bool HasKey(const std::string&) override { return false; }
  void Commit() override {}

  bool ReadBool(const std::string& name, bool def) override { return Read(name, "Boolean", BoolText(def)), def; }
  TDateTime ReadDate(const std::string& name, TDateTime def) override { return Read(name, "date", DateText(def)), def; }
  TDateTime ReadDateTime(const std::string& name, TDateTime def) override {
    return Read(name, "date-time", DateText(def)), def;
  }
  TDateTime ReadTime(const std::string& name, TDateTime def) override { return Read(name, "time", DateText(def)), def; }
  double ReadFloat(const std::string& name, double def) override { return Read(name, "number", FloatToStr(def)), def; }
  int ReadInteger(const std::string& name, int def) override { return Read(name, "Integer", IntToStr(def)), def; }
  std::string ReadString(const std::string& name, const std::string& def) override {
    Read(name, "text", def);
    return def.empty() && !name.empty() && name.back() == '0' ? std::string("x") : def;
  }
  void ReadCurrentSectionNames(TStringList*) override { Read("", "text", ""); }
  void GetSectionNames(TStringList*) override {}
  // Keys of older files only: nothing is there, so none of them is read.
  bool ValueExists(const std::string&) override { return false; }

  void WriteBool(const std::string& name, bool value) override { Write(name, BoolText(value)); }
  void WriteDate(const std::string& name, TDateTime value) override { Write(name, DateText(value)); }
  void WriteDateTime(const std::string& name, TDateTime value) override { Write(name, DateText(value)); }
  void WriteFloat(const std::string& name, double value) override { Write(name, FloatToStr(value)); }
  void WriteInteger(const std::string& name, int value) override { Write(name, IntToStr(value)); }
  void WriteString(const std::string& name, const std::string& value) override { Write(name, value); }
  void WriteTime(const std::string& name, TDateTime value) override { Write(name, DateText(value)); }
  std::string GetFilename() const override { return {}; }

  const std::vector<TEntry>& Reads() const { return FReads; }
  const std::vector<TEntry>& Writes() const { return FWrites; }

private:
  static std::string BoolText(bool value) { return value ? "true" : "false"; }
  static std::string DateText(TDateTime value) { return value == 0 ? std::string() : FloatToStr(value); }
  void Read(const std::string& name, const char* type, const std::string& def) {
    for (const auto& r : FReads)
      if (r.Section == FSection && SameText(r.Key, name)) return;
    FReads.push_back({FSection, name, type, def});
  }
  void Write(const std::string& name, const std::string& value) { FWrites.push_back({FSection, name, "", value}); }

  TKWOptionType FType;
  std::string FSection;
  std::vector<std::string> FStack;
  std::vector<TEntry> FReads, FWrites;
};

std::string Stem(const std::string& key) { return key.substr(0, key.size() - 1); }

// Numbered families: once "First0" is followed later by "First1", every key ending in "0" read
// between the two is a member, written "Stem<N>"; the later numbers' reads are dropped.
std::vector<TOptionKeyFact> KeysOf(const std::vector<TRecordingStore::TEntry>& reads) {
  std::set<std::string> numbered; // lower-case stems
  for (size_t i = 0; i < reads.size(); ++i) {
    const std::string& key = reads[i].Key;
    if (key.empty() || key.back() != '0' || numbered.count(LowerCase(Stem(key)))) continue;
    size_t next = i + 1;
    while (next < reads.size() && !SameText(reads[next].Key, Stem(key) + "1")) ++next;
    if (next == reads.size()) continue;
    for (size_t k = i; k < next; ++k)
      if (!reads[k].Key.empty() && reads[k].Key.back() == '0') numbered.insert(LowerCase(Stem(reads[k].Key)));
  }
  std::vector<TOptionKeyFact> out;
  for (const auto& r : reads) {
    const bool member = !r.Key.empty() && numbered.count(LowerCase(Stem(r.Key))) && std::isdigit(static_cast<unsigned char>(r.Key.back()));
    if (member && r.Key.back() != '0') continue;
    out.push_back({member ? Stem(r.Key) + "<N>" : r.Key, r.Type, r.Value, member, {}});
  }
  return out;
}

} // namespace

std::vector<TActionFact> CollectActions(const std::string& package) {
  auto service = std::dynamic_pointer_cast<ICoreActionServiceEx>(ActionService());
  if (!service) throw Exception("the action service lists no categories");
  std::vector<TActionFact> out;
  for (const auto& category : service->GetCategories())
    for (const auto& info : category->GetActions())
      if (info->GetPackage() == package) out.push_back(ActionOf(*info));
  std::sort(out.begin(), out.end(), [](const TActionFact& a, const TActionFact& b) {
    return std::tie(a.Category, a.DisplayName, a.StoredName) < std::tie(b.Category, b.DisplayName, b.StoredName);
  });
  return out;
}

int RegisteredOptionCount() { return OptionsDef()->GetOptionInfoCount(); }

namespace {

// The sections an option object reads, as it reads them from an empty file.
void AddOptionSections(const TKWOptionsObjectClass& optionClass, const std::string& name, const std::string& note,
                       std::vector<TOptionSectionFact>& out) {
  auto options = optionClass.Create();
  auto store = std::make_shared<TRecordingStore>(options->GetOptionType());
  store->SetKey(options->GetOptionKey(), false);
  options->LoadOptions(store);
  const auto& reads = store->Reads();
  // An object that reads every key of a section shows which ones through what it writes.
  if (std::any_of(reads.begin(), reads.end(), [](const auto& r) { return r.Key.empty(); })) {
    store->SetKey(options->GetOptionKey(), false);
    options->SaveOptions(store);
  }
  // One section per section read in (an object may push sub-sections).
  std::vector<std::string> sections;
  for (const auto& r : reads)
    if (std::find(sections.begin(), sections.end(), r.Section) == sections.end()) sections.push_back(r.Section);
  for (const auto& section : sections) {
    std::vector<TRecordingStore::TEntry> inSection;
    for (const auto& r : reads)
      if (r.Section == section) inSection.push_back(r);
    auto keys = KeysOf(inSection);
    for (auto& key : keys) {
      if (!key.Key.empty()) continue;
      for (const auto& w : store->Writes())
        if (w.Section == section && std::none_of(keys.begin(), keys.end(), [&](const auto& k) { return SameText(k.Key, w.Key); }))
          key.Written.push_back(w.Key + "=" + w.Value);
      std::sort(key.Written.begin(), key.Written.end());
    }
    out.push_back({section, options->GetOptionType() == ktMachine, name, note, std::move(keys)});
  }
}

void SortSections(std::vector<TOptionSectionFact>& sections) {
  std::sort(sections.begin(), sections.end(), [](const TOptionSectionFact& a, const TOptionSectionFact& b) {
    return std::make_tuple(!a.Machine, LowerCase(a.Section)) < std::make_tuple(!b.Machine, LowerCase(b.Section));
  });
}

} // namespace

std::vector<TOptionSectionFact> CollectOptions(int first) {
  std::vector<TOptionSectionFact> out;
  auto def = OptionsDef();
  for (int i = first; i < def->GetOptionInfoCount(); ++i) {
    auto info = def->GetOptionInfo(i);
    AddOptionSections(info->OptionClass, info->Name, "", out);
  }
  SortSections(out);
  return out;
}

std::vector<TOptionSectionFact> CollectLateCoreOptions() {
  std::vector<TOptionSectionFact> out;
  const auto clr = OptionsClassOf<TKWCLROptions>();
  AddOptionSections(clr, clr.Category + "\\" + clr.Name,
                    "read once .NET hosting starts, which kwcmd does for a project holding .NET custom actions", out);
  SortSections(out);
  return out;
}

TScriptFacts CollectScripting() {
  TScriptFacts facts;
  TStringList languages;
  TCoreScripting::Provider()->GetLanguages(languages);
  for (int i = 0; i < languages.Count(); ++i) facts.Languages.push_back(languages[i]);
  // A global wrapper shows its public methods, as the script site collects them.
  const auto publicMethods = VisibilityFilter(VisibilityBit(TMemberVisibility::mvPublic), 0);
  for (const TClassInfo* cls : TDispatchWrapperData::GlobalWrapperClasses())
    for (const auto& member : *TDispatchWrapperData::GetMemberListForClass(cls, publicMethods))
      if (member->Method()) facts.GlobalFunctions.push_back(member->Alias());
  for (const auto& [name, object] : TDispatchWrapperData::GlobalObjects()) facts.GlobalObjects.push_back(name);
  for (const auto& [name, value] : TDispatchWrapperData::RegisteredConstants()) facts.Constants.push_back(name);
  for (const TClassInfo* cls : TDispatchWrapperData::RegisteredClasses()) facts.Classes.push_back(cls->Name());
  for (const auto& member : TDispatchWrapperData::GetRegisteredMethodsForClass(&TKWAction::StaticClassInfo()))
    facts.ActionMethods.push_back(member->Alias());
  for (auto* list : {&facts.GlobalFunctions, &facts.GlobalObjects, &facts.Constants, &facts.Classes, &facts.ActionMethods}) {
    std::sort(list->begin(), list->end(), [](const std::string& a, const std::string& b) {
      return std::make_pair(LowerCase(a), a) < std::make_pair(LowerCase(b), b);
    });
    list->erase(std::unique(list->begin(), list->end()), list->end());
  }
  return facts;
}

std::shared_ptr<TObject> NewAction(const std::string& storedName) {
  const TClassInfo* cls = TSerializationRegistry::FindClass(storedName);
  if (!cls) throw Exception("no action type is stored as " + storedName);
  return NewInstance(*cls);
}

} // namespace Orvel::ActionReference
