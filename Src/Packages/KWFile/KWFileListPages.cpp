/*
 * Builds a list page in order: the setup record's heading and masks first, then which entries are
 * allowed, and last the binding of the action's string list.
 */
#include "KWFileListPages.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TKWFileListPage, b) { (void)b; }

TKWFileListPage::TKWFileListPage(const TKWFileListSetup& setup, TLines lines) : FName(setup.Name), FCaption(setup.Caption) {
  SetupDialog(setup.Heading, setup.OtherMask, setup.FolderMask);
  AllowFiles = setup.Files;
  AllowOther = setup.Other;
  AllowFolders = setup.Folders;
  SetFileMultiSel(true);
  if (setup.Filter) SetFileSpec(setup.Filter);
  BindLines("lbFiles", std::move(lines));
}

TKWFileListPage::~TKWFileListPage() = default;

} // namespace Orvel
