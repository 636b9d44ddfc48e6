/*
 * Holds the dialog pages of the INI save, INI load, log and replace actions for variables. Simple
 * properties are bound by name in the constructors, while the variable lists are filled from the
 * action at hand and written back from their ticks. The save/load page serves two action classes
 * and finds out by a cast which one it was given. The two option pages build on a common base that
 * keeps the encryption key in a field, since its box holds just a mask. Rules and change handlers
 * keep dependent controls in step with the choices made.
 */
#include "KWVariableFrames.h"

#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"
#include "KWLogVariableValues.h"
#include "KWVariablesSaveLoadAction.h"

namespace Orvel {

namespace {

// The index of `name` in the list ignoring case, or -1.
int IndexOfName(const TStringList& list, const std::string& name) {
  for (int i = 0; i < list.Count(); ++i)
    if (SameText(list[i], name)) return i;
  return -1;
}

// Copies the action's variable list into the vector form the controls take. The load page asks for
// updatable variables because loading assigns to them; saving and logging merely read, so they ask
// for the full list.
std::vector<std::string> VariableNames(IKWAction& action, bool updatableOnly) {
  TStringList names;
  action.GetVariablesList(names, updatableOnly, {}, false, {});
  std::vector<std::string> result;
  for (int i = 0; i < names.Count(); ++i) result.push_back(names[i]);
  return result;
}

const std::vector<std::string> kTypes = {"String", "Integer", "Boolean"};

} // namespace

ORVEL_DEFINE_CLASS(TVariablesSaveLoadForm, b) { (void)b; }
TVariablesSaveLoadForm::TVariablesSaveLoadForm() {
  FCaption = "Details";
  BindProp("edtINIFile", "INIFile");
  AddBrowse("btnINIFile", "edtINIFile", "Select File", "Ini Files (*.ini)|*.INI");
  // The grid: one item per variable, ticked when chosen; the "Type" column holds a text per row,
  // edited through the list that follows the selected row.
  AddControl("grdVariables");
  AddControl("colType");
  AddControl("cboType").Items = kTypes;
  AddControl("lblCount").Text = "0 variables selected";
  AddControl("chkSaveAll");
  OnChange("grdVariables", [this] {
    Recount();
    const int row = ItemIndex("grdVariables");
    const auto& types = Items("colType");
    // Stays -1 when no row is selected or the row's text matches none of kTypes exactly, letter
    // case included, so the type list then shows no choice.
    int type = -1;
    if (row >= 0 && row < int(types.size()))
      for (size_t i = 0; i < kTypes.size(); ++i)
        if (types[size_t(row)] == kTypes[i]) type = int(i);
    SetItemIndex("cboType", type);
  });
  OnChange("cboType", [this] {
    const int row = ItemIndex("grdVariables");
    const int type = ItemIndex("cboType");
    auto types = Items("colType");
    // Without a selected row or a chosen type there is nothing to store. This also keeps a row's
    // text as it is when the handler above has cleared the type list for an unknown type.
    if (row < 0 || row >= int(types.size()) || type < 0) return;
    types[size_t(row)] = kTypes[size_t(type)];
    SetItems("colType", types);
  });
}
TVariablesSaveLoadForm::~TVariablesSaveLoadForm() = default;

void TVariablesSaveLoadForm::Recount() {
  int ticked = 0;
  for (bool t : Control("grdVariables").ItemChecked) ticked += t;
  SetText("lblCount", std::to_string(ticked) + " variables selected");
}

void TVariablesSaveLoadForm::DoReadActionData(const std::shared_ptr<IKWAction>& action) {
  // The reference cast throws std::bad_cast for an action of another kind, while the pointer cast
  // below gives null for a save action; that null is how the page tells the two apart.
  auto& saveLoad = dynamic_cast<TKWVariablesSaveLoadAction&>(*action);
  auto* load = dynamic_cast<TKWVariablesLoadAction*>(action.get());
  FLoad = load != nullptr;
  SetVisible("colType", FLoad);
  SetVisible("cboType", FLoad);
  SetVisible("chkSaveAll", !FLoad);
  // Loading needs variables it can assign, so the rows differ between the two actions even within
  // one project.
  const auto names = VariableNames(*action, FLoad);
  SetItems("grdVariables", names);
  // One type per grid row, not per chosen variable; rows without a stored type keep "String". With
  // rows A, B, C and an action holding B as Integer, the entry of B is 0, row 1 is ticked and the
  // column becomes String, Integer, String.
  std::vector<std::string> types(names.size(), "String");
  SetText("lblCount", std::to_string(saveLoad.FVariables.Count()) + " variables selected");
  for (size_t row = 0; row < names.size(); ++row) {
    const int entry = IndexOfName(saveLoad.FVariables, names[row]);
    SetItemChecked("grdVariables", int(row), entry >= 0);
    if (load && entry >= 0 && entry < load->FVariableTypes.Count()) types[row] = load->FVariableTypes[entry];
  }
  SetItems("colType", types);
  if (auto* save = dynamic_cast<TKWVariablesSaveAction*>(action.get())) SetChecked("chkSaveAll", save->FSaveAll);
}

void TVariablesSaveLoadForm::DoWriteActionData(const std::shared_ptr<IKWAction>& action) {
  auto& saveLoad = dynamic_cast<TKWVariablesSaveLoadAction&>(*action);
  auto* load = dynamic_cast<TKWVariablesLoadAction*>(action.get());
  // Both lists are cleared together and refilled in the same pass. The load action pairs them by
  // index, so a name added without its type would shift the types of the names after it.
  saveLoad.FVariables.Clear();
  if (load) load->FVariableTypes.Clear();
  const auto& grid = Control("grdVariables");
  const auto& types = Items("colType");
  for (size_t row = 0; row < grid.Items.size(); ++row) {
    // Ticks and types are checked against their own sizes, as they are held apart from the items:
    // a row without a tick entry counts as not chosen, and one without a type is written as
    // String.
    if (row >= grid.ItemChecked.size() || !grid.ItemChecked[row]) continue;
    saveLoad.FVariables.Add(grid.Items[row]);
    if (load) load->FVariableTypes.Add(row < types.size() ? types[row] : "String");
  }
  if (auto* save = dynamic_cast<TKWVariablesSaveAction*>(action.get())) save->FSaveAll = Checked("chkSaveAll");
}

ORVEL_DEFINE_CLASS(TVariablesOptionsFrame, b) { (void)b; }
TVariablesOptionsFrame::TVariablesOptionsFrame() {
  BindProp("edtSectionName", "SectionName");
  // Built from the current FKey at each call, so it has to be called after the key changes to give
  // the new length: key "abc" gives "***".
  const auto mask = [this] { return std::string(FKey.size(), '*'); };
  AddControl("edtEncryptionKey");
  BindText("edtEncryptionKey",
           [this, mask](IKWAction& a) {
             // The key must be in FKey before mask() runs, otherwise the box would show the length
             // of the previous key.
             FKey = GetPropAsString(dynamic_cast<TObject&>(a), "EncryptionKey");
             return mask();
           },
           [this](IKWAction& a, const std::string&) { SetPropAsString(dynamic_cast<TObject&>(a), "EncryptionKey", FKey); });
  // What is typed becomes the key and the box shows its mask at once; the mask typed back
  // unchanged leaves the key.
  OnChange("edtEncryptionKey", [this, mask] {
    // Compared with the mask of the old key. With key "abc" the box holds "***"; entering "hello"
    // differs from that, so FKey becomes "hello" and the next line shows five stars.
    if (Text("edtEncryptionKey") != mask()) FKey = Text("edtEncryptionKey");
    SetText("edtEncryptionKey", mask());
  });
  AddHint("edtEncryptionKey", [this](TControlHint& hint) {
    // An empty key is skipped because searching for an empty string matches at once without moving
    // on, and the loop would not end. Otherwise each occurrence gives way to as many stars as the
    // key has characters.
    if (!FKey.empty())
      for (size_t at = hint.Text.find(FKey); at != std::string::npos; at = hint.Text.find(FKey, at))
        hint.Text.replace(at, FKey.size(), std::string(FKey.size(), '*'));
  });
}
TVariablesOptionsFrame::~TVariablesOptionsFrame() = default;

ORVEL_DEFINE_CLASS(TVariablesSaveOptionsFrame, b) { (void)b; }
TVariablesSaveOptionsFrame::TVariablesSaveOptionsFrame() {
  FCaption = "Save Options";
  BindFlag("chkEraseSection", "EraseSection");
}
TVariablesSaveOptionsFrame::~TVariablesSaveOptionsFrame() = default;

ORVEL_DEFINE_CLASS(TVariablesLoadOptionsFrame, b) { (void)b; }
TVariablesLoadOptionsFrame::TVariablesLoadOptionsFrame() {
  FCaption = "Load Options";
  BindFlag("chkFailIfNotDefined", "FailIfVariableNotDefined");
  AddRadioGroup({"rbIgnore", "rbFail", "rbWrite"});
  // Three radios stand for two flags of the action. Fail set gives rbFail whatever the other flag
  // says, fail clear with create set gives rbWrite, and both clear gives rbIgnore. The writer here
  // is empty because the other two radios each write their own flag, and with rbIgnore chosen both
  // write false.
  BindChecked("rbIgnore",
              [](IKWAction& a) {
                auto& load = dynamic_cast<TKWVariablesLoadAction&>(a);
                return !load.FFailIfVariableNotInIniFile && !load.FCreateVarInINIifNotExists;
              },
              [](IKWAction&, bool) {});
  // Failing wins over writing when a project holds both flags.
  BindChecked("rbFail", [](IKWAction& a) { return dynamic_cast<TKWVariablesLoadAction&>(a).FFailIfVariableNotInIniFile; },
              [](IKWAction& a, bool v) { dynamic_cast<TKWVariablesLoadAction&>(a).FFailIfVariableNotInIniFile = v; });
  BindChecked("rbWrite",
              [](IKWAction& a) {
                auto& load = dynamic_cast<TKWVariablesLoadAction&>(a);
                return !load.FFailIfVariableNotInIniFile && load.FCreateVarInINIifNotExists;
              },
              [](IKWAction& a, bool v) { dynamic_cast<TKWVariablesLoadAction&>(a).FCreateVarInINIifNotExists = v; });
  // The box says the opposite of the stored flag, so reading and writing both negate it. A new
  // action has FIgnoreFileNotFound false and therefore shows the box ticked.
  BindChecked("chkFailIfFileNotFound", [](IKWAction& a) { return !dynamic_cast<TKWVariablesLoadAction&>(a).FIgnoreFileNotFound; },
              [](IKWAction& a, bool v) { dynamic_cast<TKWVariablesLoadAction&>(a).FIgnoreFileNotFound = !v; });
}
TVariablesLoadOptionsFrame::~TVariablesLoadOptionsFrame() = default;

ORVEL_DEFINE_CLASS(TLogVarFrame, b) { (void)b; }
TLogVarFrame::TLogVarFrame() {
  FCaption = "Log Variables";
  BindRadioPair("rbAll", "rbSelected", "LogAllVariables");
  SetChecked("rbSelected", true);
  AddControl("lstVariables");
  BindItems("lstVariables",
            [this](IKWAction& a) {
              const auto names = VariableNames(a, false);
              const auto& toLog = dynamic_cast<TKWLogVariablesAction&>(a).FVariablesToLog;
              // Items go in before the ticks, since a tick is set by row number. A name in the
              // action's list that is no longer among the variables has no row to tick.
              SetItems("lstVariables", names);
              for (size_t i = 0; i < names.size(); ++i) SetItemChecked("lstVariables", int(i), IndexOfName(toLog, names[i]) >= 0);
              return names;
            },
            [this](IKWAction& a, const std::vector<std::string>& names) {
              auto& toLog = dynamic_cast<TKWLogVariablesAction&>(a).FVariablesToLog;
              const auto& ticks = Control("lstVariables").ItemChecked;
              toLog.Clear();
              // The log list is rebuilt from the ticked rows in list order; a row beyond the end
              // of the tick list counts as not ticked.
              for (size_t i = 0; i < names.size(); ++i)
                if (i < ticks.size() && ticks[i]) toLog.Add(names[i]);
            });
  const auto tickAll = [this](bool ticked) {
    for (size_t i = 0; i < Items("lstVariables").size(); ++i) SetItemChecked("lstVariables", int(i), ticked);
  };
  // Both commands carry the same condition that the rule below applies to the list, so they go
  // together with it.
  AddCommand("btnCheckAll", [tickAll] { tickAll(true); }, [this] { return Checked("rbSelected"); });
  AddCommand("btnUncheckAll", [tickAll] { tickAll(false); }, [this] { return Checked("rbSelected"); });
  BindFlag("chkFailIfNotDefined", "FailIfNotDefined");
  AddRule([this] {
    SetEnabled("lstVariables", Checked("rbSelected"));
    SetEnabled("chkFailIfNotDefined", Checked("rbSelected"));
  });
}
TLogVarFrame::~TLogVarFrame() = default;

ORVEL_DEFINE_CLASS(TReplaceVariablesFrame, b) { (void)b; }
TReplaceVariablesFrame::TReplaceVariablesFrame() {
  FCaption = "Replace Variables";
  BindEnumRadios({{"rbSourceFile", "rfFile"}, {"rbSourceVariable", "rfVariable"}}, "SourceType");
  BindProp("edtSourceFile", "SourceFile");
  AddBrowse("btnSourceFile", "edtSourceFile", "Select File", "All Files (*.*)|*.*");
  BindVariableList("cboSourceVariable", "SourceVariable");
  BindFlag("chkFailOnErrors", "FailOnVariableErrors");
  BindFlag("chkIgnoreDollar", "IgnoreDollarExpressions");
  BindFlag("chkIgnorePercent", "IgnorePercentExpressions");
  BindFlag("chkWriteBack", "WriteBackToSource");
  AddControl("pnlDestination");
  BindEnumRadios({{"rbDestFile", "rfFile"}, {"rbDestVariable", "rfVariable"}}, "DestType");
  BindProp("edtDestFile", "DestFile");
  AddBrowse("btnDestFile", "edtDestFile", "Select File", "All Files (*.*)|*.*");
  BindVariableList("cboDestVariable", "DestVariable");
  BindFlag("chkWriteToLog", "WriteToLog");
  AddRule([this] {
    SetEnabled("edtSourceFile", Checked("rbSourceFile"));
    SetEnabled("cboSourceVariable", Checked("rbSourceVariable"));
    // Writing back to the source makes the destination controls pointless. The loop first switches
    // the whole group, then the two lines after it narrow the inputs to the chosen kind, so the
    // order matters. With write-back off and rbDestFile chosen, the loop enables cboDestVariable
    // and the last line disables it again.
    const bool destination = !Checked("chkWriteBack");
    for (const char* c : {"pnlDestination", "rbDestFile", "rbDestVariable", "edtDestFile", "cboDestVariable"})
      SetEnabled(c, destination);
    SetEnabled("edtDestFile", destination && Checked("rbDestFile"));
    SetEnabled("cboDestVariable", destination && Checked("rbDestVariable"));
  });
}
TReplaceVariablesFrame::~TReplaceVariablesFrame() = default;

} // namespace Orvel
