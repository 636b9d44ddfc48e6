#include "Core/BuiltinActions/Orvel.Core.Actions.SetVariableAction.h"

#include <filesystem>
#include <mutex>
#include <regex>

#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Path.h"
#include "Core/Utils/Orvel.Core.Utils.Strings.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"
#include "Core/Options/Orvel.Core.Options.Crypto.h"

namespace Orvel {

const std::array<const char*, 21> SetVariableModifierStrings = {
    "",           "Trim",         "TrimLeft",        "TrimRight",       "IncludeTrailingBackSlash",
    "ExcludeTrailingBackSlash",   "ExtractFileName", "ExtractFilePath", "ExtractFileDrive",
    "ExtractFileExt",             "ShortFileName",   "AddQuotes",       "AddDoubleQuotes",
    "StripQuotes",                "Increment",       "Deincrement",     "LowerCase",
    "UpperCase",                  "Encrypt",         "Decrypt",         "RemoveFileExt"};

const std::array<const char*, 21> SetVariableExtendedModifierStrings = {
    "",
    "Trim whitespace from both sides of string",
    "Trim whitespace from left side of string",
    "Trim whitespace from right side of string",
    "Include Trailing Backslash - adds a \\ if not already there",
    "Exclude Trailing Backslash - removes \\ if it exists",
    "Extract the Filename portion from a path/filename",
    "Extract the path portion from a path/filename",
    "Extract the drive letter portion from a path",
    "Extract the extension from a filename",
    "Convert a path to a DOS 8.3 short filename",
    "Add single quotes to a string",
    "Add double quotes to a string",
    "Strip single and double quotes surrounding a string",
    "Increment an integer value",
    "Decrement an integer value",
    "Convert string to lowercase",
    "Convert string to UPPERCASE",
    "Encrypt string using blowfish",
    "Decrypt string using blowfish",
    "Remove the file extension from a filename"};

const std::array<const char*, 7> SetVariableForceType = {"Default", "String",   "Integer", "Float",
                                                         "Boolean", "DateTime", "Password"};

namespace {

constexpr int kNotAnInteger = -989898999;
constexpr double kNotAFloat = -0.989898999;
constexpr int kNotAnIncrement = -653268;
constexpr const char* kMask = "*****";
constexpr const char* kDefaultModifierPassPhrase = "Kilnworth8SetVarKey";

struct TPassPhrase {
  std::mutex Lock;
  std::string Value = kDefaultModifierPassPhrase;
};
TPassPhrase& ModifierKey() {
  static TPassPhrase key;
  return key;
}

// The platform's path delimiter stands for the backslash of the modifier names.
constexpr char kDelim = '/';

std::string ExtractFileName(const std::string& s) {
  auto p = s.find_last_of(kDelim);
  return p == std::string::npos ? s : s.substr(p + 1);
}
std::string ExtractFilePath(const std::string& s) {
  auto p = s.find_last_of(kDelim);
  return p == std::string::npos ? std::string() : s.substr(0, p + 1);
}
// The position of the extension's dot, or npos when the last element has none.
size_t ExtensionDot(const std::string& s) {
  auto dot = s.find_last_of('.');
  if (dot == std::string::npos) return dot;
  auto delim = s.find_last_of(kDelim);
  if (delim != std::string::npos && delim > dot) return std::string::npos;
  return dot;
}

std::string ShortFileName(const std::string& path) {
  std::error_code ec;
  if (path.empty() || !std::filesystem::exists(path, ec)) return {};
  return TPathUtils::GetShortPath(path);
}

const std::regex& SingleReference() {
  static const std::regex re(R"(^(?:%|\$\()([^%.!)]+)(?:%|\))$)");
  return re;
}

} // namespace

Variant CreateValueType(const Variant& value) {
  const std::string t = VarToStr(value);
  int i;
  if (!TryStrToInt(t, i)) i = kNotAnInteger;
  double f;
  if (!TryStrToFloat(t, f)) f = kNotAFloat;
  Variant result;
  if (i != kNotAnInteger) result = Variant(i);
  else if (f != kNotAFloat) result = Variant(f);
  else if (UpperCase(t) == "TRUE") result = Variant(true);
  else if (UpperCase(t) == "FALSE") result = Variant(false);
  else result = value;
  if (result.IsEmptyOrNull()) return Variant(std::string());
  return result;
}

ORVEL_DEFINE_CLASS(TSetVariableAction, b) {
  KWActionInfo(b, "Set Variable",
               "Assign Modify Encrypt Decrypt Trim Quote Increment Decrement Lowercase Uppercase Blowfish");
  b.ClassAttr<SerializeAsAttribute>("action.variable.set");
  b.Prop("NewValue", &TSetVariableAction::GetNewValue, &TSetVariableAction::SetNewValue)
      .Stored(&TSetVariableAction::IsNewValueStored);
  b.Prop("Token", &TSetVariableAction::GetToken, &TSetVariableAction::SetToken).Stored(&TSetVariableAction::IsTokenStored);
  AsVariableName(b.Prop("VariableName", &TSetVariableAction::FVariableName));
  b.Prop("Modifier", &TSetVariableAction::FModifier).Default(smNone);
  b.Prop("ApplyToExisting", &TSetVariableAction::FApplyToExisting);
  b.Prop("ForceType", &TSetVariableAction::FForceType).Default(ftDefault);
  b.Prop("DoExpandExpression", &TSetVariableAction::FDoExpandExpression);
}

TSetVariableAction::~TSetVariableAction() = default;

std::string TSetVariableAction::ModifierPassPhrase() {
  auto& key = ModifierKey();
  std::lock_guard g(key.Lock);
  return key.Value;
}

void TSetVariableAction::SetModifierPassPhrase(std::string_view passPhrase) {
  if (passPhrase.empty()) throw EArgumentException("The modifier pass phrase must not be empty");
  auto& key = ModifierKey();
  std::lock_guard g(key.Lock);
  key.Value.assign(passPhrase);
}

void TSetVariableAction::ResetModifierPassPhrase() { SetModifierPassPhrase(kDefaultModifierPassPhrase); }

std::string TSetVariableAction::GetToken() const { return EncryptString(FNewValue); }

void TSetVariableAction::SetToken(const std::string& value) {
  // A token that does not decrypt (another key, a damaged file) reads as an empty value.
  try {
    FNewValue = DecryptString(value);
  } catch (const std::exception&) {
    FNewValue.clear();
  }
}

bool TSetVariableAction::IsPasswordVariable(const std::string& name) {
  try {
    return !name.empty() && IsVariableDefined(name) && GetVariableType(name) == btPassword;
  } catch (const std::exception&) {
    return false;
  }
}

TSetVariableAction::TModifierNote TSetVariableAction::ApplyModifier(const std::string& value, std::string& result) {
  TModifierNote note;
  auto info = [&note](const char* text) { note = {text, TStatusTag::Information}; };
  result = value;
  switch (FModifier) {
  case smNone: break;
  case smTrim: result = Trim(value); info("Value trimmed."); break;
  case smTrimLeft: result = TrimLeft(value); info("Value left trimmed."); break;
  case smTrimRight: result = TrimRight(value); info("Value right trimmed."); break;
  case smIncludeTrailingBackSlash:
    if (result.empty() || result.back() != kDelim) result += kDelim;
    info("Included trailing path delimiter on value.");
    break;
  case smExcludeTrailingBackSlash:
    if (!result.empty() && result.back() == kDelim) result.pop_back();
    info("Excluded trailing path delimiter on value.");
    break;
  case smExtractFileName: result = ExtractFileName(value); info("Extracted filename from value."); break;
  case smExtractFilePath: result = ExtractFilePath(value); info("Extracted file path from value."); break;
  case smExtractFileDrive:
    // Paths here have no drive part.
    result.clear();
    info("Extracted file drive from value.");
    break;
  case smExtractFileExt: {
    auto dot = ExtensionDot(value);
    result = dot == std::string::npos ? std::string() : value.substr(dot);
    info("Extracted file extension from value.");
    break;
  }
  case smShortFileName:
    if (value.find(';') == std::string::npos) {
      result = ShortFileName(value);
    } else {
      result.clear();
      size_t pos = 0;
      bool first = true;
      while (pos <= value.size()) {
        auto end = value.find(';', pos);
        std::string element = value.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        element = StripQuotes(TrimLeft(element));
        if (element.empty()) break; // the list ends at the first empty element
        if (!first) result += ';';
        result += ShortFileName(element);
        first = false;
        if (end == std::string::npos) break;
        pos = end + 1;
      }
    }
    info("Converted to short file name.");
    break;
  case smAddQuotes: result = "'" + StripQuotes(value) + "'"; info("Quoted value."); break;
  case smAddDoubleQuotes: result = "\"" + StripQuotes(value) + "\""; info("Double quoted value."); break;
  case smStripQuotes: result = StripQuotes(value); info("Quotes stripped from value."); break;
  case smIncrement:
  case smDeincrement: {
    const bool up = FModifier == smIncrement;
    int n;
    if (!TryStrToInt(value, n) || n == kNotAnIncrement) {
      note = {up ? "Value not incremented as it does not seem to be an integer"
                 : "Value not decremented as it does not seem to be an integer",
              TStatusTag::Warning};
      break;
    }
    // 64-bit so that the limits of a 32-bit value do not wrap.
    result = std::to_string(static_cast<int64_t>(n) + (up ? 1 : -1));
    info(up ? "Value incremented." : "Value decremented.");
    break;
  }
  case smLowerCase: result = LowerCase(value); info("Converted value to lower case."); break;
  case smUpperCase: result = UpperCase(value); info("Converted value to upper case."); break;
  case smEncrypt: result = EncryptStringWithKey(value, ModifierPassPhrase()); info("Encrypted value."); break;
  case smDecrypt: result = DecryptStringWithKey(value, ModifierPassPhrase()); info("Decrypted value."); break;
  case smRemoveFileExt: {
    auto dot = ExtensionDot(value);
    result = dot == std::string::npos ? value : value.substr(0, dot);
    info("Removed file extension from value.");
    break;
  }
  }
  return note;
}

bool TSetVariableAction::Execute() {
  // A secret is any value forced to a password, just decrypted, or moved from or into a password
  // variable: the log shows it masked.
  bool secret = FForceType == ftPassword || FModifier == smDecrypt;
  std::string newText;
  TModifierNote note;
  try {
    if (FVariableName.empty()) throw Exception("No Variable specified");
    // One lookup answers both whether the variable is still there and whether it holds a secret.
    const auto ns = GetVariableNameSpace();
    const auto target = ns ? ns->ResolveVariable(FVariableName) : nullptr;
    if (!target) throw Exception("Variable " + FVariableName + " no longer defined.");
    secret = secret || target->GetVariableType() == btPassword;

    std::string source;
    Variant value;
    std::string kind;
    if (FApplyToExisting) {
      // Read, modified and stored with no other change of the variable in between (parallel
      // branches may modify it at once).
      if (!UpdateVariable(*ns, FVariableName, [&](IVariable&) {
            note = ApplyModifier(ExpandExpression("%" + FVariableName + "%", true), newText);
            return value = TypedValue(newText, kind);
          }))
        throw Exception("Variable " + FVariableName + " no longer defined.");
    } else if (FDoExpandExpression) {
      std::smatch m;
      // Most values are not one reference: the first character says so without the matcher.
      const bool mayBeReference = FNewValue.starts_with('%') || FNewValue.starts_with("$(");
      if (mayBeReference && std::regex_match(FNewValue, m, SingleReference())) {
        const std::string x = m[1].str();
        Variant xValue;
        std::string xText;
        if (IsVariableDefined(x)) {
          secret = secret || IsPasswordVariable(x);
          xValue = GetVariableValue(x);
          xText = GetVariableAsString(x);
        }
        if (xValue.VarType() == varDate && FForceType == ftDateTime) {
          SetVariable(FVariableName, xValue);
          SendMessage("Variable " + FVariableName + " set to (datetime): " + xText, TStatusTag::Information);
          return true;
        }
        source = xText;
      } else {
        source = ExpandExpression(FNewValue, true);
      }
    } else {
      source = FNewValue;
    }

    if (!FApplyToExisting) {
      note = ApplyModifier(source, newText);
      value = TypedValue(newText, kind);
      SetVariable(FVariableName, value);
    }
    if (note.Text) SendMessage(note.Text, note.Tag);
    note = {};
    if (FForceType == ftPassword)
      SendMessage("Variable " + FVariableName + " set to (password): ****", TStatusTag::Information);
    else
      SendMessage("Variable " + FVariableName + kind + (secret ? std::string(kMask) : newText), TStatusTag::Information);
  } catch (const Exception& e) {
    if (note.Text) SendMessage(note.Text, note.Tag);
    SendMessage("Unable to Set Variable : " + FVariableName + " to : " + (secret ? std::string(kMask) : FNewValue),
                TStatusTag::Error);
    std::string message = e.what();
    // A conversion error quotes the text it refused; a secret must not appear there either.
    if (secret) {
      if (!newText.empty()) message = FastReplace(message, newText, kMask, true);
      if (!FNewValue.empty()) message = FastReplace(message, FNewValue, kMask, true);
    }
    SendMessage(message, TStatusTag::Error);
    return false;
  }
  SendMessage("Success", TStatusTag::Success);
  return true;
}

Variant TSetVariableAction::TypedValue(const std::string& text, std::string& kind) const {
  switch (FForceType) {
  case ftDefault: kind = " set to: "; return CreateValueType(Variant(text));
  case ftString: kind = " set to (string): "; return Variant(text);
  case ftInteger: kind = " set to (integer): "; return Variant(StrToInt(text));
  case ftFloat: kind = " set to (float): "; return Variant(StrToFloat(text));
  case ftBoolean: kind = " set to (boolean): "; return Variant(StrToBool(text));
  case ftDateTime: kind = " set to (datetime): "; return Variant::FromDate(StrToDateTime(text));
  case ftPassword: break;
  }
  return Variant(text);
}

std::string TSetVariableAction::GetFormattedDescription() const {
  const std::string modifier = SetVariableModifierStrings[FModifier];
  if (!FApplyToExisting)
    return GetActionName() + Format(" %s to %s[ %s ]", {FVariableName, modifier,
                                                         FForceType == ftPassword ? std::string(kMask) : FNewValue});
  if (FModifier != smNone) return GetActionName() + Format(" [ %s variable %s ]", {modifier, FVariableName});
  return "Force variable " + FVariableName + " to a " + SetVariableForceType[FForceType];
}

bool TSetVariableAction::Validate(const std::shared_ptr<IKWActionValidationError>& /*error*/) { return true; }

void TSetVariableAction::GetPropertyHelp(TStringList& list) const {
  TKWAction::GetPropertyHelp(list);
  list.Add("VariableName=The name of the variable to set");
  list.Add("NewValue=The new value to set the variable to, this may include variables (e.g %PROJECTDIR%\\test ");
  list.Add("Modifier=Modifiers can change the value in some way - for example the Trim modifier will remove white space "
           "from the variable on both the left and right hand side before setting the value");
  list.Add("ApplyToExisting=The modifier is applied to the current value of the variable, rather than using the New Value");
  list.Add("ForceType=Use this to force Kilnworth to set the variable as a specific type (eg. Integer, Boolean).  Use this "
           "when the variable is going to be used in a script or the condition property of an action");
  list.Add("DoExpandExpression=Variables in the New Value field will be expanded if this option is checked");
}

void TSetVariableAction::GetPropertyAlias(TStringList& list) const {
  TKWAction::GetPropertyAlias(list);
  for (const char* line : {"[Variable]", "NewValue=New Value", "VariableName=Variable Name", "Modifier=Modifier",
                           "ApplyToExisting=Apply To Existing", "ForceType=Force Type",
                           "DoExpandExpression=Expand Expression"})
    list.Add(line);
}

} // namespace Orvel

namespace Orvel::Actions::SetVariableAction {

void RegisterAction() { Orvel::RegisterAction<TSetVariableAction>("Variables", "HSETVARIABLE"); }

namespace {
// The Encrypt and Decrypt modifiers' pass phrase comes from the machine-wide option file.
const bool kPassPhraseSink = [] {
  RegisterPassPhraseSink({SetVariablePassPhraseEntry,
                          [](const std::string& v) { TSetVariableAction::SetModifierPassPhrase(v); },
                          &TSetVariableAction::ResetModifierPassPhrase});
  return true;
}();
} // namespace

} // namespace Orvel::Actions::SetVariableAction
