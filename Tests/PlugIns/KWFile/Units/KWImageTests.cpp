// Image Manipulation and JPEG Lossless Transform on images made at test time with convert,
// checked with identify, pdfinfo and jpegtran.
#include <cstdio>

#include "Core/BuiltinActions/Orvel.Core.Actions.FileSetDefineAction.h"
#include "Core/Actions/FileSetTestSupport.h"
#include "Core/Project/Orvel.Core.Project.h"
#include "KWFile3TestSupport.h"
#include "Support/ProjectBuild.h"

using namespace Orvel;
using namespace Orvel::Testing;
namespace fs = std::filesystem;

namespace {

// Error output is merged into the result, so when a tool fails its message turns up in the failed
// comparison. The exit status is not reported, and the result is empty if the shell cannot be
// started. Trailing line ends are cut so that callers can compare plain text.
std::string Sh(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen((command + " 2>&1").c_str(), "r")) {
    char buf[512];
    while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    ::pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}
// Single quotes keep spaces and shell characters literal; the path itself must hold no single
// quote.
std::string Q(const fs::path& p) { return "'" + p.string() + "'"; }
std::string Size(const fs::path& p) { return Sh("identify -format '%wx%h' " + Q(p)); }
// Gives a text such as srgb(0,128,0). Callers compare a prefix of it where JPEG loss may move a
// channel by a few steps.
std::string Pixel(const fs::path& p, int x, int y) {
  return Sh("convert " + Q(p) + " -format '%[pixel:p{" + std::to_string(x) + "," + std::to_string(y) + "}]' info:");
}
std::string Orientation(const fs::path& p) { return Sh("identify -format '%[EXIF:Orientation]' " + Q(p)); }
// Pixels only, whatever the file's headers.
std::string Signature(const fs::path& p) { return Sh("identify -format '%#' " + Q(p)); }

// A JPEG whose left half is red and right half blue, with an EXIF block holding `orientation`.
void MakeOrientedJpeg(const fs::path& p, int orientation) {
  const fs::path plain = p.string() + ".plain.jpg";
  // Columns 0 to 19 stay red and 20 to 39 turn blue, so a turn shows in the colours as well as in
  // the size.
  Sh("convert -size 40x20 xc:red -fill blue -draw 'rectangle 20,0 39,19' -quality 95 " + Q(plain));
  std::string jpeg = ReadBytes(plain);
  fs::remove(plain);
  // "Exif\0\0", a little-endian TIFF header and IFD0 with the one orientation entry.
  std::string tiff = std::string("II*\0\x08\0\0\0", 8) + std::string("\x01\0", 2) +
                     std::string("\x12\x01\x03\0\x01\0\0\0", 8) + std::string(1, static_cast<char>(orientation)) +
                     std::string("\0\0\0", 3) + std::string("\0\0\0\0", 4);
  // The pieces are built with explicit lengths because they contain zero bytes, at which a plain
  // literal would end.
  std::string body = std::string("Exif\0\0", 6) + tiff;
  // The segment length is big-endian and counts its own two bytes but not the marker: 6 bytes of
  // Exif header and 26 of TIFF make 32, so 34 is written, as 00 22 in hex.
  std::string app1 = std::string("\xFF\xE1", 2) + static_cast<char>((body.size() + 2) >> 8) +
                     static_cast<char>((body.size() + 2) & 0xFF) + body;
  // A JPEG opens with a two-byte start marker, and the segment goes directly behind it.
  jpeg.insert(2, app1);
  WriteBytes(p, jpeg);
}

class KWImageTest : public TKWFile3Test {
protected:
  // The output replaces the input, so tests examine the path they passed in. `props` are applied
  // last and can override these defaults.
  std::shared_ptr<TKWAction> Image(const fs::path& in, std::initializer_list<std::pair<const char*, std::string>> props) {
    auto a = Make("action.image.manipulate", {{"InputFilename", in.string()}, {"OutputLocation", "EditInputImages"}});
    for (const auto& [name, value] : props) SetPropAsString(*a, name, value);
    return a;
  }
  // A gradient rather than one flat colour, so that turning the picture changes its pixels. The
  // extension in `name` picks the file format.
  fs::path Canvas(const std::string& name, const std::string& size) {
    const fs::path p = Dir / name;
    Sh("convert -size " + size + " gradient:red-blue " + Q(p));
    return p;
  }
};

TEST_F(KWImageTest, ResizeAndRotate) {
  // No case gives a target size, so the results show the default box of 640x480. 1000x500 is
  // scaled by 0.64 to 640x320. 600x500 is too high for the box, and without the aspect ratio both
  // sides are set, so the width grows to 640. 600x400 fits and is left alone with a note. A
  // quarter turn swaps the sides: 400x200 becomes 200x400, and 50 percent of that is 100x200.
  const struct {
    const char* Size;
    std::initializer_list<std::pair<const char*, std::string>> Props;
    const char* Result;
    // Stays empty for cases that expect no particular log line.
    const char* Note = "";
  } cases[] = {
      {"1000x500", {{"ResizeImage", "PixelResize"}}, "640x320"},
      {"600x500", {{"ResizeImage", "PixelResize"}, {"ResizeWhen", "ResizeWhenTooBig"}, {"MaintainAspectRatio", "False"}},
       "640x480"},
      {"600x400", {{"ResizeImage", "PixelResize"}, {"ResizeWhen", "ResizeWhenTooBig"}}, "600x400",
       "Image not resized because it's already small enough"},
      {"400x200", {{"RotateImage", "Rotate90"}, {"ResizeImage", "PercentageResize"}, {"ResizePercent", "50"},
                   {"MaintainAspectRatio", "False"}}, "100x200"},
      {"400x200", {{"RotateImage", "Rotate270"}, {"ResizeAlgorithm", "rfBicubic"}, {"DetailedOutput", "True"}}, "200x400"},
  };
  int n = 0;
  for (const auto& c : cases) {
    // Each case gets its own file, because the action overwrites its input.
    const fs::path p = Canvas("c" + std::to_string(n++) + ".png", c.Size);
    auto a = Image(p, {});
    for (const auto& [name, value] : c.Props) SetPropAsString(*a, name, value);
    ASSERT_TRUE(Run(a)) << Dump();
    EXPECT_EQ(Size(p), c.Result) << c.Size;
    if (*c.Note) {
      EXPECT_TRUE(Logged(c.Note, TStatusTag::Information)) << Dump();
    }
  }
}

TEST_F(KWImageTest, FormatsByExtensionAndPdfPage) {
  const fs::path jpg = Dir / "a.jpg";
  Sh("convert -size 120x80 xc:green " + Q(jpg));
  fs::create_directories(Dir / "out");
  auto a = Make("action.image.manipulate", {{"InputFilename", jpg.string()}, {"OutputDir", (Dir / "out").string()},
                                            {"OutputFormat", "ofTIF"}});
  ASSERT_TRUE(Run(a)) << Dump();
  // The ofTIF format writes the extension .tiff, not .tif.
  EXPECT_EQ(Sh("identify -format '%m %wx%h' " + Q(Dir / "out" / "a.tiff")), "TIFF 120x80");
  // The file is there now: FailIfFileExistsInDir refuses to write it again.
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("File already exists: " + (Dir / "out" / "a.tiff").string(), TStatusTag::Error)) << Dump();

  // Another format means another file name, a.pdf, so the refusal above does not apply to this
  // run.
  SetPropAsString(*a, "OutputFormat", "ofPDF");
  ASSERT_TRUE(Run(a)) << Dump();
  std::string info = Sh("pdfinfo " + Q(Dir / "out" / "a.pdf"));
  // pdfinfo pads its columns with spaces; runs of them are squeezed to one so that the searches
  // below need not know the width.
  info.erase(std::unique(info.begin(), info.end(), [](char a, char b) { return a == ' ' && b == ' '; }), info.end());
  // The line end belongs to the search, as "Pages: 1" alone would also match 10 pages.
  EXPECT_NE(info.find("Pages: 1\n"), std::string::npos) << info;
  // One pixel becomes one point, so the 120x80 picture fills a page of 120 x 80.
  EXPECT_NE(info.find("Page size: 120 x 80 pts"), std::string::npos) << info;
  // Rendered at a pixel a point, the page shows the picture.
  Sh("pdftoppm -r 72 -png " + Q(Dir / "out" / "a.pdf") + " " + Q(Dir / "page"));
  // The colour green is 0,128,0; the prefix accepts 120 to 129 in the second channel to allow for
  // JPEG loss.
  EXPECT_EQ(Pixel(Dir / "page-1.png", 60, 40).substr(0, 9), "srgb(0,12") << Pixel(Dir / "page-1.png", 60, 40);
}

TEST_F(KWImageTest, AutoRotateTurnsByTheExifOrientationAndResetsIt) {
  const fs::path p = Dir / "o6.jpg";
  MakeOrientedJpeg(p, 6);
  // Makes sure the handmade EXIF block is readable before the action is judged by it.
  ASSERT_EQ(Orientation(p), "6");
  auto a = Image(p, {{"RotateImage", "AutoRotate"}, {"DetailedOutput", "True"}});
  ASSERT_TRUE(Run(a)) << Dump();
  EXPECT_EQ(Size(p), "20x40");
  // Turned clockwise: the left (red) half is on top now.
  EXPECT_EQ(Pixel(p, 10, 5).substr(0, 7), "srgb(25") << Pixel(p, 10, 5);
  // The picture is now 40 rows high with the colours meeting at row 20, so row 5 lies in the red
  // half and row 35 in the blue one.
  EXPECT_EQ(Pixel(p, 10, 35).substr(0, 7), "srgb(0,") << Pixel(p, 10, 35);
  // With the pixels turned, a remaining 6 would make a viewer turn the picture a second time.
  EXPECT_EQ(Orientation(p), "1");
  EXPECT_TRUE(Logged("Autorotate - Top right side - rotate 90", TStatusTag::Success)) << Dump();
}

TEST_F(KWImageTest, FreeRotateTurnsAsTheToolDoes) {
  for (const char* angle : {"-30", "30"}) {
    const fs::path p = Canvas(std::string("r") + angle + ".png", "60x40");
    const fs::path expected = Dir / (std::string("e") + angle + ".png");
    // The expected picture has to be made first, since the action then replaces the source. Trying
    // both signs also proves the direction of the turn.
    Sh("convert " + Q(p) + " -rotate " + angle + " " + Q(expected));
    ASSERT_TRUE(Run(Image(p, {{"RotateImage", "FreeRotate"}, {"CustomRotate", angle}}))) << Dump();
    EXPECT_EQ(Size(p), Size(expected)) << angle;
    EXPECT_EQ(Signature(p), Signature(expected)) << angle;
  }
}

TEST_F(KWImageTest, ManyFilesNeverGoToOneName) {
  // No file set called Any exists. The first run still complains about the single file name, which
  // shows that this check comes before the set is looked up; once the output is a folder, the
  // missing set is what gets reported.
  auto a = Make("action.image.manipulate", {{"InputImage", "UseFileSet"}, {"InputFileset", "Any"},
                                            {"OutputLocation", "ToNewFilename"}, {"OutputFilename", "/tmp/x.jpg"}});
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("Cannot output multiple files to same filename", TStatusTag::Error)) << Dump();
  SetPropAsString(*a, "OutputLocation", "ToNewDir");
  SetPropAsString(*a, "OutputDir", Dir.string());
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("File set \"Any\" not found.", TStatusTag::Error)) << Dump();
}

TEST_F(KWImageTest, LosslessRotationIsJpegtransAndExifAutoFollowsTheOrientation) {
  const fs::path p = Dir / "l.jpg";
  // Neither 45 nor 30 is a multiple of the 8-pixel JPEG block. Partial blocks at an edge cannot be
  // turned without loss and -trim drops them, so the expected size comes from jpegtran and is not
  // simply 30x45.
  Sh("convert -size 45x30 gradient:red-blue -quality 90 " + Q(p));
  const fs::path expected = Dir / "e.jpg";
  Sh("jpegtran -copy all -rotate 90 -trim -outfile " + Q(expected) + " " + Q(p));
  auto a = Make("action.jpeg.lossless.tranform", {{"InputFilename", p.string()}, {"Transform", "jptRotate90"}});
  ASSERT_TRUE(Run(a)) << Dump();
  EXPECT_EQ(Size(p), Size(expected));
  EXPECT_EQ(Signature(p), Signature(expected));
  EXPECT_TRUE(Logged("Processed image: " + p.string() + ", rotate 90 deg", TStatusTag::Success)) << Dump();

  const fs::path o6 = Dir / "o6.jpg";
  MakeOrientedJpeg(o6, 6);
  Sh("jpegtran -copy all -rotate 90 -trim -outfile " + Q(expected) + " " + Q(o6));
  // No Transform is given, so the default applies, which follows the EXIF orientation: 6 must give
  // the same pixels as an explicit quarter turn.
  a = Make("action.jpeg.lossless.tranform", {{"InputFilename", o6.string()}});
  ASSERT_TRUE(Run(a)) << Dump();
  EXPECT_EQ(Signature(o6), Signature(expected));
  EXPECT_EQ(Orientation(o6), "1");

  const fs::path o1 = Dir / "o1.jpg";
  MakeOrientedJpeg(o1, 1);
  const std::string before = ReadBytes(o1);
  ASSERT_TRUE(Run(Make("action.jpeg.lossless.tranform", {{"InputFilename", o1.string()}}))) << Dump();
  // Orientation 1 needs no turn, and the file must then stay the same byte for byte, not just in
  // its pixels.
  EXPECT_EQ(ReadBytes(o1), before);
  EXPECT_TRUE(Logged("Processed image: " + o1.string() + ", Auto EXIF transform: top left side - no rotation necessary",
                     TStatusTag::Success))
      << Dump();
}

// A file set is found through the project that defines it, so these tests save and run a whole
// project instead of a single action.
class KWImageFileSetTest : public KWTest::TProjectBuildTest {
protected:
  void SetUp() override {
    EnsureKWFileLoaded();
    std::string tmpl = (fs::temp_directory_path() / "kw-images-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(tmpl.data()));
    Dir = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(Dir, ec);
  }
  fs::path Dir;
};

TEST_F(KWImageFileSetTest, PreservedFoldersAreRelativeToTheBase) {
  // The output folder lies beside the base folder, not in it. The set searches img with its
  // subfolders, so results written there would be taken as input by the second action.
  const fs::path img = Dir / "img", out = Dir / "out";
  fs::create_directories(img / "x");
  Sh("convert -size 30x20 xc:white " + Q(img / "x" / "y.jpg") + " && convert -size 30x20 xc:black " + Q(img / "top.jpg"));
  auto project = MakeObject<TKWProject>();
  auto define = Add<TKWFileSetDefineAction>(Root(project), "Define IMG");
  define->SetFileSetName("IMG");
  auto set = define->GetFileSetObject();
  set->SetBaseDirectory(img.string());
  set->SetSortBy(TFileSetSorting::fsNameASCII);
  set->SetSortAscending(true);
  AddInclude(*set, "*.jpg", true);
  for (const char* stored : {"action.image.manipulate", "action.jpeg.lossless.tranform"}) {
    auto a = std::dynamic_pointer_cast<TKWAction>(
        TSerializationRegistry::CreateObject(TSerializationRegistry::FindClass(stored), nullptr, ""));
    // The stored name doubles as the description, which prefixes the log line checked at the end,
    // and as the name of the action's own output folder.
    a->SetDescription(stored);
    a->SetParent(Root(project));
    a->SetRootObject(Root(project)->GetRootObject());
    // One list serves both actions. Transform and RotateImage do not belong to both, so a property
    // is set just where the class has it.
    for (const auto& [name, value] : std::initializer_list<std::pair<const char*, std::string>>{
             {"InputImage", "UseFileSet"}, {"InputFileset", "IMG"}, {"OutputLocation", "ToNewDir"},
             {"OutputDir", (out / stored).string()}, {"OutputPreserveDirs", "True"}, {"Transform", "jptRotate180"},
             {"RotateImage", "Rotate90"}})
      if (FindPropInfo(*a, name)) SetPropAsString(*a, name, value);
  }
  const std::string file = (Dir / "build.kwp8").string();
  KWTest::WriteProjectFile(project, file);
  auto build = KWTest::RunProjectFile(file);
  ASSERT_TRUE(build.Result) << build.Texts();
  // y.jpg keeps its folder x and top.jpg gets none, so the preserved part of the path starts below
  // the base directory.
  for (const char* stored : {"action.image.manipulate", "action.jpeg.lossless.tranform"}) {
    EXPECT_TRUE(fs::exists(out / stored / "x" / "y.jpg")) << stored << build.Texts();
    EXPECT_TRUE(fs::exists(out / stored / "top.jpg")) << stored;
  }
  // Proves that the file was processed and not merely copied: 30x20 after a quarter turn is 20x30.
  EXPECT_EQ(Size(out / "action.image.manipulate" / "x" / "y.jpg"), "20x30");
  EXPECT_TRUE(build.Logged("action.jpeg.lossless.tranform: Processing FileSet \"IMG\".  Total images in FileSet: 2"))
      << build.Texts();
}

} // namespace
