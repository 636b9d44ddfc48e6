/*
 * Builds the headless pages for the resource compiler, test runner, project-group and Pascal
 * analyser settings, and moves values between them and the object being edited. The constructors
 * create controls under string names and bind the plain ones to action properties by name. What a
 * binding cannot express, such as a list whose positions differ from the stored values, goes
 * through DoReadActionData and DoWriteActionData. Reading fills a list before it picks a position,
 * and writing turns the position back into the stored value. The analyser's options page follows
 * the same pattern with ReadOptions and WriteOptions on an options object.
 */
#include "Packages/KWDelphiW32/KWDelphiActionFrames.h"

#include <algorithm>

#include "Core/Utils/Orvel.Core.Utils.Rtti.h"
#include "Packages/KWDelphiW32/KWBorlandResourceCompiler.h"
#include "Packages/KWDelphiW32/KWPALAction.h"
#include "Packages/KWDelphiW32/KWPALOptions.h"

namespace Orvel {

namespace {

// Position i in this list is the TPALCompilerVersion with ordinal i. Both analyser pages rely on
// that: they set the enum value as the combo position, and the action page casts the position
// straight back. Sorting or filtering the names would make them store the wrong compiler.
std::vector<std::string> PalCompilerNames() {
  std::vector<std::string> names;
  for (int i = 0; i < kPALCompilerCount; ++i) names.push_back(PalCompilerDisplayName(static_cast<TPALCompilerVersion>(i)));
  return names;
}

} // namespace

// ---- The resource compiler action ------------------------------------------------------------------

TResourceCompilerFrame::TResourceCompilerFrame() : TKWDelphiActionPage("Options") {
  // In each binding the first string is the control and the second the action property. Both are
  // looked up by text, so a renamed property has to be changed here by hand; the C++ compiler will
  // not notice a mismatch.
  BindProp("txtResourceScript", "ScriptFile");
  BindFlag("chkVerbose", "VerboseOutput");
  BindFlag("chkMCBS", "EnableMBCS");
  BindProp("txtOutputFile", "OutputFileName");
  BindProp("txtIncludePath", "IncludePath");
  BindProp("txtExtraParams", "ExtraParams");
  // The script dialog starts at the file as it stands, unexpanded.
  AddFileBrowseCommand(*this, "BrowseResourceScript", "txtResourceScript", nullptr, "Resource Scripts (*.rc)|*.rc",
                       "Select REsource Script");
  AddControl("cboCompilerVersion");
  AddControl("PanelResCompiler");
  // The order has to follow TResCompiler, since reading uses the enum value as the position and
  // writing casts the position back.
  AddControl("cboResCompiler").Items = {"brcc32.exe", "cgrc.exe", "rc.exe", "resinator.exe"};
  // FVersions runs parallel to the items of cboCompilerVersion: the item at position i stands for
  // the ordinal FVersions[i]. The three loops set the display order, with the C++ Builder versions
  // last, so a position must be translated through this vector and not cast to a version.
  for (int v = Delphi3; v <= Delphi7; ++v) FVersions.push_back(v);
  for (int v = Delphi2005; v <= Delphi13; ++v) FVersions.push_back(v);
  for (int v = BCB3; v <= BCB6; ++v) FVersions.push_back(v);
  std::vector<std::string> names;
  for (int v : FVersions) names.push_back(TCompilerVersionString[v]);
  SetItems("cboCompilerVersion", names);
  AddRule([this] {
    int i = ItemIndex("cboCompilerVersion");
    // The test for i >= 0 comes first because it guards the index into FVersions. With nothing
    // selected the panel is hidden.
    SetVisible("PanelResCompiler", i >= 0 && FVersions[static_cast<size_t>(i)] > Delphi2009);
  });
}

// Finds the action's version in FVersions and selects its position. A version that is not offered
// gives -1, and DoWriteActionData then leaves the action's version as it was, so opening and
// saving the page does not lose it. The cast is to a reference, so an action of another class
// throws std::bad_cast.
void TResourceCompilerFrame::DoReadActionData(const std::shared_ptr<IKWAction>& action) {
  auto& a = dynamic_cast<TCustomBorlandResourceCompilerAction&>(*action->GetObjectImplmentation());
  auto at = std::find(FVersions.begin(), FVersions.end(), a.FCompilerVersion);
  SetItemIndex("cboCompilerVersion", at == FVersions.end() ? -1 : static_cast<int>(at - FVersions.begin()));
  // A stored value outside brcc32 to resinator is shown as the first entry.
  SetItemIndex("cboResCompiler", a.FResCompiler >= brcc32 && a.FResCompiler <= resinator ? a.FResCompiler : 0);
}

void TResourceCompilerFrame::DoWriteActionData(const std::shared_ptr<IKWAction>& action) {
  auto& a = dynamic_cast<TCustomBorlandResourceCompilerAction&>(*action->GetObjectImplmentation());
  if (int i = ItemIndex("cboCompilerVersion"); i >= 0) a.FCompilerVersion = FVersions[static_cast<size_t>(i)];
  int r = ItemIndex("cboResCompiler");
  // Positions 1 to 3 are cast directly; both 0 and -1 (no selection) end up as brcc32.
  a.FResCompiler = r >= 1 && r <= 3 ? static_cast<TResCompiler>(r) : brcc32;
}

// ---- The test runners --------------------------------------------------------------------------------

TDUnitFrame::TDUnitFrame(std::string caption) : TKWDelphiActionPage(std::move(caption)) {
  BindProp("txtTestExecutable", "TestExecutable");
  BindProp("txtReportFile", "XMLReportFile");
  BindFlag("chkFailIfFailures", "FailIfTestFailures");
  BindProp("cbPassedVariable", "PassedVariableName");
  BindProp("cbFailedVariable", "FailedVariableName");
  BindProp("cbTestTimeVariable", "TestTimeVariable");
  BindFlag("chkRegWithTidewell", "TidewellRegisterResults");
  BindFlag("chkCIFailIfTestsFail", "TidewellFailIfTestsFail");
  BindFlag("chkCIFailIfTestsError", "TidewellFailIfTestsError");
  BindFlag("chkCIQuiet", "TidewellQuiet");
  BindFlag("chkCIVerbose", "TidewellVerbose");
  AddFileBrowseCommand(*this, "BrowseTestExecutable", "txtTestExecutable", EditedAction(), "Exe Files(*.exe)|*.exe",
                       "Select File");
  AddFileBrowseCommand(*this, "BrowseReportFile", "txtReportFile", EditedAction(), "Report Files(*.xml)|*.xml",
                       "Select File");
  AddControl("cboXMLLoggerType").Items = {"nunit", "junit"};
  // The logger type is stored as text, so this binding translates between text and position.
  // Reading "junit" selects position 1. The comparison is exact, and a text that is not listed
  // selects nothing and shows as empty.
  BindText("cboXMLLoggerType",
           [this](IKWAction& a) {
             const std::string type = GetPropAsString(dynamic_cast<TObject&>(a), "XMLLoggerType");
             const auto& items = Items("cboXMLLoggerType");
             auto at = std::find(items.begin(), items.end(), type);
             SetItemIndex("cboXMLLoggerType", at == items.end() ? -1 : static_cast<int>(at - items.begin()));
             return at == items.end() ? std::string() : *at;
           },
           [this](IKWAction& a, const std::string&) {
             int i = ItemIndex("cboXMLLoggerType");
             // With nothing selected the property is left alone, so a logger type that the list
             // does not know survives a save.
             if (i >= 0) SetPropAsString(dynamic_cast<TObject&>(a), "XMLLoggerType", Items("cboXMLLoggerType")[static_cast<size_t>(i)]);
           });
  AddControl("lblCINote").Text = "The  options below only apply when Kilnworth is being run from Tidewell CI";
  // Ties the five CI controls to chkRegWithTidewell. Only their enabling changes; ticks made
  // earlier stay and are still written. The note label is held disabled whatever the tick says.
  AddRule([this] {
    SetEnabled("lblCINote", false);
    const bool ci = Checked("chkRegWithTidewell");
    for (const char* name : {"chkCIFailIfTestsFail", "chkCIFailIfTestsError", "chkCIQuiet", "chkCIVerbose", "cboXMLLoggerType"})
      SetEnabled(name, ci);
  });
}

// ---- The project-group iterator ------------------------------------------------------------------------

TBPGFileIteratorFrame::TBPGFileIteratorFrame() : TKWDelphiActionPage("Details") {
  // Only the file name is bound. The variable combo needs a list that comes from the action
  // itself, so it is filled and written in the two overrides below.
  BindProp("edtBPG", "BPGFile");
  AddFileBrowseCommand(*this, "BrowseBPG", "edtBPG", EditedAction(), "BPG Files(*.bpg)|*.bpg", "Select File");
  AddControl("cbVariables");
}

void TBPGFileIteratorFrame::DoReadActionData(const std::shared_ptr<IKWAction>& action) {
  TStringList variables;
  action->GetVariablesList(variables, true, TVariableScopes{}, false, TVariableTypes{});
  // The first entry is blank so that "no variable" can be chosen; the action's variables start at
  // position 1. With variables A and B, a stored "B" selects position 2.
  std::vector<std::string> items{""};
  for (int i = 0; i < variables.Count(); ++i) items.push_back(variables[i]);
  SetItems("cbVariables", items);
  const std::string current = GetPropAsString(dynamic_cast<TObject&>(*action), "Variable");
  auto at = std::find(items.begin(), items.end(), current);
  SetItemIndex("cbVariables", at == items.end() ? 0 : static_cast<int>(at - items.begin()));
}

void TBPGFileIteratorFrame::DoWriteActionData(const std::shared_ptr<IKWAction>& action) {
  int i = ItemIndex("cbVariables");
  // Stores the name, not the position, because positions shift when variables are added. The blank
  // first entry and no selection both write an empty name.
  SetPropAsString(dynamic_cast<TObject&>(*action), "Variable", i < 0 ? std::string() : Items("cbVariables")[static_cast<size_t>(i)]);
}

// ---- The Pascal analyser ------------------------------------------------------------------------------------

TPALActionFrame::TPALActionFrame() : TKWDelphiActionPage("Command Options") {
  BindProp("edtProjectFile", "ProjectFile");
  BindFlag("cxIncludeFormFiles", "IncludeFormFiles");
  BindFlag("cxQuietMode", "Quiet");
  BindProp("txtConditionals", "Conditionals");
  BindProp("txtLimits", "LimitsFile");
  BindProp("txtReportsRoot", "ReportRoot");
  BindProp("txtSearchFolders", "SearchFolders");
  BindProp("txtExcludeFolders", "ExcludeFolders");
  // The property holds the position in this list, so the order is part of the stored data: ordinal
  // 2 is shown as "HTML".
  BindIndex("cboReportFormat", "ReportFormat", {"Default", "Text", "HTML", "XML"});
  AddFileBrowseCommand(*this, "BrowseProjectFile", "edtProjectFile", EditedAction(),
                       "Pascal Analyzer Projects (*.pap)|*.pap|Embarcadero Source Files (*.dpr,*.dpk,*.pas)|"
                       "*.dpr;*.dpk;*.pas|All Files (*.*)|*.*",
                       "Select Pascal Analyzer Project/Delphi Source File");
  AddFileBrowseCommand(*this, "BrowseLimits", "txtLimits", EditedAction(), "All Files (*.*)|*.*", "Limits File");
  AddPathListCommand(*this, "BrowseSearchFolders", "txtSearchFolders", EditedAction(), "Search Folders",
                     "Search Folders");
  AddPathListCommand(*this, "BrowseExcludeFolders", "txtExcludeFolders", EditedAction(), "Exclude Folders",
                     "Exclude Folders");
  // These four are created without a binding; the overrides below copy them to and from fields of
  // the action.
  for (const char* name : {"cboCompiler", "rbAll", "rbMain", "rbUsed"}) AddControl(name);
}

void TPALActionFrame::DoReadActionData(const std::shared_ptr<IKWAction>& action) {
  auto& a = dynamic_cast<TKWPALBaseAction&>(*action->GetObjectImplmentation());
  // The items are set before the position, which has a meaning only against a filled list.
  SetItems("cboCompiler", PalCompilerNames());
  SetItemIndex("cboCompiler", a.FCompiler);
  SetChecked("rbAll", a.FParseFiles == poAll);
  SetChecked("rbMain", a.FParseFiles == poMain);
  SetChecked("rbUsed", a.FParseFiles == poUsed);
}

void TPALActionFrame::DoWriteActionData(const std::shared_ptr<IKWAction>& action) {
  auto& a = dynamic_cast<TKWPALBaseAction&>(*action->GetObjectImplmentation());
  if (int i = ItemIndex("cboCompiler"); i >= 0) a.FCompiler = static_cast<TPALCompilerVersion>(i);
  // rbMain is tested first, then rbUsed. poAll also covers the case where no button is checked.
  a.FParseFiles = Checked("rbMain") ? poMain : Checked("rbUsed") ? poUsed : poAll;
}

TPALOptionsFrame::TPALOptionsFrame() {
  for (const char* name : {"edtBinaryLocation", "cxLogging", "cxQuietMode", "cboPALVersion", "cboCompiler"}) AddControl(name);
  // Position 0 stands for version 2, so both ReadOptions and WriteOptions shift by two.
  SetItems("cboPALVersion", {"Version 2", "Version 3"});
  AddFolderBrowseCommand(*this, "BrowseBinaryLocation", "edtBinaryLocation", nullptr,
                         "Select Pascal Analyzer Location");
}

void TPALOptionsFrame::ReadOptions(TKWOptionsObject* options) {
  auto& o = dynamic_cast<TPALOptions&>(*options);
  Changing([&] {
    SetText("edtBinaryLocation", o.GetPALLocation());
    SetChecked("cxLogging", o.GetPALDebugLogging());
    SetChecked("cxQuietMode", o.GetQuiet());
    // Version 3 becomes position 1. A version outside 2 and 3 selects nothing instead of pointing
    // past the list.
    const int index = o.GetPALVersion() - 2;
    SetItemIndex("cboPALVersion", index >= 0 && index < 2 ? index : -1);
    SetItems("cboCompiler", PalCompilerNames());
    SetItemIndex("cboCompiler", o.GetDefaultCompiler());
  });
}

void TPALOptionsFrame::WriteOptions(TKWOptionsObject* options) {
  auto& o = dynamic_cast<TPALOptions&>(*options);
  o.SetPALLocation(Text("edtBinaryLocation"));
  o.SetPALDebugLogging(Checked("cxLogging"));
  o.SetQuiet(Checked("cxQuietMode"));
  int version = ItemIndex("cboPALVersion");
  // Position 0 is written as version 2 and position 1 as version 3; no selection is written as
  // version 3.
  o.SetPALVersion(version < 0 ? 3 : version + 2);
  int compiler = ItemIndex("cboCompiler");
  // No selection falls back to cvD7; otherwise the position is the compiler's ordinal.
  o.SetDefaultCompiler(compiler < 0 ? cvD7 : compiler);
}

// These definitions belong to the ORVEL_CLASS declarations in the header. The pages describe
// nothing through b, and the cast to void keeps the compiler quiet about the unused parameter.
ORVEL_DEFINE_CLASS(TResourceCompilerFrame, b) { (void)b; }
ORVEL_DEFINE_CLASS(TDUnitFrame, b) { (void)b; }
ORVEL_DEFINE_CLASS(TVantrelFrame, b) { (void)b; }
ORVEL_DEFINE_CLASS(TBPGFileIteratorFrame, b) { (void)b; }
ORVEL_DEFINE_CLASS(TPALActionFrame, b) { (void)b; }
ORVEL_DEFINE_CLASS(TPALOptionsFrame, b) { (void)b; }

} // namespace Orvel
