#include "KWFileDirFrames.h"

namespace Orvel {

namespace {
constexpr const char* kAllFiles = "All Files (*.*)|*.*";
} // namespace

ORVEL_DEFINE_CLASS(TDeleteFilesFrame, b) { (void)b; }
TDeleteFilesFrame::TDeleteFilesFrame() {
  BindProp("edtFileSpec", "FileSpec");
  AddBrowse("btnFileSpec", "edtFileSpec", "Select File", kAllFiles);
  BindFlag("chkDeleteReadOnly", "DeleteReadOnly");
  BindFlag("chkDeleteHidden", "DeleteHidden");
  BindFlag("chkFailIfNoFile", "FailIfNoFile");
}
TDeleteFilesFrame::~TDeleteFilesFrame() = default;

ORVEL_DEFINE_CLASS(TCleanDirectoryFrame, b) { (void)b; }
TCleanDirectoryFrame::TCleanDirectoryFrame() {
  BindProp("edtDirectory", "Directory");
  AddBrowse("btnDirectory", "edtDirectory", "Select Directory");
  BindFlag("chkFailIfNoDirectory", "FailIfNoDirectory");
}
TCleanDirectoryFrame::~TCleanDirectoryFrame() = default;

ORVEL_DEFINE_CLASS(TMoveDirectoryFrame, b) { (void)b; }
TMoveDirectoryFrame::TMoveDirectoryFrame() {
  FCaption = "Move Directory";
  BindProp("edtSource", "Directory");
  AddBrowse("btnSource", "edtSource", "Select Directory");
  BindProp("edtDestination", "DestinationDirectory");
  AddBrowse("btnDestination", "edtDestination", "Select Directory");
}
TMoveDirectoryFrame::~TMoveDirectoryFrame() = default;

ORVEL_DEFINE_CLASS(TRenameDirFrame, b) { (void)b; }
TRenameDirFrame::TRenameDirFrame() {
  FCaption = "Rename File or Directory";
  BindRadioPair("rbRenameDir", "rbRenameFile", "RenameDir");
  BindProp("edtSourceDirectory", "SourceDirectory");
  AddBrowse("btnSourceDirectory", "edtSourceDirectory", "Select the folder to rename");
  BindProp("edtSourceFile", "SourceFile");
  // A file dialog without a filter (an empty filter would make the base helper browse folders).
  AddCommand("btnSourceFile", [this] {
    std::string chosen;
    if (TUIFunctions::ActionBrowseForFile(Action(), Text("edtSourceFile"), chosen, "", "Select File", ""))
      SetText("edtSourceFile", chosen);
  });
  BindProp("edtNewName", "NewDirName");
  BindFlag("chkOverwrite", "OverWriteExisting");
  AddRule([this] { SetEnabled("chkOverwrite", Checked("rbRenameFile")); });
}
TRenameDirFrame::~TRenameDirFrame() = default;

} // namespace Orvel
