#include "KWIFCOMClassRegisteredFrame.h"

#include <cctype>

#include "Core/Utils/Orvel.Core.Utils.Rtti.h"

namespace Orvel {

namespace {

// Braces around 32 hexadecimal digits in the groups 8-4-4-4-12.
bool IsGUID(const std::string& text) {
  static const int kGroups[] = {8, 4, 4, 4, 12};
  if (text.size() != 38 || text.front() != '{' || text.back() != '}') return false;
  size_t pos = 1;
  for (int g = 0; g < 5; ++g) {
    if (g > 0 && text[pos++] != '-') return false;
    for (int i = 0; i < kGroups[g]; ++i)
      if (!std::isxdigit(static_cast<unsigned char>(text[pos++]))) return false;
  }
  return pos == 37;
}

} // namespace

ORVEL_DEFINE_CLASS(TKWIfCOMClassRegFrame, b) { (void)b; }
TKWIfCOMClassRegFrame::TKWIfCOMClassRegFrame() {
  FCaption = "COM Class";
  BindRadioPair("rbProgID", "rbCLSID", "UseProgID");
  SetChecked("rbCLSID", true);
  BindProp("edtProgID", "ProgID");
  BindProp("edtCLSID", "CLSID");
  BindFlag("chkInvert", "Invert");
  BindFlag("chkFail", "FailIfNotRegistered");
  AddControl("lblWarning").Text = "Warning : This does not appear to be a valid GUID";
  SetVisible("lblWarning", false);
  auto& timer = AddControl("tmrWarning");
  timer.Text = "500";
  timer.Enabled = false;
  AddCommand("tmrWarning", [this] {
    SetEnabled("tmrWarning", false);
    SetVisible("lblWarning", true);
  }, [this] { return Enabled("tmrWarning"); });
  // Typing an identifier chooses its radio.
  OnChange("edtCLSID", [this] {
    if (!Text("edtCLSID").empty()) Click("rbCLSID", true);
    CheckGUID();
  });
  OnChange("edtProgID", [this] {
    if (!Text("edtProgID").empty()) Click("rbProgID", true);
  });
  AddRule([this] {
    SetText("chkFail", Checked("chkInvert") ? "Action fails if COM class registered"
                                            : "Action fails if COM class not registered");
  });
}
TKWIfCOMClassRegFrame::~TKWIfCOMClassRegFrame() = default;

void TKWIfCOMClassRegFrame::DoReadActionData(const std::shared_ptr<IKWAction>& action) {
  // As typing would, then the stored choice wins.
  const bool useProgID = GetPropAsString(dynamic_cast<TObject&>(*action), "UseProgID") == "True";
  Edit("edtProgID", Text("edtProgID"));
  Edit("edtCLSID", Text("edtCLSID"));
  Changing([&] {
    SetChecked("rbProgID", useProgID);
    SetChecked("rbCLSID", !useProgID);
  });
}

void TKWIfCOMClassRegFrame::CheckGUID() {
  SetEnabled("tmrWarning", false);
  std::string text = Text("edtCLSID");
  if (text.empty() || text.find('%') != std::string::npos) {
    SetVisible("lblWarning", false);
    return;
  }
  if (text.front() != '{' && text.back() != '}') text = "{" + text + "}";
  if (IsGUID(text)) SetVisible("lblWarning", false);
  else if (!Visible("lblWarning")) SetEnabled("tmrWarning", true);
}

} // namespace Orvel
