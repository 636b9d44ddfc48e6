/*
 * Builds the headless models of the NAnt action page and of the nant.exe option page. The
 * constructors register controls by name and bind them to action properties, and values travel
 * between control and action through those bindings. The grid page keeps its rows as "name=value"
 * strings in the control's items; adding or deleting copies that list, changes it, puts it back
 * and then sets row, column and focus. BindNameValueGrid must run before the grid helpers, because
 * they find the control through the name it stores in FGrid.
 */
#include "Packages/KWDotNetFrameWork/KWNAntFrames.h"

#include <algorithm>
#include <type_traits>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"
#include "Packages/KWDotNetFrameWork/KWDotNetSDKToolFrames.h"
#include "Packages/KWDotNetFrameWork/KWDotNetUtils.h"
#include "Packages/KWDotNetFrameWork/KWNAnt.h"
#include "Packages/KWDotNetFrameWork/KWNAntOptions.h"

namespace Orvel {

namespace {

// The reference cast throws std::bad_cast for an action of another class, so bindings that use it
// work with TNAntAction only.
TNAntAction& NAntOf(IKWAction& a) { return dynamic_cast<TNAntAction&>(a); }

// Looks the list up by property name at run time, so the grid is not tied to one action class. An
// unknown property and one that is not a string list both end in the exception.
TStringList& Lines(IKWAction& a, const std::string& property) {
  const TPropInfo* prop = FindPropInfo(dynamic_cast<TObject&>(a), property);
  TStringList* list = prop && prop->GetStrings ? prop->GetStrings(dynamic_cast<TObject&>(a)) : nullptr;
  if (!list) throw Exception("No string list property " + property);
  return *list;
}

} // namespace

// ---- Name/value grid --------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWNameValueGridPage, b) { (void)b; }
TKWNameValueGridPage::~TKWNameValueGridPage() = default;

void TKWNameValueGridPage::BindNameValueGrid(const std::string& control, const std::string& property) {
  FGrid = control;
  AddControl(control);
  BindItems(
      control,
      [property](IKWAction& a) {
        // The lines "a=1" and "b=2" show as the three rows "a=1", "b=2" and "=". Writing drops the
        // "=" row again, so reading and writing without an edit leaves the list as it was.
        std::vector<std::string> rows = Lines(a, property).ToVector();
        rows.push_back("=");
        return rows;
      },
      [property](IKWAction& a, const std::vector<std::string>& rows) {
        // The list is rebuilt in row order. Rows with only one half filled, such as "a=" or "=5",
        // are kept.
        TStringList& lines = Lines(a, property);
        lines.Clear();
        for (const auto& row : rows)
          if (!row.empty() && row != "=") lines.Add(row);
      });
  // The condition holds for an empty grid or a last row that has a name, so unnamed rows do not
  // pile up at the end. Testing for empty first keeps GridName from being called with row -1.
  AddCommand("&Add", [this] { AddGridRow(); }, [this] {
    const auto& rows = Items(FGrid);
    return rows.empty() || !GridName(int(rows.size()) - 1).empty();
  });
  AddCommand("&Delete", [this] { DeleteGridRow(); }, [this] {
    const int row = ItemIndex(FGrid);
    return (row == 0 && !GridName(0).empty()) || (!Items(FGrid).empty() && row >= 0);
  });
}

// Gives the text before the first "=": "a=b=c" gives "a", "=5" gives an empty name, and a row
// without "=" is returned whole. A row outside the items makes at() throw.
std::string TKWNameValueGridPage::GridName(int row) const {
  const std::string& line = Items(FGrid).at(row);
  return line.substr(0, line.find('='));
}

void TKWNameValueGridPage::AddGridRow() {
  auto rows = Items(FGrid);
  rows.push_back("=");
  SetItems(FGrid, rows);
  SetItemIndex(FGrid, int(rows.size()) - 1);
  FGridColumn = 0;
  SetFocus(FGrid);
}

void TKWNameValueGridPage::DeleteGridRow() {
  auto rows = Items(FGrid);
  const int row = ItemIndex(FGrid);
  if (rows.empty() || row < 0) return;
  // One data row always stays: the only one is cleared instead.
  if (row == 0 && rows.size() < 2) rows[0] = "=";
  else rows.erase(rows.begin() + row);
  // The selection stays at the same index, which now holds the following row, or moves up when the
  // last row went: deleting row 2 of three gives min(2, 1) = 1.
  const int current = std::min(row, int(rows.size()) - 1);
  SetItems(FGrid, rows);
  SetItemIndex(FGrid, current);
  // GridName reads the control's items, so this has to come after SetItems.
  FGridColumn = current == 0 && !GridName(0).empty() ? 1 : 0;
  SetFocus(FGrid);
}

// ---- NAnt -------------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TNAntFrame, b) { (void)b; }

TNAntFrame::TNAntFrame() {
  FCaption = "NAnt";
  AddControl("txtBuildFile");
  BindProp("txtBuildFile", "BuildFile");
  AddFileDialogCommand(*this, "txtBuildFile", TFileDialogRequest::dkOpenFile,
                       "Build Files (*.build)|*.build|XML Files (*.xml)|*.xml|Text Files (*.txt)|*.txt|All files|*.*");
  AddControl("txtTargets");
  BindProp("txtTargets", "Targets");
  BindNameValueGrid("veProps", "Properties");
  // Combos whose item index is the ordinal of an enumeration field.
  auto ordinalCombo = [this](const std::string& combo, std::vector<std::string> items, auto field) {
    // Taken before the items are moved away below. The eight indent captions give last = 7.
    const int last = int(items.size()) - 1;
    AddControl(combo).Items = std::move(items);
    BindText(
        combo,
        [this, combo, field, last](IKWAction& a) {
          // The ordinal serves directly as the item index, and the clamp keeps an out-of-range
          // field value from indexing past the items.
          SetItemIndex(combo, std::clamp(static_cast<int>(NAntOf(a).*field), 0, last));
          return Items(combo)[ItemIndex(combo)];
        },
        [this, combo, field, last](IKWAction& a, const std::string&) {
          using TEnum = std::remove_reference_t<decltype(NAntOf(a).*field)>;
          // A negative index, as with no selection, is stored as ordinal 0.
          NAntOf(a).*field = static_cast<TEnum>(std::clamp(ItemIndex(combo), 0, last));
        });
  };
  // The captions must stay in the order of the enumerators. For the indent, i2 has ordinal 3 and
  // item 3 is "2", because "<default>" takes place 0.
  ordinalCombo("cbLogLevel", {"Quiet", "Normal", "Verbose", "Debug"}, &TNAntAction::FLogLevel);
  ordinalCombo("cbIndent", {"<default>", "0", "1", "2", "3", "4", "5", "6"}, &TNAntAction::FIndentLevel);
  for (auto [check, property] : {std::pair{"chkNoLogo", "NoLogo"}, {"chkLogFile", "OutputToLog"}}) {
    AddControl(check);
    BindFlag(check, property);
  }
  AddControl("txtLogFile");
  BindProp("txtLogFile", "LogFile");
  AddFileDialogCommand(*this, "txtLogFile", TFileDialogRequest::dkSaveFile, "");
  AddControl("txtFramework");
  BindProp("txtFramework", "Framework");
}

// ---- Option page ------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TNAntOptionsFrame, b) { (void)b; }

TNAntOptionsFrame::TNAntOptionsFrame() {
  AddControl("btnedtNAntLocation");
  AddCommand("btnedtNAntLocation.Browse", [this] {
    TFileDialogRequest request;
    request.Filter = "NAnt (nant.exe)|nant.exe";
    request.Options = TOpenOptions{ofPathMustExist, ofFileMustExist};
    // The dialog starts in the folder of the present location, if there is one. A cancelled dialog
    // leaves the text alone.
    if (!Text("btnedtNAntLocation").empty()) request.InitialDir = KWDotNetUtils::FolderOf(Text("btnedtNAntLocation"));
    if (ShowFileDialog(request) && !request.Files.empty()) SetText("btnedtNAntLocation", request.Files.front());
  });
}

// The cast gives null for a null pointer or an options object of another kind, and the page then
// keeps its text.
void TNAntOptionsFrame::ReadOptions(TKWOptionsObject* options) {
  if (auto* nant = dynamic_cast<IKWNAntOptions*>(options)) SetText("btnedtNAntLocation", nant->GetNAntLocation());
}

void TNAntOptionsFrame::WriteOptions(TKWOptionsObject* options) {
  if (auto* nant = dynamic_cast<IKWNAntOptions*>(options)) nant->SetNAntLocation(Text("btnedtNAntLocation"));
}

} // namespace Orvel
