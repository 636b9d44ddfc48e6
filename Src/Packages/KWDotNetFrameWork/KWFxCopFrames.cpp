/*
 * Builds the FxCop property pages and the option page by registering controls, property bindings
 * and named commands in their constructors. The list pages share BindList, which keeps a list
 * control and a comma-text property in step, and the Add...Entry helpers, whose commands ask for a
 * value and hand it to AddItem. AddItem is the place where duplicates are refused, so edits and
 * additions alike pass through it. The commands change only the control's items; the property is
 * written through the binding's second callback. The option page works on an options object
 * instead of an action.
 */
#include "Packages/KWDotNetFrameWork/KWFxCopFrames.h"

#include <algorithm>
#include <filesystem>

#include "Core/DesignSupport/Orvel.Core.DesignSupport.UIServices.h"
#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"
#include "Packages/KWDotNetFrameWork/KWDotNetToolFrames2.h"
#include "Packages/KWDotNetFrameWork/KWFxCopOptions.h"

namespace Orvel {

namespace {

// The action interface and TObject are reached by a cross cast. A reference cast cannot yield
// null, so an action that is not a TObject raises std::bad_cast.
TObject& Obj(IKWAction& a) { return dynamic_cast<TObject&>(a); }

// Reading and writing both go through TStringList, so the quoting applied when a list is stored is
// the one understood when it is loaded again.
std::vector<std::string> FromCommaText(const std::string& text) {
  TStringList list;
  list.SetCommaText(text);
  std::vector<std::string> items;
  for (int i = 0; i < list.Count(); ++i) items.push_back(list[i]);
  return items;
}

std::string ToCommaText(const std::vector<std::string>& items) {
  TStringList list;
  for (const auto& item : items) list.Add(item);
  return list.CommaText();
}

std::string CurrentFolder() {
  // The error_code overload does not throw for a file system error; it gives an empty path, and
  // the folder dialog then gets no starting folder.
  std::error_code error;
  return std::filesystem::current_path(error).string();
}

constexpr const char* kAssemblies = "Assemblies (*.exe;*.dll)|*.exe;*.dll|All files (*.*)|*.*";
constexpr const char* kXsl = "XSL files (*,xsl;*.xslt)|*.xsl;*.xslt|All files (*.*)|*.*";

} // namespace

ORVEL_DEFINE_CLASS(TFxCopPage, b) { (void)b; }

void TFxCopPage::OnShowHint(std::string& hint) {
  TKWPageModel::OnShowHint(hint);
  // The base class sets the hint first, because the replacement works on its result. Without an
  // options object the hint stays as the base left it.
  if (auto options = FxCopOptions()) hint = options->ReplaceFxCopDir(hint);
}

void TFxCopPage::BindList(const std::string& list, const std::string& property, const std::string& edit,
                          const std::string& remove) {
  AddControl(list);
  // The callbacks capture the property name by value, since they run long after the constructor's
  // arguments are gone.
  BindItems(list, [property](IKWAction& a) { return FromCommaText(GetPropAsString(Obj(a), property)); },
            [property](IKWAction& a, const std::vector<std::string>& items) {
              SetPropAsString(Obj(a), property, ToCommaText(items));
            });
  AddCommand(list + "." + remove, [this, list] {
    // This is a copy; nothing changes in the control until SetItems. The selection is read before
    // the items are replaced and cleared afterwards, as its old positions no longer fit the
    // shortened list.
    auto items = Items(list);
    DotNetPages::EraseSelected(items, Selection(list));
    SetItems(list, items);
    SetSelection(list, {});
  });
  AddCommand(list + "." + edit, [this, list] {
    const int index = ItemIndex(list);
    if (index < 0) return;
    // The value is copied because the input box edits it in place; a cancelled box leaves the list
    // untouched.
    std::string value = Items(list)[index];
    if (!InputQuery("Edit value", "New value:", value)) return;
    auto items = Items(list);
    // The old entry goes before AddItem runs, otherwise a change of case alone, such as "abc" to
    // "ABC", would be refused as a duplicate. With a, b, c, editing b to x gives a, c, x; editing
    // b to C gives a, c; emptying b simply removes it.
    items.erase(items.begin() + index);
    SetItems(list, items);
    SetSelection(list, {});
    if (!value.empty()) AddItem(list, value);
  });
}

void TFxCopPage::AddItem(const std::string& list, const std::string& text) {
  auto items = Items(list);
  if (std::any_of(items.begin(), items.end(), [&](const std::string& item) { return SameText(item, text); })) return;
  items.push_back(text);
  SetItems(list, items);
  // The new entry is the last one, so a third item gets index 2. A duplicate returns earlier and
  // leaves the current item alone.
  SetItemIndex(list, int(items.size()) - 1);
}

void TFxCopPage::AddFilesEntry(const std::string& list, const std::string& filter, const std::string& defaultExt,
                               bool multi) {
  AddCommand(list + ".Files...", [this, list, filter, defaultExt, multi] {
    std::string chosen;
    TOpenOptions options;
    if (multi) options = TOpenOptions{ofAllowMultiSelect};
    if (!TUIFunctions::ActionBrowseForFile(Action(), "", chosen, filter, "Select File", defaultExt, options)) return;
    // The dialog's answer is read as one file name per line, which serves single and multiple
    // selection alike. Blank lines are skipped, and the last file that was really new ends up as
    // the current item.
    TStringList files;
    files.SetText(chosen);
    for (int i = 0; i < files.Count(); ++i)
      if (!files[i].empty()) AddItem(list, files[i]);
  });
}

void TFxCopPage::AddFolderEntry(const std::string& list, const std::string& title, bool fromCurrentFolder) {
  AddCommand(list + ".Folder...", [this, list, title, fromCurrentFolder] {
    std::string chosen;
    // The current folder is looked up when the command runs, not when the page is built, so it
    // follows later changes of the working directory.
    if (TUIFunctions::ActionBrowseForDirectory(Action(), fromCurrentFolder ? CurrentFolder() : "", chosen, title) &&
        !chosen.empty())
      AddItem(list, chosen);
  });
}

void TFxCopPage::AddOtherEntry(const std::string& list, const std::string& caption, const std::string& prompt) {
  AddCommand(list + ".Other...", [this, list, caption, prompt] {
    // The box opens with a pattern already filled in, so confirming it unchanged adds "*.*" to the
    // list.
    std::string value = "*.*";
    if (InputQuery(caption, prompt, value) && !value.empty()) AddItem(list, value);
  });
}

// ---- Targets ----------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TFrameFxCopTargets, b) { (void)b; }

TFrameFxCopTargets::TFrameFxCopTargets() {
  FCaption = "Targets";
  AddControl("edProjectFile");
  BindProp("edProjectFile", "ProjectFile");
  AddCommand("edProjectFile.Browse", [this] {
    std::string chosen;
    // The dialog starts from the path already in the field, and the field is changed only after a
    // confirmed choice.
    if (TUIFunctions::ActionBrowseForFile(Action(), DotNetPages::ExpandedStart(Action(), Text("edProjectFile")), chosen,
                                          "FxCop Projects (*.FxCop)|*.FxCop|All files (*.*)|*.*", "Select File", "FxCop"))
      SetText("edProjectFile", chosen);
  });
  BindList("lbTargets", "Targets");
  AddFilesEntry("lbTargets", kAssemblies, "dll", true);
  AddFolderEntry("lbTargets", "Select a folder containing target assemblies", false);
  AddOtherEntry("lbTargets", "Other target", "Filename:");
}

// ---- Rules ------------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TFrameFxCopRules, b) { (void)b; }

TFrameFxCopRules::TFrameFxCopRules() {
  FCaption = "Rules";
  BindList("lbRules", "Rules");
  AddFilesEntry("lbRules", kAssemblies, "dll", true);
  AddFolderEntry("lbRules", "Select a folder containing rules assemblies", true);
  AddOtherEntry("lbRules", "Other rule", "Filename:");
  // The token is stored unexpanded, so the entry keeps following the FxCop folder if that changes;
  // OnShowHint resolves it for display only.
  AddCommand("lbRules.Default Rules Folder", [this] { AddItem("lbRules", "$(FxCopDir)\\Rules"); });
  AddControl("edtExcludeRules");
  // The edit shows one rule per line while the property holds comma text: A,B is shown as A, a
  // line break and B, and is joined to A,B again on writing.
  BindText("edtExcludeRules",
           [](IKWAction& a) {
             std::string text;
             for (const auto& rule : FromCommaText(GetPropAsString(Obj(a), "ExludeRules")))
               text += (text.empty() ? "" : "\r\n") + rule;
             return text;
           },
           [](IKWAction& a, const std::string& v) {
             TStringList lines;
             lines.SetText(v);
             SetPropAsString(Obj(a), "ExludeRules", lines.CommaText());
           });
}

// ---- Options ----------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TFrameFxCopOptions, b) { (void)b; }

TFrameFxCopOptions::TFrameFxCopOptions() {
  FCaption = "Options";
  // The first entry spells out the tuple type; the braced entries after it are converted to that
  // type, so every row needs the same three strings.
  for (auto [edit, property, filter] :
       {std::tuple{"edOutput", "OutputFilename", "Report files (*.xml)|*.xml|All files (*.*)|*.*"},
        {"edXSLT", "TransformationXSL", kXsl}, {"edtOutXSL", "OutXSL", kXsl}}) {
    AddControl(edit);
    BindProp(edit, property);
    AddBrowse(std::string(edit) + ".Browse", edit, filter);
  }
  AddControl("edPlatform");
  BindProp("edPlatform", "PlatformFolder");
  // Only an empty field browses: a typed folder is kept as it is.
  AddCommand("edPlatform.Browse", [this] {
    if (!Text("edPlatform").empty()) return;
    std::string chosen;
    if (TUIFunctions::ActionBrowseForDirectory(
            Action(), "", chosen,
            "Select the folder containing the mscorlib.dll used when compiling the target assemblies:") &&
        !chosen.empty())
      SetText("edPlatform", chosen);
  });
  // A row ties a check box to a boolean property by name. The names are plain strings, so a
  // mistyped one is not caught when compiling.
  for (auto [check, property] :
       {std::pair{"chkAXSL", "ApplyXSLToReport"}, {"chkCapture", "CaptureOutput"}, {"chkSummary", "SummaryReport"},
        {"chkUpdateProject", "UpdateProjectFile"}, {"chkVerbose", "VerboseReport"},
        {"CheckBoxIgnoreGenerated", "IgnoreGenerated"}}) {
    AddControl(check);
    BindFlag(check, property);
  }
  // The leading empty entry lets the user choose no culture. Its place matters for the indexes
  // computed below, where "de" is item 9.
  AddControl("ComboBoxCulture").Items = {
      "",   "af", "ar", "az", "be", "bg", "ca", "cs", "da", "de",  "dv", "el",  "en", "es", "et", "eu", "fa",
      "fi", "fo", "fr", "gl", "gu", "he", "hi", "hr", "hu", "hy",  "id", "is",  "it", "ja", "ka", "kk", "kn",
      "ko", "kok", "ky", "lt", "lv", "mk", "mn", "mr", "ms", "nl", "no", "pa",  "pl", "pt", "ro", "ru", "sa",
      "sk", "sl", "sq", "sr", "sv", "sw", "syr", "ta", "te", "th", "tr", "tt", "uk", "ur", "uz", "vi", "zh-CHS",
      "zh-CHT"};
  BindText("ComboBoxCulture",
           [this](IKWAction& a) {
             // The lookup is exact, including case. A stored value outside the list, such as
             // "de-DE", gives index -1 and empty text instead of a nearby culture.
             const std::string stored = GetPropAsString(Obj(a), "Culture");
             const auto& items = Items("ComboBoxCulture");
             const auto found = std::find(items.begin(), items.end(), stored);
             SetItemIndex("ComboBoxCulture", found == items.end() ? -1 : int(found - items.begin()));
             return found == items.end() ? std::string() : stored;
           },
           [](IKWAction& a, const std::string& v) { SetPropAsString(Obj(a), "Culture", v); });
}

// ---- Types and Members ------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TFrameFxCopTypesAndMembers, b) { (void)b; }

TFrameFxCopTypesAndMembers::TFrameFxCopTypesAndMembers() {
  FCaption = "Types and Members";
  BindList("lbTypes", "AnalyzeTypes");
  AddCommand("lbTypes.&Add...", [this] {
    std::string value = "*";
    if (InputQuery("Add type or member to check", "Name:", value) && !value.empty()) AddItem("lbTypes", value);
  });
}

// ---- Directories and Imports ------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TFrameFxCopAdditional, b) { (void)b; }

TFrameFxCopAdditional::TFrameFxCopAdditional() {
  FCaption = "Directories and Imports";
  BindList("lbDirectories", "Directories");
  AddCommand("lbDirectories.&Add...", [this] {
    const int index = ItemIndex("lbDirectories");
    std::string chosen;
    // An item that is current serves only as the starting folder; the chosen directory is added as
    // a new entry and does not replace it.
    if (TUIFunctions::ActionBrowseForDirectory(Action(), index < 0 ? CurrentFolder() : Items("lbDirectories")[index],
                                               chosen, "Select Directory") &&
        !chosen.empty())
      AddItem("lbDirectories", chosen);
  });
  AddControl("chkSearchGac");
  BindFlag("chkSearchGac", "SearchGac");
  // These captions differ from the defaults, and they are part of the command names: here
  // "lbImports.Edit..." and "lbImports.Delete", without the ampersand.
  BindList("lbImports", "ImportReports", "Edit...", "Delete");
  AddFilesEntry("lbImports", "FxCop Projects and Reports (*.FxCop;*.xml)|*.FxCop;*.xml|All files (*.*)|*.*", "FxCop",
                false);
  AddFolderEntry("lbImports", "Select a folder containing reports and/or project sto import:", true);
  AddOtherEntry("lbImports", "Other imports", "File/Folder:");
}

// ---- Option page ------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TFxCopOptionsFrame, b) { (void)b; }

TFxCopOptionsFrame::TFxCopOptionsFrame() {
  AddControl("edtFxCopExe");
  AddCommand("edtFxCopExe.Browse", [this] {
    const std::string& text = Text("edtFxCopExe");
    const size_t slash = text.find_last_of("/\\");
    std::string chosen;
    // An option page has no action to pass. The starting folder keeps its last separator:
    // C:\Tools\FxCopCmd.exe starts in C:\Tools\, and a bare file name gives no starting folder.
    if (TUIFunctions::ActionBrowseForFile(nullptr, slash == std::string::npos ? "" : text.substr(0, slash + 1), chosen,
                                          "FxCopCmd.Exe|FxCopCmd.exe", "Select File", {},
                                          TOpenOptions{ofPathMustExist, ofFileMustExist}))
      SetText("edtFxCopExe", chosen);
  });
}

void TFxCopOptionsFrame::ReadOptions(TKWOptionsObject* options) {
  // Options objects of another kind are ignored. Reading may trigger the registry search, so the
  // field can show a program that nobody typed in.
  if (auto* fxcop = dynamic_cast<IKWFxCopOptions*>(options)) SetText("edtFxCopExe", fxcop->GetFxCopExe());
}

void TFxCopOptionsFrame::WriteOptions(TKWOptionsObject* options) {
  // Storing an empty field makes the next GetFxCopExe search again.
  if (auto* fxcop = dynamic_cast<IKWFxCopOptions*>(options)) fxcop->SetFxCopExe(Text("edtFxCopExe"));
}

} // namespace Orvel
