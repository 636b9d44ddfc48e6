/*
 * Runs the dialog that edits a list of file selections. Initialise clones the caller's list into
 * FList, the commands change FList and mirror the change in FRows and the "Selections" items, and
 * EditFileSelections takes a clone back on OK. FRows and those items must stay parallel, index for
 * index, but a row number is no index into FList, as FillView leaves out blanks and duplicates;
 * entries are therefore looked up by text and destination. The click methods fill the edit fields,
 * and FromFields builds a selection from them.
 */
#include "Forms/FileSelectionsForm.h"

#include <algorithm>
#include <filesystem>

#include "Core/DesignSupport/Orvel.Core.DesignSupport.UIServices.h"
#include "Core/Utils/Orvel.Core.Utils.MiniReg.h"

namespace Orvel::KWForms {

namespace {

const std::string kLastPath = std::string(kFileSelectionsKey) + "\\LastPath";
const char* const kTextFilter = "Text (*.txt)|*.txt";

// A path as a destination: without its drive part, with the separators destinations use.
std::string WithoutDrive(std::string path) {
  if (path.size() >= 2 && path[1] == ':') path.erase(0, 2);
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

} // namespace

TFrmFileSelections::TFrmFileSelections() : TKWPresenter("File Selection") {
  for (const char* name : {"FolderTree", "FileList", "FileFolder", "FileSpec", "Destination", "Recurse",
                           "RegularExpression", "ShowHidden", "Selections"})
    AddControl(name);
  AddControl("ShowHidden").Checked = true;
  AddControl("Destination").Text = "\\";
  // Only the text fields set the edited flag; the two check boxes are compared with the states
  // TakeIntoFields recorded.
  for (const char* field : {"FileFolder", "FileSpec", "Destination"}) OnChange(field, [this] { FEdited = true; });

  // The fields are compared in normalised form, so a folder with an empty "FileSpec" counts as a
  // duplicate of one already listed with *.*.
  AddCommand("Add", [this] { Add(); }, [this] {
    return !Text("FileFolder").empty() && Focused() != "Selections" &&
           !FList->DoesSelectionExist(FromFields().GetSelection(), Text("Destination"));
  });
  // The check boxes are not part of a row's text, so changing only them counts while the fields
  // still name the selected row. With C:\in <*.*> selected and "Recurse" toggled, the names still
  // match and the command is enabled; an edited text field enables it without that match.
  AddCommand("Update", [this] { Update(); }, [this] {
    const bool boxesChanged = Checked("Recurse") != FTakenRecurse || Checked("RegularExpression") != FTakenRegExpr;
    return Focused() != "FileList" && Selection("Selections").size() == 1 && !Text("FileFolder").empty() &&
           (FEdited || (FieldsNameSelectedRow() && boxesChanged));
  });
  // The fields must still name the current row, so an edit that changes the path, pattern or
  // destination disables removal.
  AddCommand("Remove", [this] { Remove(); }, [this] {
    return Focused() != "FileList" && !Selection("Selections").empty() && FieldsNameSelectedRow();
  });
  AddCommand("Load", [this] { Load(); });
  AddCommand("Save", [this] { Save(); }, [this] { return FList->GetSelectionCount() > 0; });
}

TFrmFileSelections::~TFrmFileSelections() = default;

void TFrmFileSelections::Initialise(TFileSelectionList* list) {
  if (list) FList = list->Clone();
}

void TFrmFileSelections::Showing() {
  FillView();
  if (!FRows.empty()) SetItemIndex("Selections", 0);
  std::string lastPath;
  if (RegGetString(HKEY::HKEY_CURRENT_USER, kLastPath, lastPath)) SetText("FolderTree", lastPath);
}

void TFrmFileSelections::Closed(int result) {
  // Only OK stores the folder; a cancelled dialog keeps the one remembered before.
  if (result == mrOK) RegSetString(HKEY::HKEY_CURRENT_USER, kLastPath, Text("FolderTree"));
}

void TFrmFileSelections::FillView() {
  FRows.clear();
  SetItems("Selections", {});
  for (int i = 0; i < FList->GetSelectionCount(); ++i) {
    TFileSelection& selection = FList->GetSelectionAtIndex(i);
    const std::string text = selection.GetSelection();
    // Two selections with the same text but different destinations are separate rows; a repeat of
    // both shows once and still remains in FList.
    const bool shown = std::any_of(FRows.begin(), FRows.end(), [&](const TRow& row) {
      return row.Selection == text && row.Destination == selection.Destination;
    });
    if (text.empty() || shown) continue;
    ShowSelection(selection);
  }
}

TFrmFileSelections::TRow TFrmFileSelections::RowOf(TFileSelection& selection) {
  return {selection.IsFolder, selection.IsFolder ? (selection.Recurse ? "Yes" : "No") : "", selection.GetSelection(),
          selection.Destination, selection.Size};
}

// Appends to FRows and to the items together, which keeps their indexes equal.
void TFrmFileSelections::ShowSelection(TFileSelection& selection) {
  const TRow row = RowOf(selection);
  FRows.push_back(row);
  std::vector<std::string> items = Items("Selections");
  items.push_back(row.Selection);
  SetItems("Selections", std::move(items));
}

TFileSelection TFrmFileSelections::FromFields() {
  TFileSelection selection;
  selection.Path = Text("FileFolder");
  selection.RegExprPattern = Text("FileSpec");
  // No control holds the kind of the selection: an enabled "FileSpec" means a folder. Code that
  // fills the fields must therefore set that state correctly, or a folder would be added as a file
  // and lose its pattern.
  selection.IsFolder = Enabled("FileSpec");
  selection.Recurse = Checked("Recurse");
  selection.IsRegExpr = Checked("RegularExpression");
  selection.Destination = Text("Destination");
  return selection;
}

bool TFrmFileSelections::FieldsNameSelectedRow() {
  const int index = ItemIndex("Selections");
  // The index can be -1, as Remove sets it when no rows are left.
  if (index < 0 || index >= static_cast<int>(FRows.size())) return false;
  return FromFields().GetSelection() == FRows[static_cast<size_t>(index)].Selection &&
         Text("Destination") == FRows[static_cast<size_t>(index)].Destination;
}

// Call this after the fields are filled: it records the boxes as they stand then and clears an
// edited flag raised by the filling.
void TFrmFileSelections::TakeIntoFields() {
  FEdited = false;
  FTakenRecurse = Checked("Recurse");
  FTakenRegExpr = Checked("RegularExpression");
}

void TFrmFileSelections::EnableFolderFields(bool folder) {
  SetEnabled("FileSpec", folder);
  SetEnabled("Recurse", folder);
  SetEnabled("RegularExpression", folder);
}

// A folder from the tree gets the root destination, while the same folder clicked in the file list
// gets its own path without the drive.
void TFrmFileSelections::ClickTreeFolder(const std::string& path) {
  Changing([&] {
    SetFocus("FolderTree");
    SetText("FolderTree", path);
    SetText("FileFolder", path);
    SetText("FileSpec", "*.*");
    SetEnabled("FileSpec", true);
    SetText("Destination", "\\");
    TakeIntoFields();
  });
}

void TFrmFileSelections::ClickFileListEntry(const TBrowserEntry& entry) {
  Changing([&] {
    SetFocus("FileList");
    FBrowserSelection = {entry};
    SetText("FileFolder", entry.Path);
    SetText("Destination", "\\");
    SetText("FileSpec", entry.IsFolder ? "*.*" : "");
    SetChecked("Recurse", entry.IsFolder);
    SetChecked("RegularExpression", false);
    EnableFolderFields(entry.IsFolder);
    if (entry.IsFolder) SetText("Destination", WithoutDrive(entry.Path));
    TakeIntoFields();
  });
}

void TFrmFileSelections::SelectFileListEntries(std::vector<TBrowserEntry> entries) {
  Changing([&] {
    // The entry clicked last is the current one; its fields show as a click shows them.
    if (!entries.empty()) ClickFileListEntry(entries.back());
    // This must follow the click above, which reduces the browser selection to the one entry and
    // still reads from the vector moved here.
    FBrowserSelection = std::move(entries);
    SetFocus("FileList");
  });
}

void TFrmFileSelections::ClickRow(int index) {
  Changing([&] {
    SetFocus("Selections");
    SetItemIndex("Selections", index);
    // An index outside the rows throws here, after the focus and the item index have already
    // moved.
    const TRow& row = FRows.at(static_cast<size_t>(index));
    TFileSelection* selection = FList->FindSelection(row.Selection, row.Destination);
    if (!selection) return;
    SetText("FileFolder", selection->Path);
    SetText("FileSpec", selection->GetRegExprPattern());
    SetChecked("Recurse", selection->Recurse);
    SetChecked("RegularExpression", selection->IsRegExpr);
    SetText("Destination", selection->Destination);
    // Restores the folder or file state that FromFields reads back when the row is updated.
    EnableFolderFields(selection->IsFolder);
    TakeIntoFields();
  });
}

// Selects without loading a row into the fields, which keep what they held.
void TFrmFileSelections::SelectRows(std::vector<int> rows) {
  Changing([&] {
    SetFocus("Selections");
    SetSelection("Selections", std::move(rows));
  });
}

bool TFrmFileSelections::CheckDestination() {
  // The default is written into the field itself, so the FromFields call that follows picks it up.
  if (Text("Destination").empty()) SetText("Destination", "\\");
  const std::string reason = DestinationError(Text("Destination"));
  if (reason.empty()) return true;
  ShowErrorBox("Unable to add/modify selection: \n\n" + reason);
  return false;
}

void TFrmFileSelections::Add() {
  if (Focused() == "FileList") {
    AddFromFileList();
    return;
  }
  if (!CheckDestination()) return;
  // Passing through the text form lets the new entry start with a normalised pattern.
  TFileSelection& added = FList->AddSelection(FromFields().AsString());
  ShowSelection(added);
}

// Works from the selected browser entries and not from the edit fields. With Ctrl held, a folder
// becomes one entry per file in it; otherwise it becomes a single recursive *.* entry.
void TFrmFileSelections::AddFromFileList() {
  for (const TBrowserEntry& entry : FBrowserSelection) {
    if (entry.IsFolder && FCtrl) {
      TStringList files;
      TFileSelection::ProcessFolder(&files, entry.Path, ShowHidden(), false, !FShift, "*.*");
      for (int i = 0; i < files.Count(); ++i) {
        // The empty line gives a default entry, whose members are then set directly.
        TFileSelection& added = FList->AddSelection("");
        const std::filesystem::path file(files[i]);
        std::error_code ec;
        const auto size = std::filesystem::file_size(file, ec);
        added.Path = files[i];
        // Whole kilobytes, rounded down: 1535 bytes give 1KB and 500 give 0KB, as does a size that
        // cannot be read.
        added.Size = std::to_string(ec ? 0 : size / 1024) + "KB";
        added.Destination = WithoutDrive(file.parent_path().string());
        ShowSelection(added);
      }
      continue;
    }
    TFileSelection& added = FList->AddSelection("");
    added.Path = entry.Path;
    added.IsFolder = entry.IsFolder;
    if (entry.IsFolder) {
      added.Recurse = true;
      added.RegExprPattern = "*.*";
      added.Destination = WithoutDrive(entry.Path);
    } else {
      added.Size = entry.SizeText;
    }
    ShowSelection(added);
  }
}

void TFrmFileSelections::Update() {
  const int index = ItemIndex("Selections");
  if (!CheckDestination()) return;
  TRow& row = FRows.at(static_cast<size_t>(index));
  // The lookup needs the row's old text and destination, so it comes before the row is
  // overwritten. The entry and its row are then replaced in place and keep their positions.
  TFileSelection* selection = FList->FindSelection(row.Selection, row.Destination);
  if (!selection) return;
  *selection = FromFields();
  selection->Size.clear();
  row = RowOf(*selection);
  std::vector<std::string> items = Items("Selections");
  items[static_cast<size_t>(index)] = row.Selection;
  SetItems("Selections", std::move(items));
}

void TFrmFileSelections::Remove() {
  std::vector<int> selected = Selection("Selections");
  std::vector<std::string> items = Items("Selections");
  // Going from the highest index down keeps the remaining ones valid. With rows 1 and 3 selected,
  // removing 3 first leaves row 1 where it was; the other way round, old row 3 would have moved to
  // 2. This relies on the selection being in ascending order.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
    const size_t at = static_cast<size_t>(*it);
    // Reads the row before it is erased; the returned selection is not kept, which destroys it.
    FList->DeleteSelection(FRows[at].Selection, FRows[at].Destination);
    FRows.erase(FRows.begin() + *it);
    items.erase(items.begin() + *it);
  }
  SetItems("Selections", std::move(items));
  SetItemIndex("Selections", FRows.empty() ? -1 : 0);
}

void TFrmFileSelections::Load() {
  TFileDialogRequest request;
  request.Kind = TFileDialogRequest::dkOpenFile;
  request.Filter = kTextFilter;
  if (!ShowFileDialog(request) || request.Files.empty()) return;
  try {
    // The file is read completely before FList is replaced, so a failed load leaves the current
    // list and rows in place.
    auto loaded = std::make_unique<TFileSelectionList>(request.Files.front());
    FList = std::move(loaded);
    FillView();
    ShowInformationBox("Selections Loaded.");
  } catch (const std::exception& e) {
    ShowErrorBox(std::string("Error loading selections: ") + e.what());
  }
}

void TFrmFileSelections::Save() {
  TFileDialogRequest request;
  request.Kind = TFileDialogRequest::dkSaveFile;
  request.Filter = kTextFilter;
  request.DefaultExt = "*.txt";
  request.Options = {ofOverwritePrompt};
  if (!ShowFileDialog(request) || request.Files.empty()) return;
  FList->SaveSelectionsToFile(request.Files.front());
  ShowInformationBox("Selections Saved.");
}

bool EditFileSelections(std::unique_ptr<TFileSelectionList>& list) {
  TFrmFileSelections dialog;
  // A null list starts the dialog empty, and OK then gives the caller a new list.
  dialog.Initialise(list.get());
  if (dialog.ShowModal() != mrOK) return false;
  list = dialog.GetFileSelections();
  return true;
}

} // namespace Orvel::KWForms
