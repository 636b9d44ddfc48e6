#include "Forms/KWFileAndDirListFrame.h"

#include <algorithm>

#include "Core/DesignSupport/Orvel.Core.DesignSupport.UIServices.h"
#include "Core/DesignSupport/Orvel.Core.DesignUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel::KWForms {

TFilesAndDirListFrame::TFilesAndDirListFrame() {
  AddControl("lbFiles");
  AddControl("lblHeading").Text = "Exclude Files";
  AddControl("mnuFiles").Text = "Files...";
  AddControl("mnuFolder").Text = "Folder...";
  AddControl("mnuOther").Text = "Other...";
  AddCommand("Add", [this] {
    SetEnabled("mnuFiles", AllowFiles);
    SetEnabled("mnuOther", AllowOther);
    SetEnabled("mnuFolder", AllowFolders);
  });
  AddCommand("Files", [this] { AddFiles(); }, [this] { return AllowFiles; });
  AddCommand("Folder", [this] { AddFolder(); }, [this] { return AllowFolders; });
  AddCommand("Other", [this] { AddOther(); }, [this] { return AllowOther; });
  AddCommand("Edit", [this] { EditEntry(); }, [this] { return ItemIndex("lbFiles") >= 0; });
  AddCommand("Delete", [this] { DeleteEntries(); }, [this] { return !Selection("lbFiles").empty(); });
}

TFilesAndDirListFrame::~TFilesAndDirListFrame() = default;

void TFilesAndDirListFrame::SetupDialog(const std::string& heading, const std::string& defaultOtherWildCard,
                                        const std::string& defaultFolderWildCard) {
  SetHeading(heading);
  FDefaultOtherWildCard = defaultOtherWildCard;
  FDefaultFolderWildCard = defaultFolderWildCard;
}

void TFilesAndDirListFrame::SetFileMultiSel(bool several) {
  FFileMultiSel = several;
  SetText("mnuFiles", several ? "Files..." : "File...");
}

bool TFilesAndDirListFrame::Listed(const std::string& entry) const {
  const auto& items = Items("lbFiles");
  return std::any_of(items.begin(), items.end(), [&](const std::string& item) { return SameText(item, entry); });
}

void TFilesAndDirListFrame::Append(const std::string& entry) {
  std::vector<std::string> items = Items("lbFiles");
  items.push_back(entry);
  SetItems("lbFiles", std::move(items));
}

void TFilesAndDirListFrame::AddFiles() {
  TFileDialogRequest request;
  request.Kind = TFileDialogRequest::dkOpenFile;
  request.Filter = FFileSpec;
  request.Options = {ofHideReadOnly, ofNoValidate, ofEnableSizing};
  if (FFileMultiSel) request.Options.Include(ofAllowMultiSelect);
  if (!ShowFileDialog(request)) return;
  for (std::string name : request.Files)
    if (!Listed(name) && CheckFileName(name)) Append(name);
}

void TFilesAndDirListFrame::AddOther() {
  std::string text = FDefaultOtherWildCard;
  if (InputQuery("Other File Pattern", "File pattern:", text) && !text.empty() && !Listed(text) && CheckFileName(text)) Append(text);
}

void TFilesAndDirListFrame::AddFolder() {
  std::string folder;
  if (!TUIFunctions::ActionBrowseForDirectory(Action(), "", folder, "Select a folder")) return;
  if (folder.empty() || folder.back() != '/') folder += '/';
  const std::string entry = folder + FDefaultFolderWildCard;
  if (!Listed(entry)) Append(entry);
}

void TFilesAndDirListFrame::EditEntry() {
  const int index = ItemIndex("lbFiles");
  std::string text = Items("lbFiles").at(static_cast<size_t>(index));
  if (!InputQuery("Edit value", "New value:", text) || !CheckFileName(text)) return;
  std::vector<std::string> items = Items("lbFiles");
  items.erase(items.begin() + index);
  if (!text.empty()) items.push_back(text);
  const int count = static_cast<int>(items.size());
  Changing([&] {
    SetItems("lbFiles", std::move(items));
    SetItemIndex("lbFiles", text.empty() ? -1 : count - 1);
  });
}

void TFilesAndDirListFrame::DeleteEntries() {
  std::vector<std::string> items = Items("lbFiles");
  const std::vector<int> selected = Selection("lbFiles");
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) items.erase(items.begin() + *it);
  Changing([&] {
    SetItems("lbFiles", std::move(items));
    SetSelection("lbFiles", {});
  });
}

} // namespace Orvel::KWForms
