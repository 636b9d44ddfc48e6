#pragma once
// Property editors for a host's property grid, without a grid: each editor works on one property
// of an action through its value as text, reports what kind of editing it offers (a dialog, a
// value list) and does the editing through the host's dialogs (Orvel.Core.DesignUtils). Editors
// are classes of the type system, so packages register them by class and the host's grid makes
// one and hands it the property it edits.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/Contracts/Orvel.Core.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel {

// The attribute sets the grid understands.
inline constexpr int kPropertyAttrValueList = 2;
inline constexpr int kPropertyAttrDialog = 8;

// The property an editor works on: its value as text and the action's expander.
struct TEditedProperty {
  std::function<std::string()> Get;
  std::function<void(const std::string&)> Set;
  std::shared_ptr<IStringExpand> Expander;
};

class TKWPropertyEditor : public TObject {
  ORVEL_CLASS(TKWPropertyEditor, TObject)
public:
  TKWPropertyEditor() = default;
  explicit TKWPropertyEditor(TEditedProperty property) : FProperty(std::move(property)) {}
  ~TKWPropertyEditor() override;
  // What a grid does after making the editor from its class.
  void SetEditedProperty(TEditedProperty property) { FProperty = std::move(property); }
  virtual int GetAttributes() const { return 0; }
  virtual std::string GetValue() const { return FProperty.Get ? FProperty.Get() : std::string(); }
  virtual void SetValue(const std::string& value) {
    if (FProperty.Set) FProperty.Set(value);
  }
  // The dialog of a dialog editor.
  virtual void Edit() {}
  // The choices of a value-list editor.
  virtual void GetValues(std::vector<std::string>& /*values*/) {}

protected:
  const TEditedProperty& Property() const { return FProperty; }

private:
  TEditedProperty FProperty;
};

class TFileNameEdit : public TKWPropertyEditor {
  ORVEL_CLASS(TFileNameEdit, TKWPropertyEditor)
public:
  using TKWPropertyEditor::TKWPropertyEditor;
  int GetAttributes() const override { return kPropertyAttrDialog; }
  void Edit() override;
  virtual std::string GetDefaultExtension() const { return "*.*"; }
  virtual std::string GetFilter() const { return "All Files(*.*)"; }
  virtual std::string GetTitle() const { return "Select File"; }

protected:
  virtual bool IsSaveDialog() const { return false; }
};

// A file editor class that only names its default extension, filter and title.
#define ORVEL_FILE_NAME_EDITOR(Name, Base, Ext, Filter, Title)     \
  class Name : public Base {                                        \
    ORVEL_CLASS(Name, Base)                                         \
  public:                                                           \
    using Base::Base;                                               \
    std::string GetDefaultExtension() const override { return Ext; } \
    std::string GetFilter() const override { return Filter; }       \
    std::string GetTitle() const override { return Title; }         \
  }

class TSaveAsEdit : public TFileNameEdit {
  ORVEL_CLASS(TSaveAsEdit, TFileNameEdit)
public:
  using TFileNameEdit::TFileNameEdit;

protected:
  bool IsSaveDialog() const override { return true; }
};

class TSelectDirectoryEditor : public TKWPropertyEditor {
  ORVEL_CLASS(TSelectDirectoryEditor, TKWPropertyEditor)
public:
  using TKWPropertyEditor::TKWPropertyEditor;
  int GetAttributes() const override { return kPropertyAttrDialog; }
  void Edit() override;
  virtual std::string GetTitle() const { return "Select Directory"; }
};

// Asks the host to show the action's properties on the page that the property's value names.
using TKWShowActionPropertiesMethod = std::function<void(const std::string& page)>;
void SetKWShowActionPropertiesMethod(TKWShowActionPropertiesMethod method);

class TShowActionPropertiesEditor : public TKWPropertyEditor {
  ORVEL_CLASS(TShowActionPropertiesEditor, TKWPropertyEditor)
public:
  using TKWPropertyEditor::TKWPropertyEditor;
  int GetAttributes() const override { return kPropertyAttrDialog; }
  void Edit() override;
  void SetValue(const std::string&) override {}
  std::string GetPage() const { return GetValue(); }
};

// Offers the variables the edited action can update; anything else becomes the first of them.
class TVariablesListPropertyEditor : public TKWPropertyEditor {
  ORVEL_CLASS(TVariablesListPropertyEditor, TKWPropertyEditor)
public:
  using TKWPropertyEditor::TKWPropertyEditor;
  int GetAttributes() const override { return kPropertyAttrValueList; }
  void GetValues(std::vector<std::string>& values) override;
  void SetValue(const std::string& value) override;
};

// Object-typed properties show no text.
class TMyClassProperty : public TKWPropertyEditor {
  ORVEL_CLASS(TMyClassProperty, TKWPropertyEditor)
public:
  using TKWPropertyEditor::TKWPropertyEditor;
  std::string GetValue() const override { return {}; }
};

} // namespace Orvel
