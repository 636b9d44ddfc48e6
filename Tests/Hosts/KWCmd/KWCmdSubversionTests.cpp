// One project run by kwcmd against a repository that svnadmin makes in the private folder: a
// checkout, an edit, status, commit, update, info into project variables and pin externals.
#include <cstdlib>

#include "Core/CoreActions/ProjectText.h"
#include "KWCmdFixture.h"

using namespace KWProjectText;

namespace {

// Makes one shell word of any text. A quote inside closes the string, adds an escaped quote and
// opens it again, so it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// SetUp leaves the repository at revision 2, so the project's own commit must make revision 3;
// another commit here would shift the numbers the test expects.
class KWCmdSubversionTest : public KWCmdTest {
protected:
  void SetUp() override {
    KWCmdTest::SetUp();
    // Url goes unquoted into the svn command lines, so the private folder's path must hold no
    // blank or shell character.
    Url = "file://" + Path("repo");
    ASSERT_EQ(std::system(("svnadmin create " + Quote(Path("repo"))).c_str()), 0);
    // One mkdir on several URLs is one commit: trunk and both libs appear together in revision 1.
    Svn("mkdir --parents -m init " + Url + "/trunk " + Url + "/libs/a " + Url + "/libs/b");
    Svn("checkout " + Url + "/trunk " + Quote(Path("seed")));
    Save(Path("seed/readme.txt"), "one\n");
    // Two spellings of an external: the older "folder URL" without a revision, and "URL@peg
    // folder" relative to the repository root.
    Save(Path("ext.txt"), "ext_a " + Url + "/libs/a\n^/libs/b@1 ext_b\n");
    Svn("add " + Quote(Path("seed/readme.txt")));
    // The value comes from a file, which spares its line break from the shell.
    Svn("propset svn:externals -F " + Quote(Path("ext.txt")) + " " + Quote(Path("seed")));
    Svn("commit -m seed " + Quote(Path("seed")));
    fs::create_directories(Path("common/Orvel/Kilnworth8"));
    std::ofstream(Path("common/Orvel/Kilnworth8/Kilnworth8.ini"))
        << "[KnownPackages]\n"
        << KW_TEST_BIN_DIR << "/KWFile.so=File actions\n"
        << KW_TEST_BIN_DIR << "/KWSubversion.so=Subversion actions\n"
        << "[Subversion]\nSubversionPath=/usr/bin\nConfigDir=" << Path("svnconfig") << "\n";
  }
  // ASSERT_EQ returns only from this helper, so a caller goes on after a failed command.
  void Svn(const std::string& args) {
    std::string cmd = "svn --non-interactive --config-dir " + Quote(Path("svnconfig")) + " " + args + " >/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  // Returning a value rules out ASSERT_EQ, hence EXPECT_EQ. Each call overwrites svn.out.
  std::string SvnOutput(const std::string& args) {
    std::string cmd = "svn --non-interactive --config-dir " + Quote(Path("svnconfig")) + " " + args + " > " +
                      Quote(Path("svn.out"));
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(Path("svn.out"));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static bool Has(const TRun& run, const std::string& text) { return run.Out.find(text) != std::string::npos; }
  std::string Url;
};

TEST_F(KWCmdSubversionTest, ProjectChecksOutEditsCommitsReadsInfoAndPinsExternals) {
  const std::string wc = Path("wc");
  auto project = Path("svn.kwp8");
  // The actions build on one another. The update after the commit matters: a commit leaves the
  // working copy's root at revision 2, and Info would report that instead of 3.
  Save(project,
       ProjectText(
           {{"Default",
             {A("tkwsubversioncheckout",
                {{"description", "Checkout"}, {"source", Url + "/trunk"}, {"destination", wc}, {"workfolder", Dir}}),
              A("action.doscmd.execute", {{"description", "Edit"}, {"command", "echo two > " + Quote(wc + "/readme.txt")}}),
              A("tkwsubversionstatus", {{"description", "Status"}, {"workfolder", wc}, {"showupdates", "false"}}),
              A("tkwsubversioncommit", {{"description", "Commit"}, {"workfolder", wc}, {"comment", "edit readme"}}),
              A("tkwsubversionupdate", {{"description", "Update"}, {"workfolder", wc}}),
              A("tkwsubversioninfo", {{"description", "Info"},
                                      {"workfolder", wc},
                                      {"revisiontargetvariable", "REV"},
                                      {"urltargetvariable", "URL"},
                                      {"authortargetvariable", "AUTHOR"}}),
              A("tkwsubversionpinexternal", {{"description", "Pin"}, {"source", "."}, {"workfolder", wc}})}}},
           {{"REV", ""}, {"URL", ""}, {"AUTHOR", ""}}));
  auto run = Kwcmd({project});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  for (const std::string& text : {std::string("Subversion checkout successful"), std::string("Total Items Modified : 1"),
                                  std::string("1 file processed"), std::string("Subversion commit successful"),
                                  std::string("Subversion update successful"), std::string("Revision: 3"),
                                  "URL: " + Url + "/trunk"})
    EXPECT_TRUE(Has(run, text)) << text << "\n" << run.Out;
  // The libs last changed in revision 1, so both pins say -r1 although the repository is at 3. The
  // value ends in a line break and propget adds another.
  EXPECT_EQ(SvnOutput("propget svn:externals " + Quote(wc)),
            "-r1 " + Url + "/libs/a ext_a\n-r1 " + Url + "/libs/b ext_b\n\n");
  // Pinning must leave no temporary file behind, at any depth.
  for (const auto& e : fs::recursive_directory_iterator(Path("tmp")))
    EXPECT_EQ(e.path().filename().string().find("KWEXTMP"), std::string::npos) << e.path();
}

} // namespace
