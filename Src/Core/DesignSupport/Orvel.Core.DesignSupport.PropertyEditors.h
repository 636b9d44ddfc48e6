#pragma once
// Property editors for a host's property grid, without a grid: each editor works on one property
// of an action through its value as text, reports what kind of editing it offers (a dialog, a
// value list) and does the editing through the host's dialogs (Orvel.Core.DesignUtils).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/Orvel.Core.Interfaces.h"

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

class TKWPropertyEditor {
public:
  explicit TKWPropertyEditor(TEditedProperty property) : FProperty(std::move(property)) {}
  virtual ~TKWPropertyEditor();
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

class TSaveAsEdit : public TFileNameEdit {
public:
  using TFileNameEdit::TFileNameEdit;

protected:
  bool IsSaveDialog() const override { return true; }
};

class TSelectDirectoryEditor : public TKWPropertyEditor {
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
public:
  using TKWPropertyEditor::TKWPropertyEditor;
  int GetAttributes() const override { return kPropertyAttrDialog; }
  void Edit() override;
  void SetValue(const std::string&) override {}
  std::string GetPage() const { return GetValue(); }
};

// Offers the variables the edited action can update; anything else becomes the first of them.
class TVariablesListPropertyEditor : public TKWPropertyEditor {
public:
  using TKWPropertyEditor::TKWPropertyEditor;
  int GetAttributes() const override { return kPropertyAttrValueList; }
  void GetValues(std::vector<std::string>& values) override;
  void SetValue(const std::string& value) override;
};

// Object-typed properties show no text.
class TMyClassProperty : public TKWPropertyEditor {
public:
  using TKWPropertyEditor::TKWPropertyEditor;
  std::string GetValue() const override { return {}; }
};

} // namespace Orvel
