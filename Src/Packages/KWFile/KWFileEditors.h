#pragma once
// The package's property editors for the editor's property grid: file and folder pickers with the
// package's titles and filters, and the value lists of file attributes, registry roots and the
// variables an INI read may set.
#include "Core/DesignSupport/Orvel.Core.DesignSupport.PropertyEditors.h"

namespace Orvel {

// Execute Program's ProgramName.
ORVEL_FILE_NAME_EDITOR(TRunProgEditor, TFileNameEdit, ".exe", "Program Files (*.exe)|*.exe|All Files (*.*)|*.*",
                       "Select Program File");

// Execute Program's StartInDir.
class TStartDirectoryEditor : public TSelectDirectoryEditor {
  ORVEL_CLASS(TStartDirectoryEditor, TSelectDirectoryEditor)
public:
  using TSelectDirectoryEditor::TSelectDirectoryEditor;
  std::string GetTitle() const override { return "Select Start Directory"; }
};

// The file patterns and targets of Delete, Copy and Move Files.
ORVEL_FILE_NAME_EDITOR(TFileNameEditEx, TFileNameEdit, "*.*", "All Files(*.*)|*.*", "Select File");

// The four attribute settings of Set File Attributes: "Don't Touch", "Set" or "Clear".
class TFileAttributeEditor : public TKWPropertyEditor {
  ORVEL_CLASS(TFileAttributeEditor, TKWPropertyEditor)
public:
  using TKWPropertyEditor::TKWPropertyEditor;
  int GetAttributes() const override { return kPropertyAttrValueList; }
  std::string GetValue() const override;
  // "SET" and "CLEAR" in any letter case; anything else is "Don't Touch".
  void SetValue(const std::string& value) override;
  void GetValues(std::vector<std::string>& values) override;
};

// IniFile of the INI read and write actions.
ORVEL_FILE_NAME_EDITOR(TIniFileNameEdit, TFileNameEdit, "*.ini", "Configuration files(*.ini)|*.ini", "Select Ini File");

// VariableName of the INI read action: offers the variables the action may update, and takes
// whatever is typed.
class TIniVariableEditor : public TKWPropertyEditor {
  ORVEL_CLASS(TIniVariableEditor, TKWPropertyEditor)
public:
  using TKWPropertyEditor::TKWPropertyEditor;
  int GetAttributes() const override { return kPropertyAttrValueList; }
  void GetValues(std::vector<std::string>& values) override;
};

// RegRoot of the registry actions, by the root's name; a name it does not know changes nothing.
class TRegRootPropertyEditor : public TKWPropertyEditor {
  ORVEL_CLASS(TRegRootPropertyEditor, TKWPropertyEditor)
public:
  using TKWPropertyEditor::TKWPropertyEditor;
  int GetAttributes() const override { return kPropertyAttrValueList; }
  std::string GetValue() const override;
  void SetValue(const std::string& value) override;
  void GetValues(std::vector<std::string>& values) override;
};

} // namespace Orvel
