#pragma once
// What the action pages of the packages share on top of the page model: a caption as the page's
// name, a file browse button, and the page lists a package registers for its actions.
#include <string>
#include <vector>

#include "Core/Actions/Orvel.Core.Actions.Service.h"
#include "Core/DesignSupport/Orvel.Core.DesignSupport.PageModel.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel {

class TKWActionPage : public TObject, public TKWPageModel {
  ORVEL_CLASS(TKWActionPage, TObject)
public:
  ~TKWActionPage() override;
  std::string PageName() override { return FCaption; }

protected:
  // A button that browses for a file, from the edit's text and the action's folder, into the
  // edit; with `withEdit` it is enabled only while the edit is.
  void AddFileBrowse(const std::string& command, const std::string& edit, std::string title, std::string filter,
                     bool withEdit = false);
  std::string FCaption;
};

// The class of T, as a page list names actions and pages.
template <class T>
const TClassInfo* ClassInfoOf() {
  return &T::StaticClassInfo();
}

// One action's pages, in the order the editor shows them.
struct TKWActionPageRow {
  const TClassInfo* (*Action)();
  std::vector<TPropertyPageClass> Pages;
};
void RegisterActionPageRows(const std::vector<TKWActionPageRow>& rows);

} // namespace Orvel
