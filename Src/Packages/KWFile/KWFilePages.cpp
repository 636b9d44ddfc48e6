#include "KWFilePages.h"

#include <algorithm>

#include "Core/Contracts/Orvel.Core.FileSets.Interfaces.h"
#include "Core/FileSets/Orvel.Core.FileSets.List.h"
#include "Core/Actions/Orvel.Core.Actions.Service.h"
#include "Core/DesignSupport/Orvel.Core.DesignUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TKWFilePage, b) { (void)b; }
TKWFilePage::~TKWFilePage() = default;

void TKWFilePage::AddBrowse(const std::string& command, const std::string& edit, const std::string& title,
                            const std::string& filter, TOpenOptions options, const std::string& defaultExt) {
  AddCommand(command, [this, edit, title, filter, options, defaultExt] {
    std::string chosen;
    const bool ok = filter.empty()
                        ? TUIFunctions::ActionBrowseForDirectory(Action(), Text(edit), chosen, title)
                        : TUIFunctions::ActionBrowseForFile(Action(), Text(edit), chosen, filter, title, defaultExt, options);
    if (ok) SetText(edit, chosen);
  });
}

void TKWFilePage::BindVariableList(const std::string& control, const std::string& property, bool updatableOnly) {
  AddControl(control);
  BindText(control,
           [this, control, property, updatableOnly](IKWAction& a) {
             std::vector<std::string> entries = {""};
             TStringList names;
             a.GetVariablesList(names, updatableOnly, {}, false, {});
             for (int i = 0; i < names.Count(); ++i) entries.push_back(names[i]);
             const std::string stored = GetPropAsString(dynamic_cast<TObject&>(a), property);
             SetItems(control, entries);
             int index = 0;
             for (int i = 1; i < int(entries.size()); ++i)
               if (SameText(entries[i], stored)) index = i;
             SetItemIndex(control, index);
             return entries[index];
           },
           [this, control, property](IKWAction& a, const std::string&) {
             const int index = ItemIndex(control);
             SetPropAsString(dynamic_cast<TObject&>(a), property, index < 0 ? std::string() : Items(control)[index]);
           });
}

void TKWFilePage::BindSpin(const std::string& control, const std::string& property, int min, int max) {
  BindText(control, [property](IKWAction& a) { return GetPropAsString(dynamic_cast<TObject&>(a), property); },
           [property, min, max](IKWAction& a, const std::string& v) {
             long long value = 0;
             if (TryStrToInt64(Trim(v), value))
               SetPropAsString(dynamic_cast<TObject&>(a), property,
                               std::to_string(std::clamp<long long>(value, min, max)));
           });
}

void TKWFilePage::AddRadioGroup(const std::vector<std::string>& radios) {
  for (const auto& radio : radios) {
    if (!HasControl(radio)) AddControl(radio);
    OnChange(radio, [this, radio, radios] {
      if (!Checked(radio)) return;
      for (const auto& other : radios)
        if (other != radio) SetChecked(other, false);
    });
  }
}

void TKWFilePage::BindRadioPair(const std::string& whenTrue, const std::string& whenFalse, const std::string& property) {
  AddRadioGroup({whenTrue, whenFalse});
  BindFlag(whenTrue, property);
  BindChecked(whenFalse, [property](IKWAction& a) { return GetPropAsString(dynamic_cast<TObject&>(a), property) != "True"; },
              [](IKWAction&, bool) {});
}

void TKWFilePage::BindEnumRadios(const std::vector<std::pair<std::string, std::string>>& radioValues,
                                 const std::string& property) {
  std::vector<std::string> radios;
  for (const auto& [radio, value] : radioValues) radios.push_back(radio);
  AddRadioGroup(radios);
  for (const auto& [radio, value] : radioValues)
    BindChecked(radio, [property, value](IKWAction& a) { return GetPropAsString(dynamic_cast<TObject&>(a), property) == value; },
                [property, value](IKWAction& a, bool checked) {
                  if (checked) SetPropAsString(dynamic_cast<TObject&>(a), property, value);
                });
}

void TKWFilePage::BindFileSetList(const std::string& control, const std::string& property, bool emptyFirst) {
  AddControl(control);
  BindText(control,
           [this, control, property, emptyFirst](IKWAction& a) {
             std::vector<std::string> names;
             if (emptyFirst) names.push_back("");
             if (auto design = TCoreFileSets::DesignService())
               if (auto sets = design->GetFileSets())
                 for (int i = 0; i < sets->GetCount(); ++i) names.push_back(sets->GetFileSet(i)->Get_Name());
             const std::string stored = GetPropAsString(dynamic_cast<TObject&>(a), property);
             SetItems(control, names);
             int index = -1;
             for (int i = 0; i < int(names.size()); ++i)
               if (!names[i].empty() && names[i] == stored) index = i;
             SetItemIndex(control, index);
             return stored;
           },
           [this, control, property](IKWAction& a, const std::string&) {
             const int index = ItemIndex(control);
             SetPropAsString(dynamic_cast<TObject&>(a), property, index < 0 ? std::string() : Items(control)[index]);
           });
}

namespace KWFilePages {

void RegisterRows(const std::vector<TPageRow>& rows) {
  for (const auto& row : rows) {
    // A built page of an incomplete row is still made known by its class name.
    std::vector<TPropertyPageClass> pages;
    for (const auto& page : row.Pages)
      if (page.Class) pages.push_back(page.Class());
    if (pages.size() == row.Pages.size()) ActionService()->RegisterActionPages(row.ActionClass(), pages);
  }
}

} // namespace KWFilePages

} // namespace Orvel
