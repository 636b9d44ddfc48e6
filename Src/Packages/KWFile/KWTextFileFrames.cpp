/*
 * Builds the settings pages of the text file actions and the dialog that picks a version field and
 * its variable. Each page's constructor ties named controls to properties of the edited action, by
 * property name where the value maps directly and through a reader and writer pair where it must
 * be converted. Combo boxes that stand for enum fields work by list position, so their item order
 * is part of the stored meaning. The version page keeps its grid as "field=variable" rows and
 * passes the selected row through the dialog.
 */
#include "KWTextFileFrames.h"

#include <filesystem>

#include "Core/DesignSupport/Orvel.Core.DesignUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "KWCreateTextFileAction.h"
#include "KWExtractFileVersionInfoAction.h"
#include "KWFilePageLists.h"
#include "KWTextGetLineAction.h"
#include "KWWriteToTextFileAction.h"

namespace Orvel {

namespace {

namespace fs = std::filesystem;
using KWFilePageLists::ReadIndex;
using KWFilePageLists::WriteIndex;

// An encoding list stands for the action's TEncodingType field by position.
const std::vector<std::string> kEncodings = {"Ansi", "UTF8", "UTF16", "UTF16 Big Endian"};

} // namespace

ORVEL_DEFINE_CLASS(TCreateFileFrame, b) { (void)b; }
TCreateFileFrame::TCreateFileFrame() {
  FCaption = "Create Text File";
  BindProp("edtFileName", "NewFileName");
  // A save dialog starting in the folder of the expanded name.
  AddCommand("btnBrowse", [this] {
    TFileDialogRequest request;
    request.Kind = TFileDialogRequest::dkSaveFile;
    // The name is expanded just to find where the dialog should open. The box keeps its expression
    // unless a file is chosen, and then the chosen path replaces it.
    const std::string expanded = Action() ? Action()->ExpandExpression(Text("edtFileName"), false) : Text("edtFileName");
    // "/data/out/a.txt" opens in "/data/out" with "a.txt" offered as the name. A bare "a.txt" has
    // no parent folder, so the initial folder is left unset.
    const std::string folder = fs::path(expanded).parent_path().string();
    if (!folder.empty()) request.InitialDir = folder;
    request.FileName = fs::path(expanded).filename().string();
    request.DefaultExt = "*.txt";
    request.Filter = "Text Files (*.txt)|*.txt|All Files|*.*";
    if (ShowFileDialog(request) && !request.Files.empty()) SetText("edtFileName", request.Files.front());
  });
  BindFlag("chkOverwrite", "OverwriteExisting");
  BindFlag("chkCreateDir", "CreateDirectory");
  AddControl("cboEncoding").Items = kEncodings;
  BindText("cboEncoding", ReadIndex(*this, "cboEncoding", &TKWCreateTextFileAction::FEncoding),
           WriteIndex(*this, "cboEncoding", &TKWCreateTextFileAction::FEncoding));
  BindFlag("chkWriteBOM", "WriteBOM");
  BindProp("memContents", "FileContents");
}
TCreateFileFrame::~TCreateFileFrame() = default;

ORVEL_DEFINE_CLASS(TReadFileFrame, b) { (void)b; }
TReadFileFrame::TReadFileFrame() {
  FCaption = "Read File";
  BindProp("edtFileName", "FileName");
  AddBrowse("btnBrowse", "edtFileName", "Select File", "Text files (*.txt)|*.txt|All Files|*.*");
  BindFlag("chkPutInVar", "PutContentsInVar");
  BindFlag("chkEscapeVars", "EscapeVariables");
  BindFlag("chkAllowShared", "AllowSharedReading");
  BindVariableList("cboVariable", "KWVariable");
}
TReadFileFrame::~TReadFileFrame() = default;

ORVEL_DEFINE_CLASS(TWriteToTextFileFrame, b) { (void)b; }
TWriteToTextFileFrame::TWriteToTextFileFrame() {
  FCaption = "Details";
  BindProp("edtFileName", "FileName");
  AddBrowse("btnBrowse", "edtFileName", "Select File", "Text Files (*.txt)|*.txt|All Files|*.*");
  // The order matters: a radio is checked when the action's position, as a number, equals its
  // index here.
  static const char* const kRadios[] = {"rbStart", "rbEnd", "rbOverwrite"};
  AddRadioGroup({std::begin(kRadios), std::end(kRadios)});
  // The overwrite radio writes the position: overwriting unless one of the others is chosen.
  for (int i = 0; i < 3; ++i)
    BindChecked(kRadios[i], [i](IKWAction& a) { return int(dynamic_cast<TKWWriteToTextFileAction&>(a).FWriteToPosition) == i; },
                [this, i](IKWAction& a, bool) {
                  // The writers of the other two radios do nothing. This one reads both of them
                  // from the controls, so the stored position does not depend on the order in
                  // which the writers run.
                  if (i == 2)
                    dynamic_cast<TKWWriteToTextFileAction&>(a).FWriteToPosition =
                        Checked("rbStart") ? toStart : Checked("rbEnd") ? toEnd : toOverwrite;
                });
  BindFlag("chkCreate", "CreateIfNotExists");
  BindFlag("chkExpandVars", "ExpandVariables");
  AddControl("cboEncoding").Items = kEncodings;
  BindText("cboEncoding", ReadIndex(*this, "cboEncoding", &TKWWriteToTextFileAction::FEncoding),
           WriteIndex(*this, "cboEncoding", &TKWWriteToTextFileAction::FEncoding));
  BindFlag("chkWriteBOM", "WriteBOM");
  BindProp("memContent", "NewContent");
}
TWriteToTextFileFrame::~TWriteToTextFileFrame() = default;

ORVEL_DEFINE_CLASS(TKWTextGetLineFrame, b) { (void)b; }
TKWTextGetLineFrame::TKWTextGetLineFrame() {
  FCaption = "Get Line Options";
  BindRadioPair("rbFile", "rbTextList", "UseFile");
  // The page starts with the text list chosen as the source.
  SetChecked("rbTextList", true);
  BindProp("edtFileName", "FileName");
  BindProp("memText", "SourceText");
  BindFlag("chkExpandVars", "ExpandVars");
  // The position in this list is the stored FLineToGet value, and the rule below compares it with
  // tlIndex. New entries must keep both in step with the enum.
  AddControl("cboLineToGet").Items = {"First", "Index", "Last"};
  BindText("cboLineToGet", ReadIndex(*this, "cboLineToGet", &TKWTextGetLineAction::FLineToGet),
           WriteIndex(*this, "cboLineToGet", &TKWTextGetLineAction::FLineToGet));
  BindSpin("spnIndex", "LineIndex", 0, 100);
  // Here too the position is the stored value, and "Custom" must sit at the position of tlsCustom
  // for its edit box to appear.
  AddControl("cboSeparator").Items = {"CRLF", "CR", "LF", "Tab", "Custom"};
  BindText("cboSeparator", ReadIndex(*this, "cboSeparator", &TKWTextGetLineAction::FLineSepType),
           WriteIndex(*this, "cboSeparator", &TKWTextGetLineAction::FLineSepType));
  // An empty box keeps the stored character: an empty separator could split nothing.
  AddControl("edtCustomChar").Text = ",";
  BindText("edtCustomChar", [](IKWAction& a) { return std::string(1, dynamic_cast<TKWTextGetLineAction&>(a).FCustomLineSepChar); },
           [](IKWAction& a, const std::string& v) {
             // The field holds one char, so just the first one typed is stored: entering ";|"
             // keeps ";".
             if (!v.empty()) dynamic_cast<TKWTextGetLineAction&>(a).FCustomLineSepChar = v.front();
           });
  BindVariableList("cboOutVariable", "OutVariable");
  // The index spinner and the custom character box are shown only while the choice that uses them
  // is selected.
  AddRule([this] {
    SetVisible("spnIndex", ItemIndex("cboLineToGet") == int(tlIndex));
    SetVisible("edtCustomChar", ItemIndex("cboSeparator") == int(tlsCustom));
  });
}
TKWTextGetLineFrame::~TKWTextGetLineFrame() = default;

namespace {

// A grid row is "field=variable"; the text before the first equals sign is the field.
std::pair<std::string, std::string> SplitRow(const std::string& row) {
  // "FileVersion=a=b" gives the field "FileVersion" and the variable "a=b". A row without an
  // equals sign gives two empty strings.
  const size_t eq = row.find('=');
  if (eq == std::string::npos) return {};
  return {row.substr(0, eq), row.substr(eq + 1)};
}

} // namespace

ORVEL_DEFINE_CLASS(TExtractFileVersionInfoFrame, b) { (void)b; }
TExtractFileVersionInfoFrame::TExtractFileVersionInfoFrame() {
  FCaption = "Details";
  BindProp("edtFileName", "FileName");
  AddBrowse("btnBrowse", "edtFileName", "Select File", "Win32 and .Net Executables (*.exe, *.dll, *.ocx)|*.exe;*.dll;*.ocx");
  AddControl("grdVerInfo");
  BindItems("grdVerInfo",
            [](IKWAction& a) {
              std::vector<std::string> rows;
              const auto& list = dynamic_cast<TKWExtractFileVerInfoAction&>(a).FVerInfoList;
              for (int i = 0; i < list.Count(); ++i) {
                // Splitting and joining again puts each row into the "field=variable" form the
                // grid works with, so an entry without an equals sign shows up as "=".
                const auto [field, variable] = SplitRow(list[i]);
                rows.push_back(field + "=" + variable);
              }
              return rows;
            },
            [](IKWAction& a, const std::vector<std::string>& rows) {
              auto& list = dynamic_cast<TKWExtractFileVerInfoAction&>(a).FVerInfoList;
              // The list is rebuilt from the grid, so rows deleted there vanish from the action
              // and the grid's order is kept.
              list.Clear();
              for (const auto& row : rows) {
                const auto [field, variable] = SplitRow(row);
                list.Add(field + "=" + variable);
              }
            });
  AddCommand("btnAdd", [this] {
    auto rows = Items("grdVerInfo");
    // A lone equals sign is a row with both cells empty. It is selected right away, so the cell
    // button can fill it.
    rows.push_back("=");
    SetItems("grdVerInfo", rows);
    SetItemIndex("grdVerInfo", int(rows.size()) - 1);
  });
  AddCommand("btnDelete",
             [this] {
               auto rows = Items("grdVerInfo");
               const int row = ItemIndex("grdVerInfo");
               // The erase needs an existing row; the condition given with this command, that the
               // selected index lies within the rows, provides for it.
               rows.erase(rows.begin() + row);
               SetItems("grdVerInfo", rows);
               // The selection stays at the same index, which is now the following row, or moves
               // up when the last row went. Deleting row 2 of three selects row 1; deleting a sole
               // row gives -1, no selection.
               SetItemIndex("grdVerInfo", std::min(row, int(rows.size()) - 1));
             },
             [this] { return ItemIndex("grdVerInfo") >= 0 && ItemIndex("grdVerInfo") < int(Items("grdVerInfo").size()); });
  // The button of either cell of the selected row.
  AddCommand("btnCell",
             [this] {
               const int row = ItemIndex("grdVerInfo");
               auto rows = Items("grdVerInfo");
               auto [field, variable] = SplitRow(rows[size_t(row)]);
               // The dialog changes both strings in place. On cancel the command ends here and the
               // grid is left as it was.
               if (!TVariableSelectForm::SelectVariable(Action(), field, variable)) return;
               rows[size_t(row)] = field + "=" + variable;
               SetItems("grdVerInfo", rows);
               SetItemIndex("grdVerInfo", row);
             },
             [this] { return ItemIndex("grdVerInfo") >= 0; });
  BindFlag("chkIgnoreNotFound", "IgnoreIfNotFound");
  BindFlag("chkIgnoreBlockMissing", "IgnoreVerBlockMissing");
  SetHint("btnAdd", "Add Row");
  SetHint("btnDelete", "Delete Row");
}
TExtractFileVersionInfoFrame::~TExtractFileVersionInfoFrame() = default;

TVariableSelectForm::TVariableSelectForm() : TKWPresenter("Edit") {
  // Several fields are offered in two spellings, with and without spaces, and the chosen spelling
  // is what goes into the row.
  AddControl("cboField").Items = {"CompanyName",      "Company",         "Assembly Version", "FileVersion",
                                  "File Version",     "ProductVersion",  "Product Version",  "InternalName",
                                  "Internal Name",    "LegalCopyright",  "LegalTradeMarks",  "Legal Trademarks",
                                  "OriginalFileName", "Original File name", "ProductName",   "Product Name",
                                  "Comments",         "Language",        "FileDescription"};
  // Entry and text start on the first field, which matches the initial FChosen of 0.
  SetItemIndex("cboField", 0);
  SetText("cboField", "CompanyName");
  // Choosing an entry puts its name into the box; typed text stays as typed.
  OnChange("cboField", [this] {
    const int index = ItemIndex("cboField");
    // Text is copied only when the index has moved. With entry 3 chosen and the text then edited
    // while the index stays 3, the edit survives. An index of -1 is remembered too, so choosing
    // entry 3 afterwards counts as a new choice.
    if (index >= 0 && index != FChosen) SetText("cboField", Items("cboField")[size_t(index)]);
    FChosen = index;
  });
  AddControl("cboVariable");
  AddCommand("OK", [this] { Close(mrOK); });
  AddCommand("Cancel", [this] { Close(mrCANCEL); });
}
TVariableSelectForm::~TVariableSelectForm() = default;

// Fills a dialog from the two strings, shows it and writes them back on OK. Both are input and
// output, and without an action the variable list holds just its blank entry.
bool TVariableSelectForm::SelectVariable(const std::shared_ptr<IKWAction>& action, std::string& fieldName,
                                         std::string& variableName) {
  TVariableSelectForm form;
  // The blank first entry lets the user pick no variable.
  std::vector<std::string> variables = {""};
  if (action) {
    TStringList names;
    action->GetVariablesList(names, true, {}, false, {});
    for (int i = 0; i < names.Count(); ++i) variables.push_back(names[i]);
  }
  form.SetItems("cboVariable", variables);
  form.SetItemIndex("cboVariable", -1);
  // Starts at 1 to pass over the blank entry. The match ignores case, and a name that is not in
  // the list leaves nothing selected.
  for (size_t i = 1; i < variables.size(); ++i)
    if (SameText(variables[i], variableName)) form.SetItemIndex("cboVariable", int(i));
  const auto& fields = form.Items("cboField");
  for (size_t i = 0; i < fields.size(); ++i)
    if (SameText(fields[i], fieldName)) {
      form.SetItemIndex("cboField", int(i));
      form.SetText("cboField", fields[i]);
      // Kept equal to the selected index, so that a later change event with this index is not
      // mistaken for a new choice.
      form.FChosen = int(i);
    }
  if (form.ShowModal() != mrOK) return false;
  // The field comes from the text and not from the selected entry, so a typed name that is not in
  // the list is accepted.
  fieldName = form.Text("cboField");
  const int chosen = form.ItemIndex("cboVariable");
  // No selection gives an empty name, the same as the blank entry.
  variableName = chosen < 0 ? std::string() : form.Items("cboVariable")[size_t(chosen)];
  return true;
}

} // namespace Orvel
