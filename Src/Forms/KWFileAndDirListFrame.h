#pragma once
// The list frame: a property page holding an editable list of files, folders and free masks.
// Packages derive their list pages from it, copying their action's list into "lbFiles" when the
// page is read and back when it is written.
#include <memory>
#include <string>

#include "Core/DesignSupport/Orvel.Core.DesignSupport.PageModel.h"

namespace Orvel::KWForms {

class TFilesAndDirListFrame : public TKWPageModel {
public:
  // Controls: "lbFiles" (several may be selected), "lblHeading", and the Add menu's entries
  // "mnuFiles", "mnuFolder", "mnuOther". Commands: "Add" (opens the menu), "Files", "Folder",
  // "Other", "Edit", "Delete".
  TFilesAndDirListFrame();
  ~TFilesAndDirListFrame() override;

  bool AllowFiles = true;
  bool AllowOther = true;
  bool AllowFolders = true;

  void SetupDialog(const std::string& heading, const std::string& defaultOtherWildCard,
                   const std::string& defaultFolderWildCard);
  void SetHeading(const std::string& heading) { SetText("lblHeading", heading); }
  // The file dialog's filter, description and mask pairs separated by vertical bars.
  void SetFileSpec(const std::string& filter) { FFileSpec = filter; }
  void SetFileMultiSel(bool several);

  // Accepts an entry about to be added or edited, and may change it; the frame accepts all.
  virtual bool CheckFileName(std::string& /*name*/) { return true; }
  std::string PageName() override { return "Unknown"; }

protected:
  std::string FDefaultOtherWildCard = "*.*";
  std::string FDefaultFolderWildCard = "*.*";

private:
  bool Listed(const std::string& entry) const;
  void Append(const std::string& entry);
  void AddFiles();
  void AddFolder();
  void AddOther();
  void EditEntry();
  void DeleteEntries();

  std::string FFileSpec = "All files (*.*)|*.*";
  bool FFileMultiSel = true;
};

} // namespace Orvel::KWForms
