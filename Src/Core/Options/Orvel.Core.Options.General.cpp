/*
 * Moves three groups of settings between their fields and the option file, and hands out the
 * objects that hold them. RegisterGeneralOptions makes the classes known to the options service;
 * after that the accessors ask the service by category and name and cast the result to the wanted
 * interface. What SaveOptions writes, LoadOptions reads back under the same entry name, and both
 * hold Lock() across the base call and their own entries. The set of name kinds is stored as text
 * and parsed leniently.
 */
#include "Core/Options/Orvel.Core.Options.General.h"

#include <algorithm>

#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Core/Utils/Orvel.Core.Diagnostics.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Strings.h"

namespace Orvel {

IKWVariableOptions::~IKWVariableOptions() = default;
IKWValidateOptions::~IKWValidateOptions() = default;
IKWScriptOptions::~IKWScriptOptions() = default;

namespace {
// Used when the file has no KennetListTypes entry. It names each enum member except ovParameters,
// the same seven as the initial value of FKennetListTypes, so the two have to be changed together.
constexpr const char* kDefaultKennetListTypes =
    "[ovLocal,ovProject,ovSystem,ovEnvironment,ovPropertySet,ovFileSet,ovActionListParameters]";
} // namespace

// The file holds names rather than bit values, so reordering the enum does not change what a saved
// file means, while renaming a member turns its stored text into an unknown name.
std::string KennetListTypesToString(TKWKennetListTypes value) {
  return SetBitsToString(EnumInfoOf<TKWKennetListType>(), value.Bits(), true);
}

TKWKennetListTypes StringToKennetListTypes(const std::string& text) {
  // The form with the comma goes first so that no gap is left in the middle:
  // "[ovLocal,ovUser,ovProject]" becomes "[ovLocal,ovProject]". The second call catches the name
  // at the end, where "[ovLocal,ovUser]" becomes "[ovLocal,]".
  std::string s = StringReplace(text, "ovUser,", "", {rfReplaceAll, rfIgnoreCase});
  s = StringReplace(s, "ovUser", "", {rfReplaceAll, rfIgnoreCase});
  s = Trim(s);
  if (!s.empty() && s.front() == '[') s.erase(0, 1);
  if (!s.empty() && s.back() == ']') s.pop_back();
  TKWKennetListTypes result;
  const auto& info = EnumInfoOf<TKWKennetListType>();
  size_t start = 0;
  // The bound includes s.size() because a trailing comma puts start exactly there; substr then
  // gives an empty piece, which is skipped. For "ovLocal," the second pass starts at 8, the
  // length. An empty text gets one pass and yields an empty set.
  while (start <= s.size()) {
    size_t comma = s.find(',', start);
    std::string name = Trim(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (!name.empty()) {
      int ordinal = info.ValueOf(name);
      if (ordinal >= 0) result.Include(static_cast<TKWKennetListType>(ordinal));
      else TDiagnostics::Log()->Warn("KennetListTypes: ignored unknown name " + name);
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return result;
}

// ---- Variables ---------------------------------------------------------------------------------

void TKWVariableOptions::SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) {
  std::lock_guard guard(Lock());
  TKWOptionsObject::SaveOptions(writer);
  writer->WriteBool("ResetVarsOnRunSelected", FResetSelected);
  writer->WriteBool("ResetVarsOnRunSelectedAndChild", FResetSelectedAndChild);
  writer->WriteBool("ResetVarsOnRunFromCurrent", FResetFromCurrent);
  writer->WriteBool("ShowCurrentValueInToolTips", FShowCurrentValue);
  writer->WriteInteger("VariablesEditDlgProjectWidth", FProjectWidth);
  writer->WriteInteger("VariablesEditDlgSystemWidth", FSystemWidth);
  writer->WriteInteger("VariablesEditDlgCommentPos", FCommentPos);
  writer->WriteBool("EnableKennet", FEnableKennet);
  writer->WriteString("KennetListTypes", KennetListTypesToString(FKennetListTypes));
}

void TKWVariableOptions::LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) {
  std::lock_guard guard(Lock());
  TKWOptionsObject::LoadOptions(reader);
  FResetSelected = reader->ReadBool("ResetVarsOnRunSelected", true);
  FResetSelectedAndChild = reader->ReadBool("ResetVarsOnRunSelectedAndChild", true);
  FResetFromCurrent = reader->ReadBool("ResetVarsOnRunFromCurrent", true);
  FShowCurrentValue = reader->ReadBool("ShowCurrentValueInToolTips", false);
  FProjectWidth = reader->ReadInteger("VariablesEditDlgProjectWidth", 0);
  FSystemWidth = reader->ReadInteger("VariablesEditDlgSystemWidth", 0);
  FCommentPos = reader->ReadInteger("VariablesEditDlgCommentPos", 85);
  FEnableKennet = reader->ReadBool("EnableKennet", true);
  FKennetListTypes = StringToKennetListTypes(reader->ReadString("KennetListTypes", kDefaultKennetListTypes));
}

// ---- Validation --------------------------------------------------------------------------------

void TKWValidateOptions::SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) {
  std::lock_guard guard(Lock());
  TKWOptionsObject::SaveOptions(writer);
  writer->WriteBool("AutoValidation", FAutoValidation);
  writer->WriteBool("ValidateOnRun", FValidateOnRun);
  writer->WriteBool("ValidateOnRunSel", FValidateOnRunSel);
}

void TKWValidateOptions::LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) {
  std::lock_guard guard(Lock());
  TKWOptionsObject::LoadOptions(reader);
  FAutoValidation = reader->ReadBool("AutoValidation", true);
  FValidateOnRun = reader->ReadBool("ValidateOnRun", true);
  FValidateOnRunSel = reader->ReadBool("ValidateOnRunSel", true);
}

// ---- Scripting ---------------------------------------------------------------------------------

void TKWScriptDebuggerOptions::SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) {
  std::lock_guard guard(Lock());
  TKWOptionsObject::SaveOptions(writer);
  writer->WriteBool("EnableScriptDebugging", FScriptDebugging);
  writer->WriteBool("OptionExplicit", FOptionExplicit);
  writer->WriteString("PythonLibraryDir", FPythonLibraryDir);
  writer->WriteBool("AddVariablesToGlobalScope", FAddGlobalVars);
  writer->WriteInteger("ScriptMemoryLimitMB", FMemoryLimitMB);
}

void TKWScriptDebuggerOptions::LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) {
  std::lock_guard guard(Lock());
  TKWOptionsObject::LoadOptions(reader);
  // The inner read supplies the default of the outer one. With only DebugDisplayScriptError stored
  // as false the result is false, with both stored EnableScriptDebugging wins, and with neither it
  // is true. SaveOptions writes EnableScriptDebugging, which from then on decides.
  FScriptDebugging = reader->ReadBool("EnableScriptDebugging", reader->ReadBool("DebugDisplayScriptError", true));
  FOptionExplicit = reader->ReadBool("OptionExplicit", false);
  FPythonLibraryDir = reader->ReadString("PythonLibraryDir", "");
  FAddGlobalVars = reader->ReadBool("AddVariablesToGlobalScope", true);
  FMemoryLimitMB = std::max(0, reader->ReadInteger("ScriptMemoryLimitMB", kDefaultMemoryLimitMB));
}

// ---- Registration and accessors ----------------------------------------------------------------

void RegisterGeneralOptions() {
  RegisterOptions<TKWVariableOptions>("VARIABLESOPT");
  RegisterOptions<TKWValidateOptions>("VALIDATEOPTS");
  RegisterOptions<TKWScriptDebuggerOptions>("SCRIPTDEBUGOPT");
}

std::shared_ptr<IKWVariableOptions> VariableOptions() {
  // The service returns an IKWOptionsObject, from which IKWVariableOptions does not derive, so a
  // static cast would not compile. The dynamic cast crosses over inside the object and passes a
  // null result through as null.
  return std::dynamic_pointer_cast<IKWVariableOptions>(
      OptionsService()->GetOptionsObject(TKWVariableOptions::GetCategory(), TKWVariableOptions::GetName()));
}

std::shared_ptr<IKWValidateOptions> ValidateOptions() {
  return std::dynamic_pointer_cast<IKWValidateOptions>(
      OptionsService()->GetOptionsObject(TKWValidateOptions::GetCategory(), TKWValidateOptions::GetName()));
}

std::shared_ptr<IKWScriptOptions> ScriptOptions() {
  auto found = OptionsService()->GetOptionsObject(TKWScriptDebuggerOptions::GetCategory(), TKWScriptDebuggerOptions::GetName());
  if (!found) return nullptr;
  auto options = std::dynamic_pointer_cast<IKWScriptOptions>(found);
  if (!options) throw EKWOptionsException("The script options object does not offer IKWScriptOptions");
  return options;
}

uint64_t ScriptMemoryLimit() {
  int mb = TKWScriptDebuggerOptions::kDefaultMemoryLimitMB;
  try {
    // An Exception from the lookup or the getter leaves mb at the default, so the caller still
    // gets a usable limit when the settings cannot be reached.
    if (auto options = ScriptOptions()) mb = options->GetScriptMemoryLimitMB();
  } catch (const Exception&) {
  }
  // Widening comes before the shift because 2048 << 20 is already 2^31, too large for a 32-bit
  // int. The default of 1024 gives 1,073,741,824 bytes, and 0 stays 0.
  return static_cast<uint64_t>(mb) << 20;
}

} // namespace Orvel
