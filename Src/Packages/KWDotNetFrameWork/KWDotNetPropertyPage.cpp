#include "Packages/KWDotNetFrameWork/KWDotNetPropertyPage.h"

#include <algorithm>

#include "Core/ProjectObjects/Orvel.Core.PropertySets.Design.h"
#include "Core/ProjectObjects/Orvel.Core.PropertySets.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"

namespace Orvel {

const char* const kAssemblyInfoFilter =
    "AssemblyInfo Files (AssemblyInfo.*)|AssemblyInfo.*|C# Files (*.cs)|*.cs|VB.Net Files (*.vb)|*.vb|J# Files "
    "(*.jsl)|*.jsl|C++ Files (*.cpp)|*.cpp|Delphi .Net Files (*.pas)|*.pas|All Files (*.*)|*.*";

namespace {

TObject& Obj(IKWAction& a) { return dynamic_cast<TObject&>(a); }

// The string list a published property of the action holds.
TStringList& Strings(IKWAction& a, const std::string& property) {
  const TPropInfo* prop = FindPropInfo(Obj(a), property);
  TStringList* list = prop && prop->GetStrings ? prop->GetStrings(Obj(a)) : nullptr;
  if (!list) throw Exception("No string list property " + property);
  return *list;
}

} // namespace

ORVEL_DEFINE_CLASS(TKWDotNetPropertyPage, b) { (void)b; }
TKWDotNetPropertyPage::~TKWDotNetPropertyPage() = default;

void TKWDotNetPropertyPage::BindLines(const std::string& control, const std::string& property, bool dropEmpty) {
  BindText(control,
           [property](IKWAction& a) {
             const TStringList& lines = Strings(a, property);
             std::string text;
             for (int i = 0; i < lines.Count(); ++i) text += (i ? "\r\n" : "") + lines[i];
             return text;
           },
           [property, dropEmpty](IKWAction& a, const std::string& v) {
             TStringList& lines = Strings(a, property);
             lines.SetText(v);
             for (int i = lines.Count() - 1; dropEmpty && i >= 0; --i)
               if (lines[i].empty()) lines.Delete(i);
           });
}

void TKWDotNetPropertyPage::AddBrowse(const std::string& command, const std::string& edit, const std::string& filter,
                                      const std::string& title, bool withAction) {
  AddCommand(command, [this, edit, filter, title, withAction] {
    auto action = withAction ? Action() : nullptr;
    std::string start = Text(edit), chosen;
    // The dialog starts at the file the edit names once expanded; a text that does not expand
    // starts nowhere.
    if (action) {
      try {
        start = action->ExpandExpression(start, true);
      } catch (const std::exception&) {
        start.clear();
      }
    }
    if (TUIFunctions::ActionBrowseForFile(action, start, chosen, filter, title, {})) SetText(edit, chosen);
  });
}

void TKWDotNetPropertyPage::BindDotNetPropertySets(const std::string& control, const std::string& property) {
  AddControl(control);
  BindText(control,
           [this, control, property](IKWAction& a) {
             std::vector<std::string> names;
             if (auto design = PropertySetDesignService())
               if (auto sets = design->GetPropertySetList(GetDotNetPropertySetStrs()))
                 for (int i = 0; i < sets->Count(); ++i) names.push_back(sets->PropertySets(i)->Get_Name());
             const std::string stored = GetPropAsString(Obj(a), property);
             SetItems(control, names);
             int index = -1;
             for (int i = 0; i < int(names.size()); ++i)
               if (names[i] == stored) index = i;
             SetItemIndex(control, index);
             return index < 0 ? std::string() : stored;
           },
           [this, control, property](IKWAction& a, const std::string&) {
             const int index = ItemIndex(control);
             SetPropAsString(Obj(a), property, index < 0 ? std::string() : Items(control)[index]);
           });
}

void TKWDotNetPropertyPage::BindValueList(const std::string& control, const std::string& property) {
  FValueList = control;
  AddControl(control);
  BindItems(control,
            [property](IKWAction& a) {
              const TStringList& lines = Strings(a, property);
              std::vector<std::string> rows;
              for (int i = 0; i < lines.Count(); ++i) rows.push_back(lines[i]);
              if (rows.empty()) rows.push_back("=");
              return rows;
            },
            [property](IKWAction& a, const std::vector<std::string>& rows) {
              TStringList& lines = Strings(a, property);
              lines.Clear();
              for (const auto& row : rows)
                if (!Trim(row.substr(0, row.find('='))).empty()) lines.Add(row);
            });
  AddCommand("&Add", [this] { AddRow(); }, [this] {
    const auto& rows = Items(FValueList);
    return !rows.empty() && !RowName(int(rows.size()) - 1).empty();
  });
  AddCommand("&Delete", [this] { DeleteRow(); }, [this] { return CanDelete(); });
}

std::string TKWDotNetPropertyPage::RowName(int row) const {
  const std::string& line = Items(FValueList).at(row);
  return line.substr(0, line.find('='));
}

void TKWDotNetPropertyPage::AddRow() {
  auto rows = Items(FValueList);
  rows.push_back("=");
  SetItems(FValueList, rows);
  SetItemIndex(FValueList, int(rows.size()) - 1);
  FColumn = 0;
}

bool TKWDotNetPropertyPage::CanDelete() const {
  const int row = ItemIndex(FValueList);
  if (row < 0 || Items(FValueList).empty()) return false;
  return row > 0 || !RowName(0).empty();
}

void TKWDotNetPropertyPage::DeleteRow() {
  auto rows = Items(FValueList);
  const int row = ItemIndex(FValueList);
  if (rows.empty() || row < 0) return;
  // The editor always keeps one data row: the last one is cleared rather than deleted.
  if (rows.size() > 1) rows.erase(rows.begin() + row);
  else rows.assign(1, "=");
  const int current = std::min(row, int(rows.size()) - 1);
  SetItems(FValueList, rows);
  SetItemIndex(FValueList, current);
  FColumn = current == 0 && !RowName(0).empty() ? 1 : 0;
}

} // namespace Orvel
