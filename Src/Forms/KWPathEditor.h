#pragma once
// The path dialog: a text of items joined by one separator (search paths, file lists, symbol
// lists) edited as an ordered list with Add, Replace, Delete, Move Up and Move Down.
#include <memory>
#include <string>
#include <vector>

#include "Core/Contracts/Orvel.Core.Actions.Interfaces.h"
#include "Core/DesignSupport/Orvel.Core.DesignSupport.Presenter.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel::KWForms {

// An object asked for an interface it does not offer.
ORVEL_DECLARE_EXCEPTION(EIntfCastError, Exception);

enum TKWPathEditOptions { poSelectDir = 0, poSelectFile = 1 };

// The colour of a hint that shows an expansion error ($BBGGRR).
inline constexpr uint32_t kHintErrorColor = 0x8080FF;

class TKWPathEdit : public TKWPresenter {
public:
  // Controls: "lstSPath" (the items, one selected at most), "txtEditPath" (its browse button is
  // visible while "btnBrowse" is), "grpPath" (the group caption). Commands: "Add", "Replace",
  // "Delete", "MoveUp", "MoveDown", "Browse", "OK", "Cancel".
  TKWPathEdit(const std::string& path, char separator);
  ~TKWPathEdit() override;

  char TheSeparator = ';';
  std::string FileSpec;
  TKWPathEditOptions Options = poSelectDir;
  std::shared_ptr<IStringExpand> Expander;

  void SetTitle(const std::string& title) { SetText("grpPath", title); }
  // The items joined by the separator.
  std::string GetSearchPath() const;

  // The user's gestures.
  void ClickEntry(int index);
  void ReleaseDeleteKey() { Execute("Delete"); }

private:
  void Add();
  void Replace();
  void Delete();
  void Move(int by);
  void Browse();
  void Hint(TControlHint& hint);
};

// Edits `path` in the dialog; true on OK with `path` replaced, false with it untouched. A given
// action must offer IStringExpand (its expander gives the hints); otherwise it raises before the
// dialog opens.
bool EditPath(const std::shared_ptr<IKWAction>& action, std::string& path, const std::string& caption,
              const std::string& title, const std::string& filePattern, int helpContext, char separator,
              TKWPathEditOptions options, bool hideBrowse);

} // namespace Orvel::KWForms
