#include "Core/CustomActions/Orvel.Core.Actions.Custom.ContextServer.h"

#include <fstream>
#include <mutex>

#include "Core/CustomActions/Orvel.Core.Actions.Custom.EnvironmentBlock.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.Message.h"
#include "Core/Messaging/Orvel.Core.Messaging.Secrets.h"
#include "Core/Utils/Orvel.Core.Rtl.Streams.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

using MK = TDispMemberKind;

void HandOutEntry(IProperty& entry) {
  if (entry.GetEncrypted()) TBuildSecrets::Add(entry.GetValueAsText());
}

namespace {

const Variant& Arg(const std::vector<Variant>& args, size_t i) {
  if (i >= args.size()) throw EOleSysError(ComErrorMessage(DISP_E_BADPARAMCOUNT), DISP_E_BADPARAMCOUNT);
  return args[i];
}
std::string TextArg(const std::vector<Variant>& args, size_t i) { return VarToStr(Arg(args, i)); }
bool BoolOf(const std::string& text) {
  bool b = false;
  return TryStrToBool(text, b) && b;
}
Variant DispatchOf(const std::shared_ptr<IInterface>& intf) { return intf ? Variant(intf) : Variant::Null(); }

// ---- String lists and iterator items -----------------------------------------------------------

const std::vector<TKWDispatchMember> kStringsMembers = {
    {"Count", MK::dmkProperty}, {"Item", MK::dmkIndexedProperty}, {"IndexOf", MK::dmkMethod},
    {"Add", MK::dmkMethod},     {"Clear", MK::dmkMethod},         {"Text", MK::dmkProperty},
    {"GetCount", MK::dmkMethod}, {"LoadFromFile", MK::dmkMethod}};

class TStringsServer : public TKWTableDispatch, public virtual IStringsObject {
public:
  TStringsServer() : TKWTableDispatch(kStringsMembers, false) {}
  int Count() override { return static_cast<int>(FItems.size()); }
  std::string Item(int index) override {
    if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", {index}));
    return FItems[static_cast<size_t>(index)];
  }
  int IndexOf(const std::string& text) override {
    for (size_t i = 0; i < FItems.size(); ++i)
      if (SameText(FItems[i], text)) return static_cast<int>(i);
    return -1;
  }
  void Add(const std::string& text) override { FItems.push_back(text); }
  void Clear() override { FItems.clear(); }

protected:
  bool InvokeMethodOrGet(TDispID id, Variant& result, int, std::vector<Variant>& args) override {
    switch (IndexOfID(id)) {
      case 0: case 6: result = Count(); return true;
      case 1: result = Item(Arg(args, 0).AsInteger()); return true;
      case 2: result = IndexOf(TextArg(args, 0)); return true;
      case 3: Add(TextArg(args, 0)); return true;
      case 4: Clear(); return true;
      case 5: result = GetText(); return true;
      case 7: {
        std::ifstream in(TextArg(args, 0), std::ios::binary);
        if (!in) throw EFOpenError("Cannot open file \"" + TextArg(args, 0) + "\"");
        Clear();
        for (std::string line; std::getline(in, line);) {
          if (!line.empty() && line.back() == '\r') line.pop_back();
          Add(line);
        }
        result = true;
        return true;
      }
      default: return false;
    }
  }
  bool InvokePropertyPut(TDispID id, const Variant& value, const std::vector<Variant>& indexArgs) override {
    if (IndexOfID(id) == 5) { SetText(VarToStr(value)); return true; }
    if (IndexOfID(id) == 1 && !indexArgs.empty()) {
      const int i = indexArgs[0].AsInteger();
      Item(i);
      FItems[static_cast<size_t>(i)] = VarToStr(value);
      return true;
    }
    return false;
  }

private:
  std::vector<std::string> FItems;
};

// ---- Properties and stores -----------------------------------------------------------------------

const std::vector<TKWDispatchMember> kPropertyMembers = {
    {"Name", MK::dmkProperty},        {"PropertyType", MK::dmkProperty}, {"AsString", MK::dmkProperty},
    {"AsInteger", MK::dmkProperty},   {"AsBoolean", MK::dmkProperty},    {"Value", MK::dmkProperty},
    {"AsFloat", MK::dmkProperty},     {"Category", MK::dmkProperty},     {"Alias", MK::dmkProperty},
    {"IsHidden", MK::dmkProperty},    {"IsReadOnly", MK::dmkProperty},   {"Description", MK::dmkProperty},
    {"StringSubType", MK::dmkProperty}, {"FileFilter", MK::dmkProperty}, {"Encrypted", MK::dmkProperty}};

// What the stores made from one model share of an entry until one of them changes it: the name,
// type, attributes and the default value. A shape is never changed once made; a change makes the
// entry a shape of its own.
struct TPropertyShape {
  std::string Name;
  int Type = 0;
  Variant Default;
  bool Hidden = false, ReadOnly = false, Encrypted = false;
  std::string Category, Description, Alias, Filter;
  int SubType = 0;
};

std::shared_ptr<const TPropertyShape> MakeShape(std::string name, int type, Variant value) {
  auto shape = std::make_shared<TPropertyShape>();
  shape->Name = std::move(name);
  shape->Type = type;
  shape->Default = std::move(value);
  return shape;
}

class TPropertyServer : public TKWTableDispatch, public virtual IProperty {
public:
  TPropertyServer(std::string name = {}, int type = 0, Variant value = {})
      : TKWTableDispatch(kPropertyMembers, false),
        FShape(MakeShape(std::move(name), type, std::move(value))) {}
  struct TShare {};
  // Shares the model's shape, and its value while the model has none of its own.
  TPropertyServer(TShare, const TPropertyServer& model)
      : TKWTableDispatch(kPropertyMembers, false), FShape(model.FShape), FHasValue(model.FHasValue), FValue(model.FValue) {}
  std::string Name() override { return FShape->Name; }
  int TypeCode() override { return FShape->Type; }
  std::string GetValueAsText() override { return Value().IsEmptyOrNull() ? std::string() : VarToStr(Value()); }
  void SetValueAsText(const std::string& value) override {
    // A stored value equal to the default keeps sharing it: most are.
    const Variant& d = FShape->Default;
    if (d.VarType() == varUString && d.AsString() == value) {
      FHasValue = false;
      FValue = Variant();
      return;
    }
    Own(Variant(value));
  }
  Variant GetValue() override { return Value(); }
  void SetValue(const Variant& value) override { Own(value.Deref()); }
  bool GetIsHidden() override { return FShape->Hidden; }
  void SetIsHidden(bool value) override { Reshape(&TPropertyShape::Hidden, value); }
  bool GetIsReadOnly() override { return FShape->ReadOnly; }
  void SetIsReadOnly(bool value) override { Reshape(&TPropertyShape::ReadOnly, value); }
  std::string GetCategory() override { return FShape->Category; }
  void SetCategory(const std::string& value) override { Reshape(&TPropertyShape::Category, value); }
  std::string GetDescription() override { return FShape->Description; }
  void SetDescription(const std::string& value) override { Reshape(&TPropertyShape::Description, value); }
  std::string GetAlias() override { return FShape->Alias; }
  void SetAlias(const std::string& value) override { Reshape(&TPropertyShape::Alias, value); }
  int GetStringSubType() override { return FShape->SubType; }
  void SetStringSubType(int value) override { Reshape(&TPropertyShape::SubType, value); }
  std::string GetFileFilter() override { return FShape->Filter; }
  void SetFileFilter(const std::string& value) override { Reshape(&TPropertyShape::Filter, value); }
  bool GetEncrypted() override { return FShape->Encrypted; }
  void SetEncrypted(bool value) override { Reshape(&TPropertyShape::Encrypted, value); }

protected:
  bool InvokeMethodOrGet(TDispID id, Variant& result, int, std::vector<Variant>&) override {
    const Variant& value = Value();
    const int index = IndexOfID(id);
    if (index >= 2 && index <= 6) HandOutEntry(*this); // the value, in any of its forms
    switch (index) {
      case 0: result = FShape->Name; return true;
      case 1: result = FShape->Type; return true;
      case 2: result = GetValueAsText(); return true;
      case 3: result = value.IsEmptyOrNull() ? 0 : StrToIntDef(GetValueAsText(), 0); return true;
      case 4: result = value.IsBoolean() ? value.AsBoolean() : BoolOf(GetValueAsText()); return true;
      case 5: result = value; return true;
      case 6: result = value.IsEmptyOrNull() ? 0.0 : StrToFloatDef(GetValueAsText(), 0.0); return true;
      case 7: result = FShape->Category; return true;
      case 8: result = FShape->Alias; return true;
      case 9: result = FShape->Hidden; return true;
      case 10: result = FShape->ReadOnly; return true;
      case 11: result = FShape->Description; return true;
      case 12: result = FShape->SubType; return true;
      case 13: result = FShape->Filter; return true;
      case 14: result = FShape->Encrypted; return true;
      default: return false;
    }
  }
  bool InvokePropertyPut(TDispID id, const Variant& value, const std::vector<Variant>&) override {
    switch (IndexOfID(id)) {
      case 2: SetValueAsText(VarToStr(value)); return true;
      case 3: Own(Variant(value.AsInteger())); return true;
      case 4: Own(Variant(value.AsBoolean())); return true;
      case 5: SetValue(value); return true;
      case 6: Own(Variant(value.AsDouble())); return true;
      case 7: SetCategory(VarToStr(value)); return true;
      case 8: SetAlias(VarToStr(value)); return true;
      case 9: SetIsHidden(value.AsBoolean()); return true;
      case 10: SetIsReadOnly(value.AsBoolean()); return true;
      case 11: SetDescription(VarToStr(value)); return true;
      case 12: SetStringSubType(value.AsInteger()); return true;
      case 13: SetFileFilter(VarToStr(value)); return true;
      case 14: SetEncrypted(value.AsBoolean()); return true;
      default: return false;
    }
  }

private:
  const Variant& Value() const { return FHasValue ? FValue : FShape->Default; }
  void Own(Variant value) {
    FValue = std::move(value);
    FHasValue = true;
  }
  template <class T, class V>
  void Reshape(T TPropertyShape::*field, const V& value) {
    if (FShape.get()->*field == value) return;
    auto shape = std::make_shared<TPropertyShape>(*FShape);
    (*shape).*field = value;
    FShape = std::move(shape);
  }

  std::shared_ptr<const TPropertyShape> FShape;
  bool FHasValue = false;
  Variant FValue;
};

const std::vector<TKWDispatchMember> kStoreMembers = {
    {"Count", MK::dmkProperty},          {"Items", MK::dmkIndexedProperty},   {"FindProperty", MK::dmkMethod},
    {"GetStringValue", MK::dmkMethod},   {"GetBooleanValue", MK::dmkMethod},  {"GetIntegerValue", MK::dmkMethod},
    {"GetValue", MK::dmkMethod},         {"SetValue", MK::dmkMethod},         {"IndexOf", MK::dmkMethod},
    {"SetStringValue", MK::dmkMethod},   {"SetBooleanValue", MK::dmkMethod},  {"SetIntegerValue", MK::dmkMethod},
    {"GetCount", MK::dmkMethod},         {"GetItem", MK::dmkMethod}};

// Members past the table are the store's properties by name (their Value), so that a script
// writes ActionProperties.Target as well as ActionProperties.GetValue("Target").
constexpr TDispID kStoreEntryBase = 1000;

class TPropertyStoreServer : public TKWTableDispatch, public virtual IPropertyStore, public virtual IPropertyStoreBuilder {
public:
  TPropertyStoreServer() : TKWTableDispatch(kStoreMembers, false) {}
  int Count() override { return static_cast<int>(FItems.size()); }
  std::shared_ptr<IProperty> Item(int index) override {
    if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", {index}));
    return FItems[static_cast<size_t>(index)];
  }
  std::shared_ptr<IProperty> ItemByName(const std::string& name) override {
    const int i = IndexOf(name);
    return i < 0 ? nullptr : FItems[static_cast<size_t>(i)];
  }
  int IndexOf(const std::string& name) override {
    for (size_t i = 0; i < FItems.size(); ++i)
      if (SameText(FItems[i]->Name(), name)) return static_cast<int>(i);
    return -1;
  }
  void Clear() override { FItems.clear(); }
  void Add(const std::string& name, int typeCode, const Variant& defaultValue) override { AddProperty(name, typeCode, defaultValue); }
  std::shared_ptr<IProperty> AddProperty(const std::string& name, int typeCode, const Variant& defaultValue) override {
    FItems.push_back(std::make_shared<TPropertyServer>(name, typeCode, defaultValue));
    return FItems.back();
  }
  void AddSharedFrom(IPropertyStore& model) override {
    for (int i = 0; i < model.Count(); ++i) {
      auto item = model.Item(i);
      if (auto own = std::dynamic_pointer_cast<TPropertyServer>(item)) {
        FItems.push_back(std::make_shared<TPropertyServer>(TPropertyServer::TShare{}, *own));
        continue;
      }
      auto p = AddProperty(item->Name(), item->TypeCode(), item->GetValue());
      p->SetIsHidden(item->GetIsHidden());
      p->SetIsReadOnly(item->GetIsReadOnly());
      p->SetCategory(item->GetCategory());
      p->SetDescription(item->GetDescription());
      p->SetAlias(item->GetAlias());
      p->SetStringSubType(item->GetStringSubType());
      p->SetFileFilter(item->GetFileFilter());
      p->SetEncrypted(item->GetEncrypted());
    }
  }

protected:
  TDispID GetIDOfName(const std::string& name) override {
    const TDispID id = TKWTableDispatch::GetIDOfName(name);
    if (id != DISPID_UNKNOWN) return id;
    const int i = IndexOf(name);
    return i < 0 ? DISPID_UNKNOWN : kStoreEntryBase + i;
  }
  TDispMemberKind MemberKind(TDispID id) override {
    return id >= kStoreEntryBase ? MK::dmkProperty : TKWTableDispatch::MemberKind(id);
  }
  bool InvokeMethodOrGet(TDispID id, Variant& result, int, std::vector<Variant>& args) override {
    if (id >= kStoreEntryBase) {
      auto entry = Item(id - kStoreEntryBase);
      HandOutEntry(*entry);
      result = entry->GetValue();
      return true;
    }
    switch (IndexOfID(id)) {
      case 0: case 12: result = Count(); return true;
      case 1: case 13: result = Variant(std::static_pointer_cast<IInterface>(Item(Arg(args, 0).AsInteger()))); return true;
      case 2: result = DispatchOf(ItemByName(TextArg(args, 0))); return true;
      case 3: result = Read(args)->GetValueAsText(); return true;
      case 4: {
        const Variant v = Read(args)->GetValue();
        result = v.IsBoolean() ? v.AsBoolean() : BoolOf(VarToStr(v));
        return true;
      }
      case 5: result = StrToIntDef(Read(args)->GetValueAsText(), 0); return true;
      case 6: result = Read(args)->GetValue(); return true;
      case 7: case 9: Named(args)->SetValue(Arg(args, 1)); return true;
      case 8: result = IndexOf(TextArg(args, 0)); return true;
      case 10: Named(args)->SetValue(Variant(Arg(args, 1).AsBoolean())); return true;
      case 11: Named(args)->SetValue(Variant(Arg(args, 1).AsInteger())); return true;
      default: return false;
    }
  }
  bool InvokePropertyPut(TDispID id, const Variant& value, const std::vector<Variant>&) override {
    if (id < kStoreEntryBase) return false;
    Item(id - kStoreEntryBase)->SetValue(value);
    return true;
  }

private:
  std::shared_ptr<IProperty> Named(const std::vector<Variant>& args) {
    const std::string name = TextArg(args, 0);
    auto p = ItemByName(name);
    if (!p) throw Exception("Property " + name + " not found");
    return p;
  }
  // The entry named by the first argument, whose value the script is about to have.
  std::shared_ptr<IProperty> Read(const std::vector<Variant>& args) {
    auto p = Named(args);
    HandOutEntry(*p);
    return p;
  }
  std::vector<std::shared_ptr<IProperty>> FItems;
};

// ---- Contexts --------------------------------------------------------------------------------------

const std::vector<TKWDispatchMember> kContextMembers = {
    {"ActionInfo", MK::dmkProperty},     {"Properties", MK::dmkProperty}, {"PropertySets", MK::dmkProperty},
    {"ProjectObjects", MK::dmkProperty}, {"FileSets", MK::dmkProperty},   {"AddError", MK::dmkMethod}};

// Members past the table reach the action-information object: a name N is its PrivateN when it
// has one (SendLogMessage is PrivateSendLogMessage), else its N.
constexpr TDispID kForwardBase = 10000;

class TContextServer : public TKWTableDispatch,
                       public virtual ICustomActionContextBuilder,
                       public virtual ICustomActionExecuteContext,
                       public virtual ICustomActionValidateContext,
                       public virtual ICustomActionDesignTimeContext,
                       public virtual ICustomActionMailboxContext {
public:
  TContextServer() : TKWTableDispatch(kContextMembers, false) {}
  void Initialise(const std::shared_ptr<IActionInfo>& actionInfo, const std::shared_ptr<IPropertyStore>& store,
                  const std::shared_ptr<IPropertySetService>& propertySets,
                  const std::shared_ptr<IProjectObjectService>& projectObjects,
                  const std::shared_ptr<IFileSetService>& fileSets) override {
    FInfo = actionInfo;
    FStore = store;
    FPropertySets = propertySets;
    FProjectObjects = projectObjects;
    FFileSets = fileSets;
  }
  std::shared_ptr<IActionInfo> Get_ActionInfo() override { return FInfo; }
  std::shared_ptr<IPropertyStore> Get_Properties() override { return FStore; }
  std::shared_ptr<IPropertySetService> Get_PropertySets() override { return FPropertySets; }
  std::shared_ptr<IProjectObjectService> Get_ProjectObjects() override { return FProjectObjects; }
  std::shared_ptr<IFileSetService> Get_FileSets() override { return FFileSets; }
  void AddError(const std::string& name, const std::string& message) override {
    if (auto p = std::dynamic_pointer_cast<IActionInfoPrivate>(FInfo)) p->PrivateSendValidationErrorMessage(name, message);
  }

protected:
  TDispID GetIDOfName(const std::string& name) override {
    const TDispID id = TKWTableDispatch::GetIDOfName(name);
    if (id != DISPID_UNKNOWN) return id;
    auto info = InfoDispatch();
    if (!info) return DISPID_UNKNOWN;
    std::vector<TDispID> ids(1, DISPID_UNKNOWN);
    if (Succeeded(info->GetIDsOfNames({"Private" + name}, ids)) || Succeeded(info->GetIDsOfNames({name}, ids)))
      return kForwardBase + ids[0];
    return DISPID_UNKNOWN;
  }
  TDispMemberKind MemberKind(TDispID id) override {
    if (id < kForwardBase) return TKWTableDispatch::MemberKind(id);
    auto info = InfoDispatch();
    return info ? info->GetMemberKind(id - kForwardBase) : MK::dmkUnknown;
  }
  bool InvokeMethodOrGet(TDispID id, Variant& result, int, std::vector<Variant>& args) override {
    if (id >= kForwardBase) {
      auto info = InfoDispatch();
      if (!info) return false;
      std::vector<Variant> refs;
      refs.reserve(args.size());
      for (auto& a : args) refs.push_back(Variant::ByRef(a));
      TExcepInfo ex;
      const HRESULT hr = DispatchInvoke(*info, id - kForwardBase, DISPATCH_METHOD | DISPATCH_PROPERTYGET, refs, &result, &ex);
      if (Failed(hr)) RaiseDispatchError(hr, ex);
      return true;
    }
    switch (IndexOfID(id)) {
      case 0: result = DispatchOf(FInfo); return true;
      case 1: result = DispatchOf(FStore); return true;
      case 2: result = DispatchOf(FPropertySets); return true;
      case 3: result = DispatchOf(FProjectObjects); return true;
      case 4: result = DispatchOf(FFileSets); return true;
      case 5: AddError(TextArg(args, 0), TextArg(args, 1)); return true;
      default: return false;
    }
  }

private:
  std::shared_ptr<IDispatch> InfoDispatch() const { return std::dynamic_pointer_cast<IDispatch>(FInfo); }
  std::shared_ptr<IActionInfo> FInfo;
  std::shared_ptr<IPropertyStore> FStore;
  std::shared_ptr<IPropertySetService> FPropertySets;
  std::shared_ptr<IProjectObjectService> FProjectObjects;
  std::shared_ptr<IFileSetService> FFileSets;
};

// ---- Arguments and command lines -----------------------------------------------------------------

const std::vector<TKWDispatchMember> kArgumentMembers = {
    {"Name", MK::dmkProperty}, {"Value", MK::dmkProperty}, {"AsString", MK::dmkProperty}, {"Quoted", MK::dmkProperty}};

class TArgumentServer : public TKWTableDispatch, public virtual IArgumentObject {
public:
  explicit TArgumentServer(std::shared_ptr<IArgument> inner = std::make_shared<TArgument>())
      : TKWTableDispatch(kArgumentMembers, false), FInner(std::move(inner)) {}
  std::shared_ptr<IArgument> Argument() override { return FInner; }

protected:
  bool InvokeMethodOrGet(TDispID id, Variant& result, int, std::vector<Variant>&) override {
    switch (IndexOfID(id)) {
      case 0: result = FInner->GetName(); return true;
      case 1: result = FInner->GetValue(); return true;
      case 2: result = FInner->GetAsString(); return true;
      case 3: result = static_cast<int>(FInner->GetQuoted()); return true;
      default: return false;
    }
  }
  bool InvokePropertyPut(TDispID id, const Variant& value, const std::vector<Variant>&) override {
    switch (IndexOfID(id)) {
      case 0: FInner->SetName(VarToStr(value)); return true;
      case 1: FInner->SetValue(VarToStr(value)); return true;
      case 3: FInner->SetQuoted(static_cast<TQuoted>(value.AsInteger())); return true;
      default: return false;
    }
  }

private:
  std::shared_ptr<IArgument> FInner;
};

const std::vector<TKWDispatchMember> kCommandLineMembers = {
    {"CommandLine", MK::dmkProperty},       {"AsString", MK::dmkProperty}, {"Count", MK::dmkProperty},
    {"AddArgument", MK::dmkMethod},         {"AddPasswordArgument", MK::dmkMethod},
    {"RemoveArgument", MK::dmkMethod},      {"Clear", MK::dmkMethod},      {"AsLogString", MK::dmkProperty}};

// The engine's own builder, reachable by scripts; AddArgument (name, value[, quoting]) takes
// the quoting as the TQuoted number, automatic double quotes when left out.
class TCommandLineServer : public TKWTableDispatch, public virtual ICommandLineBuilderObject {
public:
  TCommandLineServer() : TKWTableDispatch(kCommandLineMembers, false), FInner(NewCommandLineBuilder()) {}
  std::string Get_CommandLine() override { return FInner->GetAsString(); }
  std::shared_ptr<ICommandLineBuilder> Builder() override { return FInner; }

protected:
  bool InvokeMethodOrGet(TDispID id, Variant& result, int, std::vector<Variant>& args) override {
    switch (IndexOfID(id)) {
      case 0: case 1: result = FInner->GetAsString(); return true;
      case 2: result = FInner->GetCount(); return true;
      case 3: case 4: {
        const TQuoted q = args.size() > 2 ? static_cast<TQuoted>(args[2].AsInteger()) : qtAutoDouble;
        auto arg = IndexOfID(id) == 3 ? FInner->AddArgument(TextArg(args, 0), TextArg(args, 1), q)
                                      : FInner->AddPasswordArgument(TextArg(args, 0), TextArg(args, 1), q);
        result = Variant(std::static_pointer_cast<IInterface>(std::make_shared<TArgumentServer>(arg)));
        return true;
      }
      case 5: FInner->RemoveArgument2(TextArg(args, 0)); return true;
      case 6: FInner->Clear(); return true;
      case 7: result = FInner->GetAsLogString(); return true;
      default: return false;
    }
  }

private:
  std::shared_ptr<ICommandLineBuilder> FInner;
};

// ---- Variables lists, mailboxes and file readers ---------------------------------------------------

const std::vector<TKWDispatchMember> kVariablesMembers = {{"Count", MK::dmkProperty}, {"Item", MK::dmkIndexedProperty}};

class TVariablesListServer : public TKWTableDispatch, public virtual IVariablesList, public virtual IVariablesListBuilder {
public:
  TVariablesListServer() : TKWTableDispatch(kVariablesMembers, false) {}
  int Count() override { return static_cast<int>(FNames.size()); }
  std::string Item(int index) override {
    if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", {index}));
    return FNames[static_cast<size_t>(index)];
  }
  void Add(const std::string& name) override { FNames.push_back(name); }

protected:
  bool InvokeMethodOrGet(TDispID id, Variant& result, int, std::vector<Variant>& args) override {
    switch (IndexOfID(id)) {
      case 0: result = Count(); return true;
      case 1: result = Item(Arg(args, 0).AsInteger()); return true;
      default: return false;
    }
  }

private:
  std::vector<std::string> FNames;
};

const std::vector<TKWDispatchMember> kMailboxMembers = {
    {"Open", MK::dmkMethod}, {"Close", MK::dmkMethod}, {"Count", MK::dmkProperty}, {"Post", MK::dmkMethod}};

// Keeps the messages it receives while open; what is posted (Post(name, params) for scripts and
// .NET objects) goes to its receiver.
class TMailboxServer : public TKWTableDispatch, public virtual ICustomActionMailbox, public virtual IActionMailboxPrivate {
public:
  TMailboxServer() : TKWTableDispatch(kMailboxMembers, false) {}
  void Post(const std::shared_ptr<ICustomActionMessage>& message) override {
    std::shared_ptr<IActionMailboxOpener> opener;
    {
      std::lock_guard guard(FOpenerLock);
      opener = FOpener;
    }
    if (opener && message) opener->OnMailReceived(message);
  }
  void SetOpener(const std::shared_ptr<IActionMailboxOpener>& opener) override {
    std::lock_guard guard(FOpenerLock);
    FOpener = opener;
  }
  void Open() override { FOpen = true; }
  void Close() override { FOpen = false; }
  void Receive(const std::shared_ptr<ICustomActionMessage>& message) override {
    if (FOpen && message) FMessages.push_back(message);
  }

protected:
  bool InvokeMethodOrGet(TDispID id, Variant& result, int, std::vector<Variant>& args) override {
    switch (IndexOfID(id)) {
      case 0: Open(); return true;
      case 1: Close(); return true;
      case 2: result = static_cast<int>(FMessages.size()); return true;
      case 3: {
        auto message = std::make_shared<TKWCustomActionMessageImpl>(TextArg(args, 0));
        if (args.size() > 1) message->Set_Params(TextArg(args, 1));
        Post(message);
        return true;
      }
      default: return false;
    }
  }

private:
  std::mutex FOpenerLock; // mail may come from any thread of the sender
  std::shared_ptr<IActionMailboxOpener> FOpener;
  bool FOpen = false;
  std::vector<std::shared_ptr<ICustomActionMessage>> FMessages;
};

const std::vector<TKWDispatchMember> kReaderMembers = {
    {"Open", MK::dmkMethod}, {"Eof", MK::dmkProperty}, {"ReadLine", MK::dmkMethod}, {"Close", MK::dmkMethod}};

class TFileReaderServer : public TKWTableDispatch, public virtual IFileReader {
public:
  TFileReaderServer() : TKWTableDispatch(kReaderMembers, false) {}
  bool Open(const std::string& fileName) override {
    FStream = std::ifstream(fileName, std::ios::binary);
    return FStream.is_open();
  }
  bool Eof() override { return !FStream.is_open() || FStream.peek() == std::char_traits<char>::eof(); }
  std::string ReadLine() override {
    std::string line;
    if (FStream.is_open()) std::getline(FStream, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }
  void Close() override { FStream.close(); }

protected:
  bool InvokeMethodOrGet(TDispID id, Variant& result, int, std::vector<Variant>& args) override {
    switch (IndexOfID(id)) {
      case 0: result = Open(TextArg(args, 0)); return true;
      case 1: result = Eof(); return true;
      case 2: result = ReadLine(); return true;
      case 3: Close(); return true;
      default: return false;
    }
  }

private:
  std::ifstream FStream;
};

template <class T>
TComClassFactory Factory() {
  return [] { return std::static_pointer_cast<IInterface>(std::make_shared<T>()); };
}

} // namespace

void RegisterActionContextClasses() {
  {
    const struct {
      const TGUID& Clsid;
      const char* ProgId;
      TComClassFactory Make;
    } classes[] = {
        {CLASS_StringsImpl, "KW80ActionCtx.StringsImpl", Factory<TStringsServer>()},
        {CLASS_PropertyImpl, "KW80ActionCtx.PropertyImpl", Factory<TPropertyServer>()},
        {CLASS_PropertyStoreImpl, "KW80ActionCtx.PropertyStoreImpl", Factory<TPropertyStoreServer>()},
        {CLASS_CustomActionExecuteContext, "KW80ActionCtx.CustomActionExecuteContext", Factory<TContextServer>()},
        {CLASS_CustomActionValidateContext, "KW80ActionCtx.CustomActionValidateContext", Factory<TContextServer>()},
        {CLASS_Argument, "KW80ActionCtx.Argument", Factory<TArgumentServer>()},
        {CLASS_CommandLineBuilder, "KW80ActionCtx.CommandLineBuilder", Factory<TCommandLineServer>()},
        {CLASS_VariablesList, "KW80ActionCtx.VariablesList", Factory<TVariablesListServer>()},
        {CLASS_IteratorItemsImpl, "KW80ActionCtx.IteratorItemsImpl", Factory<TStringsServer>()},
        {CLASS_CustomActionDesignTimeContext, "KW80ActionCtx.CustomActionDesignTimeContext", Factory<TContextServer>()},
        {CLASS_CustomActionMailboxContext, "KW80ActionCtx.CustomActionMailboxContext", Factory<TContextServer>()},
        {CLASS_CustomActionMailbox, "KW80ActionCtx.CustomActionMailbox", Factory<TMailboxServer>()},
        {CLASS_EnvironmentBlock, "KW80ActionCtx.EnvironmentBlock", Factory<TCustomEnvironmentBlock>()},
        {CLASS_FileReaderImpl, "KW80ActionCtx.FileReaderImpl", Factory<TFileReaderServer>()},
    };
    for (const auto& c : classes) TComClassRegistry::Register(c.Clsid, c.ProgId, c.Make);
  }
}

std::shared_ptr<IInterface> CreateActionCtxObject(const TGUID& clsid) {
  // Registered once at first need as well as at start-up; a class unregistered later stays so.
  static std::once_flag once;
  std::call_once(once, RegisterActionContextClasses);
  return CreateComObject(clsid);
}

} // namespace Orvel
