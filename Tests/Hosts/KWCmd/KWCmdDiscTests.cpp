// kwcmd running the disc-burning actions: images built through libisofs (with UDF through
// genisoimage) and checked with xorriso and udfinfo, burns to libburn's "stdio:" pseudo-drive.
#include <sys/resource.h>

#include "Core/CoreActions/ProjectText.h"
#include "KWCmdFixture.h"

using namespace KWProjectText;

namespace {

// Builds disc images with kwcmd from selection lists or a file set and inspects them with external
// tools, so the checks do not rest on kwcmd's own word. Each test writes its source files, saves a
// project and runs it, then searches the log and the image listing. The ini file carries both the
// known package and the disc options, and has to be in place before kwcmd starts. Burning goes to
// an ordinary file that plays the drive, so no hardware is needed.
class KWCmdDiscTest : public KWCmdTest {
protected:
  void SetUp() override {
    KWCmdTest::SetUp();
    // Makes the package known with no disc options. A test that needs a burner calls Options
    // again, which replaces the whole ini.
    Options("");
  }
  // The package and the disc options (section "CDBurning" of the machine-wide options).
  void Options(const std::string& cdBurning) const {
    fs::create_directories(Path("common/Orvel/Kilnworth8"));
    // The given text lands last, under the CDBurning section, so it has to be made of complete
    // "key=value" lines.
    std::ofstream(Path("common/Orvel/Kilnworth8/Kilnworth8.ini"))
        << "[KnownPackages]\n" << KW_TEST_BIN_DIR << "/KWCDBurner.so=Disc burning\n"
        << "[CDBurning]\n" << cdBurning;
  }
  std::string Write(const std::string& name, const std::string& text) const {
    fs::create_directories(fs::path(Path(name)).parent_path());
    // Binary mode keeps the bytes as given, which matters for the boot image. The returned path
    // lets a call be nested where a path is wanted.
    std::ofstream(Path(name), std::ios::binary) << text;
    return Path(name);
  }
  static std::string Selection(const std::string& kind, const std::string& path, const std::string& pattern,
                               bool recurse, const std::string& destination, bool regex) {
    auto q = [](const std::string& s) { return "\"" + s + "\""; };
    // One selection is seven quoted fields in fixed order, for example
    // "FILE","0","/x/manual.txt","","NO","\docs","NO". Quotes inside a field are not escaped, so
    // the values must not contain any.
    return q(kind) + ",\"0\"," + q(path) + "," + q(pattern) + "," + q(recurse ? "YES" : "NO") + "," + q(destination) + "," +
           q(regex ? "YES" : "NO");
  }
  static std::string SelectionList(std::initializer_list<std::string> lines) {
    std::string out;
    // CRLF goes between the selections only, with none after the last.
    for (const auto& l : lines) out += (out.empty() ? "" : "\r\n") + l;
    return out;
  }
  // xorriso's answer on the image, standard output and error together.
  std::string Xorriso(const std::string& args) const {
    // Every call overwrites the same output file, so the text is read back before the next call.
    const std::string out = Path("xorriso.out");
    const std::string cmd = "xorriso " + args + " > " + out + " 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(out);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Looks for a fragment anywhere in the output, which suits messages whose beginning or end
  // varies.
  static bool Has(const TRun& run, const std::string& text) { return run.Out.find(text) != std::string::npos; }
  // The project is always saved as iso.kwp8, so each call replaces the one before and has to be
  // run before the next is made.
  std::string CreateIso(std::vector<std::pair<std::string, std::string>> props) const {
    props.insert(props.begin(), {"description", "Create ISO"});
    return Write("iso.kwp8", ProjectText({{"Default", {A("TKWCDCreateISOAction", props)}}}));
  }
};

TEST_F(KWCmdDiscTest, CreateIsoFromSelectionsListsEveryKindAsWrittenWithJolietAndBoots) {
  Write("src/readme-with-a-long-name.txt", "readme");
  Write("src/sub/deeper-text-file.txt", "deep");
  Write("src/skipped.log", "log");
  Write("single/manual.txt", "manual");
  Write("rx/a1.dat", "a1");
  Write("rx/b.txt", "b");
  Write("rx/sub/a2.dat", "a2");
  Write("boot.img", std::string(4096, 'B'));
  // The first selection keeps subfolders, so deeper-text-file.txt ends up in /sub. The regular
  // expression accepts a1.dat and a2.dat but not b.txt, and a2.dat is expected directly in /flat
  // although it comes from rx/sub.
  const std::string list = SelectionList({Selection("FOLDER", Path("src"), "*.txt", true, "\\", false),
                                  Selection("FILE", Path("single/manual.txt"), "", false, "\\docs", false),
                                  Selection("FOLDER", Path("rx"), "^a\\d\\.dat$", true, "\\flat", true)});
  auto run = Kwcmd({CreateIso({{"fileliststr", list}, {"isofile", Path("out.iso")}, {"volumelabel", "MYDISC"},
                               {"bootimage", Path("boot.img")}})});
  ASSERT_EQ(run.Status, 0) << run.Out << run.Err;
  const auto size = fs::file_size(Path("out.iso"));
  EXPECT_LT(size, 1048576u);
  // The logged size is in whole kilobytes, rounded down by integer division: 378880 bytes would
  // read 370KB.
  EXPECT_TRUE(Has(run, "Image Size is : " + std::to_string(size / 1024) + "KB")) << run.Out;
  EXPECT_TRUE(Has(run, "ISO file writtten.")) << run.Out;
  const std::string root = Xorriso("-indev " + Path("out.iso") + " -ls / --");
  // The listing puts names in single quotes, so searching with the quotes pins the complete name
  // and its case.
  for (const char* name : {"'readme-with-a-long-name.txt'", "'sub'", "'docs'", "'flat'"})
    EXPECT_NE(root.find(name), std::string::npos) << name << "\n" << root;
  EXPECT_EQ(root.find("skipped.log"), std::string::npos) << root;
  EXPECT_NE(Xorriso("-indev " + Path("out.iso") + " -ls /sub --").find("'deeper-text-file.txt'"), std::string::npos);
  EXPECT_NE(Xorriso("-indev " + Path("out.iso") + " -ls /docs --").find("'manual.txt'"), std::string::npos);
  const std::string flat = Xorriso("-indev " + Path("out.iso") + " -ls /flat --");
  EXPECT_NE(flat.find("'a1.dat'"), std::string::npos) << flat;
  EXPECT_NE(flat.find("'a2.dat'"), std::string::npos) << flat;
  EXPECT_EQ(flat.find("b.txt"), std::string::npos) << flat;
  const std::string boot = Xorriso("-indev " + Path("out.iso") + " -report_el_torito plain");
  // The boot catalogue has to hold one bootable BIOS entry without drive emulation.
  EXPECT_NE(boot.find("El Torito boot img :   1  BIOS  y   none"), std::string::npos) << boot;
  EXPECT_NE(Xorriso("-indev " + Path("out.iso") + " -pvd_info").find("MYDISC"), std::string::npos);

  // Without Joliet the names are ISO 9660's.
  run = Kwcmd({CreateIso({{"fileliststr", list}, {"isofile", Path("plain.iso")}, {"jolietfs", "false"}})});
  ASSERT_EQ(run.Status, 0) << run.Out << run.Err;
  const std::string plain = Xorriso("-indev " + Path("plain.iso") + " -ls / --");
  // The plain names are in upper case with the hyphens replaced: readme-with-a-long-name.txt
  // becomes README_WITH_A_LONG_NAME.TXT. The name is not cut to eight characters, and the
  // destination folder changes to DOCS in the same way.
  EXPECT_NE(plain.find("'README_WITH_A_LONG_NAME.TXT'"), std::string::npos) << plain;
  EXPECT_NE(plain.find("'DOCS'"), std::string::npos) << plain;
}

// A second action takes its files from a file set: paths below the base keep their folders
// below the image root.
TEST_F(KWCmdDiscTest, CreateIsoFromAFileSetPlacesFilesByTheirFolderBelowTheBase) {
  Write("base/top.txt", "top");
  Write("base/sub/inner.txt", "inner");
  Write("base/skip.log", "log");
  TNode patterns{"fileset.patternlist",
                 {{"name", "PATTERNLIST"}},
                 {A("fileset.pattern", {{"item", "*.txt"}, {"recurse", "true"}})}};
  // The three child lists are the patterns to include, those to exclude and the filters; the last
  // two are empty, so skip.log stays out merely because *.txt does not match it.
  TNode fileSet{"fileset",
                {{"name", "Disc"}, {"basedirectory", Path("base")}},
                {patterns, A("fileset.patternlist", {{"name", "EXCLUDEPATTERNLIST"}}), A("fileset.filterlist")}};
  // The defining action has to run first, since the image action refers to the file set only by
  // its name, Disc.
  const std::string project =
      Write("set.kwp8", ProjectText({{"Default",
                                      {A("action.fileset.define", {{"description", "Define"}, {"filesetname", "Disc"}}, {fileSet}),
                                       A("TKWCDCreateISOAction", {{"description", "Create ISO"},
                                                                  {"usefileset", "true"},
                                                                  {"filesetname", "Disc"},
                                                                  {"isofile", Path("set.iso")}})}}}));
  auto run = Kwcmd({project});
  ASSERT_EQ(run.Status, 0) << run.Out << run.Err;
  const std::string tree = Xorriso("-indev " + Path("set.iso") + " -find / --");
  // The base folder itself does not appear in the image: base/sub/inner.txt becomes
  // /sub/inner.txt.
  EXPECT_NE(tree.find("'/top.txt'"), std::string::npos) << tree;
  EXPECT_NE(tree.find("'/sub/inner.txt'"), std::string::npos) << tree;
  EXPECT_EQ(tree.find("skip.log"), std::string::npos) << tree;
}

// A bootable UDF bridge image, then burnt to a pseudo-drive and verified against the image.
TEST_F(KWCmdDiscTest, UdfBridgeImageBootsAndItsVerifiedBurnMatches) {
  // The umlaut and the space in the name show whether it reaches the image unchanged.
  Write("src/Büro dokument.txt", "text");
  Write("boot.img", std::string(4096, 'B'));
  const std::string disc = Path("disc.iso");
  // Defines the alias that the burn action names as its burner. The stdio: address makes disc.iso
  // the target, so the burnt result can be measured afterwards.
  Options("BurnerAlias0=Pseudo\nBurner0=stdio:" + disc + " WARP DRIVE\n");
  // The order of the two actions matters, because the second burns the udf.iso that the first has
  // just written.
  const std::string project = Write(
      "udf.kwp8",
      ProjectText({{"Default",
                    {A("TKWCDCreateISOAction", {{"description", "Create ISO"},
                                                {"fileliststr", Selection("FOLDER", Path("src"), "*.*", true, "\\", false)},
                                                {"isofile", Path("udf.iso")},
                                                {"udffs", "true"},
                                                {"volumelabel", "UDFDISC"},
                                                {"bootimage", Path("boot.img")}}),
                     A("TKWCDBurnISOAction", {{"description", "Burn ISO"},
                                              {"cdburner", "Pseudo"},
                                              {"isofile", Path("udf.iso")},
                                              {"burnverificationlevel", "Full"}})}}}));
  auto run = Kwcmd({project});
  ASSERT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_TRUE(Has(run, "ISO file writtten.")) << run.Out;
  EXPECT_TRUE(Has(run, "Verification successful : ")) << run.Out;
  EXPECT_FALSE(Has(run, "Windows Feature Pack")) << run.Out;
  const std::string udf = Path("udfinfo.out");
  // The UDF side of the image is read by its own tool. If that fails there is no label to look at,
  // so the test stops.
  ASSERT_EQ(std::system(("udfinfo '" + Path("udf.iso") + "' > '" + udf + "' 2>&1").c_str()), 0);
  std::ifstream in(udf);
  std::stringstream info;
  info << in.rdbuf();
  EXPECT_NE(info.str().find("label=UDFDISC"), std::string::npos) << info.str();
  // The same image is read here through its ISO 9660 side, which has to show the file too; that is
  // what makes it a bridge.
  EXPECT_NE(Xorriso("-indev " + Path("udf.iso") + " -find / --").find("'/Büro dokument.txt'"), std::string::npos);
  const std::string boot = Xorriso("-indev " + Path("udf.iso") + " -report_el_torito plain");
  EXPECT_NE(boot.find("El Torito boot img :   1  BIOS  y   none"), std::string::npos) << boot;
  // Equal sizes show that the burn added no padding and cut nothing off, in addition to the
  // comparison of contents reported in the log.
  EXPECT_EQ(fs::file_size(disc), fs::file_size(Path("udf.iso")));
}

} // namespace
