// The pages of the checksum, file compare, image and JPEG lossless transform actions.
#include "KWFilePagesFixture.h"

namespace {

// Covers the compare, checksum, image and JPEG pages, some of which belong to one action and are
// opened by their index in its page list. Most tests follow the same path of stored text, page,
// click or edit, write and stored text again. The tables run one set of checks over two actions
// where their pages use the same control names but different properties, filters or page indexes.
// Spin box values are held to their limits by the time they are written, and choices that are
// switched off are still stored.
class KWFilePagesImageTest : public KWFilePagesTest {};

TEST_F(KWFilePagesImageTest, CompareRadiosStandForTheFailAndInvertedPair) {
  struct Case {
    const char* radio;
    const char* fail;
    const char* inverted;
  };
  // Fail chooses between failing and running the children, but the sense of Inverted depends on
  // it. With Fail set, Inverted False means the files are the same; without Fail, the same False
  // means they differ. Neither flag can be read alone.
  const Case cases[] = {{"rbFailIfSame", "True", "False"},
                        {"rbFailIfDifferent", "True", "True"},
                        {"rbChildrenIfDifferent", "False", "False"},
                        {"rbChildrenIfSame", "False", "True"}};
  for (const auto& shown : cases) {
    auto compare = Make("action.file.compare", {{"Fail", shown.fail}, {"Inverted", shown.inverted}});
    auto page = Open(compare);
    ASSERT_TRUE(page);
    EXPECT_EQ(Page(page).PageName(), "File Compare");
    // This compares addresses, not text. It works because both pointers come from the same table,
    // so they are equal exactly when c and shown are the same row.
    for (const auto& c : cases) EXPECT_EQ(Model(page).Checked(c.radio), c.radio == shown.radio) << shown.radio;
    // Goes through all 16 pairs of stored and clicked radio, including a click on the one already
    // chosen. The page and the action are reused, so each choice starts from the one before.
    for (const auto& chosen : cases) {
      Model(page).Click(chosen.radio, true);
      Page(page).WriteActionData(compare);
      EXPECT_EQ(GetPropAsString(*compare, "Fail"), chosen.fail) << chosen.radio;
      EXPECT_EQ(GetPropAsString(*compare, "Inverted"), chosen.inverted) << chosen.radio;
      Page(page).ReadActionData(compare);
      EXPECT_TRUE(Model(page).Checked(chosen.radio)) << "survives writing and reading again";
    }
  }
}

TEST_F(KWFilePagesImageTest, ChecksumPagesBindTheirOwnComparisonValue) {
  struct Case {
    const char* stored;
    const char* failProp;
    const char* valueProp;
  };
  // Both pages use the same control names, and only the property names behind the value and its
  // tick differ. A page bound to the other action's properties would fail here.
  for (const Case& c : {Case{"action.file.crc", "FailIfDiffToCRC", "CompareToCRC"},
                        Case{"action.file.hash.md5", "FailIfDiffToMD5", "CompareToMD5"}}) {
    auto sum = Make(c.stored, {{"FileName", "/tmp/a"}, {c.failProp, "True"}, {c.valueProp, "ABC"}});
    auto page = Open(sum);
    ASSERT_TRUE(page);
    auto& m = Model(page);
    EXPECT_EQ(Page(page).PageName(), "Details");
    EXPECT_TRUE(m.Checked("chkFailIfDiffToValue"));
    EXPECT_EQ(m.Text("edtCompareToValue"), "ABC");
    // The tick is cleared before the new text is typed, so DEF has to be stored although the
    // comparison with it is off.
    m.Click("chkFailIfDiffToValue", false);
    m.Edit("edtCompareToValue", "DEF");
    m.Click("chkFailIfDiffToFile", true);
    m.Edit("edtCompareToFile", "/tmp/b");
    Page(page).WriteActionData(sum);
    EXPECT_EQ(GetPropAsString(*sum, c.failProp), "False");
    EXPECT_EQ(GetPropAsString(*sum, c.valueProp), "DEF");
    EXPECT_EQ(GetPropAsString(*sum, "FailIfDiffToFile"), "True");
    EXPECT_EQ(GetPropAsString(*sum, "CompareToFile"), "/tmp/b");
  }
  auto crc = Make("action.file.crc", {{"UseDecimal", "False"}});
  auto page = Open(crc);
  EXPECT_TRUE(Model(page).Checked("rbHexidecimal"));
  Model(page).Click("rbDecimal", true);
  Page(page).WriteActionData(crc);
  EXPECT_EQ(GetPropAsString(*crc, "UseDecimal"), "True");
}

TEST_F(KWFilePagesImageTest, ImagePagesAreRegisteredInOrder) {
  auto images = Make("action.image.manipulate", {});
  ASSERT_TRUE(images);
  const char* const captions[] = {"Source Images", "Output", "Rotate, Flip, Mirror", "Resize"};
  // The index is the page's place in the action's list, so a change in the order of registration
  // fails on the caption. Open returns null for an index past the end, which the assertion
  // catches.
  for (size_t i = 0; i < 4; ++i) {
    auto page = Open(images, i);
    ASSERT_TRUE(page);
    EXPECT_EQ(Page(page).PageName(), captions[i]);
  }
  auto jpeg = Make("action.jpeg.lossless.tranform", {});
  // The page is a temporary here. It lives until the whole comparison is done, so its name can be
  // read without keeping a pointer.
  EXPECT_EQ(Page(Open(jpeg, 0)).PageName(), "Files");
  EXPECT_EQ(Page(Open(jpeg, 1)).PageName(), "Lossless Transform");
}

TEST_F(KWFilePagesImageTest, PresetSelectsPixelSizeAndItsBoxes) {
  // Starts in percentage mode so that the preset has a mode to change. Index 3 is the Resize page.
  auto images = Make("action.image.manipulate", {{"ResizeImage", "PercentageResize"}, {"ResizePercent", "50"}});
  auto page = Open(images, 3);
  ASSERT_TRUE(page);
  auto& m = Model(page);
  EXPECT_TRUE(m.Enabled("spnPercent"));
  EXPECT_FALSE(m.Enabled("spnWidth"));
  // The button only opens the menu. An entry is then executed by its caption, as if it were a
  // control name, and closes the menu again.
  m.Execute("btnPreset");
  EXPECT_TRUE(m.Visible("mnuPresets"));
  EXPECT_EQ(m.Items("mnuPresets").size(), 8u);
  m.Execute("Widescreen Wallpaper (1440 x 900)");
  EXPECT_FALSE(m.Visible("mnuPresets"));
  EXPECT_EQ(m.Text("spnWidth"), "1440");
  EXPECT_EQ(m.Text("spnHeight"), "900");
  EXPECT_TRUE(m.Checked("rbPixel"));
  EXPECT_FALSE(m.Checked("rbPercent"));
  EXPECT_TRUE(m.Enabled("spnWidth"));
  EXPECT_TRUE(m.Enabled("spnHeight"));
  EXPECT_FALSE(m.Enabled("spnPercent"));
  // Select takes positions in the list, and the stored value follows from the position: 13 must
  // give rfProjectWB and 2 must give ResizeWhenTooSmall. Inserting or moving an entry would shift
  // these.
  m.Select("cboAlgorithm", {13});
  m.Select("cboResizeWhen", {2});
  // The box is disabled by now, as the preset chose pixels, but its value is still written. 20000
  // is above the limit and is stored as 10000.
  m.Edit("spnPercent", "20000");
  Page(page).WriteActionData(images);
  EXPECT_EQ(GetPropAsString(*images, "ResizeImage"), "PixelResize");
  EXPECT_EQ(GetPropAsString(*images, "ResizePixelWidth"), "1440");
  EXPECT_EQ(GetPropAsString(*images, "ResizePixelHeight"), "900");
  EXPECT_EQ(GetPropAsString(*images, "ResizePercent"), "10000");
  EXPECT_EQ(GetPropAsString(*images, "ResizeAlgorithm"), "rfProjectWB");
  EXPECT_EQ(GetPropAsString(*images, "ResizeWhen"), "ResizeWhenTooSmall");
}

// Both the image and the JPEG action keep their output choices the same way.
TEST_F(KWFilePagesImageTest, OutputLocationEnablesItsBoxesAndWritesDisabledTicks) {
  struct Case {
    const char* stored;
    size_t page;
  };
  // The output choices are on the second page of the image action and on the first page of the
  // JPEG action.
  for (const Case& c : {Case{"action.image.manipulate", 1}, Case{"action.jpeg.lossless.tranform", 0}}) {
    auto action = Make(c.stored, {{"OutputLocation", "ToNewDir"}, {"FailIfFileExistsInDir", "False"}});
    auto page = Open(action, c.page);
    ASSERT_TRUE(page);
    auto& m = Model(page);
    for (const char* box : {"edtOutputDir", "chkPreserveDirs", "chkFailIfExists"}) EXPECT_TRUE(m.Enabled(box)) << c.stored << box;
    EXPECT_FALSE(m.Enabled("edtOutputFilename"));
    // The box is ticked while it is enabled and then disabled by the next click. The stored value
    // was False, so a True after the write can only come from the disabled box.
    m.Click("chkFailIfExists", true);
    m.Click("rbNewFilename", true);
    EXPECT_FALSE(m.Enabled("chkFailIfExists"));
    EXPECT_TRUE(m.Enabled("edtOutputFilename"));
    // Editing the input in place needs no file name, so that box goes off as well. The click after
    // it returns to rbNewFilename, the choice the write must store.
    m.Click("rbEditInput", true);
    EXPECT_FALSE(m.Enabled("edtOutputFilename"));
    m.Click("rbNewFilename", true);
    Page(page).WriteActionData(action);
    EXPECT_EQ(GetPropAsString(*action, "OutputLocation"), "ToNewFilename") << c.stored;
    EXPECT_EQ(GetPropAsString(*action, "FailIfFileExistsInDir"), "True") << "a disabled box still writes";
  }
}

TEST_F(KWFilePagesImageTest, SourceWritesTheFileSetUnlessTheSingleFileIsChosen) {
  struct Case {
    const char* stored;
    const char* filter;
  };
  for (const Case& c : {Case{"action.image.manipulate", "All Formats|*.gif;*.jpg;*.bmp;*.png|PNG Images (*.png)|*.png|Bitmap Images "
                                              "(*.bmp)|*.bmp|Jpeg Images (*.jpg)|*.jpg|GIF Images (*.gif)|*.gif|All Files (*.*)|*.*"},
                        Case{"action.jpeg.lossless.tranform", "Jpeg Images (*.jpg)|*.jpg"}}) {
    auto action = Make(c.stored, {{"InputImage", "SingleImage"}, {"InputFilename", "/tmp/a.jpg"}});
    auto page = Open(action, 0);
    ASSERT_TRUE(page);
    auto& m = Model(page);
    EXPECT_TRUE(m.Checked("rbSingle"));
    EXPECT_TRUE(m.Enabled("edtInputFile"));
    EXPECT_FALSE(m.Enabled("cboFileSet"));
    {
      // The block limits the runner to this one click, and each turn of the loop gets a new one.
      // The lambda may hold c by reference because the dialog is answered inside Execute.
      KWTest::TScriptedUIRunner ui;
      ui.FileDialog(Orvel::TFileDialogRequest::dkOpenFile, {"/tmp/b.jpg"},
                    [&c](const Orvel::TFileDialogRequest& r) { EXPECT_EQ(r.Filter, c.filter); });
      m.Execute("btnInputFile");
    }
    // The single file radio is cleared without a click on another one. The write looks at this
    // radio and falls back to UseFileSet, yet still stores the picked file name.
    m.Click("rbSingle", false);
    Page(page).WriteActionData(action);
    EXPECT_EQ(GetPropAsString(*action, "InputImage"), "UseFileSet") << c.stored;
    EXPECT_EQ(GetPropAsString(*action, "InputFilename"), "/tmp/b.jpg");
  }
}

TEST_F(KWFilePagesImageTest, RotationAndTransformRadiosSelectTheStoredValue) {
  // The radios use other words than the stored values: a vertical flip is shown as rbFlip and a
  // horizontal one as rbMirror.
  auto jpeg = Make("action.jpeg.lossless.tranform", {{"Transform", "jptVertFlip"}});
  auto page = Open(jpeg, 1);
  ASSERT_TRUE(page);
  EXPECT_TRUE(Model(page).Checked("rbFlip"));
  EXPECT_FALSE(Model(page).Checked("rbMirror"));
  Model(page).Click("rbMirror", true);
  Page(page).WriteActionData(jpeg);
  EXPECT_EQ(GetPropAsString(*jpeg, "Transform"), "jptHorizFlip");

  auto images = Make("action.image.manipulate", {{"RotateImage", "FreeRotate"}, {"CustomRotate", "-90"}, {"MirrorImage", "True"}});
  auto rotate = Open(images, 2);
  auto& m = Model(rotate);
  EXPECT_TRUE(m.Checked("rbCustomRotate"));
  EXPECT_EQ(m.Text("spnCustomRotate"), "-90");
  EXPECT_TRUE(m.Checked("rbMirror"));
  EXPECT_TRUE(m.Checked("rbNoFlip"));
  // -400 is below the lowest angle and is stored as -360. It is written even though automatic
  // rotation is chosen afterwards.
  m.Edit("spnCustomRotate", "-400");
  // Rotation, flip and mirror are separate groups, so this click changes neither the rotation nor
  // the mirror choice.
  m.Click("rbFlip", true);
  m.Click("rbAutoRotate", true);
  Page(rotate).WriteActionData(images);
  EXPECT_EQ(GetPropAsString(*images, "CustomRotate"), "-360");
  EXPECT_EQ(GetPropAsString(*images, "RotateImage"), "AutoRotate");
  EXPECT_EQ(GetPropAsString(*images, "FlipImage"), "True");
}

} // namespace
