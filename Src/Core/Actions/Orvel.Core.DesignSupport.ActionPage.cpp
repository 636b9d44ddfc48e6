/*
 * Gives action pages a browse command that links a file dialog to one of the page's edits, and
 * hands lists of pages to the action service.
 */
#include "Core/Actions/Orvel.Core.DesignSupport.ActionPage.h"

#include "Core/DesignSupport/Orvel.Core.DesignUtils.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TKWActionPage, b) { (void)b; }
TKWActionPage::~TKWActionPage() = default;

void TKWActionPage::AddFileBrowse(const std::string& command, const std::string& edit, std::string title,
                                  std::string filter, bool withEdit) {
  std::function<bool()> enabled;
  // Without withEdit the function stays empty and is passed to AddCommand that way. Both lambdas
  // capture the page itself, so neither may be called after the page is destroyed.
  if (withEdit) enabled = [this, edit] { return Enabled(edit); };
  AddCommand(
      command,
      [this, edit, title = std::move(title), filter = std::move(filter)] {
        std::string chosen;
        if (TUIFunctions::ActionBrowseForFile(Action(), Text(edit), chosen, filter, title, "")) SetText(edit, chosen);
      },
      enabled);
}

void RegisterActionPageRows(const std::vector<TKWActionPageRow>& rows) {
  for (const auto& row : rows) ActionService()->RegisterActionPages(row.Action(), row.Pages);
}

} // namespace Orvel
