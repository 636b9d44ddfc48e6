#include "Forms/KWFileListEdit.h"

#include "Core/DesignSupport/Orvel.Core.DesignUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Classes.h"

namespace Orvel::KWForms {

TFileListEditor::TFileListEditor() : TFileListEditor(nullptr) {}

TFileListEditor::TFileListEditor(std::shared_ptr<IStringExpand> expander)
    : TKWPresenter("File List"), FExpander(std::move(expander)) {
  AddControl("txtAddFiles");
  AddControl("txtFiles");
  AddCommand("Browse", [this] { Browse(); });
  AddCommand("AddFiles", [this] { AddFiles(); });
}

TFileListEditor::~TFileListEditor() = default;

void TFileListEditor::Browse() {
  TFileDialogRequest request;
  request.Kind = TFileDialogRequest::dkOpenFile;
  request.Title = "Select Files";
  request.Filter = "All Files (*.*)|*.*";
  request.Options = {ofAllowMultiSelect};
  if (!ShowFileDialog(request) || request.Files.empty()) return;
  if (request.Files.size() == 1) {
    SetText("txtAddFiles", request.Files.front());
    return;
  }
  TStringList names;
  for (const auto& file : request.Files) names.Add(file);
  SetText("txtAddFiles", names.CommaText());
}

void TFileListEditor::AddFiles() {
  const std::string& text = Text("txtAddFiles");
  TStringList names;
  if (text.find(',') != std::string::npos)
    names.SetCommaText(text);
  else
    names.SetText(text);
  std::vector<std::string> files = Items("txtFiles");
  for (int i = 0; i < names.Count(); ++i) files.push_back(names[i]);
  SetItems("txtFiles", std::move(files));
}

} // namespace Orvel::KWForms
