#include "Forms/KWSelectDirOrFile.h"

#include <filesystem>

namespace Orvel::KWForms {

TKWSelectFileOrDirectory::TKWSelectFileOrDirectory(const std::string& caption, const std::string& selection,
                                                   const std::string& filePattern)
    : TKWPresenter("Select Directory") {
  AddControl("Tree");
  AddControl("FileList").Text = filePattern;
  AddControl("lblSelection").Text = selection;
  // The tree opens at the folder part of the choice; a folder it cannot show leaves it where it is.
  const size_t slash = selection.find_last_of("/\\");
  const std::string folder = slash == std::string::npos ? std::string() : selection.substr(0, slash + 1);
  std::error_code ec;
  if (!folder.empty() && std::filesystem::is_directory(folder, ec)) AddControl("Tree").Text = folder;
  SetCaption(caption);
}

TKWSelectFileOrDirectory::~TKWSelectFileOrDirectory() = default;

void TKWSelectFileOrDirectory::ClickTree(const std::string& folder) {
  Changing([&] {
    SetFocus("Tree");
    SetText("Tree", folder);
    SetText("lblSelection", folder);
  });
}

void TKWSelectFileOrDirectory::SelectFileListItem(const std::string& caption) {
  Changing([&] {
    SetFocus("FileList");
    SetText("lblSelection", caption);
  });
}

bool SelectFileOrDirectory(const std::string& caption, std::string& selection, const std::string& filePattern) {
  TKWSelectFileOrDirectory dialog(caption, selection, filePattern);
  const bool confirmed = dialog.ShowModal() == mrOK;
  selection = dialog.Selection();
  return confirmed;
}

} // namespace Orvel::KWForms
