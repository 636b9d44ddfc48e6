#include "Forms/KWPathEditor.h"

#include "Core/DesignSupport/Orvel.Core.DesignSupport.UIServices.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel::KWForms {

ORVEL_DEFINE_EXCEPTION(EIntfCastError);

TKWPathEdit::TKWPathEdit(const std::string& path, char separator)
    : TKWPresenter("Search path"), TheSeparator(separator) {
  AddControl("lstSPath");
  AddControl("txtEditPath");
  AddControl("btnBrowse");
  AddControl("grpPath").Text = "  Ordered List of Search Paths";

  std::vector<std::string> items;
  size_t from = 0;
  for (size_t at; (at = path.find(separator, from)) != std::string::npos; from = at + 1)
    items.push_back(path.substr(from, at - from));
  // What follows the last separator is an item only when it is not empty.
  if (from < path.size()) items.push_back(path.substr(from));
  SetItems("lstSPath", std::move(items));

  auto selected = [this] { return ItemIndex("lstSPath") >= 0; };
  AddCommand("Add", [this] { Add(); }, [this] { return !Text("txtEditPath").empty(); });
  AddCommand("Replace", [this] { Replace(); }, [this, selected] { return !Text("txtEditPath").empty() && selected(); });
  AddCommand("Delete", [this] { Delete(); }, selected);
  AddCommand("MoveUp", [this] { Move(-1); }, [this] { return ItemIndex("lstSPath") > 0; });
  AddCommand("MoveDown", [this] { Move(1); }, [this, selected] {
    return selected() && ItemIndex("lstSPath") + 1 < static_cast<int>(Items("lstSPath").size());
  });
  AddCommand("Browse", [this] { Browse(); }, [this] { return Visible("btnBrowse"); });
  AddHint("txtEditPath", [this](TControlHint& hint) { Hint(hint); });
}

TKWPathEdit::~TKWPathEdit() = default;

std::string TKWPathEdit::GetSearchPath() const {
  std::string joined;
  for (const auto& item : Items("lstSPath")) {
    if (!joined.empty()) joined += TheSeparator;
    joined += item;
  }
  return joined;
}

void TKWPathEdit::ClickEntry(int index) {
  Changing([&] {
    SetFocus("lstSPath");
    SetItemIndex("lstSPath", index);
    if (index >= 0) SetText("txtEditPath", Items("lstSPath").at(static_cast<size_t>(index)));
  });
}

void TKWPathEdit::Add() {
  const std::string text = Text("txtEditPath");
  for (const auto& item : Items("lstSPath"))
    if (SameText(item, text)) {
      ShowErrorBox("You can't add duplicate items");
      return;
    }
  std::vector<std::string> items = Items("lstSPath");
  items.push_back(text);
  SetItems("lstSPath", std::move(items));
  SetText("txtEditPath", "");
}

void TKWPathEdit::Replace() {
  std::vector<std::string> items = Items("lstSPath");
  items.at(static_cast<size_t>(ItemIndex("lstSPath"))) = Text("txtEditPath");
  SetItems("lstSPath", std::move(items));
}

void TKWPathEdit::Delete() {
  const int index = ItemIndex("lstSPath");
  std::vector<std::string> items = Items("lstSPath");
  items.erase(items.begin() + index);
  const int count = static_cast<int>(items.size());
  SetItems("lstSPath", std::move(items));
  SetItemIndex("lstSPath", count == 0 ? -1 : std::min(index, count - 1));
}

void TKWPathEdit::Move(int by) {
  const int index = ItemIndex("lstSPath");
  std::vector<std::string> items = Items("lstSPath");
  std::swap(items.at(static_cast<size_t>(index)), items.at(static_cast<size_t>(index + by)));
  SetItems("lstSPath", std::move(items));
  SetItemIndex("lstSPath", index + by);
}

void TKWPathEdit::Browse() {
  TFileDialogRequest request;
  if (Options == poSelectDir) {
    request.Kind = TFileDialogRequest::dkPickFolder;
    request.Title = "Select Directory";
    request.InitialDir = Text("txtEditPath");
  } else {
    request.Kind = TFileDialogRequest::dkOpenFile;
    request.Title = "Select File";
    request.Filter = FileSpec;
    request.FileName = Text("txtEditPath");
  }
  if (ShowFileDialog(request) && !request.Files.empty()) SetText("txtEditPath", request.Files.front());
}

void TKWPathEdit::Hint(TControlHint& hint) {
  const std::string& text = Text("txtEditPath");
  hint.Show = true;
  if (text.empty()) return;
  hint.Text = text;
  if (!Expander) return;
  try {
    hint.Text = Expander->ExpandString(text, true);
  } catch (const std::exception& e) {
    hint.Text = e.what();
    hint.Color = kHintErrorColor;
  }
}

bool EditPath(const std::shared_ptr<IKWAction>& action, std::string& path, const std::string& caption,
              const std::string& title, const std::string& filePattern, int helpContext, char separator,
              TKWPathEditOptions options, bool hideBrowse) {
  std::shared_ptr<IStringExpand> expander;
  if (action) {
    expander = std::dynamic_pointer_cast<IStringExpand>(action);
    if (!expander) throw EIntfCastError("Interface not supported");
  }
  TKWPathEdit dialog(path, separator);
  dialog.TheSeparator = separator;
  dialog.SetHelpContext(helpContext);
  dialog.SetCaption(caption);
  dialog.SetTitle(title);
  dialog.FileSpec = filePattern;
  dialog.Options = options;
  dialog.SetVisible("btnBrowse", !hideBrowse);
  dialog.Expander = expander;
  if (dialog.ShowModal() != mrOK) return false;
  path = dialog.GetSearchPath();
  return true;
}

} // namespace Orvel::KWForms
