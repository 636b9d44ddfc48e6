// The pages of Generate Random Number, Sort Text List and Get Disk Free Space.
#include "KWFilePagesFixture.h"

namespace {

// Tests the disk space, random number, sort and mutex pages, mainly for values that do not fit
// their control and for radios that switch other controls on and off. Each action is made with
// stored texts, shown by its page, changed and written back. Out-of-range input is not refused but
// replaced by a fixed or nearest value at the write. Controls that are switched off keep what they
// show, and it is still stored.
class KWFilePagesMiscTest : public KWFilePagesTest {};

TEST_F(KWFilePagesMiscTest, DiskLetterOutsideTheAlphabetShowsNoneAndIsWrittenAsC) {
  struct Case {
    const char* stored;
    int index;
    const char* written;
  };
  // The index is the distance from A, so D is 3 and Z is 25. A digit or a small letter matches no
  // entry and shows -1, and no selection is written as C. Just opening and writing the page
  // therefore turns a stored d into C.
  for (const auto& c : {Case{"D", 3, "D"}, Case{"Z", 25, "Z"}, Case{"1", -1, "C"}, Case{"d", -1, "C"}}) {
    auto disk = Make("action.disk.getfreespace", {{"Drive", c.stored}});
    auto page = Open(disk);
    ASSERT_TRUE(page);
    EXPECT_EQ(Model(page).ItemIndex("cboDrive"), c.index) << c.stored;
    Page(page).WriteActionData(disk);
    EXPECT_EQ(GetPropAsString(*disk, "Drive"), c.written) << c.stored;
  }
}

TEST_F(KWFilePagesMiscTest, DiskDriveVariableListOffersEveryVariableAndFollowsItsRadio) {
  NS->AddVariable("SYSDRIVE", "Test", btString, "", "E", false, false, false, "", "");
  auto disk = Make("action.disk.getfreespace", {{"DriveFromVariable", "False"}, {"DriveVariable", "DOSCMD"}});
  auto page = Open(disk);
  auto& m = Model(page);
  EXPECT_EQ(Page(page).PageName(), "Get Drive Free Space");
  EXPECT_TRUE(m.Checked("rbDriveLetter"));
  EXPECT_TRUE(m.Enabled("cboDrive"));
  EXPECT_FALSE(m.Enabled("cboDriveVariable"));
  const auto& all = m.Items("cboDriveVariable");
  EXPECT_NE(std::find(all.begin(), all.end(), "DOSCMD"), all.end()) << "system variables are offered here";
  // Looks the entry up through its index, so the check does not depend on where DOSCMD stands in
  // the list.
  EXPECT_EQ(all[size_t(m.ItemIndex("cboDriveVariable"))], "DOSCMD");
  // The radio moves the enabled state from the letter list to the variable list. The variable was
  // selected while its list was disabled and must still be the one written.
  m.Click("rbDriveFromVariable", true);
  EXPECT_FALSE(m.Checked("rbDriveLetter"));
  EXPECT_FALSE(m.Enabled("cboDrive"));
  EXPECT_TRUE(m.Enabled("cboDriveVariable"));
  Page(page).WriteActionData(disk);
  EXPECT_EQ(GetPropAsString(*disk, "DriveFromVariable"), "True");
  EXPECT_EQ(GetPropAsString(*disk, "DriveVariable"), "DOSCMD");
}

TEST_F(KWFilePagesMiscTest, RandomRangesStayWithinTheirSpinBoxes) {
  auto random = Make("action.randomnumber.generate", {{"RandInt", "False"}, {"LowerRange", "3"}, {"Range", "9"}});
  auto page = Open(random);
  ASSERT_TRUE(page);
  auto& m = Model(page);
  EXPECT_TRUE(m.Checked("rbReal"));
  EXPECT_FALSE(m.Checked("rbInteger"));
  EXPECT_EQ(m.Text("spnLower"), "3");
  // One above the limit is stored as 2147483646, a negative number as 0 and text that is no number
  // also as 0, while 42 passes unchanged. The same page is written each time, so each row also
  // replaces the result of the one before.
  for (const auto& [typed, stored] : {std::pair{"2147483647", "2147483646"}, {"-1", "0"}, {"x", "0"}, {"42", "42"}}) {
    m.Edit("spnUpper", typed);
    Page(page).WriteActionData(random);
    EXPECT_EQ(GetPropAsString(*random, "Range"), stored) << typed;
  }
  m.Click("rbInteger", true);
  Page(page).WriteActionData(random);
  EXPECT_EQ(GetPropAsString(*random, "RandInt"), "True");
}

TEST_F(KWFilePagesMiscTest, SortDirectionIsOffForRandomOrderAndTheTypeIsTheEntry) {
  auto sort = Make("action.textlist.sort", {{"SortType", "stRandom"}, {"Ascending", "False"}});
  auto page = Open(sort);
  ASSERT_TRUE(page);
  auto& m = Model(page);
  EXPECT_EQ(Page(page).PageName(), "Sort options");
  // The stored type is found by its place in the list: stRandom is entry 3, and entry 2, selected
  // below, is written as stASCIICaseSensitive.
  EXPECT_EQ(m.ItemIndex("cboSortType"), 3);
  EXPECT_TRUE(m.Checked("rbDescending"));
  // A random order has no direction, so both radios are off, yet rbDescending stays checked. That
  // is how Ascending is still False after another type has been chosen.
  EXPECT_FALSE(m.Enabled("rbAscending"));
  EXPECT_FALSE(m.Enabled("rbDescending"));
  EXPECT_TRUE(m.Checked("rbTextList"));
  m.Select("cboSortType", {2});
  EXPECT_TRUE(m.Enabled("rbAscending"));
  Page(page).WriteActionData(sort);
  EXPECT_EQ(GetPropAsString(*sort, "SortType"), "stASCIICaseSensitive");
  EXPECT_EQ(GetPropAsString(*sort, "Ascending"), "False");
}

} // namespace

namespace {

TEST_F(KWFilePagesMiscTest, MutexControlsFollowTheModeRadio) {
  // Both the file name and the mutex name are stored, so the mode alone decides which controls are
  // enabled.
  auto mutex = Make("action.mutex", {{"Mode", "mmFileLock"}, {"FileName", "/tmp/x.lock"}, {"MutexName", "build"}});
  auto page = Open(mutex);
  ASSERT_TRUE(page);
  auto& m = Model(page);
  EXPECT_EQ(Page(page).PageName(), "Lock/Mutex");
  EXPECT_TRUE(m.Checked("rbFileLock"));
  EXPECT_TRUE(m.Enabled("edtFileName"));
  EXPECT_FALSE(m.Enabled("edtMutexName"));
  // Choosing the mutex switches off the lock file's controls but does not empty them, so the file
  // name is still there for the write and for the dialog below.
  m.Click("rbMutex", true);
  EXPECT_FALSE(m.Checked("rbFileLock"));
  EXPECT_FALSE(m.Enabled("chkDeleteOnUnlock"));
  EXPECT_TRUE(m.Enabled("chkCreateNewMutex"));
  Page(page).WriteActionData(mutex);
  EXPECT_EQ(GetPropAsString(*mutex, "Mode"), "mmGlobalMutex");
  EXPECT_EQ(GetPropAsString(*mutex, "FileName"), "/tmp/x.lock") << "a disabled box still writes its text";
  KWTest::TScriptedUIRunner runner;
  // The empty list of files stands for a dialog that was cancelled. The button still counts as
  // executed, and the edit box must keep its text.
  runner.FileDialog(TFileDialogRequest::dkOpenFile, {}, [](const TFileDialogRequest& r) {
    EXPECT_EQ(r.Title, "Select Lock File");
    EXPECT_EQ(r.Filter, "All Files (*.*)|*.*");
  });
  EXPECT_TRUE(m.Execute("btnFileName"));
  EXPECT_EQ(m.Text("edtFileName"), "/tmp/x.lock") << "a cancelled dialog changes nothing";
}

} // namespace
