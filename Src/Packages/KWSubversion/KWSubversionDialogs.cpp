/*
 * Lets the user edit a repository URL, a list of URLs, a list of paths or a work folder in a modal
 * dialog and returns the result as text. The four Get functions at the end build a presenter from
 * the caller's string, run ShowModal and overwrite that string on OK; any other answer clears it
 * and returns false, so a caller that needs the old value keeps a copy. The two list dialogs share
 * a base that holds the add, replace and move rules. The URL list opens the URL builder as a
 * nested dialog, and both path dialogs browse through TSubversionPathBrowser.
 */
#include "KWSubversionDialogs.h"

#include <algorithm>

#include "Core/DesignSupport/Orvel.Core.DesignSupport.Presenter.h"
#include "Core/DesignSupport/Orvel.Core.DesignSupport.UIServices.h"
#include "Core/DesignSupport/Orvel.Core.DesignUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "KWSubversionUtils.h"
#include "XPPath.h"
#include "XPTokens.h"

namespace Orvel::KWSubversion {

namespace {

// An item's position in the combo box is its index here, in both directions: Showing looks up the
// position and MethodChanged turns it back into the name.
const std::vector<std::string> kMethods = {"file", "http", "https", "svn"};

// Edits one URL through its parts. FURL holds the real state: the change handlers write a
// control's value into it and then call Show, which redraws the encoded URL as a preview. The
// caller reads the result from URL() after the dialog closes.
class TSubversionRepositoryBuilder : public TKWPresenter {
public:
  TSubversionRepositoryBuilder(const std::string& url, std::shared_ptr<IKWAction> action)
      : TKWPresenter(" Subversion URL Builder"), FURL(CreateKWSubversionURL()) {
    for (const char* c : {"cboMethod", "edtHost", "spPort", "edtPath", "btnPath", "cxSSHTunnel", "cxCustomTunnel",
                          "edtTunnel", "lblConnect"})
      AddControl(c);
    SetItems("cboMethod", kMethods);
    FURL->SetURL(url);
    OnChange("cboMethod", [this] { MethodChanged(); });
    // The two tunnel boxes exclude each other. Ticking this one also empties and disables the
    // custom tunnel name, and clearing it falls back to plain "svn".
    OnChange("cxSSHTunnel", [this] {
      if (Checked("cxSSHTunnel")) {
        SetChecked("cxCustomTunnel", false);
        SetText("edtTunnel", "");
        SetEnabled("edtTunnel", false);
      }
      FURL->SetAccessProtocol(Checked("cxSSHTunnel") ? "svn+ssh" : "svn");
      Show();
    });
    OnChange("cxCustomTunnel", [this] {
      if (Checked("cxCustomTunnel")) SetChecked("cxSSHTunnel", false);
      else SetText("edtTunnel", "");
      SetEnabled("edtTunnel", Checked("cxCustomTunnel"));
      // The protocol stays plain "svn" until a tunnel name is typed; the edtTunnel handler then
      // appends it, so "rsh" gives "svn+rsh".
      FURL->SetAccessProtocol("svn");
      Show();
    });
    OnChange("edtTunnel", [this] {
      FURL->SetAccessProtocol("svn+" + Text("edtTunnel"));
      Show();
    });
    OnChange("edtHost", [this] {
      FURL->SetHost(Text("edtHost"));
      Show();
    });
    OnChange("spPort", [this] {
      // Text that is no number counts as 0. The clamp comes before the cast because a negative
      // value would wrap: -5 would turn into port 4294967291.
      FURL->SetPort(static_cast<uint32_t>(std::max(0, std::atoi(Text("spPort").c_str()))));
      Show();
    });
    OnChange("edtPath", [this] {
      FURL->SetPath(Text("edtPath"));
      Show();
    });
    // The path's folder button, enabled for "file" only.
    AddCommand("btnPath", [this, action] {
      std::string folder;
      if (!TUIFunctions::ActionBrowseForDirectory(action, Text("edtPath"), folder, "Select Repository Path")) return;
      SetText("edtPath", folder);
      FURL->SetPath(folder);
      Show();
    }, [this] { return Enabled("btnPath"); });
    AddCommand("OK", [this] { Close(mrOK); });
    AddCommand("Cancel", [this] { Close(mrCANCEL); });
  }
  const std::shared_ptr<IKWSubversionURL>& URL() const { return FURL; }

protected:
  // Fills the controls from FURL, the reverse of the change handlers. The URL was parsed in the
  // constructor, so its parts are ready by now.
  void Showing() override {
    Changing([this] {
      const std::string protocol = FURL->GetAccessProtocol();
      const bool tunnel = FURL->GetIsValid() && protocol.starts_with("svn+");
      // The combo box has no entry for tunnels, so a valid "svn+rsh" URL is looked up as "svn" and
      // selects index 3. A protocol that is not in kMethods gives -1, which is no selection.
      auto it = std::find(kMethods.begin(), kMethods.end(), tunnel ? std::string("svn") : protocol);
      SetItemIndex("cboMethod", it == kMethods.end() ? -1 : static_cast<int>(it - kMethods.begin()));
      SetChecked("cxSSHTunnel", protocol.starts_with("svn+ssh"));
      const bool custom = protocol.starts_with("svn+") && !protocol.starts_with("svn+ssh");
      SetChecked("cxCustomTunnel", custom);
      // Skips the four characters of "svn+", so "svn+rsh" shows "rsh". The ssh tunnel has its own
      // box and leaves this edit empty.
      SetText("edtTunnel", custom ? protocol.substr(4) : std::string());
      SetEnabled("edtTunnel", custom);
      const bool svn = protocol == "svn" || protocol.starts_with("svn+");
      SetEnabled("cxSSHTunnel", svn);
      SetEnabled("cxCustomTunnel", svn);
      SetText("edtHost", FURL->GetHost());
      SetText("spPort", std::to_string(FURL->GetPort()));
      SetText("edtPath", FURL->GetPath());
      Show();
    });
  }

private:
  // Carries a new access method into FURL and adjusts which controls can be used. With no
  // selection the method is an empty string, which takes the same path as http: host and port
  // enabled, tunnels off.
  void MethodChanged() {
    const int i = ItemIndex("cboMethod");
    const std::string method = i < 0 ? std::string() : kMethods[static_cast<size_t>(i)];
    FURL->SetAccessProtocol(method);
    const bool file = method == "file";
    if (file) {
      // For "file" this host is a display text; FURL itself gets an empty host below. Leaving
      // "file" has to remove the text before SetHost reads the edit, or "localhost" would end up
      // in the new URL.
      SetText("edtHost", "localhost");
      SetText("spPort", "0");
      FURL->SetPort(0);
    } else if (Text("edtHost") == "localhost") {
      SetText("edtHost", "");
    }
    FURL->SetHost(file ? "" : Text("edtHost"));
    SetEnabled("edtHost", !file);
    SetEnabled("spPort", !file);
    SetEnabled("btnPath", file);
    const bool svn = method.starts_with("svn");
    if (!svn) {
      SetChecked("cxSSHTunnel", false);
      SetChecked("cxCustomTunnel", false);
      SetText("edtTunnel", "");
      SetEnabled("edtTunnel", false);
    }
    SetEnabled("cxSSHTunnel", svn);
    SetEnabled("cxCustomTunnel", svn);
    Show();
  }
  void Show() { SetText("lblConnect", FURL->GetEncodedURL()); }

  std::shared_ptr<IKWSubversionURL> FURL;
};

// An ordered list of items and an edit to add, replace and move them: the base of the URL list
// and the file/folder list dialogs. Look-ups ignore case.
class TSubversionListDialog : public TKWPresenter {
public:
  // The derived class passes the names of its list and edit controls and uses the same names as
  // literals in its own code, so the two must agree. The commands work on a copy of the items and
  // write it back with SetItems. Their conditions also guard the indexing: Replace, Delete, Up and
  // Down rely on a valid selection and do not check again when run.
  TSubversionListDialog(const std::string& caption, std::string list, std::string edit)
      : TKWPresenter(caption), FList(std::move(list)), FEdit(std::move(edit)) {
    AddControl(FList);
    AddControl(FEdit);
    OnChange(FList, [this] {
      if (Selected() >= 0) SetText(FEdit, Items(FList)[static_cast<size_t>(Selected())]);
    });
    AddCommand("Add", [this] {
      auto items = Items(FList);
      items.push_back(Trim(Text(FEdit)));
      SetItems(FList, items);
      // Selects the new item, which is the last one; the list cannot be empty after the push.
      SetItemIndex(FList, static_cast<int>(items.size()) - 1);
    }, [this] { return Acceptable() && IndexOf(Trim(Text(FEdit))) < 0; });
    AddCommand("Replace", [this] {
      auto items = Items(FList);
      items[static_cast<size_t>(Selected())] = Trim(Text(FEdit));
      SetItems(FList, items);
    }, [this] {
      const int s = Selected();
      // The test for no selection has to come first, since the next one indexes the items with s.
      if (s < 0 || Text(FEdit) == Items(FList)[static_cast<size_t>(s)] || !Acceptable()) return false;
      return ReplaceAllowedAt(IndexOf(Trim(Text(FEdit))), s);
    });
    AddCommand("Delete", [this] {
      auto items = Items(FList);
      items.erase(items.begin() + Selected());
      SetItems(FList, items);
    }, [this] { return Selected() >= 0; });
    AddCommand("Up", [this] { Swap(-1); }, [this] { return Selected() > 0; });
    AddCommand("Down", [this] { Swap(1); },
               [this] { return Selected() >= 0 && Selected() + 1 < static_cast<int>(Items(FList).size()); });
    // An accepted list holds at least one item; an empty one can be left by Cancel alone.
    AddCommand("OK", [this] { Close(mrOK); }, [this] { return !Items(FList).empty(); });
    AddCommand("Cancel", [this] { Close(mrCANCEL); });
  }

protected:
  void Showing() override {
    if (!Items(FList).empty()) {
      SetItemIndex(FList, 0);
      SetText(FEdit, Items(FList)[0]);
    }
  }
  // Whether the edit's text may go into the list at all.
  virtual bool Acceptable() const { return !Trim(Text(FEdit)).empty(); }
  // Whether Replace may put the text in place of the selected item, given where the list holds it.
  virtual bool ReplaceAllowedAt(int found, int selected) const { return found < 0 || found == selected; }
  int Selected() const { return ItemIndex(FList); }
  int IndexOf(const std::string& text) const {
    const auto& items = Items(FList);
    for (size_t i = 0; i < items.size(); ++i)
      if (SameText(items[i], text)) return static_cast<int>(i);
    return -1;
  }
  // Exchanges the selected item with its neighbour and lets the selection follow it. The caller
  // guarantees that s + by is in range: with three items, Up runs for positions 1 and 2, Down for
  // 0 and 1.
  void Swap(int by) {
    auto items = Items(FList);
    const int s = Selected();
    std::swap(items[static_cast<size_t>(s)], items[static_cast<size_t>(s + by)]);
    SetItems(FList, items);
    SetItemIndex(FList, s + by);
  }

  const std::string FList, FEdit;
};

class TSubversionRepositoryDialog : public TSubversionListDialog {
public:
  TSubversionRepositoryDialog(const std::string& urls, std::shared_ptr<IKWAction> action)
      : TSubversionListDialog("Subversion URL Dialog", "lbURLs", "edtURL") {
    TXPDelimTokenList tokens(' ', '"');
    // Splits the text at spaces, with double quotes holding a part together. Text that cannot be
    // split opens the dialog with an empty list and no message, unlike the path dialog, which
    // reports it.
    try {
      tokens.SetTokenString(urls);
    } catch (const EXPToken&) {
      tokens.Clear();
    }
    std::vector<std::string> items;
    for (const auto& t : tokens.Tokens()) {
      // Empty tokens are dropped before front() and back() look at them, which is undefined on an
      // empty string.
      if (t.empty()) continue;
      items.push_back(t.front() == '"' || t.back() == '"' ? tokens.UnDelimitSafe(t) : t);
    }
    SetItems("lbURLs", items);
    // The edit's button opens the URL builder on its text, unless it names a variable.
    AddCommand("btnURL", [this, action] {
      // Works on a copy because GetSubversionURL clears its argument on Cancel; the edit changes
      // only when a valid URL comes back.
      std::string url = Text("edtURL");
      if (GetSubversionURL(url, action)) SetText("edtURL", url);
    }, [this] { return !KWStringContainsVariable(Text("edtURL")); });
  }
  std::string Joined() const {
    std::string out;
    for (const auto& item : Items("lbURLs")) out += (out.empty() ? "" : " ") + item;
    return out;
  }

protected:
  // Parses the text in a temporary URL object and takes its verdict, so Add and Replace stay
  // disabled for text that is no valid URL.
  bool Acceptable() const override {
    const std::string text = Trim(Text("edtURL"));
    if (text.empty()) return false;
    auto url = CreateKWSubversionURL();
    url->SetURL(text);
    return url->GetIsValid();
  }
};

// The browse buttons of the path dialogs: a path the edit holds, made absolute against the base,
// opens the browser; the choice comes back relative to the base (empty when it cannot be).
class TSubversionPathBrowser {
public:
  TSubversionPathBrowser(std::shared_ptr<IKWAction> action) : FAction(std::move(action)), FPath(CreateXPPath()) {
    FPath->SetMetaCharacter("%");
  }
  IXPPath& Path() { return *FPath; }
  // False means the user cancelled and leaves the text as it was. The base path must have been set
  // through Path() beforehand, since both conversions work against it.
  bool BrowseFolder(std::string& text, const std::string& title) {
    std::string start, chosen;
    FPath->AbsolutePath(text, start);
    if (!TUIFunctions::ActionBrowseForDirectory(FAction, start, chosen, title)) return false;
    return Relative(chosen, text);
  }
  bool BrowseFile(std::string& text) {
    std::string start, chosen;
    FPath->AbsolutePath(text, start);
    if (!TUIFunctions::ActionBrowseForFile(FAction, start, chosen, "All Files (*.*)|*.*", "Select File", ""))
      return false;
    return Relative(chosen, text);
  }

private:
  // Returns true even when the text was cleared, so the callers put the empty result into the
  // edit.
  bool Relative(const std::string& chosen, std::string& text) {
    if (!FPath->RelativePath(chosen, text)) text.clear();
    return true;
  }
  std::shared_ptr<IKWAction> FAction;
  std::shared_ptr<IXPPath> FPath;
};

class TSubversionPathDialog : public TSubversionListDialog {
public:
  TSubversionPathDialog(const std::string& paths, const std::string& workingFolder, std::shared_ptr<IKWAction> action,
                        TPathDialogType type)
      : TSubversionListDialog("Subversion File/Folder Dialog", "lbPaths", "edtPath"), FBrowser(std::move(action)) {
    std::vector<std::string> items;
    try {
      TXPDelimTokenList tokens(' ', '"');
      tokens.SetTokenString(paths);
      for (const auto& t : tokens.Tokens()) {
        if (t.empty()) continue;
        // Strips the outer quotes: a token of five characters, "a b" with its quotes, becomes a b
        // by taking three characters from position 1. The size test keeps a lone quote as it is.
        items.push_back(t.size() > 1 && t.front() == '"' && t.back() == '"' ? t.substr(1, t.size() - 2) : t);
      }
    } catch (const std::exception& e) {
      items.clear();
      ShowErrorBox(std::string("Invalid value detected in Path value : ") + e.what());
    }
    SetItems("lbPaths", items);
    try {
      FBrowser.Path().SetBasePath(workingFolder);
    } catch (const std::exception&) {
      // A base that is no root leaves the paths as typed.
    }
    // Both buttons need a work folder without variables, because the chosen path is made relative
    // to it. The dialog type then rules out one of them: pdtFiles the folder button, pdtFolders
    // the file button. The conditions below also look at the edit's current text.
    const bool browsable = !KWStringContainsVariable(workingFolder);
    const bool folders = browsable && type != pdtFiles;
    const bool files = browsable && type != pdtFolders;
    AddCommand("btnFolder", [this] { Browse(false); },
               [this, folders] { return folders && !KWStringContainsVariable(Text("edtPath")); });
    AddCommand("btnFile", [this] { Browse(true); },
               [this, files] { return files && !KWStringContainsVariable(Text("edtPath")); });
  }
  std::string Joined() const {
    std::string out;
    // Puts quotes around items that contain a space, which the constructor strips again when the
    // list is next opened. Without them, my docs would come back as two paths.
    for (const auto& item : Items("lbPaths"))
      out += (out.empty() ? "" : " ") + (item.find(' ') != std::string::npos ? "\"" + item + "\"" : item);
    return out;
  }

protected:
  // A path may stand in the list once; Replace never makes a second copy.
  bool ReplaceAllowedAt(int found, int) const override { return found < 0; }

private:
  void Browse(bool file) {
    std::string text = Text("edtPath");
    if (file ? FBrowser.BrowseFile(text) : FBrowser.BrowseFolder(text, "Select Path")) SetText("edtPath", text);
  }
  TSubversionPathBrowser FBrowser;
};

// Edits a single folder as text or by browsing. A work folder that cannot serve as base brings up
// a warning, but the dialog still opens and the text can be typed.
class TSubversionFolderDialog : public TKWPresenter {
public:
  TSubversionFolderDialog(const std::string& folder, std::shared_ptr<IKWAction> action, const std::string& workingFolder)
      : TKWPresenter("Subversion Folder Dialog"), FBrowser(std::move(action)) {
    AddControl("edtFolder");
    SetText("edtFolder", folder);
    bool browsable = !KWStringContainsVariable(workingFolder);
    try {
      FBrowser.Path().SetBasePath(workingFolder);
    } catch (const std::exception& e) {
      TMessageBoxRequest request;
      request.Text = std::string("Failed to set working directory : ") + e.what();
      request.Caption = "Warning";
      request.Style = mbOK | mbICONEXCLAMATION;
      int answer = mrOK;
      UIServices()->MessageBox(request, answer);
    }
    AddCommand("btnBrowse", [this] {
      std::string text = Text("edtFolder");
      // The condition captures browsable by value, since it is a local of the constructor and the
      // command outlives it.
      if (FBrowser.BrowseFolder(text, "Select Work Folder")) SetText("edtFolder", text);
    }, [browsable] { return browsable; });
    AddCommand("OK", [this] { Close(mrOK); });
    AddCommand("Cancel", [this] { Close(mrCANCEL); });
  }

private:
  TSubversionPathBrowser FBrowser;
};

} // namespace

// OK alone is not success here: the encoded URL is stored in any case, but the result is false
// when it is not valid.
bool GetSubversionURL(std::string& url, const std::shared_ptr<IKWAction>& action) {
  TSubversionRepositoryBuilder builder(url, action);
  if (builder.ShowModal() != mrOK) {
    url.clear();
    return false;
  }
  url = builder.URL()->GetEncodedURL();
  return builder.URL()->GetIsValid();
}

bool GetSubversionURLs(std::string& urls, const std::shared_ptr<IKWAction>& action) {
  TSubversionRepositoryDialog dialog(urls, action);
  if (dialog.ShowModal() != mrOK) {
    urls.clear();
    return false;
  }
  urls = dialog.Joined();
  return true;
}

bool GetSubversionPaths(std::string& paths, const std::string& workingFolder, const std::shared_ptr<IKWAction>& action,
                        TPathDialogType dialogType) {
  TSubversionPathDialog dialog(paths, workingFolder, action, dialogType);
  if (dialog.ShowModal() != mrOK) {
    paths.clear();
    return false;
  }
  paths = dialog.Joined();
  return true;
}

bool GetSubversionFolder(std::string& folder, const std::shared_ptr<IKWAction>& action,
                         const std::string& workingFolder) {
  TSubversionFolderDialog dialog(folder, action, workingFolder);
  if (dialog.ShowModal() != mrOK) {
    folder.clear();
    return false;
  }
  // The text comes back as typed, untrimmed and possibly empty, because this dialog's OK has no
  // condition.
  folder = dialog.Text("edtFolder");
  return true;
}

} // namespace Orvel::KWSubversion
