#include "KWRegAction.h"

#include <cerrno>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

ORVEL_DEFINE_EXCEPTION(ERegistryException);

// ---- TRegistry

TRegistry::~TRegistry() = default;
TKWRegistry::~TKWRegistry() = default;

bool TRegistry::RootKnown() const {
  switch (Root()) {
    case HKEY::HKEY_CLASSES_ROOT:
    case HKEY::HKEY_CURRENT_USER:
    case HKEY::HKEY_LOCAL_MACHINE:
    case HKEY::HKEY_USERS:
    case HKEY::HKEY_CURRENT_CONFIG: return true;
  }
  return false;
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
  std::string k = key;
  while (!k.empty() && (k.back() == '\\' || k.back() == '/')) k.pop_back();
  while (!k.empty() && (k.front() == '\\' || k.front() == '/')) k.erase(k.begin());
  // An empty key would be the root itself, which no action may open.
  if (!RootKnown() || k.empty()) return false;
  if (!RegKeyExists(Root(), k + "\\") && !(canCreate && RegCreateKey(Root(), k))) return false;
  FKey = k;
  return true;
}

bool TRegistry::ValueExists(const std::string& name) const { return RegValueExists(Root(), ValuePath(name)); }

int TRegistry::ReadInteger(const std::string& name) const {
  uint32_t value = 0;
  if (!RegGetDWORD(Root(), ValuePath(name), value)) throw ERegistryException("Invalid data type for '" + name + "'");
  return static_cast<int>(value);
}

std::string TRegistry::ReadString(const std::string& name) const {
  std::string value;
  if (RegGetString(Root(), ValuePath(name), value) || RegGetExpandString(Root(), ValuePath(name), value)) return value;
  throw ERegistryException("Invalid data type for '" + name + "'");
}

void TRegistry::WriteInteger(const std::string& name, int value) {
  if (!RegSetDWORD(Root(), ValuePath(name), static_cast<uint32_t>(value)))
    throw ERegistryException("Failed to set data for '" + name + "'");
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
  if (!RegSetString(Root(), ValuePath(name), value)) throw ERegistryException("Failed to set data for '" + name + "'");
}

void TRegistry::WriteExpandString(const std::string& name, const std::string& value) {
  if (!RegSetExpandString(Root(), ValuePath(name), value)) throw ERegistryException("Failed to set data for '" + name + "'");
}

bool TRegistry::DeleteValue(const std::string& name) { return RegDelValue(Root(), ValuePath(name)); }

bool TRegistry::HasSubKeys() const {
  std::string list;
  return RegEnumKeys(Root(), FKey, list) && !list.empty();
}

bool TRegistry::DeleteKey(const std::string& key) { return RootKnown() && RegDelKeyTree(Root(), key); }

uint32_t TKWRegistry::ReadDWord(const std::string& name) const { return static_cast<uint32_t>(ReadInteger(name)); }

void TKWRegistry::WriteDWord(const std::string& name, uint32_t value) { WriteInteger(name, static_cast<int>(value)); }

// ---- The actions

ORVEL_DEFINE_CLASS(TCustomRegAction, b) {
  b.Prop("RegRoot", &TCustomRegAction::FRegRoot).Default(static_cast<int64_t>(HKEY::HKEY_LOCAL_MACHINE));
  b.Prop("RegKey", &TCustomRegAction::FRegKey);
  b.Prop("RegValType", &TCustomRegAction::FRegValType).Default(static_cast<int>(rtString));
  b.Prop("RegValueName", &TCustomRegAction::FRegValueName);
  b.Prop("Read64BitKey", &TCustomRegAction::FRead64BitKey);
}

ORVEL_DEFINE_CLASS(TReadRegValueAction, b) {
  KWActionInfo(b, "Read Registry Value");
  b.ClassAttr<SerializeAsAttribute>("action.registry.read");
  AsVariableName(b.Prop("KWVariable", &TReadRegValueAction::FKWVariable));
}

ORVEL_DEFINE_CLASS(TSetRegValueAction, b) {
  KWActionInfo(b, "Set Registry Value");
  b.ClassAttr<SerializeAsAttribute>("action.registry.write");
  b.Prop("RegValue", &TSetRegValueAction::FRegValue);
  b.Prop("AllowCreateKey", &TSetRegValueAction::FAllowCreateKey);
}

ORVEL_DEFINE_CLASS(TDeleteRegValueAction, b) {
  KWActionInfo(b, "Delete Registry Key/Value");
  b.ClassAttr<SerializeAsAttribute>("action.registry.delete");
  b.Prop("DeleteKey", &TDeleteRegValueAction::FDeleteKey);
  b.Prop("Recursive", &TDeleteRegValueAction::FRecursive);
}

TCustomRegAction::~TCustomRegAction() = default;
TReadRegValueAction::~TReadRegValueAction() = default;
TSetRegValueAction::~TSetRegValueAction() = default;
TDeleteRegValueAction::~TDeleteRegValueAction() = default;

bool TCustomRegAction::Execute() {
  std::string valueName;
  try {
    FExpandedKey = ExpandExpression(FRegKey, true);
    valueName = ExpandExpression(FRegValueName, true);
  } catch (const std::exception& e) {
    SendMessage(std::string("Error Expanding String property : ") + e.what(), TStatusTag::Error);
    return false;
  }
  TKWRegistry registry(GetRegAccess());
  registry.SetRootKey(FRegRoot);
  // An empty key is refused like a missing one, so that nothing reaches a root.
  if (!registry.OpenKey(FExpandedKey, FAllowCreateKey)) {
    SendMessage("Key does not exist : [" + FExpandedKey + "]", TStatusTag::Error);
    return false;
  }
  return InternalDoRegAction(registry, valueName);
}

std::string TCustomRegAction::GetFormattedDescription() const {
  static const char* const kShort[] = {"HKCR", "HKCU", "HKLM", "HKU", "HKPD", "HKCC", "HKD"};
  const uint32_t index = FRegRoot - 0x80000000u;
  const std::string root = index < 7 ? kShort[index] : "";
  return GetActionName() + " [ " + root + "\\" + FRegKey + GetExtraDescription() + " ]";
}

bool TCustomRegAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  if (!FRegKey.empty()) return true;
  error->AddError("Registry Key", "Registry Key has not been set");
  return false;
}

void TCustomRegAction::GetPropertyAlias(TStringList& list) const {
  TKWAction::GetPropertyAlias(list);
  for (const char* line : {"[Registry]", "RegRoot=Root", "RegKey=Key Name", "RegValueName=Value Name",
                           "RegValType=Value Type", "AllowCreateKey=AllowCreate", "Read64BitKey=Read 64-bit Key"})
    list.Add(line);
}

void TCustomRegAction::GetPropertyHelp(TStringList& list) const {
  TKWAction::GetPropertyHelp(list);
  for (const char* line : {"RegRoot=The root value in the registry", "RegKey=Registry Key containing the value",
                           "RegValue=Registry Value to read", "RegValType=The Value Type, ie integer or string",
                           "AllowCreateKey=Allow the Registry Key to be Created if it does not already Exist",
                           "Read64BitKey=Read the 64-bit key if running a 64-bit operating system"})
    list.Add(line);
}

void TReadRegValueAction::GetPropertyAlias(TStringList& list) const {
  TCustomRegAction::GetPropertyAlias(list);
  list.Add("KWVariable=Variable");
}

void TReadRegValueAction::GetPropertyHelp(TStringList& list) const {
  TCustomRegAction::GetPropertyHelp(list);
  list.Add("KWVariable=Variable to set");
}

bool TReadRegValueAction::InternalDoRegAction(TKWRegistry& registry, const std::string& valueName) {
  if (!IsVariableDefined(FKWVariable)) {
    SendMessage("Variable : " + FKWVariable + " is not defined", TStatusTag::Error);
    return false;
  }
  std::string text;
  try {
    switch (FRegValType) {
      case rtInteger: {
        const int v = registry.ReadInteger(valueName);
        text = std::to_string(v);
        SetVariable(FKWVariable, Variant(v));
        break;
      }
      case rtString:
      case rtExpandString:
        text = registry.ReadString(valueName);
        SetVariable(FKWVariable, Variant(text));
        break;
      case rtDWord: {
        const uint32_t v = registry.ReadDWord(valueName);
        text = std::to_string(v);
        SetVariable(FKWVariable, Variant::FromInteger(v, varLongWord));
        break;
      }
      case rtBoolean: {
        const bool v = registry.ReadInteger(valueName) != 0;
        text = v ? "True" : "False";
        SetVariable(FKWVariable, Variant(v));
        break;
      }
    }
  } catch (const std::exception& e) {
    SendMessage(e.what(), TStatusTag::Error);
    return false;
  }
  SendMessage("Read Value : " + text, TStatusTag::Information);
  return true;
}

void TSetRegValueAction::GetPropertyAlias(TStringList& list) const {
  TCustomRegAction::GetPropertyAlias(list);
  list.Add("RegValue=Value");
}

void TSetRegValueAction::GetPropertyHelp(TStringList& list) const {
  TCustomRegAction::GetPropertyHelp(list);
  list.Add("RegValue=The new value");
}

bool TSetRegValueAction::InternalDoRegAction(TKWRegistry& registry, const std::string& valueName) {
  std::string value;
  int asInteger = 0;
  uint32_t asDWord = 0;
  bool asBool = false;
  try {
    value = ExpandExpression(FRegValue, true);
    switch (FRegValType) {
      case rtInteger: asInteger = StrToInt(value); break;
      case rtDWord: asDWord = static_cast<uint32_t>(StrToInt64(value)); break;
      case rtBoolean: asBool = StrToBool(value); break;
      default: break;
    }
  } catch (const std::exception& e) {
    SendMessage(std::string("Error expanding Value : ") + e.what(), TStatusTag::Error);
    return false;
  }
  // A failed write ends the execution with its error.
  switch (FRegValType) {
    case rtInteger: registry.WriteInteger(valueName, asInteger); break;
    case rtDWord: registry.WriteDWord(valueName, asDWord); break;
    case rtString: registry.WriteString(valueName, value); break;
    case rtBoolean: registry.WriteInteger(valueName, asBool ? 1 : 0); break;
    case rtExpandString: registry.WriteExpandString(valueName, value); break;
  }
  SendMessage("Set Value " + valueName + " to : " + value, TStatusTag::Success);
  return true;
}

bool TDeleteRegValueAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = TCustomRegAction::Validate(error);
  if (FRegValueName.empty() && !FDeleteKey) {
    error->AddError("Registry Value", "Registry Value name has not been set");
    ok = false;
  }
  return ok;
}

bool TDeleteRegValueAction::InternalDoRegAction(TKWRegistry& registry, const std::string& valueName) {
  if (!FDeleteKey) {
    if (!registry.ValueExists(valueName)) {
      SendMessage("Error Deleting Value " + valueName + " - Value does not exist", TStatusTag::Error);
      return false;
    }
    if (!registry.DeleteValue(valueName)) {
      SendMessage("Error Deleting Value " + valueName + " : " + SysErrorMessage(EIO), TStatusTag::Error);
      return false;
    }
    SendMessage("Deleted Value " + valueName, TStatusTag::Success);
    return true;
  }
  const std::string key = registry.CurrentPath();
  SendMessage("Deleting key " + key + "...", TStatusTag::Information);
  if (registry.HasSubKeys() && !FRecursive) {
    SendMessage("The key cannot be deleted as it contains subkeys. Enable recursion to delete all child keys and values.",
                TStatusTag::Error);
    return false;
  }
  registry.CloseKey();
  if (!registry.DeleteKey(key)) {
    SendMessage("Failed to delete key. An unknown error occurred.", TStatusTag::Error);
    return false;
  }
  SendMessage("Key deleted", TStatusTag::Success);
  return true;
}

} // namespace Orvel
