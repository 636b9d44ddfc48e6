/*
 * Builds the settings pages for checksum, compare and image actions almost wholly by declaration:
 * each constructor ties named controls to named properties of the edited action and then has
 * nothing left to do. Plain fields are bound by a control name and a property name given as
 * strings, so a misspelt name is not caught by the compiler. Where one control needs two
 * properties, or two radios share one, the constructor passes its own read and write lambdas
 * instead. Rules registered with AddRule derive which fields are enabled from the radios. Pages
 * with common fields get them from a base constructor or from the two Bind methods of the shared
 * image page.
 */
#include "KWChecksumImageFrames.h"

#include "Core/Utils/Orvel.Core.Utils.Rtti.h"
#include "KWFilePageLists.h"
#include "KWImageAction.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TFileChecksumFrame, b) { (void)b; }
// Runs before the constructor of either derived page, so the CRC and MD5 pages start with these
// bindings and add only the comparison with a typed value. Both derived pages use the same control
// names for that value but bind them to different properties.
TFileChecksumFrame::TFileChecksumFrame() {
  BindProp("edtFileName", "FileName");
  AddBrowse("btnFileName", "edtFileName", "Select File", "All Files|*.*");
  BindVariableList("cboVariable", "KWVariable");
  BindFlag("chkFailIfDiffToFile", "FailIfDiffToFile");
  BindProp("edtCompareToFile", "CompareToFile");
  AddBrowse("btnCompareToFile", "edtCompareToFile", "Select File", "All Files|*.*");
}
TFileChecksumFrame::~TFileChecksumFrame() = default;

ORVEL_DEFINE_CLASS(TFileCRCFrame, b) { (void)b; }
TFileCRCFrame::TFileCRCFrame() {
  BindFlag("chkFailIfDiffToValue", "FailIfDiffToCRC");
  BindProp("edtCompareToValue", "CompareToCRC");
  BindRadioPair("rbDecimal", "rbHexidecimal", "UseDecimal");
  // Sets hexadecimal as the page's starting choice; the line above only ties the two radios to
  // UseDecimal.
  SetChecked("rbHexidecimal", true);
}
TFileCRCFrame::~TFileCRCFrame() = default;

ORVEL_DEFINE_CLASS(TFileMD5Frame, b) { (void)b; }
TFileMD5Frame::TFileMD5Frame() {
  BindFlag("chkFailIfDiffToValue", "FailIfDiffToMD5");
  BindProp("edtCompareToValue", "CompareToMD5");
}
TFileMD5Frame::~TFileMD5Frame() = default;

namespace {

// The behaviour radios and the (Fail, Inverted) pair each stands for.
struct TCompareRadio {
  const char* Name;
  bool Fail;
  // False goes with files expected to differ, true with files expected to match: rbFailIfSame and
  // rbChildrenIfDifferent both carry false, and differ only in Fail.
  bool Inverted;
};
// The four rows cover each combination of the two flags exactly once, so any stored pair checks
// one radio and no more. Dropping or repeating a row would break that.
const TCompareRadio kCompareRadios[] = {{"rbFailIfSame", true, false},
                                        {"rbFailIfDifferent", true, true},
                                        {"rbChildrenIfDifferent", false, false},
                                        {"rbChildrenIfSame", false, true}};

// Only the exact text "True" counts as true; an empty or differently cased value reads as false.
// The cast is to a reference, so an action that is not a TObject raises std::bad_cast rather than
// giving null.
bool BoolProp(IKWAction& a, const char* name) { return GetPropAsString(dynamic_cast<TObject&>(a), name) == "True"; }

} // namespace

ORVEL_DEFINE_CLASS(TFileCompareFrame, b) { (void)b; }
TFileCompareFrame::TFileCompareFrame() {
  FCaption = "File Compare";
  BindProp("edtFileA", "FileA");
  AddBrowse("btnFileA", "edtFileA", "Select File", "All Files (*.*)|*.*");
  BindProp("edtFileB", "FileB");
  AddBrowse("btnFileB", "edtFileB", "Select File", "All Files (*.*)|*.*");
  BindFlag("chkCompareDate", "CompareDate");
  BindFlag("chkCompareSize", "CompareSize");
  BindFlag("chkCompareMD5", "CompareMD5");
  std::vector<std::string> radios;
  // The group takes its names from the same table as the bindings below, so a new row joins both
  // at once.
  for (const auto& r : kCompareRadios) radios.push_back(r.Name);
  AddRadioGroup(radios);
  // Each lambda keeps a copy of its own row. With Fail "True" and Inverted "False", only the
  // rbFailIfSame row matches on both flags and reads as checked.
  for (const auto& r : kCompareRadios)
    BindChecked(r.Name, [r](IKWAction& a) { return BoolProp(a, "Fail") == r.Fail && BoolProp(a, "Inverted") == r.Inverted; },
                [r](IKWAction& a, bool checked) {
                  // A radio that is not chosen must write nothing. If it stored its own pair, the
                  // result would depend on which of the four was written last.
                  if (!checked) return;
                  SetPropAsString(dynamic_cast<TObject&>(a), "Fail", r.Fail ? "True" : "False");
                  SetPropAsString(dynamic_cast<TObject&>(a), "Inverted", r.Inverted ? "True" : "False");
                });
}
TFileCompareFrame::~TFileCompareFrame() = default;

ORVEL_DEFINE_CLASS(TImageFilesPage, b) { (void)b; }
TImageFilesPage::~TImageFilesPage() = default;

// Called from the constructors of derived pages, since this class has none of its own. A page may
// use this method, BindOutputLocation or both, so the control names in the two must stay distinct.
void TImageFilesPage::BindImageSource(const std::string& filter) {
  AddRadioGroup({"rbSingle", "rbFileSet"});
  BindChecked("rbSingle", [](IKWAction& a) { return GetPropAsString(dynamic_cast<TObject&>(a), "InputImage") == "SingleImage"; },
              [](IKWAction& a, bool v) { SetPropAsString(dynamic_cast<TObject&>(a), "InputImage", v ? "SingleImage" : "UseFileSet"); });
  // Has no work when written, because the setter of rbSingle stores a value for both of its
  // states: checked gives SingleImage, unchecked gives UseFileSet. A second writer here could
  // overwrite that result.
  BindChecked("rbFileSet", [](IKWAction& a) { return GetPropAsString(dynamic_cast<TObject&>(a), "InputImage") == "UseFileSet"; },
              [](IKWAction&, bool) {});
  BindProp("edtInputFile", "InputFilename");
  AddBrowse("btnInputFile", "edtInputFile", "Select File", filter);
  BindFileSetList("cboFileSet", "InputFileset", false);
  // Only the field of the chosen radio can be edited. The rule changes the enabled state alone, so
  // switching back and forth does not erase what was entered.
  AddRule([this] {
    SetEnabled("edtInputFile", Checked("rbSingle"));
    SetEnabled("cboFileSet", Checked("rbFileSet"));
  });
}

void TImageFilesPage::BindOutputLocation(const std::string& newFilenameCaption, const std::string& filter) {
  // Each pair names a radio and the OutputLocation value it stands for, as text.
  BindEnumRadios({{"rbEditInput", "EditInputImages"}, {"rbNewDir", "ToNewDir"}, {"rbNewFilename", "ToNewFilename"}},
                 "OutputLocation");
  // The caption comes from the caller because the conditions differ: the image page can change the
  // format and warns about the extension, while the JPEG page does not.
  SetText("rbNewFilename", newFilenameCaption);
  BindProp("edtOutputDir", "OutputDir");
  AddBrowse("btnOutputDir", "edtOutputDir", "Select Directory");
  BindFlag("chkPreserveDirs", "OutputPreserveDirs");
  BindFlag("chkFailIfExists", "FailIfFileExistsInDir");
  BindProp("edtOutputFilename", "OutputFilename");
  AddBrowse("btnOutputFilename", "edtOutputFilename", "Select File", filter);
  AddRule([this] {
    // With rbEditInput checked both tests are false, so all four fields are disabled: editing in
    // place needs neither a directory nor a name.
    const bool newDir = Checked("rbNewDir");
    for (const char* c : {"edtOutputDir", "chkPreserveDirs", "chkFailIfExists"}) SetEnabled(c, newDir);
    SetEnabled("edtOutputFilename", Checked("rbNewFilename"));
  });
}

ORVEL_DEFINE_CLASS(TImagesFilesFrame, b) { (void)b; }
TImagesFilesFrame::TImagesFilesFrame() {
  FCaption = "Source Images";
  // The filter alternates a caption with its masks, separated by bars, and semicolons join several
  // masks of one entry. An entry must be added as a whole pair or the later ones shift.
  BindImageSource("All Formats|*.gif;*.jpg;*.bmp;*.png|PNG Images (*.png)|*.png|Bitmap Images (*.bmp)|*.bmp|"
                  "Jpeg Images (*.jpg)|*.jpg|GIF Images (*.gif)|*.gif|All Files (*.*)|*.*");
  BindFlag("chkDetailedOutput", "DetailedOutput");
}
TImagesFilesFrame::~TImagesFilesFrame() = default;

ORVEL_DEFINE_CLASS(TImagesOutputFrame, b) { (void)b; }
TImagesOutputFrame::TImagesOutputFrame() {
  FCaption = "Output";
  BindOutputLocation("Output to new filename (only if single input file selected, extension may be changed automatically "
                     "if using a different output format)",
                     "All Files|*.*");
  BindEnumRadios({{"rbSameFormat", "ofNoChange"}, {"rbGIF", "ofGIF"}, {"rbJPG", "ofJPG"}, {"rbBMP", "ofBMP"},
                  {"rbPNG", "ofPNG"}, {"rbPDF", "ofPDF"}, {"rbTIF", "ofTIF"}},
                 "OutputFormat");
}
TImagesOutputFrame::~TImagesOutputFrame() = default;

ORVEL_DEFINE_CLASS(TImagesRotateFrame, b) { (void)b; }
TImagesRotateFrame::TImagesRotateFrame() {
  FCaption = "Rotate, Flip, Mirror";
  BindEnumRadios({{"rbNoRotate", "NoRotate"}, {"rbRotate90", "Rotate90"}, {"rbRotate180", "Rotate180"},
                  {"rbRotate270", "Rotate270"}, {"rbCustomRotate", "FreeRotate"}, {"rbAutoRotate", "AutoRotate"}},
                 "RotateImage");
  BindSpin("spnCustomRotate", "CustomRotate", -360, 360);
  // Mirror and flip are stored apart from RotateImage, so either can be combined with any
  // rotation.
  BindRadioPair("rbMirror", "rbNoMirror", "MirrorImage");
  BindRadioPair("rbFlip", "rbNoFlip", "FlipImage");
}
TImagesRotateFrame::~TImagesRotateFrame() = default;

namespace {

struct TPreset {
  // Serves both as the menu text and as the name of the command, so captions must be unique. The
  // size inside it is only text and has to be kept in step with Width and Height.
  const char* Caption;
  int Width;
  int Height;
};
const TPreset kPresets[] = {{"Thumbnail (100 x 75)", 100, 75},
                            {"For email or web (640 x 480)", 640, 480},
                            {"For email or web (800 x 600)", 800, 600},
                            {"Wallpaper (1024 x 768)", 1024, 768},
                            {"Wallpaper (1280 x 1024)", 1280, 1024},
                            {"Widescreen Wallpaper (1280 x 800)", 1280, 800},
                            {"Widescreen Wallpaper (1440 x 900)", 1440, 900},
                            {"Widescreen Wallpaper (1920 x 1200)", 1920, 1200}};

} // namespace

ORVEL_DEFINE_CLASS(TImagesResizeFrame, b) { (void)b; }
TImagesResizeFrame::TImagesResizeFrame() {
  FCaption = "Resize";
  BindEnumRadios({{"rbNoResize", "NoResize"}, {"rbPixel", "PixelResize"}, {"rbPercent", "PercentageResize"}}, "ResizeImage");
  BindSpin("spnWidth", "ResizePixelWidth", -1, 100000);
  BindSpin("spnHeight", "ResizePixelHeight", -1, 100000);
  BindSpin("spnPercent", "ResizePercent", 0, 10000);
  BindFlag("chkAspectRatio", "MaintainAspectRatio");
  // The selection is tied to FResizeAlgorithm by its place in this list, not by its wording. Texts
  // can be reworded, but the order has to follow the enumeration.
  AddControl("cboAlgorithm").Items = {"None (fastest - poorest quality)",
                                      "Triangle",
                                      "Hermite",
                                      "Bell",
                                      "BSpline",
                                      "Lanczos3",
                                      "Mitchell",
                                      "Nearest",
                                      "Linear",
                                      "FastLinear (very fast)",
                                      "Bilinear (recommended - very good quality)",
                                      "Bicubic (recommended - very good quality)",
                                      "ProjectBW (for Black on White)",
                                      "ProjectWB (for White on Black)"};
  BindText("cboAlgorithm", KWFilePageLists::ReadIndex(*this, "cboAlgorithm", &TKWImagesAction::FResizeAlgorithm),
           KWFilePageLists::WriteIndex(*this, "cboAlgorithm", &TKWImagesAction::FResizeAlgorithm));
  AddControl("cboResizeWhen").Items = {"always", "image is too big", "image is too small"};
  BindText("cboResizeWhen", KWFilePageLists::ReadIndex(*this, "cboResizeWhen", &TKWImagesAction::FResizeWhen),
           KWFilePageLists::WriteIndex(*this, "cboResizeWhen", &TKWImagesAction::FResizeWhen));
  // "Use Preset" opens the menu below it; each entry sets the pixel size.
  auto& menu = AddControl("mnuPresets");
  for (const auto& p : kPresets) menu.Items.push_back(p.Caption);
  menu.Visible = false;
  AddCommand("btnPreset", [this] { SetVisible("mnuPresets", true); });
  // Each command holds its own copy of the preset. Choosing "Thumbnail (100 x 75)" hides the menu,
  // puts 100 and 75 into the two spin boxes and selects rbPixel.
  for (const auto& p : kPresets)
    AddCommand(p.Caption, [this, p] {
      SetVisible("mnuPresets", false);
      SetText("spnWidth", std::to_string(p.Width));
      SetText("spnHeight", std::to_string(p.Height));
      // Filling in the sizes does not choose the resize mode; without this click the page could
      // stay on NoResize or PercentageResize.
      Click("rbPixel", true);
    });
  AddRule([this] {
    SetEnabled("spnWidth", Checked("rbPixel"));
    SetEnabled("spnHeight", Checked("rbPixel"));
    SetEnabled("spnPercent", Checked("rbPercent"));
  });
}
TImagesResizeFrame::~TImagesResizeFrame() = default;

ORVEL_DEFINE_CLASS(TJPEGLosslessTransformFilesFrame, b) { (void)b; }
TJPEGLosslessTransformFilesFrame::TJPEGLosslessTransformFilesFrame() {
  FCaption = "Files";
  BindImageSource("Jpeg Images (*.jpg)|*.jpg");
  BindOutputLocation("Output to new filename (only if single input file selected)", "JPEG Files|*.jpg");
}
TJPEGLosslessTransformFilesFrame::~TJPEGLosslessTransformFilesFrame() = default;

ORVEL_DEFINE_CLASS(TJPEGLosslessTransformFrame, b) { (void)b; }
TJPEGLosslessTransformFrame::TJPEGLosslessTransformFrame() {
  FCaption = "Lossless Transform";
  // One property holds the whole choice, so unlike on the rotate page a flip and a rotation
  // exclude each other here. Transpose mirrors about the diagonal from top left to bottom right,
  // transverse about the other diagonal.
  BindEnumRadios({{"rbExifAuto", "jptExifAuto"}, {"rbMirror", "jptHorizFlip"}, {"rbFlip", "jptVertFlip"},
                  {"rbTranspose", "jptTranspose"}, {"rbTransverse", "jptTransverse"}, {"rbRotate90", "jptRotate90"},
                  {"rbRotate180", "jptRotate180"}, {"rbRotate270", "jptRotate270"}},
                 "Transform");
}
TJPEGLosslessTransformFrame::~TJPEGLosslessTransformFrame() = default;

} // namespace Orvel
