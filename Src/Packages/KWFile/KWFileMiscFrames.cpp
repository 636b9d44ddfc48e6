/*
 * Sets up four property pages by binding named controls to an action's properties, or to its
 * fields after a cast. Where one choice makes other controls pointless, a rule enables just those
 * that apply. The sort and drive combos work by item index: reading selects the entry and returns
 * empty text, and writing ignores the text it is given and asks for the index.
 */
#include "KWFileMiscFrames.h"

#include "KWDiskInfoAction.h"
#include "KWMutexAction.h"
#include "KWSortAction.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TRandomFrame, b) { (void)b; }
TRandomFrame::TRandomFrame() {
  BindRadioPair("rbInteger", "rbReal", "RandInt");
  BindSpin("spnLower", "LowerRange", 0, 2147483646);
  BindSpin("spnUpper", "Range", 0, 2147483646);
  BindVariableList("cboVariable", "Variable");
}
TRandomFrame::~TRandomFrame() = default;

ORVEL_DEFINE_CLASS(TSortFrame, b) { (void)b; }
TSortFrame::TSortFrame() {
  FCaption = "Sort options";
  BindRadioPair("rbFile", "rbTextList", "UseFile");
  BindProp("edtFile", "FileName");
  AddBrowse("btnFile", "edtFile", "Select File", "Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
  BindProp("memText", "SourceText");
  BindFlag("chkExpandVars", "ExpandVars");
  // The order must follow TKWSortType, since the index is cast to and from it; a name inserted in
  // the middle would change what the later entries store.
  AddControl("cboSortType").Items = {"Natural sort", "ASCII sort", "ASCII case sensitive sort", "Random"};
  BindText("cboSortType",
           [this](IKWAction& a) {
             SetItemIndex("cboSortType", int(dynamic_cast<TKWSortAction&>(a).FSortType));
             return std::string();
           },
           [this](IKWAction& a, const std::string&) {
             const int index = ItemIndex("cboSortType");
             // With nothing selected the index is negative and the stored sort type stays.
             if (index >= 0) dynamic_cast<TKWSortAction&>(a).FSortType = TKWSortType(index);
           });
  BindRadioPair("rbAscending", "rbDescending", "Ascending");
  BindVariableList("cboOutVariable", "OutVariable");
  // A random order has no direction, so both direction buttons go grey while that entry is
  // selected.
  AddRule([this] {
    const bool random = ItemIndex("cboSortType") == int(stRandom);
    SetEnabled("rbAscending", !random);
    SetEnabled("rbDescending", !random);
  });
}
TSortFrame::~TSortFrame() = default;

ORVEL_DEFINE_CLASS(TDiskFreeSpaceFrame, b) { (void)b; }
TDiskFreeSpaceFrame::TDiskFreeSpaceFrame() {
  FCaption = "Get Drive Free Space";
  BindRadioPair("rbDriveFromVariable", "rbDriveLetter", "DriveFromVariable");
  auto& letters = AddControl("cboDrive").Items;
  // An entry's index is its letter's distance from 'A': "D" sits at 3, and writing turns 3 back
  // into 'A' + 3.
  for (char c = 'A'; c <= 'Z'; ++c) letters.push_back(std::string(1, c));
  // A stored letter outside A to Z shows none; writing without a letter stores "C".
  BindText("cboDrive",
           [this](IKWAction& a) {
             const char drive = dynamic_cast<TCustomDiskInfoAction&>(a).FDrive;
             SetItemIndex("cboDrive", drive >= 'A' && drive <= 'Z' ? drive - 'A' : -1);
             return std::string();
           },
           [this](IKWAction& a, const std::string&) {
             const int index = ItemIndex("cboDrive");
             dynamic_cast<TCustomDiskInfoAction&>(a).FDrive = index < 0 ? 'C' : char('A' + index);
           });
  BindVariableList("cboVariable", "KWVariable");
  BindVariableList("cboDriveVariable", "DriveVariable", false);
  AddRule([this] {
    const bool fromVariable = Checked("rbDriveFromVariable");
    SetEnabled("cboDrive", !fromVariable);
    SetEnabled("cboDriveVariable", fromVariable);
  });
}
TDiskFreeSpaceFrame::~TDiskFreeSpaceFrame() = default;

ORVEL_DEFINE_CLASS(TMutexActionFrame, b) { (void)b; }
TMutexActionFrame::TMutexActionFrame() {
  FCaption = "Lock/Mutex";
  AddRadioGroup({"rbFileLock", "rbMutex"});
  // This button's write stores the mode for the whole pair, ticked or not.
  BindChecked("rbFileLock", [](IKWAction& a) { return dynamic_cast<TKWMutexAction&>(a).FMode == mmFileLock; },
              [](IKWAction& a, bool v) { dynamic_cast<TKWMutexAction&>(a).FMode = v ? mmFileLock : mmGlobalMutex; });
  // Any mode but mmFileLock ticks this button. Its write does nothing because rbFileLock's write
  // has already settled the mode; storing here too would make the result depend on the order of
  // the bindings.
  BindChecked("rbMutex", [](IKWAction& a) { return dynamic_cast<TKWMutexAction&>(a).FMode != mmFileLock; },
              [](IKWAction&, bool) {});
  // Gives the group a ticked button before an action is read.
  SetChecked("rbMutex", true);
  BindProp("edtFileName", "FileName");
  AddBrowse("btnFileName", "edtFileName", "Select Lock File", "All Files (*.*)|*.*");
  BindFlag("chkCreateNewFile", "CreateNewFile");
  BindFlag("chkDeleteOnUnlock", "DeleteOnUnlock");
  BindProp("edtMutexName", "MutexName");
  BindFlag("chkCreateNewMutex", "CreateNewMutex");
  AddRule([this] {
    const bool file = Checked("rbFileLock");
    for (const char* c : {"edtFileName", "chkCreateNewFile", "chkDeleteOnUnlock"}) SetEnabled(c, file);
    for (const char* c : {"edtMutexName", "chkCreateNewMutex"}) SetEnabled(c, !file);
  });
}
TMutexActionFrame::~TMutexActionFrame() = default;

} // namespace Orvel
