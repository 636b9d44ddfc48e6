/*
 * Lets the user pick one compiler version in a modal dialog and writes it to the actions collected
 * from the selected project. Showing gathers the actions and fills the version list, and Apply
 * walks the same two action lists when the user confirms. The combo box and FVersions run in
 * parallel, and that pairing turns a chosen row back into a version.
 */
#include "Packages/KWDelphiW32/KWDelphiWizard.h"

#include "Packages/KWDelphiW32/KWBorlandResourceCompiler.h"
#include "Packages/KWDelphiW32/KWDelphi.h"
#include "Packages/KWDelphiW32/KWDelphiTypes.h"

namespace Orvel {

TChangeDelphiVersionForm::TChangeDelphiVersionForm() : TKWPresenter("Change Delphi Compiler Version") {
  AddControl("lblNote").Text = "Change the Delphi compiler version on all Delphi actions in the selected project. ";
  for (const char* name : {"lblDelphiCount", "lblResourceCount", "cboVersion"}) AddControl(name);
  // The second lambda reads the lists at the time it is called, so it gives false until Showing
  // has found an action.
  AddCommand("Ok", [this] { Apply(); }, [this] { return !FDelphiActions.empty() || !FResourceActions.empty(); });
  AddCommand("Cancel", [this] { Close(mrCANCEL); });
}

void TChangeDelphiVersionForm::Showing() {
  FDelphiActions = TCoreWizardService::GetActionsOfType(&TDelphiCompilerAction::StaticClassInfo());
  FResourceActions = TCoreWizardService::GetActionsOfType(&TBorlandResourceCompilerAction::StaticClassInfo());
  SetText("lblDelphiCount", "Delphi actions found : " + std::to_string(FDelphiActions.size()));
  SetText("lblResourceCount", "Resource  Compiler actions found : " + std::to_string(FResourceActions.size()));
  const bool any = !FDelphiActions.empty() || !FResourceActions.empty();
  SetEnabled("cboVersion", any);
  // Cleared before the early return, so showing the form again can't append a second set of
  // versions.
  FVersions.clear();
  if (!any) return;
  std::vector<std::string> names;
  for (int v = Delphi3; v <= Delphi13; ++v)
    if (!VersionIn(static_cast<TCompilerVersion>(v), BCB3, BCB7)) {
      // Skipped versions make row and enum value drift apart. If 5, 6 and 7 were tried and 6
      // skipped, row 1 would be 7, which is what FVersions[1] holds.
      FVersions.push_back(v);
      names.push_back(TCompilerVersionString[v]);
    }
  SetItems("cboVersion", names);
  SetItemIndex("cboVersion", static_cast<int>(names.size()) - 1);
}

void TChangeDelphiVersionForm::Apply() {
  int i = ItemIndex("cboVersion");
  // With no row selected the index is negative; nothing changes and the dialog stays open.
  if (i < 0) return;
  const auto version = static_cast<TCompilerVersion>(FVersions[static_cast<size_t>(i)]);
  for (const auto& a : FDelphiActions)
    if (auto* d = dynamic_cast<TCustomDelphiCompilerAction*>(a->GetObjectImplmentation())) d->SetDelphiVersion(version);
  for (const auto& a : FResourceActions)
    if (auto* r = dynamic_cast<TCustomBorlandResourceCompilerAction*>(a->GetObjectImplmentation()))
      r->FCompilerVersion = version;
  TCoreWizardService::MarkSelectedProjectAsModified();
  Close(mrOK);
}

void TDelphiChangeCompilerVersionWizard::Execute() {
  TChangeDelphiVersionForm form;
  form.ShowModal();
}

ORVEL_DEFINE_CLASS(TDelphiChangeCompilerVersionWizard, b) { (void)b; }

} // namespace Orvel
