#include "KWCDBurnerPages.h"

#include "Core/Contracts/Orvel.Core.FileSets.Interfaces.h"
#include "Core/FileSets/Orvel.Core.FileSets.List.h"
#include "Core/DesignSupport/Orvel.Core.DesignSupport.UIServices.h"
#include "Core/DesignSupport/Orvel.Core.DesignUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"
#include "Forms/FileSelections.h"
#include "Forms/FileSelectionsForm.h"
#include "KWCDBurnerActions.h"
#include "KWCDOptions.h"
#include "KWCDRecorder.h"

namespace Orvel {

using KWForms::TFileSelectionList;

namespace {

TObject& Obj(IKWAction& a) { return dynamic_cast<TObject&>(a); }

constexpr const char* kIsoFilter = "ISO Image Files (*.iso)|*.ISO|All Files (*.*)|*.*";
const std::vector<std::string> kVerificationLevels = {"None", "Quick", "Full"};

std::vector<std::string> StringsOf(const TStringList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list[i]);
  return out;
}

int IndexIn(const std::vector<std::string>& items, const std::string& text, bool ignoreCase) {
  for (size_t i = 0; i < items.size(); ++i)
    if (ignoreCase ? SameText(items[i], text) : items[i] == text) return static_cast<int>(i);
  return -1;
}

} // namespace

void PopulateCmbWithBurnerAliases(TKWControlModel& page, const std::string& combo) {
  auto options = CDOptions();
  page.SetItems(combo, options ? StringsOf(options->GetBurnerAliases()) : std::vector<std::string>{});
}

void DisplayFileSelections(TKWControlModel& page, const std::string& list, TFileSelectionList& selections) {
  std::vector<std::string> lines;
  for (int i = 0; i < selections.GetSelectionCount(); ++i) {
    auto& s = selections.GetSelectionAtIndex(i);
    lines.push_back(s.GetSelection() + " -> " + s.Destination);
  }
  page.SetItems(list, lines);
}

// ---- TCDPage

ORVEL_DEFINE_CLASS(TCDPage, b) { (void)b; }
TCDPage::~TCDPage() = default;

void TCDPage::BindBurner(bool firstWhenMissing) {
  AddControl("cmbBurner");
  BindText("cmbBurner",
           [this, firstWhenMissing](IKWAction& a) {
             PopulateCmbWithBurnerAliases(*this, "cmbBurner");
             const auto& items = Items("cmbBurner");
             int index = IndexIn(items, GetPropAsString(Obj(a), "CDBurner"), true);
             if (index < 0 && firstWhenMissing && !items.empty()) index = 0;
             SetItemIndex("cmbBurner", index);
             return index < 0 ? std::string() : items[static_cast<size_t>(index)];
           },
           [](IKWAction& a, const std::string& v) { SetPropAsString(Obj(a), "CDBurner", v); });
}

void TCDPage::BindIndex(const std::string& control, const std::string& property, std::vector<std::string> items) {
  AddControl(control);
  SetItems(control, items);
  // The stored text of each value is the enumeration's name, which the property's table gives.
  BindText(control,
           [this, control, property](IKWAction& a) {
             const TPropInfo* prop = Obj(a).ClassType().FindProperty(property);
             const std::string name = GetPropAsString(Obj(a), property);
             int index = -1;
             if (prop && prop->Enum)
               for (int i = 0; i < static_cast<int>(Items(control).size()); ++i)
                 if (prop->Enum->Name(i) == name) index = i;
             SetItemIndex(control, index);
             return index < 0 ? std::string() : Items(control)[static_cast<size_t>(index)];
           },
           [this, control, property](IKWAction& a, const std::string&) {
             const TPropInfo* prop = Obj(a).ClassType().FindProperty(property);
             const int index = std::max(0, ItemIndex(control));
             if (prop && prop->Enum) SetPropAsString(Obj(a), property, prop->Enum->Name(index));
           });
}

void TCDPage::AddBootImage() {
  BindProp("txtBootImage", "BootImage");
  AddCommand("btnBootImage", [this] {
    TFileDialogRequest request;
    request.FileName = Text("txtBootImage");
    request.Title = "Bootable Image File";
    request.Filter = "All Files(*.*)|*.*";
    if (UIServices()->FileDialog(request) && !request.Files.empty()) SetText("txtBootImage", request.Files.front());
  });
}

// ---- Action pages

ORVEL_DEFINE_CLASS(TBurnCDFrame, b) { (void)b; }
TBurnCDFrame::TBurnCDFrame() {
  FCaption = "Burn CD/DVD";
  BindBurner(false);
  BindIndex("cmbVerification", "BurnVerificationLevel", kVerificationLevels);
  BindProp("txtVolumeLabel", "VolumeLabel");
  BindFlag("cbJoliet", "JolietFS");
  BindFlag("cbUDF", "UDFFS");
  BindFlag("cbCloseDisc", "CloseDisc");
  BindFlag("cbTestWrite", "TestWrite");
  BindFlag("cbEjectAfter", "EjectAfter");
  BindFlag("rbImportSession", "ImportSession");
  AddControl("rbNoImportSession");
  AddRule([this] { SetChecked("rbNoImportSession", !Checked("rbImportSession")); });
  AddBootImage();
  BindFlag("cbFailIfBigImage", "FailIfBigImage");
  BindProp("spnMaxImageSize", "MaxImageSize");
  BindFlag("cbPreserveFileDateTime", "PreserveFileDateTime");
}
TBurnCDFrame::~TBurnCDFrame() = default;

ORVEL_DEFINE_CLASS(TCDFileSelectionFrame, b) { (void)b; }
TCDFileSelectionFrame::TCDFileSelectionFrame() {
  FCaption = "Files";
  AddControl("lstFiles");
  BindFlag("cbFailIfFilesMissing", "FailIfFilesMissing");
  BindFlag("cbReportFilesAdded", "ReportFilesAdded");
  BindFlag("rbUseFileSet", "UseFileSet");
  AddControl("rbSpecifyFiles");
  AddRule([this] { SetChecked("rbSpecifyFiles", !Checked("rbUseFileSet")); });
  BindProp("cmbFileSet", "FileSetName");
  BindFlag("cbIncludeHiddenFiles", "IncludeHiddenFiles");
  AddCommand("btnEditList", [this] { EditList(); });
}
TCDFileSelectionFrame::~TCDFileSelectionFrame() = default;

void TCDFileSelectionFrame::DoReadActionData(const std::shared_ptr<IKWAction>& action) {
  FSelections = std::make_unique<TFileSelectionList>(dynamic_cast<TKWCDBurnerBaseAction&>(*action).FFileListStr);
  DisplayFileSelections(*this, "lstFiles", *FSelections);
  std::vector<std::string> names;
  if (auto service = TCoreFileSets::DesignService())
    if (auto sets = service->GetFileSets())
      for (int i = 0; i < sets->GetCount(); ++i) names.push_back(sets->GetFileSet(i)->Get_Name());
  SetItems("cmbFileSet", names);
}

void TCDFileSelectionFrame::DoWriteActionData(const std::shared_ptr<IKWAction>& action) {
  auto& list = dynamic_cast<TKWCDBurnerBaseAction&>(*action).FFileListStr;
  list.Clear();
  if (FSelections) FSelections->SaveSelections(list);
}

void TCDFileSelectionFrame::EditList() {
  if (!FSelections) FSelections = std::make_unique<TFileSelectionList>();
  KWForms::TFrmFileSelections editor;
  editor.Initialise(FSelections.get());
  if (editor.ShowModal() != mrOK) return;
  FSelections = editor.GetFileSelections();
  SetChecked("cbIncludeHiddenFiles", editor.ShowHidden());
  DisplayFileSelections(*this, "lstFiles", *FSelections);
}

ORVEL_DEFINE_CLASS(TCreateISOFrame, b) { (void)b; }
TCreateISOFrame::TCreateISOFrame() {
  FCaption = "Create ISO Image";
  BindProp("txtISOFile", "ISOFile");
  AddCommand("btnISOFile", [this] {
    TFileDialogRequest request;
    request.Kind = TFileDialogRequest::dkSaveFile;
    request.FileName = Text("txtISOFile");
    request.DefaultExt = ".iso";
    request.Filter = kIsoFilter;
    if (UIServices()->FileDialog(request) && !request.Files.empty()) SetText("txtISOFile", request.Files.front());
  });
  BindProp("txtVolumeLabel", "VolumeLabel");
  BindFlag("cbJoliet", "JolietFS");
  BindFlag("cbUDF", "UDFFS");
  BindFlag("cbFailIfBigImage", "FailIfBigImage");
  BindProp("spnMaxImageSize", "MaxImageSize");
  AddBootImage();
  BindFlag("cbPreserveFileDateTime", "PreserveFileDateTime");
}
TCreateISOFrame::~TCreateISOFrame() = default;

ORVEL_DEFINE_CLASS(TBurnISOFrame, b) { (void)b; }
TBurnISOFrame::TBurnISOFrame() {
  FCaption = "Burn ISO Image";
  BindBurner(false);
  BindProp("txtISOFile", "ISOFile");
  AddCommand("btnISOFile", [this] {
    std::string chosen;
    if (TUIFunctions::ActionBrowseForFile(Action(), Text("txtISOFile"), chosen, kIsoFilter, "Select File", ".iso", {}, {}, 2150))
      SetText("txtISOFile", chosen);
  });
  BindFlag("cbCloseDisc", "CloseDisc");
  BindFlag("cbTestWrite", "TestWrite");
  BindFlag("cbEjectAfter", "EjectAfter");
  BindIndex("cmbVerification", "BurnVerificationLevel", kVerificationLevels);
}
TBurnISOFrame::~TBurnISOFrame() = default;

ORVEL_DEFINE_CLASS(TCheckDiscFrame, b) { (void)b; }
TCheckDiscFrame::TCheckDiscFrame() {
  FCaption = "Check Disc";
  BindBurner(true);
  const std::vector<std::string> steps = {"Nothing",
                                          "Eject disc",
                                          "Load disc",
                                          "Pause 5 seconds",
                                          "Pause 10 seconds",
                                          "Pause 30 seconds",
                                          "Pause 60 seconds",
                                          "Check disc ready (10 sec timeout) - fail if not ready",
                                          "Check disc ready (10 sec timeout) - continue if not ready"};
  for (int i = 1; i <= 8; ++i) BindIndex("cmbAction" + std::to_string(i), "Action" + std::to_string(i), steps);
}
TCheckDiscFrame::~TCheckDiscFrame() = default;

ORVEL_DEFINE_CLASS(TEraseCDRWFrame, b) { (void)b; }
TEraseCDRWFrame::TEraseCDRWFrame() {
  FCaption = "Erase CD-RW";
  BindBurner(false);
  BindFlag("cbQuickErase", "QuickErase");
}
TEraseCDRWFrame::~TEraseCDRWFrame() = default;

// ---- Alias dialog

TDefineAliasForm::TDefineAliasForm() : TKWPresenter("Define Alias for CD Burner") {
  AddControl("cmbBurners");
  AddControl("txtAlias");
  AddCommand("btnOK", [this] { Ok(); });
  AddCommand("btnCancel", [this] { Close(mrCANCEL); });
  std::vector<std::string> burners;
  try {
    auto master = DiscMaster();
    for (const auto& address : master->RecorderAddresses({})) {
      auto recorder = master->OpenRecorder(address);
      burners.push_back(recorder->VolumePath() + " " + Trim(recorder->ProductId()));
    }
  } catch (const std::exception& e) {
    ShowErrorBox(std::string("Error getting drive list : ") + e.what() + "\r\nCheck that IMAPI2 is installed!");
  }
  SetItems("cmbBurners", burners);
}

void TDefineAliasForm::SetBurner(const std::string& burner) { SetItemIndex("cmbBurners", IndexIn(Items("cmbBurners"), burner, false)); }

void TDefineAliasForm::Ok() {
  const std::string alias = Text("txtAlias");
  const char* refusal = nullptr;
  if (Items("cmbBurners").empty()) refusal = "No CD Burners were found on this computer.";
  else if (alias.empty()) refusal = "Please define an alias for the selected drive.";
  else if (alias.find_first_of("[]") != std::string::npos) refusal = "Please don't use the characters [ or ]";
  if (refusal) {
    ShowErrorBox(refusal);
    return;
  }
  Close(mrOK);
}

// ---- Option page

ORVEL_DEFINE_CLASS(TCDOptionsFrame, b) { (void)b; }

TCDOptionsFrame::TCDOptionsFrame() {
  AddControl("lstAliases");
  AddControl("cbCaptureAllDebugMsgs");
  AddControl("spnDefaultMaxImageSize");
  auto rowText = [this](TDefineAliasForm& form) {
    const int index = form.ItemIndex("cmbBurners");
    const std::string burner = index < 0 ? std::string() : form.Items("cmbBurners")[static_cast<size_t>(index)];
    return form.Text("txtAlias") + " [" + burner + "]";
  };
  AddCommand("btnAdd", [this, rowText] {
    TDefineAliasForm form;
    if (form.ShowModal() != mrOK) return;
    auto rows = Items("lstAliases");
    rows.push_back(rowText(form));
    SetItems("lstAliases", rows);
  });
  auto selected = [this] { return ItemIndex("lstAliases") >= 0; };
  AddCommand("btnEdit",
             [this, rowText] {
               const int index = ItemIndex("lstAliases");
               std::string alias, burner;
               SplitRow(Items("lstAliases")[static_cast<size_t>(index)], alias, burner);
               TDefineAliasForm form;
               form.SetBurner(burner);
               form.SetText("txtAlias", alias);
               if (form.ShowModal() != mrOK) return;
               auto rows = Items("lstAliases");
               rows[static_cast<size_t>(index)] = rowText(form);
               SetItems("lstAliases", rows);
               SetItemIndex("lstAliases", index);
             },
             selected);
  AddCommand("btnDelete",
             [this] {
               auto rows = Items("lstAliases");
               rows.erase(rows.begin() + ItemIndex("lstAliases"));
               SetItems("lstAliases", rows);
               SetItemIndex("lstAliases", -1);
             },
             selected);
}
TCDOptionsFrame::~TCDOptionsFrame() = default;

void TCDOptionsFrame::SplitRow(const std::string& row, std::string& alias, std::string& burner) {
  const size_t open = row.find('[');
  if (open == std::string::npos) {
    alias = row;
    burner.clear();
    return;
  }
  // The alias ends one blank before the "[": which is why an alias may not hold "[" or "]".
  alias = row.substr(0, open >= 1 ? open - 1 : 0);
  burner = row.substr(open + 1);
  if (!burner.empty()) burner.pop_back();
}

void TCDOptionsFrame::ReadOptions(TKWOptionsObject* options) {
  auto* cd = dynamic_cast<IKWCDOptions*>(options);
  ORVEL_ASSERT(cd != nullptr, "KWCDBurnerPages: the CD/DVD Burning page needs its options");
  const TStringList aliases = cd->GetBurnerAliases(), burners = cd->GetBurnerList();
  ORVEL_ASSERT(aliases.Count() == burners.Count(), "KWCDBurnerPages: burner aliases and burners differ in number");
  std::vector<std::string> rows;
  for (int i = 0; i < aliases.Count(); ++i) rows.push_back(aliases[i] + " [" + burners[i] + "]");
  SetItems("lstAliases", rows);
  SetChecked("cbCaptureAllDebugMsgs", cd->GetCaptureAllDebugMsgs());
  SetText("spnDefaultMaxImageSize", std::to_string(cd->GetDefaultMaxImageSize()));
}

void TCDOptionsFrame::WriteOptions(TKWOptionsObject* options) {
  auto* cd = dynamic_cast<IKWCDOptions*>(options);
  ORVEL_ASSERT(cd != nullptr, "KWCDBurnerPages: the CD/DVD Burning page needs its options");
  TStringList aliases, burners;
  for (const auto& row : Items("lstAliases")) {
    std::string alias, burner;
    SplitRow(row, alias, burner);
    aliases.Add(alias);
    burners.Add(burner);
  }
  cd->SetBurnerAliases(aliases);
  cd->SetBurnerList(burners);
  cd->SetCaptureAllDebugMsgs(Checked("cbCaptureAllDebugMsgs"));
  int size = 640;
  if (TryStrToInt(Text("spnDefaultMaxImageSize"), size)) cd->SetDefaultMaxImageSize(std::clamp(size, 1, 10000));
}

std::vector<TKWActionPageRow> CDActionPageRows() {
  return {{&ClassInfoOf<TKWCDBurnCDAction>, {ClassInfoOf<TBurnCDFrame>(), ClassInfoOf<TCDFileSelectionFrame>()}},
          {&ClassInfoOf<TKWCDCreateISOAction>, {ClassInfoOf<TCreateISOFrame>(), ClassInfoOf<TCDFileSelectionFrame>()}},
          {&ClassInfoOf<TKWCDBurnISOAction>, {ClassInfoOf<TBurnISOFrame>()}},
          {&ClassInfoOf<TKWCDCheckReadyAction>, {ClassInfoOf<TCheckDiscFrame>()}},
          {&ClassInfoOf<TKWCDEraseCDRWAction>, {ClassInfoOf<TEraseCDRWFrame>()}}};
}

} // namespace Orvel
