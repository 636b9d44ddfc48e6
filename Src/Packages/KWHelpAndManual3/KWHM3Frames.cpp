/*
 * Builds the editor pages of the help actions and moves values between their controls and the
 * action. The settings page binds controls directly to TCustomHMAction fields and lets the chosen
 * version decide which format boxes show. The output pages share one base class and differ by
 * their row in kOutputRows, whose member pointers name the fields to read and write. Each output
 * page holds an option list that is stored as a bit set for version 3 and as comma-separated text
 * for later versions. A separate page edits the tool's locations, and two functions list the page
 * classes for each action.
 */
#include "Packages/KWHelpAndManual3/KWHM3Frames.h"

#include <filesystem>

#include "Core/DesignSupport/Orvel.Core.DesignSupport.UIServices.h"
#include "Core/DesignSupport/Orvel.Core.DesignUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Packages/KWHelpAndManual3/KWHM3Action.h"
#include "Packages/KWHelpAndManual3/KWHM3Options.h"
#include "Packages/KWHelpAndManual3/KWHM4Action.h"

namespace Orvel::KWHelpAndManual3 {

namespace {

// The cast is to a reference, so an action of another class throws std::bad_cast. The bindings
// below count on a help action.
TCustomHMAction& HM(IKWAction& action) { return dynamic_cast<TCustomHMAction&>(action); }

// "out/a.chm" gives "out"; a bare file name or empty text gives an empty folder.
std::string FolderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

// The position is the meaning: index i is stored as hm4 + i. VersionChanged also compares these
// indexes, where 3 is 6.0 and 4 is 7.0.
const char* const kVersions[] = {"Help & Manual 4",   "Help & Manual 5",   "Help & Manual 5.3", "Help & Manual 6.0",
                                 "Help & Manual 7.0", "Help & Manual 8.0", "Help & Manual 9.0", "Help & Manual 10.0"};

} // namespace

// ---- Settings page ------------------------------------------------------------------------------

THM3SettingsFrame::THM3SettingsFrame() {
  for (const auto& [control, field] : std::vector<std::pair<const char*, std::string TCustomHMAction::*>>{
           {"txtProjectFile", &TCustomHMAction::FProjectFile},
           {"txtLogFile", &TCustomHMAction::FErrorLogFile},
           {"txtVariablesFile", &TCustomHMAction::FVariablesFile}}) {
    AddControl(control);
    // The bindings run long after this loop and its temporary vector are gone, so the lambdas hold
    // the member pointer by value.
    auto f = field;
    BindText(control, [f](IKWAction& a) { return HM(a).*f; }, [f](IKWAction& a, const std::string& v) { HM(a).*f = v; });
  }
  // The boxes are bound whether or not the version shows them; VersionChanged unticks the ones it
  // hides.
  for (const auto& [control, field] : std::vector<std::pair<const char*, bool TCustomHMAction::*>>{
           {"chkDontClose", &TCustomHMAction::FDontClose},
           {"chkWinhelp", &TCustomHMAction::FCompileWinHelp},
           {"chkHTMLHelp", &TCustomHMAction::FCompileHTMLHelp},
           {"chkMSHelp2", &TCustomHMAction::FCompileMSHelp2},
           {"chkBrowserHelp", &TCustomHMAction::FCompileBrowserhlp},
           {"chkPDF", &TCustomHMAction::FCompilePDF},
           {"chkRTF", &TCustomHMAction::FCompileRTF},
           {"chkMMHelp", &TCustomHMAction::FCompileMMH},
           {"chkEPub", &TCustomHMAction::FCompileEPub},
           {"chkMobi", &TCustomHMAction::FCompileMobiHelp},
           {"chkDocx", &TCustomHMAction::FCompileDocxHelp},
           {"chkKeepTemp", &TCustomHMAction::FKeepTemp},
           {"chkFailOnWarnings", &TCustomHMAction::FFailOnWarnings}}) {
    AddControl(control);
    auto f = field;
    BindChecked(control, [f](IKWAction& a) { return HM(a).*f; }, [f](IKWAction& a, bool v) { HM(a).*f = v; });
  }
  AddControl("cbxVersion").Items.assign(std::begin(kVersions), std::end(kVersions));
  OnChange("cbxVersion", [this] { VersionChanged(); });
  AddCommand("btnProjectFile", [this] {
    TFileDialogRequest request;
    std::string text = Text("txtProjectFile");
    // The expanded path only steers the dialog. The control keeps its unexpanded text unless a
    // file is picked.
    if (Action())
      if (auto expander = std::dynamic_pointer_cast<IStringExpand>(Action())) text = expander->ExpandString(text, false);
    // A hidden version box means version 3, shown here as -1. Index 0 is version 4 with its own
    // extension, and the higher indexes share one filter.
    const int version = Visible("cbxVersion") ? ItemIndex("cbxVersion") : -1;
    request.Filter = version == -1 ? "Help & Manual3 Files(*.hm3)|*.hm3"
                     : version == 0 ? "Help & Manual 4 Files (*.hmx)|*.hmx"
                                    : "Help & Manual 5/6/7 Files (*.hmxz, *.hmxp)|*.hmxz;*.hmxp";
    request.InitialDir = FolderOf(text);
    request.FileName = text;
    request.Title = "Select Project File";
    if (ShowFileDialog(request) && !request.Files.empty()) SetText("txtProjectFile", request.Files.front());
  });
  auto browseSave = [this](const char* control, const char* filter, const char* title) {
    TFileDialogRequest request;
    request.Kind = TFileDialogRequest::dkSaveFile;
    try {
      // Without an action, or with one that cannot expand strings, the raw text is used.
      auto expander = std::dynamic_pointer_cast<IStringExpand>(Action());
      request.FileName = expander ? expander->ExpandString(Text(control), true) : Text(control);
      request.Filter = filter;
      request.Title = title;
    } catch (const std::exception&) {
      // An expression that cannot be expanded opens the dialog as it is.
    }
    if (ShowFileDialog(request) && !request.Files.empty()) SetText(control, request.Files.front());
  };
  // browseSave is a local of the constructor, so the command must copy it; a reference would
  // dangle when the button is pressed.
  AddCommand("btnLogFile", [=, this] {
    browseSave("txtLogFile", "Help & Manual Log Files(*.log;*.txt)|*.log;*.txt", "Select Log File");
  });
  AddCommand("btnVariablesFile", [=, this] {
    browseSave("txtVariablesFile", "Help & Manual Variables Files(*.*)|*.*", "Select Variables File");
  });
}

THM3SettingsFrame::~THM3SettingsFrame() = default;

// The fields bound in the constructor are not handled here. This only sets up the version box and
// the visibility that follows from it.
void THM3SettingsFrame::DoReadActionData(const std::shared_ptr<IKWAction>& action) {
  auto* hm = dynamic_cast<TCustomHMAction*>(action.get());
  if (!hm) return;
  const bool v3 = hm->FHMVersion == hm3;
  // This has to come before VersionChanged, which takes a hidden box to mean version 3.
  // DoWriteActionData relies on the same sign.
  SetVisible("cbxVersion", !v3);
  // For later versions the index is the distance from hm4, so hm4 + 3 selects "Help & Manual 6.0".
  if (v3) SetVisible("chkEPub", false);
  else SetItemIndex("cbxVersion", hm->FHMVersion - hm4);
  // Version 3 selects no index, so the change handler cannot be relied on to adjust the boxes.
  VersionChanged();
}

// Fits the format boxes to the version index, with -1 for version 3. ePub shows from index 3, Mobi
// and Docx from index 4, and WinHelp and RTF up to index 3. Index 3 therefore shows ePub, WinHelp
// and RTF together.
void THM3SettingsFrame::VersionChanged() {
  const int i = Visible("cbxVersion") ? ItemIndex("cbxVersion") : -1;
  Changing([&] {
    SetVisible("chkEPub", i > 2);
    SetVisible("chkMobi", i > 3);
    SetVisible("chkDocx", i > 3);
    SetVisible("chkWinhelp", i < 4);
    SetVisible("chkRTF", i < 4);
    // A box that was just hidden is also unticked; otherwise a format could stay switched on where
    // the user no longer sees it.
    if (i < 3) SetChecked("chkEPub", false);
    if (i > 3) {
      SetChecked("chkWinhelp", false);
      SetChecked("chkRTF", false);
    } else {
      SetChecked("chkMobi", false);
      SetChecked("chkDocx", false);
    }
  });
}

// Writes only the version. With the box hidden or nothing selected the action keeps the version it
// has, so a version 3 action stays at hm3.
void THM3SettingsFrame::DoWriteActionData(const std::shared_ptr<IKWAction>& action) {
  auto* hm = dynamic_cast<TCustomHMAction*>(action.get());
  if (hm && Visible("cbxVersion") && ItemIndex("cbxVersion") >= 0)
    hm->FHMVersion = static_cast<THelpAndManualVersion>(hm4 + ItemIndex("cbxVersion"));
}

// ---- Build-option list --------------------------------------------------------------------------

namespace {

// BitOf turns the position into a stored bit, so moving an entry would change what saved numbers
// select. New entries would also need a place in BitOf and in the limit of 12 used below.
const char* const kHM3Options[] = {"Microsoft Help 2.0", "HTML Help",      "WinHelp",        "Browser Help",
                                   "Print Manual",       "PDF Export",     "EBook",          "Demo Build",
                                   "Docx",               "User Defined 1", "User Defined 2", "User Defined 3",
                                   "User Defined 4"};
// Runs parallel to kTokens: "HTML Help" at index 1 is saved as "CHM". Both arrays must keep the
// same nine positions.
const char* const kHM4Options[] = {"Microsoft Help 2.0", "HTML Help",   "WinHelp",       "Browser Help", "Print Manual",
                                   "PDF Export",         "eWriter Exe", "eWriter eBook", "Docx Help"};
// These follow the nine fixed items and are saved by their caption. If a caption changes, text
// saved earlier no longer finds its item and is added as a custom build. A caption must not
// contain a comma, which separates the saved parts.
const char* const kSkinOptions[] = {"3-frame layout",   "Breadcrumb trail", "Feedback button",  "Print button",
                                    "Toggle toggles button", "WebHelp subtitle", "URL link display", "Auto-TOC",
                                    "Sortable tables",  "Show/Hide Navigation Pane button"};
// Kept in upper case because SetStringOptions compares them with upper-cased input.
const char* const kTokens[] = {"HXS", "CHM", "HLP", "HTML", "RTF", "PDF", "EBOOK", "EPUB", "DOCX"};

// Items 0 to 8 use bits 1 to 9, and items 9 to 12 use bits 13 to 16. Item 1 gives 4, item 5 gives
// 64 and item 9 gives 8192.
int BitOf(int item) { return item <= 8 ? 1 << (item + 1) : 1 << (item + 4); }

} // namespace

// Starts with the fixed version 3 list and hidden add and remove buttons. SetAllowAddRemove swaps
// in the later list when the page reads a version 4+ action.
THMOptionsFrame::THMOptionsFrame() {
  AddControl("clSettings").Items.assign(std::begin(kHM3Options), std::end(kHM3Options));
  SetItems("clSettings", Items("clSettings"));
  AddControl("btnAdd").Visible = false;
  AddControl("btnRemove").Visible = false;
  AddCommand("&Add", [this] {
    std::string name;
    // Asks until the name is new; cancelling or an empty name adds nothing. The comparison ignores
    // case, as the lookup in SetStringOptions does, so two names differing only in case could not
    // be told apart on loading.
    while (true) {
      if (!InputQuery("Add Custom Build", "Custom Build Name", name) || name.empty()) return;
      const auto& items = Items("clSettings");
      bool exists = false;
      for (const auto& item : items) exists = exists || SameText(item, name);
      if (!exists) break;
      ShowErrorBox("A Custom Build Named : " + name + " - already exists!");
    }
    AddEx(name, true);
  });
  // The nine fixed items cannot be removed.
  AddCommand(
      "&Remove",
      [this] {
        // Both copies lose the same position, so later ticks move down with their items: after
        // item 10 is removed, the tick of item 11 belongs to index 10. The new list is set first
        // and the ticks are then applied by their new indexes.
        auto items = Items("clSettings");
        auto checked = Control("clSettings").ItemChecked;
        // The condition at the end of this command admits only indexes above 8, so -1 for no
        // selection must not get here.
        const auto at = static_cast<size_t>(ItemIndex("clSettings"));
        items.erase(items.begin() + static_cast<long>(at));
        checked.erase(checked.begin() + static_cast<long>(at));
        SetItems("clSettings", items);
        for (size_t i = 0; i < checked.size(); ++i) SetItemChecked("clSettings", static_cast<int>(i), checked[i]);
      },
      [this] { return ItemIndex("clSettings") > 8; });
}

THMOptionsFrame::~THMOptionsFrame() = default;

// Does not look for duplicates. The add command and SetStringOptions search first, and
// SetAllowAddRemove starts from an empty list.
int THMOptionsFrame::AddEx(const std::string& text, bool checked) {
  auto items = Items("clSettings");
  items.push_back(text);
  SetItems("clSettings", items);
  const int index = static_cast<int>(items.size()) - 1;
  SetItemChecked("clSettings", index, checked);
  return index;
}

void THMOptionsFrame::CheckAll() {
  for (int i = 0; i < static_cast<int>(Items("clSettings").size()); ++i) SetItemChecked("clSettings", i, true);
}

void THMOptionsFrame::UnCheckAll() {
  for (int i = 0; i < static_cast<int>(Items("clSettings").size()); ++i) SetItemChecked("clSettings", i, false);
}

// Rebuilds the list only when the flag changes. A repeated call returns at once and so keeps
// custom names already added, but it also means that SupportsSkins counts only at the moment of
// the rebuild.
void THMOptionsFrame::SetAllowAddRemove(bool value) {
  if (value == FAllowAddRemove) return;
  FAllowAddRemove = value;
  SetVisible("btnAdd", value);
  SetVisible("btnRemove", value);
  SetItems("clSettings", {});
  // The fixed items go in first, so that index i matches kTokens[i]; the skin options then start
  // at 9.
  for (const char* item : kHM4Options) AddEx(item, false);
  if (SupportsSkins)
    for (const char* item : kSkinOptions) AddEx(item, false);
}

// Replaces all ticks. The value 68 is 64 + 4 and ticks items 5 and 1, "PDF Export" and "HTML
// Help". Bits without an item are ignored, so GetOptions does not give them back.
void THMOptionsFrame::SetOptions(int bits) {
  UnCheckAll();
  // Item 12 is the last with a bit in version 3; the size test covers shorter lists.
  for (int item = 0; item <= 12 && item < static_cast<int>(Items("clSettings").size()); ++item)
    if (bits & BitOf(item)) SetItemChecked("clSettings", item, true);
}

int THMOptionsFrame::GetOptions() const {
  int bits = 0;
  const auto& checked = Control("clSettings").ItemChecked;
  // The reverse of SetOptions. Each item has a bit of its own, so adding them up cannot carry.
  for (int item = 0; item <= 12 && item < static_cast<int>(checked.size()); ++item)
    if (checked[static_cast<size_t>(item)]) bits += BitOf(item);
  return bits;
}

// Saves the ticked items in list order, the first nine as tokens and the rest by caption. Ticks on
// items 1 and 5 and on a custom "Draft" give "CHM,PDF,Draft".
std::string THMOptionsFrame::GetStringOptions() const {
  const auto& items = Items("clSettings");
  const auto& checked = Control("clSettings").ItemChecked;
  std::string text;
  for (size_t i = 0; i < items.size() && i < checked.size(); ++i) {
    if (!checked[i]) continue;
    text += (text.empty() ? "" : ",") + (i <= 8 ? std::string(kTokens[i]) : items[i]);
  }
  return text;
}

void THMOptionsFrame::SetStringOptions(const std::string& text) {
  size_t start = 0;
  // Empty text passes once with an empty part and then ends, because start becomes 1 and exceeds
  // the size of 0.
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    const std::string part = text.substr(start, end - start);
    // Moves on before the test for an empty part; otherwise the second comma in "CHM,,PDF" would
    // repeat forever.
    start = end + 1;
    if (part.empty()) continue;
    const std::string upper = UpperCase(part);
    int found = -1;
    // Tokens are tried before captions, and the token's index is taken directly as the item's
    // index.
    for (int t = 0; t < 9 && found < 0; ++t)
      if (upper == kTokens[t]) found = t;
    const auto& items = Items("clSettings");
    // Skin options and custom builds are found here by caption, so "auto-toc" ticks "Auto-TOC".
    for (int i = 0; i < static_cast<int>(items.size()) && found < 0; ++i)
      if (SameText(items[static_cast<size_t>(i)], part)) found = i;
    // A token whose index lies beyond the list is dropped. Text that matches nothing becomes a new
    // ticked item in upper case.
    if (found >= 0 && found < static_cast<int>(items.size())) SetItemChecked("clSettings", found, true);
    else if (found < 0) AddEx(upper, true);
  }
}

// ---- Output pages -------------------------------------------------------------------------------

namespace {

using A = TCustomHMAction;
// Pages pick their row by number, so the order must agree with the KWHM_DEFINE_OUTPUT_PAGE lines.
// A row names a skin or a template field but not both, since one text box serves either. The last
// three rows have no version 3 options.
const THMOutputPageRow kOutputRows[] = {
    {"WinHelp Options", "HM3WinHelpOutputFrame", ".hlp", "WinHelp File (*.hlp)|*.hlp", &A::FWinHelpFile,
     &THM3Action::FWinHelpOpt, &TKWHM4Action::FWinHelpOpt, nullptr, nullptr, false},
    {"HTMLHelp Options", "HM3HTMLHelpOutputFrame", ".chm", "HTMLHelp File (*.chm)|*.chm", &A::FHTMLHelpFile,
     &THM3Action::FHTMLHelpOpt, &TKWHM4Action::FHTMLHelpOpt, &A::FSkinFileName, nullptr, false},
    {"MS Help 2.0/3.0 Options", "HM3MSHelp2OutputFrame", "", "MS Help 2 File (*.hxs)|*.hxs", &A::FMSHelp2File,
     &THM3Action::FMSHelp2Opt, &TKWHM4Action::FMSHelp2Opt, &A::FVSSkinFileName, nullptr, false},
    {"Browser Help Options", "HM3BrowserHelpOutputFrame", "*.html", "HTML Files(*.htm;*.html)|*.htm;*.html",
     &A::FBrowserHelpFile, &THM3Action::FBrowserhlpOpt, &TKWHM4Action::FBrowserhlpOpt, &A::FWebSkinFileName, nullptr,
     false},
    {"PDF Options", "HM3PDFOutputFrame", ".pdf", "PDF Files (*.pdf)|*.pdf", &A::FPDFFile, &THM3Action::FPDFOpt,
     &TKWHM4Action::FPDFOpt, nullptr, &A::FPDFTemplateFile, true},
    {"RTF Manual Options", "HM3ManualOutputFrame", ".rtf", "RTF Files(*.rtf)|*.rtf", &A::FRTFFile,
     &THM3Action::FRTFOpt, &TKWHM4Action::FRTFOpt, nullptr, nullptr, false},
    {"eWriter Exe Options", "THM3MMHelpOutputFrame", ".exe", "MM Help(.exe)|*.exe", &A::FMMHFile,
     &THM3Action::FMMHOpt, &TKWHM4Action::FMMHOpt, &A::FMMSkinFileName, nullptr, false},
    {"eWriter eBook Options", "THM6ePubOutputFrame", ".epub", "ePub Files (.epub)|*.epub", &A::FEPubFile, nullptr,
     &TKWHM4Action::FEPubOpt, nullptr, nullptr, false},
    {"Mobi Help Options", "THM7MobiOutputFrame", ".mobi", "Mobi Files (.mobi)|*.mobi", &A::FMobiHelpFile, nullptr,
     &TKWHM4Action::FMobiHelpOpt, nullptr, nullptr, false},
    {"Docx Help Options", "THM7DocxOutputFrame", ".docx", "Docx Files (.docx)|*.docx", &A::FDocxHelpFile, nullptr,
     &TKWHM4Action::FDocxHelpOpt, nullptr, &A::FDocxTemplateFile, false},
};

} // namespace

ORVEL_DEFINE_CLASS(THM3BaseOutputFrame, b) { (void)b; }

// Borrows the first row just to create the controls, then clears it. Such a page has empty names
// and filters, and reading or writing an action does nothing.
THM3BaseOutputFrame::THM3BaseOutputFrame() : THM3BaseOutputFrame(kOutputRows[0]) { FRow = nullptr; }

// Only the row's address is kept, so the row must outlive the page; kOutputRows is static and
// does.
THM3BaseOutputFrame::THM3BaseOutputFrame(const THMOutputPageRow& row) : FRow(&row) {
  AddControl("txtOutputFile");
  AddControl("lblTemplate");
  AddControl("txtTemplate");
  // Only the PDF row sets this. Other pages start without the template box, and DoReadActionData
  // shows it where a version 4+ action needs it.
  const bool templateShown = row.TemplateForBoth;
  SetVisible("lblTemplate", templateShown);
  SetVisible("txtTemplate", templateShown);
  if (templateShown) SetText("lblTemplate", "Template file :");
  AddCommand("btnOutputFile", [this] { Browse("txtOutputFile", true); });
  AddCommand("btnTemplate", [this] { Browse("txtTemplate", false); });
}

THM3BaseOutputFrame::~THM3BaseOutputFrame() = default;

// Serves both buttons. Expansion affects only where the dialog opens, and the control changes only
// when a file is picked.
void THM3BaseOutputFrame::Browse(const char* control, bool save) {
  TFileDialogRequest request;
  request.Kind = save ? TFileDialogRequest::dkSaveFile : TFileDialogRequest::dkOpenFile;
  std::string text = Text(control);
  try {
    if (auto expander = std::dynamic_pointer_cast<IStringExpand>(Action())) text = expander->ExpandString(text, true);
  } catch (const std::exception&) {
    text = Text(control);
  }
  request.FileName = text;
  request.InitialDir = FolderOf(text);
  if (save) {
    request.Title = "Select Output File";
    request.Filter = GetFilter();
    request.DefaultExt = GetDefaultExtension();
  } else {
    request.Title = "Select Template";
    // DoReadActionData switches this to the skin filter on pages whose row has a skin field.
    request.Filter = FTemplateFilter;
  }
  if (ShowFileDialog(request) && !request.Files.empty()) SetText(control, request.Files.front());
}

// Fills the page from either kind of action; one of another class leaves it unchanged.
// DoWriteActionData must take the same branches, or a value would be saved to a field other than
// the one it was read from.
void THM3BaseOutputFrame::DoReadActionData(const std::shared_ptr<IKWAction>& action) {
  if (!FRow) return;
  if (auto* hm4 = dynamic_cast<TKWHM4Action*>(action.get())) {
    // The order matters: SetAllowAddRemove reads SupportsSkins while it builds the list, and
    // SetStringOptions needs that list to tick its items.
    FOptions.SupportsSkins = FRow->Skin != nullptr;
    FOptions.SetAllowAddRemove(true);
    SetText("txtOutputFile", hm4->*(FRow->File));
    FOptions.SetStringOptions(hm4->*(FRow->HM4Options));
    // The box named for the template holds the skin here. On the HTML Help page it edits
    // FSkinFileName.
    if (FRow->Skin) {
      SetVisible("lblTemplate", true);
      SetVisible("txtTemplate", true);
      SetText("lblTemplate", "Skin File");
      SetText("txtTemplate", hm4->*(FRow->Skin));
      FTemplateFilter = "Help & Manual Skins(*.hmskin)|*.hmskin";
    } else if (FRow->Template) {
      SetVisible("lblTemplate", true);
      SetVisible("txtTemplate", true);
      SetText("txtTemplate", hm4->*(FRow->Template));
    }
  } else if (auto* hm3action = dynamic_cast<THM3Action*>(action.get())) {
    SetText("txtOutputFile", hm3action->*(FRow->File));
    // Version 3 options are a number, so they go through the bit functions and leave the original
    // list in place.
    if (FRow->HM3Options) FOptions.SetOptions(hm3action->*(FRow->HM3Options));
    if (FRow->Template && FRow->TemplateForBoth) SetText("txtTemplate", hm3action->*(FRow->Template));
  }
}

void THM3BaseOutputFrame::DoWriteActionData(const std::shared_ptr<IKWAction>& action) {
  if (!FRow) return;
  if (auto* hm4 = dynamic_cast<TKWHM4Action*>(action.get())) {
    hm4->*(FRow->File) = Text("txtOutputFile");
    hm4->*(FRow->HM4Options) = FOptions.GetStringOptions();
    // The same test order as in reading decides whether the box text is a skin or a template.
    if (FRow->Skin) hm4->*(FRow->Skin) = Text("txtTemplate");
    else if (FRow->Template) hm4->*(FRow->Template) = Text("txtTemplate");
  } else if (auto* hm3action = dynamic_cast<THM3Action*>(action.get())) {
    hm3action->*(FRow->File) = Text("txtOutputFile");
    if (FRow->HM3Options) hm3action->*(FRow->HM3Options) = FOptions.GetOptions();
    if (FRow->Template && FRow->TemplateForBoth) hm3action->*(FRow->Template) = Text("txtTemplate");
  }
}

// A page class adds nothing but its row number; the behaviour is all in the base class.
#define KWHM_DEFINE_OUTPUT_PAGE(Name, Row)                       \
  ORVEL_DEFINE_CLASS(Name, b) { (void)b; }                       \
  Name::Name() : THM3BaseOutputFrame(kOutputRows[Row]) {}        \
  Name::~Name() = default;
// Inserting a row in kOutputRows shifts the numbers of those after it, and these lines must
// follow.
KWHM_DEFINE_OUTPUT_PAGE(THM3WinHelpOutputFrame, 0)
KWHM_DEFINE_OUTPUT_PAGE(THM3HTMLHelpOutputFrame, 1)
KWHM_DEFINE_OUTPUT_PAGE(THM3MSHelp2OutputFrame, 2)
KWHM_DEFINE_OUTPUT_PAGE(THM3BrowserHelpOutputFrame, 3)
KWHM_DEFINE_OUTPUT_PAGE(THM3PDFOutputFrame, 4)
KWHM_DEFINE_OUTPUT_PAGE(THM3ManualOutputFrame, 5)
KWHM_DEFINE_OUTPUT_PAGE(THM3MMHelpOutputFrame, 6)
KWHM_DEFINE_OUTPUT_PAGE(THM6EPubOuputFrame, 7)
KWHM_DEFINE_OUTPUT_PAGE(THM7MobiOutputFrame, 8)
KWHM_DEFINE_OUTPUT_PAGE(THM7DocxOutputFrame, 9)
#undef KWHM_DEFINE_OUTPUT_PAGE

ORVEL_DEFINE_CLASS(THM3SettingsFrame, b) { (void)b; }

// ---- Option page --------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWHM3OptFrame, b) { (void)b; }

// Creates one text box and one button per version, named from "txtHM3Location" to
// "txtHM10Location". ReadOptions and WriteOptions build the same names, so the three loops must
// keep the same range.
TKWHM3OptFrame::TKWHM3OptFrame() {
  for (int v = 3; v <= 10; ++v) {
    const std::string edit = "txtHM" + std::to_string(v) + "Location";
    AddControl(edit);
    // Each pass has its own edit string, which is gone when the button is pressed, so the handler
    // keeps a copy.
    AddCommand("btnHM" + std::to_string(v) + "Location", [this, edit] {
      TFileDialogRequest request;
      request.Title = "Help & Manual Location";
      request.Filter = "Help & Manual  Compiler (HelpMan.exe)|HelpMan.exe";
      request.InitialDir = FolderOf(Text(edit));
      request.FileName = Text(edit);
      if (ShowFileDialog(request) && !request.Files.empty()) SetText(edit, request.Files.front());
    });
  }
}

TKWHM3OptFrame::~TKWHM3OptFrame() = default;

void TKWHM3OptFrame::ReadOptions(TKWOptionsObject* options) {
  if (auto* hm = dynamic_cast<TKWHM3Options*>(options))
    for (int v = 3; v <= 10; ++v) SetText("txtHM" + std::to_string(v) + "Location", hm->GetLocation(v));
}

// Empty boxes are written too. A location saved empty makes LoadOptions search the registry again
// next time.
void TKWHM3OptFrame::WriteOptions(TKWOptionsObject* options) {
  if (auto* hm = dynamic_cast<TKWHM3Options*>(options))
    for (int v = 3; v <= 10; ++v) hm->SetLocation(v, Text("txtHM" + std::to_string(v) + "Location"));
}

// This order is independent of kOutputRows: the Browser Help and PDF pages come before the MS Help
// 2 page here.
std::vector<const TClassInfo*> HM3ActionPages() {
  return {&THM3SettingsFrame::StaticClassInfo(),         &THM3WinHelpOutputFrame::StaticClassInfo(),
          &THM3HTMLHelpOutputFrame::StaticClassInfo(),   &THM3BrowserHelpOutputFrame::StaticClassInfo(),
          &THM3PDFOutputFrame::StaticClassInfo(),        &THM3MSHelp2OutputFrame::StaticClassInfo(),
          &THM3ManualOutputFrame::StaticClassInfo(),     &THM3MMHelpOutputFrame::StaticClassInfo()};
}

// The list comes back by value, so appending the three later formats leaves the version 3 pages as
// they are.
std::vector<const TClassInfo*> HM4ActionPages() {
  auto pages = HM3ActionPages();
  for (const TClassInfo* page : {&THM6EPubOuputFrame::StaticClassInfo(), &THM7MobiOutputFrame::StaticClassInfo(),
                                 &THM7DocxOutputFrame::StaticClassInfo()})
    pages.push_back(page);
  return pages;
}

} // namespace Orvel::KWHelpAndManual3
