#include "Core/CustomActions/Orvel.Core.Options.Custom.h"

#include "Core/CustomActions/Orvel.Core.Actions.Custom.Service.h"
#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Strings.h"

namespace Orvel {

IKWCustomOptionsObject::~IKWCustomOptionsObject() = default;

namespace {

constexpr const char* kLineBreakToken = "##_1310_##";

// Type codes of a property store.
constexpr int ptcInteger = 2, ptcBoolean = 3, ptcDateTime = 4, ptcFloat = 5;

bool IsText(int code) { return code == 0 || code == 1; }

} // namespace

std::shared_ptr<IKWUserOptionsDef> FindCustomOptionsDef(const std::string& optionTypeID) {
  auto def = TCoreCustomActions::Services()->FindOptionsDef(optionTypeID);
  if (!def) throw EKWOptionsException("No option set is defined for " + optionTypeID);
  return def;
}

namespace {
// The options service registers a package's option set through this lookup.
const bool kCustomOptionsLookup = [] {
  SetCustomOptionsLookup([](const std::string& optionTypeID) {
    auto def = FindCustomOptionsDef(optionTypeID);
    TCustomOptionsFacts facts;
    facts.Category = def->GetCategory();
    facts.Title = def->GetOptionTitle();
    facts.Location = def->GetOptionsLocation() == olUser ? ktUser : ktMachine;
    facts.Create = [] { return std::static_pointer_cast<IKWOptionsObject>(MakeObject<TKWUserOptionsObject>()); };
    return facts;
  });
  return true;
}();
} // namespace

int UserPropTypeToConst(TCustomPropertyType type) { return static_cast<int>(type); }

TKWUserOptionsObject::TKWUserOptionsObject() : FPropertyStore(CoPropertyStoreImpl::Create()) {}
TKWUserOptionsObject::~TKWUserOptionsObject() = default;

TKWOptionType TKWUserOptionsObject::GetOptionType() const { return Get(FCustomOptionType); }
std::string TKWUserOptionsObject::GetOptionsName() const { return Get(FName); }
std::string TKWUserOptionsObject::GetOptionsCategory() const { return Get(FCategory); }
std::string TKWUserOptionsObject::GetOptionKey() const { return Get(FName); }
std::string TKWUserOptionsObject::GetOptionTypeID() const { return Get(FOptionTypeID); }

void TKWUserOptionsObject::SetOptionType(TKWOptionType optionType) {
  std::lock_guard guard(FLock);
  FCustomOptionType = optionType;
}

void TKWUserOptionsObject::SetOptionTypeID(const std::string& optionTypeID) {
  auto def = FindCustomOptionsDef(optionTypeID);
  std::lock_guard guard(FLock);
  FOptionTypeID = optionTypeID;
  FOptionDef = def;
  FName = def->GetOptionTitle();
  FCategory = def->GetCategory();
  if (auto builder = std::dynamic_pointer_cast<IPropertyStoreBuilder>(FPropertyStore))
    for (int i = 0; i < def->GetPropertyCount(); ++i) {
      auto p = def->GetProperty(i);
      // The entry carries the definition's Encrypted mark: a script that reads it reveals a secret.
      builder->AddProperty(p->GetName(), UserPropTypeToConst(p->GetPropertyType()), Variant(p->GetDefaultValue()))
          ->SetEncrypted(p->GetEncrypted());
    }
}

bool TKWUserOptionsObject::IsEncrypted(const std::string& name) const {
  if (!FOptionDef) return false;
  auto p = FOptionDef->FindProperty(name);
  return p && p->GetEncrypted();
}

std::string TKWUserOptionsObject::EncodeText(const std::string& name, const std::string& value) const {
  std::string text = StringReplace(value, "\r\n", kLineBreakToken, {rfReplaceAll});
  return IsEncrypted(name) ? EncryptString(text) : text;
}

std::string TKWUserOptionsObject::DecodeText(const std::string& name, const std::string& stored) const {
  std::string text = IsEncrypted(name) ? DecryptString(stored) : stored;
  return StringReplace(text, kLineBreakToken, "\r\n", {rfReplaceAll});
}

void TKWUserOptionsObject::SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) {
  std::lock_guard guard(FLock);
  TKWOptionsObject::SaveOptions(writer);
  for (int i = 0; i < FPropertyStore->Count(); ++i) {
    auto p = FPropertyStore->Item(i);
    const std::string name = p->Name();
    switch (int code = p->TypeCode()) {
      case ptcInteger: writer->WriteInteger(name, p->GetValue().AsInteger()); break;
      case ptcBoolean: writer->WriteBool(name, p->GetValue().AsBoolean()); break;
      case ptcDateTime: writer->WriteDateTime(name, p->GetValue().AsDouble()); break;
      case ptcFloat: writer->WriteFloat(name, p->GetValue().AsDouble()); break;
      default:
        if (IsText(code)) writer->WriteString(name, EncodeText(name, p->GetValueAsText()));
        break;
    }
  }
}

void TKWUserOptionsObject::LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) {
  std::lock_guard guard(FLock);
  TKWOptionsObject::LoadOptions(reader);
  TStringList present;
  reader->ReadCurrentSectionNames(&present);
  for (int i = 0; i < FPropertyStore->Count(); ++i) {
    auto p = FPropertyStore->Item(i);
    const std::string name = p->Name();
    if (present.IndexOf(name) < 0) continue;
    switch (int code = p->TypeCode()) {
      case ptcInteger: p->SetValue(Variant(reader->ReadInteger(name, 0))); break;
      case ptcBoolean: p->SetValue(Variant(reader->ReadBool(name, true))); break;
      case ptcDateTime: p->SetValue(Variant::FromDate(reader->ReadDateTime(name, Now()))); break;
      case ptcFloat: p->SetValue(Variant(reader->ReadFloat(name, 0.0))); break;
      default:
        if (IsText(code)) p->SetValue(Variant(DecodeText(name, reader->ReadString(name, ""))));
        break;
    }
  }
}

bool TKWUserOptionsObject::IsModified() const {
  std::lock_guard guard(FLock);
  auto reader = NewOptionsReader(FCustomOptionType);
  reader->SetKey(FName, false);
  for (int i = 0; i < FPropertyStore->Count(); ++i) {
    auto p = FPropertyStore->Item(i);
    const std::string name = p->Name();
    int code = p->TypeCode();
    if (code != ptcInteger && code != ptcBoolean && code != ptcDateTime && code != ptcFloat && !IsText(code)) continue;
    if (!reader->ValueExists(name)) return true;
    switch (code) {
      case ptcInteger:
        if (reader->ReadInteger(name, 0) != p->GetValue().AsInteger()) return true;
        break;
      case ptcBoolean:
        if (reader->ReadBool(name, true) != p->GetValue().AsBoolean()) return true;
        break;
      case ptcDateTime:
        if (reader->ReadDateTime(name, Now()) != p->GetValue().AsDouble()) return true;
        break;
      case ptcFloat:
        if (reader->ReadFloat(name, 0) != p->GetValue().AsDouble()) return true;
        break;
      default:
        if (DecodeText(name, reader->ReadString(name, "")) != p->GetValueAsText()) return true;
        break;
    }
  }
  return false;
}

} // namespace Orvel
