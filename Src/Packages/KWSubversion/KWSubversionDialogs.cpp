#include "KWSubversionDialogs.h"

#include <algorithm>

#include "Core/DesignSupport/Orvel.Core.DesignSupport.Presenter.h"
#include "Core/DesignSupport/Orvel.Core.DesignUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "KWSubversionUtils.h"
#include "XPTokens.h"

namespace Orvel::KWSubversion {

namespace {

const std::vector<std::string> kMethods = {"file", "http", "https", "svn"};

class TSubversionRepositoryBuilder : public TKWPresenter {
public:
  explicit TSubversionRepositoryBuilder(const std::string& url)
      : TKWPresenter(" Subversion URL Builder"), FURL(CreateKWSubversionURL()) {
    for (const char* c : {"cboMethod", "edtHost", "spPort", "edtPath", "btnPath", "cxSSHTunnel", "cxCustomTunnel",
                          "edtTunnel", "lblConnect"})
      AddControl(c);
    SetItems("cboMethod", kMethods);
    FURL->SetURL(url);
    OnChange("cboMethod", [this] { MethodChanged(); });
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
      FURL->SetPort(static_cast<uint32_t>(std::max(0, std::atoi(Text("spPort").c_str()))));
      Show();
    });
    OnChange("edtPath", [this] {
      FURL->SetPath(Text("edtPath"));
      Show();
    });
    AddCommand("OK", [this] { Close(mrOK); });
    AddCommand("Cancel", [this] { Close(mrCANCEL); });
  }
  const std::shared_ptr<IKWSubversionURL>& URL() const { return FURL; }

protected:
  void Showing() override {
    Changing([this] {
      const std::string protocol = FURL->GetAccessProtocol();
      const bool tunnel = FURL->GetIsValid() && protocol.starts_with("svn+");
      auto it = std::find(kMethods.begin(), kMethods.end(), tunnel ? std::string("svn") : protocol);
      SetItemIndex("cboMethod", it == kMethods.end() ? -1 : static_cast<int>(it - kMethods.begin()));
      SetChecked("cxSSHTunnel", protocol.starts_with("svn+ssh"));
      const bool custom = protocol.starts_with("svn+") && !protocol.starts_with("svn+ssh");
      SetChecked("cxCustomTunnel", custom);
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
  void MethodChanged() {
    const int i = ItemIndex("cboMethod");
    const std::string method = i < 0 ? std::string() : kMethods[static_cast<size_t>(i)];
    FURL->SetAccessProtocol(method);
    const bool file = method == "file";
    if (file) {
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

class TSubversionRepositoryDialog : public TKWPresenter {
public:
  explicit TSubversionRepositoryDialog(const std::string& urls) : TKWPresenter("Subversion URL Dialog") {
    AddControl("lbURLs");
    AddControl("edtURL");
    TXPDelimTokenList tokens(' ', '"');
    try {
      tokens.SetTokenString(urls);
    } catch (const EXPToken&) {
      tokens.Clear();
    }
    std::vector<std::string> items;
    for (const auto& t : tokens.Tokens()) {
      if (t.empty()) continue;
      items.push_back(t.front() == '"' || t.back() == '"' ? tokens.UnDelimitSafe(t) : t);
    }
    SetItems("lbURLs", items);
    OnChange("lbURLs", [this] {
      if (Selected() >= 0) SetText("edtURL", Items("lbURLs")[static_cast<size_t>(Selected())]);
    });
    AddCommand("Add", [this] {
      auto items = Items("lbURLs");
      items.push_back(Trim(Text("edtURL")));
      SetItems("lbURLs", items);
      SetItemIndex("lbURLs", static_cast<int>(items.size()) - 1);
    }, [this] { return ValidText() && IndexOf(Trim(Text("edtURL"))) < 0; });
    AddCommand("Replace", [this] {
      auto items = Items("lbURLs");
      items[static_cast<size_t>(Selected())] = Trim(Text("edtURL"));
      SetItems("lbURLs", items);
    }, [this] {
      const int s = Selected();
      if (s < 0 || Text("edtURL") == Items("lbURLs")[static_cast<size_t>(s)] || !ValidText()) return false;
      const int at = IndexOf(Trim(Text("edtURL")));
      return at < 0 || at == s;
    });
    AddCommand("Delete", [this] {
      auto items = Items("lbURLs");
      items.erase(items.begin() + Selected());
      SetItems("lbURLs", items);
    }, [this] { return Selected() >= 0; });
    AddCommand("Up", [this] { Swap(-1); }, [this] { return Selected() > 0; });
    AddCommand("Down", [this] { Swap(1); },
               [this] { return Selected() >= 0 && Selected() + 1 < static_cast<int>(Items("lbURLs").size()); });
    AddCommand("OK", [this] { Close(mrOK); }, [this] { return !Items("lbURLs").empty(); });
    AddCommand("Cancel", [this] { Close(mrCANCEL); });
  }
  std::string Joined() const {
    std::string out;
    for (const auto& item : Items("lbURLs")) out += (out.empty() ? "" : " ") + item;
    return out;
  }

protected:
  void Showing() override {
    if (!Items("lbURLs").empty()) {
      SetItemIndex("lbURLs", 0);
      SetText("edtURL", Items("lbURLs")[0]);
    }
  }

private:
  int Selected() const { return ItemIndex("lbURLs"); }
  int IndexOf(const std::string& text) const {
    const auto& items = Items("lbURLs");
    for (size_t i = 0; i < items.size(); ++i)
      if (SameText(items[i], text)) return static_cast<int>(i);
    return -1;
  }
  bool ValidText() const {
    const std::string text = Trim(Text("edtURL"));
    if (text.empty()) return false;
    auto url = CreateKWSubversionURL();
    url->SetURL(text);
    return url->GetIsValid();
  }
  void Swap(int by) {
    auto items = Items("lbURLs");
    const int s = Selected();
    std::swap(items[static_cast<size_t>(s)], items[static_cast<size_t>(s + by)]);
    SetItems("lbURLs", items);
    SetItemIndex("lbURLs", s + by);
  }
};

} // namespace

bool GetSubversionURL(std::string& url) {
  TSubversionRepositoryBuilder builder(url);
  if (builder.ShowModal() != mrOK) {
    url.clear();
    return false;
  }
  url = builder.URL()->GetEncodedURL();
  return builder.URL()->GetIsValid();
}

bool GetSubversionURLs(std::string& urls) {
  TSubversionRepositoryDialog dialog(urls);
  if (dialog.ShowModal() != mrOK) {
    urls.clear();
    return false;
  }
  urls = dialog.Joined();
  return true;
}

} // namespace Orvel::KWSubversion
