/*
 * Builds the property pages for the AssemblyInfo actions by declaring named controls and binding
 * them to action properties. The constructors do all the wiring; later behaviour runs through the
 * registered commands and rules. Control and property names are plain strings, so a renamed
 * property must be changed here too.
 */
#include "Packages/KWDotNetFrameWork/KWAssemblyInfoFrames.h"

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/DesignSupport/Orvel.Core.DesignSupport.ZoomEdit.h"

namespace Orvel {

namespace {

// Keeps the trailing separator: "C:\src\a.cs" gives "C:\src\". A bare file name gives an empty
// string.
std::string FolderOf(const std::string& path) {
  const size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

} // namespace

// ---- AssemblyInfo Updater: Options ------------------------------------------------------------

ORVEL_DEFINE_CLASS(TAssemblyInfoUpdaterFrame, b) { (void)b; }

TAssemblyInfoUpdaterFrame::TAssemblyInfoUpdaterFrame() {
  FCaption = "Options";
  AddControl("memFiles");
  BindLines("memFiles", "Selection", true);
  AddCommand("btnAddFile", [this] {
    TStringList lines;
    lines.SetText(Text("memFiles"));
    // Browsing starts in the folder of the last file listed, or with no folder when the list is
    // empty.
    const std::string start = lines.Count() ? FolderOf(lines[lines.Count() - 1]) : std::string();
    std::string chosen;
    if (!TUIFunctions::ActionBrowseForFile(Action(), start, chosen, kAssemblyInfoFilter, "Select File", {})) return;
    const std::string& text = Text("memFiles");
    // The line break goes only between entries, so the first file does not leave a blank line
    // above it.
    SetText("memFiles", text.empty() ? chosen : text + "\r\n" + chosen);
  });
  // The first pair is spelled out so that the compiler can deduce the element type; the others
  // convert to it.
  for (auto [control, property] : {std::pair{"chkBackupFiles", "BackupFiles"}, {"chkRecurse", "Recurse"},
                                   {"chkUpdateOnly", "UpdateOnly"}, {"chkAssemblyVersion", "UpdateAssemblyVersion"},
                                   {"chkAssemblyFileVersion", "UpdateAssemblyFileVersion"},
                                   {"chkFullyQualify", "FullyQualifyPropSet"}}) {
    AddControl(control);
    BindFlag(control, property);
  }
  BindDotNetPropertySets("cmbVersionPropertySet", "PropertySetForVersion");
  // The property set only matters while at least one of the two versions is being updated.
  AddRule([this] {
    SetEnabled("cmbVersionPropertySet", Checked("chkAssemblyVersion") || Checked("chkAssemblyFileVersion"));
  });
}

// ---- AssemblyInfo Updater: Attributes ---------------------------------------------------------

ORVEL_DEFINE_CLASS(TAssemblyInfoUpdaterEntriesFrame, b) { (void)b; }

TAssemblyInfoUpdaterEntriesFrame::TAssemblyInfoUpdaterEntriesFrame() {
  FCaption = "Attributes";
  BindValueList("AttributeList", "Attributes");
  // The second function enables the command only while a row is selected. EditValue relies on
  // that, as it indexes the rows without testing for -1.
  AddCommand("EditValue", [this] { EditValue(); }, [this] { return ItemIndex("AttributeList") >= 0; });
}

void TAssemblyInfoUpdaterEntriesFrame::EditValue() {
  auto rows = Items("AttributeList");
  const int row = ItemIndex("AttributeList");
  // Splits at the first equals sign, so a value may contain more of them: "Title=a=b" edits "a=b".
  const size_t eq = rows[row].find('=');
  std::string value = eq == std::string::npos ? std::string() : rows[row].substr(eq + 1);
  // Null when the action does not offer string expansion.
  auto expander = std::dynamic_pointer_cast<IStringExpand>(Action());
  if (!EditTextField(dynamic_cast<TObject*>(Action().get()), value, true, false, expander, 0)) return;
  // A row without an equals sign is kept whole as the name, so "Title" becomes "Title=" and the
  // new value.
  rows[row] = rows[row].substr(0, eq) + "=" + value;
  SetItems("AttributeList", rows);
  // Selects the edited row again after the items were replaced.
  SetItemIndex("AttributeList", row);
}

// ---- PropertySet load from AssemblyInfo -------------------------------------------------------

ORVEL_DEFINE_CLASS(TAssemblyInfoToPropSetFrame, b) { (void)b; }

TAssemblyInfoToPropSetFrame::TAssemblyInfoToPropSetFrame() {
  FCaption = "PropertySet from AssemblyInfo";
  BindDotNetPropertySets("cbPropertySet", "PropertySetName");
  AddControl("txtAssemblyInfoFile");
  BindProp("txtAssemblyInfoFile", "AssemblyInfoPath");
  AddBrowse("btnAssemblyInfoFile", "txtAssemblyInfoFile", kAssemblyInfoFilter);
  for (auto [control, property] :
       {std::pair{"chkFailIncompleteVersion", "FailIncompleteVersion"}, {"chkFailNoProperties", "FailNoProperties"}}) {
    AddControl(control);
    BindFlag(control, property);
  }
}

} // namespace Orvel
