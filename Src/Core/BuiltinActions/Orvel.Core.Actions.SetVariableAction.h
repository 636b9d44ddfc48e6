#pragma once
// Set Variable: assigns a value to a build variable, after optional expansion, one of the
// modifiers and an optional forced type. A value that is a secret (forced to password, just
// decrypted, or going to or coming from a password variable) never reaches the log in clear.
#include <array>
#include <string>
#include <string_view>

#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

ORVEL_ENUM(TKWSetVariableModifier, smNone, smTrim, smTrimLeft, smTrimRight, smIncludeTrailingBackSlash,
           smExcludeTrailingBackSlash, smExtractFileName, smExtractFilePath, smExtractFileDrive, smExtractFileExt,
           smShortFileName, smAddQuotes, smAddDoubleQuotes, smStripQuotes, smIncrement, smDeincrement, smLowerCase,
           smUpperCase, smEncrypt, smDecrypt, smRemoveFileExt)
ORVEL_ENUM(TKWSetVariableForceType, ftDefault, ftString, ftInteger, ftFloat, ftBoolean, ftDateTime, ftPassword)

extern const std::array<const char*, 21> SetVariableModifierStrings;
extern const std::array<const char*, 21> SetVariableExtendedModifierStrings;
extern const std::array<const char*, 7> SetVariableForceType;

// The typing of ftDefault: a 32-bit integer, else a floating-point number, else a Boolean for
// "TRUE"/"FALSE" (any case), else the value itself; an empty or null result is the empty text.
Variant CreateValueType(const Variant& value);

class TSetVariableAction : public TKWAction {
  ORVEL_CLASS(TSetVariableAction, TKWAction)
public:
  ~TSetVariableAction() override;
  bool Execute() override;
  std::string GetFormattedDescription() const override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyHelp(TStringList& list) const override;
  void GetPropertyAlias(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\SetVariable.html"; }
  int GetHelpTopicID() const override { return 510; }

  // Applies Modifier to a text value, logging what it did.
  // The modifier's report, posted by the caller once the variable is no longer held.
  struct TModifierNote {
    const char* Text = nullptr;
    TStatusTag Tag = TStatusTag::Information;
  };
  TModifierNote ApplyModifier(const std::string& value, std::string& result);

  // The pass phrase of the Encrypt and Decrypt modifiers: set at start-up from the machine-wide
  // option file, the same on every machine that runs the same projects. The default is the value
  // older projects used.
  static std::string ModifierPassPhrase();
  static void SetModifierPassPhrase(std::string_view passPhrase);
  static void ResetModifierPassPhrase();

  std::string GetNewValue() const { return FNewValue; }
  void SetNewValue(const std::string& value) { FNewValue = value; }
  // The stored form of a password value: NewValue encrypted with the action's key.
  std::string GetToken() const;
  void SetToken(const std::string& value);
  bool IsNewValueStored() const { return FForceType != ftPassword; }
  bool IsTokenStored() const { return FForceType == ftPassword; }

  std::string FNewValue;
  TVariableName FVariableName;
  TKWSetVariableModifier FModifier = smNone;
  bool FApplyToExisting = false;
  TKWSetVariableForceType FForceType = ftDefault;
  bool FDoExpandExpression = true;

private:
  bool IsPasswordVariable(const std::string& name);
  // The modified text as a value of the forced type; `kind` is how the log names it.
  Variant TypedValue(const std::string& text, std::string& kind) const;
};

} // namespace Orvel

namespace Orvel::Actions::SetVariableAction {

void RegisterAction();

} // namespace Orvel::Actions::SetVariableAction
