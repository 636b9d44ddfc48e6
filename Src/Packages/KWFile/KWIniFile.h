#pragma once
// Read Ini File, Write Ini File and Erase Ini File Section: one value, or one section, of an INI
// file through the profile INI file class.
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

ORVEL_ENUM(TIniValueType, vtString, vtBool, vtInteger)

class TCustomIniFileAction : public TKWAction {
  ORVEL_CLASS(TCustomIniFileAction, TKWAction)
public:
  ~TCustomIniFileAction() override;
  std::string GetFormattedDescription() const override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;

  std::string FIniFile;
  std::string FSection;
  std::string FValueName;
  TIniValueType FValueType = vtString;

protected:
  virtual bool UsesValueName() const { return true; }
  // Expands IniFile; false (logged) when it fails or has no folder part.
  bool ExpandIniFile(const std::string& failPrefix, std::string& path);
  // Expands and trims Section; an empty result is an error.
  bool ExpandSection(const std::string& failPrefix, std::string& section);
  // Logs the prefix with the text, then the error's own message, both as errors.
  bool Fail(const std::string& text, const std::string& error);
};

class TCustomReadIniFileAction : public TCustomIniFileAction {
  ORVEL_CLASS(TCustomReadIniFileAction, TCustomIniFileAction)
public:
  ~TCustomReadIniFileAction() override;
  bool Execute() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\ReadIniFile.html"; }
  int GetHelpTopicID() const override { return 930; }

  TIniValueType GetValueType() const { return FValueType; }
  void SetValueType(TIniValueType value);

  TVariableName FVariableName;
  std::string FDefaultValue;
  bool FExpandVariablesInValue = false;
};

class TReadIniFileAction : public TCustomReadIniFileAction {
  ORVEL_CLASS(TReadIniFileAction, TCustomReadIniFileAction)
public:
  ~TReadIniFileAction() override;
};

class TCustomWriteIniFileAction : public TCustomIniFileAction {
  ORVEL_CLASS(TCustomWriteIniFileAction, TCustomIniFileAction)
public:
  ~TCustomWriteIniFileAction() override;
  bool Execute() override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\WriteIniFile.html"; }
  int GetHelpTopicID() const override { return 940; }

  std::string FNewValue;
  bool FAllowCreate = false;
  bool FDeleteIfBlank = false;
};

class TWriteIniFileAction : public TCustomWriteIniFileAction {
  ORVEL_CLASS(TWriteIniFileAction, TCustomWriteIniFileAction)
public:
  ~TWriteIniFileAction() override;
};

class TCustomEraseIniSectionAction : public TCustomIniFileAction {
  ORVEL_CLASS(TCustomEraseIniSectionAction, TCustomIniFileAction)
public:
  ~TCustomEraseIniSectionAction() override;
  bool Execute() override;

protected:
  bool UsesValueName() const override { return false; }
};

class TEraseIniFileSectionAction : public TCustomEraseIniSectionAction {
  ORVEL_CLASS(TEraseIniFileSectionAction, TCustomEraseIniSectionAction)
public:
  ~TEraseIniFileSectionAction() override;
};

namespace KWIniFile {

// An INI value as an integer: decimal, or hexadecimal after "0x" (any case); false when it is
// neither or does not fit 32 bits.
bool TryIniInteger(const std::string& text, int& value);
// Read-only as the file actions see it: nobody may write to the file.
bool IsReadOnlyFile(const std::string& path);

} // namespace KWIniFile

} // namespace Orvel
