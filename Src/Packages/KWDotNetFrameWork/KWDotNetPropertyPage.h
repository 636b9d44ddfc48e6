#pragma once
// The base of the package's property pages (headless page models on the page kit): bindings of
// controls to published properties by name, browse buttons, and the lists of the project's .NET
// version property sets.
#include <string>
#include <vector>

#include "Core/DesignSupport/Orvel.Core.DesignSupport.PageModel.h"
#include "Core/DesignSupport/Orvel.Core.DesignUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel {

class TKWDotNetPropertyPage : public TObject, public TKWPageModel {
  ORVEL_CLASS(TKWDotNetPropertyPage, TObject)
public:
  ~TKWDotNetPropertyPage() override;
  std::string PageName() override { return FCaption; }
  // The column the cursor of the value list is in after "&Add" or "&Delete": 0 name, 1 value.
  int CursorColumn() const { return FColumn; }

protected:
  // A memo over a string-list property, one item a line.
  void BindLines(const std::string& control, const std::string& property, bool dropEmpty);
  // A button that browses for a file into an edit; `withAction` expands the start through it.
  void AddBrowse(const std::string& command, const std::string& edit, const std::string& filter,
                 const std::string& title = "Select File", bool withAction = true);
  // A drop-down list of the project's property sets of the .NET version kinds over a property:
  // reading selects the stored name (nothing when the list lacks it), writing stores the text.
  void BindDotNetPropertySets(const std::string& control, const std::string& property);
  // A value list editor over a string list of name=value lines: its rows are the control's items
  // (one empty row when there are none), its current row the selection; "&Add" and "&Delete"
  // edit the rows. Writing stores the rows whose name is not blank.
  void BindValueList(const std::string& control, const std::string& property);
  std::string RowName(int row) const;
  std::string FCaption;

private:
  void AddRow();
  void DeleteRow();
  bool CanDelete() const;
  std::string FValueList;
  int FColumn = 0;
};

// The filter of the AssemblyInfo file dialogs.
extern const char* const kAssemblyInfoFilter;

} // namespace Orvel
