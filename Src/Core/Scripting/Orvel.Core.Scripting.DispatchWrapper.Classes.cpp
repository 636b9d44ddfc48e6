/*
 * Lets scripts work with a TStringList, which has no class tables of its own. Two hand-made class
 * records stand for the list classes, and a wrapper object publishes members that forward to the
 * list it shares through FList. Members that take an index go through small accessor objects
 * instead, which cast the instance back to the wrapper. RegisterWrappers ties records, wrapper and
 * accessors together in the registry. CreateWrapper has to run before a member is used, because it
 * is what fills FList.
 */
#include "Core/Scripting/Orvel.Core.Scripting.DispatchWrapper.Classes.h"

#include "Core/Orvel.Core.Attributes.h"
#include "Core/Scripting/Orvel.Core.Scripting.DispatchWrapper.Registry.h"

namespace Orvel {

namespace {

std::shared_ptr<TStringList> NewStringList() { return std::make_shared<TStringList>(); }

// Settings that hold one character take the first one of the text, so ";," sets ';'. Empty text
// gives the null character.
char FirstChar(const std::string& v) { return v.empty() ? '\0' : v[0]; }

} // namespace

const TClassInfo& StringsClassInfo() {
  // Below TObject's record, so that the bridge's walks up the chain (which stop at the root) see it.
  static const TClassInfo info("TStrings", &TObject::StaticClassInfo(), nullptr, nullptr);
  return info;
}

// Having the TStrings record as parent is what lets a TStringList find its wrapper: the upward
// search in GetWrapperClass finds no entry for TStringList, moves to TStrings and returns
// TStrings_Wrapper. CreateWrapper's InheritsFrom test relies on the same link.
const TClassInfo& StringListClassInfo() {
  static const TClassInfo info("TStringList", &StringsClassInfo(), nullptr, [](TClassInfo& i) {
    TClassBuilder<TStringList> b(i);
    b.Constructor("Create", &NewStringList).Public();
  });
  return info;
}

// ---- TStrings_Wrapper --------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TStrings_Wrapper, b) {
  using T = TStrings_Wrapper;
  // CollectLevel reads these two attributes when it gathers the members, and they replace what the
  // caller's filter asked for.
  b.ClassAttr<ExposeMethodsAttribute>(false, true, true, "CreateWrapper");
  b.ClassAttr<ExposePropertiesAttribute>(false, true, true, "");
  b.Method("Add", &T::Add).Params({"value"}).Public();
  b.Method("IndexOf", &T::IndexOf).Params({"S"}).Public();
  b.Method("IndexOfName", &T::IndexOfName).Params({"Name"}).Public();
  b.Method("Clear", &T::Clear).Public();
  b.Method("Delete", &T::Delete).Params({"index"}).Public();
  b.Method("Insert", &T::Insert).Params({"Index", "S"}).Public();
  b.Prop("Text", &T::GetText, &T::SetText);
  // Has no setter, so scripts can read the count but not assign it.
  b.Prop("Count", &T::GetCount);
  b.Prop("Delimiter", &T::GetDelimiter, &T::SetDelimiter);
  b.Prop("DelimitedText", &T::GetDelimitedText, &T::SetDelimitedText);
  b.Prop("CommaText", &T::GetCommaText, &T::SetCommaText);
  b.Prop("LineBreak", &T::GetLineBreak, &T::SetLineBreak);
  b.Prop("QuoteChar", &T::GetQuoteChar, &T::SetQuoteChar);
  b.Prop("NameValueSeparator", &T::GetNameValueSeparator, &T::SetNameValueSeparator);
}

TStrings_Wrapper::~TStrings_Wrapper() = default;

void TStrings_Wrapper::CreateWrapper(const TInstanceRef& instance, const TMemberListFilter& filter, bool ownsObject) {
  // The class test must come before the static_cast, which checks nothing itself. The pointer
  // shares ownership with instance.Owner while pointing at the list; if Owner is empty, nothing is
  // kept alive and the list has to outlive this wrapper.
  if (instance && instance.Class && instance.Class->InheritsFrom(StringsClassInfo()))
    FList = std::shared_ptr<TStringList>(instance.Owner, static_cast<TStringList*>(instance.Instance));
  // Without a usable list the wrapper starts an empty one of its own, so FList is set from here
  // on.
  if (!FList) FList = NewStringList();
  TBaseWrapper::CreateWrapper(instance, filter, ownsObject);
}

int TStrings_Wrapper::Add(const std::string& value) { return FList->Add(value); }
void TStrings_Wrapper::Clear() { FList->Clear(); }
// Indexes are passed on unchanged here and in the other forwarders, so range checks are left to
// TStringList.
void TStrings_Wrapper::Delete(int index) { FList->Delete(index); }
int TStrings_Wrapper::IndexOf(const std::string& s) { return FList->IndexOf(s); }
int TStrings_Wrapper::IndexOfName(const std::string& name) { return FList->IndexOfName(name); }
void TStrings_Wrapper::Insert(int index, const std::string& s) { FList->Insert(index, s); }
std::string TStrings_Wrapper::GetText() const { return FList->Text(); }
void TStrings_Wrapper::SetText(const std::string& v) { FList->SetText(v); }
int TStrings_Wrapper::GetCount() const { return FList->Count(); }
// The result is one character long even when that character is null, so it is never an empty
// string.
std::string TStrings_Wrapper::GetDelimiter() const { return std::string(1, FList->Delimiter()); }
void TStrings_Wrapper::SetDelimiter(const std::string& v) { FList->SetDelimiter(FirstChar(v)); }
std::string TStrings_Wrapper::GetDelimitedText() const { return FList->DelimitedText(); }
void TStrings_Wrapper::SetDelimitedText(const std::string& v) { FList->SetDelimitedText(v); }
std::string TStrings_Wrapper::GetCommaText() const { return FList->CommaText(); }
void TStrings_Wrapper::SetCommaText(const std::string& v) { FList->SetCommaText(v); }
std::string TStrings_Wrapper::GetLineBreak() const { return FList->LineBreak(); }
void TStrings_Wrapper::SetLineBreak(const std::string& v) { FList->SetLineBreak(v); }
std::string TStrings_Wrapper::GetQuoteChar() const { return std::string(1, FList->QuoteChar()); }
void TStrings_Wrapper::SetQuoteChar(const std::string& v) { FList->SetQuoteChar(FirstChar(v)); }
std::string TStrings_Wrapper::GetNameValueSeparator() const { return std::string(1, FList->NameValueSeparator()); }
void TStrings_Wrapper::SetNameValueSeparator(const std::string& v) { FList->SetNameValueSeparator(FirstChar(v)); }
// From here on the methods are absent from the class table above. Scripts reach them through the
// accessors below.
std::string TStrings_Wrapper::GetString(int index) const { return FList->Get(index); }
void TStrings_Wrapper::SetString(int index, const std::string& v) { FList->Put(index, v); }
std::string TStrings_Wrapper::GetValue(const std::string& name) const { return FList->Values(name); }
void TStrings_Wrapper::SetValue(const std::string& name, const std::string& v) { FList->SetValue(name, v); }
std::string TStrings_Wrapper::GetName(int index) const { return FList->Names(index); }
std::string TStrings_Wrapper::GetValueFromIndex(int index) const { return FList->ValueFromIndex(index); }
void TStrings_Wrapper::SetValueFromIndex(int index, const std::string& v) { FList->SetValueFromIndex(index, v); }

// ---- Indexed properties ------------------------------------------------------------------------

namespace {

// The reference cast throws std::bad_cast if the instance is not a TStrings_Wrapper, so accessors
// may be registered for that class alone.
TStrings_Wrapper& WrapperOf(TObject& instance) { return dynamic_cast<TStrings_Wrapper&>(instance); }

class TTStringsPropertyAccessor : public TIndexedPropertyAccessor {
public:
  void SetValue(TObject& instance, const Variant& index, const Variant& value) override {
    WrapperOf(instance).SetString(index.AsInteger(), VarToStr(value));
  }
  Variant GetValue(TObject& instance, const Variant& index) override { return Variant(WrapperOf(instance).GetString(index.AsInteger())); }
  // Makes DispatchTable give this property DISPID_VALUE, so list(2) ends in GetString(2).
  bool IsDefault() const override { return true; }
};

// The index is a name here, not a position: it is turned into text, so an index of 5 looks up the
// name "5".
class TTValuesPropertyAccessor : public TIndexedPropertyAccessor {
public:
  void SetValue(TObject& instance, const Variant& index, const Variant& value) override {
    WrapperOf(instance).SetValue(VarToStr(index), VarToStr(value));
  }
  Variant GetValue(TObject& instance, const Variant& index) override { return Variant(WrapperOf(instance).GetValue(VarToStr(index))); }
};

class TNamesPropertyAccessor : public TIndexedPropertyAccessor {
public:
  // Names are read-only for scripts; an assignment is accepted and has no effect.
  void SetValue(TObject&, const Variant&, const Variant&) override {}
  Variant GetValue(TObject& instance, const Variant& index) override { return Variant(WrapperOf(instance).GetName(index.AsInteger())); }
};

class TTValueFromIndexPropertyAccessor : public TIndexedPropertyAccessor {
public:
  void SetValue(TObject& instance, const Variant& index, const Variant& value) override {
    WrapperOf(instance).SetValueFromIndex(index.AsInteger(), VarToStr(value));
  }
  Variant GetValue(TObject& instance, const Variant& index) override {
    return Variant(WrapperOf(instance).GetValueFromIndex(index.AsInteger()));
  }
};

} // namespace

void RegisterWrappers() {
  const TClassInfo* wrapper = &TStrings_Wrapper::StaticClassInfo();
  // Registered once per filled stores: after the bridge's Cleanup a new start registers again.
  if (TDispatchWrapperData::GetWrapperClass(&StringsClassInfo()) == wrapper) return;
  TDispatchWrapperRegistry::RegisterWrapper(&StringsClassInfo(), wrapper);
  // Accessors are filed under the wrapper class, not under TStrings: GetMemberListForClass looks
  // them up for exactly the class it is asked about and does not search parents.
  TDispatchWrapperRegistry::RegisterIndexedPropertyAccessor(wrapper, "Strings", AccessorClass<TTStringsPropertyAccessor>());
  TDispatchWrapperRegistry::RegisterIndexedPropertyAccessor(wrapper, "Values", AccessorClass<TTValuesPropertyAccessor>());
  TDispatchWrapperRegistry::RegisterIndexedPropertyAccessor(wrapper, "Names", AccessorClass<TNamesPropertyAccessor>());
  TDispatchWrapperRegistry::RegisterIndexedPropertyAccessor(wrapper, "ValueFromIndex",
                                                            AccessorClass<TTValueFromIndexPropertyAccessor>());
  // The classes come after the wrapper, since TDispatchWrapperData::RegisterClassMembers looks up
  // a class's wrapper and, if there is one, collects the wrapper's members in place of the class's
  // own.
  TDispatchWrapperRegistry::RegisterClass(&StringListClassInfo());
  TDispatchWrapperRegistry::RegisterClass(&StringsClassInfo());
}

} // namespace Orvel
