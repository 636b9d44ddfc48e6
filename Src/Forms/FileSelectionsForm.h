#pragma once
// The selection-list dialog: a folder tree and file list of the local file system on one side,
// the edit fields, the add, update and remove commands and the list of selections on the other.
// It edits a private copy of a list; EditFileSelections hands the copy back on OK.
#include <memory>
#include <string>
#include <vector>

#include "Core/DesignSupport/Orvel.Core.DesignSupport.Presenter.h"
#include "Forms/FileSelections.h"

namespace Orvel::KWForms {

// Where the dialog keeps the folder it last closed at (per user).
inline constexpr const char* kFileSelectionsKey = "\\Software\\Orvel\\Kilnworth\\8.0\\Options\\CDBurner";

// One entry of the dialog's file list.
struct TBrowserEntry {
  std::string Path;
  bool IsFolder = false;
  // The size as the browser shows it.
  std::string SizeText;
};

class TFrmFileSelections : public TKWPresenter {
public:
  // Controls: "FolderTree" (its text is the selected folder), "FileList", "FileFolder", "FileSpec",
  // "Destination", "Recurse", "RegularExpression", "ShowHidden", "Selections" (one item per row,
  // the row's selection text). Commands: "Add", "Update", "Remove", "Load", "Save", "OK", "Cancel".
  TFrmFileSelections();
  ~TFrmFileSelections() override;

  // The dialog's list becomes a clone of `list`; without one it stays empty.
  void Initialise(TFileSelectionList* list);
  // A new clone of the dialog's list.
  std::unique_ptr<TFileSelectionList> GetFileSelections() { return FList->Clone(); }
  // "Show Hidden Files and Directories"; callers read it once the dialog is closed.
  bool ShowHidden() const { return Checked("ShowHidden"); }

  struct TRow {
    bool IsFolder = false;
    std::string Recurse;
    std::string Selection;
    std::string Destination;
    std::string Size;
  };
  const std::vector<TRow>& Rows() const { return FRows; }

  // The user's gestures on the browser and the view.
  void ClickTreeFolder(const std::string& path);
  void ClickFileListEntry(const TBrowserEntry& entry);
  // Selects entries of the file list (it takes the focus; the last is the current entry), as for
  // Add or a drag onto the view.
  void SelectFileListEntries(std::vector<TBrowserEntry> entries);
  void ClickRow(int index);
  // Selects rows of the view (it takes the focus).
  void SelectRows(std::vector<int> rows);
  // Held while Add runs from the file list: Ctrl expands folders into their files, Shift without
  // their subfolders.
  void SetKeys(bool ctrl, bool shift) {
    FCtrl = ctrl;
    FShift = shift;
  }

protected:
  void Showing() override;
  void Closed(int result) override;

private:
  static TRow RowOf(TFileSelection& selection);
  void FillView();
  void ShowSelection(TFileSelection& selection);
  TFileSelection FromFields();
  bool FieldsNameSelectedRow();
  bool CheckDestination();
  void Add();
  void AddFromFileList();
  void Update();
  void Remove();
  void Load();
  void Save();
  void TakeIntoFields();
  void EnableFolderFields(bool folder);

  std::unique_ptr<TFileSelectionList> FList = std::make_unique<TFileSelectionList>();
  std::vector<TRow> FRows;
  std::vector<TBrowserEntry> FBrowserSelection;
  bool FEdited = false;
  bool FTakenRecurse = false;
  bool FTakenRegExpr = false;
  bool FCtrl = false;
  bool FShift = false;
};

// Shows the dialog over a clone of `list`; on OK `list` is replaced by the edited copy and the
// answer is true, otherwise it is untouched.
bool EditFileSelections(std::unique_ptr<TFileSelectionList>& list);

} // namespace Orvel::KWForms
