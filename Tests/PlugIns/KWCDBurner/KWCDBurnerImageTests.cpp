// Create ISO and the image builder: missing inputs, the size limit, UDF bridge images, and a write that fails
// or is terminated, which must leave an older ISO of the same name as it was.
#include <signal.h>
#include <sys/resource.h>

#include <map>
#include <set>
#include <sstream>

#include "KWCDBurnerFixture.h"

namespace {

// Builds disc images from small folders made on the spot and reads them back with outside tools,
// so an image is judged by what a reader finds in it as well as by the log. A test writes its
// inputs under Dir, gets an action from CreateIso and hands it to Run; the messages then sit in
// Context, which Logged, Dump and TextsFrom read. One case burns to a file through the
// pseudo-drive, and one calls the image builder directly without Run. Tests that expect failure
// also check what is left on disk.
class KWCDImageTest : public KWCDBurnerTest {
protected:
  // The output path and the selections are set on the action's fields, while `props` go through
  // Make. The action is returned unstarted, so a caller can still validate it, redirect FISOFile
  // or run it more than once.
  std::shared_ptr<TKWCDCreateISOAction> CreateIso(const std::vector<std::string>& selections,
                                                  std::initializer_list<std::pair<const char*, std::string>> props = {}) {
    auto a = Make<TKWCDCreateISOAction>(props);
    a->FISOFile = P("out.iso");
    for (const auto& s : selections) a->FFileListStr.Add(s);
    return a;
  }
  // Nothing but the ISO itself is left in the folder (no temporary of a failed write).
  std::vector<std::string> IsoFolder() const {
    std::vector<std::string> names;
    // The match is on "iso" anywhere in the name, so a temporary called after out.iso is caught
    // whatever is added to it. Captured tool output has to be skipped by extension because
    // "xorriso.out" contains "iso" as well.
    for (const auto& e : fs::directory_iterator(Dir))
      if (e.path().extension() != ".out" && e.is_regular_file() && e.path().filename().string().find("iso") != std::string::npos)
        names.push_back(e.path().filename().string());
    // Directory iteration has no defined order; sorting lets callers compare against a fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(KWCDImageTest, MissingInputsWarnOrFailAsAsked) {
  WriteFile(Dir / "here.txt", "x");
  const std::string missing = P("gone.txt");
  // The missing file comes first and a real one second, so the tolerant run has to carry on past
  // the gap and still has something to put in the image.
  const std::vector<std::string> list = {Selection("FILE", missing, "", false, "\\"), Selection("FILE", P("here.txt"), "", false, "\\")};

  EXPECT_TRUE(Run(CreateIso(list, {{"FailIfFilesMissing", "False"}}))) << Dump();
  EXPECT_TRUE(Logged("Warning: " + missing + " does not exist", TStatusTag::Warning)) << Dump();
  EXPECT_TRUE(fs::exists(P("out.iso")));

  // The first run's ISO must go, or the later check that a failed run writes none would find this
  // one.
  fs::remove(P("out.iso"));
  // FailIfFilesMissing is not passed here, so this also pins down the default: a missing input is
  // an error.
  EXPECT_FALSE(Run(CreateIso(list))) << Dump();
  EXPECT_TRUE(Logged("Error: " + missing + " does not exist", TStatusTag::Error)) << Dump();
  EXPECT_TRUE(Logged("Failed to create ISO.", TStatusTag::Error)) << Dump();
  EXPECT_FALSE(fs::exists(P("out.iso")));

  EXPECT_FALSE(Run(CreateIso({})));
  EXPECT_TRUE(Logged("No files found.", TStatusTag::Error)) << Dump();
}

TEST_F(KWCDImageTest, TheSizeLimitIsCheckedOnlyWhenAsked) {
  // The data alone is 2 MiB plus 4096 bytes, which is over the limit of 1 used below and is still
  // reported as 2MB.
  std::string data(2 * 1024 * 1024 + 4096, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 131 % 251);
  WriteFile(Dir / "big.bin", data);
  const std::vector<std::string> list = {Selection("FILE", P("big.bin"), "", false, "\\")};

  EXPECT_FALSE(Run(CreateIso(list, {{"FailIfBigImage", "True"}, {"MaxImageSize", "1"}})));
  EXPECT_TRUE(Logged("Image Size is too big : 2MB - Max set at 1MB", TStatusTag::Error)) << Dump();
  EXPECT_FALSE(fs::exists(P("out.iso")));

  // The limit is the same, but without FailIfBigImage the size is only reported and the ISO is
  // written.
  EXPECT_TRUE(Run(CreateIso(list, {{"MaxImageSize", "1"}}))) << Dump();
  EXPECT_TRUE(Logged("Image Size is : 2MB", TStatusTag::Information)) << Dump();
  // An ISO image is made of 2048-byte sectors, so a remainder would mean a truncated last sector.
  EXPECT_EQ(fs::file_size(P("out.iso")) % 2048, 0u);
}

TEST_F(KWCDImageTest, UdfWithoutIsoBesideItIsRefusedByValidationAndBeforeAnyWork) {
  WriteFile(Dir / "a.txt", "a");
  const std::string udfRefused = "UDF file systems cannot be written on this platform";
  // SetUp leaves no burner aliases, so "Nowhere" matches none. The test still expects the UDF
  // message alone, which means the refusal has to come before a missing burner is reported.
  auto burn = Make<TKWCDBurnCDAction>({{"UDFFS", "True"}, {"CDBurner", "Nowhere"}});
  burn->FFileListStr.Add(Selection("FILE", P("a.txt"), "", false, "\\"));
  // Create ISO without Joliet asks for UDF alone; burning files writes sessions that hold no UDF.
  const std::shared_ptr<TKWCDImageAction> refused[] = {
      CreateIso({Selection("FILE", P("a.txt"), "", false, "\\")}, {{"UDFFS", "True"}, {"JolietFS", "False"}}), burn};
  for (const auto& a : refused) {
    auto errors = std::make_shared<TKWActionValidationError>("", "", "", "", 0);
    EXPECT_FALSE(a->Validate(errors));
    EXPECT_NE(errors->GetErrors().Text().find(udfRefused), std::string::npos);
    EXPECT_FALSE(Run(a));
    // The whole list of texts is compared, so one extra progress line would fail the test. It also
    // relies on Run starting with an empty record, since the second pass expects a single text
    // again.
    EXPECT_EQ(Context->Texts(), std::vector<std::string>{"Error : " + udfRefused});
  }
  EXPECT_FALSE(fs::exists(P("out.iso")));
}

// UDF with Joliet is a bridge image: the same tree in ISO 9660, Joliet and UDF.
TEST_F(KWCDImageTest, UdfBridgeImageHoldsTheTreeForEveryReader) {
  // The names cover spaces, non-ASCII letters, nesting and an equals sign, which separates the two
  // paths in genisoimage's graft points. The 300003-byte file fills 146 blocks of 2048 and leaves
  // 995 bytes, so a reader that ignores the exact length would return padding.
  const std::map<std::string, std::string> files = {
      {"top file.txt", "top"},
      {"Ärger ünd Öl/naïve café.txt", "non-ASCII"},
      {"Ärger ünd Öl/a=b c.bin", std::string(300000, '\x5a') + "end"},
      {"deep/er/still/x.txt", "x"}};
  for (const auto& [name, data] : files) WriteFile(Dir / "src" / name, data);
  fs::create_directories(Dir / "src/empty folder");
  // The second selection picks a file the first already covers, so one source has to appear at two
  // places in the image.
  auto a = CreateIso({Selection("FOLDER", P("src"), "*.*", true, "\\"), Selection("FILE", P("src/top file.txt"), "", false, "\\copy")},
                     {{"UDFFS", "True"}, {"VolumeLabel", "BRIDGE"}, {"FailIfBigImage", "True"}, {"MaxImageSize", "2"}});
  auto errors = std::make_shared<TKWActionValidationError>("", "", "", "", 0);
  EXPECT_TRUE(a->Validate(errors)) << errors->GetErrors().Text();
  ASSERT_TRUE(Run(a)) << Dump();
  EXPECT_TRUE(Logged("ISO file writtten.", TStatusTag::Success)) << Dump();
  const auto size = fs::file_size(P("out.iso"));
  // This rebuilds the expected text from the real file size, with whole-number division: 1500000
  // bytes read "1MB", and exactly 1048576 still reads "1024KB".
  EXPECT_TRUE(Logged("Image Size is : " + (size <= 1048576 ? std::to_string(size / 1024) + "KB" : std::to_string(size / 1048576) + "MB"),
                     TStatusTag::Information))
      << Dump();

  const std::string udf = P("udfinfo.out");
  ASSERT_EQ(std::system(("udfinfo '" + P("out.iso") + "' > '" + udf + "' 2>&1").c_str()), 0) << ReadFile(udf);
  EXPECT_NE(ReadFile(udf).find("label=BRIDGE"), std::string::npos) << ReadFile(udf);

  // UdfFiles returns files only, so the empty folder cannot show up in this map; the xorriso
  // listing below checks it. The maps must be equal, so a stray file in the UDF tree fails too.
  std::map<std::string, std::string> udfFiles = {{"/copy/top file.txt", "top"}};
  for (const auto& [name, data] : files) udfFiles["/" + name] = data;
  EXPECT_EQ(UdfFiles(P("out.iso")), udfFiles);

  const std::string listing = Xorriso("-indev '" + P("out.iso") + "' -find / --");
  // The quotes xorriso prints are part of the search, which makes it match whole paths: '/top
  // file.txt' is not satisfied by '/copy/top file.txt'.
  for (const auto& [name, data] : files) EXPECT_NE(listing.find("'/" + name + "'"), std::string::npos) << name << listing;
  EXPECT_NE(listing.find("'/empty folder'"), std::string::npos) << listing;
  EXPECT_NE(listing.find("'/copy/top file.txt'"), std::string::npos) << listing;
  Xorriso("-osirrox on -indev '" + P("out.iso") + "' -extract / '" + P("back") + "'");
  for (const auto& [name, data] : files) EXPECT_EQ(ReadFile(Dir / "back" / name), data) << name;

  // Too big for its limit: refused before anything is written.
  fs::remove(P("out.iso"));
  // The folder selection is expanded again on each run, so the same action picks up this file. The
  // sources now come to 2500003 bytes, about 2.38 MiB; the image's own structures bring the
  // reported size to 3MB.
  WriteFile(Dir / "src/big.bin", std::string(2200000, 'b'));
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(LoggedStart("Image Size is too big : 3MB - Max set at 2MB")) << Dump();
  EXPECT_FALSE(fs::exists(P("out.iso")));
}

// A name longer than a tree holds is shortened to keep its extension, unique in its folder, with a
// warning that names the file and its name on the disc; the other names stay whole and every
// file's bytes are found under its name. Joliet from libisofs and libisoburn holds 64 characters,
// the bridge's Joliet and UDF from genisoimage 103.
TEST_F(KWCDImageTest, NamesTooLongForTheTreesAreShortenedWithAWarning) {
  const std::string n68 = "UnityAssertionsCheatSheetSuitableforPrintingandPossiblyFramingv2.pdf";
  const std::string n120 = "Long" + std::string(111, 'n'), folder = "Folder" + std::string(114, 'f');
  const std::string bare = "README" + std::string(100, 'r');
  // The expected names below are cut at fixed positions, so these lengths must hold before the
  // cuts mean anything.
  ASSERT_EQ(n68.size(), 68u);
  ASSERT_EQ((n120 + "1.txt").size(), 120u);
  ASSERT_EQ(folder.size(), 120u);
  // Each file by its path below src, with its bytes.
  const std::map<std::string, std::string> files = {{"short.txt", "short"},
                                                    {n68, std::string(5000, 'p') + "68"},
                                                    {n120 + "1.txt", "first of 120"},
                                                    {n120 + "2.txt", "second of 120"},
                                                    {folder + "/inside.txt", "inside"},
                                                    {bare, "no extension"}};
  for (const auto& [name, data] : files) WriteFile(Dir / "src" / name, data);
  // Where each file is on the disc; the two of 120 characters differ only in their last five.
  const std::map<std::string, std::string> joliet = {{"short.txt", "/short.txt"},
                                                     {n68, "/" + n68.substr(0, 61) + ".pdf"},
                                                     {n120 + "1.txt", "/" + n120.substr(0, 61) + ".txt"},
                                                     {n120 + "2.txt", "/" + n120.substr(0, 59) + "~1.txt"},
                                                     {folder + "/inside.txt", "/" + folder.substr(0, 64) + "/inside.txt"},
                                                     {bare, "/" + bare.substr(0, 64)}};
  // With 103 characters the 68-character name stays whole. The first long name keeps 99 characters
  // plus ".txt"; the second would then be identical, so it keeps 97 plus "~1.txt", again 103. The
  // folder and the name without an extension are simply cut at 103.
  const std::map<std::string, std::string> bridge = {{"short.txt", "/short.txt"},
                                                     {n68, "/" + n68},
                                                     {n120 + "1.txt", "/" + n120.substr(0, 99) + ".txt"},
                                                     {n120 + "2.txt", "/" + n120.substr(0, 97) + "~1.txt"},
                                                     {folder + "/inside.txt", "/" + folder.substr(0, 103) + "/inside.txt"},
                                                     {bare, "/" + bare.substr(0, 103)}};
  const std::string selection = Selection("FOLDER", P("src"), "*.*", true, "\\");
  struct {
    std::string What;
    std::string Trees;
    int Chars;
    // A reference to one of the two maps above, which must outlive the cases.
    const std::map<std::string, std::string>& Disc;
  } cases[] = {{"libisofs", "Joliet", 64, joliet}, {"genisoimage", "Joliet and UDF", 103, bridge}, {"libisoburn", "Joliet", 64, joliet}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    const std::string image = P(c.What + ".iso");
    if (c.What == "libisoburn") {
      // The alias has to exist before the burn runs. The pseudo-drive writes into `image`, so the
      // checks below can treat a burned disc like an ISO file.
      PseudoDrive("Pseudo", image);
      auto burn = Make<TKWCDBurnCDAction>({{"CDBurner", "Pseudo"}});
      burn->FFileListStr.Add(selection);
      ASSERT_TRUE(Run(burn)) << Dump();
    } else {
      auto a = CreateIso({selection}, {{"UDFFS", c.What == "genisoimage" ? "True" : "False"}});
      a->FISOFile = image;
      ASSERT_TRUE(Run(a)) << Dump();
    }
    const std::string limit = "Warning: " + c.Trees + " names hold at most " + std::to_string(c.Chars) + " characters: ";
    std::vector<std::string> warned, expected;
    for (const auto& l : Context->Lines())
      if (l.Tag == TStatusTag::Warning) warned.push_back(l.Text);
    for (const auto& [name, disc] : c.Disc)
      if (disc.substr(disc.rfind('/') + 1) != name.substr(name.rfind('/') + 1))
        expected.push_back(limit + P("src/" + name) + " is written as " + disc);
    const std::string& inside = c.Disc.at(folder + "/inside.txt");
    expected.push_back(limit + "the folder /" + folder + " is written as " + inside.substr(0, inside.rfind('/')));
    std::sort(warned.begin(), warned.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(warned, expected) << Dump();

    // The Joliet tree holds the names, and the bytes under them.
    std::vector<std::string> listed, onDisc;
    std::istringstream lines(Xorriso("-read_fs norock -indev '" + image + "' -find / -type f --"));
    // Standard output and error arrive mixed, so only lines that are a quoted absolute path count
    // as files; the quotes are then stripped.
    for (std::string line; std::getline(lines, line);)
      if (line.size() > 2 && line.rfind("'/", 0) == 0 && line.back() == '\'') listed.push_back(line.substr(1, line.size() - 2));
    for (const auto& [name, disc] : c.Disc) onDisc.push_back(disc);
    std::sort(listed.begin(), listed.end());
    std::sort(onDisc.begin(), onDisc.end());
    EXPECT_EQ(listed, onDisc);
    const fs::path back = Dir / (c.What + ".joliet");
    Xorriso("-osirrox on -read_fs norock -indev '" + image + "' -extract / '" + back.string() + "'");
    // The paths are joined as strings because `disc` starts with a slash, and fs::path's operator/
    // would drop `back` in favour of an absolute right-hand side.
    for (const auto& [name, disc] : c.Disc) EXPECT_EQ(ReadFile(back.string() + disc), files.at(name)) << disc;

    // The ISO 9660 tree, whose names are always short, holds every file too.
    const fs::path iso = Dir / (c.What + ".iso9660");
    Xorriso("-osirrox on -read_fs ecma119 -indev '" + image + "' -extract / '" + iso.string() + "'");
    // The names in this tree are altered, so files are matched by content. A multiset also notices
    // a file that is stored twice.
    std::multiset<std::string> found, made;
    for (const auto& e : fs::recursive_directory_iterator(iso))
      if (e.is_regular_file()) found.insert(ReadFile(e.path()));
    for (const auto& [name, data] : files) made.insert(data);
    EXPECT_EQ(found, made);

    if (c.What == "genisoimage") {
      std::map<std::string, std::string> udf;
      for (const auto& [name, disc] : c.Disc) udf[disc] = files.at(name);
      EXPECT_EQ(UdfFiles(image), udf);
    }
  }
}

// The file-size limit makes the write fail part-way (with EFBIG once SIGXFSZ is ignored).
TEST_F(KWCDImageTest, AFailingWriteLeavesTheOlderIsoAsItWas) {
  WriteFile(Dir / "out.iso", "an older image");
  std::string data(512 * 1024, 'd');
  WriteFile(Dir / "data.bin", data);
  auto a = CreateIso({Selection("FILE", P("data.bin"), "", false, "\\")});
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // The default action of SIGXFSZ ends the process, so it must be ignored before the limit drops;
  // the write then returns an error instead.
  auto* previous = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Only the soft limit is lowered, to half the size of data.bin. The hard limit stays, so an
  // unprivileged process can raise the soft one again.
  small.rlim_cur = 256 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is kept for later because the limit covers the whole process; it is lifted before
  // anything else is checked.
  const bool ok = Run(a);
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, previous);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(LoggedStart("Error writing ISO file : ")) << Dump();
  EXPECT_FALSE(Logged("ISO file writtten.", TStatusTag::Success));
  EXPECT_EQ(ReadFile(Dir / "out.iso"), "an older image");
  EXPECT_EQ(IsoFolder(), std::vector<std::string>{"out.iso"});
}

// Both writers: libisofs's and genisoimage's (UDF), which is stopped.
TEST_F(KWCDImageTest, ATerminateWhileWritingLeavesNoPartialFile) {
  WriteFile(Dir / "out.iso", "an older image");
  WriteFile(Dir / "data.bin", std::string(16 * 1024 * 1024, 'd'));
  for (const char* udf : {"False", "True"}) {
    auto a = CreateIso({Selection("FILE", P("data.bin"), "", false, "\\")}, {{"UDFFS", udf}});
    // The terminate is triggered by the message itself, not by a timer, so it arrives at the same
    // step for both writers.
    EXPECT_FALSE(Run(a, std::make_shared<TTerminateOnMessage>("Writing to file..."))) << udf;
    // Texts are taken from that message onwards, so "Waiting to abort..." counts only if it
    // follows the start of the write.
    const auto texts = TextsFrom("Writing to file...");
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Waiting to abort..."), texts.end()) << udf << Dump();
    EXPECT_TRUE(Logged("Aborted", TStatusTag::Error)) << udf << Dump();
    EXPECT_EQ(ReadFile(Dir / "out.iso"), "an older image") << udf;
    EXPECT_EQ(IsoFolder(), std::vector<std::string>{"out.iso"}) << udf;
  }
}

TEST_F(KWCDImageTest, FoldersAreCreatedOnceAndReportedFilesLandWhereAsked) {
  WriteFile(Dir / "src/a.txt", "a");
  WriteFile(Dir / "src/.hidden.txt", "h");
  WriteFile(Dir / "src/deep/b.txt", "b");
  WriteFile(Dir / "one.txt", "1");
  WriteFile(Dir / "two.txt", "2");
  // Three selections meet in \a\b, one of them going a level deeper, so folders made for an
  // earlier selection have to be reused.
  auto a = CreateIso({Selection("FOLDER", P("src"), "*.txt", true, "\\a\\b"), Selection("FILE", P("one.txt"), "", false, "\\a\\b\\c"),
                      Selection("FILE", P("two.txt"), "", false, "\\a\\b")},
                     {{"ReportFilesAdded", "True"}, {"IncludeHiddenFiles", "False"}});
  ASSERT_TRUE(Run(a)) << Dump();
  EXPECT_TRUE(Logged("Added: " + P("src/deep/b.txt") + " to : \\a\\b\\deep", TStatusTag::Information)) << Dump();
  EXPECT_TRUE(Logged("Added file pattern : " + P("src") + "\\*.txt", TStatusTag::Information)) << Dump();
  EXPECT_TRUE(Logged("Added File: " + P("one.txt") + " to : \\a\\b\\c", TStatusTag::Information)) << Dump();
  const std::string tree = Xorriso("-indev " + P("out.iso") + " -find / --");
  for (const char* path : {"'/a/b/a.txt'", "'/a/b/deep/b.txt'", "'/a/b/c/one.txt'", "'/a/b/two.txt'"})
    EXPECT_NE(tree.find(path), std::string::npos) << path << "\n" << tree;
  // .hidden.txt matches the *.txt pattern, so only IncludeHiddenFiles being False keeps it out.
  EXPECT_EQ(tree.find("hidden"), std::string::npos) << tree;
}

// File-set files go below the image root by their folder under the base (compared without
// regard to case); one outside the base keeps its whole folder, as a Windows path keeps it
// without its drive letter.
TEST_F(KWCDImageTest, FileSetFilesLandByTheirFolderBelowTheBase) {
  WriteFile(Dir / "Base/top.txt", "top");
  WriteFile(Dir / "Base/sub/inner.txt", "inner");
  WriteFile(Dir / "other/outside.txt", "outside");
  // This action is never run. It serves as the builder's owner, and StartAction and EndAction are
  // called by hand around the build so that messages reach the Context set below.
  auto owner = CreateIso({});
  TCreateFileSystemParams params;
  params.Action = owner.get();
  params.UseFileSet = true;
  // The folder on disk is "Base"; the lower-case spelling and the trailing slash test how the base
  // is compared with each file's path.
  params.FileSetBaseDir = P("base/");
  params.FileSystems = kFsISO9660 | kFsJoliet;
  params.FailIfFilesMissing = false;
  for (const char* file : {"Base/top.txt", "Base/sub/inner.txt", "other/outside.txt", "Base/gone.txt"}) params.FileList.Add(P(file));
  Context = std::make_shared<TRecordingContext>();
  owner->StartAction(Context);
  ASSERT_TRUE(TIMAPI2Utils::CreateMediaFileSystem(params)) << Dump();
  owner->EndAction(true);
  EXPECT_TRUE(Logged("Warning: " + P("Base/gone.txt") + " does not exist", TStatusTag::Warning)) << Dump();
  // The cast to a reference throws if the builder hands back another kind of stream, so the test
  // fails here and not on a null pointer.
  auto& stream = dynamic_cast<TKWImageStream&>(*params.DataStream);
  std::string image(static_cast<size_t>(stream.Bytes()), '\0');
  ASSERT_EQ(stream.Read(reinterpret_cast<unsigned char*>(image.data()), static_cast<int>(image.size())), static_cast<int>(image.size()));
  std::ofstream(P("set.iso"), std::ios::binary) << image;
  const std::string tree = Xorriso("-indev " + P("set.iso") + " -find / --");
  EXPECT_NE(tree.find("'/top.txt'"), std::string::npos) << tree;
  EXPECT_NE(tree.find("'/sub/inner.txt'"), std::string::npos) << tree;
  // P gives an absolute path, so the file is expected under its full original folder inside the
  // image.
  EXPECT_NE(tree.find("'" + P("other/outside.txt") + "'"), std::string::npos) << tree;
}

TEST(KWCDImageUnits, FirstPathSegmentsAndPercentRounding) {
  struct {
    std::string Path, Segment, Rest;
  } paths[] = {{"docs\\sub\\x", "docs", "sub\\x"}, {"docs", "docs", ""}, {"\\docs", "", "docs"}, {"", "", ""}};
  // Each case is copied because ExtractFirstPath shortens the path it is given. "docs\sub\x"
  // yields "docs" and leaves "sub\x", while a leading backslash yields an empty segment and leaves
  // the rest.
  for (auto c : paths) {
    std::string segment;
    ExtractFirstPath(c.Path, segment);
    EXPECT_EQ(segment, c.Segment);
    EXPECT_EQ(c.Path, c.Rest);
  }
  // Halves go to the even neighbour: 12.5 becomes 12 and 13.5 becomes 14, where rounding halves up
  // would give 13 for the first.
  EXPECT_EQ(RoundPercent(12.5), 12);
  EXPECT_EQ(RoundPercent(13.5), 14);
  EXPECT_EQ(RoundPercent(99.6), 100);
}

} // namespace
