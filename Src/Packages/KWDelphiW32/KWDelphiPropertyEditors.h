#pragma once
// The compile action's property editors for a host's property grid: the project and icon file
// dialogs, the compiler version, locale, map file and linker output value lists.
#include <string>
#include <vector>

#include "Core/DesignSupport/Orvel.Core.DesignSupport.PropertyEditors.h"

namespace Orvel {

ORVEL_FILE_NAME_EDITOR(TDelphiFileNameEdit, TFileNameEdit, "dpr",
                       "Delphi Projects (*.dpr)|*.dpr|Delphi Packages (*.dpk)|*.dpk|Delphi Units (*.pas)|*.pas",
                       "Select Project");

ORVEL_FILE_NAME_EDITOR(TDelphiProjectIconEdit, TFileNameEdit, "ico", "Icon Files (*.ico)|*.ico", "Select Icon");

// A value list over texts that stand for the property's stored values.
class TDelphiValueListEditor : public TKWPropertyEditor {
  ORVEL_CLASS(TDelphiValueListEditor, TKWPropertyEditor)
public:
  using TKWPropertyEditor::TKWPropertyEditor;
  int GetAttributes() const override { return kPropertyAttrValueList; }
};

// The display names of every version but C++ Builder 7; the property holds the enumeration name.
class TDelphiCompilerVersionEditor : public TDelphiValueListEditor {
  ORVEL_CLASS(TDelphiCompilerVersionEditor, TDelphiValueListEditor)
public:
  using TDelphiValueListEditor::TDelphiValueListEditor;
  std::string GetValue() const override;
  // A text that names no version (any case) selects Delphi 13.
  void SetValue(const std::string& value) override;
  void GetValues(std::vector<std::string>& values) override;
};

// "[$0409] English (United States)"; the property holds the locale number.
class TDelphiCompilerLocaleEditor : public TDelphiValueListEditor {
  ORVEL_CLASS(TDelphiCompilerLocaleEditor, TDelphiValueListEditor)
public:
  using TDelphiValueListEditor::TDelphiValueListEditor;
  std::string GetValue() const override;
  void SetValue(const std::string& value) override;
  void GetValues(std::vector<std::string>& values) override;
};

// Fixed texts for the numbers 0, 1, …; any other text stores 0.
class TDelphiIndexListEditor : public TDelphiValueListEditor {
  ORVEL_CLASS(TDelphiIndexListEditor, TDelphiValueListEditor)
public:
  TDelphiIndexListEditor() = default;
  TDelphiIndexListEditor(TEditedProperty property, std::vector<std::string> texts)
      : TDelphiValueListEditor(std::move(property)), FTexts(std::move(texts)) {}
  std::string GetValue() const override;
  void SetValue(const std::string& value) override;
  void GetValues(std::vector<std::string>& values) override { values = FTexts; }

private:
  std::vector<std::string> FTexts;
};

class TDelphiMapFileEditor : public TDelphiIndexListEditor {
  ORVEL_CLASS(TDelphiMapFileEditor, TDelphiIndexListEditor)
public:
  explicit TDelphiMapFileEditor(TEditedProperty property = {})
      : TDelphiIndexListEditor(std::move(property), {"Off", "Segments", "Public", "Detailed"}) {}
};

class TDelphiLinkerOutputEditor : public TDelphiIndexListEditor {
  ORVEL_CLASS(TDelphiLinkerOutputEditor, TDelphiIndexListEditor)
public:
  explicit TDelphiLinkerOutputEditor(TEditedProperty property = {})
      : TDelphiIndexListEditor(std::move(property),
                               {"Generate DCUs", "Generate C Object Files", "Generate C++ Object Files"}) {}
};

// LibraryPath and SearchPath: the shared path-list editor, ";" between the folders.
class TDelphiSearchPathEditor : public TKWPropertyEditor {
  ORVEL_CLASS(TDelphiSearchPathEditor, TKWPropertyEditor)
public:
  using TKWPropertyEditor::TKWPropertyEditor;
  int GetAttributes() const override { return kPropertyAttrDialog; }
  void Edit() override;
};

} // namespace Orvel
