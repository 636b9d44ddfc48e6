#pragma once
// The base of the package's property pages (headless page models on the page kit), and the rows
// of page lists the package registers for its actions.
#include <string>
#include <vector>

#include "Core/DesignSupport/Orvel.Core.DesignSupport.PageModel.h"
#include "Core/DesignSupport/Orvel.Core.DesignUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel {

class TKWFilePage : public TObject, public TKWPageModel {
  ORVEL_CLASS(TKWFilePage, TObject)
public:
  ~TKWFilePage() override;
  std::string PageName() override { return FCaption; }

protected:
  // A button that browses for a file (or, with an empty filter, a folder) into an edit.
  void AddBrowse(const std::string& command, const std::string& edit, const std::string& title,
                 const std::string& filter = {}, TOpenOptions options = {}, const std::string& defaultExt = {});
  // A variable list bound to a property: an empty first entry, then the variables the action may
  // set; reading selects the stored name (the empty entry when absent), writing stores the entry.
  void BindVariableList(const std::string& control, const std::string& property, bool updatableOnly = true);
  // A spin box over an integer property: a number outside min..max is brought into it, text that
  // is no number keeps the stored value.
  void BindSpin(const std::string& control, const std::string& property, int min, int max);
  // Radio buttons of one group: clicking one clears the others.
  void AddRadioGroup(const std::vector<std::string>& radios);
  // Two radios of one group over a Boolean property: the first stands for true.
  void BindRadioPair(const std::string& whenTrue, const std::string& whenFalse, const std::string& property);
  // Radios of one group over an enumeration property, each standing for the value named beside it.
  void BindEnumRadios(const std::vector<std::pair<std::string, std::string>>& radioValues, const std::string& property);
  // The project's file sets (an empty entry first when asked): reading selects the stored name,
  // none when absent; writing stores the selected entry, empty when none.
  void BindFileSetList(const std::string& control, const std::string& property, bool emptyFirst);
  std::string FCaption = "Details";
};

namespace KWFilePages {

// One page of a row: its class name, and its class once the page is built.
struct TPageEntry {
  const char* Name;
  const TClassInfo* (*Class)();
};
struct TPageRow {
  const char* Action; // the action's class name
  const TClassInfo* (*ActionClass)();
  std::vector<TPageEntry> Pages;
};
// Registers the rows in order; a row with a page not built yet is left out (its built pages are
// still known by class name).
void RegisterRows(const std::vector<TPageRow>& rows);

} // namespace KWFilePages

} // namespace Orvel
