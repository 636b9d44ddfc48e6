/*
 * Moves the settings of the INI actions between the actions and their editor pages. The shared
 * base page owns three value editors, of which one is visible, and converts the value when the
 * user picks another type. The derived pages call ShowValue when loading an action and take
 * ValueText and ValueType when saving it. Types travel as plain integers, so the order of the
 * radio buttons, the editors and TIniValueType must stay the same.
 */
#include "KWIniFrames.h"

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"
#include "KWIniFile.h"

namespace Orvel {

namespace {

// The position is the numeric value of TIniValueType: 0 String, 1 Boolean, 2 Integer. Reordering
// one list alone would save the wrong type.
const char* const kTypeRadios[] = {"rbString", "rbBoolean", "rbInteger"};
const char* const kEditors[] = {"edtValue", "chkValue", "spnValue"};

// Only the word counts, in any case; "1" is not true here.
bool IsTrue(const std::string& text) { return LowerCase(Trim(text)) == "true"; }
int IntegerOf(const std::string& text) {
  int value = 0;
  return TryStrToInt(Trim(text), value) ? value : 0;
}

} // namespace

// ---- the value editor

ORVEL_DEFINE_CLASS(TKWIniValuePage, b) { (void)b; }
TKWIniValuePage::TKWIniValuePage() {
  BindProp("edtIniFile", "IniFile");
  AddBrowse("btnIniFile", "edtIniFile", "Select Ini File", "Configuration Files(*.ini)|*.ini|All Files|*.*", {},
            "*.ini");
  BindProp("edtSection", "Section");
  AddRadioGroup({std::begin(kTypeRadios), std::end(kTypeRadios)});
  for (const char* editor : kEditors) AddControl(editor);
  SetChecked("rbString", true);
  for (int type = 0; type < 3; ++type)
    OnChange(kTypeRadios[type], [this, type] {
      // Only the button that is now checked acts; a change that unchecks a button is ignored.
      if (Checked(kTypeRadios[type])) Switch(type);
    });
  // The Boolean editor's caption says what it holds.
  AddRule([this] { SetText("chkValue", Checked("chkValue") ? "True" : "False"); });
  // Shows the String editor at the start. A virtual call made from this constructor reaches the
  // empty TypeSwitched of this class, not the override in TReadIniFrame.
  Switch(0);
}
TKWIniValuePage::~TKWIniValuePage() = default;

// Converts the value only if the type really changes. Integer 5 becomes Boolean True, and
// switching back then gives 1, not 5. A String "abc" becomes Integer 0.
void TKWIniValuePage::Switch(int type) {
  for (int i = 0; i < 3; ++i) SetVisible(kEditors[i], i == type);
  if (type != FShownType) {
    const std::string text = FShownType == 1 ? (Checked("chkValue") ? "True" : "False")
                             : FShownType == 2 ? Text("spnValue")
                                               : Text("edtValue");
    if (type == 0) SetText("edtValue", text);
    if (type == 1) SetChecked("chkValue", FShownType == 2 ? IntegerOf(text) > 0 : IsTrue(text));
    if (type == 2) SetText("spnValue", std::to_string(FShownType == 1 ? (Checked("chkValue") ? 1 : 0) : IntegerOf(text)));
  }
  FShownType = type;
  // Runs even when the type stays the same, so that loading an action also brings the dependent
  // controls up to date.
  TypeSwitched(type == 0);
}

void TKWIniValuePage::ShowValue(const std::string& value, int type) {
  Changing([&] {
    SetText("edtValue", value);
    SetChecked("chkValue", IsTrue(value));
    SetText("spnValue", value);
    for (int i = 0; i < 3; ++i) SetChecked(kTypeRadios[i], i == type);
    // Set before Switch, which then sees no change of type and leaves the loaded text alone
    // instead of converting it.
    FShownType = type;
    Switch(type);
  });
}

std::string TKWIniValuePage::ValueText() const {
  switch (ValueType()) {
    case 1: return Checked("chkValue") ? "True" : "False";
    case 2: return Text("spnValue");
    default: return Text("edtValue");
  }
}

int TKWIniValuePage::ValueType() const {
  for (int i = 0; i < 3; ++i)
    if (Checked(kTypeRadios[i])) return i;
  // With no button checked the value counts as a String.
  return 0;
}

// ---- Read Ini File

ORVEL_DEFINE_CLASS(TReadIniFrame, b) { (void)b; }
TReadIniFrame::TReadIniFrame() {
  BindProp("edtValueName", "ValueName");
  AddControl("cboVariable");
  BindFlag("chkExpandVars", "ExpandVariablesInValue");
}
TReadIniFrame::~TReadIniFrame() = default;

void TReadIniFrame::DoReadActionData(const std::shared_ptr<IKWAction>& action) {
  auto& read = dynamic_cast<TCustomReadIniFileAction&>(*action);
  // The blank entry at index 0 stands for no variable, which is why the search below starts at 1.
  std::vector<std::string> names = {""};
  TStringList list;
  read.GetVariablesList(list, true, {}, false, {});
  for (int i = 0; i < list.Count(); ++i) names.push_back(list[i]);
  Changing([&] {
    SetItems("cboVariable", names);
    // A name the list lacks leaves the selection as it was.
    const std::string stored = GetPropAsString(read, "VariableName");
    for (int i = 1; i < int(names.size()); ++i)
      if (names[i] == stored) SetItemIndex("cboVariable", i);
  });
  ShowValue(read.FDefaultValue, int(read.GetValueType()));
}

void TReadIniFrame::DoWriteActionData(const std::shared_ptr<IKWAction>& action) {
  auto& read = dynamic_cast<TCustomReadIniFileAction&>(*action);
  const int index = ItemIndex("cboVariable");
  SetPropAsString(read, "VariableName", index < 0 ? std::string() : Items("cboVariable")[index]);
  // For other types the box is merely disabled and not unticked, so the type has to be tested as
  // well.
  read.FExpandVariablesInValue = ValueType() == 0 && Checked("chkExpandVars");
  // The value goes first: a type other than String then clears the expansion flag.
  read.FDefaultValue = ValueText();
  read.SetValueType(TIniValueType(ValueType()));
}

// ---- Write Ini File, Erase Ini File Section

ORVEL_DEFINE_CLASS(TWriteIniFrame, b) { (void)b; }
TWriteIniFrame::TWriteIniFrame() {
  AddControl("edtValueName");
  AddControl("chkAllowCreate");
  AddControl("chkDeleteIfBlank");
  AddControl("pnlValue");
}
TWriteIniFrame::~TWriteIniFrame() = default;

void TWriteIniFrame::DoReadActionData(const std::shared_ptr<IKWAction>& action) {
  // The pointer form of the cast gives null for an erase action instead of raising, and that null
  // is what hides the value panel.
  auto* write = dynamic_cast<TCustomWriteIniFileAction*>(action.get());
  SetVisible("pnlValue", write != nullptr);
  if (!write) return;
  Changing([&] {
    SetText("edtValueName", write->FValueName);
    SetChecked("chkAllowCreate", write->FAllowCreate);
    SetChecked("chkDeleteIfBlank", write->FDeleteIfBlank);
  });
  ShowValue(write->FNewValue, int(write->FValueType));
}

void TWriteIniFrame::DoWriteActionData(const std::shared_ptr<IKWAction>& action) {
  auto* write = dynamic_cast<TCustomWriteIniFileAction*>(action.get());
  // An erase action has no value settings to store; its file and section are bound as properties
  // by the base page.
  if (!write) return;
  write->FValueName = Text("edtValueName");
  write->FAllowCreate = Checked("chkAllowCreate");
  write->FDeleteIfBlank = Checked("chkDeleteIfBlank");
  write->FNewValue = ValueText();
  write->FValueType = TIniValueType(ValueType());
}

} // namespace Orvel
