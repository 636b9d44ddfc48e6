#pragma once
// Picks one folder or file in a folder tree and the file list beside it; the label under them
// shows the current choice.
#include <string>

#include "Core/DesignSupport/Orvel.Core.DesignSupport.Presenter.h"

namespace Orvel::KWForms {

class TKWSelectFileOrDirectory : public TKWPresenter {
public:
  // Controls: "Tree" (its text is the selected folder), "FileList" (its text is the file mask),
  // "lblSelection". Commands: "OK", "Cancel".
  TKWSelectFileOrDirectory(const std::string& caption, const std::string& selection, const std::string& filePattern);
  ~TKWSelectFileOrDirectory() override;

  const std::string& Selection() const { return Text("lblSelection"); }

  // The user's gestures: a click on (or entering) the tree at a folder, and a new current item
  // of the file list (its caption, the name as shown).
  void ClickTree(const std::string& folder);
  void SelectFileListItem(const std::string& caption);
};

// True when the dialog closes with OK; `selection` takes the dialog's choice either way.
bool SelectFileOrDirectory(const std::string& caption, std::string& selection, const std::string& filePattern);

} // namespace Orvel::KWForms
