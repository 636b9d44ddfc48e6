#pragma once
// The check-list dialog: named on/off options with default states; it answers only the options
// whose state differs from the default.
#include <string>

#include "Core/DesignSupport/Orvel.Core.DesignSupport.Presenter.h"
#include "Core/Utils/Orvel.Core.Rtl.Classes.h"

namespace Orvel {
class TObject;
}

namespace Orvel::KWForms {

// The defaults, lines "Name=Text|1" (ticked) or "Name=Text|0", read only. The defaults and the
// changes are distinct types so that the two lists cannot be passed the wrong way round.
struct TCheckListDefaults {
  explicit TCheckListDefaults(const TStringList& lines) : Lines(lines) {}
  const TStringList& Lines;
};

// The changes, lines "Name=value": read as Booleans on input, "Name=1" or "Name=0" on output.
struct TCheckListChanges {
  explicit TCheckListChanges(TStringList& lines) : Lines(lines) {}
  TStringList& Lines;
};

class TKWCheckListDialog : public TKWPresenter {
public:
  // Controls: "CheckList" (one item per defaults line). Commands: "Defaults", "OK", "Cancel".
  TKWCheckListDialog(const std::string& caption, int helpContext, const TCheckListDefaults& defaults,
                     const TCheckListChanges& changed);
  ~TKWCheckListDialog() override;

  // The options whose state differs from their default, "Name=1" or "Name=0", in defaults order.
  const TStringList& GetChanged();
  // The defaults with each text and state as shown now.
  const TStringList& GetList();

private:
  void LoadStrings();
  void ApplyChanged(const TStringList& changed);

  TStringList FDefaults;
  TStringList FResult;
};

// True, with the changes replaced by the dialog's, when the user confirms; false with them as
// they were otherwise. The owner only places the dialog.
bool DisplayCheckListForm(TObject* owner, const std::string& caption, int helpContext, const TCheckListDefaults& list,
                          TCheckListChanges changed);

} // namespace Orvel::KWForms
