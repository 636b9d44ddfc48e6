/*
 * Shows one check item per defaults line and reports the states that differ from the defaults. The
 * constructor copies the defaults, LoadStrings sets texts and ticks from them, and ApplyChanged
 * lays the caller's changes on top. Item indexes equal line indexes in FDefaults, and the other
 * methods depend on that. GetChanged and GetList share FResult, so a later call to either
 * overwrites what an earlier one returned.
 */
#include "Forms/KWCheckListForm.h"

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel::KWForms {

TKWCheckListDialog::TKWCheckListDialog(const std::string& caption, int helpContext, const TCheckListDefaults& defaults,
                                       const TCheckListChanges& changed)
    : TKWPresenter(caption) {
  FDefaults.Assign(defaults.Lines);
  SetHelpContext(helpContext);
  AddControl("CheckList");
  AddCommand("Defaults", [this] { LoadStrings(); });
  // The order matters: this sets the items and default states that the changes then override.
  LoadStrings();
  ApplyChanged(changed.Lines);
}

TKWCheckListDialog::~TKWCheckListDialog() = default;

void TKWCheckListDialog::LoadStrings() {
  std::vector<std::string> texts;
  std::vector<bool> ticked;
  for (int i = 0; i < FDefaults.Count(); ++i) {
    // A name given twice shows its first line's value.
    const std::string value = FDefaults.Values(FDefaults.Names(i));
    // Fast=Quick mode|1 shows a ticked "Quick mode". A value under two characters still gets a
    // blank, unticked item, so the indexes stay aligned.
    const bool tick = value.size() >= 2 && value.compare(value.size() - 2, 2, "|1") == 0;
    texts.push_back(value.size() >= 2 ? value.substr(0, value.size() - 2) : std::string());
    ticked.push_back(tick);
  }
  Changing([&] {
    SetItems("CheckList", std::move(texts));
    for (size_t i = 0; i < ticked.size(); ++i) SetItemChecked("CheckList", static_cast<int>(i), ticked[i]);
  });
}

void TKWCheckListDialog::ApplyChanged(const TStringList& changed) {
  Changing([&] {
    for (int i = 0; i < changed.Count(); ++i) {
      const std::string name = changed.Names(i);
      int at = -1;
      for (int d = 0; d < FDefaults.Count() && at < 0; ++d)
        if (SameText(FDefaults.Names(d), name)) at = d;
      // A name that matches no default is passed over.
      if (at < 0) continue;
      bool state;
      // A value that is no Boolean reverses the item.
      if (!TryStrToBool(changed.ValueFromIndex(i), state)) state = !Control("CheckList").ItemChecked[static_cast<size_t>(at)];
      SetItemChecked("CheckList", at, state);
    }
  });
}

const TStringList& TKWCheckListDialog::GetChanged() {
  FResult.Clear();
  const auto& checked = Control("CheckList").ItemChecked;
  for (int i = 0; i < FDefaults.Count(); ++i) {
    const std::string& line = FDefaults[i];
    const bool byDefault = !line.empty() && line.back() == '1';
    const bool now = checked[static_cast<size_t>(i)];
    // With Fast ticked by default, unticking it gives Fast=0, and leaving it ticked gives no line.
    if (now != byDefault) FResult.Add(FDefaults.Names(i) + (now ? "=1" : "=0"));
  }
  return FResult;
}

const TStringList& TKWCheckListDialog::GetList() {
  FResult.Assign(FDefaults);
  const auto& control = Control("CheckList");
  for (int i = 0; i < FResult.Count(); ++i)
    FResult.SetValueFromIndex(i, control.Items[static_cast<size_t>(i)] + (control.ItemChecked[static_cast<size_t>(i)] ? "|1" : "|0"));
  return FResult;
}

bool DisplayCheckListForm(TObject* /*owner*/, const std::string& caption, int helpContext, const TCheckListDefaults& list,
                          TCheckListChanges changed) {
  TKWCheckListDialog dialog(caption, helpContext, list, changed);
  if (dialog.ShowModal() != mrOK) return false;
  // The parameter is a copy but refers to the caller's lines, so this replaces them.
  changed.Lines.Assign(dialog.GetChanged());
  return true;
}

} // namespace Orvel::KWForms
